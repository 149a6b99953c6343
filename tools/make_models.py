#!/usr/bin/env python3
"""Generates the game's stylised low-poly models as binary glTF 2.0 files in assets/models/: the
fruits, coin, track pieces, ramp, wall, crate and finish arch of the rolling levels; walker animals
(sheep, pig, chick, cow, bunny; legs as their own nodes), a passenger and a signal light.

One palette for every model; flat-shaded faces (each face its own normal) for the low-poly look;
each model a small node hierarchy (a root node with its parts as children) so the loader's node
transforms are exercised. Sizes match the colliders the scenes give them (see each maker). The
.glb files are committed; neither the build nor the tests run this script:
    tools/make_models.py            (all models)
    tools/make_models.py Apple Coin (only those)
"""
import json
import math
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")

# The palette (shared with tools/make_ui_icons.py): name -> (rgb 0..255, roughness)
PALETTE = {
    "apple_red": ((222, 48, 62), 0.55),
    "orange": ((246, 140, 30), 0.7),
    "pear": ((170, 200, 60), 0.6),
    "stem": ((110, 70, 40), 0.9),
    "leaf": ((92, 186, 72), 0.8),
    "gold": ((255, 196, 44), 0.3),
    "gold_dark": ((214, 138, 20), 0.35),
    "track": ((170, 128, 104), 0.9),
    "track_edge": ((236, 228, 214), 0.8),
    "wall": ((120, 86, 70), 0.9),
    "wood": ((196, 140, 82), 0.85),
    "wood_dark": ((140, 92, 52), 0.9),
    "arch_red": ((238, 64, 86), 0.6),
    "white": ((250, 250, 250), 0.7),
    "ink": ((43, 30, 58), 0.8),
    "wool": ((244, 242, 236), 0.95),
    "pink": ((246, 160, 170), 0.7),
    "pink_dark": ((214, 112, 128), 0.7),
    "yellow": ((255, 214, 64), 0.8),
    "beak": ((255, 150, 40), 0.6),
    "cow_white": ((248, 248, 244), 0.8),
    "brown": ((130, 86, 60), 0.85),
    "bunny": ((214, 200, 188), 0.9),
    "skin": ((240, 196, 160), 0.7),
    "shirt_blue": ((64, 160, 240), 0.8),
    "trousers": ((70, 64, 110), 0.85),
    "pole": ((90, 96, 110), 0.6),
    "lamp_red": ((238, 52, 64), 0.3),
    "lamp_green": ((80, 210, 90), 0.3),
}
METALLIC = {"gold", "gold_dark"}


def linear(c):
    c = c / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


# ---------------------------------------------------------------- geometry (flat shaded)

class Mesh:
    def __init__(self, material):
        self.material = material
        self.positions, self.normals = [], []

    def tri(self, a, b, c):
        """A triangle facing the side from which a, b, c run clockwise (the game's left-handed
        winding): its normal is cross(b - a, c - a)."""
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        for p in (a, b, c):
            self.positions.append(tuple(p))
            self.normals.append(tuple(n))

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)


def lathe(material, profile, segments, twist=0.0):
    """A surface of revolution about y: profile is [(radius, y)] from top to bottom."""
    m = Mesh(material)
    for i in range(len(profile) - 1):
        (r0, y0), (r1, y1) = profile[i], profile[i + 1]
        for s in range(segments):
            a0 = 2 * math.pi * s / segments + twist * i
            a1 = 2 * math.pi * (s + 1) / segments + twist * i
            p = lambda r, y, a: (r * math.cos(a), y, r * math.sin(a))
            # Seen from outside, top-left, top-right, bottom-right, bottom-left run clockwise.
            m.quad(p(r0, y0, a0), p(r0, y0, a1), p(r1, y1, a1), p(r1, y1, a0))
    return m


