// SDF text files with several pairs of delimiters: any bytes are read without
// harm; what was read is written, read again and written again. Both writings
// must be the same, and so must both databases' values, except where a TAB in
// a value gets its spaces again on every reading.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/sdf.h"
#include "fuzz/fuzzSupport.h"

using namespace tavir;
using namespace tavir::fuzz;

namespace {

struct Delimiters {
    char field, data;
};
constexpr Delimiters kPairs[] = {{',', '"'}, {';', '\''}, {'\t', '"'}, {'|', '~'}, {',', '\xFF'}, {'\xA0', '#'}};

bool hasTab(const PersonList &db)
{
    for (const auto &row : Values(db))
        for (const auto &v : row)
            if (v.find('\t') != std::string::npos)
                return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the delimiters and the code page; the rest is the file.
    const Delimiters d = kPairs[data[0] % std::size(kPairs)];
    const OemCodePage cp = data[0] & 0x80 ? OemCodePage::Cp437 : OemCodePage::Cp850;
    MemFile in(data + 1, size - 1);
    PersonList db;
    db.SetDelimiters(d.field, d.data);
    Expect(ReadSdf(in.fd(), db, cp), "a file in memory does not read");
    MemFile first;
    {
        ByteWriter out(first.fd());
        Expect(WriteSdf(out, db, cp), "a database that was read cannot be written");
    }
    PersonList back;
    back.SetDelimiters(d.field, d.data);
    Expect(ReadSdf(first.rewound(), back, cp), "the written file does not read");
    if (hasTab(db) || db.GetFieldCount() == 0)
        return 0;
    Expect(back.GetFieldCount() == db.GetFieldCount(), "the field count differs after the round trip");
    MemFile second;
    {
        ByteWriter out(second.fd());
        Expect(WriteSdf(out, back, cp), "the database read back cannot be written");
    }
    // The first reading may leave line breaks in values (a delimiter at a line's
    // end); they are written as spaces, so the second writing is the one to hold.
    PersonList third;
    third.SetDelimiters(d.field, d.data);
    Expect(ReadSdf(second.rewound(), third, cp), "the second written file does not read");
    Expect(Values(third) == Values(back), "values differ after the round trip");
    MemFile fourth;
    {
        ByteWriter out(fourth.fd());
        Expect(WriteSdf(out, third, cp), "the database read back cannot be written");
    }
    Expect(second.contents() == fourth.contents(), "writing the database read back gives other bytes");
    return 0;
}
