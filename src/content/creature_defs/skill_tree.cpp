/*
 * Reads skill trees from JSON, refuses those that could not be played as written, and answers
 * whether a node may take or keep points. ParseSkillTree builds a working tree, resolves
 * requirement ids to indices, then looks for cycles and for nodes that can never open, and
 * replaces the caller's tree only after all of that passes. LoadRaceSkillTrees runs it over a
 * folder and keeps one tree per race. The rules in CanRaise and IsNodeSupported share
 * OtherBranchPoints, and the reachability check in the parser applies the same conditions, so a
 * change to one has to be carried to the others.
 */
#include "content/creature_defs/skill_tree.h"

#include <cmath>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

namespace {

std::string StringOr(const data::JsonValue& object, std::string_view key, std::string_view fallback) {
  if (!object.IsObject()) return std::string(fallback);
  return std::string(object.GetString(key, fallback));
}

// Not-a-number fails the equality; an infinity equals its own floor but falls to the range test.
bool IsWholeIn(double value, double min, double max) {
  return value == std::floor(value) && value >= min && value <= max;
}

// State shared by successive walks over one tree. A node's state is 0 when unvisited, 1 while it
// is on the current path and 2 once all its requirements have been followed. `path` holds the
// nodes of the walk in progress, and `chain` is filled only when a cycle is found.
struct CycleCheck {
  const SkillTree& tree;
  std::vector<uint8_t> state;
  std::vector<uint32_t> path;
  std::string chain;
};

// Depth-first along the requirements; the first cycle found is written out
// as a chain of ids.
bool CheckSkillRequirementCycle(CycleCheck& check, uint32_t start) {
  // An explicit stack instead of recursion: a hostile file can chain tens of
  // thousands of nodes, deeper than a thread's stack. Each frame is a node
  // on the path and the next of its requirements to look at, so nodes are
  // visited in the order a recursion would take.
  std::vector<uint32_t> next;
  check.state[start] = 1;
  check.path.push_back(start);
  next.push_back(0);
  while (!check.path.empty()) {
    const uint32_t node = check.path.back();
    const std::vector<uint32_t>& required = check.tree.nodes[node].required;
    // `next` runs parallel to `path`, so both are pushed and popped together. A finished node gets
    // state 2, which lets two nodes share a requirement without it being taken for a cycle.
    if (next.back() == required.size()) {
      check.path.pop_back();
      next.pop_back();
      check.state[node] = 2;
      continue;
    }
    const uint32_t req = required[next.back()++];
    // Meeting a node that is still on the path closes a cycle. The chain starts at that node and
    // not at the walk's start: if A requires B, B requires C and C requires B, a walk from A
    // writes "B -> C -> B".
    if (check.state[req] == 1) {
      std::size_t first = 0;
      while (check.path[first] != req) ++first;
      for (std::size_t i = first; i < check.path.size(); ++i) {
        check.chain += check.tree.nodes[check.path[i]].id;
        check.chain += " -> ";
      }
      check.chain += check.tree.nodes[req].id;
      return false;
    }
    if (check.state[req] == 0) {
      check.state[req] = 1;
      check.path.push_back(req);
      next.push_back(0);
    }
  }
  return true;
}

// An allocation may be shorter than the tree, and the entries it lacks read as 0.
uint32_t PointsOf(const SkillAllocation& allocation, uint32_t node) {
  return node < allocation.size() ? allocation[node] : 0;
}

// A node's own points never help to meet its own branchPoints. In a branch holding 3 and 2 points,
// the node with 2 sees 5 - 2 = 3. The subtraction relies on the node being listed in its branch,
// which ParseSkillTree ensures by adding it to both lists.
uint32_t OtherBranchPoints(const SkillTree& tree, const SkillAllocation& allocation, uint32_t node) {
  uint32_t sum = 0;
  const uint32_t branch = tree.nodes[node].branch;
  if (branch < tree.branches.size()) {
    for (uint32_t n : tree.branches[branch].nodes) sum += PointsOf(allocation, n);
  }
  return sum - PointsOf(allocation, node);
}

}  // namespace

int32_t SkillTree::FindNode(std::string_view id) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// The order of the tests decides which refusal the caller sees when several apply. An index
// outside the tree answers kSkillFull, and that first test is what makes the later indexing valid.
uint32_t SkillTree::CanRaise(const SkillAllocation& allocation, uint32_t node, uint32_t pointsEarned) const {
  if (node >= nodes.size() || PointsOf(allocation, node) >= nodes[node].maxRank) return kSkillFull;
  for (uint32_t req : nodes[node].required) {
    // One point in a requirement is enough; it need not be at full rank.
    if (PointsOf(allocation, req) == 0) return kSkillMissingRequirement;
  }
  if (OtherBranchPoints(*this, allocation, node) < nodes[node].branchPoints) return kSkillBranchPointsShort;
  // The budget covers the whole tree, unlike branchPoints, which counts one branch.
  uint32_t spent = 0;
  for (uint32_t points : allocation) spent += points;
  if (spent >= pointsEarned) return kSkillNoFreePoint;
  return kSkillCanRaise;
}

