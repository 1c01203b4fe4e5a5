#!/usr/bin/env python3
"""The recipes the generator writes from data/recipes.tsv: the table keeps its rules and each broken one is
named; every picture and label a recipe names exists in its table; across the set every kind of activity
and of animation rule is used; and the work asked for grows with a dish's first level."""
import copy
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datatable  # noqa: E402
import recipes  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
TABLE = os.path.join(DATA, "recipes.tsv")
RULE_KINDS = {"static", "mousestate", "frameprogress", "progressgesture", "continuous", "dropfade", "playfade",
              "withsimple", "moveanim", "alphaprogress", "setframeanim", "progressother"}


def documents():
    return {recipes.recipe_path(dish): recipes.recipe(dish, steps) for dish, steps in recipes.read(TABLE)}


class RecipeSetTest(unittest.TestCase):
    def test_every_picture_and_label_named_exists(self):
        pictures = {row["resource"][:-4] for row in datatable.read_rows(os.path.join(DATA, "cookanims.tsv"))}
        labels = {row["label"] for row in datatable.read_rows(os.path.join(DATA, "actionlabels.tsv"))}
        for name, text in documents().items():
            for picture in re.findall(r"<file>(anims/[^<]+)</file>", text):
                self.assertIn(picture, pictures, name)
            for label in re.findall(r"<name>([^<]+)</name>", text):
                self.assertIn(label, labels, name)

    def test_the_set_uses_every_kind_of_activity_and_rule(self):
        text = "".join(documents().values())
        self.assertEqual(set(re.findall(r'<anim type="(\w+)"', text)), RULE_KINDS)
        self.assertEqual(set(re.findall(r'<action type="(\w+)"', text)), {"click", "timed", "gesture", "complex", "finaldish"})
        self.assertEqual(set(re.findall(r"<gesture>(\w+)</gesture>", text)), set(recipes.DRAGS + recipes.CIRCLES))

    def test_each_recipe_is_named_after_its_dish_and_ends_in_one_final_dish(self):
        for dish, steps in recipes.read(TABLE):
            text = recipes.recipe(dish, steps)
            self.assertIn(f'name="recipe_name_{int(dish["id"]):02d}" course="{dish["course"]}"', text)
            self.assertEqual(text.count('type="finaldish"'), 1)
            self.assertEqual(text.count("<action "), len(steps) + 1)


class AmountTest(unittest.TestCase):
    def amounts(self, kind, amount, extra, minlevel):
        row = {"step": "1", "kind": kind, "scene": "x", "subject": "x", "amount": str(amount), "extra": extra}
        step = recipes.Step(row, {"kitchen": "italian", "minlevel": str(minlevel)})
        recipes.set_amounts(step)
        return step

    def test_later_dishes_ask_for_more_and_faster_work(self):
        early, late = self.amounts("click", 4, "-", 1), self.amounts("click", 4, "-", 40)
        self.assertLess(early.needed, late.needed)
        early, late = self.amounts("timed", 3000, "180", 1), self.amounts("timed", 3000, "180", 40)
        self.assertEqual((early.target, late.target), (3000, 3000))
        self.assertGreater(early.needed, late.needed, "less time to spare after the target")
        early, late = self.amounts("eastwest", 80, "-", 1), self.amounts("eastwest", 80, "-", 40)
        self.assertLess(early.needed, late.needed)
        self.assertGreaterEqual(late.maxgesture, late.needed, "a drag counts only within its limit")
        early, late = self.amounts("circleleft", 18, "-", 1), self.amounts("circleleft", 18, "-", 40)
        self.assertLess(early.needed, late.needed)
        self.assertGreater(early.maxgesture, late.maxgesture)
        early, late = self.amounts("complex", 8000, "click@10-30", 1), self.amounts("complex", 8000, "click@10-30", 40)
        self.assertGreater(early.needed, late.needed)
        (_, a1, b1, _), (_, a2, b2, _) = recipes.complex_steps(early)[0], recipes.complex_steps(late)[0]
        self.assertLess(b2 - a2, b1 - a1, "narrower windows")
        self.assertAlmostEqual((a2 + b2) / 2, 20)

    def test_a_step_gives_back_what_the_thermometers_drain_while_it_is_worked(self):
        click, timed = self.amounts("click", 3, "-", 1), self.amounts("timed", 3000, "100", 1)
        long_complex = self.amounts("complex", 9000, "click@10-30", 1)
        self.assertEqual(recipes.boost(click), 1, "a few quick clicks give the least boost")
        self.assertLess(recipes.boost(click), recipes.boost(timed))
        self.assertLess(recipes.boost(timed), recipes.boost(long_complex))
        self.assertLessEqual(recipes.boost(self.amounts("complex", 90000, "click@10-30", 1)), 10)

    def test_a_timed_step_left_to_run_out_scores_half_at_most(self):
        """Never stopped, a step ends at its limit and scores target / limit: the limit is twice the target
        at least, for every step of the table and for any slack at any level."""
        for dish, steps in recipes.read(TABLE):
            for step in steps:
                recipes.set_amounts(step)
                if step.kind == "timed":
                    self.assertGreaterEqual(step.needed, 2 * step.target, (dish["id"], step.id))
        for amount in (1, 1499, 1500, 3333):
            for extra in ("0", "100", "101", "150", "200"):
                for minlevel in (1, 23, 44, 45):
                    step = self.amounts("timed", amount, extra, minlevel)
                    self.assertGreaterEqual(step.needed, 2 * step.target, (amount, extra, minlevel))
        self.assertEqual(self.amounts("timed", 1500, "100", 1).needed, 3000, "the slack at its least")


