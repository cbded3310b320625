#!/usr/bin/python3
"""Renders preview sheets of posed model dumps (from check_models --dump) the way the game
draws them: banded (cel) diffuse light and an outline made of the back faces of the model
scaled by 1.05 about its origin, drawn as 5-pixel lines before the model itself.

    preview.py OUT.png [--size N] [--views az:el,...] DUMP[:LABEL] ...

Each dump becomes one row of the sheet, each view one column. Azimuth 0 looks at the
model's front (from -Y), 90 from +X; elevation in degrees above the horizon.
"""

import argparse
import math

import numpy as np
from PIL import Image, ImageDraw

TRI_FLOATS = 24


def load(path):
    data = np.fromfile(path, dtype=np.float32).reshape(-1, TRI_FLOATS)
    return (data[:, 0:9].reshape(-1, 3, 3), data[:, 9:18].reshape(-1, 3, 3), data[:, 18:21],
            data[:, 21:24])


def look_at(az, el, target, dist):
    az, el = math.radians(az), math.radians(el)
    back = np.array([math.sin(az) * math.cos(el), -math.cos(az) * math.cos(el), math.sin(el)])
    eye = target + back * dist
    fwd = -back
    right = np.cross(fwd, [0.0, 0.0, 1.0])
    right /= np.linalg.norm(right)
    up = np.cross(right, fwd)
    return eye, right, up, fwd


class View:
    def __init__(self, size, az, el, lo, hi):
        center = (lo + hi) / 2
        radius = max(np.linalg.norm(hi - lo) / 2, 1e-3)
        self.fov = math.radians(35)
        dist = radius / math.sin(self.fov / 2) * 1.02
        self.eye, self.right, self.up, self.fwd = look_at(az, el, center, dist)
        self.size = size
        self.f = 1.0 / math.tan(self.fov / 2)

    def project(self, p):
        """World points (..., 3) -> screen x, y and view depth."""
        d = p - self.eye
        x = d @ self.right
        y = d @ self.up
        z = d @ self.fwd
        sx = (x * self.f / z * 0.5 + 0.5) * self.size
        sy = (0.5 - y * self.f / z * 0.5) * self.size
        return sx, sy, z


def raster(view, pos, nrm, col, light, color_buf, depth_buf):
    sx, sy, sz = view.project(pos)
    n = pos.shape[0]
    # Facing: signed area in screen space (counter-clockwise = front, y runs down).
    area = (sx[:, 1] - sx[:, 0]) * (sy[:, 2] - sy[:, 0]) - (sx[:, 2] - sx[:, 0]) * (sy[:, 1] - sy[:, 0])
    size = view.size
    for t in range(n):
        if area[t] >= 0 or np.any(sz[t] <= 0.01):
            continue
        x0 = max(int(math.floor(sx[t].min())), 0)
        x1 = min(int(math.ceil(sx[t].max())), size - 1)
        y0 = max(int(math.floor(sy[t].min())), 0)
        y1 = min(int(math.ceil(sy[t].max())), size - 1)
        if x0 > x1 or y0 > y1:
            continue
        xs, ys = np.meshgrid(np.arange(x0, x1 + 1) + 0.5, np.arange(y0, y1 + 1) + 0.5)
        px, py = sx[t], sy[t]
        w0 = (px[1] - xs) * (py[2] - ys) - (px[2] - xs) * (py[1] - ys)
        w1 = (px[2] - xs) * (py[0] - ys) - (px[0] - xs) * (py[2] - ys)
        w2 = (px[0] - xs) * (py[1] - ys) - (px[1] - xs) * (py[0] - ys)
        inside = (w0 <= 0) & (w1 <= 0) & (w2 <= 0)
        if not inside.any():
            continue
        tot = w0 + w1 + w2
        b0, b1, b2 = w0 / tot, w1 / tot, w2 / tot
        # Perspective-correct depth and normal.
        iz = b0 / sz[t, 0] + b1 / sz[t, 1] + b2 / sz[t, 2]
        z = 1.0 / iz
        sub = depth_buf[y0:y1 + 1, x0:x1 + 1]
        mask = inside & (z < sub)
        if not mask.any():
            continue
        nn = (b0[..., None] * nrm[t, 0] / sz[t, 0] + b1[..., None] * nrm[t, 1] / sz[t, 1]
              + b2[..., None] * nrm[t, 2] / sz[t, 2]) * z[..., None]
        nn /= np.linalg.norm(nn, axis=-1, keepdims=True) + 1e-9
        lam = np.clip(nn @ light, 0.0, 1.0)
        band = np.where(lam > 0.75, 1.0, np.where(lam > 0.35, 0.7, np.where(lam > 0.0, 0.4, 0.2)))
        shade = np.clip(0.3 + 0.9 * band, 0, 1.15)
        rgb = np.clip(col[t][None, None, :] * shade[..., None], 0, 1)
        sub[mask] = z[mask]
        color_buf[y0:y1 + 1, x0:x1 + 1][mask] = rgb[mask]


