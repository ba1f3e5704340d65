#!/usr/bin/python3
"""An oracle that is not ours: ezdxf writes drawings with every entity type it knows, in R12,
R2000 and R2018, flat and in 3-D, with extrusions other than +Z, and a reference POINT at the end of
the model space. Our conversion run (through the test driver) moves a copy; ezdxf translates the
same drawing by minus the reference point. Both results, read back through ezdxf, must hold the
same world coordinates for every entity to 1e-8, and the same vectors.

Variants: records written by ezdxf as they are; the same with every zero Z record of the entities
left out (as 2-D programs write them); LF files with comments (code 999); drawings that
bench/gen_drawing makes; a drawing shaped as Inkscape's R12 export (fixtures/).

    ezdxf_oracle.py PROBE [GEN_DRAWING]

Every drawing is also converted split across 2, 3 and all processors' threads, which must write
the same bytes as one thread.
"""
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.math import OCS, Vec3

TOL = 1e-8
REF_2D = Vec3(12.5, -7.25, 0)
REF_3D = Vec3(12.5, -7.25, 3.125)
# Extrusions: +Z, -Z, a tilted one, one near Z (the other branch of the arbitrary axis), +X.
EXTRUSIONS = [Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(0.3, -0.5, 0.81).normalize(),
              Vec3(0.01, 0.005, 1).normalize(), Vec3(1, 0, 0)]


class Failure(Exception):
    pass


