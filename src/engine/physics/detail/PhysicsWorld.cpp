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

namespace Engine::detail {
namespace {

PhysicsWorld*& Instance() {
    static PhysicsWorld* world = nullptr;
    return world;
}

[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("Physics", [] { PhysicsWorld::Destroy(); }), true);

/// Contacts closer than this count as touching (resting contacts hover around zero).
constexpr float kContactOffset = 0.01f;
/// A query sphere reaching within this distance of a collider finds it.
constexpr float kOverlapSlop = 1e-3f;
/// Longest ray we cast for an "infinite" distance.
constexpr float kMaxRay = 1e5f;

std::size_t ChainHash(const GameObject* go, int* depth = nullptr) {
    std::size_t h = 1469598103934665603ull;
    int d = 0;
    for (const GameObject* p = go ? go->ParentObject() : nullptr; p; p = p->ParentObject(), ++d)
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    if (depth) *depth = d;
    return h;
}

Vector3 AbsScale(const Transform* t) {
    Vector3 s = t->LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool ScaleDiffers(const Vector3& a, const Vector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::fabs(b[i]))) return true;
    return false;
}

/// Rough volume for the centre-of-mass estimate of a compound.
float ShapeVolume(const btCollisionShape* shape) {
    btVector3 mn, mx;
    btTransform id;
    id.setIdentity();
    shape->getAabb(id, mn, mx);
    btVector3 e = mx - mn;
    float v = std::fabs(e.x() * e.y() * e.z());
    return v > 1e-9f ? v : 1e-9f;
}

/// Why mesh data cannot be used, or "" when it can.
std::string MeshProblem(const std::vector<Vector3>& verts, const std::vector<int>& idx, bool needTriangles) {
    if (verts.empty()) return "the mesh has no vertices";
    for (const Vector3& v : verts)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a finite number";
    if (!needTriangles) return {};
    if (idx.empty() || idx.size() % 3 != 0) return "the mesh has " + std::to_string(idx.size()) + " indices, not a positive multiple of three";
    for (int i : idx)
        if (i < 0 || i >= static_cast<int>(verts.size()))
            return "index " + std::to_string(i) + " is outside the " + std::to_string(verts.size()) + " vertices";
    return {};
}

/// Material of a contact: per-contact combination of the two colliders' surfaces.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0, const btCollisionObjectWrapper* w1, int,
                    int index1) {
    Collider* c0 = PhysicsWorld::ColliderOf(w0, index0);
    Collider* c1 = PhysicsWorld::ColliderOf(w1, index1);
    PhysicMaterial* m0 = c0 ? c0->SharedMaterial() : nullptr;
    PhysicMaterial* m1 = c1 ? c1->SharedMaterial() : nullptr;
    float f0 = m0 ? m0->DynamicFriction() : PhysicMaterial::DefaultFriction;
    float f1 = m1 ? m1->DynamicFriction() : PhysicMaterial::DefaultFriction;
    float b0 = m0 ? m0->Bounciness() : 0.0f;
    float b1 = m1 ? m1->Bounciness() : 0.0f;
    auto fm0 = m0 ? m0->FrictionCombine() : PhysicMaterialCombine::Average;
    auto fm1 = m1 ? m1->FrictionCombine() : PhysicMaterialCombine::Average;
    auto bm0 = m0 ? m0->BounceCombine() : PhysicMaterialCombine::Average;
    auto bm1 = m1 ? m1->BounceCombine() : PhysicMaterialCombine::Average;
    cp.m_combinedFriction = PhysicMaterial::Combine(f0, fm0, f1, fm1);
    cp.m_combinedRestitution = PhysicMaterial::Combine(b0, bm0, b1, bm1);
    return true;
}

/// Children of a compound only meet what their own layer collides with.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* world = PhysicsWorld::Existing();
    auto* c0 = static_cast<Collider*>(s0 ? s0->getUserPointer() : nullptr);
    auto* c1 = static_cast<Collider*>(s1 ? s1->getUserPointer() : nullptr);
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
        if (!e0 || !e1) {
            bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
            return collides && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        return world->EntriesInteract(*e0, *e1);
    }
};

btMatrix3x3 JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = VectorMath::SafeNormalize(axis);
    if (glm::length(x) < 0.5f) x = {1, 0, 0};
    Vector3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-4f) {
        y = std::fabs(x.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
        y = y - x * glm::dot(y, x);
    }
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

/// Rays for the vehicle's wheels: our filters, so the car never stands on its own trigger or body.
struct VehicleRaycaster : btVehicleRaycaster {
    PhysicsWorld* world;
    const Rigidbody* car;
    VehicleRaycaster(PhysicsWorld* w, const Rigidbody* c) : world(w), car(c) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        QueryFilter filter;
        filter.hitTriggers = false;
        filter.excludeBody = car;
        int layer = car->GetGameObject() ? car->GetGameObject()->Layer() : 0;
        filter.layerMask = world->CollisionMask(layer);
        Vector3 origin = FromBt(from), delta = FromBt(to - from);
        float length = glm::length(delta);
        if (length <= 0) return nullptr;
        RaycastHit hit;
        if (!world->Raycast(origin, delta / length, length, filter, &hit, nullptr)) return nullptr;
        result.m_hitPointInWorld = ToBt(hit.Point());
        result.m_hitNormalInWorld = ToBt(hit.Normal());
        result.m_distFraction = hit.Distance() / length;
        return hit.GetCollider();
    }
};

void ClampSpin(Rigidbody& rb) {
    if (rb.IsKinematic()) return;
    btRigidBody& body = *rb.State().body;
    float maxSpin = rb.MaxAngularVelocity();
    btVector3 w = body.getAngularVelocity();
    if (w.length2() > maxSpin * maxSpin) body.setAngularVelocity(w * (maxSpin / w.length()));
}

}  // namespace

btCollisionShape* EmptyShape() {
    static btEmptyShape* shape = new btEmptyShape();
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld& PhysicsWorld::Get() {
    if (!Instance()) Instance() = new PhysicsWorld();
    return *Instance();
}

PhysicsWorld* PhysicsWorld::Existing() { return Instance(); }

void PhysicsWorld::Destroy() {
    delete Instance();
    Instance() = nullptr;
}

PhysicsWorld::PhysicsWorld() {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _pairFilter = std::make_unique<PairFilter>(this);
    _world->getPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _gravity = ProjectSettings::Gravity();
    _world->setGravity(ToBt(_gravity));
    for (int i = 0; i < 32; ++i) _matrix[i] = ProjectSettings::CollisionMask(i);
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered (a test that never disabled its objects) is taken out cleanly.
    for (Joint* j : std::vector<Joint*>(_joints)) Remove(*j);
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
    if (e->kind != EntryKind::Body) return e->collider;
    auto& children = e->body->State().children;
    if (children.empty()) return nullptr;
    if (e->body->State().compound && object->getCollisionShape() == e->body->State().compound.get())
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    return children[0];
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObjectWrapper* wrapper, int index) {
    if (!wrapper) return nullptr;
    if (auto* c = static_cast<Collider*>(wrapper->getCollisionShape()->getUserPointer())) return c;
    return ColliderOf(wrapper->getCollisionObject(), index);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_matrix[a] >> b) & 1u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    std::uint32_t before = _matrix[a];
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
    if (before != _matrix[a]) _filterDirty = true;
}

