#!/usr/bin/env python3
"""The shared pieces of the picture generators: sheets stay within the side limit and their XML names
every frame where the sheet draws it; the chef's arm reaches where it is told; the danger-zone games keep
the rules the game relies on, and so do the story's levels."""
import math
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import animkit  # noqa: E402
import chefs  # noqa: E402
import dangerzones  # noqa: E402
import datatable  # noqa: E402
import levels  # noqa: E402


class SheetTest(unittest.TestCase):
    def test_layout_stays_within_the_side_limit(self):
        for count, width, height in ((1, 200, 300), (10, 200, 300), (15, 200, 300), (36, 172, 88), (12, 48, 48)):
            columns, rows = animkit.layout(count, width, height)
            self.assertGreaterEqual(columns * rows, count)
            self.assertLessEqual(columns * width, animkit.MAX_SIDE)
            self.assertLessEqual(rows * height, animkit.MAX_SIDE)
        with self.assertRaises(ValueError):
            animkit.layout(16, 200, 300)

    def test_xml_frames_match_the_sheet_cells(self):
        frames = [f"<rect width='1' height='1' fill='#{i:06x}'/>" for i in range(7)]
        sheet = animkit.sheet(frames, 40, 30)
        text = animkit.xml("wave", "wave", 7, 40, 30, None, animkit.play(7, 80), [(20 + i, 30) for i in range(7)])
        cells = re.findall(r'<svg x="(\d+)" y="(\d+)" width="40" height="30"', sheet)
        rects = re.findall(r'<frame x="(\d+)" y="(\d+)" w="40" h="30" regx="(\d+)" regy="30"/>', text)
        self.assertEqual([c for c in cells], [(x, y) for x, y, _ in rects])
        self.assertEqual([int(r) for _, _, r in rects], list(range(20, 27)))
        self.assertIn('<img name="wave"', text)
        self.assertIn('luascript="function DoAnim() delay(80); frames{1,2,3,4,5,6,7}; end"', text)


class PackTest(unittest.TestCase):
    def test_each_animation_has_a_sheet_of_its_own_within_the_side_limit(self):
        rows = [{"resource": f"anims/a{i}.xml", "width": str(w), "height": "40", "drawing": "chop",
                 "args": "-", "frames": str(n), "delay": "100"} for i, (w, n) in enumerate([(104, 8), (300, 7), (1024, 25)])]
        sheets = animkit.pack(rows)
        self.assertEqual([(s["name"], s["width"], s["height"]) for s in sheets],
                         [("a0", 832, 40), ("a1", 900, 120), ("a2", 1024, 1000)])
        self.assertEqual([s["blocks"] for s in sheets], [[(row, 0, 0, c)] for row, c in zip(rows, (8, 3, 1))])
        self.assertEqual(animkit.sheet_name("anims", sheets[1]), "anims/a1")
        text = animkit.xml("a1", "a1", 7, 300, 40, (150, 20), animkit.play(7, 100), place=(0, 0, 3, 900, 120))
        self.assertIn('<img name="a1" w="900" h="120"/>', text)
        self.assertIn('<frame x="0" y="80" w="300" h="40"', text)
        too_many = dict(rows[0], frames="300")
        with self.assertRaises(ValueError):
            animkit.pack([too_many])


class ReachTest(unittest.TestCase):
    def hand(self, side, pose):
        s = 1 if side == "l" else -1
        phi1 = math.radians(s * pose[side + "a"])
        phi2 = phi1 - math.radians(s * pose[side + "e"])
        ex, ey = -chefs.UPPER * math.sin(phi1), chefs.UPPER * math.cos(phi1)
        return ex - chefs.FORE * math.sin(phi2), ey + chefs.FORE * math.cos(phi2)

    def test_the_hand_lands_on_the_target(self):
        for side, x, y in (("r", -24, -44), ("r", 20, -6), ("l", 8, -50), ("l", 30, 10), ("r", -30, -17)):
            with self.subTest(side=side, x=x, y=y):
                hx, hy = self.hand(side, chefs.reach(side, x, y))
                self.assertAlmostEqual(hx, x, delta=0.5)
                self.assertAlmostEqual(hy, y, delta=0.5)

    def test_the_elbow_points_away_from_the_body(self):
        for side, x in (("l", 10), ("r", -10)):
            pose = chefs.reach(side, x, -40)
            s = 1 if side == "l" else -1
            elbow_x = -chefs.UPPER * math.sin(math.radians(s * pose[side + "a"]))
            self.assertLess(s * elbow_x, 0)


class DangerZoneTest(unittest.TestCase):
    TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "dangerzones.tsv")

    def test_the_games_keep_the_rules(self):
        rows = datatable.read_rows(self.TABLE)
        self.assertEqual(dangerzones.check(rows), [])
        self.assertEqual(dangerzones.names(rows)[0], "levels/dangerzone/level01.xml")

    def test_each_broken_rule_is_named(self):
        for change, expected in (
            ({"goal": "0"}, "game 1: the goal must be above 0"),
            ({"minutes": "0", "seconds": "0"}, "game 1: no time limit"),
            ({"seconds": "75"}, "seconds outside 0-59"),
            ({"powerup": "3"}, "power-up 3 is not 0, 1 or 2"),
            ({"slots": "0,3 8,1"}, "danger slot 8,1 lies outside the board"),
            ({"slots": "0,3 0,3"}, "a danger slot is named twice"),
            ({"game": "15"}, "the games must be 1 to 14"),
        ):
            with self.subTest(change=change):
                rows = datatable.read_rows(self.TABLE)
                rows[0].update(change)
                self.assertTrue(any(expected in error for error in dangerzones.check(rows)), dangerzones.check(rows))

    def test_the_document_holds_every_value_and_slot_in_order(self):
        row = {"game": "2", "minutes": "1", "seconds": "5", "powerup": "2", "goal": "3500", "slots": "7,2 0,4"}
        text = dangerzones.document(row)
        self.assertIn("<minutes>1</minutes>", text)
        self.assertIn("<goal>3500</goal>", text)
        self.assertLess(text.index('<slot x="7" y="2"/>'), text.index('<slot x="0" y="4"/>'))


