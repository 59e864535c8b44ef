"""Opening a DWG or DXF drawing for drawing it, and drawing its pages with the chosen
colours and layers. Shared by the PDF and DWF converters and the page viewer."""

import contextlib
import copy
import io
import logging
import os
import re
import struct
from collections import Counter
from pathlib import Path

import converter
import olddwg
import polylinepaths
import shapeedges

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
if not os.environ.get("XDG_RUNTIME_DIR"):
    os.environ["XDG_RUNTIME_DIR"] = str(converter.runtime_folder())

with contextlib.redirect_stdout(io.StringIO()):  # the add-on announces its Qt binding
    import ezdxf  # noqa: E402
    from ezdxf import recover  # noqa: E402
    from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
    from ezdxf.addons.drawing import pyqt  # noqa: E402,F401
    from ezdxf.entities import DXFTagStorage, Insert  # noqa: E402
    from ezdxf.addons.drawing.frontend import is_spatial_text  # noqa: E402
    from ezdxf.math import Vec3  # noqa: E402
    from ezdxf.proxygraphic import ProxyGraphic, ProxyGraphicError  # noqa: E402


def _guard_proxy_graphics():
    # The engine walks a proxy graphic record by record by their sizes; a record that
    # claims no size would keep it on the same spot for ever. Such graphics count as
    # broken, as other damage in them does.
    unchecked = ProxyGraphic.unsafe_virtual_entities

    def checked(self):
        index, buffer = self._index, self._buffer
        while index < len(buffer):
            size = struct.unpack_from("<L", buffer, index)[0] if index + 4 <= len(buffer) else 0
            if size < 8:
                raise ProxyGraphicError("a damaged record")
            index += size
        yield from unchecked(self)

    ProxyGraphic.unsafe_virtual_entities = checked


_guard_proxy_graphics()
polylinepaths.install()  # the same paths, made faster

# The engine logs its doubts about a file (with no handler they reach standard error);
# a failure is worded by the converter, in its one line.
logging.getLogger("ezdxf").addHandler(logging.NullHandler())

WHITE = "#ffffff"
BLACK = "#000000"


def open_drawing(path, scratch):
    """Reads a DWG or DXF file. A DWG of release 13 or later is first turned into a DXF in
    the scratch folder; one of release 11 or 12 is read directly."""
    source = converter.check_source(path, {".dwg", ".dxf"})
    with open(source, "rb") as data:
        signature = data.read(6)
    unread = []  # what the DWG engine could not read and left out
    recovered = False
    if olddwg.is_old_dwg(signature):
        doc = olddwg.read(source)
    elif signature[:2] == b"AC" and signature[2:6].isdigit():
        readable = Path(scratch) / "drawing.dxf"
        notes_before = len(converter.notes())

        def read_written():
            converter.require_output(readable, "reading the drawing")
            return _read_dxf(readable, path)

        doc, recovered = converter.run_node(
            "cadio.mjs", source, readable, "AC1032", "dxf", what="reading the drawing", then=read_written)
        unread = [n for n in converter.notes()[notes_before:] if n.endswith(_LEFT_OUT)]
    else:
        doc, recovered = _read_dxf(source, path)
    if holds_no_entity(doc):
        # A drawing without entities is drawn as the blank sheet it is, but only when it
        # was read whole: an empty result of a damaged file or of entities that the DWG
        # engine left out is no picture of the drawing.
        if unread:
            converter.fail("nothing in this drawing can be drawn: " + "; ".join(n[: -len(_LEFT_OUT)] for n in unread))
        if recovered:
            converter.fail(f"{path} is not a readable drawing (no entity could be read)")
    _drop_zero_thickness(doc)
    _mark_sheet_viewports(doc)
    _decode_unicode_escapes(doc)
    doc.source_folder = source.parent  # where the pictures of raster images are looked for
    return doc


def _read_dxf(readable, path):
    """The drawing of a DXF file, and whether only the recovering reader could read it."""
    recovered = False
    try:
        doc = ezdxf.readfile(str(readable))
    except ezdxf.DXFStructureError:
        # Files of other writers often bend the rules a little; the recovering reader
        # takes them, and an empty result tells a broken file from a bent one.
        try:
            doc, _ = recover.readfile(str(readable))
            recovered = True
        except (IOError, ezdxf.DXFStructureError, UnicodeDecodeError, ValueError) as error:
            converter.fail(f"{path} is not a readable drawing ({_first_line(error)})")
    except (IOError, UnicodeDecodeError, ValueError) as error:
        converter.fail(f"{path} is not a readable drawing ({_first_line(error)})")
    return doc, recovered


