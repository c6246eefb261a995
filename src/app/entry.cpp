#include "app/entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <memory>
#include <thread>

#include "app/command_line.h"
#include "app/context.h"
#include "app/services.h"
#include "app/shell.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/widgets.h"
#include "core/crash.h"
#include "core/files.h"
#include "core/log.h"
#include "core/manifest.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/save_batch.h"
#include "core/screenshot.h"
#include "core/translation.h"
#include "core/version.h"

namespace game {

namespace {

constexpr wchar_t kNoModsMessage[] =
    L"No encuentro la carpeta \x00ABmods\x00BB junto a Glimmerholt.exe: sin ella el juego no tiene sus datos.";
constexpr wchar_t kNoModsFromZip[] =
    L"Parece que lo abriste desde dentro del zip. Cierra esto, haz clic derecho en el zip, \x00AB"
    L"Extraer "
    L"todo\x2026\x00BB, y abre Glimmerholt.exe de la carpeta extra\x00EDda.";
constexpr wchar_t kNoModsUnzip[] =
    L"Descomprime el zip entero (clic derecho, \x00AB"
    L"Extraer todo\x2026\x00BB) y abre Glimmerholt.exe de esa "
    L"carpeta, con \x00ABmods\x00BB al lado. Si lo copiaste, copia la carpeta completa.";

bool OpenedFromInsideZip() {
  std::wstring lower = ExecutablePath();
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower.find(L"\\temp") != std::wstring::npos &&
         (lower.find(L".zip") != std::wstring::npos || lower.find(L"\\temp1_") != std::wstring::npos);
}

// Reads the previous run's crash marker, deletes it and answers the notice
// for the first main menu (empty when there was no crash).
std::string TakeCrashNotice() {
  const std::wstring folder = LogFolder();
  const std::wstring markerPath = folder + L"\\ultimo_fallo.txt";
  const int fd = ::open(NativePath(markerPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  char bytes[199];
  std::size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = ::read(fd, bytes + got, sizeof(bytes) - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  DeleteFile(markerPath);
  const std::size_t slash = folder.find_last_of(L'\\');
  const std::wstring folderName = slash == std::wstring::npos ? folder : folder.substr(slash + 1);
  const std::string name = NativePath(folderName + L"\\" + Utf8ToWide(bytes, got));
  Log("Hubo un cierre de golpe en la sesión anterior: %s", name.c_str());
  return "La última vez el juego se cerró de golpe: el informe está en " + name + " (mándaselo a Ulmerio)";
}

// Everything that start-up brought up and shutdown must take down, in the
// fixed order of shutdown. Every way out after the log has started goes
// through Shutdown, so no thread outlives the objects it uses.
struct RunningParts {
  const GameServices& services;
  Shell& shell;
  bool presence = false;

  void Shutdown() {
    if (presence && services.shell.stopPresence) services.shell.stopPresence();
    presence = false;
    if (services.audio.started && services.audio.started() && services.audio.stop) services.audio.stop();
    if (shell.device) {
      if (services.models.releaseMeshes) services.models.releaseMeshes(*shell.device);
      if (services.render.shutdownDevice) services.render.shutdownDevice();
    }
    shell.device = nullptr;
    if (shell.window && services.shell.destroyWindow) services.shell.destroyWindow(*shell.window);
    shell.window = nullptr;
  }
};

// What the start-up steps share.
struct Startup {
  const GameServices& services;
  CommandLine args;
  Shell& shell;
  RunningParts& running;
  std::vector<std::string> problems;
  StartupSettings settings;
  bool firstRun = false;
};

// 1. --export-models writes the models and ends before anything else.
int ExportModels(const ModelDoors& models) {
  if (models.exportModels) return models.exportModels();
  ConsoleWrite(MissingStepLine("Exportar modelos", "no trae modelos propios.") + "\n");
  return 0;
}

// 2. The mods folder and the base folder.
void FindFolders(const CommandLine& args, Shell& shell) {
  shell.modsFolder = FindModsFolder();
  shell.baseFolder = !args.saveFolder.empty() ? args.saveFolder : DirectoryOrDot(shell.modsFolder);
}

// 3. and 4. The log and the crash handler. A save folder given on the
// command line is made when it does not exist yet, or the log, the saves
// and the settings would have nowhere to go.
void StartLogAndCrashHandler(const CommandLine& args, const std::wstring& baseFolder) {
  if (!args.saveFolder.empty()) CreateDirectories(baseFolder);
  StartLog(baseFolder);
  InstallCrashHandler();
}

// A save folder where nothing can be written would lose every save in
// silence: the game says so on the console (the log may have nowhere to go
// either) and plays on as with --no-save. The server only says so. Answers
// the main menu's notice.
// A save the last run could not finish is finished (or dropped) before any
// hero or world is read, so nothing reads hero and world from two saves;
// what was found is told once, on the menu.
std::string FinishLastRunsSaves(const CommandLine& args, const std::wstring& baseFolder) {
  if (args.noSave) return {};
  std::string told;
  for (const std::string& message : FinishInterruptedSaves(CharactersFolder(baseFolder), SavesFolder(baseFolder))) {
    Log("Guardar: %s", message.c_str());
    told += (told.empty() ? "" : " · ") + message;
  }
  return told;
}

std::string PlayWithoutSavingWhereNothingCanBeWritten(CommandLine& args, const std::wstring& baseFolder) {
  if (args.noSave) return std::string();
  const std::string problem = SaveFolderProblem(baseFolder);
  if (problem.empty()) return problem;
  PrintTaggedLine(Utf8ToWide(problem), L"Glimmerholt");
  Log("Partidas: %s", problem.c_str());
  if (!args.serverMode) args.noSave = true;
  return problem;
}

// 5. Without mods the game has no data: says so (on the console for the
// server, else in a dialog unless asked to stay quiet) and answers 1.
int ReportMissingMods(const CommandLine& args) {
  const bool fromZip = OpenedFromInsideZip();
  const std::string exe = NativePath(ExecutablePath());
  Log("Falta mods: no está junto a %s%s", exe.c_str(), fromZip ? " (abierto desde dentro del zip)" : "");
  const std::wstring message = std::wstring(kNoModsMessage) + L"\n\n" + (fromZip ? kNoModsFromZip : kNoModsUnzip);
  if (args.serverMode) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ConsoleWrite(WideToUtf8(message) + "\n");
  } else {
    const char* quiet = std::getenv("GLIMMERHOLT_SIN_DIALOGOS");
    if (!quiet || !quiet[0]) PrintTaggedLine(message, L"Glimmerholt");
  }
  return 1;
}

// 6. The dedicated server's configuration; false ends start-up.
bool SetUpServer(const GameServices& services, const std::wstring& baseFolder, ServerConfig& config) {
  if (services.server.setUp) return services.server.setUp(services, baseFolder, config);
  ConsoleWrite(MissingStepLine("Servidor", "no sabe ser un servidor dedicado.") + "\n");
  return false;
}

// 7. Settings.
void LoadSettings(Startup& s) {
  const std::wstring path = s.args.noSave ? std::wstring() : s.shell.baseFolder + L"\\settings.json";
  s.firstRun = !s.args.noSave && !IsRegularFile(path);
  if (DoorFilled(s.services.shell.loadSettings, "Opciones", "no lee settings.json: valores de siempre")) {
    s.settings = s.services.shell.loadSettings(path, s.firstRun, s.problems);
  }
}

// 8. Rich presence: never for the server; with --no-save only on request.
void StartPresence(Startup& s) {
  const bool wanted = !s.args.serverMode && (!s.args.noSave || std::getenv("GLIMMERHOLT_DISCORD_IPC"));
  if (!wanted || !DoorFilled(s.services.shell.startPresence, "Discord", "no publica la partida")) return;
  s.services.shell.startPresence(s.settings.discordPresence);
  s.running.presence = true;
}

// 9. Sound, and the interface's sounds through it.
void StartSound(Startup& s) {
  const AudioDoors& audio = s.services.audio;
  if (DoorFilled(audio.start, "Sonido", "no suena")) audio.start(s.shell.modsFolder, s.settings.volumes);
  if (audio.playUiSound) SetUiSoundPlayer(audio.playUiSound);
}

// 10. The window; the server hides it at once. False when it could not be
// made.
bool OpenWindow(Startup& s) {
  const ShellDoors& doors = s.services.shell;
  if (!DoorFilled(doors.createWindow, "Ventana", "no abre ventana; sigue sin ella")) return true;
  s.shell.window = doors.createWindow(L"Glimmerholt");
  if (!s.shell.window) {
    PrintTaggedLine(std::wstring(L"Error al inicializar la ventana."), L"Glimmerholt Error");
    return false;
  }
  if (s.args.serverMode && doors.hideWindow) doors.hideWindow(*s.shell.window);
  return true;
}

// 11. The render device, always OpenGL 3.3 whatever the backend setting
// says: it is the only one there is here. False when it could not be made.
bool CreateDevice(Startup& s) {
  const RenderDoors& render = s.services.render;
  if (!s.shell.window || !render.createDevice) {
    LogMissingStep("Gráficos", "no dibuja");
    return true;
  }
  const SettingsFile* settings = s.services.shell.settingsFile ? s.services.shell.settingsFile() : nullptr;
  s.shell.device = render.createDevice(*s.shell.window, settings);
  if (!s.shell.device) {
    PrintTaggedLine(std::wstring(L"No se pudo inicializar ni Direct3D 11 ni OpenGL 3.3."), L"Glimmerholt Error");
    return false;
  }
  if (s.services.shell.setGuiScale) s.services.shell.setGuiScale(*s.shell.window, s.settings.guiScale);
  Log("Gráficos: %s", render.deviceName ? render.deviceName() : "OpenGL 3.3");
  return true;
}

// 11b. A first start fits the preset to the card now that it is known:
// the settings were read before there was a window. The dedicated server
// draws nothing and keeps its view distance. Answers the player's notice.
std::string FitFirstRunToTheCard(Startup& s) {
  if (!s.firstRun) return {};
  SettingsFile* file = s.services.shell.settingsFile ? s.services.shell.settingsFile() : nullptr;
  if (s.args.serverMode || !s.shell.device || !s.services.render.fitFirstRunToTheCard || file == nullptr) {
    Log("Primer arranque: %s -> preset %s", "tarjeta desconocida", "Media");
    return {};
  }
  return s.services.render.fitFirstRunToTheCard(*file);
}

// 12. A crash on purpose, to try the crash reports.
void CrashWhenAsked(const CommandLine& args) {
  if (!args.forceCrash) return;
  Log("--forzar-fallo: cayendo a propósito");
  std::raise(SIGSEGV);
}

// 13. The device follows the window's size.
void FollowWindowSize(const GameServices& services, const Shell& shell) {
  if (!shell.window || !shell.device || !services.shell.setResizeCallback || !services.render.resizeDevice) return;
  services.shell.setResizeCallback(*shell.window,
                                   [&services](uint32_t w, uint32_t h) { services.render.resizeDevice(w, h); });
}

// 14. Language: the command line, then GLIMMERHOLT_LANG, then the settings.
void ChooseLanguage(Startup& s) {
  std::string language = s.args.language;
  if (language.empty()) {
    const char* env = std::getenv("GLIMMERHOLT_LANG");
    if (env && env[0]) language = env;
  }
  if (language.empty()) language = s.settings.language;
  const bool english = StartLanguage(language, s.shell.modsFolder, s.problems);
  Log("Idioma: %s", english ? "English" : "Español");
}

// 15. The glyph font and the three interface batches. 16. The menu sky.
void PrepareDrawing(Startup& s) {
  Shell& shell = s.shell;
  LoadGlyphFontFromMods(shell.font, shell.modsFolder);
  if (shell.device && s.services.render.uploadFont) s.services.render.uploadFont(shell.font);
  shell.ui.SetFont(shell.font);
  shell.backdropUi.SetFont(shell.font);
  shell.overlayUi.SetFont(shell.font);
  if (DoorFilled(s.services.frontEnd.menuStars, "Menú", "no dibuja el cielo")) {
    shell.stars = s.services.frontEnd.menuStars();
  }
}

// 17. Captured frames are saved beside the mods folder.
ScreenshotFn ScreenshotSaver(const std::wstring& modsFolder) {
  return [&modsFolder](const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h) -> std::string {
    std::string relative;
    if (!SaveScreenshotBmp(modsFolder, pixels, w, h, relative)) return "No se pudo guardar la captura";
    return "Captura guardada: " + relative;
  };
}

// 18. The loading screen, drawn from inside the file reads, for everything
// but the server. Null when there is none.
LoadingScreen* ShowLoadingScreen(Startup& s, ScreenContext& screen, StartupProgress& progress) {
  const FrontEndDoors& frontEnd = s.services.frontEnd;
  if (frontEnd.drawLoadingScreen) {
    progress.draw = [&frontEnd](LoadingScreen& loading, const std::string& label, const std::string&, float bar) {
      frontEnd.drawLoadingScreen(loading, label.c_str(), bar);
    };
  }
  if (s.args.serverMode || !s.shell.window || !s.shell.device || !frontEnd.showLoadingScreen) return nullptr;
  LoadingScreen* loading = frontEnd.showLoadingScreen(screen, s.shell.modsFolder, s.firstRun, s.problems);
  // The file reads of the loading redraw the screen: the hook's pointer
  // first, then the thread, then the function.
  progress.screen = loading;
  if (loading) {
    ReadHookUser = &progress;
    MainThreadId = std::this_thread::get_id();
    ReadHook = &ShowStartupProgress;
  }
  return loading;
}

// 19. The game's data, in named steps. 20. Loading is over.
void LoadGameData(Startup& s, AppContext& app, StartupProgress& progress, bool loadingShown) {
  const GameServices& services = s.services;
  const std::wstring& mods = s.shell.modsFolder;
  const wchar_t* const dataFolders[] = {L"items",   L"equipment", L"recipes",    L"furniture",
                                        L"farming", L"fishing",   L"combat",     L"progression",
                                        L"races",   L"skills",    L"structures", L"dungeons"};
  const wchar_t* const modelFolders[] = {L"models"};
  const wchar_t* const creatureFolders[] = {L"mobs", L"factions", L"villagers", L"races"};
  progress.BeginStep("Leyendo los datos", CountModFiles(mods, dataFolders, std::size(dataFolders)), 0.0f, 0.1f);
  uint32_t itemCount = 0;
  if (DoorFilled(services.content.loadDataFiles, "Datos", "no lee objetos, recetas ni criaturas")) {
    itemCount = services.content.loadDataFiles(app, s.problems);
  }
  if (services.content.terrainRuleProblems) services.content.terrainRuleProblems(s.problems);
  if (DoorFilled(services.structures.load, "Estructuras", "no genera aldeas, ciudades ni mazmorras")) {
    services.structures.load(s.problems);
  }
  const uint32_t modelFiles = CountModFiles(mods, modelFolders, std::size(modelFolders));
  progress.BeginStep("Cargando modelos y criaturas",
                     itemCount + modelFiles + CountModFiles(mods, creatureFolders, std::size(creatureFolders)), 0.1f,
                     0.6f);
  if (DoorFilled(services.models.loadModels, "Modelos", "no carga modelos ni criaturas")) {
    services.models.loadModels(app, s.problems);
  }
  progress.BeginStep("Preparando los modelos", modelFiles, 0.6f, 1.0f);
  if (services.models.prepareModels && s.shell.device) services.models.prepareModels(app);
  progress.BeginStep("Listo", 1, 1.0f, 1.0f);

  ReadHook = nullptr;
  if (loadingShown) Log("Arranque: %s (%u pulsos)", progress.timings.c_str(), ReadPulseCount.load());
}

// 21. The mods manifest is scanned on its first use and kept for the run;
// the problems of start-up go to the log.
void FinishContext(Startup& s, AppContext& app, std::unique_ptr<ModsManifest>& manifest) {
  const std::wstring& mods = s.shell.modsFolder;
  app.modsManifest = [&manifest, &mods]() -> const ModsManifest& {
    if (!manifest) manifest = std::make_unique<ModsManifest>(ScanMods(mods));
    return *manifest;
  };
  const std::string modsUtf8 = NativePath(mods);
  Log("Mods: %s (%u problemas al cargar)", modsUtf8.c_str(), static_cast<unsigned>(s.problems.size()));
  for (std::size_t i = 0; i < s.problems.size() && i < 40; ++i) Log("  mods: %s", s.problems[i].c_str());
}

// 23. The hero to play.
std::string FirstHero(const SessionDoors& session, AppContext& app, const std::wstring& baseFolder) {
  const std::string hero = "Jugador";
  if (!session.firstHeroName) return hero;
  return AcceptHeroName(session.firstHeroName(CharactersFolder(baseFolder), app), hero);
}

// 24. The dedicated server, to the end of the process.
[[noreturn]] void RunServer(Startup& s, AppContext& app, ServerConfig& config) {
  if (DoorFilled(s.services.server.run, "Servidor", "no sabe ser un servidor dedicado")) {
    s.services.server.run(s.services, app, config);
  }
  s.running.Shutdown();
  // The console reader and the commands-file watcher are detached and may
  // still be waiting for a line: end here without destroying the
  // process-wide objects they could touch. Only the output streams are
  // flushed: the reader holds standard input's lock while it waits, and a
  // flush of every stream would wait for it forever.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace

int GlimmerholtMain(int argc, char** argv) { return GlimmerholtMain(argc, argv, GameServices()); }

int GlimmerholtMain(int argc, char** argv, const GameServices& services) {
  CommandLine args = ParseCommandLine(argc, argv);
  if (args.exportModels) return ExportModels(services.models);

  Shell shell;
  FindFolders(args, shell);
  StartLogAndCrashHandler(args, shell.baseFolder);
  if (shell.modsFolder.empty()) return ReportMissingMods(args);
  const std::string unwritable = PlayWithoutSavingWhereNothingCanBeWritten(args, shell.baseFolder);
  const std::string interrupted = FinishLastRunsSaves(args, shell.baseFolder);
  ServerConfig serverConfig;
  if (args.serverMode && !SetUpServer(services, shell.baseFolder, serverConfig)) return 1;

  RunningParts running{services, shell};
  Startup s{services, args, shell, running, {}, {}, false};
  LoadSettings(s);
  StartPresence(s);
  StartSound(s);
  if (!OpenWindow(s) || !CreateDevice(s)) {
    FitFirstRunToTheCard(s);  // no card: the log still says the first start's preset
    running.Shutdown();
    return 1;
  }
  const std::string cardNotice = FitFirstRunToTheCard(s);
  CrashWhenAsked(args);
  FollowWindowSize(services, shell);
  ChooseLanguage(s);
  PrepareDrawing(s);

  const ScreenshotFn screenshot = ScreenshotSaver(shell.modsFolder);
  ScreenContext loadingContext{&shell, screenshot};
  StartupProgress progress;
  LoadingScreen* loadingScreen = ShowLoadingScreen(s, loadingContext, progress);
  AppContext app;
  app.shell = &shell;
  app.problems = &s.problems;
  app.noSave = args.noSave;
  if (services.shell.settingsFile) app.settings = services.shell.settingsFile();
  LoadGameData(s, app, progress, loadingScreen != nullptr);
  std::unique_ptr<ModsManifest> manifest;
  FinishContext(s, app, manifest);
  app.notice = TakeCrashNotice();  // 22. The last run's crash, told once.
  if (!unwritable.empty()) app.notice = app.notice.empty() ? unwritable : unwritable + " · " + app.notice;
  if (!interrupted.empty()) app.notice = app.notice.empty() ? interrupted : interrupted + " · " + app.notice;
  if (!cardNotice.empty()) app.notice = app.notice.empty() ? cardNotice : cardNotice + " · " + app.notice;
  const std::string heroName = FirstHero(services.session, app, shell.baseFolder);

  if (args.serverMode) RunServer(s, app, serverConfig);
  const bool closedWhileLoading =
      loadingScreen && services.frontEnd.loadingScreenClosed && services.frontEnd.loadingScreenClosed(*loadingScreen);
  if (!closedWhileLoading && DoorFilled(services.frontEnd.runMenus, "Menú", "no tiene menús; el juego se cierra")) {
    services.frontEnd.runMenus(services, app, heroName, screenshot);
  }
  running.Shutdown();
  return 0;
}

}  // namespace game
