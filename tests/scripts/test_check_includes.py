#!/usr/bin/env python3
"""scripts/check_includes.py on a copy of the tree with one fault planted at a time: each must
fail the check with one new fault naming the file, the line and the modules the target may
include. The module declarations are the build's own (FR_MODULE_MANIFEST)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("FR_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MANIFEST = os.environ.get("FR_MODULE_MANIFEST", os.path.join(SOURCE, "build", "fr_modules.json"))
CHECKER = os.path.join(SOURCE, "scripts", "check_includes.py")
CODE_DIRS = ["platform", "game", "services", "app", "tools", "tests", "bench"]

# (what is planted, file, include line put in as the file's second line, expected phrases)
PLANTED_INCLUDES = [
    ("a platform module reaching up into the game", "platform/physics/collider_taps.cpp",
     '#include "game/flow/game_manager.hpp"',
     ['platform/physics/collider_taps.cpp:2: includes "game/flow/game_manager.hpp" of fr_game',
      "fr_physics may include fr_core, fr_math, fr_physics, fr_view"]),
    ("the core reaching into a module above it", "platform/core/world.hpp",
     '#include "platform/render/renderer.hpp"',
     ['platform/core/world.hpp:2: includes "platform/render/renderer.hpp" of fr_render',
      "fr_core may include fr_core, fr_math"]),
    ("a relative path out of the module", "platform/ui/image.cpp",
     '#include "../render/renderer.hpp"',
     ['platform/ui/image.cpp:2: includes "../render/renderer.hpp" of fr_render', "fr_ui does not declare"]),
    ("an angle-bracket include of our own code", "platform/net/json.cpp",
     "#include <services/register_services_types.hpp>",
     ['platform/net/json.cpp:2: includes "services/register_services_types.hpp" of fr_services']),
    ("a dependency's private dependency", "tests/platform/nav/test_nav_agent.cpp",
     '#include "platform/view/camera.hpp"',
     ['tests/platform/nav/test_nav_agent.cpp:2: includes "platform/view/camera.hpp" of fr_view',
      "test_nav does not declare"]),
    ("a physics test reaching for the renderer", "tests/platform/physics/test_collider_taps.cpp",
     '#include "platform/render/renderer.hpp"',
     ['tests/platform/physics/test_collider_taps.cpp:2: includes "platform/render/renderer.hpp" of fr_render']),
    ("a file of no module", "platform/anim/clip_player.cpp",
     '#include "scripts/planted.hpp"',
     ['platform/anim/clip_player.cpp:2: includes "scripts/planted.hpp", which belongs to no module']),
]


def run_checker(root, manifest):
    return subprocess.run([sys.executable, CHECKER, "--manifest", manifest, "--root", root],
                          capture_output=True, text=True)


class PlantedFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="fr_include_check_")
        for d in CODE_DIRS:
            shutil.copytree(os.path.join(SOURCE, d), os.path.join(cls.tmp, d),
                            ignore=shutil.ignore_patterns("build*", ".*", "*.png", "*.wav", "*.glb"))
        os.makedirs(os.path.join(cls.tmp, "scripts"))
        with open(os.path.join(cls.tmp, "scripts", "planted.hpp"), "w") as f:
            f.write("#pragma once\n")
        # Faults the tree has of its own are the include_layers test's business; here only what
        # a plant adds counts.
        cls.baseline = set(cls.faults(run_checker(cls.tmp, MANIFEST)))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def faults(cls, result):
        return [l for l in result.stdout.splitlines() if not l.startswith("check_includes:")]

    def test_each_planted_include_fails_with_file_line_and_allowed_modules(self):
        for what, rel, line, phrases in PLANTED_INCLUDES:
            with self.subTest(what):
                path = os.path.join(self.tmp, rel)
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                first, rest = original.split("\n", 1)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(first + "\n" + line + "\n" + rest)
                try:
                    result = run_checker(self.tmp, MANIFEST)
                finally:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                faults = [l for l in self.faults(result) if l not in self.baseline]
                self.assertEqual(len(faults), 1, result.stdout)
                for phrase in phrases:
                    self.assertIn(phrase, faults[0])

    def test_a_declared_module_never_included_fails(self):
        with open(MANIFEST, encoding="utf-8") as f:
            data = json.load(f)
        for t in data["targets"]:
            if t["name"] == "fr_tween":
                t["deps"].append("fr_audio")
        manifest = os.path.join(self.tmp, "planted_manifest.json")
        with open(manifest, "w", encoding="utf-8") as f:
            json.dump(data, f)
        result = run_checker(self.tmp, manifest)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("platform/tween/CMakeLists.txt: fr_tween declares fr_audio, but none of its files "
                      "includes it", result.stdout)

    def test_an_unreadable_manifest_is_its_own_error(self):
        result = run_checker(self.tmp, os.path.join(self.tmp, "no_such_manifest.json"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("cannot read the module declarations", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