_LEFT_OUT = "; they were left out"


def holds_no_entity(doc):
    """Whether no layout of the drawing holds an entity, a paper space's own viewports aside."""
    return not any(entity.dxftype() != "VIEWPORT" for layout in doc.layouts for entity in layout)


def picture_file(image):
    """The file of a raster image's picture: as named, beside the drawing, or by its bare
    name beside the drawing (drawings often name a folder of another machine). None when
    there is none."""
    return referenced_file(image, image.image_def)


def referenced_file(entity, definition):
    """The file that an image's or underlay's definition names, found as picture_file
    finds it; None when there is none."""
    name = definition.dxf.get("filename", "") if definition is not None else ""
    if not name:
        return None
    folder = Path(getattr(entity.doc, "source_folder", "."))
    bare = re.split(r"[\\/]", name)[-1]
    for candidate in (Path(name), folder / name, folder / bare):
        try:
            if candidate.is_file():
                # Named in full, so that a name the drawing gives can never be read as
                # an option by the engines it is handed to.
                return candidate.absolute()
        except OSError:  # a name the file system cannot hold
            continue
    return None


_UNICODE_ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def _decode_unicode_escapes(doc):
    # Writers of older releases spell characters outside the code page as \U+XXXX; the
    # readers decode them in some places only, and dimension text kept them literally.
    def decoded(text):
        return _UNICODE_ESCAPE.sub(lambda found: chr(int(found.group(1), 16)), text)

    for entity in doc.entitydb.values():
        kind = entity.dxftype()
        if kind == "MTEXT":
            if "\\U+" in entity.text:
                entity.text = decoded(entity.text)
        elif kind in ("TEXT", "ATTRIB", "ATTDEF", "DIMENSION"):
            text = entity.dxf.get("text")
            if text and "\\U+" in text:
                entity.dxf.text = decoded(text)


def _mark_sheet_viewports(doc):
    # The first viewport of a paper space is the sheet's own view and carries id 1; a
    # writer that renumbered it would have it drawn as a window into the model space.
    for layout in doc.layouts:
        if layout.is_modelspace:
            continue
        viewports = list(layout.query("VIEWPORT"))
        if viewports and all(viewport.dxf.id != 1 for viewport in viewports):
            viewports[0].dxf.id = 1


def _first_line(error):
    text = str(error)
    return text.splitlines()[0] if text else "damaged"


def _drop_zero_thickness(doc):
    # A thickness of 0 given explicitly sends the drawing add-on down its 3D path.
    for entity in doc.entitydb.values():
        dxf = getattr(entity, "dxf", None)
        if dxf is not None and dxf.hasattr("thickness") and dxf.get("thickness") == 0:
            dxf.discard("thickness")


def layer_entries(doc):
    """The drawing's layers in table order: (name, colour as RRGGBB, on)."""
    entries = []
    for layer in doc.layers:
        rgb = layer.rgb or ezdxf.colors.aci2rgb(abs(layer.color) or 7)
        entries.append((layer.dxf.name, "%02x%02x%02x" % tuple(rgb), layer.is_on() and not layer.is_frozen()))
    return entries


def pages(doc):
    """The layouts that make pages: the model space, then every paper space with content."""
    result = [doc.modelspace()]
    for name in doc.layouts.names_in_taborder():
        layout = doc.layouts.get(name)
        if not layout.is_modelspace and len(layout) > 0 and any(e.dxftype() != "VIEWPORT" for e in layout):
            result.append(layout)
    return result


def _grey(color):
    red, green, blue = int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)
    level = round(0.299 * red + 0.587 * green + 0.114 * blue)
    return "#%02x%02x%02x%s" % (level, level, level, color[7:])


class Look:
    """How a page is drawn: background, colour policy and the layers to hide."""

    def __init__(self, background=WHITE, color_policy="as_is", hidden_layers=()):
        self.background = background
        self.color_policy = color_policy
        self.hidden_layers = {name.lower() for name in hidden_layers}

    def ink(self):
        return WHITE if self.background == BLACK else BLACK

    def adjust(self, properties):
        if properties.layer.lower() in self.hidden_layers:
            properties.is_visible = False

    def color(self, color):
        """A colour as drawn under the colour policy; the background stays itself, so
        that a text's background box or a wipeout keeps hiding what lies beneath."""
        if color[:7].lower() == self.background:
            return color
        if self.color_policy == "mono":
            return self.ink() + color[7:]
        if self.color_policy == "grayscale":
            return _grey(color)
        return color


