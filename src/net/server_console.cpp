/*
 * Handles the server's text input: the first setup questions, typed commands and commands left in
 * a file. RunFirstTimeSetup fills the config through the Ask functions, which supply the fallback
 * for an empty answer. ReadStdinCommands and WatchCommandsFile are endless loops, and both sources
 * end in PushServerCommand with trimmed, non-empty lines.
 */
#include "net/server_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/control_chars.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "net/server_setup.h"
#include "persist/saved_worlds.h"
#include "persist/world_info.h"

namespace game::server {

namespace {

constexpr uint64_t kCommandsFileMax = 1048576;
constexpr const char* kDifficultyNames[5] = {"peaceful", "normal", "medium", "hard", "hardcore"};

// What the terminal looked like before a password question turned its echo
// off; a Ctrl+C in the middle of the question puts it back before the
// process ends, so the operator's shell does not stay blind.
struct termios g_savedTerminal;
// Set only while g_savedTerminal holds settings to put back; the signal handler reads it.
volatile sig_atomic_t g_terminalSaved = 0;

// After the terminal is restored the default action is put back and the signal raised again, so
// the process still ends by that signal.
void RestoreTerminalAndDie(int signal) {
  if (g_terminalSaved) (void)tcsetattr(0, TCSANOW, &g_savedTerminal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

std::string ReadAnswer() {
  std::string line;
  // A read that brings no line counts as an empty answer, so Ask gives its fallback.
  if (ConsoleReadLine(line) != ConsoleLine::Line) line.clear();
  return TrimLine(line);
}

std::string Prompt(const std::string& question, const std::string& fallback) {
  return question + (fallback.empty() ? std::string() : " [" + fallback + "]") + ": ";
}

// The whole answer as a base-10 number from 1 to `most`, else 0.
uint32_t NumberFrom(const std::string& answer, uint32_t most) {
  // 0 can stand for a bad answer because the accepted numbers begin at 1.
  if (answer.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(answer.c_str(), &end, 10);
  // The end pointer must reach the end of the text, so "3x" gives 0, and errno catches a number
  // too large for the type. With a limit of 7, "8" gives 0 as well.
  if (errno != 0 || end == nullptr || *end != '\0' || value == 0 || value > most) return 0;
  return static_cast<uint32_t>(value);
}

// The saved worlds that could be read: an existing one is chosen by number
// (true, config.world set) or a new one is asked for (false).
bool ChooseSavedWorld(const std::wstring& savesFolder, ServerConfig& config) {
  std::vector<SavedWorldEntry> all;
  ListSavedWorlds(all, savesFolder);
  std::vector<const SavedWorldEntry*> worlds;
  // The pointers lead into `all`, which must not change while `worlds` is in use.
  for (const SavedWorldEntry& e : all)
    if (e.status == LoadResult::Loaded) worlds.push_back(&e);
  if (worlds.empty()) return false;
  ConsoleWrite("Mundos guardados:\n");
  for (size_t i = 0; i < worlds.size(); ++i) {
    ConsoleWrite("  " + std::to_string(i + 1) + ") " + TerminalSafe(worlds[i]->DisplayName()) + "  (" +
                 TerminalSafe(worlds[i]->folderName) + ")\n");
  }
  for (;;) {
    const std::string answer = Ask("Número del mundo, o N para uno nuevo", "N");
    if (answer == "N" || answer == "n") return false;
    const uint32_t chosen = NumberFrom(answer, static_cast<uint32_t>(worlds.size()));
    if (chosen != 0) {
      // The printed list starts at 1 and the vector at 0.
      config.world = worlds[chosen - 1]->folderName;
      return true;
    }
    ConsoleWrite("  Escribe un número de la lista o N.\n");
  }
}

void AskCommonQuestions(ServerConfig& config) {
  config.maxPlayers = static_cast<int>(AskNumber("Máximo de jugadores", 7, 7));
  config.password = AskSecret("Contraseña (vacío = sin contraseña)");
  ConsoleWrite("Dificultad mínima del mundo: 1) Pacífico  2) Normal  3) Media  4) Difícil  5) Hardcore\n");
  // Answers 1 to 5 become indexes 0 to 4, so the fallback 2 picks "normal".
  config.difficulty = kDifficultyNames[AskNumber("Dificultad", 5, 2) - 1];
  config.pvp = AskYesNo("¿PvP entre jugadores que lo acepten?", false);
}

bool CreateServerWorld(const std::wstring& savesFolder, ServerConfig& config) {
  WorldInfo info;
  info.name = Ask("Nombre del mundo nuevo", "Servidor");
  const std::string seedText = Ask("Semilla (vacío = al azar)", "");
  // The typed text is stored only when it yielded the seed; otherwise the seed is a random one and
  // seedText is left alone.
  if (ParseSeedText(seedText, info.seed)) {
    info.seedText = seedText;
  } else {
    info.seed = MakeRandomSeed();
  }
  info.generatorVersion = kCurrentGeneratorVersion;
  // For "peaceful" the world keeps the default minimum that WorldInfo starts with.
  if (config.difficulty != "peaceful") info.minDifficulty = config.difficulty;
  std::wstring folder;
  std::string error;
  if (!CreateWorld(savesFolder, info, folder, error)) {
    ConsoleWrite("No se pudo crear el mundo: " + error + "\n");
    return false;
  }
  config.world = LeafNameUtf8(folder);
  ConsoleWrite("Mundo creado: " + TerminalSafe(info.name) + " (semilla " + std::to_string(info.seed) + ")\n");
  return true;
}

// Why the file as `st` describes it may not be read; empty when it may.
std::string FileProblem(const struct stat& st, const std::string& name) {
  // TakeCommandsFile passes what lstat saw, so a symbolic link is refused here as not being a
  // regular file.
  if (!S_ISREG(st.st_mode)) return name + " no es un fichero normal: no se lee";
  if (st.st_uid != ::geteuid()) {
    return name + " es de otro usuario (uid " + std::to_string(st.st_uid) + "): no se lee";
  }
  if ((st.st_mode & S_IWOTH) != 0) return name + " lo puede escribir cualquiera: no se lee (quítale ese permiso)";
  // A file of exactly 1048576 bytes still passes.
  if (static_cast<uint64_t>(st.st_size) > kCommandsFileMax) return name + " pasa de 1 MiB: no se lee";
  return std::string();
}

// Reads the moved file through one descriptor, checked again on what was
// actually opened.
std::string ReadMovedFile(const std::string& native, const std::string& name, std::string& text) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting if the
  // name is now a pipe.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return name + ": " + FileErrorText(errno);
  struct stat st;
  std::string problem = ::fstat(fd, &st) != 0 ? name + ": " + FileErrorText(errno) : FileProblem(st, name);
  char buffer[65536];
  while (problem.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = name + ": " + FileErrorText(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Counted again while reading, because the file may have grown since fstat gave its size.
    if (text.size() > kCommandsFileMax) problem = name + " pasa de 1 MiB: no se lee";
  }
  ::close(fd);
  // After a problem the caller gets no part of the text, so half a file is never queued.
  if (!problem.empty()) text.clear();
  return problem;
}

uint32_t QueueLines(const std::string& text) {
  uint32_t queued = 0;
  size_t start = 0;
  // A text ending in a newline gives one last empty piece, which is skipped; "a\n\nb" queues two
  // lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    const std::string line = TrimLine(piece);
    if (!line.empty()) {
      PushServerCommand(line);
      ++queued;
    }
    start = end + 1;
  }
  return queued;
}

}  // namespace

// The trailing blanks are cut from the caller's string itself, the leading ones only from the
// result: " hi " becomes " hi" in `line`, and "hi" is returned.
std::string TrimLine(std::string& line) {
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' || line[end - 1] == '\n'))
    --end;
  line.resize(end);
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

std::string TerminalSafe(std::string_view text) {
  // The check runs on whole characters, not on the single bytes of a UTF-8 sequence.
  std::wstring wide = Utf8ToWide(text.data(), text.size());
  for (wchar_t& c : wide) {
    if (IsControlCharacter(static_cast<uint32_t>(c))) c = L'?';
  }
  return WideToUtf8(wide);
}

std::string Ask(const std::string& question, const std::string& fallback) {
  ConsoleWrite(Prompt(question, fallback));
  const std::string answer = ReadAnswer();
  return answer.empty() ? fallback : answer;
}

std::string AskSecret(const std::string& question) {
  struct termios quiet;
  // When input is not a terminal there is no echo to turn off, so the question is asked the
  // ordinary way. The same condition fills g_savedTerminal, which the handler needs before it is
  // installed.
  if (!::isatty(0) || tcgetattr(0, &g_savedTerminal) != 0) return Ask(question, "");
  g_terminalSaved = 1;
  struct sigaction restore {
  }, oldInt{}, oldTerm{};
  restore.sa_handler = &RestoreTerminalAndDie;
  sigemptyset(&restore.sa_mask);
  // Both handlers are in place before the echo goes off, so an interrupt during the question finds
  // them ready.
  sigaction(SIGINT, &restore, &oldInt);
  sigaction(SIGTERM, &restore, &oldTerm);
  quiet = g_savedTerminal;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
  (void)tcsetattr(0, TCSAFLUSH, &quiet);
  ConsoleWrite(Prompt(question, ""));
  const std::string answer = ReadAnswer();
  (void)tcsetattr(0, TCSANOW, &g_savedTerminal);
  // Cleared only after the old settings are back; the former handlers return last.
  g_terminalSaved = 0;
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  return answer;
}

// The fallback must lie between 1 and `most`, or an empty answer would repeat the question without
// end.
uint32_t AskNumber(const std::string& question, uint32_t most, uint32_t fallback) {
  const std::string range = " (1-" + std::to_string(most) + ")";
  for (;;) {
    const uint32_t value = NumberFrom(Ask(question + range, std::to_string(fallback)), most);
    if (value != 0) return value;
    ConsoleWrite("  Escribe un número de 1 a " + std::to_string(most) + ".\n");
  }
}

bool AskYesNo(const std::string& question, bool fallback) {
  for (;;) {
    const std::string a = Ask(question + " (S/N)", fallback ? "S" : "N");
    if (a == "S" || a == "s" || a == "Si" || a == "si" || a == "Sí" || a == "sí") return true;
    if (a == "N" || a == "n" || a == "No" || a == "no") return false;
    ConsoleWrite("  Responde S o N.\n");
  }
}

bool RunFirstTimeSetup(const std::wstring& savesFolder, ServerConfig& config) {
  ConsoleWrite("\n=== Glimmerholt · Servidor ===\n");
  ConsoleWrite(
      "Primera vez: unas preguntas. Las respuestas se guardan en servidor.json (bórralo para volver a "
      "empezar).\n\n");
  const bool existing = ChooseSavedWorld(savesFolder, config);
  AskCommonQuestions(config);
  // A new world is made last because CreateServerWorld reads the difficulty that
  // AskCommonQuestions sets.
  return existing || CreateServerWorld(savesFolder, config);
}

void ReadStdinCommands() {
  for (;;) {
    std::string line;
    const ConsoleLine got = ConsoleReadLine(line);
    // A Ctrl+D on the terminal ends one read, not the console.
    if (got == ConsoleLine::End) std::clearerr(stdin);
    const std::string command = TrimLine(line);
    if (got == ConsoleLine::Line && !command.empty()) {
      PushServerCommand(command);
    } else {
      // The pause keeps an ended input from spinning the loop; a blank line waits as well.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

std::wstring DoneCommandsPath(const std::wstring& commandsPath) {
  // The last four characters go whatever they are: "comandos.txt" gives "comandos_hechas.txt", and
  // a shorter path leaves only the suffix.
  const size_t keep = commandsPath.size() >= 4 ? commandsPath.size() - 4 : 0;
  return commandsPath.substr(0, keep) + L"_hechas.txt";
}

// Returns how many lines were queued. `lastProblem` carries the last logged problem from call to
// call, so the caller must keep it for a lasting problem to be logged once.
uint32_t TakeCommandsFile(const std::wstring& commandsPath, std::string& lastProblem) {
  const std::string native = NativePath(commandsPath);
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) {
    // With the file gone the memory is cleared, so the same problem is logged anew if it comes
    // back.
    lastProblem.clear();
    return 0;
  }
  const std::string name = LeafNameUtf8(commandsPath);
  std::string text;
  std::string problem = FileProblem(st, name);
  if (problem.empty()) {
    // Moved first, so that a line is never run twice, and only the moved
    // file is read: when it cannot be moved nothing is queued.
    const std::wstring done = DoneCommandsPath(commandsPath);
    // The rename replaces the file left by an earlier batch, so only the latest one remains.
    if (::rename(native.c_str(), NativePath(done).c_str()) != 0) {
      problem = "no se pudo mover " + name + " a " + LeafNameUtf8(done) + " (" + FileErrorText(errno) + "): no se lee";
    } else {
      SyncDirectoryOf(done, true);
      // If this read fails the file has already been moved, so the next call does not try it
      // again.
      problem = ReadMovedFile(NativePath(done), name, text);
    }
  }
  if (!problem.empty()) {
    if (problem != lastProblem) Log("Servidor: %s", TerminalSafe(problem).c_str());
    lastProblem = problem;
    return 0;
  }
  lastProblem.clear();
  return QueueLines(text);
}

void WatchCommandsFile(const std::wstring& commandsPath) {
  // An empty path means there is no file to watch, and the function returns at once.
  if (commandsPath.empty()) return;
  std::string lastProblem;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    TakeCommandsFile(commandsPath, lastProblem);
  }
}

}  // namespace game::server
