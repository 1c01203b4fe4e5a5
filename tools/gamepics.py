#!/usr/bin/env python3
"""Draws the game-play pictures of data/gamepics.tsv: the activity icons, gauges and arrows, stars and
the selector frame, the power-up icons, buttons and cursors, the level screen's bars, thermometers and
panels, the end-of-level pictures, the recipe book's row
backgrounds, the danger zone's pieces, inspector and marks, and the 21 achievement badges. A row names
the picture, its size and its drawing (a function here) with the drawing's words; animated icons are
rows whose resource ends in .xml (their frames are drawn by the same function, one per step).

  gamepics.py --list TABLE   the files it writes
  gamepics.py TABLE DIR      writes them (pictures as SVG)
"""

import math
import sys

import animkit
import datatable
import drawkit as d
import svgkit as k

INK = k.COCOA
WHITE = "#FFFFFF"
GOLD, GOLD_LIGHT, GOLD_SHADE = "#FFC53D", "#FFE08A", "#D99A1E"
DRAWINGS = {}


def drawing(draw):
    DRAWINGS[draw.__name__] = draw
    return draw


def star_path(cx, cy, r, inner=0.48, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(turn + i * 180 / points)
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{d.f(cx + math.cos(a) * rr)} {d.f(cy + math.sin(a) * rr)}")
    return "M" + " L".join(pts) + "Z"


def rounded_star(cx, cy, r, colour, light, shade_colour, outline=None):
    out = ""
    if outline:
        out += d.path(star_path(cx, cy + 1, r), outline, f' stroke="{outline}" stroke-width="3" stroke-linejoin="round"')
    out += d.path(star_path(cx, cy + 1, r), shade_colour, f' stroke="{shade_colour}" stroke-width="2" stroke-linejoin="round"')
    out += d.path(star_path(cx, cy, r), colour, f' stroke="{colour}" stroke-width="2" stroke-linejoin="round"')
    out += d.path(star_path(cx - r * 0.08, cy - r * 0.1, r * 0.5), light, ' opacity="0.8"')
    return out


def badge_disc(c, r, rim, face, rim_shade):
    return (d.circle(c, c + 1.5, r, d.shade(rim_shade, 0.2)) + d.circle(c, c, r, rim) + d.circle(c, c, r - 4, rim_shade)
            + d.circle(c, c - 0.5, r - 5, face) + d.path(f"M{d.f(c - r + 8)} {d.f(c - 4)} A{d.f(r - 8)} {d.f(r - 8)} 0 0 1 {d.f(c + r - 8)} {d.f(c - 4)}",
                                                         "none", f' stroke="{d.light(face, 0.35)}" stroke-width="3" stroke-linecap="round" opacity="0.7"'))


def hand(x, y, scale=1.0, angle=0, colour="#FFE3C8"):
    """A cartoon pointing hand, fingertip at (x, y), pointing up."""
    s = scale
    out = (d.rect(-5, 0, 10, 20, 5, colour) + d.rect(-5, 0, 10, 20, 5, "none", f' stroke="{INK}" stroke-width="1.6"')
           + d.rect(-11, 14, 24, 22, 8, colour) + d.rect(-11, 14, 24, 22, 8, "none", f' stroke="{INK}" stroke-width="1.6"')
           + d.line("M-4 16 L-4 22 M3 16 L3 22", INK, 1.2) + d.rect(-14, 20, 7, 12, 3.5, colour)
           + d.rect(-14, 20, 7, 12, 3.5, "none", f' stroke="{INK}" stroke-width="1.4"') + d.rect(-11, 34, 24, 8, 3, "#5A8FD8"))
    return d.group(out, f"translate({d.f(x)} {d.f(y)}) rotate({angle}) scale({s})")


def arrow_head(x, y, angle, size, colour, edge=INK):
    return d.group(d.path(f"M0 {-size} L{size * 0.9} {size * 0.35} L{-size * 0.9} {size * 0.35}Z", colour,
                          f' stroke="{edge}" stroke-width="2" stroke-linejoin="round"'), f"translate({d.f(x)} {d.f(y)}) rotate({angle})")


# Activity icons (40x40): what the player does, on an orange token.

def token(w, h, colour=k.ORANGE):
    c, r = w / 2, w / 2 - 2.5
    return k.shadowed(d.circle(c, c, r, d.shade(colour, 0.2)) + d.circle(c, c - 1, r - 0.5, colour)) + d.ellipse(c - 4, c - r * 0.55, r * 0.5, r * 0.22, d.light(colour, 0.4), ' opacity="0.8"')


@drawing
def icon_click(w, h):
    return token(w, h) + d.circle(22, 14, 8, "none", f' stroke="{WHITE}" stroke-width="2" opacity="0.8"') + hand(22, 12, 0.62)


@drawing
def icon_timed(w, h):
    c = w / 2
    watch = (d.rect(c - 3, 5, 6, 5, 1.5, INK) + d.circle(c, 22, 12, INK) + d.circle(c, 22, 10, WHITE)
             + d.path(f"M{c} 22 L{c} 12.5 A9.5 9.5 0 0 1 {d.f(c + 9.3)} 20.5Z", GOLD) + d.line(f"M{c} 22 L{c + 5} 17", INK, 2)
             + d.circle(c, 22, 1.8, INK))
    return token(w, h, k.GREEN) + watch


def double_arrow(cx, cy, length, width, angle, colour=WHITE):
    half = length / 2
    body = (d.rect(-width * 0.22, -half + width * 0.6, width * 0.44, length - width * 1.2, 2, colour, f' stroke="{INK}" stroke-width="2"')
            + arrow_head(0, -half + width * 0.55, 0, width * 0.55, colour) + arrow_head(0, half - width * 0.55, 180, width * 0.55, colour)
            + d.rect(-width * 0.22 + 1, -half + width * 0.6 + 1, width * 0.44 - 2, length - width * 1.2 - 2, 1.5, colour))
    return d.group(body, f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})")


@drawing
def icon_updown(w, h):
    return token(w, h, "#4A90D9") + double_arrow(w / 2, h / 2, 30, 14, 0)


@drawing
def icon_leftright(w, h):
    return token(w, h, "#4A90D9") + double_arrow(w / 2, h / 2, 30, 14, 90)


def circle_arrow(c, r, width, colour=WHITE):
    """A counter-clockwise arrow around a circle, its head at the top left."""
    a0, a1 = math.radians(-60), math.radians(215)
    pts = [(c + math.cos(a0 + (a1 - a0) * t / 20) * r, c - math.sin(a0 + (a1 - a0) * t / 20) * r) for t in range(21)]
    arc = d.smooth_open(pts)
    tip = pts[-1]
    angle = math.degrees(math.atan2(pts[-1][1] - pts[-2][1], pts[-1][0] - pts[-2][0])) + 90
    return (d.line(arc, INK, width + 4) + d.line(arc, colour, width)
            + arrow_head(tip[0], tip[1], angle, width * 1.2, colour))


