/*
 * Tests the reading of skill trees from JSON: a good tree is stored in full, and a bad one is
 * refused whole with an exact list of messages. SkillTreeParse wraps the parser and also checks
 * that a refusal leaves the target untouched, so the cases here get that check for free. Tree()
 * builds the common one-branch text around a list of nodes. Further tests run a very long
 * requirement cycle on a small stack and load a folder of good and bad files.
 */
#include <gtest/gtest.h>
#include <link.h>
#include <pthread.h>

#include "content/creature_defs/skill_tree.h"
#include "creature_test_files.h"

namespace game {
namespace {

const std::string kLabel = "habilidades t.json";

// Starts as a failure with nothing in it; problems may hold several messages for one text.
struct Parsed {
  bool ok = false;
  SkillTree tree;
  data::ProblemList problems;
};

Parsed SkillTreeParse(const std::string& text) {
  Parsed out;
  data::JsonValue root;
  data::JsonError error;
  // The text itself must be valid JSON, since the cases are about the tree's rules and not about
  // syntax.
  EXPECT_TRUE(data::ParseJson(text, root, error)) << text;
  // A marker set before the parse, so that a half-written tree can be told from an untouched one.
  out.tree.race = "antes";
  out.ok = ParseSkillTree(root, out.tree, kLabel, out.problems);
  if (!out.ok) {
    EXPECT_EQ(out.tree.race, "antes");  // a refused tree leaves the old one alone
  }
  return out;
}

// The race is always "human" and the branch is always "b". The expected messages name that branch,
// and the folder test relies on two such texts sharing a race.
std::string Tree(const std::string& nodes) {
  return R"({"race": "human", "branches": [{"id": "b", "nodes": [)" + nodes + "]}]}";
}

TEST(SkillTreeTest, ReadsATree) {
  // The text holds several odd but legal things: two branches with the same id, a branch without
  // nodes, a name left out, an empty name, and a requirement on a node that only appears in a
  // later branch.
  Parsed p = SkillTreeParse(R"({"race": "dwarf", "branches": [
      {"id": "a", "name": "Forja", "role": "tanque", "nodes": [
        {"id": "n1", "maxRank": 3, "effects": {"armor": 0.05, "health": 1}},
        {"id": "n2", "name": "", "requires": ["m1"], "effects": {"xp": 0.1}, "ultimate": true}]},
      {"id": "a", "nodes": [
        {"id": "m1", "branchPoints": 0, "effects": {"speed": 0.02}, "maxRank": "9"}]},
      {"id": "c", "nodes": []}]})");
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.problems.empty());
  EXPECT_EQ(p.tree.race, "dwarf");
  ASSERT_EQ(p.tree.branches.size(), 3u);
  EXPECT_EQ(p.tree.branches[0].name, "Forja");
  // A branch without a name takes its id, while the node below, whose name is given as empty,
  // keeps it empty.
  EXPECT_EQ(p.tree.branches[1].name, "a");
  ASSERT_EQ(p.tree.nodes.size(), 3u);
  EXPECT_EQ(p.tree.nodes[0].maxRank, 3u);
  // Effects are stored by a fixed index and not in text order: armor is written first but lands at
  // 1, with health at 0.
  EXPECT_FLOAT_EQ(p.tree.nodes[0].effects[1], 0.05f);
  EXPECT_FLOAT_EQ(p.tree.nodes[0].effects[0], 1.0f);
  EXPECT_EQ(p.tree.nodes[1].name, "");
  EXPECT_TRUE(p.tree.nodes[1].ultimate);
  // Requirements are kept as node indexes. Here m1 is node 2, counted across branches.
  EXPECT_EQ(p.tree.nodes[1].required, std::vector<uint32_t>{2});
  EXPECT_EQ(p.tree.nodes[2].branch, 1u);
  // The quoted "9" is not taken as a number, so the rank stays at 1 and no problem is reported.
  EXPECT_EQ(p.tree.nodes[2].maxRank, 1u);
  EXPECT_EQ(p.tree.FindNode("m1"), 2);
  EXPECT_EQ(p.tree.FindNode(""), -1);
}

