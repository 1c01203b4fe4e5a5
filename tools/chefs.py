#!/usr/bin/env python3
"""Draws the three chefs of data/chefs.tsv and their ten animations each (enter, exit, happy 1-3, sad
1-3, idle 1-2): a cartoon chef posed by a handful of joint angles and face parts, keyframed and eased,
each frame drawn in 200x300 with the registration point at the feet (100, 290) and cut to the box that
the animation reaches (CROPS). The level screen draws the chef at (64, 305) moved by
characters/offsets.xml, which this writes too: every animation stands the chef in the doorway left of the
middle row, feet at (64, 400).

  chefs.py --list TABLE   the files it writes
  chefs.py TABLE DIR      writes characters/<kitchen>/<root>_<animation>.xml and .svg (the sheet),
                          characters/offsets.xml, and the kitchen preparation's picture of each chef
                          kitchenprep/chef_<kitchen>.svg
"""

import math
import os
import sys

import animkit
import datatable
import drawkit as d
import svgkit

FW, FH = 200, 300  # a frame
FOOT_X, FOOT_Y = 100, 290  # the registration point
STAND = (0, 95)  # offset from the level screen's chef place (64, 305) to the doorway's floor (64, 400)

# The box of the frame (left, top, right, bottom) that each animation's drawings reach in every kitchen,
# measured on the drawn sheets with 4 pixels to spare: the sheets hold only these boxes, since the level
# loads every sheet whole and the empty frame around the chef cost as much memory and loading as the chef.
CROPS = {"enter_01": (45, 66, 197, 300), "exit_01": (46, 66, 196, 300), "happy_01": (51, 64, 182, 300),
         "happy_02": (0, 16, 200, 300), "happy_03": (41, 70, 199, 300), "idle_01": (51, 70, 147, 300),
         "idle_02": (0, 67, 199, 300), "sad_01": (51, 70, 161, 300), "sad_02": (36, 70, 195, 300),
         "sad_03": (3, 70, 196, 300)}

SKIN_SHADE = 0.16


# A pose: where the body is and how its joints bend, and the face. Angles in degrees; arm angles turn
# away from the body (0 hangs down), elbows bend forward-up.
POSE = dict(dx=0.0, dy=0.0, lean=0.0, squash=1.0, head=0.0, look=0.0, hat=0.0, hat_tilt=0.0,
            la=8.0, le=10.0, ra=8.0, re=10.0, ll=0.0, rl=0.0,
            eyes="open", brows=0.0, raise_=0.0, mouth="smile", blush=0.0,
            lhand="round", rhand="round", tear=0.0, sparkle=0.0, sweat=0.0)
DISCRETE = ("eyes", "mouth", "lhand", "rhand")


def ease(t):
    return t * t * (3 - 2 * t)


def interpolate(keys, t):
    """The pose at time t (0-1) between keyframes [(time, changes)], each key building on the one before."""
    poses, pose = [], dict(POSE)
    for time, changes in keys:
        pose = dict(pose, **changes)
        poses.append((time, pose))
    if t <= poses[0][0]:
        return poses[0][1]
    for (t0, a), (t1, b) in zip(poses, poses[1:]):
        if t0 <= t <= t1:
            u = ease((t - t0) / (t1 - t0)) if t1 > t0 else 1
            out = {}
            for k, v in a.items():
                out[k] = (b[k] if u > 0.5 else v) if k in DISCRETE else v + (b[k] - v) * u
            return out
    return poses[-1][1]


