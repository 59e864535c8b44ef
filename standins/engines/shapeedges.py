"""The edges of the shape of a solid, region or body, as a wireframe view shows them.

A shape is a graph of records: a body holds lumps, a lump shells, a shell faces, a face
loops, a loop a ring of coedges, and each coedge names an edge between two vertices
along a curve. The drawing engine's own loader builds objects from these records only
for the few layouts it knows and gives up on most shapes that CAD programs write; its
low-level readers still split the text and the binary form into records and tokens, and
the walk here reads just what it needs from them: each record's pointers by the type of
the record they point to, so added fields of later versions are passed over.

A shape whose records do not hold what the walk needs raises `Unwalkable`: it is left
out whole, never drawn in part."""

import math

from ezdxf.acis import const, sab, sat
from ezdxf.math import BSpline, ConstructionEllipse, Matrix44, Vec3
from ezdxf.path import Path, add_ellipse, from_vertices

_FULL_TURN = 2 * math.pi  # an ellipse's parameter for one turn; an arc of more is damage
_SPLINE_SEGMENTS = 64  # straight pieces along a spline edge


class Unwalkable(ValueError):
    """A shape whose edges cannot be read from its records."""


class _Record:
    """One record: its type and its fields, each (kind, value) with kind "ptr" (another
    _Record or None), "num", "bool", "word" or "str"."""

    __slots__ = ("name", "fields")

    def __init__(self, name):
        self.name = name
        self.fields = []

    def is_a(self, kind):
        # Types are named from the most special to the most general: "tedge-edge",
        # "ellipse-curve". A coedge is no edge.
        return self.name == kind or self.name.endswith("-" + kind)

    def pointers(self, kind):
        return [value for what, value in self.fields if what == "ptr" and value is not None and value.is_a(kind)]

    def pointer(self, kind):
        found = self.pointers(kind)
        return found[0] if found else None

    def numbers(self):
        return [value for what, value in self.fields if what == "num"]

    def after(self, target):
        """The field that follows the pointer to `target`, or None."""
        for index, (what, value) in enumerate(self.fields):
            if what == "ptr" and value is target and index + 1 < len(self.fields):
                return self.fields[index + 1]
        return None


def shape_data(entity):
    """The shape of a solid, region or body as stored: the bytes of the binary form, the
    lines of the text form. Writers also store the text form as binary data."""
    if entity.has_binary_data:
        data = bytes(entity.sab or b"")
        if any(data.startswith(signature) for signature in const.SIGNATURES):
            return data
        return data.decode("latin-1").splitlines()
    return list(entity.sat or [])


def records(data):
    """The records of a shape in the binary (bytes) or the text form (lines)."""
    try:
        if isinstance(data, (bytes, bytearray)):
            return _binary_records(data)
        return _text_records(data)
    except (const.AcisException, ArithmeticError, LookupError, ValueError, AssertionError) as error:
        raise Unwalkable(f"unreadable shape records ({error})") from error


def _text_records(lines):
    lines = [line for line in lines if line.strip()]
    if len(lines) < 2:
        raise Unwalkable("no shape")
    version = int(lines[0].split()[0])
    # The first releases write the records right after the line of counts; later ones
    # add a line naming the writer and one of units and tolerances.
    body = lines[1:] if lines[1].lstrip()[:1].isalpha() else lines[3:]
    raw = sat.resolve_str_pointers(sat.build_entities(sat.parse_records(body), version))
    made = {id(entity): _Record(entity.name) for entity in raw}
    for entity in raw:
        record = made[id(entity)]
        for token in entity.data:
            if isinstance(token, sat.SatEntity):
                record.fields.append(("ptr", made.get(id(token))))
            elif token in ("forward", "reversed"):
                record.fields.append(("bool", token == "reversed"))
            else:
                try:
                    record.fields.append(("num", float(token)))
                except ValueError:
                    record.fields.append(("word", token))
    return list(made.values())


def _binary_records(data):
    decoder = sab.Decoder(data)
    version = decoder.read_header().version
    raw = sab.resolve_pointers(list(sab.build_entities(decoder.read_records(), version)))
    made = {id(entity): _Record(entity.name) for entity in raw}
    tags = const.Tags
    for entity in raw:
        record = made[id(entity)]
        for token in entity.data:
            tag, value = token.tag, token.value
            if tag == tags.POINTER:
                record.fields.append(("ptr", made.get(id(value))))
            elif tag in (tags.LOCATION_VEC, tags.DIRECTION_VEC):
                record.fields.extend(("num", float(v)) for v in value)
            elif tag in (tags.INT, tags.DOUBLE, tags.ENUM, tags.UNKNOWN_0x17):
                record.fields.append(("num", float(value)))
            elif tag in (tags.BOOL_TRUE, tags.BOOL_FALSE):
                record.fields.append(("bool", tag == tags.BOOL_TRUE))
            elif tag in (tags.STR, tags.LITERAL_STR):
                record.fields.append(("str", value))
            else:
                record.fields.append(("word", str(value)))
    return list(made.values())


