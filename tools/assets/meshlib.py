"""Low-poly modelling helpers for the asset generator (runs inside Blender's Python).

Everything is built from explicit vertex and face lists, so the output depends only on
this code and never on Blender's primitive operators (some of which change their face
order between runs). Coordinates are Z-up; faces are counter-clockwise seen from outside.
"""

import math

from mathutils import Matrix, Vector


class Part:
    """A piece of mesh: vertices, faces, a smooth flag per face and optional bone weights."""

    def __init__(self, verts=(), faces=(), smooth=True):
        self.v = [Vector(p) for p in verts]
        self.f = [tuple(f) for f in faces]
        self.s = [smooth] * len(self.f)
        # One {bone name: weight} dict per vertex, or None for unskinned parts.
        self.w = None

    def copy(self):
        p = Part()
        p.v = [v.copy() for v in self.v]
        p.f = list(self.f)
        p.s = list(self.s)
        p.w = None if self.w is None else [dict(w) for w in self.w]
        return p

    def transformed(self, m):
        """Applies a 4x4 matrix; face winding is flipped when the matrix mirrors."""
        p = self.copy()
        p.v = [m @ v for v in self.v]
        if m.to_3x3().determinant() < 0:
            p.f = [tuple(reversed(f)) for f in p.f]
        return p

    def moved(self, x, y, z):
        return self.transformed(Matrix.Translation((x, y, z)))

    def scaled(self, x, y, z):
        return self.transformed(Matrix.Diagonal((x, y, z, 1.0)))

    def rotated(self, rx=0.0, ry=0.0, rz=0.0):
        """Rotation in degrees about X, then Y, then Z (about the origin)."""
        m = (Matrix.Rotation(math.radians(rz), 4, 'Z') @ Matrix.Rotation(math.radians(ry), 4, 'Y')
             @ Matrix.Rotation(math.radians(rx), 4, 'X'))
        return self.transformed(m)

    def deformed(self, fn):
        p = self.copy()
        p.v = [Vector(fn(v)) for v in self.v]
        return p

    def weighted(self, fn):
        """Bone weights per vertex: fn(position) -> {bone: weight}, or a constant dict."""
        p = self.copy()
        if isinstance(fn, dict):
            p.w = [dict(fn) for _ in p.v]
        else:
            p.w = [fn(v) for v in p.v]
        return p

    def face_normal(self, f):
        n = Vector((0.0, 0.0, 0.0))
        for i in range(len(f)):
            a, b = self.v[f[i]], self.v[f[(i + 1) % len(f)]]
            n += Vector(((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)))
        return n.normalized()

    def face_center(self, f):
        return sum((self.v[i] for i in f), Vector()) / len(f)

    def open_cap(self, keep):
        """Keeps only the faces for which keep(center, normal) holds, dropping unused vertices.

        Decals such as eyes are open caps: from the front they have no back faces, so the
        game's outline pass (back faces of the scaled mesh) draws nothing around them."""
        faces = [(f, sm) for f, sm in zip(self.f, self.s) if keep(self.face_center(f), self.face_normal(f))]
        used = sorted({i for f, _ in faces for i in f})
        remap = {old: new for new, old in enumerate(used)}
        p = Part()
        p.v = [self.v[i].copy() for i in used]
        p.f = [tuple(remap[i] for i in f) for f, _ in faces]
        p.s = [sm for _, sm in faces]
        p.w = None if self.w is None else [dict(self.w[i]) for i in used]
        return p

    def flat(self):
        p = self.copy()
        p.s = [False] * len(p.f)
        return p


def merge(*parts):
    out = Part()
    skinned = any(p.w is not None for p in parts)
    out.w = [] if skinned else None
    for p in parts:
        base = len(out.v)
        out.v += [v.copy() for v in p.v]
        out.f += [tuple(i + base for i in f) for f in p.f]
        out.s += p.s
        if skinned:
            if p.w is None:
                raise ValueError("merging skinned and unskinned parts")
            out.w += [dict(w) for w in p.w]
    return out


def lathe(profile, n, smooth=True, phase=0.0, sx=1.0, sy=1.0, caps=True, radial=None):
    """Revolves a (radius, z) profile about Z with n segments.

    The profile runs counter-clockwise around the solid's cross-section (up its outer side),
    which makes the faces point outwards. A radius of 0 makes a single pole vertex. When an
    end of the profile has a radius above 0 and caps is true, it is closed by a flat disc
    with its own vertices, so that the side keeps its smooth normals. radial(j) may scale
    the radius of segment j (for star-shaped or wavy outlines).
    """
    verts, rings = [], []
    for r, z in profile:
        if r < 1e-9:
            rings.append([len(verts)])
            verts.append((0.0, 0.0, z))
            continue
        ring = []
        for j in range(n):
            a = phase + 2.0 * math.pi * j / n
            k = radial(j) if radial else 1.0
            ring.append(len(verts))
            verts.append((r * k * math.cos(a) * sx, r * k * math.sin(a) * sy, z))
        rings.append(ring)
    faces = []
    for a_ring, b_ring in zip(rings[:-1], rings[1:]):
        if len(a_ring) == 1 and len(b_ring) == 1:
            continue
        for j in range(n):
            j1 = (j + 1) % n
            if len(a_ring) == 1:
                faces.append((a_ring[0], b_ring[j1], b_ring[j]))
            elif len(b_ring) == 1:
                faces.append((a_ring[j], a_ring[j1], b_ring[0]))
            else:
                faces.append((a_ring[j], a_ring[j1], b_ring[j1], b_ring[j]))
    part = Part(verts, faces, smooth)
    if caps:
        if len(rings[0]) > 1:
            part = merge(part, _cap(verts, rings[0], down=True))
        if len(rings[-1]) > 1:
            part = merge(part, _cap(verts, rings[-1], down=False))
    return part


