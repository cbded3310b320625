"""Builds every game model and writes it as COLLADA (run by tools/assets/build inside Blender).

    blender -b --factory-startup --python-exit-code 1 -P models.py -- OUTDIR [MODEL ...]

Conventions shared by all models: Z is up in the files (the game turns +Z into +Y); each
coloured piece is its own top-level object with exactly one material, because the game
builds one drawable per top-level node and uses that node's (last) material; objects carry
no transforms, their vertices are already where they belong. Characters that the game
turns to face someone look along -Y (the rabbit and Santa) or +X (the snowman), which is
what their turn angles in the game assume.
"""

import math
import os
import sys

import bpy
from mathutils import Euler, Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from meshlib import (Part, blend, box, centered_box, cylinder, ellipsoid, icosphere, lathe,  # noqa: E402
                     merge, orient, pillow, prism, smoothstep, sphere, torus)

# Colours are used by the game as they stand (diffuse rgb, no colour management).
COLORS = {
    'fur': (0.86, 0.86, 0.90),
    'white': (1.0, 1.0, 1.0),
    'pink': (1.0, 0.56, 0.66),
    'dark': (0.07, 0.06, 0.09),
    'santa_red': (0.82, 0.09, 0.10),
    'trim': (0.98, 0.98, 0.97),
    'skin': (1.0, 0.78, 0.64),
    'black': (0.10, 0.09, 0.11),
    'gold': (1.0, 0.80, 0.22),
    'snow': (0.95, 0.97, 1.0),
    'coal': (0.12, 0.12, 0.14),
    'carrot': (1.0, 0.50, 0.10),
    'scarf': (0.80, 0.12, 0.16),
    'stick': (0.45, 0.28, 0.14),
    'stone': (0.60, 0.64, 0.74),
    'rock': (0.42, 0.44, 0.54),
    'wood': (0.52, 0.32, 0.17),
    'roof_blue': (0.25, 0.38, 0.70),
    'flag': (0.88, 0.14, 0.16),
    'window': (1.0, 0.84, 0.40),
    'wall': (0.93, 0.80, 0.58),
    'roof_red': (0.72, 0.22, 0.16),
    'fir': (0.13, 0.45, 0.26),
    'bark': (0.42, 0.26, 0.14),
}


# ----------------------------------------------------------------------------------------
# Scene helpers

def new_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    return bpy.context.scene


def material(name, color_key):
    m = bpy.data.materials.get(name)
    if m is None:
        m = bpy.data.materials.new(name)
        m.diffuse_color = (*COLORS[color_key], 1.0)
        m.specular_intensity = 0.2
        m.roughness = 0.8
    return m


def add_object(name, part, mat_name, color_key, rig=None):
    """One top-level mesh object with one material; skinned to rig when given.

    An unskinned object gets its origin at the centre of its bounding box. The game draws
    the outline from the mesh scaled by 1.05 about the node's origin, so a centred origin
    gives every piece an even outline instead of one pushed away from the model's origin.
    (Skinned meshes must stay at the armature's origin, so they keep theirs.)"""
    scene = bpy.context.scene
    center = Vector((0.0, 0.0, 0.0))
    if rig is None:
        lo = Vector([min(v[k] for v in part.v) for k in range(3)])
        hi = Vector([max(v[k] for v in part.v) for k in range(3)])
        center = Vector([round((lo[k] + hi[k]) / 2, 3) for k in range(3)])
        part = part.moved(-center.x, -center.y, -center.z)
    me = bpy.data.meshes.new(name + "Mesh")
    me.from_pydata([tuple(v) for v in part.v], [], part.f)
    for poly, smooth in zip(me.polygons, part.s):
        poly.use_smooth = smooth
    if me.validate():
        raise RuntimeError(f"{name}: invalid mesh data")
    me.update()
    ob = bpy.data.objects.new(name, me)
    ob.location = center
    scene.collection.objects.link(ob)
    me.materials.append(material(mat_name, color_key))
    if rig is not None:
        _skin(ob, part, rig)
    return ob


def _skin(ob, part, rig):
    """Writes at most four normalised weights per vertex, and gives every bone of the rig
    some (tiny) weight in this mesh: the game only builds the skeleton from bones that
    influence the mesh, and a bone missing from it would cut its children off the walk."""
    bones = [b.name for b in rig.data.bones]
    weights = []
    for w in part.w:
        top = sorted(((v, k) for k, v in w.items() if v > 0.0), key=lambda t: (-t[0], t[1]))[:4]
        total = sum(v for v, _ in top)
        weights.append({k: v / total for v, k in top})
    used = {k for w in weights for k in w}
    for bone in bones:
        if bone in used:
            continue
        # Pick the vertex with the fewest influences (first such) and give it 0.1 %.
        idx = min(range(len(weights)), key=lambda i: (len(weights[i]), i))
        if len(weights[idx]) >= 4:
            raise RuntimeError(f"{ob.name}: no room for bone {bone}")
        w = weights[idx]
        w = {k: v * 0.999 for k, v in w.items()}
        w[bone] = 0.001
        weights[idx] = w
    groups = {name: ob.vertex_groups.new(name=name) for name in bones}
    for i, w in enumerate(weights):
        for k, v in sorted(w.items()):
            groups[k].add([i], v, 'REPLACE')
    mod = ob.modifiers.new("Armature", 'ARMATURE')
    mod.object = rig


def make_rig(name, bones):
    """bones: list of (name, head, tail, parent name or None); roll 0 everywhere."""
    scene = bpy.context.scene
    arm = bpy.data.armatures.new(name + "Data")
    rig = bpy.data.objects.new(name, arm)
    scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode='EDIT')
    for bname, head, tail, parent in bones:
        eb = arm.edit_bones.new(bname)
        eb.head, eb.tail, eb.roll = head, tail, 0.0
        if parent:
            eb.parent = arm.edit_bones[parent]
    bpy.ops.object.mode_set(mode='OBJECT')
    return rig


def animate(rig, frames, fps, pose_fn):
    """Keys every bone on every frame 0..frames. pose_fn(frame) returns
    {bone: (rotation as Euler degrees in armature axes, offset in armature axes)}; the
    rotation turns the bone about its head, relative to its parent's motion."""
    scene = bpy.context.scene
    scene.render.fps = fps
    scene.frame_start = 0
    scene.frame_end = frames
    rig.animation_data_create()
    action = bpy.data.actions.new(rig.name + "Action")
    rig.animation_data.action = action
    for f in range(frames + 1):
        pose = pose_fn(f)
        for pb in rig.pose.bones:
            rest = pb.bone.matrix_local.to_3x3()
            rot_deg, offset = pose.get(pb.name, ((0, 0, 0), (0, 0, 0)))
            q = Euler([math.radians(a) for a in rot_deg], 'XYZ').to_quaternion()
            local = (rest.inverted() @ q.to_matrix() @ rest).to_quaternion()
            pb.rotation_mode = 'QUATERNION'
            pb.rotation_quaternion = local
            pb.location = rest.inverted() @ Vector(offset)
            pb.keyframe_insert("rotation_quaternion", frame=f)
            pb.keyframe_insert("location", frame=f)
    scene.frame_set(0)


