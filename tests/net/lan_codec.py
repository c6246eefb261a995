#!/usr/bin/env python3
"""The LAN game's messages written out with Python's struct module, from the
protocol's tables and nothing of the game's code: the oracle the C++ codec
is checked against.

  lan_codec.py write FILE   one case per message type, with field values
                            drawn from a fixed seed, as JSON: name, type,
                            the datagram in hex and the fields
  lan_codec.py check FILE   reads datagrams the game built from those
                            fields ({"name", "hex"}) and checks each
                            against this codec; exits 1 on a difference
"""

import json
import random
import struct
import sys

MAGIC = b"GLMH"

# Each message: (type, header fields, list record or None, list count field).
# A field is (name, struct code); "s" codes are byte strings.
MOD = [("name", "16s"), ("hash", "I")]
STACK = [("stack.id", "H"), ("stack.count", "H"), ("stack.level", "B"), ("stack.rarity", "B"),
         ("stack.affix", "5s"), ("stack.roll", "5s")]

MESSAGES = {
    "ServerInfo": (1, [("version", "H"), ("gamePort", "H"), ("seed", "I"), ("players", "B"), ("maxPlayers", "B"),
                       ("gameName", "32s"), ("modsHash", "Q"), ("modelsHash", "Q"), ("difficulty", "B"),
                       ("modCount", "B"), ("mods", "800s")], None, None),
    "JoinRequest": (2, [("version", "H"), ("playerName", "32s"), ("modsHash", "Q"), ("modelsHash", "Q"),
                        ("password", "16s")], None, None),
    "JoinAccepted": (3, [("version", "H"), ("seed", "I"), ("slot", "B"), ("difficulty", "B"),
                         ("modelsDiffer", "B")], None, None),
    "JoinRefused": (4, [("reason", "B")], None, None),
    "PasswordChallenge": (4, [("reason", "B"), ("nonce", "8s")], None, None),
    "DiscoveryProbe": (5, [("padding", "860s")], None, None),
    "GuestPose": (16, [("sequence", "I"), ("x", "f"), ("y", "f"), ("z", "f"), ("pitch", "h"), ("yaw", "h"),
                       ("actionFlags", "B"), ("raceIndex", "B"), ("heldItem", "H")], None, None),
    "PlayerPoses": (17, [("sequence", "I"), ("timeOfDay", "H"), ("dayCount", "I"), ("weather", "B"), ("count", "B")],
                    [("slot", "B"), ("actionFlags", "B"), ("pitch", "h"), ("yaw", "h"), ("x", "f"), ("y", "f"),
                     ("z", "f"), ("raceIndex", "B"), ("heldItem", "H")], 8),
    "CreatureSnapshot": (18, [("poseSequence", "I"), ("count", "B")],
                         [("id", "I"), ("typeIndex", "H"), ("variant", "B"), ("health", "B"), ("flags", "B"),
                          ("x", "f"), ("y", "f"), ("z", "f"), ("yaw", "h"), ("pitch", "h"), ("animationRate", "B"),
                          ("level", "H"), ("rank", "B")], 40),
    "HitReport": (19, [("target", "I"), ("amount", "f"), ("x", "f"), ("y", "f"), ("z", "f"), ("lookX", "f"),
                       ("lookY", "f"), ("lookZ", "f"), ("attackerLevel", "H"), ("kind", "B"), ("slot", "B"),
                       ("extra", "f")], None, None),
    "GuestHit": (20, [("slot", "B"), ("damage", "f"), ("x", "f"), ("y", "f"), ("z", "f")], None, None),
    "StatusEffectReport": (21, [("target", "I"), ("status", "B"), ("first", "f"), ("second", "f")], None, None),
    "BlockChange": (32, [("x", "i"), ("y", "i"), ("z", "i"), ("block", "B"), ("radiusTenths", "B")], None, None),
    "BlockChangeFacing": (33, [("x", "i"), ("y", "i"), ("z", "i"), ("item", "H"), ("facing", "B")], None, None),
    "CropPlanted": (34, [("x", "i"), ("y", "i"), ("z", "i"), ("crop", "H"), ("stage", "B")], None, None),
    "WorldChunk": (35, [("total", "I"), ("offset", "I"), ("count", "H")], [("byte", "B")], 1100),
    "WorldChunkAck": (36, [("received", "I")], None, None),
    "ContainerContents": (37, [("x", "i"), ("y", "i"), ("z", "i"), ("count", "B")], STACK, 64),
    "CropHarvested": (38, [("x", "i"), ("y", "i"), ("z", "i"), ("crop", "H"), ("stage", "B")], None, None),
    "StallListing": (39, [("slot", "B"), ("count", "B")], STACK + [("price", "I")], 8),
    "StallTrade": (40, [("result", "B"), ("buyer", "B"), ("seller", "B"), ("listing", "B"), ("price", "I")] + STACK,
                   None, None),
    "PlayerAppearance": (41, [("slot", "B"), ("appearance", "124s"), ("end", "B")], None, None),
    "PetState": (42, [("slot", "B"), ("state", "B"), ("heading", "h"), ("x", "f"), ("y", "f"), ("z", "f")], None,
                 None),
    "EntityState": (43, [("netId", "I"), ("definition", "H"), ("flags", "B"), ("slot", "B"), ("x", "f"), ("y", "f"),
                         ("z", "f"), ("vx", "h"), ("vy", "h"), ("vz", "h"), ("yaw", "B"), ("pitch", "B")], None,
                    None),
    "SharedObject": (44, [("action", "B"), ("slot", "B"), ("id", "I"), ("x", "f"), ("y", "f"), ("z", "f"),
                          ("vx", "f"), ("vy", "f"), ("vz", "f"), ("life", "f"), ("pickupDelay", "f")] + STACK, None,
                     None),
    "UniqueDefeated": (45, [("first", "B"), ("second", "B"), ("kind", "H"), ("level", "H"), ("id", "I"), ("x", "f"),
                            ("y", "f"), ("z", "f")], None, None),
    "PlayerEffect": (46, [("slot", "B"), ("kind", "B"), ("effect", "B"), ("zero", "B"), ("x", "f"), ("y", "f"),
                          ("z", "f"), ("secondX", "f"), ("secondY", "f"), ("secondZ", "f"), ("thirdX", "f"),
                          ("thirdY", "f"), ("thirdZ", "f"), ("valueA", "f"), ("valueB", "f")], None, None),
    "ReliableWrapper": (47, [("sequence", "I"), ("count", "H")], [("byte", "B")], 1189),
    "Leave": (48, [], None, None),
    "KeepAlive": (49, [], None, None),
    "ReliableAck": (50, [("delivered", "I")], None, None),
    "BlockUse": (51, [("action", "B"), ("slot", "B"), ("x", "i"), ("y", "i"), ("z", "i")], None, None),
    "HordeSnapshot": (52, [("count", "B")],
                      [("id", "i"), ("typeIndex", "H"), ("level", "H"), ("variantSeed", "B"), ("flags", "B"),
                       ("health", "B"), ("yaw", "B"), ("scale", "B"), ("rank", "B"), ("x", "f"), ("y", "f"),
                       ("z", "f")], 45),
    "AltarOffering": (53, [("phase", "B"), ("slot", "B"), ("result", "B"), ("zero", "B"), ("item", "H"),
                           ("uniqueType", "H"), ("x", "i"), ("y", "i"), ("z", "i")], None, None),
    "ExplosionEffect": (54, [("x", "f"), ("y", "f"), ("z", "f"), ("radius", "f"), ("strength", "f")], None, None),
    "PlayerSculpture": (55, [("slot", "B"), ("count", "B")], [("entry", "I")], 64),
    "ChatLine": (66, [("kind", "B"), ("slot", "B"), ("zero", "2s"), ("name", "24s"), ("text", "124s")], None, None),
}

