#pragma once

#include "audio/sound_buffer.h"
#include "audio/sound_ids.h"

namespace audio {

// Every built-in track is 16 s of stereo.
inline constexpr int kMusicFrames = 705600;

// The built-in version of a music track: two channels, 44100 Hz. Track 0 is
// empty; a track above 16 plays the plains theme.
SoundBuffer SynthesizeMusic(MusicTrack track);

}  // namespace audio
