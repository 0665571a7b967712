"""Writes hostile .xlsx workbooks into a folder, one per case, each otherwise a
valid deposit list, so that only the hostile part can make the reader refuse it.

  xlsx_hostile.py FOLDER
"""
import os
import sys
import zipfile

NAMES = ["ID", "ChequeDate", "Serial", "BankName", "BankBranch", "BankAccount", "Price"]

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets>{extra}</workbook>"""
REL = '<Relationship Id="{id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/{type}" Target="{target}"{mode}/>'
RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>"""


def cells(row, values):
    out = []
    for c, v in enumerate(values):
        ref = "%s%d" % (chr(ord("A") + c), row)
        if isinstance(v, str):
            out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, v))
        else:
            out.append('<c r="%s"><v>%s</v></c>' % (ref, v))
    return '<row r="%d">%s</row>' % (row, "".join(out))


def sheet(extra_rows="", prolog=""):
    rows = cells(1, NAMES) + cells(2, [1, "1403/01/01", "11", "Mellat", "12", "34", 5000]) + extra_rows
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>%s'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>'
            % (prolog, rows))


def book(path, sheet_xml, rels="", workbook_extra="", parts=None, bomb=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK.format(extra=workbook_extra))
        sheet_rel = REL.format(id="rId1", type="worksheet", target="worksheets/sheet1.xml", mode="")
        z.writestr("xl/_rels/workbook.xml.rels", RELS.format(rels=sheet_rel + rels))
        if bomb:
            # Megabytes of blanks inside the sheet: a few hundred kilobytes packed.
            head, tail = sheet_xml.split("<sheetData>")
            with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
                f.write((head + "<sheetData>").encode())
                block = b" " * (1024 * 1024)
                for _ in range(bomb):
                    f.write(block)
                f.write(tail.encode())
        else:
            z.writestr("xl/worksheets/sheet1.xml", sheet_xml)
        for name, text in (parts or {}).items():
            z.writestr(name, text)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name + ".xlsx")
    book(p("zip-bomb"), sheet(), bomb=200)
    book(p("row-beyond-bound"), sheet(cells(70000, [2, "1403/01/02", "1", "b", "1", "1", 1])))
    book(p("column-beyond-bound"), sheet('<row r="3"><c r="IW3"><v>1</v></c></row>'))
    book(p("too-many-cells"), sheet('<row r="60000"><c r="IA60000"><v>1</v></c></row>'))
    book(p("external-link"), sheet(),
         rels=REL.format(id="rId9", type="externalLink", target="externalLinks/externalLink1.xml", mode=""),
         workbook_extra='<externalReferences><externalReference r:id="rId9"/></externalReferences>',
         parts={"xl/externalLinks/externalLink1.xml": "<externalLink/>"})
    book(p("external-target"), sheet(),
         rels=REL.format(id="rId8", type="hyperlink", target="file:///etc/passwd", mode=' TargetMode="External"'))
    laughs = '<!DOCTYPE x [<!ENTITY a "aaaaaaaaaa">' + "".join(
        '<!ENTITY %s "%s">' % (chr(ord("b") + i), ("&%s;" % chr(ord("a") + i)) * 10) for i in range(8)) + "]>"
    book(p("entity-expansion"), sheet(cells(3, [2, "&i;", "1", "b", "1", "1", 1]), prolog=laughs))
    book(p("external-entity"),
         sheet(cells(3, [2, "&x;", "1", "b", "1", "1", 1]), prolog='<!DOCTYPE x [<!ENTITY x SYSTEM "file:///etc/passwd">]>'))
    book(p("string-index-beyond"), sheet('<row r="3"><c r="A3" t="s"><v>99</v></c></row>'))
    book(p("number-garbage"), sheet('<row r="3"><c r="A3"><v>12abc</v></c></row>'))
    book(p("broken-xml"), sheet().replace("</sheetData>", ""))
    with open(p("not-a-zip"), "wb") as f:
        f.write(b"PK\x03\x04" + b"\x00" * 200)


if __name__ == "__main__":
    main(sys.argv[1])
