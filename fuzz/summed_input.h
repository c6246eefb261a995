#pragma once

// The region and map files and the world blob end with an FNV-1a sum of the
// bytes before it: almost every changed input fails that check first. The
// targets feed each input as it came and with its last four bytes made the
// right sum, so the readers' later checks see changed files too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/hash.h"
#include "persist/bytes.h"

namespace fuzz_input {

inline std::vector<uint8_t> WithRightSum(std::vector<uint8_t> bytes) {
  if (bytes.size() < 4) return bytes;
  const std::size_t body = bytes.size() - 4;
  bytes.resize(body);
  game::PutU32(bytes, game::Fnv1a32(bytes.data(), body));
  return bytes;
}

// The world blob a host sends carries whole region files, each closed by
// its own sum: a changed region inside a blob fails that check first. The
// files the blob's region entries hold (as far as they lie inside it) get
// their sums made right, then the blob its own.
inline std::vector<uint8_t> WithRightRegionSums(std::vector<uint8_t> blob) {
  if (blob.size() < 24) return WithRightSum(std::move(blob));
  game::ByteReader r{blob.data(), 16, blob.size() - 4};
  const uint32_t regions = r.ReadU32();
  for (uint32_t i = 0; i < regions && r.ok; ++i) {
    r.ReadU32();
    r.ReadU32();
    const uint32_t length = r.ReadU32();
    const uint8_t* file = r.Take(length);
    if (file == nullptr || length < 4) continue;
    const uint32_t sum = game::Fnv1a32(file, length - 4);
    uint8_t* last = blob.data() + (file - blob.data()) + length - 4;
    for (int k = 0; k < 4; ++k) last[k] = static_cast<uint8_t>(sum >> (8 * k));
  }
  return WithRightSum(std::move(blob));
}

}  // namespace fuzz_input
