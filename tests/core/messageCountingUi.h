#pragma once
// A document's surroundings for tests that only count its messages: every
// question is cancelled, no save name is given, the wait cursor does nothing.
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"

namespace tavir {

struct MessageCountingUi : DocumentUi {
    std::vector<unsigned> messages;
    void ShowMessage(unsigned id, const std::string &, MessageIcon) override { messages.push_back(id); }
    Answer AskYesNoCancel(unsigned, const std::string &) override { return Answer::Cancel; }
    std::optional<std::string> AskSavePath(const std::string &, int &) override { return std::nullopt; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

}  // namespace tavir
