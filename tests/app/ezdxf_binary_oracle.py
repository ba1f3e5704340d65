#!/usr/bin/python3
"""Binary drawings against ezdxf and against our own run on their ASCII form.

ezdxf writes the oracle's drawings (every entity type it knows; R12, R2000 and R2018; flat and
in 3-D, and each with its zero Z records left out) as binary DXF; their ASCII form holds the same
records as text. Our run (through the test driver) moves the binary one, on one thread and split
across threads (the same bytes); ezdxf translates the same drawing by minus the reference point;
both, read back through ezdxf, must hold the same coordinates to 1e-9. Our run on the ASCII form must give the same records with the same moves (its numbers
rounded to 8 decimals, the binary ones not rounded at all), and every record of the binary
drawing that is not a moved double must come out byte for byte.

    ezdxf_binary_oracle.py PROBE
"""
import math
import os
import shutil
import struct
import sys
import tempfile

import ezdxf
from ezdxf.math import Vec3

import ezdxf_oracle as oracle

SENTINEL = b"AutoCAD Binary DXF\r\n\x1a\x00"


def value_type(code):
    """DXF's table of group-code value types."""
    ranges = [((0, 9), "t"), ((10, 59), "d"), ((60, 79), "h"), ((90, 99), "i"),
              ((100, 102), "t"), ((105, 105), "t"), ((110, 149), "d"), ((160, 169), "q"),
              ((170, 179), "h"), ((210, 239), "d"), ((270, 289), "h"), ((290, 299), "b"),
              ((300, 309), "t"), ((310, 319), "c"), ((320, 369), "t"), ((370, 389), "h"),
              ((390, 399), "t"), ((400, 409), "h"), ((410, 419), "t"), ((420, 429), "i"),
              ((430, 439), "t"), ((440, 459), "i"), ((460, 469), "d"), ((470, 481), "t"),
              ((999, 999), "t"), ((1004, 1004), "c"), ((1000, 1009), "t"),
              ((1010, 1059), "d"), ((1060, 1070), "h"), ((1071, 1071), "i")]
    for (lo, hi), t in ranges:
        if lo <= code <= hi:
            return t
    raise ValueError(f"group code {code} has no type")


def binary_records(data):
    """(code, raw value bytes) of each record of a binary file, written from the format alone."""
    assert data.startswith(SENTINEL)
    one_byte = data[22:24] != b"\0\0"
    p, out = 22, []
    while True:
        if one_byte and data[p] != 255:
            code, p = data[p], p + 1
        else:
            p += 1 if one_byte else 0
            code, p = struct.unpack_from("<H", data, p)[0], p + 2
        t = value_type(code)
        if t == "t":
            end = data.index(b"\0", p)
            raw, p = data[p:end], end + 1
        elif t == "c":
            raw, p = data[p + 1:p + 1 + data[p]], p + 1 + data[p]
        else:
            n = {"b": 1, "h": 2, "i": 4, "q": 8, "d": 8}[t]
            raw, p = data[p:p + n], p + n
        out.append((code, raw))
        if code == 0 and raw == b"EOF":
            return out


def ascii_records(data):
    lines = data.decode("latin-1").splitlines()
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def ascii_form(data):
    """The same records as an ASCII file: numbers in the shortest text that reads back the
    same, chunks in hex."""
    out = []
    for code, raw in binary_records(data):
        t, v = value_type(code), number(code, raw)
        text = (repr(v) if t == "d" else str(v)) if v is not None else \
            raw.hex().upper() if t == "c" else raw.decode("latin-1")
        out.append(f"{code:>3}\n{text}\n")
    return "".join(out).encode("latin-1")


