#!/usr/bin/env python3
"""scripts/check_doc_commands.py on a scratch tree with planted faults: a page naming a file the
tree does not hold, a script shown as a command that is missing or not executable, and a command
that fails must each be reported with the page and line; placeholders and good paths pass."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("FR_SOURCE_DIR", Path(__file__).resolve().parent.parent.parent))
FRUITROLL = os.environ.get("FR_FRUITROLL", str(SOURCE / "build" / "app" / "fruitroll"))

README = """# Scratch
```sh
scripts/good
scripts/gone --fast
```
`scripts/plain --now` runs; see `docs/here.md` and `docs/levels/NN_name.json`, `tests/*.json`.
`docs/missing.md` was moved.
```sh
fruitroll check scenes/ok.json
fruitroll check scenes/missing.json
```
"""


class PlantedFaults(unittest.TestCase):
    def test_each_fault_is_reported_with_its_page_and_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            (root / "README.md").write_text(README)
            (root / "docs").mkdir()
            (root / "docs" / "here.md").write_text("Nothing to run.\n")
            (root / "assets" / "samples").mkdir(parents=True)
            (root / "assets" / "samples" / "README.md").write_text("")
            (root / "scenes").mkdir()
            (root / "scenes" / "ok.json").write_text('{"objects": []}')
            (root / "scripts").mkdir()
            for name, mode in (("good", 0o755), ("plain", 0o644)):
                (root / "scripts" / name).write_text("#!/bin/sh\n")
                (root / "scripts" / name).chmod(mode)
            out = subprocess.run([sys.executable, str(SOURCE / "scripts" / "check_doc_commands.py"), "--root",
                                  str(root), "--fruitroll", FRUITROLL], capture_output=True, text=True,
                                 timeout=120)
            self.assertEqual(out.returncode, 1, out.stdout + out.stderr)
            lines = out.stdout.splitlines()
            expected = [
                "README.md:4: names `scripts/gone`, which is not in the repository",
                "README.md:6: `scripts/plain` is shown as a command but is not executable",
                "README.md:7: names `docs/missing.md`, which is not in the repository",
            ]
            for e in expected:
                self.assertIn(e, lines)
            self.assertTrue(any(l.startswith("README.md:10: `fruitroll check scenes/missing.json` exited")
                                for l in lines), out.stdout)
            self.assertEqual(len([l for l in lines if l.startswith("README.md:")]), 4, out.stdout)
            self.assertIn("check_doc_commands: 2 command(s) run", out.stdout)


if __name__ == "__main__":
    unittest.main()