class Chef:
    def __init__(self, row):
        self.s = row
        self.wide = float(row["build"])  # 1 plump to 0 slim

    def colour(self, name):
        return self.s[name]

    # Parts ---------------------------------------------------------------------------------------

    def leg(self, hx, hy, angle, side):
        trousers, shoe = self.colour("trousers"), "#3A2A22"
        out = d.rect(-8, 0, 16, 34, 6, trousers) + d.rect(side * 2 - 4, 2, 4, 30, 2, d.light(trousers, 0.15), ' opacity="0.6"')
        out += d.ellipse(side * 4, 36, 12, 6, shoe) + d.ellipse(side * 4 - 3, 34, 5, 2, d.light(shoe, 0.3))
        return d.group(out, f"translate({d.f(hx)} {d.f(hy)}) rotate({d.f(-side * angle)})")

    def arm(self, sx, sy, angle, elbow, side, hand):
        sleeve, cuff = self.colour("jacket"), self.colour("trim")
        skin = self.colour("skin")
        sleeve = d.shade(sleeve, 0.07)
        forearm = (d.circle(0, 0, 7.5, sleeve) + d.rect(-7, 0, 14, 27, 7, d.shade(sleeve, 0.06)) + d.rect(-7, 20, 14, 7, 3, cuff)
                   + self.hand(hand, skin, side))
        upper = (d.circle(0, 0, 8.5, sleeve) + d.rect(-8, -4, 16, 34, 8, sleeve) + d.rect(-side * 3 - 2, 0, 4, 24, 2, d.shade(sleeve, 0.1))
                 + d.group(forearm, f"translate(0 28) rotate({d.f(-side * elbow)})"))
        return d.group(upper, f"translate({d.f(sx)} {d.f(sy)}) rotate({d.f(side * angle)})")

    def hand(self, kind, skin, side):
        out = d.circle(0, 32, 7.5, d.shade(skin, SKIN_SHADE)) + d.circle(-0.8, 31.2, 6.6, skin)
        if kind == "thumb":
            out += d.rect(-side * 7 - 2.5, 18, 5, 12, 2.5, skin)
        elif kind == "open":
            out += "".join(d.rect(-6 + k * 3.8, 33, 3.6, 8, 1.8, skin) for k in range(4))
            out += d.rect(side * 6 - 2, 28, 4, 8, 2, skin, f' transform="rotate({-side * 40} {side * 6} 30)"')
        elif kind == "point":
            out += d.rect(-2, 34, 4, 10, 2, skin)
        return out

    def body(self, cx, hip, shoulder):
        jacket, trim = self.colour("jacket"), self.colour("trim")
        half_bottom = 30 + 10 * self.wide
        half_top = 27 + 4 * self.wide
        belly = 8 * self.wide
        shape = (f"M{d.f(cx - half_top)} {d.f(shoulder + 6)} Q{d.f(cx - half_top - 4)} {d.f(shoulder)} {d.f(cx - half_top + 10)} {d.f(shoulder - 2)} "
                 f"L{d.f(cx + half_top - 10)} {d.f(shoulder - 2)} Q{d.f(cx + half_top + 4)} {d.f(shoulder)} {d.f(cx + half_top)} {d.f(shoulder + 6)} "
                 f"Q{d.f(cx + half_bottom + belly)} {d.f((shoulder + hip) / 2 + 10)} {d.f(cx + half_bottom)} {d.f(hip + 6)} "
                 f"Q{d.f(cx)} {d.f(hip + 12)} {d.f(cx - half_bottom)} {d.f(hip + 6)} "
                 f"Q{d.f(cx - half_bottom - belly)} {d.f((shoulder + hip) / 2 + 10)} {d.f(cx - half_top)} {d.f(shoulder + 6)}Z")
        out = d.path(shape, d.shade(jacket, 0.12))
        out += d.group(d.path(shape, jacket), f"translate(-2 -1)")
        out += d.path(f"M{d.f(cx + half_bottom * 0.45)} {d.f(shoulder + 10)} Q{d.f(cx + half_bottom + belly * 0.8)} {d.f((shoulder + hip) / 2 + 10)} "
                      f"{d.f(cx + half_bottom - 3)} {d.f(hip + 5)} L{d.f(cx + half_bottom * 0.5)} {d.f(hip + 8)}Z", d.shade(jacket, 0.08))
        apron = self.colour("apron")
        if apron != "-":
            out += d.path(f"M{d.f(cx - half_bottom + 6)} {d.f(hip - 22)} L{d.f(cx + half_bottom - 6)} {d.f(hip - 22)} "
                          f"L{d.f(cx + half_bottom - 2)} {d.f(hip + 10)} Q{d.f(cx)} {d.f(hip + 16)} {d.f(cx - half_bottom + 2)} {d.f(hip + 10)}Z", apron)
            out += d.rect(cx - half_bottom + 4, hip - 24, 2 * half_bottom - 8, 5, 2, d.shade(apron, 0.2))
        # Two rows of buttons down a double-breasted front.
        for k in range(3):
            y = shoulder + 14 + k * 14
            if apron == "-" or y < hip - 24:
                out += d.circle(cx - 9, y, 2.6, trim) + d.circle(cx + 9, y, 2.6, trim)
        return out

    def scarf(self, cx, neck):
        scarf = self.colour("scarf")
        return (d.path(f"M{d.f(cx - 16)} {d.f(neck - 2)} Q{d.f(cx)} {d.f(neck + 10)} {d.f(cx + 16)} {d.f(neck - 2)} L{d.f(cx + 14)} {d.f(neck + 6)} "
                       f"Q{d.f(cx)} {d.f(neck + 16)} {d.f(cx - 14)} {d.f(neck + 6)}Z", scarf)
                + d.path(f"M{d.f(cx - 3)} {d.f(neck + 8)} L{d.f(cx - 9)} {d.f(neck + 24)} L{d.f(cx + 1)} {d.f(neck + 20)}Z", d.shade(scarf, 0.15))
                + d.path(f"M{d.f(cx + 3)} {d.f(neck + 8)} L{d.f(cx + 10)} {d.f(neck + 22)} L{d.f(cx + 1)} {d.f(neck + 20)}Z", scarf)
                + d.circle(cx, neck + 8, 4, d.shade(scarf, 0.1)))

    def head(self, hx, hy, p):
        skin, hair = self.colour("skin"), self.colour("hair")
        style = self.s["face"]
        out = ""
        if style == "bun":
            out += d.circle(hx + 2, hy - 26, 12, d.shade(hair, 0.1)) + d.circle(hx + 1, hy - 27, 10, hair)
        out += d.circle(hx - 25, hy + 2, 6, d.shade(skin, SKIN_SHADE)) + d.circle(hx + 25, hy + 2, 6, d.shade(skin, SKIN_SHADE))
        out += d.circle(hx, hy, 27, d.shade(skin, SKIN_SHADE)) + d.circle(hx - 1.5, hy - 1.5, 25.5, skin)
        # Hair: sideburns under the hat, a fringe for the bun style.
        if style == "bun":
            out += d.path(f"M{d.f(hx - 26)} {d.f(hy + 2)} Q{d.f(hx - 28)} {d.f(hy - 26)} {d.f(hx)} {d.f(hy - 27)} Q{d.f(hx + 28)} {d.f(hy - 26)} "
                          f"{d.f(hx + 26)} {d.f(hy + 2)} Q{d.f(hx + 20)} {d.f(hy - 14)} {d.f(hx + 4)} {d.f(hy - 12)} Q{d.f(hx - 14)} {d.f(hy - 16)} {d.f(hx - 26)} {d.f(hy + 2)}Z", hair)
        else:
            out += d.path(f"M{d.f(hx - 26)} {d.f(hy - 2)} Q{d.f(hx - 27)} {d.f(hy - 16)} {d.f(hx - 20)} {d.f(hy - 20)} L{d.f(hx - 18)} {d.f(hy + 2)}Z", hair)
            out += d.path(f"M{d.f(hx + 26)} {d.f(hy - 2)} Q{d.f(hx + 27)} {d.f(hy - 16)} {d.f(hx + 20)} {d.f(hy - 20)} L{d.f(hx + 18)} {d.f(hy + 2)}Z", hair)
        look = p["look"] * 3
        # Cheeks.
        blush = max(p["blush"], float(self.s["rosy"]))
        if blush > 0.05:
            out += d.ellipse(hx - 15, hy + 8, 6, 3.6, "#F28C8C", f' opacity="{d.f(min(0.8, blush))}"')
            out += d.ellipse(hx + 15, hy + 8, 6, 3.6, "#F28C8C", f' opacity="{d.f(min(0.8, blush))}"')
        out += self.eyes(hx + look, hy - 2, p)
        out += self.brows(hx + look, hy - 13 - p["raise_"] * 4, p["brows"], hair)
        out += d.ellipse(hx + look * 0.6, hy + 5, 4 + 2 * (style == "round_nose"), 3.5 + 1.5 * (style == "round_nose"), d.shade(skin, 0.12))
        out += self.mouth(hx + look * 0.5, hy + 15, p["mouth"])
        if style == "round_nose":  # the Italian's big curly moustache
            m = "#2B1A14"
            out += d.path(f"M{d.f(hx + look * 0.5)} {d.f(hy + 9)} Q{d.f(hx - 8)} {d.f(hy + 4)} {d.f(hx - 18)} {d.f(hy + 10)} Q{d.f(hx - 24)} {d.f(hy + 8)} "
                          f"{d.f(hx - 22)} {d.f(hy + 3)} Q{d.f(hx - 26)} {d.f(hy + 14)} {d.f(hx - 14)} {d.f(hy + 14)} Q{d.f(hx - 4)} {d.f(hy + 14)} {d.f(hx + look * 0.5)} {d.f(hy + 11)}Z", m)
            out += d.path(f"M{d.f(hx + look * 0.5)} {d.f(hy + 9)} Q{d.f(hx + 8)} {d.f(hy + 4)} {d.f(hx + 18)} {d.f(hy + 10)} Q{d.f(hx + 24)} {d.f(hy + 8)} "
                          f"{d.f(hx + 22)} {d.f(hy + 3)} Q{d.f(hx + 26)} {d.f(hy + 14)} {d.f(hx + 14)} {d.f(hy + 14)} Q{d.f(hx + 4)} {d.f(hy + 14)} {d.f(hx + look * 0.5)} {d.f(hy + 11)}Z", m)
        elif style == "thin":  # the French chef's waxed, turned-up moustache
            m = self.colour("hair")
            out += d.line(f"M{d.f(hx + look * 0.5)} {d.f(hy + 10)} Q{d.f(hx - 10)} {d.f(hy + 8)} {d.f(hx - 16)} {d.f(hy + 6)} Q{d.f(hx - 21)} {d.f(hy + 3)} {d.f(hx - 18)} {d.f(hy)}", m, 2.6)
            out += d.line(f"M{d.f(hx + look * 0.5)} {d.f(hy + 10)} Q{d.f(hx + 10)} {d.f(hy + 8)} {d.f(hx + 16)} {d.f(hy + 6)} Q{d.f(hx + 21)} {d.f(hy + 3)} {d.f(hx + 18)} {d.f(hy)}", m, 2.6)
        if p["tear"] > 0.05:
            y = hy + 2 + 12 * p["tear"]
            out += d.path(f"M{d.f(hx - 12)} {d.f(y - 5)} Q{d.f(hx - 16)} {d.f(y + 1)} {d.f(hx - 12)} {d.f(y + 2)} Q{d.f(hx - 8)} {d.f(y + 1)} {d.f(hx - 12)} {d.f(y - 5)}Z",
                          "#7CC4EE", f' opacity="{d.f(min(1, p["tear"] * 2))}"')
        if p["sweat"] > 0.05:
            out += d.path(f"M{d.f(hx + 22)} {d.f(hy - 18)} Q{d.f(hx + 17)} {d.f(hy - 9)} {d.f(hx + 22)} {d.f(hy - 7)} Q{d.f(hx + 27)} {d.f(hy - 9)} {d.f(hx + 22)} {d.f(hy - 18)}Z",
                          "#9AD4F2", f' opacity="{d.f(min(1, p["sweat"]))}"')
        return out

    def eyes(self, ex, ey, p):
        kind, ink = p["eyes"], "#2B1A14"
        out = ""
        for side in (-1, 1):
            x = ex + side * 10
            if kind == "happy":
                out += d.line(f"M{d.f(x - 5)} {d.f(ey + 2)} Q{d.f(x)} {d.f(ey - 5)} {d.f(x + 5)} {d.f(ey + 2)}", ink, 2.6)
            elif kind == "closed":
                out += d.line(f"M{d.f(x - 5)} {d.f(ey + 1)} Q{d.f(x)} {d.f(ey + 4)} {d.f(x + 5)} {d.f(ey + 1)}", ink, 2.4)
            elif kind == "wink" and side == 1:
                out += d.line(f"M{d.f(x - 5)} {d.f(ey + 1)} Q{d.f(x)} {d.f(ey - 4)} {d.f(x + 5)} {d.f(ey + 1)}", ink, 2.6)
            else:
                wide = kind == "wide"
                out += d.ellipse(x, ey, 4.6 + wide, 5.6 + 1.4 * wide, "#FFFFFF")
                look = p["look"] * 1.6
                out += d.circle(x + look, ey + (1.2 if kind == "sad" else 0.6), 2.9, ink) + d.circle(x + look - 1, ey - 0.6, 1, "#FFFFFF")
                if kind == "sad":
                    out += d.path(f"M{d.f(x - 6)} {d.f(ey - 6)} L{d.f(x + 6)} {d.f(ey - 6)} L{d.f(x + 6)} {d.f(ey - 2 + side * 2)} L{d.f(x - 6)} {d.f(ey - 2 - side * 2)}Z",
                                  self.colour("skin"))
        return out

    def brows(self, bx, by, slant, hair):
        out = ""
        for side in (-1, 1):
            x = bx + side * 10
            # slant > 0: worried (inner ends up); < 0: cross (inner ends down)
            inner, outer = by - slant * 3, by + slant * 1.5
            out += d.line(f"M{d.f(x - side * 5)} {d.f(inner)} L{d.f(x + side * 5)} {d.f(outer)}", d.shade(hair, 0.1), 3)
        return out

    def mouth(self, mx, my, kind):
        ink, inside, tongue = "#6A2A1E", "#8A2E24", "#F07A7A"
        if kind == "grin":
            return (d.path(f"M{d.f(mx - 11)} {d.f(my - 3)} Q{d.f(mx)} {d.f(my - 1)} {d.f(mx + 11)} {d.f(my - 3)} Q{d.f(mx + 9)} {d.f(my + 10)} {d.f(mx)} {d.f(my + 10)} "
                           f"Q{d.f(mx - 9)} {d.f(my + 10)} {d.f(mx - 11)} {d.f(my - 3)}Z", inside)
                    + d.ellipse(mx, my + 6, 5, 3, tongue) + d.rect(mx - 8, my - 3, 16, 3, 1.5, "#FFFFFF"))
        if kind == "o":
            return d.ellipse(mx, my + 2, 4, 5, inside)
        if kind == "frown":
            return d.line(f"M{d.f(mx - 8)} {d.f(my + 4)} Q{d.f(mx)} {d.f(my - 3)} {d.f(mx + 8)} {d.f(my + 4)}", ink, 2.6)
        if kind == "wavy":
            return d.line(f"M{d.f(mx - 9)} {d.f(my + 2)} q3 -3 6 0 t6 0 t6 0", ink, 2.4)
        if kind == "flat":
            return d.line(f"M{d.f(mx - 6)} {d.f(my + 1)} L{d.f(mx + 6)} {d.f(my + 1)}", ink, 2.4)
        if kind == "kiss":
            return d.ellipse(mx + 1, my + 1, 3, 3.4, "none", f' stroke="{ink}" stroke-width="2.2"')
        return d.line(f"M{d.f(mx - 9)} {d.f(my)} Q{d.f(mx)} {d.f(my + 8)} {d.f(mx + 9)} {d.f(my)}", ink, 2.6)

    def hat(self, hx, top, tilt):
        kind, white = self.s["hat"], "#FFFFFF"
        shade = "#E6E0D6"
        if kind == "cap":  # a short cap with a coloured band
            band = self.colour("trim")
            out = (d.path(f"M{d.f(hx - 26)} {d.f(top + 20)} Q{d.f(hx - 28)} {d.f(top - 4)} {d.f(hx)} {d.f(top - 6)} Q{d.f(hx + 28)} {d.f(top - 4)} {d.f(hx + 26)} {d.f(top + 20)}Z", shade)
                   + d.path(f"M{d.f(hx - 24)} {d.f(top + 18)} Q{d.f(hx - 26)} {d.f(top - 2)} {d.f(hx - 2)} {d.f(top - 4)} Q{d.f(hx + 22)} {d.f(top - 2)} {d.f(hx + 20)} {d.f(top + 18)}Z", white)
                   + d.rect(hx - 27, top + 14, 54, 9, 4, band))
        else:
            height = 30 if kind == "toque" else 40
            puffs = [(-16, -height * 0.55, 15), (0, -height * 0.75, 17), (16, -height * 0.55, 15), (-8, -height, 13), (9, -height * 0.95, 13)]
            out = d.rect(hx - 24, top - height * 0.55, 48, height * 0.55 + 18, 6, shade)
            for x, y, r in puffs:
                out += d.circle(hx + x, top + y + 2, r, shade)
            for x, y, r in puffs:
                out += d.circle(hx + x - 1, top + y, r - 1.5, white)
            out += d.rect(hx - 22, top - height * 0.5, 44, height * 0.5 + 14, 5, white)
            if kind == "tall":  # pleats
                for k in range(-2, 3):
                    out += d.line(f"M{d.f(hx + k * 8)} {d.f(top - height * 0.45)} L{d.f(hx + k * 8)} {d.f(top + 4)}", shade, 1.6)
            out += d.rect(hx - 25, top + 6, 50, 12, 5, shade) + d.rect(hx - 24, top + 5, 48, 10, 4, "#FAF7F2")
        return d.group(out, f"rotate({d.f(tilt)} {d.f(hx)} {d.f(top + 14)})")

    def sparkles(self, cx, cy, amount):
        out = ""
        for k, (x, y, r) in enumerate(((-46, -20, 7), (44, -34, 8), (52, 8, 5), (-50, 18, 5))):
            s = r * amount
            if s < 0.5:
                continue
            px, py = cx + x, cy + y
            out += d.path(f"M{d.f(px)} {d.f(py - s)} Q{d.f(px + s * 0.2)} {d.f(py - s * 0.2)} {d.f(px + s)} {d.f(py)} Q{d.f(px + s * 0.2)} {d.f(py + s * 0.2)} {d.f(px)} {d.f(py + s)} "
                          f"Q{d.f(px - s * 0.2)} {d.f(py + s * 0.2)} {d.f(px - s)} {d.f(py)} Q{d.f(px - s * 0.2)} {d.f(py - s * 0.2)} {d.f(px)} {d.f(py - s)}Z", "#FFC53D")
        return out

    def draw(self, p):
        """One frame: the chef in pose p, feet on (FOOT_X, FOOT_Y) moved by the pose's lift (dy)."""
        cx = FOOT_X
        ground = FOOT_Y + p["dy"]
        hip = ground - 40
        torso = 62 * p["squash"]
        shoulder = hip - torso
        shadow = d.ellipse(FOOT_X, FOOT_Y + 2, 34 - min(12, -p["dy"] * 0.4), 6, "#000000", ' opacity="0.18"')
        legs = self.leg(cx - 13, hip, p["ll"], -1) + self.leg(cx + 13, hip, p["rl"], 1)
        upper = self.body(cx, hip, shoulder)
        neck = shoulder
        hy = shoulder - 26
        head = d.group(self.head(cx, hy, p) + self.hat(cx, hy - 36 - p["hat"], p["hat_tilt"]), f"rotate({d.f(p['head'])} {cx} {d.f(neck)})")
        scarf = self.scarf(cx, neck)
        sx = 26 + 4 * self.wide
        arms_l = self.arm(cx - sx, shoulder + 6, p["la"], p["le"], 1, p["lhand"])
        arms_r = self.arm(cx + sx, shoulder + 6, p["ra"], p["re"], -1, p["rhand"])
        figure = legs + upper + scarf + head
        # Arms raised above the shoulders come in front of the head.
        figure = figure + arms_l + arms_r
        figure = d.group(figure, f"rotate({d.f(p['lean'])} {cx} {d.f(ground)})")
        return shadow + figure + self.sparkles(cx, hy, p["sparkle"])


