/*
 * Chooses which of three texts pane 0 shows and keeps the key-lock panes up to date. The help-mode
 * message has precedence over a prompt, and a prompt over the message text. The message text is
 * remembered while it is covered, so ClearPrompt and SetHelpMode can bring it back. Create makes
 * the labels; until then the setters change state without drawing.
 */
#include "framework/CStatusPanes.h"

#include <QLabel>
#include <QStatusBar>

#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

void CStatusPanes::Create(QStatusBar *bar, int minWidth, std::span<const unsigned> indicators)
{
    pane0_ = new QLabel(bar);
    pane0_->setObjectName(QStringLiteral("pane0"));
    pane0_->setMinimumWidth(minWidth);
    pane0_->setTextFormat(Qt::PlainText);
    bar->addWidget(pane0_, 1);
    for (unsigned id : indicators) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("indicator%1").arg(id));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The minimum width is taken from the full caption, so the pane keeps its room while the
        // lock is off and its text is empty.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(LoadQString(id)) + 8);
        bar->addPermanentWidget(label);
        indicators_.emplace_back(id, label);
    }
    messageText_ = LoadQString(ids::IdleMessage);
    pane0_->setText(messageText_);
}

void CStatusPanes::SetMessageText(const QString &text)
{
    messageText_ = text;
    if (pane0_ && !promptShown_ && !helpMode_)
        pane0_->setText(text);
}

QString CStatusPanes::PaneText(int pane) const
{
    if (pane == 0)
        return pane0_ ? pane0_->text() : QString();
    // Indicators count from 1 here: pane 1 is indicators_[0].
    if (pane > 0 && pane - 1 < int(indicators_.size()))
        return indicators_[size_t(pane - 1)].second->text();
    return QString();
}

void CStatusPanes::ShowPrompt(const QString &prompt)
{
    // A prompt that arrives in help mode is dropped, not kept for later.
    if (!pane0_ || helpMode_)
        return;
    promptShown_ = true;
    pane0_->setText(prompt);
}

void CStatusPanes::ClearPrompt()
{
    if (!pane0_ || !promptShown_)
        return;
    promptShown_ = false;
    // Help mode may have begun while the prompt was up; then its message stays.
    pane0_->setText(helpMode_ ? LoadQString(ids::HelpModeMessage) : messageText_);
}

void CStatusPanes::SetHelpMode(bool on)
{
    helpMode_ = on;
    if (pane0_)
        pane0_->setText(on ? LoadQString(ids::HelpModeMessage) : messageText_);
}

void CStatusPanes::ShowKeyLocks(const KeyLocks &locks)
{
    for (auto &[id, label] : indicators_) {
        // An indicator that is neither caps nor num lock stays empty.
        const bool on = id == ids::CapsIndicator ? locks.capsLock : id == ids::NumIndicator ? locks.numLock : false;
        const QString text = on ? LoadQString(id) : QString();
        if (label->text() != text)
            label->setText(text);
    }
}

}  // namespace tavir
