"""Animations as the engine reads them: frames drawn as SVG are laid out on one sheet picture, and the
animation XML names the sheet (beside it, by its base name) and each frame's rectangle and registration
point, with a frame script."""

import os
import sys

import svgkit

MAX_SIDE = 1024  # no picture side may be longer


def layout(count, width, height):
    """Columns and rows of a sheet of count frames, as square as the side limit allows."""
    columns = max(1, min(count, MAX_SIDE // width))
    while columns > 1 and (count + columns - 2) // (columns - 1) * height <= columns * width and (count + columns - 2) // (columns - 1) * height <= MAX_SIDE:
        columns -= 1
    rows = (count + columns - 1) // columns
    if rows * height > MAX_SIDE:
        raise ValueError(f"{count} frames of {width}x{height} do not fit on a {MAX_SIDE}-pixel sheet")
    return columns, rows


def sheet(frames, width, height, defs="", origin=(0, 0)):
    """One SVG with every frame (an SVG body drawn in a width x height box, whose top-left is origin in
    the body's coordinates) in its cell."""
    columns, rows = layout(len(frames), width, height)
    cells = ""
    for i, frame in enumerate(frames):
        x, y = (i % columns) * width, (i // columns) * height
        cells += (f'<svg x="{x}" y="{y}" width="{width}" height="{height}" '
                  f'viewBox="{origin[0]} {origin[1]} {width} {height}" overflow="hidden">{frame}</svg>')
    return svgkit.svg(columns * width, rows * height, cells, defs)


def xml(name, image, count, width, height, reg, script, regs=None, place=None):
    """The animation's description: its sheet (the image's base name, found beside it), each frame's place
    on the sheet and its registration point (reg, or regs[i] for frame i), and the frame script. The frames
    fill the sheet, or, with place (x, y, columns, sheet width, sheet height), a block of it from (x, y)."""
    x0, y0, columns, sheet_w, sheet_h = place or ((0, 0) + (layout(count, width, height)[0],) + (None, None))
    if place is None:
        sheet_w, sheet_h = columns * width, layout(count, width, height)[1] * height
    frames = ""
    for i in range(count):
        rx, ry = regs[i] if regs else reg
        frames += (f'    <frame x="{x0 + (i % columns) * width}" y="{y0 + (i // columns) * height}" w="{width}" h="{height}" '
                   f'regx="{rx}" regy="{ry}"/>\n')
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<sequence name="{name}" source="{image}.svg">\n'
            f'  <img name="{image}" w="{sheet_w}" h="{sheet_h}"/>\n  <framelist>\n{frames}  </framelist>\n'
            f'  <script luascript="{script}"/>\n</sequence>\n')


def play(count, delay, order=None):
    """The frame script that shows the frames (1-based, in order when given) delay ms apart."""
    frames = ",".join(str(i) for i in (order or range(1, count + 1)))
    return f"function DoAnim() delay({delay}); frames{{{frames}}}; end"


def pack(rows):
    """Each animation's sheet: its frames in a block of as many columns as the side limit allows. An
    animation loads its whole sheet, so a sheet shared by several would cost each of them the pixels of
    all. A list of {"name": the animation's base name, "blocks": [(row, x, y, columns)], "width", "height"}."""
    sheets = []
    for row in rows:
        w, h, count = int(row["width"]), int(row["height"]), int(row["frames"])
        columns = max(1, min(count, MAX_SIDE // w))
        height = (count + columns - 1) // columns * h
        if height > MAX_SIDE:
            raise ValueError(f"{row['resource']}: {count} frames of {w}x{h} do not fit on a {MAX_SIDE}-pixel sheet")
        name = os.path.splitext(os.path.basename(row["resource"]))[0]
        sheets.append({"name": name, "blocks": [(row, 0, 0, columns)], "width": columns * w, "height": height})
    return sheets


def sheet_name(folder, sheet):
    return f"{folder}/{sheet['name']}"


def packed_names(rows, folder):
    """The files of a picture table of animations: the sheets, then each animation's XML."""
    yield from (sheet_name(folder, sheet) + ".png" for sheet in pack(rows))
    yield from (row["resource"] for row in rows)


def write_packed(rows, out, drawings, tool, folder):
    """Writes the sheets of a table of animations (all in folder) and each animation's XML."""
    unknown = [row["drawing"] for row in rows if row["drawing"] not in drawings]
    if unknown:
        sys.stderr.write(f"{tool}: no drawing {', '.join(unknown)}\n")
        return 1
    try:
        sheets = pack(rows)
    except ValueError as error:
        sys.stderr.write(f"{tool}: {error}\n")
        return 1
    for sheet in sheets:
        name = sheet_name(folder, sheet)
        stem = os.path.basename(name)
        cells = ""
        for row, x0, y0, columns in sheet["blocks"]:
            w, h, count = int(row["width"]), int(row["height"]), int(row["frames"])
            for i in range(count):
                x, y = x0 + (i % columns) * w, y0 + (i // columns) * h
                cells += (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="0 0 {w} {h}" overflow="hidden">'
                          f'{render(row, drawings, i, count)}</svg>')
            svgkit.write(os.path.join(out, row["resource"]),
                         xml(os.path.basename(row["resource"])[:-4], stem, count, w, h, (w // 2, h // 2),
                             play(count, int(row["delay"])), place=(x0, y0, columns, sheet["width"], sheet["height"])))
        svgkit.write(os.path.join(out, name + ".svg"), svgkit.svg(sheet["width"], sheet["height"], cells, svgkit.shadow_filter()))
    return 0


def render(row, drawings, frame=None, count=None):
    """A picture table's row drawn: its drawing (a function of drawings) with its size, its words and, for
    an animation, the frame and the frame count."""
    w, h = int(row["width"]), int(row["height"])
    args = row["args"].split() if row["args"] != "-" else []
    draw = drawings[row["drawing"]]
    return draw(w, h, frame, count, *args) if frame is not None else draw(w, h, *args)


def table_names(rows):
    """The files of a picture table: a picture, or an animation's sheet and XML."""
    for row in rows:
        name = row["resource"]
        yield from ([name[:-4] + ".png", name] if name.endswith(".xml") else [name])


def write_table(rows, out, drawings, tool):
    """Writes every row of a picture table (resource, width, height, drawing, args, frames, delay) into out:
    a picture's SVG, or an animation's sheet SVG and XML with the registration point at the frame's
    centre. 1 with a message when a row names a drawing that does not exist."""
    unknown = [row["drawing"] for row in rows if row["drawing"] not in drawings]
    if unknown:
        sys.stderr.write(f"{tool}: no drawing {', '.join(unknown)}\n")
        return 1
    for row in rows:
        name = row["resource"]
        w, h = int(row["width"]), int(row["height"])
        if name.endswith(".xml"):
            count, delay = int(row["frames"]), int(row["delay"])
            frames = [render(row, drawings, i, count) for i in range(count)]
            stem = os.path.basename(name)[:-4]
            svgkit.write(os.path.join(out, name[:-4] + ".svg"), sheet(frames, w, h, svgkit.shadow_filter()))
            svgkit.write(os.path.join(out, name), xml(stem, stem, count, w, h, (w // 2, h // 2), play(count, delay)))
        else:
            svgkit.write(os.path.join(out, name[:-4] + ".svg"), svgkit.svg(w, h, render(row, drawings), svgkit.shadow_filter()))
    return 0
