#!/usr/bin/env python3
"""Writes the tiny placeholder icons the game's test scene refers to.

assets/textures/ui/<Name>.png: 4 x 4 icons of one colour. Real art replaces these files under the
same names. (The sounds are made by fruitroll-soundgen in tools/soundgen.) Run from anywhere:
    tools/make_placeholder_assets.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ICONS = {
    "Sound_On": (60, 200, 90),
    "Sound_Off": (200, 70, 60),
    "Vibrate_On": (60, 160, 220),
    "Vibrate_Off": (120, 120, 120),
}


def png(rgb, size=4):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    rows = b"".join(b"\x00" + bytes(rgb) * size for _ in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


for name, rgb in ICONS.items():
    write(os.path.join(ROOT, "textures", "ui", name + ".png"), png(rgb))