def qt_backend(scene, look, text_as_outlines=False):
    """The Qt drawing backend with the look's colour policy applied to every colour it
    draws with, inline colours of text and dimension parts included. Text is drawn as
    text, in the same font, place and size as the engine's outlines, so that a PDF holds
    characters that can be searched and copied; `text_as_outlines` keeps the outlines for
    readers of the page that see only paths."""
    from ezdxf.addons.drawing.backend import prepare_string_for_rendering
    from ezdxf.math import Matrix44
    from PyQt5 import QtCore, QtGui, QtWidgets

    class TextItem(QtWidgets.QGraphicsItem):
        def __init__(self, text, font, color, bounds):
            super().__init__()
            self._text, self._font, self._color, self._bounds = text, font, color, bounds

        def boundingRect(self):
            return self._bounds

        def paint(self, painter, option, widget=None):
            painter.setFont(self._font)
            painter.setPen(self._color)
            painter.drawText(QtCore.QPointF(0, 0), self._text)

    def outline_of(points):
        """A closed outline through points of the drawing."""
        outline = QtGui.QPainterPath()
        outline.addPolygon(QtGui.QPolygonF([QtCore.QPointF(point.x, point.y) for point in points]))
        outline.closeSubpath()
        return outline

    class Backend(pyqt.PyQtBackend):
        def _get_color(self, color):
            return super()._get_color(look.color(color))

        def draw_picture(self, picture, insert, u_pixel, v_pixel, clip=None):
            """A raster image, from its file or as a QImage: its picture with the top-left
            pixel at the far end of the image's v side, as the drawing places it. `clip`,
            points of the drawing, is the outline outside which nothing of it shows."""
            image = picture if isinstance(picture, QtGui.QImage) else QtGui.QImage(str(picture))
            if image.isNull():
                return
            if look.color_policy != "as_is":
                image = image.convertToFormat(QtGui.QImage.Format_Grayscale8)
            height = image.height()
            item = QtWidgets.QGraphicsPixmapItem(QtGui.QPixmap.fromImage(image))
            item.setTransformationMode(QtCore.Qt.SmoothTransformation)
            item.setTransform(QtGui.QTransform(
                u_pixel.x, u_pixel.y, -v_pixel.x, -v_pixel.y,
                insert.x + v_pixel.x * height, insert.y + v_pixel.y * height))
            if clip:
                frame = QtWidgets.QGraphicsPathItem(outline_of(clip))
                frame.setPen(QtGui.QPen(QtCore.Qt.NoPen))
                frame.setFlag(QtWidgets.QGraphicsItem.ItemClipsChildrenToShape)
                item.setParentItem(frame)
                item = frame
            self._add_item(item)

        paths_only = text_as_outlines  # for readers of the page that see only paths

        def draw_shapes(self, shapes, clip=None):
            """Traced shapes of a page, points in the drawing: (filled, '#rrggbb', line
            width, even-odd, [(closed, [(x, y), ...])]). Fills are cut to `clip`; of
            strokes only the stretches between points inside it are kept."""
            outline = outline_of(clip) if clip else None
            for filled, color, width, even_odd, polylines in shapes:
                runs = polylines
                if outline is not None and not filled:
                    runs = [(False, run) for _, points in polylines for run in _inside_runs(points, outline)]
                path = QtGui.QPainterPath()
                path.setFillRule(QtCore.Qt.OddEvenFill if even_odd else QtCore.Qt.WindingFill)
                for closed, points in runs:
                    path.addPolygon(QtGui.QPolygonF([QtCore.QPointF(x, y) for x, y in points]))
                    if closed:
                        path.closeSubpath()
                if outline is not None and filled:
                    path = path.intersected(outline)
                if path.isEmpty():
                    continue
                colour = self._get_color(color)
                item = QtWidgets.QGraphicsPathItem(path)
                if filled:
                    item.setPen(QtGui.QPen(QtCore.Qt.NoPen))
                    item.setBrush(QtGui.QBrush(colour))
                else:
                    pen = QtGui.QPen(colour, width)
                    pen.setCosmetic(width <= 0)
                    item.setPen(pen)
                self._add_item(item)

        def draw_text(self, text, transform, properties, cap_height):
            if text_as_outlines or not text.strip():
                super().draw_text(text, transform, properties, cap_height)
                return
            text = prepare_string_for_rendering(text, self.current_entity.dxftype())
            font = self.get_qfont(properties.font)
            outline = self._text_renderer.get_text_path(text, font).boundingRect()
            # A size in pixels means the same on the screen and on a PDF page, where one
            # given in points would not; the ratio of the outlines makes up for rounding.
            sized = QtGui.QFont(font)
            sized.setPixelSize(max(1, QtGui.QFontInfo(font).pixelSize()))
            # Characters as written: a ligature would put one character of its own (ﬁ)
            # where the drawing has two, and searching the page would miss the word.
            sized.setStyleStrategy(QtGui.QFont.PreferNoShaping)
            own = QtGui.QPainterPath()
            own.addText(0, 0, sized, text)
            own_bounds = own.boundingRect()
            if outline.width() <= 0 or own_bounds.width() <= 0:
                super().draw_text(text, transform, properties, cap_height)
                return
            ratio = outline.width() / own_bounds.width()
            scale = self._text_renderer.get_scale(cap_height, font) * ratio
            placed = Matrix44.scale(scale, -scale, 0) @ transform
            item = TextItem(text, sized, self._get_color(properties.color), own_bounds)
            item.setTransform(pyqt._matrix_to_qtransform(placed))
            self._add_item(item)

    return Backend(scene)