def edge_paths(data):
    """The paths of all edges of all bodies of a shape, placed by each body's transform.
    Raises Unwalkable for a shape that holds no edge or one that cannot be read."""
    shape = records(data)
    paths = []
    for body in (record for record in shape if record.name == "body"):
        placement = _placement(body.pointer("transform"))
        for edge in _body_edges(body, len(shape)):
            try:
                path = _edge_path(edge)
            except (ArithmeticError, LookupError, TypeError, ValueError) as error:
                raise Unwalkable(f"an unreadable edge ({error})") from error
            paths.append(path.transform(placement) if placement is not None else path)
    if not paths:
        raise Unwalkable("a shape without edges")
    return paths


def _chain(first, kind, limit):
    """A record and those its first pointer of the same kind leads to, each once."""
    seen = set()
    record = first
    while record is not None and id(record) not in seen:
        if len(seen) > limit:
            raise Unwalkable("a chain of records without end")
        seen.add(id(record))
        yield record
        record = record.pointer(kind)


def _body_edges(body, limit):
    edges = {}

    def take_coedges(first):
        for coedge in _chain(first, "coedge", limit):
            edge = coedge.pointer("edge")
            if edge is None:
                raise Unwalkable("a coedge without its edge")
            edges.setdefault(id(edge), edge)

    def take_wire(wire):
        # A wire's coedges are linked both ways, and may branch: take every one reached.
        pending, seen = [wire.pointer("coedge")], set()
        while pending:
            coedge = pending.pop()
            if coedge is None or id(coedge) in seen:
                continue
            seen.add(id(coedge))
            edge = coedge.pointer("edge")
            if edge is not None:
                edges.setdefault(id(edge), edge)
            pending.extend(coedge.pointers("coedge"))

    def take_faces(first):
        for face in _chain(first, "face", limit):
            for loop in _chain(face.pointer("loop"), "loop", limit):
                take_coedges(loop.pointer("coedge"))

    def take_subshells(first, seen):
        # Subshells point to their parent, siblings and children; each is taken once.
        pending = [first]
        while pending:
            subshell = pending.pop()
            if subshell is None or id(subshell) in seen:
                continue
            seen.add(id(subshell))
            take_faces(subshell.pointer("face"))
            for wire in subshell.pointers("wire"):
                take_wire(wire)
            pending.extend(subshell.pointers("subshell"))

    for wire in _chain(body.pointer("wire"), "wire", limit):
        take_wire(wire)
    for lump in _chain(body.pointer("lump"), "lump", limit):
        for shell in _chain(lump.pointer("shell"), "shell", limit):
            take_faces(shell.pointer("face"))
            for wire in _chain(shell.pointer("wire"), "wire", limit):
                take_wire(wire)
            take_subshells(shell.pointer("subshell"), set())
    return list(edges.values())


def _placement(transform):
    """The matrix of a body's transform record: three rows of the rotation, the
    translation, then the scale of the rotation's rows. None for none."""
    if transform is None:
        return None
    numbers = transform.numbers()
    for what, value in transform.fields:  # early binary writers keep the text form
        if what == "str":
            numbers += [float(word) for word in value.split() if _is_number(word)]
    if len(numbers) < 12:
        raise Unwalkable("a transform without its matrix")
    scale = numbers[12] if len(numbers) > 12 else 1.0
    rows = [[value * scale for value in numbers[row * 3:row * 3 + 3]] + [0.0] for row in range(3)]
    matrix = Matrix44([*rows[0], *rows[1], *rows[2], *numbers[9:12], 1.0])
    if not all(math.isfinite(value) for value in matrix):
        raise Unwalkable("a transform of values out of range")
    return matrix


def _is_number(word):
    try:
        float(word)
        return True
    except ValueError:
        return False


def _location(vertex):
    if vertex is None:
        raise Unwalkable("an edge without its vertices")
    point = vertex.pointer("point")
    numbers = point.numbers() if point is not None else []
    if len(numbers) < 3:
        raise Unwalkable("a vertex without its point")
    return Vec3(numbers[:3])


