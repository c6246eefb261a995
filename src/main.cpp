#include "app/entry.h"
#include "app/services.h"

// The executable wires the game's parts into start-up: each subsystem above
// the application shell fills in its doors in GameServices as it arrives.
int main(int argc, char** argv) {
  game::GameServices services;
  return game::GlimmerholtMain(argc, argv, services);
}
