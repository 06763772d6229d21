// Native files of version 1 (the archive format): any bytes are read without
// harm; a file that reads is written, read again and written again, and both
// writings and both databases must be the same.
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
        if (ReadVersion1(reader, db, print).kind != Version1Result::Ok)
            return 0;
    }
    MemFile first;
    {
        ByteWriter out(first.fd());
        Expect(WriteVersion1(out, db, print) && out.flush(), "a database that was read cannot be written");
    }
    PersonList back;
    PrintSettings backPrint;
    {
        ByteReader reader(first.rewound());
        Expect(ReadVersion1(reader, back, backPrint).kind == Version1Result::Ok, "the written file does not read");
    }
    Expect(Values(back) == Values(db), "values differ after the round trip");
    Expect(FieldNames(back) == FieldNames(db), "field names differ after the round trip");
    Expect(backPrint.printFont == print.printFont, "the print font differs after the round trip");
    MemFile second;
    {
        ByteWriter out(second.fd());
        Expect(WriteVersion1(out, back, backPrint) && out.flush(), "the database read back cannot be written");
    }
    Expect(first.contents() == second.contents(), "writing the database read back gives other bytes");
    return 0;
}
