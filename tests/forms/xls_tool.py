"""Workbooks for the deposit-slip tests, made and read by independent tools.

  xls_tool.py write OUT.xls SPEC.json   -- xlwt writes the sheets of SPEC
  xls_tool.py writex OUT.xlsx SPEC.json -- openpyxl writes the same as .xlsx
  xls_tool.py read IN.xls               -- xlrd prints the first sheet as JSON

SPEC is {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}, ...]} where a
cell is null (left empty), a number, a text, or {"date": "yyyy-mm-dd[ HH:MM:SS]"}
with an optional "format" (by default "yyyy-mm-dd").
"""
import datetime
import json
import sys


def day(cell):
    text = cell["date"]
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S" if " " in text else "%Y-%m-%d")


def write(out, spec_file):
    import xlwt
    with open(spec_file, encoding="utf-8") as f:
        spec = json.load(f)
    book = xlwt.Workbook(encoding="utf-8")
    for sheet_spec in spec["sheets"]:
        sheet = book.add_sheet(sheet_spec["name"])
        for r, row in enumerate(sheet_spec["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                if isinstance(cell, dict):
                    style = xlwt.easyxf(num_format_str=cell.get("format", "yyyy-mm-dd"))
                    sheet.write(r, c, day(cell), style)
                else:
                    sheet.write(r, c, cell)
    book.save(out)


def writex(out, spec_file):
    import openpyxl
    with open(spec_file, encoding="utf-8") as f:
        spec = json.load(f)
    book = openpyxl.Workbook()
    book.remove(book.active)
    for sheet_spec in spec["sheets"]:
        sheet = book.create_sheet(sheet_spec["name"])
        for r, row in enumerate(sheet_spec["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                if isinstance(cell, dict):
                    target = sheet.cell(row=r + 1, column=c + 1, value=day(cell))
                    target.number_format = cell.get("format", "yyyy-mm-dd")
                else:
                    sheet.cell(row=r + 1, column=c + 1, value=cell)
    book.save(out)


def read(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_BLANK: "empty", xlrd.XL_CELL_NUMBER: "number",
             xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "number"}
    rows = []
    for r in range(sheet.nrows):
        rows.append([{"kind": kinds.get(cell.ctype, "other"), "value": cell.value} for cell in sheet.row(r)])
    json.dump({"name": sheet.name, "rows": rows}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "writex":
        writex(sys.argv[2], sys.argv[3])
    else:
        read(sys.argv[2])