bool PhysicsWorld::EntriesInteract(const Entry& a, const Entry& b) const {
    if (!a.detect || !b.detect) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.Moving() && !b.Moving()) return false;
    auto blocksController = [](const Entry& other) {
        return other.kind == EntryKind::Static || other.kind == EntryKind::Controller || (other.kind == EntryKind::Body && other.kinematic);
    };
    // The controller finds walls and kinematic bodies with its own sweeps.
    if (a.kind == EntryKind::Controller && blocksController(b)) return false;
    if (b.kind == EntryKind::Controller && blocksController(a)) return false;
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
    Vector3 pos = t->Position() + rot * (d.center * scale);
    if (d.upright) rot = Rotations::Identity();
    return btTransform(ToBt(rot), ToBt(pos));
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Collider& c) {
    auto& s = c.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &c;
    s.placed = false;
    s.layer = c.GetGameObject()->Layer();
    s.chainHash = ChainHash(c.GetGameObject());
    _colliders.push_back(&c);
    _structureDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = c.State();
    if (!s.registered) return;
    Detach(c);
    s.registered = false;
    s.placed = false;
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &c), _colliders.end());
    ForgetPairsOf(c);
}

void PhysicsWorld::Add(Rigidbody& b) {
    auto& s = b.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &b;
    s.shapeDirty = true;
    s.poseInitialized = false;
    _bodies.push_back(&b);
    _bodyByObject.emplace(b.GetGameObject(), &b);
    _structureDirty = true;
    _orderDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    auto& s = b.State();
    if (!s.registered) return;
    DropJointsOf(b);
    for (WheelVehicle* v : _vehicles)
        if (v->State().builtFor == &b) DropVehicle(*v);
    RemoveEntry(s.entry);
    b.State().body->setCollisionShape(EmptyShape());
    s.compound.reset();
    for (Collider* c : s.children) {
        auto& cs = c->State();
        cs.attachedBody = nullptr;
        cs.placed = false;
    }
    s.children.clear();
    // Triggers and a controller attached to this body lose it too.
    for (Collider* c : _colliders) {
        auto& cs = c->State();
        if (cs.attachedBody == &b) {
            Detach(*c);
            cs.placed = false;
        }
    }
    s.registered = false;
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), &b), _bodies.end());
    _bodiesByDepth.erase(std::remove(_bodiesByDepth.begin(), _bodiesByDepth.end(), &b), _bodiesByDepth.end());
    auto it = _bodyByObject.find(b.GetGameObject());
    if (it != _bodyByObject.end() && it->second == &b) _bodyByObject.erase(it);
    _structureDirty = true;
}

void PhysicsWorld::Add(Joint& j) {
    auto& s = j.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &j;
    s.dirty = true;
    _joints.push_back(&j);
}

void PhysicsWorld::Remove(Joint& j) {
    auto& s = j.State();
    if (!s.registered) return;
    DropJoint(j);
    s.registered = false;
    _joints.erase(std::remove(_joints.begin(), _joints.end(), &j), _joints.end());
}

void PhysicsWorld::Add(WheelVehicle& v) {
    auto& s = v.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &v;
    s.dirty = true;
    _vehicles.push_back(&v);
}

void PhysicsWorld::Remove(WheelVehicle& v) {
    auto& s = v.State();
    if (!s.registered) return;
    DropVehicle(v);
    s.registered = false;
    _vehicles.erase(std::remove(_vehicles.begin(), _vehicles.end(), &v), _vehicles.end());
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    c.State().shapeDirty = true;
    _shapesDirty = true;
}

void PhysicsWorld::ColliderKindChanged(Collider& c) {
    if (!c.State().registered) return;
    c.State().placed = false;
    c.State().shapeDirty = true;
    _shapesDirty = true;
    _structureDirty = true;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& b, bool refilter) {
    auto& s = b.State();
    if (!s.registered || !s.entry.inWorld) {
        b.ApplySettings();
        return;
    }
    if (refilter) {
        RemoveEntry(s.entry);
        b.ApplySettings();
        s.entry.kinematic = b.IsKinematic();
        s.entry.detect = b.DetectCollisions();
        AddEntry(s.entry);
        for (Collider* c : _colliders) {
            auto& cs = c->State();
            if (cs.standalone && cs.attachedBody == &b && cs.entry.inWorld) {
                cs.entry.detect = b.DetectCollisions();
                RefreshEntry(cs.entry);
            }
        }
    } else {
        b.ApplySettings();
    }
}

void PhysicsWorld::JointChanged(Joint& j) { j.State().dirty = true; }

