#!/usr/bin/env python3
"""Runs every `fruitroll run` and `fruitroll check` command shown in README.md, docs/*.md and
assets/samples/README.md.

A command is a line of a ```sh block or an indented code block (continuation lines joined), or an
inline code span naming the built binary (prose mentions of "fruitroll run" are not commands), that
starts with `fruitroll run|check` or `build/app/fruitroll run|check` (a `$ ` prompt before it is
dropped). Each runs from the repository root with the built binary, in a scratch XDG home, with its
--screenshot and --report files moved into that home, and must exit 0. Examples must not write to a player's
own save, so every `run` shows its `--data-dir`. Lines holding a placeholder ("…" or "[options]")
are descriptions, not commands, and are skipped.

It also checks that every repository path those pages name is there: the first word of an inline
code span that starts with a top folder of the tree (`docs/levels.md`, `tests/levels/10_rolling/win.json`,
`scripts/soak --seconds 600`), and every `scripts/…` or `tools/…` line of a ```sh block, which must
be executable. Spans holding a placeholder (NN, NAME, …, <…>, a glob) are patterns and are skipped.
Prints each failure with its file and line."""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path


COMMAND = re.compile(r"^(build/app/)?fruitroll (run|check)\b")
TOP_FOLDERS = ("docs/", "assets/", "tests/", "scripts/", "tools/", "platform/", "game/", "app/", "services/",
               "cmake/", "bench/", ".ci/")
PLACEHOLDER = re.compile(r"NN|NAME|…|[<>*{}\[\]]")


def named_paths(markdown: Path):
    """(line, path, must be executable) for every repository path the page names."""
    in_fence = in_sh = False
    for line_no, line in enumerate(markdown.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            in_fence = not in_fence
            in_sh = in_fence and line.strip() in ("```sh", "```bash", "```shell")
            continue
        if in_fence:
            words = line.strip().removeprefix("$ ").split()
            if in_sh and words and words[0].startswith(("scripts/", "tools/")):
                yield line_no, words[0], True
            continue
        for span in re.findall(r"`([^`]+)`", line):
            words = span.split()
            if not words or not words[0].startswith(TOP_FOLDERS) or PLACEHOLDER.search(words[0]):
                continue
            yield line_no, words[0].rstrip(".,;:"), words[0].startswith("scripts/") and len(words) > 1


def commands(markdown: Path):
    lines = markdown.read_text(encoding="utf-8").splitlines()
    in_fence = in_sh = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            in_fence = not in_fence
            in_sh = in_fence and line.strip() in ("```sh", "```bash", "```shell")
            i += 1
            continue
        indented = not in_fence and line.startswith("    ")  # a markdown code block
        if not in_sh and not indented:
            if not in_fence:  # inline `fruitroll …` spans in prose
                for span in re.findall(r"`([^`]+)`", line):
                    if span.startswith("build/app/fruitroll ") and COMMAND.match(span):
                        yield i + 1, span
            i += 1
            continue
        start = i + 1
        text = line
        while text.endswith("\\") and i + 1 < len(lines):
            i += 1
            text = text[:-1] + " " + lines[i].strip()
        i += 1
        text = text.strip()
        if text.startswith("$ "):
            text = text[2:]
        text = re.sub(r"\s+#.*$", "", text)  # a trailing comment
        if not COMMAND.match(text):
            continue
        if "…" in text or "[options]" in text or "[--" in text:
            continue
        yield start, text


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--fruitroll", required=True)
    args = parser.parse_args()
    root = Path(args.root)
    docs = [root / "README.md"] + sorted((root / "docs").glob("*.md")) + [root / "assets/samples/README.md"]
    failures = 0
    ran = 0
    checked = 0
    for doc in docs:
        for line_no, name, executable in named_paths(doc):
            checked += 1
            path = root / name
            if not path.exists():
                failures += 1
                print(f"{doc.relative_to(root)}:{line_no}: names `{name}`, which is not in the repository")
            elif executable and not (path.is_file() and os.access(path, os.X_OK)):
                failures += 1
                print(f"{doc.relative_to(root)}:{line_no}: `{name}` is shown as a command but is not executable")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        env.update({"HOME": home, "XDG_DATA_HOME": home + "/data", "XDG_CONFIG_HOME": home + "/config",
                    "SDL_VIDEODRIVER": "offscreen"})
        for doc in docs:
            for line_no, text in commands(doc):
                where = f"{doc.relative_to(root)}:{line_no}"
                argv = []
                for word in shlex.split(text):  # globs expand from the repository root, as in a shell
                    matches = sorted(str(p.relative_to(root)) for p in root.glob(word)) if "*" in word else []
                    argv.extend(matches or [word])
                argv[0] = args.fruitroll
                # What a run writes goes to the scratch home, never into the tree (an example may
                # show how the committed screenshots are made).
                for k, word in enumerate(argv[:-1]):
                    if word in ("--screenshot", "--report") and argv[k + 1] != "-":
                        argv[k + 1] = str(Path(home) / "out" / Path(argv[k + 1]).name)
                        Path(home, "out").mkdir(exist_ok=True)
                if argv[1] == "run" and "--data-dir" not in argv:
                    print(f"{where}: `{text}` plays on the player's own save: show a scratch --data-dir")
                    failures += 1
                    continue
                ran += 1
                proc = subprocess.run(argv, cwd=root, env=env, capture_output=True, text=True, timeout=300)
                if proc.returncode != 0:
                    failures += 1
                    tail = "\n".join((proc.stdout + proc.stderr).strip().splitlines()[-6:])
                    print(f"{where}: `{text}` exited {proc.returncode}:\n{tail}")
    print(f"check_doc_commands: {ran} command(s) run, {checked} path(s) checked, {failures} failure(s)")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