UPPER, FORE = 28.0, 32.0  # shoulder to elbow, elbow to the middle of the hand


def reach(side, x, y):
    """The arm angles ("la"/"le" for the chef's right-hand side of the picture... "l" is the arm on the left
    of the picture) that put the hand at (x, y) from the shoulder, elbow out."""
    s = 1 if side == "l" else -1
    r = max(1.0, min(math.hypot(x, y), UPPER + FORE - 0.5))
    phi_t = math.atan2(-x, y)
    alpha = math.acos(max(-1.0, min(1.0, (UPPER ** 2 + r ** 2 - FORE ** 2) / (2 * UPPER * r))))
    best = None
    for phi1 in (phi_t + alpha, phi_t - alpha):
        ex, ey = -UPPER * math.sin(phi1), UPPER * math.cos(phi1)
        if best is None or s * ex < s * best[1]:
            best = (phi1, ex, ey)
    phi1, ex, ey = best
    tx, ty = x * r / math.hypot(x, y), y * r / math.hypot(x, y)
    phi2 = math.atan2(-(tx - ex), ty - ey)
    angle = (math.degrees(s * phi1) + 90) % 360 - 90  # outward swings stay positive
    elbow = math.degrees(s * (phi1 - phi2))
    elbow = (elbow + 180) % 360 - 180
    return {side + "a": angle, side + "e": elbow}


