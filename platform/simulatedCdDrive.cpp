/*
 * Imitates a CD drive with a fixed four-track disc, working out its state from a clock whenever it
 * is asked instead of running a timer. Play records a start time and a range, and advance later
 * turns the elapsed time into a position and stops at the range's end. The door adds a second
 * state: after closing, the drive refuses commands until ReadyDelayMs has passed.
 */
#include <algorithm>
#include <limits>

#include "platform/cdDrive.h"

namespace tavir {

int CdToc::TrackAt(int32_t sector) const
{
    int track = 0;
    // Relies on ascending track starts. The result counts from 1, and 0 means a sector before the
    // first track; a track's own start sector already belongs to it.
    for (int i = 0; i < Tracks() && trackStart[i] <= sector; ++i)
        track = i + 1;
    return track;
}

const std::vector<int32_t> &SimulatedCdDrive::TrackFrames()
{
    static const std::vector<int32_t> frames = {
        (3 * 60 + 20) * CdFramesPerSecond,
        (4 * 60 + 5) * CdFramesPerSecond,
        (2 * 60 + 47) * CdFramesPerSecond,
        (5 * 60 + 12) * CdFramesPerSecond,
    };
    return frames;
}

SimulatedCdDrive::SimulatedCdDrive(MciClock &clock)
    : clock_(clock), doorClosedAt_(std::numeric_limits<int64_t>::min() / 2)
{
    int32_t start = 0;
    // Each track starts where the one before ends: at 0, 200, 445 and 612 seconds, with the
    // lead-out at 924, all counted in frames.
    for (int32_t length : TrackFrames()) {
        toc_.trackStart.push_back(start);
        start += length;
    }
    toc_.leadOut = start;
}

bool SimulatedCdDrive::ready()
{
    return !doorOpen_ && clock_.Milliseconds() - doorClosedAt_ >= ReadyDelayMs;
}

// Moves a playing position on to the clock's time; at the end of the range the
// drive stops there.
void SimulatedCdDrive::advance()
{
    if (mode_ != CdMode::Playing)
        return;
    const int64_t elapsed = clock_.Milliseconds() - playStartedAt_;
    // Counted from the start of play, not from the last call, so rounding does not add up over
    // many calls.
    const int64_t reached = playFrom_ + elapsed * CdFramesPerSecond / 1000;
    position_ = static_cast<int32_t>(std::min<int64_t>(reached, playTo_));
    if (position_ >= playTo_)
        mode_ = CdMode::Stopped;
}

CdMode SimulatedCdDrive::Mode()
{
    // Tested before ready, which is false for an open door too and would hide this state.
    if (doorOpen_)
        return CdMode::Open;
    if (!ready())
        return CdMode::NotReady;
    advance();
    return mode_;
}

bool SimulatedCdDrive::Toc(CdToc &toc)
{
    if (!ready())
        return false;
    toc = toc_;
    return true;
}

unsigned long SimulatedCdDrive::OpenDoor()
{
    doorOpen_ = true;
    mode_ = CdMode::Stopped;
    position_ = 0;
    return MciNoError;
}

unsigned long SimulatedCdDrive::CloseDoor()
{
    // Closing a door that is already closed must not start the ready delay again.
    if (doorOpen_) {
        doorOpen_ = false;
        doorClosedAt_ = clock_.Milliseconds();
    }
    return MciNoError;
}

unsigned long SimulatedCdDrive::Play(int32_t from, int32_t to)
{
    if (!ready())
        return MciErrNotReady;
    playFrom_ = position_ = from;
    playTo_ = to;
    playStartedAt_ = clock_.Milliseconds();
    mode_ = CdMode::Playing;
    return MciNoError;
}

unsigned long SimulatedCdDrive::Pause()
{
    if (!ready())
        return MciErrNotReady;
    // Brings the position up to now first. Play that has already reached its end becomes Stopped
    // here and is not turned into Paused.
    advance();
    if (mode_ == CdMode::Playing)
        mode_ = CdMode::Paused;
    return MciNoError;
}

unsigned long SimulatedCdDrive::Stop()
{
    if (!ready())
        return MciErrNotReady;
    // Without this the position would stay where it was last asked for, not where play has got to.
    advance();
    mode_ = CdMode::Stopped;
    return MciNoError;
}

unsigned long SimulatedCdDrive::Seek(int32_t sector)
{
    if (!ready())
        return MciErrNotReady;
    mode_ = CdMode::Stopped;
    position_ = sector;
    return MciNoError;
}

int32_t SimulatedCdDrive::Position()
{
    advance();
    return position_;
}

}  // namespace tavir
