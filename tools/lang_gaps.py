#!/usr/bin/env python3
"""Lists the texts of the data files in mods/ that the English overlay does not translate.

The fields the game shows are listed per data file in tools/shown_texts.json
(each loader's names, descriptions, titles and lines). For every such field
this merges the data file with its overlay in mods/lang/en/ the way the game
does when it reads the file, and prints:

  gap    a shown text that comes out in Spanish (no overlay, or the same text),
         unless the text is listed under "sameInEnglish" with its reason;
  stale  an overlay text that finds no partner in its data file (a record id
         or a member that the data file no longer has);
  orphan an overlay file whose data file does not exist;
  table  a data file with Spanish-looking texts that the table does not list.

Usage: tools/lang_gaps.py [--mods DIR] [--table FILE] [PATH_PREFIX ...]
Only the data files whose path (relative to mods/) starts with one of the
prefixes are checked when prefixes are given. Exits with 1 when anything is
listed.
"""
import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ID_LIKE = re.compile(r"^[a-z0-9_./:#-]*$")  # ids, keys and file names are never shown
SPANISH_WORDS = {"de", "la", "el", "los", "las", "del", "con", "para", "por", "que", "un", "una", "y", "en",
                 "al", "sin", "tu", "se", "es", "lo", "su", "mas", "muy"}


def looks_spanish(text):
    if re.search("[ÁÉÍÑÓÚáéíñóú¿¡]", text):
        return True
    return any(w.lower() in SPANISH_WORDS for w in re.findall("[A-Za-z]+", text))


def glob_matches(pattern, rel):
    """'*' stands for any run of characters within one folder name."""
    return re.fullmatch("[^/]*".join(re.escape(p) for p in pattern.split("*")), rel) is not None


def record_id(v):
    if isinstance(v, dict) and isinstance(v.get("id"), str) and v["id"]:
        return v["id"]
    return None


def merge(base, overlay, stale, where):
    """The game's merge of a data value with its overlay value; stale collects unmatched overlay parts."""
    if isinstance(base, str):
        if overlay is not None and not isinstance(overlay, str):
            stale.append(where + ": a text expected")
        return overlay if isinstance(overlay, str) else base
    if isinstance(base, list):
        if overlay is None:
            return list(base)
        if not isinstance(overlay, list):
            stale.append(where + ": a list expected")
            return list(base)
        if overlay and all(isinstance(e, str) for e in base) and all(isinstance(e, str) for e in overlay):
            return list(overlay)
        used = set()
        out = []
        for i, e in enumerate(base):
            partner = None
            rid = record_id(e)
            if rid is not None:
                for j, o in enumerate(overlay):
                    if record_id(o) == rid:
                        partner = o
                        used.add(j)
                        break
            elif i < len(overlay) and record_id(overlay[i]) is None:
                partner = overlay[i]
                used.add(i)
            out.append(merge(e, partner, stale, "%s[%s]" % (where, rid if rid is not None else i)))
        for j, o in enumerate(overlay):
            if j not in used:
                stale.append("%s[%s]: no partner in the data file" % (where, record_id(o) or j))
        return out
    if isinstance(base, dict):
        if overlay is not None and not isinstance(overlay, dict):
            stale.append(where + ": an object expected")
            overlay = None
        out = {}
        for k, v in base.items():
            out[k] = merge(v, overlay.get(k) if overlay else None, stale, where + "." + k if where else k)
        if overlay:
            for k in overlay:
                if k not in base and not k.startswith("_"):
                    stale.append("%s: no partner in the data file" % (where + "." + k if where else k))
        return out
    return base


def values_at(doc, path):
    """(place, text) pairs at a shown-field path such as 'sets[].name' or '[].name'."""
    parts = re.findall(r"[^.\[\]]+|\[\]", path)
    found = [("", doc)]
    for p in parts:
        nxt = []
        for place, v in found:
            if p == "[]":
                if isinstance(v, list):
                    for i, e in enumerate(v):
                        nxt.append(("%s[%s]" % (place, record_id(e) or i), e))
            elif p == "*":
                if isinstance(v, dict):
                    nxt.extend(((place + "." + k).lstrip("."), x) for k, x in v.items())
            elif isinstance(v, dict) and p in v:
                nxt.append(((place + "." + p).lstrip("."), v[p]))
        found = nxt
    return [(place, v) for place, v in found if isinstance(v, str)]