def _edge_path(edge):
    vertices = edge.pointers("vertex")
    if len(vertices) != 2:
        raise Unwalkable("an edge without its two vertices")
    start, end = (_location(vertex) for vertex in vertices)
    # From tolerant modelling on, each vertex is followed by its parameter on the edge.
    fields = edge.fields
    parameters = [fields[index + 1][1] if index + 1 < len(fields) and fields[index + 1][0] == "num" else None
                  for index, (what, value) in enumerate(fields)
                  if what == "ptr" and value is not None and value.is_a("vertex")]
    curve = edge.pointer("curve")
    sense = edge.after(curve) if curve is not None else None
    reversed_ = sense is not None and sense[1] is True or sense == ("num", 1.0)
    if curve is None or curve.is_a("straight-curve"):
        return from_vertices([start, end])
    if None not in parameters:
        # The parameters are those of the edge, which runs against its curve when reversed.
        low, high = (-parameters[1], -parameters[0]) if reversed_ else tuple(parameters)
    else:
        low = high = None
    if curve.is_a("ellipse-curve"):
        return _ellipse_path(curve, start, end, low, high, reversed_, vertices[0] is vertices[1])
    # Other curves are drawn through the spline their record holds where its ends meet
    # the edge's vertices, else straight between those.
    points = _spline_points(curve, low, high)
    if points is not None:
        if reversed_:
            points.reverse()
        tolerance = 1e-6 * max(1.0, max(abs(value) for point in points for value in point))
        if points[0].isclose(start, abs_tol=tolerance) and points[-1].isclose(end, abs_tol=tolerance):
            return from_vertices(points)
    return from_vertices([start, end])


def _ellipse_path(curve, start, end, low, high, reversed_, closed):
    numbers = curve.numbers()
    if len(numbers) < 10:
        raise Unwalkable("an ellipse without its axes")
    centre, normal, major, ratio = Vec3(numbers[0:3]), Vec3(numbers[3:6]), Vec3(numbers[6:9]), numbers[9]
    if normal.is_null or major.is_null or not 0 < abs(ratio) <= 1e6:
        raise Unwalkable("an ellipse of null axes")
    ellipse = ConstructionEllipse(centre, major, normal, ratio)
    # The curve runs from the edge's end to its start when the edge runs against it.
    first, last = (end, start) if reversed_ else (start, end)
    arc = _arc(ellipse, low, high) if low is not None else None
    tolerance = 1e-6 * major.magnitude + 1e-9
    if arc is None or not (arc.start_point.isclose(first, abs_tol=tolerance)
                           and arc.end_point.isclose(last, abs_tol=tolerance)):
        # Without parameters, or with parameters that miss the vertices, the vertices
        # tell where the arc starts and ends.
        low, high = ellipse.params_from_vertices([first, last])
        if closed or first.isclose(last):
            high = low + _FULL_TURN
        arc = _arc(ellipse, low, high)
        if arc is None:
            raise Unwalkable("an arc of parameters out of range")
    path = Path(arc.start_point)
    add_ellipse(path, arc, reset=False)
    return path


def _arc(ellipse, low, high):
    """The part of an ellipse between two parameters, None where they are no arc of it."""
    if not (math.isfinite(low) and math.isfinite(high)) or high - low > _FULL_TURN * (1 + 1e-9):
        return None
    while high <= low:
        high += _FULL_TURN
    arc = ellipse.__copy__()
    if high - low >= _FULL_TURN * (1 - 1e-9):
        arc.start_param, arc.end_param = 0.0, _FULL_TURN
    else:
        arc.start_param, arc.end_param = low, high
    return arc


def _spline_points(curve, low, high):
    """Points along the spline that a curve's record holds, between the parameters when
    they fall inside it; None when the record holds none."""
    spline = _held_spline(curve)
    if spline is None:
        return None
    first, last = spline.knots()[0], spline.knots()[-1]
    if low is None or not first - 1e-9 <= low < high <= last + 1e-9:
        low, high = first, last
    step = (high - low) / _SPLINE_SEGMENTS
    points = list(spline.points([low + step * index for index in range(_SPLINE_SEGMENTS)] + [high]))
    if not all(math.isfinite(value) for point in points for value in point):
        return None
    return points


def _held_spline(curve):
    """The approximating spline that a curve's record holds: its degree, knots with their
    multiplicities and control points, with weights for a rational one. None when none."""
    fields = curve.fields
    for index, (what, value) in enumerate(fields):
        if what in ("word", "str") and value in ("nubs", "nurbs"):
            rational = value == "nurbs"
            try:
                return _read_spline(fields, index + 1, rational)
            except (IndexError, TypeError, ValueError, ArithmeticError, const.AcisException):
                return None
    return None


def _read_spline(fields, index, rational):
    def number():
        nonlocal index
        what, value = fields[index]
        index += 1
        if what != "num":
            raise ValueError("expected a number")
        return value

    degree = int(number())
    if fields[index][0] == "word":  # open, closed or periodic
        index += 1
    count = int(number())
    if not 1 <= degree <= 25 or not 2 <= count <= 100000:
        raise ValueError("a spline out of range")
    knots = []
    for _ in range(count):
        value, multiplicity = number(), int(number())
        knots += [value] * multiplicity
    # The format leaves out one knot at each end of the usual vector.
    knots = [knots[0], *knots, knots[-1]]
    size = len(knots) - degree - 1
    points, weights = [], []
    for _ in range(size):
        points.append(Vec3(number(), number(), number()))
        if rational:
            weights.append(number())
    return BSpline(points, order=degree + 1, knots=knots, weights=weights or None)