def export(path, skinned=False):
    """Writes the scene's mesh objects (and, for skinned models, their armature)."""
    for ob in bpy.context.scene.objects:
        ob.select_set(ob.type == 'MESH')
    bpy.ops.wm.collada_export(
        filepath=path, selected=True, apply_modifiers=False, triangulate=True,
        include_armatures=skinned, include_animations=skinned, include_all_actions=False,
        export_animation_type_selection='sample', sampling_rate=1, keep_flat_curves=True,
        export_object_transformation_type_selection='matrix',
        export_animation_transformation_type_selection='matrix',
        use_blender_profile=False, use_texture_copies=False, sort_by_name=True)
    tris = 0
    for ob in bpy.context.scene.objects:
        if ob.type == 'MESH':
            tris += sum(len(p.vertices) - 2 for p in ob.data.polygons)
    print(f"MODEL {os.path.basename(path)}: {tris} triangles")


# ----------------------------------------------------------------------------------------
# Santa's hat (shared by the hat prop, Santa and the rabbit)

def santa_hat(scale=1.0, droop=1.0):
    """Red cone, white brim and pompom (three parts), brim bottom near z=0, about 1.2 x scale
    tall. The cone bends over backwards (+Y) as it rises; droop scales the bend."""
    n = 12
    prof = [(0.36, 0.0), (0.35, 0.10), (0.30, 0.35), (0.22, 0.60), (0.14, 0.82),
            (0.07, 0.98), (0.0, 1.06)]

    def bend(v):
        t = max(0.0, v.z) / 1.06
        lean = droop * 0.42 * t * t
        return (v.x, v.y + lean, v.z - droop * 0.18 * t ** 3)

    cone_part = lathe(prof, n, smooth=True, phase=math.pi / n).moved(0, 0, 0.08).deformed(bend)
    brim = torus(0.36, 0.10, n=16, m=8).moved(0, 0, 0.09)
    tip = bend(Vector((0, 0, 1.14)))
    pompom = icosphere(0.13, 1).moved(*tip)
    return tuple(x.scaled(scale, scale, scale) for x in (cone_part, brim, pompom))


# ----------------------------------------------------------------------------------------
# The rabbit

RABBIT_BONES = [
    ("root", (0, 0, 0.9), (0, 0, 1.7), None),
    ("chest", (0, 0, 1.7), (0, 0, 3.1), "root"),
    ("head", (0, 0, 3.1), (0, 0, 4.4), "chest"),
    ("ear_L", (0.30, 0.05, 4.25), (0.42, 0.16, 5.15), "head"),
    ("ear_L_tip", (0.42, 0.16, 5.15), (0.55, 0.27, 6.05), "ear_L"),
    ("ear_R", (-0.30, 0.05, 4.25), (-0.42, 0.16, 5.15), "head"),
    ("ear_R_tip", (-0.42, 0.16, 5.15), (-0.55, 0.27, 6.05), "ear_R"),
    ("arm_L", (0.66, -0.05, 2.70), (0.92, -0.38, 1.80), "chest"),
    ("arm_R", (-0.66, -0.05, 2.70), (-0.92, -0.38, 1.80), "chest"),
    ("leg_L", (0.48, 0.05, 1.05), (0.48, -0.30, 0.15), "root"),
    ("leg_R", (-0.48, 0.05, 1.05), (-0.48, -0.30, 0.15), "root"),
    ("tail", (0, 0.78, 0.95), (0, 1.15, 0.95), "root"),
]


def _body_weights(v):
    if v.z < 2.9:
        return blend("root", "chest", smoothstep(1.3, 2.3, v.z))
    return blend("chest", "head", smoothstep(2.9, 3.3, v.z))


def _ear(side, inner):
    """One ear along its bone chain; inner gives the pink inside, a thin shell in front."""
    prof = [(0.0, 0.0), (0.16, 0.06), (0.25, 0.35), (0.28, 0.85), (0.26, 1.30), (0.19, 1.68),
            (0.09, 1.92), (0.0, 2.0)]
    if inner:
        prof = [(r * 0.62, 0.20 + z * 0.80) for r, z in prof]
        part = lathe(prof, 10, phase=math.pi / 10, sy=0.50).moved(0, -0.048, 0)
        part = part.open_cap(lambda c, n: n.y < -0.3)
    else:
        part = lathe(prof, 10, phase=math.pi / 10, sy=0.42)
    base = Vector((0.30 * side, 0.05, 4.25))
    tip = Vector((0.55 * side, 0.27, 6.05))
    # Turn the ear so that its flat side faces forward (-Y) after orienting it.
    d = (tip - base).normalized()
    rot = Vector((0, 0, 1)).rotation_difference(d).to_matrix().to_4x4()
    length = (tip - base).length / 2.0
    part = part.transformed(Matrix.Translation(base) @ rot @ Matrix.Diagonal((1, 1, length, 1)))
    sname = "L" if side > 0 else "R"

    def w(v):
        t = (v - base).dot(d) / (tip - base).length
        return blend("ear_" + sname, "ear_" + sname + "_tip", smoothstep(0.42, 0.62, t))
    return part.weighted(w)


def rabbit_parts():
    """Returns {material key: Part} of the rabbit, weighted to RABBIT_BONES."""
    body = lathe([(0.0, 0.30), (0.55, 0.34), (0.86, 0.62), (0.97, 1.10), (0.93, 1.70),
                  (0.78, 2.30), (0.58, 2.80), (0.45, 3.15), (0.0, 3.35)],
                 14, phase=math.pi / 14, sy=0.86).weighted(_body_weights)
    head = ellipsoid((0, -0.05, 3.85), (0.84, 0.76, 0.72), n=14, rings=9).weighted({"head": 1.0})
    arms, legs = [], []
    for side, s in ((1, "L"), (-1, "R")):
        arm = orient(ellipsoid((0, 0, 0.5), (0.22, 0.22, 0.55), n=10, rings=7),
                     (0.70 * side, -0.05, 2.75), (0.95 * side, -0.40, 1.72))
        arms.append(arm.weighted({"arm_" + s: 1.0}))
        thigh = ellipsoid((0.50 * side, 0.02, 0.78), (0.40, 0.52, 0.50), n=12, rings=7)
        legs.append(thigh.weighted(
            lambda v, s=s: blend("root", "leg_" + s, smoothstep(1.15, 0.55, v.z))))
        foot = ellipsoid((0.50 * side, -0.36, 0.17), (0.30, 0.64, 0.17), n=10, rings=6)
        legs.append(foot.weighted({"leg_" + s: 1.0}))
    fur = merge(body, head, *arms, *legs, _ear(1, False), _ear(-1, False))

    belly = (ellipsoid((0, -0.47, 1.45), (0.66, 0.42, 0.92), n=12, rings=8)
             .open_cap(lambda c, n: n.y < -0.2).weighted(_body_weights))
    muzzle = [ellipsoid((0.19 * s, -0.66, 3.62), (0.27, 0.21, 0.21), n=10, rings=6)
              .weighted({"head": 1.0}) for s in (1, -1)]
    tail = icosphere(0.36, 1).moved(0, 0.86, 0.98).weighted({"tail": 1.0})
    shine = [sphere((0.27 * s, -0.745, 4.09), 0.055, n=6, rings=4)
             .open_cap(lambda c, n: n.y < -0.2).weighted({"head": 1.0}) for s in (1, -1)]
    white = merge(belly, *muzzle, tail, *shine)

    nose = (ellipsoid((0, -0.80, 3.77), (0.13, 0.10, 0.09), n=8, rings=5)
            .open_cap(lambda c, n: n.y < -0.2).weighted({"head": 1.0}))
    pink = merge(nose, _ear(1, True), _ear(-1, True))

    eyes = [ellipsoid((0.32 * s, -0.60, 4.00), (0.15, 0.17, 0.21), n=10, rings=6)
            .open_cap(lambda c, n, s=s: n.dot(Vector((0.35 * s, -0.9, 0.25)).normalized()) > 0.25)
            .weighted({"head": 1.0}) for s in (1, -1)]
    dark = merge(*eyes)
    return {"fur": fur, "white": white, "pink": pink, "dark": dark}


