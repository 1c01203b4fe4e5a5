#!/usr/bin/env python3
"""The recipe files of data/recipes.tsv: every dish's cooking steps, written as the recipe XML the game
reads (recipes/<kitchen>/rNN.xml), with the animation rules that show each step (a scene of cooking
pictures from data/cookanims.tsv and the effects' sounds) and a final dish that shows the dish's picture.
The dishes' kitchen, course, picture and first level come from data/dishes.tsv beside the table; the
steps' amounts grow with that first level, so later dishes ask for more and faster work.

  recipes.py --list TABLE   the files it writes
  recipes.py TABLE DIR      writes them

The table is checked first: every step is of a known kind and scene, its amounts lie in range, its
requirements name earlier steps, a timed step allows at least its target again after it (left to run
out, it scores half at most), a complex step's gestures fit its scene and its windows, every dish has a
step whose timing counts (timed or complex), every dish with steps names its recipe file in dishes.tsv as
written here and every dish that names one has steps.
"""

import math
import os
import sys
from xml.sax.saxutils import escape

import datatable

FINAL_ID = 99
DRAGS = ("northsouth", "southnorth", "eastwest", "westeast")
CIRCLES = ("circleleft", "circleright")
KINDS = ("click", "timed", "complex") + DRAGS + CIRCLES
LAST_LEVEL = 44  # the last first level of a dish: amounts are hardest there

# A quick player's hand, which the amounts are measured against: a click every 150 ms, drags of 400
# pixels and circles of 400 degrees a second, 300 ms to reach the next activity. The slowest fair hand
# (300 pixels or degrees a second) must be able to finish a complex step's gesture by the middle of its
# window when it starts as the window opens.
CLICK_SECONDS, REACH_SECONDS = 0.15, 0.3
DRAG_SPEED, CIRCLE_SPEED, SLOW_SPEED = 400, 400, 300
DEGREES_PER_STEP, CIRCLE_LEAD_IN = 20, 20
# The thermometer drains 1/225 every 200 ms; three bars share the player's hand.
DRAIN_PER_SECOND, BARS = 1 / 225 / 0.2, 3
# A timed step's slack, the time allowed after its target in percent of the target: a step never stopped
# ends at the limit and scores target / limit, which must be half at most (the chef sighs).
MIN_SLACK, MAX_SLACK = 100, 200


class TableError(Exception):
    pass


def difficulty(minlevel):
    """0 for a dish of the first level to 1 for one of the last."""
    return min(1.0, max(0.0, (minlevel - 1) / (LAST_LEVEL - 1)))


# Rules ---------------------------------------------------------------------------------------------------

def anim(kind, file=None, rule_id=None, x=0, y=0, **fields):
    """One "anim" element. fields: progress=(a, b), quality=(a, b), frames=(start, end), repeat, frame,
    sound=(file, loop, frame, every), and lists for on, for_, enables, disables, replaces, moves,
    maxoffset, nofade."""
    out = [f'<anim type="{kind}">']
    if file:
        out.append(f"<file>{file}</file>")
    if rule_id:
        out.append(f"<id>{rule_id}</id>")
    if "on" in fields:
        out.append(f"<on>{fields['on']}</on>")
    if x or y:
        out.append(f"<xoff>{x}</xoff><yoff>{y}</yoff>")
    if "progress" in fields:
        a, b = fields["progress"]
        out.append(f"<progressa>{fmt(a)}</progressa><progressb>{fmt(b)}</progressb>")
    if "quality" in fields:
        a, b = fields["quality"]
        out.append(f"<qualitya>{fmt(a)}</qualitya><qualityb>{fmt(b)}</qualityb>")
    if "frames" in fields:
        a, b = fields["frames"]
        out.append(f"<startframe>{a}</startframe><endframe>{b}</endframe>")
    if "repeat" in fields:
        out.append(f"<repeat>{fields['repeat']}</repeat>")
    if "frame" in fields:
        out.append(f"<frame>{fields['frame']}</frame>")
    for element in ("for", "enables", "disables", "replaces", "moves"):
        for name in fields.get(element.rstrip("_") if element != "for" else "for_", []):
            out.append(f"<{element}>{name}</{element}>")
    if "maxoffset" in fields:
        out.append(f"<maxoffset>{fields['maxoffset']}</maxoffset>")
    if fields.get("nofade"):
        out.append("<nofade/>")
    if "sound" in fields:
        sound, loop, frame, every = (fields["sound"] + (None, None, None))[:4]
        attributes = f' file="audio/sfx/{sound}.ogg"'
        if loop:
            attributes += ' loop="1"'
        if frame is not None:
            attributes += f' frame="{frame}"'
        if every is not None:
            attributes += f' every="{every}"'
        out.append(f"<sound{attributes}/>")
    out.append("</anim>")
    return "".join(out)