TEST(SkillTreeTest, RefusedWholeWithEveryMessage) {
  struct Case {
    std::string text;
    std::vector<std::string> messages;  // after the label
  };
  // Messages are listed in the order they must appear. Branch numbers count from 0, so the third
  // branch is "rama 2". Unknown requirements are reported after the faults of single nodes, which
  // is why node b's message comes before those of a. In the last case a and b give at most 1 + 3 =
  // 4 points, so c, asking 5, never opens, and d falls with it.
  const Case cases[] = {
      {R"([1])", {": falta 'race' (la raza del árbol)"}},
      {R"({"race": "x", "branches": []})", {": 'branches' debe ser una lista de ramas"}},
      {R"({"race": "x", "branches": [{"id": "a", "nodes": []}, {"id": "b", "nodes": []}, {"nodes": []}]})",
       {": rama 2 sin 'id' o sin lista 'nodes'"}},
      {Tree(R"({"id": "a", "maxRank": 101, "effects": {"health": 0.1}},
               {"id": "b", "maxRank": 2.5, "effects": {"health": 0.1}},
               {"id": "c", "branchPoints": -1, "effects": {"health": 0.1}})"),
       {": rama 'b', nodo 'a': 'maxRank' debe ser un entero entre 1 y 100",
        ": rama 'b', nodo 'b': 'maxRank' debe ser un entero entre 1 y 100",
        ": rama 'b', nodo 'c': 'branchPoints' debe ser un entero entre 0 y 1000"}},
      {Tree(R"({"id": "a", "effects": {"health": 0}}, {"id": "b", "effects": {"Health": 0.1}},
               {"id": "c", "effects": {}}, {"id": "d", "effects": 3}, {"id": "e", "effects": {"jump": 1.01}},
               {"effects": {"jump": 1}})"),
       {": rama 'b', nodo 'a': el efecto 'health' debe ser un número entre 0 y 1 por rango",
        ": rama 'b', nodo 'b': el efecto 'Health' no existe", ": rama 'b', nodo 'c': sin efectos",
        ": rama 'b', nodo 'd': 'effects' debe ser un objeto {\"health\": 0.01}",
        ": rama 'b', nodo 'e': el efecto 'jump' debe ser un número entre 0 y 1 por rango",
        ": rama 'b': un nodo sin 'id'"}},
      {Tree(R"({"id": "a", "requires": ["b"], "effects": {"xp": 1}},
               {"id": "b", "requires": ["a"], "effects": {"xp": 1}})"),
       {": ciclo de requisitos: a -> b -> a"}},
      {Tree(R"({"id": "a", "requires": ["a"], "effects": {"xp": 1}})"), {": el nodo 'a' se pide a sí mismo"}},
      {Tree(R"({"id": "a", "requires": ["zz", 4], "effects": {"xp": 1}}, {"id": "b", "requires": "a",
               "effects": {"xp": 1}})"),
       {": rama 'b', nodo 'b': 'requires' debe ser una lista de ids", ": el nodo 'a' pide 'zz', que no existe",
        ": el nodo 'a' pide '', que no existe"}},
      {R"({"race": "x", "branches": [{"id": "p", "nodes": [{"id": "a", "effects": {"xp": 1}}]},
             {"id": "q", "nodes": [{"id": "a", "effects": {"xp": 1}}]}]})",
       {": rama 'q', nodo 'a': id repetido"}},
      {Tree(R"({"id": "a", "effects": {"xp": 1}}, {"id": "b", "maxRank": 3, "effects": {"xp": 1}},
               {"id": "c", "branchPoints": 5, "effects": {"xp": 1}}, {"id": "d", "requires": ["c"],
               "effects": {"xp": 1}})"),
       {": el nodo 'c' nunca se puede abrir (pide 5 puntos en su rama o requisitos que no se alcanzan)",
        ": el nodo 'd' nunca se puede abrir (pide 0 puntos en su rama o requisitos que no se alcanzan)"}},
  };
  for (const Case& c : cases) {
    Parsed p = SkillTreeParse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    // The counts must match before the loop below indexes both lists. Any extra or missing message
    // stops the test and shows the text at fault.
    ASSERT_EQ(p.problems.size(), c.messages.size()) << c.text << "\n" << (p.problems.empty() ? "" : p.problems[0]);
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(p.problems[i], kLabel + c.messages[i]);
  }
  // The same branch with ranks 2 and 3 opens the node asking for 5.
  EXPECT_TRUE(SkillTreeParse(Tree(R"({"id": "a", "maxRank": 2, "effects": {"xp": 1}},
      {"id": "b", "maxRank": 3, "effects": {"xp": 1}}, {"id": "c", "branchPoints": 5, "effects": {"xp": 1}})"))
                  .ok);
  // Requirements across branches combine with branch points.
  EXPECT_TRUE(SkillTreeParse(R"({"race": "x", "branches": [
      {"id": "p", "nodes": [{"id": "a", "maxRank": 2, "effects": {"xp": 1}},
                            {"id": "b", "branchPoints": 2, "requires": ["c"], "effects": {"xp": 1}}]},
      {"id": "q", "nodes": [{"id": "c", "requires": ["a"], "effects": {"xp": 1}}]}]})")
                  .ok);
}