def box(material, size, centre=(0, 0, 0)):
    m = Mesh(material)
    hx, hy, hz = (s / 2 for s in size)
    cx, cy, cz = centre
    v = lambda x, y, z: (cx + x * hx, cy + y * hy, cz + z * hz)
    # Each face as seen from outside, corners clockwise.
    m.quad(v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1))      # top (+y)
    m.quad(v(-1, -1, 1), v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1))  # bottom
    m.quad(v(-1, 1, 1), v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1))      # +z
    m.quad(v(1, 1, -1), v(1, -1, -1), v(-1, -1, -1), v(-1, 1, -1))  # -z
    m.quad(v(1, 1, 1), v(1, -1, 1), v(1, -1, -1), v(1, 1, -1))      # +x
    m.quad(v(-1, 1, -1), v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1))  # -x
    return m


def cylinder(material, radius, height, segments, centre=(0, 0, 0), axis="y"):
    m = lathe(material, [(0.0001, height / 2), (radius, height / 2), (radius, -height / 2), (0.0001, -height / 2)],
              segments)
    if axis == "z":  # lie along z: (x, y, z) -> (x, z, -y) keeps the winding (a rotation)
        m.positions = [(x, -z, y) for (x, y, z) in m.positions]
        m.normals = [(x, -z, y) for (x, y, z) in m.normals]
    m.positions = [(x + centre[0], y + centre[1], z + centre[2]) for (x, y, z) in m.positions]
    return m


def fruit_profile(radius, height, pinch_top=0.25, pinch_bottom=0.2, rings=6, bulge_low=0.0):
    pts = []
    for i in range(rings + 1):
        t = i / rings  # 0 top, 1 bottom
        a = math.pi * t
        r = radius * math.sin(a) * (1 + bulge_low * (t - 0.5))
        y = height / 2 * math.cos(a)
        if i == 0:
            r, y = 0.0001, height / 2 - pinch_top * radius
        if i == rings:
            r, y = 0.0001, -height / 2 + pinch_bottom * radius
        pts.append((r, y))
    return pts


# ---------------------------------------------------------------- models

def node(name, meshes=(), children=(), translation=None, rotation=None, scale=None):
    return {"name": name, "meshes": list(meshes), "children": list(children), "t": translation, "r": rotation,
            "s": scale}


def quat_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)]


def stem_and_leaf(top):
    stem = node("Stem", [cylinder("stem", 0.04, 0.22, 6)], translation=[0, top + 0.08, 0],
                rotation=quat_axis((0, 0, 1), 8))
    leaf_mesh = lathe("leaf", [(0.0001, 0.02), (0.07, 0.0), (0.0001, -0.02)], 6)
    leaf_mesh.positions = [(x * 2.2 + 0.14, y, z) for (x, y, z) in leaf_mesh.positions]
    leaf = node("Leaf", [leaf_mesh], translation=[0.0, top + 0.1, 0], rotation=quat_axis((0, 0, 1), 20))
    return [stem, leaf]


def apple():
    """Diameter 1 m: the rolling ball's sphere (radius 0.5) wears it."""
    body = node("Body", [lathe("apple_red", fruit_profile(0.5, 0.92, 0.22, 0.12, bulge_low=-0.15), 10)])
    return node("Apple", children=[body] + stem_and_leaf(0.38))


def orange():
    body = node("Body", [lathe("orange", fruit_profile(0.5, 0.98, 0.05, 0.05, rings=7), 12)])
    nub = node("Stem", [cylinder("leaf", 0.05, 0.06, 6)], translation=[0, 0.49, 0])
    return node("Orange", children=[body, nub])


def pear():
    profile = [(0.0001, 0.5), (0.16, 0.46), (0.22, 0.3), (0.28, 0.12), (0.44, -0.08), (0.5, -0.25), (0.42, -0.42),
               (0.0001, -0.5)]
    body = node("Body", [lathe("pear", profile, 10)])
    return node("Pear", children=[body] + stem_and_leaf(0.46))


def coin():
    """A coin 0.9 m across standing on edge (facing z), for a pickup trigger of radius 0.5."""
    rim = cylinder("gold_dark", 0.45, 0.1, 14, axis="z")
    face = cylinder("gold", 0.36, 0.13, 14, axis="z")
    return node("Coin", children=[node("Rim", [rim]), node("Face", [face])])