def fmt(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


# Scenes: what each kind of step shows -----------------------------------------------------------------

# The vessel each kitchen cooks in, by the vessel's use.
VESSELS = {
    "pot": {"italian": "pot_italian", "asian": "pot_asian", "french": "pot_french"},
    "pan": {"italian": "pan_italian", "asian": "wok_asian", "french": "pan_french"},
    "bowl": {"italian": "bowl_italian", "asian": "bowl_asian", "french": "bowl_french"},
    "oven": {"italian": "oven_italian", "asian": "oven_asian", "french": "oven_french"},
    "board": {"italian": "board", "asian": "board_asian", "french": "board"},
}


# Heights (offsets from the activity's centre) of the pot, the surface in it, the pan and the flames
# under them, so that every scene's pieces stack alike.
POT, SURFACE, PAN, FLAME = -30, -48, -24, 2


class Step:
    """One row of the table, with its dish and its amounts for the dish's level."""

    def __init__(self, row, dish):
        self.row, self.dish = row, dish
        self.id = int(row["step"])
        self.kind, self.scene, self.subject = row["kind"], row["scene"], row["subject"]
        self.kitchen = dish["kitchen"]
        self.level = difficulty(int(dish["minlevel"]))

    def vessel(self, use):
        return "anims/" + VESSELS[use][self.kitchen]


def backdrop(step):
    return [anim("static", f"anims/backdrop_{step.kitchen}", "backdrop", 0, -2)]


def target_percent(step):
    return step.target * 100 / step.needed


def doneness(step, file, x, y):
    """Food that cooks frame by frame toward its best at the target, and burns after it."""
    t = target_percent(step)
    return [anim("frameprogress", file, "food", x, y, progress=(0, t), frames=(1, 7)),
            anim("frameprogress", file, "overdone", x, y, progress=(t, 100), frames=(7, 10))]


def ready_chime(step):
    """A chime when the food is at its best: only the first kitchen's dishes give the hint."""
    if step.level > 0.3:
        return []
    return [anim("static", None, "ready", progress=(target_percent(step), 100), sound=("ding",))]


def scene_chop(step):
    return [anim("static", step.vessel("board"), "board", 0, -16),
            anim("frameprogress", f"anims/chop_{step.subject}", "food", -14, -22),
            anim("mousestate", "anims/knife", "knife", 40, -40, sound=("chop",))]


def scene_slice(step):
    start = -48 if step.kind == "eastwest" else 48
    return [anim("static", step.vessel("board"), "board", 0, -16),
            anim("static", f"anims/chop_{step.subject}", "food", 0, -22),
            anim("progressother", None, "cut", for_=["food"]),
            anim("progressgesture", "anims/sawknife", "knife", start, -42, repeat=step.needed // 12 or 1,
                 sound=("chop", False, 1, 2))]


def scene_roll(step):
    """The pin rolls across its own length: front to back for an up or down drag, side to side for a
    right or left one, from one edge of the dough to the other."""
    if step.kind in ("northsouth", "southnorth"):
        pin = anim("static", "anims/rollingpin", "pin", 0, -12 if step.kind == "northsouth" else -42)
    else:
        pin = anim("static", "anims/rollingpin_along", "pin", -36 if step.kind == "eastwest" else 36, -30)
    return [anim("static", step.vessel("board"), "board", 0, -16),
            anim("frameprogress", f"anims/dough_{step.subject}", "dough", 0, -24, sound=("roll", False, 2, 2)),
            pin, anim("moveanim", None, "roll", moves=["pin"], maxoffset=30 if "north" in step.kind else 72)]


def scene_knead(step):
    down = step.kind == "southnorth"
    return [anim("static", step.vessel("bowl"), "bowl", 0, -14),
            anim("frameprogress", f"anims/mash_{step.subject}", "mass", 0, -30, sound=("knead", False, 2, 3)),
            anim("static", "anims/hand", "hand", 0, -52 if down else -36),
            anim("moveanim", None, "press", moves=["hand"], maxoffset=16),
            anim("playfade", "anims/puff", "puff", 0, -40)]


def scene_grate(step):
    down = step.kind == "southnorth"
    return [anim("static", step.vessel("board"), "board", 0, -10),
            anim("static", "anims/grater", "grater", -26, -36),
            anim("static", f"anims/chunk_{step.subject}", "chunk", -26, -52 if down else -28),
            anim("moveanim", None, "rub", moves=["chunk"], maxoffset=22),
            anim("frameprogress", f"anims/pile_{step.subject}", "pile", 36, -22, sound=("grate", False, 1, 1))]


def spoon_turns(step):
    return max(1, round(step.needed / 18))


def scene_stir(step):
    spoon = "spoon_ccw" if step.kind == "circleleft" else "spoon_cw"
    return [anim("continuous", "anims/flame", "flame", 0, FLAME),
            anim("static", step.vessel("pot"), "pot", 0, POT),
            anim("frameprogress", f"anims/surface_{step.subject}", "surface", 0, SURFACE, repeat=spoon_turns(step)),
            anim("frameprogress", f"anims/{spoon}", "spoon", 0, SURFACE - 30, repeat=spoon_turns(step), sound=("stir", False, 1, 6)),
            anim("continuous", "anims/steam", "steam", 0, SURFACE - 24, progress=(50, 100))]


def scene_whisk(step):
    tool = "whisk_ccw" if step.kind == "circleleft" else "whisk_cw"
    return [anim("static", step.vessel("bowl"), "bowl", 0, -14),
            anim("frameprogress", f"anims/batter_{step.subject}", "batter", 0, -32),
            anim("frameprogress", f"anims/{tool}", "whisk", 0, -58, repeat=spoon_turns(step), sound=("whisk", False, 1, 4))]


def scene_fry(step):
    return ([anim("continuous", "anims/flame", "flame", 0, FLAME, progress=(1, 100)),
             anim("static", step.vessel("pan"), "pan", 0, PAN)]
            + doneness(step, f"anims/cook_{step.subject}", -14 if step.kitchen != "asian" else -8, PAN - 4)
            + [anim("continuous", "anims/spatter", "spatter", -10, PAN - 24, progress=(1, 100), sound=("sizzle_loop", True))]
            + ready_chime(step))


def scene_boil(step):
    t = target_percent(step)
    return ([anim("continuous", "anims/flame", "flame", 0, FLAME, progress=(1, 100)),
             anim("static", step.vessel("pot"), "pot", 0, POT),
             anim("static", "anims/surface_water", "water", 0, SURFACE)]
            + doneness(step, f"anims/cook_{step.subject}", 0, SURFACE)
            + [anim("continuous", "anims/bubbles", "bubbles", 0, SURFACE, progress=(1, 100), sound=("boil_loop", True)),
               anim("static", "anims/steam", "steam", 0, SURFACE - 24, progress=(t / 2, 100)),
               anim("setframeanim", None, "rise", progress=(t / 2, 100), frame="play", for_=["steam"], sound=("whoosh",))]
            + ready_chime(step))


def scene_bake(step):
    return ([anim("static", step.vessel("oven"), "oven", 0, -26),
             anim("alphaprogress", "anims/glow", "glow", 0, -22, progress=(1, 100), for_=["glow"],
                  sound=("tick", False, None, 10))]
            + doneness(step, f"anims/cook_{step.subject}", 0, -20)
            + ready_chime(step))


def scene_pour(step):
    return [anim("static", step.vessel("bowl"), "bowl", -14, -14),
            anim("frameprogress", f"anims/batter_{step.subject}", "mix", -14, -32),
            anim("mousestate", f"anims/jug_{step.subject}", "jug", 40, -50, sound=("pour",))]


def scene_season(step):
    return [anim("static", "anims/plate", "plate", -14, -18),
            anim("static", f"anims/layers_{step.subject}", "food", -14, -30, frame=8),
            anim("mousestate", "anims/shaker", "shaker", 46, -56, sound=("shake",))]


def scene_assemble(step):
    """Layers piled on a plate, click by click; done on cue (complex), they pile up as the time runs and each
    cue sounds as its part lands."""
    sound = {"sound": ("plate", False, 1, 2)} if step.kind == "click" else {}
    return [anim("static", "anims/plate", "plate", 0, -18),
            anim("frameprogress", f"anims/layers_{step.subject}", "layers", 0, -30, **sound)]


def complex_steps(step):
    """The steps of a complex activity: "kind@from-to" or "kind@from-to:needed". A click's window narrows
    around its middle at later levels; a gesture keeps its window and asks for more."""
    steps = []
    for word in step.row["extra"].split():
        kind, _, rest = word.partition("@")
        window, _, amount = rest.partition(":")
        a, b = (float(v) for v in window.split("-"))
        half, middle = (b - a) / 2, (a + b) / 2
        if kind == "click":
            half *= 1 - 0.35 * step.level
            needed = 1
        else:
            needed = round(int(amount) * (1 + 0.5 * step.level))
        steps.append((kind, middle - half, middle + half, needed))
    return steps


def gesture_seconds(kind, needed, speed):
    """How long a hand at speed (pixels or degrees a second) takes for a gesture of needed."""
    if kind in DRAGS:
        return needed / speed
    if kind in CIRCLES:
        return (needed * DEGREES_PER_STEP + CIRCLE_LEAD_IN) / speed
    return 0


def work_seconds(step):
    """How long a quick player's hand is busy with the step once it has reached it."""
    if step.kind == "click":
        return step.needed * CLICK_SECONDS
    if step.kind in ("timed", "complex"):
        return (step.target or step.needed) / 1000
    return gesture_seconds(step.kind, step.needed, DRAG_SPEED if step.kind in DRAGS else CIRCLE_SPEED)


def boost(step):
    """The thermometer's boost of the step, in tenths: what the bars drain while a quick player reaches
    for the step, works it and works the same on the other bars, rounded up; so a quick player keeps every
    thermometer warm and a slow one lets them cool."""
    drained = BARS * DRAIN_PER_SECOND * (REACH_SECONDS + work_seconds(step))
    return min(10, max(1, math.ceil(drained * 10 - 1e-9)))


def scene_mix(step):
    """A bowl that the player fills and whisks on cue."""
    return [anim("static", step.vessel("bowl"), "bowl", 0, -14),
            anim("frameprogress", f"anims/batter_{step.subject}", "batter", 0, -32)]


def scene_simmer(step, vessel="pot", content=None):
    """A pot (or pan) that cooks by itself while the player adds, stirs and turns on cue: a splash for
    each thing added, the spoon going round with a stirring step, the hand moving with a drag."""
    content = content or f"anims/surface_{step.subject}"
    top = SURFACE if vessel == "pot" else PAN - 4
    return [anim("continuous", "anims/flame", "flame", 0, FLAME, progress=(1, 100)),
            anim("static", step.vessel(vessel), "vessel", 0, POT if vessel == "pot" else PAN),
            anim("frameprogress", content, "content", 0, top),
            anim("continuous", "anims/bubbles" if vessel == "pot" else "anims/spatter", "heat", 0, top if vessel == "pot" else PAN - 24,
                 progress=(20, 100), sound=("boil_loop" if vessel == "pot" else "sizzle_loop", True))]


# What a complex activity's click step adds, by the activity's scene: a splash into a pot, pan or bowl, a
# sparkle onto a plate, nothing but the knife's cut on a board; where it shows and its sound.
DROPS = {
    "simmer": ("anims/splash", 0, SURFACE - 16, "splash"),
    "stirfry": ("anims/splash", 0, SURFACE - 16, "splash"),
    "mix": ("anims/splash", 0, -44, "splash"),
    "pour": ("anims/splash", -14, -44, "pour"),
    "season": ("anims/sparkle", -14, -36, "shake"),
    "assemble": ("anims/sparkle", 0, -36, "plate"),
    "chop": None,
}
# The tool that turns with a complex activity's circle step, by scene, and where; the pot and the pan also
# take drags, which move a hand.
CIRCLE_TOOLS = {"simmer": ("spoon", SURFACE - 30), "stirfry": ("spoon", SURFACE - 30), "mix": ("whisk", -58)}
DRAG_SCENES = ("simmer", "stirfry")


def simple_rules(step, kind, index):
    """The rules of a complex activity's step and the files they show once the step opens."""
    if kind == "click":
        if not DROPS[step.scene]:
            return [], []
        drop, x, y, sound = DROPS[step.scene]
        return [anim("dropfade", drop, None, x, y, progress=(0, 400), sound=(sound, False, 1))], []
    if kind in CIRCLES:
        tool, y = CIRCLE_TOOLS[step.scene]
        tool += "_ccw" if kind == "circleleft" else "_cw"
        sound = "stir" if tool.startswith("spoon") else "whisk"
        return [anim("withsimple", f"anims/{tool}", None, 0, y, sound=(sound, False, 1, 6))], [f"anims/{tool}"]
    hand = f"hand{index}"
    y = {"northsouth": -40, "southnorth": -60, "eastwest": -50, "westeast": -50}[kind]
    x = {"eastwest": -20, "westeast": 20}.get(kind, 0)
    return [anim("static", "anims/hand", hand, x, y), anim("moveanim", None, None, moves=[hand], maxoffset=16)], ["anims/hand"]


def complex_body(step, scene):
    rules = scene(step)
    body = []
    for index, (kind, a, b, needed) in enumerate(complex_steps(step), 1):
        anims, auto = simple_rules(step, kind, index)
        fields = [f"<type>{kind}</type><progressa>{fmt(a)}</progressa><progressb>{fmt(b)}</progressb>"
                  f"<needed>{needed}</needed>"]
        if kind != "click":
            fields.append(f"<maxgesture>{needed}</maxgesture>")
        fields += anims + [f"<autoenable>{name}</autoenable>" for name in auto]
        fields += [f"<autofinish>{name}</autofinish>" for name in auto if kind in CIRCLES]
        body.append("<simple>" + "".join(fields) + "</simple>")
    return rules, body


SCENES = {
    "chop": (("click", "complex"), scene_chop),
    "pour": (("click", "complex"), scene_pour),
    "season": (("click", "complex"), scene_season),
    "assemble": (("click", "complex"), scene_assemble),
    "fry": (("timed",), scene_fry),
    "boil": (("timed",), scene_boil),
    "bake": (("timed",), scene_bake),
    "slice": (("eastwest", "westeast"), scene_slice),
    "roll": (DRAGS, scene_roll),
    "knead": (("northsouth", "southnorth"), scene_knead),
    "grate": (("northsouth", "southnorth"), scene_grate),
    "stir": (CIRCLES, scene_stir),
    "whisk": (CIRCLES, scene_whisk),
    "simmer": (("complex",), scene_simmer),
    "mix": (("complex",), scene_mix),
    "stirfry": (("complex",), lambda step: scene_simmer(step, "pan", f"anims/cook_{step.subject}")),
}


# Amounts -------------------------------------------------------------------------------------------------

def set_amounts(step):
    """needed, target and gesture limit of the step at its dish's level."""
    amount, level = int(step.row["amount"]), step.level
    step.target = step.maxgesture = None
    if step.kind == "click":
        step.needed = amount + round(level * 4)
    elif step.kind == "timed":
        # The target is the amount. The time allowed after it (the slack, in percent of the target) is the
        # target once more at least, so that a step left to run out scores at most half and the chef sighs;
        # what the table allows beyond that shrinks with the level.
        beyond = max(0, int(step.row["extra"]) - MIN_SLACK) * (1 - 0.5 * level)
        step.target = amount
        step.needed = 2 * amount + round(amount * beyond / 100)
    elif step.kind in DRAGS:
        limit = 110 if step.scene == "slice" else 240
        step.needed = step.maxgesture = min(limit, round(amount * (1 + 0.8 * level)))
    elif step.kind in CIRCLES:
        step.needed = round(amount * (1 + level) / 6) * 6
        step.maxgesture = 36 if level < 0.5 else 18
    else:
        step.needed = round(amount * (1 - 0.15 * level))


def action(step):
    set_amounts(step)
    kinds, scene = SCENES[step.scene]
    out = []
    if step.kind in DRAGS + CIRCLES:
        out.append(f'  <action type="gesture">')
    else:
        out.append(f'  <action type="{step.kind}">')
    out.append(f"    <id>{step.id}</id>\n    <name>{step.row['label']}</name>")
    for requirement in step.requires:
        out.append(f"    <requires>{requirement}</requires>")
    if step.kind in DRAGS + CIRCLES:
        out.append(f"    <gesture>{step.kind}</gesture>")
    out.append(f"    <needed>{step.needed}</needed>")
    if step.target is not None:
        out.append(f"    <target>{step.target}</target>")
    if step.maxgesture is not None:
        out.append(f"    <maxgesture>{step.maxgesture}</maxgesture>")
    out.append(f"    <boost>{boost(step)}</boost>")
    if step.kind == "complex":
        rules, simples = complex_body(step, scene)
    else:
        rules, simples = scene(step), []
    for rule in backdrop(step) + rules:
        out.append(f"    {rule}")
    for simple in simples:
        out.append(f"    {simple}")
    out.append("  </action>")
    return "\n".join(out)


def final_dish(dish):
    picture = f"dishes/{dish['picture']}"
    return "\n".join([
        '  <action type="finaldish">',
        f"    <id>{FINAL_ID}</id>",
        f"    {anim('static', 'anims/backdrop_' + dish['kitchen'], 'backdrop', 0, -2)}",
        f"    {anim('static', picture + '_good', 'good', 0, -14, quality=(50, 100))}",
        f"    {anim('static', picture + '_bad', 'bad', 0, -14, quality=(0, 49.99))}",
        f"    {anim('playfade', 'anims/sparkle', 'sparkle', 0, -14)}",
        "  </action>"])


def recipe_path(dish):
    return f"recipes/{dish['kitchen']}/r{int(dish['id']):02d}.xml"


def recipe(dish, steps):
    head = (f'<?xml version="1.0" encoding="UTF-8"?>\n<!-- {escape(dish["name_en"])}, written by tools/recipes.py '
            f'from data/recipes.tsv. -->\n<recipe name="recipe_name_{int(dish["id"]):02d}" course="{dish["course"]}">')
    return "\n".join([head] + [action(step) for step in steps] + [final_dish(dish), "</recipe>"]) + "\n"


def dish_picture(dish, look):
    """A one-frame animation of the dish's picture, which the final dish shows."""
    stem = f"{dish['picture']}_{look}"
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<sequence name="{stem}">\n  <img name="{stem}" w="128" h="128"/>\n'
            f'  <framelist>\n    <frame x="0" y="0" w="128" h="128" regx="64" regy="64"/>\n  </framelist>\n</sequence>\n')


