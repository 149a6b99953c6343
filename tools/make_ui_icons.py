#!/usr/bin/env python3
"""Draws the game's interface icons as anti-aliased PNGs into assets/textures/ui/.

Every icon is built from signed-distance shapes (circles, rounded boxes, polygons, strokes) painted
in layers, one palette for the whole game. The PNGs are committed; neither the build nor the tests
run this script. Run it again after changing a shape:
    tools/make_ui_icons.py            (all icons)
    tools/make_ui_icons.py Heart Coin (only those)

White shapes (Pill, Button, Panel, Bar) are meant to be tinted by the interface's colour.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "ui")

# The palette (shared with the models' tool): warm, saturated, a dark outline colour.
INK = (43, 30, 58)
RED = (238, 64, 86)
RED_DARK = (176, 32, 58)
GOLD = (255, 196, 44)
GOLD_DARK = (214, 138, 20)
GOLD_LIGHT = (255, 232, 128)
LEAF = (92, 186, 72)
STEM = (110, 70, 40)
WHITE = (255, 255, 255)
GREY = (150, 150, 165)
GREY_DARK = (96, 96, 112)
ORANGE = (255, 150, 40)
BLUE = (64, 160, 240)


# ---------------------------------------------------------------- distance shapes (pixels)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points):
    def d(x, y):
        inside = False
        best = float("inf")
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(shape, r):
    return lambda x, y: shape(x, y) - r


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart(cx, cy, s):
    """A heart about 2s wide, point down (image y grows downwards)."""
    lobes = union(circle(cx - 0.5 * s, cy - 0.25 * s, 0.55 * s), circle(cx + 0.5 * s, cy - 0.25 * s, 0.55 * s))
    point = polygon([(cx - 1.02 * s, cy - 0.05 * s), (cx + 1.02 * s, cy - 0.05 * s), (cx, cy + 1.0 * s)])
    return union(lobes, point)


# ---------------------------------------------------------------- painting

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied rgba 0..1

    def paint(self, shape, rgb, alpha=1.0, gradient=None):
        """Paints a shape; `gradient` (top_rgb, bottom_rgb) shades it from top to bottom."""
        for y in range(self.h):
            for x in range(self.w):
                d = shape(x + 0.5, y + 0.5)
                cover = max(0.0, min(1.0, 0.5 - d))
                if cover <= 0:
                    continue
                c = rgb
                if gradient:
                    t = y / max(1, self.h - 1)
                    c = tuple(gradient[0][i] + (gradient[1][i] - gradient[0][i]) * t for i in range(3))
                a = cover * alpha
                p = self.px[y * self.w + x]
                for i in range(3):
                    p[i] = c[i] / 255.0 * a + p[i] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def png(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                rows += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))

        def chunk(kind, payload):
            return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + \
            chunk(b"IEND", b"")


def outlined(c, shape, rgb, outline=INK, width=5, gradient=None):
    c.paint(grow(shape, width), outline)
    c.paint(shape, rgb, gradient=gradient)


# ---------------------------------------------------------------- icons (128 × 128 unless noted)

def icon_heart():
    c = Canvas(128, 128)
    h = heart(64, 60, 46)
    outlined(c, h, RED, gradient=((255, 96, 112), RED_DARK))
    c.paint(circle(42, 42, 11), WHITE, 0.55)
    return c


def icon_heart_empty():
    c = Canvas(128, 128)
    h = heart(64, 60, 46)
    outlined(c, h, GREY_DARK)
    c.paint(heart(64, 60, 36), (70, 70, 84), 0.9)
    return c


def icon_coin():
    c = Canvas(128, 128)
    outlined(c, circle(64, 64, 54), GOLD_DARK)
    c.paint(circle(64, 60, 50), GOLD, gradient=(GOLD_LIGHT, GOLD))
    c.paint(subtract(circle(64, 62, 36), circle(64, 62, 30)), GOLD_DARK, 0.8)
    c.paint(polygon(star_points(64, 63, 22, 9)), GOLD_DARK, 0.9)
    c.paint(segment(40, 34, 52, 28, 4), WHITE, 0.6)
    return c


def icon_apple():
    c = Canvas(128, 128)
    body = union(circle(48, 72, 38), circle(80, 72, 38), circle(64, 90, 34))
    body = subtract(body, circle(64, 26, 12))
    c.paint(segment(64, 40, 70, 14, 5), INK)
    c.paint(segment(64, 40, 70, 14, 2.5), STEM)
    leaf = union(circle(86, 26, 12), circle(96, 20, 8))
    outlined(c, leaf, LEAF, width=4)
    outlined(c, body, RED, gradient=((255, 100, 100), RED_DARK))
    c.paint(circle(44, 58, 9), WHITE, 0.5)
    return c


def icon_clock():
    c = Canvas(128, 128)
    outlined(c, circle(64, 68, 50), WHITE)
    c.paint(segment(46, 14, 82, 14, 8), INK)
    c.paint(segment(64, 14, 64, 22, 6), INK)
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 38 if i % 3 else 33
        c.paint(segment(64 + r0 * math.sin(a), 68 - r0 * math.cos(a), 64 + 43 * math.sin(a), 68 - 43 * math.cos(a), 2.5),
                INK)
    c.paint(segment(64, 68, 64, 38, 5), INK)
    c.paint(segment(64, 68, 84, 80, 5), RED)
    c.paint(circle(64, 68, 6), INK)
    return c


def icon_pause():
    c = Canvas(128, 128)
    outlined(c, circle(64, 64, 56), ORANGE, gradient=((255, 190, 80), (240, 120, 20)))
    c.paint(rounded_box(48, 64, 9, 26, 5), WHITE)
    c.paint(rounded_box(80, 64, 9, 26, 5), WHITE)
    return c


def icon_star():
    c = Canvas(128, 128)
    s = polygon(star_points(64, 68, 58, 26))
    outlined(c, grow(s, -3), GOLD, width=6, gradient=(GOLD_LIGHT, GOLD_DARK))
    c.paint(circle(48, 44, 7), WHITE, 0.6)
    return c


def icon_star_empty():
    c = Canvas(128, 128)
    s = polygon(star_points(64, 68, 58, 26))
    outlined(c, grow(s, -3), (84, 80, 104), width=6)
    return c


def white_round_box(w, h, r):
    c = Canvas(w, h)
    c.paint(rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r), WHITE)
    return c


def icon_button():
    """A raised button: white face over a darker base, tinted by the widget's colour."""
    c = Canvas(256, 96)
    c.paint(rounded_box(128, 52, 126, 43, 30), (170, 170, 170))
    c.paint(rounded_box(128, 44, 126, 43, 30), WHITE)
    return c