# The finest and coarsest resolutions of an underlay's page, and its largest side in
# pixels: a sheet of A0 at the finest would take hundreds of megabytes.
_UNDERLAY_DPI = (36, 150)
_UNDERLAY_MOST_PIXELS = 4000
_MEDIA_BOX = re.compile(r'<MediaBox l="([-\d.]+)" b="([-\d.]+)" r="([-\d.]+)" t="([-\d.]+)"')


def underlay_page_number(definition):
    """The page of its file that an underlay shows, named by its number (the first when
    it is named otherwise)."""
    number = str(definition.dxf.get("name", "1")).strip()
    return number if re.fullmatch(r"[1-9][0-9]{0,5}", number) else "1"


def underlay_page(document, number, monochrome=False):
    """A page of a PDF underlay's file as (QImage, width and height in inches); None when
    the file has no such page or cannot be rendered."""
    import tempfile

    from PyQt5 import QtGui

    try:
        listed = converter.run_engine(["mutool", "pages", document, number], "reading a PDF underlay", stdout=-1)
    except converter.ConversionError:
        return None
    box = _MEDIA_BOX.search(listed.stdout.decode("utf-8", "replace"))
    if box is None:
        return None
    left, bottom, right, top = (float(value) for value in box.groups())
    inches = (abs(right - left) / 72, abs(top - bottom) / 72)
    if min(inches) <= 0:
        return None
    dpi = max(_UNDERLAY_DPI[0], min(_UNDERLAY_DPI[1], _UNDERLAY_MOST_PIXELS / max(inches)))
    with tempfile.TemporaryDirectory() as folder:
        target = Path(folder) / "page.png"
        try:
            converter.run_engine(["mutool", "draw", "-q", "-r", f"{dpi:.2f}", *(["-c", "gray"] if monochrome else []),
                                  "-o", target, document, number], "rendering a PDF underlay")
        except converter.ConversionError:
            return None
        image = QtGui.QImage(str(target))
    return (image, inches) if not image.isNull() else None


def underlay_shapes(document, number, entity):
    """The paths of a PDF underlay's page placed in the drawing, as the backend's
    draw_shapes takes them, its text as outlines and the white paper of the page left
    out (pictures on the page are not paths and stay out too); None when the page
    cannot be read."""
    import tempfile

    import vectorfiles
    from ezdxf.math import Vec2

    with tempfile.TemporaryDirectory() as folder:
        try:  # its text too is paths then
            pages = vectorfiles.trace_pages(vectorfiles.text_as_outlines(document, Path(folder) / "outlined.pdf"))
        except converter.ConversionError:
            return None
    if int(number) > len(pages):
        return None
    page = pages[int(number) - 1]
    inches = (page.width / 72, page.height / 72)
    insert, u_point, v_point, clip = underlay_placement(entity, (page.width, page.height), inches)
    white = (255, 255, 255)
    shapes = []
    for shape in page.shapes:
        if vectorfiles.is_backdrop(shape, page, white):
            continue
        polylines = [(closed, [tuple(insert + u_point * x + v_point * (page.height - y)) for x, y in points])
                     for closed, points in shape.polylines]
        width = shape.width * Vec2(u_point).magnitude
        color = "#%02x%02x%02x" % shape.color
        if entity.monochrome:
            color = _grey(color)
        shapes.append((shape.filled, color, width, shape.even_odd, polylines))
    return shapes, clip


