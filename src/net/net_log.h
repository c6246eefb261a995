#pragma once

// What the network brings at its senders' pace (thrown-away datagrams,
// refused passwords, a guest's container writes, the lines another
// player's messages write one by one) goes to the log at most once every
// ten seconds of the game's clock per kind, however many arrive: one line
// with how many came since the last one. Each kind keeps its own count and
// the seconds left until its next line may be written, so that a peer
// sending one kind in a loop holds back no other.

#include <cstdint>
#include <string>

namespace game {

inline constexpr float kNetLogSeconds = 10.0f;

// Lets `dt` seconds pass for one kind. When something was counted and no
// line of its kind is less than ten seconds old, returns the count for the
// line to write now; the count then starts again and the next line waits
// ten seconds. 0 when no line is due.
uint32_t TakeNetLogCount(uint32_t& count, float& wait, float dt);

// A kind of line that each message of another machine writes (an item
// another player dropped, another player's new looks): the first after a
// quiet spell goes to the log at once, as it is; those that follow within
// the ten seconds are held back and counted, and when the ten seconds are
// up the last of them goes with their count. One record per kind.
struct NetLogLine {
  uint32_t count = 0;  // lines held back since the last one written
  float wait = 0.0f;   // seconds until the next line may be written
  std::string last;    // the last line held back
};

// One line of `line`'s kind: written now, or held back and counted. With
// no kind (null) it is a line of this machine's own doing, written at once.
void NetLog(NetLogLine* line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Lets `dt` seconds pass for one kind: "<the last line held back> (la
// última de <count> como esta en 10 s)" when its line is due.
void LogHeldBackLines(NetLogLine& line, float dt);

}  // namespace game