def rabbit_pose(frame):
    """A hopping walk: two hops per 16-frame loop, legs and arms swinging in turn, ears
    lagging behind the bounce, tail wagging. Every value repeats exactly at frame 16."""
    p = 2.0 * math.pi * frame / 16.0
    hop = abs(math.sin(p))                # 0 on the ground, 1 at the top of each hop
    swing = math.sin(p)
    bounce = math.sin(2.0 * p)
    pose = {
        "root": ((3.0 + 2.0 * math.cos(2.0 * p), 0, 3.0 * swing), (0, 0, 0.24 * hop)),
        "chest": ((-2.0 * math.cos(2.0 * p), 0, -4.0 * swing), (0, 0, 0)),
        "head": ((-4.0 * math.sin(2.0 * p - 0.5), 0, 3.0 * swing), (0, 0, 0)),
        "ear_L": ((-14.0 * math.sin(2.0 * p - 1.0), -6.0 * swing, 0), (0, 0, 0)),
        "ear_R": ((-14.0 * math.sin(2.0 * p - 1.0), -6.0 * swing, 0), (0, 0, 0)),
        "ear_L_tip": ((-24.0 * math.sin(2.0 * p - 1.9), 0, 0), (0, 0, 0)),
        "ear_R_tip": ((-24.0 * math.sin(2.0 * p - 1.9), 0, 0), (0, 0, 0)),
        "arm_L": ((32.0 * swing, 0, 0), (0, 0, 0)),
        "arm_R": ((-32.0 * swing, 0, 0), (0, 0, 0)),
        "leg_L": ((-30.0 * swing, 0, 0), (0, 0, 0)),
        "leg_R": ((30.0 * swing, 0, 0), (0, 0, 0)),
        "tail": ((10.0 * bounce, 0, 25.0 * swing), (0, 0, 0)),
    }
    return pose


def build_rabbit(path, with_hat):
    new_scene()
    rig = make_rig("Armature", RABBIT_BONES)
    parts = rabbit_parts()
    if with_hat:
        red, brim, pompom = santa_hat(scale=1.7, droop=1.0)
        white = merge(brim, pompom)
        # Sits on the crown, the ears poking out through the brim, tipped back a little.
        m = Matrix.Translation((0, 0.1, 4.3)) @ Matrix.Rotation(math.radians(-12), 4, 'X')
        parts["hat_red"] = red.transformed(m).weighted({"head": 1.0})
        parts["white"] = merge(parts["white"], white.transformed(m).weighted({"head": 1.0}))
    names = {"fur": ("Fur", "fur"), "white": ("WhiteFur", "white"), "pink": ("Pink", "pink"),
             "dark": ("Eyes", "dark"), "hat_red": ("HatRed", "santa_red")}
    for key in ("fur", "white", "pink", "dark", "hat_red"):
        if key in parts:
            obj_name, color = names[key]
            add_object(obj_name, parts[key], obj_name, color, rig=rig)
    animate(rig, 16, 24, rabbit_pose)
    export(path, skinned=True)




def _bump(frame, start, end):
    """0 outside start..end, one smooth half sine across it."""
    if frame <= start or frame >= end:
        return 0.0
    return math.sin(math.pi * (frame - start) / (end - start))


def rabbit_idle_pose(frame):
    """Standing still: a slow breath (chest and arms rise and fall, the body bobs a hair) and,
    late in the loop, a quick twitch of the right ear's tip. 48 frames, repeating at 48."""
    p = 2.0 * math.pi * frame / 48.0
    breath = math.sin(p)
    twitch = _bump(frame, 30, 34) - 0.5 * _bump(frame, 34, 38)
    return {
        "root": ((0, 0, 0), (0, 0, 0.03 * (1.0 - math.cos(p)))),
        "chest": ((-2.5 * breath, 0, 0), (0, 0, 0)),
        "head": ((2.0 * breath, 0, 1.5 * math.sin(p * 0.5)), (0, 0, 0)),
        "ear_L": ((3.0 * math.sin(p - 0.8), 0, 0), (0, 0, 0)),
        "ear_R": ((3.0 * math.sin(p - 0.8) + 10.0 * twitch, 0, 0), (0, 0, 0)),
        "ear_L_tip": ((4.0 * math.sin(p - 1.4), 0, 0), (0, 0, 0)),
        "ear_R_tip": ((4.0 * math.sin(p - 1.4) + 35.0 * twitch, 0, 0), (0, 0, 0)),
        "arm_L": ((4.0 * breath, 0, 0), (0, 0, 0)),
        "arm_R": ((4.0 * breath, 0, 0), (0, 0, 0)),
        "tail": ((0, 0, 12.0 * math.sin(2.0 * p)), (0, 0, 0)),
    }


def rabbit_jump_pose(frame):
    """Rising: legs tucked up under the body, arms swept back, ears streaming back with a
    flutter at the tips. 12 frames, repeating at 12."""
    p = 2.0 * math.pi * frame / 12.0
    flutter = math.sin(p)
    return {
        "root": ((-6.0, 0, 0), (0, 0, 0.15)),
        "chest": ((10.0, 0, 0), (0, 0, 0)),
        "head": ((-8.0, 0, 0), (0, 0, 0)),
        "ear_L": ((28.0 + 3.0 * flutter, 0, -6.0), (0, 0, 0)),
        "ear_R": ((28.0 + 3.0 * flutter, 0, 6.0), (0, 0, 0)),
        "ear_L_tip": ((18.0 + 8.0 * math.sin(p - 1.0), 0, 0), (0, 0, 0)),
        "ear_R_tip": ((18.0 + 8.0 * math.sin(p - 1.0), 0, 0), (0, 0, 0)),
        "arm_L": ((45.0, 0, -10.0), (0, 0, 0)),
        "arm_R": ((45.0, 0, 10.0), (0, 0, 0)),
        "leg_L": ((-55.0, 0, 0), (0, 0.05, 0.35)),
        "leg_R": ((-55.0, 0, 0), (0, 0.05, 0.35)),
        "tail": ((-15.0, 0, 0), (0, 0, 0)),
    }