// ---------------------------------------------------------------------------------------------
// Attachment: which body a collider belongs to, and its Bullet object

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const GameObject* go = c.GetGameObject(); go; go = go->ParentObject()) {
        auto it = _bodyByObject.find(go);
        if (it != _bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Reattach(Collider& c) {
    auto& s = c.State();
    Rigidbody* body = FindBody(c);
    bool standalone = c.IsTrigger() || c.IsController() || !body;
    if (s.placed && s.attachedBody == body && s.standalone == standalone) return;
    Detach(c);
    s.attachedBody = body;
    s.standalone = standalone;
    s.placed = true;
    if (!standalone) {
        auto& bs = body->State();
        bs.children.push_back(&c);
        bs.shapeDirty = true;
        // A mesh built for the other role must be rebuilt (triangles when static, a hull on a body).
        if (c.Describe().type == ShapeDesc::Type::TriangleMesh) s.shapeDirty = true;
    } else {
        if (c.Describe().type == ShapeDesc::Type::TriangleMesh && s.builtAsHull) s.shapeDirty = true;
        s.needsRefresh = true;
    }
    _shapesDirty = true;
}

void PhysicsWorld::DetachFromBody(Collider& c, Rigidbody& b) {
    auto& bs = b.State();
    auto it = std::find(bs.children.begin(), bs.children.end(), &c);
    if (it == bs.children.end()) return;
    bs.children.erase(it);
    // Take the shape out of Bullet's hands now: the collider may be freed before the next rebuild.
    auto* leaf = c.State().shape.get();
    if (bs.compound && leaf) bs.compound->removeChildShape(leaf);
    if (bs.body->getCollisionShape() == leaf) {
        bool inWorld = bs.entry.inWorld;
        if (inWorld) RemoveEntry(bs.entry);
        bs.body->setCollisionShape(EmptyShape());
        if (inWorld) AddEntry(bs.entry);
    }
    bs.shapeDirty = true;
}

void PhysicsWorld::Detach(Collider& c) {
    auto& s = c.State();
    if (s.standalone) {
        RemoveEntry(s.entry);
    } else if (s.attachedBody) {
        DetachFromBody(c, *s.attachedBody);
    }
    s.attachedBody = nullptr;
    s.standalone = false;
}

bool PhysicsWorld::BuildLeaf(Collider& c) {
    auto& s = c.State();
    ShapeDesc d = c.Describe();
    Vector3 scale = AbsScale(c.GetTransform());
    auto minExtent = [](float v) { return std::isfinite(v) ? std::max(std::fabs(v), 1e-3f) : 1e-3f; };
    std::unique_ptr<btCollisionShape> shape;
    s.builtAsHull = false;
    auto fail = [&](const std::string& why) {
        Debug::LogError(std::string(c.TypeName()) + " on '" + c.GetGameObject()->Name() + "': " + why + "; the collider is ignored.");
        return nullptr;
    };
    switch (d.type) {
        case ShapeDesc::Type::None: break;
        case ShapeDesc::Type::Box: {
            btVector3 half(minExtent(d.size.x * scale.x * 0.5f), minExtent(d.size.y * scale.y * 0.5f), minExtent(d.size.z * scale.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            float smallest = std::min({half.x(), half.y(), half.z()});
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            shape = std::move(box);
            break;
        }
        case ShapeDesc::Type::Sphere:
            shape = std::make_unique<btSphereShape>(minExtent(d.radius * std::max({scale.x, scale.y, scale.z})));
            break;
        case ShapeDesc::Type::Capsule: {
            int axis = d.upright ? 1 : d.direction;
            float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
            float r = minExtent(d.radius * across);
            float h = std::isfinite(d.height) ? std::fabs(d.height * scale[axis]) : 0.0f;
            float cylinder = std::max(h - 2 * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ShapeDesc::Type::ConvexMesh:
        case ShapeDesc::Type::TriangleMesh: {
            const auto& verts = *d.vertices;
            const auto& idx = *d.indices;
            bool asHull = d.type == ShapeDesc::Type::ConvexMesh || !s.standalone;
            std::string problem = MeshProblem(verts, idx, !asHull);
            if (!problem.empty()) {
                fail(problem);
                break;
            }
            if (asHull) {
                if (d.type == ShapeDesc::Type::TriangleMesh)
                    Debug::LogWarning("MeshCollider on '" + c.GetGameObject()->Name() + "' moves with a rigid body; it is simulated as its convex hull.");
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : verts) hull->addPoint(ToBt(v * scale), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                shape = std::move(hull);
                s.builtAsHull = true;
                break;
            }
            // The triangle shape keeps pointers into these arrays: build the new ones beside the old.
            std::vector<btScalar> vertices;
            vertices.reserve(verts.size() * 3);
            for (const Vector3& v : verts) {
                vertices.push_back(v.x * scale.x);
                vertices.push_back(v.y * scale.y);
                vertices.push_back(v.z * scale.z);
            }
            std::vector<int> indices = idx;
            auto iface = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                                      3 * static_cast<int>(sizeof(int)), static_cast<int>(verts.size()),
                                                                      vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            shape = std::make_unique<btBvhTriangleMeshShape>(iface.get(), true, true);
            s.shape.reset();
            s.meshInterface = std::move(iface);
            s.meshVertices = std::move(vertices);
            s.meshIndices = std::move(indices);
            break;
        }
    }
    s.shape = std::move(shape);
    s.shapeValid = s.shape != nullptr;
    if (s.shape) s.shape->setUserPointer(&c);
    s.builtScale = scale;
    return s.shapeValid;
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    auto& s = c.State();
    RemoveEntry(s.entry);
    if (!s.shapeValid) return;
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    Entry& e = s.entry;
    e.object = s.object.get();
    e.collider = &c;
    e.body = s.attachedBody;
    e.layers = 1u << std::clamp(s.layer, 0, 31);
    e.detect = !s.attachedBody || s.attachedBody->DetectCollisions();
    e.kinematic = true;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.IsController()) {
        e.kind = EntryKind::Controller;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (c.IsTrigger()) {
        e.kind = EntryKind::Trigger;
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | (s.attachedBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    } else {
        e.kind = EntryKind::Static;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    s.object->setCollisionFlags(flags);
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&e);
    s.object->setFriction(PhysicMaterial::DefaultFriction);
    s.object->setWorldTransform(ColliderPose(c));
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    if (e.kind != EntryKind::Static) s.object->setActivationState(DISABLE_DEACTIVATION);
    s.syncedVersion = c.GetTransform()->Version();
    AddEntry(e);
}

void PhysicsWorld::AddEntry(Entry& e) {
    if (e.inWorld || !e.object) return;
    if (e.kind == EntryKind::Body)
        _world->addRigidBody(static_cast<btRigidBody*>(e.object), 1, -1);
    else
        _world->addCollisionObject(e.object, 1, -1);
    e.inWorld = true;
}

void PhysicsWorld::RemoveEntry(Entry& e) {
    if (!e.inWorld) return;
    if (e.kind == EntryKind::Body)
        _world->removeRigidBody(static_cast<btRigidBody*>(e.object));
    else
        _world->removeCollisionObject(e.object);
    e.inWorld = false;
}

void PhysicsWorld::RefreshEntry(Entry& e) {
    if (!e.inWorld) return;
    RemoveEntry(e);
    AddEntry(e);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    auto& bs = rb.State();
    bs.shapeDirty = false;
    RemoveEntry(bs.entry);
    if (bs.compound) {
        // Children are re-added below; the compound must not keep pointers to rebuilt shapes.
        while (bs.compound->getNumChildShapes() > 0) bs.compound->removeChildShapeByIndex(bs.compound->getNumChildShapes() - 1);
    }
    Transform* t = rb.GetTransform();
    btTransform bodyFrame(ToBt(t->Rotation()), ToBt(t->Position()));
    btTransform toBody = bodyFrame.inverse();

    std::vector<Collider*> valid;
    std::vector<btTransform> rel;
    for (Collider* c : bs.children)
        if (c->State().shapeValid && c->State().shape) {
            valid.push_back(c);
            rel.push_back(toBody * ColliderPose(*c));
        }
    // Invalid children stay listed (they may be fixed later) but must not shift compound indices.
    std::vector<Collider*> invalid;
    for (Collider* c : bs.children)
        if (std::find(valid.begin(), valid.end(), c) == valid.end()) invalid.push_back(c);

    btCollisionShape* shape = EmptyShape();
    Vector3 com{0, 0, 0};
    auto isIdentity = [](const btTransform& x) {
        return x.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(x.getRotation().w()) - 1.0f) < 1e-6f;
    };
    if (valid.size() == 1 && isIdentity(rel[0])) {
        shape = valid[0]->State().shape.get();
        bs.compound.reset();
    } else if (!valid.empty()) {
        float total = 0;
        btVector3 weighted(0, 0, 0);
        for (std::size_t i = 0; i < valid.size(); ++i) {
            float v = ShapeVolume(valid[i]->State().shape.get());
            weighted += rel[i].getOrigin() * v;
            total += v;
        }
        com = FromBt(weighted / total);
        if (!bs.compound) bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(valid.size()));
        for (std::size_t i = 0; i < valid.size(); ++i) {
            btTransform local = rel[i];
            local.setOrigin(local.getOrigin() - ToBt(com));
            bs.compound->addChildShape(local, valid[i]->State().shape.get());
        }
        bs.compound->recalculateLocalAabb();
        shape = bs.compound.get();
    } else {
        bs.compound.reset();
    }
    bs.children = valid;
    bs.children.insert(bs.children.end(), invalid.begin(), invalid.end());
    bs.com = com;

    btRigidBody& body = *bs.body;
    body.setCollisionShape(shape);
    rb.ApplySettings();
    btTransform pose = bodyFrame * btTransform(btQuaternion::getIdentity(), ToBt(com));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    bs.syncedVersion = t->Version();
    bs.poseInitialized = true;

    Entry& e = bs.entry;
    e.kind = EntryKind::Body;
    e.object = &body;
    e.collider = nullptr;
    e.body = &rb;
    e.layers = 0;
    for (Collider* c : valid) e.layers |= 1u << std::clamp(c->State().layer, 0, 31);
    e.detect = rb.DetectCollisions();
    e.kinematic = rb.IsKinematic();
    body.setUserPointer(&e);
    AddEntry(e);
    ++bs.buildVersion;
}

void PhysicsWorld::SortBodies() {
    _orderDirty = false;
    _bodiesByDepth = _bodies;
    for (Rigidbody* b : _bodiesByDepth) b->State().chainHash = ChainHash(b->GetGameObject(), &b->State().depth);
    std::stable_sort(_bodiesByDepth.begin(), _bodiesByDepth.end(), [](Rigidbody* a, Rigidbody* b) { return a->State().depth < b->State().depth; });
}

// ---------------------------------------------------------------------------------------------
// Sync: components and transforms -> Bullet

void PhysicsWorld::SyncBodyPose(Rigidbody& rb) {
    auto& bs = rb.State();
    Transform* t = rb.GetTransform();
    std::uint64_t v = t->Version();
    if (v == bs.syncedVersion) return;
    bs.syncedVersion = v;
    btTransform pose(ToBt(t->Rotation()), ToBt(t->Position()));
    pose = pose * btTransform(btQuaternion::getIdentity(), ToBt(bs.com));
    btRigidBody& body = *bs.body;
    // A kinematic body follows its transform with the velocity that motion implies (animated bones
    // push what they touch); a jump of metres in one step is a teleport, not a blow.
    bool teleport = !rb.IsKinematic() || !bs.poseInitialized || (pose.getOrigin() - body.getWorldTransform().getOrigin()).length2() > 4.0f;
    body.setWorldTransform(pose);
    if (teleport) {
        body.setInterpolationWorldTransform(pose);
        if (!rb.IsKinematic()) body.activate(true);
    }
    bs.poseInitialized = true;
    if (bs.entry.inWorld) _world->updateSingleAabb(&body);
}

void PhysicsWorld::SyncStandalonePose(Collider& c) {
    auto& s = c.State();
    if (!s.entry.inWorld) return;
    std::uint64_t v = c.GetTransform()->Version();
    if (v == s.syncedVersion) return;
    s.syncedVersion = v;
    btTransform pose = ColliderPose(c);
    s.object->setWorldTransform(pose);
    s.object->setInterpolationWorldTransform(pose);
    _world->updateSingleAabb(s.object.get());
}

void PhysicsWorld::Sync() {
    if (_syncing) return;
    _syncing = true;

    // Layers, parents and scale, polled: the object model has no hooks for them.
    for (Collider* c : _colliders) {
        auto& s = c->State();
        GameObject* go = c->GetGameObject();
        int layer = go->Layer();
        if (layer != s.layer) {
            s.layer = layer;
            if (s.standalone) {
                s.entry.layers = 1u << std::clamp(layer, 0, 31);
                s.needsRefresh = true;
            } else if (s.attachedBody) {
                s.attachedBody->State().needsRefresh = true;
            }
        }
        std::size_t h = ChainHash(go);
        if (h != s.chainHash) {
            s.chainHash = h;
            _structureDirty = true;
            _orderDirty = true;
        }
        std::uint64_t version = c->GetTransform()->Version();
        if (version != s.scaleCheckedVersion) {
            s.scaleCheckedVersion = version;
            if (ScaleDiffers(AbsScale(c->GetTransform()), s.builtScale)) {
                s.shapeDirty = true;
                _shapesDirty = true;
            }
        }
    }
    if (_filterDirty) {
        _filterDirty = false;
        for (Collider* c : _colliders) c->State().needsRefresh = true;
        for (Rigidbody* b : _bodies) b->State().needsRefresh = true;
    }

    if (_structureDirty) {
        _structureDirty = false;
        for (Collider* c : std::vector<Collider*>(_colliders)) Reattach(*c);
    }
    if (_orderDirty) SortBodies();

    if (_shapesDirty) {
        _shapesDirty = false;
        for (Collider* c : _colliders) {
            auto& s = c->State();
            if (!s.shapeDirty) continue;
            s.shapeDirty = false;
            if (s.standalone) {
                RemoveEntry(s.entry);
                if (s.object) s.object->setCollisionShape(EmptyShape());
                BuildLeaf(*c);
                s.needsRefresh = true;
            } else if (s.attachedBody) {
                auto& bs = s.attachedBody->State();
                if (bs.compound && s.shape) bs.compound->removeChildShape(s.shape.get());
                if (bs.body->getCollisionShape() == s.shape.get()) {
                    bool in = bs.entry.inWorld;
                    RemoveEntry(bs.entry);
                    bs.body->setCollisionShape(EmptyShape());
                    if (in) AddEntry(bs.entry);
                }
                BuildLeaf(*c);
                bs.shapeDirty = true;
            }
        }
    }

    for (Rigidbody* b : _bodies) {
        auto& bs = b->State();
        if (bs.shapeDirty || !bs.entry.inWorld) {
            RebuildBody(*b);
            bs.needsRefresh = false;
        } else if (bs.needsRefresh) {
            bs.needsRefresh = false;
            bs.entry.layers = 0;
            for (Collider* c : bs.children)
                if (c->State().shapeValid) bs.entry.layers |= 1u << std::clamp(c->State().layer, 0, 31);
            RefreshEntry(bs.entry);
        }
        SyncBodyPose(*b);
    }
    for (Collider* c : _colliders) {
        auto& s = c->State();
        if (!s.standalone) continue;
        if (s.needsRefresh) {
            s.needsRefresh = false;
            PlaceStandalone(*c);
        }
        SyncStandalonePose(*c);
    }
    SyncJoints();
    SyncVehicles();
    _syncing = false;
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::DropJoint(Joint& j) {
    auto& s = j.State();
    if (!s.constraint) return;
    _world->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.builtA = s.builtB = nullptr;
}

void PhysicsWorld::DropJointsOf(const Rigidbody& b) {
    for (Joint* j : _joints) {
        auto& s = j->State();
        if (s.constraint && (s.builtA == &b || s.builtB == &b)) DropJoint(*j);
    }
}

void PhysicsWorld::BuildJoint(Joint& j) {
    auto& s = j.State();
    Rigidbody* a = j.GetRigidbody();
    Rigidbody* b = j.ConnectedBody();
    btRigidBody& bodyA = *a->State().body;
    Transform* ta = a->GetTransform();
    btMatrix3x3 basis = JointBasis(j.Axis(), j.SecondaryAxis());
    Quaternion rotA = ta->Rotation();
    btTransform worldFrame(btMatrix3x3(ToBt(rotA)) * basis, ToBt(ta->TransformPoint(j.Anchor())));
    btTransform frameA = bodyA.getWorldTransform().inverse() * worldFrame;
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (b) {
        bodyB = b->State().body.get();
        Transform* tb = b->GetTransform();
        Vector3 localAnchor = j.ConnectedAnchor() * AbsScale(tb) - b->State().com;
        frameB = btTransform(btMatrix3x3(ToBt(glm::inverse(j.RestRelativeRotation()))) * basis, ToBt(localAnchor));
    } else {
        frameB = btTransform(btMatrix3x3(ToBt(j.RestRelativeRotation())) * basis, ToBt(j.ConnectedAnchor()));
    }
    s.constraint = j.CreateConstraint(bodyA, bodyB ? *bodyB : btTypedConstraint::getFixedBody(), frameA, frameB);
    if (!s.constraint) return;
    _world->addConstraint(s.constraint.get(), !j.EnableCollision());
    s.builtA = a;
    s.builtB = b;
    s.versionA = a->State().buildVersion;
    s.versionB = b ? b->State().buildVersion : 0;
    s.dirty = false;
    bodyA.activate(true);
    if (bodyB) bodyB->activate(true);
}

void PhysicsWorld::SyncJoints() {
    for (Joint* j : _joints) {
        auto& s = j->State();
        Rigidbody* a = j->GetRigidbody();
        Rigidbody* b = j->ConnectedBody();
        bool aLive = a && a->State().registered && a->State().entry.inWorld;
        bool bLive = b ? (b->State().registered && b->State().entry.inWorld) : true;
        bool desired = aLive && bLive && b != a && !j->ConnectedBodyMissing() && j->IsActiveAndEnabled();
        if (!a && !s.warnedNoBody) {
            s.warnedNoBody = true;
            Debug::LogWarning(std::string(j->TypeName()) + " on '" + j->GetGameObject()->Name() + "' needs a Rigidbody on the same object.");
        }
        if (s.constraint) {
            bool stale = !desired || s.dirty || s.builtA != a || s.builtB != b || s.versionA != a->State().buildVersion ||
                         (b && s.versionB != b->State().buildVersion);
            if (stale) DropJoint(*j);
        }
        if (desired && !s.constraint) BuildJoint(*j);
    }
}

// ---------------------------------------------------------------------------------------------
// Vehicles

void PhysicsWorld::DropVehicle(WheelVehicle& v) {
    auto& s = v.State();
    if (!s.vehicle) return;
    _world->removeAction(s.vehicle.get());
    s.vehicle.reset();
    s.raycaster.reset();
    s.builtFor = nullptr;
}

void PhysicsWorld::BuildVehicle(WheelVehicle& v) {
    auto& s = v.State();
    Rigidbody* rb = v.GetRigidbody();
    auto& bs = rb->State();
    btRigidBody& chassis = *bs.body;
    float mass = std::max(rb->Mass(), 1e-3f);
    s.tuning = btRaycastVehicle::btVehicleTuning();
    s.tuning.m_suspensionStiffness = v.SuspensionStiffness();
    s.tuning.m_suspensionDamping = v.SuspensionDamping();
    s.tuning.m_suspensionCompression = v.SuspensionDamping() * 0.8f;
    s.tuning.m_frictionSlip = v.WheelFriction();
    s.tuning.m_maxSuspensionTravelCm = v.SuspensionRestLength() * 100.0f;
    s.tuning.m_maxSuspensionForce = mass * std::max(glm::length(_gravity), 1.0f) * 8.0f;
    s.raycaster = std::make_unique<VehicleRaycaster>(this, rb);
    s.vehicle = std::make_unique<btRaycastVehicle>(s.tuning, &chassis, s.raycaster.get());
    s.vehicle->setCoordinateSystem(0, 1, 2);
    Vector3 scale = AbsScale(rb->GetTransform());
    btVector3 down(0, -1, 0), axle(-1, 0, 0);
    auto addWheel = [&](const Vector3& localPos, float radius, bool steer) {
        btVector3 connection = ToBt(localPos * scale - bs.com);
        auto& w = s.vehicle->addWheel(connection, down, axle, v.SuspensionRestLength(), std::max(radius, 0.05f), s.tuning, steer);
        w.m_rollInfluence = 0.1f;
    };
    if (!v.Wheels().empty()) {
        for (const auto& w : v.Wheels()) addWheel(w.position, w.radius, w.steer);
    } else {
        // Four wheels under the bottom corners of the body's shape.
        btVector3 mn, mx;
        btTransform id;
        id.setIdentity();
        chassis.getCollisionShape()->getAabb(id, mn, mx);
        Vector3 lo = FromBt(mn) + bs.com, hi = FromBt(mx) + bs.com;
        float radius = std::clamp((hi.y - lo.y) * 0.4f, 0.1f, 0.5f);
        float x = (hi.x - lo.x) * 0.5f - radius * 0.3f, z = (hi.z - lo.z) * 0.5f - radius;
        Vector3 mid = (lo + hi) * 0.5f;
        for (int i = 0; i < 4; ++i) {
            bool front = i < 2;
            Vector3 p{mid.x + (i % 2 ? x : -x), lo.y + radius * 0.5f, mid.z + (front ? z : -z)};
            addWheel(p / glm::max(scale, Vector3(1e-6f)), radius, front);
        }
    }
    chassis.setActivationState(DISABLE_DEACTIVATION);
    _world->addAction(s.vehicle.get());
    s.builtFor = rb;
    s.builtVersion = bs.buildVersion;
    s.dirty = false;
}

void PhysicsWorld::SyncVehicles() {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        Rigidbody* rb = v->GetRigidbody();
        bool desired = rb && rb->State().registered && rb->State().entry.inWorld;
        if (!rb && !s.warnedNoBody) {
            s.warnedNoBody = true;
            Debug::LogWarning("WheelVehicle on '" + v->GetGameObject()->Name() + "' needs a Rigidbody on the same object.");
        }
        if (s.vehicle && (!desired || s.dirty || s.builtFor != rb || s.builtVersion != rb->State().buildVersion)) DropVehicle(*v);
        if (desired && !s.vehicle) BuildVehicle(*v);
    }
}

void PhysicsWorld::PreStepVehicles(float dt) {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        if (!s.vehicle) continue;
        Rigidbody* rb = s.builtFor;
        btRaycastVehicle& car = *s.vehicle;
        int n = car.getNumWheels();
        if (n == 0) continue;
        float mass = std::max(rb->Mass(), 1e-3f);
        bool stopped = v->Stopped();
        float steering = stopped ? 0.0f : std::clamp(v->Steering(), -1.0f, 1.0f);
        float accel = stopped ? 0.0f : std::clamp(v->Acceleration(), -1.0f, 1.0f);
        float foot = stopped ? 1.0f : std::clamp(v->FootBrake(), 0.0f, 1.0f);
        float hand = stopped ? 1.0f : std::clamp(v->HandBrake(), 0.0f, 1.0f);
        float speed = v->ForwardSpeed();
        if ((accel > 0 && speed >= v->TopSpeed()) || (accel < 0 && speed <= -v->TopSpeed() * 0.5f)) accel = 0;
        int driven = 0;
        const auto& wheels = v->Wheels();
        for (int i = 0; i < n; ++i) {
            bool drive = wheels.empty() ? i >= 2 : wheels[i].drive;
            if (drive) ++driven;
        }
        float engineForce = driven ? accel * v->EnginePower() * mass / driven : 0.0f;
        float brakeImpulse = mass * v->BrakeDeceleration() * dt / n;
        float steerAngle = steering * v->MaxSteerAngle() * Mathf::Deg2Rad;
        for (int i = 0; i < n; ++i) {
            bool steer = wheels.empty() ? i < 2 : wheels[i].steer;
            bool drive = wheels.empty() ? i >= 2 : wheels[i].drive;
            bool handWheel = wheels.empty() ? i >= 2 : wheels[i].handBrake;
            car.setSteeringValue(steer ? steerAngle : 0.0f, i);
            car.applyEngineForce(drive ? engineForce : 0.0f, i);
            float brake = stopped ? 1.0f : std::max(foot, handWheel ? hand : 0.0f);
            car.setBrake(brake * brakeImpulse, i);
        }
        if (accel != 0 || steering != 0) rb->State().body->activate(true);
    }
}

void PhysicsWorld::PostStepVehicles() {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        if (!s.vehicle) continue;
        const auto& wheels = v->Wheels();
        for (int i = 0; i < s.vehicle->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
            Transform* visual = wheels[i].visual.Get();
            if (!visual) continue;
            s.vehicle->updateWheelTransform(i, false);
            const btTransform& w = s.vehicle->getWheelTransformWS(i);
            visual->SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _world->setGravity(ToBt(g));
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (_dispatching) {
        Debug::LogError("Physics::Simulate was called from a contact callback; the step is skipped.");
        return;
    }
    Sync();
    for (Rigidbody* b : _bodies) {
        auto& bs = b->State();
        bs.preStepVelocity = bs.body->getLinearVelocity();
        bs.preStepPose = bs.body->getWorldTransform();
        // Spin is capped before the step too: an impulse may have set it far beyond the limit.
        ClampSpin(*b);
    }
    PreStepVehicles(dt);
    _world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    PostStepVehicles();
    WriteBack();
    GatherContacts();
    DispatchEvents();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : _bodiesByDepth) {
        auto& bs = rb->State();
        if (!bs.entry.inWorld) continue;
        btRigidBody& body = *bs.body;
        Transform* t = rb->GetTransform();
        if (rb->IsKinematic()) {
            if (!bs.pendingMove) continue;
            bs.pendingMove = false;
        } else {
            if (!body.isActive() && t->Version() == bs.syncedVersion) continue;
            ClampSpin(*rb);
        }
        const btTransform& pose = body.getWorldTransform();
        Quaternion rot = FromBt(pose.getRotation());
        Vector3 pos = FromBt(pose.getOrigin()) - rot * bs.com;
        t->SetPositionAndRotation(pos, rot);
        bs.syncedVersion = t->Version();
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts and their events

void PhysicsWorld::GatherContacts() {
    _current.clear();
    _points.clear();
    int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const Entry* e0 = EntryOf(m->getBody0());
        const Entry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1) continue;
        bool trigger = e0->kind == EntryKind::Trigger || e1->kind == EntryKind::Trigger;
        float threshold = trigger ? 0.0f : kContactOffset;
        PairRecord rec;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > threshold) continue;
            if (!rec.a) {
                Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
                Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
                if (!c0 || !c1 || c0 == c1) break;
                rec.a = c0;
                rec.b = c1;
                rec.trigger = trigger;
                rec.firstPoint = static_cast<int>(_points.size());
            }
            if (!trigger) {
                Vector3 p = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                _points.push_back({p, FromBt(pt.m_normalWorldOnB), pt.getDistance()});
                ++rec.pointCount;
            }
        }
        if (!rec.a) continue;
        if (rec.a->GetInstanceID() > rec.b->GetInstanceID()) {
            std::swap(rec.a, rec.b);
            for (int k = 0; k < rec.pointCount; ++k) _points[rec.firstPoint + k].normal = -_points[rec.firstPoint + k].normal;
        }
        rec.keyA = rec.a->GetInstanceID();
        rec.keyB = rec.b->GetInstanceID();
        _current.push_back(rec);
    }
    GatherSweptTriggers();
    std::sort(_current.begin(), _current.end(), [](const PairRecord& x, const PairRecord& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    });
    // Two colliders rarely share more than one manifold; when they do, they are one contact, with
    // the points of the first manifold that has any.
    std::size_t out = 0;
    for (std::size_t i = 0; i < _current.size(); ++i) {
        if (out > 0 && _current[out - 1].keyA == _current[i].keyA && _current[out - 1].keyB == _current[i].keyB) {
            auto& keep = _current[out - 1];
            if (keep.pointCount == 0) {
                keep.firstPoint = _current[i].firstPoint;
                keep.pointCount = _current[i].pointCount;
            }
            continue;
        }
        _current[out++] = _current[i];
    }
    _current.resize(out);
}

void PhysicsWorld::GatherSweptTriggers() {
    // A body with continuous detection that moved further than its threshold this step may have
    // passed right through a trigger between two poses; sweep its path and count what it crossed as
    // touched this step (an enter now, an exit next step).
    struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
        PhysicsWorld* world;
        const Entry* mover;
        std::vector<Collider*>* hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Entry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return e && e->kind == EntryKind::Trigger && e->inWorld && world->EntriesInteract(*mover, *e);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            if (const Entry* e = EntryOf(r.m_hitCollisionObject); e && e->collider) hits->push_back(e->collider);
            return m_closestHitFraction;  // keep going: every trigger on the path counts
        }
    };
    for (Rigidbody* rb : _bodies) {
        auto& bs = rb->State();
        btRigidBody& body = *bs.body;
        float threshold = body.getCcdMotionThreshold();
        if (threshold <= 0 || !bs.entry.inWorld || !bs.entry.detect || bs.children.empty()) continue;
        const btTransform& from = bs.preStepPose;
        const btTransform& to = body.getWorldTransform();
        if ((to.getOrigin() - from.getOrigin()).length2() <= threshold * threshold) continue;
        _sweptTriggers.clear();
        btSphereShape sphere(body.getCcdSweptSphereRadius());
        TriggerSweep sweep;
        sweep.world = this;
        sweep.mover = &bs.entry;
        sweep.hits = &_sweptTriggers;
        _world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from.getOrigin()),
                                btTransform(btQuaternion::getIdentity(), to.getOrigin()), sweep);
        Collider* self = bs.children.front();
        for (Collider* trigger : _sweptTriggers) {
            PairRecord rec;
            rec.a = self;
            rec.b = trigger;
            rec.trigger = true;
            rec.firstPoint = static_cast<int>(_points.size());
            if (rec.a->GetInstanceID() > rec.b->GetInstanceID()) std::swap(rec.a, rec.b);
            rec.keyA = rec.a->GetInstanceID();
            rec.keyB = rec.b->GetInstanceID();
            _current.push_back(rec);
        }
    }
}

