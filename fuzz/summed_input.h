#pragma once

// The region and map files end with an FNV-1a sum of the bytes before it:
// almost every changed input fails that check first. The targets feed each
// input twice, as it came and with its last four bytes made the right sum,
// so the readers' later checks see changed files too.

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

}  // namespace fuzz_input
