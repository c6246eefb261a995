#pragma once
#include <cstdint>
#include <vector>

namespace game {

// Column of a block coordinate: floor division by 32 (x = -1 lies in column -1).
inline int32_t ColumnOf(int32_t v) { return v >> 5; }
inline int32_t LocalOf(int32_t v) { return v & 31; }

// cx in the high half, cz in the low half, both as two's-complement words.
// Built from unsigned values: shifting a negative number left is not allowed.
inline uint64_t MakeColumnKey(int32_t cx, int32_t cz) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}
inline int32_t ColumnKeyX(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32)); }
inline int32_t ColumnKeyZ(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
inline uint64_t ColumnKeyOfBlock(int32_t x, int32_t z) { return MakeColumnKey(ColumnOf(x), ColumnOf(z)); }

// One block of the object index and the crop map: x in the top 24 bits, z as
// a 24-bit field in bits 16..39, y in the low 16 bits.
inline uint64_t MakeCellKey(int32_t x, int32_t y, int32_t z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 40) |
         ((static_cast<uint64_t>(static_cast<uint32_t>(z)) & 0xFFFFFFu) << 16) | (static_cast<uint32_t>(y) & 0xFFFFu);
}
inline int32_t SignExtend24(uint32_t v) { return static_cast<int32_t>(v << 8) >> 8; }
inline int32_t CellKeyX(uint64_t key) { return SignExtend24(static_cast<uint32_t>(key >> 40) & 0xFFFFFFu); }
inline int32_t CellKeyY(uint64_t key) { return static_cast<int32_t>(key & 0xFFFFu); }
inline int32_t CellKeyZ(uint64_t key) { return SignExtend24(static_cast<uint32_t>(key >> 16) & 0xFFFFFFu); }

// A section of a loaded column.
struct SectionRef {
  uint64_t column = 0;
  uint32_t section = 0;
  bool operator==(const SectionRef&) const = default;
};

// The section holding block (x, y, z) and the neighbouring sections whose
// meshes show its faces: a block on a section's border changes two or more.
inline void AppendSectionsShowingCell(std::vector<SectionRef>& out, int32_t x, int32_t y, int32_t z) {
  const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
  const int32_t sy = y >> 5, lx = LocalOf(x), ly = y & 31, lz = LocalOf(z);
  const uint64_t own = MakeColumnKey(cx, cz);
  out.push_back({own, static_cast<uint32_t>(sy)});
  if (ly == 0)
    out.push_back({own, static_cast<uint32_t>(sy - 1)});
  else if (ly == 31)
    out.push_back({own, static_cast<uint32_t>(sy + 1)});
  if (lx == 0)
    out.push_back({MakeColumnKey(cx - 1, cz), static_cast<uint32_t>(sy)});
  else if (lx == 31)
    out.push_back({MakeColumnKey(cx + 1, cz), static_cast<uint32_t>(sy)});
  if (lz == 0)
    out.push_back({MakeColumnKey(cx, cz - 1), static_cast<uint32_t>(sy)});
  else if (lz == 31)
    out.push_back({MakeColumnKey(cx, cz + 1), static_cast<uint32_t>(sy)});
}

}  // namespace game
