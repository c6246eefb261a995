#pragma once

// How a host makes itself known and admits guests, and how a guest finds
// the host the player chose and asks to join: the server information, the
// join request with its version, mods and password checks, the choice of a
// slot, the acceptance and the refusals.
//
// The password never travels: a host that needs one answers a request
// without its proof with a refusal of reason 6 carrying an 8-byte random
// nonce (one per address, good for 10 s); the guest's next requests carry
// the first 16 bytes of HMAC-SHA-256(password, nonce then its 32-byte name
// field), which the host compares in constant time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/context.h"
#include "net/lan_session.h"

namespace game::lan {

inline constexpr float kChallengeSeconds = 10.0f;
inline constexpr uint8_t kReasonFull = 1;
inline constexpr uint8_t kReasonVersion = 2;
inline constexpr uint8_t kReasonMods = 3;
inline constexpr uint8_t kReasonPassword = 4;
inline constexpr uint8_t kReasonKicked = 5;
inline constexpr uint8_t kReasonProvePassword = 6;

// The 865-byte announcement of the host's game.
ServerInfo BuildInfo(const LanSession& session);

// A server announcement as the join screen and a guest take it: at least
// 865 bytes, the magic, type 1 and protocol 16. `from` is its sender.
bool ReadServerInfo(const uint8_t* datagram, size_t length, const LanAddress& from, ServerEntry& out);

// The proof of the password on a nonce, for a name field as sent.
void PasswordProof(const char* password, const uint8_t nonce[8], const char name[32], uint8_t proof[16]);

// A player's name as the host keeps it: at most 31 bytes of valid UTF-8
// without control characters, trimmed; "Jugador" when nothing is left.
std::string CleanPlayerName(const char* field, size_t size);

// Host: a join request from `from`, and the nonces' ageing.
void HandleJoinRequest(LanSession& session, const uint8_t* datagram, size_t length, const LanAddress& from);
void AgeChallenges(LanSession& session, float dt);

// Guest: a server announcement (on either socket), the acceptance and a
// refusal.
void TakeServerInfo(LanSession& session, const uint8_t* datagram, size_t length, const LanAddress& from);
void HandleJoinAccepted(LanSession& session, const uint8_t* datagram, size_t length);
void HandleJoinRefused(LanSession& session, const uint8_t* datagram, size_t length);
// Guest: the request it sends while joining.
JoinRequest BuildJoinRequest(const LanSession& session);

}  // namespace game::lan
