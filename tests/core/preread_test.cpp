// Reading a native file ahead while the program starts: the records are taken
// only for the very file read, unchanged since, and only once; a changed file,
// another file, a damaged file or another format is read by the document
// itself, which shows what the file holds when it opens in every case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/CTavirDoc.h"
#include "formats/byteio.h"
#include "formats/nativeFile.h"
#include "formats/preRead.h"
#include "tests/core/messageCountingUi.h"
#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

void writeDatabase(const std::string &path, const Rows &rows)
{
    PersonList db;
    db.SetFieldName(0, "Name");
    for (const auto &row : rows) {
        auto p = std::make_unique<Person>(1);
        p->SetValueKeepTime(0, row[0]);
        p->SetChangeTime(900000000);
        db.AppendRecord(std::move(p));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ByteWriter w(fd);
    ASSERT_TRUE(WriteNative(w, db, PrintSettings{}));
    ::close(fd);
}

// Counts the wait cursors the document shows.
struct WaitCountingUi : MessageCountingUi {
    int waitCursors = 0;
    void BeginWaitCursor() override { ++waitCursors; }
};

struct stat statOf(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

}  // namespace

TEST(PreRead, TakenOnlyForTheSameUnchangedFileAndOnce)
{
    TestDir dir;
    const std::string a = dir.file("a.tvx"), b = dir.file("b.tvx");
    const Rows first = {{"Meier"}, {"Zander"}}, changed = {{"Neu"}, {"Anders"}, {"Dritte"}};
    enum Taken { Yes, No, WithWhatTheFileHoldsNow };
    struct Case {
        const char *name;
        std::function<void()> afterStart;  // what happens between the start and the take
        std::string takenFor;              // the file whose identity is given
        Taken taken;
    } cases[] = {
        {"the same file", [] {}, a, Yes},
        // The reading may have begun before the rewrite or after it.
        {"the file rewritten since", [&] { writeDatabase(a, changed); }, a, WithWhatTheFileHoldsNow},
        {"another file", [] {}, b, No},
        {"a damaged file", [&] { writeAll(a, "not a database"); }, a, No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(a, first);
        writeDatabase(b, first);
        // A rewrite must change the modification time even on coarse clocks.
        ::usleep(10000);
        StartNativePreRead(a);
        c.afterStart();
        std::optional<PreReadFile> read = TakeNativePreRead(statOf(c.takenFor));
        if (c.taken != WithWhatTheFileHoldsNow) {
            ASSERT_EQ(read.has_value(), c.taken == Yes);
        }
        if (read) {
            EXPECT_EQ(rowsOf(*read->database), c.taken == Yes ? first : changed);
        }
        // Taken or not, it is gone.
        EXPECT_FALSE(TakeNativePreRead(statOf(c.takenFor)).has_value());
    }
    // Only native files are read ahead.
    writeAll(dir.file("c.dbf"), readAll(a));
    StartNativePreRead(dir.file("c.dbf"));
    EXPECT_FALSE(TakeNativePreRead(statOf(dir.file("c.dbf"))).has_value());
}

// Ready tells, without waiting, that a take would find the records: only once
// a read of a good file has ended, and no longer once they are taken.
TEST(PreRead, ReadyOnlyWithRecordsToTake)
{
    TestDir dir;
    const std::string good = dir.file("gut.tvx"), bad = dir.file("kaputt.tvx");
    writeDatabase(good, {{"Meier"}});
    writeAll(bad, "not a database");
    auto readyWithin = [](int ms) {
        for (int waited = 0; waited < ms; waited += 5) {
            if (NativePreReadReady())
                return true;
            ::usleep(5000);
        }
        return NativePreReadReady();
    };
    StartNativePreRead(good);
    EXPECT_TRUE(readyWithin(5000));
    EXPECT_TRUE(TakeNativePreRead(statOf(good)).has_value());
    EXPECT_FALSE(NativePreReadReady());

    StartNativePreRead(bad);
    EXPECT_FALSE(readyWithin(300));
    EXPECT_FALSE(TakeNativePreRead(statOf(bad)).has_value());

    StartNativePreRead(dir.file("kunden.dbf"));  // not read ahead at all
    EXPECT_FALSE(NativePreReadReady());
    DropNativePreRead();
}

TEST(PreRead, DocumentShowsWhatTheFileHoldsWhenItOpens)
{
    TestDir dir;
    const std::string path = dir.file("kunden.tvx");
    const Rows first = {{"Meier"}, {"Zander"}}, changed = {{"Neu"}};
    for (bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "rewritten after the read-ahead" : "unchanged");
        writeDatabase(path, first);
        ::usleep(10000);
        StartNativePreRead(path);
        if (rewritten)
            writeDatabase(path, changed);
        CTavirDoc doc;
        WaitCountingUi ui;
        doc.SetUi(&ui);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(rowsOf(doc.Database()), rewritten ? changed : first);
        // What was read ahead is there at once, without the wait cursor. (After
        // the rewrite, the read-ahead may have read the new file or the old one.)
        if (!rewritten) {
            EXPECT_EQ(ui.waitCursors, 0);
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), path);
    }
    DropNativePreRead();
    // Without a read-ahead the document reads the file itself, under the wait cursor.
    CTavirDoc doc;
    WaitCountingUi ui;
    doc.SetUi(&ui);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(ui.waitCursors, 1);
}
