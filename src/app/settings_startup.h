#pragma once

namespace game {

struct GameServices;
struct SettingsFile;

// Hands start-up the settings doors: reading settings.json (a first run gets
// the "Media" preset, saved at once), the record for the application
// context, and the server's view distance. `file` must outlive the run.
void UseSettingsFile(GameServices& services, SettingsFile& file);

}  // namespace game
