#pragma once
// What the program and its sound module (tavir-sound.so, beside the program)
// share: the module's two factories, each giving a new output that the caller
// owns, or null when the system has no audio output.
#include "platform/mci.h"

namespace tavir {

inline constexpr char SoundModuleFile[] = "tavir-sound.so";
inline constexpr char SoundModuleCdAudioOutput[] = "TavirSoundNewCdAudioOutput";
inline constexpr char SoundModuleWaveOutput[] = "TavirSoundNewWaveOutput";

}  // namespace tavir

extern "C" {
__attribute__((visibility("default"))) tavir::CdAudioOutput *TavirSoundNewCdAudioOutput();
__attribute__((visibility("default"))) tavir::WaveOutput *TavirSoundNewWaveOutput();
}
