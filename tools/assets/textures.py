#!/usr/bin/python3
"""Draws the game's textures and writes them as DDS (run by tools/assets/build).

    textures.py OUTDIR WORKDIR

Every texture comes from fixed random seeds, so each run gives the same pixels; ImageMagick
(single-threaded) compresses them: DXT1 for the opaque ones, DXT5 for the snowflake and the drop
shadow, whose alpha is their shape. Only the top level is stored: the game uploads that level and lets the
GPU build the mipmaps.
"""

import os
import subprocess
import sys

import numpy as np
from PIL import Image

CONVERT = "/usr/bin/convert"


def periodic_noise(size, scale, seed):
    """Smooth noise that tiles seamlessly: white noise low-pass filtered in the frequency
    domain (the FFT is periodic, so the result wraps). scale is the feature size in pixels.
    Returns values normalised to -1..1."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((size, size))
    f = np.fft.fftfreq(size)
    fx, fy = np.meshgrid(f, f)
    gain = np.exp(-(fx ** 2 + fy ** 2) * (scale ** 2) * 2.0)
    smooth = np.real(np.fft.ifft2(np.fft.fft2(white) * gain))
    return smooth / np.abs(smooth).max()


def to_image(rgb):
    return Image.fromarray((np.clip(rgb, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8), "RGB")


def snow(size=256):
    """Soft white snow with a faint blue in the hollows; gentle, since one copy covers a
    whole 100-unit face of a terrace."""
    drifts = periodic_noise(size, 40, 11) * 0.65 + periodic_noise(size, 12, 12) * 0.35
    grain = periodic_noise(size, 2.5, 13)
    t = drifts * 0.035 + grain * 0.008
    base = np.array([0.94, 0.96, 1.0])
    blue = np.array([-0.045, -0.025, 0.0])    # hollows lean towards blue
    low = np.clip(-drifts, 0.0, 1.0)[..., None]
    rgb = base + t[..., None] + low * blue
    return to_image(rgb)


def wood_snow(size=256):
    """Horizontal planks with grain, dark gaps between them and snow lying along the top."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    planks = 4
    h = size / planks
    row = np.floor(y / h)
    v = (y % h) / h
    rng = np.random.default_rng(21)
    tint = rng.uniform(-0.05, 0.05, planks)[row.astype(int)]
    grain_n = periodic_noise(size, 3, 22)
    grain = np.sin((y * 0.35 + grain_n * 6.0 + row * 13.0) * 1.3) * 0.5 + 0.5
    base = np.array([0.56, 0.36, 0.19])
    rgb = base[None, None, :] * (0.85 + 0.15 * grain[..., None]) + tint[..., None]
    edge = np.minimum(v, 1.0 - v)
    rgb *= np.clip(edge * h / 3.0, 0.45, 1.0)[..., None]           # dark plank gaps
    # Snow on top: a soft wavy band along the upper edge.
    top = 0.17 + 0.04 * np.sin(x / size * 2 * np.pi * 3) + 0.012 * periodic_noise(size, 14, 23)
    below = y / size - top
    cover = np.clip(-below * 60.0, 0.0, 1.0)[..., None]
    rgb *= 1.0 - 0.35 * np.clip(1.0 - below / 0.03, 0.0, 1.0)[..., None] * (below > 0)[..., None]
    snow_rgb = np.array([0.95, 0.97, 1.0]) + 0.02 * periodic_noise(size, 6, 24)[..., None]
    rgb = rgb * (1 - cover) + snow_rgb * cover
    return to_image(rgb)


