// dump FILE: the database as JSON; convert IN OUT: read and write with the dispatch.
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "tool/toolCommon.h"

namespace tavir::tool {
namespace {

// The text is converted to UTF-8 first and escaped byte by byte afterwards. That works because
// every byte of a multi-byte UTF-8 sequence is 0x80 or above, so none matches a case or the
// control range. The bytes are read as unsigned char: a signed one would be negative there and
// pass for a control character.
void appendJsonString(std::string &out, std::string_view ansi)
{
    out += '"';
    for (unsigned char c : AnsiToUtf8(ansi)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// The type derived from the path decides first; the document's fileFormat counts only for the
// remaining path types.
const char *formatName(const CTavirDoc &doc, const std::string &path)
{
    switch (TypeOfPath(path)) {
    case PathType::Dbase: return "dbase";
    case PathType::Sdf: return "sdf";
    default: return doc.fileFormat == FormatVersion1 ? "version1" : "native";
    }
}

void appendPrint(std::string &o, const PrintSettings &p)
{
    auto num = [&](const char *key, long long v, bool comma = true) {
        o += "\"";
        o += key;
        o += "\": " + std::to_string(v);
        if (comma)
            o += ", ";
    };
    o += "  \"print\": {\n    ";
    num("fieldMask", p.fieldMask);
    num("lineStyle", p.lineStyle);
    num("printFieldNames", p.printFieldNames);
    // num has just ended with a comma and a space; turning the space into a line feed leaves the
    // comma at the end of the line. This needs the last call to have left comma at its default.
    o.back() = '\n';
    o += "    ";
    num("numberRecords", p.numberRecords);
    num("fitColumnWidths", p.fitColumnWidths);
    o.back() = '\n';
    o += "    ";
    num("marginTop", p.marginTop);
    num("marginBottom", p.marginBottom);
    num("marginLeft", p.marginLeft);
    num("marginRight", p.marginRight);
    o.back() = '\n';
    o += "    ";
    num("alignment", p.alignment);
    o += "\"headerText\": ";
    appendJsonString(o, p.headerText);
    o += ", \"footerText\": ";
    appendJsonString(o, p.footerText);
    o += ",\n    \"font\": { ";
    num("height", p.printFont.height());
    num("weight", p.printFont.weight());
    num("italic", p.printFont.italic());
    o += "\"faceName\": ";
    appendJsonString(o, p.printFont.faceName());
    o += " }\n  }\n";
}

int runDump(const Args &args)
{
    const std::string &path = args.positional[0];
    auto doc = OpenDocument(path, args);
    const PersonList &db = doc->Database();
    std::string o;
    // Only a capacity guess, 64 bytes a value: 1000 records of 10 fields reserve 644096 bytes. The
    // cast makes the product a size_t, where an int could overflow.
    o.reserve(static_cast<size_t>(db.GetRecordCount()) * db.GetFieldCount() * 64 + 4096);
    o += "{\n  \"format\": \"";
    o += formatName(*doc, path);
    o += "\",\n  \"fields\": [";
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        o += i ? ",\n    " : "\n    ";
        o += "{ \"name\": ";
        appendJsonString(o, db.FieldName(i));
        o += ", \"label\": ";
        appendJsonString(o, db.GetFieldLabel(i));
        o += ", \"width\": " + std::to_string(db.GetColumnWidth(i)) + " }";
    }
    o += db.GetFieldCount() ? "\n  ],\n" : "],\n";
    o += "  \"records\": [";
    bool first = true;
    // GetNext returns the record at pos and moves pos on, so the loop has no step of its own and
    // ends when pos no longer holds a position.
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        o += first ? "\n    " : ",\n    ";
        first = false;
        o += "{ \"values\": [";
        for (int i = 0; i < p.GetValueCount(); ++i) {
            if (i)
                o += ", ";
            appendJsonString(o, p.Value(i));
        }
        o += "], \"changeTime\": " + std::to_string(p.GetChangeTime());
        o += ", \"rowLines\": " + std::to_string(p.GetRowLines()) + " }";
    }
    o += first ? "],\n" : "\n  ],\n";
    appendPrint(o, doc->printSettings);
    o += "}\n";
    WriteStdout(o);
    return ExitOk;
}

int runConvert(const Args &args)
{
    auto doc = OpenDocument(args.positional[0], args);
    SaveDocument(*doc, args.positional[1], args.hasFlag("--version1"));
    return ExitOk;
}

// The && goes on to convert because RegisterCommand returns true for dump. The counts 1 and 2 are
// checked by parse before a command runs, which is why the functions index positional without a
// check.
const bool registered = RegisterCommand({"dump", 1, {}, {}, "dump FILE", runDump}) &&
                        RegisterCommand({"convert", 2, {}, {"--version1"}, "convert IN OUT [--version1]", runConvert});

}  // namespace
}  // namespace tavir::tool
