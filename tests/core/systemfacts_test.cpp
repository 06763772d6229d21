// The machine's facts for the About box: the available-memory line of
// /proc/meminfo and the version pairs taken from release texts.
#include <gtest/gtest.h>

#include "platform/systemFacts.h"

using namespace tavir;

TEST(SystemFacts, MemAvailableIsReadInBytes)
{
    const struct {
        const char *name;
        const char *text;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"usual", "MemTotal:       16318480 kB\nMemFree:         1000 kB\nMemAvailable:   16384 kB\n", 16384ull * 1024},
        {"first line", "MemAvailable: 1 kB\n", 1024},
        {"missing", "MemTotal: 5 kB\nMemFree: 3 kB\n", std::nullopt},
        {"no number", "MemAvailable:  kB\n", std::nullopt},
        {"similar key", "XMemAvailable: 7 kB\n", std::nullopt},
    };
    // The key has to begin its line, and the figure is scaled from kB to bytes: 16384 becomes
    // 16777216. A key without digits yields no value rather than zero.
    for (const auto &c : cases)
        EXPECT_EQ(ParseMemAvailable(c.text), c.bytes) << c.name;
}

TEST(SystemFacts, VersionPairsTakeTheFirstTwoNumbers)
{
    const struct {
        const char *text;
        VersionPair want;
    } cases[] = {
        {"6.1.0-18-amd64", {6, 1}}, {"2.36", {2, 36}}, {"5", {5, 0}}, {"5.", {5, 0}}, {"", {0, 0}}, {"x1.2", {0, 0}},
    };
    // Parsing starts at the first character, so "x1.2" gives 0 and 0. A missing second number
    // counts as 0, and whatever follows the second is ignored.
    for (const auto &c : cases)
        EXPECT_EQ(ParseVersionPair(c.text), c.want) << c.text;
}

TEST(SystemFacts, ThisMachineAnswers)
{
    const SystemFacts f = ReadSystemFacts();
    // The check must be fatal, since dereferencing an empty optional in the next line would be
    // undefined.
    ASSERT_TRUE(f.freeMemoryBytes.has_value());
    EXPECT_GT(*f.freeMemoryBytes, 0u);
    ASSERT_TRUE(f.freeDiskBytes.has_value());
    EXPECT_GT(f.kernel.major, 0);
    EXPECT_GT(f.cLibrary.major, 0);
}