def build(version, three_d, seed):
    """A drawing with every entity type ezdxf writes for this version."""
    rnd = random.Random(seed)
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()

    def z():
        return rnd.choice([0.0, 1.5, -2.25]) if three_d else 0.0

    def p(z_too=True):
        return Vec3(round(rnd.uniform(-500, 500), 4), round(rnd.uniform(-500, 500), 4),
                    z() if z_too else 0.0)

    def add(make):
        try:
            make()
        except ezdxf.DXFVersionError:
            pass  # not in this version

    blk = doc.blocks.new("TEIL")
    blk.add_line((0, 0), (10, 0))
    blk.add_circle((5, 5), 2)
    blk.add_attdef("NR", (1, 1), dxfattribs={"height": 2.5})
    for n, ext in enumerate(EXTRUSIONS):
        a = {"extrusion": ext} if n else {}
        add(lambda: msp.add_line(p(), p()))
        add(lambda: msp.add_point(p()))
        add(lambda: msp.add_circle(p(), 3.5, dxfattribs=a))
        add(lambda: msp.add_arc(p(), 4.5, 10, 200, dxfattribs=a))
        add(lambda: msp.add_text("Teil", dxfattribs={**a, "insert": p(), "height": 2.5}))
        add(lambda: msp.add_text("Mitte", dxfattribs={**a, "height": 2.5}).set_pos(
            p(), p(), align="FIT"))
        add(lambda: msp.add_solid([p(), p(), p(), p()], dxfattribs=a))
        add(lambda: msp.add_trace([p(), p(), p(), p()], dxfattribs=a))
        add(lambda: msp.add_3dface([p(), p(), p(), p()]))
        # SHAPE: ezdxf 0.18 cannot translate one (its transform asks for an attribute the
        # entity lacks); its fixture in the run's own tests covers it.

        def insert():
            ref = msp.add_blockref("TEIL", p(), dxfattribs={**a, "rotation": 30})
            ref.add_attrib("NR", "17", p(), dxfattribs={**a, "height": 2.5})
        add(insert)

        def multiline_attributes():
            # R2018 writes a multi-line attribute as an embedded MTEXT after its own records.
            if n or version != "R2018":
                return
            ref = msp.add_blockref("TEIL", p())
            attrib = ref.add_attrib("NR", "17", p(), dxfattribs={"height": 2.5})
            attrib.set_mtext(msp.add_mtext("Zeile 1\\PZeile 2", dxfattribs={
                "insert": p(), "text_direction": Vec3(1, 1, 0), "char_height": 2.5}))
            attdef = msp.add_attdef("BEM", p(), "", height=2.5)
            attdef.set_mtext(msp.add_mtext("Zeile 1\\PZeile 2", dxfattribs={
                "insert": p(), "char_height": 2.5}))
        add(multiline_attributes)

        def poly2d():
            pl = msp.add_polyline2d([p(False) for _ in range(4)], dxfattribs=a)
            pl.dxf.elevation = Vec3(0, 0, z())
        add(poly2d)
        add(lambda: msp.add_polyline3d([p() for _ in range(4)]))

        def polyface():
            pf = msp.add_polyface()
            pf.append_face([p(), p(), p()])
            pf.append_face([p(), p(), p(), p()])
        add(polyface)

        def polymesh():
            m = msp.add_polymesh((3, 3))
            for i in range(3):
                for j in range(3):
                    m.set_mesh_vertex((i, j), p())
        add(polymesh)

        def lwpoly():
            lw = msp.add_lwpolyline([(*p(False).vec2, 0, 0, 0.5), p(False).vec2, p(False).vec2],
                                    dxfattribs=a)
            lw.dxf.elevation = z()
        add(lwpoly)
        add(lambda: msp.add_mtext("Absatz", dxfattribs={"insert": p(), "extrusion": ext,
                                                         "text_direction": Vec3(1, 1, 0)}))
        if n == 0 and version != "R12":
            # Columns: R2018 keeps them in an embedded object after the MTEXT's own records
            # (10 its direction, 11 a copy of its insertion point), R2000 to R2013 in MTEXTs of
            # their own that follow it, one a column.
            msp.add_mtext_static_columns(["Spalte eins", "Spalte zwei"], width=30,
                                         gutter_width=5, height=40,
                                         dxfattribs={"insert": p(),
                                                     "text_direction": Vec3(1, 1, 0)})
        add(lambda: msp.add_ellipse(p(), major_axis=(10, 5, 0) if n != 4 else (0, 10, 5),
                                    ratio=0.5, start_param=0.5, end_param=4,
                                    dxfattribs={"extrusion": ext} if n != 4 else a))
        add(lambda: msp.add_spline([p() for _ in range(5)]))
        add(lambda: msp.add_open_spline([p() for _ in range(6)], degree=3))
        add(lambda: msp.add_ray(p(), (1, 2, 0)))
        add(lambda: msp.add_xline(p(), (0, 1, 1)))
        add(lambda: msp.add_leader([p(), p(), p()]))
        add(lambda: msp.add_mline([p(), p(), p()]))

        def mesh():
            m = msp.add_mesh()
            with m.edit_data() as data:
                data.vertices = [p(), p(), p(), p()]
                data.faces = [(0, 1, 2), (1, 2, 3)]
        add(mesh)
        add(lambda: msp.add_wipeout([p(False).vec2, p(False).vec2, p(False).vec2]))

        def image():
            idef = doc.add_image_def("bild.png", (640, 480))
            msp.add_image(idef, p(), (64, 48), rotation=20)
        add(image)

        def underlay():
            udef = doc.add_underlay_def("plan.pdf", fmt="pdf", name="1")
            msp.add_underlay(udef, insert=p(), scale=(2, 2, 2), rotation=15)
        add(underlay)

        def helix():
            h = msp.add_helix(radius=5, pitch=2, turns=3)
            h.translate(*p())
        add(helix)
        add(lambda: msp.add_attdef("NR", p(), "0", height=2.5, dxfattribs=a))

        def hatch():
            h = msp.add_hatch(color=3, dxfattribs=a)
            h.dxf.elevation = Vec3(0, 0, z())
            h.paths.add_polyline_path([p(False).vec2, p(False).vec2, p(False).vec2], is_closed=True)
            e = h.paths.add_edge_path()
            q = p(False)
            e.add_line(q.vec2, p(False).vec2)
            e.add_arc(p(False).vec2, 5, 0, 90)
            e.add_ellipse(p(False).vec2, (7, 2), 0.4, 0, 180)
            e.add_spline(control_points=[p(False).vec2 for _ in range(4)],
                         fit_points=[p(False).vec2 for _ in range(3)],
                         knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
            h.set_pattern_fill("ANSI31", scale=2)
            h.set_seed_points([tuple(p(False).vec2), tuple(p(False).vec2)])
        add(hatch)

        def mpolygon():
            mp = msp.add_mpolygon(color=2, fill_color=4, dxfattribs=a)
            mp.dxf.elevation = Vec3(0, 0, z())
            mp.paths.add_polyline_path([p(False).vec2, p(False).vec2, p(False).vec2],
                                       is_closed=True)
        add(mpolygon)

        def multileaders():
            if n or version == "R12":
                return
            from ezdxf.render import mleader
            ml = msp.add_multileader_mtext("Standard")
            ml.set_content("Bohrung")
            ml.add_leader_line(mleader.ConnectionSide.left, [p(False).vec2, p(False).vec2])
            ml.build(insert=p(False).vec2, rotation=15)
            mb = msp.add_multileader_block("Standard")
            mb.set_content(name="TEIL", scale=2)
            mb.add_leader_line(mleader.ConnectionSide.right, [p(False).vec2])
            mb.build(insert=p(False).vec2)
        add(multileaders)

        def dims():
            if n:
                return  # dimensions only in the world plane
            d = msp.add_linear_dim(base=p(), p1=p(), p2=p(), dimstyle="EZDXF")
            d.render()
            msp.add_aligned_dim(p1=p(), p2=p(), distance=5).render()
            msp.add_radius_dim(center=p(False), radius=7, angle=30).render()
            msp.add_diameter_dim(center=p(False), radius=7, angle=60).render()
            msp.add_angular_dim_3p(base=p(False), center=p(False), p1=p(False),
                                   p2=p(False)).render()
            msp.add_arc_dim_3p(base=p(False), center=p(False), p1=p(False),
                               p2=p(False)).render()
        add(dims)
    # Paper space stays where it is.
    psp = doc.layout("Layout1")
    psp.add_line((1, 1), (200, 150))
    psp.add_circle((50, 50), 10)
    msp.add_point(REF_3D if three_d else REF_2D)  # the reference point, last
    return doc


def strip_zero_z(text):
    """Leaves out every zero Z (codes 30 to 37) and zero elevation 38 of the entities, as 2-D
    programs write them."""
    lines = text.split("\n")
    out = []
    i = 0
    in_entities = False
    entity = ""
    while i + 1 < len(lines):
        code, value = lines[i].strip(), lines[i + 1]
        if code == "2" and value == "ENTITIES":
            in_entities = True
        elif code == "0" and value == "ENDSEC":
            in_entities = False
        if code == "0":
            entity = value
        # A MESH's vertices are read as triples: it has no 2-D form.
        if in_entities and entity != "MESH" and code in ("30", "31", "32", "33", "34", "35", "36", "37", "38"):
            try:
                if float(value) == 0:
                    i += 2
                    continue
            except ValueError:
                pass
        out += [lines[i], value]
        i += 2
    return "\n".join(out + lines[i:])


def add_comments(text):
    """999 comments at the start and between entities (LF line ends kept)."""
    lines = text.split("\n")
    out = ["999", "Kommentar am Anfang"]
    in_entities = False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1]
        in_entities = (in_entities or value == "ENTITIES") and value != "ENDSEC"
        if in_entities and code == "0" and value in ("LINE", "CIRCLE", "HATCH", "TEXT"):
            out += ["999", "Kommentar vor " + value]
        out += [lines[i], value]
    return "\n".join(out) + "\n"


