#!/usr/bin/env python3
"""Draws the shipped stickers and writes mods/stickers/ (with the English
captions in mods/lang/en/stickers/).

Each sticker is pixel art on a 48 x 48 grid, drawn from circles, polygons
and thick lines in flat colours, then given a dark one-pixel outline. The
images are 24-bit BMP files stored bottom-up, with pure magenta
(255, 0, 255) as the see-through colour, which is what the game reads.
Run from the repository root: python3 tools/make_stickers.py
"""

import json
import math
import os
import struct

SIZE = 48
CLEAR = None
OUTLINE = (40, 26, 20)

# Colours (red, green, blue).
SKIN = (255, 206, 84)
SKIN_DARK = (230, 160, 40)
WHITE = (250, 250, 250)
BLACK = (30, 24, 24)
RED = (220, 50, 60)
RED_DARK = (150, 24, 36)
PINK = (255, 140, 160)
BLUE = (90, 170, 255)
WOOD = (150, 96, 48)
WOOD_DARK = (104, 64, 32)
IRON = (190, 200, 210)
IRON_DARK = (120, 130, 145)
GOLD = (255, 210, 60)
GOLD_DARK = (200, 150, 30)
MOON = (245, 235, 170)
GREEN = (80, 200, 100)


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.px[y][x] = c

    def ellipse(self, cx, cy, rx, ry, c, keep=None):
        for y in range(SIZE):
            for x in range(SIZE):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    if keep is None or keep(x, y):
                        self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                self.px[y][x] = c

    def polygon(self, points, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, width, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if segment_distance(x + 0.5, y + 0.5, x0, y0, x1, y1) <= width / 2.0:
                    self.px[y][x] = c

    def arc(self, cx, cy, r, start, end, width, c):
        steps = 64
        for i in range(steps):
            a0 = start + (end - start) * i / steps
            a1 = start + (end - start) * (i + 1) / steps
            self.line(cx + r * math.cos(a0), cy + r * math.sin(a0), cx + r * math.cos(a1), cy + r * math.sin(a1),
                      width, c)

    def outlined(self):
        out = [row[:] for row in self.px]
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] is not CLEAR:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < SIZE and 0 <= ny < SIZE and self.px[ny][nx] not in (CLEAR, OUTLINE):
                        out[y][x] = OUTLINE
                        break
        self.px = out
        return self


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def face(c, colour=SKIN):
    c.disc(24, 25, 20, colour)
    c.ellipse(24, 33, 16, 9, SKIN_DARK if colour == SKIN else colour,
              keep=lambda x, y: (x + 0.5 - 24) ** 2 + (y + 0.5 - 25) ** 2 > 18.5 ** 2)


def eyes(c, y=20, r=3.0):
    c.disc(17, y, r, BLACK)
    c.disc(31, y, r, BLACK)
    c.disc(16.2, y - 1, 1.0, WHITE)
    c.disc(30.2, y - 1, 1.0, WHITE)


def hola(c):
    face(c)
    eyes(c)
    c.arc(24, 26, 9, 0.35, math.pi - 0.35, 2.5, BLACK)
    c.disc(13, 30, 3, PINK)
    c.disc(35, 30, 3, PINK)
    # A raised hand waving at the side.
    c.ellipse(42, 12, 5, 6, SKIN)
    for fx in (38.5, 41.5, 44.5):
        c.line(fx, 8, fx + 0.5, 3, 2.2, SKIN)


def risa(c):
    face(c)
    c.arc(17, 21, 3.5, math.pi + 0.3, 2 * math.pi - 0.3, 2, BLACK)
    c.arc(31, 21, 3.5, math.pi + 0.3, 2 * math.pi - 0.3, 2, BLACK)
    c.polygon([(12, 26), (36, 26), (32, 35), (24, 38), (16, 35)], RED_DARK)
    c.rect(14, 26, 34, 29, WHITE)
    c.ellipse(24, 35, 5, 2.5, PINK)
    c.disc(9, 21, 2.2, BLUE)
    c.disc(39, 21, 2.2, BLUE)