# The sizes the tables give; the codec's own layouts must come out the same.
SIZES = {"ServerInfo": 865, "JoinRequest": 71, "JoinAccepted": 14, "JoinRefused": 6, "PasswordChallenge": 14,
         "DiscoveryProbe": 865, "GuestPose": 29, "HitReport": 45, "GuestHit": 22, "StatusEffectReport": 18,
         "BlockChange": 19, "BlockChangeFacing": 20, "CropPlanted": 20, "WorldChunkAck": 9, "CropHarvested": 20,
         "StallTrade": 29, "PlayerAppearance": 131, "PetState": 21, "EntityState": 33, "SharedObject": 59,
         "UniqueDefeated": 27, "PlayerEffect": 53, "Leave": 5, "KeepAlive": 5, "ReliableAck": 9, "BlockUse": 19,
         "AltarOffering": 25, "ExplosionEffect": 25, "ChatLine": 157}
HEADERS = {"PlayerPoses": (17, 21), "CreatureSnapshot": (10, 29), "WorldChunk": (15, 1), "ContainerContents": (18, 16),
           "StallListing": (7, 20), "ReliableWrapper": (11, 1), "HordeSnapshot": (6, 26), "PlayerSculpture": (7, 4)}


def layout(fields):
    return "<" + "".join(code for _, code in fields)


