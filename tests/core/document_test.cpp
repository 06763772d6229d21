// The document: the type of a path, a new document's defaults, opening and
// saving by type (with the settings they read), every failure message with the
// database left empty, the safe save that keeps the previous file whatever
// fails, Save As through the dialog, and the question before closing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/CTavirDoc.h"
#include "formats/atomicFile.h"
#include "formats/fileErrors.h"
#include "formats/updateHints.h"
#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "store/recordOps.h"
#include "platform/profile.h"
#include "resources/strings/stringTable.h"
#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"
#include "tests/core/writerOps.h"

using namespace tavir;

namespace {

// Records what the document asks of its surroundings and answers as told.
struct RecordingUi : DocumentUi {
    // ShowMessage appends to messages and texts together, so the same index in both belongs to one
    // message. They keep growing until a test clears them.
    std::vector<unsigned> messages;
    std::vector<std::string> texts;
    std::vector<std::string> questions;
    std::vector<std::string> proposals;
    // Given to every question. With the default No, a changed document closes without being saved.
    Answer answer = Answer::No;
    // Empty stands for a cancelled dialog, which is also the default, so a test that wants a file
    // chosen must set a path first.
    std::optional<std::string> savePath;
    // The filter the user is taken to have picked. The tests use 2 for the version 1 format and 3
    // together with a .dbf path.
    int saveFilter = 1;
    // Begins minus ends: zero means that each wait cursor was taken back. It cannot tell whether
    // one was shown at all, which is why waitCursors counts the begins alone.
    int waitDepth = 0;
    int waitCursors = 0;
    std::vector<std::string> paths;

    // The two checks here run in every test that attaches this UI, so a message with another icon
    // or under a wait cursor fails the test that caused it.
    void ShowMessage(unsigned id, const std::string &text, MessageIcon icon) override
    {
        EXPECT_EQ(icon, MessageIcon::Exclamation);
        EXPECT_EQ(waitDepth, 0) << "a message shown under the wait cursor";
        messages.push_back(id);
        texts.push_back(text);
    }
    Answer AskYesNoCancel(unsigned, const std::string &text) override
    {
        questions.push_back(text);
        return answer;
    }
    // The filter index is set even when the result is empty, so a caller has to look at the path
    // before it uses the filter.
    std::optional<std::string> AskSavePath(const std::string &proposal, int &filterIndex) override
    {
        proposals.push_back(proposal);
        filterIndex = saveFilter;
        return savePath;
    }
    void BeginWaitCursor() override { ++waitDepth, ++waitCursors; }
    void EndWaitCursor() override { --waitDepth; }
    void PathChanged(const std::string &path) override { paths.push_back(path); }
};

struct HintLog : DocumentObserver {
    // Keeps the hints in the order they arrive; the sender and the first number are dropped.
    // Comparing the whole vector therefore also proves how many updates were sent.
    std::vector<long> hints;
    void OnUpdate(DocumentObserver *, long, long hint) override { hints.push_back(hint); }
};

class Document : public ::testing::Test {
protected:
    TestDir dir;
    // Must stay below dir, because its initializer calls dir.file() and members are built in the
    // order they are declared. Pointing the configuration directory into the test directory keeps
    // the settings of whoever runs the tests out of the results.
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    RecordingUi ui;

    // The settings file needs this directory to exist. It also explains the "config" entry in the
    // directory listings that the save tests expect.
    void SetUp() override { std::filesystem::create_directory(dir.file("config")); }

    // Gives doc two fields and the given number of records, with values numbered from 0. Text in
    // the database is single-byte, so \xFC is ü and \xDF is ß. With the default of two records the
    // rows equal kTwoRows, and the two must be changed together.
    static void fill(CTavirDoc &doc, int records = 2)
    {
        PersonList &db = doc.Database();
        db.SetFieldName(0, "&Name");
        // The literal is split because a hex escape takes as many hex digits as follow: the e of
        // "Straße" would otherwise become part of the escape.
        db.SetFieldName(1, "Stra\xDF"
                           "e");
        for (int r = 0; r < records; ++r) {
            auto p = std::make_unique<Person>(2);
            p->SetValueKeepTime(0, "M\xFCller " + std::to_string(r));
            p->SetValueKeepTime(1, "Weg " + std::to_string(r));
            db.AppendRecord(std::move(p));
        }
        // Set last and explicitly, so that a cleared flag later can be put down to the save.
        doc.SetModifiedFlag(true);
    }