// `node` must be a valid index, as it is not checked here.
bool SkillTree::IsNodeSupported(const SkillAllocation& allocation, uint32_t node) const {
  for (uint32_t req : nodes[node].required) {
    if (PointsOf(allocation, req) == 0) return false;
  }
  return OtherBranchPoints(*this, allocation, node) >= nodes[node].branchPoints;
}

bool ParseSkillTree(const data::JsonValue& root, SkillTree& tree, const std::string& label,
                    data::ProblemList& problems) {
  SkillTree work;
  bool fault = false;
  // StringOr gives the fallback for a root that is not an object, so such a file ends here with
  // the message about 'race'.
  work.race = StringOr(root, "race", "");
  if (work.race.empty()) {
    problems.push_back(label + ": falta 'race' (la raza del árbol)");
    return false;
  }
  const data::JsonValue* branches = root.Find("branches");
  if (branches == nullptr || !branches->IsArray() || branches->items.empty()) {
    problems.push_back(label + ": 'branches' debe ser una lista de ramas");
    return false;
  }
  // Parallel to work.nodes: the ids wait here until all nodes are known, because a requirement may
  // name a node that comes later in the file.
  std::vector<std::vector<std::string>> requiredIds;
  for (std::size_t b = 0; b < branches->items.size(); ++b) {
    const data::JsonValue& item = branches->items[b];
    SkillBranch branch;
    branch.id = StringOr(item, "id", "");
    branch.name = StringOr(item, "name", branch.id);
    branch.role = StringOr(item, "role", "");
    const data::JsonValue* nodes = item.Find("nodes");
    if (branch.id.empty() || nodes == nullptr || !nodes->IsArray()) {
      problems.push_back(label + ": rama " + std::to_string(b) + " sin 'id' o sin lista 'nodes'");
      fault = true;
      continue;
    }
    const std::string branchLabel = label + ": rama '" + branch.id + "'";
    for (const data::JsonValue& n : nodes->items) {
      SkillNode node;
      node.id = StringOr(n, "id", "");
      node.name = StringOr(n, "name", node.id);
      node.description = StringOr(n, "description", "");
      node.ultimate = n.IsObject() && n.GetBool("ultimate", false);
      // The branch is appended only after its nodes are read, so the present size is the index it
      // will get. A branch skipped above is never appended and leaves no gap.
      node.branch = static_cast<uint32_t>(work.branches.size());
      if (node.id.empty()) {
        problems.push_back(branchLabel + ": un nodo sin 'id'");
        fault = true;
        continue;
      }
      const std::string nodeLabel = branchLabel + ", nodo '" + node.id + "'";
      // Searches the nodes of all branches read so far, so ids are unique across the tree and
      // requirements and saved points can name a node by id alone.
      if (work.FindNode(node.id) >= 0) {
        problems.push_back(nodeLabel + ": id repetido");
        fault = true;
        continue;
      }
      const double maxRank = n.GetNumber("maxRank", 1);
      // From here on a bad value only sets `fault` and the node is still stored. One load can then
      // list several problems, and nodes that require this one are not reported as asking for
      // something that does not exist.
      if (IsWholeIn(maxRank, 1, 100)) {
        node.maxRank = static_cast<uint32_t>(maxRank);
      } else {
        problems.push_back(nodeLabel + ": 'maxRank' debe ser un entero entre 1 y 100");
        fault = true;
      }
      const double branchPoints = n.GetNumber("branchPoints", 0);
      if (IsWholeIn(branchPoints, 0, 1000)) {
        node.branchPoints = static_cast<uint32_t>(branchPoints);
      } else {
        problems.push_back(nodeLabel + ": 'branchPoints' debe ser un entero entre 0 y 1000");
        fault = true;
      }
      const data::JsonValue* effects = n.Find("effects");
      if (effects == nullptr || !effects->IsObject()) {
        problems.push_back(nodeLabel + ": 'effects' debe ser un objeto {\"health\": 0.01}");
        fault = true;
      } else if (effects->items.empty()) {
        problems.push_back(nodeLabel + ": sin efectos");
        fault = true;
      } else {
        for (std::size_t e = 0; e < effects->items.size(); ++e) {
          const std::string& key = effects->keys[e];
          uint32_t slot = 0;
          while (slot < kSkillEffectCount && kSkillEffectTable[slot].key != key) ++slot;
          if (slot == kSkillEffectCount) {
            problems.push_back(nodeLabel + ": el efecto '" + key + "' no existe");
            fault = true;
            continue;
          }
          const data::JsonValue& v = effects->items[e];
          // The negated comparisons also refuse not-a-number. Zero is refused and 1 is accepted.
          if (!v.IsNumber() || !(v.number > 0) || !(v.number <= 1)) {
            problems.push_back(nodeLabel + ": el efecto '" + key + "' debe ser un número entre 0 y 1 por rango");
            fault = true;
            continue;
          }
          node.effects[slot] = static_cast<float>(v.number);
        }
      }
      std::vector<std::string> ids;
      if (const data::JsonValue* requiresList = n.Find("requires")) {
        if (requiresList->IsArray()) {
          // An entry that is not a string becomes an empty id, which the resolving pass below
          // reports as nonexistent.
          for (const data::JsonValue& r : requiresList->items) ids.push_back(r.IsString() ? r.text : std::string());
        } else {
          problems.push_back(nodeLabel + ": 'requires' debe ser una lista de ids");
          fault = true;
        }
      }
      branch.nodes.push_back(static_cast<uint32_t>(work.nodes.size()));
      work.nodes.push_back(std::move(node));
      requiredIds.push_back(std::move(ids));
    }
    work.branches.push_back(std::move(branch));
  }
  for (std::size_t i = 0; i < work.nodes.size(); ++i) {
    for (const std::string& id : requiredIds[i]) {
      const int32_t found = work.FindNode(id);
      if (found < 0 || id.empty()) {
        problems.push_back(label + ": el nodo '" + work.nodes[i].id + "' pide '" + id + "', que no existe");
        fault = true;
      } else if (static_cast<std::size_t>(found) == i) {
        problems.push_back(label + ": el nodo '" + work.nodes[i].id + "' se pide a sí mismo");
        fault = true;
      } else {
        work.nodes[i].required.push_back(static_cast<uint32_t>(found));
      }
    }
  }
  // The checks below need a complete set of requirements, so they run only on a tree without
  // faults.
  if (fault) return false;

  CycleCheck check{work, std::vector<uint8_t>(work.nodes.size(), 0), {}, {}};
  for (uint32_t i = 0; i < work.nodes.size(); ++i) {
    // Nodes finished by an earlier walk keep state 2 and are not walked again.
    if (check.state[i] == 0 && !CheckSkillRequirementCycle(check, i)) {
      problems.push_back(label + ": ciclo de requisitos: " + check.chain);
      return false;
    }
  }

  // Best case: every open node holds its full rank.
  std::vector<bool> open(work.nodes.size(), false);
  // Repeats until a pass opens nothing, since one node's ranks may be what another is waiting for.
  // Say a branch has X with maxRank 3, Y with maxRank 1 needing 3 points, and Z needing 5. X
  // opens, then Y, but Z sees only 3 + 1 = 4 and stays closed, so the tree is refused. The points
  // a hero can earn play no part here.
  for (bool opened = true; opened;) {
    opened = false;
    for (uint32_t i = 0; i < work.nodes.size(); ++i) {
      if (open[i]) continue;
      const SkillNode& node = work.nodes[i];
      bool ready = true;
      for (uint32_t req : node.required) ready = ready && open[req];
      if (!ready) continue;
      uint64_t sum = 0;
      for (uint32_t other : work.branches[node.branch].nodes) {
        // The node itself is left out, as in OtherBranchPoints.
        if (other != i && open[other]) sum += work.nodes[other].maxRank;
      }
      if (sum >= node.branchPoints) {
        open[i] = true;
        opened = true;
      }
    }
  }
  bool unreachable = false;
  for (uint32_t i = 0; i < work.nodes.size(); ++i) {
    if (open[i]) continue;
    // Every closed node is reported before the tree is refused, including those closed only
    // because a requirement is.
    problems.push_back(label + ": el nodo '" + work.nodes[i].id + "' nunca se puede abrir (pide " +
                       std::to_string(work.nodes[i].branchPoints) +
                       " puntos en su rama o requisitos que no se alcanzan)");
    unreachable = true;
  }
  if (unreachable) return false;
  tree = std::move(work);
  return true;
}