def draw(rng, code):
    if code.endswith("s"):
        n = int(code[:-1])
        return bytes(rng.randrange(1, 256) for _ in range(n))
    if code == "f":
        return struct.unpack("<f", struct.pack("<f", rng.uniform(-5000.0, 5000.0)))[0]
    bits = {"B": 8, "H": 16, "I": 32, "Q": 64, "b": 8, "h": 16, "i": 32, "q": 64}[code]
    if code.islower():
        return rng.randrange(-(1 << (bits - 1)), 1 << (bits - 1))
    return rng.randrange(0, 1 << bits)


def encode(name, fields, records):
    mtype, head, record, _ = MESSAGES[name]
    out = MAGIC + struct.pack("<B", mtype)
    out += struct.pack(layout(head), *[fields[f] for f, _ in head])
    for r in records or []:
        out += struct.pack(layout(record), *[r[f] for f, _ in record])
    return out


def decode(name, data):
    mtype, head, record, _ = MESSAGES[name]
    if data[:4] != MAGIC or data[4] != mtype:
        raise ValueError("cabecera")
    size = struct.calcsize(layout(head))
    values = struct.unpack(layout(head), data[5:5 + size])
    fields = dict(zip([f for f, _ in head], values))
    records = []
    if record:
        rsize = struct.calcsize(layout(record))
        count = fields["count"]
        at = 5 + size
        for _ in range(count):
            records.append(dict(zip([f for f, _ in record], struct.unpack(layout(record), data[at:at + rsize]))))
            at += rsize
        if at != len(data):
            raise ValueError("longitud")
    elif 5 + size != len(data):
        raise ValueError("longitud")
    return fields, records


def cases(seed=20261215):
    rng = random.Random(seed)
    out = []
    for name, (mtype, head, record, most) in MESSAGES.items():
        fields = {f: draw(rng, code) for f, code in head}
        if "version" in fields:
            fields["version"] = 16  # the protocol's: the readers refuse any other
        records = []
        if record:
            count = most if name != "WorldChunk" else 700
            fields["count"] = count
            records = [{f: draw(rng, code) for f, code in record} for _ in range(count)]
        data = encode(name, fields, records)
        if name in SIZES:
            assert len(data) == SIZES[name], (name, len(data))
        else:
            h, r = HEADERS[name]
            assert len(data) == h + r * len(records), (name, len(data))
        assert len(data) <= 1200, name
        back = decode(name, data)
        assert back == (fields, records), name
        out.append({"name": name, "type": mtype, "hex": data.hex(), "fields": jsonable(fields),
                    "records": [jsonable(r) for r in records]})
    return out


def jsonable(fields):
    # Bytes as hex, and integers past a double's 53 bits as decimal text.
    def one(v):
        if isinstance(v, bytes):
            return v.hex()
        if isinstance(v, int) and abs(v) >= 1 << 53:
            return str(v)
        return v
    return {k: one(v) for k, v in fields.items()}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("write", "check"):
        print(__doc__)
        return 2
    if sys.argv[1] == "write":
        with open(sys.argv[2], "w") as f:
            json.dump(cases(), f)
        return 0
    expected = {c["name"]: c for c in cases()}
    with open(sys.argv[2]) as f:
        built = json.load(f)
    bad = 0
    for b in built:
        want = expected[b["name"]]
        data = bytes.fromhex(b["hex"])
        try:
            fields, records = decode(b["name"], data)
        except (ValueError, struct.error) as e:
            print(f"{b['name']}: {e}")
            bad += 1
            continue
        if jsonable(fields) != want["fields"] or [jsonable(r) for r in records] != want["records"]:
            print(f"{b['name']}: los campos no coinciden")
            bad += 1
    if len(built) != len(expected):
        print(f"{len(built)} mensajes de {len(expected)}")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
