#!/usr/bin/env python3
"""Generates the game's stylised low-poly models as binary glTF 2.0 files in assets/models/: the
fruits, coin, track pieces, ramp, wall, crate and finish arch of the rolling levels; walker animals
(sheep, pig, chick and cow with their legs as models of their own, a bunny), passengers in five
shirt colours (body, arms and legs as models of their own), a signal light and a signal post; lift
cabins, doors and a lift platform, pen fences and rocks, water and rafts, trees, the tap runners
(body and arms per shirt colour, a skateboard), a pedestrian, and a ragdoll's parts (pelvis,
chest, head, upper and lower arm and leg, each the size of its collider).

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
    "metal": ((176, 190, 197), 0.5),
    "metal_dark": ((96, 125, 139), 0.55),
    "sign": ((38, 50, 56), 0.7),
    "glass": ((178, 226, 242), 0.2),
    "water": ((41, 182, 246), 0.2),
    "water_light": ((84, 198, 248), 0.2),
    "water_deep": ((2, 136, 209), 0.25),
    "foam": ((225, 245, 254), 0.6),
    "grass_edge": ((124, 179, 66), 0.9),
    "board": ((62, 39, 35), 0.8),
    "wheel": ((255, 214, 64), 0.5),
    "hair": ((78, 52, 46), 0.9),
    "shoe": ((33, 33, 33), 0.8),
    "coat_purple": ((142, 36, 170), 0.85),
    "hat": ((33, 33, 33), 0.8),
    "skin_tan": ((215, 162, 122), 0.7),
    "ragdoll_shirt": ((30, 136, 229), 0.8),
    "ragdoll_trousers": ((55, 71, 79), 0.85),
    "ragdoll_skin": ((255, 183, 77), 0.7),
    "rock": ((144, 164, 174), 0.95),
    "wood_light": ((226, 184, 128), 0.85),
}
# Shirt colours of the passengers and runners (each a model of its own: one file per colour).
SHIRTS = {
    "Orange": ((255, 152, 0), 0.8),
    "Blue": ((66, 165, 245), 0.8),
    "Red": ((239, 83, 80), 0.8),
    "Green": ((102, 187, 106), 0.8),
    "Purple": ((206, 147, 216), 0.8),
}
RUNNER_SHIRTS = {
    "Red": ((229, 57, 53), 0.8),
    "Blue": ((30, 136, 229), 0.8),
    "Green": ((67, 160, 71), 0.8),
    "Brown": ((109, 76, 65), 0.8),
    "Orange": ((251, 140, 0), 0.8),
}
for _name, _colour in SHIRTS.items():
    PALETTE["passenger_" + _name.lower()] = _colour
for _name, _colour in RUNNER_SHIRTS.items():
    PALETTE["runner_" + _name.lower()] = _colour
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


# Where a walker's legs hang from its body: 0.2 m up, 0.12 m either side, 0.15 m fore and aft.
LEG_HIPS = [(sx * 0.12, 0.2, sz * 0.15) for (sx, sz) in ((-1, 1), (1, 1), (-1, -1), (1, -1))]


def animal(name, body_mat, head_mat, leg_mat, extras=(), separate_legs=False):
    """A walker 0.7 m long facing +z, standing on y = 0, inside its 0.35 m sphere (centred 0.35 up).
    With separate_legs the legs are left out: the walker's template hangs four leg models
    (NAME_Leg) at LEG_HIPS and swings them as it walks."""
    body = node("Body", [blob(body_mat, 0.24, 0.56, (0, 0, 0))], translation=[0, 0.36, -0.04])
    head = node("Head", [blob(head_mat, 0.15, 0.26, (0, 0, 0))], translation=[0, 0.5, 0.2],
                children=list(extras))
    return node(name, children=[body, head] + ([] if separate_legs else legs(leg_mat, 0.12, 0.15, 0.2)))


def animal_leg(name, material):
    """A walker's leg hanging 0.2 m from its hip (the origin)."""
    return lambda: node(name, children=[node("Leg", [cylinder(material, 0.045, 0.2, 6, (0, -0.1, 0))])])