    // Reads a file back through a document of its own, so the result comes from the bytes on disk
    // and not from the state of the document that wrote them. No UI is attached; the reason for a
    // failed open appears in the test output through LastError().
    std::vector<std::vector<std::string>> valuesOf(const std::string &path)
    {
        CTavirDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path)) << path << ": " << doc.LastError();
        return rowsOf(doc.Database());
    }

    // Opens path with the recording UI; expects failure with message id.
    void expectOpenFails(const std::string &path, unsigned id, const std::string &text)
    {
        CTavirDoc doc;
        doc.SetUi(&ui);
        // The fixture's ui is shared by all calls within one test, so the previous call's message
        // has to go before exactly one is expected.
        ui.messages.clear();
        ui.texts.clear();
        EXPECT_FALSE(doc.OnOpenDocument(path)) << path;
        // An assertion and not an expectation, because texts[0] below would be out of range
        // without a message. It leaves this helper only; the calling test goes on with its next
        // file.
        ASSERT_EQ(ui.messages, std::vector<unsigned>{id}) << path;
        EXPECT_EQ(ui.texts[0], text) << path;
        EXPECT_EQ(doc.LastError(), text) << path;
        EXPECT_EQ(doc.Database().GetFieldCount(), 0) << path;
        EXPECT_EQ(doc.Database().GetRecordCount(), 0) << path;
        EXPECT_TRUE(doc.GetPathName().empty()) << path;
        EXPECT_EQ(ui.waitDepth, 0);
    }
};

const std::vector<std::vector<std::string>> kTwoRows = {{"M\xFCller 0", "Weg 0"}, {"M\xFCller 1", "Weg 1"}};

}  // namespace

// The comparison ignores case and needs no dot: "notxt" ends in "txt" and is merge data. "x.dbfx"
// ends in "bfx" and "dir.dbf/kunden" in "den", so both are native, as is a path shorter than three
// characters.
TEST(DocumentTypes, TypeOfPathByItsLastThreeCharacters)
{
    const struct {
        const char *path;
        PathType type;
    } cases[] = {
        {"KUNDEN.DBF", PathType::Dbase}, {"kunden.SdF", PathType::Sdf},  {"adressen.txt", PathType::MergeData},
        {"a.tvx", PathType::Native},     {"dbf", PathType::Dbase},       {"bf", PathType::Native},
        {"x.dbfx", PathType::Native},    {"notxt", PathType::MergeData}, {"dir.dbf/kunden", PathType::Native},
        {"", PathType::Native},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeOfPath(c.path), c.type) << c.path;
}

TEST(DocumentTypes, NewDocumentDefaults)
{
    CTavirDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.Database().GetFieldCount(), 0);
    EXPECT_EQ(doc.Database().GetRecordCount(), 0);
    EXPECT_EQ(doc.fileFormat, FormatCurrent);
    EXPECT_EQ(doc.printSettings, PrintSettings{});
    for (const SortKey &k : doc.sortKeys)
        EXPECT_EQ(k, SortKey{});
    EXPECT_FALSE(doc.IsModified());
}