def rabbit_fall_pose(frame):
    """Falling: ears up and spread, flapping at the tips; arms raised; legs stretched down
    and forward, reaching for the ground. 8 frames, repeating at 8."""
    p = 2.0 * math.pi * frame / 8.0
    flap = math.sin(p)
    return {
        "root": ((4.0, 0, 0), (0, 0, -0.05)),
        "chest": ((-6.0, 0, 0), (0, 0, 0)),
        "head": ((-6.0, 0, 0), (0, 0, 0)),
        "ear_L": ((-10.0, 0, -16.0 + 3.0 * flap), (0, 0, 0)),
        "ear_R": ((-10.0, 0, 16.0 - 3.0 * flap), (0, 0, 0)),
        "ear_L_tip": ((12.0 * flap, 0, 0), (0, 0, 0)),
        "ear_R_tip": ((-12.0 * flap, 0, 0), (0, 0, 0)),
        "arm_L": ((-75.0, 0, 25.0 + 4.0 * flap), (0, 0, 0)),
        "arm_R": ((-75.0, 0, -25.0 - 4.0 * flap), (0, 0, 0)),
        "leg_L": ((-22.0, 0, 8.0), (0, 0, -0.12)),
        "leg_R": ((-22.0, 0, -8.0), (0, 0, -0.12)),
        "tail": ((20.0, 0, 0), (0, 0, 0)),
    }


def rabbit_land_pose(frame):
    """Touching down: a quick squash (the body drops and leans in, legs bend, ears flop
    forward a moment later) and back up to standing. 6 frames, played once."""
    squash = _bump(frame, 0, 6) ** 0.7 if frame < 6 else 0.0
    late = _bump(frame, 1, 6)
    return {
        "root": ((0, 0, 0), (0, 0, -0.45 * squash)),
        "chest": ((14.0 * squash, 0, 0), (0, 0, 0)),
        "head": ((10.0 * squash, 0, 0), (0, 0, 0)),
        "ear_L": ((-22.0 * late, 0, -8.0 * late), (0, 0, 0)),
        "ear_R": ((-22.0 * late, 0, 8.0 * late), (0, 0, 0)),
        "ear_L_tip": ((-30.0 * late, 0, 0), (0, 0, 0)),
        "ear_R_tip": ((-30.0 * late, 0, 0), (0, 0, 0)),
        "arm_L": ((-20.0 * squash, 0, 12.0 * squash), (0, 0, 0)),
        "arm_R": ((-20.0 * squash, 0, -12.0 * squash), (0, 0, 0)),
        "leg_L": ((-18.0 * squash, 0, 0), (0, 0, 0.25 * squash)),
        "leg_R": ((-18.0 * squash, 0, 0), (0, 0, 0.25 * squash)),
    }


def build_rabbit_clip(path, frames, pose_fn):
    """One more clip of the rabbit, which the game blends onto the meshes of hase.dae: the rig
    and its keys, with the eyes as the one mesh bound to it (the exporter writes an armature
    only together with a mesh it deforms)."""
    new_scene()
    rig = make_rig("Armature", RABBIT_BONES)
    add_object("Eyes", rabbit_parts()["dark"], "Eyes", "dark", rig=rig)
    animate(rig, frames, 24, pose_fn)
    export(path, skinned=True)


def build_hat(path):
    new_scene()
    red, brim, pompom = santa_hat()
    # Centred on the origin vertically: the game's hat box is a unit cube around it.
    m = Matrix.Translation((0, -0.1, -0.55))
    add_object("HatRed", red.transformed(m), "HatRed", "santa_red")
    add_object("HatBrim", brim.transformed(m), "HatTrim", "trim")
    add_object("HatPompom", pompom.transformed(m), "HatTrim", "trim")
    export(path)


# ----------------------------------------------------------------------------------------
# Santa: 12 high with his hat, 8 wide (arms), 4 deep; stands on the origin, faces -Y.

def santa_parts(with_hat):
    parts = []   # (object name, material key, part)
    add = lambda name, key, part: parts.append((name, key, part))  # noqa: E731

    coat_prof = [(0.0, 2.0), (2.25, 2.0), (2.55, 3.0), (2.62, 4.2), (2.45, 5.6), (2.15, 6.7),
                 (1.75, 7.6), (1.05, 8.25), (0.0, 8.4)]
    coat = lathe(coat_prof, 18, sy=0.70).deformed(
        lambda v: (v.x, v.y - 0.25 * math.exp(-((v.z - 4.0) / 1.6) ** 2) * max(0.0, -v.y) / 1.9, v.z))
    add("Coat", "santa_red", coat)
    for s, side in ((1, "L"), (-1, "R")):
        add("Leg" + side, "santa_red", cylinder(0.62, 1.5, n=10).moved(0.95 * s, 0.0, 0.85))
        sleeve = orient(lathe([(0.0, 0.0), (0.55, 0.05), (0.66, 0.4), (0.58, 0.85), (0.50, 1.0)],
                              10, caps=True), (1.75 * s, 0.0, 7.2), (3.35 * s, -0.55, 4.7))
        add("Sleeve" + side, "santa_red", sleeve)
        add("Cuff" + side, "trim", orient(cylinder(0.6, 1.0, n=12), (3.24 * s, -0.51, 4.92),
                                          (3.42 * s, -0.57, 4.58)))
        add("Mitten" + side, "black", ellipsoid((3.48 * s, -0.62, 4.25), (0.52, 0.48, 0.58), n=10, rings=6))
        boot = lathe([(0.0, 0.0), (0.82, 0.0), (0.86, 0.35), (0.72, 0.85), (0.66, 1.15), (0.0, 1.15)],
                     12, phase=math.pi / 12, sy=1.35).moved(0.95 * s, -0.35, 0.0)
        add("Boot" + side, "black", boot)
    hem = torus(2.32, 0.24, n=20, m=6).scaled(1.0, 0.72, 1.0).moved(0, 0, 2.1)
    add("Hem", "trim", hem)
    # The white stripe down the front: a slightly larger copy of the coat, kept only where
    # it faces forward near the middle (an open shell, so it draws no outline of its own).
    stripe = coat.scaled(1.03, 1.03, 1.0).open_cap(lambda c, n: abs(c.x) < 0.5 and n.y < -0.3 and c.z < 7.3)
    add("Stripe", "trim", stripe)
    belt = lathe([(2.66, 3.85), (2.68, 4.45)], 18, sy=0.72, caps=False)
    add("Belt", "black", belt.deformed(
        lambda v: (v.x, v.y - 0.25 * math.exp(-((v.z - 4.0) / 1.6) ** 2) * max(0.0, -v.y) / 1.9, v.z)))
    add("Buckle", "gold", centered_box((0, -2.12, 4.15), (0.95, 0.26, 0.75)))

    add("Face", "skin", ellipsoid((0, -0.25, 9.35), (1.22, 1.12, 1.30), n=14, rings=9))
    add("Nose", "skin", sphere((0, -1.42, 9.25), 0.30, n=8, rings=6))
    for s, side in ((1, "L"), (-1, "R")):
        eye = ellipsoid((0.45 * s, -1.10, 9.72), (0.15, 0.22, 0.22), n=8, rings=6).open_cap(
            lambda c, n: n.y < -0.3)
        add("Eye" + side, "black", eye)
        brow = orient(ellipsoid((0, 0, 0.5), (0.13, 0.12, 0.5), n=8, rings=5),
                      (0.15 * s, -1.14, 10.14), (0.78 * s, -1.0, 10.06))
        add("Brow" + side, "trim", brow.open_cap(lambda c, n: n.y < -0.2))
        add("Moustache" + side, "trim", orient(ellipsoid((0, 0, 0.5), (0.26, 0.2, 0.5), n=8, rings=6),
                                               (0.05 * s, -1.5, 9.0), (1.0 * s, -1.25, 8.75)))
    beard = lathe([(0.0, 6.2), (0.55, 6.45), (1.05, 7.2), (1.30, 8.1), (1.30, 8.9), (1.0, 9.35),
                   (0.0, 9.45)], 12, phase=math.pi / 12, sy=0.62).moved(0, -0.95, 0)
    add("Beard", "trim", beard)
    if with_hat:
        red, brim, pompom = (p.scaled(3.3, 3.3, 2.3) for p in santa_hat(droop=1.1))
        # The tip flops over to his left (+X), which keeps him within his 4-deep box.
        m = (Matrix.Translation((0, 0.05, 9.8)) @ Matrix.Rotation(math.radians(-8), 4, 'X')
             @ Matrix.Rotation(math.radians(-90), 4, 'Z'))
        add("HatRed", "santa_red", red.transformed(m))
        add("HatBrim", "trim", brim.transformed(m))
        add("HatPompom", "trim", pompom.transformed(m))
    else:
        # A fringe of white hair around the back of the bald head.
        hair = torus(1.1, 0.36, n=14, m=6).scaled(1.0, 0.95, 0.9).rotated(rx=-18).moved(0, -0.1, 9.45)
        hair = hair.open_cap(lambda c, n: c.y > -0.35)
        add("Hair", "trim", hair)
    return parts


