"""Converts a DWG or DXF drawing to DWG or DXF of another release.

usage: verwright <source> <target> <release word | DWG2DXF | DXF2DWG> <dwg|dxf> [<state file>]

Progress goes to the state file as step=N lines (filesize=N with the last one); the exit
code is 0 when the target was written and 3 when it was not."""

import collections
import logging
import shutil
import sys
import tempfile
from pathlib import Path

import converter
import olddwg
import releases

FAILED = 3

# ezdxf logs its doubts about a file (with no handler they reach standard error, between
# the converter's own lines); a failure is worded by the converter, in its one line.
logging.getLogger("ezdxf").addHandler(logging.NullHandler())


def is_dwg(path):
    with open(path, "rb") as data:
        head = data.read(6)
    return head[:2] == b"AC" and head[2:].isdigit()


BODY_TYPES = {"3DSOLID", "REGION", "BODY"}


def write_dxf_with_ezdxf(source, written, code, keep_text_shapes=False):
    """DXF to DXF of 2000 and later: ezdxf keeps every entity whole and writes text in the
    code page of the release. DXF of 2013 and later holds the shapes of solids, regions and
    bodies only in binary form, which ezdxf does not make from their text form: with
    `keep_text_shapes`, a drawing that holds such text is written as DXF 2010 instead."""
    import ezdxf
    from ezdxf import recover

    readable = source
    recovered = False
    try:
        try:
            doc = ezdxf.readfile(str(readable))
        except ezdxf.DXFStructureError:
            doc, _ = recover.readfile(str(readable))
            recovered = True
    except (IOError, ezdxf.DXFError, UnicodeDecodeError, ValueError) as error:
        converter.fail(f"{source} is not a readable drawing ({str(error).splitlines()[0] if str(error) else 'damaged'})")
    # A drawing without entities is converted as it is; a damaged one that the recovering
    # reader made empty is no drawing.
    if recovered and not any(len(layout) > 0 for layout in doc.layouts):
        converter.fail(f"{source} holds no drawing")
    # Strings of binary DXF may hold line breaks, which text DXF writes as ^J.
    for entity in doc.entitydb.values():
        dxf = getattr(entity, "dxf", None)
        if dxf is None:
            continue
        for key, value in dxf.all_existing_dxf_attribs().items():
            if isinstance(value, str) and "\n" in value:
                dxf.set(key, value.replace("\r", "").replace("\n", "^J"))
    _own_attributes(doc)
    if code < "AC1027" <= doc.dxfversion:
        _shapes_as_text(doc, Path(written).parent, code)
    if keep_text_shapes and code >= "AC1027" and any(
            entity.dxftype() in BODY_TYPES and not entity.has_binary_data and entity.sat
            for entity in doc.entitydb.values()):
        code = "AC1024"
    doc.dxfversion = code
    try:
        doc.saveas(str(written))
    except (ezdxf.DXFError, ValueError, TypeError) as error:
        converter.fail(f"the drawing could not be written as DXF {code} ({error})")
    try:
        ezdxf.readfile(str(written))  # what ezdxf cannot read back again is no result
    except (IOError, ezdxf.DXFError, UnicodeDecodeError, ValueError) as error:
        converter.fail(f"the drawing could not be written as DXF {code} ({error})")


def _shapes_as_text(doc, folder, code):
    """DXF before 2013 holds the shapes of solids, regions and bodies only as text, and
    ezdxf writes their binary form as an empty text. The DWG engine's translator writes
    each in the text form of its version; an entity whose shape has no text form known
    there is left out, with a note."""
    bodies = [entity for entity in doc.entitydb.values() if entity.dxftype() in BODY_TYPES and entity.sab]
    if not bodies:
        return
    shapes = Path(tempfile.mkdtemp(prefix="shapes-", dir=folder))
    for number, entity in enumerate(bodies):
        (shapes / f"{number}.sab").write_bytes(entity.sab)
    converter.run_node("shapetext.mjs", shapes, what="writing the shapes as text")
    left = collections.Counter()
    for number, entity in enumerate(bodies):
        text = shapes / f"{number}.sat"
        if text.is_file():
            entity.sat = text.read_text(encoding="latin-1").splitlines()
        else:
            left[entity.dxftype()] += 1
            layout = entity.get_layout()
            (layout or doc.entitydb).delete_entity(entity)
    shutil.rmtree(shapes)
    if left:
        listed = ", ".join(f"{count} {name}" for name, count in left.items())
        converter.note(f"DXF {code} holds shapes only as text, and none is known for the shapes of {listed};"
                       " they were left out")


