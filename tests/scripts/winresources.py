"""Checks the resources that windres built into a PE file, as raw resources
pulled out with wrestool: the icon group, its icon images (one per size) and
the version record. Also checks that the desktop PNGs in app/icons are the
same pictures.

usage: winresources.py RESOURCE_DIR ICONS_DIR SIZE... (largest first)
RESOURCE_DIR holds group.bin (the raw icon group), icon-<id>.bin (the raw
icon images) and version.bin (the raw version record).
Prints every fault it finds and exits 1 if there is one.
"""

import struct
import sys
import zlib
from pathlib import Path


def icon_layout(size):
    """size, encoding, transparent rows at the top and at the bottom: Windows
    takes a 256 picture as PNG, smaller ones as bitmaps; the water band is
    221 rows of 256 (rows 17 to 237), scaled and rounded half up, centred with
    the odd row at the bottom."""
    band = int(size * 221 / 256 + 0.5)
    top = (size - band) // 2
    return (size, "png" if size == 256 else "dib", top, size - band - top)


ICONS = [icon_layout(int(size)) for size in sys.argv[3:]]

STRINGS = {
    "CompanyName": "",
    "FileDescription": "",
    "FileVersion": "0.0.0.0",
    "LegalCopyright": "",
    "OriginalFilename": "Sealume.scr",
    "ProductName": "Sealume",
    "ProductVersion": "0.0.0.0",
}

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

faults = []


def expect(condition, message):
    if not condition:
        faults.append(message)
    return condition


def decode_png(data):
    """Returns (width, height, colour type, bit depth, rows of RGBA tuples)
    for a non-interlaced 8-bit RGBA PNG; the rows are None for other kinds."""
    pos = len(PNG_SIGNATURE)
    header = None
    compressed = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        return width, height, colour, depth, None
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, colour, depth, rows


