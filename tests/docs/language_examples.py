"""Runs every example of docs/language.md and compares what it prints.

A `console` block holds `$ vnt eval ...` lines, each followed by its output. A `vantor`
block is the code of a creation event, played with `vnt play --steps 1` in a small room
(three instances of obj_ball, then the instance of obj_main that runs the code); the
`output` block right after it is what the run prints. A `vantor script NAME` block is a
script that the played examples can call.

usage: language_examples.py VNT LANGUAGE_MD WORK_DIR
"""
import json
import os
import shlex
import shutil
import subprocess
import sys


def fenced_blocks(text):
    """(info, body) of every fenced block, in order."""
    blocks, info, body = [], None, []
    for line in text.splitlines():
        if info is None:
            if line.startswith("```"):
                info, body = line[3:].strip(), []
        elif line == "```":
            blocks.append((info, "\n".join(body)))
            info = None
        else:
            body.append(line)
    if info is not None:
        raise SystemExit(f"an unclosed ```{info} block")
    return blocks


def console_examples(body):
    """(command, expected output) for each `$ ` line of a console block."""
    examples = []
    for line in body.splitlines():
        if line.startswith("$ "):
            examples.append([line[2:], []])
        elif examples:
            examples[-1][1].append(line)
        else:
            raise SystemExit(f"console output before any command: {line}")
    return [(command, "\n".join(lines)) for command, lines in examples]


def write_project(folder, code, scripts):
    os.makedirs(folder)
    instances = [{"x": 10 * (i + 1), "y": 0, "object_index": 0, "id": 100001 + i}
                 for i in range(3)]
    instances.append({"x": 0, "y": 0, "object_index": 1, "id": 100004})
    files = {
        "project.json": {"format": 1, "game_id": 1, "last_instance_id": 100004,
                         "room_order": [0]},
        "objects.json": [
            {"name": "obj_ball"},
            {"name": "obj_main", "Events": {"create": [{"number": 0, "actions": [
                {"ActionId": 34, "AppliesTo": -1, "Arguments": [code]}]}]}},
        ],
        "rooms.json": [{"name": "room_main", "Instances": instances}],
        "scripts.json": [{"name": name, "Source": source} for name, source in scripts],
    }
    for name, content in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(content, f, indent=2)


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True,
                          env=dict(os.environ, ALSOFT_DRIVERS="null"))


def main():
    vnt, page, work = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(page, encoding="utf-8") as f:
        blocks = fenced_blocks(f.read())

    scripts = [(info.split()[2], body) for info, body in blocks
               if info.startswith("vantor script ")]
    failures, evals, plays = [], 0, 0

    def compare(what, result, expected):
        status = 1 if expected.startswith("error: ") else 0
        if what.startswith("play"):
            status = 4 if "\nerror: " in "\n" + expected else 0
        actual = result.stdout.rstrip("\n")
        if actual != expected or result.returncode != status:
            failures.append(f"{what}\n  expected (status {status}):\n{expected}\n"
                            f"  got (status {result.returncode}):\n{actual}\n{result.stderr}")

    for i, (info, body) in enumerate(blocks):
        if info == "console":
            for command, expected in console_examples(body):
                words = shlex.split(command)
                if words[:2] != ["vnt", "eval"]:
                    raise SystemExit(f"only vnt eval runs in console examples: {command}")
                evals += 1
                compare(f"eval: {command}", run([vnt] + words[1:], work), expected)
        elif info == "vantor":
            if i + 1 >= len(blocks) or blocks[i + 1][0] != "output":
                raise SystemExit(f"a vantor example without its output block:\n{body}")
            plays += 1
            folder = os.path.join(work, f"example{plays}")
            write_project(folder, body, scripts)
            packed = run([vnt, "pack", folder, "-o", folder + ".vnt"], work)
            if packed.returncode != 0:
                failures.append(f"pack of example {plays} failed:\n{packed.stderr}")
                continue
            compare(f"play example {plays}:\n{body}",
                    run([vnt, "play", "--steps", "1", folder + ".vnt"], work), blocks[i + 1][1])

    # The page must keep examples of both sorts, or the test would pass on nothing.
    if evals < 10 or plays < 5:
        failures.append(f"only {evals} eval and {plays} play examples were found")
    for failure in failures:
        print(failure)
    print(f"{evals} eval examples, {plays} play examples, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
