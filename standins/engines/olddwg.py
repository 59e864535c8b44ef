"""Reads DWG files of releases 11 and 12 (release code AC1009) into an ezdxf document of
DXF R12, which the converters then treat as they treat a DXF source. The DWG engine reads
DWG from release 13 on only.

Such a file is one flat, little-endian layout:

- a file header: the release code, the addresses of the entity section, the block entity
  section and the extra entity section, a descriptor (entry size, entry count, address)
  for each table, and the drawing's header variables between them;
- the tables, each an array of fixed-size entries (flag byte, name of 32 bytes, the
  table's own fields, a check sum);
- the entity sections, each a run of records: type byte (bit 7: erased), flag byte,
  record length, layer index, a word of optional-field bits, the common optional fields
  that the flag byte announces, the type's own fields, a check sum.

Every record and table entry closes with a 16-bit check sum over its bytes, and every
record is read to its announced length. A wrong check sum, a record whose fields do not
fill its length exactly, an unknown type or flag, or an index that points nowhere is
damage (or a layout this reader does not know), and the whole file is refused with
`Unreadable`: no drawing is ever given back with records left out."""

import math
import struct
from pathlib import Path
from typing import NamedTuple

RELEASE = b"AC1009"

# Offsets in the file header.
_SECTIONS_AT = 0x14
_TABLES_AT = {  # table -> offset of its descriptor
    "BLOCK": 0x2C,
    "LAYER": 0x36,
    "STYLE": 0x40,
    "LTYPE": 0x4A,
    "VIEW": 0x54,
    "UCS": 0x3EF,
    "VPORT": 0x500,
    "APPID": 0x512,
    "DIMSTYLE": 0x522,
    "VX": 0x69F,
}
_HEADER_END = 0x6A9
# Header variables kept: name, offset, layout.
_HEADER_VARIABLES = [
    ("$INSBASE", 0x60, "3d"), ("$EXTMIN", 0x78, "3d"), ("$EXTMAX", 0x90, "3d"), ("$LIMMIN", 0xA8, "2d"),
    ("$LIMMAX", 0xB8, "2d"), ("$ORTHOMODE", 0x128, "h"), ("$REGENMODE", 0x12A, "h"), ("$FILLMODE", 0x12C, "h"),
    ("$QTEXTMODE", 0x12E, "h"), ("$LTSCALE", 0x132, "d"), ("$TEXTSIZE", 0x13A, "d"), ("$TRACEWID", 0x142, "d"),
    ("$LUNITS", 0x164, "h"), ("$LUPREC", 0x166, "h"),
]
_CLAYER = 0x14A

_ERASED = 0x80  # of the type byte of a record, of the flag byte of a table entry
_ERASED_BLOCK = object()
# Addresses of block entities carry the bit 30, and the section sizes in the header carry a
# bit of their own above the size.
_IN_BLOCKS = 0x40000000
_ADDRESS = 0x3FFFFFFF

_BYLAYER_LTYPE = 0x7FFF
_BYBLOCK_LTYPE = 0x7FFE

# Entity types by their number in the file.
LINE, POINT, CIRCLE, SHAPE, TEXT, ARC, TRACE, SOLID = 1, 2, 3, 4, 7, 8, 9, 11
BLOCK, ENDBLK, INSERT, ATTDEF, ATTRIB, SEQEND = 12, 13, 14, 15, 16, 17
POLYLINE, VERTEX, LINE3D, FACE3D, DIMENSION = 19, 20, 21, 22, 23

# Common flag bits: colour, line type, elevation (points of lines, points and faces are
# then 2D), thickness, handle, followed by attributes or vertices.
_F_COLOR, _F_LTYPE, _F_ELEVATION, _F_THICKNESS, _F_HANDLE, _F_FOLLOWERS = 1, 2, 4, 8, 0x20, 0x80
_KNOWN_FLAGS = _F_COLOR | _F_LTYPE | _F_ELEVATION | _F_THICKNESS | _F_HANDLE | _F_FOLLOWERS
_OWN_Z = {LINE, POINT, FACE3D, LINE3D}
# Types whose thickness DXF holds; that of others is without meaning and left out.
_THICK = {LINE, POINT, CIRCLE, ARC, TRACE, SOLID, TEXT, SHAPE, ATTDEF, ATTRIB, POLYLINE}