def build_santa(path, with_hat):
    new_scene()
    for name, key, part in santa_parts(with_hat):
        add_object(name, part.scaled(1.0, 1.0, 1.06), key.capitalize(), key)
    export(path)


# ----------------------------------------------------------------------------------------
# Snowman: about 10 high, stands on the origin (its lowest ball sinks a little below it, as
# the ground under the snowmen varies by a unit), faces +X.

def build_snowman(path):
    new_scene()
    turn = Matrix.Rotation(math.radians(90), 4, 'Z')   # built facing -Y, turned to face +X
    parts = []

    def add(name, key, part):
        parts.append((name, key, part.transformed(turn)))

    def on_ball(center, radius, az, el, out=0.0):
        """Point on a ball's surface; az from the front (-Y) towards +X, el above the equator."""
        az, el = math.radians(az), math.radians(el)
        d = Vector((math.sin(az) * math.cos(el), -math.cos(az) * math.cos(el), math.sin(el)))
        return Vector(center) + d * (radius + out), d

    balls = [((0, 0, 1.6), 2.3, 0.92), ((0, 0, 4.95), 1.72, 0.95), ((0, 0, 7.55), 1.22, 1.0)]
    for name, (c, r, sq) in zip(("BallBottom", "BallMiddle", "Head"), balls):
        add(name, "snow", ellipsoid(c, (r, r, r * sq), n=16, rings=10))
    head_c, head_r = balls[2][0], balls[2][1]
    for s, side in ((1, "L"), (-1, "R")):
        p, d = on_ball(head_c, head_r, 28 * s, 18, out=-0.08)
        eye = ellipsoid(p, (0.2, 0.2, 0.24), n=8, rings=5).open_cap(lambda c, n, d=d: n.dot(d) > 0.3)
        add("Eye" + side, "coal", eye)
    for i, az in enumerate((-32, -16, 0, 16, 32)):
        el = -22 - 6 * math.cos(math.radians(az * 2.5))
        p, d = on_ball(head_c, head_r, az, el, out=-0.06)
        add(f"Mouth{i}", "coal", sphere(p, 0.10, n=6, rings=4).open_cap(lambda c, n, d=d: n.dot(d) > 0.2))
    mid_c, mid_r = balls[1][0], balls[1][1]
    for i, el in enumerate((32, 6, -20)):
        p, d = on_ball(mid_c, mid_r, 0, el, out=-0.1)
        add(f"Button{i}", "coal", sphere(p, 0.22, n=8, rings=5).open_cap(lambda c, n, d=d: n.dot(d) > 0.25))
    nose_base, nose_dir = on_ball(head_c, head_r, 0, 0, out=-0.15)
    add("Nose", "carrot", orient(lathe([(0.0, 0.0), (0.24, 0.02), (0.2, 0.35), (0.0, 1.0)], 8),
                                 nose_base, nose_base + nose_dir * 1.35 + Vector((0, 0, -0.12))))
    # Scarf: a ring round the neck and a loose end hanging at the front left.
    ring = torus(1.02, 0.30, n=16, m=6, sz=1.1).moved(0, 0, 6.42)
    add("Scarf", "scarf", ring)
    strip = lathe([(0.0, 0.0), (0.3, 0.04), (0.3, 0.96), (0.0, 1.0)], 6, phase=math.pi / 6, sy=0.35)
    add("ScarfEnd0", "scarf", orient(strip, (0.45, -0.95, 6.35), (0.62, -1.72, 5.55)))
    add("ScarfEnd1", "scarf", orient(strip, (0.62, -1.72, 5.62), (0.72, -1.92, 4.55)))
    # Top hat, tipped back a little.
    hat_m = Matrix.Translation((0, 0.1, 8.45)) @ Matrix.Rotation(math.radians(-10), 4, 'X')
    add("HatBrim", "coal", cylinder(1.25, 0.12, n=16).transformed(hat_m))
    add("HatTop", "coal", cylinder(0.82, 1.35, n=14, r_top=0.88).moved(0, 0, 0.1).transformed(hat_m))
    add("HatBand", "scarf", cylinder(0.845, 0.3, n=14).moved(0, 0, 0.16).transformed(hat_m))
    # Stick arms with a twig each.
    for s, side in ((1, "L"), (-1, "R")):
        shoulder = Vector((1.45 * s, 0.0, 5.35))
        hand = Vector((3.35 * s, -0.25, 6.6 if s > 0 else 4.5))
        add("Arm" + side, "stick", orient(cylinder(0.11, 1.0, n=6, r_top=0.07), shoulder, hand))
        fork = shoulder.lerp(hand, 0.7)
        add("Twig" + side, "stick", orient(cylinder(0.07, 1.0, n=5, r_top=0.04), fork,
                                           fork + Vector((0.35 * s, -0.1, 0.6))))
    for name, key, part in parts:
        add_object(name, part, key.capitalize(), key)
    export(path)


# ----------------------------------------------------------------------------------------
# The carrot to collect: 1 wide, 2.6 long with its leaves, lying tilted so that it reads from
# any side; centred on its origin (the game's touch box lies around it).

