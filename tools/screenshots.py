#!/usr/bin/python3
"""Draws the README's pictures of the real program as PNG files.

tools/capture_screens runs build/vantrel on a pseudo-terminal read by a real
terminal emulator and writes each screen's cells; this draws them with the
standard 16-colour text palette.
Usage: tools/screenshots.py CAPTURE_TOOL BINARY OUTDIR
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
# Terminal colour index -> RGB, as a text-mode display shows them.
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
CELL_W, CELL_H = 10, 20


def draw(cells_path, png_path):
    font = ImageFont.truetype(FONT, 16)
    image = Image.new("RGB", (80 * CELL_W, 25 * CELL_H))
    pen = ImageDraw.Draw(image)
    with open(cells_path) as cells:
        for r, line in enumerate(cells):
            for c, cell in enumerate(line.split()):
                code, fg, bg = cell.split(",")
                glyph = chr(int(code, 16))
                fg, bg = PALETTE[int(fg) % 16], PALETTE[int(bg) % 16]
                x, y = c * CELL_W, r * CELL_H
                pen.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=bg)
                # Block characters are drawn as blocks, so that they meet.
                if glyph == "\u2588":
                    pen.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
                elif glyph == "\u2584":
                    pen.rectangle([x, y + CELL_H // 2, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
                elif glyph == "\u2580":
                    pen.rectangle([x, y, x + CELL_W - 1, y + CELL_H // 2 - 1], fill=fg)
                elif glyph != " ":
                    pen.text((x, y + 1), glyph, font=font, fill=fg)
    image.save(png_path)


def main():
    capture, binary, outdir = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([capture, binary, scratch], check=True)
        for name in ("title", "options-menu", "play", "edit"):
            draw(os.path.join(scratch, name + ".cells"), os.path.join(outdir, name + ".png"))


if __name__ == "__main__":
    main()
