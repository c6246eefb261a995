/*
 * Computes SHA-256 digests and the keyed HMAC built on them. Update gathers input into 64-byte
 * blocks and hands each full one to Compress, which folds it into the eight state words. Finish
 * sends its padding through Update as well and then writes the state out. The order is construct,
 * Update as often as needed, Finish once, since Finish leaves the padding in the state. HmacSha256
 * runs two such hashes, the second over the digest of the first.
 */
#include "core/sha256.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie in 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
inline uint32_t RotateRight(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

void Compress(uint32_t state[8], const uint8_t block[64]) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Bytes are joined highest first, so the digest does not depend on the machine's byte order.
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const uint32_t choose = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
    const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The result is added to the old state, which chains each block to the ones before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

Sha256::Sha256() {
  std::memcpy(state, kInitialState, sizeof state);
  std::memset(block, 0, sizeof block);
}

void Sha256::Update(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  totalBytes += size;
  while (size > 0) {
    // With 60 bytes waiting and 10 given, this takes 4, compresses, then keeps 6 for later.
    const size_t take = std::min<size_t>(64 - blockBytes, size);
    std::memcpy(block + blockBytes, p, take);
    blockBytes += static_cast<uint32_t>(take);
    p += take;
    size -= take;
    if (blockBytes == 64) {
      Compress(state, block);
      blockBytes = 0;
    }
  }
}

Sha256Digest Sha256::Finish() {
  // Taken before the padding, because Update counts padding bytes into totalBytes too.
  const uint64_t bits = totalBytes * 8;
  const uint8_t one = 0x80;
  Update(&one, 1);
  // Zeros up to byte 56 leave room for the length. A 3-byte message gets 52; a 60-byte one gets 3
  // to fill its block and 56 more in a second block.
  const uint8_t zero = 0;
  while (blockBytes != 56) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  // These eight bytes fill the block, so Update compresses it for the last time here.
  Update(length, 8);
  Sha256Digest out;
  for (int i = 0; i < 8; ++i) {
    out[4 * i] = static_cast<uint8_t>(state[i] >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(state[i] >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(state[i] >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(state[i]);
  }
  return out;
}

Sha256Digest Sha256Of(const void* data, size_t size) {
  Sha256 h;
  h.Update(data, size);
  return h.Finish();
}

Sha256Digest HmacSha256(const void* key, size_t keySize, const void* message, size_t messageSize) {
  uint8_t padded[64] = {};
  // A key over 64 bytes is replaced by its digest; a shorter one keeps zeros behind it. An empty
  // key copies nothing, so its pointer is not read.
  if (keySize > 64) {
    const Sha256Digest k = Sha256Of(key, keySize);
    std::memcpy(padded, k.data(), k.size());
  } else if (keySize > 0) {
    std::memcpy(padded, key, keySize);
  }
  uint8_t inner[64], outer[64];
  for (int i = 0; i < 64; ++i) {
    inner[i] = padded[i] ^ 0x36;
    outer[i] = padded[i] ^ 0x5c;
  }
  Sha256 in;
  in.Update(inner, sizeof inner);
  in.Update(message, messageSize);
  const Sha256Digest innerDigest = in.Finish();
  Sha256 out;
  out.Update(outer, sizeof outer);
  out.Update(innerDigest.data(), innerDigest.size());
  return out.Finish();
}

bool EqualInConstantTime(const uint8_t* a, const uint8_t* b, size_t size) {
  uint8_t difference = 0;
  for (size_t i = 0; i < size; ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace game
