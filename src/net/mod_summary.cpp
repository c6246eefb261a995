/*
 * Turns the list of mod folders into a short list of labels with fingerprints. Asset folders and
 * folders without files are dropped first; the rest get one line each in input order until the
 * limit, past which the remainder share a last line.
 */
#include "net/mod_summary.h"

#include <cstdio>

#include "core/hash.h"

namespace game {

namespace {

uint32_t Fold32(uint64_t h) { return FoldHash32(h); }

}  // namespace

std::vector<ModSummaryLine> BuildModSummary(const std::vector<ModFolderEntry>& folders) {
  std::vector<const ModFolderEntry*> picked;
  for (const ModFolderEntry& e : folders) {
    if (!e.isAssetFolder && e.fileCount != 0) picked.push_back(&e);
  }
  // With 40 picked folders each has its own line; with 41, plain is 39 and the last line covers
  // two, so the total stays at 40.
  const size_t plain = picked.size() <= kModSummaryMaxLines ? picked.size() : kModSummaryMaxLines - 1;
  std::vector<ModSummaryLine> lines;
  lines.reserve(plain + 1);
  for (size_t i = 0; i < plain; ++i) {
    const ModFolderEntry& e = *picked[i];
    ModSummaryLine line;
    if (e.name.size() <= kModSummaryMaxLabel) {
      line.label = e.name;
    } else {
      // Long names keep a tag of their whole hash so two of them that start
      // alike stay apart.
      const uint64_t h = Fnv1a64(e.name);
      char tag[8];
      std::snprintf(tag, sizeof tag, "~%04x", static_cast<unsigned>(h & 0xFFFF));
      // Ten bytes of the name and the five of the tag make 15, the label limit.
      line.label = e.name.substr(0, 10) + tag;
    }
    line.fingerprint = Fold32(e.hash);
    lines.push_back(std::move(line));
  }
  if (plain < picked.size()) {
    uint64_t h = kFnv1a64Offset;
    for (size_t i = plain; i < picked.size(); ++i) {
      const ModFolderEntry& e = *picked[i];
      h = Fnv1a64(e.name, h);
      h = Fnv1a64U64(e.hash, h);
    }
    lines.push_back({"(más)", Fold32(h)});
  }
  return lines;
}

}  // namespace game