# The table -----------------------------------------------------------------------------------------------

def collect(rows, dishes):
    """The table's problems, and each dish's steps in file order."""
    problems, recipes = [], {}
    for row in rows:
        where = f"dish {row['dish']} step {row['step']}"
        dish = dishes.get(row["dish"])
        if dish is None:
            problems.append(f"{where}: no such dish")
            continue
        if row["kind"] not in KINDS:
            problems.append(f"{where}: unknown kind {row['kind']}")
            continue
        if row["scene"] not in SCENES or row["kind"] not in SCENES[row["scene"]][0]:
            problems.append(f"{where}: scene {row['scene']} does not show a {row['kind']} step")
            continue
        step = Step(row, dish)
        steps = recipes.setdefault(row["dish"], [])
        if step.id <= 0 or step.id >= FINAL_ID or any(s.id == step.id for s in steps):
            problems.append(f"{where}: step numbers must be 1 to {FINAL_ID - 1}, each once")
        step.requires = [int(r) for r in row["requires"].split(",")] if row["requires"] != "-" else []
        if any(r not in [s.id for s in steps] for r in step.requires):
            problems.append(f"{where}: requires a step not listed before it")
        if int(row["amount"]) <= 0:
            problems.append(f"{where}: the amount must be above 0")
        if row["kind"] == "timed" and not MIN_SLACK <= int(row["extra"]) <= MAX_SLACK:
            problems.append(f"{where}: a timed step's slack must be {MIN_SLACK} to {MAX_SLACK} percent")
        if row["kind"] == "complex":
            problems += [f"{where}: {problem}" for problem in complex_problems(step)]
        steps.append(step)
    for key, steps in recipes.items():
        if not any(step.kind in ("timed", "complex") for step in steps):
            problems.append(f"dish {key}: no step's timing counts: it needs a timed or complex step")
    for key, dish in dishes.items():
        has = key in recipes
        if has and dish["recipe"] != recipe_path(dish):
            problems.append(f"dish {key}: dishes.tsv must name its recipe {recipe_path(dish)}")
        if not has and dish["recipe"] != "-":
            problems.append(f"dish {key}: dishes.tsv names a recipe but the dish has no steps")
    return problems, recipes