def _inside_runs(points, outline):
    """The stretches of a polyline whose points lie inside an outline, each of two points
    or more."""
    from PyQt5 import QtCore

    runs, run = [], []
    for x, y in points:
        if outline.contains(QtCore.QPointF(x, y)):
            run.append((x, y))
            continue
        if len(run) >= 2:
            runs.append(run)
        run = []
    if len(run) >= 2:
        runs.append(run)
    return runs


def underlay_placement(entity, pixels, inches):
    """Where an underlay's page of so many pixels (or points) across and up, and so many
    inches, stands in the drawing: (insertion point, one pixel across, one pixel up,
    clipping outline or None). The page's lower-left corner is at the insertion point,
    an inch of it as long as an inch in the drawing's units (an inch for a drawing
    without units), scaled and turned as the underlay says, and clipped to its
    boundary, given from the insertion point in the drawing's units before scaling."""
    import math

    from ezdxf import units
    from ezdxf.math import Vec2

    (across, up), (width, height) = pixels, inches
    drawing_units = entity.doc.units if entity.doc is not None else 0
    try:
        per_inch = units.conversion_factor(units.InsertUnits.Inches, drawing_units) if drawing_units else 1.0
    except (TypeError, ValueError, LookupError):  # units that no length is given in
        per_inch = 1.0
    scale_x, scale_y, _ = entity.scaling
    turn = math.radians(entity.dxf.get("rotation", 0.0))
    along, upward = Vec2(math.cos(turn), math.sin(turn)), Vec2(-math.sin(turn), math.cos(turn))
    insert = Vec2(entity.dxf.insert)
    u_pixel = along * (width * per_inch * scale_x / across)
    v_pixel = upward * (height * per_inch * scale_y / up)
    clip = None
    if entity.clipping and len(entity.boundary_path) >= 2:
        corners = [Vec2(vertex) for vertex in entity.boundary_path]
        if len(corners) == 2:  # two opposite corners of a rectangle
            (x0, y0), (x1, y1) = corners
            corners = [Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)]
        clip = [insert + along * (corner.x * scale_x) + upward * (corner.y * scale_y) for corner in corners]
    return insert, u_pixel, v_pixel, clip


# A vertical text style stacks the characters of a line from top to bottom, each
# centred on the line, one font height and its descent (a third of it) below the last;
# the lines of a paragraph stand as columns from right to left, as far apart as its
# lines would be.
_VERTICAL = 4  # the flag of a text style that writes vertically
_STACKED = 4 / 3


def is_vertical(entity):
    """Whether a TEXT, ATTRIB, ATTDEF or MTEXT is written from top to bottom: its text
    style says so. A paragraph's own drawing direction is not heeded, as fonts that
    cannot stand vertically ignore it."""
    doc = entity.doc
    style = doc.styles.get(entity.dxf.get("style", "Standard")) if doc is not None else None
    return style is not None and bool(style.dxf.get("flags", 0) & _VERTICAL)


def vertical_text_chunks(entity, out, font):
    """The characters of a vertical text, each as a chunk of text to draw, as the
    engine's own layout yields them for horizontal lines: (character, transform, cap
    height), the character's left end of its baseline at the transform's origin."""
    from ezdxf.addons.drawing import text as layout
    from ezdxf.addons.drawing.text import HAlignment, VAlignment
    from ezdxf.enums import TextEntityAlignment
    from ezdxf.math import Matrix44

    cap = layout._get_cap_height(entity)
    if entity.dxftype() == "MTEXT":
        columns = entity.plain_text(split=True)
        apart = layout._get_line_spacing(entity, cap)
        width_factor = 1.0
    else:
        columns = [entity.plain_text()]
        apart = 0.0
        width_factor = entity.dxf.get("width", 1.0) or 1.0
    step = cap * _STACKED
    height = cap + max(0, max((len(column) for column in columns), default=0) - 1) * step
    left = -(len(columns) - 1) * apart - cap / 2
    halign, valign = layout._get_alignment(entity)
    if entity.dxftype() == "MTEXT":
        # The paragraph's box, from its right column's middle, placed by its attachment.
        anchor_x = {HAlignment.LEFT: left, HAlignment.CENTER: (left + cap / 2) / 2,
                    HAlignment.RIGHT: cap / 2}[halign]
        anchor_y = {VAlignment.TOP: 0.0, VAlignment.BOTTOM: -height}.get(valign, -height / 2)
    else:
        # A line's start is the top of its column, its centre the middle, its end the foot.
        anchor_x = 0.0
        anchor_y = {HAlignment.LEFT: 0.0, HAlignment.CENTER: -height / 2, HAlignment.RIGHT: -height}[halign]
        if entity.get_align_enum() in (TextEntityAlignment.FIT, TextEntityAlignment.ALIGNED):
            anchor_y = -height / 2
    whole = (Matrix44.translate(-anchor_x, -anchor_y, 0) @ layout._get_rotation(entity)
             @ Matrix44.translate(*layout._get_wcs_insert(entity).xyz))
    for index, column in enumerate(columns):
        x = -index * apart
        for row, character in enumerate(column):
            if character.isspace():
                continue
            width = out.get_text_line_width(character, cap, font=font) * width_factor
            place = Matrix44.translate(x - width / 2, -cap - row * step, 0)
            if width_factor != 1.0:
                place = Matrix44.scale(width_factor, 1, 1) @ place
            yield character, place @ whole, cap