@drawing
def icon_circle(w, h):
    return token(w, h, "#4A90D9") + circle_arrow(w / 2, 11.5, 4.5)


# Overlays drawn over an activity: a big white arrow with a cocoa edge.

@drawing
def overlay_doublearrow(w, h):
    return k.shadowed(double_arrow(w / 2, h / 2, h - 8, w - 10, 0))


@drawing
def overlay_circlearrow(w, h):
    return k.shadowed(circle_arrow(w / 2, w * 0.38, w * 0.09))


# Animated icons of complex steps, one frame a step: a small cream tile standing on its mark above the
# gauge, showing the move (a press, a drag up or right, a counter-clockwise circle; the game mirrors
# them for the other ways).

def step_tile(w, h):
    c = w / 2
    return d.circle(c, c, c - 1, k.CREAM, f' stroke="{INK}" stroke-width="1.4"')


def step_arrow(c, length, lift):
    """A cocoa arrow pointing up through the tile's centre, raised by lift."""
    top, bottom = c - length / 2 - lift, c + length / 2 - lift
    return (d.line(f"M{d.f(c)} {d.f(bottom)} L{d.f(c)} {d.f(top + 3)}", INK, 2.2)
            + d.path(f"M{d.f(c)} {d.f(top)} L{d.f(c + 3.6)} {d.f(top + 4.2)} L{d.f(c - 3.6)} {d.f(top + 4.2)}Z", INK,
                     ' stroke-linejoin="round"'))


@drawing
def icon_anim_updown(w, h, frame, count):
    c = w / 2
    return step_tile(w, h) + step_arrow(c, w - 8, 1.5 * math.sin(2 * math.pi * frame / count))


@drawing
def icon_anim_leftright(w, h, frame, count):
    c = w / 2
    return step_tile(w, h) + d.group(step_arrow(c, w - 8, 1.5 * math.sin(2 * math.pi * frame / count)),
                                     f"rotate(90 {d.f(c)} {d.f(c)})")


@drawing
def icon_anim_circle(w, h, frame, count):
    c, r = w / 2, w / 2 - 5
    a0, a1 = math.radians(-40), math.radians(230)
    pts = [(c + math.cos(a0 + (a1 - a0) * t / 12) * r, c - math.sin(a0 + (a1 - a0) * t / 12) * r) for t in range(13)]
    tip = pts[-1]
    angle = math.degrees(math.atan2(pts[-1][1] - pts[-2][1], pts[-1][0] - pts[-2][0])) + 90
    arrow = (d.line(d.smooth_open(pts), INK, 2.2)
             + arrow_head(tip[0], tip[1], angle, 3.4, INK, INK))
    # It turns counter-clockwise, a full turn over the frames.
    return step_tile(w, h) + d.group(arrow, f"rotate({d.f(-360 * frame / count)} {d.f(c)} {d.f(c)})")


@drawing
def icon_anim_click(w, h, frame, count):
    c = w / 2
    press = frame in (2, 3)
    ring = ""
    if frame >= 3:
        r = 3 + (frame - 3) * 1.6
        ring = d.circle(c, c - 3, r, "none", f' stroke="{k.ORANGE}" stroke-width="1.4" opacity="{d.f(max(0, 1 - (frame - 3) / 4))}"')
    return step_tile(w, h) + ring + hand(c, c - 6 + (1.5 if press else 0), 0.36)


# The activity gauge: the bar filled toward full or timed toward a mark, the sliding cursor, the mark.

@drawing
def gauge_tofull(w, h):
    track = k.rect(1, 1, w - 2, h - 2, (h - 2) / 2, k.PAPER_SHADE, INK, 1.5)
    steps = "".join(d.rect(4 + i * (w - 8) / 6, 4, (w - 8) / 6 - 2, h - 8, 2, d.mix("#F6D6A0", k.GREEN_LIGHT, i / 5)) for i in range(6))
    return track + steps


@drawing
def gauge_timed(w, h):
    track = k.rect(1, 1, w - 2, h - 2, (h - 2) / 2, k.PAPER_SHADE, INK, 1.5)
    ticks = "".join(d.line(f"M{d.f(6 + i * (w - 12) / 10)} 4 L{d.f(6 + i * (w - 12) / 10)} {d.f(h - 4)}", k.PAPER_EDGE, 1.4 if i % 5 else 2.2)
                    for i in range(11))
    return track + d.rect(4, h / 2 - 2, w - 8, 4, 2, "#F6D6A0") + ticks


@drawing
def gauge_cursor(w, h):
    return (d.path(f"M1 1 L{w - 1} 1 L{w - 1} {h * 0.6} L{w / 2} {h - 1} L1 {h * 0.6}Z", k.ORANGE,
                   f' stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"')
            + d.rect(3.5, 3, w - 7, 3, 1.5, k.ORANGE_LIGHT))


@drawing
def gauge_hotspot(w, h):
    c = w / 2
    return rounded_star(c, c, c - 2, GOLD, GOLD_LIGHT, GOLD_SHADE, INK)


# Stars.

@drawing
def star(w, h):
    c = w / 2
    return k.shadowed(rounded_star(c, c - 1, c - 3, GOLD, GOLD_LIGHT, GOLD_SHADE, "#B5761A"))


@drawing
def star_large(w, h):
    c = w / 2
    rays = "".join(d.line(f"M{d.f(c + math.cos(a) * (c - 8))} {d.f(c + math.sin(a) * (c - 8))} L{d.f(c + math.cos(a) * (c - 1))} {d.f(c + math.sin(a) * (c - 1))}",
                          GOLD_LIGHT, 2.2) for a in (math.radians(v) for v in range(-72, 288, 72)))
    return rays + k.shadowed(rounded_star(c, c, c - 8, GOLD, GOLD_LIGHT, GOLD_SHADE, "#B5761A"))


# Particle pictures: white or pale, so that the effects' colours tint them.

def radial(ident, stops):
    """A radial gradient over the picture: (offset, colour, opacity) stops from the centre out."""
    body = "".join(f'<stop offset="{o:g}" stop-color="{c}" stop-opacity="{a:g}"/>' for o, c, a in stops)
    return f'<defs><radialGradient id="{ident}" cx="50%" cy="50%" r="50%">{body}</radialGradient></defs>'


@drawing
def glow(w, h):
    c = w / 2
    return radial("glow", [(0, WHITE, 1), (0.25, WHITE, 0.9), (0.6, WHITE, 0.3), (1, WHITE, 0)]) + d.circle(c, c, c, "url(#glow)")


@drawing
def sparkle(w, h):
    c = w / 2
    halo = radial("halo", [(0, WHITE, 0.8), (0.45, WHITE, 0.25), (1, WHITE, 0)]) + d.circle(c, c, c, "url(#halo)")
    return halo + d.path(star_path(c, c, c - 1, inner=0.22, points=4, turn=-90), WHITE) + d.circle(c, c, c * 0.18, WHITE)


