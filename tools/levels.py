#!/usr/bin/env python3
"""Writes the story's level files of data/levels.tsv, levels/level01.xml to level45.xml, with the preset
dishes' recipe files from data/dishes.tsv and the tutorials of data/tutorials.tsv (both beside the table),
after checking the rules the game relies on: 45 levels numbered 1 to 45, a goal above 0, at most three
dishes a course (one a bar) and never more than the kitchen's recipe book lists by that level, presets on
bars 0-2 of dishes of the level's kitchen and course, each bar given once a course, each dish once a
level, a level with presets choosing exactly its presets, a tip no other level shows, and tutorials of
existing levels with at most three steps, whose texts exist (data/tutoriallabels.tsv) and that show on a
step of a preset dish (data/recipes.tsv).

  levels.py --list TABLE   the files it writes
  levels.py TABLE DIR      writes them
"""

import os
import sys
from xml.sax.saxutils import escape, quoteattr

import datatable

LEVELS = 45
LEVELS_PER_KITCHEN = 15
KITCHENS = ("italian", "asian", "french")
COURSES = (("a", "appetizer", "appetizers"), ("e", "entree", "entrees"), ("d", "dessert", "desserts"))
BARS = 3


def name(level):
    return f"levels/level{level:02d}.xml"


def kitchen(level):
    return KITCHENS[(level - 1) // LEVELS_PER_KITCHEN]


def presets(text):
    """(course letter, bar, dish id) of each preset."""
    if text == "-":
        return []
    found = []
    for item in text.split():
        key, dish = item.split("=")
        found.append((key[0], int(key[1:]), int(dish)))
    return found


def sibling(table, file):
    return os.path.join(os.path.dirname(os.path.abspath(table)), file)


def check(rows, dishes, tutorials):
    """The errors of the tables, one text each."""
    errors = []
    numbers = [int(row["level"]) for row in rows]
    if sorted(numbers) != list(range(1, LEVELS + 1)):
        errors.append(f"the levels must be 1 to {LEVELS}, each once")
    by_id = {int(dish["id"]): dish for dish in dishes}
    tips = {}
    for row in rows:
        level = int(row["level"])
        if int(row["goal"]) <= 0:
            errors.append(f"level {level}: the goal must be above 0")
        if row["tip"] != "-" and tips.setdefault(row["tip"], level) != level:
            errors.append(f"level {level}: the tip {row['tip']} is level {tips[row['tip']]}'s already")
        preset = presets(row["presets"])
        for letter, course, column in COURSES:
            listed = sum(1 for dish in dishes if dish["kitchen"] == kitchen(level) and dish["course"] == course
                         and int(dish["minlevel"]) <= level)
            given = sum(1 for c, _, _ in preset if c == letter)
            if preset and int(row[column]) != given:
                errors.append(f"level {level}: {row[column]} {column}, but {given} preset")
            elif not preset and not 0 <= int(row[column]) <= min(BARS, listed):
                errors.append(f"level {level}: {row[column]} {column} to choose, the book lists {listed}")
        seen = set()
        dish_ids = [dish_id for _, _, dish_id in preset]
        for dish_id in sorted({d for d in dish_ids if dish_ids.count(d) > 1}):
            errors.append(f"level {level}: dish {dish_id} is preset twice, and a level adds up a dish's stars "
                          "by its name")
        for letter, bar, dish_id in preset:
            dish = by_id.get(dish_id)
            course = dict((c[0], c[1]) for c in COURSES).get(letter)
            if course is None or not 0 <= bar < BARS or (letter, bar) in seen:
                errors.append(f"level {level}: preset {letter}{bar} names no free bar of a course")
            elif dish is None or dish["kitchen"] != kitchen(level) or dish["course"] != course:
                errors.append(f"level {level}: dish {dish_id} is no {kitchen(level)} {course}")
            seen.add((letter, bar))
    for tutorial in tutorials:
        if int(tutorial["level"]) not in numbers:
            errors.append(f"tutorial {tutorial['id']}: level {tutorial['level']} does not exist")
        if len(tutorial["steps"].split()) > 3:
            errors.append(f"tutorial {tutorial['id']} of level {tutorial['level']}: more than three steps")
    return errors


def check_tutorials(rows, tutorials, labels, steps):
    """The errors of the levels' tutorials, one text each: every label they name has a text, ids are unique
    within a level and a tutorial activated by another names one of its level, a comment has one text and
    a walk-through three, and every tutorial a player must work with a step names a step of a dish its
    level presets (else it would never show, or its bar would stay locked)."""
    errors = []
    by_level = {int(row["level"]): presets(row["presets"]) for row in rows}
    ids = {}
    for tutorial in tutorials:
        ids.setdefault(int(tutorial["level"]), set()).add(int(tutorial["id"]))
    seen = set()
    for tutorial in tutorials:
        level, number = int(tutorial["level"]), int(tutorial["id"])
        where = f"tutorial {number} of level {level}"
        texts = tutorial["steps"].split()
        comment = int(tutorial["iscomment"]) > 0
        activated, onid = int(tutorial["activated"]), int(tutorial["onid"])
        if number != -1 and (level, number) in seen:
            errors.append(f"{where}: its id is given twice")
        seen.add((level, number))
        for label in [tutorial["title"]] + texts:
            if label not in labels:
                errors.append(f"{where}: label {label} has no text")
        if len(texts) != (1 if comment else 3):
            errors.append(f"{where}: a {'comment has one text' if comment else 'walk-through has three texts'}")
        if activated != -1 and activated not in ids.get(level, set()):
            errors.append(f"{where}: no tutorial {activated} in its level activates it")
        if activated != -1 and comment:
            continue
        dishes = {f"recipe_name_{dish:02d}": dish for _, _, dish in by_level.get(level, [])}
        dish = dishes.get(tutorial["onrecipe"])
        if dish is None:
            errors.append(f"{where}: {tutorial['onrecipe']} is no dish its level presets")
        elif steps and (dish, onid) not in steps:
            errors.append(f"{where}: dish {dish} has no step {onid}")
    return errors


def recipe_file(dish):
    """The dish's recipe file, or None while it has none."""
    return None if dish["recipe"] == "-" else dish["recipe"]


def document(row, dishes, tutorials):
    level = int(row["level"])
    by_id = {int(dish["id"]): dish for dish in dishes}
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<!-- Level {level}, in the {kitchen(level)} kitchen; made by tools/levels.py from data/levels.tsv. -->",
        "<level>",
        f"  <goal>{int(row['goal'])}</goal>",
    ]
    if row["tip"] != "-":
        lines.append(f"  <kp_blurb>{escape(row['tip'])}</kp_blurb>")
    lines.append(f"  <kp_texture>kitchenprep/chef_{kitchen(level)}</kp_texture>")
    for letter, _, element in COURSES:
        lines.append(f"  <{element}>")
        lines.append(f"    <num>{int(row[element])}</num>")
        for course, bar, dish_id in presets(row["presets"]):
            file = recipe_file(by_id[dish_id])
            if course == letter and file:
                lines.append(f"    <dish bar=\"{bar}\" file={quoteattr(file)}/>")
        lines.append(f"  </{element}>")
    for tutorial in tutorials:
        if int(tutorial["level"]) != level:
            continue
        lines.append("  <tutorial>")
        for key in ("id", "activated", "title", "onrecipe", "onid", "xpos", "ypos"):
            lines.append(f"    <{key}>{escape(tutorial[key])}</{key}>")
        for label in tutorial["steps"].split():
            lines.append(f"    <step label={quoteattr(label)}/>")
        lines.append(f"    <iscomment>{int(tutorial['iscomment'])}</iscomment>")
        lines.append("  </tutorial>")
    lines.append("</level>")
    return "\n".join(lines) + "\n"


