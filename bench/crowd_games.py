#!/usr/bin/env python3
"""Two crowd games played by `vnt play` as whole processes, CPU time, with the step rate that
each holds. Not part of the tests; `scripts/bench` runs it.

- collide: 5,000 instances of two objects whose sprites are 16 x 16 colour-keyed balls
  (corners transparent, precise masks, the default), moving in 800 x 600, each object with a
  collision event for the other.
- bunnymark: 20,000 bouncing 32 x 32 colour-keyed balls of four images with a step event in
  code, drawn every step, 640 x 480, played with --frames DIR --frame-every 1000000.

Usage: bench/crowd_games.py VNT [STEPS]   (prints one line per game)
The rate is (steps - 1) / (CPU time of the whole run - CPU time of a run of one step), so the
loading of the game is left out; the whole run's own rate is printed beside it.
"""
import os
import random
import resource
import struct
import subprocess
import sys
import tempfile
import zlib
import json


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw))))
        out.write(chunk(b"IEND", b""))


def ball(side, image=0, images=1):
    """A round ball on magenta, the key colour; its ring moves with the image."""
    centre = side / 2
    key = (255, 0, 255)

    def pixel(x, y):
        d = (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2
        if d >= centre * centre:
            return key
        return (32, 128 + int(d) % 64, 240) if int(d) // 40 % images == image else (48, 96, 192)
    return pixel


def code(text):
    return {"ActionId": 34, "Arguments": [text]}


def write_json(folder, name, value):
    with open(os.path.join(folder, name), "w") as out:
        json.dump(value, out)


def collide_project(folder, count=5000):
    os.makedirs(os.path.join(folder, "sprites", "ball"))
    write_png(os.path.join(folder, "sprites", "ball", "0.png"), 16, 16, ball(16))
    write_json(folder, "sprites.json", [{"name": "spr_ball", "Images": ["sprites/ball/0.png"]}])
    bounce = ("if x < 0 or x > 784 hspeed = -hspeed; "
              "if y < 0 or y > 584 vspeed = -vspeed")
    objects = []
    for index, name in enumerate(["obj_a", "obj_b"]):
        objects.append({"name": name, "SpriteIndex": 0, "Events": {
            "create": [{"number": 0, "actions": [code(
                "global.hits = 0; hspeed = random(4) - 2; vspeed = random(4) - 2")]}],
            "step": [{"number": 0, "actions": [code(bounce)]}],
            "collision": [{"number": 1 - index, "actions": [code("global.hits += 1")]}],
        }})
    write_json(folder, "objects.json", objects)
    rng = random.Random(5000)
    instances = [{"x": rng.randrange(784), "y": rng.randrange(584), "object_index": i % 2,
                  "id": 100001 + i} for i in range(count)]
    write_json(folder, "rooms.json", [{"name": "room", "Speed": 60, "Width": 800,
                                       "Height": 600, "Instances": instances}])
    write_json(folder, "project.json", {"format": 1, "room_order": [0]})


def bunnymark_project(folder, count=20000):
    os.makedirs(os.path.join(folder, "sprites", "bunny"))
    images = []
    for i in range(4):
        path = f"sprites/bunny/{i}.png"
        write_png(os.path.join(folder, path), 32, 32, ball(32, i, 4))
        images.append(path)
    write_json(folder, "sprites.json", [{"name": "spr_bunny", "Images": images}])
    step = ("vspeed += 0.5;"
            "if (y > room_height - 32) {vspeed = -vspeed * 0.9; y = room_height - 32}"
            "if (x < 0) hspeed = abs(hspeed);"
            "if (x > room_width - 32) hspeed = -abs(hspeed)")
    write_json(folder, "objects.json", [{"name": "obj_bunny", "SpriteIndex": 0, "Events": {
        "create": [{"number": 0, "actions": [code(
            "hspeed = random(8) - 4; vspeed = random(4) - 2")]}],
        "step": [{"number": 0, "actions": [code(step)]}],
    }}])
    rng = random.Random(12345)
    instances = [{"x": rng.randrange(640 - 32), "y": rng.randrange(240), "object_index": 0,
                  "id": 100001 + i} for i in range(count)]
    write_json(folder, "rooms.json", [{"name": "room", "Speed": 60, "BackgroundColor": 0x102040,
                                       "Instances": instances}])
    write_json(folder, "project.json", {"format": 1, "room_order": [0]})


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    vnt = os.path.abspath(sys.argv[1])
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    env = os.environ
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.setdefault("ALSOFT_DRIVERS", "null")
    with tempfile.TemporaryDirectory() as work:
        games = [("collide", collide_project, []),
                 ("bunnymark", bunnymark_project,
                  ["--frames", os.path.join(work, "frames"), "--frame-every", "1000000"])]
        print(f"{'game':<12}{'steps':>7}{'CPU s':>9}{'steps/s':>10}{'whole run':>11}")
        for name, make, options in games:
            project, game = os.path.join(work, name), os.path.join(work, name + ".vnt")
            make(project)
            subprocess.run([vnt, "pack", project, "-o", game], check=True)
            store = ["--store", os.path.join(work, "store.db")]
            one = min(cpu_seconds([vnt, "play", "--steps", "1", *store, *options, game])
                      for _ in range(2))
            whole = cpu_seconds([vnt, "play", "--steps", str(steps), *store, *options, game])
            rate = (steps - 1) / max(whole - one, 1e-9)
            print(f"{name:<12}{steps:>7}{whole:>9.2f}{rate:>10.1f}{steps / whole:>11.1f}",
                  flush=True)


if __name__ == "__main__":
    main()
