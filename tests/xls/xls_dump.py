#!/usr/bin/python3
"""Prints what xlrd reads in an .xls file, one line per sheet, column width and cell:
(usage: xls_dump.py FILE [ROW,ROW...])

    sheets: Name1, Name2
    strings: 12
    Name1!col B width 4000
    Name1!A1 text "値" | ＭＳ ゴシック,220 | @ | fill=44(99ccff) | border=thin | align=center

Run with Debian's /usr/bin/python3, which has python3-xlrd.
"""
import json
import sys

import xlrd

ALIGN = {0: "general", 1: "left", 2: "center", 3: "right"}


def column_name(col):
    name = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def value_text(book, cell):
    kind = cell.ctype
    if kind == xlrd.XL_CELL_TEXT:
        return "text " + json.dumps(cell.value, ensure_ascii=False)
    if kind == xlrd.XL_CELL_NUMBER:
        return "number " + repr(cell.value)
    if kind == xlrd.XL_CELL_DATE:
        return "date " + repr(cell.value)
    if kind == xlrd.XL_CELL_BOOLEAN:
        return "bool " + str(cell.value)
    if kind == xlrd.XL_CELL_BLANK:
        return "blank"
    return "other " + repr(cell.value)


def format_text(book, xf_index):
    xf = book.xf_list[xf_index]
    font = book.font_list[xf.font_index]
    number_format = book.format_map[xf.format_key].format_str
    fill = "-"
    if xf.background.fill_pattern:
        rgb = book.colour_map.get(xf.background.pattern_colour_index)
        fill = "%d(%s)" % (xf.background.pattern_colour_index,
                           "".join("%02x" % c for c in rgb) if rgb else "?")
    b = xf.border
    lines = (b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style)
    border = "thin" if lines == (1, 1, 1, 1) else "-" if lines == (0, 0, 0, 0) else "".join(map(str, lines))
    return "%s,%d | %s | fill=%s | border=%s | align=%s" % (
        font.name, font.height, number_format, fill, border, ALIGN.get(xf.alignment.hor_align, "?"))


def main(path, only_rows):
    # on_demand keeps the shared string table, which a full load releases.
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=True)
    print("sheets: " + ", ".join(book.sheet_names()))
    print("strings: %d" % len(book._sharedstrings))
    for sheet in book.sheets():
        print("%s!size %d x %d" % (sheet.name, sheet.nrows, sheet.ncols))
        for col in sorted(sheet.colinfo_map):
            print("%s!col %s width %d" % (sheet.name, column_name(col), sheet.colinfo_map[col].width))
        for row in range(sheet.nrows):
            if only_rows is not None and row not in only_rows:
                continue
            for col in range(sheet.row_len(row)):
                cell = sheet.cell(row, col)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                print("%s!%s%d %s | %s" % (sheet.name, column_name(col), row + 1,
                                           value_text(book, cell), format_text(book, cell.xf_index)))


if __name__ == "__main__":
    # An optional second argument lists the only rows (counted from 1) whose cells are printed.
    main(sys.argv[1], {int(r) - 1 for r in sys.argv[2].split(",")} if len(sys.argv) > 2 else None)