// A missing path and a full disk have one message for both directions, while denied access and
// other device errors have one each for opening and saving. An error of 0 or one without an entry
// of its own, such as EXDEV, gets the general pair 61697 and 61698.
TEST(DocumentTypes, FileErrorsMapToTheirMessages)
{
    const std::string p = "/x/kunden.tvx";
    const struct {
        int err;
        unsigned open, save;
    } cases[] = {
        {ENOENT, 61729, 61729}, {ENOTDIR, 61729, 61729}, {EACCES, 61731, 61732}, {EROFS, 61731, 61732},
        {ENOSPC, 61730, 61730}, {EDQUOT, 61730, 61730},  {EIO, 61733, 61734},    {EMFILE, 61733, 61734},
        {EISDIR, 61733, 61734}, {0, 61697, 61698},       {EXDEV, 61697, 61698},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileErrorStringId(c.err, FileOp::Open), c.open) << c.err;
        EXPECT_EQ(FileErrorStringId(c.err, FileOp::Save), c.save) << c.err;
        EXPECT_EQ(FileErrorMessage(c.err, FileOp::Save, p), FormatString1(c.save, p)) << c.err;
    }
    // Message texts are UTF-8, unlike the single-byte values in the database: Ü is the two bytes
    // C3 9C here. The literal is split after \x9C and \xBC because the letters b and f that follow
    // are hex digits.
    EXPECT_EQ(FileErrorMessage(ENOENT, FileOp::Open, p), p + "\nDatei nicht gefunden.\n\xC3\x9C"
                                                             "berpr\xC3\xBC"
                                                             "fen Sie bitte Datei- und Pfadangaben.");
    // The two spaces after "von" belong to the text and are compared too.
    EXPECT_EQ(FileErrorMessage(EIO, FileOp::Save, p),
              "W\xC3\xA4hrend dem Schreiben von  " + p + " trat ein unerwarteter Fehler auf.");
}