def sheep():
    ears = [node("Ear_L", [box("ink", (0.1, 0.04, 0.06))], translation=[-0.14, 0.04, -0.02]),
            node("Ear_R", [box("ink", (0.1, 0.04, 0.06))], translation=[0.14, 0.04, -0.02])]
    return animal("Sheep", "wool", "ink", "ink", ears, separate_legs=True)


def pig():
    snout = [node("Snout", [cylinder("pink_dark", 0.06, 0.05, 8, axis="z")], translation=[0, -0.02, 0.13]),
             node("Ear_L", [box("pink_dark", (0.07, 0.02, 0.07))], translation=[-0.09, 0.11, 0]),
             node("Ear_R", [box("pink_dark", (0.07, 0.02, 0.07))], translation=[0.09, 0.11, 0])]
    return animal("Pig", "pink", "pink", "pink_dark", snout, separate_legs=True)


def chick():
    beak = [node("Beak", [box("beak", (0.06, 0.04, 0.08))], translation=[0, -0.01, 0.14])]
    return animal("Chick", "yellow", "yellow", "beak", beak, separate_legs=True)


def cow():
    horns = [node("Horn_L", [cylinder("white", 0.02, 0.08, 5)], translation=[-0.08, 0.12, -0.02]),
             node("Horn_R", [cylinder("white", 0.02, 0.08, 5)], translation=[0.08, 0.12, -0.02]),
             node("Muzzle", [box("pink", (0.14, 0.08, 0.06))], translation=[0, -0.04, 0.12])]
    spots = [node("Spot", [box("ink", (0.2, 0.12, 0.2))], translation=[0.12, 0.42, -0.05])]
    a = animal("Cow", "cow_white", "cow_white", "ink", horns, separate_legs=True)
    a["children"] += spots
    return a


def bunny():
    ears = [node("Ear_L", [box("bunny", (0.05, 0.18, 0.03))], translation=[-0.05, 0.18, -0.02]),
            node("Ear_R", [box("bunny", (0.05, 0.18, 0.03))], translation=[0.05, 0.18, -0.02])]
    return animal("Bunny", "bunny", "bunny", "bunny", ears)


def passenger(shirt="shirt_blue", name="Passenger"):
    """A passenger's body, 1.6 m tall with its legs and arms (its box collider is 0.7 m wide),
    facing +z: hips, torso and head. The legs (Passenger_Leg) and arms (Passenger_*_Arm) are
    models of their own that the passenger's run swings from the hips (0.7 m up, 0.1 m either
    side) and the shoulders (1.2 m up, 0.29 m either side)."""
    hips = node("Hips", [box("trousers", (0.38, 0.14, 0.2))], translation=[0, 0.72, 0])
    torso = node("Torso", [box(shirt, (0.44, 0.52, 0.26))], translation=[0, 0.96, 0])
    head = node("Head", [box("skin", (0.28, 0.3, 0.28)), box("brown", (0.3, 0.08, 0.3), (0, 0.14, 0)),
                         box("ink", (0.05, 0.05, 0.02), (-0.06, 0.02, 0.145)),
                         box("ink", (0.05, 0.05, 0.02), (0.06, 0.02, 0.145))],
                translation=[0, 1.42, 0])
    return node(name, children=[hips, torso, head])


def passenger_in(colour):
    return lambda: passenger("passenger_" + colour.lower(), "Passenger_" + colour)


def passenger_leg():
    """A passenger's leg hanging 0.7 m from its hip (the origin): trousers and a shoe."""
    leg = node("Leg", [box("trousers", (0.16, 0.62, 0.18), (0, -0.31, 0)),
                       box("shoe", (0.17, 0.08, 0.24), (0, -0.66, 0.03))])
    return node("Passenger_Leg", children=[leg])


