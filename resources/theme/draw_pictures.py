#!/usr/bin/env python3
"""Draws the main window's theme pictures as PNG files beside this script.

Pictures ending in 1 belong to the light theme, those ending in 2 to the dark
one. Only the standard library is used: shapes are rasterised with 4x4
supersampling and written with zlib.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling per axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied

    def shape(self, inside, colour):
        """Paints colour where inside(x, y) holds, x and y in pixels."""
        r, g, b, a = [c / 255.0 for c in colour]
        for py in range(self.h):
            for px in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    cov = a * hits / (SS * SS)
                    p = self.px[py * self.w + px]
                    for i, c in enumerate((r, g, b)):
                        p[i] = c * cov + p[i] * (1 - cov)
                    p[3] = cov + p[3] * (1 - cov)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        self.shape(inside, colour)

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, width, colour, gap=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r - width <= d <= r):
                return False
            if gap is not None:
                ang = math.degrees(math.atan2(x - cx, cy - y)) % 360
                return not (ang < gap or ang > 360 - gap)
            return True
        self.shape(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        self.shape(inside, colour)

    def triangle(self, pts, colour):
        (ax, ay), (bx, by), (cx, cy) = pts

        def side(px, py, qx, qy, x, y):
            return (qx - px) * (y - py) - (qy - py) * (x - px)

        def inside(x, y):
            s1 = side(ax, ay, bx, by, x, y)
            s2 = side(bx, by, cx, cy, x, y)
            s3 = side(cx, cy, ax, ay, x, y)
            return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
        self.shape(inside, colour)

    def save(self, name):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(int(round(min(1.0, v) * 255)) for v in (r, g, b, a))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)


# Palette per theme: (accent, foreground, muted, background)
THEMES = {
    "1": ((0, 21, 223, 255), (45, 45, 45, 255), (150, 150, 150, 255), (241, 241, 241, 255)),
    "2": ((0, 150, 255, 255), (230, 230, 230, 255), (120, 120, 120, 255), (40, 40, 44, 255)),
}


def cheque(c, fg, accent, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, fg, radius=2)
    c.rect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, (255, 255, 255, 255), radius=1.5)
    h = y1 - y0
    c.line(x0 + 4, y0 + h * 0.38, x1 - 4, y0 + h * 0.38, 1.5, accent)
    c.line(x0 + 4, y0 + h * 0.62, x1 - 10, y0 + h * 0.62, 1.5, fg)
    c.rect(x1 - 9, y0 + h * 0.55, x1 - 4, y0 + h * 0.75, accent)


def menu_icon(area, colour, c):
    """A 32x32 picture of one menu area."""
    if area == "Desktop":
        c.rect(4, 6, 28, 22, colour, radius=2)
        c.rect(7, 9, 25, 19, (0, 0, 0, 0))
        c.rect(14, 22, 18, 26, colour)
        c.rect(10, 26, 22, 28, colour, radius=1)
    elif area == "BaseInfo":
        for y in (7, 14, 21):
            c.rect(6, y, 26, y + 4.5, colour, radius=2)
    elif area == "Operations":
        c.ring(16, 16, 11, 3.5, colour)
        for k in range(8):
            a = math.radians(k * 45)
            c.line(16 + 9 * math.sin(a), 16 - 9 * math.cos(a), 16 + 14 * math.sin(a),
                   16 - 14 * math.cos(a), 3.5, colour)
        c.circle(16, 16, 3.5, colour)
    elif area == "Report":
        c.rect(7, 4, 25, 28, colour, radius=2)
        c.rect(9, 6, 23, 26, (255, 255, 255, 255), radius=1)
        for i, top in enumerate((16, 12, 19)):
            c.rect(11 + i * 4, top, 13.5 + i * 4, 24, colour)
    elif area == "Tarkeen":
        cheque(c, colour, colour, 2, 8, 30, 24)
    elif area == "SMS":
        c.rect(4, 6, 28, 22, colour, radius=4)
        c.triangle(((9, 21), (15, 21), (8, 28)), colour)
        for x in (10, 16, 22):
            c.circle(x, 14, 1.8, (255, 255, 255, 255))
    elif area == "Tools":
        c.line(8, 24, 20, 12, 4, colour)
        c.ring(22, 10, 6, 3, colour, gap=40)
    elif area == "Help":
        c.ring(16, 16, 12, 3, colour)
        c.ring(16, 13, 4.5, 2.5, colour, gap=None)
        c.rect(14.8, 17, 17.2, 21, colour)
        c.circle(16, 24, 1.7, colour)


def draw(suffix, palette):
    accent, fg, muted, back = palette

    c = Canvas(96, 48)
    cheque(c, fg, accent, 4, 8, 92, 40)
    c.save("Logo_Tarkeen" + suffix)
    for i, shade in enumerate((accent, fg, muted), start=1):
        c = Canvas(48, 48)
        c.circle(24, 24, 20, shade)
        c.rect(16, 16, 32, 32, back, radius=3)
        c.save("Logo_Other%d%s" % (i, suffix))

    c = Canvas(16, 32)
    c.triangle(((4, 6), (4, 26), (13, 16)), fg)
    c.save("Slider_Right" + suffix)
    c = Canvas(16, 32)
    c.triangle(((12, 6), (12, 26), (3, 16)), fg)
    c.save("Slider_Left" + suffix)

    for name, colour in (("PowerIcon", back), ("PowerIcon_Down", (255, 255, 255, 255))):
        c = Canvas(24, 24)
        c.ring(12, 13, 9, 2.5, colour, gap=35)
        c.line(12, 3, 12, 12, 2.5, colour)
        c.save(name + suffix)
    for name, colour in (("ThemeIcon", back), ("ThemeIcon_Down", (255, 255, 255, 255))):
        c = Canvas(24, 24)
        c.ring(12, 12, 10, 2.5, colour)
        c.shape(lambda x, y: x <= 12 and (x - 12) ** 2 + (y - 12) ** 2 <= 64, colour)
        c.save(name + suffix)

    for area in ("Desktop", "BaseInfo", "Operations", "Report", "Tarkeen", "SMS", "Tools", "Help"):
        for state, colour in (("Active", accent), ("Inactive", muted), ("Over", fg)):
            c = Canvas(32, 32)
            menu_icon(area, colour, c)
            c.save("Menu_%s_%s%s" % (area, state, suffix))


def company_pictures():
    c = Canvas(96, 96)
    c.rect(2, 2, 94, 94, (200, 200, 200, 255), radius=8)
    c.rect(5, 5, 91, 91, (245, 245, 245, 255), radius=6)
    c.rect(30, 28, 66, 76, (170, 170, 170, 255), radius=2)
    for y in (34, 46, 58):
        for x in (35, 51):
            c.rect(x, y, x + 10, y + 7, (245, 245, 245, 255))
    c.save("CompanyLogo_Empty")
    c = Canvas(104, 104)
    c.rect(0, 0, 104, 104, (255, 255, 255, 255), radius=10)
    c.rect(0, 0, 104, 104, (0, 0, 0, 40), radius=10)
    c.rect(2, 2, 102, 102, (255, 255, 255, 255), radius=9)
    c.save("CompanyLogo_Back")


if __name__ == "__main__":
    for suffix, palette in THEMES.items():
        draw(suffix, palette)
    company_pictures()
