#!/usr/bin/env python3
"""Holds the layers: every #include of a file of ours must point into a module the including
target declared.

The declarations are the fr_module / fr_test / fr_bench / fr_executable calls of the CMake
files; configuring writes them to build/fr_modules.json (cmake/fr_module.cmake). A target may
include its own files, the modules it names in DEPS or PRIVATE_DEPS, and what those modules
name in their public DEPS (as CMake passes their include paths on). A module a target declares
but never includes is reported too: the link is dead weight and hides the real layering.

    scripts/check_includes.py --manifest build/fr_modules.json [--root REPO]

Exit status 0 when every include is allowed, 1 with one line per fault otherwise:
    platform/physics/collider.cpp:7: includes "game/flow/game_manager.hpp" of fr_game, which
    fr_physics does not declare; fr_physics may include fr_core, fr_math, fr_physics, fr_view
"""
import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".inl")


def load_targets(manifest_path):
    with open(manifest_path, encoding="utf-8") as f:
        data = json.load(f)
    targets = {}
    for t in data["targets"]:
        targets[t["name"]] = {
            "kind": t["kind"],
            "dir": t["dir"].strip("/"),
            "deps": list(t.get("deps", [])),
            "private_deps": list(t.get("private_deps", [])),
            "sources": [os.path.normpath(s) for s in t.get("sources", [])],
        }
    return targets


def public_closure(targets, name, seen=None):
    """`name` and everything reachable through public DEPS."""
    seen = set() if seen is None else seen
    if name in seen or name not in targets:
        return seen
    seen.add(name)
    for dep in targets[name]["deps"]:
        public_closure(targets, dep, seen)
    return seen


def allowed_modules(targets, name):
    allowed = {name}
    t = targets[name]
    for dep in t["deps"] + t["private_deps"]:
        allowed |= public_closure(targets, dep)
    return allowed


def in_dir(path, directory):
    return directory == "" or path == directory or path.startswith(directory + "/")


def owner_of(targets, path):
    """The target a file belongs to: the one listing it as a source, else the library whose folder
    holds it most closely (headers belong to the library beside them), else any target there."""
    for name, t in targets.items():
        if path in t["sources"]:
            return name
    best = None
    best_key = None
    for name, t in targets.items():
        if not in_dir(path, t["dir"]):
            continue
        key = (len(t["dir"]), t["kind"] == "module")
        if best_key is None or key > best_key:
            best, best_key = name, key
    return best


def resolve(root, including, text, quoted):
    """Repository-relative path an include names, or None for headers outside the repository."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), text))
    candidates.append(text)
    for rel in candidates:
        rel = os.path.normpath(rel)
        if rel.startswith(".."):
            continue
        if os.path.isfile(os.path.join(root, rel)):
            return rel
    return None


def files_of(root, targets):
    """Every C++ file under the targets' folders, repository-relative."""
    dirs = sorted({t["dir"] for t in targets.values()})
    found = set()
    for d in dirs:
        for base, subdirs, names in os.walk(os.path.join(root, d)):
            subdirs[:] = [s for s in subdirs if not s.startswith(".") and s != "build"]
            for n in names:
                if n.endswith(SOURCE_SUFFIXES):
                    found.add(os.path.relpath(os.path.join(base, n), root))
    return sorted(found)


def check(root, targets):
    faults = []
    allowed = {name: allowed_modules(targets, name) for name in targets}
    used = {name: set() for name in targets}
    owners = {}

    def owner(path):
        if path not in owners:
            owners[path] = owner_of(targets, path)
        return owners[path]

    for path in files_of(root, targets):
        me = owner(path)
        if me is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            text = m.group(2)
            target_path = resolve(root, path, text, m.group(1) == '"')
            if target_path is None:
                continue
            of = owner(target_path)
            may = ", ".join(sorted(allowed[me]))
            if of is None:
                faults.append(f'{path}:{number}: includes "{text}", which belongs to no module; '
                              f"{me} may include {may}")
                continue
            used[me].add(of)
            if of in allowed[me]:
                continue
            faults.append(f'{path}:{number}: includes "{text}" of {of}, which {me} does not declare; '
                          f"{me} may include {may}")

    for name, t in targets.items():
        for dep in t["deps"] + t["private_deps"]:
            if dep not in used[name]:
                faults.append(f"{t['dir']}/CMakeLists.txt: {name} declares {dep}, but none of its "
                              f"files includes it; remove the link")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--manifest", required=True, help="build/fr_modules.json of a configured build")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository (default: this script's)")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        targets = load_targets(args.manifest)
    except (OSError, ValueError, KeyError) as e:
        print(f"check_includes: {args.manifest}: cannot read the module declarations: {e}", file=sys.stderr)
        return 2
    faults = check(root, targets)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} include fault(s) against the modules' CMake declarations")
        return 1
    print(f"check_includes: {len(targets)} targets, every include within its declared modules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
