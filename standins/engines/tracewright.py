"""Turns the vector content of a PDF page into a DXF drawing.

usage: tracewright <file.pdf> <target.dxf>

The first page becomes the drawing, in millimetres. The exit code is 0 when the drawing
was written and 1 when it was not; a PDF without any vector content fails, but for the
blank page of a drawing that holds no entity, which becomes a drawing without entities."""

import sys

import converter
import vectorfiles

FAILED = 1


def count_entities(path):
    """Entities in the ENTITIES section of an ASCII DXF file, read as it streams by: a
    traced page of much text makes a file of many megabytes."""
    count = 0
    inside = False
    with open(path, "r", encoding="latin-1") as data:
        for code_line in data:
            value = next(data, "").strip()
            code = code_line.strip()
            if code == "2" and value == "ENTITIES":
                inside = True
            elif code == "0" and value == "ENDSEC":
                inside = False
            elif code == "0" and inside:
                count += 1
    return count


def write_empty_drawing(page, target):
    """A DXF 2000 drawing in millimetres with no entities, its limits the page's size."""
    import ezdxf

    doc = ezdxf.new("R2000", units=4)
    doc.header["$LIMMAX"] = (page.width / 72 * 25.4, page.height / 72 * 25.4)
    doc.saveas(target)


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2:
        converter.fail("usage: tracewright <file.pdf> <target.dxf>")
    source, target = arguments
    converter.check_source(source, {".pdf"})
    converter.check_target_folder(target)
    first = vectorfiles.trace_pages(source)[0]
    blank = not first.has_content(pictures=False)
    if blank and not vectorfiles.of_empty_drawing(source):
        converter.fail(f"{source} has no vector content to trace")
    with converter.Scratch() as scratch:
        written = scratch / "result.dxf"
        if blank:  # the page of a drawing without entities: the trace holds none either
            write_empty_drawing(first, written)
            converter.publish(written, target)
            return
        # Without -dNEWPDF=false Ghostscript's newer PDF reader hands pstoedit nothing.
        converter.run_engine(
            ["pstoedit", "-q", "-dt", "-page", "1", "-psarg", "-dNEWPDF=false", "-f", "dxf_s:-mm", source, written],
            "tracing the PDF",
        )
        converter.require_output(written, "tracing the PDF")
        if count_entities(written) == 0:
            converter.fail(f"{source} has no vector content to trace")
        converter.publish(written, target)


if __name__ == "__main__":
    converter.run_main("tracewright", main, FAILED)
