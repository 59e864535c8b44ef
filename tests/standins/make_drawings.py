#!/usr/bin/python3
"""Writes the small drawings that the converter tests feed to the version converter, each
made to carry one thing that a conversion has lost or broken before.

usage: make_drawings.py <folder>

attributes.dxf         an insert, scaled and turned, whose attribute stands at (103, 52)
attributes_r12.dxf     the same as R12, where attributes name no owner
attributes_r12_bin.dxf the same as binary R12
attributes_multiline.dxf an insert whose attribute holds two lines of text in a paragraph
attributes_apart.dxf   an insert with attributes A and B whose end marker is numbered between them
polyline.dxf           an old-style 2D polyline with a solid after it
xclipframe.dxf         DXF 2018 whose $XCLIPFRAME is 2, which releases before 2010 hold as a boolean
table.dxf              a table whose cell holds a value of unknown type
unknown.dxf            a line and an entity of a type that no reader knows
dimassoc.dxf           a dimension associated with both ends of a line it measures, which
                       names the association among its reactors
bookcolor.dxf          a circle in a colour of a colour book, at (5, 5) with radius 2
multileader.dxf        a multileader whose leader lands at (30, 13), 8 long, and points to (10, 10)
geodata.dxf            a line and the geographic location of the drawing
names.dxf              layers named in Chinese, by an external reference (PLAN|WALLS) and in 40 characters
hatch.dxf              a hatch whose pattern has lines at 0 and 90 degrees
many.dxf               3000 lines and texts: as DWG cut short, the DWG engine read it for minutes
release11.dwg          DWG of release 11: a line and a text on layer WALLS, a circle, an insert of
                       block TAG at (100, 50) whose attribute NUMBER holds 17 at (103, 52),
                       an erased line, a polyline at elevation 2, and an erased earlier
                       definition of TAG, a circle of radius 9
release11_unknown.dwg  the same with a record of a type no release knows
release11_damaged.dwg  the same with one bit of the circle's radius turned
truecolor.dxf          lines in the true colours #3366CC and #0000FF, the palette's blue
dimensions.dxf         one dimension of each type: rotated, aligned (with a rotation, as some
                       writers give it), angular by two lines and by three points, diameter,
                       radius, ordinate and arc length
shapes.dxf, marks.shx  the shape TRI at (5, 5), size 2, from the shape file beside it, which
                       numbers it 133
"""

import struct
import sys
from pathlib import Path

import ezdxf
from ezdxf.math import Vec2
from ezdxf.render.mleader import ConnectionSide

folder = Path(sys.argv[1])
ATTRIBUTE_AT = (103.0, 52.0)


