// A real CD drive through libcdio. The table of contents and the tray use one
// handle on the sending thread; playback opens a second handle on a thread of
// its own, reads the audio sectors through paranoia and writes them to the
// audio output, which blocks the reader while its queue is full. The position
// is the first sector played plus what the output says has been heard.
#include <atomic>
#include <chrono>
#include <thread>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include "platform/cdDrive.h"

namespace tavir {
namespace {

// Both the writes to the output and the conversion of heard bytes back to sectors use this size:
// 588 * 2 channels * 2 bytes = 2352.
constexpr int SectorBytes = CDIO_CD_FRAMESIZE_RAW;  // 588 stereo samples
// The tray and disc are asked at most this often; the display asks many times a second.
constexpr int64_t ProbeIntervalMs = 500;

// Only read() runs on the reader thread; it shares the atomics, out_ and the playback range with
// the other methods. A non-null out_ means that a playback exists, playing or paused, with a
// reader that is running or finished but not yet joined. While out_ is null, position_ holds the
// place.
class LibcdioDrive : public CdDrive {
public:
    LibcdioDrive(std::string path, CdIo_t *cdio, std::function<std::unique_ptr<CdAudioOutput>()> makeOutput)
        : path_(std::move(path)), cdio_(cdio), makeOutput_(std::move(makeOutput))
    {}
    ~LibcdioDrive() override
    {
        // The reader must be joined first: destroying a std::thread that is still joinable
        // terminates the program.
        endPlayback();
        if (cdio_)
            cdio_destroy(cdio_);
    }

    bool CanEject() override
    {
        if (!handle())
            return false;
        cdio_drive_read_cap_t read = 0;
        cdio_drive_write_cap_t write = 0;
        cdio_drive_misc_cap_t misc = 0;
        cdio_get_drive_cap(cdio_, &read, &write, &misc);
        return (misc & CDIO_DRIVE_CAP_MISC_EJECT) != 0;
    }

    CdMode Mode() override
    {
        probe();
        if (trayOpen_)
            return CdMode::Open;
        if (toc_.Tracks() == 0)
            return CdMode::NotReady;
        if (!out_)
            return CdMode::Stopped;
        if (paused_)
            return CdMode::Paused;
        // The end needs both: the reader has nothing more to write, and every sector written has
        // been heard. When the output merely runs dry, readerDone_ is still false. A reader that
        // could not open the disc leaves written_ at 0, so Stopped follows at once.
        if (readerDone_ && Position() >= playFrom_ + written_) {
            endPlayback();
            return CdMode::Stopped;
        }
        return CdMode::Playing;
    }

    bool Toc(CdToc &toc) override
    {
        probe();
        if (trayOpen_ || toc_.Tracks() == 0)
            return false;
        toc = toc_;
        return true;
    }

    unsigned long OpenDoor() override
    {
        endPlayback();
        position_ = 0;
        if (!handle())
            return MciErrHardware;
        // On success libcdio frees the handle and sets cdio_ to null, hence the address; handle()
        // opens a new one when it is needed.
        const driver_return_code_t rc = cdio_eject_media(&cdio_);
        // Makes the next probe due at once: t + 500 is at least 500 for any clock value from 0 up.
        probedAt_ = -ProbeIntervalMs;
        return rc == DRIVER_OP_SUCCESS ? MciNoError : MciErrHardware;
    }

    unsigned long CloseDoor() override
    {
        if (cdio_) {
            cdio_destroy(cdio_);
            cdio_ = nullptr;
        }
        const driver_return_code_t rc = cdio_close_tray(path_.c_str(), nullptr);
        probedAt_ = -ProbeIntervalMs;
        return rc == DRIVER_OP_SUCCESS ? MciNoError : MciErrHardware;
    }

    unsigned long Play(int32_t from, int32_t to) override
    {
        // Resumes only when the request is exactly the rest of the paused range; any other request
        // starts anew, with a new output and reader.
        if (paused_ && out_ && from == Position() && to == playTo_) {
            out_->Resume();
            paused_ = false;
            return MciNoError;
        }
        endPlayback();
        std::unique_ptr<CdAudioOutput> out = makeOutput_ ? makeOutput_() : nullptr;
        if (!out || !out->Start())
            return MciErrNoAudioOutput;
        out_ = std::move(out);
        playFrom_ = position_ = from;
        playTo_ = to;
        paused_ = false;
        stopReading_ = false;
        readerDone_ = false;
        written_ = 0;
        // Started last: the reader uses out_, playFrom_ and playTo_ without a lock, so they must
        // be set before this and stay unchanged until it is joined.
        reader_ = std::thread([this] { read(); });
        return MciNoError;
    }

    unsigned long Pause() override
    {
        if (out_ && !paused_) {
            out_->Suspend();
            paused_ = true;
        }
        return MciNoError;
    }

    unsigned long Stop() override
    {
        endPlayback();
        return MciNoError;
    }

    unsigned long Seek(int32_t sector) override
    {
        endPlayback();
        position_ = sector;
        return MciNoError;
    }

