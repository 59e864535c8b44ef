"""The paths of 2D polylines with arcs (bulges), as the drawing add-on makes them, made with
plain numbers instead of its vector objects.

The add-on turns every arc of a polyline into an ellipse and then into Bezier curves, one
vector object at a time; a floor plan with a few thousand arcs spends most of its drawing
time there. `add_2d_polyline` below takes the same steps in the same order on floats, so
every point of the path comes out bit for bit as the add-on computes it; `install` puts it
in the add-on's place."""

import math

from ezdxf.math import Vec3
from ezdxf.math import _bezier4p
from ezdxf.path import tools

_isclose = math.isclose
_TAU = math.tau
# The add-on's tolerances: points of a polyline, angles and straight curve segments.
_IS_CLOSE_TOL = 1e-10
_RAD_ABS_TOL = 1e-15
_LINEAR_TOL = 1e-15


def _close(a, b, rel_tol=1e-9, abs_tol=1e-12):
    """Whether two points (x, y) are close, as the add-on's vectors compare them."""
    return _isclose(a[0], b[0], rel_tol=rel_tol, abs_tol=abs_tol) and _isclose(a[1], b[1], rel_tol=rel_tol, abs_tol=abs_tol)


def _curve(points):
    """A cubic curve's four points as the add-on's curve object gives them back: it keeps
    them relative to the first one."""
    (ox, oy) = points[0]
    return ((ox, oy),) + tuple(((x - ox) + ox, (y - oy) + oy) for x, y in points[1:])


def _angle_span(start, end):
    """The counter-clockwise span from `start` to `end`, in radians."""
    if _isclose(start, end, abs_tol=_RAD_ABS_TOL):
        return 0.0
    start %= _TAU
    if _isclose(start, end % _TAU, abs_tol=_RAD_ABS_TOL):
        return _TAU
    if not _isclose(end, _TAU, abs_tol=_RAD_ABS_TOL):
        end %= _TAU
    if end < start:
        end += _TAU
    return end - start


def _arc_curves(p1, p2, bulge):
    """The Bezier curves of the arc from `p1` to `p2` with `bulge`, in the order in which
    the add-on hands them to the path (before it connects them)."""
    (x1, y1), (x2, y2) = p1, p2
    # The arc: its centre, angles and radius.
    signed_radius = math.hypot(x1 - x2, y1 - y2) * (1.0 + (bulge * bulge)) / 4.0 / bulge
    direction = math.atan2(y2 - y1, x2 - x1) + (math.pi / 2 - math.atan(bulge) * 2)
    cx = x1 + math.cos(direction) * signed_radius
    cy = y1 + math.sin(direction) * signed_radius
    if bulge < 0:
        start_angle, end_angle = math.atan2(y2 - cy, x2 - cx), math.atan2(y1 - cy, x1 - cx)
    else:
        start_angle, end_angle = math.atan2(y1 - cy, x1 - cx), math.atan2(y2 - cy, x2 - cx)
    radius = abs(signed_radius)
    # The ellipse of that arc, its angles given in degrees and taken back.
    if _isclose(radius, 0.0, abs_tol=1e-12):
        raise ValueError("Invalid major axis (null vector).")
    start_param = math.radians(math.degrees(start_angle))
    end_param = math.radians(math.degrees(end_angle))
    span = _angle_span(start_param, end_param)
    curves = []
    if abs(span) >= 1e-9:
        start = start_param % _TAU
        end = start + span
        while start > end:
            end += _TAU
        delta = end - start
        if delta <= 0:
            raise ValueError("Delta angle from start- to end angle has to be > 0.")
        count = max(math.ceil(delta / math.pi * 2.0), 1)
        segment = delta / count
        tangent = _bezier4p.TANGENT_FACTOR * math.tan(segment / 4.0)
        angle = start
        ex, ey = math.cos(angle) * 1.0, math.sin(angle) * 1.0
        for _ in range(count):
            sx, sy = ex, ey
            angle += segment
            ex, ey = math.cos(angle) * 1.0, math.sin(angle) * 1.0
            unit = ((sx, sy), (sx + (-sy * tangent), sy + sx * tangent),
                    (ex + ey * tangent, ey + (-ex * tangent)), (ex, ey))
            points = [((cx + radius * px) + 0.0 * py, (cy + 0.0 * px) + radius * py) for px, py in unit]
            curves.append(_curve(points))
    first = curves[0]  # an arc of no span fails here, as it does in the add-on
    if _close(first[0], p2, rel_tol=_IS_CLOSE_TOL, abs_tol=0):
        curves = _reversed(curves)
    return curves


def _reversed(curves):
    return [_curve(curve[::-1]) for curve in reversed(curves)]


def _add_curves(path, curves):
    end = curves[-1][3]
    path_end = path.end
    if _close((path_end.x, path_end.y), end) and _isclose(path_end.z, 0.0, abs_tol=1e-12):
        curves = _reversed(curves)
    for start, control1, control2, end in curves:
        path_end = path.end
        if not (_close((path_end.x, path_end.y), start) and _isclose(path_end.z, 0.0, abs_tol=1e-12)):
            path.line_to(Vec3(start))
        if _close(start, control1, rel_tol=_LINEAR_TOL, abs_tol=0) and _close(end, control2, rel_tol=_LINEAR_TOL, abs_tol=0):
            path.line_to(Vec3(end))
        else:
            path.curve4_to(Vec3(end), Vec3(control1), Vec3(control2))


def add_2d_polyline(path, points, close, ocs, elevation):
    """Adds a 2D polyline, which may have arcs, to an empty path, as the add-on does."""

    def arc_to(p1, p2, bulge):
        if _close(p1, p2, rel_tol=_IS_CLOSE_TOL, abs_tol=0):
            return
        _add_curves(path, _arc_curves(p1, p2, bulge))

    if len(path):
        raise ValueError("Requires an empty path.")
    previous = None
    previous_bulge = 0
    for x, y, bulge in points:
        if abs(bulge) < 1e-6:  # bulges near 0 make the add-on's arcs fail
            bulge = 0
        point = (float(x), float(y))
        if previous is None:
            path.start = Vec3(point)
            previous, previous_bulge = point, bulge
            continue
        if previous_bulge:
            arc_to(previous, point, previous_bulge)
        else:
            path.line_to(Vec3(point))
        previous, previous_bulge = point, bulge
    start, end = path.start, path.end
    if close and not start.isclose(end, rel_tol=_IS_CLOSE_TOL, abs_tol=0):
        if previous_bulge:
            arc_to((end.x, end.y), (start.x, start.y), previous_bulge)
        else:
            path.line_to(start)
    if ocs.transform or elevation:
        path.to_wcs(ocs, elevation)


def install():
    tools.add_2d_polyline = add_2d_polyline
