"""Turns the vector content of a PDF page into a DXF drawing.

usage: tracewright <file.pdf> <target.dxf>

The first page becomes the drawing, in millimetres. The exit code is 0 when the drawing
was written and 1 when it was not; a PDF without any vector content fails."""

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


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2:
        converter.fail("usage: tracewright <file.pdf> <target.dxf>")
    source, target = arguments
    converter.check_source(source, {".pdf"})
    converter.check_target_folder(target)
    if not vectorfiles.trace_pages(source)[0].has_content(pictures=False):
        converter.fail(f"{source} has no vector content to trace")
    with converter.Scratch() as scratch:
        written = scratch / "result.dxf"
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
