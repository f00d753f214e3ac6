"""A small PNG reader and writer in plain Python (zlib and the five row filters), enough for the
game's own screenshots: 8 bits a channel, RGB or RGBA, not interlaced. Pixels are kept as RGB rows
(bytearrays of 3 bytes a pixel)."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Image:
    def __init__(self, width, height, rows=None, fill=(255, 255, 255)):
        self.width, self.height = width, height
        self.rows = rows if rows is not None else [bytearray(bytes(fill) * width) for _ in range(height)]

    def paste(self, other, x, y):
        for j, row in enumerate(other.rows):
            if 0 <= y + j < self.height:
                self.rows[y + j][3 * x:3 * (x + other.width)] = row
        return self

    def fill(self, x, y, w, h, colour):
        for j in range(y, y + h):
            self.rows[j][3 * x:3 * (x + w)] = bytes(colour) * w
        return self

    def half(self):
        """Halved in both directions, each pixel the mean of four."""
        w, h = self.width // 2, self.height // 2
        out = []
        for j in range(h):
            a, b = self.rows[2 * j], self.rows[2 * j + 1]
            row = bytearray(3 * w)
            for i in range(w):
                k = 6 * i
                for c in range(3):
                    row[3 * i + c] = (a[k + c] + a[k + 3 + c] + b[k + c] + b[k + 3 + c] + 2) >> 2
            out.append(row)
        return Image(w, h, out)


def _chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path, crop=None):
    """The picture in a file, or only the rectangle crop = (x, y, w, h) of it (faster: rows below it
    and columns right of it are never unfiltered)."""
    with open(path, "rb") as f:
        data = f.read()
    idat = bytearray()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB or RGBA pictures, not interlaced" % path)
        elif kind == b"IDAT":
            idat += body
    bpp = 3 if colour == 2 else 4
    x0, y0, w, h = crop if crop else (0, 0, width, height)
    if x0 < 0 or y0 < 0 or x0 + w > width or y0 + h > height:
        raise ValueError("%s: the crop lies outside the picture" % path)
    raw = zlib.decompress(bytes(idat))
    stride = width * bpp
    used = (x0 + w) * bpp  # every filter looks only left and up: the columns right of the crop are not needed
    prev = bytearray(used)
    rows = []
    for j in range(y0 + h):
        start = j * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + used])
        if kind == 1:
            for i in range(bpp, used):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif kind == 3:
            for i in range(used):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(used):
                if i >= bpp:
                    row[i] = (row[i] + _paeth(row[i - bpp], prev[i], prev[i - bpp])) & 255
                else:
                    row[i] = (row[i] + prev[i]) & 255
        elif kind != 0:
            raise ValueError("%s: unknown row filter %d" % (path, kind))
        prev = row
        if j >= y0:
            px = row[x0 * bpp:]
            if bpp == 4:
                px = bytearray(b for i, b in enumerate(px) if i % 4 != 3)
            rows.append(px)
    return Image(w, h, rows)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def _up(row, prev):
    return bytes((a - b) & 255 for a, b in zip(row, prev))


def write(path, image):
    """An RGB PNG; each row filtered with none or up, whichever packs smaller."""
    raw = bytearray()
    prev = bytes(3 * image.width)
    for row in image.rows:
        up = _up(row, prev)
        # the row with fewer distinct non-zero bytes packs better as a rule
        if sum(1 for b in up if b) < sum(1 for b in row if b):
            raw += b"\x02" + up
        else:
            raw += b"\x00" + bytes(row)
        prev = row
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
