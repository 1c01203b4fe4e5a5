#!/usr/bin/env python3
"""Writes the danger-zone level files of data/dangerzones.tsv, levels/dangerzone/level01.xml to
level14.xml, after checking the rules the game relies on: fourteen games numbered 1 to 14, a time limit
and a goal above 0, a power-up of 0, 1 or 2, and danger slots inside the 8-by-8 board, each named once.

  dangerzones.py --list TABLE   the files it writes
  dangerzones.py TABLE DIR      writes them
"""

import os
import sys

import datatable

GAMES = 14
BOARD = 8


def name(game):
    return f"levels/dangerzone/level{game:02d}.xml"


def slots(text):
    cells = []
    for cell in text.split():
        x, y = (int(v) for v in cell.split(","))
        cells.append((x, y))
    return cells


def check(rows):
    """The errors of the table, one text each."""
    errors = []
    games = [int(row["game"]) for row in rows]
    if sorted(games) != list(range(1, GAMES + 1)):
        errors.append(f"the games must be 1 to {GAMES}, each once: {games}")
    for row in rows:
        game = row["game"]
        if int(row["minutes"]) * 60 + int(row["seconds"]) <= 0 or not 0 <= int(row["seconds"]) < 60:
            errors.append(f"game {game}: no time limit, or seconds outside 0-59")
        if int(row["goal"]) <= 0:
            errors.append(f"game {game}: the goal must be above 0")
        if row["powerup"] not in ("0", "1", "2"):
            errors.append(f"game {game}: power-up {row['powerup']} is not 0, 1 or 2")
        cells = slots(row["slots"])
        if len(set(cells)) != len(cells):
            errors.append(f"game {game}: a danger slot is named twice")
        for x, y in cells:
            if not (0 <= x < BOARD and 0 <= y < BOARD):
                errors.append(f"game {game}: danger slot {x},{y} lies outside the board")
    return errors


def document(row):
    game = int(row["game"])
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<!-- Danger zone {game}, played after level {game * 3}; made by tools/dangerzones.py from "
        "data/dangerzones.tsv. -->",
        "<dangerzone>",
    ]
    for key in ("minutes", "seconds", "powerup", "goal"):
        lines.append(f"  <{key}>{int(row[key])}</{key}>")
    for x, y in slots(row["slots"]):
        lines.append(f'  <slot x="{x}" y="{y}"/>')
    lines.append("</dangerzone>")
    return "\n".join(lines) + "\n"


def names(rows):
    return [name(int(row["game"])) for row in rows]


def write(rows, folder):
    try:
        errors = check(rows)
    except ValueError as error:
        errors = [f"a number cannot be read: {error}"]
    if errors:
        sys.stderr.write("".join(f"dangerzones.py: {error}\n" for error in errors))
        return 1
    for row in rows:
        path = os.path.join(folder, name(int(row["game"])))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(document(row))
    return 0


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, names, write))
