#pragma once
// The multimedia routine's audio outputs on Qt Multimedia, from the sound
// module beside the program (media/sound/), which the first call loads. Both
// factories give null when there is no audio output or no module.
#include <memory>

#include "platform/mci.h"

namespace tavir {

std::unique_ptr<CdAudioOutput> MakeQtCdAudioOutput();
std::unique_ptr<WaveOutput> MakeQtWaveOutput();

// The program's routine: the real devices, the outputs above, wave files looked
// for beside the program after the current folder.
std::unique_ptr<Mci> CreateProgramMci();

}  // namespace tavir
