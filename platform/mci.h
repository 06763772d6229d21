#pragma once
// Multimedia command strings: the routine that sends one command string to a
// device ("open cdaudio shareable", "status song mode", ...) and gives back the
// device's answer or an error code with a German error text.
//
// Devices: "cdaudio" (a real drive through libcdio, or the simulated drive that
// WIN.INI's [MCI] cdaudio=simulated chooses) and "waveaudio" (wave files). The
// sound itself leaves through the output interfaces below, which the program
// implements on its audio system; without them, playback reports an error code.
// Every answer and error text is Windows-1252.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavir {

// Error codes of the command routine (0 = success).
enum MciError : unsigned long {
    MciNoError = 0,
    MciErrUnknownCommand = 301,      // the first word is no command
    MciErrMissingDevice = 302,       // no device name after the command
    MciErrDeviceNotOpen = 303,       // the device or alias is not open
    MciErrDeviceNotInstalled = 304,  // no such device type, or the drive cannot be opened
    MciErrAliasInUse = 305,          // open: the name is already taken
    MciErrBadParameter = 306,        // a word the command does not take
    MciErrMissingParameter = 307,    // a keyword without its value, or nothing to ask
    MciErrBadNumber = 308,           // a position or number that does not parse
    MciErrOutOfRange = 309,          // a track or position the disc does not have
    MciErrNotReady = 310,            // the door is open or the disc is not read yet
    MciErrNoMedia = 311,             // no readable disc in the drive
    MciErrFileNotFound = 312,        // the wave file does not exist
    MciErrBadFile = 313,             // the wave file cannot be played
    MciErrNoAudioOutput = 314,       // there is no audio output to play through
    MciErrHardware = 315,            // the drive refused the operation
    MciErrUnsupported = 316,         // the device does not do this
    MciErrBadString = 317,           // an unterminated quote
};

// The German text of an error code; false (and a general text) for an unknown code.
bool mciGetErrorString(unsigned long code, std::string &text);

// The multimedia command routine of the program: windows get it passed in.
class Mci {
public:
    virtual ~Mci() = default;
    // Carries out one command string. Returns 0 and the device's answer (empty
    // when the command has none), or an error code; answer is then empty.
    virtual unsigned long mciSendString(const std::string &command, std::string &answer) = 0;
};

// Sends command; on failure the answer is the error's text. The answer keeps
// at most 255 bytes. Returns the error code (0 = success).
unsigned long mciCommand(Mci &mci, const std::string &command, std::string *answer = nullptr);

// Milliseconds of a steady clock. The simulated drive and the panel's waits use
// it, so that tests can move time on by hand.
class MciClock {
public:
    virtual ~MciClock() = default;
    virtual int64_t Milliseconds() = 0;
    // Waits ms milliseconds (a fake clock just moves on).
    virtual void Sleep(int64_t ms) = 0;
};
// The process's steady clock.
MciClock &SteadyMciClock();

// Digital CD audio: 44100 Hz, 16-bit signed little-endian stereo (2352 bytes a
// sector). Write is called on the drive's reading thread; every other member on
// the thread that sends the command strings.
class CdAudioOutput {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int BytesPerFrame = 4;  // one stereo sample

    virtual ~CdAudioOutput() = default;
    // Opens the audio device. False when there is none.
    virtual bool Start() = 0;
    // Queues PCM bytes; blocks while the queue is full. False once Stop has
    // been called (the bytes are dropped), so that the reader ends.
    virtual bool Write(const char *data, size_t bytes) = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Drops what is queued, releases a blocked Write and closes the device.
    virtual void Stop() = 0;
    // Bytes handed to the audio system since Start (it plays them within its latency).
    virtual uint64_t PlayedBytes() = 0;
};

// One wave file on the audio system. All members on the sending thread.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    // Loads the file; false when it cannot be played.
    virtual bool Load(const std::string &path) = 0;
    // Starts playing from the start; returns at once.
    virtual bool Play() = 0;
    virtual void Stop() = 0;
    // True from Play until the sound has ended or Stop.
    virtual bool IsPlaying() = 0;
};

// What the routine plays through and where it looks for things. Empty output
// factories (or ones that return null) mean no audio device.
struct MciEnvironment {
    MciClock *clock = nullptr;  // null: the steady clock
    std::function<std::unique_ptr<CdAudioOutput>()> cdAudioOutput;
    std::function<std::unique_ptr<WaveOutput>()> waveOutput;
    // Folders searched after the current one for a wave file named without a folder.
    std::vector<std::string> soundFolders;
    // The drive: "simulated", a device path, or empty for WIN.INI's [MCI] cdaudio
    // (default /dev/cdrom), read when cdaudio is first opened.
    std::string cdaudio;
};

// The real routine: interprets the command strings and drives the devices. A CD
// that plays goes on playing after "close cdaudio"; it stops when the routine is
// destroyed.
std::unique_ptr<Mci> CreateMciSystem(MciEnvironment env);

}  // namespace tavir
