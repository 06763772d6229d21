// The multimedia command strings: scripts of strings against the simulated drive
// (a fake clock moves time on between strings) with the exact answers and error
// codes, the door and its readiness delay, wave files through a fake output, and
// mciCommand handing the error text to the caller.
#include <gtest/gtest.h>

#include <map>

#include "platform/cdDrive.h"
#include "platform/codepage.h"
#include "platform/mci.h"
#include "tests/core/testDir.h"

using namespace tavir;

namespace {

// Sleep moves the time on instead of blocking, so code that waits through this clock finishes at
// once and scripts stay exact to the millisecond.
class FakeClock : public MciClock {
public:
    int64_t now = 1000000;
    int64_t Milliseconds() override { return now; }
    void Sleep(int64_t ms) override { now += ms; }
};

// One string, or "+N" to move the clock on N ms; the expected code and answer.
struct Step {
    // Not explicit, so a script can list a bare {"play cdaudio"}; the defaults then expect success
    // with an empty answer.
    Step(std::string c, unsigned long e = 0, std::string a = {}) : command(std::move(c)), code(e), answer(std::move(a))
    {}
    std::string command;
    unsigned long code;
    std::string answer;
};

void runScript(Mci &mci, FakeClock &clock, const char *name, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        // An empty command is still sent: index 0 of an empty std::string is the null character,
        // not '+'. For "+61500" the clock moves on by 61500 ms and nothing reaches the drive.
        if (s.command[0] == '+') {
            clock.now += std::stoll(s.command.substr(1));
            continue;
        }
        // The marker shows whether the answer was written. Failing commands are expected to give
        // "", so an answer left alone on error would fail the comparison too.
        std::string answer = "untouched";
        const unsigned long code = mci.mciSendString(s.command, answer);
        EXPECT_EQ(code, s.code) << name << ": " << s.command;
        EXPECT_EQ(answer, s.answer) << name << ": " << s.command;
    }
}

// Fills in the clock and the drive, so callers set just the wave options. The environment keeps a
// plain pointer to the clock, which therefore has to outlive the returned system.
std::unique_ptr<Mci> simulated(FakeClock &clock, MciEnvironment env = {})
{
    env.clock = &clock;
    env.cdaudio = "simulated";
    return CreateMciSystem(std::move(env));
}

}  // namespace