@drawing
def bubble(w, h):
    c = w / 2
    r = c - 1.5
    fill = radial("bubble", [(0, WHITE, 0.15), (0.7, WHITE, 0.35), (1, WHITE, 0.8)])
    rim = d.circle(c, c, r, "none", ' stroke="#FFFFFF" stroke-width="2.2"')
    shine = d.path(f"M{d.f(c - r * 0.6)} {d.f(c - r * 0.1)} A{d.f(r * 0.62)} {d.f(r * 0.62)} 0 0 1 {d.f(c - r * 0.05)} {d.f(c - r * 0.62)}",
                   "none", ' stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"')
    return fill + d.circle(c, c, r, "url(#bubble)") + rim + shine


# The selector frame over the activity under the pointer.

@drawing
def selector(w, h):
    ring = k.rect(4, 4, w - 8, h - 8, 18, "none", "#FFFFFF", 7, ' opacity="0.55"')
    ring += k.rect(4, 4, w - 8, h - 8, 18, "none", k.ORANGE, 4)
    corners = ""
    for x, y, rot in ((4, 4, 0), (w - 4, 4, 90), (w - 4, h - 4, 180), (4, h - 4, 270)):
        corners += d.group(d.path("M0 22 L0 8 Q0 0 8 0 L22 0", "none", f' stroke="{GOLD}" stroke-width="6" stroke-linecap="round"'),
                           f"translate({x} {y}) rotate({rot})")
    return ring + corners


# Power-ups (64x64) and the cursors they arm (48x48, the hot spot at the top left).

def powerup_disc(w, colour):
    c = w / 2
    return k.shadowed(d.circle(c, c, c - 3, d.shade(colour, 0.25)) + d.circle(c, c - 1, c - 4, colour)) + d.circle(c, c - 1, c - 9, d.light(colour, 0.2)) + \
        d.ellipse(c - 8, 14, 12, 5, d.light(colour, 0.55), ' opacity="0.7"')


def toque(cx, cy, s, colour=WHITE):
    out = d.rect(cx - 12 * s, cy, 24 * s, 12 * s, 3 * s, "#E6E0D6")
    for x, y, r in ((-9, -4, 8), (0, -8, 10), (9, -4, 8)):
        out += d.circle(cx + x * s, cy + y * s, r * s, colour)
    return out + d.rect(cx - 11 * s, cy - 2 * s, 22 * s, 12 * s, 3 * s, colour) + d.rect(cx - 12 * s, cy + 8 * s, 24 * s, 5 * s, 2 * s, "#E6E0D6")


@drawing
def powerup_cookmaster(w, h):
    body = powerup_disc(w, "#9B87C4")
    body += toque(32, 30, 1.1)
    body += rounded_star(32, 40, 9, GOLD, GOLD_LIGHT, GOLD_SHADE, INK)
    return body


def spatula(x, y, angle, s=1.0):
    return d.group(d.rect(-3, 6, 6, 24, 3, "#8A5A3A") + d.rect(-9, -14, 18, 22, 4, "#C9CED2") + d.rect(-9, -14, 18, 22, 4, "none", f' stroke="{INK}" stroke-width="1.5"')
                   + d.line("M-4 -10 L-4 4 M0 -10 L0 4 M4 -10 L4 4", "#8E969C", 1.6), f"translate({x} {y}) rotate({angle}) scale({s})")


@drawing
def powerup_spatula(w, h):
    body = powerup_disc(w, "#4A90D9")
    body += d.circle(38, 36, 14, INK) + d.circle(38, 36, 12, WHITE) + d.path("M38 36 L38 26 A10 10 0 0 1 47 33Z", GOLD) + d.line("M38 36 L38 28 M38 36 L44 36", INK, 2)
    body += spatula(24, 28, -30, 0.9)
    return body


def shaker(x, y, angle, s=1.0, colour="#D7263D"):
    body = (d.rect(-10, -4, 20, 28, 6, colour) + d.rect(-10, -4, 20, 28, 6, "none", f' stroke="{INK}" stroke-width="1.6"')
            + d.path("M-10 -2 Q-10 -14 0 -14 Q10 -14 10 -2Z", "#C9CED2", f' stroke="{INK}" stroke-width="1.6"')
            + d.circle(-4, -8, 1.3, INK) + d.circle(0, -10, 1.3, INK) + d.circle(4, -8, 1.3, INK) + d.rect(-6, 2, 4, 16, 2, d.light(colour, 0.4)))
    return d.group(body, f"translate({x} {y}) rotate({angle}) scale({s})")


@drawing
def powerup_spices(w, h):
    body = powerup_disc(w, k.GREEN)
    body += shaker(32, 36, -25, 1.05, "#E4572E")
    for x, y, r in ((16, 18, 3), (20, 12, 2), (12, 26, 2), (48, 16, 4)):
        body += rounded_star(x, y, r * 1.6, GOLD, GOLD_LIGHT, GOLD_SHADE)
    return body


@drawing
def cursor_shaker(w, h):
    # The holes at the top left, where the pointer's hot spot is.
    return d.circle(4, 4, 3, INK) + shaker(22, 24, -45, 1.0, "#E4572E") + d.dots(d.seeded("salt"), 5, 8, 8, 5, 5, 1, [WHITE])


@drawing
def cursor_blender(w, h):
    # A stick blender, its blade guard at the top left, where the pointer's hot spot is.
    blender = (d.rect(-7, 8, 14, 26, 6, "#9B87C4") + d.rect(-7, 8, 14, 26, 6, "none", f' stroke="{INK}" stroke-width="1.6"')
               + d.rect(-3, 14, 6, 6, 2, GOLD) + d.rect(-2.5, -10, 5, 20, 2, "#C9CED2") + d.rect(-2.5, -10, 5, 20, 2, "none", f' stroke="{INK}" stroke-width="1.2"')
               + d.path("M-8 -10 Q-8 -20 0 -20 Q8 -20 8 -10Z", "#C9CED2", f' stroke="{INK}" stroke-width="1.6"'))
    return d.circle(3, 3, 2.5, INK) + d.group(blender, "translate(22 22) rotate(-45)")


# The end of a level: the mat under each dish, the critic's verdict, the progress stars.

@drawing
def holder_dish(w, h):
    """A slot of the end of a level's menu: a paper ticket with a soft round hollow on the left, where the
    dish sits (its centre at 26, 23), and room for a row of stars on its right."""
    ticket = d.rect(3, 3, w - 6, h - 8, 10, "#FFF8EC") + d.rect(3, 3, w - 6, h - 8, 10, "none", f' stroke="#C9B8A6" stroke-width="1.5"')
    return (k.shadowed(ticket) + d.circle(26, 22, 16, k.PAPER_SHADE, ' opacity="0.6"')
            + d.line(f"M50 {h - 12} H{w - 10}", k.PAPER_SHADE, 1.2, ' stroke-dasharray="3 3"'))