TEST_F(Document, OpensEachTypeByItsExtension)
{
    CTavirDoc src;
    fill(src);
    ASSERT_TRUE(src.SaveByType(dir.file("kunden.dbf"), 0));
    // The file is written in lower case and renamed afterwards, so it is the opening that has to
    // cope with the other spelling.
    std::filesystem::rename(dir.file("kunden.dbf"), dir.file("KUNDEN.DBF"));
    ASSERT_TRUE(src.SaveByType(dir.file("kunden.sdf"), 0));
    std::filesystem::rename(dir.file("kunden.sdf"), dir.file("kunden.SdF"));
    ASSERT_TRUE(src.SaveByType(dir.file("kunden.tvx"), FormatVersion1));

    CTavirDoc dbf;
    // Only this document gets the UI, so the one path and the one wait cursor expected below come
    // from this single open. The documents made later, including those in valuesOf, do not add to
    // them.
    dbf.SetUi(&ui);
    ASSERT_TRUE(dbf.OnOpenDocument(dir.file("KUNDEN.DBF")));
    // The field was saved as "&Name": the dBase file gives it back without the ampersand and in
    // capitals.
    EXPECT_EQ(dbf.Database().FieldName(0), "NAME");
    EXPECT_EQ(dbf.GetPathName(), dir.file("KUNDEN.DBF"));
    EXPECT_EQ(ui.paths, std::vector<std::string>{dir.file("KUNDEN.DBF")});
    EXPECT_EQ(ui.waitCursors, 1);
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_FALSE(dbf.IsModified());
    EXPECT_EQ(valuesOf(dir.file("KUNDEN.DBF")), kTwoRows);

    CTavirDoc sdf;
    ASSERT_TRUE(sdf.OnOpenDocument(dir.file("kunden.SdF")));
    // The field names are not kept in this type, so the fields come back named by their position.
    EXPECT_EQ(sdf.Database().FieldName(0), "1.");
    EXPECT_EQ(valuesOf(dir.file("kunden.SdF")), kTwoRows);

    CTavirDoc v1;
    ASSERT_TRUE(v1.OnOpenDocument(dir.file("kunden.tvx")));
    // The version is taken from the file itself; nothing in the path tells it.
    EXPECT_EQ(v1.fileFormat, FormatVersion1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Document, FailedOpensReportAndLeaveNothing)
{
    std::filesystem::create_directory(dir.file("sub"));
    writeAll(dir.file("adressen.txt"), "Name;Ort\r\nMeier;Kiel\r\n");
    writeAll(dir.file("text.tvx"), "Name;Ort\r\nMeier;Kiel\r\n");
    // The length 8 is needed because the literal contains zero bytes, and a string built from the
    // bare pointer would end at the first of them. With the 200 zeros the file has 208 bytes.
    writeAll(dir.file("memo.dbf"), std::string("\x83\x5F\x01\x01\x01\0\0\0", 8) + std::string(200, '\0'));
    CTavirDoc good;
    fill(good, 3);
    ASSERT_TRUE(good.SaveByType(dir.file("good.dbf"), 0));
    const std::string dbf = readAll(dir.file("good.dbf"));
    // A valid file of three records less its last ten bytes. Whatever was read before the end is
    // met must not stay in the database.
    writeAll(dir.file("cut.dbf"), dbf.substr(0, dbf.size() - 10));
    const std::string lese = "Lesefehler!";
    const std::string format = "Unerwartetes Dateiformat.";

    expectOpenFails(dir.file("missing.tvx"), 61729, FormatString1(61729, dir.file("missing.tvx")));
    expectOpenFails(dir.file("nodir/x.dbf"), 61729, FormatString1(61729, dir.file("nodir/x.dbf")));
    expectOpenFails(dir.file("sub"), 61733, FormatString1(61733, dir.file("sub")));
    // Files that are not regular are refused at once: a FIFO without a writer
    // would block the open, a device like /dev/zero would be read forever.
    ASSERT_EQ(::mkfifo(dir.file("pipe.sdf").c_str(), 0600), 0);
    // The name is a link, so the check has to look at what the link leads to: the link itself is
    // not a device.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.sdf"));
    for (const char *name : {"pipe.sdf", "zero.sdf"})
        expectOpenFails(dir.file(name), 61733, FormatString1(61733, dir.file(name)));
    // Merge data can be saved but not opened, so the .txt file is refused by its type. The same
    // text under .tvx is refused by its contents, with the same message.
    expectOpenFails(dir.file("adressen.txt"), 61728, format);
    expectOpenFails(dir.file("text.tvx"), 61728, format);
    expectOpenFails(dir.file("memo.dbf"), 304, lese);
    expectOpenFails(dir.file("cut.dbf"), 304, lese);
}

TEST_F(Document, SdfDelimitersComeFromTheSettingsFile)
{
    const std::string ini = TavirIniPath();
    // One line that reads differently under each pair of delimiters. With comma and double quote
    // it is a single value, apostrophes included; with semicolon and apostrophe it is the two
    // values x;y and b.
    writeAll(dir.file("a.sdf"), "'x;y';b\r\n");
    {
        CTavirDoc doc;  // no settings file: the defaults are written and used
        ASSERT_TRUE(doc.OnOpenDocument(dir.file("a.sdf")));
        EXPECT_EQ(GetPrivateProfileString("SDF-Options", "Field Delimiter", "", ini), "44");
        EXPECT_EQ(GetPrivateProfileString("SDF-Options", "Data Delimiter", "", ini), "34");
        EXPECT_EQ(doc.Database().GetRecordCount(), 1);
        EXPECT_EQ(doc.Database().GetAt(doc.Database().GetHeadPosition()).GetValue(0), "'x;y';b");
    }
    ASSERT_TRUE(WritePrivateProfileString("SDF-Options", "Field Delimiter", "59", ini));
    // Section and key are spelled in another case on purpose and must replace the value 34 written
    // above. 295 is 256 + 39, and the delimiter that results is character 39, the apostrophe.
    ASSERT_TRUE(WritePrivateProfileString("sdf-options", "data delimiter", "295", ini));  // low byte 39
    CTavirDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(dir.file("a.sdf")));
    EXPECT_EQ(doc.Database().GetFieldDelimiter(), ';');
    EXPECT_EQ(doc.Database().GetDataDelimiter(), '\'');
    EXPECT_EQ(valuesOf(dir.file("a.sdf")), (std::vector<std::vector<std::string>>{{"x;y", "b"}}));
    // Writing uses the delimiters the database holds.
    ASSERT_TRUE(doc.SaveByType(dir.file("b.sdf"), 0));
    // The b stood without quotes in the file that was read; writing puts the data delimiter around
    // both values.
    EXPECT_EQ(readAll(dir.file("b.sdf")), "'x;y';'b'\r\n");
}

