#pragma once
// The simulation behind the physics components: one Bullet world per process, the bookkeeping
// that ties components to Bullet objects, the fixed step and the contact events. Internal to the
// physics layer; game code uses the components and Physics.h.
//
// Map of this header:
//   Entry            one Bullet collision object (its user pointer)
//   ColliderState    what a collider owns: its shape, and its own Bullet object when it has one
//   BodyState        what a rigid body owns: the Bullet body and its compound shape
//   JointState, VehicleState
//   QueryFilter      which colliders a query or a controller sweep may see
//   PhysicsWorld     registration, Sync (components -> Bullet), Step, events, queries
//
// Ownership: components own their Bullet objects and shapes; the world only holds them. Removing a
// component from the world (OnDisable) takes its objects out of Bullet at once, so a destroyed
// component never leaves a dangling pointer behind.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {
class Collider;
class Rigidbody;
class Joint;
class WheelVehicle;
class CharacterController;
class Behaviour;
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

enum class EntryKind { Static, Trigger, Body, Controller };

/// One Bullet collision object. Its user pointer points here.
struct Entry {
    EntryKind kind = EntryKind::Static;
    btCollisionObject* object = nullptr;
    /// Static, Trigger and Controller: the collider. Body: nullptr (see BodyState::children).
    Collider* collider = nullptr;
    /// Body: the body itself. Trigger and Controller: the body they are attached to, if any.
    Rigidbody* body = nullptr;
    /// Trigger without a body: the character controller on its object or a parent that moves it.
    const Collider* carrier = nullptr;
    /// One bit per layer of the colliders in this object.
    std::uint32_t layers = 0;
    /// False when the owning body has DetectCollisions off.
    bool detect = true;
    bool kinematic = false;
    bool inWorld = false;
    /// Moves with something (a body or a controller), as opposed to lying still in the level.
    bool Moving() const { return kind == EntryKind::Body || kind == EntryKind::Controller || (kind == EntryKind::Trigger && (body || carrier)); }
};

struct ColliderState {
    Collider* owner = nullptr;
    bool registered = false;
    // The shape, built for the scale it was measured at.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    bool shapeDirty = true;
    bool shapeValid = false;
    bool builtAsHull = false;
    Vector3 builtScale{1, 1, 1};
    std::uint64_t scaleCheckedVersion = 0;
    // Where it belongs.
    Rigidbody* attachedBody = nullptr;
    bool standalone = false;
    bool placed = false;  // attachment decided at least once
    // Its own Bullet object (static colliders, triggers, the controller).
    Entry entry;
    std::unique_ptr<btCollisionObject> object;
    std::uint64_t syncedVersion = 0;
    bool needsRefresh = false;
    // Polled every step.
    int layer = 0;
    std::size_t chainHash = 0;
    /// The behaviours on the collider's object and its body's object that hear its contacts, and
    /// the component-list versions of those objects they were gathered at (0: no body object).
    std::vector<Ref<Behaviour>> receivers;
    std::uint64_t receiverVersion = 0, receiverBodyVersion = 0;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    bool registered = false;
    Entry entry;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    /// Colliders making up the shape; with a compound, child i of the compound is children[i].
    std::vector<Collider*> children;
    bool shapeDirty = true;
    bool needsRefresh = false;
    /// Centre of mass relative to the object's origin, in the object's rotation frame (world units).
    Vector3 com{0, 0, 0};
    std::uint64_t syncedVersion = 0;
    bool poseInitialized = false;
    bool pendingMove = false;
    btVector3 preStepVelocity{0, 0, 0};
    /// Where the body's centre of mass was before the step (continuous detection sweeps from it).
    btTransform preStepPose = btTransform::getIdentity();
    int depth = 0;
    std::size_t chainHash = 0;
    std::uint32_t buildVersion = 0;
};

struct JointState {
    Joint* owner = nullptr;
    bool registered = false;
    bool dirty = true;
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
    std::uint32_t versionA = 0, versionB = 0;
    bool warnedNoBody = false;
};

struct VehicleState {
    WheelVehicle* owner = nullptr;
    bool registered = false;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    Rigidbody* builtFor = nullptr;
    std::uint32_t builtVersion = 0;
    bool dirty = true;
    bool warnedNoBody = false;
};

/// The shape of a body with no colliders (shared, never freed).
btCollisionShape* EmptyShape();

/// Which colliders a query or sweep may see.
struct QueryFilter {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    /// Colliders of this body (its compound, triggers and controller) are skipped.
    const Rigidbody* excludeBody = nullptr;
    /// This Bullet object is skipped.
    const btCollisionObject* excludeObject = nullptr;
};

/// The closest hit of a sweep.
struct SweepHit {
    float fraction = 1.0f;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Collider* collider = nullptr;
};

class PhysicsWorld {
public:
    /// The world, made on first use.
    static PhysicsWorld& Get();
    /// The world if one exists (nullptr after a reset until something needs it again).
    static PhysicsWorld* Existing();
    /// Drops the world; components still registered are taken out and left unregistered.
    static void Destroy();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& Bullet() { return *_world; }

