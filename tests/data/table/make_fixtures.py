#!/usr/bin/env python3
"""Writes the reader's fixture files byte for byte. Run from this folder."""

TABLE = [
    ["id", "name", "note"],
    ["1", "Zoë", '"line one\nline two"'],
    ["2", '"Smith, J."', "plain"],
    ["3", "Ærø", '"say ""hi"""'],
]


def text(table, delimiter, line_end, final_end=True):
    # Line breaks inside quoted fields take the file's line end too.
    body = "\n".join(delimiter.join(row) for row in table).replace("\n", line_end)
    return body + (line_end if final_end else "")


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


write("utf8_bom_crlf.csv", b"\xef\xbb\xbf" + text(TABLE, ",", "\r\n").encode("utf-8"))
write("utf8_lf_no_final_end.csv", text(TABLE, ",", "\n", final_end=False).encode("utf-8"))
write("utf16le_bom_crlf.csv", b"\xff\xfe" + text(TABLE, ",", "\r\n").encode("utf-16-le"))
write("utf16be_bom_lf.csv", b"\xfe\xff" + text(TABLE, ";", "\n").encode("utf-16-be"))
write("latin1_semicolon_cr.csv", text(TABLE, ";", "\r").encode("latin-1"))
euro = [row[:] for row in TABLE]
euro[3][1] = "€10"
write("win1252_tab.tsv", text(euro, "\t", "\r\n").encode("cp1252"))
write("ragged.csv", b"a,b,c\n1,2\n1,2,3,4\n1\n")
write("backslash.csv", b"a,b,c\nx\\,y,z,w\n1,2,3\np\\,q,r,s\n4,5,6\n")
write("empty.csv", b"")
