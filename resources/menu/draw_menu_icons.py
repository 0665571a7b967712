#!/usr/bin/env python3
"""Draws the icons of the main window's menu items as PNG files beside this script.

Each icon is a coloured tile with a white figure, so it reads on the light and the
dark theme alike. The canvas of the theme pictures is reused.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "draw_pictures", os.path.join(HERE, "..", "theme", "draw_pictures.py"))
_pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_pictures)
_pictures.HERE = HERE
Canvas = _pictures.Canvas

W = (255, 255, 255, 255)
T = (0, 0, 0, 0)
TILES = {0: (46, 125, 50, 255), 1: (94, 53, 177, 255), 2: (21, 101, 192, 255)}


def doc(c, x0=14, y0=9, x1=34, y1=39):
    c.rect(x0, y0, x1, y1, W, radius=2)
    for k in range(4):
        y = y0 + 7 + k * 5
        if y < y1 - 4:
            c.line(x0 + 4, y, x1 - 4 - (k % 2) * 5, y, 1.6, TILES[2])


def cheque(c, x0, y0, x1, y1, tile):
    c.rect(x0, y0, x1, y1, W, radius=2)
    h = y1 - y0
    c.line(x0 + 3, y0 + h * 0.4, x1 - 3, y0 + h * 0.4, 1.6, tile)
    c.line(x0 + 3, y0 + h * 0.68, x1 - 9, y0 + h * 0.68, 1.6, tile)
    c.rect(x1 - 7, y0 + h * 0.58, x1 - 3, y0 + h * 0.8, tile)


def arrow(c, x, y0, y1, colour, width=3.0):
    c.line(x, y0, x, y1, width, colour)
    d = 5 if y1 > y0 else -5
    c.triangle(((x - 5, y1 - d), (x + 5, y1 - d), (x, y1 + d * 0.4)), colour)


def cylinder(c, x0, y0, x1, y1, colour):
    c.rect(x0, y0 + 3, x1, y1 - 3, colour)
    c.shape(lambda x, y: ((x - (x0 + x1) / 2) / ((x1 - x0) / 2)) ** 2 + ((y - y0 - 3) / 3.5) ** 2 <= 1, colour)
    c.shape(lambda x, y: ((x - (x0 + x1) / 2) / ((x1 - x0) / 2)) ** 2 + ((y - y1 + 3) / 3.5) ** 2 <= 1, colour)


def globe(c, cx, cy, r):
    c.ring(cx, cy, r, 2.4, W)
    c.line(cx - r, cy, cx + r, cy, 2, W)
    c.shape(lambda x, y: abs(((x - cx) / (r * 0.45)) ** 2 + ((y - cy) / r) ** 2 - 1) < 0.22, W)


def figure(cid, c, tile):
    if cid == 501:
        c.ring(24, 24, 15, 3, W)
        c.ring(24, 20, 5, 2.6, W, gap=70)
        c.rect(22.7, 24, 25.3, 29, W)
        c.circle(24, 33, 1.9, W)
    elif cid == 502:
        c.ring(24, 24, 13, 3.2, W, gap=40)
        c.triangle(((29, 6), (36, 13), (27, 15)), W)
    elif cid == 504:
        c.rect(8, 11, 27, 26, W, radius=2)
        c.rect(21, 20, 40, 35, W, radius=2)
        c.rect(23.5, 22.5, 37.5, 32.5, tile)
    elif cid == 505:
        c.circle(24, 13, 3, W)
        c.rect(21, 19, 27, 37, W, radius=1.5)
    elif cid == 506:
        globe(c, 24, 24, 14)
    elif cid == 507:
        c.ring(24, 26, 12, 3, W, gap=38)
        c.line(24, 9, 24, 25, 3, W)
    elif cid == 401:
        c.ring(24, 24, 10, 4, W)
        for k in range(8):
            a = math.radians(k * 45)
            c.line(24 + 9 * math.sin(a), 24 - 9 * math.cos(a), 24 + 15 * math.sin(a),
                   24 - 15 * math.cos(a), 4, W)
    elif cid == 402:
        cylinder(c, 10, 8, 30, 36, W)
        arrow(c, 36, 14, 36, W)
    elif cid == 403:
        cylinder(c, 10, 12, 30, 40, W)
        arrow(c, 36, 38, 12, W)
    elif cid == 404:
        cylinder(c, 10, 8, 30, 40, W)
        c.triangle(((24, 14), (15, 27), (21, 27)), tile)
        c.triangle(((19, 34), (26, 23), (20, 23)), tile)
    elif cid == 405:
        c.rect(13, 9, 35, 39, W, radius=1)
        for y in (13, 20, 27):
            for x in (17, 26):
                c.rect(x, y, x + 5, y + 4, tile)
        c.rect(21, 33, 27, 39, tile)
    elif cid == 408:
        c.rect(12, 8, 36, 40, W, radius=3)
        c.rect(12, 8, 16, 40, (220, 220, 220, 255), radius=2)
        c.circle(26, 20, 4, tile)
        c.rect(19, 27, 33, 32, tile, radius=2.5)
    elif cid == 301:
        for k in range(3):
            cheque(c, 8 + k * 2, 10 + k * 7, 34 + k * 2, 24 + k * 7, tile)
    elif cid == 302:
        cheque(c, 6, 14, 42, 34, tile)
    elif cid == 315:
        for k in range(3):
            cheque(c, 6 + k * 3, 8 + k * 6, 36 + k * 3, 24 + k * 6, tile)
    elif cid == 303:
        doc(c)
        c.rect(24, 30, 38, 40, W, radius=1)
        c.line(27, 35, 35, 35, 1.6, tile)
    elif cid in (304, 312):
        doc(c, 10, 9, 30, 39)
        if cid == 304:
            arrow(c, 37, 12, 36, W)
        else:
            arrow(c, 37, 38, 12, W)
    elif cid == 310:
        doc(c, 10, 9, 30, 39)
        c.circle(34, 32, 7, (255, 200, 40, 255))
        c.ring(34, 32, 7, 1.5, W)
    elif cid == 305:
        cheque(c, 5, 10, 37, 28, tile)
        c.line(18, 40, 40, 18, 3.5, W)
        c.triangle(((16, 42), (18, 36), (22, 40)), W)
    elif cid == 306:
        c.rect(7, 12, 41, 36, W, radius=3)
        c.rect(7, 17, 41, 22, tile)
        c.rect(11, 27, 22, 31, tile, radius=1)
    elif cid == 307:
        for k, w in enumerate((28, 22, 28, 16)):
            c.line(38 - w, 13 + k * 7.5, 38, 13 + k * 7.5, 3, W)
    elif cid == 308:
        globe(c, 20, 22, 12)
        arrow(c, 37, 18, 40, W)
    elif cid == 309:
        doc(c)
        c.ring(28, 32, 6, 2, (255, 200, 40, 255))
    elif cid == 311:
        doc(c, 8, 7, 30, 41)
        cheque(c, 20, 22, 42, 36, tile)
    elif cid == 313:
        c.rect(9, 11, 39, 39, W, radius=3)
        c.rect(9, 11, 39, 17, (220, 220, 220, 255), radius=3)
        for r in range(3):
            for k in range(4):
                c.rect(12 + k * 7, 20 + r * 6, 16 + k * 7, 24 + r * 6, tile)
    elif cid == 314:
        for k in range(3):
            c.circle(18 + k * 6, 32 - k * 7, 8, (255, 200, 40, 255))
            c.ring(18 + k * 6, 32 - k * 7, 8, 1.5, W)


COMMANDS = {0: (501, 502, 504, 505, 506, 507), 1: (401, 402, 403, 405, 408, 404),
            2: (301, 302, 315, 303, 304, 312, 310, 305, 306, 307, 308, 309, 311, 313, 314)}

if __name__ == "__main__":
    for menu, ids in COMMANDS.items():
        for cid in ids:
            c = Canvas(48, 48)
            c.rect(1, 1, 47, 47, TILES[menu], radius=9)
            figure(cid, c, TILES[menu])
            c.save("Command_%d" % cid)