    // ---- registration (from the components' OnEnable / OnDisable) ----
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(Joint& j);
    void Remove(Joint& j);
    void Add(WheelVehicle& v);
    void Remove(WheelVehicle& v);
    void ColliderShapeChanged(Collider& c);
    void ColliderKindChanged(Collider& c);
    /// Kinematic, gravity, detection or constraint settings changed: pushes them now.
    void BodySettingsChanged(Rigidbody& b, bool refilter);
    void JointChanged(Joint& j);

    // ---- simulation ----
    /// Brings Bullet up to date with the components and transforms.
    void Sync();
    void Step(float dt);

    Vector3 Gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    std::uint32_t CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? _matrix[layer] : 0; }
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // ---- queries ----
    int OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter, Collider** out, int capacity,
                      std::vector<Collider*>* all);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& filter, RaycastHit* hit,
                 std::vector<RaycastHit>* all);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, const QueryFilter& filter,
                    RaycastHit& hit);
    /// Closest hit of `shape` swept from `from` to `to` (no rotation), ignoring surfaces it moves away from.
    bool Sweep(const btConvexShape& shape, const Vector3& from, const Vector3& to, const QueryFilter& filter, SweepHit& hit);
    /// The deepest overlap of `shape` placed at `at`; false if it overlaps nothing.
    bool DeepestPenetration(btCollisionShape& shape, const Vector3& at, const QueryFilter& filter, Vector3& pushNormal,
                            float& depth);

    // ---- lookups ----
    static Entry* EntryOf(const btCollisionObject* object);
    /// The collider a hit on `object` (child `index` of a compound) belongs to.
    static Collider* ColliderOf(const btCollisionObject* object, int index);
    /// The collider of a contact wrapper: the leaf shape's owner, else the object's collider.
    static Collider* ColliderOf(const btCollisionObjectWrapper* wrapper, int index);
    bool EntriesInteract(const Entry& a, const Entry& b) const;
    bool Accepts(const QueryFilter& filter, const Entry& entry) const;
    bool Accepts(const QueryFilter& filter, const Collider& collider) const;
    /// World pose of a collider's shape (object pose plus the scaled centre offset).
    static btTransform ColliderPose(const Collider& c);

    /// Step counter, for tests and tools.
    std::int64_t StepCount() const { return _stepCount; }

private:
    struct PairRecord {
        std::int64_t keyA = 0, keyB = 0;
        Collider* a = nullptr;  // the collider with the lower instance id
        Collider* b = nullptr;
        bool trigger = false;
        int firstPoint = 0;
        int pointCount = 0;
    };
    struct PreviousPair {
        std::int64_t keyA = 0, keyB = 0;
        Ref<Collider> a, b;
        bool trigger = false;
    };
    struct RawPoint {
        Vector3 point;
        Vector3 normal;  // points towards collider a of its record
        float distance;
    };
    enum class EventKind { Enter, Stay, Exit };

    void Reattach(Collider& c);
    void Detach(Collider& c);
    void DetachFromBody(Collider& c, Rigidbody& b);
    Rigidbody* FindBody(const Collider& c) const;
    /// The enabled character controller on the collider's object or a parent, or nullptr.
    const Collider* FindCarrier(const Collider& c) const;
    bool BuildLeaf(Collider& c);
    void PlaceStandalone(Collider& c);
    void RebuildBody(Rigidbody& b);
    void RefreshEntry(Entry& e);
    void AddEntry(Entry& e);
    void RemoveEntry(Entry& e);
    void SyncBodyPose(Rigidbody& b);
    void SyncStandalonePose(Collider& c);
    void SortBodies();
    void SyncJoints();
    void BuildJoint(Joint& j);
    void DropJoint(Joint& j);
    void DropJointsOf(const Rigidbody& b);
    void SyncVehicles();
    void BuildVehicle(WheelVehicle& v);
    void DropVehicle(WheelVehicle& v);
    void PreStepVehicles(float dt);
    void PostStepVehicles();
    void WriteBack();
    void GatherContacts();
    void GatherSweptTriggers();
    void DispatchEvents();
    void Deliver(EventKind kind, bool trigger, Collider* self, Collider* other, const PairRecord* record, bool selfIsA);
    void ForgetPairsOf(const Collider& c);
    Vector3 ColliderVelocity(const Collider& c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _pairFilter;

    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _bodiesByDepth;
    std::vector<Joint*> _joints;
    std::vector<WheelVehicle*> _vehicles;
    std::unordered_map<const GameObject*, Rigidbody*> _bodyByObject;
    bool _structureDirty = false;
    bool _shapesDirty = false;
    bool _orderDirty = false;
    bool _filterDirty = false;
    bool _syncing = false;
    bool _dispatching = false;

    Vector3 _gravity{0, -9.81f, 0};
    std::uint32_t _matrix[32];
    bool _queriesHitTriggers = true;
    std::int64_t _stepCount = 0;

    std::vector<PairRecord> _current;
    std::vector<RawPoint> _points;
    std::vector<PreviousPair> _previous;
    std::vector<PreviousPair> _nextPrevious;
    std::vector<Ref<Behaviour>> _receivers;
    struct PendingEvent {
        EventKind kind;
        bool trigger;
        Ref<Collider> a, b;
        int record;
    };
    std::vector<PendingEvent> _events;
    Collision _collision;
    std::vector<Collider*> _sweptTriggers;
    Collision _scratchCollision;
};

}  // namespace Engine::detail