def critic(w, h, happy):
    """The food critic: a round gentleman with a beret, a monocle and a bow tie, thumb up or down."""
    skin, suit, beret = "#F2CDB0", "#4A4A6A", "#8A2E3A"
    c = w / 2
    out = k.shadowed(d.path(f"M{c - 62} {h} Q{c - 60} {h - 70} {c} {h - 76} Q{c + 60} {h - 70} {c + 62} {h}Z", suit))
    out += d.path(f"M{c - 16} {h - 76} L{c} {h - 44} L{c + 16} {h - 76}Z", WHITE)
    out += d.path(f"M{c - 12} {h - 70} L{c} {h - 62} L{c - 12} {h - 54}Z M{c + 12} {h - 70} L{c} {h - 62} L{c + 12} {h - 54}Z", "#D7263D") + d.circle(c, h - 62, 4, "#B01E30")
    hy = h - 112
    out += d.circle(c - 38, hy + 4, 8, d.shade(skin, 0.15)) + d.circle(c + 38, hy + 4, 8, d.shade(skin, 0.15))
    out += d.circle(c, hy, 40, d.shade(skin, 0.15)) + d.circle(c - 2, hy - 2, 38, skin)
    out += d.path(f"M{c - 44} {hy - 22} Q{c - 30} {hy - 60} {c + 10} {hy - 54} Q{c + 48} {hy - 48} {c + 42} {hy - 24} Q{c} {hy - 34} {c - 44} {hy - 22}Z", beret)
    out += d.rect(c + 2, hy - 64, 4, 12, 2, beret)
    ink = "#2B1A14"
    if happy:
        out += d.line(f"M{c - 22} {hy - 2} Q{c - 15} {hy - 9} {c - 8} {hy - 2}", ink, 3) + d.line(f"M{c + 8} {hy - 2} Q{c + 15} {hy - 9} {c + 22} {hy - 2}", ink, 3)
        out += d.path(f"M{c - 16} {hy + 16} Q{c} {hy + 32} {c + 16} {hy + 16} Q{c} {hy + 22} {c - 16} {hy + 16}Z", "#8A2E24")
        out += d.ellipse(c - 22, hy + 12, 7, 4, "#F28C8C", ' opacity="0.7"') + d.ellipse(c + 22, hy + 12, 7, 4, "#F28C8C", ' opacity="0.7"')
        brow = 0
    else:
        out += d.circle(c - 15, hy - 2, 4, ink) + d.circle(c + 15, hy - 2, 4, ink)
        out += d.line(f"M{c - 14} {hy + 24} Q{c} {hy + 14} {c + 14} {hy + 24}", "#8A2E24", 3.2)
        brow = 1
    out += d.line(f"M{c - 24} {hy - 14 + brow * 4} L{c - 8} {hy - 14 - brow * 2}", ink, 3.2) + d.line(f"M{c + 8} {hy - 14 - brow * 2} L{c + 24} {hy - 14 + brow * 4}", ink, 3.2)
    out += d.circle(c + 15, hy - 2, 10, "none", f' stroke="{GOLD_SHADE}" stroke-width="2.4"') + d.line(f"M{c + 25} {hy} Q{c + 32} {hy + 18} {c + 26} {hy + 40}", GOLD_SHADE, 1.2)
    out += d.ellipse(c, hy + 8, 6, 5, d.shade(skin, 0.2))
    # The hand, thumb up or down.
    hx, hyy = c + 62, h - 58
    fist = d.rect(-13, -12, 26, 24, 9, skin) + d.rect(-13, -12, 26, 24, 9, "none", f' stroke="{d.shade(skin, 0.35)}" stroke-width="1.6"')
    fist += d.rect(-5, -30, 10, 22, 5, skin) + d.rect(-5, -30, 10, 22, 5, "none", f' stroke="{d.shade(skin, 0.35)}" stroke-width="1.6"')
    fist += d.line("M-13 -3 L11 -3 M-13 4 L11 4", d.shade(skin, 0.3), 1.3) + d.rect(-14, 10, 28, 10, 3, suit)
    out += d.group(fist, f"translate({hx} {hyy}) rotate({0 if happy else 180})")
    return out


@drawing
def critic_up(w, h):
    return critic(w, h, True)


@drawing
def critic_down(w, h):
    return critic(w, h, False)


# The recipe book's row backgrounds: paper when off the menu, the course's colour when on it, a tint when
# the pointer is over it.

COURSE_COLOURS = {"appetizer": "#7DB544", "entree": k.ORANGE, "dessert": "#E7799A"}


@drawing
def recipebar(w, h, course="none", look="up"):
    if look == "up":
        face, edge, stripe = k.PAPER, k.PAPER_EDGE, k.PAPER_SHADE
    else:
        colour = COURSE_COLOURS[course]
        face = colour if look == "down" else d.mix(k.PAPER, colour, 0.3)
        edge = d.shade(colour, 0.25)
        stripe = d.light(colour, 0.35) if look == "down" else d.mix(k.PAPER, colour, 0.45)
    # The dish's picture sits on a round mat at the left.
    return (k.shadowed(k.rect(3, 2, w - 6, h - 8, 12, face, edge, 2)) + k.rect(9, 6, w - 18, (h - 8) * 0.3, 8, stripe)
            + d.circle(38, (h - 8) / 2 + 2, 27, "none", f' stroke="{edge}" stroke-width="1.5" stroke-dasharray="4 3" opacity="0.5"'))


# A slot of the kitchen preparation's menu, where the icon of a chosen dish goes.

@drawing
def menu_slot(w, h):
    return (k.shadowed(k.rect(3, 2, w - 6, h - 7, 14, k.PAPER, k.PAPER_EDGE, 2))
            + k.rect(9, 8, w - 18, h - 19, 10, "none", k.PAPER_SHADE, 2, ' stroke-dasharray="5 4"'))


# The hint arrow: pointing right (the game turns it toward the move).

@drawing
def hintarrow(w, h):
    c = h / 2
    shape = f"M3 {c - 6} L{w - 22} {c - 6} L{w - 22} 3 L{w - 3} {c} L{w - 22} {h - 3} L{w - 22} {c + 6} L3 {c + 6}Z"
    return k.shadowed(d.path(shape, k.ORANGE, f' stroke="{INK}" stroke-width="2" stroke-linejoin="round"')) + d.rect(6, c - 4, w - 30, 3, 1.5, k.ORANGE_LIGHT)


# The danger zone: the pieces (kinds 0-4 good ingredients, 5 and up problems the inspector hates), the
# pointer and selection rings, the board, the lives, the inspector and the failed stamp.

