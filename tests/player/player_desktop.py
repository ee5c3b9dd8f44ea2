#!/usr/bin/env python3
"""Plays small games in the real player on a virtual X screen with a real window manager
(openbox) and judges what a dump of the root window shows, as a player's screen tools see it.

- dialogs: every kind of window a running game opens over its window shows its content in
  the root dump (not a black box);
- load_size: F6 in a small room loads a game saved in a large one: the window takes the
  large room's size;
- focus_keys: a key held while the game window loses the keyboard is let go;
- freeze_start: a game that freezes while inactive runs from its start;
- second_video: a second video splash shows its pictures as the first does;
- mouse_follows: the game sees the mouse where it is after the window moved under it;
- debug_window: the debug window and its expression box stay above the game gone full
  screen;
- replay: a run of the platformer played with keys and recorded (VANTOR_RECORD) plays again
  under `vnt play --replay` to the same end, and its last frame is the player's last frame
  (VANTOR_LAST_FRAME) byte for byte;
- zoom: on a 2560 x 1600 screen a 640 x 480 game opens at x3 with sharp pixels, Ctrl+Minus
  gives x2 and is kept for the game, a click lands on the room pixel under it, and full
  screen with the preference to fit shows it at x3 in the middle;
- zoom_hidpi: the same screen with two pixels a point (QT_SCALE_FACTOR=2) gives the game the
  same size in pixels;
- transition_sizes: while transitions take the game to a larger room and back to a smaller
  one, every picture the screen shows of the window (taken by window_frames, named by
  WINDOW_FRAMES in the environment) is black or the rooms' pixels in their places: never the
  desktop, the window manager's frame or a picture out of place.

The cases before zoom hold the player's zoom at x1, so the window shows the game at the
size the game asks for.

usage: player_desktop.py VNT VANTOR OUT_DIR [CASE...]
The dumps a case judged last are kept in OUT_DIR as CASE_*.png.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from player_window import SCREEN_H, SCREEN_W, Shot, report, start_x_server, stop  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CLIP = os.path.join(HERE, "..", "platform", "splash", "clip.avi")
ROOM_COLOR = 10510368  # (32, 96, 160), red in the low byte
ROOM_RGB = (32, 96, 160)


class Dump:
    """An xwd dump as RGB pixels."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        size, self_width, self_height = header[0], header[4], header[5]
        bits, line, colours = header[11], header[12], header[19]
        if header[7] != 0 or bits not in (24, 32):
            raise ValueError(f"unexpected dump: byte order {header[7]}, {bits} bits a pixel")
        self.width, self.height, step = self_width, self_height, bits // 8
        start = size + 12 * colours
        self.rows = []
        for y in range(self.height):
            row = data[start + y * line:start + y * line + self.width * step]
            rgb = bytearray(3 * self.width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::step], row[1::step], row[0::step]
            self.rows.append(bytes(rgb))

    def at(self, x, y):
        i = 3 * x
        return tuple(self.rows[y][i:i + 3])

    def save_png(self, path):
        write_png(path, self.width, self.rows)