def build_carrot(path):
    new_scene()
    root = lathe([(0.04, -1.3), (0.18, -1.0), (0.34, -0.3), (0.45, 0.45), (0.40, 0.72), (0.22, 0.8)], 10)
    leaves = merge(*[orient(cylinder(0.07, 1.0, n=5, r_top=0.02, smooth=False), (0.0, 0.0, 0.75),
                            (0.35 * math.cos(a), 0.35 * math.sin(a), 1.55)) for a in (0.0, 2.1, 4.2)])
    tilt = Matrix.Rotation(math.radians(30.0), 4, 'X')
    add_object("CarrotRoot", root.transformed(tilt), "Carrot", "carrot")
    add_object("CarrotLeaves", leaves.transformed(tilt), "CarrotLeaves", "fir")
    export(path)


def build_snowball(path):
    new_scene()
    add_object("Snowball", icosphere(1.0, 2), "Snow", "snow")
    export(path)


# ----------------------------------------------------------------------------------------
# Fir tree: 15 wide, 28 high, trunk standing on the origin.

TREE_TIERS = [(7.5, 5.0, 13.2), (6.3, 9.2, 17.0), (5.1, 12.9, 20.7), (3.9, 16.6, 24.4), (2.7, 20.3, 28.0)]


def build_tree(path):
    new_scene()
    add_object("Trunk", cylinder(0.95, 7.5, n=8, r_top=0.6, smooth=False), "Bark", "bark")
    n = 16
    for i, (r, zb, zt) in enumerate(TREE_TIERS):
        h = zt - zb
        star = lambda j: 1.0 if j % 2 == 0 else 0.8  # noqa: E731
        tier = lathe([(0.0, zb + 0.9), (r, zb), (r * 0.55, zb + h * 0.42), (0.0, zt)], n,
                     smooth=False, phase=i * 0.4, radial=star)
        add_object(f"Tier{i}", tier, "Fir", "fir")
        # Snow over the upper half of the tier, a little proud of it, with a wavy hem.
        def radius(z, r=r, zb=zb, h=h):
            k = (z - zb) / (0.42 * h)
            return r + (0.55 * r - r) * k if k <= 1.0 else 0.55 * r * (1.0 - (z - zb - 0.42 * h) / (0.58 * h))
        hem = zb + h * 0.26
        mid = zb + h * 0.42
        upper = zb + h * 0.72
        wave = lambda j: 1.0 if j % 2 == 0 else 0.86  # noqa: E731
        cap = lathe([(radius(hem) + 0.1, hem - 0.3), (radius(hem) + 0.25, hem + 0.05),
                     (radius(mid) + 0.22, mid), (radius(upper) + 0.2, upper), (0.0, zt + 0.2)], n,
                    smooth=False, phase=i * 0.4, radial=wave)

        def drip(v, hem=hem, phase=i * 0.4):
            # Every other point of the hem hangs lower, like snow sliding off a branch.
            if v.z > hem - 0.25:
                return v
            j = round((math.atan2(v.y, v.x) - phase) / (2 * math.pi / n)) % n
            return (v.x, v.y, v.z - (0.55 if j % 4 == 0 else 0.2))
        cap = cap.deformed(drip)
        add_object(f"Snow{i}", cap, "Snow", "snow")
    export(path)


# ----------------------------------------------------------------------------------------
# Castle: centred on the origin like its two boxes: platform 43 x 43 from -1.5 to 1.5, tower
# 15 x 15 from -17.5 to 17.5. It floats over the village, so below the platform hangs a
# rocky underside that tapers to a point at the tower box's bottom. Front (door) is -Y.

def build_castle(path):
    new_scene()
    objs = []

    def add(name, key, part):
        objs.append((name, key, part))

    # Platform in 3 x 3 tiles: the outline is scaled about each piece's centre, so smaller
    # pieces keep it close to the edges.
    edges = [-21.5, -7.2, 7.2, 21.5]
    for i in range(3):
        for j in range(3):
            x0, x1, y0, y1 = edges[i], edges[i + 1], edges[j], edges[j + 1]
            add(f"Platform{i}{j}", "stone", box((x0, y0, -1.5), (x1, y1, 1.1)))
            sx0, sx1 = (x0 - 0.15 if i == 0 else x0), (x1 + 0.15 if i == 2 else x1)
            sy0, sy1 = (y0 - 0.15 if j == 0 else y0), (y1 + 0.15 if j == 2 else y1)
            # Cushions with bevelled edges: where two meet, the outline of one (scaled about
            # its centre) stays below the other's surface instead of showing as a seam.
            add(f"PlatformSnow{i}{j}", "snow", pillow((sx0, sy0, 1.1), (sx1, sy1, 1.5), 0.6, 0.2))
    # Rocky underside: stacked, jagged rings narrowing to a point.
    rough = [1.0, 0.9, 1.05, 0.88, 0.97, 1.08, 0.9, 1.0, 0.93, 1.04]
    layers = [(20.5, -1.5, 15.0, -6.5), (15.0, -6.5, 9.5, -11.0), (9.5, -11.0, 4.5, -14.8),
              (4.5, -14.8, 0.0, -17.5)]
    for k, (r0, z0, r1, z1) in enumerate(layers):
        prof = [(r1, z1), (r0, z0)] if r1 > 0 else [(0.0, z1), (r0, z0)]
        rock = lathe(prof, 10, smooth=False, phase=0.3 * k, radial=lambda j, k=k: rough[(j + 3 * k) % 10])
        add(f"Rock{k}", "rock", rock)
    # Tower: three stacked stone courses, a cornice, battlements with snow, a roof of snow.
    for k, (z0, z1) in enumerate(((1.5, 6.5), (6.5, 11.5), (11.5, 15.6))):
        add(f"Tower{k}", "stone", box((-7.5, -7.5, z0), (7.5, 7.5, z1)))
    for k, (lo, hi) in enumerate((((-8.0, -8.0), (8.0, -6.0)), ((-8.0, 6.0), (8.0, 8.0)),
                                  ((-8.0, -6.0), (-6.0, 6.0)), ((6.0, -6.0), (8.0, 6.0)))):
        add(f"Cornice{k}", "stone", box((lo[0], lo[1], 15.6), (hi[0], hi[1], 16.3)))
    add("TowerRoofSnow", "snow", box((-6.0, -6.0, 15.6), (6.0, 6.0, 16.5)))
    merlon_x = [-6.9, -2.3, 2.3, 6.9]
    for side, (dx, dy) in enumerate(((0, -1), (0, 1), (-1, 0), (1, 0))):
        merlons, caps = [], []
        for t in merlon_x:
            x, y = (t, dy * 7.2) if dx == 0 else (dx * 7.2, t)
            sx, sy = (1.7, 1.4) if dx == 0 else (1.4, 1.7)
            merlons.append(centered_box((x, y, 16.85), (sx, sy, 1.1)))
            caps.append(ellipsoid((x, y, 17.42), (sx * 0.58, sy * 0.58, 0.2), n=8, rings=4))
        add(f"Merlons{side}", "stone", merge(*merlons))
        add(f"MerlonSnow{side}", "snow", merge(*caps))
    # Door on the front: an arch of dark stone around a wooden door.
    arch = [(math.cos(math.pi * a / 8) * 2.5, 4.2 + math.sin(math.pi * a / 8) * 2.5) for a in range(9)]
    door_outline = [(-2.5, 1.5), (2.5, 1.5)] + arch
    frame = prism([(x * 1.25, 1.5 + (z - 1.5) * 1.12) for x, z in door_outline], 0.0, 0.3)
    add("DoorFrame", "rock", frame.transformed(Matrix.Rotation(math.radians(90), 4, 'X')).moved(0, -7.5, 0))
    door = prism(door_outline, 0.0, 0.5)
    add("Door", "wood", door.transformed(Matrix.Rotation(math.radians(90), 4, 'X')).moved(0, -7.45, 0))
    # Lit windows, two on each face.
    win = [(-0.65, 0.0), (0.65, 0.0), (0.65, 1.6)] + [
        (math.cos(math.pi * a / 6) * 0.65, 1.6 + math.sin(math.pi * a / 6) * 0.65) for a in range(1, 6)] + [(-0.65, 1.6)]
    for side, rz in enumerate((0, 90, 180, 270)):
        panes = []
        for x in (-3.6, 3.6):
            pane = prism(win, 0.0, 0.3).transformed(Matrix.Rotation(math.radians(90), 4, 'X'))
            pane = pane.moved(x, -7.52, 9.0 if rz else 9.4)
            panes.append(pane.rotated(rz=rz))
        add(f"Windows{side}", "window", merge(*panes))
    # Flag on a pole on the roof, and a small flag on each platform corner turret.
    # (Kept below 19.25 so that the model stays within its 35-high box give or take 10 %.)
    add("FlagPole", "wood", cylinder(0.16, 2.55, n=6, r_top=0.12).moved(0, 0, 16.4))
    add("FlagTop", "gold", sphere((0, 0, 18.98), 0.24, n=8, rings=5))
    add("Flag", "flag", _flag(2.4, 1.35).moved(0.1, 0, 18.75))
    for k, (cx, cy) in enumerate(((-19.5, -19.5), (19.5, -19.5), (-19.5, 19.5), (19.5, 19.5))):
        add(f"Turret{k}", "stone", cylinder(2.0, 5.5, n=10, smooth=False).moved(cx, cy, 1.5))
        add(f"TurretRoof{k}", "roof_blue", lathe([(2.6, 0.0), (0.0, 4.2)], 10, smooth=False).moved(cx, cy, 7.0))
        add(f"TurretSnow{k}", "snow", lathe([(1.45, 0.0), (1.58, 0.12), (0.0, 2.35)], 10, smooth=False,
                                            radial=lambda j: 1.0 if j % 2 else 0.9).moved(cx, cy, 9.0))
        add(f"TurretPole{k}", "wood", cylinder(0.09, 2.2, n=5).moved(cx, cy, 11.1))
        add(f"TurretFlag{k}", "flag", _flag(1.4, 0.85).rotated(rz=0 if cx > 0 else 180).moved(cx, cy, 12.4))
    for name, key, part in objs:
        add_object(name, part, key.capitalize(), key)
    export(path)


