#pragma once

// The dedicated server's console: the first-run questions that write
// servidor.json, and the two readers that feed the command queue, one on
// standard input (only when it is a terminal), one on servidor_ordenes.txt
// in the base folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/context.h"

namespace game::server {

// Removes trailing spaces, tabs, CR and LF from `line` itself and returns it
// without its leading spaces and tabs.
std::string TrimLine(std::string& line);

// A peer's or the operator's text as it may reach the terminal and the log:
// every control character (IsControlCharacter: C0, DEL and C1) becomes '?',
// and a byte that starts no UTF-8 character becomes U+FFFD.
std::string TerminalSafe(std::string_view text);

// "question [default]: ", one line read and trimmed; the default for an
// empty line or the end of input.
std::string Ask(const std::string& question, const std::string& fallback);
// Ask for a password: the typed characters are not shown on a terminal.
std::string AskSecret(const std::string& question);
// A number from 1 to `most` (single digits), asked again until one is given.
uint32_t AskNumber(const std::string& question, uint32_t most, uint32_t fallback);
// S/N, asked again until the answer is one of the accepted words.
bool AskYesNo(const std::string& question, bool fallback);

// The first-run dialogue: a saved world or a new one, then the players,
// the password, the difficulty and PvP. False when a new world could not be
// made.
bool RunFirstTimeSetup(const std::wstring& savesFolder, ServerConfig& config);

// Thread bodies, to the end of the process.
void ReadStdinCommands();
void WatchCommandsFile(const std::wstring& commandsPath);

// servidor_ordenes.txt -> servidor_ordenes_hechas.txt.
std::wstring DoneCommandsPath(const std::wstring& commandsPath);

// One look at the commands file: when it is there, belongs to this process's
// user, is a regular file nobody else may write and is at most 1 MiB, it is
// moved to its done name first and the moved file is read; its non-empty
// trimmed lines are queued. Anything else queues nothing and leaves a log
// line, once for as long as the same cause stands (`lastProblem` keeps it
// between looks). Returns the number of lines queued.
uint32_t TakeCommandsFile(const std::wstring& commandsPath, std::string& lastProblem);

}  // namespace game::server
