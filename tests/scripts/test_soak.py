#!/usr/bin/env python3
"""scripts/soak keeps a failed run's log beside the build that made the binary it was given (or in
--log-dir), names it on the failure's line, and never loses it. The binaries here are small shell
programs standing in for a build that crashes, exits silently or plays cleanly."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("FR_SOURCE_DIR", Path(__file__).resolve().parent.parent.parent))
SOAK = SOURCE / "scripts" / "soak"


def make_binary(folder: Path, body: str) -> Path:
    exe = folder / "app" / "fruitroll"
    exe.parent.mkdir(parents=True, exist_ok=True)
    exe.write_text("#!/bin/sh\n" + body + "\n")
    exe.chmod(0o755)
    return exe


def soak(exe: Path, *more: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(SOAK), "--fruitroll", str(exe), "--envs", "0", "--seeds", "1",
                           "--seconds", "0.2", *more], capture_output=True, text=True, timeout=120)


class FailureLogs(unittest.TestCase):
    def test_a_failed_run_keeps_its_log_beside_the_binarys_build(self):
        cases = [  # (program body, what the failure's line says)
            ("echo \"error: boom\"; echo \"Assertion 'x' failed.\"; kill -ABRT $$", "CRASH (signal 6)"),
            ("echo \"error: boom\"; echo \"Assertion 'x' failed.\"; exit 134", "ASSERTION FAILED"),
            ("exit 3", "exit 3: no output"),
        ]
        for body, note in cases:
            with self.subTest(body=body), tempfile.TemporaryDirectory() as tmp:
                build = Path(tmp) / "elsewhere-build"
                exe = make_binary(build, body)
                (build / "CMakeCache.txt").write_text("")
                out = soak(exe)
                self.assertEqual(out.returncode, 1, out.stdout + out.stderr)
                self.assertIn(note, out.stdout)
                log = build / "soak_failure_0_1.log"
                self.assertIn(f"log: {log}", out.stdout)
                self.assertTrue(log.is_file())
                if "boom" in body:
                    self.assertIn("error: boom", log.read_text())

    def test_where_the_log_goes(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            exe = make_binary(root / "loose", "exit 3")  # no build folder above it
            out = soak(exe)
            self.assertIn(f"log: {exe.parent / 'soak_failure_0_1.log'}", out.stdout)

            chosen = root / "logs" / "soak"
            out = soak(exe, "--log-dir", str(chosen))
            self.assertIn(f"log: {chosen / 'soak_failure_0_1.log'}", out.stdout)
            self.assertTrue((chosen / "soak_failure_0_1.log").is_file())

            # A folder that cannot be made: the log goes to a temporary file, named, not lost.
            (root / "plain").write_text("")
            out = soak(exe, "--log-dir", str(root / "plain" / "sub"))
            self.assertEqual(out.returncode, 1)
            line = next(l for l in out.stdout.splitlines() if "log: " in l)
            kept = Path(line.split("log: ")[1].split(" (")[0])
            self.assertIn("could not be written", line)
            self.assertTrue(kept.is_file(), line)
            kept.unlink()

    def test_a_clean_run_keeps_no_log(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = Path(tmp) / "b"
            exe = make_binary(build, "echo playing")
            (build / "CMakeCache.txt").write_text("")
            out = soak(exe)
            self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
            self.assertEqual(list(build.glob("soak_failure_*")), [])


if __name__ == "__main__":
    unittest.main()