_SHAPE_KINDS = ("3DSOLID", "BODY", "REGION")  # entities drawn from the shape they hold


class _Frontend(Frontend):
    """Draws every entity it can and counts those that fail: one degenerate entity (a
    leader without vertices, broken proxy graphics) must not cost the whole drawing."""

    def __init__(self, context, backend):
        super().__init__(context, backend)
        self.failed = Counter()
        self.without_file = set()  # (type, handle) of images and underlays left out for want of their files
        self.without_edges = set()  # (type, handle) of solids, regions and bodies with no edge to draw
        for kind in _SHAPE_KINDS:
            self._dispatch[kind] = self._draw_acis_entity
        self._dispatch["IMAGE"] = self._draw_image_entity
        self._dispatch["PDFUNDERLAY"] = self._draw_pdf_underlay

    def _draw_image_entity(self, entity, properties):
        draw_picture = getattr(self.out, "draw_picture", None)
        picture = picture_file(entity)
        if picture is None:
            self.without_file.add((entity.dxftype(), entity.dxf.get("handle") or id(entity)))
        if draw_picture is None or picture is None:
            return
        draw_picture(picture, entity.dxf.insert, entity.dxf.u_pixel, entity.dxf.v_pixel)

    def _draw_pdf_underlay(self, entity, properties):
        draw_picture = getattr(self.out, "draw_picture", None)
        if draw_picture is None or not entity.on:
            return
        definition = entity.get_underlay_def()
        document = referenced_file(entity, definition)
        if document is None:  # left out, and named, as an image without its picture is
            self.without_file.add((entity.dxftype(), entity.dxf.get("handle") or id(entity)))
            return
        number = underlay_page_number(definition)
        if getattr(self.out, "paths_only", False):
            # A page of paths only holds the underlay's own paths, placed as its picture is.
            shapes = underlay_shapes(document, number, entity)
            if shapes is None:
                raise ValueError("an unreadable PDF underlay")
            self.out.draw_shapes(*shapes)
            return
        page = underlay_page(document, number, entity.monochrome)
        if page is None:
            raise ValueError("an unreadable PDF underlay")
        image, inches = page
        draw_picture(image, *underlay_placement(entity, (image.width(), image.height()), inches))

    def draw_text_entity_2d(self, entity, properties):
        if not is_vertical(entity):
            super().draw_text_entity_2d(entity, properties)
            return
        for character, transform, cap_height in vertical_text_chunks(entity, self.out, properties.font):
            self._designer.draw_text(character, transform, properties, cap_height)

    def draw_mtext_entity(self, entity, properties):
        if not is_vertical(entity) or is_spatial_text(Vec3(entity.dxf.extrusion)):
            super().draw_mtext_entity(entity, properties)
            return
        # Inline formatting of a vertical paragraph is dropped: its characters keep
        # the paragraph's own font, height and colour.
        for character, transform, cap_height in vertical_text_chunks(entity, self.out, properties.font):
            self._designer.draw_text(character, transform, properties, cap_height)

    def draw_hatch_pattern(self, polygon, paths, properties):
        # Pattern lines are hairlines: at the entity's own weight a dense pattern on a
        # sheet closes up into a solid area.
        hairline = copy.copy(properties)
        hairline.lineweight = 0.0
        super().draw_hatch_pattern(polygon, paths, hairline)

    def _draw_acis_entity(self, entity, properties, placement=None):
        # A body of flat faces that the engine meshes whole is drawn as its mesh's faces;
        # any other shape as its edges, read from its records. A shape that neither
        # reads is left out, as a blank sheet would then say.
        meshes = _whole_meshes(entity)
        if meshes is not None:
            for mesh in meshes:
                self.draw_mesh_builder_entity(mesh if placement is None else mesh.transform(placement), properties)
            return
        try:
            paths = shapeedges.edge_paths(shapeedges.shape_data(entity))
        except shapeedges.Unwalkable:
            self.without_edges.add((entity.dxftype(), entity.dxf.get("handle") or id(entity)))
            return
        for path in paths:
            self._designer.draw_path(path if placement is None else path.transform(placement), properties)

    def draw_composite_entity(self, entity, properties):
        # The engine cannot move a shape into the place of a block reference and leaves
        # the shapes of blocks out; they are drawn here, placed by the reference, and
        # nested references reach this again as references of their own.
        if isinstance(entity, Insert):
            block = entity.block()
            shapes = [shape for shape in block or () if shape.dxftype() in _SHAPE_KINDS]
            if shapes:
                self.ctx.push_state(properties)
                try:
                    for insert in entity.multi_insert() if entity.mcount > 1 else (entity,):
                        placement = insert.matrix44()
                        for shape in shapes:
                            shape_properties = self.ctx.resolve_all(shape)
                            self.override_properties(shape, shape_properties)
                            if shape_properties.is_visible:
                                self.draw_entity(shape, shape_properties, placement)
                finally:
                    self.ctx.pop_state()
        super().draw_composite_entity(entity, properties)

    def draw_entity(self, entity, properties, placement=None):
        try:
            if placement is None:
                super().draw_entity(entity, properties)
            else:
                self.out.enter_entity(entity, properties)
                self._draw_acis_entity(entity, properties, placement)
                self.out.exit_entity(entity)
        except (ArithmeticError, LookupError, TypeError, ValueError, ProxyGraphicError, ezdxf.DXFError):
            self.failed[entity.dxftype()] += 1
            self.out.exit_entity(entity)