def piece_back(w, colour):
    # The tile lets a danger slot under it show through.
    return (k.rect(3, 3, w - 6, w - 6, 12, d.light(colour, 0.72), None, 0, ' opacity="0.6"')
            + k.rect(3, 3, w - 6, w - 6, 12, "none", d.light(colour, 0.45), 2))


PIECES = {
    "tomato": lambda c: (d.ball(c, c + 3, 19, "#E4572E") + d.path(star_path(c, c - 14, 8, 0.4), "#3F7D20")
                         + d.rect(c - 1.5, c - 22, 3, 6, 1.5, "#3F7D20")),
    "lemon": lambda c: (d.group(d.ellipse(0, 0, 21, 15, "#D9A91E") + d.ellipse(-1, -1, 20, 14, "#FFD43D") + d.ellipse(-7, -6, 8, 4, "#FFF0A0")
                                + d.ellipse(21, 0, 4, 3, "#D9A91E") + d.ellipse(-21, 0, 4, 3, "#D9A91E"), f"translate({c} {c + 2}) rotate(-25)")
                        + d.leaf(c + 10, c - 14, 12, 4.5, -30, "#5E9A2E")),
    "broccoli": lambda c: (d.rect(c - 5, c + 2, 10, 18, 4, "#8FC45A") + d.rect(c - 5, c + 2, 4, 18, 2, "#A9D874")
                           + d.ball(c - 11, c - 2, 10, "#3F8A2A", False) + d.ball(c + 11, c - 2, 10, "#3F8A2A", False)
                           + d.ball(c, c - 10, 12, "#4E9A2A", False) + d.dots(d.seeded("broccoli"), 12, c, c - 6, 16, 10, 1.6, ["#6DBE45"])),
    "blueberries": lambda c: "".join(d.ball(c + x, c + y, 9, "#4A5BB8") + d.path(star_path(c + x, c + y - 5, 3, 0.4), "#2E3A7A")
                                     for x, y in ((-9, 6), (9, 6), (0, -7), (-12, -8), (12, -8))),
    "carrot": lambda c: (d.group(d.path("M-8 -18 Q0 -22 8 -18 L2 20 Q0 24 -2 20Z", "#F28C28") + d.path("M-8 -18 Q-4 -20 -2 -19 L-1 20 Q-1 21 -2 20Z", "#F8B56A")
                                 + d.line("M-6 -8 l5 1 M-4 2 l5 1 M-3 11 l4 1", "#C96E16", 1.4)
                                 + d.leaf(-4, -26, 12, 4, -70, "#5E9A2E") + d.leaf(4, -26, 12, 4, -110, "#3F7D20"), f"translate({c} {c + 2}) rotate(35)")),
    "beetle": lambda c: (d.group("".join(d.line(f"M{s * 8} {y} L{s * 20} {y + 6}", "#2B1A14", 2.4) for s in (-1, 1) for y in (-6, 2, 10))
                                 + d.line("M-4 -18 L-10 -26 M4 -18 L10 -26", "#2B1A14", 2)
                                 + d.ellipse(0, -14, 8, 6, "#3A2418") + d.ellipse(0, 4, 13, 16, "#5B3A22") + d.line("M0 -10 L0 19", "#2B1A14", 1.6)
                                 + d.ellipse(-5, -2, 3, 6, "#8A6040") + d.circle(-3, -16, 1.6, "#F2D2A0") + d.circle(3, -16, 1.6, "#F2D2A0"),
                                 f"translate({c} {c + 2}) rotate(20)")),
    "mouse": lambda c: (d.line(f"M{c + 10} {c + 12} Q{c + 24} {c + 18} {c + 22} {c + 2}", "#E8A0A8", 2.4)
                        + d.ellipse(c + 2, c + 8, 16, 12, "#9A9AA2") + d.ellipse(c - 2, c + 4, 10, 6, "#B8B8C0")
                        + d.circle(c - 12, c - 8, 7, "#9A9AA2") + d.circle(c - 12, c - 8, 4, "#E8A0A8")
                        + d.circle(c - 2, c - 10, 7, "#9A9AA2") + d.circle(c - 2, c - 10, 4, "#E8A0A8")
                        + d.ellipse(c - 12, c + 2, 9, 8, "#A8A8B0") + d.circle(c - 20, c + 4, 2.2, "#E87A8A") + d.circle(c - 11, c, 2, "#2B1A14")
                        + d.line(f"M{c - 20} {c + 4} l-6 -3 M{c - 20} {c + 4} l-6 3", "#6A6A72", 1)),
    "mould": lambda c: (d.path(f"M{c - 20} {c + 14} L{c} {c - 20} L{c + 20} {c + 14}Z", "#E8D27A") + d.path(f"M{c - 20} {c + 14} L{c + 20} {c + 14} L{c + 20} {c + 20} L{c - 20} {c + 20}Z", "#C9B25A")
                        + d.circle(c - 4, c + 4, 4, "#C9B25A") + d.circle(c + 7, c + 10, 3, "#C9B25A")
                        + d.path(d.blob(c - 6, c - 2, 9, 7, d.seeded("mould"), 0.3), "#6E9A4A") + d.path(d.blob(c + 8, c + 8, 6, 5, d.seeded("mould2"), 0.3), "#5E8A3A")
                        + d.dots(d.seeded("spores"), 8, c, c, 12, 10, 1.4, ["#3F6B2A", "#8AB866"])),
}


@drawing
def piece(w, h, kind, colour):
    c = w / 2
    return piece_back(w, colour) + k.shadowed(PIECES[kind](c))


@drawing
def piece_over(w, h):
    return k.rect(2, 2, w - 4, w - 4, 13, WHITE, None, 0, ' opacity="0.5"') + k.rect(2, 2, w - 4, w - 4, 13, "none", WHITE, 3)


@drawing
def piece_selected(w, h):
    ring = k.rect(2, 2, w - 4, w - 4, 13, "none", GOLD, 4)
    corners = "".join(d.group(d.path("M0 12 L0 5 Q0 0 5 0 L12 0", "none", f' stroke="{k.ORANGE}" stroke-width="4" stroke-linecap="round"'),
                              f"translate({x} {y}) rotate({r})") for x, y, r in ((3, 3, 0), (w - 3, 3, 90), (w - 3, w - 3, 180), (3, w - 3, 270)))
    return k.rect(4, 4, w - 8, w - 8, 11, GOLD, None, 0, ' opacity="0.25"') + ring + corners


@drawing
def board(w, h):
    cells = ""
    n, size = 8, (w - 16) / 8
    for r in range(n):
        for c in range(n):
            cells += d.rect(8 + c * size + 1, 8 + r * size + 1, size - 2, size - 2, 8, "#F6E8CC" if (r + c) % 2 else "#EEDCBA")
    return k.shadowed(k.rect(2, 2, w - 4, h - 4, 16, "#C58B52", "#8C5A34", 2.5)) + d.rect(7, 7, w - 14, h - 14, 10, "#D9B98A") + cells


