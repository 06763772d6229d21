// Version information: PE version resources built byte by byte, the ELF note
// of our own programs, files without version, every cut of a PE file, and the
// date text.
#include "peFixture.h"
#include "testSupport.h"
#include "versionInfo.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace setup {
namespace {

using test::BuildPe;
using test::PeVersion;
using test::TempDir;
using test::WriteBytes;

// Writes small files into a temporary folder and checks what ReadFileVersion, VersionText and
// DateText make of them. ReadFileVersion yields an empty result where no version can be read, and
// VersionText turns that into a question mark. The PE files come from BuildPe, which the damage
// tests then cut or alter; the last tests use the built programs and a file with a fixed time.
TEST(FileVersion, PeVersionResource)
{
    TempDir dir;
    const PeVersion v{3, 10, 4, 1, 0x0409};
    WriteBytes(dir.file("PROG.EXE"), BuildPe(&v));
    const auto read = ReadFileVersion(dir.file("PROG.EXE"));
    ASSERT_TRUE(read);
    // Two 16-bit parts share each word: 3 and 10 give 0x0003000A, 4 and 1 give 0x00040001.
    EXPECT_EQ(read->fileVersionMS, 0x0003000Au);
    EXPECT_EQ(read->fileVersionLS, 0x00040001u);
    EXPECT_EQ(read->language, 0x0409);
    EXPECT_EQ(VersionText(dir.file("PROG.EXE")), "3.10.4.1");
}

TEST(FileVersion, FilesWithoutVersionShowAQuestionMark)
{
    TempDir dir;
    WriteBytes(dir.file("NOVER.EXE"), BuildPe(nullptr));
    WriteBytes(dir.file("README.TXT"), "MZ is not enough\n");
    WriteBytes(dir.file("EMPTY"), "");
    for (const char *name : {"NOVER.EXE", "README.TXT", "EMPTY", "MISSING"}) {
        EXPECT_FALSE(ReadFileVersion(dir.file(name))) << name;
        EXPECT_EQ(VersionText(dir.file(name)), "?") << name;
    }
}

TEST(FileVersion, EveryCutOfAPeFileHasNoVersion)
{
    TempDir dir;
    const PeVersion v{1, 2, 3, 4};
    const std::string whole = BuildPe(&v);
    // Stops one byte short of the whole file, so even losing the last byte must give no version.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(dir.file("CUT.EXE"), whole.substr(0, size));
        EXPECT_FALSE(ReadFileVersion(dir.file("CUT.EXE"))) << "cut at " << size;
    }
}

TEST(FileVersion, DamagedSignatureHasNoVersion)
{
    TempDir dir;
    const PeVersion v{1, 2, 3, 4};
    std::string bytes = BuildPe(&v);
    bytes[0x200 + 0x58 + 40] ^= 1;  // the fixed information's signature
    WriteBytes(dir.file("BAD.EXE"), bytes);
    EXPECT_FALSE(ReadFileVersion(dir.file("BAD.EXE")));
}

TEST(FileVersion, OurProgramsCarryTheProjectVersion)
{
    for (const char *program : {SETUP_TAVIR_TOOL, SETUP_TAVIR}) {
        // An empty path means there is no such program to check.
        if (!*program)
            continue;
        const auto v = ReadFileVersion(program);
        ASSERT_TRUE(v) << program;
        EXPECT_EQ(VersionText(program), SETUP_PROJECT_VERSION) << program;
        EXPECT_EQ(v->language, 0x0407) << program;
    }
}

TEST(FileVersion, DateTextInLocalTime)
{
    TempDir dir;
    WriteBytes(dir.file("F"), "x");
    test::ScopedEnv tz("TZ", std::string("UTC"));
    // Makes the C library read the changed TZ before local time is worked out.
    tzset();
    // Sets access and modification time alike.
    const timespec times[2] = {{807146100, 0}, {807146100, 0}};  // 1995-07-30 23:15 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("F").c_str(), times, 0), 0);
    EXPECT_EQ(DateText(dir.file("F")), "30.07.1995 - 23:15");
    EXPECT_EQ(DateText(dir.file("MISSING")), "?");
}

}  // namespace
}  // namespace setup