# The animations: frames, milliseconds a frame, keyframes (time 0-1, what changes from the key before).
WALK = [dict(ll=-18, rl=18, la=18, ra=-6, dy=0), dict(ll=0, rl=0, la=8, ra=8, dy=-4), dict(ll=18, rl=-18, la=-6, ra=18, dy=0),
        dict(ll=0, rl=0, la=8, ra=8, dy=-4)]


def walk_keys(start, end, steps, t0=0.0, t1=1.0, face=None):
    """Walking from dx start to dx end in the time t0-t1, one leg swing a key."""
    keys = []
    for k in range(steps + 1):
        t = t0 + (t1 - t0) * k / steps
        pose = dict(WALK[k % 4], dx=start + (end - start) * k / steps)
        if face and k == 0:
            pose.update(face)
        keys.append((t, pose))
    return keys


ANIMATIONS = {
    "enter_01": (15, 70, walk_keys(-150, 0, 10, 0, 0.7, dict(mouth="smile", eyes="open")) + [
        (0.78, dict(ll=0, rl=0, dy=0, la=8, ra=150, re=20, rhand="open", mouth="grin", eyes="happy", blush=0.6)),
        (0.86, dict(ra=130, re=40)), (0.93, dict(ra=150, re=20)), (1.0, dict(ra=8, re=10, rhand="round", mouth="smile", eyes="open", blush=0))]),
    "exit_01": (15, 70, [(0.0, dict()), (0.08, dict(ra=150, re=20, rhand="open", mouth="grin", eyes="happy")), (0.16, dict(ra=130, re=40)),
                         (0.24, dict(ra=150, re=20)), (0.3, dict(ra=8, re=10, rhand="round", mouth="smile", eyes="open"))]
                + walk_keys(0, -190, 10, 0.34, 1.0)),
    "happy_01": (12, 70, [(0.0, dict()), (0.2, dict(squash=0.94, dy=0, rhand="thumb", mouth="grin", eyes="happy", blush=0.6, **reach("r", 20, -6))),
                          (0.4, dict(squash=1.02, dy=-6, **reach("r", 24, -22))), (0.6, dict(dy=0, squash=0.97)), (0.75, dict(dy=-4, eyes="wink")),
                          (1.0, dict(dy=0, squash=1.0, ra=8, re=10, rhand="round", mouth="smile", eyes="open", blush=0))]),
    "happy_02": (14, 60, [(0.0, dict()), (0.15, dict(squash=0.88, dy=0, la=30, ra=30, le=60, re=60, mouth="o", eyes="wide")),
                          (0.35, dict(squash=1.05, dy=-34, la=160, ra=160, le=10, re=10, lhand="open", rhand="open", mouth="grin", eyes="happy",
                                      hat=10, sparkle=1, blush=0.7, ll=-14, rl=-14)),
                          (0.55, dict(dy=-38, hat=14, hat_tilt=-10)), (0.72, dict(squash=0.9, dy=0, ll=0, rl=0, hat=0, hat_tilt=0)),
                          (0.85, dict(squash=1.0, la=150, ra=150, sparkle=0.6)),
                          (1.0, dict(la=8, ra=8, le=10, re=10, lhand="round", rhand="round", mouth="smile", eyes="open", sparkle=0, blush=0))]),
    "happy_03": (14, 70, [(0.0, dict()), (0.2, dict(rhand="point", mouth="kiss", eyes="closed", head=-4, blush=0.5, **reach("r", -26, -20))),
                          (0.4, dict(head=-6, **reach("r", -28, -22))),
                          (0.55, dict(rhand="open", mouth="grin", eyes="happy", head=4, sparkle=1, lean=-3, **reach("r", 30, -44))),
                          (0.75, dict(sparkle=0.7, **reach("r", 34, -40))),
                          (1.0, dict(ra=8, re=10, rhand="round", mouth="smile", eyes="open", head=0, sparkle=0, lean=0, blush=0))]),
    "sad_01": (12, 80, [(0.0, dict()), (0.25, dict(squash=0.93, head=8, lean=3, la=4, ra=4, le=0, re=0, mouth="frown", eyes="sad", brows=1)),
                        (0.5, dict(squash=0.9, head=10, hat_tilt=6, mouth="wavy")), (0.75, dict(squash=0.92, head=7)),
                        (1.0, dict(squash=1.0, head=0, hat_tilt=0, lean=0, la=8, ra=8, le=10, re=10, mouth="smile", eyes="open", brows=0))]),
    "sad_02": (12, 80, [(0.0, dict()), (0.2, dict(rhand="open", mouth="o", eyes="wide", brows=1, raise_=1, **reach("r", 6, -30))),
                        (0.4, dict(head=-10, mouth="frown", eyes="closed", sweat=1, **reach("r", -24, -44))),
                        (0.7, dict(head=-12, lean=-4)),
                        (1.0, dict(ra=8, re=10, rhand="round", head=0, lean=0, mouth="smile", eyes="open", brows=0, raise_=0, sweat=0))]),
    "sad_03": (14, 70, [(0.0, dict()), (0.2, dict(la=55, ra=55, le=-70, re=-70, lhand="open", rhand="open", squash=0.96, mouth="frown", eyes="sad", brows=1, head=-6)),
                        (0.4, dict(head=6, tear=0.6)), (0.6, dict(head=-6, tear=1)), (0.8, dict(head=4)),
                        (1.0, dict(la=8, ra=8, le=10, re=10, lhand="round", rhand="round", squash=1, mouth="smile", eyes="open", brows=0, head=0, tear=0))]),
    "idle_01": (14, 90, [(0.0, dict()), (0.2, dict(look=-1, head=-3)), (0.4, dict(look=-1)), (0.5, dict(eyes="closed")),
                         (0.56, dict(eyes="open", look=1, head=3)), (0.8, dict(look=1)), (1.0, dict(look=0, head=0))]),
    "idle_02": (14, 80, [(0.0, dict()), (0.2, dict(la=150, le=60, ra=150, re=60, mouth="o", eyes="closed", squash=1.04, head=-4)),
                         (0.45, dict(la=160, le=40, ra=160, re=40, head=4)),
                         (0.7, dict(ra=8, re=10, mouth="smile", eyes="open", squash=1, head=0, hat_tilt=-6, hat=4, **reach("l", 8, -64))),
                         (0.85, dict(hat_tilt=0, hat=0)), (1.0, dict(la=8, le=10))]),
}


