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
#include "app/menu_loop.h"
#include "app/menu_stars.h"
#include "app/dedicated_server.h"
#include "app/server_setup.h"
#include "app/services.h"
#include "app/startup_progress.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/crash.h"
#include "core/files.h"
#include "core/log.h"
#include "core/manifest.h"
#include "core/mods_folder.h"
#include "core/paths.h"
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

void WriteOut(const std::string& text) { ConsoleWrite(text.size(), text.data()); }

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
  const std::string name = WideToUtf8(folderName + L"\\" + Utf8ToWide(bytes, got));
  Log("Hubo un cierre de golpe en la sesión anterior: %s", name.c_str());
  return "La última vez el juego se cerró de golpe: el informe está en " + name + " (mándaselo a Ulmerio)";
}

// Everything that start-up brought up and shutdown must take down, in the
// fixed order of shutdown. Every way out after the log has started goes
// through Shutdown, so no thread outlives the objects it uses.
struct RunningParts {
  const GameServices* services = nullptr;
  bool presence = false;
  PlatformWindow* window = nullptr;
  bool device = false;

  void Shutdown() {
    if (presence && services->stopPresence) services->stopPresence();
    presence = false;
    if (services->audioStarted && services->audioStarted() && services->stopAudio) services->stopAudio();
    if (device && services->shutdownDevice) services->shutdownDevice();
    device = false;
    if (window && services->destroyWindow) services->destroyWindow(*window);
    window = nullptr;
  }
};

}  // namespace

int GlimmerholtMain(int argc, char** argv) { return GlimmerholtMain(argc, argv, GameServices()); }

