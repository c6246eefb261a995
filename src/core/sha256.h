#pragma once

// SHA-256 and HMAC-SHA-256. The LAN game proves a server password with
// them: the password itself never leaves the guest's machine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

using Sha256Digest = std::array<uint8_t, 32>;

// A running hash: feed it in pieces, then take the digest once.
struct Sha256 {
  uint32_t state[8];
  uint8_t block[64];
  uint64_t totalBytes = 0;
  uint32_t blockBytes = 0;

  Sha256();
  void Update(const void* data, size_t size);
  Sha256Digest Finish();
};

Sha256Digest Sha256Of(const void* data, size_t size);
Sha256Digest HmacSha256(const void* key, size_t keySize, const void* message, size_t messageSize);

// Compares in time that depends only on the size, never on where the first
// difference lies.
bool EqualInConstantTime(const uint8_t* a, const uint8_t* b, size_t size);

}  // namespace game