def binary_form(text, one_byte):
    """An ASCII file's records written as binary ones."""
    out = [SENTINEL]
    for code, value in ascii_records(text):
        out.append(bytes([code]) if one_byte and code < 255 else
                   (b"\xff" if one_byte else b"") + struct.pack("<H", code))
        t = value_type(code)
        if t == "d":
            out.append(struct.pack("<d", float(value)))
        elif t in "bhiq":
            out.append(int(value).to_bytes({"b": 1, "h": 2, "i": 4, "q": 8}[t], "little",
                                            signed=t != "b"))
        elif t == "c":
            out.append(bytes([len(value) // 2]) + bytes.fromhex(value))
        else:
            out.append(value.encode("latin-1") + b"\0")
    return b"".join(out)


def number(code, raw):
    t = value_type(code)
    if t == "d":
        return struct.unpack("<d", raw)[0]
    if t in "bhiq":
        return int.from_bytes(raw, "little", signed=t != "b")
    return None


def check_records(src_bin, ours_bin, ours_ascii, where):
    """Untouched records byte for byte; moved and put-in records doubles; the ASCII run's
    records the same codes, the same values and the same moves."""
    src, ours, asc = binary_records(src_bin), binary_records(ours_bin), ascii_records(ours_ascii)
    if [c for c, _ in ours] != [c for c, _ in asc]:
        raise oracle.Failure(f"{where}: the binary run's codes differ from the ASCII run's")
    i = moved = put_in = 0
    for k, (code, raw) in enumerate(ours):
        if i < len(src) and src[i][0] == code and (src[i][1] == raw or value_type(code) == "d"):
            if src[i][1] != raw:
                moved += 1
            i += 1
        else:
            if value_type(code) != "d":
                raise oracle.Failure(f"{where}: record {k} (code {code}) changed or put in")
            put_in += 1
        a, v = asc[k][1], number(code, raw)
        if v is None:
            text = raw.hex().upper() if value_type(code) == "c" else raw.decode("latin-1")
            if text != a.upper() if value_type(code) == "c" else text != a:
                raise oracle.Failure(f"{where}: record {k} text {raw!r} against {a!r}")
        elif value_type(code) == "d":
            if not math.isclose(v, float(a), abs_tol=5e-9, rel_tol=1e-15):
                raise oracle.Failure(f"{where}: record {k} code {code}: {v} against {a}")
        elif v != int(a):
            raise oracle.Failure(f"{where}: record {k} code {code}: {v} against {a}")
    if i != len(src):
        raise oracle.Failure(f"{where}: records of the drawing lost")
    return moved, put_in


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    probe = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="pelko-binary-oracle-")
    oracle.TOL = 1e-9
    types_seen = set()
    try:
        for version in ("R12", "R2000", "R2018"):
            for three_d in (False, True):
                for without_zero_z in (False, True):
                    ref = oracle.REF_3D if three_d else oracle.REF_2D
                    tag = f"{version}_{'3d' if three_d else '2d'}" + \
                        ("_without_zero_z" if without_zero_z else "")
                    doc = oracle.build(version, three_d, seed=len(version) * 2 + three_d)
                    src = os.path.join(folder, tag + ".dxf")
                    src_ascii = os.path.join(folder, tag + ".ascii.dxf")
                    doc.saveas(src, fmt="bin")
                    with open(src, "rb") as f:
                        data = f.read()
                    if without_zero_z:
                        # as 2-D programs write them: the records put in come out as doubles
                        text = oracle.strip_zero_z(ascii_form(data).decode("latin-1"))
                        data = binary_form(text.encode("latin-1"), version == "R12")
                        with open(src, "wb") as f:
                            f.write(data)
                    with open(src_ascii, "wb") as g:
                        g.write(ascii_form(data))
                    ours = os.path.join(folder, tag + ".ours.dxf")
                    ours_ascii = os.path.join(folder, tag + ".ours.ascii.dxf")
                    shutil.copy(src, ours)
                    shutil.copy(src_ascii, ours_ascii)
                    oracle.convert(probe, ours, 1)
                    oracle.convert(probe, ours_ascii, 1)
                    oracle.check_split(probe, src, ours)

                    theirs = ezdxf.readfile(src)
                    for e in theirs.modelspace():
                        if e.dxftype().endswith("UNDERLAY"):
                            e.dxf.insert = Vec3(e.dxf.insert) - ref
                        elif e.dxftype() != "VIEWPORT":
                            e.translate(-ref.x, -ref.y, -ref.z)
                    theirs_path = os.path.join(folder, tag + ".ezdxf.dxf")
                    theirs.saveas(theirs_path, fmt="bin")
                    ours_doc = ezdxf.readfile(ours)
                    n = oracle.compare(ours_doc, ezdxf.readfile(theirs_path), ezdxf.readfile(src),
                                       ref, tag)
                    for e in ours_doc.modelspace():
                        types_seen.add(e.dxftype())
                    with open(src, "rb") as f, open(ours, "rb") as g, open(ours_ascii, "rb") as h:
                        moved, put_in = check_records(f.read(), g.read(), h.read(), tag)
                    if moved == 0:
                        raise oracle.Failure(f"{tag}: nothing moved")
                    print(f"ok {tag}: {n} coordinates, {moved} doubles moved, {put_in} put in")
        want = {"LINE", "POINT", "CIRCLE", "ARC", "TEXT", "INSERT", "POLYLINE", "LWPOLYLINE",
                "MTEXT", "HATCH", "DIMENSION", "SPLINE", "MULTILEADER"}
        if want - types_seen:
            raise oracle.Failure(f"types never checked: {sorted(want - types_seen)}")
    except oracle.Failure as e:
        print(f"FAIL {e}", file=sys.stderr)
        print(f"(files kept in {folder})", file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    print("ok: " + " ".join(sorted(types_seen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