    int32_t Position() override
    {
        if (!out_)
            return position_;
        // Counts whole sectors: from 15000, 176400 heard bytes are 75 sectors and give 15075. The
        // cap below keeps the result from passing playTo_.
        const uint64_t heard = out_->PlayedBytes() / SectorBytes;
        return static_cast<int32_t>(std::min<uint64_t>(playFrom_ + heard, playTo_));
    }

private:
    CdIo_t *handle()
    {
        if (!cdio_)
            cdio_ = cdio_open(path_.c_str(), DRIVER_DEVICE);
        return cdio_;
    }

    static int64_t now()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    // Reads the tray state and, with the tray closed, the table of contents.
    // A fresh handle after the tray was open, so that a changed disc is read anew.
    void probe()
    {
        const int64_t t = now();
        if (t - probedAt_ < ProbeIntervalMs)
            return;
        probedAt_ = t;
        if (!handle()) {
            trayOpen_ = false;
            toc_ = CdToc();
            return;
        }
        const bool wasOpen = trayOpen_;
        trayOpen_ = mmc_get_tray_status(cdio_) == 1;
        if (trayOpen_) {
            endPlayback();
            toc_ = CdToc();
            return;
        }
        // A known table is kept while the tray stays closed. Without one, each due probe reopens
        // the device, so that a disc is noticed once it can be read.
        if (wasOpen || toc_.Tracks() == 0) {
            cdio_destroy(cdio_);
            cdio_ = nullptr;
            if (!handle())
                return;
            readToc();
        }
    }

    // The audio tracks up to the first data track after them.
    void readToc()
    {
        toc_ = CdToc();
        const track_t first = cdio_get_first_track_num(cdio_);
        const track_t count = cdio_get_num_tracks(cdio_);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
            return;
        for (track_t i = first; i < first + count; ++i) {
            const bool audio = cdio_get_track_format(cdio_, i) == TRACK_FORMAT_AUDIO;
            // Data tracks before the first audio track are skipped. With audio tracks 1 to 10 and
            // data track 11, the table gets ten starts and its lead-out at the start of track 11.
            if (!audio && toc_.Tracks() > 0) {
                toc_.leadOut = cdio_get_track_lsn(cdio_, i);
                return;
            }
            if (audio)
                toc_.trackStart.push_back(cdio_get_track_lsn(cdio_, i));
        }
        toc_.leadOut = cdio_get_track_lsn(cdio_, CDIO_CDROM_LEADOUT_TRACK);
        if (toc_.leadOut == CDIO_INVALID_LSN)
            toc_ = CdToc();
    }

    // On the reader thread: every sector of the range through paranoia to the output.
    void read()
    {
        CdIo_t *cdio = cdio_open(path_.c_str(), DRIVER_DEVICE);
        cdrom_drive_t *drive = cdio ? cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr) : nullptr;
        cdrom_paranoia_t *paranoia = nullptr;
        if (drive && cdio_cddap_open(drive) == 0)
            paranoia = cdio_paranoia_init(drive);
        if (paranoia) {
            // Clearing the never-skip bit lets paranoia give up on an unreadable spot instead of
            // retrying it without end.
            cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            cdio_paranoia_seek(paranoia, playFrom_, SEEK_SET);
            for (int32_t s = playFrom_; s < playTo_ && !stopReading_; ++s) {
                const int16_t *samples = cdio_paranoia_read(paranoia, nullptr);
                if (!samples || !out_->Write(reinterpret_cast<const char *>(samples), SectorBytes))
                    break;
                ++written_;
            }
            cdio_paranoia_free(paranoia);
        }
        if (drive)
            cdio_cddap_close_no_free_cdio(drive);
        if (cdio)
            cdio_destroy(cdio);
        // Set last and on every path, failed opens included: Mode relies on written_ being final
        // once this is true.
        readerDone_ = true;
    }

    void endPlayback()
    {
        if (!out_)
            return;
        // The order matters. Position() still needs out_; the flag is set before Stop so that a
        // reader coming back from Write sees it; Stop precedes the join because the reader may be
        // blocked in Write; and out_ must outlive the reader, which uses it.
        position_ = Position();
        stopReading_ = true;
        out_->Stop();
        if (reader_.joinable())
            reader_.join();
        out_.reset();
        paused_ = false;
    }

    std::string path_;
    CdIo_t *cdio_;
    std::function<std::unique_ptr<CdAudioOutput>()> makeOutput_;
    int64_t probedAt_ = -ProbeIntervalMs;
    bool trayOpen_ = false;
    CdToc toc_;

    std::unique_ptr<CdAudioOutput> out_;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::atomic<bool> readerDone_{false};
    std::atomic<int32_t> written_{0};  // sectors handed to the output
    bool paused_ = false;
    int32_t position_ = 0;
    // The range is half open: the reader stops before playTo_.
    int32_t playFrom_ = 0, playTo_ = 0;
};

}  // namespace

std::unique_ptr<CdDrive> OpenLibcdioDrive(const std::string &devicePath,
                                          std::function<std::unique_ptr<CdAudioOutput>()> makeOutput)
{
    cdio_loglevel_default = CDIO_LOG_ERROR;
    CdIo_t *cdio = cdio_open(devicePath.c_str(), DRIVER_DEVICE);
    if (!cdio)
        return nullptr;
    // The drive now owns cdio and destroys it; makeOutput is called by Play, once for each new
    // playback.
    return std::make_unique<LibcdioDrive>(devicePath, cdio, std::move(makeOutput));
}

}  // namespace tavir
