#!/usr/bin/env python3
"""Writes the seed inputs of the LAN fuzz targets into corpus/<target>/:
every message of the protocol (from tests/net/lan_codec.py) framed as the
targets read their input (a sender byte, a little-endian u16 length, the
datagram), and a small world blob for world_transfer.

  python3 fuzz/make_lan_seeds.py
"""

import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "net"))
import lan_codec  # noqa: E402


def frame(sender, data):
    return struct.pack("<BH", sender, len(data)) + data


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def fnv1a32(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def main():
    cases = lan_codec.cases()
    datagrams = {c["name"]: bytes.fromhex(c["hex"]) for c in cases}
    for i, (name, data) in enumerate(sorted(datagrams.items())):
        for target in ("lan_host_packet", "lan_guest_packet"):
            write(target, f"seed_{i:02d}.bin", frame(1, data) + frame(2, data))
    # A guest in slot 2 hears poses listing slot 0, is accepted again in slot
    # 0, then hears poses cut short: its own slot must not stay listed.
    record = struct.pack("<BBhhfffBH", 0, 0, 0, 0, 100.0, 64.0, 5.0, 0, 65535)
    poses = b"GLMH" + bytes([17]) + struct.pack("<IHIBB", 1, 1500, 7, 0, 1) + record
    accepted = b"GLMH" + bytes([3]) + struct.pack("<HIBBB", 16, 42, 0, 0, 0)
    write("lan_guest_packet", "seed_second_acceptance.bin",
          frame(0, poses) + frame(0, accepted) + frame(0, poses[:16]))
    write("lan_discovery", "seed_00.bin", frame(7, datagrams["ServerInfo"]))
    # The world-use targets: a role byte (1 host, 0 guest), then messages
    # about the cells their sessions hold (the chest at (4, 65, 4), the
    # drawers at (6, 65, 6), the altar at (8, 65, 8)).
    def cell(x, y, z):
        return struct.pack("<iii", x, y, z)

    gem = struct.pack("<HHBB5s5s", 0, 7, 0, 0, bytes(5), bytes(5))
    empty = struct.pack("<HHBB5s5s", 65535, 0, 0, 0, bytes(5), bytes(5))
    chest = b"GLMH" + bytes([37]) + cell(4, 65, 4) + bytes([27]) + gem + empty * 26
    drawers = b"GLMH" + bytes([37]) + cell(6, 65, 6) + bytes([9]) + gem * 9
    for role in (0, 1):
        write("lan_container_contents", f"seed_{role}.bin", bytes([role]) + frame(1, chest) + frame(2, drawers))
        uses = b"".join(frame(s, b"GLMH" + bytes([51, a, s]) + cell(4, 65, 4)) for a, s in ((0, 1), (0, 2), (3, 2), (1, 2), (3, 1)))
        altar = b"GLMH" + bytes([53, 1 - role, 2, 1, 0]) + struct.pack("<HH", 0, 65535) + cell(8, 65, 8)
        write("lan_world_use", f"seed_{role}.bin", bytes([role]) + uses + frame(1, altar))
        edits = b"".join(
            frame(1, m)
            for m in (
                b"GLMH" + bytes([32]) + cell(10, 64, 10) + bytes([0, 25]),
                b"GLMH" + bytes([33]) + cell(12, 65, 12) + struct.pack("<HB", 1, 2),
                b"GLMH" + bytes([34]) + cell(14, 65, 14) + struct.pack("<HB", 0, 0),
                b"GLMH" + bytes([38]) + cell(14, 65, 14) + struct.pack("<HB", 0, 9),
            )
        )
        write("lan_edits", f"seed_{role}.bin", bytes([role]) + edits)
    looks = ("PlayerAppearance", "PetState", "PlayerSculpture", "PlayerEffect", "ExplosionEffect")
    write("lan_avatars", "seed_00.bin", b"".join(frame(s, datagrams[n]) for s, n in enumerate(looks)))
    # At a host's stall (wheat is item 0): a listing of two offers, two
    # requests for the first offer, and a sold and a refused answer to the
    # host's own purchases.
    wheat = struct.pack("<HHBB5s5s", 0, 1, 0, 0, bytes(5), bytes(5))
    listing = b"GLMH" + bytes([39, 1, 2]) + wheat + struct.pack("<I", 10) + wheat + struct.pack("<I", 12)
    def trade(result, buyer, seller, index, price):
        return b"GLMH" + bytes([40, result, buyer, seller, index]) + struct.pack("<I", price) + wheat
    write("lan_stall", "seed_00.bin",
          b"\x01" + frame(0, listing) + frame(1, trade(0, 1, 0, 0, 10)) + frame(2, trade(0, 2, 0, 0, 10)) +
          frame(0, trade(1, 0, 1, 0, 10)) + frame(1, trade(2, 0, 2, 1, 5)) + frame(2, datagrams["StallTrade"]) +
          frame(0, datagrams["StallListing"]))
    # Three wrappers in the wrong order, and a chunk stream cut in three.
    wrappers = b""
    for seq in (2, 1, 3, 3):
        inner = datagrams["BlockChange"]
        wrappers += frame(0, b"GLMH" + bytes([47]) + struct.pack("<IH", seq, len(inner)) + inner)
    write("lan_wrapper", "seed_00.bin", wrappers)
    blob = bytes(range(256)) * 9
    chunks = b""
    for offset in (0, 1100, 2200, 1100):
        part = blob[offset:offset + 1100]
        chunks += frame(offset // 1100 % 2, b"GLMH" + bytes([35]) + struct.pack("<IIH", len(blob), offset, len(part)) + part)
    write("lan_chunk", "seed_00.bin", chunks)
    # An empty world: the header, no regions, the two texts and the sum.
    world = b"GLWT" + struct.pack("<HHfII", 1, 0, 9.5, 3, 0)
    for text in (b'{"formatVersion": 2, "furniture": [], "looted": []}', b'{"formatVersion": 1, "crops": []}'):
        world += struct.pack("<I", len(text)) + text
    world += struct.pack("<I", fnv1a32(world))
    write("world_transfer", "seed_00.bin", world)
    # Vehicles and ground items: a role byte (0 the host, else the guest's
    # slot), then a new boat under slot 2's tag, its driver's claim and its
    # removal; an item on the ground, a pickup request and the verdict.
    def vehicle(net_id, flags, slot, x):
        return b"GLMH" + bytes([43]) + struct.pack("<IHBBfffhhhBB", net_id, 0, flags, slot, x, 64.0, 3.0, 500, 0, -500, 192, 127)
    boats = frame(1, vehicle(0x03000001, 0, 0, 4.0)) + frame(3, vehicle(0x03000001, 2, 4, 5.0))
    boats += frame(1, vehicle(0x03000001, 1, 0, 0.0))
    for role in (0, 2):
        write("lan_vehicle_states", f"seed_{role:02d}.bin", bytes([role]) + boats)
    def item(action, slot, item_id, x):
        return b"GLMH" + bytes([44]) + struct.pack("<BBIffffffff", action, slot, item_id, x, 65.0, 2.0, 0.5, 2.0, 0.0, 300.0, 0.35) + struct.pack("<HHBB5s5s", 1, 3, 0, 0, bytes(5), bytes(5))
    ground = frame(1, item(0, 2, 0x03000001, 2.0)) + frame(1, item(1, 2, 0x03000001, 0.0)) + frame(0, item(2, 1, 0x03000001, 0.0))
    for role in (0, 1):
        write("lan_shared_objects", f"seed_{role:02d}.bin", bytes([role]) + ground)
    return 0


if __name__ == "__main__":
    sys.exit(main())
