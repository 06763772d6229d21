// A file written by WriteDbase is read by an independent dBASE reader (the
// shapelib dbfdump program): the same field names, widths and values.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "formats/dbase.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// dbfdump's output for a file: the lines it prints, or nothing when it failed.
std::optional<std::vector<std::string>> dump(const std::string &options, const std::string &path)
{
    // The single quotes keep a path with blanks in one piece, while the options are left for the
    // shell to split.
    const std::string command = std::string(TAVIR_DBFDUMP) + " " + options + " '" + path + "'";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // c is an int so that EOF stays distinct from the byte 0xFF, which OEM text may contain.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // The exit status is known only after closing. A failing dbfdump discards the lines gathered
    // so far, so that callers never compare partial output.
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return lines;
}

std::string withoutTrailingSpaces(std::string s)
{
    // For a text of blanks alone the search gives npos; adding 1 wraps it to 0 and the whole text
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

TEST(DbaseInterop, WrittenFileReadsInAnotherReader)
{
    if (std::string(TAVIR_DBFDUMP).empty())
        GTEST_SKIP() << "dbfdump (shapelib) is not installed";
    PersonList db;
    const char *fieldNames[] = {"&Name",
                                "Stra\xDF"
                                "e & Nr.",
                                "1. Anruf", "Notiz"};
    for (int i = 0; i < 4; ++i)
        db.SetFieldName(i, fieldNames[i]);
    // The values fix the widths expected below: the longest value plus 2, so 6 + 2 = 8, 13 + 2 =
    // 15 and 5 + 2 = 7. 255 characters already fill the largest width one byte can hold.
    const std::vector<std::vector<std::string>> values = {
        {"M\xFCller",
         "Hauptstra\xDF"
         "e 1",
         "heute", std::string(255, 'n')},
        {"Li", "", "", "x"},
    };
    for (const auto &v : values) {
        auto p = std::make_unique<Person>(4);
        for (int i = 0; i < 4; ++i)
            p->SetValueKeepTime(i, v[static_cast<size_t>(i)]);
        db.AppendRecord(std::move(p));
    }
    TestDir dir;
    const std::string path = dir.file("kunden.dbf");
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ByteWriter out(fd);
        // Nothing here flushes the writer, so WriteDbase must have put every byte into the file
        // before the descriptor is closed and dbfdump opens it.
        ASSERT_TRUE(WriteDbase(out, db, OemCodePage::Cp850));
        ::close(fd);
    }

    // The descriptors: "Field 0: Type=C/String, Title=`NAME', Width=8, Decimals=0".
    auto header = dump("-h", path);
    ASSERT_TRUE(header);
    std::vector<std::string> expectedFields = {
        "Field 0: Type=C/String, Title=`NAME', Width=8, Decimals=0",
        "Field 1: Type=C/String, Title=`STRA\xE1"
        "ENR', Width=15, Decimals=0",
        "Field 2: Type=C/String, Title=`XANRUF', Width=7, Decimals=0",
        "Field 3: Type=C/String, Title=`NOTIZ', Width=255, Decimals=0",
    };
    std::vector<std::string> fields;
    for (const std::string &l : *header)
        if (l.rfind("Field ", 0) == 0)
            fields.push_back(l);
    EXPECT_EQ(fields, expectedFields);

    // The records, one "NAME: value" line per field, in OEM bytes; dbfdump
    // shows an empty character value as (NULL).
    auto body = dump("-m", path);
    ASSERT_TRUE(body);
    std::vector<std::map<std::string, std::string>> records;
    for (const std::string &l : *body) {
        // This test comes before the search for a colon because a "Record: " line contains ": " as
        // well and would pass for a field.
        if (l.rfind("Record: ", 0) == 0) {
            records.emplace_back();
            continue;
        }
        const size_t colon = l.find(": ");
        // Lines ahead of the first record are dropped, which also keeps records.back() from being
        // called on an empty vector.
        if (colon == std::string::npos || records.empty())
            continue;
        // The padding to the field width is cut first, then the value is converted to Windows-1252
        // to match the table. The keys stay in OEM bytes, as in dbaseNames.
        std::string value = withoutTrailingSpaces(l.substr(colon + 2));
        OemToAnsi(value, OemCodePage::Cp850);
        records.back()[l.substr(0, colon)] = value == "(NULL)" ? std::string() : value;
    }
    ASSERT_EQ(records.size(), values.size());
    const char *dbaseNames[] = {"NAME",
                                "STRA\xE1"
                                "ENR",
                                "XANRUF", "NOTIZ"};
    for (size_t r = 0; r < values.size(); ++r)
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(records[r][dbaseNames[i]], values[r][i]) << "record " << r << " field " << i;
}
