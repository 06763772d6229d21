/*
 * Turns the script text into a SetupScript in one forward pass. The section readers share the
 * stream position and nothing else, so they must run in the script's order: each takes its own end
 * line and leaves the stream at the start of the next section. ReadRaw lies under them and records
 * whether a line had a break, because the item section depends on it.
 */
#include "SetupScript.h"

namespace setup {
namespace {

// One line as it was read, with its line break if it had one.
struct RawLine {
    std::string text;
    bool atEnd = false;  // nothing was left to read
};

RawLine ReadRaw(std::istream &in)
{
    RawLine line;
    std::string text;
    if (!std::getline(in, text)) {
        line.atEnd = true;
        return line;
    }
    // getline sets eof when it meets the end of the text before a '\n', so a final "##" stays "##"
    // while "##" with a break becomes "##\n".
    const bool hadBreak = !in.eof();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.size() > MaxLineLength)
        text.resize(MaxLineLength);
    line.text = hadBreak ? text + "\n" : text;
    return line;
}

std::string WithoutBreak(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string ReadLine(std::istream &in)
{
    return WithoutBreak(ReadRaw(in).text);
}

std::string WithoutFirst(const std::string &text)
{
    return text.empty() ? text : text.substr(1);
}

void ReadMessage(std::istream &in, SetupScript &script)
{
    for (int i = 0; i < MaxMessageLines; ++i) {
        const std::string line = ReadLine(in);
        if (line == SectionEnd)
            return;
        if (line == ".")
            script.readyMessage += "\n";
        else if (!line.empty())
            script.readyMessage += line + "\n";
    }
}

void ReadFiles(std::istream &in, SetupScript &script)
{
    for (int i = 0; i < MaxFiles; ++i) {
        const RawLine first = ReadRaw(in);
        const std::string line = WithoutBreak(first.text);
        if (first.atEnd || line == SectionEnd)
            return;
        FileEntry entry;
        // The first character is a marker column and is dropped whatever it is: "xctl.dl_" gives
        // shared and "ctl.dl_".
        entry.shared = !line.empty() && line.front() == SharedMarker;
        entry.sourceName = WithoutFirst(line);
        entry.targetName = WithoutFirst(ReadLine(in));
        script.files.push_back(entry);
    }
}

void ReadItems(std::istream &in, SetupScript &script)
{
    for (int i = 0; i < MaxItems; ++i) {
        const RawLine first = ReadRaw(in);
        // Compared with the break still on, so "##" followed by a break is read as a command.
        if (first.text == SectionEnd)
            return;
        ItemEntry entry;
        entry.command = WithoutBreak(first.text);
        entry.title = ReadLine(in);
        if (entry.title.empty())
            return;
        script.items.push_back(entry);
    }
}

}  // namespace

SetupScript ReadSetupScript(std::istream &in)
{
    SetupScript script;
    // The title is read to step past it.
    ReadLine(in);
    script.programName = ReadLine(in);
    script.defaultDirectory = ReadLine(in);
    script.diskSpace = ReadLine(in);
    ReadMessage(in, script);
    ReadFiles(in, script);
    ReadItems(in, script);
    return script;
}

}  // namespace setup
