/*
 * Packs a world into one block of bytes to send to another player's game, and unpacks it there.
 * BuildWorldTransfer writes a fixed header, the edited regions in their file format, the furniture
 * and crops as length-prefixed JSON, and a checksum. ApplyReceivedWorld reads them in that same
 * order into a ReceivedWorld of its own and hands it over only when every part was accepted, so
 * both functions must change together.
 */
#include "persist/world_transfer.h"

#include <cmath>
#include <cstring>

#include "core/hash.h"
#include "persist/bytes.h"
#include "persist/region_file.h"

namespace game {

namespace {

constexpr uint8_t kTransferMagic[4] = {'G', 'L', 'W', 'T'};
constexpr uint16_t kTransferVersion = 1;
// A header of 16 bytes, the region count, two text lengths and the checksum: 16 + 4 + 8 + 4 = 32,
// with no regions and both texts empty.
constexpr size_t kShortestTransfer = 32;
constexpr const char* kTransferCut = "el mundo recibido está cortado o le sobran bytes";

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> BuildWorldTransfer(uint32_t day, const EditLog& editLog, const ObjectIndex& objects,
                                        const ItemRegistry& items, const CropMap& crops,
                                        const std::vector<CropDef>& cropDefs, float timeOfDay) {
  std::vector<uint8_t> out(kTransferMagic, kTransferMagic + 4);
  PutU16(out, kTransferVersion);
  PutU16(out, 0);
  // The float travels as its raw bits, so the time arrives exactly as it was, without rounding
  // through text.
  uint32_t timeBits = 0;
  std::memcpy(&timeBits, &timeOfDay, 4);
  PutU32(out, timeBits);
  PutU32(out, day);
  std::vector<EditedRegion> regions = GroupEditedRegions(editLog);
  PutU32(out, static_cast<uint32_t>(regions.size()));
  for (EditedRegion& region : regions) {
    const std::vector<uint8_t> file = BuildRegionFile(region);
    PutU32(out, static_cast<uint32_t>(region.rx));
    PutU32(out, static_cast<uint32_t>(region.rz));
    PutU32(out, static_cast<uint32_t>(file.size()));
    out.insert(out.end(), file.begin(), file.end());
  }
  PutText(out, SaveFurnitureJson(objects, items));
  PutText(out, SaveCropsJson(crops, CropNameByIndex(cropDefs)));
  PutU32(out, Fnv1a32(out.data(), out.size()));
  return out;
}

bool ApplyReceivedWorld(const std::vector<uint8_t>& blob, const ItemRegistry& items, const FurnitureCatalog& furniture,
                        const std::vector<CropDef>& cropDefs, ReceivedWorld& out, std::vector<std::string>& warnings,
                        std::string& error) {
  const size_t size = blob.size();
  if (size < kShortestTransfer || std::memcmp(blob.data(), kTransferMagic, 4) != 0) {
    error = "el mundo recibido no tiene la cabecera esperada";
    return false;
  }
  // Checked before the version, so a version number damaged on the way is reported as damage and
  // not as another version.
  if (GetU32(blob.data() + size - 4) != Fnv1a32(blob.data(), size - 4)) {
    error = "el mundo recibido llegó dañado (la suma no cuadra)";
    return false;
  }
  const uint16_t version = GetU16(blob.data() + 4);
  if (version != kTransferVersion) {
    error = "el mundo recibido es de otra versión (" + std::to_string(version) + ")";
    return false;
  }
  ReceivedWorld read;
  float time = 12.0f;
  std::memcpy(&time, blob.data() + 8, 4);
  // A time outside 0 up to but not including 24, or one that is not a number, does not refuse the
  // world: ReceivedWorld's own default stays.
  if (std::isfinite(time) && time >= 0.0f && time < 24.0f) read.timeOfDay = time;
  read.day = GetU32(blob.data() + 12);

  ByteReader r{blob.data(), 16, size - 4};
  // Warnings wait here and reach the caller's list only on success, so a refused world leaves none
  // behind.
  std::vector<std::string> found;
  const uint32_t regions = r.ReadU32();
  for (uint32_t i = 0; i < regions; ++i) {
    const int32_t rx = static_cast<int32_t>(r.ReadU32());
    const int32_t rz = static_cast<int32_t>(r.ReadU32());
    const uint32_t length = r.ReadU32();
    const uint8_t* file = r.Take(length);
    // The length comes from the data, so it is used for the copy only after Take has found that
    // many bytes before the checksum.
    if (file == nullptr) {
      error = kTransferCut;
      return false;
    }
    const std::vector<uint8_t> bytes(file, file + length);
    std::string regionError;
    uint32_t skipped = 0;
    // Each region adds its edits to the same log; one bad region refuses the whole world.
    if (!ParseRegionFile(bytes, rx, rz, read.editLog, regionError, skipped)) {
      error = "región " + std::to_string(rx) + "," + std::to_string(rz) + " del mundo recibido: " + regionError;
      return false;
    }
    if (skipped != 0)
      found.push_back("Mundo recibido: " + std::to_string(skipped) + " bloques que esta versión no conoce");
  }
  const uint32_t furnitureLength = r.ReadU32();
  const uint8_t* furnitureText = r.Take(furnitureLength);
  // Without the furniture text the reader's position means nothing for the next length, so 0
  // stands in and the test below refuses the world.
  const uint32_t cropsLength = furnitureText != nullptr ? r.ReadU32() : 0;
  const uint8_t* cropsText = r.Take(cropsLength);
  if (furnitureText == nullptr || cropsText == nullptr || r.Left() != 0) {
    error = kTransferCut;
    return false;
  }
  if (ReadFurniture(std::string_view(reinterpret_cast<const char*>(furnitureText), furnitureLength),
                    "muebles del anfitrión", items, FindFurnitureById(furniture), read.objects, found,
                    error) == LoadResult::Refused) {
    return false;
  }
  if (ReadCrops(std::string_view(reinterpret_cast<const char*>(cropsText), cropsLength), "cultivos del anfitrión",
                CropIndexByName(cropDefs), read.crops, found, error) == LoadResult::Refused) {
    return false;
  }
  // Nothing can be refused from here on, so `out` is replaced whole and never holds half a world.
  out = std::move(read);
  warnings.insert(warnings.end(), found.begin(), found.end());
  return true;
}

}  // namespace game