def _whole_meshes(entity):
    """The meshes of a shape whose every face the engine meshes: flat faces of one loop of
    straight edges. None for a shape it cannot load, or one it would mesh only in part,
    since it passes over the faces it cannot mesh."""
    from ezdxf.acis import api as acis

    try:
        bodies = acis.load_dxf(entity)
        meshes = []
        for body in bodies:
            faces = [face for lump in body.lumps() for shell in lump.shells() for face in shell.faces()]
            if not body.wire.is_none or any(len(face.loops()) != 1 for face in faces):
                return None
            made = acis.mesh_from_body(body)
            if sum(len(mesh.faces) for mesh in made) != len(faces):
                return None
            meshes.extend(made)
    except (acis.AcisException, ezdxf.DXFError, ValueError, IndexError, AttributeError, TypeError):
        return None
    return meshes or None


def draw_layout(doc, layout, backend, look):
    """Draws one layout into an ezdxf drawing backend. Returns the entities that could
    not be drawn, counted by type; the (type, handle) of the raster images whose pictures
    are not there; and the (type, handle) of the solids, regions and bodies whose shapes
    have no edge to draw. Each is named once however often it is drawn."""
    context = RenderContext(doc)
    frontend = _Frontend(context, backend)
    frontend.override_properties = lambda entity, properties: look.adjust(properties)
    context.set_current_layout(layout)
    context.current_layout_properties.set_colors(look.background)
    with contextlib.redirect_stdout(io.StringIO()):  # the engine prints its own complaints
        frontend.draw_layout(layout, finalize=True, layout_properties=context.current_layout_properties)
    return frontend.failed, frontend.without_file, frontend.without_edges


