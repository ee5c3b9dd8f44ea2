"""The committed reference pages are exactly what `vnt reference` writes today.

usage: reference_pages.py VNT DOCS_REFERENCE_DIR WORK_DIR
"""
import difflib
import os
import shutil
import subprocess
import sys


def main():
    vnt, committed, work = sys.argv[1:4]
    fresh = os.path.join(work, "reference")
    shutil.rmtree(fresh, ignore_errors=True)
    run = subprocess.run([vnt, "reference", "-o", fresh], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"vnt reference failed with status {run.returncode}:\n{run.stderr}")
        return 1
    problems = []
    names = sorted(set(os.listdir(fresh)) | set(os.listdir(committed)))
    for name in names:
        old_path, new_path = os.path.join(committed, name), os.path.join(fresh, name)
        if not os.path.exists(new_path):
            problems.append(f"docs/reference/{name} is no page that vnt reference writes")
            continue
        if not os.path.exists(old_path):
            problems.append(f"docs/reference/{name} is missing")
            continue
        with open(old_path, encoding="utf-8") as f:
            old = f.read().splitlines(keepends=True)
        with open(new_path, encoding="utf-8") as f:
            new = f.read().splitlines(keepends=True)
        if old != new:
            diff = "".join(difflib.unified_diff(old, new, f"docs/reference/{name}", "generated"))
            problems.append(f"docs/reference/{name} differs from what vnt reference writes:\n{diff}")
    for problem in problems:
        print(problem)
    if problems:
        print("Regenerate with: vnt reference -o docs/reference")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