def frames_of(chef, name):
    count, delay, keys = ANIMATIONS[name]
    frames, regs = [], []
    for i in range(count):
        pose = interpolate(keys, i / (count - 1))
        # The walk moves the whole frame: the registration point shifts instead of the drawing.
        frames.append(chef.draw(dict(pose, dx=0)))
        regs.append((round(FOOT_X - pose["dx"]), FOOT_Y))
    return frames, regs, delay


def files(rows):
    names = []
    for row in rows:
        for name in ANIMATIONS:
            stem = f"characters/{row['kitchen']}/{row['root']}_{name}"
            names += [stem + ".png", stem + ".xml"]
    return names + ["characters/offsets.xml"] + [portrait(row) for row in rows]


# The kitchen preparation's picture of the chef: the waving pose of the entrance, the whole chef in a
# 120 x 160 frame.
PORTRAIT_W, PORTRAIT_H = 120, 160


def portrait(row):
    return f"kitchenprep/chef_{row['kitchen']}.png"


def portrait_svg(chef):
    _, _, keys = ANIMATIONS["enter_01"]
    pose = interpolate(keys, 0.86)
    # The frame's empty top is left out.
    top = 50
    scale = PORTRAIT_H / (FH - top)
    left = (PORTRAIT_W - FW * scale) / 2
    body = (f'<g transform="translate({left:g} {-top * scale:g}) scale({scale:g})">'
            f"{chef.draw(dict(pose, dx=0))}</g>")
    return svgkit.svg(PORTRAIT_W, PORTRAIT_H, body)


