/*
 * Interprets multimedia command strings for CD and wave devices. mciSendString splits a command
 * into words, checks the verb and device name, and passes the remaining words to a handler, which
 * takes them phrase by phrase and reports leftovers as an error. A device must be opened before
 * other commands can reach it; it is then found in a map by its lower-case alias or name. CD
 * devices share one drive, opened on first need, while each wave device owns its output. Inside,
 * failures travel as error codes; mciCommand turns them into text for the caller.
 */
#include "platform/mci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/cdDrive.h"
#include "platform/codepage.h"
#include "platform/profile.h"

namespace tavir {
namespace {

constexpr size_t MaxAnswer = 255;

// One row of the table that mciGetErrorString searches from the top. The texts stay UTF-8 here and
// are converted when they are looked up.
struct ErrorText {
    unsigned long code;
    const char *text;  // UTF-8
};
constexpr ErrorText ErrorTexts[] = {
    {MciErrUnknownCommand, "Unbekannter Befehl."},
    {MciErrMissingDevice, "Der Befehl nennt kein Gerät."},
    {MciErrDeviceNotOpen, "Das Gerät ist nicht geöffnet."},
    {MciErrDeviceNotInstalled, "Das Gerät ist nicht installiert oder kann nicht geöffnet werden."},
    {MciErrAliasInUse, "Der Gerätename wird bereits verwendet."},
    {MciErrBadParameter, "Der Befehl enthält einen ungültigen Parameter."},
    {MciErrMissingParameter, "Dem Befehl fehlt ein Parameter."},
    {MciErrBadNumber, "Die Zahl oder Position ist ungültig."},
    {MciErrOutOfRange, "Der Titel oder die Position liegt außerhalb der CD."},
    {MciErrNotReady, "Das Gerät ist nicht bereit."},
    {MciErrNoMedia, "Keine lesbare CD im Laufwerk."},
    {MciErrFileNotFound, "Die Datei wurde nicht gefunden."},
    {MciErrBadFile, "Die Datei kann nicht abgespielt werden."},
    {MciErrNoAudioOutput, "Es ist keine Audioausgabe vorhanden."},
    {MciErrHardware, "Das Gerät hat den Befehl nicht ausgeführt."},
    {MciErrUnsupported, "Das Gerät unterstützt diesen Befehl nicht."},
    {MciErrBadString, "Ein Anführungszeichen ist nicht geschlossen."},
};

// Uses the steady clock, so a change of the system time cannot make waits or positions jump. The
// count starts at an arbitrary moment, so only differences between two readings mean anything.
class SteadyClock : public MciClock {
public:
    int64_t Milliseconds() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void Sleep(int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

std::string lower(std::string s)
{
    // tolower does not accept negative values, so each byte goes through unsigned char first.
    // Otherwise a Windows-1252 umlaut would be passed as a negative number where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a command string into words; a word in double quotes may hold blanks.
unsigned long splitWords(const std::string &command, std::vector<std::string> &words)
{
    size_t i = 0;
    while (i < command.size()) {
        if (std::isspace(static_cast<unsigned char>(command[i]))) {
            ++i;
            continue;
        }
        // A quote opens a quoted word only where a word begins; further inside a word it is an
        // ordinary character. So open "my song.wav" alias s gives four words, and a pair of quotes
        // with nothing between them gives an empty word.
        if (command[i] == '"') {
            const size_t end = command.find('"', i + 1);
            if (end == std::string::npos)
                return MciErrBadString;
            words.push_back(command.substr(i + 1, end - i - 1));
            // Continue behind the closing quote. Text that follows it without a blank starts a new
            // word.
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < command.size() && !std::isspace(static_cast<unsigned char>(command[end])))
            ++end;
        words.push_back(command.substr(i, end - i));
        i = end;
    }
    return MciNoError;
}

// The words after the device name, taken from the front one phrase at a time.
class Words {
public:
    explicit Words(std::vector<std::string> w)
    {
        // The words wait and notify are accepted anywhere after the device name and have no
        // effect. Dropping them here spares every handler from allowing for them.
        for (auto &word : w)
            if (const std::string l = lower(word); l != "wait" && l != "notify")
                words_.push_back(std::move(word));
    }
    bool empty() const { return pos_ >= words_.size(); }
    // Takes phrase ("number of tracks") when the next words are it, in any case.
    bool take(const std::string &phrase)
    {
        // The phrase must be written in lower case, because only the command's words are lowered
        // before the comparison.
        std::vector<std::string> parts;
        if (splitWords(phrase, parts) != MciNoError)
            return false;
        // pos_ never passes the number of words, so this subtraction cannot wrap around.
        if (words_.size() - pos_ < parts.size())
            return false;
        for (size_t i = 0; i < parts.size(); ++i)
            if (lower(words_[pos_ + i]) != parts[i])
                return false;
        // The position moves only after the whole phrase has matched. A failed take consumes
        // nothing, so callers can try one phrase after another.
        pos_ += parts.size();
        return true;
    }
    bool value(std::string &v)
    {
        if (empty())
            return false;
        // The value keeps its case, which matters for file names; callers lower it themselves
        // where case is to be ignored.
        v = words_[pos_++];
        return true;
    }

private:
    std::vector<std::string> words_;
    size_t pos_ = 0;
};

// How positions are written: minutes, seconds and frames counted from before the lead-in; the same
// three behind a track number and counted from that track's start; or milliseconds including the
// lead-in.
enum class TimeFormat { Msf, Tmsf, Milliseconds };

// A decimal number of at most 9 digits.
bool parseCount(const std::string &text, int64_t &n)
{
    // Nine digits keep n far inside 64 bits, even after parsePosition has multiplied minutes up to
    // frames. Signs, blanks and empty text are refused; after a failure n may hold the digits read
    // so far.
    if (text.empty() || text.size() > 9)
        return false;
    n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

std::string two(int64_t n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// "mm:ss:ff" of a number of sectors.
std::string msfText(int64_t frames)
{
    // At 75 frames a second, 4510 frames are 60 seconds and 10 frames, written 01:00:10. Minutes
    // do not roll over into hours, so a long disc can show 75:00:00.
    const int64_t f = frames % CdFramesPerSecond, s = frames / CdFramesPerSecond;
    return two(s / 60) + ":" + two(s % 60) + ":" + two(f);
}

std::string msText(int64_t frames)
{
    // Multiplying before dividing keeps the fraction of a second: 100 frames give 100000 / 75 =
    // 1333 ms, rounded down.
    return std::to_string(frames * 1000 / CdFramesPerSecond);
}

// An open name and its settings. A CD entry holds no drive of its own, so two aliases may use
// different time formats on the same drive.
struct Device {
    enum Kind { Cd, Wave } kind;
    bool shareable = false;
    TimeFormat format = TimeFormat::Msf;
    // Set for Wave devices and null for Cd devices; waveCommand relies on this and does not test
    // it.
    std::unique_ptr<WaveOutput> wave;
};

class MciSystem : public Mci {
public:
    // env_ must be declared before clock_, because members are initialized in declaration order
    // and clock_ is chosen from env_. A clock passed in is only referenced, so it must outlive
    // this object.
    explicit MciSystem(MciEnvironment env) : env_(std::move(env)), clock_(env_.clock ? *env_.clock : SteadyMciClock())
    {}

    unsigned long mciSendString(const std::string &command, std::string &answer) override
    {
        // Clearing first means that every early error return leaves the answer empty.
        answer.clear();
        std::vector<std::string> words;
        if (unsigned long e = splitWords(command, words))
            return e;
        if (words.empty())
            return MciErrUnknownCommand;
        const std::string verb = lower(words[0]);
        static const char *const Verbs[] = {"open", "close", "status", "capability", "set",
                                            "play", "pause", "resume", "stop",       "seek"};
        // The verb is checked before the device name, so an unknown word alone reports an unknown
        // command, while "play" alone reports the missing device.
        if (std::find(std::begin(Verbs), std::end(Verbs), verb) == std::end(Verbs))
            return MciErrUnknownCommand;
        if (words.size() < 2)
            return MciErrMissingDevice;
        // The name keeps its case for open, where it may be a file path. The other commands lower
        // it to match the map's keys.
        const std::string name = words[1];
        Words rest(std::vector<std::string>(words.begin() + 2, words.end()));
        if (verb == "open")
            return open(name, rest);
        // Close is handled before the lookup because "all" stands for every device and needs no
        // entry of its own.
        if (verb == "close")
            return close(lower(name), rest);
        auto it = devices_.find(lower(name));
        if (it == devices_.end())
            return MciErrDeviceNotOpen;
        Device &d = it->second;
        return d.kind == Device::Cd ? cdCommand(verb, d, rest, answer) : waveCommand(verb, d, rest, answer);
    }

private:
    unsigned long open(const std::string &name, Words &rest)
    {
        std::string type, alias;
        bool shareable = false;
        // The options may come in any order, and a repeated one replaces the earlier value.
        while (!rest.empty()) {
            if (rest.take("type")) {
                if (!rest.value(type))
                    return MciErrMissingParameter;
                type = lower(type);
            } else if (rest.take("alias")) {
                if (!rest.value(alias))
                    return MciErrMissingParameter;
            } else if (rest.take("shareable")) {
                shareable = true;
            } else {
                return MciErrBadParameter;
            }
        }
        const std::string lname = lower(name);
        // Without a type the name decides: the two device names stand for themselves, and a name
        // ending in .wav in any case, with something before the dot, means a wave file.
        if (type.empty()) {
            if (lname == "cdaudio" || lname == "waveaudio")
                type = lname;
            else if (lname.size() > 4 && lname.compare(lname.size() - 4, 4, ".wav") == 0)
                type = "waveaudio";
            else
                return MciErrDeviceNotInstalled;
        }
        const std::string key = lower(alias.empty() ? name : alias);
        // Opening a name again succeeds only for a CD that was opened shareable and is requested
        // shareable again. No second entry or use count is made, so a single close ends the name
        // for everyone who opened it.
        if (auto it = devices_.find(key); it != devices_.end())
            return it->second.kind == Device::Cd && type == "cdaudio" && shareable && it->second.shareable
                       ? MciNoError
                       : MciErrAliasInUse;
        if (type == "cdaudio") {
            // The entry is added only once the drive exists, and drive_ is never reset. The CD
            // handlers can therefore use drive_ without a null test.
            if (unsigned long e = ensureDrive())
                return e;
            devices_.emplace(key, Device{Device::Cd, shareable, TimeFormat::Msf, nullptr});
            return MciNoError;
        }
        if (type != "waveaudio")
            return MciErrDeviceNotInstalled;
        if (lname == "waveaudio")
            return MciErrMissingParameter;  // a wave device needs its file
        return openWave(name, key, shareable);
    }

    unsigned long ensureDrive()
    {
        // One drive serves all CD names and stays open after they are closed. After a failed
        // attempt drive_ is still null, so the next open reads the setting and tries again.
        if (drive_)
            return MciNoError;
        std::string setting = env_.cdaudio;
        // A drive named in the environment takes precedence; WIN.INI is asked only when that is
        // empty.
        if (setting.empty())
            setting = GetWinIniString("MCI", "cdaudio", "/dev/cdrom");
        if (lower(setting) == "simulated")
            drive_ = std::make_unique<SimulatedCdDrive>(clock_);
        else
            drive_ = OpenLibcdioDrive(setting, env_.cdAudioOutput);
        return drive_ ? MciNoError : MciErrDeviceNotInstalled;
    }

    std::string findSound(const std::string &file) const
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A name with a folder is taken exactly as given and never looked for elsewhere. A bare
        // name is tried in the current folder first. The error_code overload turns file system
        // errors into "no such file" instead of an exception.
        if (fs::path(file).has_parent_path() || fs::is_regular_file(file, ec))
            return fs::is_regular_file(file, ec) ? file : std::string();
        // The folders are tried in their given order and the first match wins.
        for (const std::string &folder : env_.soundFolders) {
            const fs::path p = fs::path(folder) / file;
            if (fs::is_regular_file(p, ec))
                return p.string();
        }
        return {};
    }

    unsigned long openWave(const std::string &file, const std::string &key, bool shareable)
    {
        // The file is looked for before any output is created, so a missing file is reported as
        // such even on a machine without audio.
        const std::string path = findSound(file);
        if (path.empty())
            return MciErrFileNotFound;
        // Calling an empty std::function would throw, hence the test. Until the entry is stored,
        // out owns the output, so a failed load frees it and leaves the map unchanged.
        std::unique_ptr<WaveOutput> out = env_.waveOutput ? env_.waveOutput() : nullptr;
        if (!out)
            return MciErrNoAudioOutput;
        if (!out->Load(path))
            return MciErrBadFile;
        devices_.emplace(key, Device{Device::Wave, shareable, TimeFormat::Milliseconds, std::move(out)});
        return MciNoError;
    }

    unsigned long close(const std::string &key, Words &rest)
    {
        if (!rest.empty())
            return MciErrBadParameter;
        // This succeeds even when nothing is open.
        if (key == "all") {
            devices_.clear();
            return MciNoError;
        }
        auto it = devices_.find(key);
        if (it == devices_.end())
            return MciErrDeviceNotOpen;
        if (it->second.wave)
            it->second.wave->Stop();
        devices_.erase(it);
        return MciNoError;
    }

    // --- cdaudio ---------------------------------------------------------

    // The table of contents, or the error that says why there is none.
    unsigned long toc(CdToc &t)
    {
        // The mode is asked first so that an open door or a drive still reading is told apart from
        // a disc that cannot be read.
        const CdMode m = drive_->Mode();
        if (m == CdMode::Open || m == CdMode::NotReady)
            return MciErrNotReady;
        // Success guarantees at least one track, which lets the callers use trackStart[0] without
        // checking.
        return drive_->Toc(t) && t.Tracks() > 0 ? MciNoError : MciErrNoMedia;
    }

    std::string positionText(const Device &d, const CdToc &t, int32_t sector) const
    {
        switch (d.format) {
        case TimeFormat::Tmsf: {
            // At least track 1 is used, so the index below cannot become negative. In this format
            // the time counts from the track's start without the lead-in: if track 2 starts at
            // sector 15000, sector 15085 reads 02:00:01:10.
            const int track = std::max(1, t.TrackAt(sector));
            return two(track) + ":" + msfText(sector - t.trackStart[track - 1]);
        }
        case TimeFormat::Milliseconds: return msText(sector + CdLeadInFrames);
        case TimeFormat::Msf: break;
        }
        // Sector 0 lies behind the lead-in, so absolute positions add it. parsePosition subtracts
        // the same amount.
        return msfText(sector + CdLeadInFrames);
    }

    std::string lengthText(const Device &d, int64_t frames) const
    {
        // A length is a difference between two sectors, so no lead-in is added. The track format
        // has no special form for lengths and shows plain minutes, seconds and frames.
        return d.format == TimeFormat::Milliseconds ? msText(frames) : msfText(frames);
    }

    // A position in the device's time format as a sector; end is allowed for "to".
    unsigned long parsePosition(const Device &d, const CdToc &t, const std::string &text, bool end, int32_t &sector)
    {
        std::vector<int64_t> parts;
        size_t from = 0;
        while (true) {
            // Each piece between colons must be a number of its own, so "3:" and "1::2" fail on
            // their empty piece.
            const size_t colon = text.find(':', from);
            int64_t n = 0;
            if (!parseCount(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from), n))
                return MciErrBadNumber;
            parts.push_back(n);
            if (colon == std::string::npos)
                break;
            from = colon + 1;
        }
        const size_t maxParts = d.format == TimeFormat::Tmsf ? 4 : d.format == TimeFormat::Msf ? 3 : 1;
        if (parts.size() > maxParts)
            return MciErrBadNumber;
        // Parts left out at the end count as zero. In the track format "3" is the start of track
        // 3, while in minutes, seconds and frames it means minute 3.
        parts.resize(maxParts, 0);
        int64_t s = 0;
        if (d.format == TimeFormat::Milliseconds) {
            // 10000 ms are 750 frames at 75 a second, from which the lead-in is then taken off.
            s = parts[0] * CdFramesPerSecond / 1000 - CdLeadInFrames;
        } else {
            const size_t m = d.format == TimeFormat::Tmsf ? 1 : 0;
            // Seconds and frames must be below their carry; minutes have no limit of their own and
            // are held back by the lead-out test below.
            if (parts[m + 1] >= 60 || parts[m + 2] >= CdFramesPerSecond)
                return MciErrOutOfRange;
            s = parts[m] * 60 * CdFramesPerSecond + parts[m + 1] * CdFramesPerSecond + parts[m + 2];
            if (d.format == TimeFormat::Tmsf) {
                // The track number must be checked before it serves as an index.
                if (parts[0] < 1 || parts[0] > t.Tracks())
                    return MciErrOutOfRange;
                s += t.trackStart[parts[0] - 1];
            } else {
                s -= CdLeadInFrames;
            }
        }
        // Positions inside the lead-in, such as 00:00:00, become the first sector instead of an
        // error.
        s = std::max<int64_t>(s, 0);
        // The lead-out is the first sector behind the music: valid as an end to stop before, but
        // not as a start. This bound also makes the cast to 32 bits safe.
        if (s > t.leadOut || (!end && s == t.leadOut))
            return MciErrOutOfRange;
        sector = static_cast<int32_t>(s);
        return MciNoError;
    }

    unsigned long cdCommand(const std::string &verb, Device &d, Words &rest, std::string &answer)
    {
        if (verb == "status")
            return cdStatus(d, rest, answer);
        if (verb == "capability")
            return capability(true, drive_->CanEject(), rest, answer);
        if (verb == "set")
            return cdSet(d, rest);
        if (verb == "play")
            return cdPlay(d, rest);
        if (verb == "seek")
            return cdSeek(d, rest);
        // What remains is pause, stop and resume. They take no further words and need a readable
        // disc.
        if (!rest.empty())
            return MciErrBadParameter;
        CdToc t;
        if (unsigned long e = toc(t))
            return e;
        if (verb == "pause")
            return drive_->Pause();
        if (verb == "stop")
            return drive_->Stop();
        // resume
        if (drive_->Mode() != CdMode::Paused)
            return MciNoError;
        // Playing goes on from where the drive stands to the end given by the last play command,
        // but never beyond the lead-out of the disc now in the drive.
        return drive_->Play(drive_->Position(), std::min(playTo_, t.leadOut));
    }

    unsigned long cdStatus(Device &d, Words &rest, std::string &answer)
    {
        // The mode's numeric value is the index, so the words must stay in the order of CdMode's
        // values.
        static const char *const ModeWords[] = {"open", "not ready", "stopped", "playing", "paused"};
        std::string result;
        CdToc t;
        // The first four questions are answered without requiring a disc. Only when none of them
        // matches does the chain below read the table of contents into t, once, and keep the
        // outcome in e for the remaining branches. Without a disc, even an unknown word therefore
        // reports the disc's error.
        unsigned long e = MciNoError;
        if (rest.empty())
            return MciErrMissingParameter;
        if (rest.take("mode")) {
            result = ModeWords[static_cast<int>(drive_->Mode())];
        } else if (rest.take("ready")) {
            result = toc(t) == MciNoError ? "true" : "false";
        } else if (rest.take("media present")) {
            const CdMode m = drive_->Mode();
            // Unlike "ready", this asks only for a readable table of contents and not for at least
            // one track.
            result = m != CdMode::Open && m != CdMode::NotReady && drive_->Toc(t) ? "true" : "false";
        } else if (rest.take("time format")) {
            result = d.format == TimeFormat::Tmsf ? "tmsf" : d.format == TimeFormat::Msf ? "msf" : "milliseconds";
        } else if (!(e = toc(t)) && rest.take("number of tracks")) {
            result = std::to_string(t.Tracks());
        } else if (!e && rest.take("current track")) {
            result = std::to_string(std::max(1, t.TrackAt(drive_->Position())));
        } else if (!e && rest.take("length")) {
            int track = 0;
            if (unsigned long te = trackArgument(t, rest, track))
                return te;
            // Track 0 means that no track was named, and the length then runs from the first
            // track's start to the lead-out.
            result = lengthText(d, track ? t.TrackEnd(track) - t.trackStart[track - 1] : t.leadOut - t.trackStart[0]);
        } else if (!e && rest.take("position")) {
            int track = 0;
            if (unsigned long te = trackArgument(t, rest, track))
                return te;
            result = positionText(d, t, track ? t.trackStart[track - 1] : drive_->Position());
        } else if (!e && rest.take("start position")) {
            result = positionText(d, t, t.trackStart[0]);
        } else {
            return e ? e : MciErrBadParameter;
        }
        if (!rest.empty())
            return MciErrBadParameter;
        // The answer is handed over only after the check for leftover words, so a failed command
        // leaves it empty.
        answer = result;
        return MciNoError;
    }

    // An optional "track N" (1-based, on the disc); track stays 0 without one.
    unsigned long trackArgument(const CdToc &t, Words &rest, int &track)
    {
        if (!rest.take("track"))
            return MciNoError;
        std::string v;
        int64_t n = 0;
        if (!rest.value(v))
            return MciErrMissingParameter;
        if (!parseCount(v, n))
            return MciErrBadNumber;
        // This range is what allows the callers to index trackStart with track - 1.
        if (n < 1 || n > t.Tracks())
            return MciErrOutOfRange;
        track = static_cast<int>(n);
        return MciNoError;
    }

    unsigned long cdSet(Device &d, Words &rest)
    {
        if (rest.empty())
            return MciErrMissingParameter;
        unsigned long e = MciNoError;
        if (rest.take("door open")) {
            e = drive_->CanEject() ? drive_->OpenDoor() : MciErrUnsupported;
        } else if (rest.take("door closed")) {
            e = drive_->CanEject() ? drive_->CloseDoor() : MciErrUnsupported;
        } else if (rest.take("time format")) {
            // The format belongs to this device name alone and applies to positions in later
            // commands as well as to answers.
            if (rest.take("tmsf"))
                d.format = TimeFormat::Tmsf;
            else if (rest.take("msf"))
                d.format = TimeFormat::Msf;
            else if (rest.take("milliseconds") || rest.take("ms"))
                d.format = TimeFormat::Milliseconds;
            else
                return rest.empty() ? MciErrMissingParameter : MciErrBadParameter;
        } else {
            return MciErrBadParameter;
        }
        return rest.empty() ? e : MciErrBadParameter;
    }

    unsigned long cdPlay(Device &d, Words &rest)
    {
        CdToc t;
        if (unsigned long e = toc(t))
            return e;
        // Without "from", playing starts where the drive stands, or at the first sector if it
        // stands at the end. Without "to", it runs to the lead-out.
        int32_t from = drive_->Position(), to = t.leadOut;
        if (from >= t.leadOut)
            from = 0;
        while (!rest.empty()) {
            std::string v;
            const bool isFrom = rest.take("from");
            if (!isFrom && !rest.take("to"))
                return MciErrBadParameter;
            if (!rest.value(v))
                return MciErrMissingParameter;
            // isFrom picks both the variable to fill and whether the lead-out is allowed. In the
            // track format "from 2 to 3" ends at the start of track 3 and so plays just track 2.
            if (unsigned long e = parsePosition(d, t, v, !isFrom, isFrom ? from : to))
                return e;
        }
        if (from >= to)
            return MciErrOutOfRange;
        // Kept for resume, which knows the drive's position but not where playing was to end.
        playTo_ = to;
        return drive_->Play(from, to);
    }

    unsigned long cdSeek(Device &d, Words &rest)
    {
        CdToc t;
        if (unsigned long e = toc(t))
            return e;
        if (!rest.take("to"))
            return rest.empty() ? MciErrMissingParameter : MciErrBadParameter;
        int32_t sector = 0;
        if (rest.take("start")) {
            sector = 0;
        } else if (rest.take("end")) {
            sector = t.leadOut;
        } else {
            std::string v;
            if (!rest.value(v))
                return MciErrMissingParameter;
            if (unsigned long e = parsePosition(d, t, v, true, sector))
                return e;
        }
        // The drive moves only when no words are left over.
        return rest.empty() ? drive_->Seek(sector) : MciErrBadParameter;
    }

    unsigned long capability(bool cd, bool canEject, Words &rest, std::string &answer)
    {
        // A phrase with its fixed answer for each device type. A null cd means that the answer
        // depends on the drive.
        struct Item {
            const char *phrase;
            const char *cd, *wave;
        };
        static const Item Items[] = {
            {"can eject", nullptr, "false"},         {"can play", "true", "true"},
            {"can record", "false", "false"},        {"can save", "false", "false"},
            {"has audio", "true", "true"},           {"has video", "false", "false"},
            {"uses files", "false", "true"},         {"compound device", "false", "true"},
            {"device type", "cdaudio", "waveaudio"},
        };
        if (rest.empty())
            return MciErrMissingParameter;
        for (const Item &item : Items) {
            if (!rest.take(item.phrase))
                continue;
            if (!rest.empty())
                return MciErrBadParameter;
            answer = cd ? (item.cd ? item.cd : canEject ? "true" : "false") : item.wave;
            return MciNoError;
        }
        return MciErrBadParameter;
    }

    // --- waveaudio -------------------------------------------------------

    unsigned long waveCommand(const std::string &verb, Device &d, Words &rest, std::string &answer)
    {
        if (verb == "capability")
            return capability(false, false, rest, answer);
        if (verb == "status") {
            if (rest.empty())
                return MciErrMissingParameter;
            if (rest.take("mode"))
                answer = d.wave->IsPlaying() ? "playing" : "stopped";
            else if (rest.take("ready"))
                answer = "true";
            else
                return MciErrBadParameter;
            // The answer has already been written above, so it must be emptied again before
            // reporting an error.
            if (!rest.empty()) {
                answer.clear();
                return MciErrBadParameter;
            }
            return MciNoError;
        }
        // This comes before the verbs are told apart, so an extra word is reported as a bad
        // parameter even for a verb that wave devices do not support.
        if (!rest.empty())
            return MciErrBadParameter;
        if (verb == "play")
            return d.wave->Play() ? MciNoError : MciErrBadFile;
        if (verb == "stop") {
            d.wave->Stop();
            return MciNoError;
        }
        return MciErrUnsupported;
    }

    MciEnvironment env_;
    MciClock &clock_;
    // Null until the first successful open of a CD. It is declared after clock_ because the
    // simulated drive is given that clock.
    std::unique_ptr<CdDrive> drive_;
    // Keys are lower case. Map entries do not move when others are added or removed, so a Device
    // reference stays valid until its own entry is erased.
    std::map<std::string, Device> devices_;
    // The sector at which the last play command ends. It is shared by all CD names, just as the
    // drive is.
    int32_t playTo_ = 0;
};

}  // namespace

bool mciGetErrorString(unsigned long code, std::string &text)
{
    for (const ErrorText &e : ErrorTexts) {
        if (e.code == code) {
            text = Utf8ToAnsi(e.text);
            return true;
        }
    }
    // Code 0 is not in the table either, so asking for the text of a success also gives this text
    // and false.
    text = Utf8ToAnsi("Unbekannter Fehler.");
    return false;
}

unsigned long mciCommand(Mci &mci, const std::string &command, std::string *answer)
{
    // A local buffer lets the caller pass null when only the code matters.
    std::string buffer;
    const unsigned long result = mci.mciSendString(command, buffer);
    if (result != MciNoError)
        mciGetErrorString(result, buffer);
    // The error texts have one byte per character by now, so the cut cannot split one.
    if (buffer.size() > MaxAnswer)
        buffer.resize(MaxAnswer);
    if (answer)
        *answer = buffer;
    return result;
}

MciClock &SteadyMciClock()
{
    // Created on the first call and kept until the process ends, so the reference that MciSystem
    // stores stays valid.
    static SteadyClock clock;
    return clock;
}

std::unique_ptr<Mci> CreateMciSystem(MciEnvironment env)
{
    // No device is touched here; the drive and the wave outputs are created by open commands.
    return std::make_unique<MciSystem>(std::move(env));
}

}  // namespace tavir