void LoadRaceSkillTrees(std::vector<SkillTree>& trees, const std::wstring& folder, data::ProblemList& problems) {
  trees.clear();
  for (const std::wstring& path : ListFiles(folder, L"*.json")) {
    const std::size_t slash = path.find_last_of(L'\\');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::string label = "habilidades " + EncodeUtf8(name.data(), name.size());
    std::string text;
    if (!ReadFileText(path, text)) {
      problems.push_back(label + ": no se pudo leer");
      continue;
    }
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error)) {
      problems.push_back(label + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                         error.message);
      continue;
    }
    SkillTree tree;
    if (!ParseSkillTree(root, tree, label, problems)) {
      problems.push_back(label + ": árbol rechazado; esa raza queda sin habilidades hasta que se corrija");
      continue;
    }
    // Tested after parsing, so a rejected file does not claim its race and a later sound file for
    // it is still taken.
    if (FindRaceSkillTree(trees, tree.race) != nullptr) {
      problems.push_back(label + ": la raza '" + tree.race + "' ya tenía un árbol; se ignora este");
      continue;
    }
    trees.push_back(std::move(tree));
  }
}

// The pointer leads into `trees` and is valid only until that vector changes; null means the race
// has no tree.
const SkillTree* FindRaceSkillTree(const std::vector<SkillTree>& trees, std::string_view race) {
  for (const SkillTree& tree : trees) {
    if (tree.race == race) return &tree;
  }
  return nullptr;
}

}  // namespace game
