#pragma once

// The LAN join screen: the games that hosts announce on the local network,
// with their players, address, minimum difficulty and whether their mods
// match; an address the player types is asked directly. It returns the
// chosen game and the password typed for it; joining and every refusal
// belong to the LAN session.

#include <cstdint>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/ui/widgets.h"
#include "net/lan_session.h"
#include "net/udp_socket.h"
#include "screens/menu_records.h"
#include "screens/menu_screenshot.h"

namespace game {

struct ModsManifest;
struct UiInput;

inline constexpr size_t kMostGamesListed = 16;
inline constexpr float kGameForgottenSeconds = 4.0f;

struct JoinScreen {
  // Announcements arrive on the shared discovery port; the probes of a
  // typed address leave from a port of their own, so the answer comes back
  // to this screen even when another game on this machine listens too.
  LanScanSocket scan;
  UdpSocket probe;
  std::vector<ServerEntry> found;
  std::vector<ServerEntry> shown;
  UiList list;
  TextFieldValue addressField{std::string(), 64};
  TextFieldValue passwordField{std::string(), 15};
  uint8_t focus = 0;  // 0 the list, 1 the address, 2 the password
  std::string query;
  float queryTimer = 0.0f;
  std::string queryError;
  LanAddress queried;  // where the running query's probes go
  float clock = 0.0f;
  // Datagrams on either socket that are no game's announcement, counted
  // for the log's line every ten seconds.
  DroppedDatagrams ignored;
  MenuScreenshot shot;
};

// The geometry of one frame, in UI units.
struct JoinLayout {
  float width = 0, height = 0;
  float titleY = 0, top = 0, listTop = 0, fieldsY = 0, listW = 0, fieldW = 0;
  uint32_t rowsShown = 2;
};
JoinLayout LayoutJoinScreen(float lineHeight, float width, float height);

// Opens the sockets and builds the empty list.
void OpenJoinScreen(JoinScreen& screen, const ModsManifest& localMods);
void CloseJoinScreen(JoinScreen& screen);

// One frame of listening: ages the games, reads at most 64 datagrams on
// each socket and forgets games silent for 4 s. What is no announcement
// (malformed, too long, of another version) is counted and logged, one
// line at most every ten seconds.
void DiscoverGames(JoinScreen& screen, float dt);
// Takes one announcement from `from` into the list (a game found again is
// overwritten; a 17th is left out). False when the datagram is no
// announcement this game can read.
bool TakeAnnouncement(std::vector<ServerEntry>& found, const uint8_t* datagram, size_t length, const LanAddress& from);
// Whether the rows must be built again.
bool FoundDiffersFromShown(const std::vector<ServerEntry>& found, const std::vector<ServerEntry>& shown);
void RefreshServerList(UiList& list, std::vector<ServerEntry>& shown, const std::vector<ServerEntry>& found,
                       const ModsManifest& localMods);
// The row of one game.
UiListRow ServerRow(const ServerEntry& entry, const ModsManifest& localMods);
// The mods that differ between a host and this player; empty when the mods
// hashes are equal.
std::string DescribeModDifferences(const ServerEntry& entry, const ModsManifest& localMods);

// The address typed in the field: "host", "host:port". False with the
// error text ("puerto no válido", "escribe una IP", "no se encuentra «…»").
bool ParseGameAddress(const std::string& text, LanAddress& address, std::string& error);

// The status line under the title and its colour.
std::string JoinStatusLine(const JoinScreen& screen, const ModsManifest& localMods, uint32_t& colour);

// One frame after the input was read: true when the screen ends, with
// `result` filled.
bool UpdateJoinScreen(JoinScreen& screen, const UiInput& input, const std::wstring& typed, const JoinLayout& layout,
                      float dt, JoinScreenResult& result);

JoinScreenResult RunJoinScreen(ScreenContext& context, const ModsManifest& localMods);

}  // namespace game
