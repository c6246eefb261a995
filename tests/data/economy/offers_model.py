#!/usr/bin/python3
# An independent model of the boards' offers and the merchants' seeds in
# numpy float32 and wrapping unsigned integers, written from the rules
# alone. It writes offers_model.txt, which tests/economy/offers_model_test.cpp
# compares with the game for every sample.
#
#   /usr/bin/python3 tests/data/economy/offers_model.py   (needs python3-numpy)
#
# Single-precision log and pow are taken as the double result rounded to
# float32, the correctly rounded value the C library gives for these inputs.
import os

import numpy as np

N = 1000
F32 = np.float32
U32 = np.uint32
U64 = np.uint64

UNIQUES = [("zorro", 12), ("arpia", 12), ("rata", 1), ("bruja", 8), ("ogro", 40), ("golem", 90),
           ("dragon", 400), ("lich", 160), ("hidra", 55), ("titan", 420), ("kraken", 90), ("sierpe", 20),
           ("yeti", 60), ("wyrm", 250)]
HUNT_TARGETS = [("lobo", "Lobo"), ("oso", "Oso"), ("jabali", "Jabalí")]
ITEMS = ["i%d" % i for i in range(10)]  # shown as "Objeto <n>"
GATHER = [(2, [0, 1, 2], 8, 24), (3, [3, 4], 5, 10), (3, [5], 5, 10), (5, [6, 7, 8, 9], 2, 5)]
ZONE_LEVELS = [1, 12, 45, 110, 220, 380]


def logf(v):
    return F32(np.log(np.float64(v)))


def powf(base, exponent):
    return F32(np.power(np.float64(base), np.float64(exponent)))


def window(day, refresh, least):
    # day / max(refresh, least) in float32, cut toward zero, low 32 bits.
    bucket = F32(day) / max(F32(refresh), F32(least))
    return int(np.floor(bucket)) & 0xFFFFFFFF


def mix32(h):
    h = int(h) & 0xFFFFFFFF
    h = ((h ^ (h >> 16)) * 0x7FEB352D) & 0xFFFFFFFF
    h = ((h ^ (h >> 15)) * 0x846CA68B) & 0xFFFFFFFF
    return h


def merchant_seed(x, y, z, day, restock):
    h = mix32((window(day, restock, 0.1) + 0x9E3779B9) & 0xFFFFFFFF)
    s = ((x & 0xFFFFFFFF) * 73856093 ^ (y & 0xFFFFFFFF) * 19349663 ^ (z & 0xFFFFFFFF) * 83492791) & 0xFFFFFFFF
    s ^= h ^ (h >> 16)
    g = mix32(s)
    return g ^ (g >> 16)


def lcg(state):
    return (state * 1664525 + 1013904223) & 0xFFFFFFFF


def unit(state):
    return F32(state >> 8) * F32(2.0 ** -24)


def hunt_offers(x, y, z, day, level, refresh, offers, pool):
    target = logf(max(level, 1))
    cands = []
    for i, (ident, lvl) in enumerate(UNIQUES):
        score = F32(abs(F32(logf(max(lvl, 1)) - target)))
        cands.append((score, ident.encode(), i))
    cands.sort()
    cands = cands[:max(pool, offers)]
    m = 0xFFFFFFFFFFFFFFFF
    h = ((x & 0xFFFFFFFF) * 0x9e3779b97f4a7c15 ^ (y & 0xFFFFFFFF) * 0xc2b2ae3d27d4eb4f ^
         (z & 0xFFFFFFFF) * 0x165667b19e3779f9 ^ window(day, refresh, 0.25) * 0x27d4eb2f165667c5) & m
    for i in range(len(cands) - 1, 0, -1):
        h = ((h ^ (h >> 33)) * 0xff51afd7ed558ccd) & m
        h ^= h >> 33
        j = h % (i + 1)
        cands[i], cands[j] = cands[j], cands[i]
    kept = cands[:offers]
    kept = sorted(kept, key=lambda c: UNIQUES[c[2]][1])  # stable
    return [c[2] for c in kept]


def nearest(v):
    v = float(v)
    return int(np.floor(v + 0.5)) if v > 0 else 0