def outline(view, pos, origin, color_buf, depth_buf, width=5):
    """Back faces of each mesh scaled 1.05 about its node's origin, as thick lines with depth."""
    big = origin[:, None, :] + (pos - origin[:, None, :]) * 1.05
    sx, sy, sz = view.project(big)
    area = (sx[:, 1] - sx[:, 0]) * (sy[:, 2] - sy[:, 0]) - (sx[:, 2] - sx[:, 0]) * (sy[:, 1] - sy[:, 0])
    back = (area > 0) & np.all(sz > 0.01, axis=1)
    pts_x, pts_y, pts_z = [], [], []
    for a, b in ((0, 1), (1, 2), (2, 0)):
        ax, ay, az = sx[back, a], sy[back, a], sz[back, a]
        bx, by, bz = sx[back, b], sy[back, b], sz[back, b]
        length = np.hypot(bx - ax, by - ay)
        steps = np.maximum(np.ceil(length * 2).astype(int), 1)
        for k in range(len(ax)):
            s = np.linspace(0.0, 1.0, steps[k] + 1)
            pts_x.append(ax[k] + (bx[k] - ax[k]) * s)
            pts_y.append(ay[k] + (by[k] - ay[k]) * s)
            pts_z.append(1.0 / ((1 - s) / az[k] + s / bz[k]))
    if not pts_x:
        return
    px, py, pz = np.concatenate(pts_x), np.concatenate(pts_y), np.concatenate(pts_z)
    h = width // 2
    size = view.size
    for dx in range(-h, h + 1):
        for dy in range(-h, h + 1):
            ix = np.floor(px).astype(int) + dx
            iy = np.floor(py).astype(int) + dy
            ok = (ix >= 0) & (ix < size) & (iy >= 0) & (iy < size)
            flat = iy[ok] * size + ix[ok]
            zz = pz[ok]
            d = depth_buf.reshape(-1)
            order = np.argsort(-zz)  # nearest last, so it wins the assignment
            flat, zz = flat[order], zz[order]
            closer = zz < d[flat]
            d[flat[closer]] = zz[closer]
            color_buf.reshape(-1, 3)[flat[closer]] = (0.02, 0.02, 0.03)


def render(pos, nrm, col, origin, size, az, el, lo, hi):
    view = View(size, az, el, lo, hi)
    color = np.zeros((size, size, 3), np.float32)
    color[:] = (0.62, 0.74, 0.88)
    depth = np.full((size, size), np.inf, np.float32)
    # The game's sun shines along world (0, -1, -1), that is model (0, 1, -1); a preview
    # light from over the viewer's shoulder shows the shapes better, so mix the two.
    cam_light = -view.fwd + view.up * 0.8 - view.right * 0.5
    light = cam_light / np.linalg.norm(cam_light)
    outline(view, pos, origin, color, depth)
    raster(view, pos, nrm, col, light, color, depth)
    return Image.fromarray((np.clip(color, 0, 1) * 255).astype(np.uint8))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("dumps", nargs="+")
    ap.add_argument("--size", type=int, default=360)
    ap.add_argument("--views", default="0:10,90:10,180:10,35:30")
    args = ap.parse_args()
    views = [tuple(float(x) for x in v.split(":")) for v in args.views.split(",")]
    rows = []
    for spec in args.dumps:
        path, _, label = spec.partition(":")
        rows.append((load(path), label or path))
    # One framing for the whole sheet, so rows (animation times) line up.
    allp = np.concatenate([r[0][0].reshape(-1, 3) for r in rows])
    lo, hi = allp.min(axis=0), allp.max(axis=0)
    sheet = Image.new("RGB", (args.size * len(views), args.size * len(rows)), "white")
    draw = ImageDraw.Draw(sheet)
    for r, ((pos, nrm, col, origin), label) in enumerate(rows):
        for c, (az, el) in enumerate(views):
            img = render(pos, nrm, col, origin, args.size, az, el, lo, hi)
            sheet.paste(img, (c * args.size, r * args.size))
            draw.text((c * args.size + 4, r * args.size + 4), f"{label} az{az:.0f} el{el:.0f}",
                      fill=(0, 0, 0))
    sheet.save(args.out)


if __name__ == "__main__":
    main()