TEST_F(Document, OemCodePageSetting)
{
    // A byte that tells the code pages apart: 9B is the cent sign in 437, stored as A2, and ø in
    // 850, stored as F8.
    writeAll(dir.file("c.sdf"), "\x9B\r\n");
    const struct {
        const char *value;
        const char *expected;
    } cases[] = {{nullptr, "\xF8"}, {"437", "\xA2"}, {"850", "\xF8"}, {"1252", "\xF8"}};
    // The order matters: the first case needs the setting to be missing, and each later one writes
    // it to the same file. A missing value and the unsupported 1252 both end in code page 850.
    for (const auto &c : cases) {
        if (c.value) {
            ASSERT_TRUE(WritePrivateProfileString("Settings", "OemCodePage", c.value, TavirIniPath()));
        }
        CTavirDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(dir.file("c.sdf")));
        EXPECT_EQ(doc.Database().GetAt(doc.Database().GetHeadPosition()).GetValue(0), c.expected)
            << (c.value ? c.value : "missing");
    }
    CTavirDoc forced;
    forced.SetOemCodePage(OemCodePage::Cp850);
    ASSERT_TRUE(forced.OnOpenDocument(dir.file("c.sdf")));
    EXPECT_EQ(forced.Database().GetAt(forced.Database().GetHeadPosition()).GetValue(0), "\xF8");
}

TEST_F(Document, SaveChoosesTheTypeByExtensionThenFilter)
{
    const struct {
        const char *name;
        int filter;
        // A zero here means that the first byte is not compared; for the native files the test
        // only asks that something was written.
        char firstByte;  // of the written file
        int fileFormatAfter;
    } cases[] = {
        {"k.dbf", 0, '\x03', FormatCurrent},
        {"k.DBF", 2, '\x03', FormatCurrent},  // the extension wins over the filter
        {"k.sdf", 1, '"', FormatCurrent},
        {"k.txt", 2, 'N', FormatCurrent},
        {"k.tvx", 2, '\x00', FormatVersion1},
        {"k2.tvx", 1, '\x00', FormatCurrent},
        {"k3.tvx", 6, '\x00', 6},
    };
    // For .dbf, .sdf and .txt the filter changes neither the type nor fileFormat. For a native
    // path the filter becomes the format: 2 gives version 1, and 6 is kept as 6.
    for (const auto &c : cases) {
        CTavirDoc doc;
        fill(doc);
        HintLog log;
        // Added after fill, so the log holds just the updates sent by the save: one, saying that
        // the fields changed.
        doc.AddView(&log);
        ASSERT_TRUE(doc.SaveByType(dir.file(c.name), c.filter)) << c.name << doc.LastError();
        const std::string b = readAll(dir.file(c.name));
        ASSERT_FALSE(b.empty()) << c.name;
        if (c.firstByte != '\0') {
            EXPECT_EQ(b[0], c.firstByte) << c.name;
        }
        EXPECT_EQ(doc.fileFormat, c.fileFormatAfter) << c.name;
        EXPECT_FALSE(doc.IsModified()) << c.name;
        EXPECT_EQ(log.hints, std::vector<long>{HINT_FIELDS_CHANGED}) << c.name;
    }
    CTavirDoc v1, current, other;
    ASSERT_TRUE(v1.OnOpenDocument(dir.file("k.tvx")));
    ASSERT_TRUE(current.OnOpenDocument(dir.file("k2.tvx")));
    ASSERT_TRUE(other.OnOpenDocument(dir.file("k3.tvx")));
    EXPECT_EQ(v1.fileFormat, FormatVersion1);
    EXPECT_EQ(current.fileFormat, FormatCurrent);
    // This document was saved with format 6 in memory, yet its file reads back as the current
    // format.
    EXPECT_EQ(other.fileFormat, FormatCurrent);
}

TEST_F(Document, SaveAsDbaseThenPlainSaveWritesDbaseAgain)
{
    CTavirDoc doc;
    doc.SetUi(&ui);
    doc.SetTitle("Meine Adressen");
    fill(doc);
    ui.savePath = dir.file("kunden.dbf");
    ui.saveFilter = 3;
    ASSERT_TRUE(doc.OnFileSaveAs());
    // The title is cut at the space and the native extension added.
    EXPECT_EQ(ui.proposals, std::vector<std::string>{"Meine.tvx"});
    EXPECT_EQ(doc.GetPathName(), dir.file("kunden.dbf"));
    EXPECT_EQ(doc.GetTitle(), "kunden.dbf");
    EXPECT_EQ(doc.Database().FieldName(0), "NAME");
    // Capitals leave ß as the single byte DF. The literal is split because E is a hex digit as
    // well.
    EXPECT_EQ(doc.Database().FieldName(1), "STRA\xDF"
                                           "E");
    EXPECT_EQ(doc.fileFormat, FormatCurrent);

    doc.Database().GetAt(doc.Database().GetHeadPosition()).SetValue(0, "Neu");
    doc.SetModifiedFlag(true);
    // A plain save has no filter from a dialog; the .dbf at the end of the path alone leads to
    // dBase again.
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_EQ(ui.proposals.size(), 1u);  // no dialog this time
    EXPECT_EQ(readAll(dir.file("kunden.dbf"))[0], '\x03');
    EXPECT_EQ(valuesOf(dir.file("kunden.dbf"))[0][0], "Neu");
}