// The simulated disc has 4 tracks and 15:24 minutes, which is 924 s or 924000 ms. Its first track
// starts at 00:02:00, so 2000 ms is the position of a stopped disc, and closing after play leaves
// 2 s + 3 s = 00:05:00 three seconds later. In tmsf the same start reads 01:00:00:00, while the
// length keeps its msf form.
TEST(MciCdaudio, ScriptsAgainstTheSimulatedDrive)
{
    // Positions carry 75 frames a second: 61500 ms of play gives 1 min 1 s and 37 frames, the half
    // frame cut off. Paused time does not count, so after 5000 ms of pause and 1000 ms of play the
    // answer is 01:01:02:37. Numbers given in part are filled with zeros from the right: in tmsf
    // "2" is the start of track 2, and "2:00:30" is 30 s into it. A refused play leaves the
    // current one running, as "from 5" shows on a disc of 4 tracks.
    struct Case {
        const char *name;
        // Steps build on each other, since open devices, time format and position carry over from
        // string to string. A device opened under an alias answers to that alias and not to
        // "cdaudio". Closing the door starts a wait of 1500 ms: at 1499 the drive is still not
        // ready, one more millisecond makes it ready and stopped at the start. A second open
        // succeeds when both are shareable; without that word it is refused as an alias in use.
        std::vector<Step> steps;
    } cases[] = {
        {"disc and formats",
         {{"open cdaudio shareable"},
          {"status cdaudio number of tracks", 0, "4"},
          {"status cdaudio length", 0, "15:24:00"},
          {"status cdaudio length track 2", 0, "04:05:00"},
          {"status cdaudio time format", 0, "msf"},
          {"status cdaudio position", 0, "00:02:00"},
          {"status cdaudio mode", 0, "stopped"},
          {"status cdaudio ready", 0, "true"},
          {"capability cdaudio can eject", 0, "true"},
          {"capability cdaudio device type", 0, "cdaudio"},
          {"set cdaudio time format tmsf"},
          {"status cdaudio position", 0, "01:00:00:00"},
          {"status cdaudio position track 3", 0, "03:00:00:00"},
          {"status cdaudio length", 0, "15:24:00"},
          {"set cdaudio time format milliseconds"},
          {"status cdaudio length", 0, "924000"},
          {"status cdaudio position", 0, "2000"},
          {"close cdaudio"}}},
        {"play, pause, resume by play, end of disc",
         {{"open cdaudio shareable"},
          {"set cdaudio time format tmsf"},
          {"play cdaudio"},
          {"+61500"},
          {"status cdaudio mode", 0, "playing"},
          {"status cdaudio position", 0, "01:01:01:37"},
          {"pause cdaudio"},
          {"+5000"},
          {"status cdaudio mode", 0, "paused"},
          {"status cdaudio position", 0, "01:01:01:37"},
          {"play cdaudio"},
          {"+1000"},
          {"status cdaudio position", 0, "01:01:02:37"},
          {"play cdaudio from 4:05:11"},
          {"status cdaudio current track", 0, "4"},
          {"+1000"},
          {"status cdaudio position", 0, "04:05:12:00"},
          {"+7000"},
          {"status cdaudio mode", 0, "stopped"},
          {"status cdaudio position", 0, "04:05:12:00"},
          {"status cdaudio current track", 0, "4"}}},
        {"previous and next track strings",
         {{"open cdaudio shareable"},
          {"set cdaudio time format tmsf"},
          {"play cdaudio from 2"},
          {"status cdaudio current track", 0, "2"},
          {"play cdaudio from 1"},
          {"status cdaudio current track", 0, "1"},
          {"play cdaudio from 5", MciErrOutOfRange, ""},
          {"status cdaudio current track", 0, "1"},
          {"status cdaudio mode", 0, "playing"},
          {"play cdaudio from 0", MciErrOutOfRange, ""}}},
        {"stop seeks and keeps the position",
         {{"open cdaudio alias cd shareable"},
          {"set cd time format tmsf"},
          {"play cd from 3"},
          {"+2000"},
          {"seek cd to 1"},
          {"stop cd"},
          {"status cd mode", 0, "stopped"},
          {"status cd position", 0, "01:00:00:00"},
          {"seek cd to 2:00:30"},
          {"status cd position", 0, "02:00:30:00"},
          {"status cdaudio mode", MciErrDeviceNotOpen, ""}}},
        {"door and readiness delay",
         {{"open cdaudio shareable"},
          {"play cdaudio"},
          {"set cdaudio door open"},
          {"status cdaudio mode", 0, "open"},
          {"status cdaudio ready", 0, "false"},
          {"status cdaudio number of tracks", MciErrNotReady, ""},
          {"play cdaudio", MciErrNotReady, ""},
          {"set cdaudio door closed"},
          {"status cdaudio mode", 0, "not ready"},
          {"+1499"},
          {"status cdaudio ready", 0, "false"},
          {"+1"},
          {"status cdaudio ready", 0, "true"},
          {"status cdaudio mode", 0, "stopped"},
          {"status cdaudio position", 0, "00:02:00"}}},
        {"close leaves the disc playing",
         {{"open cdaudio shareable"},
          {"play cdaudio"},
          {"close cdaudio"},
          {"+3000"},
          {"open cdaudio shareable"},
          {"open cdaudio shareable"},
          {"status cdaudio mode", 0, "playing"},
          {"status cdaudio position", 0, "00:05:00"}}},
        {"errors, never a crash",
         {{"status cdaudio mode", MciErrDeviceNotOpen, ""},
          {"", MciErrUnknownCommand, ""},
          {"frobnicate cdaudio", MciErrUnknownCommand, ""},
          {"status", MciErrMissingDevice, ""},
          {"open cdaudio shareable"},
          {"open cdaudio", MciErrAliasInUse, ""},
          {"status cdaudio", MciErrMissingParameter, ""},
          {"status cdaudio colour", MciErrBadParameter, ""},
          {"status cdaudio mode extra", MciErrBadParameter, ""},
          {"status cdaudio length track 9", MciErrOutOfRange, ""},
          {"status cdaudio length track", MciErrMissingParameter, ""},
          {"set cdaudio time format", MciErrMissingParameter, ""},
          {"set cdaudio time format hours", MciErrBadParameter, ""},
          {"set cdaudio door ajar", MciErrBadParameter, ""},
          {"play cdaudio from", MciErrMissingParameter, ""},
          {"play cdaudio from x", MciErrBadNumber, ""},
          {"play cdaudio from 1::2", MciErrBadNumber, ""},
          {"play cdaudio from 1:2:3:4", MciErrBadNumber, ""},
          {"play cdaudio from 0:61", MciErrOutOfRange, ""},
          {"play cdaudio from 99", MciErrOutOfRange, ""},
          {"play cdaudio from 5:00 to 4:00", MciErrOutOfRange, ""},
          {"play cdaudio sideways", MciErrBadParameter, ""},
          {"seek cdaudio", MciErrMissingParameter, ""},
          {"seek cdaudio to", MciErrMissingParameter, ""},
          {"capability cdaudio can fly", MciErrBadParameter, ""},
          {"open \"cd audio", MciErrBadString, ""},
          {"open floppy", MciErrDeviceNotInstalled, ""},
          {"status cdaudio mode wait", 0, "stopped"},
          {"close all"},
          {"close cdaudio", MciErrDeviceNotOpen, ""}}},
    };
    for (const Case &c : cases) {
        // Each case gets its own clock and drive, so a disc left playing or a door left open
        // cannot reach the next case.
        FakeClock clock;
        auto mci = simulated(clock);
        runScript(*mci, clock, c.name, c.steps);
    }
}

