#pragma once

#include "app/doors/audio_doors.h"
#include "app/doors/content_doors.h"
#include "app/doors/front_end_doors.h"
#include "app/doors/model_doors.h"
#include "app/doors/render_doors.h"
#include "app/doors/server_doors.h"
#include "app/doors/session_doors.h"
#include "app/doors/shell_doors.h"
#include "app/doors/structure_doors.h"

// The doors through which start-up, the menus and shutdown reach the parts
// of the game that live above the application shell. Each subsystem owns
// one record of doors and fills it in its own folder (FillAudioDoors in
// audio/, FillContentDoors in content/, ...); the executable calls those
// fills and hands the whole to GlimmerholtMain. A door left empty makes its
// step say so in the log and go on without it, never skip it in silence.

namespace game {

struct GameServices {
  ShellDoors shell;
  RenderDoors render;
  AudioDoors audio;
  ContentDoors content;
  StructureDoors structures;
  ModelDoors models;
  FrontEndDoors frontEnd;
  SessionDoors session;
  ServerDoors server;
};

// The one line a step writes when this build has nothing behind its door:
// "<step>: esta versión todavía <what>".
std::string MissingStepLine(const char* step, const char* what);
void LogMissingStep(const char* step, const char* what);

// True when `door` is filled; otherwise logs the missing step.
template <typename Door>
bool DoorFilled(const Door& door, const char* step, const char* what) {
  if (door) return true;
  LogMissingStep(step, what);
  return false;
}

}  // namespace game