def points(e):
    """The entity's locations (world coordinates) and vectors, by name."""
    t = e.dxftype()
    d = e.dxf
    ocs = e.ocs() if d.hasattr("extrusion") or t in ("CIRCLE", "ARC", "TEXT", "ATTRIB", "ATTDEF",
                                                       "INSERT", "SOLID", "TRACE", "LWPOLYLINE",
                                                       "HATCH", "MPOLYGON", "POLYLINE") else OCS()
    out = {}

    def put(name, v):
        out[name] = Vec3(v)

    def attr(name, to_wcs=False):
        if d.hasattr(name):
            v = Vec3(d.get(name))
            put(name, ocs.to_wcs(v) if to_wcs else v)

    if t in ("LINE",):
        attr("start"); attr("end")
    elif t == "POINT":
        attr("location")
    elif t in ("CIRCLE", "ARC"):
        attr("center", True)
    elif t in ("TEXT", "ATTRIB", "ATTDEF"):
        attr("insert", True); attr("align_point", True)
    elif t == "INSERT":
        attr("insert", True)
        for i, at in enumerate(e.attribs):
            for k, v in points(at).items():
                put(f"attrib{i}.{k}", v)
    elif t in ("SOLID", "TRACE"):
        for i, v in enumerate(e.wcs_vertices()):
            put(f"v{i}", v)
    elif t == "3DFACE":
        for i, v in enumerate(e.wcs_vertices()):
            put(f"v{i}", v)
    elif t == "SHAPE":
        attr("insert")
    elif t == "POLYLINE":
        if e.is_2d_polyline:  # the vertices' Z is the polyline's elevation
            elevation = Vec3(d.elevation).z
            for i, v in enumerate(e.points()):
                put(f"v{i}", ocs.to_wcs(Vec3(v).replace(z=elevation)))
        else:
            for i, v in enumerate(e.points()):
                put(f"v{i}", v)
    elif t == "LWPOLYLINE":
        for i, v in enumerate(ocs.points_to_wcs(e.vertices_in_ocs())):
            put(f"v{i}", v)
    elif t == "MTEXT":
        attr("insert"); attr("text_direction")
        if e.has_columns:
            for i, column in enumerate(e._columns.linked_columns):
                put(f"column{i}.insert", column.dxf.insert)
                put(f"column{i}.text_direction", column.dxf.text_direction)
    elif t == "ELLIPSE":
        attr("center"); attr("major_axis")
    elif t in ("SPLINE", "HELIX"):
        for i, v in enumerate(e.control_points):
            put(f"c{i}", v)
        for i, v in enumerate(e.fit_points):
            put(f"f{i}", v)
        attr("start_tangent"); attr("end_tangent")
        if t == "HELIX":
            attr("axis_base_point"); attr("start_point"); attr("axis_vector")
    elif t in ("RAY", "XLINE"):
        attr("start"); attr("unit_vector")
    elif t == "LEADER":
        for i, v in enumerate(e.vertices):
            put(f"v{i}", v)
    elif t == "MLINE":
        for i, v in enumerate(e.vertices):
            put(f"v{i}", v.location)
            put(f"l{i}", v.line_direction)
            put(f"m{i}", v.miter_direction)
    elif t == "MESH":
        for i, v in enumerate(e.vertices):
            put(f"v{i}", v)
    elif t in ("IMAGE", "WIPEOUT"):
        attr("insert"); attr("u_pixel"); attr("v_pixel")
    elif t.endswith("UNDERLAY"):
        attr("insert")
    elif t in ("HATCH", "MPOLYGON"):
        elevation = Vec3(d.elevation).z
        for pi, path in enumerate(e.paths):
            if hasattr(path, "vertices"):
                for i, (x, y, _) in enumerate(path.vertices):
                    put(f"p{pi}v{i}", ocs.to_wcs(Vec3(x, y, elevation)))
            else:
                for k, edge in enumerate(path.edges):
                    name = f"p{pi}e{k}"
                    et = edge.type.name
                    if et == "LINE":
                        put(name + "s", ocs.to_wcs(Vec3(edge.start).replace(z=elevation)))
                        put(name + "e", ocs.to_wcs(Vec3(edge.end).replace(z=elevation)))
                    elif et in ("ARC", "ELLIPSE"):
                        put(name + "c", ocs.to_wcs(Vec3(edge.center).replace(z=elevation)))
                        if et == "ELLIPSE":
                            put(name + "a", edge.major_axis)
                    elif et == "SPLINE":
                        for i, v in enumerate(edge.control_points):
                            put(f"{name}c{i}", ocs.to_wcs(Vec3(v).replace(z=elevation)))
                        for i, v in enumerate(edge.fit_points):
                            put(f"{name}f{i}", ocs.to_wcs(Vec3(v).replace(z=elevation)))
    elif t in ("DIMENSION", "ARC_DIMENSION"):
        for name in ("defpoint", "defpoint2", "defpoint3", "defpoint4"):
            attr(name)
        for name in ("text_midpoint", "defpoint5", "insert"):
            attr(name, True)
        if t == "ARC_DIMENSION":
            attr("leader_point1"); attr("leader_point2")
    elif t in ("MULTILEADER", "MLEADER"):
        c = e.context
        put("base_point", c.base_point)
        put("plane_origin", c.plane_origin)
        put("plane_x_axis", c.plane_x_axis)
        put("plane_y_axis", c.plane_y_axis)
        if c.mtext is not None:
            put("mtext.insert", c.mtext.insert)
            put("mtext.text_direction", c.mtext.text_direction)
        if c.block is not None:
            put("block.insert", c.block.insert)
            put("block.scale", c.block.scale)
            put("block.translation", e.context.block.matrix44.get_row(3)[:3])
        put("block_scale_vector", d.block_scale_vector)
        for i, leader in enumerate(c.leaders):
            put(f"l{i}.last", leader.last_leader_point)
            put(f"l{i}.dogleg", leader.dogleg_vector)
            for j, b in enumerate(leader.breaks):
                put(f"l{i}.break{j}", b)
            for j, line in enumerate(leader.lines):
                for k, v in enumerate(line.vertices):
                    put(f"l{i}.line{j}.v{k}", v)
    elif t in ("SEQEND", "VIEWPORT", "VERTEX"):
        pass
    else:
        raise Failure(f"the oracle has no reading of {t}")
    return out


