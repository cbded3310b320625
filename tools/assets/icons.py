#!/usr/bin/python3
"""Renders the game's icon: the rabbit (a posed dump of hase.dae from check_models --dump), drawn
the way the game draws it (banded light, the scaled back-face outline) on a round snowy badge,
as PNGs of the given sizes with a transparent corner.

    icons.py DUMP OUT_DIR SIZE...     writes OUT_DIR/SIZExSIZE/kesto.png

Each size is rendered four times larger and scaled down, so edges are smooth and the outline
keeps its weight at 64 pixels. Same input, same bytes.
"""

import math
import os
import sys

import numpy as np
from PIL import Image

from preview import View, load, outline, raster

SUPERSAMPLE = 4
# Three-quarter view from the front, a little from above, as a player first sees the rabbit.
AZIMUTH, ELEVATION = 28.0, 12.0
BUST = 0.72  # the part of the rabbit's height framed, from the ear tips down
ZOOM = 1.04
SKY_TOP = np.array((0.52, 0.68, 0.88))
SKY_BOTTOM = np.array((0.80, 0.88, 0.97))
SNOW = np.array((0.97, 0.98, 1.0))
RIM = np.array((0.16, 0.24, 0.38))


def badge(size):
    """The round background: sky with a snow drift below, a dark rim; alpha outside the circle 0."""
    ys, xs = np.mgrid[0:size, 0:size] + 0.5
    cx = cy = size / 2
    radius = size * 0.48
    dist = np.hypot(xs - cx, ys - cy)
    t = (ys / size)[..., None]
    rgb = SKY_TOP * (1 - t) + SKY_BOTTOM * t
    drift = ys > size * (0.70 + 0.05 * np.sin(xs / size * math.pi * 2.0))
    rgb[drift] = SNOW
    rim = (dist > radius - size * 0.03) & (dist <= radius)
    rgb[rim] = RIM
    alpha = np.clip(radius - dist + 0.5, 0.0, 1.0)
    return rgb, alpha


def render_rabbit(pos, nrm, col, origin, size):
    """Colour and a coverage mask of the rabbit from the chest up (a face that still reads at 64
    pixels), framed on the badge."""
    lo, hi = pos.reshape(-1, 3).min(axis=0), pos.reshape(-1, 3).max(axis=0)
    height = hi[2] - lo[2]
    lo[2] = hi[2] - height * BUST
    hi[2] += height * 0.04  # room above the ear tips
    view = View(size, AZIMUTH, ELEVATION, lo, hi)
    view.f *= ZOOM
    color = np.zeros((size, size, 3), np.float32)
    depth = np.full((size, size), np.inf, np.float32)
    light = -view.fwd + view.up * 0.8 - view.right * 0.5
    light /= np.linalg.norm(light)
    outline(view, pos, origin, color, depth, width=max(3, size // 90) | 1)
    raster(view, pos, nrm, col, light, color, depth)
    return color, np.isfinite(depth)


def icon(dump, size):
    big = size * SUPERSAMPLE
    rgb, alpha = badge(big)
    rabbit, covered = render_rabbit(*dump, big)
    # The body ends at the badge's rim; the ears may rise above it.
    ys = np.mgrid[0:big, 0:big][0] + 0.5
    covered &= (alpha > 0.5) | (ys < big * 0.5)
    rgb[covered] = rabbit[covered]
    alpha[covered] = 1.0
    rgba = np.dstack([np.clip(rgb, 0, 1), alpha])
    image = Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA")
    return image.resize((size, size), Image.LANCZOS)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    dump = load(sys.argv[1])
    out_dir = sys.argv[2]
    for size in (int(s) for s in sys.argv[3:]):
        folder = os.path.join(out_dir, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        icon(dump, size).save(os.path.join(folder, "kesto.png"), optimize=True)


if __name__ == "__main__":
    main()
