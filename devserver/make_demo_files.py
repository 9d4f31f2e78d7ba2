#!/usr/bin/python3
"""Draws the demo file server's pictures and the demo PDF into devserver/files.

Run it again after changing the list; the outputs are committed so the demo
needs no drawing step. Plain zlib PNG and a hand-built PDF, no image library.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "files")
SIZE = 96

# One picture per demo account (the UserPic of the seed), each its own colour.
AVATARS = {
    "u1001.png": (0x23, 0x51, 0xAA),
    "u1002.png": (0x2D, 0x86, 0x2D),
    "u1003.png": (0xB8, 0x2E, 0x8A),
    "u1004.png": (0xE0, 0x7A, 0x10),
    "u1005.png": (0x5E, 0x35, 0xB1),
    "u1006.png": (0x00, 0x83, 0x8F),
    "u1007.png": (0x6D, 0x4C, 0x41),
    "u1008.png": (0xC6, 0x28, 0x28),
}


def png(path, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def lighter(colour, amount=0.75):
    return tuple(int(c + (255 - c) * amount) for c in colour)


def avatar(colour):
    light = lighter(colour)

    def pixel(x, y):
        head = (x - 48) ** 2 + (y - 36) ** 2 <= 17 ** 2
        shoulders = y >= 62 and (x - 48) ** 2 + (y - 98) ** 2 <= 36 ** 2
        return light if head or shoulders else colour
    return pixel


def school_logo(x, y):
    blue, white, gold = (0x1E, 0x4D, 0x8C), (0xFF, 0xFF, 0xFF), (0xF2, 0xB1, 0x34)
    roof = 14 <= y <= 40 and abs(x - 48) <= (y - 14) * 1.4
    walls = 40 < y <= 78 and 20 <= x <= 76
    door = 56 <= y <= 78 and 42 <= x <= 54
    if door:
        return gold
    return white if roof or walls else blue


def sport_banner(x, y):
    # The sports day announcement's picture: a sun over a green field with a ball.
    sky, sun, grass, ball = (0x8E, 0xC9, 0xF0), (0xFF, 0xC8, 0x2E), (0x3C, 0x9A, 0x3C), (0xFF, 0xFF, 0xFF)
    if (x - 70) ** 2 + (y - 22) ** 2 <= 11 ** 2:
        return sun
    if (x - 34) ** 2 + (y - 70) ** 2 <= 9 ** 2:
        return ball
    return grass if y >= 58 else sky


def triangle(x, y):
    # An exam question's figure: a right triangle on squared paper.
    paper, line, fill = (0xFF, 0xFF, 0xFF), (0xC8, 0xD8, 0xE8), (0x2E, 0x6F, 0xB8)
    if 16 <= x <= 80 and 16 <= y <= 80 and x - 16 <= y - 16:
        return fill
    return line if x % 12 == 0 or y % 12 == 0 else paper


def shape(kind):
    # The options' pictures: a circle, a square or a star-like diamond.
    ground, colour = (0xFA, 0xF6, 0xEE), (0xC0, 0x39, 0x2B)

    def pixel(x, y):
        inside = {
            "circle": (x - 48) ** 2 + (y - 48) ** 2 <= 30 ** 2,
            "square": 20 <= x <= 76 and 20 <= y <= 76,
            "diamond": abs(x - 48) + abs(y - 48) <= 34,
        }[kind]
        return colour if inside else ground
    return pixel


def video_cover(colour):
    # A video course's cover: a white play sign on the course's colour.
    light = lighter(colour)

    def pixel(x, y):
        play = 34 <= x <= 72 and abs(y - 44) <= (72 - x) * 0.6
        return (0xFF, 0xFF, 0xFF) if play else (light if y >= 84 else colour)
    return pixel


# The covers of the demo video courses (the Cover of the seed).
COVERS = {
    "Cover-601.png": (0x23, 0x51, 0xAA),
    "Cover-602.png": (0x2D, 0x86, 0x2D),
    "Cover-603.png": (0x8E, 0x24, 0xAA),
}


def pdf(path, lines):
    text = "BT /F1 18 Tf 72 760 Td 24 TL " + " ".join(f"({line}) '" for line in lines) + " ET"
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        f"<< /Length {len(text)} >>\nstream\n{text}\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{body}\nendobj\n".encode("ascii")
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("ascii")
    out += "".join(f"{o:010d} 00000 n \n" for o in offsets).encode("ascii")
    out += (f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode("ascii")
    with open(path, "wb") as f:
        f.write(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, colour in AVATARS.items():
        png(os.path.join(OUT, name), avatar(colour))
    for name, colour in COVERS.items():
        png(os.path.join(OUT, name), video_cover(colour))
    png(os.path.join(OUT, "schl1-logo.png"), school_logo)
    png(os.path.join(OUT, "Event-sport.png"), sport_banner)
    pdf(os.path.join(OUT, "Attach-demo.pdf"),
        ["Kelvo demo school", "Homework sheet: chapter 3, exercises 1 to 5.",
         "Hand in by next week."])
    # The demo exams' pictures and the answer-key exam's question sheet.
    png(os.path.join(OUT, "Exm-7001-triangle.png"), triangle)
    for kind in ("circle", "square", "diamond"):
        png(os.path.join(OUT, f"Exm-7002-{kind}.png"), shape(kind))
    pdf(os.path.join(OUT, "Exm-7004-sheet.pdf"),
        ["Kelvo demo school", "Science quiz: answer sheet with 3 questions.",
         "Mark one option for each question."])


if __name__ == "__main__":
    main()
