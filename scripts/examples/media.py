"""Small writers for the example games' media: RGB pictures as PNG, synthesized WAV effects
and MIDI music, with nothing beyond the Python standard library.

Pictures are drawn on a `Canvas` of (r, g, b) tuples. Sprites and transparent backgrounds
keep their transparent colour in the bottom-left pixel, as the player takes it from there.
"""

import math
import struct
import zlib
from pathlib import Path


# --- pictures ---------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                self.pixels[y][x] = colour

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, colour)

    def polygon(self, points, colour):
        """Fills a polygon by testing each pixel centre (even-odd rule)."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                px, py, inside = x + 0.5, y + 0.5, False
                for i in range(len(points)):
                    ax, ay = points[i]
                    bx, by = points[i - 1]
                    if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                        inside = not inside
                if inside:
                    self.set(x, y, colour)

    def art(self, x0, y0, rows, palette):
        """Draws ASCII art: each character a pixel coloured by the palette; '.' is left alone."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != '.':
                    self.set(x0 + dx, y0 + dy, palette[ch])

    def outline(self, background, colour):
        """Paints every background pixel that touches a drawn pixel (4 neighbours)."""
        edge = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] != background:
                    continue
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if self.inside(nx, ny) and self.pixels[ny][nx] not in (background, colour):
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.pixels[y][x] = colour

    def finish(self, key, ink=None):
        """Outlines the drawing with ink (when given) and keeps the transparent colour in the
        bottom-left pixel, where the player takes it from."""
        if ink:
            self.outline(key, ink)
        self.set(0, self.height - 1, key)
        return self

    def mirrored(self):
        copy = Canvas(self.width, self.height)
        copy.pixels = [list(reversed(row)) for row in self.pixels]
        return copy

    def save(self, path):
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9))
        png += chunk(b'IEND', b'')
        path.write_bytes(png)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shade(colour, amount):
    """Lighter for a positive amount, darker for a negative one (-1 to 1)."""
    return mix(colour, (255, 255, 255) if amount > 0 else (0, 0, 0), abs(amount))


class Dither:
    """A repeatable pseudo-random sequence, so that the pictures come out the same each time."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        self.state ^= (self.state << 13) & 0xFFFFFFFF
        self.state ^= self.state >> 17
        self.state ^= (self.state << 5) & 0xFFFFFFFF
        return self.state

    def below(self, n):
        return self.next() % n


# --- sounds -----------------------------------------------------------------------------

RATE = 22050


def tone(notes, volume=0.5, wave='square', sweep=0.0, decay=6.0):
    """Samples (-1 to 1) of consecutive notes, each (frequency in Hz, seconds). A sweep bends
    each note's pitch by that many octaves over its length; frequency 0 is noise."""
    samples = []
    noise = Dither(12345)
    for frequency, seconds in notes:
        count = int(RATE * seconds)
        phase = 0.0
        for i in range(count):
            t = i / RATE
            f = frequency * 2 ** (sweep * i / count)
            phase += f / RATE
            if frequency == 0:
                value = noise.below(2000) / 1000.0 - 1.0
            elif wave == 'square':
                value = 1.0 if phase % 1.0 < 0.5 else -1.0
            elif wave == 'triangle':
                value = 4 * abs(phase % 1.0 - 0.5) - 1
            else:
                value = math.sin(2 * math.pi * phase)
            envelope = math.exp(-decay * t) * min(1.0, i / 60.0) * min(1.0, (count - i) / 60.0)
            samples.append(value * envelope * volume)
    return samples


def save_wav(path, samples):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    data = b''.join(struct.pack('<h', int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE'
    header += b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, RATE, RATE * 2, 2, 16)
    path.write_bytes(header + b'data' + struct.pack('<I', len(data)) + data)


# --- music ------------------------------------------------------------------------------

NOTE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    """A MIDI note number from a name such as C4, F#3 or Bb5."""
    offset = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        offset, rest = offset + 1, rest[1:]
    elif rest.startswith('b'):
        offset, rest = offset - 1, rest[1:]
    return 12 * (int(rest) + 1) + offset


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(channel, program, notes, velocity=90, division=96):
    """A MIDI track from (note name or None for a rest, length in quarter notes) pairs; a
    note may also be a list of names played together."""
    events = bytes([0, 0xC0 | channel, program])
    wait = 0
    for name, beats in notes:
        ticks = int(beats * division)
        if name is None:
            wait += ticks
            continue
        keys = [pitch(n) for n in (name if isinstance(name, list) else [name])]
        for i, key in enumerate(keys):
            events += _varlen(wait if i == 0 else 0) + bytes([0x90 | channel, key, velocity])
        wait = 0
        for i, key in enumerate(keys):
            events += _varlen(ticks if i == 0 else 0) + bytes([0x80 | channel, key, 0])
    events += _varlen(wait) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(events)) + events


def save_midi(path, tempo_bpm, tracks, division=96):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tempo = int(60_000_000 / tempo_bpm)
    conductor = b'\x00\xff\x51\x03' + tempo.to_bytes(3, 'big') + b'\x00\xff\x2f\x00'
    data = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks) + 1, division)
    data += b'MTrk' + struct.pack('>I', len(conductor)) + conductor
    path.write_bytes(data + b''.join(tracks))