def complex_problems(step):
    """What is wrong with a complex step's list of steps."""
    try:
        steps = complex_steps(step)
        for kind, a, b, needed in steps:
            if kind not in ("click",) + DRAGS + CIRCLES or not 0 <= a < b <= 100 or needed <= 0:
                raise ValueError(kind)
    except ValueError:
        return ["steps must read kind@from-to[:needed] with 0 <= from < to <= 100"]
    problems = []
    set_amounts(step)
    for kind, a, b, needed in steps:
        if kind == "click":
            continue
        if step.scene not in (CIRCLE_TOOLS if kind in CIRCLES else DRAG_SCENES):
            problems.append(f"the {step.scene} scene has no place for a {kind} step")
        elif gesture_seconds(kind, needed, SLOW_SPEED) * 1000 > (b - a) / 2 * step.needed / 100:
            problems.append(f"its {kind}@{fmt(a)}-{fmt(b)} is too short for its gesture: a slow hand must be done "
                            "by the middle of the window")
    return problems


def check(rows, dishes):
    """The table's problems, one line each."""
    return collect(rows, dishes)[0]


def read(table):
    """Every dish with steps and its steps; TableError naming every problem of the table."""
    dishes = {row["id"]: row for row in datatable.read_rows(os.path.join(os.path.dirname(table), "dishes.tsv"))}
    problems, recipes = collect(datatable.read_rows(table), dishes)
    if problems:
        raise TableError("".join(f"{table}: {problem}\n" for problem in problems))
    return [(dishes[key], steps) for key, steps in sorted(recipes.items(), key=lambda item: int(item[0]))]


def names(recipes):
    for dish, _ in recipes:
        yield recipe_path(dish)
        yield f"dishes/{dish['picture']}_good.xml"
        yield f"dishes/{dish['picture']}_bad.xml"


def write(recipes, out):
    for dish, steps in recipes:
        for path, text in ((recipe_path(dish), recipe(dish, steps)),
                           (f"dishes/{dish['picture']}_good.xml", dish_picture(dish, "good")),
                           (f"dishes/{dish['picture']}_bad.xml", dish_picture(dish, "bad"))):
            os.makedirs(os.path.dirname(os.path.join(out, path)), exist_ok=True)
            with open(os.path.join(out, path), "w", encoding="utf-8") as file:
                file.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    table = argv[2] if argv[1] == "--list" else argv[1]
    try:
        recipes = read(table)
    except (OSError, datatable.TableError, TableError, KeyError, ValueError) as error:
        sys.stderr.write(f"recipes.py: {error}")
        return 1
    if argv[1] == "--list":
        print("\n".join(names(recipes)))
    else:
        write(recipes, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
