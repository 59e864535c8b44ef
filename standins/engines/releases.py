"""Drawing releases: the words on the command line, the codes in the files, and which
releases the engines write."""

from pathlib import Path

# Release word on the command line -> release code in the file.
RELEASE_CODES = {
    "ACAD2018": "AC1032",
    "ACAD2013": "AC1027",
    "ACAD2010": "AC1024",
    "ACAD2007": "AC1021",
    "ACAD2004": "AC1018",
    "ACAD2000": "AC1015",
    "ACAD14": "AC1014",
    "ACAD13": "AC1012",
    "ACAD12": "AC1009",
    "ACAD10": "AC1006",
    "ACAD9": "AC1004",
    "ACAD2.6": "AC1003",
    "ACAD2.5": "AC1002",
}

# Release codes written validly, newest first.
WRITTEN = {
    "dwg": ["AC1032", "AC1027", "AC1024", "AC1018", "AC1015", "AC1014"],
    "dxf": ["AC1032", "AC1027", "AC1024", "AC1021", "AC1018", "AC1015", "AC1014", "AC1012"],
}

# A release that has no valid writer but opens a file of another release.
STAND_IN = {("dwg", "AC1021"): "AC1018"}

DIRECTION_WORDS = {"DWG2DXF": "dxf", "DXF2DWG": "dwg"}


def source_release(path):
    """The release code a DWG or DXF file declares, or None."""
    with open(path, "rb") as data:
        head = data.read(65536)
    if head[:2] == b"AC" and head[2:6].isdigit():
        return head[:6].decode("ascii")
    at = head.find(b"$ACADVER")
    if at >= 0:
        tail = head[at + 8 : at + 64]
        start = tail.find(b"AC")
        if start >= 0 and tail[start + 2 : start + 6].isdigit():
            return tail[start : start + 6].decode("ascii")
    return None


def release_to_write(word, target_type, source):
    """The release code to write for a command-line release or direction word.

    Returns (code, None) or (None, reason)."""
    if word in DIRECTION_WORDS:
        if DIRECTION_WORDS[word] != target_type:
            return None, f"{word} does not write {target_type.upper()}"
        # A direction alone keeps the drawing's own release, as near as it can be written.
        wanted = source_release(source) or "AC1032"
        written = WRITTEN[target_type]
        wanted = STAND_IN.get((target_type, wanted), wanted)
        if wanted in written:
            return wanted, None
        newer = [code for code in written if code > wanted]
        return (newer[-1] if newer else written[0]), None
    code = RELEASE_CODES.get(word)
    if code is None:
        return None, f"unknown release {word}"
    code = STAND_IN.get((target_type, code), code)
    if code not in WRITTEN[target_type]:
        return None, f"{target_type.upper()} of release {word[4:]} cannot be written"
    return code, None


def target_type_of(word, path):
    word = word.lower()
    if word in ("dwg", "dxf"):
        return word
    suffix = Path(path).suffix.lower()[1:]
    return suffix if suffix in ("dwg", "dxf") else None