def passenger_arm(colour):
    """A passenger's arm hanging 0.48 m from its shoulder (the origin): sleeve and forearm."""
    shirt = "passenger_" + colour.lower() if colour != "Blue" else "shirt_blue"

    def make():
        sleeve = node("Sleeve", [box(shirt, (0.1, 0.3, 0.12), (0, -0.15, 0))])
        fore = node("Forearm", [box("skin", (0.09, 0.18, 0.11), (0, -0.39, 0))])
        return node("Passenger_" + colour + "_Arm", children=[sleeve, fore])

    return make


def signal_light():
    """A traffic signal 2.4 m tall: a pole, a box and the red and green lamps (its own nodes)."""
    pole = node("Pole", [cylinder("pole", 0.06, 1.6, 8)], translation=[0, 0.8, 0])
    housing = node("Housing", [box("ink", (0.36, 0.76, 0.24))], translation=[0, 1.98, 0])
    red = node("Lamp_Red", [cylinder("lamp_red", 0.12, 0.06, 10, axis="z")], translation=[0, 2.16, -0.12])
    green = node("Lamp_Green", [cylinder("lamp_green", 0.12, 0.06, 10, axis="z")], translation=[0, 1.8, -0.12])
    return node("Signal_Light", children=[pole, housing, red, green])


def capsule(material, radius, height, segments=8, rings=3, centre=(0, 0, 0)):
    """A capsule along y, `height` long overall (the physics capsule's total height)."""
    half = max(height / 2 - radius, 0.0)
    profile = [(0.0001, half + radius)]
    for i in range(1, rings + 1):
        a = math.pi / 2 * i / rings
        profile.append((radius * math.sin(a), half + radius * math.cos(a)))
    for i in range(1, rings + 1):
        a = math.pi / 2 * i / rings
        profile.append((radius * math.cos(a), -half - radius * math.sin(a)))
    profile[-1] = (0.0001, -half - radius)
    m = lathe(material, profile, segments)
    m.positions = [(x + centre[0], y + centre[1], z + centre[2]) for (x, y, z) in m.positions]
    return m


def ball(material, radius, centre=(0, 0, 0), segments=8, rings=6):
    m = lathe(material, fruit_profile(radius, 2 * radius, 0, 0, rings=rings), segments)
    m.positions = [(x + centre[0], y + centre[1], z + centre[2]) for (x, y, z) in m.positions]
    return m


# ---- lifts

def lift_cabin():
    """A lift cabin 2.2 m wide, 2 m deep and 3.55 m tall (inside its 2.2 × 3.8 × 2 tap box), open
    towards -z where its doors slide; the floor at y = 0, a sign board over the door for the load."""
    floor = node("Floor", [box("metal", (2.0, 0.06, 1.9), (0, 0.03, 0.05))])
    back = node("Back", [box("metal_dark", (2.0, 2.6, 0.1), (0, 1.3, 0.95)),
                         box("metal", (1.5, 1.7, 0.02), (0, 1.45, 0.89)),
                         box("metal_dark", (1.8, 0.05, 0.06), (0, 1.0, 0.87))])
    sides = node("Sides", [box("metal", (0.1, 2.6, 2.0), (-1.05, 1.3, 0)),
                           box("metal", (0.1, 2.6, 2.0), (1.05, 1.3, 0))])
    roof = node("Roof", [box("metal_dark", (2.16, 0.1, 1.96), (0, 2.65, 0)),
                         box("lamp_green", (0.5, 0.02, 0.3), (0, 2.59, 0.2))])
    header = node("Header", [box("sign", (2.14, 0.8, 0.08), (0, 3.12, -0.93)),
                             box("metal", (2.2, 0.06, 0.1), (0, 2.76, -0.93)),
                             box("metal", (2.2, 0.06, 0.1), (0, 3.49, -0.93))])
    return node("Lift_Cabin", children=[floor, back, sides, roof, header])


def lift_door():
    """A 1 × 1 × 1 sliding door panel (scaled per lift like a Box): brushed metal with a window."""
    panel = box("metal_dark", (1, 1, 0.98))
    window = box("glass", (0.56, 0.22, 1.0), (0, 0.24, 0))
    edge = box("metal", (0.06, 1.0, 1.0), (0.47, 0, 0))
    return node("Lift_Door", children=[node("Panel", [panel]), node("Window", [window, edge])])