def _cap(verts, ring, down):
    pts = [verts[i] for i in ring]
    cap = Part(pts, [tuple(range(len(pts)))], smooth=False)
    if down:
        cap.f = [tuple(reversed(cap.f[0]))]
    return cap


def ellipsoid(center, radii, n=12, rings=8, smooth=True):
    prof = []
    for i in range(rings + 1):
        t = math.pi * i / rings
        prof.append((math.sin(t), -math.cos(t)))
    p = lathe(prof, n, smooth, phase=math.pi / n)
    return p.scaled(*radii).moved(*center)


def sphere(center, r, n=12, rings=8, smooth=True):
    return ellipsoid(center, (r, r, r), n, rings, smooth)


def cylinder(r, h, n=12, r_top=None, smooth=True, caps=True, phase=0.0):
    """A (possibly tapered) cylinder standing on the origin along +Z."""
    r_top = r if r_top is None else r_top
    return lathe([(r, 0.0), (r_top, h)], n, smooth, phase=phase, caps=caps)


def cone(r, h, n=12, smooth=True):
    return lathe([(r, 0.0), (0.0, h)], n, smooth)


def torus(big_r, small_r, n=16, m=8, smooth=True, sz=1.0):
    prof = []
    for i in range(m):
        t = 2.0 * math.pi * i / m
        prof.append((big_r + small_r * math.cos(t), small_r * math.sin(t) * sz))
    verts, faces = [], []
    for j in range(n):
        a = 2.0 * math.pi * j / n
        for r, z in prof:
            verts.append((r * math.cos(a), r * math.sin(a), z))
    for j in range(n):
        j1 = (j + 1) % n
        for i in range(m):
            i1 = (i + 1) % m
            faces.append((j * m + i, j1 * m + i, j1 * m + i1, j * m + i1))
    return Part(verts, faces, smooth)


def box(lo, hi, smooth=False):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    verts = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    return Part(verts, faces, smooth)


def centered_box(center, size):
    cx, cy, cz = center
    sx, sy, sz = size
    return box((cx - sx / 2, cy - sy / 2, cz - sz / 2), (cx + sx / 2, cy + sy / 2, cz + sz / 2))


def pillow(lo, hi, bevel_w, bevel_h):
    """A slab from lo to hi whose top edges are bevelled (a snow cushion), flat shaded."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    zm = z1 - bevel_h
    b = bevel_w
    verts = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, zm), (x1, y0, zm), (x1, y1, zm), (x0, y1, zm),
             (x0 + b, y0 + b, z1), (x1 - b, y0 + b, z1), (x1 - b, y1 - b, z1), (x0 + b, y1 - b, z1)]
    faces = [(0, 3, 2, 1), (8, 9, 10, 11)]
    for i in range(4):
        i1 = (i + 1) % 4
        faces.append((i, i1, 4 + i1, 4 + i))
        faces.append((4 + i, 4 + i1, 8 + i1, 8 + i))
    return Part(verts, faces, smooth=False)


def prism(outline, z0, z1, smooth=False):
    """Extrudes a counter-clockwise 2-D outline (x, y) from z0 to z1 (flat shaded)."""
    n = len(outline)
    verts = [(x, y, z0) for x, y in outline] + [(x, y, z1) for x, y in outline]
    faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
    for i in range(n):
        i1 = (i + 1) % n
        faces.append((i, i1, n + i1, n + i))
    return Part(verts, faces, smooth)


def icosphere(radius, subdivisions, smooth=True):
    t = (1.0 + math.sqrt(5.0)) / 2.0
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t),
             (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    verts = [Vector(v).normalized() for v in verts]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        cache, new_faces = {}, []

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                cache[key] = len(verts)
                verts.append(((verts[a] + verts[b]) / 2).normalized())
            return cache[key]

        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            new_faces += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new_faces
    return Part([v * radius for v in verts], faces, smooth)


def orient(part, base, tip):
    """Maps a part built along +Z (from z=0 to z=1) onto the segment base -> tip."""
    base, tip = Vector(base), Vector(tip)
    d = tip - base
    length = d.length
    rot = Vector((0, 0, 1)).rotation_difference(d.normalized()).to_matrix().to_4x4()
    return part.transformed(Matrix.Translation(base) @ rot @ Matrix.Diagonal((1, 1, length, 1)))


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


def blend(bone_a, bone_b, t):
    """Weights that move from bone_a (t = 0) to bone_b (t = 1)."""
    if t <= 0.0:
        return {bone_a: 1.0}
    if t >= 1.0:
        return {bone_b: 1.0}
    return {bone_a: 1.0 - t, bone_b: t}
