#!/usr/bin/env python3
"""Independent reckoning of the mods manifest of a folder, for the tests.
Usage: manifest_oracle.py MODS_FOLDER
Prints: dataHash assetHash fileCount (hex, hex, decimal), then one line per
folder entry: name|hash|fileCount|isAsset. Written from the rules alone; it
shares no code with the game."""
import os, stat, sys

OFFSET, PRIME, MASK = 0xCBF29CE484222325, 0x100000001B3, (1 << 64) - 1
ASSETS = {"models", "audio", "lang", "stickers", "skins"}
LIMIT = 64 * 1024 * 1024


def fnv(h, data):
    for b in data:
        h = ((h ^ b) * PRIME) & MASK
    return h


def lower(s):
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in s)


def junk(n):
    return n in ("thumbs.db", ".ds_store", "desktop.ini") or n.endswith(".tmp") or n.endswith("~")


def entries(folder):
    try:
        names = os.listdir(folder)
    except OSError:
        return [], []
    files, dirs = [], []
    for n in names:
        try:
            isdir = stat.S_ISDIR(os.stat(os.path.join(folder, n)).st_mode)
        except OSError:
            isdir = False
        (dirs if isdir else files).append(n)
    return sorted(files), sorted(dirs)


def hash_file(h, rel, path):
    h = fnv(h, rel.encode("utf-8", "surrogateescape") + b"\0")
    try:
        if os.path.getsize(path) > LIMIT:
            raise OSError
        data = open(path, "rb").read()
    except OSError:
        return fnv(h, b"\xff")
    if rel.endswith(".json") or rel.endswith(".txt"):
        data = data.replace(b"\r", b"")
    return fnv(fnv(h, len(data).to_bytes(8, "little")), data)


def collect(folder, prefix, out, seen):
    st = os.stat(folder)
    if (st.st_dev, st.st_ino) in seen:
        return
    seen.add((st.st_dev, st.st_ino))
    files, dirs = entries(folder)
    for n in files:
        if not junk(lower(n)):
            out.append((lower(prefix + n), os.path.join(folder, n)))
    for d in dirs:
        if not d.startswith("."):
            collect(os.path.join(folder, d), prefix + d + "/", out, seen)


def main(mods):
    folders = []
    files, dirs = entries(mods)
    top = [(lower(n), os.path.join(mods, n)) for n in files if not junk(lower(n))]
    if top:
        h = OFFSET
        for rel, p in top:
            h = hash_file(h, rel, p)
        folders.append(("", h, len(top), False))
    for d in dirs:
        name = lower(d)
        if name.startswith("."):
            continue
        recs = []
        collect(os.path.join(mods, d), "", recs, set())
        recs.sort(key=lambda r: (r[0].encode("utf-8", "surrogateescape"), r[1]))
        h = OFFSET
        for rel, p in recs:
            h = hash_file(h, rel, p)
        folders.append((name, h, len(recs), name in ASSETS))
    folders.sort(key=lambda f: f[0].encode("utf-8", "surrogateescape"))
    data = asset = OFFSET
    count = 0
    for name, h, n, is_asset in folders:
        count += n
        if n == 0:
            continue
        block = name.encode("utf-8", "surrogateescape") + h.to_bytes(8, "little")
        if is_asset:
            asset = fnv(asset, block)
        else:
            data = fnv(data, block)
    print("%016x %016x %d" % (data, asset, count))
    for name, h, n, is_asset in folders:
        print("%s|%016x|%d|%d" % (name, h, n, int(is_asset)))


main(sys.argv[1])
