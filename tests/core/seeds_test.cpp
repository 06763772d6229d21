// Small files of every type the program reads, each written through the
// document's save and read back whole. With TAVIR_FUZZ_SEEDS set they are kept
// there, one folder per fuzz target, as the fuzzers' starting inputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/CTavirDoc.h"
#include "tests/core/storeRows.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// One table row. The fields become field names by index, and rows is both what fill stores and
// what reading back must return.
struct Sample {
    const char *name;
    std::vector<std::string> fields;
    Rows rows;
};

const Sample kSamples[] = {
    {"empty", {"Name"}, {}},
    {"two", {"&Name", "Ort"}, {{"Meier", "Kiel"}, {"M\xFCller", "K\xF6ln"}}},
    {"quotes",
     {"A", "B", "C"},
     {{"5\"-Disk", "a,b", "x;y"},
      {"'q'", "",
       "\xA0"
       "nbsp"},
      {"", "", ""}}},
    {"long", {"Lang", "Kurz"}, {{std::string(254, 'w'), "k"}, {"  lead", "trail"}}},
};

void fill(CTavirDoc &doc, const Sample &s)
{
    PersonList &db = doc.Database();
    for (size_t f = 0; f < s.fields.size(); ++f)
        db.SetFieldName(static_cast<int>(f), s.fields[f]);
    for (const auto &row : s.rows) {
        auto p = std::make_unique<Person>(static_cast<int>(s.fields.size()));
        // The loop runs over the row, not the fields, so a row may be shorter than the field list
        // but must not be longer: the Person is created with one value per field.
        for (size_t f = 0; f < row.size(); ++f)
            p->SetValueKeepTime(static_cast<int>(f), row[f]);
        // A fixed change time instead of the current one, so the clock does not make the saved
        // records differ from run to run.
        p->SetChangeTime(900000000);
        db.AppendRecord(std::move(p));
    }
    doc.printSettings.marginTop = 12;
    doc.printSettings.headerText = "Kopf";
}

}  // namespace

TEST(FuzzSeeds, SmallFilesOfEveryTypeReadBack)
{
    TestDir dir;
    const char *keep = std::getenv("TAVIR_FUZZ_SEEDS");
    const struct {
        const char *target;
        const char *extension;
        int filter;
        // This goes only into the kept seed, never into the file that is read back. For sdf it is
        // a single zero byte.
        std::string prefix;  // bytes the target reads before the file
    } types[] = {
        {"native", "tvx", 1, ""},
        {"version1", "tvx", 2, ""},
        {"dbase", "dbf", 0, ""},
        {"sdf", "sdf", 0, std::string(1, '\0')},
    };
    for (const auto &t : types) {
        for (const Sample &s : kSamples) {
            SCOPED_TRACE(std::string(t.target) + " " + s.name);
            // native and version1 share the extension, so "two.tvx" is written twice under the
            // same path. That works because each file is read back and copied before the next type
            // overwrites it.
            const std::string path = dir.file(std::string(s.name) + "." + t.extension);
            CTavirDoc doc;
            // Both documents get the same OEM code page, so that umlauts such as those in the
            // "two" sample are converted back by the table that converted them.
            doc.SetOemCodePage(OemCodePage::Cp850);
            fill(doc, s);
            ASSERT_TRUE(doc.SaveByType(path, t.filter)) << doc.LastError();
            CTavirDoc back;
            back.SetOemCodePage(OemCodePage::Cp850);
            // Opening gets the path but no filter number, so the two tvx variants have to be told
            // apart by their contents.
            ASSERT_TRUE(back.OnOpenDocument(path)) << back.LastError();
            if (s.rows.empty() && std::string(t.target) == "sdf") {
                EXPECT_EQ(back.Database().GetRecordCount(), 1);  // an empty text file is one empty record
            } else {
                EXPECT_EQ(rowsOf(back.Database()), s.rows);
            }
            if (keep) {
                const std::filesystem::path folder = std::filesystem::path(keep) / t.target;
                std::filesystem::create_directories(folder);
                writeAll((folder / (std::string(s.name) + "." + t.extension)).string(), t.prefix + readAll(path));
            }
        }
    }
    if (keep) {
        // The profile target reads "section\0key\0value\0" and then the file.
        const std::filesystem::path folder = std::filesystem::path(keep) / "profile";
        std::filesystem::create_directories(folder);
        const std::string head("SDF-Options\0Field Delimiter\0"
                               "59\0",
                               30);
        writeAll((folder / "tavir.ini").string(),
                 head +
                     "[Settings]\r\nShowTitle=1\r\n\r\n[SDF-Options]\r\nField Delimiter=44\r\nData Delimiter=34\r\n");
        // The length 8 counts the embedded zeros: A, zero, k, zero, the three characters of "v"
        // with its quotes, zero. Without it the string would end after the A.
        writeAll((folder / "quoted.ini").string(), std::string("A\0k\0\"v\"\0", 8) + "; c\n[a]\nk=\"\"\nx = 1 \n");
    }
}
