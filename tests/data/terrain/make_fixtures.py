#!/usr/bin/env python3
# Writes the terrain block fixtures of the render terrain tests: small
# documents in the serialiser's XML text form, whose raw "Data" blocks are
# "CDATA[", the byte count as 4 little-endian bytes, the bytes and "]".
import struct


def raw(data):
    return b"<Data>CDATA[" + struct.pack("<I", len(data)) + data + b"]</Data>"


def element(name, *children):
    return b"<" + name.encode() + b">" + b"".join(children) + b"</" + name.encode() + b">"


def text(name, value):
    return element(name, str(value).encode())


def heights(width, values):
    return element("HeightMap", text("Width", width), raw(struct.pack("<%df" % len(values), *values)))


def alpha(width, values):
    children = [text("Width", width)]
    if width > 0:
        children.append(raw(bytes(values)))
    return element("AlphaMap", *children)


def layer(texture, width, values):
    return element("TexIndexData", text("TextureIndex", texture), alpha(width, values))


def chunk(resolution, flags, height_values=None, layers=(), height_width=None):
    children = [text("VertexResolution", resolution), text("Flags", flags)]
    if height_values is not None:
        n = height_width if height_width is not None else (1 << resolution) + 1
        children.append(heights(n, height_values))
    children.extend(layers)
    return element("Element", *children)


def terrain(*children):
    return element("Terrain", *children)


def write(name, data):
    with open(name, "wb") as out:
        out.write(data)


# Version 3, 2 x 2 chunks (32 x 32 tiles, no border): chunk 0 at resolution 2
# with two layers, chunk 1 without mesh, chunks 2 and 3 at resolution 0.
res2 = [float(i) * 0.5 for i in range(25)]
write("version3.ter", terrain(
    text("Version", 3), text("TileCountX", 32), text("TileCountZ", 32), text("TileCount", 0),
    element("ChunkMap", text("Width", 2), text("Height", 2),
            chunk(2, 5, res2, [layer(3, 17, [i % 256 for i in range(289)]), layer(9, 17, [200] * 289)]),
            chunk(-1, 0x40),
            chunk(0, 0, [1.0, 2.0, 3.0, 4.0]),
            chunk(0, 1, [-1.0, -2.0, -3.0, -4.0]))))

# Version 0: TileCount 32, a 33 x 33 height map, a 2 x 2 chunk map of empty chunks.
top = [float(r * 100 + c) for r in range(33) for c in range(33)]
write("version0.ter", terrain(
    text("TileCount", 32), heights(33, top),
    element("ChunkMap", text("Width", 2), text("Height", 2), chunk(-1, 0), chunk(-1, 0), chunk(-1, 0), chunk(-1, 0))))

# Bad chunks: in each, chunk 1 is bad, chunk 2 is good (at resolution 1),
# and a "Trailer" element follows the chunk map.
flat2 = [0.0] * 9


def bad(name, bad_chunk, width=3):
    write(name, terrain(
        text("Version", 3), text("TileCountX", 16 * width), text("TileCountZ", 16), text("TileCount", 0),
        element("ChunkMap", text("Width", width), text("Height", 1),
                chunk(1, 0, [7.0] * 9), bad_chunk, chunk(1, 0, [9.0] * 9)),
        text("Trailer", 1)))


bad("bad_resolution.ter", chunk(7, 0))
bad("bad_heightwidth.ter", chunk(3, 0, [0.0] * 100, height_width=10))
bad("bad_alpha16.ter", chunk(1, 0, flat2, [layer(2, 16, [1] * 256)]))
bad("alpha0.ter", chunk(1, 0, flat2, [layer(2, 0, [])]))
write("bad_chunkmap.ter", terrain(
    text("Version", 3), text("TileCountX", 16), text("TileCountZ", 16), text("TileCount", 0),
    element("ChunkMap", text("Width", -3), text("Height", 1), chunk(1, 0, flat2))))
