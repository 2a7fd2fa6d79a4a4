#!/usr/bin/env python3
"""Finds the analog clock's dial in a grey screenshot (binary PGM) and tells
whether its hands point at one of the given local times.

Usage: clock_hands.py SHOT.pgm HH:MM [HH:MM ...]

The dial is found by its shape, not by where it is expected: the four hour
marks at 12, 3, 6 and 9 stand out in the text colour 72 pixels from the
centre, the five-minute marks between them in half of it, and the ring
between the marks is empty. The hands are then read along their lines: the
minute hand alone reaches 50 to 62 pixels out, the hour hand 20 to 40.
Exit status 0 when the hands match one of the times, 1 otherwise."""
import math
import sys

TICK_RADIUS = 72  # the centre of the long marks (diameter / 2 - 12 at 168)
MINUTE_REACH = range(50, 63, 2)  # only the minute hand (0.4 * 168 long)
HOUR_REACH = range(20, 41, 2)  # the hour hand (0.27 * 168), shared with the minute hand


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5" or int(fields[3]) > 255:
        sys.exit("not an 8-bit binary PGM: " + path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1 : pos + 1 + width * height]


class Shot:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_pgm(path)
        sample = sorted(self.pixels[::7])
        self.background = sample[len(sample) // 2]
        peak = max(abs(p - self.background) for p in self.pixels)
        # Full text colour against the background, and a fifth of it.
        self.strong = peak * 0.5
        self.faint = peak * 0.2

    def contrast(self, x, y):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            return abs(self.pixels[y * self.width + x] - self.background)
        return 0

    def along(self, cx, cy, degrees, radius):
        a = math.radians(degrees)
        return self.contrast(cx + radius * math.sin(a), cy - radius * math.cos(a))


def dial_score(shot, cx, cy):
    """How well a dial centred at (cx, cy) explains the marks; None when it cannot be one."""
    score = 0
    for degrees in range(0, 360, 30):
        c = shot.along(cx, cy, degrees, TICK_RADIUS)
        if c < (shot.strong if degrees % 90 == 0 else shot.faint):
            return None
        score += c
    for degrees in range(3, 360, 30):
        if shot.along(cx, cy, degrees, TICK_RADIUS) >= shot.faint:
            return None
    return score


def find_dials(shot):
    found = {}
    for y in range(shot.height):
        row = y * shot.width
        for x in range(shot.width):
            if abs(shot.pixels[row + x] - shot.background) < shot.strong:
                continue
            # (x, y) as a point of the mark at 12.
            cx, cy = x, y + TICK_RADIUS
            score = dial_score(shot, cx, cy)
            if score is not None:
                found[(cx, cy)] = score
    # Neighbouring centres are the same dial: keep the best of each.
    dials = []
    for centre, score in sorted(found.items(), key=lambda item: -item[1]):
        if all(math.dist(centre, other) > 20 for other, _ in dials):
            dials.append((centre, score))
    return [centre for centre, _ in dials]


def hand_lit(shot, cx, cy, degrees, reach):
    return all(shot.along(cx, cy, degrees, r) >= shot.strong * 0.6 for r in reach)


def hand_absent(shot, cx, cy, degrees, reach):
    return all(shot.along(cx, cy, degrees, r) < shot.faint for r in reach)


def reads(shot, cx, cy, hour, minute):
    minute_angle = minute * 6.0
    hour_angle = (hour % 12) * 30.0 + minute * 0.5
    if not hand_lit(shot, cx, cy, minute_angle, MINUTE_REACH):
        return False
    if not hand_lit(shot, cx, cy, hour_angle, HOUR_REACH):
        return False
    # Nothing where the hands would be a few minutes off.
    for off in (-20, 20):
        if not hand_absent(shot, cx, cy, minute_angle + off, MINUTE_REACH):
            return False
        wrong_hour = hour_angle + 2 * off
        near_minute = abs((wrong_hour - minute_angle + 180) % 360 - 180) < 15
        if not near_minute and not hand_absent(shot, cx, cy, wrong_hour, HOUR_REACH):
            return False
    return True


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    shot = Shot(sys.argv[1])
    times = [tuple(int(part) for part in t.split(":")) for t in sys.argv[2:]]
    dials = find_dials(shot)
    if not dials:
        print("no dial found")
        return 1
    for cx, cy in dials:
        for hour, minute in times:
            if reads(shot, cx, cy, hour, minute):
                print("dial at %d,%d reads %d:%02d" % (cx, cy, hour, minute))
                return 0
    print("dials at %s read none of %s" % (dials, sys.argv[2:]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