Vector3 PhysicsWorld::ColliderVelocity(const Collider& c) const {
    // Read from the live components: a body removed by an earlier handler is simply gone.
    if (c.IsController()) return static_cast<const CharacterController&>(c).Velocity();
    if (Rigidbody* body = c.State().attachedBody) return FromBt(body->State().preStepVelocity);
    return {0, 0, 0};
}

void PhysicsWorld::ForgetPairsOf(const Collider& c) {
    std::int64_t id = c.GetInstanceID();
    _previous.erase(std::remove_if(_previous.begin(), _previous.end(), [id](const PreviousPair& p) { return p.keyA == id || p.keyB == id; }),
                    _previous.end());
}

void PhysicsWorld::DispatchEvents() {
    struct Pending {
        EventKind kind;
        bool trigger;
        Ref<Collider> a, b;
        int record;
    };
    std::vector<Pending> events;
    // Merge the sorted previous and current pair lists.
    std::size_t i = 0, j = 0;
    auto less = [](std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; };
    while (i < _previous.size() || j < _current.size()) {
        if (j >= _current.size() || (i < _previous.size() && less(_previous[i].keyA, _previous[i].keyB, _current[j].keyA, _current[j].keyB))) {
            auto& p = _previous[i++];
            if (p.a && p.b) events.push_back({EventKind::Exit, p.trigger, p.a, p.b, -1});
        } else if (i >= _previous.size() || less(_current[j].keyA, _current[j].keyB, _previous[i].keyA, _previous[i].keyB)) {
            auto& c = _current[j];
            events.push_back({EventKind::Enter, c.trigger, Ref<Collider>(c.a), Ref<Collider>(c.b), static_cast<int>(j)});
            ++j;
        } else {
            auto& c = _current[j];
            bool trigger = c.trigger;
            // A pair that switched between trigger and solid contact ends and starts again.
            if (_previous[i].trigger != trigger) {
                events.push_back({EventKind::Exit, _previous[i].trigger, _previous[i].a, _previous[i].b, -1});
                events.push_back({EventKind::Enter, trigger, Ref<Collider>(c.a), Ref<Collider>(c.b), static_cast<int>(j)});
            } else {
                events.push_back({EventKind::Stay, trigger, Ref<Collider>(c.a), Ref<Collider>(c.b), static_cast<int>(j)});
            }
            ++i;
            ++j;
        }
    }
    _previous.clear();
    for (auto& c : _current) _previous.push_back({c.keyA, c.keyB, Ref<Collider>(c.a), Ref<Collider>(c.b), c.trigger});

    _dispatching = true;
    for (auto& ev : events) {
        const PairRecord* rec = ev.record >= 0 ? &_current[ev.record] : nullptr;
        if (Collider* a = ev.a.Get(); a && ev.b) Deliver(ev.kind, ev.trigger, a, ev.b.Get(), rec, true);
        if (Collider* b = ev.b.Get(); b && ev.a) Deliver(ev.kind, ev.trigger, b, ev.a.Get(), rec, false);
    }
    _dispatching = false;
}