# What a user calls the kinds of entities that come out without anything to see: one,
# and more than one.
_KIND_NAMES = {
    "3DSOLID": ("3D solid", "3D solids"), "BODY": ("3D body", "3D bodies"), "REGION": ("region", "regions"),
    "SURFACE": ("surface", "surfaces"), "EXTRUDEDSURFACE": ("surface", "surfaces"),
    "LOFTEDSURFACE": ("surface", "surfaces"), "REVOLVEDSURFACE": ("surface", "surfaces"),
    "SWEPTSURFACE": ("surface", "surfaces"), "PLANESURFACE": ("surface", "surfaces"),
    "NURBSURFACE": ("surface", "surfaces"),
    "ACAD_PROXY_ENTITY": ("proxy object stored without its graphics", "proxy objects stored without their graphics"),
    "IMAGE": ("raster image", "raster images"), "PDFUNDERLAY": ("PDF underlay", "PDF underlays"),
    "DWFUNDERLAY": ("DWF underlay", "DWF underlays"), "DGNUNDERLAY": ("DGN underlay", "DGN underlays"),
    "OLE2FRAME": ("embedded object", "embedded objects"), "LIGHT": ("light", "lights"),
    "SECTIONOBJECT": ("section plane", "section planes"),
}


def left_out_without_file(entities):
    """The line that names the images and underlays left out for want of their files,
    given as (type, handle): 'left out 1 raster image, which refers to a file that is not
    there'; '' for none."""
    return _left_out(entities, ", which refers to a file that is not there",
                     ", which refer to files that are not there")


def left_out_without_edges(entities):
    """The line that names the solids, regions and bodies left out because their shapes
    have no edge to draw (a sphere), given as (type, handle); '' for none."""
    return _left_out(entities, ", whose shape has no edge to draw", ", whose shapes have no edge to draw")


def _left_out(entities, why_one, why_more):
    kinds = Counter(kind for kind, _ in entities)
    if not kinds:
        return ""
    listed = ", ".join(counted(n, _KIND_NAMES[kind]) for kind, n in kinds.most_common())
    return "left out " + listed + (why_one if sum(kinds.values()) == 1 else why_more)


def counted(number, names):
    """'1 raster image', '3 raster images'."""
    return f"{number} {names[0] if number == 1 else names[1]}"


# The kinds that show a file of their own, and what the definition that names it is.
_FILE_KINDS = {"IMAGE": "image_def", "PDFUNDERLAY": "underlay", "DWFUNDERLAY": "underlay", "DGNUNDERLAY": "underlay"}


def _without_file(entity):
    """Whether an image or underlay names a file that is not there."""
    kind = _FILE_KINDS.get(entity.dxftype())
    if kind is None:
        return False
    try:
        definition = entity.image_def if kind == "image_def" else entity.get_underlay_def()
    except (AttributeError, LookupError, ezdxf.DXFError):
        definition = None
    return referenced_file(entity, definition) is None


def describe_entities(doc, layouts):
    """The entities of the layouts, through block references, as a user reads them:
    '58 3D solids, 2 raster images', and then those whose files are missing: 'its 8
    raster images refer to files that are not there'."""
    counts = Counter()
    missing = Counter()
    seen_blocks = set()

    def count(entities):
        for entity in entities:
            kind = entity.dxftype()
            if kind == "VIEWPORT":
                continue
            if kind == "INSERT":
                name = entity.dxf.get("name", "")
                if name not in seen_blocks and name in doc.blocks:
                    seen_blocks.add(name)
                    count(doc.blocks.get(name))
                continue
            if _without_file(entity):
                missing[_KIND_NAMES[kind]] += 1
            elif kind in _KIND_NAMES:
                counts[_KIND_NAMES[kind]] += 1
            elif isinstance(entity, DXFTagStorage):  # kept as read, unknown to the engine
                counts[(f"object of another program ({kind}) stored without its graphics",
                        f"objects of another program ({kind}) stored without their graphics")] += 1
            else:
                counts[(kind, kind)] += 1

    for layout in layouts:
        count(layout)
    parts = [", ".join(counted(number, names) for names, number in counts.most_common())]
    for names, number in missing.most_common():
        parts.append(f"its {names[0]} refers to a file that is not there" if number == 1
                     else f"its {counted(number, names)} refer to files that are not there")
    return "; ".join(part for part in parts if part)


def content_rect(scene):
    """What a page shows of a drawn scene: everything but construction lines and rays,
    which reach to infinity (the whole scene when that leaves nothing)."""
    from ezdxf.addons.drawing.pyqt import CorrespondingDXFEntity

    rect = None
    for item in scene.items():
        if item.parentItem() is not None:
            continue
        entity = item.data(CorrespondingDXFEntity)
        if entity is not None and entity.dxftype() in ("XLINE", "RAY"):
            continue
        bounds = item.sceneBoundingRect()
        rect = bounds if rect is None else rect.united(bounds)
    return rect if rect is not None and not rect.isEmpty() else scene.itemsBoundingRect()

