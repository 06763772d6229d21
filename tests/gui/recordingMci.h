#pragma once
// A multimedia routine for GUI tests: it records every command string and
// either hands it on to a routine behind it or answers from a table (a string
// missing from the table succeeds with an empty answer). A fake clock for the
// waits and the simulated drive.
#include <map>
#include <memory>
#include <string>

#include <QStringList>

#include "platform/codepage.h"
#include "platform/mci.h"

namespace tavir::test {

class FakeMciClock : public MciClock {
public:
    int64_t now = 1000000;
    int64_t Milliseconds() override { return now; }
    void Sleep(int64_t ms) override { now += ms; }
};

class RecordingMci : public Mci {
public:
    RecordingMci() = default;
    explicit RecordingMci(std::unique_ptr<Mci> behind) : behind_(std::move(behind)) {}

    // The strings sent since the last TakeSent, as UTF-8.
    QStringList TakeSent()
    {
        QStringList s = sent_;
        sent_.clear();
        return s;
    }
    std::map<std::string, std::string> answers;  // for a routine with none behind it

    unsigned long mciSendString(const std::string &command, std::string &answer) override
    {
        sent_ << QString::fromStdString(AnsiToUtf8(command));
        if (behind_)
            return behind_->mciSendString(command, answer);
        auto it = answers.find(command);
        answer = it == answers.end() ? std::string() : it->second;
        return MciNoError;
    }

private:
    std::unique_ptr<Mci> behind_;
    QStringList sent_;
};

// The real routine on the simulated drive and clock, behind a recorder.
inline std::unique_ptr<RecordingMci> RecordingSimulatedMci(FakeMciClock &clock)
{
    MciEnvironment env;
    env.clock = &clock;
    env.cdaudio = "simulated";
    return std::make_unique<RecordingMci>(CreateMciSystem(std::move(env)));
}

}  // namespace tavir::test
