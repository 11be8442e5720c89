#!/usr/bin/env python3
"""Finds a window with Qt's own decoration (as under Wayland) in a screenshot.

usage: find_window.py <screenshot> <outer width>
Prints "left top" of the window's outer rectangle: the first row holding a run of the
decoration's colour about that wide (its corners are rounded). Exits 1 when there is none.
"""
import subprocess
import sys

shot, width = sys.argv[1], int(sys.argv[2])
colour = bytes((239, 239, 239))  # the decoration's background, the palette's window colour
w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", shot]).split())
raw = subprocess.check_output(["convert", shot, "-depth", "8", "rgb:-"])
for y in range(h):
    row = raw[y * w * 3:(y + 1) * w * 3]
    x = 0
    while x < w:
        if row[3 * x:3 * x + 3] != colour:
            x += 1
            continue
        start = x
        while x < w and row[3 * x:3 * x + 3] == colour:
            x += 1
        if width - 10 <= x - start <= width:
            print(start - (width - (x - start)) // 2, y)
            sys.exit(0)
sys.exit(1)
