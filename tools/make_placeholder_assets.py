#!/usr/bin/env python3
"""Writes the tiny placeholder sounds and icons the game's test scene refers to.

assets/sounds/<Name>.wav: mono 16-bit PCM at 8 kHz, a short quiet tone each (the length is what
headless runs see: a voice ends when its clip does). assets/textures/ui/<Name>.png: 4 x 4 icons of
one colour. Real sounds and art replace these files under the same names. Run from anywhere:
    tools/make_placeholder_assets.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
RATE = 8000

# name: (seconds, tone Hz)
SOUNDS = {
    "Playarea_BG": (0.5, 220),
    "BT_Sound": (0.05, 880),
    "BT_Tap_Sound": (0.05, 660),
    "Animal_Destroy_Sound": (0.15, 520),
    "Clock_Tick": (0.05, 1200),
    "Fast_Clock": (0.25, 1000),
    "Win_Dialog": (0.4, 784),
    "Fail_dialog": (0.4, 196),
    "Wrong_Tap": (0.1, 150),
}

ICONS = {
    "Sound_On": (60, 200, 90),
    "Sound_Off": (200, 70, 60),
    "Vibrate_On": (60, 160, 220),
    "Vibrate_Off": (120, 120, 120),
}


def wav(seconds, hz):
    frames = int(RATE * seconds)
    data = b"".join(
        struct.pack("<h", int(3000 * math.sin(2 * math.pi * hz * i / RATE))) for i in range(frames))
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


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


for name, (seconds, hz) in SOUNDS.items():
    write(os.path.join(ROOT, "sounds", name + ".wav"), wav(seconds, hz))
for name, rgb in ICONS.items():
    write(os.path.join(ROOT, "textures", "ui", name + ".png"), png(rgb))
