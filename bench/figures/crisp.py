#!/usr/bin/env python3
"""Tells a drawing made at the device's resolution from one enlarged.

    /usr/bin/python3 bench/figures/crisp.py SCREENSHOT.png SCALE X Y W H

Columns: for each phase of the column position (x mod 3 at 1.5, x mod 2 otherwise), the share
of the region's columns that repeat the column before them; an enlargement repeats at one
phase always. Blocks: of the 2 x 2 blocks that touch an edge, the share that are one colour,
with the blocks' grid at either phase; a 2 x enlargement makes every block at one phase
uniform. (Lines and fills drawn from logical coordinates fall on the logical pixels' edges at
any scale, so a drawing of them leans to one phase too; text and pictures should not.)"""
import sys
import numpy as np
from PIL import Image

def main():
    path, scale = sys.argv[1], float(sys.argv[2])
    x, y, w, h = map(int, sys.argv[3:7])
    a = np.asarray(Image.open(path).convert("RGB"), dtype=np.int32)[y:y + h, x:x + w]
    px = (a[..., 0] << 16) | (a[..., 1] << 8) | a[..., 2]
    period = 3 if abs(scale - 1.5) < 0.01 else 2
    rep = np.all(px[:, 1:] == px[:, :-1], axis=0)  # column i+1 repeats column i
    cols = np.arange(1, w) + x
    shares = [rep[(cols % period) == p].mean() * 100 for p in range(period)]
    print("column repeats by phase (x mod %d): %s" % (period, " / ".join("%.0f%%" % s for s in shares)))
    out = []
    for p in range(2):
        b = px[p:, p:]
        hh, ww = (b.shape[0] // 2) * 2, (b.shape[1] // 2) * 2
        b = b[:hh, :ww]
        q = b.reshape(hh // 2, 2, ww // 2, 2).transpose(0, 2, 1, 3).reshape(hh // 2, ww // 2, 4)
        uniform = np.all(q == q[..., :1], axis=2)
        # touching an edge: a neighbour block differs in colour or the block is mixed
        first = q[..., 0]
        edge = ~uniform.copy()
        edge[:, 1:] |= first[:, 1:] != first[:, :-1]
        edge[:, :-1] |= first[:, 1:] != first[:, :-1]
        edge[1:, :] |= first[1:, :] != first[:-1, :]
        edge[:-1, :] |= first[1:, :] != first[:-1, :]
        out.append(uniform[edge].mean() * 100 if edge.any() else 0)
    print("uniform 2x2 blocks on edges by phase (0, 1): %.0f%% / %.0f%%" % tuple(out))

main()