def track_piece():
    """A 1 × 1 × 1 track block (scaled per level like a Box): the surface, with light edges."""
    top = box("track", (1, 0.9, 1), (0, -0.05, 0))
    edge_l = box("track_edge", (0.06, 0.1, 1), (-0.47, 0.45, 0))
    edge_r = box("track_edge", (0.06, 0.1, 1), (0.47, 0.45, 0))
    return node("Track_Piece", children=[node("Surface", [top]), node("Edges", [edge_l, edge_r])])


def ramp():
    """A 1 × 1 × 1 wedge rising towards +z."""
    m = Mesh("track")
    a, b, c, d = (-0.5, -0.5, -0.5), (0.5, -0.5, -0.5), (0.5, -0.5, 0.5), (-0.5, -0.5, 0.5)
    e, f = (-0.5, 0.5, 0.5), (0.5, 0.5, 0.5)
    m.quad(d, c, b, a)  # bottom, seen from below
    m.quad(a, e, f, b)  # slope, seen from above the front
    m.quad(c, f, e, d)  # back (+z)
    m.tri(a, d, e)      # left side (-x)
    m.tri(b, f, c)      # right side (+x)
    return node("Ramp", children=[node("Wedge", [m])])


def wall():
    """A 1 × 1 × 1 wall block with a cap, scaled per level."""
    body = box("wall", (1, 0.9, 1), (0, -0.05, 0))
    cap = box("track_edge", (1, 0.1, 1), (0, 0.45, 0))
    return node("Wall", children=[node("Body", [body]), node("Cap", [cap])])


def crate():
    """A 1 m wooden crate (the push box's box collider)."""
    core = box("wood", (0.9, 0.9, 0.9))
    parts = [core]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(box("wood_dark", (0.1, 1, 0.1), (sx * 0.45, 0, sz * 0.45)))
    for sy in (-1, 1):
        parts.append(box("wood_dark", (1, 0.1, 0.1), (0, sy * 0.45, 0.45)))
        parts.append(box("wood_dark", (1, 0.1, 0.1), (0, sy * 0.45, -0.45)))
        parts.append(box("wood_dark", (0.1, 0.1, 1), (0.45, sy * 0.45, 0)))
        parts.append(box("wood_dark", (0.1, 0.1, 1), (-0.45, sy * 0.45, 0)))
    return node("Crate", children=[node("Body", parts)])


def finish_arch():
    """An arch 6 m wide and 3.4 m tall over a 6 m track, posts at ±2.8 m, its banner facing -z."""
    posts = [node("Post_L", [cylinder("white", 0.18, 3.2, 8)], translation=[-2.8, 1.6, 0]),
             node("Post_R", [cylinder("white", 0.18, 3.2, 8)], translation=[2.8, 1.6, 0])]
    banner = node("Banner", [box("arch_red", (6.0, 0.7, 0.2))], translation=[0, 3.05, 0])
    checks = []
    for i in range(12):
        checks.append(box("white" if i % 2 else "ink", (0.46, 0.3, 0.04), (-2.53 + i * 0.46, 0, -0.12)))
    merged = Mesh("ink")
    stripe_white = Mesh("white")
    for m in checks:
        target = stripe_white if m.material == "white" else merged
        target.positions += m.positions
        target.normals += m.normals
    stripe = node("Checks", [merged, stripe_white], translation=[0, 3.05, 0])
    return node("Finish_Arch", children=posts + [banner, stripe])


def blob(material, radius, length, centre, segments=8, squash=1.0):
    """An egg lying along z: a lathe turned onto the z axis, `length` long."""
    m = lathe(material, fruit_profile(radius, length, 0, 0, rings=6), segments)
    # y -> z keeps the winding when paired with z -> -y (a rotation about x).
    m.positions = [(x, -z * squash + centre[1], y + centre[2]) for (x, y, z) in m.positions]
    m.positions = [(x + centre[0], y, z) for (x, y, z) in m.positions]
    m.normals = [(x, -z, y) for (x, y, z) in m.normals]
    return m


def legs(material, spread_x, spread_z, height, radius=0.045):
    out = []
    for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        out.append(node("Leg_%d" % i, [cylinder(material, radius, height, 6)],
                        translation=[sx * spread_x, height / 2, sz * spread_z]))
    return out