# ---- walker pens and water

def fence():
    """A 1 × 1 × 1 wooden pen wall (scaled per level like a Box): two planks with a dark gap and
    a light wood cap, all running the wall's length so any stretch keeps them straight."""
    core = box("wood_dark", (0.96, 0.96, 0.96), (0, -0.02, 0))
    low = box("wood", (1, 0.42, 1), (0, -0.29, 0))
    high = box("wood", (1, 0.4, 1), (0, 0.17, 0))
    cap = box("wood_light", (1, 0.1, 1), (0, 0.45, 0))
    return node("Fence", children=[node("Core", [core]), node("Planks", [low, high]), node("Cap", [cap])])


def water():
    """A 1 × 1 × 1 block of water (scaled per level like a Box): deep blue below a faceted
    surface of light and mid blue triangles that rise and fall a little (tops between 0.45 and 0.5)."""
    n = 12
    # The body has no top: the surface covers it, and a hidden face under a whole screen of
    # water would be drawn (and shadowed) for nothing.
    body = box("water_deep", (1, 0.95, 1), (0, -0.025, 0))
    body.positions, body.normals = body.positions[6:], body.normals[6:]
    mid, light = Mesh("water"), Mesh("water_light")
    h = [[0.475 + 0.025 * math.sin(i * 1.7 + j * 2.3) * math.cos(j * 0.9 - i * 0.4) for j in range(n + 1)]
         for i in range(n + 1)]
    p = lambda i, j: (-0.5 + i / n, h[i][j], -0.5 + j / n)
    for i in range(n):
        for j in range(n):
            # Seen from above, (i, j+1), (i+1, j+1), (i+1, j) run clockwise in the left-handed world.
            a, b, c, d = p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j)
            (light if (i + j) % 2 else mid).tri(a, b, c)
            (mid if (i + j) % 2 else light).tri(a, c, d)
    skirt = Mesh("water")
    top = 0.45
    for k in range(n):
        # The four edges: from the body's top up to the surface, facing out.
        for (q0, q1, out) in ((p(k, 0), p(k + 1, 0), "-z"), (p(k + 1, n), p(k, n), "+z"),
                              (p(0, k + 1), p(0, k), "-x"), (p(n, k), p(n, k + 1), "+x")):
            skirt.quad((q0[0], q0[1], q0[2]), (q1[0], q1[1], q1[2]), (q1[0], top, q1[2]), (q0[0], top, q0[2]))
    return node("Water", children=[node("Body", [body]), node("Surface", [mid, light, skirt])])


def rock():
    """A 1 × 1 × 1 boulder (scaled per level like a Box): a seven-sided faceted lump with a flat
    base, twisted a little ring to ring so no two faces line up."""
    profile = [(0.0001, 0.5), (0.3, 0.46), (0.5, 0.12), (0.47, -0.3), (0.34, -0.5), (0.0001, -0.5)]
    body = lathe("rock", profile, 7, twist=0.35)
    return node("Rock", children=[node("Stone", [body])])


def lift_platform():
    """A 1 × 1 × 1 lift platform (scaled per level like a Box): a steel deck with a yellow and
    black hazard border round its top."""
    deck = box("metal_dark", (1, 0.9, 1), (0, -0.05, 0))
    plate = box("metal", (0.84, 0.1, 0.84), (0, 0.45, 0))
    stripes = Mesh("yellow")
    dark = Mesh("ink")
    # Front and back run the full width; the sides fill between them, so no two strips overlap.
    for i in range(10):
        target = stripes if i % 2 == 0 else dark
        x = -0.45 + 0.1 * i
        for z in (0.46, -0.46):
            m = box(target.material, (0.1, 0.1, 0.08), (x, 0.45, z))
            target.positions += m.positions
            target.normals += m.normals
    for i in range(8):
        target = dark if i % 2 == 0 else stripes
        z = -0.42 + 0.105 * (i + 0.5)
        for x in (0.46, -0.46):
            m = box(target.material, (0.08, 0.1, 0.105), (x, 0.45, z))
            target.positions += m.positions
            target.normals += m.normals
    return node("Lift_Platform", children=[node("Deck", [deck]), node("Plate", [plate]), node("Border", [stripes, dark])])


