#!/usr/bin/python3
"""The same job done with ezdxf, for comparison: read a drawing, move every entity by minus the
reference point (the last POINT of the ENTITIES section), save it in place.

Usage: ezdxf_shift.py <drawing.dxf>
"""

import sys

import ezdxf
from ezdxf.math import Vec3


def entities_section(doc):
    # The ENTITIES section holds model space and the active paper space.
    yield from doc.modelspace()
    yield from doc.layouts.active_layout()


def main():
    path = sys.argv[1]
    doc = ezdxf.readfile(path)
    points = [e for e in entities_section(doc) if e.dxftype() == "POINT"]
    if not points:
        print("no reference point", file=sys.stderr)
        return 1
    ref = Vec3(points[-1].dxf.location)
    moved = skipped = 0
    for entity in list(entities_section(doc)):
        try:
            entity.translate(-ref.x, -ref.y, -ref.z)
            moved += 1
        except (NotImplementedError, AttributeError):
            skipped += 1
    doc.saveas(path)
    print(f"moved {moved} entities by {(-ref).xyz}, {skipped} not movable", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
