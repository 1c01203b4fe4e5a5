#!/usr/bin/env python3
"""The dishes of data/dishes.tsv as the game reads them: the three dish lists and the dishes' labels.

  dishes.py --list TABLE          the files it writes (xml/italian.xml, xml/asian.xml, xml/french.xml)
  dishes.py TABLE DIR             writes DIR/xml/<kitchen>.xml
  dishes.py --labels TABLE OUT    writes the label table of recipe_name_NN and recipe_description_NN

The table is checked first: ids 0-74 each once, known kitchens and courses, prices above 0, ratings 0-5,
every dish listed by the last level of its kitchen, dish 3 Italian at 10 stars by level 4.
"""

import os
import sys
from xml.sax.saxutils import escape

import datatable

KITCHENS = {"italian": 15, "asian": 30, "french": 45}  # kitchen and its last level
COURSES = ("appetizer", "entree", "dessert")
LANGUAGES = ("en", "fr", "it", "de", "es")
DISHES = 75


def check(rows):
    problems = []
    ids = [int(row["id"]) for row in rows]
    if sorted(ids) != list(range(DISHES)):
        problems.append(f"the ids must be 0 to {DISHES - 1}, each once")
    for column in ("picture", "recipe"):
        values = [row[column] for row in rows if row[column] != "-"]
        if len(values) != len(set(values)):
            problems.append(f"two dishes share a {column}")
    for row in rows:
        name = f"dish {row['id']}"
        if row["kitchen"] not in KITCHENS:
            problems.append(f"{name}: unknown kitchen {row['kitchen']}")
            continue
        if row["course"] not in COURSES:
            problems.append(f"{name}: unknown course {row['course']}")
        if int(row["starcost"]) <= 0:
            problems.append(f"{name}: starcost must be above 0, or buying it is never counted")
        if not 0 <= int(row["starrating"]) <= 5:
            problems.append(f"{name}: starrating must be 0 to 5")
        if not 1 <= int(row["minlevel"]) <= KITCHENS[row["kitchen"]]:
            problems.append(f"{name}: minlevel must lie in 1 to {KITCHENS[row['kitchen']]}, its kitchen's last level")
        for language in LANGUAGES:
            if not row[f"name_{language}"] or not row[f"description_{language}"]:
                problems.append(f"{name}: no name or description in {language}")
        if row["id"] == "3" and (row["kitchen"] != "italian" or row["starcost"] != "10"
                                 or int(row["minlevel"]) > 4):
            problems.append("dish 3 must be Italian, cost 10 and be listed by level 4 (the tutorial refunds it)")
    return problems


def dish_list(rows, kitchen):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f"<!-- The {kitchen} dishes, written by tools/dishes.py from data/dishes.tsv. -->", "<recipes>"]
    for row in rows:
        if row["kitchen"] != kitchen:
            continue
        recipe = "" if row["recipe"] == "-" else f" <xmlfile>{escape(row['recipe'])}</xmlfile>"
        out.append(f"  <dish> <id>{row['id']}</id> <image>dishes/{row['picture']}</image>"
                   f" <minlevel>{row['minlevel']}</minlevel> <starcost>{row['starcost']}</starcost>"
                   f" <course>{row['course']}</course>{recipe} <starrating>{row['starrating']}</starrating> </dish>")
    out.append("</recipes>")
    return "\n".join(out) + "\n"


def label_table(rows):
    out = ["# The dishes' labels, written by tools/dishes.py from data/dishes.tsv.",
           "\t".join(("label",) + LANGUAGES)]
    for row in rows:
        number = f"{int(row['id']):02d}"
        for label, column in ((f"recipe_name_{number}", "name"), (f"recipe_description_{number}", "description")):
            out.append("\t".join([label] + [row[f"{column}_{language}"] for language in LANGUAGES]))
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        print("\n".join(f"xml/{kitchen}.xml" for kitchen in KITCHENS))
        return 0
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[1] != "--labels"):
        sys.stderr.write(__doc__)
        return 2
    table = argv[-2] if len(argv) == 4 else argv[1]
    try:
        rows = datatable.read_rows(table)
    except (OSError, datatable.TableError, KeyError, ValueError) as error:
        sys.stderr.write(f"dishes.py: {error}\n")
        return 1
    problems = check(rows)
    if problems:
        sys.stderr.write("".join(f"{table}: {problem}\n" for problem in problems))
        return 1
    if len(argv) == 4:
        write(argv[3], label_table(rows))
    else:
        for kitchen in KITCHENS:
            write(os.path.join(argv[2], "xml", f"{kitchen}.xml"), dish_list(rows, kitchen))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