@drawing
def life(w, h):
    c = w / 2
    heart = f"M{c} {h - 4} C{c - 16} {h - 12} {2} {c - 2} {c - 7} {5} C{c - 3} {3} {c} {6} {c} {9} C{c} {6} {c + 3} {3} {c + 7} {5} C{w - 2} {c - 2} {c + 16} {h - 12} {c} {h - 4}Z"
    return k.shadowed(d.path(heart, "#E4572E")) + d.ellipse(c - 6, 10, 3.5, 2.2, "#F8A88A")


@drawing
def life_x(w, h):
    return (d.line(f"M5 5 L{w - 5} {h - 5} M{w - 5} 5 L5 {h - 5}", "#7A0E1C", 8) + d.line(f"M5 5 L{w - 5} {h - 5} M{w - 5} 5 L5 {h - 5}", k.RED, 5))


def inspector(w, h, facing, happy):
    """The health inspector: hat, thin moustache, glasses. facing "right" shows him in three-quarter view
    looking right; "up" looks up at the board from below."""
    skin, hat, ink = "#F2CDB0", "#4A5A3A", "#2B1A14"
    c = w / 2
    look = 4 if facing == "right" else 0
    up = -3 if facing == "up" else 0
    out = d.path(f"M8 {h} Q10 {h - 18} {c} {h - 20} Q{w - 10} {h - 18} {w - 8} {h}Z", "#5A6A8A")
    out += d.path(f"M{c - 8} {h - 20} L{c} {h - 8} L{c + 8} {h - 20}Z", WHITE) + d.rect(c - 2, h - 16, 4, 12, 1.5, "#2C3E66")
    hy = h / 2 + 2
    out += d.circle(c - 24 + look, hy + 2, 5, d.shade(skin, 0.15))
    out += d.circle(c, hy, 24, d.shade(skin, 0.15)) + d.circle(c - 1, hy - 1, 23, skin)
    out += d.ellipse(c, hy - 18, 30, 6, d.shade(hat, 0.2)) + d.path(f"M{c - 20} {hy - 18} Q{c - 20} {hy - 38} {c} {hy - 38} Q{c + 20} {hy - 38} {c + 20} {hy - 18}Z", hat)
    out += d.rect(c - 20, hy - 23, 40, 5, 1, "#2B2B2B")
    ey = hy - 2 + up
    for x in (c - 9 + look, c + 9 + look):
        out += d.circle(x, ey, 7, "#FFFFFF", ' opacity="0.5"') + d.circle(x, ey, 7, "none", f' stroke="{ink}" stroke-width="1.8"')
        if happy:
            out += d.line(f"M{x - 3.5} {ey + 1} Q{x} {ey - 3} {x + 3.5} {ey + 1}", ink, 2)
        else:
            out += d.circle(x + look * 0.3, ey + 0.5 + up * 0.3, 2.4, ink)
            out += d.line(f"M{x - 5} {ey - 9 + (2 if x < c + look else -2) * (-1 if x < c + look else 1)} L{x + 5} {ey - 9}", ink, 2.2)
    out += d.line(f"M{c - 2 + look} {ey} L{c + 2 + look} {ey}", ink, 1.8)
    out += d.ellipse(c + look * 0.8, hy + 6, 3.5, 3, d.shade(skin, 0.2))
    mouth_y = hy + 13
    out += d.line(f"M{c - 9 + look} {mouth_y - 2} Q{c + look} {mouth_y - 5} {c + 9 + look} {mouth_y - 2}", "#5A3A2A", 2.4)
    if happy:
        out += d.line(f"M{c - 7 + look} {mouth_y} Q{c + look} {mouth_y + 6} {c + 7 + look} {mouth_y}", "#8A2E24", 2.4)
    else:
        out += d.line(f"M{c - 7 + look} {mouth_y + 4} Q{c + look} {mouth_y - 1} {c + 7 + look} {mouth_y + 4}", "#8A2E24", 2.4)
        out += d.path(f"M{c + 18} {hy - 14} Q{c + 14} {hy - 6} {c + 18} {hy - 4} Q{c + 22} {hy - 6} {c + 18} {hy - 14}Z", "#9AD4F2")
    return out


@drawing
def inspector_face(w, h, facing, mood):
    return inspector(w, h, facing, mood == "happy")


@drawing
def inspector_frame(w, h):
    return (k.shadowed(k.rect(2, 2, w - 4, h - 4, 18, k.CREAM, INK, 2.5)) + k.rect(8, 8, w - 16, h - 16, 12, "#DDEBF0")
            + k.rect(8, 8, w - 16, (h - 16) * 0.35, 12, "#EEF5F8"))


@drawing
def end_fail(w, h):
    clip = (k.shadowed(k.rect(w / 2 - 46, 10, 92, h - 16, 6, "#C58B52", "#8C5A34", 2) + k.rect(w / 2 - 40, 18, 80, h - 30, 3, WHITE))
            + k.rect(w / 2 - 18, 4, 36, 14, 5, "#9A9AA2", "#6A6A72", 2))
    lines = "".join(d.line(f"M{w / 2 - 30} {34 + i * 14} L{w / 2 + 24 - (i % 2) * 14} {34 + i * 14}", "#C9C2B4", 3) for i in range(6))
    cross = d.line(f"M{w / 2 - 32} 30 L{w / 2 + 32} {h - 26} M{w / 2 + 32} 30 L{w / 2 - 32} {h - 26}", k.RED, 11, ' opacity="0.9"')
    ring = d.circle(w / 2, h / 2 + 2, min(w, h) / 2 - 14, "none", f' stroke="{k.RED}" stroke-width="6" opacity="0.85"')
    return clip + lines + ring + cross


@drawing
def end_pass(w, h):
    clip = (k.shadowed(k.rect(w / 2 - 46, 10, 92, h - 16, 6, "#C58B52", "#8C5A34", 2) + k.rect(w / 2 - 40, 18, 80, h - 30, 3, WHITE))
            + k.rect(w / 2 - 18, 4, 36, 14, 5, "#9A9AA2", "#6A6A72", 2))
    lines = "".join(d.line(f"M{w / 2 - 30} {34 + i * 14} L{w / 2 + 24 - (i % 2) * 14} {34 + i * 14}", "#C9C2B4", 3) for i in range(6))
    tick = f"M{w / 2 - 30} {h / 2 + 4} L{w / 2 - 8} {h - 30} L{w / 2 + 34} {34}"
    check = (d.line(tick, k.GREEN_SHADE, 15) + d.line(tick, k.GREEN, 10))
    ring = d.circle(w / 2, h / 2 + 2, min(w, h) / 2 - 14, "none", f' stroke="{k.GREEN}" stroke-width="6" opacity="0.85"')
    return clip + lines + ring + check