def triste(c):
    face(c)
    eyes(c, 21, 2.5)
    c.line(12, 16, 20, 13, 2, BLACK)
    c.line(36, 16, 28, 13, 2, BLACK)
    c.arc(24, 38, 8, math.pi + 0.5, 2 * math.pi - 0.5, 2.5, BLACK)
    c.polygon([(31, 25), (29, 31), (31, 33), (33, 31)], BLUE)


def enfado(c):
    face(c, (240, 110, 70))
    c.line(11, 13, 21, 18, 3, BLACK)
    c.line(37, 13, 27, 18, 3, BLACK)
    c.disc(17, 22, 2.5, BLACK)
    c.disc(31, 22, 2.5, BLACK)
    c.rect(16, 31, 32, 35, WHITE)
    for x in (19, 23, 27):
        c.rect(x, 31, x + 1, 35, BLACK)
    # Steam over the head.
    c.disc(8, 6, 3, WHITE)
    c.disc(40, 6, 3, WHITE)


def sorpresa(c):
    face(c)
    c.disc(17, 19, 4, WHITE)
    c.disc(31, 19, 4, WHITE)
    c.disc(17, 19, 2, BLACK)
    c.disc(31, 19, 2, BLACK)
    c.ellipse(24, 33, 4, 5.5, RED_DARK)
    c.line(13, 11, 20, 10, 2, BLACK)
    c.line(35, 11, 28, 10, 2, BLACK)


def corazon(c):
    c.disc(16, 17, 11, RED)
    c.disc(32, 17, 11, RED)
    c.polygon([(6, 21), (42, 21), (24, 43)], RED)
    c.disc(12, 13, 3, PINK)


def pulgar(c):
    # A fist with the thumb up.
    c.rect(12, 22, 36, 42, SKIN)
    c.polygon([(15, 23), (19, 6), (25, 5), (26, 12), (24, 23)], SKIN)
    for y in (26, 31, 36):
        c.line(27, y, 35, y, 1.2, SKIN_DARK)
    c.rect(36, 24, 42, 42, BLUE)


def pico(c):
    c.line(12, 40, 34, 14, 4, WOOD)
    c.line(13, 39, 33, 15, 1.2, WOOD_DARK)
    c.polygon([(14, 8), (26, 4), (38, 8), (44, 20), (40, 21), (35, 13), (26, 10), (16, 12)], IRON)
    c.polygon([(26, 10), (35, 13), (38, 17), (30, 16)], IRON_DARK)


def espada(c):
    c.polygon([(34, 6), (42, 6), (42, 14), (20, 36), (12, 28)], IRON)
    c.line(40, 8, 17, 31, 1.5, WHITE)
    c.line(9, 27, 21, 39, 4, GOLD)
    c.line(14, 34, 6, 42, 3.5, WOOD)
    c.disc(5, 43, 3, GOLD_DARK)


def ayuda(c):
    c.polygon([(24, 3), (46, 43), (2, 43)], GOLD)
    c.polygon([(22, 15), (26, 15), (25.2, 31), (22.8, 31)], BLACK)
    c.disc(24, 36.5, 2.4, BLACK)


def estrella(c):
    points = []
    for i in range(10):
        r = 21 if i % 2 == 0 else 9
        a = -math.pi / 2 + i * math.pi / 5
        points.append((24 + r * math.cos(a), 25 + r * math.sin(a)))
    c.polygon(points, GOLD)
    c.disc(20, 23, 1.8, BLACK)
    c.disc(28, 23, 1.8, BLACK)
    c.arc(24, 27, 4, 0.5, math.pi - 0.5, 1.5, BLACK)


