#!/usr/bin/env python3
"""Draws the conveyor belt's texture, assets/textures/Conveyor_Stripes.png (64 x 64).

A dark belt with yellow chevrons pointing along the texture's v axis; Offset_Move scrolls it along
v. The chevrons' tip sits at u = 0.2: Offset_Move shifts a level material's u by 0.7, which brings
the tip to the middle of the belt. The PNG is committed; run this again after changing the design:
    tools/make_conveyor_texture.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "Conveyor_Stripes.png")
SIZE = 64
YELLOW = (250, 190, 40)
BELT = (45, 45, 50)


def colour(x, y):
    across = min(abs(x - 13), SIZE - abs(x - 13))
    return YELLOW if (y + across) % 32 < 10 else BELT


def png(size, pixel):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


with open(OUT, "wb") as f:
    f.write(png(SIZE, colour))
