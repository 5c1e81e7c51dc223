// Physics world: which body a collider belongs to, the Bullet shapes and objects built for them.
#include "engine/physics/detail/PhysicsWorld.h"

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

/// Rough volume for the centre-of-mass estimate of a compound.
float ShapeVolume(const btCollisionShape* shape) {
    btVector3 mn, mx;
    btTransform id;
    id.setIdentity();
    // The bounding box is exact for a box and generous for round shapes: a sphere of radius 0.5
    // counts as 1 instead of about 0.52.
    shape->getAabb(id, mn, mx);
    btVector3 e = mx - mn;
    float v = std::fabs(e.x() * e.y() * e.z());
    // The floor keeps the total volume above zero, which RebuildBody divides by.
    return v > 1e-9f ? v : 1e-9f;
}

/// Why mesh data cannot be used, or "" when it can.
std::string MeshProblem(const std::vector<Vector3>& verts, const std::vector<int>& idx, bool needTriangles) {
    if (verts.empty()) return "the mesh has no vertices";
    for (const Vector3& v : verts)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a finite number";
    // A hull is made from the points alone, so its indices are not checked.
    if (!needTriangles) return {};
    if (idx.empty() || idx.size() % 3 != 0) return "the mesh has " + std::to_string(idx.size()) + " indices, not a positive multiple of three";
    // Bullet reads the vertex array through these numbers without a check, so a bad one would
    // reach outside it.
    for (int i : idx)
        if (i < 0 || i >= static_cast<int>(verts.size()))
            return "index " + std::to_string(i) + " is outside the " + std::to_string(verts.size()) + " vertices";
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment: which body a collider belongs to, and its Bullet object

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins over one further
    // up.
    for (const GameObject* go = c.GetGameObject(); go; go = go->ParentObject()) {
        auto it = _bodyByObject.find(go);
        if (it != _bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// Climbs like FindBody but looks for a registered character controller, so one that has left the
// world carries nothing.
const Collider* PhysicsWorld::FindCarrier(const Collider& c) const {
    for (const GameObject* go = c.GetGameObject(); go; go = go->ParentObject())
        for (const auto& comp : go->Components())
            if (auto* cc = dynamic_cast<const CharacterController*>(comp.get()); cc && cc->State().registered) return cc;
    return nullptr;
}

// Decides where a collider belongs. Triggers, controllers and colliders without a body are
// standalone and get their own Bullet object; the rest become part of the body's shape. It only
// moves the collider between owners and raises flags, leaving the building to BuildLeaf,
// PlaceStandalone and RebuildBody.
void PhysicsWorld::Reattach(Collider& c) {
    auto& s = c.State();
    Rigidbody* body = FindBody(c);
    bool standalone = c.IsTrigger() || c.IsController() || !body;
    // A trigger the controller carries moves like one on a body: it must meet what it passes.
    if (s.placed && standalone && s.entry.carrier != (c.IsTrigger() && !body ? FindCarrier(c) : nullptr)) s.needsRefresh = true;
    if (s.placed && s.attachedBody == body && s.standalone == standalone) return;
    // Must run before the two fields below change, because Detach reads them to know where the
    // collider is now.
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
        // A mesh that was a hull on a body can be exact triangles now that it stands alone.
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
    // A lone collider can serve as the body's shape directly, with no compound. The body then
    // leaves the world during the swap, so Bullet keeps no cached contacts for the old shape.
    if (bs.body->getCollisionShape() == leaf) {
        bool inWorld = bs.entry.inWorld;
        if (inWorld) RemoveEntry(bs.entry);
        bs.body->setCollisionShape(EmptyShape());
        if (inWorld) AddEntry(bs.entry);
    }
    // Removing a compound child moves the last one into its slot, so child numbers may not match
    // `children` until RebuildBody runs.
    bs.shapeDirty = true;
}

// Leaves `placed` alone: Reattach sets it afterwards, and callers that want a fresh placement
// clear it themselves.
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

// Makes the collider's shape with world scale baked into its sizes, so a change of scale needs a
// new build. Returns false with no shape for type None or unusable mesh data. Reattach must have
// set `standalone` first, since it decides how a mesh is built.
bool PhysicsWorld::BuildLeaf(Collider& c) {
    auto& s = c.State();
    ShapeDesc d = c.Describe();
    Vector3 scale = AbsScale(c.GetTransform());
    // Bullet gets no zero, negative or non-finite size: -2 becomes 2, while 0 and NaN become
    // 0.001.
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
            // Bullet wants half sizes: size 2 at scale 3 gives 3.
            btVector3 half(minExtent(d.size.x * scale.x * 0.5f), minExtent(d.size.y * scale.y * 0.5f), minExtent(d.size.z * scale.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            float smallest = std::min({half.x(), half.y(), half.z()});
            // Thin boxes get a smaller margin so that it cannot swallow them: a smallest half size
            // of 0.05 gives 0.01, and from 0.2 upwards it is 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            shape = std::move(box);
            break;
        }
        case ShapeDesc::Type::Sphere:
            // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1,2,1)
            // gives 1.
            shape = std::make_unique<btSphereShape>(minExtent(d.radius * std::max({scale.x, scale.y, scale.z})));
            break;
        case ShapeDesc::Type::Capsule: {
            int axis = d.upright ? 1 : d.direction;
            // The radius follows the larger scale of the two axes across the capsule; the height
            // follows the scale along it.
            float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
            float r = minExtent(d.radius * across);
            float h = std::isfinite(d.height) ? std::fabs(d.height * scale[axis]) : 0.0f;
            // Bullet's height leaves out the round caps: height 2 with radius 0.5 gives 1. A
            // height below twice the radius gives 0, which is a sphere.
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
            // Bullet's triangle meshes are meant for objects that physics does not move, so a mesh
            // that is part of a body becomes a hull.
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
                // Passing false puts off the bounds, which are worked out once after the last
                // point instead of for each one.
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
            // Stores the addresses of both buffers. Moving the vectors into the state below hands
            // over the same memory, so these stay valid; copying them would not.
            auto iface = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                                      3 * static_cast<int>(sizeof(int)), static_cast<int>(verts.size()),
                                                                      vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            shape = std::make_unique<btBvhTriangleMeshShape>(iface.get(), true, true);
            // The old shape still reads the old mesh interface and arrays, so it goes before they
            // are replaced.
            s.shape.reset();
            s.meshInterface = std::move(iface);
            s.meshVertices = std::move(vertices);
            s.meshIndices = std::move(indices);
            break;
        }
    }
    // Frees the former shape, or leaves none after a failure. A body or object that used it needs
    // RebuildBody or PlaceStandalone before it is used again.
    s.shape = std::move(shape);
    s.shapeValid = s.shape != nullptr;
    if (s.shape) s.shape->setUserPointer(&c);
    s.builtScale = scale;
    return s.shapeValid;
}

// Puts a standalone collider into the world with its own Bullet object, which is kept and reused
// between calls. The entry is taken out first, because its kind and the object's flags must not
// change while it is in the world. Without a valid shape it stays out.
void PhysicsWorld::PlaceStandalone(Collider& c) {
    auto& s = c.State();
    RemoveEntry(s.entry);
    if (!s.shapeValid) return;
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    Entry& e = s.entry;
    e.object = s.object.get();
    e.collider = &c;
    e.body = s.attachedBody;
    e.carrier = c.IsTrigger() && !s.attachedBody ? FindCarrier(c) : nullptr;
    // The clamp keeps the shift within 32 bits; layer 3 gives the mask 8.
    e.layers = 1u << std::clamp(s.layer, 0, 31);
    e.detect = !s.attachedBody || s.attachedBody->DetectCollisions();
    e.kinematic = true;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.IsController()) {
        e.kind = EntryKind::Controller;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (c.IsTrigger()) {
        e.kind = EntryKind::Trigger;
        // A trigger reports overlaps but pushes nothing. With a body or carrier it moves, so it is
        // kinematic rather than static.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | (s.attachedBody || e.carrier ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    } else {
        e.kind = EntryKind::Static;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    s.object->setCollisionFlags(flags);
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&e);
    s.object->setFriction(PhysicMaterial::DefaultFriction);
    s.object->setWorldTransform(ColliderPose(c));
    // Without this, Bullet would keep the interpolation pose of an earlier placement.
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    // Keeps controllers and triggers from falling asleep, so Bullet goes on testing them while
    // they rest.
    if (e.kind != EntryKind::Static) s.object->setActivationState(DISABLE_DEACTIVATION);
    s.syncedVersion = c.GetTransform()->Version();
    AddEntry(e);
}

// Does nothing if the entry is already in or has no object. Bodies go through addRigidBody so that
// they are simulated; the rest are plain collision objects. Group 1 with mask -1 lets these
// objects past Bullet's own mask test.
void PhysicsWorld::AddEntry(Entry& e) {
    if (e.inWorld || !e.object) return;
    if (e.kind == EntryKind::Body)
        _world->addRigidBody(static_cast<btRigidBody*>(e.object), 1, -1);
    else
        _world->addCollisionObject(e.object, 1, -1);
    e.inWorld = true;
}

// `kind` must still be what it was when the entry was added, as it picks the matching removal
// call.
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

// Assembles a body's shape from its children, places it at the transform and puts it back into the
// world. The entry stays out while shape, pose and entry fields change. A body without a usable
// child still gets the empty shape and stays in the world.
void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    auto& bs = rb.State();
    bs.shapeDirty = false;
    RemoveEntry(bs.entry);
    if (bs.compound) {
        // Children are re-added below; the compound must not keep pointers to rebuilt shapes.
        while (bs.compound->getNumChildShapes() > 0) bs.compound->removeChildShapeByIndex(bs.compound->getNumChildShapes() - 1);
    }
    Transform* t = rb.GetTransform();
    // Position and rotation only: scale is already baked into the leaf shapes.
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
        // The inner fabs is needed because a quaternion and its negative are the same rotation, so
        // w near -1 is identity too.
        return x.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(x.getRotation().w()) - 1.0f) < 1e-6f;
    };
    // One collider exactly at the body's pose needs no compound, and the centre of mass stays at
    // the body's origin.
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
        // Volumes 1 and 3 at x = 0 and x = 4 give a centre of 12 / 4 = 3.
        com = FromBt(weighted / total);
        if (!bs.compound) bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(valid.size()));
        for (std::size_t i = 0; i < valid.size(); ++i) {
            btTransform local = rel[i];
            // Bullet takes a body's origin as its centre of mass, so the children shift the other
            // way: in that example to -3 and 1.
            local.setOrigin(local.getOrigin() - ToBt(com));
            bs.compound->addChildShape(local, valid[i]->State().shape.get());
        }
        bs.compound->recalculateLocalAabb();
        shape = bs.compound.get();
    } else {
        bs.compound.reset();
    }
    // Usable children come first, in the order they were added, so child i of the compound is
    // children[i].
    bs.children = valid;
    bs.children.insert(bs.children.end(), invalid.begin(), invalid.end());
    bs.com = com;

    btRigidBody& body = *bs.body;
    body.setCollisionShape(shape);
    rb.ApplySettings();
    // The Bullet body sits at the centre of mass, not at the transform: an unrotated body at x =
    // 10 with centre 3 is placed at 13.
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
    // The union of the children's layers, so layers 0 and 3 give 9. It can only rule out the whole
    // body; the query callbacks check the single collider afterwards.
    for (Collider* c : valid) e.layers |= 1u << std::clamp(c->State().layer, 0, 31);
    e.detect = rb.DetectCollisions();
    e.kinematic = rb.IsKinematic();
    body.setUserPointer(&e);
    AddEntry(e);
    // Tells SyncJoints that constraints built on the former centre of mass are out of date.
    ++bs.buildVersion;
}

// Orders bodies so that parents come before their children, with depth 0 for an object without a
// parent. It also stores each body's parent chain hash, so that later re-parenting can be noticed.
void PhysicsWorld::SortBodies() {
    _orderDirty = false;
    _bodiesByDepth = _bodies;
    for (Rigidbody* b : _bodiesByDepth) b->State().chainHash = ChainHash(b->GetGameObject(), &b->State().depth);
    // The stable sort keeps bodies of equal depth in the order they were registered.
    std::stable_sort(_bodiesByDepth.begin(), _bodiesByDepth.end(), [](Rigidbody* a, Rigidbody* b) { return a->State().depth < b->State().depth; });
}

}  // namespace Engine::detail
