/*
 * Takes the operator's queued lines one by one, splits each into a verb and an argument, and hands
 * it to the matching helper. Replies go through ConsoleWrite, while kicks and stops are also
 * written to the log. The helpers that deal with players rely on serverDuties.connectedSlots, so
 * the commands have to run after that list is rebuilt for the frame.
 */
#include "session/frame/server_orders.h"

#include "core/files.h"
#include "core/log.h"
#include "net/server_commands.h"
#include "net/server_console.h"
#include "net/server_setup.h"
#include "session/events/chat_events.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"
#include "session/support/save_game.h"

namespace game {

namespace {

constexpr char kHelpText[] =
    "Órdenes: list (quién hay), say <texto> (hablar en el chat), save (guardar), kick <nombre> (echar), stop "
    "(guardar y cerrar)\n";

// The LAN session the commands speak about: the one this server hosts.
LanSession* HostedLan(SessionState& s) {
  return s.lanGame && s.lanGame->net.role == LanRole::Host ? &s.lanGame->net : nullptr;
}

void ListPlayers(SessionState& s) {
  // An empty session stands in when nothing is hosted, so list still gets an answer.
  static const LanSession kNobody;
  const LanSession* lan = HostedLan(s);
  const int most = s.app.server != nullptr ? s.app.server->maxPlayers : 0;
  ConsoleWrite(server::PlayerListLine(lan != nullptr ? *lan : kNobody, s.serverDuties.connectedSlots, most));
}

void Say(SessionState& s, const std::string& text) {
  if (text.empty()) {
    ConsoleWrite("Uso: say <texto>\n");
    return;
  }
  BroadcastChatLine(s.events, 0, text, "Servidor");
}

void Save(SessionState& s) {
  SaveGame(s, "orden save del servidor");
  ConsoleWrite("Guardado.\n");
}

void Kick(SessionState& s, const std::string& name) {
  LanSession* lan = HostedLan(s);
  // Slot 0 means that no guest matched. A missing session gives 0 too, so past the check below lan
  // is never null.
  const uint32_t slot = lan != nullptr ? server::FindKickedSlot(*lan, s.serverDuties.connectedSlots, name) : 0;
  if (slot == 0) {
    ConsoleWrite("No hay nadie que se llame «" + server::TerminalSafe(name) + "». Mira con list.\n");
    return;
  }
  // The name is read before KickGuest acts on the slot.
  Log("Servidor: echado %s", server::TerminalSafe(server::SlotName(*lan, slot)).c_str());
  server::KickGuest(*lan, slot);
}

void Stop(SessionState& s) {
  Log("Servidor: se cierra (orden stop)");
  // Only raises the flags; any lines still queued run before the loop in RunServerCommands ends.
  s.flags.quitRequested = s.flags.leaveRequested = true;
}

}  // namespace

void RunServerCommand(SessionState& s, const std::string& line) {
  const server::CommandWords words = server::SplitCommand(line);
  const std::string& verb = words.verb;
  if (verb == "help" || verb == "ayuda") {
    ConsoleWrite(kHelpText);
  } else if (verb == "list") {
    ListPlayers(s);
  } else if (verb == "say") {
    Say(s, words.argument);
  } else if (verb == "save") {
    Save(s);
  } else if (verb == "kick") {
    Kick(s, words.argument);
  } else if (verb == "stop") {
    Stop(s);
  } else {
    // Typed text passes through TerminalSafe before it is echoed to the console.
    ConsoleWrite("No conozco «" + server::TerminalSafe(verb) + "». Escribe help.\n");
  }
}

void RunServerCommands(SessionState& s) {
  std::string line;
  while (TakeServerCommand(line)) RunServerCommand(s, line);
}

}  // namespace game
