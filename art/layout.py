"""Where the game places the customer's images, in design points (y up).

Every customer image is drawn on a canvas of the size below and composed at
the centre C = (W/2, H/2) of the window plus the offset given here.  The
values mirror the game's placement so that art, validator and contact sheets
agree on one geometry.
"""
PHONE = (720, 1280)
TABLET = (960, 1280)

# (width, height) of each canvas and its centre offset from C.
BODY_SIZE = (720, 720)
BODY_OFFSET = (0, -640)
FACE_BG_SIZE = (620, 880)    # wide enough for the scalp under the whole crown
FACE_BG_OFFSET = (0, 33)
HAIR_SIZE = (600, 500)
HAIR_OFFSET = (0, 180)
FACE_SIZE = (440, 680)
FACE_OFFSET = (0, -236)
FACE_OUCH_OFFSET = (0, -215)
FACE_BG_OUCH_SIZE = (480, 560)
FACE_BG_OUCH_OFFSET = (0, -139)
THUMB_SIZE = (170, 200)
THUMB_POS = (79, 268)          # absolute, where the thumbs-up settles

# Haircut-line rules used by the game.
GRID = 5                       # sampling step of the line image, pixels
STAMP = 35.0                   # side of the clipper's cutting square
STAMP_STEP = 4.0               # distance between stamps along a drag
MISSION_SIZE_EARLY = 50.0      # stages 1..10
MISSION_SIZE_LATE = 45.0       # stage 11 on
LINE_WIDTH = 16.0              # full width of the line images (outline included), pixels
LINE_OUTLINE = 4.0             # the dark outline on each side of the white core, pixels
LINE_COLOR = (192, 18, 72)     # the game's tint of the line
HAIR_STRAND_GREY = 240         # the hair image's darkest fill (its strands); lighter is white, darker its outline
LINE_FADE_IN = 0.5             # seconds the new line fades in with touches locked while the clock runs


def centre(window):
    return (window[0] / 2.0, window[1] / 2.0)


def world_of_canvas_px(window, size, offset, px, py):
    """World point of canvas pixel coordinates (x right, y down)."""
    cx, cy = centre(window)
    return (cx + offset[0] - size[0] / 2.0 + px, cy + offset[1] + size[1] / 2.0 - py)


def canvas_px_of_world(window, size, offset, wx, wy):
    cx, cy = centre(window)
    return (wx - (cx + offset[0] - size[0] / 2.0), (cy + offset[1] + size[1] / 2.0) - wy)


def canvas_origin(window, size, offset):
    """World position (x, y up) of a canvas's top-left corner when it is placed by its centre."""
    cx, cy = centre(window)
    return (cx + offset[0] - size[0] / 2.0, cy + offset[1] + size[1] / 2.0)


def phone_px(size, offset, wx, wy):
    """Canvas pixel of a world point on the phone window (art is drawn for it)."""
    return canvas_px_of_world(PHONE, size, offset, wx, wy)


def mission_limit(stage):
    size = MISSION_SIZE_EARLY if stage < 11 else MISSION_SIZE_LATE
    return (STAMP + size) / 2.0