def seeds(e):
    return [Vec3(x, y) for x, y in e.seeds] if e.dxftype() == "HATCH" else []


def compare(ours, theirs, original, ref, where, handles=True):
    """Model space, paper space and every block: the same entities, the same coordinates."""
    def groups(doc):
        g = {"*Model": list(doc.modelspace())}
        for layout in doc.layouts:
            if layout.name != "Model":
                g[layout.name] = list(layout)
        for blk in doc.blocks:
            if not blk.name.lower().startswith(("*model_space", "*paper_space")):
                g["block " + blk.name] = list(blk)
        return g
    go, gt, g0 = groups(ours), groups(theirs), groups(original)
    if set(go) != set(gt):
        raise Failure(f"{where}: layouts/blocks differ: {sorted(set(go) ^ set(gt))}")
    checked = 0
    for name in go:
        eo, et, e0 = go[name], gt[name], g0[name]
        # A drawing without handles gets new ones at every load: then the types in order count.
        key = (lambda e: e.dxf.handle) if handles else (lambda e: e.dxftype())
        if [key(e) for e in eo] != [key(e) for e in et]:
            raise Failure(f"{where} {name}: entities differ")
        for a, b, c in zip(eo, et, e0):
            pa, pb, p0 = points(a), points(b), points(c)
            # ezdxf adds attributes on translating (a TEXT's alignment point, an MTEXT's
            # direction): those that we keep out as the original did are not compared.
            for k in set(pb) - set(p0):
                pb.pop(k)
            if set(pa) != set(pb) or set(pa) != set(p0):
                raise Failure(f"{where} {name} {a.dxftype()} {a.dxf.handle}: "
                              f"points {sorted(pa)} against {sorted(pb)}")
            for k in pa:
                if not pa[k].isclose(pb[k], abs_tol=TOL):
                    raise Failure(f"{where} {name} {a.dxftype()} {a.dxf.handle} {k}: "
                                  f"ours {pa[k]}, ezdxf {pb[k]}")
                checked += 1
            # ezdxf leaves seed points where they were; they move with the hatch in its plane.
            if a.dxftype() == "HATCH" and name == "*Model":
                shift = a.ocs().from_wcs(ref)
                for s, s0 in zip(seeds(a), seeds(c)):
                    want = Vec3(s0.x - shift.x, s0.y - shift.y)
                    if not s.isclose(want, abs_tol=TOL):
                        raise Failure(f"{where} HATCH {a.dxf.handle} seed {s} want {want}")
                    checked += 1
    return checked


