/*
 * Finds where a segment first enters a static box, with Bullet's broadphase picking candidates by
 * their bounds and an exact clip deciding. castRayStatic passes the broadphase a callback that
 * takes the segment into each candidate's frame, clips it there and keeps the smallest entry
 * fraction with its face normal. Those two values then become the RayHit.
 */
#include <algorithm>

#include "physics/PhysicsLocal.h"

namespace {

// Collects the first static box face that the segment enters. Boxes holding the start are passed
// through: a caster's foot sunk into the snow, or a camera target inside a wall, still finds the
// surface beyond.
class FirstStaticEntry : public btBroadphaseAabbCallback {
public:
    FirstStaticEntry(const btVector3& a, const btVector3& b) : a_(a), b_(b) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->isStaticObject() || !physics_local::actorOf(object))
            return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true; // every body of the game is a box
        const btTransform& toWorld = object->getWorldTransform();
        // The transform is rigid, so a fraction along the segment means the same in the box's
        // frame as in the world, and fractions from different boxes compare directly.
        const btTransform toLocal = toWorld.inverse();
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const physics_local::SegmentClip clip = physics_local::clipSegmentToBox(toLocal * a_, toLocal * b_, h);
        if (!clip.meets || clip.enterAxis < 0 || clip.enter >= nearest)
            return true;
        nearest = clip.enter;
        btVector3 localNormal(0.0f, 0.0f, 0.0f);
        const btVector3 localStart = toLocal * a_;
        // An entry above 0 means the start lies outside the box on this axis, so its sign tells
        // which of the two faces was crossed.
        localNormal[clip.enterAxis] = localStart[clip.enterAxis] < 0.0f ? -1.0f : 1.0f;
        normal = toWorld.getBasis() * localNormal;
        return true;
    }

    float nearest = 2.0f; // beyond the segment's end: nothing yet
    btVector3 normal{0.0f, 0.0f, 0.0f};

private:
    btVector3 a_;
    btVector3 b_;
};

} // namespace

RayHit castRayStatic(const glm::vec3& from, const glm::vec3& to)
{
    RayHit result;
    if (!physicsScene)
        return result;
    const btVector3 a(from.x, from.y, from.z);
    const btVector3 b(to.x, to.y, to.z);
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    FirstStaticEntry entry(a, b);
    btVector3 lo = a;
    btVector3 hi = a;
    lo.setMin(b);
    hi.setMax(b);
    physicsScene->impl().broadphase.aabbTest(lo - slack, hi + slack, entry);
    if (entry.nearest > 1.0f)
        return result;
    result.hit = true;
    result.fraction = entry.nearest;
    result.position = from + (to - from) * entry.nearest;
    result.normal = glm::vec3(entry.normal.x(), entry.normal.y(), entry.normal.z());
    return result;
}

namespace physics_local {

SegmentClip clipSegmentToBox(const btVector3& a, const btVector3& b, const btVector3& h)
{
    SegmentClip clip;
    const btVector3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = -h[axis];
        const float hi = h[axis];
        if (d[axis] == 0.0f) {
            if (a[axis] < lo || a[axis] > hi)
                return SegmentClip{};
            continue;
        }
        // With a = (-3, 0, 0), b = (1, 0, 0) and h = (1, 1, 1), x gives t0 = 0.5 and t1 = 1; y and
        // z are parallel and within bounds, so the segment enters at 0.5 through axis 0.
        float t0 = (lo - a[axis]) / d[axis];
        float t1 = (hi - a[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        // Strictly greater, so a start exactly on a face it enters through counts as inside and
        // sets no axis.
        if (t0 > clip.enter) {
            clip.enter = t0;
            clip.enterAxis = axis;
        }
        clip.leave = std::min(clip.leave, t1);
        // Because enter begins at 0 and leave at 1, this also rejects boxes behind the start or
        // past the end.
        if (clip.enter > clip.leave)
            return SegmentClip{};
    }
    clip.meets = true;
    return clip;
}

} // namespace physics_local