class TableRuleTest(unittest.TestCase):
    def test_each_broken_rule_is_named(self):
        rows = datatable.read_rows(TABLE)
        for change, expected in (
            ({"kind": "hop"}, "unknown kind hop"),
            ({"scene": "stir"}, "scene stir does not show a click step"),
            ({"requires": "7"}, "requires a step not listed before it"),
            ({"amount": "0"}, "the amount must be above 0"),
            ({"step": "99"}, "step numbers must be 1 to 98"),
        ):
            with self.subTest(change=change):
                broken = copy.deepcopy(rows)
                broken[0].update(change)
                self.assertIn(expected, "".join(recipes.check(broken, self.dishes())))

    def test_complex_steps_and_timed_slack_are_checked(self):
        rows = datatable.read_rows(TABLE)
        complex_row = next(row for row in rows if row["kind"] == "complex")
        timed_row = next(row for row in rows if row["kind"] == "timed")
        for row, change, expected in (
            (complex_row, {"extra": "click@40-30"}, "steps must read kind@from-to"),
            (complex_row, {"extra": "hop@10-20"}, "steps must read kind@from-to"),
            (timed_row, {"extra": "99"}, "slack must be 100 to 200"),
            (timed_row, {"extra": "201"}, "slack must be 100 to 200"),
            (complex_row, {"scene": "simmer", "extra": "click@10-20 circleleft@40-50:18"},
             "too short for its gesture"),
            (complex_row, {"scene": "assemble", "extra": "click@10-20 circleleft@30-80:9"},
             "the assemble scene has no place for a circleleft step"),
            (complex_row, {"scene": "mix", "extra": "click@10-20 eastwest@30-80:50"},
             "the mix scene has no place for a eastwest step"),
        ):
            with self.subTest(change=change):
                saved = dict(row)
                row.update(change)
                self.assertIn(expected, "".join(recipes.check(rows, self.dishes())))
                row.clear()
                row.update(saved)

    def test_every_dish_has_a_step_whose_timing_counts(self):
        rows = datatable.read_rows(TABLE)
        for row in rows:
            if row["dish"] == "1" and row["kind"] in ("timed", "complex"):
                row.update({"kind": "click", "scene": "chop", "amount": "3", "extra": "-"})
        self.assertIn("dish 1: no step's timing counts", "".join(recipes.check(rows, self.dishes())))

    def test_the_dish_list_and_the_steps_agree(self):
        dishes = self.dishes()
        rows = [row for row in datatable.read_rows(TABLE) if row["dish"] != "0"]
        self.assertIn("dish 0: dishes.tsv names a recipe but the dish has no steps", "".join(recipes.check(rows, dishes)))
        dishes["0"]["recipe"] = "recipes/italian/other.xml"
        self.assertIn("dish 0: dishes.tsv must name its recipe recipes/italian/r00.xml",
                      "".join(recipes.check(datatable.read_rows(TABLE), dishes)))

    @staticmethod
    def dishes():
        return {row["id"]: row for row in datatable.read_rows(os.path.join(DATA, "dishes.tsv"))}


if __name__ == "__main__":
    unittest.main()