def embedded_points(path):
    """The 10 and 11 of every embedded object ("101 Embedded Object") in the ENTITIES section,
    by the handle of its entity, read from the file's records: ezdxf takes an MTEXT's copy of
    its insertion point from there only when the MTEXT itself has none."""
    with open(path, newline="", encoding="latin-1") as f:
        lines = f.read().splitlines()
    out = {}
    handle, kind, embedded, in_entities = None, None, False, False
    for i in range(0, len(lines) - 1, 2):
        code, value = int(lines[i]), lines[i + 1]
        if code == 2 and value == "ENTITIES":
            in_entities = True
        elif code == 0:
            if value == "ENDSEC":
                in_entities = False
            handle, kind, embedded = None, value, False
        elif in_entities and code == 5:
            handle = value
        elif in_entities and code == 101:
            embedded = True
            out.setdefault(handle, {"type": kind})
        elif embedded and code in (10, 20, 30, 11, 21, 31):
            out[handle][code] = float(value)
    return out


def compare_embedded(ours_path, theirs_path, src_path, ref, where):
    ours, theirs = embedded_points(ours_path), embedded_points(theirs_path)
    original = embedded_points(src_path)
    if set(ours) != set(theirs):
        raise Failure(f"{where}: embedded objects in {sorted(ours)} against {sorted(theirs)}")
    checked = 0
    for handle in ours:
        if ours[handle]["type"] == "MTEXT":
            want = theirs[handle]  # column data: 10 the direction, 11 the insertion point
        else:
            # ezdxf 0.18 leaves an attribute's embedded MTEXT where it was when it translates
            # the attribute: its insertion point 10 must come out moved by the reference like
            # the attribute's own, its direction 11 as it was.
            o = original[handle]
            want = {c: o.get(c, 0.0) for c in (11, 21, 31)}
            for c, r in ((10, ref.x), (20, ref.y), (30, ref.z)):
                want[c] = o.get(c, 0.0) - r
        for code in (10, 20, 30, 11, 21, 31):
            a, b = ours[handle].get(code, 0.0), want.get(code, 0.0)
            if not math.isclose(a, b, abs_tol=TOL):
                raise Failure(f"{where} {ours[handle]['type']} {handle} embedded {code}: "
                              f"ours {a}, want {b}")
            checked += 1
    return checked