TEST_F(Document, SaveAsVersionOneThenPlainSaveKeepsVersionOne)
{
    CTavirDoc doc;
    doc.SetUi(&ui);
    fill(doc);
    ui.savePath = dir.file("kunden.tvx");
    ui.saveFilter = 2;
    ASSERT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(ui.proposals, std::vector<std::string>{".tvx"});  // untitled and without a title
    // The path ends the same way for both native versions, so this save depends on the format that
    // the dialog's filter left in the document.
    ASSERT_TRUE(doc.OnFileSave());
    CTavirDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir.file("kunden.tvx")));
    EXPECT_EQ(back.fileFormat, FormatVersion1);
}

// An untitled document proposes its title up to the first space, # or ;, with .tvx added; digits
// stay. A document with a path proposes that path unchanged, and its title plays no part.
TEST_F(Document, ProposedNames)
{
    const struct {
        const char *title;
        const char *path;
        const char *expected;
    } cases[] = {
        {"Unbenannt", "", "Unbenannt.tvx"},
        {"Unbenannt1", "", "Unbenannt1.tvx"},
        {"Adressbuch2026", "", "Adressbuch2026.tvx"},
        {"Meine Adressen", "", "Meine.tvx"},
        {"a#b", "", "a.tvx"},
        {"x;y", "", "x.tvx"},
        {"Kurz", "", "Kurz.tvx"},
        {"t", "/d/kunden.dbf", "/d/kunden.dbf"},
    };
    for (const auto &c : cases) {
        CTavirDoc doc;
        if (*c.path)
            doc.SetPathName(c.path, false);
        // Set after the path, since giving a document a path can change its title.
        doc.SetTitle(c.title);
        EXPECT_EQ(doc.ProposedSaveName(), c.expected) << c.title;
    }
}

TEST_F(Document, ReadOnlyFileAsksForANewName)
{
    CTavirDoc doc;
    doc.SetUi(&ui);
    fill(doc);
    ASSERT_TRUE(doc.SaveByType(dir.file("ro.tvx"), 0));
    // Gives the plain save below a target; without a path it would ask for a name because the
    // document is untitled, not because the file is read-only.
    doc.SetPathName(dir.file("ro.tvx"));
    ::chmod(dir.file("ro.tvx").c_str(), 0444);
    const std::string before = readAll(dir.file("ro.tvx"));
    doc.SetModifiedFlag(true);
    ui.savePath.reset();  // the user cancels the dialog
    EXPECT_FALSE(doc.OnFileSave());
    // The dialog starts from the document's own path, so the user can see which file could not be
    // written.
    EXPECT_EQ(ui.proposals, std::vector<std::string>{dir.file("ro.tvx")});
    EXPECT_TRUE(doc.IsModified());
    // Saving there directly is refused with the read-only message.
    EXPECT_FALSE(doc.SaveByType(dir.file("ro.tvx"), 0));
    // Just one message in the whole test: the cancelled dialog before this gave none.
    EXPECT_EQ(ui.messages, std::vector<unsigned>{61732});
    EXPECT_EQ(doc.LastError(), FormatString1(61732, dir.file("ro.tvx")));
    EXPECT_EQ(readAll(dir.file("ro.tvx")), before);
}

