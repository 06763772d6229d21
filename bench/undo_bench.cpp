// Undo and redo of the two largest steps on the benchmark databases: a sort by
// three keys and a replace-all that changes a value in every record. Each pass
// times one undo and the redo that follows it, through the document, with no
// views attached (the windows' repaint is measured by the GUI benchmarks).
// Argument 0 = the full database, 1 = the worst case.
#include <benchmark/benchmark.h>

#include "benchData.h"
#include "formats/CTavirDoc.h"
#include "store/search.h"

namespace {

using namespace tavir;

void fill(CTavirDoc &doc, int which)
{
    if (which == 0)
        bench::MakeFullDatabase(doc.Database());
    else
        bench::MakeWorstCaseDatabase(doc.Database());
}

void undoSort(benchmark::State &state)
{
    CTavirDoc doc;
    fill(doc, int(state.range(0)));
    doc.sortKeys = {SortKey{3, false}, SortKey{7, true}, SortKey{11, false}};
    doc.Sort();
    for (auto _ : state) {
        doc.Undo();
        state.PauseTiming();
        doc.Redo();
        state.ResumeTiming();
    }
}

void redoSort(benchmark::State &state)
{
    CTavirDoc doc;
    fill(doc, int(state.range(0)));
    doc.sortKeys = {SortKey{3, false}, SortKey{7, true}, SortKey{11, false}};
    doc.Sort();
    doc.Undo();
    for (auto _ : state) {
        doc.Redo();
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
}

void undoReplaceAll(benchmark::State &state)
{
    CTavirDoc doc;
    fill(doc, int(state.range(0)));
    // Field 0 of every record is replaced: a step as large as a replace-all gets.
    SearchCriterion c;
    c.fieldIndex = 0;
    c.options = 0;
    const std::string first = doc.Database().GetAt(doc.Database().GetHeadPosition()).GetValue(0);
    c.text = first.substr(0, 1);
    c.replacement = "#";
    const unsigned visited = doc.ReplaceAll(c).changed;
    state.counters["records"] = double(visited);
    for (auto _ : state) {
        doc.Undo();
        state.PauseTiming();
        doc.Redo();
        state.ResumeTiming();
    }
}

BENCHMARK(undoSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(redoSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(undoReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
