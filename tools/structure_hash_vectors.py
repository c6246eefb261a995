#!/usr/bin/env python3
"""Golden vectors of the structure hashes, from a model written apart from
the game's code: the cell hash of settlement cells, city regions and dungeon
cells, its three-dimensional sister used block by block in dungeons, and the
hash that picks a road cell's stone.

    python3 tools/structure_hash_vectors.py > tests/data/structures/hash_vectors.txt

Each line: kind x y z salt expected (y is 0 for the cell hash; road lines
carry the road's own salt). Numbers in decimal, coordinates signed.
"""

M = 0xFFFFFFFF


def mix(h):
    h ^= h >> 13
    h = (h * 0x5BD1E995) & M
    h ^= h >> 15
    return h


def cell_hash(cx, cz, salt):
    return mix(((cx * 0x8DA6B343) & M) ^ ((cz * 0xCB1AB31F) & M) ^ salt)


def block_hash(x, y, z, salt):
    return mix(((x * 0x8DA6B343) & M) ^ ((y * 0xD8163841) & M) ^ ((z * 0xCB1AB31F) & M) ^ salt)


def road_hash(x, y, z):
    h = ((y * 0xD8163841) & M) ^ ((z * 0xCB1AB31F) & M) ^ ((x * 0x8DA6B343) & M) ^ 0x2F8680ED
    return mix(h)


def main():
    print("# Made by: python3 tools/structure_hash_vectors.py > tests/data/structures/hash_vectors.txt")
    cells = [(0, 0), (1, 0), (0, 1), (-1, -1), (12, -7), (-4096, 3), (2147483647, -2147483648), (160, 2048)]
    salts = [0x39269DC6, 0x61486587, 0x2BE12914, 0xB06E2B7D ^ 0x4BBB72EB, 0x748EAB3D, 0, 0xFFFFFFFF]
    for cx, cz in cells:
        for s in salts:
            print("cell", cx, 0, cz, s, cell_hash(cx, cz, s))
    blocks = [(0, 0, 0), (5, 64, -3), (-1024, 3, 1023), (123456, 190, -654321), (-1, -1, -1)]
    for x, y, z in blocks:
        for s in (0x8C0794AB, 0x2A3F0E64, 0xC876881D, 0x66AE01D6):
            print("block", x, y, z, s, block_hash(x, y, z, s))
        print("road", x, y, z, 0x2F8680ED, road_hash(x, y, z))


if __name__ == "__main__":
    main()