void PhysicsWorld::Deliver(EventKind kind, bool trigger, Collider* self, Collider* other, const PairRecord* rec, bool selfIsA) {
    GameObject* go = self->GetGameObject();
    // A collider switched off by an earlier handler of this step hears nothing more.
    if (!go || !self->State().registered || !other->State().registered) return;
    Rigidbody* body = self->State().attachedBody;
    GameObject* bodyObject = body && body->GetGameObject() != go ? body->GetGameObject() : nullptr;
    // Most colliders have no behaviour beside them; skip them without looking at every component.
    auto& cs = self->State();
    auto keyOf = [](const GameObject* g) {
        if (!g) return std::size_t(0);
        auto& comps = g->Components();
        return comps.size() * 1315423911u ^ reinterpret_cast<std::uintptr_t>(comps.empty() ? nullptr : comps.back().get());
    };
    std::size_t key = keyOf(go) * 31 + keyOf(bodyObject) + 1;
    if (key == cs.receiverKey && !cs.hasReceivers) return;
    _receivers.clear();
    for (auto& comp : go->Components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) _receivers.emplace_back(b);
    if (bodyObject)
        for (auto& comp : bodyObject->Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) _receivers.emplace_back(b);
    cs.receiverKey = key;
    cs.hasReceivers = !_receivers.empty();
    if (_receivers.empty()) return;
    // Deliveries never nest (a step is refused while events go out), so the scratch list is ours.
    auto& receivers = _receivers;

    if (trigger) {
        Ref<Collider> otherRef(other);
        for (auto& r : receivers) {
            Behaviour* b = r.Get();
            if (!b || !otherRef) continue;
            if (!b->GetGameObject() || !b->GetGameObject()->ActiveInHierarchy()) continue;
            switch (kind) {
                case EventKind::Enter: SafeInvoke([&] { b->OnTriggerEnter(other); }); break;
                case EventKind::Stay: SafeInvoke([&] { b->OnTriggerStay(other); }); break;
                case EventKind::Exit: SafeInvoke([&] { b->OnTriggerExit(other); }); break;
            }
        }
    } else {
        Collision collision;
        Rigidbody* otherBody = other->State().attachedBody;
        collision.SetCollider(other);
        collision.SetRigidbody(otherBody);
        collision.SetGameObject(other->GetGameObject());
        collision.SetTransform(otherBody ? otherBody->GetTransform() : other->GetTransform());
        if (rec) {
            collision.SetRelativeVelocity(ColliderVelocity(*other) - ColliderVelocity(*self));
            auto& contacts = collision.MutableContacts();
            contacts.reserve(rec->pointCount);
            for (int k = 0; k < rec->pointCount; ++k) {
                const RawPoint& p = _points[rec->firstPoint + k];
                contacts.emplace_back(p.point, selfIsA ? p.normal : -p.normal, self, other, p.distance);
            }
        }
        Ref<Collider> selfRef(self), otherRef(other);
        for (auto& r : receivers) {
            Behaviour* b = r.Get();
            if (!b || !selfRef || !otherRef) continue;
            if (!b->GetGameObject() || !b->GetGameObject()->ActiveInHierarchy()) continue;
            switch (kind) {
                case EventKind::Enter: SafeInvoke([&] { b->OnCollisionEnter(collision); }); break;
                case EventKind::Stay: SafeInvoke([&] { b->OnCollisionStay(collision); }); break;
                case EventKind::Exit: SafeInvoke([&] { b->OnCollisionExit(collision); }); break;
            }
        }
    }
    receivers.clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    const btCollisionObject* self;
    Collider** out;
    int capacity;
    int count = 0;
    std::vector<Collider*>* all;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                             int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool selfIs0 = w0->getCollisionObject() == self;
        Collider* c = PhysicsWorld::ColliderOf(selfIs0 ? w1 : w0, selfIs0 ? i1 : i0);
        if (!c || !world->Accepts(*filter, *c)) return 0;
        if (all) {
            if (std::find(all->begin(), all->end(), c) == all->end()) all->push_back(c);
        } else {
            for (int k = 0; k < count; ++k)
                if (out[k] == c) return 0;
            if (count < capacity) out[count++] = c;
        }
        return 0;
    }
};

