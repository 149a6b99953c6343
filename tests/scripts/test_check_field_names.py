#!/usr/bin/env python3
"""The level-data naming rule of scripts/check_field_names.py: a table of key and member pairs,
and a planted registration in a scratch folder that must fail with its file, line and the
spelling the rule asks for."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("FR_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import check_field_names  # noqa: E402

# (key, member, follows the rule)
PAIRS = [
    ("nearClipPlane", "near_clip_plane", True),   # the engine's snake_case
    ("isOn", "is_on_", True),                     # a private member
    ("Target_Score", "Target_Score", True),       # the game's own spelling
    ("maxSpeed", "maxSpeed", True),
    ("_IS_TAP_START", "IS_TAP_START_", True),     # reserved leading underscore moved to the end
    ("_audioSource", "_audioSource", True),
    ("radius", "radius", True),
    ("nearClipPlane", "near_clip", False),        # other words
    ("backgroundColor", "background", False),
    ("imageType", "type", False),
    ("Target_Score", "target_score", False),      # only lowerCamelCase keys have a snake spelling
    ("onClick", "on_click_event", False),
    ("maxSpeed", "max_speed_limit", False),
]


class NameRule(unittest.TestCase):
    def test_pairs(self):
        for key, member, ok in PAIRS:
            with self.subTest(key=key, member=member):
                self.assertEqual(check_field_names.follows_rule(key, member), ok)

    def test_a_planted_registration_fails_with_file_line_and_the_spelling_asked_for(self):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "platform", "demo"))
            with open(os.path.join(tmp, "platform", "demo", "lamp.cpp"), "w") as f:
                f.write('void Lamp::describe(TypeInfo<Lamp>& t) {\n'
                        '    t.field("intensity", &Lamp::intensity);\n'
                        '    t.field("rangeLimit",\n'
                        '            &Lamp::range);\n'
                        '    t.state("isLit", &Lamp::is_lit);\n'
                        '}\n')
            result = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "check_field_names.py"),
                                     "--root", tmp, "platform"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 1, result.stdout)
            faults = [l for l in result.stdout.splitlines() if not l.startswith("check_field_names:")]
            self.assertEqual(faults, ['platform/demo/lamp.cpp:3: "rangeLimit" is registered from Lamp::range; '
                                      "the rule asks for Lamp::range_limit (or the key's own spelling)"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