def _flag(length, height, n=6):
    """A waving flag in the XZ plane from x=0 to length, hanging below z=0, thickness 0.12."""
    pts_top, pts_bot = [], []
    for i in range(n + 1):
        t = i / n
        x = length * t
        y = 0.28 * math.sin(t * math.pi * 1.6) * t
        pts_top.append((x, y, 0.0 - 0.15 * t))
        pts_bot.append((x, y, -height + 0.25 * t))
    verts, faces = [], []
    for (top, bot) in zip(pts_top, pts_bot):
        verts += [(top[0], top[1] - 0.06, top[2]), (top[0], top[1] + 0.06, top[2]),
                  (bot[0], bot[1] - 0.06, bot[2]), (bot[0], bot[1] + 0.06, bot[2])]
    for i in range(n):
        a, b = 4 * i, 4 * (i + 1)
        faces.append((a + 0, a + 2, b + 2, b + 0))      # front (-Y)
        faces.append((a + 1, b + 1, b + 3, a + 3))      # back (+Y)
        faces.append((a + 0, b + 0, b + 1, a + 1))      # top
        faces.append((a + 2, a + 3, b + 3, b + 2))      # bottom
    faces.append((0, 1, 3, 2))
    e = 4 * n
    faces.append((e + 0, e + 2, e + 3, e + 1))
    return Part(verts, faces, smooth=False)


# ----------------------------------------------------------------------------------------
# House: about 8.2 x 8.2 with its roof. In the level every house stands 1 unit below the top of the
# platform it sits on, so the floor is at z=1 (the centred 12-high box then covers the
# walls). Door and gable face -Y.

def build_house(path):
    new_scene()
    objs = []

    def add(name, key, part):
        objs.append((name, key, part))

    # Walls a little inside the 8.2 box, so that roof and porch stay within about its size.
    w = 3.8
    floor, eaves, ridge = 1.0, 6.4, 10.2
    add("Foundation", "rock", box((-w - 0.25, -w - 0.25, 0.3), (w + 0.25, w + 0.25, floor + 0.45)))
    walls = box((-w, -w, floor + 0.45), (w, w, eaves))
    gable_outline = [(-w, eaves), (w, eaves), (0.0, ridge - 0.25)]
    gables = [prism(gable_outline, 0.0, 2 * w).transformed(Matrix.Rotation(math.radians(90), 4, 'X')).moved(0, w, 0)]
    add("Walls", "wall", merge(walls, *gables))
    # Roof: two slabs meeting at the ridge (running front to back), with snow on each.
    slope = math.atan2(ridge - eaves, w)
    slab_len = (w + 0.45) / math.cos(slope) + 0.25
    depth = w + 0.55
    for s, side in ((1, "R"), (-1, "L")):
        m = (Matrix.Translation((0, 0, ridge)) @ Matrix.Rotation(s * slope, 4, 'Y'))
        roof = box((0.0 if s > 0 else -slab_len, -depth, -0.35), (slab_len if s > 0 else 0.0, depth, 0.0))
        add("Roof" + side, "roof_red", roof.transformed(m))
        snow = box((0.05 if s > 0 else -slab_len + 0.35, -depth + 0.15, 0.0),
                   (slab_len - 0.35 if s > 0 else -0.05, depth - 0.15, 0.45))
        add("RoofSnow" + side, "snow", snow.transformed(m))
    add("RidgeSnow", "snow", orient(cylinder(0.42, 1.0, n=8), (0, -depth + 0.1, ridge + 0.1),
                                    (0, depth - 0.1, ridge + 0.1)))
    add("Chimney", "stone", box((1.5, 0.9, 7.6), (2.5, 1.9, 11.4)))
    add("ChimneySnow", "snow", ellipsoid((2.0, 1.4, 11.45), (0.65, 0.65, 0.28), n=8, rings=4))
    # Door with a little porch roof; windows lit warm from inside.
    add("Door", "wood", centered_box((0, -w - 0.08, floor + 1.95), (1.8, 0.25, 3.0)))
    add("DoorKnob", "gold", sphere((0.55, -w - 0.24, floor + 1.9), 0.12, n=6, rings=4))
    add("Porch", "roof_red", centered_box((0, 0, 0), (2.8, 0.7, 0.25)).rotated(rx=12)
        .moved(0, -w - 0.3, floor + 3.75))
    add("PorchSnow", "snow", centered_box((0, 0, 0.23), (2.6, 0.55, 0.22)).rotated(rx=12)
        .moved(0, -w - 0.3, floor + 3.75))
    # Panes are single outward faces (nothing to outline); each frame is its own piece so
    # that its outline stays around it.
    panes = []
    e = w + 0.04
    spots = [((-2.35, -e, floor + 3.1), (0, -1, 0)), ((2.35, -e, floor + 3.1), (0, -1, 0)),
             ((-1.7, e, floor + 3.1), (0, 1, 0)), ((1.7, e, floor + 3.1), (0, 1, 0)),
             ((-e, -1.7, floor + 3.1), (-1, 0, 0)), ((-e, 1.7, floor + 3.1), (-1, 0, 0)),
             ((e, -1.7, floor + 3.1), (1, 0, 0)), ((e, 1.7, floor + 3.1), (1, 0, 0))]
    for k, (c, n) in enumerate(spots):
        n = Vector(n)
        size = (1.3, 0.12, 1.3) if n.x == 0 else (0.12, 1.3, 1.3)
        panes.append(centered_box(c, size).open_cap(lambda fc, fn, n=n: fn.dot(n) > 0.5))
        fc = Vector(c) + n * 0.06
        add(f"WindowFrame{k}", "wood", merge(*_window_frame(tuple(fc), 'Y' if n.x == 0 else 'X')))
    gable = prism([(math.cos(2 * math.pi * a / 10) * 0.55, 7.85 + math.sin(2 * math.pi * a / 10) * 0.55)
                   for a in range(10)], 0.0, 0.1).transformed(Matrix.Rotation(math.radians(90), 4, 'X'))
    panes.append(gable.moved(0, -w - 0.05, 0).open_cap(lambda fc, fn: fn.y < -0.5))
    add("Windows", "window", merge(*panes))
    add("GableFrame", "wood", torus(0.6, 0.1, n=12, m=4).rotated(rx=90).moved(0, -w - 0.1, 7.85))
    for name, key, part in objs:
        add_object(name, part, key.capitalize(), key)
    export(path)


