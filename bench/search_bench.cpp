// The search engine over the benchmark databases: a marking pass over one field
// for every option combination, the AND and OR combinations, and replacing in
// all records of one field. Argument 0 = the full database, 1 = the worst case.
#include <benchmark/benchmark.h>

#include "benchData.h"
#include "store/search.h"

namespace {

using namespace tavir;

constexpr int kField = 5, kField2 = 9;

PersonList &database(int which)
{
    static PersonList full, worst;
    static bool made = false;
    if (!made) {
        bench::MakeFullDatabase(full);
        bench::MakeWorstCaseDatabase(worst);
        made = true;
    }
    return which == 0 ? full : worst;
}

SearchCriterion criterion(int field, const char *text, unsigned options)
{
    SearchCriterion c;
    c.fieldIndex = static_cast<int16_t>(field);
    c.options = static_cast<uint16_t>(options);
    c.text = text;
    return c;
}

// One marking pass; the marks of the previous pass are removed untimed.
void runMark(benchmark::State &state, const SearchSpec &spec, int combination)
{
    PersonList &db = database(static_cast<int>(state.range(0)));
    unsigned marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.UnmarkAll();
        state.ResumeTiming();
        marked = MarkMatches(spec, combination, db);
        benchmark::DoNotOptimize(marked);
    }
    state.counters["hits"] = marked;
    db.UnmarkAll();
}

// The floor of any pass over one field: walking the records and reading the
// first byte of each value.
void walkFloor(benchmark::State &state)
{
    const PersonList &db = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        unsigned sum = 0;
        for (RecordPosition pos = db.GetHeadPosition(); pos;) {
            std::string_view v = db.GetNext(pos).Value(kField);
            sum += v.empty() ? 0u : static_cast<unsigned char>(v[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A pass that finds and marks nothing, so that no marks need removing between
// passes: the cost of testing every value alone.
void markNoHit(benchmark::State &state)
{
    PersonList &db = database(static_cast<int>(state.range(0)));
    const SearchSpec spec{criterion(kField, "Quax", static_cast<unsigned>(state.range(1))), {}};
    for (auto _ : state) {
        unsigned marked = MarkMatches(spec, COMBINE_NONE, db);
        benchmark::DoNotOptimize(marked);
    }
}

void markOptions(benchmark::State &state)
{
    const auto options = static_cast<unsigned>(state.range(1));
    runMark(state, {criterion(kField, "Kiel", options), {}}, COMBINE_NONE);
}

void markAnd(benchmark::State &state)
{
    runMark(state, {criterion(kField, "Kiel", 0), criterion(kField2, "ab", SEARCH_WHOLEWORD)}, COMBINE_AND);
}

void markOr(benchmark::State &state)
{
    runMark(state, {criterion(kField, "Kiel", 0), criterion(kField2, "ab", SEARCH_WHOLEWORD)}, COMBINE_OR);
}

// Replaces "Kiel" by "Lund" and back in turns, so that every pass changes values.
void replaceAll(benchmark::State &state)
{
    PersonList &db = database(static_cast<int>(state.range(0)));
    SearchCriterion there = criterion(kField, "Kiel", SEARCH_MATCHCASE);
    there.replacement = "Lund";
    SearchCriterion back = criterion(kField, "Lund", SEARCH_MATCHCASE);
    back.replacement = "Kiel";
    bool forth = true;
    unsigned visited = 0;
    for (auto _ : state) {
        visited = ReplaceAll(db, forth ? there : back);
        forth = !forth;
        benchmark::DoNotOptimize(visited);
    }
    if (!forth)
        ReplaceAll(db, back);
    state.counters["visited"] = visited;
}

void optionArgs(benchmark::internal::Benchmark *b)
{
    for (int which : {0, 1})
        for (int bits = 0; bits < 16; ++bits) {
            // bit k of the loop counter stands for match case, negative, whole word, begins with
            int options = (bits & 1 ? SEARCH_MATCHCASE : 0) | (bits & 2 ? SEARCH_NEGATIVE : 0) |
                          (bits & 4 ? SEARCH_WHOLEWORD : 0) | (bits & 8 ? SEARCH_BEGINSWITH : 0);
            b->Args({which, options});
        }
}

BENCHMARK(walkFloor)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMicrosecond);
BENCHMARK(markNoHit)
    ->ArgsProduct({{0, 1}, {0, SEARCH_WHOLEWORD, SEARCH_BEGINSWITH}})
    ->ArgNames({"db", "options"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(markOptions)->Apply(optionArgs)->ArgNames({"db", "options"})->Unit(benchmark::kMicrosecond);
BENCHMARK(markAnd)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMicrosecond);
BENCHMARK(markOr)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMicrosecond);
BENCHMARK(replaceAll)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
