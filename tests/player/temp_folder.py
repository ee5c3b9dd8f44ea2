#!/usr/bin/env python3
"""The player's private temporary folder is gone after the player ends, by any route.

The demo game gets one more object in its first room that plays a sound and, per case,
ends the game, makes an error in exclusive mode (which ends it through the error report), or
runs on until a signal ends the player. Each case runs in its own runtime folder, which must
hold a vantor-* folder with files while the game runs and be empty afterwards.

usage: temp_folder.py VNT VANTOR DEMO_DIR
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# name, code of the route object's alarm 0 (None: no alarm), extra settings, signal sent
CASES = [
    ("game_end", "game_end()", {}, None),
    ("error_abort", "x = no_such_variable", {"ExclusiveMode": True}, None),
    ("sigterm", None, {}, signal.SIGTERM),
    ("sigint", None, {}, signal.SIGINT),
    ("sighup", None, {}, signal.SIGHUP),
    ("abort", None, {}, signal.SIGABRT),
    ("segv", None, {}, signal.SIGSEGV),
]


def make_game(vnt, demo, work, alarm, settings):
    project = os.path.join(work, "project")
    shutil.copytree(demo, project)
    with open(os.path.join(project, "project.json")) as f:
        meta = json.load(f)
    meta.setdefault("settings", {}).update(settings)
    # The instance added below takes an id the project must not give again.
    meta["last_instance_id"] = max(meta.get("last_instance_id", 0), 199999)
    with open(os.path.join(project, "project.json"), "w") as f:
        json.dump(meta, f)
    objects_path = os.path.join(project, "objects.json")
    with open(objects_path) as f:
        objects = json.load(f)
    create = "sound_play(snd_click)" + ("; alarm[0] = 10" if alarm else "")
    events = {"create": [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [create]}]}]}
    if alarm:
        events["alarm"] = [{"number": 0, "actions": [{"ActionId": 34, "Arguments": [alarm]}]}]
    objects.append({"name": "obj_route", "Events": events})
    with open(objects_path, "w") as f:
        json.dump(objects, f)
    rooms_path = os.path.join(project, "rooms.json")
    with open(rooms_path) as f:
        rooms = json.load(f)
    first = meta["room_order"][0]
    rooms[first]["Instances"].append(
        {"x": 0, "y": 0, "object_index": len(objects) - 1, "id": 199999})
    with open(rooms_path, "w") as f:
        json.dump(rooms, f)
    game = os.path.join(work, "route.vnt")
    subprocess.run([vnt, "pack", project, "-o", game], check=True, capture_output=True)
    return game


def folder_with_files(runtime):
    for name in os.listdir(runtime):
        path = os.path.join(runtime, name)
        if name.startswith("vantor-") and os.path.isdir(path) and os.listdir(path):
            return path
    return None


def run_case(vnt, vantor, demo, name, alarm, settings, sig):
    with tempfile.TemporaryDirectory() as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ALSOFT_DRIVERS="null",
                   XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(work, "config"))
        # A sanitizer build would take the crash signals for its own reports.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "handle_segv=0",
                                                     "handle_abort=0", "handle_sigbus=0",
                                                     "handle_sigfpe=0", "handle_sigill=0"]))
        game = make_game(vnt, demo, work, alarm, settings)
        player = subprocess.Popen([vantor, game], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        seen = None
        try:
            deadline = time.time() + 20
            while time.time() < deadline and player.poll() is None:
                seen = seen or folder_with_files(runtime)
                if seen and sig is not None:
                    time.sleep(0.3)
                    player.send_signal(sig)
                    break
                time.sleep(0.05)
            player.wait(timeout=20)
        except subprocess.TimeoutExpired:
            player.kill()
            player.wait()
            print(f"{name}: FAILED: the player did not end")
            return False
        left = os.listdir(runtime)
        if sig is not None and not seen:
            print(f"{name}: FAILED: no temporary folder with files appeared")
            return False
        if left:
            print(f"{name}: FAILED: left in the runtime folder: {left}")
            return False
        print(f"{name}: ok (status {player.returncode})")
        return True


def run_without_folder(vnt, vantor, demo):
    """Where no folder can be made (even for root, nothing can be made in /proc), the game
    still plays, silent, to its end."""
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ALSOFT_DRIVERS="null",
                   XDG_RUNTIME_DIR="/proc", XDG_CONFIG_HOME=os.path.join(work, "config"))
        game = make_game(vnt, demo, work, "game_end()", {})
        try:
            player = subprocess.run([vantor, game], env=env, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            print("no_folder: FAILED: the player did not end")
            return False
        if player.returncode != 0:
            print(f"no_folder: FAILED: status {player.returncode}: {player.stderr[-500:]}")
            return False
        print("no_folder: ok")
        return True


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    vnt, vantor, demo = (os.path.abspath(p) for p in sys.argv[1:])
    results = [run_case(vnt, vantor, demo, *case) for case in CASES]
    results.append(run_without_folder(vnt, vantor, demo))
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
