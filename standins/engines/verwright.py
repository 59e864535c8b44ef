"""Converts a DWG or DXF drawing to DWG or DXF of another release.

usage: verwright <source> <target> <release word | DWG2DXF | DXF2DWG> <dwg|dxf> [<state file>]

Progress goes to the state file as step=N lines (filesize=N with the last one); the exit
code is 0 when the target was written and 3 when it was not."""

import sys

import converter
import releases

FAILED = 3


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
    with converter.Scratch() as scratch:
        written = scratch / f"result.{target_type}"
        converter.run_node("cadio.mjs", source, written, code, target_type, what="the conversion")
        converter.require_output(written, "the conversion")
        converter.write_progress(state, ["step=2"])
        size = written.stat().st_size
        converter.publish(written, target)
    converter.write_progress(state, ["step=3", f"filesize={size}"])


if __name__ == "__main__":
    converter.run_main("verwright", main, FAILED)
