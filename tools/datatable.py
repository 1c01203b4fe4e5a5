"""Reads the data tables of data/: tab-separated, '#' lines are comments, the first other line names the
columns. Every row becomes a dict by column name; a row with the wrong number of fields is an error that
names the file and line."""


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