TEST_F(Document, FailedSaveKeepsThePreviousFileExactly)
{
    // Every write fails as on a full disk; the previous file must survive each type.
    const struct {
        const char *name;
        int filter;
        unsigned message;
    } cases[] = {
        {"old.tvx", 1, 61698}, {"old1.tvx", 2, 61730},  // the archive tells the cause
        {"old.dbf", 0, 61698}, {"old.sdf", 0, 61698},  {"old.txt", 0, 61698},
    };
    for (const auto &c : cases) {
        const std::string path = dir.file(c.name);
        writeAll(path, "previous contents");
        ::chmod(path.c_str(), 0640);
        CTavirDoc doc;
        doc.SetUi(&ui);
        fill(doc, 50);
        ui.messages.clear();
        {
            // The failing writer is in force inside this block only. The checks after it run with
            // the normal one, and scope goes before the object it refers to.
            FailingWriterOps full;
            full.writeError = ENOSPC;
            ScopedWriterOps scope(full);
            EXPECT_FALSE(doc.SaveByType(path, c.filter)) << c.name;
        }
        EXPECT_EQ(ui.messages, std::vector<unsigned>{c.message}) << c.name;
        EXPECT_TRUE(doc.IsModified()) << c.name;
        EXPECT_EQ(readAll(path), "previous contents") << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask removes the file type from st_mode and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    }
    // No temporary file is left behind.
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"config", "old.dbf", "old.sdf", "old.tvx", "old.txt", "old1.tvx"}));
}

TEST_F(Document, FailedSaveAsLeavesNoFile)
{
    CTavirDoc doc;
    doc.SetUi(&ui);
    fill(doc);
    ui.savePath = dir.file("neu.dbf");
    ui.saveFilter = 3;
    {
        FailingWriterOps full;
        full.writeError = ENOSPC;
        ScopedWriterOps scope(full);
        EXPECT_FALSE(doc.OnFileSaveAs());
    }
    EXPECT_EQ(ui.messages, std::vector<unsigned>{61698});
    // A failed Save As must not adopt the chosen name, or the next plain save would go there
    // without asking.
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"config"});

    ui.messages.clear();
    // Here the target's directory is missing, which gives the message for a path not found.
    // Further down the target is itself a directory, which gives the general write error.
    ui.savePath = dir.file("nodir/neu.tvx");
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(ui.messages, std::vector<unsigned>{61729});
    ui.messages.clear();
    std::filesystem::create_directory(dir.file("sub.tvx"));
    ui.savePath = dir.file("sub.tvx");
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(ui.messages, std::vector<unsigned>{61734});
}

TEST_F(Document, SaveKeepsPermissionsAndFollowsLinks)
{
    CTavirDoc doc;
    fill(doc);
    const std::string target = dir.file("real.tvx");
    writeAll(target, "old");
    ::chmod(target.c_str(), 0604);
    // The link holds a relative name, which is resolved from the link's own directory.
    std::filesystem::create_symlink("real.tvx", dir.file("link.tvx"));
    ASSERT_TRUE(doc.SaveByType(dir.file("link.tvx"), 0)) << doc.LastError();
    // Renaming the finished file onto the link would turn it into a regular file and leave
    // real.tvx with its old contents; the save has to go to the link's target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.tvx")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // 0604 is an unusual mode, so it can hardly come from the defaults for a new file; it must
    // have been carried over.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(valuesOf(target), kTwoRows);

    // A new file gets 0666 less the umask.
    const mode_t old = ::umask(027);
    ASSERT_TRUE(doc.SaveByType(dir.file("new.tvx"), 0));
    ::umask(old);
    ASSERT_EQ(::stat(dir.file("new.tvx").c_str(), &st), 0);
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Document, SaveKeepsOwnerAndGroup)
{
    // Only the superuser may give a file to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser";
    CTavirDoc doc;
    fill(doc);
    const std::string target = dir.file("owned.tvx");
    writeAll(target, "old");
    // Neither number is the superuser's 0, so a replacement file that kept its creator's ids would
    // show up below.
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(doc.SaveByType(target, 0)) << doc.LastError();
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(valuesOf(target), kTwoRows);
}

