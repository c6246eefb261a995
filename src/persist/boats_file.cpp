/*
 * Turns boat records into the text of boats.json and reads that file back from a world folder. The
 * writer leaves out riders and cargo that are not there, and the reader takes their absence as
 * empty. Reading first settles whether the file as a whole is usable, then checks the boats one by
 * one, so a bad boat costs only itself. Cargo goes through the shared item slot functions in both
 * directions.
 */
#include "persist/boats_file.h"

#include <cmath>

#include "core/files.h"
#include "core/angles.h"
#include "player/item_stack_json.h"
#include "content/items/item_stacks.h"

namespace game {

namespace {}  // namespace

std::string WriteBoatsJson(const std::vector<BoatRecord>& boats, const ItemRegistry& items) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kBoatsFormatVersion);
  w.Key("boats");
  w.BeginArray();
  for (const BoatRecord& b : boats) {
    w.BeginObject(true);
    w.Key("type");
    w.String(b.type);
    w.Key("position");
    w.BeginArray(true);
    w.Float(b.x);
    w.Float(b.y);
    w.Float(b.z);
    w.EndArray();
    w.Key("yaw");
    w.Float(YawInTurn(b.yaw));
    if (!b.rider.empty()) {
      w.Key("rider");
      w.String(b.rider);
      w.Key("seat");
      w.Int(static_cast<int32_t>(b.riderSeat));
    }
    if (HasAnyStack(b.cargo)) {
      w.Key("cargo");
      w.BeginArray(true);
      for (std::size_t i = 0; i < b.cargo.size(); ++i)
        WriteItemSlotJson(w, static_cast<uint32_t>(i), b.cargo[i], items);
      w.EndArray();
    }
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  // The text is a member of a local object, which a plain return would copy; the move avoids that.
  return std::move(w.out);
}

LoadResult LoadBoatsJson(const std::wstring& worldFolder, const ItemRegistry& items, std::vector<BoatRecord>& boats,
                         std::vector<std::string>& problems, KeptWorldEntries* kept) {
  // Cleared before the first return, so a missing or refused file leaves no boats of an earlier
  // load.
  boats.clear();
  const std::wstring path = worldFolder + L"\\boats.json";
  switch (KindOfPath(path)) {
    case PathKind::Missing:
    case PathKind::ParentNotFolder:
      return LoadResult::NoFile;
    case PathKind::Other:
      problems.push_back(std::string("boats.json: ") + kNotAFileText + "; las barcas no se cargan");
      return LoadResult::Refused;
    case PathKind::File:
      break;
  }
  data::JsonValue root;
  std::string error;
  if (!data::ReadJsonObjectFile(path, root, error)) {
    problems.push_back("boats.json: " + error + "; las barcas no se cargan");
    return LoadResult::Refused;
  }
  // A file without a version counts as version 1 and is read.
  if (root.GetNumber("formatVersion", 1.0) > kBoatsFormatVersion) {
    problems.push_back("boats.json es de una versión más nueva del juego; las barcas no se cargan");
    return LoadResult::Refused;
  }
  const data::JsonValue* list = root.Find("boats");
  if (list == nullptr || !list->IsArray()) return LoadResult::Refused;
  for (const data::JsonValue& e : list->items) {
    BoatRecord b;
    // An element that is not an object gets an empty type, so the check below drops it before the
    // later lookups, which need an object.
    b.type.assign(e.IsObject() ? e.GetString("type", "") : std::string_view());
    const data::JsonValue* position = e.IsObject() ? e.Find("position") : nullptr;
    if (b.type.empty() || position == nullptr || !position->IsArray() || position->items.size() != 3) {
      problems.push_back("boats.json: una barca sin 'type' o sin 'position' de 3 números; se deja fuera");
      continue;
    }
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = position->items[i].IsNumber() ? position->items[i].number : NAN;
    const double yaw = e.GetNumber("yaw", 0.0);
    // The finite tests are needed besides the limits: NaN, which stands for a coordinate that is
    // not a number, compares false with both ends of a range and would pass. The yaw limit lies
    // just under the largest float, so the narrowing below stays in range.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(yaw) ||
        std::fabs(p[0]) > 10000000 || std::fabs(p[2]) > 10000000 || p[1] < -64 || p[1] > 1024 ||
        std::fabs(yaw) > 3.4e38) {
      problems.push_back("boats.json: una barca con una posición imposible; se deja fuera");
      continue;
    }
    if (const data::JsonValue* cargo = e.Find("cargo"); cargo != nullptr && cargo->IsArray()) {
      uint32_t lost = 0;
      SlotListKeeps keeps;
      ReadItemSlotJson(*cargo, items, b.cargo, lost, &keeps);
      if (lost != 0) {
        problems.push_back("boats.json: " + std::to_string(lost) +
                           " objetos de una carga ya no existen; se copia el archivo aparte antes de guardar");
      }
      // The entries in keeps are not stored for boats, so the flag is what reports the loss. It is
      // only ever set here, and one damaged cargo is enough.
      if (kept != nullptr && (lost != 0 || keeps.droppedExtras != 0)) kept->copyBoatsBeforeSave = true;
    }
    b.x = static_cast<float>(p[0]);
    b.y = static_cast<float>(p[1]);
    b.z = static_cast<float>(p[2]);
    b.yaw = YawInTurn(static_cast<float>(yaw));
    b.rider.assign(e.GetString("rider", ""));
    const double seat = e.GetNumber("seat", 0.0);
    // Truncates, so 2.9 becomes seat 2. A seat of 70 or a negative one leaves 0, and the rider is
    // kept.
    if (!b.rider.empty() && seat >= 0.0 && seat < 64.0) b.riderSeat = static_cast<uint32_t>(seat);
    boats.push_back(std::move(b));
  }
  return LoadResult::Loaded;
}

}  // namespace game
