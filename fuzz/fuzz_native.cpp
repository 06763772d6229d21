// Native files of the current format: any bytes are read without harm; a file
// that reads is written, read again and written again, and both writings and
// both databases must be the same.
#include <cstddef>
#include <cstdint>

#include "formats/nativeFile.h"
#include "fuzz/fuzzSupport.h"

using namespace tavir;
using namespace tavir::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemFile in(data, size);
    PersonList db;
    PrintSettings print;
    {
        ByteReader reader(in.fd());
        if (ReadNative(reader, db, print) != NativeRead::ReadOk)
            return 0;
    }
    MemFile first;
    {
        ByteWriter out(first.fd());
        Expect(WriteNative(out, db, print) && out.flush(), "a database that was read cannot be written");
    }
    PersonList back;
    PrintSettings backPrint;
    {
        ByteReader reader(first.rewound());
        Expect(ReadNative(reader, back, backPrint) == NativeRead::ReadOk, "the written file does not read");
    }
    Expect(Values(back) == Values(db), "values differ after the round trip");
    Expect(FieldNames(back) == FieldNames(db), "field names differ after the round trip");
    Expect(backPrint == print, "print settings differ after the round trip");
    MemFile second;
    {
        ByteWriter out(second.fd());
        Expect(WriteNative(out, back, backPrint) && out.flush(), "the database read back cannot be written");
    }
    Expect(first.contents() == second.contents(), "writing the database read back gives other bytes");
    return 0;
}