def all_strings(v, out):
    if isinstance(v, str):
        out.append(v)
    elif isinstance(v, list):
        for e in v:
            all_strings(e, out)
    elif isinstance(v, dict):
        for e in v.values():
            all_strings(e, out)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--mods", default=os.path.join(HERE, "..", "mods"))
    ap.add_argument("--table", default=os.path.join(HERE, "shown_texts.json"))
    ap.add_argument("prefixes", nargs="*")
    args = ap.parse_args()
    mods = os.path.normpath(args.mods)
    table = json.load(open(args.table, encoding="utf-8"))
    shown = table["files"]
    same = table.get("sameInEnglish", {})
    lines = []
    counts = {"texts": 0, "gap": 0}

    def wanted(rel):
        return not args.prefixes or any(rel.startswith(p) for p in args.prefixes)

    data_files = []
    for dirpath, dirnames, filenames in os.walk(mods):
        dirnames.sort()
        rel_dir = os.path.relpath(dirpath, mods).replace(os.sep, "/")
        if rel_dir == "lang" or rel_dir.startswith("lang/"):
            continue
        for n in sorted(filenames):
            if n.lower().endswith(".json"):
                data_files.append(((rel_dir + "/" + n) if rel_dir != "." else n))

    for rel in data_files:
        if not wanted(rel):
            continue
        try:
            base = json.load(open(os.path.join(mods, rel), encoding="utf-8"))
        except (OSError, ValueError) as e:
            lines.append("error  %s: %s" % (rel, e))
            continue
        paths = [p for pattern, ps in shown.items() if glob_matches(pattern, rel) for p in ps]
        over_path = os.path.join(mods, "lang", "en", rel)
        overlay = None
        if os.path.isfile(over_path):
            try:
                overlay = json.load(open(over_path, encoding="utf-8"))
            except (OSError, ValueError) as e:
                lines.append("error  lang/en/%s: %s" % (rel, e))
        stale = []
        merged = merge(base, overlay, stale, "")
        for s in stale:
            lines.append("stale  lang/en/%s: %s" % (rel, s))
        if not paths:
            spanish = [s for s in all_strings(base, []) if looks_spanish(s) and not ID_LIKE.match(s)]
            if spanish:
                lines.append("table  %s: not in the table of shown texts, yet holds %r" % (rel, spanish[0]))
            continue
        for path in paths:
            before = values_at(base, path)
            after = values_at(merged, path)
            counts["texts"] += len(before)
            if path.endswith("[]"):
                # A list of texts is replaced whole: none of its texts may stay Spanish.
                after_texts = {t for _, t in after}
                for place, text in before:
                    if text in after_texts and text not in same:
                        counts["gap"] += 1
                        lines.append("gap    %s: %s: %s" % (rel, place, text))
                continue
            after_by_place = dict(after)
            for place, text in before:
                if text and after_by_place.get(place) == text and text not in same:
                    counts["gap"] += 1
                    lines.append("gap    %s: %s: %s" % (rel, place, text))

    over_root = os.path.join(mods, "lang", "en")
    for dirpath, dirnames, filenames in os.walk(over_root):
        dirnames.sort()
        for n in sorted(filenames):
            rel = os.path.relpath(os.path.join(dirpath, n), over_root).replace(os.sep, "/")
            if "/" not in rel or not wanted(rel):
                continue  # the language files of the interface sit at the top
            if not os.path.isfile(os.path.join(mods, rel)):
                lines.append("orphan lang/en/%s: no data file %s" % (rel, rel))

    for line in lines:
        print(line)
    print("%d shown texts, %d without English; %d lines listed" % (counts["texts"], counts["gap"], len(lines)),
          file=sys.stderr)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