def decode_dib(data, size, name):
    """Returns rows of RGBA tuples, top row first, from a 32-bit icon bitmap,
    after checking its header and that the AND mask marks exactly the
    transparent pixels."""
    (header_size, width, height, planes, bits, compression) = struct.unpack("<IiiHHI", data[:20])
    expect(header_size == 40, f"{name}: header size {header_size}, want 40 (BITMAPINFOHEADER)")
    expect((width, height) == (size, 2 * size),
           f"{name}: bitmap {width}x{height}, want {size}x{2 * size} (colour rows and mask rows)")
    expect(planes == 1 and bits == 32, f"{name}: {planes} planes of {bits} bits, want 1 of 32")
    expect(compression == 0, f"{name}: compression {compression}, want BI_RGB")
    colour_bytes = size * size * 4
    mask_stride = (size + 31) // 32 * 4
    expect(len(data) == 40 + colour_bytes + mask_stride * size,
           f"{name}: {len(data)} bytes, want {40 + colour_bytes + mask_stride * size}")
    rows = []
    disagreements = 0
    for y in range(size):  # bottom row first in the file
        line = data[40 + y * size * 4:40 + (y + 1) * size * 4]
        mask = data[40 + colour_bytes + y * mask_stride:40 + colour_bytes + (y + 1) * mask_stride]
        row = []
        for x in range(size):
            b, g, r, a = line[x * 4:x * 4 + 4]
            masked = bool(mask[x // 8] & (0x80 >> (x % 8)))
            disagreements += masked != (a == 0)
            row.append((r, g, b, a))
        rows.insert(0, row)
    expect(disagreements == 0, f"{name}: AND mask and alpha disagree at {disagreements} pixels")
    return rows


def check_picture(rows, size, top, bottom, name):
    alphas = [pixel[3] for row in rows for pixel in row]
    partial = sum(1 for a in alphas if a not in (0, 255))
    expect(partial == 0, f"{name}: {partial} partly transparent pixels")
    clear = [y for y, row in enumerate(rows) if all(pixel[3] == 0 for pixel in row)]
    opaque = [y for y, row in enumerate(rows) if all(pixel[3] == 255 for pixel in row)]
    want_clear = list(range(top)) + list(range(size - bottom, size))
    expect(clear == want_clear, f"{name}: fully transparent rows {clear}, want {want_clear}")
    expect(opaque == list(range(top, size - bottom)),
           f"{name}: fully opaque rows {opaque}, want {top} to {size - bottom - 1}")


def check_sea(rows, name, foam_wanted):
    """The picture is blue-grey water, dark troughs and lit crests, not a dark
    blur; at full size some of the crests are white foam."""
    opaque = [pixel for row in rows for pixel in row if pixel[3] == 255]
    red = sum(p[0] for p in opaque) / len(opaque)
    blue = sum(p[2] for p in opaque) / len(opaque)
    luma = sorted(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] for p in opaque)
    dark, lit = luma[len(luma) // 10], luma[len(luma) * 9 // 10]
    foam = sum(1 for p in opaque if min(p[:3]) >= 170)
    print(f"{name}: mean red {red:.0f}, mean blue {blue:.0f}, luma 10% {dark:.0f}, 90% {lit:.0f}, "
          f"{foam} foam pixels")
    expect(blue > red + 15, f"{name}: not blue-grey (mean red {red:.0f}, blue {blue:.0f})")
    expect(dark <= 40, f"{name}: no dark water (10% of the pixels are below luma {dark:.0f})")
    expect(lit >= 100, f"{name}: no lit crests (90% of the pixels are below luma {lit:.0f})")
    expect(foam >= foam_wanted, f"{name}: {foam} near-white pixels, want {foam_wanted} or more")


def check_icons(resources, icons_dir):
    group = (resources / "group.bin").read_bytes()
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    expect((reserved, kind, count) == (0, 1, len(ICONS)),
           f"icon group header {reserved}, {kind}, {count}; want 0, 1, {len(ICONS)}")
    expect(len(group) == 6 + 14 * count, f"icon group is {len(group)} bytes for {count} entries")
    for index, (size, encoding, top, bottom) in enumerate(ICONS[:count]):
        name = f"entry {index + 1} ({size}x{size})"
        width, height, colours, reserved, planes, bits, length, ident = struct.unpack(
            "<BBBBHHIH", group[6 + 14 * index:6 + 14 * (index + 1)])
        expect((width, height) == (size % 256, size % 256),
               f"{name}: group entry says {width}x{height}, want {size % 256}x{size % 256}")
        expect((colours, reserved, planes, bits) == (0, 0, 1, 32),
               f"{name}: colours {colours}, reserved {reserved}, planes {planes}, bits {bits}; "
               "want 0, 0, 1, 32")
        expect(ident == index + 1, f"{name}: icon image id {ident}, want {index + 1}")
        path = resources / f"icon-{ident}.bin"
        if not expect(path.exists(), f"{name}: no icon resource {ident}"):
            continue
        data = path.read_bytes()
        expect(len(data) == length, f"{name}: group entry says {length} bytes, the image has {len(data)}")

        is_png = data.startswith(PNG_SIGNATURE)
        if not expect(is_png == (encoding == "png"),
                      f"{name}: encoded as {'PNG' if is_png else 'bitmap'}, want {encoding.upper()}"):
            continue
        if is_png:
            png_width, png_height, colour, depth, rows = decode_png(data)
            expect((png_width, png_height) == (size, size), f"{name}: PNG is {png_width}x{png_height}")
            if not expect(rows is not None,
                          f"{name}: PNG colour type {colour}, depth {depth}; want RGBA (6), 8 bits"):
                continue
        else:
            rows = decode_dib(data, size, name)
        check_picture(rows, size, top, bottom, name)
        if size == 256:
            check_sea(rows, name, foam_wanted=60)
        elif size == 32:
            check_sea(rows, name, foam_wanted=0)

        desktop = icons_dir / f"sealume-{size}.png"
        if expect(desktop.exists(), f"{desktop} is missing"):
            _, _, _, _, desktop_rows = decode_png(desktop.read_bytes())
            expect(desktop_rows == rows, f"{desktop} is not the picture of {name}")


def parse_version_node(data, pos):
    """Returns (key, value bytes, value type, children, end) of the
    VS_VERSIONINFO-style node at pos."""
    length, value_length, kind = struct.unpack("<HHH", data[pos:pos + 6])
    end = pos + length
    key_end = pos + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[pos + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[cursor:cursor + value_bytes]
    cursor = (cursor + value_bytes + 3) & ~3
    children = []
    while cursor < end:
        child = parse_version_node(data, cursor)
        children.append(child)
        cursor = (child[4] + 3) & ~3
    return key, value, kind, children, end


def check_version(resources):
    data = (resources / "version.bin").read_bytes()
    key, value, _, children, _ = parse_version_node(data, 0)
    expect(key == "VS_VERSION_INFO", f"version record key {key!r}")
    if not expect(len(value) == 52, f"fixed version part is {len(value)} bytes, want 52"):
        return
    fields = struct.unpack("<13I", value)
    names = ["signature", "structure version", "file version (high)", "file version (low)",
             "product version (high)", "product version (low)", "file flags mask", "file flags",
             "file OS", "file type", "file subtype", "file date (high)", "file date (low)"]
    wanted = [0xFEEF04BD, 0x10000, 0, 0, 0, 0, 0x3F, 0, 0x4, 0x1, 0, 0, 0]
    for field, got, want in zip(names, fields, wanted):
        expect(got == want, f"version record {field} is {got:#x}, want {want:#x}")

    blocks = {child[0]: child for child in children}
    expect(sorted(blocks) == ["StringFileInfo", "VarFileInfo"],
           f"version record blocks {sorted(blocks)}, want StringFileInfo and VarFileInfo")
    if "StringFileInfo" in blocks:
        tables = blocks["StringFileInfo"][3]
        expect([table[0] for table in tables] == ["040904b0"],
               f"string tables {[table[0] for table in tables]}, want ['040904b0']")
        for table in tables[:1]:
            strings = {entry[0]: entry[1].decode("utf-16-le").rstrip("\0") for entry in table[3]}
            expect(strings == STRINGS, f"version strings {strings}, want {STRINGS}")
    if "VarFileInfo" in blocks:
        variables = {entry[0]: entry[1] for entry in blocks["VarFileInfo"][3]}
        translation = variables.get("Translation", b"")
        expect(list(variables) == ["Translation"], f"VarFileInfo holds {list(variables)}")
        expect(translation == struct.pack("<HH", 0x0409, 0x04B0),
               f"translation {translation.hex()}, want language 0x0409, code page 0x04B0")


def main():
    resources, icons_dir = Path(sys.argv[1]), Path(sys.argv[2])
    check_icons(resources, icons_dir)
    check_version(resources)
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
