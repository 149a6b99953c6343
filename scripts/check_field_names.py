#!/usr/bin/env python3
"""Holds the naming rule between level data and C++ (docs/scene-format.md, "Field names"): in
every registration `t.field("key", &Type::member)` or `t.state("key", &Type::member)`, the member
spells the same words as the key, either as written (the game's components: Target_Score,
maxSpeed) or in snake_case (the engine's style: nearClipPlane -> near_clip_plane). A private
member may add a trailing underscore, and a key that starts with an underscore (reserved before a
capital in C++) carries it at the end of the member instead.

    nearClipPlane  <-> near_clip_plane      isOn          <-> is_on_
    Target_Score   <-> Target_Score         _IS_TAP_START <-> IS_TAP_START_
    maxSpeed       <-> maxSpeed

    scripts/check_field_names.py [--root REPO] [FOLDER ...]   (default: platform game services app)

Exit status 0 when every registration follows the rule, 1 with one line per registration that
does not: FILE:LINE: "key" is registered from Type::member; the rule asks for Type::expected (or the
key as written)
"""
import argparse
import os
import re
import sys

REGISTRATION = re.compile(r'\.(field|state)\(\s*"([^"]+)"\s*,\s*&([A-Za-z_][\w:]*)::([A-Za-z_]\w*)\s*[,)]')
LOWER_CAMEL = re.compile(r"[a-z][A-Za-z0-9]*")


def spellings(key):
    """The member names a level-data key allows (before any trailing underscore)."""
    words = key.lstrip("_")
    allowed = [words]
    if LOWER_CAMEL.fullmatch(words):
        allowed.append(re.sub(r"[A-Z]", lambda m: "_" + m.group(0).lower(), words))
    return allowed


def member_for(key):
    """The engine's spelling: snake_case for a lowerCamelCase key, else the key's own words."""
    return spellings(key)[-1]


def follows_rule(key, member):
    return member == key or member.rstrip("_") in spellings(key)


def registrations(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in REGISTRATION.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield line, m.group(2), m.group(3), m.group(4)


def check(root, folders):
    faults = []
    for folder in folders:
        for base, subdirs, names in os.walk(os.path.join(root, folder)):
            subdirs[:] = sorted(s for s in subdirs if not s.startswith("."))
            for name in sorted(names):
                if not name.endswith((".cpp", ".hpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root)
                for line, key, owner, member in registrations(path):
                    if not follows_rule(key, member):
                        faults.append(f'{rel}:{line}: "{key}" is registered from {owner}::{member}; '
                                      f"the rule asks for {owner}::{member_for(key)} (or the key's own spelling)")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("folders", nargs="*", default=["platform", "game", "services", "app"])
    args = parser.parse_args(argv)
    faults = check(os.path.abspath(args.root), args.folders)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_field_names: {len(faults)} registration(s) break the level-data naming rule")
        return 1
    print("check_field_names: every registration follows the level-data naming rule")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
