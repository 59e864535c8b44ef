#!/usr/bin/env python3
"""Brings the program's .ts files up to date with its forms and code.

lupdate extracts every text of the forms and every text marked in the code. Style sheets
of the forms are translatable strings too, unless a form marks them otherwise; they are no
text for a translator and are dropped from the files, so that every entry left is one a
translator must fill in.
"""

import argparse
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def style_sheets(forms_folder: pathlib.Path) -> set:
    texts = set()
    for form in sorted(forms_folder.glob("*.ui")):
        for prop in ElementTree.parse(form).iter("property"):
            if prop.get("name") == "styleSheet":
                string = prop.find("string")
                if string is not None and string.text:
                    texts.add(string.text)
    return texts


def drop_messages(ts_file: pathlib.Path, unwanted: set) -> int:
    tree = ElementTree.parse(ts_file)
    dropped = 0
    for context in tree.getroot().findall("context"):
        for message in context.findall("message"):
            source = message.find("source")
            if source is not None and source.text in unwanted:
                context.remove(message)
                dropped += 1
        if not context.findall("message"):
            tree.getroot().remove(context)
    ElementTree.indent(tree, space="    ")
    with open(ts_file, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    return dropped


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("--folders", required=True, nargs="+")
    parser.add_argument("--ts", required=True, nargs="+", type=pathlib.Path)
    args = parser.parse_args()

    unwanted = style_sheets(args.root / "forms")
    for ts_file in args.ts:
        language = ts_file.stem.rsplit("_", 1)[-1]
        subprocess.run([args.lupdate, "-silent", "-no-obsolete", "-locations", "none",
                        "-source-language", "zh_CN", "-target-language", language,
                        *[str(args.root / folder) for folder in args.folders],
                        "-ts", str(ts_file)], check=True)
        dropped = drop_messages(ts_file, unwanted)
        print(f"{ts_file.name}: {dropped} style sheets left out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
