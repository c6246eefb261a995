/*
 * Turns the saved worlds into the text the worlds screen lists, and proposes names for new ones.
 * RefreshWorldList is the entry point for a reload: it reads the saves folder, has WorldRows label
 * each world and WorldRowDetail sum it up, then rebuilds the action column to match. The row order
 * equals the order of the worlds vector, so a selected row can be used as an index into it.
 */
#include "screens/world_rows.h"

#include "screens/damaged_row.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/translation.h"

namespace game {

namespace {

// Whole minutes, rounded down: 3599 seconds show as "59 min" and 5400 as "1 h 30 min".
std::string PlayTime(double seconds) {
  const auto minutes = static_cast<int64_t>(seconds / 60.0);
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// "2024-03-07 18:05" shows as "07/03 18:05" in Spanish and as "7 Mar
// 18:05" in English, where a day before the month would read the other way
// round to some players.
std::string SavedDay(const std::string& lastSaved) {
  if (lastSaved.size() < 16) return lastSaved;
  const std::string time = lastSaved.substr(11, 5);
  const TranslationTable& t = TranslationTable::Instance();
  // While translation is suspended the Spanish form is used even if English is on.
  if (!t.english || t.suspendCount > 0) return lastSaved.substr(8, 2) + "/" + lastSaved.substr(5, 2) + " " + time;
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = (lastSaved[5] - '0') * 10 + (lastSaved[6] - '0');
  const int day = (lastSaved[8] - '0') * 10 + (lastSaved[9] - '0');
  // The month check also guards the table index below, because the text comes from a save and its
  // digits are not verified before this.
  if (month < 1 || month > 12 || day < 0 || day > 31) return lastSaved;
  return std::to_string(day) + " " + kMonths[month - 1] + " " + time;
}

}  // namespace

std::string DefaultWorldName(const std::wstring& savesFolder) {
  for (int n = 1; n <= 999; ++n) {
    // The offered name is in the interface's language; the folder keeps it.
    std::string name = Tr("Mundo") + " " + std::to_string(n);
    // Only a folder takes the name: a file of that name leaves it free.
    if (!IsDirectory(savesFolder + L"\\" + Utf8ToWide(SanitizeFolderName(name)))) return name;
  }
  return Tr("Mundo nuevo");
}

std::string WorldRowDetail(const SavedWorldEntry& entry) {
  // A world that did not load shows its error; its info is not read.
  if (entry.status != LoadResult::Loaded) return DamagedRowDetail(entry.error);
  const WorldInfo& info = entry.info;
  const std::string number = std::to_string(info.seed);
  // A seed typed as text is quoted; one typed as its own number, or not typed, shows as the plain
  // number.
  const std::string seed = info.seedText.empty() || info.seedText == number
                               ? TrFormat("semilla {0}", {number})
                               : TrFormat("semilla «{0}»", {info.seedText});
  // Terrain from another generator version takes the place of the date.
  const std::string saved =
      info.generatorVersion == kCurrentGeneratorVersion ? SavedDay(info.lastSaved) : Tr("terreno antiguo");
  return TrFormat(info.creative ? "creativo · {0} · {1} · {2}" : "{0} · {1} · {2}",
                  {seed, PlayTime(info.playSeconds), saved});
}

std::vector<UiListRow> WorldRows(const std::vector<SavedWorldEntry>& worlds) {
  std::vector<std::string> names;
  names.reserve(worlds.size());
  for (const SavedWorldEntry& e : worlds) names.push_back(e.DisplayName());
  std::vector<UiListRow> rows;
  rows.reserve(worlds.size());
  for (size_t i = 0; i < worlds.size(); ++i) {
    size_t same = 0;
    // The count includes the row itself, so only a value above 1 means a shared name.
    for (const std::string& n : names) same += n == names[i] ? 1 : 0;
    std::string label = names[i];
    // Two worlds named "Casa" in folders "Casa" and "Casa2" show as "Casa" and "Casa (Casa2)".
    if (same > 1 && worlds[i].folderName != names[i]) label += " (" + worlds[i].folderName + ")";
    rows.push_back({std::move(label), WorldRowDetail(worlds[i]), true});
  }
  return rows;
}

void RefreshWorldList(std::vector<SavedWorldEntry>& worlds, const std::wstring& savesFolder, UiList& worldList,
                      UiList& actionList, int32_t& focus, int32_t selectIndex) {
  ListSavedWorlds(worlds, savesFolder);
  worldList.Assign(WorldRows(worlds));
  worldList.SetSelection(selectIndex);
  // The order must follow WorldAction, whose values are used as row indexes.
  actionList.Assign({{"Crear mundo nuevo", "", true}, {"Borrar", "", !worlds.empty()}, {"Volver", "", true}});
  actionList.SetSelection(kWorldCreate);
  // With worlds present the focus stays where the caller had it.
  if (worlds.empty()) focus = 1;
}

}  // namespace game