def write_png(path, width, rows):
    """An 8-bit RGB PNG of the rows of R, G, B bytes."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Desktop:
    """The X server with openbox, and the player's environment on it."""

    def __init__(self, work, screen=(SCREEN_W, SCREEN_H), points=None):
        """`points`: the pixels a point (QT_SCALE_FACTOR), or None for Qt's own choice."""
        self.work = work
        self.server, display = start_x_server(*screen)
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                        XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime)
        if points:
            self.env["QT_SCALE_FACTOR"] = str(points)
        self.store("zoom", "1")
        # A busy machine may keep openbox from taking the screen in time: it starts again.
        for _ in range(3):
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if poll(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), 10):
                return
            stop(self.manager)
        stop(self.server)
        sys.exit("openbox did not take the screen")

    def close(self):
        stop(self.manager)
        stop(self.server)

    def store(self, *words):
        """What `vnt store WORDS` prints, in the player's own store."""
        return self.run([VNT, "store", *words])

    def run(self, command, check=True):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)}: {done.stderr.strip()}")
        return done.stdout

    def dump(self, window=None):
        where = ["-id", str(window)] if window else ["-root"]
        data = subprocess.run(["xwd", "-silent", *where], env=self.env, capture_output=True,
                              timeout=20).stdout
        return Dump(data) if len(data) > 100 else None

    def windows(self, pid):
        """The player's visible windows."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """Left, top, width, height of the window's client area on the screen."""
        # (xdotool counts the frame of a reparenting window manager twice.)
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        try:
            return tuple(int(values[k]) for k in ("Absolute upper-left X",
                                                  "Absolute upper-left Y", "Width", "Height"))
        except (KeyError, ValueError):
            return None

    def title(self, window):
        """The game's caption: the window's title without the program's name after it."""
        title = self.run(["xdotool", "getwindowname", str(window)], check=False).strip()
        return title.rsplit(" \u2014 Vantor", 1)[0]

    def other_program(self):
        """Another program's window to give the keyboard to: the process and its window
        (None when it did not show)."""
        process = subprocess.Popen(["xlogo", "-geometry", "120x120+0+0"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = []

        def shown():
            found[:] = self.run(["xdotool", "search", "--onlyvisible", "--class", "xlogo"],
                                check=False).split()
            return bool(found)
        return process, int(found[0]) if poll(shown, 10) else None

    def key(self, *keys):
        self.run(["xdotool", "key", *keys])


def poll(condition, seconds, every=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(every)
    return False


def pack_game(vnt, work, name, objects, rooms, settings=None, information=None, debug=False,
              sprites=()):
    """`sprites`: (name, width, height, (r, g, b)), each one image of one colour."""
    project = os.path.join(work, name)
    os.makedirs(project)
    listed = []
    for sprite, width, height, rgb in sprites:
        os.makedirs(os.path.join(project, "sprites", sprite))
        image = f"sprites/{sprite}/0.png"
        write_png(os.path.join(project, image), width, [bytes(rgb) * width] * height)
        listed.append({"name": sprite, "Transparent": False, "Images": [image]})
    header = {"format": 1, "game_id": 7400, "mode_word": 1 if debug else 2,
              "room_order": list(range(len(rooms))), "settings": settings or {}}
    if information:
        with open(os.path.join(project, "information.txt"), "w") as f:
            f.write(information)
        header["information"] = {"color": 16777215, "text": {"file": "information.txt"}}
    for path, value in (("project.json", header), ("objects.json", objects),
                        ("rooms.json", rooms), ("sprites.json", listed)):
        with open(os.path.join(project, path), "w") as f:
            json.dump(value, f)
    game = os.path.join(work, name + ".vnt")
    subprocess.run([vnt, "pack", project, "-o", game], check=True, timeout=30)
    return game


def code_object(name, events):
    """An object whose events each run one piece of code: {"create": {0: CODE}, ...}."""
    return {"name": name, "Events": {
        kind: [{"number": number, "actions": [{"ActionId": 34, "Arguments": [code]}]}
               for number, code in numbered.items()]
        for kind, numbered in events.items()}}


def room(name, width, height, objects, speed=30):
    return {"name": name, "Width": width, "Height": height, "Speed": speed,
            "BackgroundColor": ROOM_COLOR,
            "Instances": [{"x": 0, "y": 0, "object_index": i, "id": 100001 + i}
                          for i in objects]}


class Player:
    def __init__(self, desktop, game, name):
        self.desktop = desktop
        self.log = open(os.path.join(desktop.work, name + ".log"), "w+")
        self.process = subprocess.Popen([VANTOR, game], env=desktop.env, cwd=desktop.work,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def wait_for_game_window(self, *sizes, seconds=15):
        """The game window once it shows with a client area of one of the `sizes`; None when
        it does not. (The loading window comes first.)"""
        def found():
            for window in self.desktop.windows(self.process.pid):
                geometry = self.desktop.geometry(window)
                if geometry and geometry[2:] in sizes:
                    self.window = window
                    return True
            return False
        return self.window if poll(found, seconds) else None

    def other_window(self, seconds, besides=()):
        """A visible window of the player other than the game window and `besides`."""
        result = []

        def found():
            result[:] = [w for w in self.desktop.windows(self.process.pid)
                         if w != self.window and w not in besides and self.shows(w)]
            return bool(result)
        return result[0] if poll(found, seconds) else None

    def shows(self, window):
        """Whether the window is more than the renderer's hidden helper of a pixel."""
        geometry = self.desktop.geometry(window)
        return geometry is not None and min(geometry[2:]) >= 8

    def finish(self):
        stop(self.process)
        self.log.seek(0)
        output = self.log.read()
        self.log.close()
        return output


def shown_faults(desktop, window, png):
    """Why the root dump does not show the window's own content, or [] when it does."""
    geometry = desktop.geometry(window)
    own = desktop.dump(window)
    screen = desktop.dump()
    if not geometry or not own or not screen:
        return ["the window vanished before it could be judged"]
    screen.save_png(png)
    left, top, width, height = geometry
    black = same = total = 0
    colours = set()
    for y in range(0, min(height, own.height), 2):
        for x in range(0, min(width, own.width), 2):
            sx, sy = left + x, top + y
            if not (0 <= sx < screen.width and 0 <= sy < screen.height):
                continue
            seen = screen.at(sx, sy)
            total += 1
            same += seen == own.at(x, y)
            black += seen == (0, 0, 0)
            colours.add(seen)
    faults = []
    if total == 0:
        return ["the window is off the screen"]
    if black > 0.9 * total:
        faults.append(f"the window's area {geometry} is black on the screen")
    if len(colours) < 3:
        faults.append(f"the window's area {geometry} holds only {sorted(colours)}")
    if same < 0.97 * total:
        faults.append(f"only {same} of {total} pixels of the window's area show its content")
    return faults


def judged_until_shown(desktop, window, png, seconds=5):
    """A window may take a moment to paint: judged until it shows, or the last faults."""
    faults = []

    def shown():
        faults[:] = shown_faults(desktop, window, png)
        return not faults
    poll(shown, seconds, every=0.3)
    return faults


# Each window a running game opens, the code that opens it and the keys that close it.
DIALOGS = [
    ("message", "show_message('A message shown while the game runs')", ["Return"]),
    ("question", "show_question('A question shown while the game runs?')", ["Return"]),
    ("input", "get_string('Your name, please:', 'player')", ["Return"]),
    ("integer", "get_integer('A number, please:', 12)", ["Return"]),
    ("colour", "get_color(255)", ["Escape"]),
    ("open_file", "get_open_filename('Text files|*.txt', '')", ["Escape"]),
    ("save_file", "get_save_filename('Text files|*.txt', 'notes.txt')", ["Escape"]),
    ("menu", "show_menu('Go on|Look|Wait', 0)", ["Escape"]),
    ("high_scores", "highscore_add('Ann', 500); highscore_show(100)", ["Escape"]),
    ("name_entry", "highscore_show(1000)", ["B", "o", "b", "Return"]),
    ("information", "show_info()", ["Escape"]),
    ("image_splash", "show_image('room.bmp', false, 0)", ["Escape"]),
    ("error_report", "show_message(no_such_variable)", ["Return"]),
]


def case_dialogs(desktop, out_dir):
    opener = " ".join(f"{code};" for _, code, _ in DIALOGS)
    game = pack_game(VNT, desktop.work, "dialogs", [code_object("obj_dialogs", {
        "create": {0: "alarm[0] = 15"},
        "alarm": {0: "screen_save('room.bmp'); " + opener},
        "draw": {0: "draw_set_color(c_white); draw_rectangle(20, 20, 200, 100);"
                    " draw_set_color(c_red); draw_text(30, 40, 'The running game')"},
    })], [room("room_dialogs", 400, 200, [0])],
        information="The information page, shown while the game runs.")

    def check(player):
        faults = []
        if not player.wait_for_game_window((400, 200)):
            faults.append("the game window never showed")
        seen = []
        for name, _, keys in ([] if faults else DIALOGS):
            window = player.other_window(15, besides=seen[-1:])
            if window is None:
                faults.append(f"{name}: no window opened")
                break
            seen.append(window)
            found = judged_until_shown(desktop, window, os.path.join(out_dir, f"dialogs_{name}.png"))
            faults += [f"{name}: {fault}" for fault in found]
            desktop.key(*keys)
            if not poll(lambda: window not in desktop.windows(player.process.pid), 10):
                faults.append(f"{name}: the window stayed open after {' '.join(keys)}")
                break
        return faults

    return game, check


def case_load_size(desktop, out_dir):
    # F5 in the large room, then the small room, then F6: the large room comes back.
    game = pack_game(VNT, desktop.work, "load_size", [
        code_object("obj_large", {"create": {0: "alarm[0] = 5"},
                                  "alarm": {0: "game_save('_save7400.sav'); room_goto_next()"}}),
        code_object("obj_small", {"create": {0: "alarm[0] = 5"},
                                  "alarm": {0: "room_caption = 'small room ready'"}}),
    ], [room("room_large", 640, 480, [0]), room("room_small", 200, 120, [1])],
        settings={"ShowScoreInCaption": False})

    def check(player):
        faults = []
        # The large room may have gone before the window is seen.
        if not player.wait_for_game_window((640, 480), (200, 120)):
            faults.append("the game window never showed")
        elif not poll(lambda: desktop.title(player.window) == "small room ready", 15):
            faults.append("the small room never came")
        else:
            size = lambda: (desktop.geometry(player.window) or (0, 0, 0, 0))[2:]
            if not poll(lambda: size() == (200, 120), 5):
                faults.append(f"the small room's window is {size()}")
            desktop.key("F6")
            if not poll(lambda: size() == (640, 480), 10):
                faults.append(f"after F6 the window is {size()}, not the loaded room's 640 x 480")
            screen = desktop.dump()
            screen.save_png(os.path.join(out_dir, "load_size.png"))
            left, top, _, _ = desktop.geometry(player.window)
            for x, y in ((2, 2), (637, 477), (320, 240)):
                if screen.at(left + x, top + y) != ROOM_RGB:
                    faults.append(f"room pixel {x},{y} shows {screen.at(left + x, top + y)}")
        return faults

    return game, check


def case_focus_keys(desktop, out_dir):
    # The caption tells whether the game holds the right arrow key and F4.
    game = pack_game(VNT, desktop.work, "focus_keys", [code_object("obj_keys", {
        "step": {0: "room_caption = 'right ' + string(keyboard_check(vk_right))"
                    " + ' f4 ' + string(keyboard_check(vk_f4))"},
    })], [room("room_keys", 300, 150, [0])], settings={"ShowScoreInCaption": False})

    def check(player):
        other, logo = desktop.other_program()
        faults = []
        try:
            caption = lambda: desktop.title(player.window)
            if not player.wait_for_game_window((300, 150)) or not logo:
                faults.append("the game window or the other window never showed")
                return faults
            desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
            desktop.run(["xdotool", "keydown", "Right"])
            if not poll(lambda: caption() == "right 1 f4 0", 10):
                faults.append(f"the held key never reached the game: caption {caption()!r}")
            desktop.run(["xdotool", "windowactivate", "--sync", str(logo)])
            if not poll(lambda: caption() == "right 0 f4 0", 10):
                faults.append(f"the key is still held after the focus left: {caption()!r}")
            desktop.run(["xdotool", "keyup", "Right"])
            # Each F4 hides the window to restyle it: its release must never leave F4 held.
            desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
            for press in range(1, 7):
                desktop.key("F4")
                if not poll(lambda: caption() == "right 0 f4 0", 5):
                    faults.append(f"F4 press {press} left the caption {caption()!r}")
                    break
                time.sleep(0.3)  # the window settles before the next switch
        finally:
            stop(other)
        return faults

    return game, check


def case_freeze_start(desktop, out_dir):
    # The caption counts the steps: they run from the start while the window has the
    # keyboard, stop while another window has it, and go on when it comes back.
    game = pack_game(VNT, desktop.work, "freeze_start", [code_object("obj_count", {
        "step": {0: "score += 1; room_caption = 'step ' + string(score)"},
    })], [room("room_count", 300, 150, [0])],
        settings={"FreezeWhenInactive": True, "ShowScoreInCaption": False})

    def check(player):
        other, logo = desktop.other_program()
        faults = []
        try:
            caption = lambda: desktop.title(player.window)
            steps = lambda: int(caption().split()[-1]) if caption().startswith("step ") else 0
            if not player.wait_for_game_window((300, 150)) or not logo:
                faults.append("the game window or the other window never showed")
                return faults
            desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
            if not poll(lambda: steps() >= 10, 10):
                faults.append(f"the game did not run: caption {caption()!r}")
                return faults
            desktop.run(["xdotool", "windowactivate", "--sync", str(logo)])
            time.sleep(0.5)
            frozen = steps()
            time.sleep(1)
            if steps() != frozen:
                faults.append(f"the game ran on while inactive: step {frozen}, then {steps()}")
            desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
            if not poll(lambda: steps() >= frozen + 10, 10):
                faults.append(f"the game did not run on once active again: {caption()!r}")
        finally:
            stop(other)
        return faults

    return game, check


def case_second_video(desktop, out_dir):
    shutil.copy(CLIP, os.path.join(desktop.work, "clip.avi"))
    game = pack_game(VNT, desktop.work, "second_video", [code_object("obj_video", {
        "create": {0: "alarm[0] = 5"},
        "alarm": {0: "show_video('clip.avi', false, true); show_video('clip.avi', false, true)"},
    })], [room("room_video", 400, 300, [0])])

    def check(player):
        faults = []
        if not player.wait_for_game_window((400, 300)):
            faults.append("the game window never showed")
        for number in (1, 2):
            if faults:
                break
            window = player.other_window(15)
            if window is None:
                faults.append(f"video {number}: no window opened")
                break
            png = os.path.join(out_dir, f"second_video_{number}.png")
            faults += [f"video {number}: {f}" for f in video_faults(desktop, window, png)]
            desktop.key("Escape")
            if not poll(lambda: window not in desktop.windows(player.process.pid), 10):
                faults.append(f"video {number}: the window stayed open after Escape")
        return faults

    return game, check


def video_faults(desktop, window, png):
    """The clip is neither black nor the room's colour: its window must show it on the
    screen, not what lies under it."""
    faults = ["the video never showed"]

    def playing():
        geometry = desktop.geometry(window)
        screen = desktop.dump()
        if not geometry or not screen:
            return False
        screen.save_png(png)
        left, top, width, height = geometry
        seen = [screen.at(x, y) for y in range(top, top + height) for x in range(left, left + width)
                if 0 <= x < screen.width and 0 <= y < screen.height]
        clip = sum(1 for pixel in seen if sum(pixel) > 60 and pixel != ROOM_RGB)
        faults[:] = [] if seen and clip > 0.2 * len(seen) else [
            f"its window {geometry} does not show the clip on the screen"]
        return not faults
    poll(playing, 8, every=0.3)
    return faults


def case_mouse_follows(desktop, out_dir):
    # The caption tells where the game sees the mouse; the mouse never moves after the
    # first placing, the window moves under it.
    game = pack_game(VNT, desktop.work, "mouse_follows", [code_object("obj_mouse", {
        "step": {0: "room_caption = 'mouse ' + string(mouse_x) + ' ' + string(mouse_y)"},
    })], [room("room_mouse", 300, 150, [0])], settings={"ShowScoreInCaption": False})

    def check(player):
        faults = []
        caption = lambda: desktop.title(player.window)
        if not player.wait_for_game_window((300, 150)):
            faults.append("the game window never showed")
            return faults
        desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
        left, top, _, _ = desktop.geometry(player.window)
        x, y = left + 50, top + 40
        desktop.run(["xdotool", "mousemove", str(x), str(y)])
        if not poll(lambda: caption() == "mouse 50 40", 10):
            faults.append(f"the moved mouse is not seen: {caption()!r}")
        # Full screen shows the room unscaled in the middle of the screen.
        origin_x, origin_y = (SCREEN_W - 300) // 2, (SCREEN_H - 150) // 2
        def window_wants():
            # Back in a window, the window manager may still be moving it: what the game
            # must see follows wherever the window is now.
            left, top, width, height = desktop.geometry(player.window) or (0, 0, 0, 0)
            return "mouse %d %d" % (x - left, y - top) if (width, height) == (300, 150) else None
        for stage, wants in (("full screen", lambda: "mouse %d %d" % (x - origin_x, y - origin_y)),
                             ("window", window_wants)):
            desktop.key("F4")
            if not poll(lambda: caption() == wants(), 10):
                faults.append(f"in {stage} the caption is {caption()!r}, not {wants()!r}")
        return faults

    return game, check


def case_debug_window(desktop, out_dir):
    # The debug window of a game in debug mode stays in sight when the game goes full screen,
    # and so does its box for an expression.
    game = pack_game(VNT, desktop.work, "debug_window", [code_object("obj_debug", {
        "step": {0: "score += 1"},
    })], [room("room_debug", 300, 150, [0])], debug=True)

    def check(player):
        faults = []
        if not player.wait_for_game_window((300, 150)):
            faults.append("the game window never showed")
            return faults
        debug = desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                             "^Debug Information"], check=False).split()
        if not debug:
            faults.append("the debug window never showed")
            return faults
        desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
        desktop.key("F4")
        if not poll(lambda: (desktop.geometry(player.window) or (0, 0, 0, 0))[2:] ==
                    (SCREEN_W, SCREEN_H), 10):
            faults.append("the game did not go full screen")
        debug = int(debug[0])
        faults += judged_until_shown(desktop, debug, os.path.join(out_dir, "debug_window.png"))
        # Its box for a new watched expression (Alt+A) shows too.
        desktop.run(["xdotool", "windowactivate", "--sync", str(debug)])
        desktop.key("alt+a")
        box = player.other_window(10, besides=[debug])
        if box is None:
            faults.append("the expression box never showed")
            return faults
        png = os.path.join(out_dir, "debug_window_expression.png")
        faults += [f"expression box: {f}" for f in judged_until_shown(desktop, box, png)]
        desktop.key("Escape")
        return faults

    return game, check


def case_replay(desktop, out_dir):
    game = os.path.join(os.path.dirname(VNT), "examples", "platformer.vnt")
    recording = os.path.join(desktop.work, "run.rec")
    last_frame = os.path.join(desktop.work, "last.png")
    desktop.env.update(VANTOR_RECORD=recording, VANTOR_LAST_FRAME=last_frame)
    # About ten seconds of play: walking, jumps, taps, a held jump, and back.
    keys = [("keydown", "Right", 1.5), ("key", "space", 0.4), ("keyup", "Right", 0.3),
            ("key", "Up", 0.6), ("keydown", "Left", 0.8), ("keyup", "Left", 0.2),
            ("keydown", "Right", 0.4), ("keydown", "space", 1.2), ("keyup", "space", 0.1),
            ("keyup", "Right", 0.5), ("key", "Left", 0.3), ("key", "Right", 0.3),
            ("keydown", "Right", 2.0), ("key", "space", 0.5), ("keyup", "Right", 0.5)]

    def check(player):
        if not player.wait_for_game_window((512, 384)):
            return ["the game window never showed"]
        desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
        for action, key, pause in keys:
            desktop.run(["xdotool", action, key])
            time.sleep(pause)
        # A message the game showed meanwhile takes the first Escape.
        for _ in range(3):
            desktop.key("Escape")
            if poll(lambda: player.process.poll() is not None, 10):
                break
        else:
            return ["the player did not end on Escape"]
        with open(recording) as f:
            ends = [line.split()[1] for line in f if line.startswith("end ")]
        if len(ends) != 1 or int(ends[0]) < 150 or not os.path.exists(last_frame):
            return [f"the recording ends {ends}, the last frame exists: "
                    f"{os.path.exists(last_frame)}"]
        shutil.copy(last_frame, os.path.join(out_dir, "replay_player_last.png"))
        frames = os.path.join(desktop.work, "frames")
        # It ends after the recorded step or says so (status 3).
        replay = subprocess.run([VNT, "play", "--replay", recording, "--frames", frames, game],
                                cwd=desktop.work, capture_output=True, text=True, timeout=120)
        if replay.returncode != 0 or replay.stderr:
            return [f"the replay ended with {replay.returncode}: {replay.stderr.strip()}"]
        written = sorted(os.listdir(frames))
        shutil.copy(os.path.join(frames, written[-1]), os.path.join(out_dir, "replay_last.png"))
        with open(os.path.join(frames, written[-1]), "rb") as a, open(last_frame, "rb") as b:
            if a.read() != b.read():
                return [f"the replay's last frame {written[-1]} differs from the player's"]
        return []

    return game, check



# Three rooms, each a background and blocks of colours no other room uses: a small one, a
# large one entered with a transition from the small, and a small one entered with another
# transition from the large. Name, size, background, blocks (left, top, width, height, colour).
TRANSITION_ROOMS = [
    ("room_first", (320, 240), (32, 96, 160), [(40, 30, 200, 100, (255, 0, 0)),
                                               (270, 60, 30, 150, (255, 255, 0))]),
    ("room_large", (640, 480), (0, 160, 0), [(120, 90, 400, 300, (255, 0, 255)),
                                             (10, 400, 60, 60, (0, 255, 255))]),
    ("room_last", (320, 240), (128, 0, 128), [(200, 20, 100, 180, (255, 128, 0))]),
]
# Kind, milliseconds and steps of the transition into the large room and out of it: each
# draws the new room's pixels in their own place, so every pixel of every picture on the
# way is black or the pixel of one of the rooms.
TRANSITIONS = [(5, 1200, 24), (2, 1200, 24)]


class RoomPicture:
    def __init__(self, size, background, blocks):
        self.width, self.height = size
        self.background, self.blocks = background, blocks

    def at(self, x, y):
        """The room's colour at its pixel x, y; None outside the room."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        for left, top, width, height, colour in self.blocks:
            if left <= x < left + width and top <= y < top + height:
                return colour
        return self.background


def pack_transition_game(desktop):
    objects, rooms, sprites = [], [], []
    for number, (name, size, background, blocks) in enumerate(TRANSITION_ROOMS):
        # The first room moves on once the test is watching, the large one a moment after it
        # came, and the last one stays.
        if number == 0:
            events = {"step": {0: "if (file_exists('go') && !moving) { moving = true;"
                                  " alarm[0] = 1 }"},
                      "create": {0: "moving = false"}}
        elif number == 1:
            events = {"create": {0: "alarm[0] = 10"}}
        else:
            events = {}
        if number < len(TRANSITIONS):
            kind, milliseconds, steps = TRANSITIONS[number]
            events["alarm"] = {0: f"transition_kind = {kind}; transition_time = {milliseconds};"
                                  f" transition_steps = {steps}; room_goto_next()"}
        instances = [(len(objects), 0, 0)]
        objects.append(code_object(f"obj_{name}", events))
        for left, top, width, height, colour in blocks:
            sprites.append((f"spr_{len(sprites)}", width, height, colour))
            instances.append((len(objects), left, top))
            objects.append(dict(code_object(f"obj_block_{len(sprites)}", {}),
                                SpriteIndex=len(sprites) - 1))
        made = room(name, *size, [])
        made["BackgroundColor"] = background[0] | background[1] << 8 | background[2] << 16
        made["Instances"] = [{"x": x, "y": y, "object_index": index, "id": 100001 + i}
                             for i, (index, x, y) in enumerate(instances)]
        rooms.append(made)
    return pack_game(VNT, desktop.work, "transition_sizes", objects, rooms,
                     settings={"ShowScoreInCaption": False}, sprites=sprites)


def transition_frame_faults(frame, corner, shown, pictures):
    """Why the picture of what shows of the window's area is no moment of the transitions, or
    []; and which rooms it shows pixels of that no other room has there. `corner` is the
    area's top-left on the screen, `shown` the left, top, width and height of the part shown."""
    left, top, width, height = shown
    dx, dy = left - corner[0], top - corner[1]
    wrong, own = [], set()
    # Every other pixel of every other row: whatever is wrong covers more than that.
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            seen = frame.at(x, y)
            if seen == (0, 0, 0):
                continue
            rooms = [i for i, picture in enumerate(pictures) if picture.at(dx + x, dy + y) == seen]
            if len(rooms) == 1:
                own.add(rooms[0])
            elif not rooms:
                wrong.append((dx + x, dy + y, seen))
    faults = []
    if wrong:
        x, y, seen = wrong[0]
        faults.append(f"{len(wrong)} pixels of the window's area at {corner} are neither black "
                      f"nor a room's, the first at {x},{y}: {seen}")
    return faults, own


def case_transition_sizes(desktop, out_dir):
    game = pack_transition_game(desktop)
    pictures = [RoomPicture(size, background, blocks)
                for _, size, background, blocks in TRANSITION_ROOMS]

    def check(player):
        first = TRANSITION_ROOMS[0][1]
        if not player.wait_for_game_window(first):
            return ["the game window never showed"]
        frames = os.path.join(desktop.work, "frames")
        os.mkdir(frames)
        grabber = subprocess.Popen([WINDOW_FRAMES, str(player.window), "30", "3", frames],
                                   env=desktop.env)
        if not poll(lambda: os.path.exists(os.path.join(frames, "watching")), 10):
            stop(grabber)
            return ["window_frames never started watching"]
        open(os.path.join(desktop.work, "go"), "w").close()
        try:
            if grabber.wait(timeout=45) != 0:
                return [f"window_frames ended with status {grabber.returncode}"]
        except subprocess.TimeoutExpired:
            stop(grabber)
            return ["window_frames did not end"]
        shutil.copy(os.path.join(frames, "frames.txt"),
                    os.path.join(out_dir, "transition_sizes_frames.txt"))
        with open(os.path.join(frames, "frames.txt")) as f:
            listed = [line.split() for line in f]
        faults, seen = [], []
        for name, _, *place in listed:
            frame = Shot(os.path.join(frames, name + ".ppm"))
            place = [int(n) for n in place]
            found, own = transition_frame_faults(frame, place[:2], place[2:], pictures)
            seen.append(own)
            if found:
                png = os.path.join(out_dir, f"transition_sizes_{name}.png")
                write_png(png, frame.width, [frame.row(y, 0, frame.width)
                                             for y in range(frame.height)])
                faults += [f"picture {name}: {fault}" for fault in found]
        # A watch that missed a transition finds no fault in it: the pictures must show each
        # transition on its way, and end in the last room.
        for room_from, room_to in ((0, 1), (1, 2)):
            mixed = sum(1 for own in seen if {room_from, room_to} <= own)
            if mixed < 5:
                faults.append(f"only {mixed} pictures show rooms {room_from} and {room_to} "
                              "together: the transition between them was not watched")
        if not seen or seen[-1] != {2} or tuple(int(n) for n in listed[-1][6:]) != (320, 240):
            faults.append(f"the last picture shows rooms {seen[-1:]} in {listed[-1:]}, "
                          "not the last room alone")
        return faults[:8] + ([f"... {len(faults)} faults in all"] if len(faults) > 8 else [])

    return game, check


# The zoom game: a 16 x 16 checkerboard of single pixels, and an 8 x 8 red target whose
# left-button event counts the clicks on it; the caption tells where the game sees the mouse.
ZOOM_GAME = (640, 480)
CHECKERBOARD = (100, 100, 16)  # left, top, side
TARGET = (400, 300, 8)
TARGET_RGB = (255, 0, 0)


def zoom_room_pixel(x, y):
    left, top, side = CHECKERBOARD
    if left <= x < left + side and top <= y < top + side:
        return (255, 255, 255) if (x + y) % 2 == 0 else (0, 0, 0)
    left, top, side = TARGET
    if left <= x < left + side and top <= y < top + side:
        return TARGET_RGB
    return ROOM_RGB


def pack_zoom_game(desktop):
    left, top, side = CHECKERBOARD
    pattern = code_object("obj_pattern", {
        "step": {0: "room_caption = 'mouse ' + string(mouse_x) + ' ' + string(mouse_y)"
                    " + ' hits ' + string(score)"},
        "draw": {0: f"for (i = 0; i < {side * side}; i += 1) {{ px = i mod {side};"
                    f" py = i div {side}; brush_color = c_black;"
                    " if ((px + py) mod 2 == 0) brush_color = c_white;"
                    f" draw_pixel({left} + px, {top} + py) }}"},
    })
    target = dict(code_object("obj_target", {"mouse": {0: "score += 1"}}), SpriteIndex=0)
    zoom_room = room("room_zoom", *ZOOM_GAME, [0, 1])
    zoom_room["Instances"][1].update(x=TARGET[0], y=TARGET[1])
    return pack_game(VNT, desktop.work, "zoom", [pattern, target], [zoom_room],
                     settings={"ShowScoreInCaption": False, "MouseContinuous": False},
                     sprites=[("spr_target", TARGET[2], TARGET[2], TARGET_RGB)])


def zoomed_picture_faults(desktop, origin, zoom, png):
    """Every screen pixel of the checkerboard, the target and some room around them is the
    colour of the room pixel it enlarges: sharp, and in place."""
    screen = desktop.dump()
    if not screen:
        return ["the screen could not be dumped"]
    screen.save_png(png)
    wrong = []
    for left, top, side in (CHECKERBOARD, TARGET):
        for y in range(top - 2, top + side + 2):
            for x in range(left - 2, left + side + 2):
                for sy in range(origin[1] + y * zoom, origin[1] + (y + 1) * zoom):
                    for sx in range(origin[0] + x * zoom, origin[0] + (x + 1) * zoom):
                        if screen.at(sx, sy) != zoom_room_pixel(x, y):
                            wrong.append(f"room pixel {x},{y} shows {screen.at(sx, sy)} at "
                                         f"{sx},{sy}")
    return wrong[:5] + ([f"... {len(wrong)} screen pixels wrong in all"] if wrong else [])


def click_faults(desktop, player, origin, zoom, hits):
    """A click on the last screen pixel left of the target is no hit; one on its first
    pixel is. The game must see each where the room pixel under it is."""
    faults = []
    caption = lambda: desktop.title(player.window)
    y = TARGET[1] + 3
    for x, inside, hits in ((TARGET[0] - 1, zoom - 1, hits), (TARGET[0], 0, hits + 1)):
        sx, sy = origin[0] + x * zoom + inside, origin[1] + y * zoom + inside
        desktop.run(["xdotool", "mousemove", str(sx), str(sy), "click", "1"])
        want = f"mouse {x} {y} hits {hits}"
        if not poll(lambda: caption() == want, 10):
            faults.append(f"a click at {sx},{sy} gave {caption()!r}, not {want!r}")
    return faults


def settled_origin(desktop, window):
    """The client area's top-left once the window manager has stopped placing the window."""
    seen = []

    def settled():
        seen.append(desktop.geometry(window))
        return len(seen) > 1 and seen[-1] == seen[-2]
    poll(settled, 5, every=0.5)
    return seen[-1][:2]


def zoom_check(desktop, out_dir, name, full_screen_fit):
    def check(player):
        faults = []
        if not player.wait_for_game_window(tuple(3 * n for n in ZOOM_GAME)):
            sizes = [desktop.geometry(w) for w in desktop.windows(player.process.pid)]
            return [f"no window at x3 of the game: windows {sizes}"]
        desktop.run(["xdotool", "windowactivate", "--sync", str(player.window)])
        hits = 0
        for zoom, key in ((3, None), (2, "ctrl+minus")):
            if key:
                desktop.key(key)
                size = lambda: (desktop.geometry(player.window) or (0, 0, 0, 0))[2:]
                if not poll(lambda: size() == tuple(zoom * n for n in ZOOM_GAME), 10):
                    faults.append(f"after {key} the window is {size()}, not x{zoom}")
                    return faults
            origin = settled_origin(desktop, player.window)
            png = os.path.join(out_dir, f"{name}_x{zoom}.png")
            faults += [f"x{zoom}: {f}" for f in zoomed_picture_faults(desktop, origin, zoom, png)]
            faults += [f"x{zoom}: {f}" for f in click_faults(desktop, player, origin, zoom, hits)]
            hits += 1
        kept = desktop.store("zoom", "show", "7400").strip()
        if kept != "2":
            faults.append(f"the game's zoom kept in the store is {kept!r}, not 2")
        if full_screen_fit:
            # The whole factor that fits 2560 x 1600 is 3, in the middle of the screen.
            desktop.key("F4")
            if not poll(lambda: desktop.geometry(player.window) == (0, 0, 2560, 1600), 10):
                return faults + ["the game did not go full screen"]
            time.sleep(0.5)
            origin, png = (320, 80), os.path.join(out_dir, f"{name}_full.png")
            faults += [f"full screen: {f}" for f in zoomed_picture_faults(desktop, origin, 3, png)]
            faults += [f"full screen: {f}" for f in click_faults(desktop, player, origin, 3, hits)]
        return faults
    return check


def case_zoom(desktop, out_dir):
    desktop.store("zoom", "auto")
    desktop.store("fullscreen-fit", "integer")
    return pack_zoom_game(desktop), zoom_check(desktop, out_dir, "zoom", True)


def case_zoom_hidpi(desktop, out_dir):
    desktop.store("zoom", "auto")
    return pack_zoom_game(desktop), zoom_check(desktop, out_dir, "zoom_hidpi", False)


# The screen of a case other than the usual: its size in pixels and the pixels a point.
SCREENS = {"zoom": ((2560, 1600), None), "zoom_hidpi": ((2560, 1600), 2)}

CASES = {"dialogs": case_dialogs, "load_size": case_load_size, "focus_keys": case_focus_keys,
         "freeze_start": case_freeze_start, "second_video": case_second_video,
         "mouse_follows": case_mouse_follows, "debug_window": case_debug_window,
         "replay": case_replay, "zoom": case_zoom, "zoom_hidpi": case_zoom_hidpi,
         "transition_sizes": case_transition_sizes}


def main():
    global VNT, VANTOR, WINDOW_FRAMES
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    VNT, VANTOR = (os.path.abspath(p) for p in sys.argv[1:3])
    WINDOW_FRAMES = os.environ.get("WINDOW_FRAMES", "")
    out_dir = os.path.abspath(sys.argv[3])
    names = sys.argv[4:] or list(CASES)
    os.makedirs(out_dir, exist_ok=True)
    results = []
    for name in names:
        with tempfile.TemporaryDirectory() as work:
            desktop = Desktop(work, *SCREENS.get(name, ((SCREEN_W, SCREEN_H), None)))
            try:
                game, check = CASES[name](desktop, out_dir)
                player = Player(desktop, game, name)
                try:
                    faults = check(player)
                finally:
                    output = player.finish()
            finally:
                desktop.close()
        results.append(report(name, faults, output))
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