# The danger zone's stopwatch: a face whose disc is centred on the dial below its crown, the red sweep
# the dial uncovers as the time runs out (the same disc, on a square of the dial's size), its needle
# (pivot 3 px from its left, 29 px from its top), and the score bar with its track.

CLOCK_R = 34


@drawing
def clock(w, h):
    c, cy = w / 2, h - w / 2
    crown = k.rect(c - 7, 1, 14, 9, 3, "#9A9AA2", "#6A6A72", 2) + k.rect(c - 3, 8, 6, 6, 1, "#6A6A72")
    ticks = "".join(d.line(f"M{d.f(c + math.sin(a) * (CLOCK_R - 9))} {d.f(cy - math.cos(a) * (CLOCK_R - 9))} "
                           f"L{d.f(c + math.sin(a) * (CLOCK_R - 4))} {d.f(cy - math.cos(a) * (CLOCK_R - 4))}", INK, 2.5 if i % 3 == 0 else 1.5)
                    for i, a in enumerate(math.radians(v) for v in range(0, 360, 30)))
    return k.shadowed(crown + d.circle(c, cy, CLOCK_R + 3, INK) + d.circle(c, cy, CLOCK_R, k.CREAM)) + ticks


@drawing
def clock_sweep(w, h):
    return d.circle(w / 2, h / 2, CLOCK_R - 2, k.RED, ' opacity="0.55"')


@drawing
def clock_needle(w, h):
    return (d.path(f"M{w / 2} 1 L{w - 1} {h - 6} L1 {h - 6}Z", INK) + d.rect(1, 2, w - 2, h - 6, 2, INK)
            + d.circle(w / 2, h - 5, w / 2 - 0.5, k.RED))


@drawing
def scorebar(w, h):
    return (k.rect(0, 0, w, h, h / 2, k.GREEN_LIGHT) + k.rect(0, h * 0.55, w, h * 0.45, h / 4, k.GREEN)
            + k.rect(4, 3, w - 8, 3, 1.5, "#B9E08A", None, 0, ' opacity="0.8"'))


@drawing
def scorebar_back(w, h):
    return k.rect(1, 1, w - 2, h - 2, h / 2 - 1, k.PAPER_SHADE, INK, 2) + k.rect(4, 4, w - 8, h - 8, h / 2 - 4, "#E8CFA4")


# The achievement badges (64x64): a medal in its tier's metal, an emblem for what was done, pips for the
# rung of a ladder.

TIERS = {"bronze": ("#C98A4E", "#E6B07A"), "silver": ("#B8C0C8", "#E4E8EC"), "gold": ("#F2B01E", "#FFE08A"),
         "platinum": ("#7FC4D8", "#CDEFF7"), "ruby": ("#C8283E", "#F07A88"),
         "italian": ("#C8553D", "#E8917D"), "asian": ("#B22222", "#E06060"), "french": ("#2C3E66", "#6A82B8")}


def emblem_plate_star(c):
    return d.ellipse(c, c + 6, 16, 7, "#FFFFFF") + d.ellipse(c, c + 6, 11, 4.5, "#EDE6DA") + rounded_star(c, c - 3, 10, GOLD, GOLD_LIGHT, GOLD_SHADE, INK)


def emblem_perfect(c):
    rays = "".join(d.line(f"M{d.f(c + math.cos(a) * 11)} {d.f(c + math.sin(a) * 11)} L{d.f(c + math.cos(a) * 16)} {d.f(c + math.sin(a) * 16)}", WHITE, 2)
                   for a in (math.radians(v) for v in range(0, 360, 45)))
    return rays + rounded_star(c, c, 12, GOLD, GOLD_LIGHT, GOLD_SHADE, INK) + d.circle(c + 9, c - 9, 2.5, WHITE)


def emblem_book(c):
    return (d.path(f"M{c} {c - 8} Q{c - 8} {c - 12} {c - 17} {c - 9} L{c - 17} {c + 10} Q{c - 8} {c + 7} {c} {c + 11}Z", "#FFFFFF", f' stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"')
            + d.path(f"M{c} {c - 8} Q{c + 8} {c - 12} {c + 17} {c - 9} L{c + 17} {c + 10} Q{c + 8} {c + 7} {c} {c + 11}Z", "#FFF4E0", f' stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"')
            + d.line(f"M{c - 13} {c - 4} l9 -1 M{c - 13} {c + 1} l9 -1 M{c + 4} {c - 5} l9 1", "#C9B48C", 1.4)
            + d.ball(c + 9, c + 3, 3.5, "#E4572E"))


def emblem_noblender(c):
    blender = (d.rect(-5, 2, 10, 16, 4, "#9B87C4") + d.rect(-1.8, -10, 3.6, 13, 1.5, "#C9CED2") + d.path("M-6 -10 Q-6 -17 0 -17 Q6 -17 6 -10Z", "#C9CED2"))
    return (d.group(blender, f"translate({c} {c}) rotate(-20)") + d.circle(c, c, 15, "none", f' stroke="{k.RED}" stroke-width="4"')
            + d.line(f"M{c - 10} {c - 10} L{c + 10} {c + 10}", k.RED, 4))


def emblem_pizza(c):
    return (d.path(f"M{c - 14} {c - 10} L{c + 14} {c - 10} L{c} {c + 16}Z", "#F2C45A") + d.path(f"M{c - 15} {c - 12} L{c + 15} {c - 12} L{c + 14} {c - 8} L{c - 14} {c - 8}Z", "#C07A33")
            + d.circle(c - 5, c - 3, 3, "#C8321E") + d.circle(c + 5, c - 2, 3, "#C8321E") + d.circle(c, c + 6, 2.5, "#C8321E") + d.leaf(c + 2, c - 6, 6, 2.4, 20, "#3F7D20"))


def emblem_sushi(c):
    return (d.rect(c - 14, c - 2, 28, 12, 5, "#FDFBF4") + d.path(d.blob(c, c - 3, 15, 6, d.seeded("sushi"), 0.1), "#F48B5C")
            + d.line(f"M{c - 8} {c - 6} l3 6 M{c} {c - 7} l3 6 M{c + 8} {c - 6} l3 6", "#FAC0A0", 1.4) + d.rect(c - 3, c - 8, 6, 18, 1, "#22302A"))


def emblem_croissant(c):
    out = ""
    for k_, (x, r) in enumerate(((-11, 6), (-5, 8), (3, 8), (10, 6))):
        out += d.circle(c + x, c + 2 - (3 if k_ in (1, 2) else 0), r, "#E0A04A") + d.circle(c + x - 1, c - (3 if k_ in (1, 2) else 0), r - 2.5, "#F0C070")
    return out


