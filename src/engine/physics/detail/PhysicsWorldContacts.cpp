// Physics world: contacts gathered after a step, and their enter, stay and exit events.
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

/// Contacts closer than this count as touching (resting contacts hover around zero).
constexpr float kContactOffset = 0.01f;

}  // namespace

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
    // The list lives on between steps, so steady play allocates nothing here.
    auto& events = _events;
    events.clear();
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
    // The behaviours to tell are remembered per collider against the component-list versions of its
    // object and its body's object, so most deliveries look at no component at all.
    auto& cs = self->State();
    std::uint64_t version = go->ComponentsVersion();
    std::uint64_t bodyVersion = bodyObject ? bodyObject->ComponentsVersion() : 0;
    if (version == cs.receiverVersion && bodyVersion == cs.receiverBodyVersion) {
        if (cs.receivers.empty()) return;
        // A handler may remove this collider (and its state) while the list is walked: walk a copy.
        _receivers.assign(cs.receivers.begin(), cs.receivers.end());
    } else {
        _receivers.clear();
        for (auto& comp : go->Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) _receivers.emplace_back(b);
        if (bodyObject)
            for (auto& comp : bodyObject->Components())
                if (auto* b = dynamic_cast<Behaviour*>(comp.get())) _receivers.emplace_back(b);
        cs.receiverVersion = version;
        cs.receiverBodyVersion = bodyVersion;
        cs.receivers.assign(_receivers.begin(), _receivers.end());
        if (_receivers.empty()) return;
    }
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
        // One contact record reused for every delivery (deliveries never nest), so its point list
        // keeps its storage from step to step; handlers that keep a copy get their own.
        Collision& collision = _collision;
        collision.SetRelativeVelocity({0, 0, 0});
        collision.MutableContacts().clear();
        Rigidbody* otherBody = other->State().attachedBody;
        collision.SetCollider(other);
        collision.SetRigidbody(otherBody);
        collision.SetGameObject(other->GetGameObject());
        collision.SetTransform(otherBody ? otherBody->GetTransform() : other->GetTransform());
        if (rec) {
            collision.SetRelativeVelocity(ColliderVelocity(*other) - ColliderVelocity(*self));
            auto& contacts = collision.MutableContacts();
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

}  // namespace Engine::detail