def names(rows):
    return [name(int(row["level"])) for row in rows]


def write(rows, folder, table):
    try:
        dishes = datatable.read_rows(sibling(table, "dishes.tsv"))
        tutorials = datatable.read_rows(sibling(table, "tutorials.tsv"))
        labels = {row["label"] for row in datatable.read_rows(sibling(table, "tutoriallabels.tsv"))}
        steps = {(int(row["dish"]), int(row["step"])) for row in datatable.read_rows(sibling(table, "recipes.tsv"))}
        errors = check(rows, dishes, tutorials) + check_tutorials(rows, tutorials, labels, steps)
    except (OSError, datatable.TableError) as error:
        errors = [str(error)]
    except (ValueError, KeyError, IndexError) as error:
        errors = [f"a value cannot be read: {error}"]
    if errors:
        sys.stderr.write("".join(f"levels.py: {error}\n" for error in errors))
        return 1
    for row in rows:
        missing = [dish_id for _, _, dish_id in presets(row["presets"])
                   if not recipe_file(next(d for d in dishes if int(d["id"]) == dish_id))]
        if missing:
            sys.stderr.write(f"levels.py: level {row['level']}: dishes {missing} have no recipe file yet\n")
        path = os.path.join(folder, name(int(row["level"])))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(document(row, dishes, tutorials))
    return 0


if __name__ == "__main__":
    table = sys.argv[-2] if len(sys.argv) == 3 else ""
    sys.exit(datatable.run_generator(sys.argv, __doc__, names, lambda rows, folder: write(rows, folder, table)))