Collider* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    auto* e = PhysicsWorld::EntryOf(object);
    if (!e) return nullptr;
    int index = (info && info->m_shapePart == -1) ? info->m_triangleIndex : 0;
    return PhysicsWorld::ColliderOf(object, index);
}

void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance) {
    Rigidbody* rb = c->State().attachedBody;
    hit.SetCollider(c);
    hit.SetRigidbody(rb);
    hit.SetTransform(rb ? rb->GetTransform() : c->GetTransform());
    hit.SetPoint(point);
    hit.SetNormal(normal);
    hit.SetDistance(distance);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    btVector3 from, to;
    bool collectAll = false;
    struct Hit {
        float fraction;
        Collider* collider;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    Hit closest{1.0f, nullptr, btVector3(0, 0, 0)};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !world->Accepts(*filter, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (collectAll) {
            hits.push_back({r.m_hitFraction, c, n});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        closest = {r.m_hitFraction, c, n};
        return r.m_hitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    btVector3 direction;
    bool ignoreStartOverlap = false;
    SweepHit best;
    bool found = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !world->Accepts(*filter, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move away from (or slide along) do not stop us.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        if (ignoreStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best.fraction = r.m_hitFraction;
        best.point = FromBt(r.m_hitPointLocal);
        best.normal = FromBt(n.normalized());
        best.collider = c;
        found = true;
        return r.m_hitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    const btCollisionObject* self;
    float deepest = 0;
    Vector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                             int i1) override {
        float d = cp.getDistance();
        if (d >= 0) return 0;
        bool selfIs0 = w0->getCollisionObject() == self;
        Collider* c = PhysicsWorld::ColliderOf(selfIs0 ? w1 : w0, selfIs0 ? i1 : i0);
        if (!c || !world->Accepts(*filter, *c)) return 0;
        if (-d > deepest) {
            deepest = -d;
            btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            normal = FromBt(n);
        }
        return 0;
    }
};

}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter, Collider** out, int capacity,
                                std::vector<Collider*>* all) {
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return 0;
    if (!all && (!out || capacity <= 0)) return 0;
    Sync();
    // Grown by the slop so that a surface exactly on the edge overlaps (contact tests report overlaps only).
    btSphereShape sphere(std::max(radius, 1e-4f) + kOverlapSlop);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.self = &probe;
    cb.out = out;
    cb.capacity = capacity;
    cb.all = all;
    _world->contactTest(&probe, cb);
    return all ? static_cast<int>(all->size()) : cb.count;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& filter, RaycastHit* hit,
                           std::vector<RaycastHit>* all) {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    Sync();
    Vector3 dir = direction / len;
    float distance = std::min(maxDistance, kMaxRay);
    RayCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * distance);
    cb.collectAll = all != nullptr;
    _world->rayTest(cb.from, cb.to, cb);
    if (all) {
        std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
        for (auto& h : cb.hits) {
            RaycastHit r;
            FillHit(r, h.collider, origin + dir * (distance * h.fraction), FromBt(h.normal.normalized()), distance * h.fraction);
            all->push_back(r);
        }
        return !cb.hits.empty();
    }
    if (!cb.closest.collider) return false;
    if (hit) FillHit(*hit, cb.closest.collider, origin + dir * (distance * cb.closest.fraction), FromBt(cb.closest.normal.normalized()),
                     distance * cb.closest.fraction);
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, const QueryFilter& filter,
                              RaycastHit& hit) {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0) || !(radius > 0) || !std::isfinite(radius)) return false;
    Sync();
    Vector3 dir = direction / len;
    float distance = std::min(maxDistance, kMaxRay);
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.direction = ToBt(dir);
    cb.ignoreStartOverlap = true;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin)), to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    _world->convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.found) return false;
    FillHit(hit, cb.best.collider, cb.best.point, cb.best.normal, distance * cb.best.fraction);
    return true;
}

bool PhysicsWorld::Sweep(const btConvexShape& shape, const Vector3& from, const Vector3& to, const QueryFilter& filter, SweepHit& hit) {
    Vector3 delta = to - from;
    float len = glm::length(delta);
    if (!(len > 1e-7f)) return false;
    SweepCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.direction = ToBt(delta / len);
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    _world->convexSweepTest(&shape, a, b, cb, 0);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

bool PhysicsWorld::DeepestPenetration(btCollisionShape& shape, const Vector3& at, const QueryFilter& filter, Vector3& pushNormal,
                                      float& depth) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
    PenetrationCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.self = &probe;
    _world->contactTest(&probe, cb);
    if (cb.deepest <= 0) return false;
    pushNormal = cb.normal;
    depth = cb.deepest;
    return true;
}

}  // namespace Engine::detail
