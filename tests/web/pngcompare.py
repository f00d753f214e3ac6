"""How far two pictures of the same moment are apart when looked at loosely, and a PNG file's size."""
import struct

# Mean difference (0..255) of the pictures' 32x18 grids of average colours that still counts as
# the same screen: animations, antialiasing and a browser's rasteriser move it a little; another
# screen, a missing picture or a blank canvas moves it far.
LOOSE_LIMIT = 14.0
GRID_W, GRID_H = 32, 18


def _chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + n]
        at += 12 + n


def size(path):
    with open(path, "rb") as f:
        data = f.read()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise ValueError(f"{path}: no header")


# Draws a picture into a grid of average colours: run in a blank browser page, whose image decoder
# and scaler are quick where a PNG decoder in Python would be slow.
GRID_SCRIPT = """
(async function(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  const c = document.createElement('canvas');
  c.width = %d; c.height = %d;
  const g = c.getContext('2d');
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  g.drawImage(image, 0, 0, c.width, c.height);
  return Array.from(g.getImageData(0, 0, c.width, c.height).data);
})
""" % (GRID_W, GRID_H)


def difference_of_grids(a, b):
    """Mean absolute difference of the colour channels (alpha left out) of two RGBA grids."""
    diffs = [abs(p - q) for i, (p, q) in enumerate(zip(a, b)) if i % 4 != 3]
    return sum(diffs) / len(diffs)
