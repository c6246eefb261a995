#pragma once

// Stalls between players over the LAN: the listings each player announces
// and the purchases at another player's stall.
//
// A purchase crosses the LAN twice, always on the reliable channel: the
// buyer's request (already paid) goes through the host to the seller, the
// seller's answer (sold or refused) back to the buyer.

#include <cstdint>
#include <vector>

#include "net/messages.h"

namespace game {

struct SessionState;
struct ItemRegistry;
struct RarityRules;
struct ItemStack;
struct StallListing;
class LanGame;
struct LanSession;

// What the LAN game keeps between frames for this part of the exchange:
// nothing; the stalls and the purchases belong to the hero's stall.
struct LanStallSync {};

// The stall listings and trades that arrived; then the own purchase
// requests not sent yet go out.
void ReceiveStallTraffic(SessionState& state, LanGame& game);
// The own stall, when it changed or its time came again.
void AnnounceOwnStall(SessionState& state, LanGame& game);

// An item as it travels (its first sixteen bytes) and back: an unknown
// item, or a count of 0, arrives as the empty stack; the rest is clamped
// to what the game holds.
lan::PackedItemStack StackToWire(const ItemStack& stack);
ItemStack StackFromWire(const lan::PackedItemStack& wire, const ItemRegistry& items, const RarityRules* rarity);

// The type-39 message of a stall: the first eight offers, prices in 32 bits.
std::vector<uint8_t> StallListingMessage(uint8_t ownSlot, const std::vector<StallListing>& offers);

// Sends one stall trade on the reliable channel: a host routes it itself,
// a connected guest sends it to its host; without a link nothing goes.
void SendStallTrade(LanSession& lan, const lan::StallTrade& trade);

}  // namespace game
