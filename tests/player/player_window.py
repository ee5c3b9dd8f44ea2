#!/usr/bin/env python3
"""Plays a small game in the real player on a virtual X screen and checks what shows.

The game (window_game) is a 400 x 200 room of one colour with a 24 x 16 block at 300, 120;
it ends itself after 20 seconds. It is packed once per case with other display settings;
in window mode F4 then switches to full screen and back. The player's zoom is held at ×1,
so the window shows the game at the size the game asks for.
The screen has no window manager, so a window is exactly its client area, and the root
window shows the old black-and-white weave, which tells uncovered screen from black.

usage: player_window.py VNT VANTOR SCREEN_GRAB GAME_DIR OUT_DIR
The last screenshot of each stage of a case is kept in OUT_DIR as CASE_STAGE.png.
"""
import json
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768
ROOM_W, ROOM_H = 400, 200
BACKGROUND = (32, 96, 160)
BLOCK = (230, 40, 20)
BLOCK_RECT = (300, 120, 324, 136)
BLACK, WHITE = (0, 0, 0), (255, 255, 255)

WINDOW = (False, 1.0, False)  # full screen, zoom, caption shown
FULL_UNSCALED = (True, 1.0, True)
# name, settings, stages: the key pressed first (None for the start) and what then shows
CASES = [
    ("window", {}, [(None, WINDOW), ("F4", FULL_UNSCALED), ("F4", WINDOW)]),
    ("full_scaled", {"StartFullScreen": True, "ScaleScreen": True},
     [(None, (True, min(SCREEN_W / ROOM_W, SCREEN_H / ROOM_H), True))]),
    ("full_unscaled", {"StartFullScreen": True, "CaptionInFullScreen": False},
     [(None, (True, 1.0, False))]),
]


class Shot:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: not an 8-bit PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def row(self, y, x0, x1):
        return self.pixels[3 * (y * self.width + x0):3 * (y * self.width + x1)]


def room_pixel(x, y):
    left, top, right, bottom = BLOCK_RECT
    return BLOCK if left <= x < right and top <= y < bottom else BACKGROUND


def check(shot, full, zoom, caption):
    """The faults seen, none when the screen is as a player should see it."""
    if (shot.width, shot.height) != (SCREEN_W, SCREEN_H):
        return [f"screen is {shot.width} x {shot.height}"]
    w, h = round(ROOM_W * zoom), round(ROOM_H * zoom)
    ox, oy = (SCREEN_W - w) // 2, (SCREEN_H - h) // 2
    faults = []

    def screen_of(px, py):  # the centre of a room pixel on the screen
        return ox + int((px + 0.5) * zoom), oy + int((py + 0.5) * zoom)

    box_w = box_h = 0
    if caption:
        while box_w < ROOM_W and shot.at(*screen_of(box_w, 0)) == WHITE:
            box_w += 1
        while box_h < ROOM_H and shot.at(*screen_of(0, box_h)) == WHITE:
            box_h += 1
        if not (20 <= box_w <= 250 and 8 <= box_h <= 40):
            faults.append(f"caption box at the picture's top-left is {box_w} x {box_h}")
        elif not any(sum(shot.at(*screen_of(x, y))) < 3 * 128
                     for y in range(box_h) for x in range(box_w)):
            faults.append("caption box holds no text")

    wrong = 0
    for py in range(ROOM_H):
        for px in range(ROOM_W):
            if px < box_w and py < box_h:
                continue
            seen = shot.at(*screen_of(px, py))
            if seen != room_pixel(px, py):
                wrong += 1
                if wrong <= 5:
                    faults.append(f"room pixel {px},{py} shows {seen} at {screen_of(px, py)}")
    if wrong > 5:
        faults.append(f"... {wrong} room pixels wrong in all")

    if full:
        # The window covers the screen: everything beside the picture is black.
        for y in range(SCREEN_H):
            inside = oy <= y < oy + h
            spans = [(0, ox), (ox + w, SCREEN_W)] if inside else [(0, SCREEN_W)]
            for x0, x1 in spans:
                if shot.row(y, x0, x1) != bytes(3 * (x1 - x0)):
                    faults.append(f"screen row {y} is not black beside the picture")
                    return faults
    else:
        # The window is the picture and no more: right around it the root weave shows.
        ring = [[shot.at(x, oy - 1) for x in range(ox, ox + w)],
                [shot.at(x, oy + h) for x in range(ox, ox + w)],
                [shot.at(ox - 1, y) for y in range(oy, oy + h)],
                [shot.at(ox + w, y) for y in range(oy, oy + h)]]
        for side, pixels in zip(("above", "below", "left of", "right of"), ring):
            if BLACK not in pixels or WHITE not in pixels:
                faults.append(f"the screen {side} the picture is not the bare root window")
    return faults


