"""Draws a DWG or DXF drawing into a vector PDF, one page per layout with content.

usage: sheetpress <source> <target.pdf> [--paper W,H] [--geom_dpi D] [--color_policy
       as_is|mono|grayscale] [--background black|white] [--layers NAME,NAME...] [...]

The page is W x H pixels at D dots per inch (96 when not given); without a paper size the
page takes the drawing's proportions on A3. --layers names the layers to draw, each name
with "%" and "," written as %25 and %2C. Options of other converters are accepted and
ignored. The exit code is 0 when the PDF was written and 1 when it was not."""

import sys
from collections import Counter
from urllib.parse import unquote

import converter

converter.draw_off_screen()

import drawing  # noqa: E402
import vectorfiles  # noqa: E402

FAILED = 1
_application = None
A3_LONG_SIDE_POINTS = 420 / 25.4 * 72
A3_SHORT_SIDE_POINTS = 297 / 25.4 * 72
FLAGS_WITH_VALUE = {
    "--paper", "--geom_dpi", "--color_image_dpi", "--bw_image_dpi", "--hatch_dpi", "--color_policy",
    "--background", "--layers", "--solid_hatches_type", "--gradient_hatches_type", "--other_hatches_type",
    "--default_font",
}


def parse_options(arguments):
    options = {}
    positional = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        if argument in FLAGS_WITH_VALUE:
            # A flag at the end without its value counts as given empty.
            options[argument] = arguments[index + 1] if index + 1 < len(arguments) else ""
            index += 2
        elif argument.startswith("--"):
            converter.fail(f"unknown option {argument}")
        else:
            positional.append(argument)
            index += 1
    return positional, options


def page_points(options):
    """The page size in points, or None for the drawing's own proportions."""
    width, _, height = options.get("--paper", "").partition(",")
    if not width.strip() and not height.strip():
        return None
    try:
        width, height = float(width), float(height)
        dpi = float(options.get("--geom_dpi") or 96)
    except ValueError:
        converter.fail(f"bad paper size {options['--paper']}")
    if width <= 0 or height <= 0 or dpi <= 0:
        converter.fail(f"bad paper size {options['--paper']}")
    return width * 72 / dpi, height * 72 / dpi


def look_from(options, doc):
    background = drawing.BLACK if options.get("--background", "white") == "black" else drawing.WHITE
    policy = options.get("--color_policy") or "as_is"
    if policy not in ("as_is", "mono", "grayscale"):
        converter.fail(f"unknown colour policy {policy}")
    hidden = []
    if options.get("--layers"):
        shown = {unquote(name).lower() for name in options["--layers"].split(",") if name}
        hidden = [name for name, _, _ in drawing.layer_entries(doc) if name.lower() not in shown]
    return drawing.Look(background, policy, hidden)