class _Followed(NamedTuple):
    """An insert or polyline whose attributes or vertices follow it, up to an end marker."""

    at: int
    kind: int
    entity: object  # the entity made of it, or None where it is not kept
    erased: bool


class Unreadable(Exception):
    """The file is damaged or holds what this reader does not know; the text says what."""


def is_old_dwg(head):
    """Whether the first bytes of a file are those of a DWG of release 12 or earlier."""
    if head[:2] != b"AC":
        return False
    code = head[2:6]
    return (code.isdigit() and b"1001" <= code <= b"1009") or (code[:1].isdigit() and code[1:2] == b".")


class _Bytes:
    """A cursor over one record or table entry; reading past its end is damage."""

    def __init__(self, data, start, end, what):
        if start < 0 or end > len(data) or start > end:
            raise Unreadable(f"{what} lies outside the file")
        self.data, self.at, self.end, self.what = data, start, end, what

    def take(self, layout):
        size = struct.calcsize("<" + layout)
        if self.at + size > self.end:
            raise Unreadable(f"{self.what} is shorter than its fields")
        values = struct.unpack_from("<" + layout, self.data, self.at)
        self.at += size
        return values

    def one(self, layout):
        return self.take(layout)[0]

    def point2(self):
        return self.take("2d")

    def point3(self):
        return self.take("3d")

    def text(self):
        length = self.one("H")
        if self.at + length > self.end:
            raise Unreadable(f"{self.what} is shorter than its text")
        raw = self.data[self.at : self.at + length]
        self.at += length
        return _decode(raw)

    def skip(self, size):
        if self.at + size > self.end:
            raise Unreadable(f"{self.what} is shorter than its fields")
        self.at += size

    def finish(self):
        if self.at != self.end:
            raise Unreadable(f"{self.what} has {self.end - self.at} bytes more than its fields")


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        table.append(crc)
    return table


_CRC_TABLE = _crc_table()


def check_sum(data, start, end):
    """The 16-bit check sum that closes every record and table entry, over its bytes."""
    crc = 0xC0C1
    for byte in data[start:end]:
        crc = (crc >> 8) ^ _CRC_TABLE[(crc ^ byte) & 0xFF]
    return crc


def _check(data, start, end, what):
    """Refuses a record or entry from `start` to `end` whose closing check sum is wrong."""
    (stored,) = struct.unpack_from("<H", data, end - 2)
    if check_sum(data, start, end - 2) != stored:
        raise Unreadable(f"{what} is damaged (its check sum does not match)")


def _decode(raw):
    return raw.split(b"\0", 1)[0].decode("cp1252", errors="replace")


def _name(data, at):
    return _decode(data[at : at + 32])


def read(path):
    """The drawing of a DWG file of release 11 or 12 as an ezdxf document (DXF R12); any
    other file, and one this reader cannot read whole, fails the converter with one line."""
    import converter

    with open(path, "rb") as source:
        data = source.read()
    if data[:6] != RELEASE:
        converter.fail(f"{path} is a DWG of release 10 or earlier, which cannot be read; save it as DXF or a newer DWG")
    try:
        return read_bytes(data)
    except Unreadable as error:
        converter.fail(f"{path} is not a readable drawing ({error})")


def as_dxf(path, folder):
    """Writes the drawing of a DWG file of release 11 or 12 as a DXF R12 file in `folder`
    and returns that file's path."""
    written = Path(folder) / "source-r12.dxf"
    read(path).saveas(str(written))
    return written


