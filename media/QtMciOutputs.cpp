/*
 * Resolves two sound factories from a library at run time and hands functions that call them to
 * the multimedia routine through its environment. Storing those functions loads nothing; the first
 * call of either one does. A failed load leaves both pointers null, which the callers receive as a
 * null output.
 */
#include "media/QtMciOutputs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>

#include "media/sound/soundModule.h"

namespace tavir {
namespace {

// The sound module, loaded once, when the first output is asked for, and kept.
struct SoundModule {
    decltype(&TavirSoundNewCdAudioOutput) newCdAudioOutput = nullptr;
    decltype(&TavirSoundNewWaveOutput) newWaveOutput = nullptr;
};

const SoundModule &soundModule()
{
    // A failed load is kept as well, so a later call does not try again.
    static const SoundModule module = [] {
        SoundModule m;
        QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(SoundModuleFile)));
        // Set before load(), this keeps the library mapped until the process ends; the resolved
        // pointers are used long after the local QLibrary is gone.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            // Without it the program plays no sound, as on a system without audio.
            qWarning("%s", qPrintable(library.errorString()));
            return m;
        }
        m.newCdAudioOutput =
            reinterpret_cast<decltype(&TavirSoundNewCdAudioOutput)>(library.resolve(SoundModuleCdAudioOutput));
        m.newWaveOutput = reinterpret_cast<decltype(&TavirSoundNewWaveOutput)>(library.resolve(SoundModuleWaveOutput));
        return m;
    }();
    return module;
}

}  // namespace

std::unique_ptr<CdAudioOutput> MakeQtCdAudioOutput()
{
    const SoundModule &module = soundModule();
    // resolve() gives null for a missing symbol, so the pointer needs this test even after a
    // successful load.
    return std::unique_ptr<CdAudioOutput>(module.newCdAudioOutput ? module.newCdAudioOutput() : nullptr);
}

std::unique_ptr<WaveOutput> MakeQtWaveOutput()
{
    const SoundModule &module = soundModule();
    return std::unique_ptr<WaveOutput>(module.newWaveOutput ? module.newWaveOutput() : nullptr);
}

std::unique_ptr<Mci> CreateProgramMci()
{
    MciEnvironment env;
    env.cdAudioOutput = MakeQtCdAudioOutput;
    env.waveOutput = MakeQtWaveOutput;
    env.soundFolders = {QCoreApplication::applicationDirPath().toStdString()};
    return CreateMciSystem(std::move(env));
}

}  // namespace tavir