TEST_F(Document, SaveModifiedAsksFirst)
{
    const struct {
        const char *name;
        bool titled;
        Answer answer;
        bool closes;
        bool fileWritten;
    } cases[] = {
        {"untitled, No", false, Answer::No, true, false},
        {"untitled, Cancel", false, Answer::Cancel, false, false},
        {"untitled, Yes, dialog cancelled", false, Answer::Yes, false, false},
        {"titled, Yes", true, Answer::Yes, true, true},
        {"titled, No", true, Answer::No, true, false},
    };
    for (const auto &c : cases) {
        const std::string path = dir.file("close.tvx");
        // All cases use one path. Without this, the file written by "titled, Yes" would still be
        // there when "titled, No" expects none.
        std::filesystem::remove(path);
        CTavirDoc doc;
        RecordingUi local;
        local.answer = c.answer;
        doc.SetUi(&local);
        fill(doc);
        if (c.titled)
            doc.SetPathName(path);
        // The result says whether the document may close. After Yes it depends on the save: the
        // untitled document has to ask for a path, gets none because savePath is empty, and so
        // stays open.
        EXPECT_EQ(doc.SaveModified(), c.closes) << c.name;
        const std::string shown = c.titled ? path : "Unbenannt";
        EXPECT_EQ(local.questions, std::vector<std::string>{"\xC3\x84nderungen speichern unter " + shown + "?"})
            << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.fileWritten) << c.name;
    }
    CTavirDoc unchanged;
    RecordingUi local;
    unchanged.SetUi(&local);
    EXPECT_TRUE(unchanged.SaveModified());
    EXPECT_TRUE(local.questions.empty());
}

TEST_F(Document, DeleteContentsKeepsFieldsAndSettings)
{
    CTavirDoc doc;
    fill(doc);
    doc.printSettings.headerText = "Kopf";
    doc.sortKeys[1] = SortKey{1, true};
    doc.DeleteContents();
    EXPECT_EQ(doc.Database().GetRecordCount(), 0);
    EXPECT_EQ(doc.Database().GetFieldCount(), 2);
    EXPECT_EQ(doc.printSettings.headerText, "Kopf");
    EXPECT_EQ(doc.sortKeys[1], (SortKey{1, true}));
}

TEST_F(Document, InsertFromFileReadsIntoAFreshDatabase)
{
    // The insert command: read a file into a fresh database, merge it, put the own one back.
    CTavirDoc src;
    fill(src, 3);
    ASSERT_TRUE(src.SaveByType(dir.file("src.dbf"), 0));  // fields NAME, STRASSE with ß
    CTavirDoc doc;
    doc.Database().SetFieldName(0, "&name");
    doc.Database().SetFieldName(1, "STRASSE");  // ß does not match SS
    // ReplaceDatabase hands back the database it takes out. The own one is kept here while the
    // file is read, because opening into it would replace its fields and records.
    auto own = doc.ReplaceDatabase(std::make_unique<PersonList>());
    ASSERT_TRUE(doc.OnOpenDocument(dir.file("src.dbf")));
    // The second exchange restores the own database and yields the one just read, which has to
    // stay alive until the merge is done.
    auto read = doc.ReplaceDatabase(std::move(own));
    {
        // Fixes the time, so that the change time of the merged records can be compared exactly.
        FixedClock clock(4242);
        test::ScopedOverride<Clock> fixed(clock);
        EXPECT_EQ(MergeFrom(doc.Database(), *read, RecordPosition()), 3);
    }
    const Person &first = doc.Database().GetAt(doc.Database().GetHeadPosition());
    // Fields are matched by name without regard to case or ampersand: "&name" receives the values
    // of NAME. STRASSE finds no partner, and its values stay empty.
    EXPECT_EQ(first.GetValue(0), "M\xFCller 0");
    EXPECT_EQ(first.GetValue(1), "");
    EXPECT_EQ(first.GetChangeTime(), 4242);
}

TEST_F(Document, DevicesAreWrittenInPlaceNeverReplaced)
{
    CTavirDoc doc;
    fill(doc);
    // The path ends in "ull" and is therefore native, so the filter selects the version and both
    // native writers are tried.
    const struct {
        const char *name;
        int filter;
    } cases[] = {{"/dev/null", 1}, {"/dev/null", 2}};
    for (const auto &c : cases) {
        ASSERT_TRUE(doc.SaveByType(c.name, c.filter)) << c.filter << doc.LastError();
        struct stat st {};
        ASSERT_EQ(::stat(c.name, &st), 0);
        // Still a character device: a save that renamed a new file over the path would have left a
        // regular file here.
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.filter;
    }
    // No temporary file was made beside the device.
    for (const auto &e : std::filesystem::directory_iterator("/dev"))
        EXPECT_NE(e.path().filename().string().rfind(".null.", 0), 0u) << e.path();
}
