/*
 * Builds the rows of the options screen and turns a step or flip on one of them into a changed,
 * saved and announced setting. BuildOptionList binds the state to a settings file and has to run
 * before the functions that read or change values. ApplyOptionChange then sends a row to
 * StepSetting or FlipSetting, which write straight into the shared UserSettings that
 * FormatOptionValue reads back. Volumes, frame limit, language and Discord presence are also
 * passed to the running game at that point, before SaveOptions writes the file and sets the
 * notice.
 */
#include "screens/option_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/key_bindings.h"
#include "app/presence.h"
#include "app/settings.h"
#include "app/ui/batch.h"
#include "audio/sound_system.h"
#include "core/translation.h"
#include "screens/menu_frame.h"

namespace game {

namespace {

// 0 means no limit and stands last, so one step up from 144 lifts the limit.
constexpr int32_t kFpsSteps[6] = {30, 60, 90, 120, 144, 0};
constexpr uint8_t kMsaaSteps[4] = {0, 2, 4, 8};
constexpr uint32_t kSavedColour = Rgba(124, 255, 0);
constexpr uint32_t kFailedColour = Rgba(255, 120, 100);
constexpr const char* kNoSaveSuffix = " (sólo esta sesión: --no-save)";

// The setting rows, in the order of the list, each with its section.
struct SettingRow {
  uint8_t kind;
  const char* label;
};
constexpr SettingRow kGeneralRows[] = {
    {kOptionViewDistance, "Distancia de visión"},
    {kOptionMouseSensitivity, "Sensibilidad del ratón"},
    {kOptionFov, "Campo de visión"},
    {kOptionGuiScale, "Tamaño de la interfaz"},
    {kOptionCaptureMouse, "Mirar con el ratón"},
    {kOptionWheelHotbar, "Rueda del ratón"},
    {kOptionLanguage, "Idioma"},
    {kOptionBackend, "Gráficos al arrancar"},
    {kOptionDiscord, "Mostrar actividad en Discord"},
    {kOptionDevMode, "Modo desarrollador"},
};
constexpr SettingRow kSoundRows[] = {
    {kOptionMasterVolume, "Volumen general"},          {kOptionMusicVolume, "Música"},
    {kOptionCreaturesVolume, "Criaturas y monstruos"}, {kOptionEffectsVolume, "Efectos y combate (SFX)"},
    {kOptionEnvironmentVolume, "Entorno y bloques"},
};
// The bare kinds 18 to 25 appear again in kOptionCosts, and 18 to 22 in OptionHint, so renumbering
// one means changing it in each place.
constexpr SettingRow kGraphicsRows[] = {
    {kOptionQuality, "Calidad gráfica"},
    {kOptionMaxFps, "Límite de FPS"},
    {18, "Luz del cielo y del suelo"},
    {19, "Color y tono"},
    {20, "Luz de hogueras y farolillos"},
    {21, "Viento en hojas y plantas"},
    {22, "Agua detallada"},
    {23, "Reflejos del sol"},
    {24, "Luz solar en hojas (translúcida)"},
    {25, "Rayos y destello solar"},
    {kOptionHorizon, "Horizonte lejano"},
    {kOptionMsaa, "Antialiasing (bordes suaves)"},
    {kOptionSunShadows, "Sombras del sol"},
    {kOptionFarLife, "Vida a lo lejos"},
};

// The volume slot of UserSettings::volumes for each volume row.
int VolumeSlot(uint8_t kind) {
  // The slots do not follow the order on screen: creatures are listed before effects but use slot
  // 3, effects slot 2. Any other kind falls into slot 4 with the environment, so callers check
  // IsVolume first.
  switch (kind) {
    case kOptionMasterVolume:
      return 0;
    case kOptionMusicVolume:
      return 1;
    case kOptionEffectsVolume:
      return 2;
    case kOptionCreaturesVolume:
      return 3;
    default:
      return 4;
  }
}

// Relies on the volume kinds being consecutive; another kind numbered between these two would be
// treated as a volume.
bool IsVolume(uint8_t kind) { return kind >= kOptionMasterVolume && kind <= kOptionEnvironmentVolume; }

// The graphics switch of a switch row, or -1.
int GraphicsSwitch(uint8_t kind) {
  // The distance from kOptionSkyAmbient is the index into graphicsEffects. It has to stay below 8,
  // because 8 and 9 belong to the sun shadows and far life.
  if (kind >= kOptionSkyAmbient && kind <= kOptionSunRays) return kind - kOptionSkyAmbient;
  if (kind == kOptionSunShadows) return 8;
  if (kind == kOptionFarLife) return 9;
  return -1;
}

// The pattern must hold exactly one %ld; int32_t arguments are widened to long by the parameter,
// which keeps the two matched. Text beyond 95 bytes is cut.
std::string FormatInt(const char* pattern, long value) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string YesNo(bool on) { return on ? "Sí" : "No"; }

// Rounds to the nearest percent, because a float such as 0.29 is stored slightly low and would be
// truncated to 28.
long RoundPercent(float v) { return std::lround(100.0 * static_cast<double>(v)); }

std::string VolumeText(uint8_t kind, float v) {
  const long percent = RoundPercent(v);
  // The rounded percent is tested, not the value, so a volume of 0.004 also reads as silence.
  if (percent == 0 && kind == kOptionMasterVolume) return "0% (Silencio)";
  if (percent == 0 && kind == kOptionMusicVolume) return "0% (Desactivada)";
  return FormatInt("%ld%%", percent);
}

std::string FpsText(int32_t fps) { return fps <= 0 ? std::string("Sin límite") : FormatInt("%ld", fps); }

// The interface sizes offered: 0 (automatic), then 1, 1.25, 1.5, ... up to
// what fits the window.
std::vector<float> GuiScaleChoices(float fitScale) {
  std::vector<float> choices = {0.0f};
  // The small tolerance keeps a size whose fit came out a hair too low. A fit of 1.6 offers 0, 1,
  // 1.25 and 1.5; a fit well under 1 leaves just the automatic size.
  for (float s = 1.0f; s <= fitScale + 0.001f; s += 0.25f) choices.push_back(s);
  return choices;
}

std::string GuiScaleText(const OptionsScreenState& state, float v) {
  if (v == 0.0f) return FormatInt("Automático (%ld %%)", RoundPercent(state.autoScale));
  // A stored size can exceed what the present window fits. A value of 2 where 1.5 fits reads "200
  // % (cabe 150 %)".
  if (v > state.fitScale + 0.001f) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld %% (cabe %ld %%)", RoundPercent(v), RoundPercent(state.fitScale));
    return text;
  }
  return FormatInt("%ld %%", RoundPercent(v));
}

std::string LanguageText(const std::string& language) {
  // Spanish is shown when LANG begins with "es", as in "es_ES.UTF-8"; an unset or different LANG
  // shows English.
  if (language == "auto") {
    const char* lang = std::getenv("LANG");
    const bool spanish = lang != nullptr && lang[0] == 'e' && lang[1] == 's';
    return std::string("Automático: ") + (spanish ? "Español" : "English");
  }
  return UsesEnglishUi(language) ? "English" : "Español";
}

// A limit outside the list counts as index 1, so a stored 75 steps up to 90 and down to 30.
int32_t FpsIndex(int32_t fps) {
  for (int32_t i = 0; i < 6; ++i)
    if (kFpsSteps[i] == fps) return i;
  return 1;
}

// A sample count outside the list counts as off, so the next step up gives 2.
int32_t MsaaIndex(uint8_t msaa) {
  for (int32_t i = 0; i < 4; ++i)
    if (kMsaaSteps[i] == msaa) return i;
  return 0;
}

UserSettings& Values(const OptionsScreenState& state) { return state.settings->settings; }

// Uses the slot numbers of VolumeSlot, so the two switches have to change together.
void ApplyVolume(int slot, float v) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  switch (slot) {
    case 0:
      sound.SetMasterVolume(v);
      break;
    case 1:
      sound.SetMusicVolume(v);
      break;
    case 2:
      sound.SetEffectsVolume(v);
      break;
    case 3:
      sound.SetCreaturesVolume(v);
      break;
    default:
      sound.SetEnvironmentVolume(v);
      break;
  }
}

