#!/usr/bin/env python3
"""Writes one language's string table: the hand-written table of assets/strings/<language>/ with the rows
of label tables added (tab-separated: label, then the text in en fr it de es), such as the dishes' labels
that tools/dishes.py writes from data/dishes.tsv.

  stringtable.py LANGUAGE BASE.xml OUT.xml [LABELS.tsv ...]

A label given twice, or a text holding a '%' other than the arguments "%1%" to "%5%" and the percent sign
"%%", is an error.
"""

import os
import re
import sys
from xml.sax.saxutils import escape

import datatable

ARGUMENTS = re.compile(r"%[1-5]%|%%")


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    language, base, out = argv[1:4]
    with open(base, encoding="utf-8") as f:
        text = f.read()
    end = text.rfind("</Table>")
    if end < 0:
        sys.stderr.write(f"stringtable.py: {base} has no </Table>\n")
        return 1
    labels = set(re.findall(r"<Row><Data>([^<]*)</Data>", text))
    rows = []
    for table in argv[4:]:
        try:
            records = datatable.read_rows(table)
        except (OSError, datatable.TableError) as error:
            sys.stderr.write(f"stringtable.py: {error}\n")
            return 1
        for record in records:
            label, value = record["label"], record.get(language)
            problem = ("has no text in " + language if value is None else "is given twice" if label in labels
                       else "holds a stray %" if "%" in ARGUMENTS.sub("", value) else None)
            if problem:
                sys.stderr.write(f"stringtable.py: {table}: {label} {problem}\n")
                return 1
            labels.add(label)
            rows.append(f"  <Row><Data>{label}</Data><Data>{escape(value)}</Data></Row>\n")
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text[:end] + "".join(rows) + text[end:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
