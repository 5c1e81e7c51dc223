// The physics world: its life, the rules of who meets whom, and the step. The other parts are
// in PhysicsWorld<Part>.cpp: registration, shapes, sync, joints, vehicles, contacts and queries.
#include "engine/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelVehicle.h"
#include "engine/physics/detail/PhysicsWorldParts.h"

namespace Engine::detail {
namespace {

// Returns a reference so that Get and Destroy can assign the pointer. As a function-local static
// it is usable whatever the order of static initialisation.
PhysicsWorld*& Instance() {
    static PhysicsWorld* world = nullptr;
    return world;
}

// The variable exists only for its initialiser, which registers the reset hook during static
// initialisation; the comma expression then yields true.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("Physics", [] { PhysicsWorld::Destroy(); }), true);

/// Material of a contact: per-contact combination of the two colliders' surfaces.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0, const btCollisionObjectWrapper* w1, int,
                    int index1) {
    Collider* c0 = PhysicsWorld::ColliderOf(w0, index0);
    Collider* c1 = PhysicsWorld::ColliderOf(w1, index1);
    PhysicMaterial* m0 = c0 ? c0->SharedMaterial() : nullptr;
    PhysicMaterial* m1 = c1 ? c1->SharedMaterial() : nullptr;
    // A missing collider or material counts as default friction, no bounce and Average combining.
    float f0 = m0 ? m0->DynamicFriction() : PhysicMaterial::DefaultFriction;
    float f1 = m1 ? m1->DynamicFriction() : PhysicMaterial::DefaultFriction;
    float b0 = m0 ? m0->Bounciness() : 0.0f;
    float b1 = m1 ? m1->Bounciness() : 0.0f;
    auto fm0 = m0 ? m0->FrictionCombine() : PhysicMaterialCombine::Average;
    auto fm1 = m1 ? m1->FrictionCombine() : PhysicMaterialCombine::Average;
    auto bm0 = m0 ? m0->BounceCombine() : PhysicMaterialCombine::Average;
    auto bm1 = m1 ? m1->BounceCombine() : PhysicMaterialCombine::Average;
    // Overwrites the values Bullet derived from the two bodies, so colliders on one body can each
    // have their own surface.
    cp.m_combinedFriction = PhysicMaterial::Combine(f0, fm0, f1, fm1);
    cp.m_combinedRestitution = PhysicMaterial::Combine(b0, bm0, b1, bm1);
    return true;
}

/// Children of a compound only meet what their own layer collides with.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* world = PhysicsWorld::Existing();
    auto* c0 = static_cast<Collider*>(s0 ? s0->getUserPointer() : nullptr);
    auto* c1 = static_cast<Collider*>(s1 ? s1->getUserPointer() : nullptr);
    // Shapes that cannot be traced to a collider are let through. The broadphase has only compared
    // the combined layers of whole bodies, so one matching child admits the pair and the others
    // are sorted out here.
    if (!world || !c0 || !c1) return true;
    return world->LayersCollide(c0->State().layer, c1->State().layer);
}

/// Broadphase pairs: our own rules instead of Bullet's group masks.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit PairFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* e0 = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* e1 = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Objects without an entry fall back to Bullet's own group masks, and both sides must
        // agree.
        if (!e0 || !e1) {
            bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
            return collides && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        return world->EntriesInteract(*e0, *e1);
    }
};

void ClampSpin(Rigidbody& rb) {
    if (rb.IsKinematic()) return;
    btRigidBody& body = *rb.State().body;
    float maxSpin = rb.MaxAngularVelocity();
    btVector3 w = body.getAngularVelocity();
    // Forces, torque impulses and contacts can exceed the limit that SetAngularVelocity enforces.
    // Scaling keeps the axis: (0, 0, 21) with a limit of 7 is multiplied by 1/3.
    if (w.length2() > maxSpin * maxSpin) body.setAngularVelocity(w * (maxSpin / w.length()));
}

}  // namespace