class LevelsTest(unittest.TestCase):
    DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

    def tables(self):
        return tuple(datatable.read_rows(os.path.join(self.DATA, name))
                     for name in ("levels.tsv", "dishes.tsv", "tutorials.tsv"))

    def test_the_levels_keep_the_rules(self):
        rows, dishes, tutorials = self.tables()
        self.assertEqual(levels.check(rows, dishes, tutorials), [])
        self.assertEqual(levels.names(rows)[44], "levels/level45.xml")

    def test_each_broken_rule_is_named(self):
        for level, change, expected in (
            (0, {"goal": "0"}, "level 1: the goal must be above 0"),
            (0, {"presets": "a0=0 e0=1 d0=1"}, "dish 1 is no italian dessert"),
            (0, {"presets": "a0=0 e0=1 d0=26"}, "dish 26 is no italian dessert"),
            (0, {"presets": "a0=0 a0=0 e0=1 d0=2", "appetizers": "2"}, "preset a0 names no free bar"),
            (0, {"presets": "a3=0 e0=1 d0=2"}, "preset a3 names no free bar"),
            (1, {"presets": "a0=0 a2=0 e1=1 d0=2"}, "level 2: dish 0 is preset twice"),
            (0, {"appetizers": "2"}, "level 1: 2 appetizers, but 1 preset"),
            (3, {"entrees": "3"}, "level 4: 3 entrees to choose, the book lists 2"),
            (3, {"level": "3"}, "the levels must be 1 to 45"),
            (4, {"tip": "kp_tip_01"}, "level 5: the tip kp_tip_01 is level 4's already"),
        ):
            with self.subTest(change=change):
                rows, dishes, tutorials = self.tables()
                rows[level].update(change)
                errors = levels.check(rows, dishes, tutorials)
                self.assertTrue(any(expected in error for error in errors), errors)

    def test_presets_name_their_recipe_files_once_they_exist(self):
        rows, dishes, tutorials = self.tables()
        for dish in dishes:
            dish["recipe"] = f"recipes/{dish['kitchen']}/r{int(dish['id']):02d}.xml" if dish["id"] != "2" else "-"
        tutorials = [{"level": "1", "id": "1", "activated": "-1", "title": "tut_title", "onrecipe": "recipe_name_00",
                      "onid": "2", "xpos": "10", "ypos": "20", "steps": "s1 s2", "iscomment": "0"}]
        text = levels.document(rows[0], dishes, tutorials)
        self.assertIn('<dish bar="0" file="recipes/italian/r00.xml"/>', text)
        self.assertNotIn("<desserts>\n    <num>1</num>\n    <dish", text)
        self.assertIn('<step label="s2"/>', text)
        self.assertLess(text.index("<appetizers>"), text.index("<tutorial>"))


class TutorialsTest(unittest.TestCase):
    DATA = LevelsTest.DATA

    def read(self, name):
        return datatable.read_rows(os.path.join(self.DATA, name))

    def tables(self):
        labels = {row["label"] for row in self.read("tutoriallabels.tsv")}
        steps = {(int(row["dish"]), int(row["step"])) for row in self.read("recipes.tsv")}
        return self.read("levels.tsv"), self.read("tutorials.tsv"), labels, steps

    def test_the_tutorials_keep_the_rules(self):
        rows, tutorials, labels, steps = self.tables()
        self.assertEqual(levels.check_tutorials(rows, tutorials, labels, steps), [])
        self.assertTrue(any(t["level"] == "1" for t in tutorials))

    def test_each_broken_rule_is_named(self):
        for index, change, expected in (
            (0, {"title": "tut_none"}, "label tut_none has no text"),
            (0, {"steps": "tut_cook_1 tut_cook_2"}, "a walk-through has three texts"),
            (2, {"steps": "tut_stars_1 tut_cook_1"}, "a comment has one text"),
            (1, {"id": "1"}, "its id is given twice"),
            (1, {"activated": "9"}, "no tutorial 9 in its level activates it"),
            (0, {"onrecipe": "recipe_name_04"}, "recipe_name_04 is no dish its level presets"),
            (0, {"onid": "7"}, "dish 0 has no step 7"),
            (1, {"iscomment": "0", "steps": "tut_cook_1 tut_cook_2 tut_cook_3", "onid": "9"}, "has no step 9"),
        ):
            with self.subTest(change=change):
                rows, tutorials, labels, steps = self.tables()
                tutorials[index].update(change)
                errors = levels.check_tutorials(rows, tutorials, labels, steps)
                self.assertTrue(any(expected in error for error in errors), errors)


if __name__ == "__main__":
    unittest.main()
