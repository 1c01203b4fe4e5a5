#!/usr/bin/env python3
"""The dish table's rules and the string tables it feeds: a good table passes, each broken rule is
named; the labels reach every language's string table, and a label given twice is refused."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import dishes  # noqa: E402

LANGUAGES = ("en", "fr", "it", "de", "es")


def good_rows():
    rows = []
    for i in range(75):
        row = {"id": str(i), "kitchen": ("italian", "asian", "french")[i // 25], "course": "entree",
               "picture": f"dish{i}", "minlevel": "1", "starcost": "10" if i == 3 else "20", "starrating": "2",
               "recipe": "-"}
        for language in LANGUAGES:
            row[f"name_{language}"] = f"Dish {i}"
            row[f"description_{language}"] = f"Dish number {i} & more."
        rows.append(row)
    return rows


def write_table(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# a comment\n" + "\t".join(rows[0]) + "\n")
        f.writelines("\t".join(row.values()) + "\n" for row in rows)


class DishTableTest(unittest.TestCase):
    def test_good_table_passes(self):
        self.assertEqual(dishes.check(good_rows()), [])

    def test_each_broken_rule_is_named(self):
        cases = [
            ("id twice", lambda r: r[5].update(id="4"), "the ids must be 0 to 74"),
            ("free dish", lambda r: r[9].update(starcost="0"), "dish 9: starcost must be above 0"),
            ("bad course", lambda r: r[2].update(course="soup"), "dish 2: unknown course soup"),
            ("bad kitchen", lambda r: r[2].update(kitchen="greek"), "dish 2: unknown kitchen greek"),
            ("too many ribbons", lambda r: r[8].update(starrating="6"), "dish 8: starrating must be 0 to 5"),
            ("listed after its kitchen", lambda r: r[1].update(minlevel="16"), "dish 1: minlevel must lie in 1 to 15"),
            ("shared picture", lambda r: r[1].update(picture="dish0"), "two dishes share a picture"),
            ("shared recipe", lambda r: (r[1].update(recipe="a.xml"), r[2].update(recipe="a.xml")),
             "two dishes share a recipe"),
            ("no German name", lambda r: r[30].update(name_de=""), "dish 30: no name or description in de"),
            ("tutorial dish too dear", lambda r: r[3].update(starcost="12"), "dish 3 must be Italian, cost 10"),
            ("tutorial dish too late", lambda r: r[3].update(minlevel="5"), "dish 3 must be Italian, cost 10"),
        ]
        for what, breaks, expected in cases:
            with self.subTest(what):
                rows = good_rows()
                breaks(rows)
                problems = dishes.check(rows)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_lists_and_labels_reach_the_string_tables(self):
        with tempfile.TemporaryDirectory() as tmp:
            table = os.path.join(tmp, "dishes.tsv")
            rows = good_rows()
            rows[3]["recipe"] = "recipes/italian/r03.xml"
            write_table(table, rows)
            self.assertEqual(dishes.main(["dishes.py", table, tmp]), 0)
            with open(os.path.join(tmp, "xml", "italian.xml"), encoding="utf-8") as f:
                italian = f.read()
            self.assertEqual(italian.count("<dish>"), 25)
            self.assertIn("<id>3</id> <image>dishes/dish3</image> <minlevel>1</minlevel> <starcost>10</starcost>"
                          " <course>entree</course> <xmlfile>recipes/italian/r03.xml</xmlfile>", italian)
            self.assertNotIn("<xmlfile>", italian.split("<id>3</id>")[0])

            labels = os.path.join(tmp, "labels.tsv")
            self.assertEqual(dishes.main(["dishes.py", "--labels", table, labels]), 0)
            base = os.path.join(tmp, "base.xml")
            with open(base, "w", encoding="utf-8") as f:
                f.write("<Table>\n  <Row><Data>app_title</Data><Data>Tolvash</Data></Row>\n</Table>\n")
            out = os.path.join(tmp, "strings.xml")
            run = [sys.executable, "-B", os.path.join(TOOLS, "stringtable.py"), "de", base, out, labels]
            self.assertEqual(subprocess.run(run).returncode, 0)
            with open(out, encoding="utf-8") as f:
                merged = f.read()
            self.assertIn("<Row><Data>app_title</Data>", merged)
            self.assertIn("<Row><Data>recipe_description_07</Data><Data>Dish number 7 &amp; more.</Data></Row>", merged)
            self.assertTrue(merged.rstrip().endswith("</Table>"))
            # A label the hand-written table already has is refused.
            run[4:6] = [out, out + ".again"]
            result = subprocess.run(run, stderr=subprocess.PIPE, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn("recipe_name_00", result.stderr)

    def test_label_tables_may_hold_arguments_but_no_stray_percent(self):
        with tempfile.TemporaryDirectory() as tmp:
            base = os.path.join(tmp, "base.xml")
            with open(base, "w", encoding="utf-8") as f:
                f.write("<Table>\n</Table>\n")
            labels, out = os.path.join(tmp, "labels.tsv"), os.path.join(tmp, "strings.xml")
            run = [sys.executable, "-B", os.path.join(TOOLS, "stringtable.py"), "en", base, out, labels]
            for text, status in (("Five stars for %1%, 100%% deserved.", 0), ("%1% and %5%", 0),
                                 ("100% sure", 1), ("%6%", 1), ("%d", 1)):
                with open(labels, "w", encoding="utf-8") as f:
                    f.write("label\ten\nreview\t" + text + "\n")
                result = subprocess.run(run, stderr=subprocess.PIPE, text=True)
                self.assertEqual(result.returncode, status, text)


if __name__ == "__main__":
    unittest.main()
