"""Reads the data tables of data/: tab-separated, '#' lines are comments, the first other line names the
columns. Every row becomes a dict by column name; a row with the wrong number of fields is an error that
names the file and line."""

import sys


class TableError(Exception):
    pass


def read_rows(path):
    rows, header = [], None
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                header = fields
                continue
            if len(fields) != len(header):
                raise TableError(f"{path}:{number}: {len(fields)} fields, the header names {len(header)}")
            rows.append(dict(zip(header, fields)))
    return rows


def run_generator(argv, usage, names, write):
    """The command line every generator shares: "--list TABLE" prints the resource names names(rows)
    gives, "TABLE DIR" calls write(rows, DIR). Returns the exit status."""
    listing = len(argv) == 3 and argv[1] == "--list"
    if len(argv) != 3:
        sys.stderr.write(usage)
        return 2
    try:
        rows = read_rows(argv[2] if listing else argv[1])
    except (OSError, TableError) as error:
        sys.stderr.write(f"{argv[0]}: {error}\n")
        return 1
    if listing:
        print("\n".join(names(rows)))
        return 0
    return write(rows, argv[2]) or 0
