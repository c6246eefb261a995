/*
 * Converts between the bytes of a .vox file and a VoxelModel. Reading walks the chunks after MAIN
 * once, collecting size, voxel records, palette and glow, and fills the model only after the walk
 * has succeeded. Writing produces the same kinds of chunks, in an order the reader accepts. The
 * file's third axis is the model's second, and the file's first two axes are mirrored; both
 * directions apply the same mapping, so a change to one needs the matching change in the other.
 */
#include "core/vox_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace game {

namespace {

// Compares four bytes without the terminator; the caller makes sure that p has four bytes to read.
bool IsId(const uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

bool Fail(std::string& error, const char* message) {
  error = message;
  return false;
}

// The editors' own palette: the 215 colours of the six-step cube from white
// down (blue changing fastest, black left out), then ten-step ramps of red,
// green, blue and grey from 0xEE down to 0x11.
std::array<uint32_t, 256> MakeDefaultPalette() {
  std::array<uint32_t, 256> p{};
  // Entry 0 stays 0, as colour 0 means an empty voxel. The cube fills entries 1 to 215 and the
  // four ramps 216 to 255, so the array ends up exactly full.
  std::size_t i = 1;
  for (int r = 5; r >= 0; --r)
    for (int g = 5; g >= 0; --g)
      for (int b = 5; b >= 0; --b) {
        if (r == 0 && g == 0 && b == 0) continue;
        p[i++] =
            PackRgba(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51), 255);
      }
  constexpr uint8_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  for (uint8_t v : kRamp) p[i++] = PackRgba(v, 0, 0, 255);
  for (uint8_t v : kRamp) p[i++] = PackRgba(0, v, 0, 255);
  for (uint8_t v : kRamp) p[i++] = PackRgba(0, 0, v, 255);
  for (uint8_t v : kRamp) p[i++] = PackRgba(v, v, v, 255);
  return p;
}

// "_emit" strengths are written like "0.78": digits before the first dot
// make the whole part, digits after it the fraction, anything else is
// skipped.
double ParseStrength(std::string_view text) {
  // "0.78" gives 0 + 0.7 + 0.08. Signs and later dots are skipped, so "-1.2.3" reads as 1.23, and
  // a text without digits gives 0.
  double whole = 0.0;
  double fraction = 0.0;
  double scale = 0.1;
  bool dot = false;
  for (char c : text) {
    if (c == '.' && !dot) {
      dot = true;
    } else if (c >= '0' && c <= '9') {
      if (dot) {
        fraction += (c - '0') * scale;
        scale *= 0.1;
      } else {
        whole = whole * 10.0 + (c - '0');
      }
    }
  }
  return whole + fraction;
}

// The glow level of a MATL dictionary; a dictionary that cannot be walked
// glows at 0. The cursor ends where reading stopped.
uint8_t ReadMaterialGlow(ByteCursor& cursor) {
  uint32_t pairs = 0;
  // The limits here and on the text lengths bound the work a damaged dictionary can cause.
  if (!cursor.ReadU32(pairs) || pairs == 0 || pairs > 64) return 0;
  bool emit = false;
  double strength = 1.0;
  for (uint32_t i = 0; i < pairs; ++i) {
    std::string_view text[2];
    for (std::string_view& t : text) {
      uint32_t length = 0;
      // The length is checked against the bytes left before the view is made, so the view stays
      // inside the file.
      if (!cursor.ReadU32(length) || length > 256 || length > cursor.Remaining()) return 0;
      t = std::string_view(reinterpret_cast<const char*>(cursor.bytes + cursor.position), length);
      cursor.position += length;
    }
    // The two keys may come in either order, so the result is settled after the loop; a repeated
    // key takes its last value.
    if (text[0] == "_type") emit = text[1] == "_emit";
    if (text[0] == "_emit") strength = ParseStrength(text[1]);
  }
  if (!emit) return 0;
  // An emitting material glows at least at 63 (0.25 * 255, cut down) and at most at 255, which is
  // also the level when no strength is given.
  return static_cast<uint8_t>(std::clamp(strength, 0.25, 1.0) * 255.0);
}

// Lowest byte first, whatever the machine's own order: 1024 is written as 00 04 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

void PutText(std::vector<uint8_t>& out, std::string_view text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

bool ByteCursor::ReadU32(uint32_t& out) {
  // On failure both the position and `out` are left untouched.
  if (Remaining() < 4) return false;
  const uint8_t* p = bytes + position;
  out = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  position += 4;
  return true;
}

const std::array<uint32_t, 256>& VoxDefaultPalette() {
  static const std::array<uint32_t, 256> palette = MakeDefaultPalette();
  return palette;
}

bool ReadVoxFile(uint64_t size, const uint8_t* bytes, VoxelModel& out, std::string& error) {
  // Each size test stands before the read it protects, so a short file is refused without touching
  // bytes past its end.
  if (size < 4 || !IsId(bytes, "VOX ")) return Fail(error, "no es un archivo .vox");
  if (size < 8) return Fail(error, "cabecera truncada");
  if (size < 12 || !IsId(bytes + 8, "MAIN")) return Fail(error, "falta el bloque MAIN");
  ByteCursor cursor{size, bytes, 12};
  uint32_t mainContent = 0;
  uint32_t mainChildren = 0;
  if (!cursor.ReadU32(mainContent) || !cursor.ReadU32(mainChildren)) return Fail(error, "falta el bloque MAIN");
  if (cursor.Remaining() < mainContent) return Fail(error, "bloque MAIN truncado");
  cursor.position += mainContent;

  std::array<uint32_t, 256> palette;
  palette.fill(0xFFFFFFFFu);
  std::array<uint8_t, 256> glow{};
  bool haveSize = false, haveVoxels = false, havePalette = false;
  uint32_t sides[3] = {0, 0, 0};
  uint32_t voxelCount = 0;
  const uint8_t* records = nullptr;

  if (cursor.Remaining() < 12) return Fail(error, "el archivo no contiene ningún modelo");
  // A chunk header takes 12 bytes, so fewer leftover bytes end the walk without an error.
  while (cursor.Remaining() > 11) {
    const uint8_t* id = bytes + cursor.position;
    cursor.position += 4;
    uint32_t content = 0;
    uint32_t children = 0;
    // These two reads cannot fail, as the loop condition has secured the 12 header bytes. The
    // children size is not used for skipping: nested chunks are met as the next ones in the walk.
    cursor.ReadU32(content);
    cursor.ReadU32(children);
    const uint64_t start = cursor.position;
    if (cursor.Remaining() < content) return Fail(error, "bloque con tamaño fuera del archivo");
    // Each chunk is read through a cursor that ends with the file, so a
    // chunk that claims less than it holds is caught by its consumed bytes.
    bool measured = false;
    if (IsId(id, "SIZE")) {
      // Only the first SIZE counts, and below only the first XYZI after it; others are stepped
      // over, so a file with several models yields its first.
      if (!haveSize) {
        if (content < 12) return Fail(error, "bloque SIZE inválido");
        for (uint32_t& side : sides)
          if (!cursor.ReadU32(side)) return Fail(error, "bloque SIZE inválido");
        haveSize = true;
        measured = true;
      }
    } else if (IsId(id, "XYZI")) {
      if (!haveVoxels && haveSize) {
        if (content < 4) return Fail(error, "bloque XYZI inválido");
        if (!cursor.ReadU32(voxelCount)) return Fail(error, "bloque XYZI inválido");
        // Dividing the content avoids the overflow that multiplying the count could cause: a
        // content of 12 has room for (12 - 4) / 4 = 2 voxels.
        if ((content - 4) / 4 < voxelCount) return Fail(error, "XYZI declara más vóxeles de los que contiene");
        // Points into the caller's bytes; the records are decoded after the walk, once the model
        // has its size.
        records = bytes + cursor.position;
        cursor.position += uint64_t{voxelCount} * 4;
        haveVoxels = true;
        measured = true;
      }
    } else if (IsId(id, "MATL")) {
      if (content >= 8) {
        uint32_t material = 0;
        cursor.ReadU32(material);
        const uint8_t level = ReadMaterialGlow(cursor);
        // Ids outside 1 to 255 have no palette entry, so their level is dropped.
        if (material >= 1 && material <= 255) glow[material] = level;
        measured = true;
      }
    } else if (IsId(id, "RGBA")) {
      if (content < 1024) return Fail(error, "bloque RGBA incompleto");
      // File colour k belongs to palette entry k + 1, because entry 0 is reserved for empty; the
      // 256th file colour is not read.
      for (int k = 0; k < 255; ++k) {
        const uint8_t* c = bytes + start + 4 * k;
        palette[k + 1] = PackRgba(c[0], c[1], c[2], c[3]);
      }
      havePalette = true;
    }
    // With a content of 20, a dictionary whose texts take the cursor 30 bytes past the start is
    // refused here.
    if (measured && cursor.position - start > content) {
      return Fail(error, "bloque con más datos de los que declara");
    }
    // Continues from the declared size, which also skips unknown chunks and any unread rest of a
    // known one.
    cursor.position = start + content;
  }
  if (!haveSize || !haveVoxels) return Fail(error, "el archivo no contiene ningún modelo");

  const uint32_t xs = sides[0], ys = sides[1], zs = sides[2];
  // The sides are compared unsigned before the casts, so a huge value cannot pass as a negative
  // one. Init takes the file's third side second.
  if (xs > 32 || ys > 32 || zs > 32 ||
      !out.Init(static_cast<int32_t>(xs), static_cast<int32_t>(zs), static_cast<int32_t>(ys))) {
    error = "el modelo mide " + std::to_string(static_cast<int32_t>(xs)) + "x" +
            std::to_string(static_cast<int32_t>(ys)) + "x" + std::to_string(static_cast<int32_t>(zs)) +
            "; el máximo por lado es 32";
    return false;
  }
  for (uint32_t i = 0; i < voxelCount; ++i) {
    const uint8_t* r = records + 4 * uint64_t{i};
    // Records outside the box or with colour 0 are dropped; this also keeps the index below within
    // the model.
    if (r[0] >= xs || r[1] >= ys || r[2] >= zs || r[3] == 0) continue;
    // With xs = 10 and ys = 4, the record (2, 1, 5) lands at (7, 5, 2). If two records share a
    // place, the later one wins.
    out.voxels[out.Index(static_cast<int32_t>(xs - 1 - r[0]), r[2], static_cast<int32_t>(ys - 1 - r[1]))] = r[3];
  }
  out.palette = havePalette ? palette : VoxDefaultPalette();
  // Clears the white that the initial fill left in entry 0 when the palette came from the file.
  out.palette[0] = 0;
  out.emissive = glow;
  out.emissive[0] = 0;
  return true;
}

std::vector<uint8_t> WriteVoxFile(const VoxelModel& model) {
  std::vector<uint8_t> chunks;
  // SIZE has to come before XYZI, since ReadVoxFile ignores voxels that arrive before a size.
  PutId(chunks, "SIZE");
  PutU32(chunks, 12);
  PutU32(chunks, 0);
  PutU32(chunks, static_cast<uint32_t>(model.d0));
  PutU32(chunks, static_cast<uint32_t>(model.d2));
  PutU32(chunks, static_cast<uint32_t>(model.d1));

  // The count is written ahead of the records, so it must equal the number of non-zero voxels the
  // loop below emits.
  const uint32_t count = model.SolidCount();
  PutId(chunks, "XYZI");
  PutU32(chunks, 4 + 4 * count);
  PutU32(chunks, 0);
  PutU32(chunks, count);
  for (int32_t i2 = 0; i2 < model.d2; ++i2)
    for (int32_t i1 = 0; i1 < model.d1; ++i1)
      for (int32_t i0 = 0; i0 < model.d0; ++i0) {
        const uint8_t v = model.voxels[model.Index(i0, i1, i2)];
        if (v == 0) continue;
        // Undoes the reader's mirroring: with d0 = 10, i0 = 7 is written as 2, which reads back as
        // 7.
        chunks.push_back(static_cast<uint8_t>(model.d0 - 1 - i0));
        chunks.push_back(static_cast<uint8_t>(model.d2 - 1 - i2));
        chunks.push_back(static_cast<uint8_t>(i1));
        chunks.push_back(v);
      }

  PutId(chunks, "RGBA");
  PutU32(chunks, 1024);
  PutU32(chunks, 0);
  for (int k = 0; k < 256; ++k) {
    // The 256th file colour is never used; it carries entry 0 with alpha 0.
    const uint32_t c = k < 255 ? model.palette[k + 1] : (model.palette[0] & 0x00FFFFFFu);
    PutU32(chunks, c);
  }

  for (int i = 1; i < 256; ++i) {
    const uint32_t e = model.emissive[i];
    // No chunk is needed for level 0, as the reader starts every level there.
    if (e == 0) continue;
    // The level in hundredths, rounded to the nearest: 199 gives 20027 / 255 = 78, written "0.78",
    // and 255 gives "1.00".
    const uint32_t q = (e * 100 + 127) / 255;
    std::string strength = std::to_string(q / 100) + ".";
    // Two separate digits keep the zero that to_string would lose: 5 hundredths must read "0.05",
    // not "0.5".
    strength += static_cast<char>('0' + (q % 100) / 10);
    strength += static_cast<char>('0' + q % 10);
    std::vector<uint8_t> dictionary;
    PutU32(dictionary, 2);
    PutText(dictionary, "_type");
    PutText(dictionary, "_emit");
    PutText(dictionary, "_emit");
    PutText(dictionary, strength);
    PutId(chunks, "MATL");
    // The content is the 4-byte material id plus the dictionary, here 4 + 39 = 43 bytes with a
    // strength such as "0.78".
    PutU32(chunks, static_cast<uint32_t>(4 + dictionary.size()));
    PutU32(chunks, 0);
    PutU32(chunks, static_cast<uint32_t>(i));
    chunks.insert(chunks.end(), dictionary.begin(), dictionary.end());
  }

  // The chunks are gathered first because MAIN's header states their total size as its children,
  // with no content of its own.
  std::vector<uint8_t> file;
  PutId(file, "VOX ");
  PutU32(file, 150);
  PutId(file, "MAIN");
  PutU32(file, 0);
  PutU32(file, static_cast<uint32_t>(chunks.size()));
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

}  // namespace game
