#pragma once

#include "audio/sound_buffer.h"
#include "audio/sound_ids.h"

namespace audio {

// Sample count of a built-in effect (an id above 71 counts as id 0).
int SfxLength(SoundId id);
// The built-in version of an effect: one channel, 44100 Hz, the same samples
// on every call. An id above 71 gives step_grass.
SoundBuffer SynthesizeSfx(SoundId id);

}  // namespace audio