def ice_block(size=256):
    """An icy block face: pale blue with lighter bevelled edges and a few cracks."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64) / size
    cloud = periodic_noise(size, 20, 31)
    rgb = np.array([0.70, 0.86, 0.97])[None, None, :] + cloud[..., None] * np.array([0.05, 0.05, 0.03])
    # Bevel: brighter towards the edges, darker just inside them.
    d = np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y))
    rgb += np.clip(1.0 - d / 0.06, 0.0, 1.0)[..., None] * 0.22
    rgb -= np.clip(1.0 - np.abs(d - 0.075) / 0.015, 0.0, 1.0)[..., None] * 0.07
    # A diagonal sheen.
    rgb += np.clip(1.0 - np.abs((x + y) - 0.8) / 0.12, 0.0, 1.0)[..., None] * 0.08
    # Cracks: a few random walks drawn as thin light lines.
    img = np.zeros((size, size))
    rng = np.random.default_rng(32)
    for _ in range(3):
        px, py = rng.uniform(0.2, 0.8, 2) * size
        ang = rng.uniform(0, 2 * np.pi)
        for _ in range(int(rng.uniform(40, 80))):
            ang += rng.normal(0, 0.08)
            px, py = px + np.cos(ang) * 0.7, py + np.sin(ang) * 0.7
            ix, iy = int(px) % size, int(py) % size
            img[iy, ix] = 1.0
    crack = np.clip(img + 0.5 * (np.roll(img, 1, 0) + np.roll(img, 1, 1)), 0, 1)
    rgb += crack[..., None] * np.array([0.12, 0.08, 0.03])
    return to_image(rgb)


def heart(size=128, supersample=4):
    """A glossy red heart on black (the HUD adds it onto the scene, so black is clear)."""
    n = size * supersample
    y, x = np.mgrid[0:n, 0:n].astype(np.float64)
    # Heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, y up, filling most of the square.
    u = (x / n - 0.5) * 2.6
    w = (0.5 - y / n) * 2.6 + 0.15
    f = (u * u + w * w - 1.0) ** 3 - u * u * w ** 3
    inside = (f <= 0.0).astype(np.float64)
    # Shading: lighter to the upper left, a darker rim, and a white glint.
    shade = 0.78 + 0.28 * np.clip(-u * 0.35 + w * 0.45, -1, 1)
    rim = np.clip(-f * 6.0, 0.0, 1.0)
    red = np.stack([0.92 * shade, 0.08 * shade, 0.12 * shade], axis=-1) * (0.55 + 0.45 * rim[..., None])
    glint = np.exp(-(((u + 0.52) / 0.18) ** 2 + ((w - 0.55) / 0.11) ** 2))
    red += glint[..., None] * np.array([0.55, 0.55, 0.5])
    rgb = red * inside[..., None]
    img = to_image(rgb)
    return img.resize((size, size), Image.LANCZOS)


def snowflake(size=64):
    """A soft round flake: white, with alpha falling off smoothly from the centre."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    c = (size - 1) / 2.0
    r = np.hypot(x - c, y - c) / (size / 2.0)
    alpha = np.clip(1.0 - r, 0.0, 1.0) ** 1.6
    rgba = np.zeros((size, size, 4))
    rgba[..., 0:3] = 1.0
    rgba[..., 3] = alpha
    return Image.fromarray((rgba * 255.0 + 0.5).astype(np.uint8), "RGBA")


def shadow_disc(size=64):
    """The drop shadow: black, its alpha a soft disc, darkest in the middle and fading to nothing
    well inside the square, so that the quad's edges never show."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    c = (size - 1) / 2.0
    r = np.hypot(x - c, y - c) / (size / 2.0)
    alpha = 1.0 - np.clip((r - 0.35) / 0.6, 0.0, 1.0)
    alpha = alpha * alpha * (3.0 - 2.0 * alpha)
    rgba = np.zeros((size, size, 4))
    rgba[..., 3] = alpha
    return Image.fromarray((rgba * 255.0 + 0.5).astype(np.uint8), "RGBA")


TEXTURES = {
    "snow_texture.dds": (snow, "dxt1"),
    "wood_snow_texture.dds": (wood_snow, "dxt1"),
    "LightmapCastle.dds": (ice_block, "dxt1"),
    "heart.dds": (heart, "dxt1"),
    "snowflake1.dds": (snowflake, "dxt5"),
    "shadow_disc.dds": (shadow_disc, "dxt5"),
}


def write_dds(img, png_path, dds_path, compression):
    img.save(png_path)
    args = [CONVERT, png_path, "-define", f"dds:compression={compression}",
            "-define", "dds:cluster-fit=true", "-define", "dds:mipmaps=0"]
    if compression == "dxt5":
        args += ["-alpha", "on"]
    env = dict(os.environ, MAGICK_THREAD_LIMIT="1")
    subprocess.run(args + [dds_path], check=True, env=env)


def main():
    outdir, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    os.makedirs(workdir, exist_ok=True)
    for name, (make, compression) in TEXTURES.items():
        png = os.path.join(workdir, name.replace(".dds", ".png"))
        write_dds(make(), png, os.path.join(outdir, name), compression)
        print(f"TEXTURE {name}")


if __name__ == "__main__":
    main()