def read_bytes(data):
    """The drawing of a DWG file of release 11 or 12, given as its bytes; `Unreadable`
    where the file is damaged or not of those releases."""
    if data[:6] != RELEASE:
        raise Unreadable("only DWG of releases 11 and 12 (AC1009) is read of the releases before 13")
    import ezdxf

    if len(data) < _HEADER_END:
        raise Unreadable("the file ends inside its header")
    try:
        return _Drawing(data).document()
    except (ezdxf.DXFError, ValueError) as error:
        raise Unreadable(f"it holds what a DXF drawing cannot ({str(error).splitlines()[0]})") from error


class _Drawing:
    def __init__(self, data):
        import ezdxf

        self.data = data
        self.doc = ezdxf.new("R12")
        entities_start, entities_end, blocks_start, blocks_size, extras_start, extras_size = struct.unpack_from(
            "<6I", data, _SECTIONS_AT)
        self.entities = (entities_start, entities_end)
        self.blocks = (blocks_start, blocks_start + (blocks_size & _ADDRESS))
        self.extras = (extras_start, extras_start + (extras_size & _ADDRESS))
        for start, end in (self.entities, self.blocks, self.extras):
            if start > end or end > len(data):
                raise Unreadable("the header places a section past the end of the file")
        # The header closes with its check sum and a fixed run of 16 bytes before the entities.
        if entities_start < _HEADER_END + 18:
            raise Unreadable("the entity section begins inside the header")
        _check(data, 0, entities_start - 16, "the header")
        self.followers = None  # the insert or polyline whose attributes or vertices are read
        self.discarding = False  # while the records of an erased block are read
        self.tables = {}
        for table, at in _TABLES_AT.items():
            size, count, _, address = struct.unpack_from("<HHHI", data, at)
            if count and (size < 35 or address + size * count > len(data)):
                raise Unreadable(f"the {table} table lies outside the file")
            self.tables[table] = [(address + size * index, size) for index in range(count)]

    # Tables

    def _entries(self, table, fields_size):
        for at, size in self.tables[table]:
            if size != fields_size:
                raise Unreadable(f"the {table} table's entries are {size} bytes, not the {fields_size} of this release")
            _check(self.data, at, at + size, f"an entry of the {table} table")
            fields = _Bytes(self.data, at + 35, at + size - 2, f"an entry of the {table} table")
            # An erased entry keeps its place, which records refer to, but is no longer part
            # of the drawing.
            yield at, self.data[at], _name(self.data, at + 1), fields

    def read_tables(self):
        doc = self.doc
        self.ltypes = []
        for _, flag, name, fields in self._entries("LTYPE", 191):
            description = _decode(fields.take("48s")[0])
            _, count, length = fields.take("BBd")
            dashes = fields.take("12d")
            if count > 12:
                raise Unreadable(f"the line type {name} has {count} dashes, more than a line type holds")
            self.ltypes.append(name)
            if flag & _ERASED or name.upper() in ("CONTINUOUS", "BYLAYER", "BYBLOCK") or name in doc.linetypes:
                continue
            pattern = [length, *dashes[:count]] if count else []
            doc.linetypes.new(name, dxfattribs={"description": description, "pattern": pattern, "flags": flag & 0x3F})
        self.styles = []
        for _, flag, name, fields in self._entries("STYLE", 198):
            height, width, oblique, generation, last_height = fields.take("dddBd")
            font, bigfont = (_decode(raw) for raw in fields.take("64s64s"))
            attributes = {"height": height, "width": width or 1.0, "oblique": math.degrees(oblique),
                          "generation_flags": generation, "last_height": last_height, "font": font,
                          "bigfont": bigfont, "flags": flag & 0x3F}
            if not name and flag & 1:
                name = f"SHAPEFILE_{len(self.styles)}"  # a shape file's entry has no name of its own
            self.styles.append(name)
            if flag & _ERASED:
                continue
            if name in doc.styles:
                doc.styles.get(name).dxf.update({**attributes, "name": name})
            else:
                doc.styles.new(name, dxfattribs=attributes)
        self.layers = []
        for _, flag, name, fields in self._entries("LAYER", 41):
            color, ltype = fields.take("hH")
            self.layers.append(name)
            if flag & _ERASED:
                continue
            attributes = {"color": color or 7, "linetype": self._ltype_name(ltype), "flags": flag & 0x37}
            if name in doc.layers:
                doc.layers.get(name).dxf.update({**attributes, "name": name})
            else:
                doc.layers.new(name, dxfattribs=attributes)
        self.block_names = []
        self.block_at = {}
        self.erased_blocks = set()
        for _, flag, name, fields in self._entries("BLOCK", 45):
            (address,) = fields.take("I")
            if not address & _IN_BLOCKS:
                raise Unreadable(f"the block {name} does not lie in the block section")
            if name[:1] == "*" and len(name) == 2 and flag & 1:
                # An unnamed block (of a dimension, a hatch) is named by its letter alone.
                name = f"{name}{len(self.block_names)}"
            self.block_names.append(name)
            if flag & _ERASED:
                self.erased_blocks.add(self.blocks[0] + (address & _ADDRESS))
            else:
                self.block_at[self.blocks[0] + (address & _ADDRESS)] = name
        self.read_active_viewport()
        # Of the other tables, the names of applications and dimension styles are kept.
        for table, entries in (("APPID", doc.appids), ("DIMSTYLE", doc.dimstyles)):
            for at, size in self.tables[table]:
                _check(self.data, at, at + size, f"an entry of the {table} table")
                name = _name(self.data, at + 1)
                if name and name not in entries:
                    entries.new(name)

    def read_active_viewport(self):
        """The view that the drawing opens with: the first live entry *ACTIVE."""
        for _, flag, name, fields in self._entries("VPORT", 253):
            if flag & _ERASED or name.upper() != "*ACTIVE":
                continue
            lower_left, upper_right = fields.point2(), fields.point2()
            target, direction = fields.point3(), fields.point3()
            twist, height = fields.take("2d")
            center = fields.point2()
            aspect, lens, front, back = fields.take("4d")
            modes = fields.take("8h")
            snap_rotation = fields.one("d")
            snap_base, snap_spacing, grid_spacing = fields.point2(), fields.point2(), fields.point2()
            attributes = {
                "lower_left": lower_left, "upper_right": upper_right, "target": target,
                "direction": direction, "view_twist": math.degrees(twist), "height": height, "center": center,
                "aspect_ratio": aspect, "focal_length": lens, "front_clipping": front, "back_clipping": back,
                "snap_rotation": math.degrees(snap_rotation), "snap_base": snap_base, "snap_spacing": snap_spacing,
                "grid_spacing": grid_spacing,
                **dict(zip(("view_mode", "circle_sides", "fast_zoom", "ucs_icon", "snap_on", "grid_on", "snap_style",
                            "snap_isopair"), modes)),
            }
            self.doc.viewports.get_config("*Active")[0].dxf.update(attributes)
            return

    def _ltype_name(self, index):
        if index == _BYLAYER_LTYPE:
            return "BYLAYER"
        if index == _BYBLOCK_LTYPE:
            return "BYBLOCK"
        if index >= len(self.ltypes):
            raise Unreadable(f"an entity refers to line type {index} of {len(self.ltypes)}")
        return self.ltypes[index]

    def _indexed(self, names, index, what):
        if index >= len(names):
            raise Unreadable(f"an entity refers to {what} {index} of {len(names)}")
        return names[index]

    # Header

    def read_header(self):
        data, header = self.data, self.doc.header
        for name, at, layout in _HEADER_VARIABLES:
            value = struct.unpack_from("<" + layout, data, at)
            header[name] = value if len(value) > 1 else value[0]
        (layer,) = struct.unpack_from("<H", data, _CLAYER)
        if layer < len(self.layers):
            header["$CLAYER"] = self.layers[layer]

    # Entities

    def records(self, start, end, section):
        """(address, type, erased, common attributes, own fields, flag byte, optional-field
        bits, elevation) of each record from `start` to `end`."""
        at = start
        while at < end:
            if at + 10 > end:
                raise Unreadable(f"the {section} section ends inside a record")
            kind, flag, length, layer, opts = struct.unpack_from("<BBHHH", self.data, at)
            if length < 10 or at + length > end:
                raise Unreadable(f"a record of the {section} section at byte {at} runs past its section")
            _check(self.data, at, at + length, f"the record at byte {at}")
            fields = _Bytes(self.data, at + 8, at + length - 2, f"the record at byte {at}")
            erased, kind = bool(kind & _ERASED), kind & ~_ERASED
            if flag & ~_KNOWN_FLAGS:
                raise Unreadable(f"the record at byte {at} has flags {flag:#x} that this reader does not know")
            common = {}
            if not erased:
                common["layer"] = self._indexed(self.layers, layer, "layer")
            if flag & _F_COLOR:
                common["color"] = fields.one("B")
            if flag & _F_LTYPE:
                ltype = fields.one("H")
                if not erased:
                    common["linetype"] = self._ltype_name(ltype)
            elevation = 0.0
            if flag & _F_ELEVATION and kind not in _OWN_Z:
                elevation = fields.one("d")
            if flag & _F_THICKNESS:
                thickness = fields.one("d")
                if kind in _THICK:
                    common["thickness"] = thickness
            if flag & _F_HANDLE:
                fields.skip(fields.one("B"))
            yield at, kind, erased, common, fields, flag, opts, elevation
            at += length

    def document(self):
        self.read_tables()
        self.read_header()
        if self.extras[1] > self.extras[0]:
            raise Unreadable("the drawing holds entities in its extra section, which this reader does not know")
        blocks = self.doc.blocks
        current = None
        for at, kind, erased, common, fields, flag, opts, elevation in self.records(*self.blocks, "block"):
            if kind == BLOCK:
                if current is not None:
                    raise Unreadable(f"the block at byte {at} begins inside another block")
                base = fields.point2()
                if opts & ~0x4:
                    raise Unreadable(f"the block at byte {at} has fields that this reader does not know")
                name = fields.text() if opts & 0x4 else ""
                fields.finish()
                self.discarding = erased or at in self.erased_blocks
                if self.discarding:
                    current = _ERASED_BLOCK  # read through to its end, and left out
                    continue
                name = self.block_at.get(at, name)
                if name in blocks:
                    raise Unreadable(f"the block {name} is defined twice")
                current = blocks.new(name, base_point=(*base, elevation))
                continue
            if current is None:
                raise Unreadable(f"the record at byte {at} of the block section lies outside any block")
            if kind == ENDBLK:
                fields.finish()
                self.close_followers()
                current, self.discarding = None, False
                continue
            self.entity(current, at, kind, erased, common, fields, flag, opts, elevation)
        if current is not None:
            raise Unreadable("the last block of the block section has no end")
        for record in self.records(*self.entities, "entity"):
            self.entity(self.doc.modelspace(), *record)
        self.close_followers()
        for entity in self.doc.entitydb.values():
            kind = entity.dxftype()
            if kind not in ("INSERT", "DIMENSION"):
                continue
            name = entity.dxf.get("name" if kind == "INSERT" else "geometry")
            if name not in blocks:
                raise Unreadable(f"an insert refers to the block {name}, which the drawing does not define")
        return self.doc

    def close_followers(self):
        if self.followers is not None:
            raise Unreadable(f"the entity at byte {self.followers.at} lacks the end of its followers")

    def entity(self, layout, at, kind, erased, common, fields, flag, opts, elevation):
        owner = self.followers
        if owner is not None and kind not in (ATTRIB, VERTEX, SEQEND):
            raise Unreadable(f"the entity at byte {owner.at} lacks the end of its followers")
        if kind == SEQEND:
            fields.skip(4)  # the address of the record it closes
            fields.finish()
            if owner is None:
                raise Unreadable(f"the end marker at byte {at} follows no entity")
            self.followers = None
            return
        wanted = {ATTRIB: INSERT, VERTEX: POLYLINE}.get(kind)
        if wanted is not None and (owner is None or owner.kind != wanted):
            raise Unreadable(f"the record at byte {at} follows no {'insert' if wanted == INSERT else 'polyline'}")
        kept = not erased and not self.discarding and (owner is None or not owner.erased)
        made = self._make(layout, owner, at, kind, common, fields, opts, elevation, kept)
        fields.finish()
        if flag & _F_FOLLOWERS and kind in (INSERT, POLYLINE):
            self.followers = _Followed(at, kind, made, not kept)

    def _make(self, layout, owner, at, kind, common, fields, opts, elevation, kept):
        """Reads one record's own fields and, where the record is `kept`, adds its entity."""
        z = elevation
        unknown = opts  # the optional fields that a type does not read

        def optional(bit, layout_):
            return fields.one(layout_) if opts & bit else None

        def options(table):
            """The optional fields of `table` (bit, key, layout) that the record holds."""
            values = {}
            for bit, key, layout_ in table:
                value = optional(bit, layout_)
                if value is not None:
                    values[key] = value
            return values

        if kind in (LINE, POINT, LINE3D, FACE3D):
            flat = bool(self._flag_of(at) & _F_ELEVATION)
            count = {LINE: 2, POINT: 1, LINE3D: 2, FACE3D: 4}[kind]
            points = [(*fields.point2(), 0.0) if flat else fields.point3() for _ in range(count)]
            if kind == FACE3D:
                edges = options(((1, "invisible", "B"),))
                unknown = opts & ~1
                create = lambda: layout.add_3dface(points, dxfattribs={**common, **edges})  # noqa: E731
            elif kind == POINT:
                create = lambda: layout.add_point(points[0], dxfattribs=common)  # noqa: E731
            else:
                create = lambda: layout.add_line(*points, dxfattribs=common)  # noqa: E731
        elif kind in (CIRCLE, ARC):
            x, y = fields.point2()
            radius = fields.one("d")
            if kind == ARC:
                start, end = (math.degrees(angle) for angle in fields.take("2d"))
                create = lambda: layout.add_arc((x, y, z), radius, start, end, dxfattribs=common)  # noqa: E731
            else:
                create = lambda: layout.add_circle((x, y, z), radius, dxfattribs=common)  # noqa: E731
        elif kind in (TRACE, SOLID):
            points = [(*fields.point2(), z) for _ in range(4)]
            maker = layout.add_trace if kind == TRACE else layout.add_solid
            create = lambda: maker(points, dxfattribs=common)  # noqa: E731
        elif kind == SHAPE:
            x, y = fields.point2()
            size = fields.one("d")
            number = fields.one("B")
            values = options(((1, "rotation", "d"), (2, "style", "B")))
            values.pop("style", None)  # DXF names a shape; its shape file is looked up by that name
            if "rotation" in values:
                values["rotation"] = math.degrees(values["rotation"])
            unknown = opts & ~3
            # Without its shape file, the shape is named by its number.
            attributes = {**common, "insert": (x, y, z), "size": size, "name": str(number), **values}
            create = lambda: layout.new_entity("SHAPE", attributes)  # noqa: E731
        elif kind == TEXT:
            x, y = fields.point2()
            height = fields.one("d")
            text = fields.text()
            attributes = {**common, "insert": (x, y, z), "height": height, **self._text_options(fields, opts, z, 0)}
            unknown = opts & ~0x17F
            create = lambda: layout.add_text(text, dxfattribs=attributes)  # noqa: E731
        elif kind in (ATTDEF, ATTRIB):
            x, y = fields.point2()
            height = fields.one("d")
            text = fields.text()
            prompt = fields.text() if kind == ATTDEF else None
            tag = fields.text()
            attributes = {**common, "insert": (x, y, z), "height": height, "tag": tag, "text": text,
                          "flags": fields.one("B"), **options(((1, "field_length", "B"),)),
                          **self._text_options(fields, opts, z, 1)}
            unknown = opts & ~(1 | 0x17F << 1)
            if kind == ATTDEF:
                create = lambda: layout.new_entity("ATTDEF", {**attributes, "prompt": prompt})  # noqa: E731
            else:
                create = lambda: owner.entity.add_attrib(tag, text, (x, y, z), dxfattribs=attributes)  # noqa: E731
        elif kind == INSERT:
            name = self._indexed(self.block_names, fields.one("H"), "block")
            x, y = fields.point2()
            values = options(((1, "xscale", "d"), (2, "yscale", "d"), (4, "rotation", "d"), (8, "zscale", "d"),
                              (0x10, "column_count", "H"), (0x20, "row_count", "H"), (0x40, "column_spacing", "d"),
                              (0x80, "row_spacing", "d")))
            if "rotation" in values:
                values["rotation"] = math.degrees(values["rotation"])
            unknown = opts & ~0xFF
            create = lambda: layout.add_blockref(name, (x, y, z), dxfattribs={**common, **values})  # noqa: E731
        elif kind == POLYLINE:
            values = options(((1, "flags", "B"), (2, "default_start_width", "d"), (4, "default_end_width", "d"),
                              (0x10, "m_count", "H"), (0x20, "n_count", "H"), (0x40, "m_smooth_density", "H"),
                              (0x80, "n_smooth_density", "H"), (0x100, "smooth_type", "H")))
            unknown = opts & ~0x1F7
            create = lambda: layout.new_entity("POLYLINE", {**common, "elevation": (0, 0, z), **values})  # noqa: E731
        elif kind == VERTEX:
            x, y = fields.point2()
            values = options(((1, "start_width", "d"), (2, "end_width", "d"), (4, "bulge", "d"), (8, "flags", "B"),
                              (0x10, "tangent", "d")))
            if "tangent" in values:
                values["tangent"] = math.degrees(values["tangent"])
            unknown = opts & ~0x1F
            create = lambda: owner.entity.append_vertex((x, y, z), dxfattribs={**common, **values})  # noqa: E731
        elif kind == DIMENSION:
            name = self._indexed(self.block_names, fields.one("H"), "block")
            values = {"defpoint": fields.point3(), "text_midpoint": (*fields.point2(), z)}
            for bit, key, read_ in ((1, "insert", fields.point2), (2, "dimtype", lambda: fields.one("B")),
                                    (4, "text", fields.text), (8, "defpoint2", fields.point3),
                                    (0x10, "defpoint3", fields.point3), (0x20, "defpoint4", fields.point3),
                                    (0x40, "defpoint5", fields.point3),
                                    (0x80, "leader_length", lambda: fields.one("d")),
                                    (0x100, "angle", lambda: fields.one("d"))):
                if opts & bit:
                    values[key] = read_()
            if "insert" in values:
                values["insert"] = (*values["insert"], z)
            if "angle" in values:
                values["angle"] = math.degrees(values["angle"])
            unknown = opts & ~0x1FF
            attributes = {**common, "geometry": name, "dimstyle": "STANDARD", **values}
            create = lambda: layout.new_entity("DIMENSION", attributes)  # noqa: E731
        else:
            raise Unreadable(f"the record at byte {at} is of type {kind}, which this reader does not know")
        if unknown:
            raise Unreadable(f"the record at byte {at} has fields {unknown:#x} that this reader does not know")
        return create() if kept else None

    def _flag_of(self, at):
        return self.data[at + 1]

    def _text_options(self, fields, opts, z, shift):
        """The optional fields of text, attributes and their definitions: attributes keep
        one more field in front, so their bits are shifted by one place."""
        values = {}
        for bit, key, layout_ in ((1, "rotation", "d"), (2, "width", "d"), (4, "oblique", "d"), (8, "style", "B"),
                                  (0x10, "text_generation_flag", "B"), (0x20, "halign", "B"),
                                  (0x40, "align_point", "2d"),
                                  (0x100, "valign", "B")):
            if not opts & (bit << shift):
                continue
            value = fields.take(layout_)
            value = value if layout_ == "2d" else value[0]
            if key in ("rotation", "oblique"):
                value = math.degrees(value)
            elif key == "style":
                value = self._indexed(self.styles, value, "text style")
            elif key == "align_point":
                value = (*value, z)
            values[key] = value
        return values
