/*
 * Moves a capsule by sweeping it through the physics world. Move first pushes the capsule out of
 * overlaps, then lets a MoveAttempt sweep up, sideways and down; the sweeps share one position,
 * one set of flags and one list of touches. The result goes to the transform before the hit
 * callbacks are sent. The flags stay behind for the next Move, which reads them through IsGrounded
 * to decide whether it may climb a step.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

ENGINE_COMPONENT(CharacterController)

using detail::PhysicsWorld;

namespace {

enum class Pass { Up, Side, Down };

struct Touch {
    Collider* collider;
    Vector3 point;
    Vector3 normal;
};

/// One attempt at a move: the three sweeps (lift by the step, go sideways, come down) from `start`.
struct MoveAttempt {
    MoveAttempt(PhysicsWorld& w, const btConvexShape& s, const detail::QueryFilter& f, float cosine, const Vector3& start)
        : world(&w), shape(&s), filter(&f), walkableCos(cosine), pos(start) {}
    // Borrowed, so all three must outlive the attempt. They are pointers because Move assigns one
    // attempt over another, which reference members would forbid.
    PhysicsWorld* world;
    const btConvexShape* shape;
    const detail::QueryFilter* filter;
    float walkableCos;
    Vector3 pos;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    Vector3 groundNormal{0, 1, 0};
    std::vector<Touch> touches;

    // Keeps the first contact per collider, so a wall met by several sweeps is reported once per
    // Move.
    void Record(const detail::SweepHit& h) {
        for (auto& t : touches)
            if (t.collider == h.collider) return;
        touches.push_back({h.collider, h.point, h.normal});
    }

    /// Whether the surface under a touch point is walkable. An edge (of a step, of a box) gives a
    /// slanted sweep normal; the surface itself is found with a short ray just inside the edge.
    bool WalkableAt(const Vector3& point, const Vector3& normal) {
        if (normal.y >= walkableCos) return true;
        Vector3 inward{pos.x - point.x, 0, pos.z - point.z};
        float l = glm::length(inward);
        // A touch straight below the centre has no sideways direction; zero avoids dividing by
        // almost nothing.
        inward = l > 1e-5f ? inward / l : Vector3{0, 0, 0};
        // The ray starts 0.05 above the touch point and is 0.1 long, so it finds surfaces down to
        // 0.05 below it.
        Vector3 origin = point + inward * 0.02f + Vector3{0, 0.05f, 0};
        RaycastHit hit;
        if (!world->Raycast(origin, Vectors::Down, 0.1f, *filter, &hit, nullptr)) return false;
        return hit.Normal().y >= walkableCos;
    }

    void Slide(const Vector3& motion, Pass pass) {
        Vector3 remaining = motion;
        // Each hit uses up part of the motion and turns the rest; whatever is left after five
        // sweeps is dropped.
        for (int iteration = 0; iteration < 5; ++iteration) {
            float len = glm::length(remaining);
            if (len < 1e-6f) break;
            Vector3 dir = remaining / len;
            detail::SweepHit h;
            if (!world->Sweep(*shape, pos, pos + remaining, *filter, h)) {
                pos += remaining;
                break;
            }
            float travel = len * h.fraction;
            // The gap is measured along the normal, so the back-off grows on slanted approaches:
            // head-on it is 0.01, at 60 degrees from the normal 0.01 / 0.5 = 0.02. The floor of
            // 0.2 caps it at 0.05 for grazing hits.
            float approach = std::max(-glm::dot(dir, h.normal), 0.2f);
            float advance = std::max(travel - CharacterController::ContactOffset / approach, 0.0f);
            pos += dir * advance;
            Record(h);
            Vector3 rest = remaining - dir * advance;
            const Vector3& n = h.normal;
            // A ceiling ends the lift without sliding, so the upward pass never shifts the capsule
            // sideways.
            if (pass == Pass::Up) {
                flags = flags | CollisionFlags::Above;
                break;
            }
            if (pass == Pass::Down) {
                // Below is set for any surface that faces upwards, even one too steep to stand on;
                // grounded also needs WalkableAt.
                if (n.y > 1e-3f) flags = flags | CollisionFlags::Below;
                if (n.y > 1e-3f && WalkableAt(h.point, n)) {
                    grounded = true;
                    groundNormal = n;
                    break;
                }
                // Too steep to stand on: slide down along it.
                Vector3 slide = rest - n * glm::dot(rest, n);
                // Only a slide that still leads down may go on.
                if (slide.y >= -1e-6f) break;
                remaining = slide;
                continue;
            }
            // Sideways: walls and slopes too steep to walk block like upright walls.
            Vector3 plane = n;
            // Dropping the vertical part of the normal keeps sideways motion from riding up a
            // steep slope. A normal with almost no horizontal part gives no wall direction, so the
            // pass stops. Walkable slopes keep their full normal, and the slide climbs along them.
            if (n.y < walkableCos) {
                flags = flags | CollisionFlags::Sides;
                plane = {n.x, 0, n.z};
                float pl = glm::length(plane);
                if (pl < 1e-4f) break;
                plane /= pl;
            }
            Vector3 slide = rest - plane * glm::dot(rest, plane);
            // Compared with the original motion, not the current remainder, so a corner cannot
            // send the capsule back the way it came.
            if (glm::dot(slide, motion) <= 1e-7f) break;
            remaining = slide;
        }
    }

    void Run(const Vector3& horizontal, float vertical, float step, bool probe) {
        float startY = pos.y;
        float up = std::max(vertical, 0.0f) + step;
        if (up > 0) Slide({0, up, 0}, Pass::Up);
        // Only the height really gained by the step counts, as a low ceiling may cut it short.
        // With a step of 0.3, a fall of 0.05 and free space above, the way down is 0.05 + 0.3 =
        // 0.35, which undoes the lift and adds the fall.
        float lifted = std::max(pos.y - startY - std::max(vertical, 0.0f), 0.0f);
        if (glm::length(horizontal) > 0) Slide(horizontal, Pass::Side);
        float down = std::max(-vertical, 0.0f) + std::min(lifted, step);
        if (down > 0) Slide({0, -down, 0}, Pass::Down);
        // Standing still (or walking on the level): look just below for ground without moving into the air.
        if (!grounded && probe && vertical <= 0) {
            detail::SweepHit h;
            // Three gaps deep, 0.03, so ground is still found when the capsule hovers slightly
            // above its usual 0.01.
            Vector3 below = pos - Vector3{0, CharacterController::ContactOffset * 3, 0};
            if (world->Sweep(*shape, pos, below, *filter, h) && h.normal.y > 1e-3f) {
                flags = flags | CollisionFlags::Below;
                Record(h);
                if (WalkableAt(h.point, h.normal)) {
                    grounded = true;
                    groundNormal = h.normal;
                    float travel = CharacterController::ContactOffset * 3 * h.fraction;
                    // Closes the excess gap only: ground found 0.025 below lowers the capsule by
                    // 0.015. Closer ground never lifts it.
                    pos.y -= std::max(travel - CharacterController::ContactOffset, 0.0f);
                }
            }
        }
    }
};

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!IsActiveAndEnabled()) return CollisionFlags::None;
    // A NaN or infinite motion would end up in the transform, so it is refused and the last flags
    // stand.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return _collisionFlags;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    auto& s = State();
    if (!s.shapeValid || !s.shape) return CollisionFlags::None;
    // This cast relies on Describe asking for a single capsule, which is a convex shape in Bullet.
    const auto& capsule = static_cast<const btConvexShape&>(*s.shape);

    Transform* t = GetTransform();
    Vector3 scale = glm::abs(t->LossyScale());
    // From the object's origin to the capsule's centre in world space. The sweeps work on the
    // centre, so the same offset is taken off again before SetPosition.
    Vector3 offset = t->Rotation() * (_center * scale);
    Vector3 start = t->Position() + offset;

    detail::QueryFilter filter;
    filter.hitTriggers = false;
    filter.excludeBody = s.attachedBody;
    filter.excludeObject = s.object.get();
    filter.layerMask = world.CollisionMask(GetGameObject()->Layer());

    // Get out of anything we were placed into (or that moved into us) before moving.
    Vector3 pos = start;
    // Leaving one overlap can press the capsule into another, hence up to four rounds. Each adds
    // half a gap: a depth of 0.1 moves it 0.105.
    for (int i = 0; i < 4; ++i) {
        Vector3 n;
        float depth;
        if (!world.DeepestPenetration(*s.shape, pos, filter, n, depth)) break;
        pos += n * (depth + ContactOffset * 0.5f);
    }

    // A flatter surface has a larger normal.y. For 45 degrees the threshold is about 0.7070,
    // slightly under the true cosine, so a slope exactly at the limit passes despite rounding.
    float walkableCos = std::cos(Mathf::Clamp(_slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;
    float vertical = motion.y;
    Vector3 horizontal{motion.x, 0, motion.z};
    bool tiny = glm::length(motion) < _minMoveDistance;
    // Stepping needs ground from the previous Move, some sideways motion and no upward motion; a
    // jump therefore gets no extra lift.
    float step = (!tiny && IsGrounded() && vertical <= 0 && glm::length(horizontal) > 0) ? std::max(_stepOffset, 0.0f) : 0.0f;

    MoveAttempt attempt(world, capsule, filter, walkableCos, pos);
    // A tiny motion still probes the ground. The attempt starts with empty flags, so without the
    // probe a standing character would lose Below.
    if (tiny)
        attempt.Run({0, 0, 0}, 0, 0, true);
    else
        attempt.Run(horizontal, vertical, step, true);
    // A step that ends higher without solid footing is climbing, not stepping: go again without it.
    if (step > 0 && attempt.pos.y > pos.y + 1e-3f && !attempt.grounded) {
        // Starts again from the same position, and the first attempt's touches are discarded with
        // it, so they cause no callbacks.
        MoveAttempt flat(world, capsule, filter, walkableCos, pos);
        flat.Run(horizontal, vertical, 0, true);
        attempt = std::move(flat);
    }

    t->SetPosition(attempt.pos - offset);
    _collisionFlags = attempt.flags;
    float dt = Time::DeltaTime();
    // Measured from before the push-out, so being shoved out of an overlap counts as velocity. A
    // zero frame time gives zero.
    _velocity = dt > 0 ? (attempt.pos - start) / dt : Vector3{0, 0, 0};
    world.Sync();

    if (!attempt.touches.empty()) {
        // Collected before the first callback, so a handler that adds or removes components does
        // not disturb the loop.
        std::vector<Ref<Behaviour>> receivers;
        for (auto& comp : GetGameObject()->Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers.emplace_back(b);
        // Handlers get the motion asked for, not the distance covered: a move of 0.5 blocked after
        // 0.1 still reports 0.5.
        float length = glm::length(motion);
        Vector3 direction = length > 0 ? motion / length : Vector3{0, 0, 0};
        Ref<CharacterController> self(this);
        for (auto& touch : attempt.touches) {
            Ref<Collider> other(touch.collider);
            ControllerColliderHit hit;
            hit.SetController(this);
            hit.SetCollider(touch.collider);
            Rigidbody* rb = touch.collider->State().attachedBody;
            hit.SetRigidbody(rb);
            hit.SetGameObject(touch.collider->GetGameObject());
            hit.SetTransform(touch.collider->GetTransform());
            hit.SetPoint(touch.point);
            hit.SetNormal(touch.normal);
            hit.SetMoveDirection(direction);
            hit.SetMoveLength(length);
            for (auto& r : receivers) {
                Behaviour* b = r.Get();
                // Checked before every call, because an earlier handler may have destroyed one of
                // these or deactivated the object.
                if (!b || !self || !other || !b->GetGameObject()->ActiveInHierarchy()) continue;
                SafeInvoke([&] { b->OnControllerColliderHit(hit); });
            }
        }
    }
    return _collisionFlags;
}

// Height, radius and centre shape the capsule and must mark it changed; slope limit and step
// offset are read afresh by each Move.
void CharacterController::SetHeight(float h) {
    _height = h;
    MarkShapeChanged();
}

void CharacterController::SetRadius(float r) {
    _radius = r;
    MarkShapeChanged();
}

void CharacterController::SetCenter(const Vector3& c) {
    _center = c;
    MarkShapeChanged();
}

void CharacterController::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("_height", _height);
    v("_radius", _radius);
    v("_center", _center);
    v("_slopeLimit", _slopeLimit);
    v("_stepOffset", _stepOffset);
    v("_skinWidth", _skinWidth);
    v("_minMoveDistance", _minMoveDistance);
}

detail::ShapeDesc CharacterController::Describe() const {
    detail::ShapeDesc d;
    d.type = detail::ShapeDesc::Type::Capsule;
    d.center = _center;
    d.radius = _radius;
    d.height = _height;
    d.direction = 1;
    d.upright = true;
    return d;
}

}  // namespace Engine
