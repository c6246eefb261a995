#pragma once

#include "app/doors/audio_doors.h"

namespace game {

// The sound system behind the shell's sound doors: started with the
// player's five volumes (a machine without a sound device runs silent, and
// the sound system says so once in the log), asked whether it runs, shut
// down, and playing the interface's sounds.
void FillAudioDoors(AudioDoors& doors);

}  // namespace game
