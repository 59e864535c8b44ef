"""Renders the pages of a PDF into image files, one file per page.

usage: mudraw -a <state file> [-B <band height>] [-w <width>] [-h <height>]
              -o <folder>/%d.<png|jpg|bmp|tiff|wmf|gif|svg> <file.pdf>

Pages are numbered from 1 in the file names. After each page the state file holds
currpage=N and totalpage=M. The exit code is 2 when every page was written and 1 when
none was: pages appear in the folder only once all of them are done."""

import os
import re
import sys
from pathlib import Path

import converter
import vectorfiles

DONE = 2
FAILED = 1
TYPES = ("png", "jpg", "bmp", "tiff", "wmf", "gif", "svg")
GHOSTSCRIPT_DEVICES = {"jpg": ["-sDEVICE=jpeg", "-dJPEGQ=90"], "bmp": ["-sDEVICE=bmp16m"], "tiff": ["-sDEVICE=tiff24nc", "-sCompression=lzw"]}


def parse(arguments):
    options = {"-B": None, "-w": None, "-h": None, "-a": None, "-o": None}
    rest = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        if argument in options:
            if index + 1 >= len(arguments):
                converter.fail(f"{argument} needs a value")
            options[argument] = arguments[index + 1]
            index += 2
        else:
            rest.append(argument)
            index += 1
    if len(rest) != 1 or not options["-o"]:
        converter.fail("usage: mudraw -a <state> [-w W] [-h H] -o <folder>/%d.<type> <file.pdf>")
    for key in ("-w", "-h", "-B"):
        if options[key] is not None and not re.fullmatch(r"[1-9][0-9]{0,5}", options[key]):
            converter.fail(f"bad value {options[key]} for {key}")
    return options, rest[0]


def page_count(pdf):
    completed = converter.run_engine(["mutool", "info", pdf], "reading the PDF", stdout=-1)
    found = re.search(rb"^Pages:\s*(\d+)", completed.stdout, re.MULTILINE)
    if not found or int(found.group(1)) < 1:
        converter.fail(f"{pdf} has no pages")
    return int(found.group(1))


def render_page(pdf, number, kind, width, height, band, target, scratch):
    size = []
    if width:
        size += ["-w", width]
    if height:
        size += ["-h", height]
    if kind in ("png", "svg"):
        # mutool numbers the file itself; the target is named after its page already.
        band_option = ["-B", band] if band and kind == "png" else []
        converter.run_engine(
            ["mutool", "draw", "-q", *(["-f"] if width and height else []), *size, *band_option,
             "-o", target.parent / f"%d{target.suffix}", pdf, str(number)],
            f"rendering page {number}",
        )
    elif kind in GHOSTSCRIPT_DEVICES:
        geometry = [f"-g{width}x{height}", "-dPDFFitPage"] if width and height else ["-r96"]
        converter.run_engine(
            ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", *GHOSTSCRIPT_DEVICES[kind], *geometry,
             f"-dFirstPage={number}", f"-dLastPage={number}", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
             f"-sOutputFile={target}", pdf],
            f"rendering page {number}",
        )
    elif kind == "gif":
        # 256 colours out of Ghostscript, then to GIF without holding the page in memory twice.
        picture = scratch / f"{number}.bmp"
        geometry = [f"-g{width}x{height}", "-dPDFFitPage"] if width and height else ["-r96"]
        converter.run_engine(
            ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bmp256", *geometry,
             f"-dFirstPage={number}", f"-dLastPage={number}", f"-sOutputFile={picture}", pdf],
            f"rendering page {number}",
        )
        with open(target, "wb") as out:
            converter.run_engine(["sh", "-c", 'bmptopnm "$1" | ppmtogif', "sh", picture], f"writing page {number}", stdout=out)
        picture.unlink()
    elif kind == "wmf":
        outlined = scratch / "outlined.pdf"  # once for all pages
        if not outlined.exists():
            vectorfiles.text_as_outlines(pdf, outlined)
        pages = vectorfiles.trace_pages(outlined)
        vectorfiles.write_wmf(pages[number - 1], target, width, height, "#ffffff")
    converter.require_output(target, f"rendering page {number}")


def main():
    options, pdf = parse(sys.argv[1:])
    converter.check_source(pdf, {".pdf"})
    pattern = Path(options["-o"])
    match = re.fullmatch(r"%d\.([A-Za-z]+)", pattern.name)
    if not match or match.group(1).lower() not in TYPES:
        converter.fail(f"the output pattern must be <folder>/%d.<{'|'.join(TYPES)}>, not {pattern.name}")
    kind = match.group(1).lower()
    folder = pattern.parent
    converter.check_target_folder(folder / "1")
    state = options["-a"]
    total = page_count(pdf)
    if not any(page.has_content() for page in vectorfiles.trace_pages(pdf)) and not vectorfiles.of_empty_drawing(pdf):
        converter.fail(f"{pdf} has nothing on its pages to render")
    converter.write_progress(state, ["currpage=0", f"totalpage={total}"])
    with converter.Scratch() as scratch:
        rendered = []
        for number in range(1, total + 1):
            target = scratch / f"{number}.{match.group(1)}"
            render_page(pdf, number, kind, options["-w"], options["-h"], options["-B"], target, scratch)
            rendered.append(target)
            converter.write_progress(state, [f"currpage={number}", f"totalpage={total}"])
        published = []
        try:
            for target in rendered:
                converter.publish(target, folder / target.name)
                published.append(folder / target.name)
        except converter.ConversionError:
            for page in published:
                page.unlink(missing_ok=True)
            raise


if __name__ == "__main__":
    converter.run_main("mudraw", main, FAILED)
    sys.exit(DONE)