def convert(probe, path, threads=None):
    args = [probe] + (["--threads", str(threads)] if threads else []) + [path]
    r = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise Failure(f"{os.path.basename(path)}: {r.stdout.strip()} {r.stderr.strip()}")


def check_split(probe, src, ours_path):
    """The run split across threads writes the bytes of the run on one thread."""
    with open(ours_path, "rb") as f:
        one = f.read()
    split_path = ours_path + ".split.dxf"
    for threads in sorted({2, 3, os.cpu_count() or 1}):
        shutil.copy(src, split_path)
        convert(probe, split_path, threads)
        with open(split_path, "rb") as f:
            if f.read() != one:
                raise Failure(f"{os.path.basename(src)}: {threads} threads wrote other bytes "
                              f"than one thread")


def check_drawing(probe, folder, name, text, ref, types_seen, handles=True):
    src = os.path.join(folder, name + ".dxf")
    with open(src, "w", newline="", encoding="latin-1") as f:
        f.write(text)
    ours_path = os.path.join(folder, name + ".ours.dxf")
    shutil.copy(src, ours_path)
    convert(probe, ours_path, 1)
    check_split(probe, src, ours_path)

    theirs = ezdxf.readfile(src)
    for e in theirs.modelspace():
        if e.dxftype().endswith("UNDERLAY"):
            # ezdxf 0.18 cannot translate an underlay: its insertion point (world coordinates)
            # is its only location.
            e.dxf.insert = Vec3(e.dxf.insert) - ref
        elif e.dxftype() != "VIEWPORT":
            e.translate(-ref.x, -ref.y, -ref.z)
    theirs_path = os.path.join(folder, name + ".ezdxf.dxf")
    theirs.saveas(theirs_path)

    ours = ezdxf.readfile(ours_path)
    n = compare(ours, ezdxf.readfile(theirs_path), ezdxf.readfile(src), ref, name, handles)
    if handles:
        n += compare_embedded(ours_path, theirs_path, src, ref, name)
    for e in ours.modelspace():
        types_seen.add(e.dxftype())
        if e.dxftype() == "INSERT" and e.attribs:
            types_seen.add("ATTRIB")
    print(f"ok {name}: {n} coordinates")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    probe = os.path.abspath(sys.argv[1])
    gen = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None
    folder = tempfile.mkdtemp(prefix="pelko-oracle-")
    types_seen = set()
    try:
        for version in ("R12", "R2000", "R2018"):
            for three_d in (False, True):
                ref = REF_3D if three_d else REF_2D
                doc = build(version, three_d, seed=len(version) * 2 + three_d)
                path = os.path.join(folder, "built.dxf")
                doc.saveas(path)
                with open(path, newline="", encoding="latin-1") as f:
                    text = f.read()
                tag = f"{version}_{'3d' if three_d else '2d'}"
                check_drawing(probe, folder, tag, text, ref, types_seen)
                check_drawing(probe, folder, tag + "_without_zero_z", strip_zero_z(text), ref,
                              types_seen)
                check_drawing(probe, folder, tag + "_comments", add_comments(text), ref,
                              types_seen)
        if gen:
            for seed in (1, 2):
                path = os.path.join(folder, f"gen{seed}.dxf")
                subprocess.run([gen, "--entities", "3000", "--seed", str(seed), path], check=True,
                               capture_output=True, timeout=120)
                doc = ezdxf.readfile(path)
                ref = [e for e in doc.modelspace() if e.dxftype() == "POINT"][-1].dxf.location
                with open(path, newline="", encoding="latin-1") as f:
                    text = f.read()
                check_drawing(probe, folder, f"gen_drawing_{seed}", text, Vec3(ref), types_seen)
        # A drawing shaped as Inkscape's R12 export writes it: blanks after the group codes.
        fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures",
                               "inkscape_r12.dxf")
        with open(fixture, newline="", encoding="latin-1") as f:
            text = f.read()
        check_drawing(probe, folder, "inkscape_r12", text, Vec3(10, 15.5, 0), types_seen,
                      handles=False)
        want = {"LINE", "POINT", "CIRCLE", "ARC", "TEXT", "SOLID", "TRACE", "3DFACE",
                "INSERT", "POLYLINE", "LWPOLYLINE", "MTEXT", "ELLIPSE", "SPLINE", "RAY", "XLINE",
                "LEADER", "MLINE", "MESH", "MULTILEADER", "MPOLYGON", "ARC_DIMENSION", "WIPEOUT",
                "IMAGE", "HATCH", "DIMENSION", "ATTRIB", "ATTDEF", "HELIX", "PDFUNDERLAY"}
        missing = want - types_seen
        if missing:
            raise Failure(f"types never checked: {sorted(missing)}")
    except Failure as e:
        print(f"FAIL {e}", file=sys.stderr)
        print(f"(files kept in {folder})", file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    print("ok: " + " ".join(sorted(types_seen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