def dormir(c):
    c.disc(20, 27, 16, MOON)
    c.disc(29, 21, 13, CLEAR)
    c.line(30, 4, 38, 4, 2, BLUE)
    c.line(38, 4, 30, 12, 2, BLUE)
    c.line(30, 12, 38, 12, 2, BLUE)
    c.line(40, 16, 45, 16, 1.5, BLUE)
    c.line(45, 16, 40, 21, 1.5, BLUE)
    c.line(40, 21, 45, 21, 1.5, BLUE)


def cofre(c):
    c.rect(6, 22, 42, 42, WOOD)
    c.polygon([(6, 22), (8, 12), (40, 12), (42, 22)], WOOD_DARK)
    c.rect(6, 21, 42, 24, GOLD_DARK)
    c.rect(20, 20, 28, 30, GOLD)
    c.rect(23, 24, 25, 28, BLACK)
    for x, y in ((12, 9), (24, 7), (35, 9)):
        c.disc(x, y, 2.2, GOLD)


def calavera(c):
    c.disc(24, 20, 16, WHITE)
    c.rect(15, 30, 33, 41, WHITE)
    c.disc(17, 21, 4.5, BLACK)
    c.disc(31, 21, 4.5, BLACK)
    c.polygon([(24, 27), (21, 32), (27, 32)], BLACK)
    for x in (18, 22, 26, 30):
        c.rect(x, 36, x + 1, 41, BLACK)


def seguidme(c):
    # A green flag: "follow me".
    c.line(12, 44, 12, 4, 3, WOOD)
    c.polygon([(13, 5), (40, 10), (13, 22)], GREEN)
    c.polygon([(13, 10), (30, 10), (13, 17)], (60, 160, 80))


# Id, caption, the English overlay's caption, drawing.
STICKERS = [
    ("hola", "¡Hola!", "Hi!", hola),
    ("risa", "¡Ja, ja!", "Ha, ha!", risa),
    ("triste", "Qué pena", "Too bad", triste),
    ("enfado", "¡Grr!", "Grr!", enfado),
    ("sorpresa", "¡Anda!", "Wow!", sorpresa),
    ("corazon", "¡Gracias!", "Thanks!", corazon),
    ("pulgar", "¡Bien hecho!", "Well done!", pulgar),
    ("pico", "A picar", "Let's dig", pico),
    ("espada", "¡A luchar!", "Let's fight!", espada),
    ("ayuda", "¡Ayuda!\npor aquí", "Help!\nover here", ayuda),
    ("estrella", "¡Genial!", "Great!", estrella),
    ("dormir", "Buenas\nnoches", "Good\nnight", dormir),
    ("cofre", "¡Tesoro!", "Treasure!", cofre),
    ("calavera", "Cuidado", "Careful", calavera),
    ("seguidme", "¡Seguidme!", "Follow me!", seguidme),
]


def bmp24(pixels):
    """A bottom-up 24-bit BMP; magenta where nothing was drawn."""
    stride = (SIZE * 3 + 3) & ~3
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = bytearray()
        for x in range(SIZE):
            c = pixels[y][x]
            r, g, b = (255, 0, 255) if c is CLEAR else c
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mods", "stickers")
    os.makedirs(os.path.join(root, "imagenes"), exist_ok=True)
    entries = []
    english = []
    for sticker_id, caption, caption_en, draw in STICKERS:
        canvas = Canvas()
        draw(canvas)
        canvas.outlined()
        image = "imagenes/" + sticker_id + ".bmp"
        with open(os.path.join(root, image), "wb") as f:
            f.write(bmp24(canvas.px))
        entries.append({"id": sticker_id, "caption": caption, "image": image})
        english.append({"caption": caption_en})
    with open(os.path.join(root, "stickers.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps({"stickers": entries}, ensure_ascii=False, indent=2) + "\n")
    # The English overlay mirrors the catalogue and holds only the captions.
    overlay = os.path.join(root, "..", "lang", "en", "stickers")
    os.makedirs(overlay, exist_ok=True)
    with open(os.path.join(overlay, "stickers.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps({"stickers": english}, ensure_ascii=False, indent=2) + "\n")


if __name__ == "__main__":
    main()
