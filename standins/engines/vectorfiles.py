"""Simple vector formats written from the polylines of PDF pages: Windows metafiles and
ASCII DWF. The pages are read with mutool's script runner (pathtrace.js)."""

import struct
from dataclasses import dataclass, field

import converter

# The PDF converter's pages carry its name as their creator, and the page of a drawing
# that holds no entity carries this title: such a blank page is the drawing, and those
# who read the PDF on (into images or a traced drawing) pass it on as blank.
PDF_CREATOR = "Plotwise"
EMPTY_DRAWING_TITLE = "Empty drawing"


@dataclass
class Shape:
    filled: bool
    color: tuple
    width: float
    even_odd: bool
    polylines: list = field(default_factory=list)  # [(closed, [(x, y), ...])]


@dataclass
class Page:
    width: float
    height: float
    shapes: list = field(default_factory=list)
    texts: int = 0  # text and pictures are not traced into shapes
    pictures: int = 0

    def has_content(self, pictures=True):
        """Whether anything can be seen on the page: text, pictures or a shape in another
        colour than the background, which is the white paper or the fill that covers the
        page first."""
        shapes = list(self.shapes)
        background = (255, 255, 255)
        if shapes and _covers_page(shapes[0], self):
            background = shapes.pop(0).color
        marks = self.texts + (self.pictures if pictures else 0)
        return marks > 0 or any(shape.polylines and shape.color != background for shape in shapes)


def trace_pages(pdf):
    """The pages of a PDF as shapes, coordinates in points with y downwards."""
    completed = converter.run_engine(
        ["mutool", "run", converter.ENGINES / "pathtrace.js", pdf], "reading the page vectors", stdout=-1
    )
    pages = []
    for line in completed.stdout.decode("ascii", "replace").splitlines():
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "page":
            pages.append(Page(float(fields[2]), float(fields[3])))
        elif fields[0] in ("fill", "stroke") and pages:
            color = tuple(int(value) for value in fields[1:4])
            pages[-1].shapes.append(Shape(fields[0] == "fill", color, float(fields[4]), fields[5] == "1"))
        elif fields[0] == "mark" and pages:
            if fields[1] == "text":
                pages[-1].texts += 1
            else:
                pages[-1].pictures += 1
        elif fields[0] == "poly" and pages and pages[-1].shapes:
            values = [float(value) for value in fields[2:]]
            points = list(zip(values[0::2], values[1::2]))
            pages[-1].shapes[-1].polylines.append((fields[1] == "1", points))
    if not pages:
        converter.fail(f"{pdf} has no pages")
    return pages


def of_empty_drawing(pdf):
    """Whether the PDF is the blank page that the PDF converter makes of a drawing that
    holds no entity."""
    completed = converter.run_engine(
        ["mutool", "run", converter.ENGINES / "pathtrace.js", pdf, "info"], "reading the PDF", stdout=-1
    )
    info = dict(line.partition(" ")[::2] for line in completed.stdout.decode("utf-8", "replace").splitlines())
    return info.get("creator") == PDF_CREATOR and info.get("title") == EMPTY_DRAWING_TITLE


def text_as_outlines(pdf, outlined):
    """Copies the PDF to `outlined` with its text turned into outlines, for formats that
    hold only paths."""
    converter.run_engine(
        ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dNoOutputFonts",
         f"-sOutputFile={outlined}", pdf],
        "turning the text into outlines",
    )
    return converter.require_output(outlined, "turning the text into outlines")


def is_backdrop(shape, page, color):
    """A fill in the background colour over (nearly) the whole page."""
    return shape.color == color and _covers_page(shape, page)


def _covers_page(shape, page):
    """Whether a fill reaches (nearly) every edge of the page, as a painted background
    does; a drawing's content keeps a margin."""
    if not shape.filled:
        return False
    xs = [x for _, points in shape.polylines for x, _ in points]
    ys = [y for _, points in shape.polylines for _, y in points]
    return bool(xs) and max(xs) - min(xs) >= 0.98 * page.width and max(ys) - min(ys) >= 0.98 * page.height


# --- Windows metafile ------------------------------------------------------------------

_SETWINDOWORG = 0x020B
_SETWINDOWEXT = 0x020C
_SETBKMODE = 0x0102
_SETPOLYFILLMODE = 0x0106
_CREATEPENINDIRECT = 0x02FA
_CREATEBRUSHINDIRECT = 0x02FC
_SELECTOBJECT = 0x012D
_DELETEOBJECT = 0x01F0
_POLYLINE = 0x0325
_POLYPOLYGON = 0x0538
_EOF = 0x0000
_PEN_SOLID, _PEN_NULL = 0, 5
_BRUSH_SOLID, _BRUSH_NULL = 0, 1
_MAX_POINTS = 8000  # keeps every record well inside the format's limits
_LIMIT = 32000  # logical coordinates are 16-bit


class _Records:
    def __init__(self):
        self.chunks = []
        self.largest = 3

    def add(self, function, payload=b""):
        words = 3 + len(payload) // 2
        self.largest = max(self.largest, words)
        self.chunks.append(struct.pack("<IH", words, function) + payload)


