#!/usr/bin/env python3
"""Makes examples/shooter: its pictures, sounds, music and JSON lists.

The objects' code is hand-written in examples/shooter/actions; run this again after changing
the art or the list of objects: python3 scripts/examples/shooter.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from media import Canvas, Dither, mix, shade, tone, save_wav, track, save_midi  # noqa: E402
from project import Project  # noqa: E402

FOLDER = Path(__file__).resolve().parents[2] / 'examples' / 'shooter'
KEY = (0, 0, 0)              # the transparent colour, kept in every bottom-left pixel
INK = (20, 24, 48)
WIDTH, HEIGHT = 480, 560

# --- pictures ---------------------------------------------------------------------------


def ship(frame):
    c = Canvas(32, 36, KEY)
    flame = [(255, 200, 80), (255, 120, 60)][frame]
    c.polygon([(12, 27), (20, 27), (16, 35 - frame * 3)], flame)
    c.polygon([(2, 26), (10, 14), (12, 27)], (60, 130, 200))     # wings
    c.polygon([(30, 26), (22, 14), (20, 27)], (60, 130, 200))
    c.polygon([(16, 1), (23, 20), (21, 28), (11, 28), (9, 20)], (225, 235, 245))
    c.polygon([(16, 1), (16, 28), (11, 28), (9, 20)], (190, 205, 225))
    c.ellipse(16, 14, 3, 5, (90, 220, 240))
    c.ellipse(15, 12, 1, 2, (220, 255, 255))
    c.rect(3, 24, 4, 27, (240, 90, 80))
    c.rect(27, 24, 28, 27, (240, 90, 80))
    return c.finish(KEY, INK)


def drone(frame):
    c = Canvas(30, 24, KEY)
    body = (110, 210, 110)
    for i, lx in enumerate((6, 12, 18, 24)):
        sway = (1 if (i + frame) % 2 else -1)
        c.rect(lx + sway, 15, lx + sway + 1, 21, shade(body, -0.3))
    c.ellipse(15, 12, 13, 8, body)
    c.ellipse(15, 8, 9, 5, shade(body, 0.3))
    c.ellipse(15, 12, 5, 5, (255, 255, 255))
    c.ellipse(15 + (1 if frame else -1), 12, 2.5, 3, INK)
    return c.finish(KEY, INK)


def stinger(frame):
    c = Canvas(30, 26, KEY)
    body = (230, 90, 110)
    claw = 0 if frame == 0 else 2
    c.ellipse(4, 8 - claw, 4, 5, shade(body, -0.15))
    c.ellipse(26, 8 - claw, 4, 5, shade(body, -0.15))
    c.rect(3, 3 - claw, 5, 6 - claw, KEY)
    c.rect(25, 3 - claw, 27, 6 - claw, KEY)
    c.polygon([(7, 8), (23, 8), (19, 24), (11, 24)], body)
    c.ellipse(15, 10, 9, 6, body)
    c.ellipse(15, 8, 6, 3, shade(body, 0.35))
    c.ellipse(11, 12, 2.5, 2.5, (255, 240, 120))
    c.ellipse(19, 12, 2.5, 2.5, (255, 240, 120))
    c.set(11, 12, INK)
    c.set(19, 12, INK)
    return c.finish(KEY, INK)


def shot():
    c = Canvas(6, 14, KEY)
    c.rect(1, 1, 4, 13, (255, 220, 90))
    c.rect(2, 0, 3, 12, (255, 255, 220))
    return c.finish(KEY)


def bomb(frame):
    c = Canvas(10, 10, KEY)
    c.ellipse(5, 5, 4.5, 4.5, (255, 80, 200) if frame == 0 else (200, 90, 255))
    c.ellipse(5, 5, 2, 2, (255, 230, 255))
    return c.finish(KEY)


def boom(frame):
    c = Canvas(40, 40, KEY)
    r = 5 + frame * 2.6
    outer = mix((255, 140, 50), (110, 100, 120), frame / 5)
    inner = mix((255, 245, 170), (90, 80, 100), frame / 5)
    noise = Dither(frame + 3)
    for i in range(9):
        a = i * 2 * math.pi / 9 + noise.below(100) / 100
        size = r * 0.45 if frame < 4 else 2.5 - (frame - 4)
        c.ellipse(20 + math.cos(a) * r * 0.8, 20 + math.sin(a) * r * 0.8, size, size, outer)
    if frame < 4:
        c.ellipse(20, 20, r * 0.6, r * 0.6, inner)
    for i in range(6):
        a = i * math.pi / 3 + frame
        c.ellipse(20 + math.cos(a) * (r + 4), 20 + math.sin(a) * (r + 4), 1.2, 1.2, (255, 230, 140))
    return c.finish(KEY)


def space():
    c = Canvas(256, 256)
    for y in range(256):
        c.rect(0, y, 255, y, mix((10, 12, 34), (22, 16, 50), 0.5 + 0.5 * math.sin(y / 256 * 2 * math.pi)))
    noise = Dither(99)
    for _ in range(70):
        x, y = noise.below(256), noise.below(256)
        c.set(x, y, mix((60, 70, 120), (160, 170, 220), noise.below(100) / 100))
    # A faint nebula.
    for _ in range(40):
        x, y, r = 60 + noise.below(130), 80 + noise.below(90), 6 + noise.below(14)
        for yy in range(y - r, y + r):
            for xx in range(x - r, x + r):
                if (xx - x) ** 2 + (yy - y) ** 2 < r * r and 0 <= xx < 256 and 0 <= yy < 256:
                    c.set(xx, yy, mix(c.get(xx, yy), (70, 40, 110), 0.12))
    return c


def stars():
    c = Canvas(256, 256, KEY)
    noise = Dither(4242)
    for _ in range(26):
        x, y = 2 + noise.below(252), 2 + noise.below(250)
        bright = (255, 255, 255) if noise.below(3) else (255, 230, 170)
        c.set(x, y, bright)
        if noise.below(4) == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(x + dx, y + dy, mix(bright, (60, 60, 110), 0.5))
    return c.finish(KEY)


# --- sounds and music -------------------------------------------------------------------


def sounds():
    folder = FOLDER / 'sounds'
    save_wav(folder / 'snd_shoot.wav', tone([(1400, 0.09)], 0.22, 'square', sweep=-1.5, decay=18))
    save_wav(folder / 'snd_boom.wav', tone([(0, 0.35)], 0.45, decay=9))
    save_wav(folder / 'snd_hit.wav', tone([(0, 0.12)], 0.5, decay=6) +
             tone([(300, 0.5)], 0.35, 'square', sweep=-2.5, decay=4))
    save_wav(folder / 'snd_wave.wav', tone([(440, 0.08), (554, 0.08), (659, 0.08), (880, 0.25)],
                                          0.25, 'square', decay=4))
    lead = [('A4', .5), ('C5', .5), ('E5', .5), ('A5', .5), ('G5', 1), ('E5', 1),
            ('F5', .5), ('E5', .5), ('D5', .5), ('C5', .5), ('D5', 1), ('E5', 1),
            ('A4', .5), ('C5', .5), ('E5', .5), ('A5', .5), ('B5', 1), ('G5', 1),
            ('A5', .5), ('G5', .5), ('E5', .5), ('D5', .5), ('E5', 2)]
    bass = []
    for root in ('A2', 'A2', 'F2', 'G2', 'A2', 'A2', 'F2', 'E2'):
        bass += [(root, .5), (root, .5), (root[0] + '3', .5), (root, .5)]
    drums = []
    for _ in range(16):
        drums += [('C2', .5), ('F#2', .5), (['D2', 'F#2'], .5), ('F#2', .5)]
    save_midi(folder / 'snd_music.mid', 140,
              [track(0, 81, lead * 2, 70), track(1, 38, bass * 2, 100), track(9, 0, drums, 70)])


def main():
    p = Project(FOLDER)
    p.sprite('spr_ship', [ship(0), ship(1)], origin=(16, 18), box=(6, 4, 25, 27))
    p.sprite('spr_drone', [drone(0), drone(1)], origin=(15, 12), box=(3, 4, 26, 20))
    p.sprite('spr_stinger', [stinger(0), stinger(1)], origin=(15, 13), box=(3, 3, 26, 23))
    p.sprite('spr_shot', [shot()], origin=(3, 7))
    p.sprite('spr_bomb', [bomb(0), bomb(1)], origin=(5, 5), box=(2, 2, 7, 7))
    p.sprite('spr_boom', [boom(i) for i in range(6)], origin=(20, 20))

    p.background('bg_space', space())
    p.background('bg_stars', stars(), transparent=True)

    sounds()
    for name in ('snd_shoot', 'snd_boom', 'snd_hit', 'snd_wave'):
        p.sound(name, 0, '.wav')
    p.sound('snd_music', 1, '.mid')

    p.script('scr_ship_hit')

    p.object('obj_title', None, events=[
        ('create', 0), ('keyboard', 13), ('keyboard', 27), ('other', 2), ('draw', 0)])
    p.object('obj_ship', 'spr_ship', depth=-10, events=[
        ('create', 0), ('alarm', 0), ('step', 0), ('keyboard', 32), ('keyboard', 37),
        ('keyboard', 38), ('keyboard', 39), ('keyboard', 40), ('collision', 'obj_alien'),
        ('collision', 'obj_bomb')])
    p.object('obj_shot', 'spr_shot', events=[('create', 0), ('collision', 'obj_alien'), ('other', 0)])
    p.object('obj_alien', 'spr_drone', events=[('alarm', 0)])
    p.object('obj_bomb', 'spr_bomb', depth=-5, events=[('create', 0), ('other', 0)])
    p.object('obj_boom', 'spr_boom', depth=-20, events=[('create', 0), ('other', 7)])
    p.object('obj_control', None, depth=-1000, events=[
        ('create', 0), ('alarm', 0), ('alarm', 1), ('step', 0), ('keyboard', 27), ('other', 6),
        ('draw', 0)])

    layers = [{'Visible': True, 'Index': 0, 'VSpeed': 1},
              {'Visible': True, 'Index': 1, 'VSpeed': 3}]
    p.room('room_title', 'Nebula Watch', WIDTH, HEIGHT, 30, layers, instances=[(0, 0, 'obj_title')])
    p.room('room_play', 'Nebula Watch', WIDTH, HEIGHT, 30, layers,
           instances=[(WIDTH // 2, HEIGHT - 40, 'obj_ship'), (0, 0, 'obj_control')])
    # Esc is the game's own: it leaves a game for the title, and the title asks before quitting.
    p.write(20262, {'KeyEscapeEnds': False, 'ScoreFontName': 'Arial', 'ScoreBackColor': 3153936,
                    'ScoreOtherColor': 16777215, 'ScoreNewColor': 5296639}, 'information.rtf')


if __name__ == '__main__':
    main()
