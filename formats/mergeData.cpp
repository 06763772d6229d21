/*
 * Writes the list as merge data: a header line of field names, then one line per record. Each
 * field is first renamed in the database to the name that goes into the header, so the list is
 * changed as well as read. The header is complete before its first byte is written.
 */
#include "formats/mergeData.h"

#include <new>

namespace tavir {

std::string MergeFieldName(const PersonList &db, int i)
{
    std::string name;
    for (char ch : db.GetFieldLabel(i)) {
        // Plain char may be signed, in which case 0xC4 would arrive as -60 and match no case.
        switch (static_cast<unsigned char>(ch)) {
        case 0xC4: name += "AE"; break;
        case 0xD6: name += "OE"; break;
        case 0xDC: name += "UE"; break;
        case 0xE4: name += "ae"; break;
        case 0xF6: name += "oe"; break;
        case 0xFC: name += "ue"; break;
        case 0xDF: name += "ss"; break;
        default: name += ch; break;
        }
    }
    // Cut after the spelling out, since each replaced letter adds a byte.
    if (name.size() > static_cast<size_t>(MaxValueLength))
        name.resize(MaxValueLength);
    return name;
}

namespace {

// The stored name whose label is text: a label keeps all but the last '&' of
// each run of them, so every run gets one more. A name that would grow past the
// limit is cut before such a run.
std::string nameWithLabel(const std::string &text)
{
    std::string stored;
    for (size_t i = 0; i < text.size();) {
        size_t run = 1;
        if (text[i] == '&')
            while (i + run < text.size() && text[i + run] == '&')
                ++run;
        // A run of two becomes three: "a&&b" is stored as "a&&&b". A run is added whole or not at
        // all, as a partial one would change the label.
        const size_t need = text[i] == '&' ? run + 1 : 1;
        if (stored.size() + need > static_cast<size_t>(MaxValueLength))
            break;
        stored.append(need, text[i]);
        i += run;
    }
    return stored;
}

}  // namespace

bool WriteMergeData(ByteWriter &out, PersonList &db)
{
    try {
        const int n = db.GetFieldCount();
        std::string line;
        for (int i = 0; i < n; ++i) {
            const std::string name = MergeFieldName(db, i);
            db.SetFieldName(i, nameWithLabel(name));
            if (i > 0)
                line += MergeSeparator;
            line += name;
        }
        line += "\r\n";
        out.write(line.data(), line.size());
        // Stops at the first write error, which the caller gets as false.
        for (RecordPosition pos = db.GetHeadPosition(); pos && out.ok();) {
            const Person &p = db.GetNext(pos);
            line.clear();
            for (int i = 0; i < n; ++i) {
                if (i > 0)
                    line += MergeSeparator;
                // A record with fewer values than fields still gets its separators, so the columns
                // stay aligned.
                if (i < p.GetValueCount())
                    line += p.Value(i);
            }
            line += "\r\n";
            out.write(line.data(), line.size());
        }
        return out.flush();
    } catch (const std::bad_alloc &) {
        return false;
    }
}

}  // namespace tavir