def _window_frame(center, axis):
    """Four sides and a cross of thin bars around a 1.3 x 1.3 window on a wall."""
    cx, cy, cz = center
    bars = []
    for (u0, v0, u1, v1) in ((-0.75, -0.75, 0.75, -0.6), (-0.75, 0.6, 0.75, 0.75), (-0.75, -0.75, -0.6, 0.75),
                             (0.6, -0.75, 0.75, 0.75), (-0.06, -0.6, 0.06, 0.6), (-0.6, -0.06, 0.6, 0.06)):
        if axis == 'Y':
            bars.append(box((cx + u0, cy - 0.1, cz + v0), (cx + u1, cy + 0.1, cz + v1)))
        else:
            bars.append(box((cx - 0.1, cy + u0, cz + v0), (cx + 0.1, cy + u1, cz + v1)))
    bars.append(box((cx - 0.85, cy - 0.25, cz - 0.95), (cx + 0.85, cy + 0.25, cz - 0.75)) if axis == 'Y'
                else box((cx - 0.25, cy - 0.85, cz - 0.95), (cx + 0.25, cy + 0.85, cz - 0.75)))
    return bars


# ----------------------------------------------------------------------------------------
# Signpost by the start, its arrow pointing at the castle. The level puts it 1.5 below the
# snow it stands in, so the post is 6 long and the board sits 3 to 4 above the snow.

SIGN_TO_CASTLE = math.degrees(math.atan2(169.0, 153.0))   # castle minus sign, world x and -z


def build_sign(path):
    new_scene()
    add_object("Post", box((-0.2, -0.2, 0.0), (0.2, 0.2, 5.9)), "Wood", "wood")
    add_object("PostSnow", ellipsoid((0, 0, 5.92), (0.3, 0.3, 0.14), n=8, rings=4), "Snow", "snow")
    arrow = [(-0.9, -0.55), (2.1, -0.55), (2.1, -0.85), (3.0, 0.0), (2.1, 0.85), (2.1, 0.55), (-0.9, 0.55)]
    turn = Matrix.Translation((0, 0, 4.85)) @ Matrix.Rotation(math.radians(SIGN_TO_CASTLE), 4, 'Z')
    board = prism(arrow, -0.12, 0.12).transformed(Matrix.Rotation(math.radians(90), 4, 'X'))
    add_object("Board", board.transformed(turn).moved(0, 0, 0), "Plank", "wall")
    board_snow = box((-0.95, -0.14, 0.55), (2.05, 0.14, 0.72))
    add_object("BoardSnow", board_snow.transformed(turn), "Snow", "snow")
    # A little castle picture on both faces of the board.
    icon = [(0.0, -0.35), (1.2, -0.35), (1.2, 0.2), (1.05, 0.2), (1.05, 0.32), (0.9, 0.32), (0.9, 0.2),
            (0.68, 0.2), (0.68, 0.32), (0.52, 0.32), (0.52, 0.2), (0.3, 0.2), (0.3, 0.32), (0.15, 0.32),
            (0.15, 0.2), (0.0, 0.2)]
    icons = []
    for y0, y1 in ((-0.17, -0.12), (0.12, 0.17)):
        icons.append(prism(icon, y0, y1).transformed(Matrix.Rotation(math.radians(90), 4, 'X'))
                     .moved(0.25, 0, 0))
    add_object("Castle", merge(*icons).transformed(turn), "Stone", "stone")
    export(path)


MODELS = {
    "hase.dae": lambda p: build_rabbit(p, with_hat=False),
    "lumox_withhat_cardboard.dae": lambda p: build_rabbit(p, with_hat=True),
    "hase_idle.dae": lambda p: build_rabbit_clip(p, 48, rabbit_idle_pose),
    "hase_jump.dae": lambda p: build_rabbit_clip(p, 12, rabbit_jump_pose),
    "hase_fall.dae": lambda p: build_rabbit_clip(p, 8, rabbit_fall_pose),
    "hase_land.dae": lambda p: build_rabbit_clip(p, 6, rabbit_land_pose),
    "chrismashat_cardboard.dae": build_hat,
    "santa_cardboard.dae": lambda p: build_santa(p, with_hat=False),
    "santa_cardboard_withhat.dae": lambda p: build_santa(p, with_hat=True),
    "snowman_cardboard.dae": build_snowman,
    "snowball.dae": build_snowball,
    "tree_cardboard.dae": build_tree,
    "castle.dae": build_castle,
    "house.dae": build_house,
    "signcastle.dae": build_sign,
    "carrot.dae": build_carrot,
}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    outdir = argv[0]
    wanted = argv[1:] or list(MODELS)
    os.makedirs(outdir, exist_ok=True)
    for name in wanted:
        MODELS[name](os.path.join(outdir, name))


if __name__ == "__main__":
    main()
