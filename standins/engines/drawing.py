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
import polylinepaths

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
if not os.environ.get("XDG_RUNTIME_DIR"):
    os.environ["XDG_RUNTIME_DIR"] = str(converter.runtime_folder())

with contextlib.redirect_stdout(io.StringIO()):  # the add-on announces its Qt binding
    import ezdxf  # noqa: E402
    from ezdxf import recover  # noqa: E402
    from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
    from ezdxf.addons.drawing import pyqt  # noqa: E402,F401
    from ezdxf.entities import DXFTagStorage  # noqa: E402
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
    """Reads a DWG or DXF file. A DWG is first turned into a DXF in the scratch folder."""
    source = converter.check_source(path, {".dwg", ".dxf"})
    with open(source, "rb") as data:
        signature = data.read(6)
    unread = []  # what the DWG engine could not read and left out
    if signature[:2] == b"AC" and signature[2:6].isdigit():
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
                return candidate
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

    class Backend(pyqt.PyQtBackend):
        def _get_color(self, color):
            return super()._get_color(look.color(color))

        def draw_picture(self, path, insert, u_pixel, v_pixel):
            """A raster image: its picture with the top-left pixel at the far end of the
            image's v side, as the drawing places it."""
            image = QtGui.QImage(str(path))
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



class _Frontend(Frontend):
    """Draws every entity it can and counts those that fail: one degenerate entity (a
    leader without vertices, broken proxy graphics) must not cost the whole drawing."""

    def __init__(self, context, backend):
        super().__init__(context, backend)
        self.failed = Counter()
        self.without_file = set()  # (type, handle) of images left out for want of their picture
        for kind in ("3DSOLID", "BODY", "REGION"):
            self._dispatch[kind] = self._draw_acis_entity
        self._dispatch["IMAGE"] = self._draw_image_entity

    def _draw_image_entity(self, entity, properties):
        draw_picture = getattr(self.out, "draw_picture", None)
        picture = picture_file(entity)
        if picture is None:
            self.without_file.add((entity.dxftype(), entity.dxf.get("handle") or id(entity)))
        if draw_picture is None or picture is None:
            return
        draw_picture(picture, entity.dxf.insert, entity.dxf.u_pixel, entity.dxf.v_pixel)

    def draw_hatch_pattern(self, polygon, paths, properties):
        # Pattern lines are hairlines: at the entity's own weight a dense pattern on a
        # sheet closes up into a solid area.
        hairline = copy.copy(properties)
        hairline.lineweight = 0.0
        super().draw_hatch_pattern(polygon, paths, hairline)

    def _draw_acis_entity(self, entity, properties):
        # Bodies of flat faces (most solids of architectural and sheet models) become
        # meshes drawn as their edges; curved bodies have nothing the engine can mesh.
        from ezdxf.acis import api as acis

        try:
            bodies = acis.load_dxf(entity)
        except (acis.AcisException, ezdxf.DXFError, ValueError, IndexError):
            return
        for body in bodies:
            try:
                meshes = acis.mesh_from_body(body)
            except (acis.AcisException, ValueError, IndexError, AttributeError):
                continue
            for mesh in meshes:
                self.draw_mesh_builder_entity(mesh, properties)

    def draw_entity(self, entity, properties):
        try:
            super().draw_entity(entity, properties)
        except (ArithmeticError, LookupError, TypeError, ValueError, ProxyGraphicError, ezdxf.DXFError):
            self.failed[entity.dxftype()] += 1
            self.out.exit_entity(entity)


def draw_layout(doc, layout, backend, look):
    """Draws one layout into an ezdxf drawing backend. Returns the entities that could
    not be drawn, counted by type, and the (type, handle) of the raster images whose
    pictures are not there, each once however often it is drawn."""
    context = RenderContext(doc)
    frontend = _Frontend(context, backend)
    frontend.override_properties = lambda entity, properties: look.adjust(properties)
    context.set_current_layout(layout)
    context.current_layout_properties.set_colors(look.background)
    with contextlib.redirect_stdout(io.StringIO()):  # the engine prints its own complaints
        frontend.draw_layout(layout, finalize=True, layout_properties=context.current_layout_properties)
    return frontend.failed, frontend.without_file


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