def animal(name, body_mat, head_mat, leg_mat, extras=()):
    """A walker 0.7 m long facing +z, standing on y = 0, inside its 0.35 m sphere (centred 0.35 up)."""
    body = node("Body", [blob(body_mat, 0.24, 0.56, (0, 0, 0))], translation=[0, 0.36, -0.04])
    head = node("Head", [blob(head_mat, 0.15, 0.26, (0, 0, 0))], translation=[0, 0.5, 0.2],
                children=list(extras))
    return node(name, children=[body, head] + legs(leg_mat, 0.12, 0.15, 0.2))


def sheep():
    ears = [node("Ear_L", [box("ink", (0.1, 0.04, 0.06))], translation=[-0.14, 0.04, -0.02]),
            node("Ear_R", [box("ink", (0.1, 0.04, 0.06))], translation=[0.14, 0.04, -0.02])]
    return animal("Sheep", "wool", "ink", "ink", ears)


def pig():
    snout = [node("Snout", [cylinder("pink_dark", 0.06, 0.05, 8, axis="z")], translation=[0, -0.02, 0.13]),
             node("Ear_L", [box("pink_dark", (0.07, 0.02, 0.07))], translation=[-0.09, 0.11, 0]),
             node("Ear_R", [box("pink_dark", (0.07, 0.02, 0.07))], translation=[0.09, 0.11, 0])]
    return animal("Pig", "pink", "pink", "pink_dark", snout)


def chick():
    beak = [node("Beak", [box("beak", (0.06, 0.04, 0.08))], translation=[0, -0.01, 0.14])]
    return animal("Chick", "yellow", "yellow", "beak", beak)


def cow():
    horns = [node("Horn_L", [cylinder("white", 0.02, 0.08, 5)], translation=[-0.08, 0.12, -0.02]),
             node("Horn_R", [cylinder("white", 0.02, 0.08, 5)], translation=[0.08, 0.12, -0.02]),
             node("Muzzle", [box("pink", (0.14, 0.08, 0.06))], translation=[0, -0.04, 0.12])]
    spots = [node("Spot", [box("ink", (0.2, 0.12, 0.2))], translation=[0.12, 0.42, -0.05])]
    a = animal("Cow", "cow_white", "cow_white", "ink", horns)
    a["children"] += spots
    return a


def bunny():
    ears = [node("Ear_L", [box("bunny", (0.05, 0.18, 0.03))], translation=[-0.05, 0.18, -0.02]),
            node("Ear_R", [box("bunny", (0.05, 0.18, 0.03))], translation=[0.05, 0.18, -0.02])]
    return animal("Bunny", "bunny", "bunny", "bunny", ears)


def passenger():
    """A passenger 1.6 m tall and 0.7 m wide (its box collider), facing +z."""
    legs_ = [node("Leg_L", [box("trousers", (0.16, 0.7, 0.18))], translation=[-0.1, 0.35, 0]),
             node("Leg_R", [box("trousers", (0.16, 0.7, 0.18))], translation=[0.1, 0.35, 0])]
    torso = node("Torso", [box("shirt_blue", (0.44, 0.52, 0.26))], translation=[0, 0.96, 0])
    arms = [node("Arm_L", [box("shirt_blue", (0.1, 0.48, 0.12))], translation=[-0.29, 0.96, 0]),
            node("Arm_R", [box("shirt_blue", (0.1, 0.48, 0.12))], translation=[0.29, 0.96, 0])]
    head = node("Head", [box("skin", (0.28, 0.3, 0.28)), box("brown", (0.3, 0.08, 0.3), (0, 0.14, 0))],
                translation=[0, 1.42, 0])
    return node("Passenger", children=legs_ + [torso] + arms + [head])