def raft():
    """A 1 × 1 × 1 raft (scaled per level like a Box): five planks along z with dark gaps between
    them and two cross boards on top, all inside the unit box."""
    core = box("wood_dark", (0.92, 0.8, 0.96), (0, -0.1, 0))
    planks = []
    for i in range(5):
        planks.append(box("wood", (0.18, 0.9, 1.0), (-0.4 + i * 0.2, -0.05, 0)))
    battens = [box("wood_light", (1.0, 0.1, 0.14), (0, 0.45, z)) for z in (-0.33, 0.33)]
    return node("Raft", children=[node("Core", [core]), node("Planks", planks), node("Battens", battens)])


def tree():
    """A roadside tree 0.3 m thick at the trunk, its trunk from 1.2 m below its origin (sunk into
    the ground it stands on) to a faceted crown of leaves 1.3 m across around 1.35 m up."""
    trunk = node("Trunk", [cylinder("stem", 0.15, 2.3, 7, (0, -0.05, 0))])
    crown = lathe("leaf", fruit_profile(0.62, 1.25, 0.1, 0.1, rings=5), 7, twist=0.3)
    crown.positions = [(x, y + 1.38, z) for (x, y, z) in crown.positions]
    tuft = lathe("leaf", fruit_profile(0.36, 0.7, 0.1, 0.1, rings=4), 6, twist=0.5)
    tuft.positions = [(x + 0.22, y + 1.95, z - 0.1) for (x, y, z) in tuft.positions]
    return node("Tree", children=[trunk, node("Crown", [crown, tuft])])


# ---- people

def runner_body(colour):
    """A tap runner's body from the hips up and its legs down to the board, its origin at the
    character's Body node (0.75 m above the board's ground), facing +z: torso in the runner's
    colour, head with a cap. The arms are their own models (they swing from the shoulders)."""
    shirt = "runner_" + colour.lower()

    def make():
        torso = node("Torso", [capsule(shirt, 0.22, 0.62, 8, 2, (0, 0.02, 0))])
        legs_ = [node("Leg_L", [box("trousers", (0.14, 0.4, 0.16), (-0.1, -0.45, 0)),
                                box("shoe", (0.16, 0.08, 0.24), (-0.1, -0.66, 0.03))]),
                 node("Leg_R", [box("trousers", (0.14, 0.4, 0.16), (0.1, -0.45, 0)),
                                box("shoe", (0.16, 0.08, 0.24), (0.1, -0.66, 0.03))])]
        head = node("Head", [ball("skin", 0.2, (0, 0, 0)),
                             box("ink", (0.05, 0.05, 0.02), (-0.07, 0.02, 0.19)),
                             box("ink", (0.05, 0.05, 0.02), (0.07, 0.02, 0.19))],
                    translation=[0, 0.58, 0])
        cap = node("Cap", [capsule("sign", 0.21, 0.42, 8, 2, (0, 0.0, 0)),
                           box("sign", (0.3, 0.03, 0.2), (0, -0.06, 0.2))], translation=[0, 0.78, 0],
                   scale=[1, 0.35, 1])
        return node("Runner_" + colour + "_Body", children=[torso] + legs_ + [head, cap])

    return make


def runner_arm(colour):
    """A runner's arm hanging from its shoulder (the origin) 0.5 m down: sleeve, forearm, hand."""
    shirt = "runner_" + colour.lower()

    def make():
        sleeve = node("Sleeve", [capsule(shirt, 0.075, 0.28, 6, 2, (0, -0.12, 0))])
        fore = node("Forearm", [capsule("skin", 0.06, 0.26, 6, 2, (0, -0.33, 0)),
                                ball("skin", 0.07, (0, -0.44, 0), 6, 4)])
        return node("Runner_" + colour + "_Arm", children=[sleeve, fore])

    return make


