#!/usr/bin/env python3
"""How long the programs take to start, each figure beside its goal. Not part of the tests;
`scripts/bench` runs it.

- `vnt play` of an empty game (one empty room, nothing else) for one step: the CPU time, user
  and system, of the whole process, the median of several runs.
- The player on the demo game: the wall time from starting `vantor` to its first frame being
  on the screen of an Xvfb without a window manager, the median of several runs. The frame is
  the first room's entry drawing as `vnt play --frames` writes it; the screen is read from
  Xvfb's frame buffer file, so watching it costs the player no X requests. The player's
  zoom is held at 1, so the window shows the picture pixel for pixel. The player's CPU time
  until then (all its threads) is printed beside it: on a busy machine the wall time
  measures the machine as much as the player.

usage: bench/startup.py BUILD_DIR [RUNS]
"""
import mmap
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "player"))
from crowd_games import cpu_seconds, write_json  # noqa: E402
from player_window import start_x_server, stop  # noqa: E402

EMPTY_GAME_GOAL_MS = 15
FIRST_FRAME_GOAL_MS = 300
SCREEN_W, SCREEN_H = 1024, 768


def read_png_rgb(path):
    """(width, height, rows) of an 8-bit RGB PNG as `vnt play --frames` writes it; each row
    the bytes R, G, B of its pixels."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                sys.exit(f"{path}: not an 8-bit RGB picture")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), 3 * width, [], bytearray(3 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


class FrameBuffer:
    """Xvfb's screen 0 as it writes it to its frame buffer file (an XWD image)."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        self.bits, self.stride, colours = fields[11], fields[12], fields[19]
        if self.bits != 32:
            sys.exit(f"{path}: {self.bits} bits per pixel, not 32")
        self.pixels = header_size + 12 * colours

    def shows(self, left, top, rows):
        """Whether the screen holds `rows` (R, G, B bytes) with its top-left at left, top."""
        for y, row in enumerate(rows):
            at = self.pixels + (top + y) * self.stride + 4 * left
            seen = self.map[at:at + 4 * (len(row) // 3)]
            # Pixels are B, G, R, unused in memory.
            if seen[2::4] != row[0::3] or seen[1::4] != row[1::3] or seen[0::4] != row[2::3]:
                return False
        return True

    def close(self):
        self.map.close()
        self.file.close()


def empty_game_cpu(vnt, work, runs):
    project, game = os.path.join(work, "empty"), os.path.join(work, "empty.vnt")
    os.makedirs(project)
    write_json(project, "rooms.json", [{"name": "room"}])
    write_json(project, "project.json", {"format": 1, "room_order": [0]})
    subprocess.run([vnt, "pack", project, "-o", game], check=True)
    play = [vnt, "play", "--steps", "1", "--store", os.path.join(work, "empty.db"), game]
    cpu_seconds(play)  # the first run fills the file caches
    return statistics.median(cpu_seconds(play) for _ in range(runs))


def cpu_seconds_so_far(pid):
    """The CPU time of all threads of a running process, from the scheduler's figures."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def first_frame_seconds(vnt, vantor, game, work, runs):
    """The wall time to the first frame and the player's CPU time until then, medians."""
    frames = os.path.join(work, "frames")
    subprocess.run([vnt, "play", "--steps", "0", "--store", os.path.join(work, "frames.db"),
                    "--frames", frames, game], check=True, stdout=subprocess.DEVNULL)
    width, height, rows = read_png_rgb(os.path.join(frames, "frame-000000.png"))
    # Without a window manager the window is its client area, centred on the screen.
    left, top = (SCREEN_W - width) // 2, (SCREEN_H - height) // 2
    fbdir = os.path.join(work, "fb")
    os.mkdir(fbdir)
    server, display = start_x_server(SCREEN_W, SCREEN_H, ["-fbdir", fbdir])
    screen = FrameBuffer(os.path.join(fbdir, "Xvfb_screen0"))
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", ALSOFT_DRIVERS="null",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime)
    times, cpu = [], []
    try:
        subprocess.run([vnt, "store", "zoom", "1"], env=env, check=True)
        for _ in range(runs + 1):
            start = time.monotonic()
            player = subprocess.Popen([vantor, game], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            try:
                while not screen.shows(left, top, rows):
                    if player.poll() is not None or time.monotonic() - start > 20:
                        sys.exit("the player's first frame never showed")
                    time.sleep(0.002)
                times.append(time.monotonic() - start)
                cpu.append(cpu_seconds_so_far(player.pid))
            finally:
                stop(player)
    finally:
        screen.close()
        stop(server)
    # The first run fills the file caches.
    return statistics.median(times[1:]), statistics.median(cpu[1:])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    vnt, vantor = os.path.join(build, "vnt"), os.path.join(build, "vantor")
    env = os.environ
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.setdefault("ALSOFT_DRIVERS", "null")
    with tempfile.TemporaryDirectory() as work:
        empty = empty_game_cpu(vnt, work, runs)
        print(f"{'vnt play of an empty game, CPU':<44}{empty * 1000:>8.1f} ms"
              f"   (goal <= {EMPTY_GAME_GOAL_MS} ms)", flush=True)
        shown, cpu = first_frame_seconds(vnt, vantor, os.path.join(build, "game.vnt"), work,
                                         runs)
        print(f"{'the player on the demo, to its first frame':<44}{shown * 1000:>8.1f} ms"
              f"   (goal <= {FIRST_FRAME_GOAL_MS} ms)")
        print(f"{'  its CPU time until then':<44}{cpu * 1000:>8.1f} ms")


if __name__ == "__main__":
    main()