// glibc carves a thread's static thread-local storage out of the stack it
// is given, so a small stack is asked for with that on top: the parse gets
// the same room whatever else the program links.
std::size_t StaticTlsSize() {
  std::size_t total = 0;
  // Visits the main program and each loaded library. The callback has to be a plain function
  // pointer, so it captures nothing and gets the running total through its data argument.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& h = info->dlpi_phdr[i];
          // Adding the alignment covers the worst padding: a segment of 100 bytes aligned to 64
          // counts as 164. Counting too much only makes the stack a little larger.
          if (h.p_type == PT_TLS) *static_cast<std::size_t*>(data) += h.p_memsz + h.p_align;
        }
        // Any value other than zero would end the walk early.
        return 0;
      },
      &total);
  return total;
}

// A chain of requirements five thousand nodes long, closed into a cycle,
// is found on a thread with a small stack: the check must not recurse once
// per node.
TEST(SkillTreeTest, DeepRequirementChainOnASmallStack) {
  constexpr int kNodes = 5000;
  std::string nodes;
  for (int i = 0; i < kNodes; ++i) {
    if (i > 0) nodes += ',';
    // Each node asks for the next one, and the modulo makes the last, n4999, ask for n0, which
    // closes the cycle.
    nodes += R"({"id": "n)" + std::to_string(i) + R"(", "requires": ["n)" + std::to_string((i + 1) % kNodes) +
             R"("], "effects": {"xp": 1}})";
  }
  // The thread's entry takes a single pointer, so the input and the result travel together in this
  // struct.
  struct Job {
    std::string text;
    Parsed parsed;
  } job{Tree(nodes), {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 128 KiB over 5000 nodes is about 26 bytes a node, so a search that keeps a call frame for each
  // node would overrun the stack and crash the test.
  pthread_attr_setstacksize(&attr, 128 * 1024 + StaticTlsSize());
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                  auto* j = static_cast<Job*>(arg);
                  j->parsed = SkillTreeParse(j->text);
                  return nullptr;
                },
                &job),
            0);
  // The job lives in this function and is written by the thread, so it may be read only after the
  // join.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_FALSE(job.parsed.ok);
  // The cycle is reported once, not once for each node on it.
  ASSERT_EQ(job.parsed.problems.size(), 1u);
  const std::string& message = job.parsed.problems[0];
  // Searching backwards from position 0 can only match at the start, so this is a "begins with"
  // test.
  EXPECT_EQ(message.rfind(kLabel + ": ciclo de requisitos: n0 -> n1 -> n2 -> ", 0), 0u);
  const std::string tail = " -> n4998 -> n4999 -> n0";
  // Keeps the subtraction below from wrapping if the message is shorter than the tail.
  ASSERT_GT(message.size(), tail.size());
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
}

TEST(SkillTreeTest, FolderLoaderKeepsTheFirstTreeOfARace) {
  // Both a.json and b.json are for "human", c.json is valid JSON but a refused tree, d.json is cut
  // short, and e.txt has the wrong extension and must be passed over silently. The messages are
  // expected in file name order.
  const auto folder = creature_test::ScratchFolder("skills");
  creature_test::WriteFile(folder / "a.json", Tree(R"({"id": "a", "effects": {"xp": 1}})"));
  creature_test::WriteFile(folder / "b.json", Tree(R"({"id": "z", "effects": {"xp": 1}})"));
  creature_test::WriteFile(folder / "c.json", R"({"race": "elf", "branches": []})");
  creature_test::WriteFile(folder / "d.json", "{\"race\": ");
  creature_test::WriteFile(folder / "e.txt", "no");
  // Starts with three leftover trees to show that loading replaces the list and does not add to
  // it.
  std::vector<SkillTree> trees(3);
  data::ProblemList problems;
  LoadRaceSkillTrees(trees, Utf8ToWide(folder.string()), problems);
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0].nodes[0].id, "a");
  // One message for b, two for c (the reason, then the refusal) and one for d.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0], "habilidades b.json: la raza 'human' ya tenía un árbol; se ignora este");
  EXPECT_EQ(problems[1], "habilidades c.json: 'branches' debe ser una lista de ramas");
  EXPECT_EQ(problems[2], "habilidades c.json: árbol rechazado; esa raza queda sin habilidades hasta que se corrija");
  // Only the file and line are pinned; the rest of the text comes from the JSON parser.
  EXPECT_EQ(problems[3].rfind("habilidades d.json:1:", 0), 0u) << problems[3];
  // The result points into the vector, so it holds only as long as the vector is not changed.
  EXPECT_EQ(FindRaceSkillTree(trees, "human"), &trees[0]);
  EXPECT_EQ(FindRaceSkillTree(trees, "elf"), nullptr);
}

}  // namespace
}  // namespace game
