#!/usr/bin/env python3
"""Makes examples/platformer: its pictures, sounds, music, levels and JSON lists.

The objects' code is hand-written in examples/platformer/actions and scripts; run this again
after changing the art, the levels or the list of objects: python3 scripts/examples/platformer.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from media import Canvas, Dither, mix, shade, tone, save_wav, track, save_midi  # noqa: E402
from project import Project  # noqa: E402

FOLDER = Path(__file__).resolve().parents[2] / 'examples' / 'platformer'
KEY = (255, 0, 255)          # the transparent colour, kept in every bottom-left pixel
INK = (44, 32, 56)           # outlines
CELL = 32

# --- pictures ---------------------------------------------------------------------------


def hero(frame):
    """The hero, facing right: 0 standing, 1 walking, 2 jumping."""
    c = Canvas(28, 28, KEY)
    feet = {0: [(9, 25), (18, 25)], 1: [(6, 24), (20, 25)], 2: [(10, 22), (19, 23)]}[frame]
    for fx, fy in feet:
        c.ellipse(fx, fy, 4, 2.5, (150, 80, 40))
    body = (240, 140, 50)
    c.ellipse(14, 15, 10, 10, body)
    c.ellipse(12, 12, 6, 5, shade(body, 0.25))
    c.ellipse(15, 19, 6.5, 4.5, (255, 214, 160))
    c.ellipse(19, 12, 3.2, 4, (255, 255, 255))
    c.ellipse(20, 12.5, 1.6, 2.4, INK)
    c.set(19, 10, (255, 255, 255))
    c.ellipse(22, 17, 1.6, 1.2, (250, 110, 110))
    # A sprout on the head, leaning back as the hero jumps.
    lean = -2 if frame == 2 else 0
    c.rect(13, 3, 14, 6, (70, 150, 60))
    c.ellipse(10 + lean, 3, 4, 2, (110, 200, 80))
    c.ellipse(17 + lean, 2, 3.5, 1.8, (130, 215, 90))
    return c.finish(KEY, INK)


def beetle(frame):
    c = Canvas(28, 20, KEY)
    legs = [(6, 17), (13, 18), (20, 17)] if frame == 0 else [(8, 18), (15, 17), (21, 18)]
    for lx, ly in legs:
        c.rect(lx, ly - 3, lx + 1, ly, INK)
    shell = (120, 70, 170)
    c.ellipse(15, 12, 11, 8, shell)
    c.rect(4, 12, 26, 15, shell)
    c.ellipse(13, 8, 6, 3.5, shade(shell, 0.3))
    for sx, sy in ((10, 11), (17, 9), (21, 13)):
        c.ellipse(sx, sy, 1.8, 1.8, (250, 210, 80))
    c.ellipse(5, 11, 4.5, 4, (70, 50, 90))
    c.ellipse(4, 10, 1.8, 2, (255, 255, 255))
    c.set(3, 10, INK)
    c.rect(1, 5, 1, 7, INK)
    c.rect(4, 4, 4, 6, INK)
    return c.finish(KEY, INK)


def squashed():
    c = Canvas(28, 20, KEY)
    c.ellipse(14, 17, 12, 3, (120, 70, 170))
    c.ellipse(10, 16, 3, 1.2, (250, 210, 80))
    return c.finish(KEY, INK)


def acorn(frame):
    c = Canvas(16, 18, KEY)
    c.ellipse(8, 11, 5.5, 6, (214, 150, 70))
    c.ellipse(6, 10, 2, 3, (240, 190, 110))
    c.rect(3, 5, 12, 7, (120, 75, 40))
    c.ellipse(8, 5, 6.5, 3, (120, 75, 40))
    for x in range(3, 13, 3):
        c.set(x, 5, (90, 55, 30))
    c.rect(8, 0, 9, 2, (90, 55, 30))
    c.outline(KEY, INK)
    if frame == 1:
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0), (0, 0)):
            c.set(12 + dx, 9 + dy, (255, 255, 230))
    return c.finish(KEY)


def sparkle(frame):
    c = Canvas(24, 24, KEY)
    r = 3 + frame * 3
    for i in range(8):
        a = i * math.pi / 4 + frame * 0.3
        x, y = 12 + math.cos(a) * r, 12 + math.sin(a) * r
        c.ellipse(x, y, 2 - frame * 0.4, 2 - frame * 0.4, (255, 240, 150))
    return c.finish(KEY)


def spikes():
    c = Canvas(32, 16, KEY)
    for i in range(4):
        x = i * 8
        c.polygon([(x, 16), (x + 4, 2), (x + 8, 16)], (200, 205, 220))
        c.polygon([(x + 4, 4), (x + 8, 16), (x + 5, 16)], (140, 145, 165))
    c.outline(KEY, INK)
    c.rect(0, 15, 31, 15, INK)
    return c.finish(KEY)


def flag(frame):
    c = Canvas(40, 64, KEY)
    c.rect(5, 4, 7, 61, (120, 90, 60))
    c.ellipse(6, 4, 3, 3, (250, 210, 80))
    wave = [0, 2, 3, 2, 0, -2, -3, -2] if frame == 0 else [0, -2, -3, -2, 0, 2, 3, 2]
    for i in range(28):
        dy = wave[(i // 4) % 8]
        top = 8 + dy * i // 28
        c.rect(8 + i, top, 8 + i, top + 18, (230, 70, 60) if (i // 7) % 2 == 0 else (250, 200, 70))
    c.ellipse(20, 17, 4, 4, (255, 255, 255))
    c.rect(1, 59, 11, 63, (110, 110, 120))
    return c.finish(KEY, INK)


def sign():
    c = Canvas(40, 40, KEY)
    c.rect(18, 20, 21, 39, (120, 80, 45))
    c.rect(2, 4, 37, 22, (200, 150, 90))
    c.rect(2, 4, 37, 6, (225, 180, 120))
    for y in (10, 15):
        c.rect(7, y, 32, y + 1, (140, 100, 60))
    return c.finish(KEY, INK)


def heart():
    c = Canvas(16, 14, KEY)
    c.ellipse(5, 5, 4, 4, (230, 60, 80))
    c.ellipse(11, 5, 4, 4, (230, 60, 80))
    c.polygon([(1, 6), (15, 6), (8, 13)], (230, 60, 80))
    c.ellipse(4, 4, 1.5, 1.5, (255, 180, 190))
    return c.finish(KEY, INK)


def ground(top, seed):
    """A 32 by 32 block of earth, with grass along its top when `top` is set."""
    c = Canvas(CELL, CELL, (150, 95, 55))
    noise = Dither(seed)
    for _ in range(14):
        x, y = noise.below(30), noise.below(30)
        c.ellipse(x + 1, y + 1, 1.8, 1.3, (120, 75, 45) if noise.below(2) else (175, 120, 75))
    if top:
        for x in range(CELL):
            depth = 8 + (2 if (x // 4) % 3 == 0 else 0) + (1 if x % 7 == 3 else 0)
            c.rect(x, 0, x, depth, (90, 180, 70))
            c.rect(x, depth - 2, x, depth, (60, 140, 55))
        c.rect(0, 0, CELL - 1, 1, (150, 225, 110))
    return c


def stone():
    c = Canvas(CELL, CELL, (150, 150, 165))
    c.rect(0, 0, CELL - 1, 2, (195, 195, 210))
    c.rect(0, 0, 2, CELL - 1, (180, 180, 195))
    c.rect(0, CELL - 3, CELL - 1, CELL - 1, (105, 105, 125))
    c.rect(CELL - 3, 0, CELL - 1, CELL - 1, (115, 115, 135))
    c.rect(0, 15, CELL - 1, 16, (115, 115, 135))
    c.rect(15, 0, 16, 15, (115, 115, 135))
    c.rect(8, 16, 9, CELL - 1, (115, 115, 135))
    c.rect(24, 16, 25, CELL - 1, (115, 115, 135))
    return c


def sky():
    c = Canvas(256, 512)
    for y in range(512):
        c.rect(0, y, 255, y, mix((95, 160, 235), (205, 235, 250), y / 511))
    for cx, cy, s in ((60, 90, 1.0), (190, 200, 0.8), (120, 330, 0.6)):
        for dx, dy, r in ((-18, 4, 14), (0, -4, 18), (18, 2, 13), (34, 6, 9), (-30, 8, 8)):
            c.ellipse(cx + dx * s, cy + dy * s, r * s * 1.3, r * s, (250, 252, 255))
        c.rect(int(cx - 38 * s), int(cy + 8 * s), int(cx + 42 * s), int(cy + 12 * s), (250, 252, 255))
    return c


def hills():
    c = Canvas(512, 200, KEY)
    def top(x, base, height, phase):
        return base - height * (0.5 + 0.3 * math.sin(x / 512 * 2 * math.pi * 2 + phase)
                                + 0.2 * math.sin(x / 512 * 2 * math.pi * 5 + phase * 2))

    for base, height, colour, phase in ((60, 50, (150, 195, 200), 0.0), (110, 45, (110, 175, 120), 1.7)):
        for x in range(512):
            c.rect(x, int(top(x, base, height, phase)), x, 198, colour)
    # A few round trees on the nearer hills.
    for tx in (70, 200, 330, 440):
        ground = int(top(tx, 110, 45, 1.7)) + 6
        c.rect(tx - 1, ground - 14, tx + 1, ground, (95, 85, 70))
        c.ellipse(tx, ground - 20, 9, 11, (75, 145, 90))
        c.ellipse(tx - 3, ground - 24, 4, 4, (100, 170, 110))
    return c


def tufts():
    c = Canvas(96, 24, KEY)
    noise = Dither(7)
    for i in range(16):
        x = 3 + i * 6 + noise.below(3)
        h = 8 + noise.below(12)
        c.polygon([(x - 3, 23), (x + noise.below(5) - 2, 23 - h), (x + 3, 23)],
                  (70, 160, 60) if i % 2 else (95, 185, 75))
    for x in (20, 61, 85):
        c.ellipse(x, 10, 3, 3, (255, 230, 90) if x != 61 else (255, 255, 255))
        c.set(x, 10, (240, 140, 60))
    c.rect(0, 23, 95, 23, KEY)
    return c


# --- sounds and music -------------------------------------------------------------------


def sounds():
    folder = FOLDER / 'sounds'
    save_wav(folder / 'snd_jump.wav', tone([(330, 0.14)], 0.35, 'square', sweep=1.2, decay=8))
    save_wav(folder / 'snd_acorn.wav', tone([(988, 0.06), (1319, 0.14)], 0.3, 'square', decay=10))
    save_wav(folder / 'snd_stomp.wav', tone([(220, 0.12)], 0.5, 'triangle', sweep=-1.5, decay=12))
    save_wav(folder / 'snd_hurt.wav',
             tone([(0, 0.08)], 0.35, decay=20) + tone([(440, 0.3)], 0.35, 'square', sweep=-2, decay=5))
    save_wav(folder / 'snd_goal.wav', tone([(523, 0.1), (659, 0.1), (784, 0.1), (1047, 0.35)],
                                          0.3, 'square', decay=3))
    melody = [('E5', .5), ('G5', .5), ('C6', 1), ('B5', .5), ('G5', .5), ('E5', 1),
              ('F5', .5), ('A5', .5), ('C6', .5), ('A5', .5), ('G5', 2),
              ('E5', .5), ('G5', .5), ('C6', 1), ('D6', .5), ('C6', .5), ('A5', 1),
              ('G5', .5), ('F5', .5), ('E5', .5), ('D5', .5), ('C5', 2)]
    bass = []
    for root in ('C3', 'F3', 'A2', 'G2', 'C3', 'F3', 'G2', 'C3'):
        bass += [(root, .5), (None, .5), (root, .5), (None, .5)]
    chords = []
    for chord in (['E4', 'G4', 'C5'], ['F4', 'A4', 'C5'], ['E4', 'A4', 'C5'], ['D4', 'G4', 'B4'],
                  ['E4', 'G4', 'C5'], ['F4', 'A4', 'C5'], ['D4', 'G4', 'B4'], ['E4', 'G4', 'C5']):
        chords += [(None, 1), (chord, 1)]
    save_midi(folder / 'snd_music.mid', 132,
              [track(0, 72, melody * 2, 80), track(1, 33, bass * 2, 95), track(2, 4, chords * 2, 55)])


# --- levels -----------------------------------------------------------------------------

# # earth (grass grows on top of it), = stone, o acorn, ^ spikes, e beetle, P start, F goal,
# s the signpost with the keys.
LEVEL_1 = [
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    ".............................o.o................",
    "............................====................",
    "...............o.o.o............................",
    "..............=====.....====........o.o.........",
    "..P..s...o.o.................o.o.......e.....F..",
    "#################...#####^^^######...###########",
]
LEVEL_1.append(LEVEL_1[-1].replace('^', '#'))

LEVEL_2 = [
    "........................................................",
    "........................................................",
    "........................................................",
    "..................................o.o...................",
    ".................................=====..................",
    "...........................o.o..........o.o.............",
    "..........................====.........=====............",
    ".....................o.o................................",
    "....................====...........................o....",
    "...............o.o........................e.......===...",
    "..............====.....................=========........",
    ".........o.o............................................",
    "........====............................................",
    "..P.........................e.o.o.o.....o.o..........F..",
    "##############^^^####...############^^^#########...#####",
]
LEVEL_2.append(LEVEL_2[-1].replace('^', '#'))


def level_instances(rows):
    """Instances from a level map, plus the hero, the goal and the signpost."""
    instances = []
    height = len(rows)
    for row, line in enumerate(rows):
        for col, ch in enumerate(line):
            x, y = col * CELL, row * CELL
            if ch == '#':
                above = row > 0 and rows[row - 1][col] == '#'
                instances.append((x, y, 'obj_dirt' if above else 'obj_grass'))
            elif ch == '=':
                instances.append((x, y, 'obj_stone'))
            elif ch == 'o':
                instances.append((x + 8, y + 8, 'obj_acorn'))
            elif ch == '^':
                instances.append((x, y + 16, 'obj_spikes'))
            elif ch == 'e':
                instances.append((x + 16, y + CELL - 1, 'obj_beetle'))
            elif ch == 'P':
                instances.append((x + 16, y + CELL - 1, 'obj_hero'))
            elif ch == 'F':
                instances.append((x + 8, y + CELL - 64, 'obj_goal'))
            elif ch == 's':
                instances.append((x - 4, y - 8, 'obj_sign'))
    assert all(len(line) == len(rows[0]) for line in rows), 'ragged level'
    return instances, len(rows[0]) * CELL, height * CELL


def room(project, name, caption, rows):
    instances, width, height = level_instances(rows)
    instances.append((0, 0, 'obj_hud'))
    view = {'Visible': True, 'Left': 0, 'Top': height - 384, 'Width': 512, 'Height': 384,
            'HBorder': 200, 'VBorder': 120, 'Object': project.index('objects', 'obj_hero')}
    layers = [
        {'Visible': True, 'Index': 0, 'HTiled': True, 'VTiled': False},
        {'Visible': True, 'Index': 1, 'HTiled': True, 'VTiled': False, 'Y': height - 200},
        {'Visible': True, 'Foreground': True, 'Index': 2, 'HTiled': True, 'VTiled': False,
         'Y': height - 22},
    ]
    project.room(name, caption, width, height, 30, layers, [view], instances)


def main():
    p = Project(FOLDER)
    p.sprite('spr_grass', [ground(True, 3)], transparent=False)
    p.sprite('spr_dirt', [ground(False, 5)], transparent=False)
    p.sprite('spr_stone', [stone()], transparent=False)
    frames = [hero(0), hero(1), hero(0).mirrored(), hero(1).mirrored(), hero(2), hero(2).mirrored()]
    for f in frames[2:4] + frames[5:]:
        f.set(0, 27, KEY)
    p.sprite('spr_hero', frames, origin=(14, 27), box=(6, 6, 21, 27))
    beetles = [beetle(0), beetle(1), beetle(0).mirrored(), beetle(1).mirrored()]
    p.sprite('spr_beetle', beetles, origin=(14, 19), box=(2, 6, 25, 19))
    p.sprite('spr_squash', [squashed()], origin=(14, 19))
    p.sprite('spr_acorn', [acorn(0), acorn(0), acorn(1), acorn(0)], box=(2, 1, 13, 17))
    p.sprite('spr_sparkle', [sparkle(i) for i in range(4)], origin=(12, 12))
    p.sprite('spr_spikes', [spikes()], box=(2, 6, 29, 15))
    p.sprite('spr_flag', [flag(0), flag(1)], box=(4, 4, 30, 63))
    p.sprite('spr_sign', [sign()])
    p.sprite('spr_heart', [heart()])

    p.background('bg_sky', sky())
    p.background('bg_hills', hills(), transparent=True)
    p.background('bg_tufts', tufts(), transparent=True)

    sounds()
    for name in ('snd_jump', 'snd_acorn', 'snd_stomp', 'snd_hurt', 'snd_goal'):
        p.sound(name, 0, '.wav')
    p.sound('snd_music', 1, '.mid')

    p.script('scr_hurt')

    p.object('obj_grass', 'spr_grass', solid=True)
    p.object('obj_dirt', 'spr_dirt', solid=True)
    p.object('obj_stone', 'spr_stone', solid=True)
    p.object('obj_hero', 'spr_hero', depth=-10, events=[
        ('create', 0), ('step', 0), ('keyboard', 32), ('keyboard', 37), ('keyboard', 38),
        ('keyboard', 39), ('collision', 'obj_acorn'), ('collision', 'obj_spikes'),
        ('collision', 'obj_beetle'), ('collision', 'obj_goal')])
    p.object('obj_acorn', 'spr_acorn', events=[('create', 0)])
    p.object('obj_spikes', 'spr_spikes', depth=5)
    p.object('obj_beetle', 'spr_beetle', depth=-5, events=[('create', 0), ('step', 0)])
    p.object('obj_goal', 'spr_flag', depth=5, events=[('create', 0)])
    p.object('obj_sparkle', 'spr_sparkle', depth=-20, events=[('create', 0), ('other', 7)])
    p.object('obj_squash', 'spr_squash', depth=-5, events=[('create', 0), ('alarm', 0)])
    p.object('obj_sign', 'spr_sign', depth=8, events=[('draw', 0)])
    p.object('obj_hud', None, depth=-1000, events=[('step', 0), ('other', 2), ('other', 6), ('draw', 0)])

    room(p, 'room_meadow', 'Acorn Ridge - the meadow', LEVEL_1)
    room(p, 'room_ridge', 'Acorn Ridge - the ridge', LEVEL_2)
    p.write(20261, {'ScoreFontName': 'Arial'}, 'information.rtf')


if __name__ == '__main__':
    main()