btCollisionShape* EmptyShape() {
    // Shared and never deleted, so bodies destroyed late still point at a valid shape, and its
    // address can serve as the test for "no shape".
    static btEmptyShape* shape = new btEmptyShape();
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld& PhysicsWorld::Get() {
    if (!Instance()) Instance() = new PhysicsWorld();
    return *Instance();
}

// Returns null when there is no world. Teardown code uses it so that removing something never
// creates one.
PhysicsWorld* PhysicsWorld::Existing() { return Instance(); }

void PhysicsWorld::Destroy() {
    // The pointer is cleared only after the destructor has finished, so Existing() still finds the
    // world while the remaining objects are being removed.
    delete Instance();
    Instance() = nullptr;
}

PhysicsWorld::PhysicsWorld() {
    // Each Bullet part keeps raw pointers to the ones created before it, so this order matters and
    // the dynamics world comes after all four.
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _pairFilter = std::make_unique<PairFilter>(this);
    _world->getPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _gravity = ProjectSettings::Gravity();
    _world->setGravity(ToBt(_gravity));
    // Row i is a bit mask: bit b is set when layer i collides with layer b.
    for (int i = 0; i < 32; ++i) _matrix[i] = ProjectSettings::CollisionMask(i);
    // These hooks are globals shared by all Bullet worlds, which is why the destructor clears them
    // only if they still point here.
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered (a test that never disabled its objects) is taken out cleanly.
    for (Joint* j : std::vector<Joint*>(_joints)) Remove(*j);
    // The loops run over copies so that Remove can change the real lists. Joints and vehicles go
    // before the bodies they act on.
    for (WheelVehicle* v : std::vector<WheelVehicle*>(_vehicles)) Remove(*v);
    for (Collider* c : std::vector<Collider*>(_colliders)) Remove(*c);
    for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) Remove(*b);
    if (gContactAddedCallback == &OnContactAdded) gContactAddedCallback = nullptr;
    if (gCompoundChildShapePairCallback == &ChildPairFilter) gCompoundChildShapePairCallback = nullptr;
    if (gCompoundCompoundChildShapePairCallback == &ChildPairFilter) gCompoundCompoundChildShapePairCallback = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Lookups and rules

Entry* PhysicsWorld::EntryOf(const btCollisionObject* object) { return object ? static_cast<Entry*>(object->getUserPointer()) : nullptr; }

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int index) {
    Entry* e = EntryOf(object);
    if (!e) return nullptr;
    // Every kind other than Body belongs to a single collider, so the index is not needed.
    if (e->kind != EntryKind::Body) return e->collider;
    auto& children = e->body->State().children;
    if (children.empty()) return nullptr;
    // The index selects a child only while the compound is the shape in use. A single-shape body
    // may report -1 or an index inside that shape, so it always answers with its one collider.
    if (e->body->State().compound && object->getCollisionShape() == e->body->State().compound.get())
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    return children[0];
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObjectWrapper* wrapper, int index) {
    if (!wrapper) return nullptr;
    // Inside a compound the wrapper carries the child's shape, which names its collider directly.
    // The index lookup is only the fallback.
    if (auto* c = static_cast<Collider*>(wrapper->getCollisionShape()->getUserPointer())) return c;
    return ColliderOf(wrapper->getCollisionObject(), index);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Unknown layers meet nothing, and the check keeps the shift below within 32 bits.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_matrix[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Both rows are written below to keep the matrix symmetric, because the lookups read only one
    // direction.
    std::uint32_t before = _matrix[a];
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
    // Bullet filters a pair when its boxes begin to overlap, so existing pairs need another look,
    // but only if the rule really changed.
    if (before != _matrix[a]) _filterDirty = true;
}

bool PhysicsWorld::EntriesInteract(const Entry& a, const Entry& b) const {
    if (!a.detect || !b.detect) return false;
    // Colliders of one body never meet each other. The null test keeps two entries without a body
    // from counting as the same body.
    if (a.body && a.body == b.body) return false;
    // Two things that stand still cannot start touching.
    if (!a.Moving() && !b.Moving()) return false;
    // A trigger the controller carries does not sense that controller, nor its other triggers.
    if (a.carrier && (a.carrier == b.collider || a.carrier == b.carrier)) return false;
    if (b.carrier && b.carrier == a.collider) return false;
    // Triggers and dynamic bodies are left out, so their pairs with a controller still go through
    // Bullet.
    auto blocksController = [](const Entry& other) {
        return other.kind == EntryKind::Static || other.kind == EntryKind::Controller || (other.kind == EntryKind::Body && other.kinematic);
    };
    // The controller finds walls and kinematic bodies with its own sweeps.
    if (a.kind == EntryKind::Controller && blocksController(b)) return false;
    if (b.kind == EntryKind::Controller && blocksController(a)) return false;
    // Visits each set bit from the lowest up, since la & (la - 1) clears the lowest one: layers
    // 0b101 checks layer 0, then layer 2. One matching layer is enough for the pair.
    for (std::uint32_t la = a.layers; la; la &= la - 1) {
        int layer = std::countr_zero(la);
        if (_matrix[layer] & b.layers) return true;
    }
    return false;
}

bool PhysicsWorld::Accepts(const QueryFilter& f, const Entry& e) const {
    if (f.excludeObject && e.object == f.excludeObject) return false;
    if (f.excludeBody && e.body == f.excludeBody) return false;
    if (!f.hitTriggers && e.kind == EntryKind::Trigger) return false;
    // An entry may cover several layers and passes if any of them is wanted; the Collider overload
    // below judges one collider's own layer.
    return (e.layers & f.layerMask) != 0;
}

bool PhysicsWorld::Accepts(const QueryFilter& f, const Collider& c) const {
    const auto& s = c.State();
    if (!s.registered) return false;
    if (!f.hitTriggers && c.IsTrigger()) return false;
    if (f.excludeBody && s.attachedBody == f.excludeBody) return false;
    return s.layer >= 0 && s.layer < 32 && ((f.layerMask >> s.layer) & 1u);
}

btTransform PhysicsWorld::ColliderPose(const Collider& c) {
    const Transform* t = c.GetTransform();
    ShapeDesc d = c.Describe();
    Vector3 scale = AbsScale(t);
    Quaternion rot = t->Rotation();
    // The centre is scaled, then rotated, then moved: centre (0, 1, 0) at scale 2 on an unrotated
    // object at (5, 0, 0) lands at (5, 2, 0).
    Vector3 pos = t->Position() + rot * (d.center * scale);
    // Done after the offset was computed, so an upright shape still has its centre carried round
    // by the object's rotation and only stays vertical itself.
    if (d.upright) rot = Rotations::Identity();
    return btTransform(ToBt(rot), ToBt(pos));
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SetGravity(const Vector3& g) {
    // Kept as well as passed to Bullet, because Rigidbody::ApplySettings reads it when it sets up
    // a body.
    _gravity = g;
    _world->setGravity(ToBt(g));
}

void PhysicsWorld::Step(float dt) {
    // Rejects zero, negative, NaN and infinite steps, since !(dt > 0) is also true for NaN.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // A nested step would change the contacts while their events are still being delivered.
    if (_dispatching) {
        Debug::LogError("Physics::Simulate was called from a contact callback; the step is skipped.");
        return;
    }
    // Runs first so that the values saved below describe the state the simulation really starts
    // from.
    Sync();
    for (Rigidbody* b : _bodies) {
        auto& bs = b->State();
        // Saved now because the solver overwrites velocity and pose during the step.
        bs.preStepVelocity = bs.body->getLinearVelocity();
        bs.preStepPose = bs.body->getWorldTransform();
        // Spin is capped before the step too: an impulse may have set it far beyond the limit.
        ClampSpin(*b);
    }
    PreStepVehicles(dt);
    // With 0 substeps Bullet advances by exactly dt in one go, with no time carried over and no
    // interpolation.
    _world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    PostStepVehicles();
    // Transforms are written before events go out, so contact callbacks see the poses that this
    // step produced.
    WriteBack();
    GatherContacts();
    DispatchEvents();
}

void PhysicsWorld::WriteBack() {
    // Moving a parent's Transform carries its children along, so a nested body must be written
    // after the body above it; this relies on the list's order.
    for (Rigidbody* rb : _bodiesByDepth) {
        auto& bs = rb->State();
        if (!bs.entry.inWorld) continue;
        btRigidBody& body = *bs.body;
        Transform* t = rb->GetTransform();
        if (rb->IsKinematic()) {
            // A kinematic body normally follows its Transform. Only MovePosition and MoveRotation
            // put the body ahead of it, and then the pose is copied back once.
            if (!bs.pendingMove) continue;
            bs.pendingMove = false;
        } else {
            // A sleeping body is skipped unless its Transform has changed since the last sync, for
            // example because a parent moved; then the simulated pose is written again.
            if (!body.isActive() && t->Version() == bs.syncedVersion) continue;
            // Contacts and torques in this step may have pushed the spin past its limit again.
            ClampSpin(*rb);
        }
        const btTransform& pose = body.getWorldTransform();
        Quaternion rot = FromBt(pose.getRotation());
        // Converts from Bullet's centre of mass back to the object's origin.
        Vector3 pos = FromBt(pose.getOrigin()) - rot * bs.com;
        t->SetPositionAndRotation(pos, rot);
        // Read after the write, so the world's own change does not count as an outside edit.
        bs.syncedVersion = t->Version();
    }
}

}  // namespace Engine::detail
