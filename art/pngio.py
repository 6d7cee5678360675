"""Minimal PNG reading and writing with the standard library only.

Reading checks the signature, every chunk's CRC, the header fields and the
inflated image size; `decode` also undoes the row filters and returns RGBA
rows.  Writing emits 8-bit RGBA with filter 0, which keeps the sparse line
images tiny and lets the validator read them quickly.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


class PngInfo:
    def __init__(self, width, height, depth, color_type, raw, palette, trns):
        self.width = width
        self.height = height
        self.depth = depth
        self.color_type = color_type
        self.raw = raw
        self.palette = palette
        self.trns = trns


def read_info(data):
    """Parses and inflates a PNG; raises PngError on any structural fault."""
    if data[:8] != SIGNATURE:
        raise PngError("bad signature")
    pos = 8
    header = None
    idat = []
    palette = None
    trns = None
    seen_end = False
    while pos < len(data):
        if pos + 8 > len(data):
            raise PngError("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise PngError("truncated chunk %r" % kind)
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise PngError("CRC mismatch in chunk %r" % kind)
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            seen_end = True
            break
    if header is None:
        raise PngError("no IHDR chunk")
    if not seen_end:
        raise PngError("no IEND chunk")
    width, height, depth, color_type, compression, filt, interlace = header
    if width == 0 or height == 0:
        raise PngError("empty image")
    if color_type not in CHANNELS or compression != 0 or filt != 0:
        raise PngError("unsupported header")
    if interlace != 0:
        raise PngError("interlaced images are not used by the game")
    if depth != 8:
        raise PngError("only 8-bit images are used by the game (depth %d)" % depth)
    if color_type == 3 and palette is None:
        raise PngError("palette image without PLTE")
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as exc:
        raise PngError("image data does not inflate: %s" % exc)
    stride = width * CHANNELS[color_type]
    if len(raw) != height * (stride + 1):
        raise PngError("image data holds %d bytes, expected %d" % (len(raw), height * (stride + 1)))
    for row in range(height):
        if raw[row * (stride + 1)] > 4:
            raise PngError("row %d has unknown filter %d" % (row, raw[row * (stride + 1)]))
    return PngInfo(width, height, depth, color_type, raw, palette, trns)


def _unfilter(info):
    bpp = CHANNELS[info.color_type]
    stride = info.width * bpp
    raw = info.raw
    rows = []
    prev = bytearray(stride)
    for y in range(info.height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        prev = line
    return rows


def decode(data):
    """Returns (width, height, rows) with each row a bytearray of RGBA."""
    info = read_info(data)
    rows = _unfilter(info)
    out = []
    for line in rows:
        if info.color_type == 6:
            out.append(line)
            continue
        rgba = bytearray(info.width * 4)
        for x in range(info.width):
            if info.color_type == 0:
                g = line[x]
                px = (g, g, g, 255)
            elif info.color_type == 4:
                g = line[2 * x]
                px = (g, g, g, line[2 * x + 1])
            elif info.color_type == 2:
                px = (line[3 * x], line[3 * x + 1], line[3 * x + 2], 255)
            else:
                idx = line[x]
                if 3 * idx + 2 >= len(info.palette):
                    raise PngError("palette index out of range")
                alpha = info.trns[idx] if info.trns and idx < len(info.trns) else 255
                px = (info.palette[3 * idx], info.palette[3 * idx + 1], info.palette[3 * idx + 2], alpha)
            rgba[4 * x:4 * x + 4] = bytes(px)
        out.append(rgba)
    return info.width, info.height, out


def alpha_rows(data):
    """Alpha channel of every row (bytes of length width)."""
    width, height, rows = decode(data)
    return width, height, [bytes(r[3::4]) for r in rows]


def encode_rgba(width, height, rows, level=9):
    """Writes RGBA rows (each 4*width bytes) as a PNG with filter 0."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


def size_of(data):
    if data[:8] != SIGNATURE or data[12:16] != b"IHDR":
        raise PngError("not a PNG")
    return struct.unpack(">II", data[16:24])
