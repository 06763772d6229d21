// The writer gathers bytes in its own buffer and, once an output has outgrown
// it, in a larger block: whatever the sizes of the pieces, around both limits
// and beyond them, the file holds exactly the bytes written, in order, also
// after seeking back to rewrite the start. Readers at offsets of their own
// share one descriptor without moving each other or its offset.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "formats/byteio.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

std::string pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed * 7) & 0xFF);
    return s;
}

}  // namespace

TEST(ByteWriter, PiecesOfEverySizeArriveInOrder)
{
    constexpr size_t Small = size_t(1) << 16, Large = size_t(1) << 20;
    struct Case {
        const char *name;
        std::vector<size_t> pieces;
    } cases[] = {
        {"less than the writer's own buffer", {1, 100, 1000}},
        {"filling it exactly", {Small}},
        {"one byte beyond it", {Small, 1}},
        {"crossing it in the middle of a piece", {Small - 3, 10, 5}},
        {"a piece larger than it at once", {7, Small + 1, 9}},
        {"many small pieces past the larger block", std::vector<size_t>(40000, 37)},
        {"around the larger block", {Small, Large - 1, 2, Large, 1}},
        {"a piece larger than the larger block", {3, Small, 3 * Large + 5, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const std::string path = dir.file("out.bin");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string expected;
        {
            ByteWriter w(fd);
            unsigned seed = 0;
            for (size_t n : c.pieces) {
                const std::string piece = pattern(n, ++seed);
                w.write(piece.data(), piece.size());
                expected += piece;
            }
            ASSERT_EQ(w.tell(), expected.size());
            // Back to the start, as the native writer does for its header.
            w.seek(0);
            w.write("HEAD", 4);
            expected.replace(0, std::min<size_t>(4, expected.size()), "HEAD");
            ASSERT_TRUE(w.flush());
        }
        ::close(fd);
        const std::string got = readAll(path);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

TEST(ByteReader, ReadersAtOffsetsShareOneDescriptor)
{
    TestDir dir;
    const std::string path = dir.file("in.bin");
    const std::string bytes = pattern(300000, 5);  // several of the readers' buffers
    writeAll(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 1234, SEEK_SET), 1234);
    ByteReader a(fd, ByteReader::AtOffset{0});
    ByteReader b(fd, ByteReader::AtOffset{200000});
    EXPECT_EQ(a.fileSize(), bytes.size());
    // Pieces that cross the readers' buffer boundaries, taken in turns.
    std::string gotA, gotB;
    for (size_t piece : {10, 70000, 3, 65536, 1}) {
        ASSERT_TRUE(a.readString(gotA, piece));
        ASSERT_TRUE(b.readString(gotB, piece / 2));
    }
    EXPECT_TRUE(gotA == bytes.substr(0, gotA.size()));
    EXPECT_TRUE(gotB == bytes.substr(200000, gotB.size()));
    // A seek back and one beyond the buffer read from there.
    ASSERT_TRUE(b.seek(17));
    std::string again;
    ASSERT_TRUE(b.readString(again, 100));
    EXPECT_TRUE(again == bytes.substr(17, 100));
    ASSERT_TRUE(a.seek(299990));
    char tail[11];
    EXPECT_FALSE(a.read(tail, sizeof tail));
    EXPECT_TRUE(a.endOfFile());
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1234);
    ::close(fd);
}