def icon_speaker(on):
    c = Canvas(128, 128)
    outlined(c, circle(64, 64, 56), BLUE if on else GREY, gradient=None)
    body = union(rounded_box(42, 64, 10, 14, 3), polygon([(44, 52), (68, 32), (68, 96), (44, 76)]))
    c.paint(body, WHITE)
    if on:
        for r in (14, 26):
            c.paint(subtract(subtract(circle(72, 64, r + 3), circle(72, 64, r - 3)),
                             polygon([(72, 64), (60, 20), (60, 108)])), WHITE)
    else:
        c.paint(segment(78, 50, 100, 78, 5), WHITE)
        c.paint(segment(100, 50, 78, 78, 5), WHITE)
    return c


def icon_vibrate(on):
    c = Canvas(128, 128)
    outlined(c, circle(64, 64, 56), BLUE if on else GREY)
    c.paint(subtract(rounded_box(64, 64, 18, 30, 6), rounded_box(64, 62, 11, 20, 2)), WHITE)
    if on:
        for side in (-1, 1):
            x = 64 + side * 30
            c.paint(segment(x, 46, x + side * 6, 56, 3.5), WHITE)
            c.paint(segment(x + side * 6, 56, x, 66, 3.5), WHITE)
            c.paint(segment(x, 66, x + side * 6, 76, 3.5), WHITE)
    else:
        c.paint(segment(34, 34, 94, 94, 5), WHITE)
    return c


def icon_music(on):
    c = Canvas(128, 128)
    outlined(c, circle(64, 64, 56), BLUE if on else GREY)
    note = union(circle(50, 86, 12), circle(84, 78, 12), segment(59, 86, 59, 40, 4), segment(93, 78, 93, 32, 4),
                 polygon([(57, 36), (95, 26), (95, 40), (57, 50)]))
    c.paint(note, WHITE)
    if not on:
        c.paint(segment(34, 34, 94, 94, 5), WHITE)
    return c


def icon_gear():
    c = Canvas(128, 128)
    teeth = [rounded_box(64 + 44 * math.cos(math.radians(a)), 64 + 44 * math.sin(math.radians(a)), 11, 11, 3)
             for a in range(0, 360, 45)]
    body = subtract(union(circle(64, 64, 40), *teeth), circle(64, 64, 16))
    outlined(c, body, WHITE)
    return c


ICONS = {
    "Heart": icon_heart,
    "Heart_Empty": icon_heart_empty,
    "Coin": icon_coin,
    "Fruit_Apple": icon_apple,
    "Clock": icon_clock,
    "Pause": icon_pause,
    "Star": icon_star,
    "Star_Empty": icon_star_empty,
    "Pill": lambda: white_round_box(160, 64, 30),
    "Panel": lambda: white_round_box(256, 256, 40),
    "Bar": lambda: white_round_box(128, 24, 11),
    "Button": icon_button,
    "Sound_On": lambda: icon_speaker(True),
    "Sound_Off": lambda: icon_speaker(False),
    "Vibrate_On": lambda: icon_vibrate(True),
    "Vibrate_Off": lambda: icon_vibrate(False),
    "Music_On": lambda: icon_music(True),
    "Music_Off": lambda: icon_music(False),
    "Gear": icon_gear,
}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or ICONS:
        if name not in ICONS:
            sys.exit("unknown icon %r; icons: %s" % (name, ", ".join(ICONS)))
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(ICONS[name]().png())
        print("wrote", os.path.join("assets", "textures", "ui", name + ".png"))


if __name__ == "__main__":
    main(sys.argv[1:])