def with_attributes(version):
    doc = ezdxf.new(version)
    block = doc.blocks.new("TAG")
    block.add_circle((0, 0), 1)
    block.add_attdef("NUMBER", (1.5, 1), dxfattribs={"height": 0.5})
    insert = doc.modelspace().add_blockref("TAG", (100, 50), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
    # An attribute's place is stored as it is seen, in the drawing's own coordinates.
    insert.add_attrib("NUMBER", "17", ATTRIBUTE_AT, dxfattribs={"height": 1})
    return doc


with_attributes("R2000").saveas(folder / "attributes.dxf")
with_attributes("R12").saveas(folder / "attributes_r12.dxf")
with_attributes("R12").saveas(folder / "attributes_r12_bin.dxf", fmt="bin")

doc = ezdxf.new("R2018")
doc.blocks.new("NOTE").add_attdef("NOTE", (0, 0))
insert = doc.modelspace().add_blockref("NOTE", (5, 5))
paragraph = ezdxf.new("R2018").modelspace().add_mtext("first\\Psecond", dxfattribs={"insert": (5, 5)})
insert.add_attrib("NOTE", "", (5, 5)).embed_mtext(paragraph)
doc.saveas(folder / "attributes_multiline.dxf")

# ezdxf numbers an insert's end marker before its attributes; other writers number it
# between them, as here, where the first attribute and the end marker trade handles.
doc = ezdxf.new("R2000")
block = doc.blocks.new("PAIR")
block.add_attdef("A", (0, 0))
block.add_attdef("B", (0, 2))
insert = doc.modelspace().add_blockref("PAIR", (10, 10))
first = insert.add_attrib("A", "A", (10, 10))
insert.add_attrib("B", "B", (10, 12))
doc.saveas(folder / "attributes_apart.dxf")
text = (folder / "attributes_apart.dxf").read_text(encoding="utf-8")
marker = f"SEQEND\n  5\n{insert.seqend.dxf.handle}\n"
attribute = f"ATTRIB\n  5\n{first.dxf.handle}\n"
assert marker in text and attribute in text
text = text.replace(marker, "@MARKER@").replace(attribute, marker.replace("SEQEND", "ATTRIB"))
text = text.replace("@MARKER@", attribute.replace("ATTRIB", "SEQEND"))
(folder / "attributes_apart.dxf").write_text(text, encoding="utf-8")

doc = ezdxf.new("R2000")
model = doc.modelspace()
model.add_polyline2d([(0, 0), (10, 0), (10, 5)])
model.add_solid([(20, 0), (25, 0), (20, 5), (25, 5)])
doc.saveas(folder / "polyline.dxf")

doc = ezdxf.new("R2018")
doc.header["$XCLIPFRAME"] = 2
doc.modelspace().add_line((0, 0), (10, 10))
doc.saveas(folder / "xclipframe.dxf")

# ezdxf keeps a table it does not know as the tags it read, so the table is put in as text:
# one row, one column, and a cell value of type 0 (unknown) with a number in it.
doc = ezdxf.new("R2018")
model = doc.modelspace()
model.add_line((0, 0), (1, 0))
drawn = doc.blocks.new_anonymous_block(type_char="T")  # the table as it is drawn
drawn.add_lwpolyline([(0, 0), (8, 0), (8, -2), (0, -2)], close=True)
doc.saveas(folder / "table.dxf")
text = (folder / "table.dxf").read_text(encoding="utf-8")
owner = model.block_record_handle
table = "\n".join(
    [
        "  0", "ACAD_TABLE", "  5", "FFF0", "330", owner, "100", "AcDbEntity", "  8", "0",
        "100", "AcDbBlockReference", "  2", drawn.name, " 10", "5.0", " 20", "5.0", " 30", "0.0",
        "100", "AcDbTable", "280", "0", " 11", "1.0", " 21", "0.0", " 31", "0.0",
        " 90", "22", " 91", "1", " 92", "1", " 93", "0", " 94", "0", " 95", "0", " 96", "0",
        "141", "2.0", "142", "8.0",
        "171", "1", "172", "0", "173", "0", "174", "0", "175", "1", "176", "1", " 91", "0",
        "178", "0", "145", "0.0", " 92", "0",
        "301", "CELL_VALUE", " 93", "0", " 90", "0", " 91", "7", " 94", "0", "300", "", "302", "", "304", "ACVALUE_END",
        "  1", "cell",
    ]
)
line_end = text.index("  0\nENDSEC", text.index("ENTITIES"))
(folder / "table.dxf").write_text(text[:line_end] + table + "\n" + text[line_end:], encoding="utf-8")

doc = ezdxf.new("R2000")
model = doc.modelspace()
for at in range(3000):
    model.add_line((at, 0), (at, 10))
    model.add_text(f"t{at}", dxfattribs={"insert": (at, 20)})
doc.saveas(folder / "many.dxf")

doc = ezdxf.new("R2018")
doc.layers.add("墙体", color=1)
doc.layers.new("PLAN|WALLS", dxfattribs={"flags": 16})  # brought in by a reference
model = doc.modelspace()
model.add_line((0, 0), (1, 1), dxfattribs={"layer": "墙体"})
model.add_line((0, 0), (1, 2), dxfattribs={"layer": "PLAN|WALLS"})
doc.layers.add("A_LAYER_WHOSE_NAME_HAS_FORTY_CHARACTERS_")  # more than releases before 2000 hold
model.add_line((0, 0), (1, 3), dxfattribs={"layer": "A_LAYER_WHOSE_NAME_HAS_FORTY_CHARACTERS_"})
doc.saveas(folder / "names.dxf")

doc = ezdxf.new("R2018")
hatch = doc.modelspace().add_hatch()
hatch.set_pattern_fill("NET", scale=2)
hatch.paths.add_polyline_path([(0, 0), (100, 0), (100, 100), (0, 100)])
doc.saveas(folder / "hatch.dxf")

# An entity of another program, with no class that would name it.
doc = ezdxf.new("R2018")
model = doc.modelspace()
model.add_line((0, 0), (1, 1))
doc.saveas(folder / "unknown.dxf")
text = (folder / "unknown.dxf").read_text(encoding="utf-8")
widget = "\n".join(
    ["  0", "ACME_WIDGET", "  5", "FFF1", "330", model.block_record_handle, "100", "AcDbEntity", "  8", "0",
     "100", "AcmeWidget", " 10", "1.0", " 20", "2.0", " 30", "0.0"]
)
end = text.index("  0\nENDSEC", text.index("ENTITIES"))
(folder / "unknown.dxf").write_text(text[:end] + widget + "\n" + text[end:], encoding="utf-8")

# A dimension whose two points snap to the ends of the line it measures. ezdxf does not
# know the association object, so it is put in as text in place of a record made for it.
doc = ezdxf.new("R2018")
model = doc.modelspace()
line = model.add_line((10, 20), (110, 20))
dimension = model.add_linear_dim(base=(60, 30), p1=(10, 20), p2=(110, 20)).dimension
holder = dimension.new_extension_dict().dictionary
record = doc.objects.add_xrecord(owner=holder.dxf.handle)
holder["ACAD_DIMASSOC"] = record
line.set_reactors([record.dxf.handle])  # the line tells the association when it changes
doc.saveas(folder / "dimassoc.dxf")
text = (folder / "dimassoc.dxf").read_text(encoding="utf-8")


def snap_to(parameter, x, y):
    return ["  1", "AcDbOsnapPointRef", " 72", "1", "331", line.dxf.handle, " 73", "0", " 91", "0",
            " 40", str(parameter), " 10", str(x), " 20", str(y), " 30", "0.0", " 75", "0"]


association = "\n".join(
    ["  0", "DIMASSOC", "  5", record.dxf.handle, "330", holder.dxf.handle, "100", "AcDbDimAssoc",
     "330", dimension.dxf.handle, " 90", "3", " 70", "0", " 71", "0",
     *snap_to(0.0, 10.0, 20.0), *snap_to(1.0, 110.0, 20.0)]
)
start = text.index(f"  0\nXRECORD\n  5\n{record.dxf.handle}\n")
end = text.index("  0\n", start + 4)
(folder / "dimassoc.dxf").write_text(text[:start] + association + "\n" + text[end:], encoding="utf-8")

# A circle in a colour of a colour book. ezdxf does not know the colour object either, so it
# too is put in as text in place of a record.
doc = ezdxf.new("R2018")
colors = doc.rootdict.add_new_dict("ACAD_COLOR")
record = doc.objects.add_xrecord(owner=colors.dxf.handle)
colors["BOOK$RED"] = record
doc.modelspace().add_circle((5, 5), 2, dxfattribs={"color": 1, "true_color": 0xC81E1E, "color_name": "BOOK$RED"})
doc.saveas(folder / "bookcolor.dxf")
text = (folder / "bookcolor.dxf").read_text(encoding="utf-8")
color = "\n".join(
    ["  0", "DBCOLOR", "  5", record.dxf.handle, "330", colors.dxf.handle, "100", "AcDbColor",
     " 62", "1", "420", str(0xC81E1E), "430", "BOOK$RED"]
)
start = text.index(f"  0\nXRECORD\n  5\n{record.dxf.handle}\n")
end = text.index("  0\n", start + 4)
(folder / "bookcolor.dxf").write_text(text[:start] + color + "\n" + text[end:], encoding="utf-8")

# A leader from a note at (40, 15) to (10, 10); ezdxf puts its landing at (30, 13), 8 long.
doc = ezdxf.new("R2018")
leader = doc.modelspace().add_multileader_mtext("Standard")
leader.set_content("a note")
leader.add_leader_line(ConnectionSide.left, [Vec2(10, 10)])
leader.build(insert=Vec2(40, 15))
doc.saveas(folder / "multileader.dxf")

# A drawing placed on the earth.
doc = ezdxf.new("R2018")
doc.modelspace().add_line((0, 0), (10, 10))
geodata = doc.modelspace().new_geodata()
geodata.dxf.design_point = (0, 0, 0)
geodata.dxf.reference_point = (1718030.0, 5921660.0, 0)
doc.saveas(folder / "geodata.dxf")


doc = ezdxf.new("R2018", setup=True)
model = doc.modelspace()
model.add_linear_dim(base=(0, 10), p1=(0, 0), p2=(10, 0)).render()
aligned = model.add_aligned_dim(p1=(20, 0), p2=(30, 5), distance=3)
aligned.render()
aligned.dimension.dxf.dimtype = 33  # ezdxf keeps its group 50 all the same
model.add_angular_dim_2l(base=(45, 5), line1=((40, 0), (50, 0)), line2=((40, 0), (45, 8))).render()
model.add_angular_dim_3p(base=(65, 5), center=(60, 0), p1=(70, 0), p2=(60, 10)).render()
model.add_diameter_dim(center=(80, 0), radius=4, angle=45).render()
model.add_radius_dim(center=(100, 0), radius=4, angle=45).render()
model.add_ordinate_x_dim(feature_location=(120, 3), offset=(2, 5)).render()
model.add_arc_dim_3p(base=(145, 5), center=(140, 0), p1=(146, 0), p2=(140, 6)).render()
doc.saveas(folder / "dimensions.dxf")


# A compiled shape file: its index gives each shape's number and the length of its record,
# which starts with the shape's name.
shapes = [(132, b"BOX", bytes([0x20, 0x24, 0x28, 0x2C, 0])), (133, b"TRI", bytes([0x20, 0x26, 0x2A, 0]))]
records = [name + b"\0" + codes for _, name, codes in shapes]
index = b"".join(struct.pack("<2H", number, len(record)) for (number, _, _), record in zip(shapes, records))
header = b"AutoCAD-86 shapes 1.0\r\n\x1a" + struct.pack("<3H", shapes[0][0], shapes[-1][0], len(shapes))
(folder / "marks.shx").write_bytes(header + index + b"".join(records) + b"EOF")
doc = ezdxf.new("R2018")
doc.styles.add_shx("marks.shx")
doc.modelspace().add_shape("TRI", insert=(5, 5), size=2)
doc.saveas(folder / "shapes.dxf")


def release11_dwg(unknown_type=False):
    """A DWG of release 11, written field by field in that release's layout: a header with
    the sections' addresses and the tables' descriptors, the tables, the entity records
    and the block's records, each record and table entry closed by its check sum."""
    header_size = 0x6CF  # the header's fields, its check sum and 16 bytes that close it

    def text(value):
        raw = value.encode("cp1252")
        return struct.pack("<H", len(raw)) + raw

    def check_sum(data):
        crc = 0xC0C1
        for byte in data:
            crc ^= byte
            for _ in range(8):
                crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        return data + struct.pack("<H", crc)

    def record(kind, body, flag=0, layer=0, opts=0, color=None):
        if color is not None:  # the colour byte leads the optional fields
            flag, body = flag | 1, bytes([color]) + body
        return check_sum(struct.pack("<BBHHH", kind, flag, 10 + len(body), layer, opts) + body)

    def entry(flag, name, fields):
        return check_sum(bytes([flag]) + name.encode().ljust(32, b"\0") + b"\xff\xff" + fields)

    def points(*values):
        return struct.pack(f"<{len(values)}d", *values)

    erased_block = record(12, points(0, 0) + text("TAG"), opts=4) + record(3, points(0, 0, 9)) + record(13, b"")
    blocks = (record(12, points(0, 0) + text("TAG"), opts=4)
              + record(3, points(0, 0, 1))  # CIRCLE: centre, radius
              + record(15, points(1.5, 1, 0.5) + text("") + text("Number?") + text("NUMBER") + b"\0")
              + record(13, b""))
    entities = [
        record(1, points(0, 0, 0, 10, 5, 0), layer=1, color=1),
        record(3, points(20, 30, 4), flag=0),
        record(7, points(5, 8, 2.5) + text("FOO"), layer=1),
        record(1 | 0x80, points(1, 1, 0, 2, 2, 0)),  # erased: no longer part of the drawing
    ]
    # Records that others follow, each closed by an end marker (None) naming its address.
    tail = []
    insert = record(14, struct.pack("<H", 1) + points(100, 50, 2, 2, 0.5235987755982988), flag=0x80, opts=7)
    attribute = record(16, points(103, 52, 1) + text("17") + text("NUMBER") + b"\0")
    tail += [insert, attribute, None]
    polyline = record(19, points(2) + b"\x01", flag=0x84, opts=1)
    vertices = [record(20, points(2, *xy), flag=4) for xy in ((0, 20), (10, 20), (10, 30))]
    tail += [polyline, *vertices, None]
    if unknown_type:
        entities.append(record(99, points(1, 2)))
    body = b"".join(entities)
    owners = []
    for part in tail:
        if part is None:
            owner = owners.pop()
            body += record(17, struct.pack("<I", owner))
            continue
        if part[0] in (14, 19):
            owners.append(header_size + len(body))
        body += part
    entities_start = header_size
    entities_end = entities_start + len(body)
    tables_start = entities_end
    ltypes = entry(0, "CONTINUOUS", b"Solid line".ljust(48, b"\0") + b"A\0" + points(0, *[0] * 12))
    layers = entry(0, "0", struct.pack("<hH", 7, 0)) + entry(0, "WALLS", struct.pack("<hH", 3, 0))
    styles = entry(0, "STANDARD", points(0, 1, 0) + b"\0" + points(0.2) + b"txt".ljust(64, b"\0") + bytes(64))
    blocks_start = tables_start + len(ltypes) + len(layers) + len(styles) + 2 * 45
    block_table = (entry(0x80 | 0x40, "TAG", struct.pack("<I", 0x40000000) + b"\xff" * 4)
                   + entry(0x42, "TAG", struct.pack("<I", 0x40000000 | len(erased_block)) + b"\xff" * 4))
    blocks = erased_block + blocks
    tables = [("BLOCK", 0x2C, block_table, 45, 2), ("LAYER", 0x36, layers, 41, 2),
              ("STYLE", 0x40, styles, 198, 1), ("LTYPE", 0x4A, ltypes, 191, 1)]
    head = bytearray(header_size)
    head[0:6] = b"AC1009"
    extras_start = blocks_start + len(blocks)
    struct.pack_into("<6I", head, 0x14, entities_start, entities_end, blocks_start, 0x40000000 | len(blocks),
                     extras_start, 0x80000000)
    after = bytearray()
    at = tables_start
    for _, offset, data, size, count in [tables[3], tables[1], tables[2], tables[0]]:
        struct.pack_into("<HHHI", head, offset, size, count, 0, at)
        after += data
        at += len(data)
    for offset, size in ((0x54, 153), (0x3EF, 109), (0x500, 253), (0x512, 37), (0x522, 324), (0x69F, 43)):
        struct.pack_into("<HHHI", head, offset, size, 0, 0, extras_start)
    struct.pack_into("<4h", head, 0x128, 0, 1, 1, 0)  # ortho, regeneration, fill and quick-text modes
    struct.pack_into("<3d", head, 0x132, 1.0, 2.5, 0.05)  # line type scale, text size, trace width
    struct.pack_into("<2h", head, 0x164, 2, 4)  # decimal units with four places
    head[0x6BD:0x6BF] = check_sum(bytes(head[:0x6BD]))[-2:]
    return bytes(head) + body + bytes(after) + blocks


(folder / "release11.dwg").write_bytes(release11_dwg())
(folder / "release11_unknown.dwg").write_bytes(release11_dwg(unknown_type=True))
damaged = bytearray(release11_dwg())
damaged[damaged.index(struct.pack("<d", 4.0))] ^= 0x10  # the circle's radius, one bit off
(folder / "release11_damaged.dwg").write_bytes(bytes(damaged))

doc = ezdxf.new("R2018")
doc.modelspace().add_line((0, 0), (10, 0)).rgb = (0x33, 0x66, 0xCC)
doc.modelspace().add_line((0, 5), (10, 5)).rgb = (0x00, 0x00, 0xFF)
doc.saveas(folder / "truecolor.dxf")