def signal_light():
    """A traffic signal 2.4 m tall: a pole, a box and the red and green lamps (its own nodes)."""
    pole = node("Pole", [cylinder("pole", 0.06, 1.6, 8)], translation=[0, 0.8, 0])
    housing = node("Housing", [box("ink", (0.36, 0.76, 0.24))], translation=[0, 1.98, 0])
    red = node("Lamp_Red", [cylinder("lamp_red", 0.12, 0.06, 10, axis="z")], translation=[0, 2.16, -0.12])
    green = node("Lamp_Green", [cylinder("lamp_green", 0.12, 0.06, 10, axis="z")], translation=[0, 1.8, -0.12])
    return node("Signal_Light", children=[pole, housing, red, green])


MODELS = {
    "Apple": apple,
    "Orange": orange,
    "Pear": pear,
    "Coin": coin,
    "Track_Piece": track_piece,
    "Ramp": ramp,
    "Wall": wall,
    "Crate": crate,
    "Finish_Arch": finish_arch,
    "Sheep": sheep,
    "Pig": pig,
    "Chick": chick,
    "Cow": cow,
    "Bunny": bunny,
    "Passenger": passenger,
    "Signal_Light": signal_light,
}


# ---------------------------------------------------------------- glTF writer

def write_glb(root, path):
    gltf = {"asset": {"version": "2.0", "generator": "FruitRoll tools/make_models.py"}, "scene": 0,
            "scenes": [{"nodes": [0]}], "nodes": [], "meshes": [], "materials": [], "accessors": [],
            "bufferViews": [], "buffers": []}
    blob = bytearray()
    materials = {}

    def material(name):
        if name not in materials:
            rgb, rough = PALETTE[name]
            materials[name] = len(gltf["materials"])
            gltf["materials"].append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [linear(c) for c in rgb] + [1.0],
                "metallicFactor": 1.0 if name in METALLIC else 0.0, "roughnessFactor": rough}})
        return materials[name]

    def accessor(values, kind):
        while len(blob) % 4:
            blob.append(0)
        offset = len(blob)
        for v in values:
            blob.extend(struct.pack("<3f", *v))
        gltf["bufferViews"].append({"buffer": 0, "byteOffset": offset, "byteLength": len(values) * 12,
                                    "target": 34962})
        acc = {"bufferView": len(gltf["bufferViews"]) - 1, "componentType": 5126, "count": len(values),
               "type": "VEC3"}
        if kind == "position":
            acc["min"] = [min(v[i] for v in values) for i in range(3)]
            acc["max"] = [max(v[i] for v in values) for i in range(3)]
        gltf["accessors"].append(acc)
        return len(gltf["accessors"]) - 1

    def add_node(n):
        index = len(gltf["nodes"])
        entry = {"name": n["name"]}
        gltf["nodes"].append(entry)
        if n["meshes"]:
            # glTF is right-handed with counter-clockwise fronts; the game is left-handed with
            # clockwise fronts. Mirroring z maps one onto the other and keeps the visible side.
            prims = []
            for m in n["meshes"]:
                pos = [(x, y, -z) for (x, y, z) in m.positions]
                nor = [(x, y, -z) for (x, y, z) in m.normals]
                prims.append({"attributes": {"POSITION": accessor(pos, "position"), "NORMAL": accessor(nor, "normal")},
                              "material": material(m.material)})
            gltf["meshes"].append({"name": n["name"], "primitives": prims})
            entry["mesh"] = len(gltf["meshes"]) - 1
        if n["t"]:
            entry["translation"] = [n["t"][0], n["t"][1], -n["t"][2]]
        if n["r"]:
            x, y, z, w = n["r"]
            entry["rotation"] = [-x, -y, z, w]  # the same turn seen through the z mirror
        if n["s"]:
            entry["scale"] = n["s"]
        if n["children"]:
            entry["children"] = [add_node(c) for c in n["children"]]
        return index

    add_node(root)
    gltf["buffers"].append({"byteLength": len(blob)})
    text = json.dumps(gltf, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    while len(blob) % 4:
        blob.append(0)
    body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(blob), b"BIN\x00") + bytes(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or MODELS:
        if name not in MODELS:
            sys.exit("unknown model %r; models: %s" % (name, ", ".join(MODELS)))
        write_glb(MODELS[name](), os.path.join(OUT, name + ".glb"))
        print("wrote", os.path.join("assets", "models", name + ".glb"))


if __name__ == "__main__":
    main(sys.argv[1:])
