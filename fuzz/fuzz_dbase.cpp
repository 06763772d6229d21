// dBASE III and II files: any bytes are read without harm in both OEM code
// pages; a file that reads is written (as dBASE III), read again and written
// again, and both writings and both databases' values must be the same.
#include <cstddef>
#include <cstdint>

#include "formats/dbase.h"
#include "fuzz/fuzzSupport.h"

using namespace tavir;
using namespace tavir::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The last byte's low bit chooses the code page, so that both are explored.
    const OemCodePage cp = size > 0 && (data[size - 1] & 1) ? OemCodePage::Cp437 : OemCodePage::Cp850;
    MemFile in(data, size);
    PersonList db;
    {
        ByteReader reader(in.fd());
        if (!ReadDbase(reader, db, cp))
            return 0;
    }
    MemFile first;
    {
        ByteWriter out(first.fd());
        Expect(WriteDbase(out, db, cp) && out.flush(), "a database that was read cannot be written");
    }
    PersonList back;
    {
        ByteReader reader(first.rewound());
        Expect(ReadDbase(reader, back, cp), "the written file does not read");
    }
    Expect(Values(back) == Values(db), "values differ after the round trip");
    MemFile second;
    {
        ByteWriter out(second.fd());
        Expect(WriteDbase(out, back, cp) && out.flush(), "the database read back cannot be written");
    }
    Expect(first.contents() == second.contents(), "writing the database read back gives other bytes");
    Expect(FieldNames(back) == FieldNames(db), "field names differ after the round trip");
    return 0;
}