def emblem_clipboard(c):
    return (d.rect(c - 11, c - 13, 22, 28, 3, "#C58B52") + d.rect(c - 8, c - 9, 16, 22, 2, WHITE) + d.rect(c - 5, c - 15, 10, 5, 2, "#9A9AA2")
            + d.line(f"M{c - 5} {c + 1} L{c - 1} {c + 5} L{c + 6} {c - 4}", k.GREEN, 3))


def emblem_crown(c):
    return (toque(c, c - 2, 0.8) + d.path(f"M{c - 12} {c + 14} L{c - 14} {c + 2} L{c - 6} {c + 8} L{c} {c - 1} L{c + 6} {c + 8} L{c + 14} {c + 2} L{c + 12} {c + 14}Z",
                                          GOLD, f' stroke="{INK}" stroke-width="1.4" stroke-linejoin="round"')
            + d.circle(c, c + 10, 2, k.RED) + d.circle(c - 7, c + 11, 1.5, "#4A90D9") + d.circle(c + 7, c + 11, 1.5, k.GREEN))


EMBLEMS = {"platestar": emblem_plate_star, "perfect": emblem_perfect, "book": emblem_book, "noblender": emblem_noblender,
           "pizza": emblem_pizza, "sushi": emblem_sushi, "croissant": emblem_croissant, "clipboard": emblem_clipboard,
           "crown": emblem_crown}


@drawing
def achievement(w, h, emblem, tier, pips="0"):
    c = w / 2
    metal, shine = TIERS[tier]
    ribbon = (d.path(f"M{c - 16} {c + 10} L{c - 22} {h - 2} L{c - 14} {h - 8} L{c - 8} {h - 2} L{c - 4} {c + 12}Z", d.shade(metal, 0.15))
              + d.path(f"M{c + 16} {c + 10} L{c + 22} {h - 2} L{c + 14} {h - 8} L{c + 8} {h - 2} L{c + 4} {c + 12}Z", metal))
    disc = badge_disc(c, c - 5, metal, k.CREAM if tier not in ("italian", "asian", "french") else shine, d.shade(metal, 0.15))
    body = ribbon + k.shadowed(disc) + EMBLEMS[emblem](c)
    count = int(pips)
    for i in range(count):
        x = c + (i - (count - 1) / 2) * 7
        body += d.circle(x, c + 21, 2.6, d.shade(metal, 0.3)) + d.circle(x, c + 20.6, 2, shine)
    return body


# The table and the files ------------------------------------------------------------------------------


# The level screen: the activity bar with its title tab and thermometer socket (the mirrored bar is drawn
# the other way round), the thermometer's liquid and glass, the panels of the score and the power-ups,
# and the power-up buttons' pointer-over and pressed looks.

# The title tab stays clear of the screen's edge even with one activity left on the bar, when the bar
# shows only its inner slot.
BAR_TOP, TAB_W, SOCKET_W = 38, 168, 28


@drawing
def activitybar(w, h, side="left"):
    # Drawn for a bar at the left edge of the screen: the title tab and the thermometer at its inner end.
    face, edge = k.CREAM, k.PAPER_EDGE
    body = k.shadowed(k.rect(-24, BAR_TOP, w + 24 - 4, h - BAR_TOP - 6, 16, face, edge, 2, ' fill-opacity="0.94"'))
    body += k.rect(-24, BAR_TOP + 6, w + 24 - 16, 14, 7, k.PAPER, extra=' opacity="0.8"')
    for x in (163, 326, 489):
        body += d.line(f"M{x - 1} {BAR_TOP + 26} L{x - 1} {h - 22}", edge, 1.5, ' stroke-dasharray="5 5" opacity="0.6"')
    tab_x = w - SOCKET_W - TAB_W - 2
    body += k.shadowed(k.rect(tab_x, 2, TAB_W, BAR_TOP + 10, 12, k.ORANGE, k.ORANGE_PRESSED, 2))
    body += k.rect(tab_x + 5, 6, TAB_W - 10, 12, 6, k.ORANGE_LIGHT, extra=' opacity="0.7"')
    body += k.rect(tab_x + 6, 8, TAB_W - 12, BAR_TOP - 8, 8, k.CREAM, k.ORANGE_PRESSED, 1.5)
    sx = w - SOCKET_W + 2
    body += k.rect(sx, BAR_TOP + 6, SOCKET_W - 8, h - BAR_TOP - 20, 10, k.PAPER_SHADE, edge, 1.5)
    body = d.group(body, f"translate({w} 0) scale(-1 1)") if side == "right" else body
    return body


@drawing
def thermometer_fill(w, h):
    hot, warm = "#E4572E", "#F28C28"
    return (k.rect(3, 2, w - 6, h - 4, (w - 6) / 2, warm) + k.rect(3, 2, w - 6, h * 0.45, (w - 6) / 2, hot)
            + d.rect(6, 6, 4, h - 12, 2, d.light(warm, 0.45), ' opacity="0.7"'))


@drawing
def thermometer_glass(w, h):
    ticks = "".join(f"M{w - 7} {y:g} L{w - 3} {y:g} " for y in range(16, h - 8, 16))
    return (k.rect(2, 1, w - 4, h - 2, (w - 4) / 2, "none", k.COCOA, 2)
            + d.rect(5, 5, 3, h * 0.5, 1.5, WHITE, ' opacity="0.5"') + d.line(ticks, k.COCOA, 1.2, ' opacity="0.6"'))


@drawing
def level_panel(w, h):
    return (k.shadowed(k.rect(3, 2, w - 6, h - 8, 14, k.CREAM, k.PAPER_EDGE, 2))
            + k.rect(9, 7, w - 18, 16, 8, k.PAPER, extra=' opacity="0.9"'))


@drawing
def goal_badge(w, h):
    c = w / 2
    return (k.shadowed(d.path(f"M4 4 L{w - 4} 4 L{w - 4} {h - 14} L{c} {h - 3} L4 {h - 14}Z", k.ORANGE,
                              f' stroke="{k.ORANGE_PRESSED}" stroke-width="2" stroke-linejoin="round"'))
            + k.rect(8, 8, w - 16, 10, 5, k.ORANGE_LIGHT, extra=' opacity="0.7"'))


@drawing
def count_badge(w, h):
    return k.shadowed(k.rect(2, 2, w - 4, h - 6, (h - 6) / 2, k.COCOA, WHITE, 2))


@drawing
def powerup_look(w, h, name, look):
    icon = DRAWINGS["powerup_" + name](w, h)
    if look == "down":
        return d.group(icon, f"translate({w * 0.04:g} {h * 0.06:g}) scale(0.92)")
    ring = d.circle(w / 2, h / 2 - 1, w / 2 - 2.5, "none", f' stroke="{GOLD}" stroke-width="3"')
    return icon + d.circle(w / 2, h / 2 - 1, w / 2 - 6, WHITE, ' opacity="0.18"') + ring


def write(rows, out):
    return animkit.write_table(rows, out, DRAWINGS, "gamepics.py")


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, animkit.table_names, write))