def write_pdf(doc, look, size, target, only_model=False, text_as_outlines=False):
    """Draws the pages into a PDF. Fails, writing nothing worth keeping, when no page
    shows anything: a white page must never pass for the drawing. A drawing that holds
    no entity at all is that white page, on A3 when no size is given, and the PDF says
    so for the readers of its pages."""
    from PyQt5 import QtCore, QtGui, QtWidgets

    global _application  # Qt must not lose its application while it draws
    _application = QtWidgets.QApplication.instance() or QtWidgets.QApplication(["sheetpress"])
    layouts = [doc.modelspace()] if only_model else drawing.pages(doc)
    scenes = []
    failed, without_file, without_edges = Counter(), set(), set()
    for layout in layouts:
        scene = QtWidgets.QGraphicsScene()
        damaged, missing, edgeless = drawing.draw_layout(doc, layout, drawing.qt_backend(scene, look, text_as_outlines),
                                                         look)
        failed.update(damaged)
        without_file.update(missing)
        without_edges.update(edgeless)
        scenes.append((layout, scene))
    if failed:
        number = sum(failed.values())
        converter.note(f"left out {drawing.counted(number, ('damaged entity', 'damaged entities'))} ({', '.join(sorted(failed))})")
    if without_file:
        converter.note(drawing.left_out_without_file(without_file))
    if without_edges:
        converter.note(drawing.left_out_without_edges(without_edges))
    empty = drawing.holds_no_entity(doc)
    if not empty and not any(scene.items() for _, scene in scenes):
        _fail_as_blank(doc, layouts, look)
    writer = QtGui.QPdfWriter(str(target))
    writer.setCreator(vectorfiles.PDF_CREATOR)
    if empty:
        writer.setTitle(vectorfiles.EMPTY_DRAWING_TITLE)
        size = size or (A3_LONG_SIDE_POINTS, A3_SHORT_SIDE_POINTS)
    writer.setResolution(72)
    painter = None
    for number, (layout, scene) in enumerate(scenes):
        source = drawing.content_rect(scene)
        if not layout.is_modelspace:
            source = source.united(_paper_rect(layout))
        if source.isEmpty():
            source = QtCore.QRectF(0, 0, 1, 1)
        width, height = size or _fitted(source)
        writer.setPageSize(QtGui.QPageSize(QtCore.QSizeF(width, height), QtGui.QPageSize.Point, "", QtGui.QPageSize.ExactMatch))
        writer.setPageMargins(QtCore.QMarginsF(0, 0, 0, 0))
        if painter is None:
            painter = QtGui.QPainter(writer)
            if not painter.isActive():
                converter.fail(f"cannot write {target}")
        elif number > 0:
            writer.newPage()
        page = QtCore.QRectF(0, 0, writer.width(), writer.height())
        # A page is white paper; another background is painted, once. Nothing else paints
        # it: a tracer of the page would take each painted background for lines.
        if look.background != drawing.WHITE:
            painter.fillRect(page, QtGui.QColor(look.background))
        scene.setBackgroundBrush(QtGui.QBrush())
        margin = 0.02 * min(page.width(), page.height())
        area = page.adjusted(margin, margin, -margin, -margin)
        scale = min(area.width() / source.width(), area.height() / source.height())
        if not scene.items():
            continue  # a page of an empty drawing: its background is all there is
        painter.save()
        painter.translate(page.center())
        painter.scale(scale, -scale)  # drawings count y upwards
        painter.translate(-source.center())
        scene.render(painter, source, source)
        painter.restore()
    painter.end()


def _fail_as_blank(doc, layouts, look):
    if look.hidden_layers:
        converter.fail("nothing on the chosen layers can be drawn")
    held = drawing.describe_entities(doc, layouts)
    if not held:
        converter.fail("the drawing has nothing to draw")
    converter.fail(f"nothing in this drawing can be drawn: {held}")


def _paper_rect(layout):
    from PyQt5 import QtCore

    (x0, y0), (x1, y1) = layout.get_paper_limits()
    return QtCore.QRectF(x0, y0, x1 - x0, y1 - y0) if x1 > x0 and y1 > y0 else QtCore.QRectF()


def _fitted(source):
    ratio = source.width() / source.height() if source.height() > 0 else 1.0
    ratio = min(max(ratio, 0.05), 20.0)
    if ratio >= 1:
        return A3_LONG_SIDE_POINTS, A3_LONG_SIDE_POINTS / ratio
    return A3_LONG_SIDE_POINTS * ratio, A3_LONG_SIDE_POINTS


def main():
    positional, options = parse_options(sys.argv[1:])
    if len(positional) != 2:
        converter.fail("usage: sheetpress <source> <target.pdf> [options]")
    source, target = positional
    converter.check_source(source, {".dwg", ".dxf"})
    converter.check_target_folder(target)
    size = page_points(options)
    with converter.Scratch() as scratch:
        doc = drawing.open_drawing(source, scratch)
        look = look_from(options, doc)
        written = scratch / "result.pdf"
        write_pdf(doc, look, size, written)
        converter.require_output(written, "drawing the PDF")
        converter.publish(written, target)


if __name__ == "__main__":
    converter.run_main("sheetpress", main, FAILED)
