// The audio outputs on Qt Multimedia, as a module of their own that the
// program loads when it first plays a sound (media/QtMciOutputs.cpp): Qt
// Multimedia and the sound server's libraries are then not loaded and relocated
// at every start. CD audio goes through a QAudioSink fed from a queue that the
// drive's reading thread fills, wave files through QSoundEffect.
#include "media/sound/soundModule.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace tavir {
namespace {

// The PCM queue between the reading thread (Push) and the audio sink, which
// pulls from it on the thread that made it. At most one second is queued.
class PcmQueue : public QIODevice {
public:
    static constexpr qint64 Capacity = CdAudioOutput::SampleRate * CdAudioOutput::BytesPerFrame;

    bool Push(const char *data, size_t bytes)
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || buffer_.size() + qint64(bytes) <= Capacity; });
        if (stopped_)
            return false;
        buffer_.append(data, qsizetype(bytes));
        return true;
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        buffer_.clear();
        room_.notify_all();
    }
    uint64_t Delivered()
    {
        std::lock_guard lock(mutex_);
        return delivered_;
    }
    bool isSequential() const override { return true; }

protected:
    // While the queue is empty the sink gets silence, so that it keeps asking;
    // only real audio counts as delivered.
    qint64 readData(char *data, qint64 maxSize) override
    {
        std::lock_guard lock(mutex_);
        const qint64 n = std::min<qint64>(maxSize, buffer_.size()) & ~qint64(CdAudioOutput::BytesPerFrame - 1);
        std::memcpy(data, buffer_.constData(), size_t(n));
        buffer_.remove(0, n);
        delivered_ += uint64_t(n);
        const qint64 silence = std::min<qint64>(maxSize - n, 4096) & ~qint64(CdAudioOutput::BytesPerFrame - 1);
        std::memset(data + n, 0, size_t(silence));
        room_.notify_all();
        return n + silence;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::mutex mutex_;
    std::condition_variable room_;
    QByteArray buffer_;
    bool stopped_ = false;
    uint64_t delivered_ = 0;
};

class QtCdAudioOutput : public CdAudioOutput {
public:
    ~QtCdAudioOutput() override { Stop(); }

    bool Start() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(SampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        sink_ = std::make_unique<QAudioSink>(device, format);
        queue_.open(QIODevice::ReadOnly);
        sink_->start(&queue_);
        return sink_->error() == QAudio::NoError;
    }
    bool Write(const char *data, size_t bytes) override { return queue_.Push(data, bytes); }
    void Suspend() override
    {
        if (sink_)
            sink_->suspend();
    }
    void Resume() override
    {
        if (sink_)
            sink_->resume();
    }
    void Stop() override
    {
        queue_.Stop();
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
    }
    uint64_t PlayedBytes() override { return queue_.Delivered(); }

private:
    PcmQueue queue_;
    std::unique_ptr<QAudioSink> sink_;
};

class QtWaveOutput : public WaveOutput {
public:
    bool Load(const std::string &path) override
    {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = f.read(12);
        if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
            return false;
        effect_.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        return effect_.status() != QSoundEffect::Error;
    }
    bool Play() override
    {
        effect_.play();
        played_ = true;
        return effect_.status() != QSoundEffect::Error;
    }
    void Stop() override
    {
        effect_.stop();
        played_ = false;
    }
    // A sound asked to play while it still loads counts as playing.
    bool IsPlaying() override { return effect_.isPlaying() || (played_ && effect_.status() == QSoundEffect::Loading); }

private:
    QSoundEffect effect_;
    bool played_ = false;
};

}  // namespace
}  // namespace tavir

extern "C" {

tavir::CdAudioOutput *TavirSoundNewCdAudioOutput()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return new tavir::QtCdAudioOutput;
}

tavir::WaveOutput *TavirSoundNewWaveOutput()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return new tavir::QtWaveOutput;
}
}
