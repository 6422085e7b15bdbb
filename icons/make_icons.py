#!/usr/bin/env python3
"""Draws the Kavrim mark (a white "K" on a violet-to-cyan rounded square) at every size the
package names, with nothing but the standard library, so the icons can be rebuilt anywhere."""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = (124, 58, 237)
BOTTOM = (6, 182, 212)


def coverage(x: float, y: float) -> tuple[float, float]:
    """(inside rounded square, inside the K) for a point in unit coordinates."""
    r = 0.22
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    square = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    stem = 0.30 <= x <= 0.42 and 0.22 <= y <= 0.78
    # Two diagonal arms from the stem's middle: distance to each segment below a half stroke.
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= 0.062 ** 2
    arms = near(0.40, 0.52, 0.70, 0.24) or near(0.44, 0.48, 0.72, 0.77)
    return float(square), float(square and (stem or arms))


def pixels(size: int) -> bytes:
    rows = bytearray()
    samples = 4
    for py in range(size):
        rows.append(0)
        for px in range(size):
            sq = k = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    a, b = coverage((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    sq += a
                    k += b
            sq /= samples * samples
            k /= samples * samples
            t = py / max(size - 1, 1)
            base = [round(TOP[i] * (1 - t) + BOTTOM[i] * t) for i in range(3)]
            mix = k / sq if sq else 0
            color = [round(base[i] * (1 - mix) + 255 * mix) for i in range(3)]
            rows += bytes(color + [round(255 * sq)])
    return bytes(rows)


def png(size: int) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(pixels(size), 9)) + chunk(b'IEND', b'')


def ico(images: list[tuple[int, bytes]]) -> bytes:
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


def icns(entries: list[tuple[bytes, bytes]]) -> bytes:
    body = b''.join(kind + struct.pack('>I', len(data) + 8) + data for kind, data in entries)
    return b'icns' + struct.pack('>I', len(body) + 8) + body


if __name__ == '__main__':
    p32, p128, p256 = png(32), png(128), png(256)
    (HERE / '32x32.png').write_bytes(p32)
    (HERE / '128x128.png').write_bytes(p128)
    (HERE / '128x128@2x.png').write_bytes(p256)
    (HERE / 'icon.ico').write_bytes(ico([(32, p32), (128, p128), (256, p256)]))
    (HERE / 'icon.icns').write_bytes(icns([(b'ic07', p128), (b'ic08', p256)]))