TEST(MciCdaudio, DriveSettingComesFromWinIni)
{
    TestDir dir;
    // Points the configuration folder into the test directory, so the WIN.INI of the user running
    // the test has no influence.
    ScopedEnv config("XDG_CONFIG_HOME", dir.path());
    // The value is matched without regard to case, as "Simulated" works like "simulated". Another
    // value is taken as a device path, and a missing one is reported when the device is opened,
    // not when the system is created.
    struct Case {
        const char *name;
        std::string winIni;
        unsigned long openCode;
    } cases[] = {
        {"simulated", "[MCI]\ncdaudio=Simulated\n", 0},
        {"missing device", "[MCI]\ncdaudio=" + dir.file("no-drive") + "\n", MciErrDeviceNotInstalled},
    };
    std::filesystem::create_directories(dir.path() + "/tavir");
    for (const Case &c : cases) {
        writeAll(dir.path() + "/tavir/WIN.INI", c.winIni);
        FakeClock clock;
        // The cdaudio member stays unset here, unlike in simulated(), so that the drive has to
        // come from WIN.INI.
        MciEnvironment env;
        env.clock = &clock;
        auto mci = CreateMciSystem(env);
        std::string answer;
        EXPECT_EQ(mci->mciSendString("open cdaudio shareable", answer), c.openCode) << c.name;
        // A refused open must leave no device behind, so the following status finds nothing open.
        EXPECT_EQ(mci->mciSendString("status cdaudio number of tracks", answer),
                  c.openCode ? MciErrDeviceNotOpen : MciNoError)
            << c.name;
    }
}

namespace {

// A wave output that plays for a fixed time of the fake clock.
struct FakeWave : WaveOutput {
    // Both references belong to the test and must outlive the output, whose destructor still
    // writes to the log.
    FakeClock &clock;
    std::vector<std::string> &log;
    // The fake time is never negative, so -1 means not playing, both before Play and after Stop.
    int64_t endsAt = -1;
    FakeWave(FakeClock &c, std::vector<std::string> &l) : clock(c), log(l) {}
    ~FakeWave() override { log.push_back("destroyed"); }
    bool Load(const std::string &path) override
    {
        // Logs the file name alone, because the folder differs from one test directory to another.
        log.push_back("load " + std::filesystem::path(path).filename().string());
        return path.find("broken") == std::string::npos;
    }
    bool Play() override
    {
        endsAt = clock.now + 4000;
        return true;
    }
    void Stop() override
    {
        log.push_back("stop");
        endsAt = -1;
    }
    // The end itself no longer counts as playing: with 4000 ms of sound the script sees "playing"
    // at 3999 and "stopped" at 4000.
    bool IsPlaying() override { return clock.now < endsAt; }
};

}  // namespace