def accepts_clients(display_number):
    """Whether the X server of that display takes a client on its local socket."""
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        client.connect(f"/tmp/.X11-unix/X{display_number}")
        return True
    except OSError:
        return False
    finally:
        client.close()


def launch_x_server(width, height, options=()):
    """An Xvfb on a free display, and its number; None when it did not come up."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-retro", *options],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if select.select([read_end], [], [], 0.2)[0]:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    number = number.strip().decode()
    if number.isdigit() and server.poll() is None and accepts_clients(number):
        return server, number
    stop(server)
    return None


def start_x_server(width=SCREEN_W, height=SCREEN_H, options=()):
    # A server that names a display and then takes no client (another server on the same
    # machine took the display) is the machine's fault, not the player's: try again.
    for _ in range(3):
        started = launch_x_server(width, height, options)
        if started:
            server, number = started
            return server, ":" + number
    sys.exit("Xvfb did not start")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(player, grab, env, ppm, png, expected):
    """The faults of the last screenshot, none once the screen showed `expected` for a
    while."""
    faults, matched_at = ["the game window never showed"], None
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and player.poll() is None:
        subprocess.run([grab, ppm, png], env=env, check=True, timeout=10)
        faults = check(Shot(ppm), *expected)
        if faults:
            matched_at = None
        elif matched_at is None:
            matched_at = time.monotonic()
        elif time.monotonic() - matched_at >= 0.5:  # it must stay so
            break
        time.sleep(0.2)
    if player.poll() is not None:
        faults.append(f"the player ended early (status {player.returncode})")
    return faults


def run_case(tools, env, work, out_dir, name, settings, stages):
    vnt, vantor, grab, game_dir = tools
    project = os.path.join(work, name)
    shutil.copytree(game_dir, project)
    with open(os.path.join(project, "project.json")) as f:
        header = json.load(f)
    header["settings"] = settings
    with open(os.path.join(project, "project.json"), "w") as f:
        json.dump(header, f)
    game = os.path.join(work, name + ".vnt")
    subprocess.run([vnt, "pack", project, "-o", game], check=True, timeout=30)

    ppm = os.path.join(work, name + ".ppm")
    with open(os.path.join(work, name + ".log"), "w+") as log:
        player = subprocess.Popen([vantor, game], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            for stage, (key, expected) in enumerate(stages):
                png = os.path.join(out_dir, f"{name}_{stage}.png")
                if key:
                    subprocess.run(["xdotool", "key", key], env=env, check=True, timeout=10)
                faults = wait_for(player, grab, env, ppm, png, expected)
                if faults:
                    break
        finally:
            stop(player)
        log.seek(0)
        output = log.read()
    return report(name, faults, output, f" at stage {stage} (screenshot {png})")


def report(name, faults, output, where=""):
    """Prints how a case went; True when it went well."""
    if faults:
        print(f"{name}: FAILED{where}")
        for fault in faults:
            print("  " + fault)
        if output:
            print("  player output:\n" + output)
        return False
    print(f"{name}: ok")
    return True


def run_refused_file(tools, env, work):
    """An empty file is no game: the player says so and, once the message is answered,
    ends with status 1."""
    vantor = tools[1]
    game = os.path.join(work, "empty.vnt")
    open(game, "wb").close()
    player = subprocess.Popen([vantor, game], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
    status = None
    deadline = time.monotonic() + 15
    try:
        while time.monotonic() < deadline and status is None:
            time.sleep(0.5)
            # Return answers the message box once it has the focus.
            subprocess.run(["xdotool", "key", "Return"], env=env, timeout=10,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            status = player.poll()
    finally:
        stop(player)
    if status != 1:
        print(f"empty_file: FAILED: status {status if status is not None else 'none (still running)'}")
        return False
    print("empty_file: ok")
    return True


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    tools = [os.path.abspath(p) for p in sys.argv[1:5]]
    out_dir = sys.argv[5]
    os.makedirs(out_dir, exist_ok=True)
    server, display = start_x_server()
    try:
        with tempfile.TemporaryDirectory() as work:
            runtime = os.path.join(work, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                       XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_RUNTIME_DIR=runtime)
            subprocess.run([tools[0], "store", "zoom", "1"], env=env, check=True, timeout=30)
            results = [run_case(tools, env, work, out_dir, *case) for case in CASES]
            results.append(run_refused_file(tools, env, work))
    finally:
        stop(server)
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
