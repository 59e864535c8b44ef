"""Writes the geometry and colours of a DWG or DXF drawing as an ASCII DWF sheet.

usage: plotweaver <source> <target.dwf> [A4]

The model space is fitted onto an A4 sheet, turned to suit the drawing. The exit code is
0 when the sheet was written and 1 when it was not."""

import sys

import converter

converter.draw_off_screen()

import drawing  # noqa: E402
import sheetpress  # noqa: E402
import vectorfiles  # noqa: E402

FAILED = 1
A4_POINTS = (297 / 25.4 * 72, 210 / 25.4 * 72)


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (2, 3):
        converter.fail("usage: plotweaver <source> <target.dwf> [A4]")
    source, target = arguments[:2]
    if len(arguments) == 3 and arguments[2].upper() != "A4":
        converter.fail(f"unknown sheet size {arguments[2]}")
    converter.check_source(source, {".dwg", ".dxf"})
    converter.check_target_folder(target)
    with converter.Scratch() as scratch:
        doc = drawing.open_drawing(source, scratch)
        sheet = scratch / "sheet.pdf"
        extents = _model_extents(doc)
        size = A4_POINTS if extents >= 1 else (A4_POINTS[1], A4_POINTS[0])
        sheetpress.write_pdf(doc, drawing.Look(), size, sheet, only_model=True, text_as_outlines=True)
        pages = vectorfiles.trace_pages(sheet)
        blank = not any(not vectorfiles.is_backdrop(s, pages[0], (255, 255, 255)) for s in pages[0].shapes)
        if blank and not drawing.holds_no_entity(doc):
            converter.fail(f"{source} has nothing to draw")
        written = scratch / "result.dwf"
        vectorfiles.write_dwf(pages, written)
        converter.require_output(written, "writing the DWF")
        converter.publish(written, target)


def _model_extents(doc):
    """Width over height of the model space, 1 when unknown."""
    from ezdxf import bbox

    try:
        box = bbox.extents(doc.modelspace(), fast=True)
    except (ArithmeticError, ValueError, drawing.ProxyGraphicError):  # degenerate or broken entities
        return 1.0
    if not box.has_data or box.size.y <= 0:
        return 1.0
    return box.size.x / box.size.y


if __name__ == "__main__":
    converter.run_main("plotweaver", main, FAILED)
