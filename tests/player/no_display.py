#!/usr/bin/env python3
"""The player started where there is no display ends with status 1 and one line that says
why, not with Qt's abort; for every way of having no display."""
import os
import subprocess
import sys

vantor, game = sys.argv[1], sys.argv[2]
failures = []
for name, changes in [("no display variable", {}), ("a display nobody serves", {"DISPLAY": ":97"})]:
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(changes)
    done = subprocess.run([vantor, game], env=env, capture_output=True, text=True, timeout=60)
    lines = done.stderr.splitlines()
    if done.returncode != 1 or len(lines) != 1 or \
            not lines[0].startswith("vantor: cannot open a window: could not connect to display"):
        failures.append(f"{name}: status {done.returncode}, standard error {done.stderr!r}")
for failure in failures:
    print(failure)
print(f"{2 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
