"""How fast a careful hand follows a line: the speed model shared by the stage times and the
validator's tracer.  Speeds in points per second, radii in points."""
import math

SPEED_STRAIGHT, SPEED_TIGHT = 400.0, 250.0   # straight stretches and the tightest turns
RADIUS_TIGHT, RADIUS_STRAIGHT = 60.0, 160.0  # the speed falls linearly between the two radii


def turning_radius(path, i, reach=6):
    """Radius of the turn at path point i, measured over `reach` points on each side."""
    a, b, c = path[max(0, i - reach)], path[i], path[min(len(path) - 1, i + reach)]
    ab, bc, ac = math.dist(a, b), math.dist(b, c), math.dist(a, c)
    cross = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
    if cross < 1e-9:
        return float("inf")
    return ab * bc * ac / (2.0 * cross)


def hand_speed(radius):
    if radius <= RADIUS_TIGHT:
        return SPEED_TIGHT
    if radius >= RADIUS_STRAIGHT:
        return SPEED_STRAIGHT
    f = (radius - RADIUS_TIGHT) / (RADIUS_STRAIGHT - RADIUS_TIGHT)
    return SPEED_TIGHT + f * (SPEED_STRAIGHT - SPEED_TIGHT)


def hand_time(path):
    """Seconds the hand takes along `path` (a dense polyline): each piece at the speed its turn allows."""
    return sum(math.dist(a, b) / hand_speed(turning_radius(path, i)) for i, (a, b) in enumerate(zip(path, path[1:])))