def skateboard():
    """The runner's board, 0.42 × 0.75 m, its deck centred on the origin 7 cm above the ground,
    four wheels below touching it."""
    deck = node("Deck", [box("board", (0.42, 0.05, 0.75))])
    wheels = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            wheels.append(cylinder("wheel", 0.035, 0.06, 8, (sz * 0.26, -0.035, 0), axis="z"))
    # Lay the wheels' axles along x: (x, y, z) -> (z, y, -x) turns a z-axis cylinder onto x.
    for w, sx in zip(wheels, (-1, 1, -1, 1)):
        w.positions = [(z + sx * 0.15, y, -x) for (x, y, z) in w.positions]
        w.normals = [(z, y, -x) for (x, y, z) in w.normals]
    return node("Skateboard", children=[deck, node("Wheels", wheels)])


def pedestrian():
    """A pedestrian whose origin is its Body node, 0.7 m above the ground, facing +z: a long
    purple coat, legs, and a hat, 1.6 m tall in all (its box collider) and 0.7 m wide."""
    coat = node("Coat", [capsule("coat_purple", 0.26, 0.96, 8, 2, (0, 0.02, 0))])
    arms = [node("Arm_L", [capsule("coat_purple", 0.07, 0.5, 6, 2, (-0.27, 0.1, 0))]),
            node("Arm_R", [capsule("coat_purple", 0.07, 0.5, 6, 2, (0.27, 0.1, 0))])]
    legs_ = [node("Leg_L", [box("trousers", (0.14, 0.3, 0.16), (-0.1, -0.5, 0)),
                            box("shoe", (0.16, 0.07, 0.24), (-0.1, -0.665, 0.03))]),
             node("Leg_R", [box("trousers", (0.14, 0.3, 0.16), (0.1, -0.5, 0)),
                            box("shoe", (0.16, 0.07, 0.24), (0.1, -0.665, 0.03))])]
    head = node("Head", [ball("skin_tan", 0.2, (0, 0, 0)),
                         box("ink", (0.05, 0.05, 0.02), (-0.07, 0.0, 0.19)),
                         box("ink", (0.05, 0.05, 0.02), (0.07, 0.0, 0.19))],
                translation=[0, 0.6, 0])
    hat = node("Hat", [cylinder("hat", 0.26, 0.03, 10, (0, 0.0, 0)), cylinder("hat", 0.16, 0.14, 10, (0, 0.08, 0)),
                       cylinder("arch_red", 0.165, 0.04, 10, (0, 0.04, 0))], translation=[0, 0.76, 0])
    return node("Pedestrian", children=[coat] + arms + legs_ + [head, hat])


# ---- a ragdoll's parts, each the size of its collider and centred on it

def ragdoll_pelvis():
    """The pelvis's 0.36 × 0.3 × 0.22 box: trousers with a belt."""
    hips = box("ragdoll_trousers", (0.36, 0.26, 0.22), (0, -0.02, 0))
    belt = box("ink", (0.36, 0.04, 0.22), (0, 0.13, 0))
    return node("Ragdoll_Pelvis", children=[node("Hips", [hips]), node("Belt", [belt])])


def ragdoll_chest():
    """The chest's capsule (radius 0.17, 0.42 m tall): the shirt with a collar."""
    shirt = capsule("ragdoll_shirt", 0.17, 0.42, 8, 3)
    collar = cylinder("white", 0.1, 0.04, 8, (0, 0.19, 0))
    return node("Ragdoll_Chest", children=[node("Shirt", [shirt]), node("Collar", [collar])])


def ragdoll_head():
    """The head's sphere (radius 0.14): face towards -z (the throwing camera), hair on top."""
    face = ball("ragdoll_skin", 0.14, (0, 0, 0), 10, 6)
    hair = capsule("hair", 0.142, 0.284, 10, 3)
    hair.positions = [(x, y * 0.55 + 0.06, z) for (x, y, z) in hair.positions]
    hair.normals = [(x, y, z) for (x, y, z) in hair.normals]
    eyes = [box("ink", (0.035, 0.035, 0.02), (-0.05, 0.01, -0.133)),
            box("ink", (0.035, 0.035, 0.02), (0.05, 0.01, -0.133))]
    return node("Ragdoll_Head", children=[node("Face", [face]), node("Hair", [hair]), node("Eyes", eyes)])


