#pragma once
// The CD drive behind the "cdaudio" device: its disc's table of contents, its
// door and its playback. Addresses are sectors (1/75 s) of the disc's program
// area (the first track usually starts at 0); msf addresses are 150 more. The
// routine turns them into the time formats of its answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mci.h"

namespace tavir {

inline constexpr int32_t CdFramesPerSecond = 75;
inline constexpr int32_t CdLeadInFrames = 150;  // msf addresses count the 2 s before track 1

struct CdToc {
    std::vector<int32_t> trackStart;  // sector of each track, track 1 first
    int32_t leadOut = 0;              // the sector after the last track
    int Tracks() const { return static_cast<int>(trackStart.size()); }
    // The 1-based track that holds sector; 0 before track 1 or with no tracks.
    int TrackAt(int32_t sector) const;
    int32_t TrackEnd(int track) const { return track < Tracks() ? trackStart[track] : leadOut; }
};

enum class CdMode { Open, NotReady, Stopped, Playing, Paused };

class CdDrive {
public:
    virtual ~CdDrive() = default;
    virtual bool CanEject() = 0;
    virtual CdMode Mode() = 0;
    // The disc's contents. False when the door is open or no disc can be read.
    virtual bool Toc(CdToc &toc) = 0;
    // Each returns an MciError code.
    virtual unsigned long OpenDoor() = 0;
    virtual unsigned long CloseDoor() = 0;
    // Plays sectors [from, to); REQUIRES: a readable disc, from < to <= leadOut.
    virtual unsigned long Play(int32_t from, int32_t to) = 0;
    virtual unsigned long Pause() = 0;
    // Ends playback; the position stays where it was.
    virtual unsigned long Stop() = 0;
    // Ends playback and moves to sector.
    virtual unsigned long Seek(int32_t sector) = 0;
    // The sector now being heard (or where playback would start).
    virtual int32_t Position() = 0;
};

// A disc of four tracks of 3:20, 4:05, 2:47 and 5:12 (15:24 in all) in a drive
// that can eject. Its door starts closed and the disc ready; after the door
// closes the drive needs ReadyDelayMs before it answers ready. While it plays,
// the position moves on with clock; at the end of the range it stops there.
class SimulatedCdDrive : public CdDrive {
public:
    static constexpr int64_t ReadyDelayMs = 1500;
    static const std::vector<int32_t> &TrackFrames();  // the four lengths in sectors

    explicit SimulatedCdDrive(MciClock &clock);
    bool CanEject() override { return true; }
    CdMode Mode() override;
    bool Toc(CdToc &toc) override;
    unsigned long OpenDoor() override;
    unsigned long CloseDoor() override;
    unsigned long Play(int32_t from, int32_t to) override;
    unsigned long Pause() override;
    unsigned long Stop() override;
    unsigned long Seek(int32_t sector) override;
    int32_t Position() override;

private:
    bool ready();
    void advance();

    MciClock &clock_;
    CdToc toc_;
    bool doorOpen_ = false;
    int64_t doorClosedAt_;
    CdMode mode_ = CdMode::Stopped;
    int32_t position_ = 0;
    int32_t playFrom_ = 0, playTo_ = 0;
    int64_t playStartedAt_ = 0;
};

// A real drive at devicePath through libcdio; playback reads the audio sectors
// with paranoia's error correction on a thread of its own and hands them to
// the audio output that makeOutput gives (none: Play fails with MciErrNoAudioOutput).
// Null when the device cannot be opened.
std::unique_ptr<CdDrive> OpenLibcdioDrive(const std::string &devicePath,
                                          std::function<std::unique_ptr<CdAudioOutput>()> makeOutput);

}  // namespace tavir