def offsets(rows):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Where each chef animation stands, from the level screen's chef place (64, 305): written by tools/chefs.py. -->",
             "<offsets>"]
    for row in rows:
        for name in ANIMATIONS:
            lines.append(f'  <offset x="{STAND[0]}" y="{STAND[1]}" for="{row["root"]}_{name}"/>')
    return "\n".join(lines + ["</offsets>"]) + "\n"


def write(rows, out):
    for row in rows:
        chef = Chef(row)
        for name in ANIMATIONS:
            frames, regs, delay = frames_of(chef, name)
            left, top, right, bottom = CROPS[name]
            w, h = right - left, bottom - top
            regs = [(x - left, y - top) for x, y in regs]
            stem = f"{row['root']}_{name}"
            folder = os.path.join(out, "characters", row["kitchen"])
            svgkit.write(os.path.join(folder, stem + ".svg"), animkit.sheet(frames, w, h, origin=(left, top)))
            svgkit.write(os.path.join(folder, stem + ".xml"),
                         animkit.xml(stem, stem, len(frames), w, h, None, animkit.play(len(frames), delay), regs))
        svgkit.write(os.path.join(out, portrait(row)[:-4] + ".svg"), portrait_svg(chef))
    svgkit.write(os.path.join(out, "characters", "offsets.xml"), offsets(rows))


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, files, write))