int GlimmerholtMain(int argc, char** argv, const GameServices& services) {
  // 1. Command line.
  const CommandLine args = ParseCommandLine(argc, argv);
  if (args.exportModels) {
    if (services.exportModels) return services.exportModels();
    WriteOut("Exportar modelos: esta versión todavía no trae modelos propios.\n");
    return 0;
  }

  // 2. Folders.
  std::vector<std::string> problems;
  const std::wstring modsFolder = FindModsFolder();
  const std::wstring baseFolder = !args.saveFolder.empty() ? args.saveFolder : DirectoryOrDot(modsFolder);

  // 3. and 4. The log and the crash handler. A save folder given on the
  // command line is made when it does not exist yet, or the log, the saves
  // and the settings would have nowhere to go.
  if (!args.saveFolder.empty()) CreateDirectories(baseFolder);
  StartLog(baseFolder);
  InstallCrashHandler();

  // 5. Without mods the game has no data.
  if (modsFolder.empty()) {
    const bool fromZip = OpenedFromInsideZip();
    const std::string exe = WideToUtf8(ExecutablePath());
    Log("Falta mods: no está junto a %s%s", exe.c_str(), fromZip ? " (abierto desde dentro del zip)" : "");
    const std::wstring message = std::wstring(kNoModsMessage) + L"\n\n" + (fromZip ? kNoModsFromZip : kNoModsUnzip);
    if (args.serverMode) {
      std::setvbuf(stdout, nullptr, _IOLBF, 0);
      WriteOut(WideToUtf8(message) + "\n");
    } else {
      const char* quiet = std::getenv("GLIMMERHOLT_SIN_DIALOGOS");
      if (!quiet || !quiet[0]) PrintTaggedLine(message, L"Glimmerholt");
    }
    return 1;
  }

  // 6. The dedicated server's configuration.
  ServerConfig serverConfig;
  if (args.serverMode && !SetUpDedicatedServer(services, baseFolder, serverConfig)) return 1;

  // 7. Settings.
  const std::wstring settingsPath = args.noSave ? std::wstring() : baseFolder + L"\\settings.json";
  const bool firstRun = !args.noSave && !IsRegularFile(settingsPath);
  StartupSettings settings;
  if (services.loadSettings) {
    settings = services.loadSettings(settingsPath, firstRun, problems);
  } else {
    Log("Opciones: valores de siempre (esta versión todavía no lee settings.json)");
  }

  RunningParts running;
  running.services = &services;

  // 8. Rich presence: never for the server; with --no-save only on request.
  const bool presenceWanted = !args.serverMode && (!args.noSave || std::getenv("GLIMMERHOLT_DISCORD_IPC"));
  if (presenceWanted) {
    if (services.startPresence) {
      services.startPresence(settings.discordPresence);
      running.presence = true;
    } else {
      Log("Discord: esta versión todavía no publica la partida");
    }
  }

  // 9. Sound.
  if (services.startAudio) {
    services.startAudio(modsFolder, settings.volumes);
  } else {
    Log("Sonido: esta versión todavía no suena");
  }

  // 10. The window; the server hides it at once.
  if (services.createWindow) {
    running.window = services.createWindow(L"Glimmerholt");
    if (!running.window) {
      PrintTaggedLine(std::wstring(L"Error al inicializar la ventana."), L"Glimmerholt Error");
      running.Shutdown();
      return 1;
    }
    if (args.serverMode && services.hideWindow) services.hideWindow(*running.window);
  } else {
    Log("Ventana: esta versión todavía no abre ventana; sigue sin ella");
  }

  // 11. The render device, always OpenGL 3.3 whatever the backend setting
  // says: it is the only one there is here.
  if (running.window && services.createDevice) {
    if (!services.createDevice(*running.window)) {
      PrintTaggedLine(std::wstring(L"No se pudo inicializar ni Direct3D 11 ni OpenGL 3.3."), L"Glimmerholt Error");
      running.Shutdown();
      return 1;
    }
    running.device = true;
    if (services.setGuiScale) services.setGuiScale(*running.window, settings.guiScale);
    Log("Gráficos: %s", services.deviceName ? services.deviceName() : "OpenGL 3.3");
  } else {
    Log("Gráficos: esta versión todavía no dibuja");
  }

  // 12. A crash on purpose, to try the crash reports.
  if (args.forceCrash) {
    Log("--forzar-fallo: cayendo a propósito");
    std::raise(SIGSEGV);
  }

  // 13. The device follows the window's size.
  if (running.window && running.device && services.setResizeCallback && services.resizeDevice) {
    services.setResizeCallback(*running.window, [&services](uint32_t w, uint32_t h) { services.resizeDevice(w, h); });
  }

  // 14. Language.
  std::string language = args.language;
  if (language.empty()) {
    const char* env = std::getenv("GLIMMERHOLT_LANG");
    if (env && env[0]) language = env;
  }
  if (language.empty()) language = settings.language;
  const bool english = services.loadLanguage ? services.loadLanguage(language, modsFolder, problems)
                                             : StartLanguage(language, modsFolder, problems);
  Log("Idioma: %s", english ? "English" : "Español");

  // 15. The glyph font and the three interface batches.
  GlyphFont font;
  LoadGlyphFontFromMods(font, modsFolder);
  if (running.device && services.uploadFont) services.uploadFont(font);
  UiBatch ui;
  UiBatch backdropUi;
  UiBatch overlayUi;
  ui.SetFont(font);
  backdropUi.SetFont(font);
  overlayUi.SetFont(font);

  // 16. The menu sky.
  std::vector<MenuStar> stars = MakeMenuStars();

  // 17. The loading screen's context and the loading steps.
  ScreenshotFn screenshot = [&services, &modsFolder](const std::vector<uint8_t>& pixels, uint32_t w,
                                                     uint32_t h) -> std::string {
    if (services.saveScreenshot) return services.saveScreenshot(modsFolder, pixels, w, h);
    std::string relative;
    if (!SaveScreenshotBmp(modsFolder, pixels, w, h, relative)) return "No se pudo guardar la captura";
    return "Captura guardada: " + relative;
  };
  ScreenContext loadingContext{running.window, services.device, &backdropUi, &ui, &stars, &font, screenshot};
  StartupProgress progress;
  if (services.drawLoadingScreen) {
    progress.draw = [&services](LoadingScreen& screen, const std::string& label, const std::string&, float bar) {
      services.drawLoadingScreen(screen, label.c_str(), bar);
    };
  }

  // 18. The loading screen, drawn from inside the file reads.
  LoadingScreen* loadingScreen = nullptr;
  if (!args.serverMode && running.window && running.device && services.showLoadingScreen) {
    loadingScreen = services.showLoadingScreen(loadingContext, modsFolder, firstRun, problems);
    // The file reads of the loading redraw the screen: the hook's pointer
    // first, then the thread, then the function.
    progress.screen = loadingScreen;
    if (loadingScreen) {
      ReadHookUser = &progress;
      MainThreadId = std::this_thread::get_id();
      ReadHook = &ShowStartupProgress;
    }
  }

  AppContext app;
  app.window = running.window;
  app.device = services.device;
  app.modsFolder = &modsFolder;
  app.baseFolder = &baseFolder;
  app.problems = &problems;
  app.font = &font;
  app.ui = &ui;
  app.backdropUi = &backdropUi;
  app.overlayUi = &overlayUi;
  app.stars = &stars;
  app.noSave = args.noSave;
  if (services.settingsFile) app.settings = services.settingsFile();

  // 19. The game's data, in named steps.
  const wchar_t* const dataFolders[] = {L"items",   L"equipment", L"recipes",     L"furniture", L"farming",
                                        L"fishing", L"combat",    L"progression", L"races",     L"skills"};
  const wchar_t* const modelFolders[] = {L"models"};
  const wchar_t* const creatureFolders[] = {L"mobs", L"factions", L"villagers", L"races"};
  progress.BeginStep("Leyendo los datos", CountModFiles(modsFolder, dataFolders, std::size(dataFolders)), 0.0f, 0.1f);
  uint32_t itemCount = 0;
  if (services.loadDataFiles) {
    itemCount = services.loadDataFiles(app, problems);
  } else {
    Log("Datos: esta versión todavía no lee objetos, recetas ni criaturas");
  }
  const uint32_t modelFiles = CountModFiles(modsFolder, modelFolders, std::size(modelFolders));
  progress.BeginStep("Cargando modelos y criaturas",
                     itemCount + modelFiles + CountModFiles(modsFolder, creatureFolders, std::size(creatureFolders)),
                     0.1f, 0.6f);
  if (services.loadModels) {
    services.loadModels(app, problems);
  } else {
    Log("Modelos: esta versión todavía no carga modelos ni criaturas");
  }
  progress.BeginStep("Preparando los modelos", modelFiles, 0.6f, 1.0f);
  if (services.prepareModels && running.device) services.prepareModels(app);
  progress.BeginStep("Listo", 1, 1.0f, 1.0f);

  // 20. Loading is over.
  ReadHook = nullptr;
  if (loadingScreen) {
    Log("Arranque: %s (%u pulsos)", progress.timings.c_str(), ReadPulseCount.load());
  }

  // 21. The application context is complete.
  // The mods manifest is scanned on its first use and kept for the run.
  std::unique_ptr<ModsManifest> manifest;
  app.modsManifest = services.modsManifest;
  if (!app.modsManifest) {
    app.modsManifest = [&manifest, &modsFolder]() -> const ModsManifest& {
      if (!manifest) manifest = std::make_unique<ModsManifest>(ScanMods(modsFolder));
      return *manifest;
    };
  }
  const std::string modsUtf8 = WideToUtf8(modsFolder);
  Log("Mods: %s (%u problemas al cargar)", modsUtf8.c_str(), static_cast<unsigned>(problems.size()));
  for (std::size_t i = 0; i < problems.size() && i < 40; ++i) Log("  mods: %s", problems[i].c_str());

  // 22. The last run's crash, told once.
  app.notice = TakeCrashNotice();

  // 23. The hero to play.
  std::string heroName = "Jugador";
  if (services.firstHeroName) {
    heroName = AcceptHeroName(services.firstHeroName(CharactersFolder(baseFolder), app), heroName);
  }

  // 24. The dedicated server or the menus.
  if (args.serverMode) {
    RunDedicatedServer(services, app, serverConfig);
    running.Shutdown();
    // The console reader and the commands-file watcher are detached and may
    // still be waiting for a line: end here without destroying the
    // process-wide objects they could touch.
    std::fflush(nullptr);
    std::_Exit(0);
  }

  const bool closedWhileLoading =
      loadingScreen && services.loadingScreenClosed && services.loadingScreenClosed(*loadingScreen);
  if (!closedWhileLoading) RunMenuLoop(services, app, heroName, screenshot);
  running.Shutdown();
  return 0;
}

}  // namespace game
