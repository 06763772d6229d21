// Sorting the benchmark databases by three keys, beside the floor of the same
// run: a plain std::sort of the same key values, converted to UTF-16 beforehand,
// comparing with the same ICU collator (German, tertiary strength) directly. Each
// pass starts from the databases' original order (restored untimed).
// Argument 0 = the full database, 1 = the worst case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <unicode/ucol.h>
#include <string>
#include <vector>

#include "benchData.h"
#include "platform/collate.h"
#include "store/sort.h"

namespace {

using namespace tavir;

const SortKeys kKeys = {SortKey{3, false}, SortKey{7, true}, SortKey{11, false}};

struct Fixture {
    PersonList db;
    std::vector<Person *> original;  // the records in their first order
};

Fixture &fixture(int which)
{
    static Fixture full, worst;
    static bool made = false;
    if (!made) {
        bench::MakeFullDatabase(full.db);
        bench::MakeWorstCaseDatabase(worst.db);
        for (Fixture *f : {&full, &worst})
            for (RecordPosition pos = f->db.GetHeadPosition(); pos;)
                f->original.push_back(&f->db.GetNext(pos));
        made = true;
    }
    return which == 0 ? full : worst;
}

void restoreOrder(Fixture &f)
{
    for (auto &owned : f.db.DetachAllRecords())
        (void)owned.release();
    for (Person *p : f.original)
        f.db.AppendRecord(std::unique_ptr<Person>(p));
}

void sortRecords(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        restoreOrder(f);
        SortKeys keys = kKeys;
        state.ResumeTiming();
        if (!SortRecords(f.db, keys))
            state.SkipWithError("sort failed");
    }
    restoreOrder(f);
}

// The floor: the three key values of every record as UTF-16 strings, made before
// timing, and a plain std::sort of indices with the collator.
void stdSortFloor(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    std::vector<std::array<std::u16string, 3>> values;
    for (const Person *p : f.original) {
        std::array<std::u16string, 3> v;
        for (int k = 0; k < 3; ++k)
            AppendCollationText(p->Value(kKeys[k].fieldIndex), v[k]);
        values.push_back(std::move(v));
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollator *icu = ucol_open("de", &status);
    ucol_setStrength(icu, UCOL_TERTIARY);
    auto collate = [&](const std::u16string &a, const std::u16string &b) {
        if (a.empty() || b.empty())
            return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
        return static_cast<int>(ucol_strcoll(icu, reinterpret_cast<const UChar *>(a.data()),
                                             static_cast<int32_t>(a.size()), reinterpret_cast<const UChar *>(b.data()),
                                             static_cast<int32_t>(b.size())));
    };
    std::vector<int> order(values.size());
    auto less = [&](int a, int b) {
        for (int k = 0; k < 3; ++k)
            if (int r = collate(values[a][k], values[b][k]); r != 0)
                return (kKeys[k].descending ? -r : r) < 0;
        return false;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::iota(order.begin(), order.end(), 0);
        state.ResumeTiming();
        std::sort(order.begin(), order.end(), less);
        benchmark::DoNotOptimize(order.data());
    }
    ucol_close(icu);
}

BENCHMARK(sortRecords)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMillisecond);
BENCHMARK(stdSortFloor)->Arg(0)->Arg(1)->ArgNames({"db"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