def ragdoll_limb(name, radius, height, upper_mat, lower_mat, end=None):
    """A limb's capsule along y: the upper part in one colour, the lower in another, an end piece
    (hand, shoe) inside the capsule's bottom."""

    def make():
        upper = capsule(upper_mat, radius, height, 6, 2)
        parts = [node("Limb", [upper])]
        if lower_mat:
            cuff = cylinder(lower_mat, radius * 1.01, 0.04, 6, (0, -height / 2 + radius + 0.02, 0))
            parts.append(node("Cuff", [cuff]))
        if end:
            material, size = end
            parts.append(node("End", [box(material, size, (0, -height / 2 + size[1] / 2, 0))]))
        return node(name, children=parts)

    return make


def signal_post():
    """The lane's signal post, 3.3 m tall: pole, a housing with two hooded lamp sockets (at
    3.0 m and 2.5 m, where the lit red and green lamps show), facing -z."""
    pole = node("Pole", [cylinder("pole", 0.08, 2.3, 8, (0, 1.15, 0)), cylinder("pole", 0.16, 0.06, 8, (0, 0.03, 0))])
    housing = node("Housing", [box("ink", (0.5, 1.1, 0.4), (0, 2.75, 0))])
    sockets = []
    for y in (3.0, 2.5):
        sockets.append(cylinder("sign", 0.2, 0.04, 10, (0, y, -0.2), axis="z"))
        sockets.append(box("ink", (0.46, 0.04, 0.16), (0, y + 0.2, -0.28)))
    return node("Signal_Post", children=[pole, housing, node("Sockets", sockets)])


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
    "Sheep_Leg": animal_leg("Sheep_Leg", "ink"),
    "Pig_Leg": animal_leg("Pig_Leg", "pink_dark"),
    "Chick_Leg": animal_leg("Chick_Leg", "beak"),
    "Cow_Leg": animal_leg("Cow_Leg", "ink"),
    "Passenger": passenger,
    "Signal_Light": signal_light,
    "Signal_Post": signal_post,
    "Lift_Cabin": lift_cabin,
    "Lift_Door": lift_door,
    "Fence": fence,
    "Water": water,
    "Rock": rock,
    "Raft": raft,
    "Lift_Platform": lift_platform,
    "Tree": tree,
    "Skateboard": skateboard,
    "Pedestrian": pedestrian,
    "Ragdoll_Pelvis": ragdoll_pelvis,
    "Ragdoll_Chest": ragdoll_chest,
    "Ragdoll_Head": ragdoll_head,
    "Ragdoll_Upper_Arm": ragdoll_limb("Ragdoll_Upper_Arm", 0.07, 0.34, "ragdoll_shirt", None),
    "Ragdoll_Lower_Arm": ragdoll_limb("Ragdoll_Lower_Arm", 0.06, 0.32, "ragdoll_skin", "ragdoll_shirt"),
    "Ragdoll_Upper_Leg": ragdoll_limb("Ragdoll_Upper_Leg", 0.085, 0.44, "ragdoll_trousers", None),
    "Ragdoll_Lower_Leg": ragdoll_limb("Ragdoll_Lower_Leg", 0.075, 0.42, "ragdoll_trousers", None,
                                      ("shoe", (0.15, 0.08, 0.15))),
}
MODELS["Passenger_Leg"] = passenger_leg
for _colour in SHIRTS:
    if _colour != "Blue":  # the blue passenger is "Passenger"
        MODELS["Passenger_" + _colour] = passenger_in(_colour)
    MODELS["Passenger_" + _colour + "_Arm"] = passenger_arm(_colour)
for _colour in RUNNER_SHIRTS:
    MODELS["Runner_" + _colour + "_Body"] = runner_body(_colour)
    MODELS["Runner_" + _colour + "_Arm"] = runner_arm(_colour)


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
