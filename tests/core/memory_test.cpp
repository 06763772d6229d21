// Running out of memory in the middle of an edit: every allocating edit of the
// document is run with its first, second, ... allocation failing, and each
// failure must be answered with the memory message, leave a store that is whole
// (the old value or the new, never a lost record) and throw nothing further.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"
#include "resources/strings/stringTable.h"
#include "store/recordOps.h"
#include "store/search.h"
#include "tests/core/messageCountingUi.h"
#include "tests/core/storeRows.h"
#include "tests/core/toolRun.h"

using namespace tavir;

namespace {

// While armed, allocation number `failAt` of this thread fails (the others
// succeed, as when one large request finds no room); `failures` counts it.
thread_local long failAt = -1;
thread_local long allocations = 0;
thread_local long failures = 0;

bool shouldFail()
{
    if (failAt < 0)
        return false;
    if (allocations++ != failAt)
        return false;
    ++failures;
    return true;
}

void *allocate(std::size_t n)
{
    if (shouldFail())
        throw std::bad_alloc();
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

class FailingAllocations {
public:
    explicit FailingAllocations(long from)
    {
        allocations = 0;
        failures = 0;
        failAt = from;
    }
    ~FailingAllocations() { failAt = -1; }
    long failed() const { return failures; }
};

}  // namespace

void *operator new(std::size_t n)
{
    return allocate(n);
}
void *operator new[](std::size_t n)
{
    return allocate(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return shouldFail() ? nullptr : std::malloc(n ? n : 1);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept
{
    return shouldFail() ? nullptr : std::malloc(n ? n : 1);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const Rows kStart = {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}};

void fill(PersonList &db, const Rows &rows)
{
    db.InsertField(0, "Name");
    db.InsertField(1, "Ort");
    for (const auto &row : rows) {
        const RecordPosition pos = NewRecordBefore(db, {}).pos;
        for (size_t i = 0; i < row.size(); ++i)
            db.GetAt(pos).SetValue(static_cast<int>(i), row[i]);
    }
}

}  // namespace

TEST(OutOfMemory, EveryEditAnswersWithTheMemoryMessageAndKeepsTheData)
{
    const std::string longText(200, 'x');
    PersonList source;
    fill(source, {{"Dora", "Dessau"}, {"Emil", "Essen"}});
    SearchCriterion replace;
    replace.fieldIndex = 1;
    replace.text = "e";
    const std::string clip = longText + "\r\nKiel\r\n";
    const std::string mid(60, 'm');
    replace.replacement = mid;

    struct Case {
        const char *name;
        std::function<void(CTavirDoc &)> edit;
        Rows done;  // the store after the edit had its memory
        // What a failed edit may leave besides the store as it was.
        std::function<bool(const Rows &)> alsoWhole;
    };
    const auto startOrDone = [](const Rows &) { return false; };
    const Case cases[] = {
        {"set a value",
         [&](CTavirDoc &d) {
             d.SetValue(nullptr, d.Database().FindIndex(1), RecordFieldHint{1, 1}, longText);
         },
         {{"Berta", "Bonn"}, {longText, "Aachen"}, {"Carl", "Celle"}},
         startOrDone},
        {"paste a record",
         [&](CTavirDoc &d) { d.PasteRecord(clip, {}); },
         {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}, {longText, "Kiel"}},
         // The new record may hold part of its values; every old one is kept.
         [](const Rows &r) { return r.size() == 4 && Rows(r.begin(), r.begin() + 3) == kStart; }},
        {"merge records",
         [&](CTavirDoc &d) { d.MergeRecords(source, {}); },
         {{"Berta", "Bonn"}, {"Anna", "Aachen"}, {"Carl", "Celle"}, {"Dora", "Dessau"}, {"Emil", "Essen"}},
         [](const Rows &r) { return r.size() > 3 && Rows(r.begin(), r.begin() + 3) == kStart; }},
        {"replace all",
         [&](CTavirDoc &d) { d.ReplaceAll(replace); },
         {{"Berta", "Bonn"}, {"Anna", "Aach" + mid + "n"}, {"Carl", "C" + mid + "ll" + mid}},
         // Records replaced before the failure keep their new values.
         [](const Rows &r) { return r.size() == 3 && r[0] == kStart[0]; }},
    };
    for (const Case &c : cases) {
        int failedRuns = 0;
        for (long k = 0;; ++k) {
            CTavirDoc doc;
            fill(doc.Database(), kStart);
            MessageCountingUi ui;
            doc.SetUi(&ui);
            long failed = 0;
            {
                FailingAllocations failing(k);
                EXPECT_NO_THROW(c.edit(doc)) << c.name << " failing from allocation " << k;
                failed = failing.failed();
            }
            const Rows now = rowsOf(doc.Database());
            if (failed == 0) {
                EXPECT_TRUE(ui.messages.empty()) << c.name;
                EXPECT_EQ(now, c.done) << c.name;
                break;
            }
            ++failedRuns;
            EXPECT_EQ(ui.messages, std::vector<unsigned>{ids::NoMemoryForFunction}) << c.name << " at " << k;
            // The store as it was, or the edit done without its undo step, or a part of it.
            EXPECT_TRUE(now == kStart || now == c.done || c.alsoWhole(now)) << c.name << " at " << k;
            ASSERT_LT(k, 1000) << c.name;
        }
        EXPECT_GT(failedRuns, 0) << c.name << " allocates nothing";
    }
}

// Every command of tavir-tool under a memory limit that grows from what the
// program needs to start to what the whole command needs: at each limit the
// command either succeeds or exits 1 with a message of its own (the memory
// message where the work did not fit), never dies, and OUT is either missing
// or complete.
TEST(OutOfMemory, ToolCommandsAnswerWithTheMemoryMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
#endif
    TestDir dir;
    {
        CTavirDoc doc;
        PersonList &db = doc.Database();
        for (int f = 0; f < 8; ++f)
            db.InsertField(f, "F" + std::to_string(f));
        for (int r = 0; r < 3000; ++r) {
            const RecordPosition pos = NewRecordBefore(db, {}).pos;
            for (int f = 0; f < 8; ++f)
                db.GetAt(pos).SetValue(f, std::to_string(r * 7 % 1000) + std::string(90, static_cast<char>('a' + f)));
        }
        ASSERT_TRUE(doc.SaveByType(dir.file("big.tvx"), 0));
    }
    const std::string big = dir.file("big.tvx");
    const std::string out = dir.file("out.tvx");

    // The smallest limit at which the program starts at all.
    rlim_t low = 1 << 20, high = rlim_t(4) << 30;
    while (high - low > (1 << 20)) {
        const rlim_t mid = low + (high - low) / 2;
        const ToolRun r = runProgram(TAVIR_TOOL_PATH, {"--version"}, dir, {}, {}, mid);
        (r.status == 0 ? high : low) = mid;
    }
    const rlim_t base = high;

    const std::string memory(LoadString(ids::NoMemoryForFunction));
    const std::vector<std::string> ownMessages = {memory, std::string(LoadString(ids::OpenFailed)),
                                                  std::string(LoadString(ids::ReadError))};
    const struct {
        const char *name;
        std::vector<std::string> args;
        bool writes;
    } commands[] = {
        {"dump", {"dump", big}, false},
        {"replace", {"replace", big, out, "--field", "1", "--text", "b", "--replacement", std::string(40, 'R')}, true},
        {"sort", {"sort", big, out, "--key", "0", "--key", "1:desc"}, true},
        {"convert", {"convert", big, dir.file("out.sdf")}, true},
        {"merge", {"merge", big, big, out}, true},
        {"search", {"search", big, "--field", "0", "--text", "9"}, false},
    };
    for (const auto &c : commands) {
        bool succeeded = false;
        bool memoryMessage = false;
        for (rlim_t limit = base; limit < base + (rlim_t(96) << 20) && !succeeded; limit += rlim_t(3) << 20) {
            std::filesystem::remove(out);
            std::filesystem::remove(dir.file("out.sdf"));
            const ToolRun r = runProgram(TAVIR_TOOL_PATH, c.args, dir, {}, dir.file("stdout"), limit);
            ASSERT_TRUE(r.status == 0 || r.status == 1) << c.name << " at " << limit << ": " << r.status << r.err;
            if (r.status == 0) {
                succeeded = true;
                continue;
            }
            std::string last = r.err;
            while (!last.empty() && last.back() == '\n')
                last.pop_back();
            const bool own = std::any_of(ownMessages.begin(), ownMessages.end(), [&](const std::string &m) {
                return last.size() >= m.size() && last.compare(last.size() - m.size(), m.size(), m) == 0;
            });
            EXPECT_TRUE(own) << c.name << " at " << limit << ": " << r.err;
            memoryMessage = memoryMessage || last.find(memory) != std::string::npos;
            // A command that failed wrote nothing.
            EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.sdf"))) << c.name;
        }
        EXPECT_TRUE(succeeded) << c.name << " never had enough memory";
        if (std::string(c.name) == "dump" || std::string(c.name) == "replace") {
            EXPECT_TRUE(memoryMessage) << c.name << " never ran out of memory after its file was read";
        }
    }
}
