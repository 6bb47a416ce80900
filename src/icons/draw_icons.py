#!/usr/bin/env python3
"""Draws Quillset's own XPM images and writes them as C++ sources.

Run from anywhere: python3 src/icons/draw_icons.py
It rewrites toolbar_icons.cpp, message_icons.cpp, macro_icons.cpp and
product_icon.cpp next to this script. The pictures are plain geometry, so a
changed picture is a changed function here, never a hand-edited XPM.
"""

import math
import os

GREY = "#888888"
GREY_LIGHT = "#929292"
ORANGE = "#F38337"


class Canvas:
    """A grid of colours; None is transparent."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]

    def paint(self, inside, color):
        """Sets every pixel whose centre satisfies inside(x, y)."""
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = color

    def rect(self, x0, y0, x1, y1, color):
        self.paint(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color)

    def frame(self, x0, y0, x1, y1, width, color):
        self.rect(x0, y0, x1, y0 + width, color)
        self.rect(x0, y1 - width, x1, y1, color)
        self.rect(x0, y0, x0 + width, y1, color)
        self.rect(x1 - width, y0, x1, y1, color)

    def segment(self, ax, ay, bx, by, width, color):
        self.paint(lambda x, y: segment_distance(x, y, ax, ay, bx, by) <= width / 2, color)

    def polygon(self, points, color):
        self.paint(lambda x, y: inside_polygon(x, y, points), color)

    def plus(self, cx, cy, arm, width, color):
        self.rect(cx - arm, cy - width / 2, cx + arm, cy + width / 2, color)
        self.rect(cx - width / 2, cy - arm, cx + width / 2, cy + arm, color)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# --- toolbar, 48 x 48 -------------------------------------------------------

def open_icon():
    c = Canvas(48)
    c.frame(5, 14, 43, 38, 2, GREY)           # the folder body
    c.frame(5, 9, 20, 16, 2, GREY)            # its tab on the left
    c.rect(7, 14, 18, 16, None)               # tab opens into the body
    return c


def tray(c, dx, dy, color):
    """An open tray: sides and bottom, a top edge with a gap in the middle."""
    c.rect(8 + dx, 40 + dy, 40 + dx, 42 + dy, color)
    c.rect(8 + dx, 20 + dy, 10 + dx, 42 + dy, color)
    c.rect(38 + dx, 20 + dy, 40 + dx, 42 + dy, color)
    c.rect(8 + dx, 20 + dy, 18 + dx, 22 + dy, color)
    c.rect(30 + dx, 20 + dy, 40 + dx, 22 + dy, color)


def down_arrow(c):
    c.rect(22, 4, 26, 26, ORANGE)
    c.polygon([(15, 23), (33, 23), (24, 34)], ORANGE)


def save_icon():
    c = Canvas(48)
    tray(c, 0, 0, GREY)
    down_arrow(c)
    return c


def save_as_icon():
    c = Canvas(48)
    tray(c, -5, 4, GREY)                      # the second tray, behind
    c.rect(8, 18, 40, 40, None)               # the front tray hides it
    tray(c, 0, -2, GREY_LIGHT)
    down_arrow(c)
    return c


def information_icon():
    c = Canvas(48)
    c.frame(7, 7, 41, 41, 2, GREY)
    c.rect(22, 14, 26, 18, GREY)              # the dot of the i
    c.rect(22, 21, 26, 34, GREY)              # its stem
    c.rect(19, 21, 22, 23, GREY)
    c.rect(19, 32, 29, 34, GREY)
    return c


def add_column_icon(rectangle_right):
    c = Canvas(48)
    if rectangle_right:
        c.frame(26, 5, 40, 43, 2, GREY)
        c.plus(14, 24, 8, 4, GREY)
    else:
        c.frame(8, 5, 22, 43, 2, GREY)
        c.plus(34, 24, 8, 4, GREY)
    return c


def add_row_icon(rectangle_below):
    c = Canvas(48)
    if rectangle_below:
        c.frame(5, 26, 43, 40, 2, GREY)
        c.rect(19, 24, 29, 28, None)          # the plus cuts into the edge
        c.plus(24, 22, 8, 4, GREY)
    else:
        c.frame(5, 8, 43, 22, 2, GREY)
        c.rect(19, 20, 29, 24, None)
        c.plus(24, 26, 8, 4, GREY)
    return c


def delete_column_icon():
    c = Canvas(48)
    c.frame(17, 5, 31, 43, 2, GREY)
    c.rect(10, 22, 38, 26, ORANGE)
    return c


def delete_row_icon():
    c = Canvas(48)
    c.frame(5, 17, 43, 31, 2, GREY)
    c.rect(14, 22, 34, 26, ORANGE)
    return c


# --- message windows and macro window, 96 x 96 ------------------------------

def exclamation_icon():
    c = Canvas(96)
    corners = [(48, 8), (6, 86), (90, 86)]
    for i in range(3):
        ax, ay = corners[i]
        bx, by = corners[(i + 1) % 3]
        c.segment(ax, ay, bx, by, 6, GREY)
    c.polygon([(43, 34), (53, 34), (51, 62), (45, 62)], ORANGE)
    c.rect(44, 68, 52, 76, ORANGE)
    return c


def question_icon():
    c = Canvas(96)
    c.paint(lambda x, y: 39 <= math.hypot(x - 48, y - 48) <= 45, GREY)

    def hook(x, y):
        r = math.hypot(x - 48, y - 36)
        angle = math.degrees(math.atan2(y - 36, x - 48))  # 0 right, 90 down
        return 9 <= r <= 17 and not (90 <= angle <= 170)
    c.paint(hook, ORANGE)
    c.polygon([(48, 45), (55, 50), (52, 60), (44, 60), (44, 52)], ORANGE)
    c.rect(44, 66, 52, 74, ORANGE)
    return c


def add_macro_icon():
    c = Canvas(96)
    c.plus(48, 48, 38, 18, GREY)
    return c


def delete_macro_icon():
    c = Canvas(96)
    c.rect(10, 39, 86, 57, ORANGE)
    return c


# --- the product picture, 128 x 128, smooth -----------------------------------

def rgb(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def rounded_box(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return math.hypot(x - cx, y - cy) <= r and x0 <= x <= x1 and y0 <= y <= y1


def quill_shape(x, y):
    """The feather as (inside, on its shaft): a leaf along a diagonal."""
    tip = (40.0, 108.0)
    end = (114.0, 14.0)
    length = math.hypot(end[0] - tip[0], end[1] - tip[1])
    ux, uy = (end[0] - tip[0]) / length, (end[1] - tip[1]) / length
    u = ((x - tip[0]) * ux + (y - tip[1]) * uy) / length
    v = (x - tip[0]) * -uy + (y - tip[1]) * ux
    if not 0.0 <= u <= 1.0:
        return False, False
    if u < 0.18:
        half = 3.0 * u / 0.18                                   # the nib
    else:
        half = 3.0 + 11.0 * math.sin(math.pi * (u - 0.18) / 0.82) ** 0.7
    half *= 1.0 if v < 0 else 0.8                               # a lopsided vane
    return abs(v) <= half, abs(v) <= 1.1 and u > 0.12


def product_color(x, y):
    """Colour and coverage (r, g, b, a) at one sample point."""
    if not rounded_box(x, y, 6, 6, 122, 122, 22):
        return (0.0, 0.0, 0.0, 0.0)
    color = mix(rgb("#3F82D8"), rgb("#1C4A86"), (y - 6) / 116.0)
    if rounded_box(x, y, 24, 24, 86, 106, 5):
        color = rgb("#FFFFFF")
        if y < 40:
            color = rgb("#DCE6FF")
        line = any(abs(y - ly) < 0.8 for ly in (40, 56, 72, 88))
        line = line or (y > 24 and any(abs(x - lx) < 0.8 for lx in (45, 66)))
        if line:
            color = rgb("#AEBBD6")
    inside, shaft = quill_shape(x, y)
    if inside:
        u_color = mix(rgb("#F9A66C"), rgb("#F38337"), min(1.0, max(0.0, (x - 40) / 74.0)))
        color = rgb("#7A3E12") if shaft else u_color
        if y > 96:
            color = rgb("#4A4A4A")                              # the dark nib
    return color + (1.0,)


def render_smooth(size, sample, grid=4):
    c = Canvas(size)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(grid):
                for sx in range(grid):
                    r, g, b, a = sample(px + (sx + 0.5) / grid, py + (sy + 0.5) / grid)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            coverage = acc[3] / (grid * grid)
            if coverage < 0.5:
                continue
            # Edge pixels cannot be half transparent in XPM; quantising keeps
            # the palette small.
            level = [min(255, int(round(acc[i] / acc[3] * 255 / 6)) * 6) for i in range(3)]
            c.pixels[py][px] = "#%02X%02X%02X" % tuple(level)
    return c


# --- writing ------------------------------------------------------------------

CODE_CHARS = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "0123456789+=-*/<>[]{}()!#$%&,.:;?@^_|~")


def xpm_lines(canvas, chars_per_pixel):
    colors = sorted({p for row in canvas.pixels for p in row if p is not None})
    codes = {None: " " * chars_per_pixel}
    for i, color in enumerate(colors):
        if chars_per_pixel == 1:
            code = CODE_CHARS[i]
        else:
            code = CODE_CHARS[i // len(CODE_CHARS)] + CODE_CHARS[i % len(CODE_CHARS)]
        codes[color] = code
    lines = ["%d %d %d %d" % (canvas.size, canvas.size, len(colors) + 1, chars_per_pixel)]
    lines.append("%s c None" % codes[None])
    lines += ["%s c %s" % (codes[color], color) for color in colors]
    lines += ["".join(codes[p] for p in row) for row in canvas.pixels]
    return lines


def cpp_array(name, canvas, chars_per_pixel=1):
    body = ",\n".join('    "%s"' % line for line in xpm_lines(canvas, chars_per_pixel))
    return "const char* const %s[] = {\n%s,\n};\n" % (name, body)


def write_source(file_name, purpose, arrays):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), file_name)
    with open(path, "w") as out:
        out.write("// %s. Written by draw_icons.py; change the drawing there.\n" % purpose)
        out.write("// clang-format off\n")
        out.write('#include "icons/icons.h"\n\n')
        out.write("\n".join(cpp_array(*array) for array in arrays))


def main():
    write_source("toolbar_icons.cpp", "Toolbar pictures", [
        ("kOpenIconXpm", open_icon()),
        ("kSaveIconXpm", save_icon()),
        ("kSaveAsIconXpm", save_as_icon()),
        ("kInformationIconXpm", information_icon()),
        ("kAddColumnLeftIconXpm", add_column_icon(True)),
        ("kAddColumnRightIconXpm", add_column_icon(False)),
        ("kAddRowAboveIconXpm", add_row_icon(True)),
        ("kAddRowBelowIconXpm", add_row_icon(False)),
        ("kDeleteColumnIconXpm", delete_column_icon()),
        ("kDeleteRowIconXpm", delete_row_icon()),
    ])
    write_source("message_icons.cpp", "Message window pictures", [
        ("kExclamationIconXpm", exclamation_icon()),
        ("kQuestionIconXpm", question_icon()),
    ])
    write_source("macro_icons.cpp", "Macro window pictures", [
        ("kAddMacroIconXpm", add_macro_icon()),
        ("kDeleteMacroIconXpm", delete_macro_icon()),
    ])
    write_source("product_icon.cpp", "The product picture", [
        ("kProductIconXpm", render_smooth(128, product_color), 2),
    ])


if __name__ == "__main__":
    main()