def normalised_dxf(source, scratch):
    """The DWG engine reads DXF of 2000 and later with handles and owners well, and older,
    binary or loosely written DXF badly: it drops the attributes of R12 inserts and stumbles
    over R10 entities. ezdxf reads all of them, so it rewrites such a source as a DXF 2018
    first (2010 where solids are held as text). A source that ezdxf cannot read goes to the
    DWG engine as it is."""
    normal = scratch / "source.dxf"
    try:
        write_dxf_with_ezdxf(source, normal, "AC1032", keep_text_shapes=True)
        return normal
    except Exception:  # noqa: BLE001 - the DWG engine gets its own turn and its own verdict
        normal.unlink(missing_ok=True)
        return source


def _own_attributes(doc):
    """An insert's attributes and their end marker belong to the insert. Drawings upgraded
    from R12 name the block as their owner, and a reader that goes by the owner then takes
    them for free-standing text."""
    for entity in doc.entitydb.values():
        if entity.dxftype() != "INSERT" or not entity.attribs:
            continue
        for follower in [*entity.attribs, entity.seqend]:
            if follower is not None:
                follower.dxf.owner = entity.dxf.handle


# Value ranges of the header's group codes. A value read from a newer release keeps its
# number when the variable's group is narrower in the release written: $XCLIPFRAME is 0, 1
# or 2 from 2010 on and a boolean before, and strict readers refuse the file for a 2.
_HEADER_RANGES = [
    (range(290, 300), 0, 1),
    (range(280, 290), -128, 127),
    (range(60, 80), -32768, 32767),
    (range(170, 180), -32768, 32767),
    (range(270, 280), -32768, 32767),
]


def fit_header(path):
    """Brings every header variable's value into the range of its group code."""
    data = Path(path).read_bytes()
    start = data.find(b"HEADER")
    end = data.find(b"ENDSEC", start)
    if start < 0 or end < 0:
        return
    lines = data[start:end].split(b"\n")
    changed = False
    for at in range(1, len(lines) - 1, 2):
        try:
            code = int(lines[at])
        except ValueError:
            continue
        for codes, low, high in _HEADER_RANGES:
            if code not in codes:
                continue
            raw = lines[at + 1]
            try:
                value = int(raw.strip())
            except ValueError:
                break
            fitted = (1 if value else 0) if high == 1 else min(max(value, low), high)
            if fitted != value:
                lines[at + 1] = str(fitted).encode() + (b"\r" if raw.endswith(b"\r") else b"")
                changed = True
            break
    if changed:
        Path(path).write_bytes(data[:start] + b"\n".join(lines) + data[end:])


def check_dxf(path, code):
    """A second reader's opinion of the DWG engine's DXF, which at times loses structure."""
    import ezdxf

    try:
        ezdxf.readfile(str(path))
    except (IOError, ezdxf.DXFError, UnicodeDecodeError, ValueError) as error:
        converter.fail(f"the drawing could not be written as DXF {code} ({str(error).splitlines()[0]})")


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (4, 5):
        converter.fail("usage: verwright <source> <target> <release> <dwg|dxf> [<state file>]")
    source, target, word, type_word = arguments[:4]
    state = arguments[4] if len(arguments) == 5 else None
    converter.write_progress(state, ["step=1"])
    converter.check_source(source, {".dwg", ".dxf"})
    converter.check_target_folder(target)
    target_type = releases.target_type_of(type_word, target)
    if target_type is None:
        converter.fail(f"unknown target type {type_word}")
    code, reason = releases.release_to_write(word, target_type, source)
    if code is None:
        converter.fail(reason)
    # The shape files that a drawing's styles name lie beside it, not beside its copies.
    folder = Path(source).resolve().parent
    with converter.Scratch() as scratch:
        with open(source, "rb") as data:
            if olddwg.is_old_dwg(data.read(6)):
                # The DWG engine reads DWG from release 13 on; older drawings go on as DXF.
                source = olddwg.as_dxf(source, scratch)
        written = scratch / f"result.{target_type}"
        converted = False
        if target_type == "dxf" and code >= "AC1015" and not is_dwg(source):
            try:
                write_dxf_with_ezdxf(source, written, code)
                converted = True
            except Exception:  # noqa: BLE001 - whatever stops ezdxf, the DWG engine gets its turn
                written.unlink(missing_ok=True)
        if not converted:
            readable = source
            if not is_dwg(source):
                readable = normalised_dxf(source, scratch)
            converter.run_node("cadio.mjs", readable, written, code, target_type, folder, what="the conversion")
            if target_type == "dxf":
                check_dxf(written, code)
        converter.require_output(written, "the conversion")
        if target_type == "dxf":
            fit_header(written)
        converter.write_progress(state, ["step=2"])
        size = written.stat().st_size
        converter.publish(written, target)
    converter.write_progress(state, ["step=3", f"filesize={size}"])


if __name__ == "__main__":
    converter.run_main("verwright", main, FAILED)