TEST(MciWaveaudio, AliasFormPlaysAndCloses)
{
    TestDir dir;
    // Four bytes are enough, as the file has to be found but FakeWave does not read it.
    writeAll(dir.file("tavir1.wav"), "RIFF");
    writeAll(dir.file("broken.wav"), "RIFF");
    FakeClock clock;
    std::vector<std::string> log;
    MciEnvironment env;
    // The first folder does not exist, so the search has to go on to the second one to find
    // tavir1.wav.
    env.soundFolders = {dir.path() + "/missing", dir.path()};
    // The factory holds references to clock and log; both are declared before mci and so are
    // destroyed after it.
    env.waveOutput = [&] { return std::make_unique<FakeWave>(clock, log); };
    auto mci = simulated(clock, env);
    runScript(*mci, clock, "wave",
              {{"open tavir1.wav type waveaudio alias song"},
               {"status song mode", 0, "stopped"},
               {"play song"},
               {"+3999"},
               {"status SONG mode", 0, "playing"},
               {"open tavir1.wav type waveaudio alias song", MciErrAliasInUse, ""},
               {"+1"},
               {"status song mode", 0, "stopped"},
               {"pause song", MciErrUnsupported, ""},
               {"status song position", MciErrBadParameter, ""},
               {"close song"},
               {"status song mode", MciErrDeviceNotOpen, ""},
               {"open nothere.wav type waveaudio alias song", MciErrFileNotFound, ""},
               {"open broken.wav alias b", MciErrBadFile, ""},
               {"open waveaudio", MciErrMissingParameter, ""}});
    // Close stops the output even though the sound has already run out, then destroys it. A failed
    // load destroys the output without a stop. The duplicate alias and the missing file leave no
    // entry at all, so both are refused before an output is created.
    EXPECT_EQ(log, (std::vector<std::string>{"load tavir1.wav", "stop", "destroyed", "load broken.wav", "destroyed"}));
}

TEST(MciWaveaudio, NoAudioDeviceIsAnErrorCode)
{
    TestDir dir;
    writeAll(dir.file("tavir1.wav"), "RIFF");
    FakeClock clock;
    // Having no factory and having one that returns null must look the same to the caller, and the
    // failed open must not leave the alias "song" behind.
    for (bool factoryGiven : {false, true}) {
        MciEnvironment env;
        env.soundFolders = {dir.path()};
        if (factoryGiven)
            env.waveOutput = [] { return std::unique_ptr<WaveOutput>(); };
        auto mci = simulated(clock, env);
        runScript(*mci, clock, factoryGiven ? "factory gives none" : "no factory",
                  {{"open tavir1.wav type waveaudio alias song", MciErrNoAudioOutput, ""},
                   {"play song", MciErrDeviceNotOpen, ""},
                   {"status song mode", MciErrDeviceNotOpen, ""}});
    }
}

TEST(MciCommand, FailureGivesTheErrorTextAsAnswer)
{
    FakeClock clock;
    auto mci = simulated(clock);
    struct Case {
        const char *command;
        unsigned long code;
        // The answer arrives in the Windows code page and is converted before comparing, so the
        // umlauts here can stand in UTF-8.
        std::string answer;  // UTF-8
    } cases[] = {
        {"open cdaudio shareable", 0, ""},
        {"status cdaudio number of tracks", 0, "4"},
        {"status cdaudio colour", MciErrBadParameter, "Der Befehl enthält einen ungültigen Parameter."},
        {"status song mode", MciErrDeviceNotOpen, "Das Gerät ist nicht geöffnet."},
        {"jump cdaudio", MciErrUnknownCommand, "Unbekannter Befehl."},
    };
    for (const Case &c : cases) {
        std::string answer = "untouched";
        // Unlike mciSendString, which gives an empty answer on failure, mciCommand puts the error
        // text there; on success the marker is replaced by the plain answer.
        EXPECT_EQ(mciCommand(*mci, c.command, &answer), c.code) << c.command;
        EXPECT_EQ(AnsiToUtf8(answer), c.answer) << c.command;
        // Runs the command a second time, so the cases must bear repeating; the open does because
        // it is shareable.
        EXPECT_EQ(mciCommand(*mci, c.command), c.code) << c.command << " without answer";
    }
}

TEST(MciCommand, EveryCodeHasItsOwnText)
{
    std::map<std::string, unsigned long> seen;
    // Walks the codes as numbers, so they must stay contiguous between these two; a new code
    // outside the range would not be checked.
    for (unsigned long code = MciErrUnknownCommand; code <= MciErrBadString; ++code) {
        std::string text;
        EXPECT_TRUE(mciGetErrorString(code, text)) << code;
        EXPECT_FALSE(text.empty()) << code;
        // emplace refuses a text that is already a key, and seen[text] then names the code that
        // had it first.
        EXPECT_TRUE(seen.emplace(text, code).second) << code << " repeats the text of " << seen[text];
    }
    std::string text;
    // Zero and an unknown code return false, yet the text is still filled with a general message
    // that can be shown.
    EXPECT_FALSE(mciGetErrorString(0, text));
    EXPECT_FALSE(mciGetErrorString(9999, text));
    EXPECT_EQ(text, "Unbekannter Fehler.");
}
