#pragma once

// A model registry of the test's own that knows a handful of model names,
// and a helper that parses one creature file against it.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/items/item_registry.h"

namespace creature_test {

// Every known name takes two entries: the plain model at an even id and its
// mirrored copy right after, so a mirrored load answers id + 1. Variants are
// appended at the end and answer the next free id.
struct FakeModels {
  struct Entry {
    std::string name;
    std::array<int32_t, 3> size;
  };
  std::vector<Entry> entries;
  std::vector<std::string> loads;  // every name asked for, in order
  struct VariantCall {
    uint16_t model;
    uint8_t mirror;
    std::vector<game::MaterialColor> colors;
  };
  std::vector<VariantCall> variantCalls;

  FakeModels() {
    for (const Entry& e : std::initializer_list<Entry>{{"mobs/body", {8, 6, 10}},
                                                       {"mobs/head", {4, 4, 4}},
                                                       {"mobs/leg", {2, 5, 2}},
                                                       {"items/sword", {3, 12, 3}},
                                                       {"fx/orb_fire", {3, 3, 3}},
                                                       {"items/arrow", {1, 1, 6}}}) {
      entries.push_back(e);
      entries.push_back({e.name + "@mirror", e.size});
    }
  }

  game::ModelRegistryAccess Access() {
    game::ModelRegistryAccess access;
    access.loadModel = [this](std::string_view name, uint8_t mirror, data::ProblemList& problems) -> uint16_t {
      loads.emplace_back(name);
      for (std::size_t i = 0; i < entries.size(); i += 2) {
        if (entries[i].name == name) return static_cast<uint16_t>(i + (mirror ? 1 : 0));
      }
      problems.push_back("modelo desconocido: " + std::string(name));
      return 65535;
    };
    access.addVariant = [this](uint16_t model, uint8_t mirror, const std::vector<game::MaterialColor>& colors) {
      variantCalls.push_back({model, mirror, colors});
      if (model >= entries.size()) return model;
      entries.push_back({entries[model].name + "#", entries[model].size});
      return static_cast<uint16_t>(entries.size() - 1);
    };
    access.modelCount = [this] { return static_cast<uint32_t>(entries.size()); };
    access.modelSize = [this](uint16_t model) { return entries[model].size; };
    return access;
  }
};

inline game::ItemRegistry TestItems() {
  game::ItemRegistry items;
  for (const char* id : {"raw_meat", "bone", "feather", "apple"}) {
    game::ItemDef d;
    d.id = id;
    items.Add(std::move(d));
  }
  return items;
}

struct Parsed {
  bool ok = false;
  std::string error;
  data::ProblemList problems;
  game::CreatureType type;
};

// `members` are the top-level members that come before a plain one-part body.
inline std::string File(const std::string& members) {
  std::string text = R"({"id": "beast", )";
  if (!members.empty()) text += members + ", ";
  text += R"("parts": [{"bone": "body", "model": "mobs/body", "at": [0, 4, 0]}]})";
  return text;
}

inline Parsed ParseText(const std::string& text, FakeModels& models, const game::ItemRegistry* items) {
  Parsed out;
  data::JsonValue root;
  data::JsonError jsonError;
  if (!data::ParseJson(text, root, jsonError)) {
    out.error = "JSON roto en la prueba: " + jsonError.message;
    return out;
  }
  out.ok = game::ParseCreatureDef(root, models.Access(), out.type, out.error, out.problems, items);
  return out;
}

inline Parsed Parse(const std::string& text) {
  FakeModels models;
  const game::ItemRegistry items = TestItems();
  return ParseText(text, models, &items);
}

}  // namespace creature_test