def write_wmf(page, target, pixel_width, pixel_height, background):
    """One page as a placeable metafile of pixel_width x pixel_height pixels."""
    pixel_width = max(1, int(pixel_width or round(page.width)))
    pixel_height = max(1, int(pixel_height or round(page.height)))
    scale_down = max(1.0, max(pixel_width, pixel_height) / _LIMIT)
    width, height = round(pixel_width / scale_down), round(pixel_height / scale_down)
    sx, sy = width / page.width, height / page.height

    def point(x, y):
        return struct.pack("<hh", round(x * sx), round(y * sy))

    def colorref(color):
        return struct.pack("<BBBB", color[0], color[1], color[2], 0)

    records = _Records()
    records.add(_SETWINDOWORG, struct.pack("<hh", 0, 0))
    records.add(_SETWINDOWEXT, struct.pack("<hh", height, width))
    records.add(_SETBKMODE, struct.pack("<H", 1))
    bg = tuple(int(background[i : i + 2], 16) for i in (1, 3, 5))
    backdrop = [(True, [(0, 0), (page.width, 0), (page.width, page.height), (0, page.height)])]
    shapes = [Shape(True, bg, 0, False, backdrop)] + [s for s in page.shapes if not is_backdrop(s, page, bg)]
    for shape in shapes:
        if shape.filled:
            pen = struct.pack("<HhhI", _PEN_NULL, 0, 0, 0)
            brush = struct.pack("<H", _BRUSH_SOLID) + colorref(shape.color) + struct.pack("<H", 0)
        else:
            pen = struct.pack("<Hhh", _PEN_SOLID, max(1, round(shape.width * sx)), 0) + colorref(shape.color)
            brush = struct.pack("<H", _BRUSH_NULL) + colorref((0, 0, 0)) + struct.pack("<H", 0)
        records.add(_CREATEPENINDIRECT, pen)
        records.add(_CREATEBRUSHINDIRECT, brush)
        records.add(_SELECTOBJECT, struct.pack("<H", 0))
        records.add(_SELECTOBJECT, struct.pack("<H", 1))
        if shape.filled:
            records.add(_SETPOLYFILLMODE, struct.pack("<H", 1 if shape.even_odd else 2))
            rings = [points[i : i + _MAX_POINTS] for _, points in shape.polylines for i in range(0, len(points), _MAX_POINTS)]
            for start in range(0, len(rings), 64):
                group = [ring for ring in rings[start : start + 64] if len(ring) >= 3]
                if group:
                    payload = struct.pack("<H", len(group)) + b"".join(struct.pack("<H", len(r)) for r in group)
                    payload += b"".join(point(x, y) for ring in group for x, y in ring)
                    records.add(_POLYPOLYGON, payload)
        else:
            for closed, points in shape.polylines:
                if closed and points[0] != points[-1]:
                    points = points + [points[0]]
                if len(points) == 2:
                    # Some metafile readers skip two-point polylines; a midpoint changes nothing.
                    (x0, y0), (x1, y1) = points
                    points = [points[0], ((x0 + x1) / 2, (y0 + y1) / 2), points[1]]
                for start in range(0, len(points) - 1, _MAX_POINTS - 1):
                    part = points[start : start + _MAX_POINTS]
                    records.add(_POLYLINE, struct.pack("<H", len(part)) + b"".join(point(x, y) for x, y in part))
        records.add(_DELETEOBJECT, struct.pack("<H", 0))
        records.add(_DELETEOBJECT, struct.pack("<H", 1))
    records.add(_EOF)
    body = b"".join(records.chunks)
    words = 9 + len(body) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 2, records.largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, round(96 / scale_down), 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    with open(target, "wb") as out:
        out.write(placeable + struct.pack("<H", checksum) + header + body)


# --- ASCII DWF -------------------------------------------------------------------------

_DWF_UNITS_PER_POINT = 100


def write_dwf(pages, target):
    """The pages' shapes as ASCII DWF, y upwards, colours as drawn on a white sheet."""
    page = pages[0]
    width = round(page.width * _DWF_UNITS_PER_POINT)
    height = round(page.height * _DWF_UNITS_PER_POINT)
    lines = ["(DWF V00.55)", f"(View 0,0 {width},{height})"]
    current = None
    for shape in page.shapes:
        if is_backdrop(shape, page, (255, 255, 255)):
            continue
        if shape.color != current:
            lines.append("(Color %d,%d,%d,255)" % shape.color)
            current = shape.color
        for closed, points in shape.polylines:
            if closed and points[0] != points[-1]:
                points = points + [points[0]]
            coordinates = " ".join(
                f"{round(x * _DWF_UNITS_PER_POINT)},{round((page.height - y) * _DWF_UNITS_PER_POINT)}" for x, y in points
            )
            lines.append(f"P {len(points)} {coordinates}")
    lines.append("(EndOfDWF)")
    with open(target, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
