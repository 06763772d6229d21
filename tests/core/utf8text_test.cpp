// Delimited text in UTF-8 beside the classic OEM code page. Groups: the rule that
// decides the encoding, the conversion to Windows-1252 with its count of
// replaced characters, the same records as an OEM file and as a UTF-8 file, what
// a save writes (".csv" always UTF-8, ".sdf" as the file was read), the tool's
// --encoding, and a round trip through Python's csv module.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/CTavirDoc.h"
#include "formats/textEncoding.h"
#include "resources/strings/stringTable.h"
#include "tests/core/storeRows.h"
#include "tests/core/toolRun.h"

using namespace tavir;

namespace {

// Plain ASCII counts as not UTF-8, since its bytes read the same in both encodings. A byte-order
// mark or well-formed multi-byte sequences tip the decision, and without a mark one malformed byte
// is enough to tip it back.
TEST(Utf8Text, TheEncodingIsDecidedByTheBytes)
{
    // Three of the malformed rows have the right bit patterns and fail only on the value they
    // carry. F4 90 80 80 would decode to 0x100000 + 0x10000 = U+110000, one past the last code
    // point, and C0 AF spells the slash 0x2F in two bytes where one is enough.
    struct Case {
        const char *name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"byte-order mark alone", "\xEF\xBB\xBF", true},
        {"byte-order mark before ASCII", "\xEF\xBB\xBF\"a\",\"b\"\r\n", true},
        {"plain ASCII", "\"Meier\",\"Ulm\"\r\n", false},
        {"umlauts in UTF-8", "\"M\xC3\xBCller\",\"K\xC3\xB6ln\"\r\n", true},
        {"umlauts in code page 850", "\"M\x81ller\",\"K\x94ln\"\r\n", false},
        {"euro sign, three bytes", "\xE2\x82\xAC", true},
        {"emoji, four bytes", "\xF0\x9F\x98\x80", true},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate half", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut in the middle of a sequence", "ok \xC3", false},
        {"one bad byte among good ones", "\xC3\xBC \xFC", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.name;
}

// The count is of characters, not bytes: the Cyrillic word is six bytes long but gives three
// question marks and a count of 3, and the four-byte emoji gives one.
TEST(Utf8Text, CharactersWindows1252LacksBecomeQuestionMarksAndAreCounted)
{
    struct Case {
        const char *name;
        std::string utf8;
        std::string ansi;
        size_t replaced;
    } cases[] = {
        {"umlauts and sharp s",
         "M\xC3\xBCller Stra\xC3\x9F"
         "e",
         "M\xFCller Stra\xDF"
         "e",
         0},
        {"euro and curly quotes",
         "\xE2\x82\xAC \xE2\x80\x9E"
         "x\xE2\x80\x9C",
         "\x80 \x84x\x93", 0},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "a",
         "a", 0},
        {"emoji",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b", 1},
        {"Cyrillic word", "\xD0\x9C\xD0\xB8\xD1\x80", "???", 3},
        {"a real question mark is no replacement", "?", "?", 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so that a conversion which leaves the counter alone
        // fails the rows that want 0.
        size_t replaced = 99;
        EXPECT_EQ(Utf8TextToAnsi(c.utf8, &replaced), c.ansi) << c.name;
        EXPECT_EQ(replaced, c.replaced) << c.name;
    }
}

// Keeps the messages for the test to read and answers questions with fixed replies, so that no
// test waits for a person.
struct RecordingUi : DocumentUi {
    std::vector<std::string> messages;
    void ShowMessage(unsigned, const std::string &text, MessageIcon) override { messages.push_back(text); }
    Answer AskYesNoCancel(unsigned, const std::string &) override { return Answer::No; }
    std::optional<std::string> AskSavePath(const std::string &, int &) override { return std::nullopt; }
};

// The code page and the delimiters are set before the open, because the file is read during that
// call. The tests declare their ui before the document, so it is destroyed after the document that
// was given its address.
std::unique_ptr<CTavirDoc> openFile(const std::string &path, RecordingUi *ui = nullptr)
{
    auto doc = std::make_unique<CTavirDoc>();
    doc->SetOemCodePage(OemCodePage::Cp850);
    doc->SetSdfDelimiters({',', '"'});
    doc->SetUi(ui);
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(doc->OnOpenDocument(path)) << path << ": " << doc->LastError();
    return doc;
}

// The expected rows are in Windows-1252, whatever encoding the file had. The literal is split
// after \xDF because a hex escape takes in all hex digits that follow, and the "e" of the word is
// one.
const Rows kGerman = {{"M\xFCller", "K\xF6ln"},
                      {"\xC4rger", "Stra\xDF"
                                   "e"}};

TEST(Utf8Text, TheSameRecordsFromAnOemAndAUtf8File)
{
    TestDir dir;
    // In code page 850 these umlauts are 81, 94 and 8E and the sharp s is E1. The open has to turn
    // them into FC, F6, C4 and DF to match kGerman.
    writeAll(dir.file("oem.sdf"), "\"M\x81ller\",\"K\x94ln\"\r\n\"\x8Erger\",\"Stra\xE1"
                                   "e\"\r\n");
    writeAll(dir.file("utf8.sdf"), "\"M\xC3\xBCller\",\"K\xC3\xB6ln\"\r\n\"\xC3\x84rger\",\"Stra\xC3\x9F"
                                    "e\"\r\n");
    // This file has bare values and plain line feeds as well. Its byte-order mark must not end up
    // in the first value, which would then differ from the first name in kGerman.
    writeAll(dir.file("bom.csv"), "\xEF\xBB\xBFM\xC3\xBCller,K\xC3\xB6ln\n\xC3\x84rger,Stra\xC3\x9F"
                                   "e\n");
    for (const char *name : {"oem.sdf", "utf8.sdf", "bom.csv"}) {
        RecordingUi ui;
        auto doc = openFile(dir.file(name), &ui);
        EXPECT_EQ(rowsOf(doc->Database()), kGerman) << name;
        EXPECT_EQ(doc->textEncoding, std::string(name) == "oem.sdf" ? TextEncoding::Oem : TextEncoding::Utf8) << name;
        EXPECT_TRUE(ui.messages.empty()) << name << ": nothing was replaced";
    }
}

// The é exists in Windows-1252 and stays, as E9. The emoji and the three Cyrillic letters do not,
// which makes 1 + 3 = 4 replacements in two fields but a single message.
TEST(Utf8Text, ReplacedCharactersAreReportedOnceAfterTheOpen)
{
    TestDir dir;
    writeAll(dir.file("x.csv"), "Caf\xC3\xA9 \xF0\x9F\x98\x80,\xD0\x9C\xD0\xB8\xD1\x80\n");
    RecordingUi ui;
    auto doc = openFile(dir.file("x.csv"), &ui);
    EXPECT_EQ(rowsOf(doc->Database()), (Rows{{"Caf\xE9 ?", "???"}}));
    EXPECT_EQ(doc->ReplacedCharacters(), 4u);
    // Must stop the test on failure, since the next line reads the first message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], FormatString1(ids::CharactersReplaced, "4"));
    // Replaced characters are a notice and not an error: the open succeeds and leaves no error
    // text.
    EXPECT_TRUE(doc->LastError().empty());
}

TEST(Utf8Text, SavesWriteCsvAsUtf8AndSdfAsItWasRead)
{
    TestDir dir;
    writeAll(dir.file("utf8.sdf"), "\"M\xC3\xBCller\",\"K\xC3\xB6ln\"\r\n");
    writeAll(dir.file("oem.sdf"), "\"M\x81ller\",\"K\x94ln\"\r\n");
    const std::string utf8Line = "\"M\xC3\xBCller\",\"K\xC3\xB6ln\"\r\n";
    const std::string oemLine = "\"M\x81ller\",\"K\x94ln\"\r\n";
    // The last row also shows that the case of the extension does not matter. The third row writes
    // over the again.sdf left by the first, so its check passes only if the OEM bytes really
    // replaced the UTF-8 ones.
    struct Case {
        const char *from, *to;
        std::string written;
    } cases[] = {
        {"utf8.sdf", "again.sdf", utf8Line},
        {"utf8.sdf", "as.csv", utf8Line},
        {"oem.sdf", "again.sdf", oemLine},
        {"oem.sdf", "as.CSV", utf8Line},
    };
    for (const Case &c : cases) {
        // Opened afresh for each case, so that an earlier save cannot change the encoding the next
        // one starts from.
        auto doc = openFile(dir.file(c.from));
        ASSERT_TRUE(doc->SaveByType(dir.file(c.to), 0)) << c.from << " -> " << c.to;
        EXPECT_EQ(readAll(dir.file(c.to)), c.written) << c.from << " -> " << c.to;
    }
}

TEST(Utf8Text, TheToolsEncodingOptionOverridesTheContent)
{
    TestDir dir;
    writeAll(dir.file("in.sdf"), "\"M\xC3\xBCller\"\r\n");
    ToolRun asOem = runTool({"dump", dir.file("in.sdf"), "--encoding", "oem"}, dir);
    ASSERT_EQ(asOem.status, 0) << asOem.err;
    // Read as code page 850, the two bytes of the umlaut are two other characters.
    EXPECT_EQ(asOem.out.find("M\xC3\xBCller"), std::string::npos) << asOem.out;
    // Shows that the record was printed at all; without this an empty dump would pass the check
    // above.
    EXPECT_NE(asOem.out.find("ller\""), std::string::npos) << asOem.out;
    ToolRun asUtf8 = runTool({"dump", dir.file("in.sdf")}, dir);
    EXPECT_NE(asUtf8.out.find("\"M\xC3\xBCller\""), std::string::npos) << asUtf8.out;
    // An encoding name the tool does not know ends it with status 2.
    ToolRun wrong = runTool({"dump", dir.file("in.sdf"), "--encoding", "latin1"}, dir);
    EXPECT_EQ(wrong.status, 2);
    // The option also takes "utf-8", and since the .sdf target keeps the encoding of the read, the
    // output equals the input byte for byte.
    ASSERT_EQ(runTool({"convert", dir.file("in.sdf"), dir.file("out.sdf"), "--encoding", "utf-8"}, dir).status, 0);
    EXPECT_EQ(readAll(dir.file("out.sdf")), "\"M\xC3\xBCller\"\r\n");
}

TEST(Utf8Text, ACsvFileOfPythonsCsvModuleComesBackWithTheSameRows)
{
    // The command only tests that the interpreter and its csv module can be started; elsewhere the
    // test is skipped, not failed.
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    TestDir dir;
    const std::string script = dir.file("rows.py");
    // One script both writes and checks, so the two sides share one list of rows. The values cover
    // a comma and quotes inside a field and an empty first and last field. In the check, print
    // returns None, so "print(got) or 1" shows the rows that differ and exits with 1.
    writeAll(script, "import csv, sys\n"
                      "rows = [['Müller', 'Köln, Altstadt'], ['Ärger \"groß\"', '€ 5'], ['Zoë', 'é nbsp\u00a0'],\n"
                      "        ['', 'leer davor'], ['leer danach', '']]\n"
                      "if sys.argv[1] == 'write':\n"
                      "    with open(sys.argv[2], 'w', newline='', encoding='utf-8') as f:\n"
                      "        csv.writer(f).writerows(rows)\n"
                      "else:\n"
                      "    with open(sys.argv[2], newline='', encoding='utf-8') as f:\n"
                      "        got = list(csv.reader(f))\n"
                      "    sys.exit(0 if got == rows else print(got) or 1)\n");
    ASSERT_EQ(runProgram("python3", {script, "write", dir.file("in.csv")}, dir).status, 0);
    ToolRun convert = runTool({"convert", dir.file("in.csv"), dir.file("out.csv")}, dir);
    ASSERT_EQ(convert.status, 0) << convert.err;
    ToolRun check = runProgram("python3", {script, "read", dir.file("out.csv")}, dir);
    EXPECT_EQ(check.status, 0) << check.out << readAll(dir.file("out.csv"));
}

}  // namespace