// A new language: when it changes whether the interface is English, the
// table follows and the language files are read again.
void ApplyLanguage(const std::string& language) {
  TranslationTable& table = TranslationTable::Instance();
  const bool english = UsesEnglishUi(language);
  // Compares the resulting interface language, not the setting's text, so a change of setting that
  // leaves it the same does not read the files again.
  if ((table.english != 0) == english) return;
  table.english = english ? 1 : 0;
  std::vector<std::string> dropped;
  LoadLanguage(table, dropped);
}

// The step rows: the new value, or false when it stays.
bool StepSetting(OptionsScreenState& state, const OptionRow& row, int step, std::string& notice) {
  // Each case clamps first and compares afterwards, so a step at the end of a range returns false
  // and nothing is saved or announced. The new value is stored before the notice is built, since
  // FormatOptionValue reads it from the settings.
  UserSettings& s = Values(state);
  switch (row.kind) {
    case kOptionViewDistance: {
      const int32_t v = std::clamp(s.viewDistance + step, 2, 16);
      if (v == s.viewDistance) return false;
      s.viewDistance = v;
      notice = FormatInt("Distancia de visión: %ld chunks", v);
      return true;
    }
    case kOptionMouseSensitivity: {
      // Rounding to hundredths after each step keeps float errors from piling up over many
      // presses, so 1.00 goes to 1.05 and then 1.10.
      const float v =
          std::clamp(std::round((s.mouseSensitivity + 0.05f * static_cast<float>(step)) * 100.0f) / 100.0f, 0.2f, 3.0f);
      if (v == s.mouseSensitivity) return false;
      s.mouseSensitivity = v;
      notice = std::string(row.label) + ": " + FormatOptionValue(state, row);
      return true;
    }
    case kOptionFov: {
      const int32_t v = std::clamp(s.fov + 5 * step, 50, 110);
      if (v == s.fov) return false;
      s.fov = v;
      notice = FormatInt("Campo de visión: %ld°", v);
      return true;
    }
    case kOptionGuiScale: {
      const std::vector<float> choices = GuiScaleChoices(state.fitScale);
      // A size that matches no choice is taken as the largest one. With 2 stored and choices 0, 1,
      // 1.25 and 1.5, a step up gives 1.5 and a step down 1.25.
      int32_t current = static_cast<int32_t>(choices.size()) - 1;
      for (size_t i = 0; i < choices.size(); ++i)
        if (std::fabs(choices[i] - s.guiScale) < 0.01f) current = static_cast<int32_t>(i);
      const int32_t next = std::clamp(current + step, 0, static_cast<int32_t>(choices.size()) - 1);
      if (choices[static_cast<size_t>(next)] == s.guiScale) return false;
      s.guiScale = choices[static_cast<size_t>(next)];
      notice = TrFormat("Tamaño de la interfaz: {0}", {Tr(FormatOptionValue(state, row))});
      return true;
    }
    case kOptionQuality: {
      const int32_t current = MatchingQualityPreset(state);
      int32_t next = 0;
      // A mixture that matches no preset has no place in the row to step from, so the direction
      // alone picks the target.
      if (current < 0) {
        next = step < 0 ? 1 : 3;  // "Media" or "Ultra"
      } else {
        next = std::clamp(current + step, 0, kQualityPresetCount - 1);
        if (next == current) return false;
      }
      ApplyQualityPreset(s, next);
      notice = TrFormat("Calidad {0}: distancia de visión {1} chunks",
                        {Tr(kQualityPresets[next].name), std::to_string(kQualityPresets[next].viewDistance)});
      return true;
    }
    case kOptionMaxFps: {
      const int32_t v = kFpsSteps[std::clamp(FpsIndex(s.maxFps) + step, 0, 5)];
      if (v == s.maxFps) return false;
      s.maxFps = v;
      // The running limiter is updated along with the setting, so the new limit does not wait for
      // a restart.
      TheFrameLimiter().frameLimit = v;
      notice = TrFormat("Límite de FPS: {0}", {Tr(FpsText(v))});
      return true;
    }
    case kOptionHorizon: {
      // Clamped as an int before the narrowing, so that a step down from 0 gives 0 and not 255.
      const auto v = static_cast<uint8_t>(std::clamp(static_cast<int>(s.horizonKm) + step, 0, 4));
      if (v == s.horizonKm) return false;
      s.horizonKm = v;
      notice = "Horizonte lejano: " + FormatOptionValue(state, row);
      return true;
    }
    case kOptionMsaa: {
      const uint8_t v = kMsaaSteps[std::clamp(MsaaIndex(s.msaa) + step, 0, 3)];
      if (v == s.msaa) return false;
      s.msaa = v;
      notice = "Antialiasing: " + FormatOptionValue(state, row);
      return true;
    }
    default:
      break;
  }
  if (IsVolume(row.kind)) {
    const int slot = VolumeSlot(row.kind);
    const float old = s.volumes[static_cast<size_t>(slot)];
    // Snaps to tenths as well as stepping: a stored 0.23 goes up to 0.3 and down to 0.1.
    const float v = std::clamp(std::round((old + 0.1f * static_cast<float>(step)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    if (v == old) return false;
    s.volumes[static_cast<size_t>(slot)] = v;
    ApplyVolume(slot, v);
    // In slot order, as VolumeSlot gives it, not in the order of the rows.
    static const char* const kNames[5] = {"Volumen general", "Música", "Efectos y combate", "Criaturas y monstruos",
                                          "Entorno y bloques"};
    notice = std::string(kNames[slot]) + ": " + VolumeText(row.kind, v);
    return true;
  }
  return false;
}

// The flip rows always change.
void FlipSetting(OptionsScreenState& state, const OptionRow& row, std::string& notice) {
  UserSettings& s = Values(state);
  switch (row.kind) {
    case kOptionCaptureMouse:
      s.captureMouse = !s.captureMouse;
      notice =
          s.captureMouse ? "La cámara sigue al ratón en la partida" : "La cámara gira con el clic derecho arrastrado";
      return;
    case kOptionWheelHotbar:
      s.wheelHotbar = !s.wheelHotbar;
      notice =
          s.wheelHotbar ? "La rueda cambia de ranura; con Ctrl acerca la cámara" : "La rueda acerca y aleja la cámara";
      return;
    case kOptionLanguage: {
      // Goes from "auto" to "es" to "en" and round again; an unknown value returns to "auto".
      // There is no step here, so both directions move forward.
      s.language = s.language == "auto" ? "es" : s.language == "es" ? "en" : "auto";
      ApplyLanguage(s.language);
      const bool english = UsesEnglishUi(s.language);
      // overlayEnglish is not changed by this row. When it differs from the new interface
      // language, the notice says that the names wait for a restart.
      notice = (TranslationTable::Instance().overlayEnglish != 0) == english
                   ? "Idioma cambiado"
                   : "Idioma cambiado: los nombres de objetos, criaturas y lugares cambian al reiniciar el juego";
      return;
    }
    case kOptionBackend:
      // Any stored value other than 1 becomes 1, so the row has two states whatever the file held.
      s.backend = s.backend == 1 ? 0 : 1;
      notice =
          s.backend == 1 ? "Se arrancará con OpenGL 3.3" : "Esta versión sólo dibuja con OpenGL 3.3: arrancará con él";
      return;
    case kOptionDevMode:
      s.devMode = !s.devMode;
      notice = s.devMode ? "Modo desarrollador: telemetría y atajos de prueba" : "Modo normal: sólo lo del jugador";
      return;
    case kOptionDiscord:
      s.discordPresence = !s.discordPresence;
      SetRichPresenceEnabled(s.discordPresence);
      notice = s.discordPresence ? "Tu perfil de Discord enseña que juegas a Glimmerholt"
                                 : "Discord ya no enseña tu partida";
      return;
    default:
      break;
  }
  const int sw = GraphicsSwitch(row.kind);
  if (sw < 0) return;
  // A reference into the stored array, so the flip below changes the setting itself and the notice
  // reads the new state.
  bool& on = s.graphicsEffects[static_cast<size_t>(sw)];
  on = !on;
  notice = std::string(row.label) + ": " + (on ? "sí" : "no");
}

}  // namespace

// Has to agree with the cases of StepSetting. A stepping kind missing here would be sent to
// FlipSetting, which has no case for it, and its value would not change.
bool OptionSteps(uint8_t kind) {
  return kind == kOptionViewDistance || kind == kOptionMouseSensitivity || kind == kOptionFov ||
         kind == kOptionGuiScale || IsVolume(kind) || kind == kOptionQuality || kind == kOptionMaxFps ||
         kind == kOptionHorizon || kind == kOptionMsaa;
}

void BuildOptionList(OptionsScreenState& state, SettingsFile& settings) {
  // Clears the whole state, including autoScale and fitScale, so values measured from the window
  // have to be set after this call.
  state = OptionsScreenState{};
  state.settings = &settings;
  auto section = [&state](const char* header, const SettingRow* rows, size_t count) {
    state.rows.push_back({kOptionHeader, kNoBinding, header});
    for (size_t i = 0; i < count; ++i) state.rows.push_back({rows[i].kind, kNoBinding, rows[i].label});
  };
  section("General", kGeneralRows, std::size(kGeneralRows));
  section("Sonido", kSoundRows, std::size(kSoundRows));
  section("Gráficos", kGraphicsRows, std::size(kGraphicsRows));
  std::string_view group;
  for (int i = 0; i < kKeyActionCount; ++i) {
    const KeyAction& action = KeyActionTable[i];
    // A header is added whenever the group differs from the previous action's, so the actions of a
    // group have to be adjacent in KeyActionTable or its header appears twice.
    if (action.group != group) {
      group = action.group;
      state.rows.push_back({kOptionHeader, kNoBinding, action.group.data()});
    }
    // The table index becomes the binding index, with which FormatOptionValue looks up the key, so
    // the action table and the keys array have to keep the same order. data() drops the view's
    // length, so the labels must end in a zero byte.
    state.rows.push_back({kOptionKey, static_cast<uint8_t>(i), action.label.data()});
  }
}

// The quality is worked out from the current values rather than read from a stored choice.
// Changing one value that a preset covers can therefore turn the row to "Personalizada"; the first
// match wins.
int32_t MatchingQualityPreset(const OptionsScreenState& state) {
  for (int32_t i = 0; i < kQualityPresetCount; ++i)
    if (MatchesQualityPreset(Values(state), i)) return i;
  return -1;
}

// Also supplies the value in several of StepSetting's notices, so row and notice agree. Kinds with
// their own wording are handled first; volumes and graphics switches are then recognised by their
// helpers, and an unknown kind gives an empty text.
std::string FormatOptionValue(const OptionsScreenState& state, const OptionRow& row) {
  const UserSettings& s = Values(state);
  switch (row.kind) {
    case kOptionHeader:
      return std::string();
    case kOptionViewDistance:
      return FormatInt("%ld chunks", s.viewDistance);
    case kOptionMouseSensitivity:
      return ShownDecimal(static_cast<double>(s.mouseSensitivity), 2);
    case kOptionFov:
      return FormatInt("%ld°", s.fov);
    case kOptionGuiScale:
      return GuiScaleText(state, s.guiScale);
    case kOptionCaptureMouse:
      return s.captureMouse ? "Sí" : "No: clic derecho";
    case kOptionWheelHotbar:
      return s.wheelHotbar ? "Ranuras (Ctrl: zoom)" : "Zoom de la cámara";
    case kOptionLanguage:
      return LanguageText(s.language);
    case kOptionBackend:
      // The setting keeps both values for the settings file, but this build
      // draws with OpenGL whatever it says.
      return s.backend == 1 ? "OpenGL 3.3" : "DirectX 11 (aquí: OpenGL 3.3)";
    case kOptionDiscord:
      return YesNo(s.discordPresence);
    case kOptionDevMode:
      return YesNo(s.devMode);
    case kOptionQuality: {
      const int32_t preset = MatchingQualityPreset(state);
      return preset < 0 ? std::string("Personalizada") : std::string(kQualityPresets[preset].name);
    }
    case kOptionMaxFps:
      return FpsText(s.maxFps);
    case kOptionHorizon:
      return s.horizonKm == 0 ? std::string("No") : FormatInt("%ld km", s.horizonKm);
    case kOptionMsaa:
      return s.msaa == 0 ? std::string("No") : FormatInt("x%ld", s.msaa);
    case kOptionKey:
      // The bound guards the array access: an index outside the actions gives an empty text
      // instead of a read past the keys.
      return row.bindingIndex < kKeyActionCount ? KeyLabel(s.keys[row.bindingIndex]) : std::string();
    default:
      break;
  }
  if (IsVolume(row.kind)) return VolumeText(row.kind, s.volumes[static_cast<size_t>(VolumeSlot(row.kind))]);
  const int sw = GraphicsSwitch(row.kind);
  if (sw >= 0) return YesNo(s.graphicsEffects[static_cast<size_t>(sw)]);
  return std::string();
}

void ApplyOptionChange(OptionsScreenState& state, const OptionRow& row, int step) {
  if (row.kind == kOptionHeader || row.kind == kOptionKey) return;
  std::string notice;
  if (OptionSteps(row.kind)) {
    // Leaving here when nothing changed spares a file write and keeps the previous notice on
    // screen, for example when the player keeps stepping at the end of a range.
    if (!StepSetting(state, row, step, notice)) return;
  } else {
    FlipSetting(state, row, notice);
  }
  if (notice.size() > 95) notice.resize(95);
  SaveOptions(state, notice);
}

void SaveOptions(OptionsScreenState& state, const std::string& text) {
  std::string error;
  // The setting has already changed in memory, and a failed save does not undo it: the value holds
  // for this session and the notice carries the error.
  if (SaveUserSettings(*state.settings, error)) {
    state.notice = text;
    // An empty path marks a session that keeps nothing on disk. The suffix is added after
    // ApplyOptionChange has limited the text, so that cut cannot remove it.
    if (state.settings->path.empty()) state.notice += kNoSaveSuffix;
    state.noticeColour = kSavedColour;
  } else {
    state.notice = "No se pudo guardar: " + error;
    state.noticeColour = kFailedColour;
  }
}

const char* OptionHint(const OptionsScreenState& state, int32_t selected) {
  // The two buttons are tested before the range check because their values are not row positions.
  // Any other selection outside the rows gets an empty hint.
  if (selected == kDefaultsButton) return "Vuelve a poner todas las teclas como al principio";
  if (selected == kBackButton) return "Esc también vuelve";
  if (selected < 0 || selected >= static_cast<int32_t>(state.rows.size())) return "";
  const uint8_t kind = state.rows[static_cast<size_t>(selected)].kind;
  switch (kind) {
    case kOptionGuiScale:
      return "Menús, inventario y barra de abajo más grandes; Automático según tu pantalla";
    case kOptionCaptureMouse:
      return "Sí: el juego se queda el ratón en la partida; Esc o Tab lo sueltan";
    case kOptionWheelHotbar:
      return "Ranuras: la rueda cambia de ranura y Ctrl + rueda acerca la cámara";
    case kOptionLanguage:
      return "Automático: el de Windows. English / Español";
    case kOptionBackend:
      return "Se aplica al arrancar el juego; F11 lo cambia en la partida sin guardarlo";
    case kOptionDevMode:
      return "Telemetría arriba y atajos de prueba (raza, fauna, clima, hora, volar)";
    case kOptionDiscord:
      return "Con Discord abierto, tus amigos ven que juegas, dónde y con qué raza";
    case kOptionQuality:
      return "Baja para equipos modestos; Titán y Dioses para PCs potentes. Fija también la distancia";
    case kOptionMaxFps:
      return "Menos FPS, menos calor y ruido en portátiles; sin el foco, el juego baja solo a 15";
    case 18:
      return "Las caras de arriba toman el color del cielo y las de abajo, el del suelo";
    case 19:
      return "Colores más ricos y sin blancos quemados";
    case 20:
      return "Hogueras, farolillos y cristal iluminan su alrededor";
    case 21:
      return "Apagado ahorra un poco en bosques densos";
    case 22:
      return "Oleaje, reflejo y espuma; apagado, agua lisa";
    case kOptionHorizon:
      return "Montañas y costas a lo lejos, más allá de lo cargado";
    case kOptionMsaa:
      return "Bordes suaves en vez de dientes de sierra; x8 es lo que más pide";
    case kOptionSunShadows:
      return "Árboles, montañas y personajes hacen sombra con el sol y la luna";
    case kOptionFarLife:
      return "Hierba, flores, fauna y partículas más lejos y más densas";
    case kOptionKey:
      return "Intro o clic: cambiar la tecla. Supr: dejarla sin tecla";
    default:
      // Rows without a text of their own, such as the volumes and the view distance, get this
      // general hint.
      return "Flechas izquierda y derecha, o clic en < >";
  }
}

// What each setting that draws costs a frame where the processor draws
// the picture: Mesa's software renderer at 1280 x 720 and view 6, the
// setting turned on over "Baja" (render_world --costs): under 5 % "bajo",
// under 15 % "medio", under 50 % "alto", more "muy alto". Antialiasing
// measured x3.6, shadows x5.4 in the game; the view distance, far life and
// horizon add triangles, which is what such a machine spends most on.
struct OptionCostRow {
  uint8_t kind;
  const char* cost;
};
constexpr OptionCostRow kOptionCosts[] = {
    {kOptionViewDistance, "coste muy alto"},
    {18, "coste bajo"},   // sky and ground light: +1 %
    {19, "coste medio"},  // colour and tone: +6 %
    {20, "coste bajo"},   // campfire light: +4 %
    {21, "coste alto"},   // wind in leaves: +20 %
    {22, "coste alto"},   // detailed water: +28 %
    {23, "coste bajo"},   // sun reflections: +2 %
    {24, "coste bajo"},   // sunlight through leaves: +5 %
    {25, "coste medio"},  // sun rays: +10 %
    {kOptionHorizon, "coste alto"},
    {kOptionMsaa, "coste muy alto"},
    {kOptionSunShadows, "coste muy alto"},
    {kOptionFarLife, "coste alto"},
};

// A kind without an entry, such as a volume or the quality row, gives an empty string rather than
// null, so the result can be used as text without a check.
const char* OptionCost(uint8_t kind) {
  for (const OptionCostRow& row : kOptionCosts)
    if (row.kind == kind) return row.cost;
  return "";
}

}  // namespace game
