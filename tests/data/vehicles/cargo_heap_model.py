#!/usr/bin/env python3
# The heaps of ore drawn on loaded carts, worked out on their own: for each
# fill level 1..4 one line "level k" and then, for each voxel column
# (x 0..11 outer, z 0..17 inner), its fifteen palette indices from the
# bottom up as digits. The vehicle tests compare the game's models with it.

M32 = 0xFFFFFFFF


def heap(level):
    s = level * 0.25
    rows = []
    for x in range(12):
        for z in range(18):
            fx, fz = (x - 5.5) / 6.0, (z - 8.5) / 9.0
            d = 1.0 - fx * fx - fz * fz
            base = (9.0 + 5.0 * d) * s if d > 0.0 else 9.0 * s
            h = ((73856093 * x) & M32) ^ ((19349663 * z) & M32)
            top = int(base + (((h >> 5) % 3) - 1) * 0.7)  # int() truncates toward zero
            column = [0] * 15
            for y in range(15):
                bit = ((h ^ ((83492791 * y) & M32)) >> 9) & 1
                if top > 15:
                    column[y] = 1 + bit
                elif 0 < top and y < top:
                    column[y] = (2 if y == top - 1 else 1) + bit
            rows.append("".join(str(v) for v in column))
    return rows


for level in range(1, 5):
    print("level %d" % level)
    for row in heap(level):
        print(row)
