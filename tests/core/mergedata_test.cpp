// Merge data for a word processor: the merge names of fields, the exact file
// written, and the renaming that makes a second write give the same file.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/mergeData.h"

using namespace tavir;

namespace {

// Reads the file back while the writer still exists, so WriteMergeData must have flushed
// everything by its return. The list is not const because writing renames its fields.
std::string write(PersonList &db)
{
    int fd = ::memfd_create("merge-test", 0);
    ByteWriter out(fd);
    EXPECT_TRUE(WriteMergeData(out, db));
    std::string s(static_cast<size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    if (::pread(fd, s.data(), s.size(), 0) != static_cast<ssize_t>(s.size()))
        ADD_FAILURE() << "pread";
    ::close(fd);
    return s;
}

// The record is sized by the field count, so the fields have to be set first; values not given
// stay empty.
void addRecord(PersonList &db, const std::vector<std::string> &values)
{
    auto p = std::make_unique<Person>(db.GetFieldCount());
    for (size_t i = 0; i < values.size(); ++i)
        p->SetValueKeepTime(static_cast<int>(i), values[i]);
    db.AppendRecord(std::move(p));
}

}  // namespace

TEST(MergeNames, SpellsOutUmlautsAndDropsAccelerators)
{
    struct Case {
        const char *name;
        std::string field;
        std::string expected;
    } cases[] = {
        {"accelerator dropped", "&Name", "Name"},
        {"sharp s",
         "Stra\xDF"
         "e",
         "Strasse"},
        {"small umlaut",
         "Gr\xF6\xDF"
         "e",
         "Groesse"},
        {"every letter", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "AEOEUEaeoeuess"},
        {"doubled ampersand stays one", "Tom && Jerry", "Tom & Jerry"},
        {"other letters unchanged", "Caf\xE9 \xC9t\xE9", "Caf\xE9 \xC9t\xE9"},
        {"growth cut at 255", std::string(200, '\xE4'),
         [] {
             // Spelled out, 200 umlauts would take 400 characters. The cut at 255 leaves 127
             // pairs, 254 characters, and half of the next pair.
             std::string s;
             for (int i = 0; i < 127; ++i)
                 s += "ae";
             return s + "a";
         }()},
    };
    for (const Case &c : cases) {
        PersonList db;
        db.SetFieldName(0, c.field);
        EXPECT_EQ(MergeFieldName(db, 0), c.expected) << c.name;
    }
}

TEST(MergeWrite, HeaderRecordsAndRenamedFields)
{
    PersonList db;
    db.SetFieldName(0, "&Name");
    db.SetFieldName(1, "Stra\xDF"
                       "e");
    db.SetFieldName(2, "Gr\xF6\xDF"
                       "e");
    addRecord(db, {"Meier", "", "Bonn"});
    addRecord(db, {"a;b", "x\r\ny", ""});  // written as they stand
    // Nothing is quoted or escaped: the semicolon in "a;b" reads as a separator and the line break
    // splits the record. Empty values keep their place between separators.
    EXPECT_EQ(write(db), "Name;Strasse;Groesse\r\nMeier;;Bonn\r\na;b;x\r\ny;\r\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.GetFieldLabel(i), (std::vector<std::string>{"Name", "Strasse", "Groesse"})[i]);
    EXPECT_EQ(db.FieldName(0), "Name");
}

TEST(MergeWrite, SecondWriteGivesTheSameFile)
{
    // A literal ampersand is the hard case: "Tom && Jerry" is written as "Tom & Jerry", and if the
    // field were stored in just that form, the second write would drop the ampersand as an
    // accelerator. The 130 umlauts grow to 260 characters and also meet the cut.
    const std::vector<std::string> fields[] = {
        {"&Name", "\xC4nderung"},
        {"Tom && Jerry", "A&B"},
        {std::string(130, '\xFC'), "&&&"},
    };
    for (const auto &f : fields) {
        PersonList db;
        for (size_t i = 0; i < f.size(); ++i)
            db.SetFieldName(static_cast<int>(i), f[i]);
        addRecord(db, {"1", "2"});
        const std::string first = write(db);
        EXPECT_EQ(write(db), first) << f[0];
        // The field shows the name written into the header.
        EXPECT_EQ(first.substr(0, first.find("\r\n")), db.GetFieldLabel(0) + ";" + db.GetFieldLabel(1)) << f[0];
    }
}

TEST(MergeWrite, WithoutRecordsOrFields)
{
    PersonList noRecords;
    noRecords.SetFieldName(0, "A");
    noRecords.SetFieldName(1, "B");
    EXPECT_EQ(write(noRecords), "A;B\r\n");
    PersonList noFields;
    noFields.AppendRecord(std::make_unique<Person>(0));
    // Without fields the header and the one record each become an empty line.
    EXPECT_EQ(write(noFields), "\r\n\r\n");
}

TEST(MergeWrite, AFullDiskFailsTheWrite)
{
    PersonList db;
    db.SetFieldName(0, "A");
    addRecord(db, {"x"});
    // Opening this Linux device succeeds and writing to it fails with ENOSPC, so the error must
    // surface before WriteMergeData returns, even for a few buffered bytes.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ByteWriter out(fd);
    EXPECT_FALSE(WriteMergeData(out, db));
    EXPECT_EQ(out.error(), ENOSPC);
    ::close(fd);
}