def errand_offers(x, z, day, level, refresh, offers, hunt_min, hunt_max, targets):
    bucket = window(day, refresh, 0.1)
    h = (bucket * 0x9e3779b1 + 17) & 0xFFFFFFFF
    h ^= h >> 16
    h = (h * 0x7feb352d) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 0x846ca68b) & 0xFFFFFFFF
    g = ((x & 0xFFFFFFFF) * 73856093 ^ (z & 0xFFFFFFFF) * 83492791 ^ h ^ (h >> 16)) & 0xFFFFFFFF
    g = mix32(g)
    state = [g ^ (g >> 16)]

    def pick(n):
        state[0] = lcg(state[0])
        return int(unit(state[0]) * F32(n)) % n

    L = F32(max(level, 1))
    zone = 1
    for i, lvl in enumerate(ZONE_LEVELS):
        if level >= lvl:
            zone = i + 1
    spec = None
    for s in GATHER:
        if s[0] <= zone and (spec is None or s[0] > spec[0]):
            spec = s
    out = []
    for i in range(offers):
        k = (bucket + i) % 3
        if k == 0 and spec is None:
            k = 1 if targets else 2
        if k == 1 and not targets:
            k = 0 if spec is not None else 2
        if k == 1:
            t = targets[pick(len(targets))]
            target = t[0]
            count = hunt_min + pick(hunt_max + 1 - hunt_min)
            f = F32(count) / F32(hunt_max)
            mult = F32(1.4)
        elif k == 0:
            target = ITEMS[spec[1][pick(len(spec[1]))]]
            count = spec[2] + pick(spec[3] + 1 - spec[2])
            f = F32(count) / F32(spec[3])
            mult = F32(1.0)
        else:
            target, count, f, mult = "*", 1, F32(1.0), F32(2.0)
        copper = nearest(F32(F32(F32(powf(L, F32(1.3)) * F32(10.0)) * mult) * f))
        xp = nearest(F32(F32(F32(powf(L, F32(1.15)) * F32(15.0)) * mult) * f))
        if any(o[0] == k and o[1] == target for o in out):
            continue
        out.append((k, target, count, copper, xp))
    return out


def main():
    rng = np.random.default_rng(20261215)
    lines = []
    for _ in range(N):
        x = int(rng.integers(-300000, 300000))
        y = int(rng.integers(0, 192))
        z = int(rng.integers(-300000, 300000))
        day = int(rng.integers(0, 4000000000)) if rng.random() < 0.1 else int(rng.integers(0, 200000))
        level = int(rng.integers(0, 520))
        restock = [0.05, 0.25, 1.0, 3.0, 7.5][int(rng.integers(0, 5))]
        hrefresh = [0.1, 0.25, 1.0, 3.0, 10.0][int(rng.integers(0, 5))]
        hoffers = int(rng.integers(1, 6))
        hpool = int(rng.integers(1, 11))
        qrefresh = [0.05, 0.1, 1.0, 3.0, 10.0][int(rng.integers(0, 5))]
        qoffers = int(rng.integers(1, 7))
        hunt_min = int(rng.integers(1, 10))
        hunt_max = hunt_min + int(rng.integers(0, 8))
        ntargets = int(rng.integers(0, 4))
        targets = HUNT_TARGETS[:ntargets]
        seed = merchant_seed(x, y, z, day, restock)
        state, draws = seed, []
        for n in (7, 3, 50):
            state = lcg(state)
            draws.append(int(F32(n) * unit(state)) % n)
        hunts = hunt_offers(x, y, z, day, level, hrefresh, hoffers, hpool)
        errands = errand_offers(x, z, day, level, qrefresh, qoffers, hunt_min, hunt_max, targets)
        fields = [x, y, z, day, level, repr(restock), repr(hrefresh), hoffers, hpool, repr(qrefresh), qoffers,
                  hunt_min, hunt_max, ntargets, "|", seed] + draws + ["|", len(hunts)] + hunts + ["|", len(errands)]
        for e in errands:
            fields += [e[0], e[1], e[2], e[3], e[4]]
        lines.append(" ".join(str(f) for f in fields))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "offers_model.txt"), "w") as out:
        out.write("# Written by offers_model.py; one sample a line.\n")
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
