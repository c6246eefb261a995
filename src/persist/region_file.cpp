/*
 * Turns the edit words of an EditLog into region file bytes and back, and loads a world's whole
 * regions folder. For writing, columns are picked for one region or grouped for all of them in one
 * pass, and both ways end in BuildFromColumns, so they give the same bytes. For reading, the file
 * name says which region to expect and ParseRegionFile checks the bytes against it before it
 * touches the log. Picked columns point at word lists inside the log, so the log must stay alive
 * and unchanged until the bytes are built.
 */
#include "persist/region_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/files.h"
#include "core/hash.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "persist/bytes.h"
#include "world/keys.h"

namespace game {

namespace {

constexpr char kMagic[4] = {'G', 'L', 'R', 'G'};
constexpr uint16_t kVersion = 1;
// Magic 4, version 2, zero 2, rx 4, rz 4 and column count 4 make 20. The closing checksum is not
// included, which is why sizes below add 4 more.
constexpr std::size_t kHeaderBytes = 20;

// `digits` is the index of the first digit, so "-" alone is refused. Leading zeros are accepted.
// `out` is written only on success.
bool ParseI32(std::string_view text, int32_t& out) {
  if (text.empty()) return false;
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return false;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  int64_t value = 0;
  for (std::size_t i = digits; i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap is one above INT32_MAX so that "-2147483648" gets through; the same digits without a
    // sign fail the range test below. Stopping inside the loop also keeps a very long number from
    // overflowing int64_t.
    if (value > 2147483648LL) return false;
  }
  if (digits == 1) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string RegionFileName(int32_t rx, int32_t rz) {
  return "r." + std::to_string(rx) + "." + std::to_string(rz) + ".bin";
}

bool ParseRegionFileName(std::string_view name, int32_t& rx, int32_t& rz) {
  // The shortest valid name, "r.0.0.bin", has 9 characters. Taking off the 2 in front and the 4
  // behind leaves the middle: "r.-1.3.bin" gives "-1.3", split at index 2 into "-1" and "3".
  if (name.size() < 9 || !name.starts_with("r.") || !name.ends_with(".bin")) return false;
  const std::string_view middle = name.substr(2, name.size() - 6);
  // The first '.' after an optional sign and digits splits X from Z.
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos) return false;
  int32_t x = 0, z = 0;
  // A second dot ends up in the Z part, where ParseI32 refuses it as a non-digit. Both parts must
  // pass before either output is written.
  if (!ParseI32(middle.substr(0, dot), x) || !ParseI32(middle.substr(dot + 1), z)) return false;
  rx = x;
  rz = z;
  return true;
}

namespace {

// Sorts the caller's list in place, so the bytes depend on the edits and not on the order in which
// the log was walked. The size is worked out beforehand: one column of 2 words takes 24 + 12 + 8 =
// 44 bytes.
std::vector<uint8_t> BuildFromColumns(int32_t rx, int32_t rz, std::vector<EditedColumn>& picks) {
  std::sort(picks.begin(), picks.end(),
            [](const EditedColumn& a, const EditedColumn& b) { return a.cx != b.cx ? a.cx < b.cx : a.cz < b.cz; });
  std::size_t size = kHeaderBytes + 4;
  for (const EditedColumn& p : picks) size += 12 + 4 * p.words->size();
  std::vector<uint8_t> out;
  out.reserve(size);
  out.insert(out.end(), kMagic, kMagic + 4);
  PutU16(out, kVersion);
  PutU16(out, 0);
  PutU32(out, static_cast<uint32_t>(rx));
  PutU32(out, static_cast<uint32_t>(rz));
  PutU32(out, static_cast<uint32_t>(picks.size()));
  for (const EditedColumn& p : picks) {
    PutU32(out, static_cast<uint32_t>(p.cx));
    PutU32(out, static_cast<uint32_t>(p.cz));
    PutU32(out, static_cast<uint32_t>(p.words->size()));
    const std::size_t at = out.size();
    out.resize(at + 4 * p.words->size());
    // The pointer is taken after the resize, which could move the buffer. The shifts store the low
    // byte first whatever the machine's own byte order.
    uint8_t* dst = out.data() + at;
    for (const uint32_t w : *p.words) {
      dst[0] = static_cast<uint8_t>(w);
      dst[1] = static_cast<uint8_t>(w >> 8);
      dst[2] = static_cast<uint8_t>(w >> 16);
      dst[3] = static_cast<uint8_t>(w >> 24);
      dst += 4;
    }
  }
  // The sum is computed over the buffer before PutU32 appends to it, so it covers everything but
  // itself.
  PutU32(out, Fnv1a32(out.data(), out.size()));
  return out;
}

}  // namespace

// Walks the whole log for a single region. A region without edits still gives a valid file of 24
// bytes with a column count of 0.
std::vector<uint8_t> BuildRegionFile(int32_t rx, int32_t rz, const EditLog& log) {
  std::vector<EditedColumn> picks;
  for (const auto& [key, words] : log.columns) {
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    if (words.empty() || RegionOfColumn(cx) != rx || RegionOfColumn(cz) != rz) continue;
    picks.push_back({cx, cz, &words});
  }
  return BuildFromColumns(rx, rz, picks);
}

std::vector<EditedRegion> GroupEditedRegions(const EditLog& log) {
  std::vector<EditedRegion> regions;
  std::unordered_map<uint64_t, std::size_t> where;
  for (const auto& [key, words] : log.columns) {
    if (words.empty()) continue;
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    const int32_t rx = RegionOfColumn(cx), rz = RegionOfColumn(cz);
    // The key function for columns serves here for region coordinates. The next free index is
    // offered; emplace keeps it only for a region not met before, and the push_back below then
    // fills that slot. Indices stay valid when the vector grows, where pointers to its elements
    // would not.
    const auto [it, added] = where.emplace(MakeColumnKey(rx, rz), regions.size());
    if (added) regions.push_back({rx, rz, {}});
    regions[it->second].columns.push_back({cx, cz, &words});
  }
  return regions;
}

std::vector<uint8_t> BuildRegionFile(EditedRegion& region) {
  return BuildFromColumns(region.rx, region.rz, region.columns);
}

bool ParseRegionFile(const std::vector<uint8_t>& bytes, int32_t rx, int32_t rz, EditLog& log, std::string& error,
                     uint32_t& skipped) {
  skipped = 0;
  const std::size_t size = bytes.size();
  // Header and checksum are the least a file can hold. Every fixed offset below, and `size - 4`,
  // relies on this test.
  if (size < kHeaderBytes + 4) {
    error = "archivo demasiado corto (" + std::to_string(static_cast<uint64_t>(size)) + " bytes)";
    return false;
  }
  const uint8_t* b = bytes.data();
  if (std::memcmp(b, kMagic, 4) != 0) {
    error = "no es un archivo de región (firma incorrecta)";
    return false;
  }
  // Tested before the checksum, so that a file of another version is reported as such and not as
  // damaged.
  const uint16_t version = GetU16(b + 4);
  if (version != kVersion) {
    error = "versión de región " + std::to_string(static_cast<int32_t>(version)) + " no soportada";
    return false;
  }
  if (Fnv1a32(b, size - 4) != GetU32(b + size - 4)) {
    error = "la suma de control no cuadra: el archivo está dañado o cortado";
    return false;
  }
  // Catches an intact file that was copied or renamed to another region's name.
  if (static_cast<int32_t>(GetU32(b + 8)) != rx || static_cast<int32_t>(GetU32(b + 12)) != rz) {
    error = "la cabecera no coincide con el nombre del archivo";
    return false;
  }
  const uint32_t count = GetU32(b + 16);
  // Bounds the count before it is used to reserve memory.
  if (count > kRegionColumnsMax) {
    error = "demasiadas columnas (" + std::to_string(count) + ")";
    return false;
  }
  if (count == 0 && size > kHeaderBytes + 4) {
    error = "sobran " + std::to_string(static_cast<uint64_t>(size - kHeaderBytes - 4)) + " bytes al final";
    return false;
  }

  // Columns wait here until the last byte has been checked, so an error in the final column still
  // leaves the log as it was.
  struct Pending {
    uint64_t key = 0;
    std::vector<uint32_t> words;
  };
  std::vector<Pending> pending;
  pending.reserve(count);
  std::unordered_set<uint64_t> seen;
  // The reader ends 4 bytes early, which keeps the checksum from being taken for column data.
  ByteReader in{b, kHeaderBytes, size - 4};
  uint32_t dropped = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (in.Left() < 12) {
      error = "columna " + std::to_string(i) + " cortada";
      return false;
    }
    const int32_t cx = static_cast<int32_t>(in.ReadU32());
    const int32_t cz = static_cast<int32_t>(in.ReadU32());
    const uint32_t n = in.ReadU32();
    const std::string where = "(" + std::to_string(cx) + ", " + std::to_string(cz) + ")";
    if (RegionOfColumn(cx) != rx || RegionOfColumn(cz) != rz) {
      error = "la columna " + where + " no pertenece a esta región";
      return false;
    }
    const uint64_t key = MakeColumnKey(cx, cz);
    if (!seen.insert(key).second) {
      error = "columna repetida";
      return false;
    }
    // Checked before the reserve, so a count from the file can ask neither for more than 196608
    // words nor for more than the bytes left.
    if (n > kColumnWordsMax || in.Left() < 4 * static_cast<std::size_t>(n)) {
      error = "la columna " + where + " dice tener más datos de los que hay";
      return false;
    }
    Pending p;
    p.key = key;
    p.words.reserve(n);
    const uint8_t* w = in.Take(4 * static_cast<std::size_t>(n));
    for (uint32_t k = 0; k < n; ++k, w += 4) {
      // The bits above the low byte are the edit index and must rise strictly, which also rules
      // out duplicates: 0x0105 followed by 0x0203 passes (1, 2), followed by 0x0107 it fails (1,
      // 1). The first word is exempt, because the 4 bytes before it are the column's word count.
      const uint32_t word = GetU32(w);
      // The order test looks at the word read just before, kept or dropped.
      if (word > kLargestEditWord || (k > 0 && (word >> 8) <= (GetU32(w - 4) >> 8))) {
        error = "ediciones desordenadas o fuera de rango";
        return false;
      }
      // The low byte is the block kind. Kinds from 228 to 255 are left out one by one and the rest
      // of the column is kept.
      if ((word & 0xFF) >= kBlockKindsOfThisVersion) {
        ++dropped;
        continue;
      }
      p.words.push_back(word);
    }
    pending.push_back(std::move(p));
  }
  if (in.Left() != 0) {
    error = "sobran " + std::to_string(static_cast<uint64_t>(in.Left())) + " bytes al final";
    return false;
  }
  // Nothing can fail on the data from here on. A column that came empty, or whose words were all
  // dropped, removes the log's entry, so no empty list is stored.
  for (Pending& p : pending) {
    if (p.words.empty()) {
      log.columns.erase(p.key);
    } else {
      log.columns[p.key] = std::move(p.words);
    }
  }
  skipped = dropped;
  return true;
}

void LoadRegionFiles(const std::wstring& worldFolder, EditLog& log, std::vector<std::string>& problems,
                     std::vector<std::wstring>* keptInPlace) {
  const std::wstring folder = worldFolder + L"\\regions";
  for (const std::wstring& path : ListFiles(folder, L"r.*.bin")) {
    const std::string name = LeafNameUtf8(path);
    int32_t rx = 0, rz = 0;
    // The wildcard is looser than the naming rule: "r.1.2.3.bin" matches it but is passed over
    // here, neither reported nor moved.
    if (!ParseRegionFileName(name, rx, rz)) continue;
    std::vector<uint8_t> bytes;
    std::string error;
    uint32_t skipped = 0;
    if (ReadFileBytes(path, bytes, kRegionFileMaxBytes)) {
      if (ParseRegionFile(bytes, rx, rz, log, error, skipped)) {
        // Dropped words do not make the file unusable: the rest is already in the log, the player
        // is told, and the file stays in place.
        if (skipped != 0) {
          problems.push_back("Región " + name + ": " + std::to_string(skipped) +
                             " bloques de una versión más nueva del juego se han ignorado");
        }
        continue;
      }
    } else {
      error = "no se pudo leer";
    }
    // Reading and parsing failures both arrive here, with the reason in `error`.
    std::string line = "Región " + name + ": " + error + ". Sus cambios no se cargan";
    std::wstring moved;
    if (MoveAsideDated(path, path + L".damaged-", L"", moved)) {
      line += "; se ha apartado como " + LeafNameUtf8(moved);
    } else {
      line += " (no se pudo apartar; no se escribirá encima)";
      if (keptInPlace != nullptr) keptInPlace->push_back(path);
    }
    problems.push_back(std::move(line));
  }
  // A folder under a region file's name is never skipped in silence: its
  // region cannot be read, nor saved until it is gone.
  for (const std::wstring& path : ListSubdirectories(folder)) {
    const std::string name = LeafNameUtf8(path);
    int32_t rx = 0, rz = 0;
    if (!ParseRegionFileName(name, rx, rz)) continue;
    problems.push_back(
        "Región " + name +
        ": hay una carpeta en lugar del archivo. Sus cambios no se cargan ni se guardan mientras siga ahí");
  }
}

}  // namespace game
