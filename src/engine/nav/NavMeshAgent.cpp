/*
 * Moves agents along paths supplied by NavMesh. Enabled agents sit in a shared list; once per
 * frame the module flushes pending bakes and calls Step() on each. A step first picks up outside
 * moves of the object, then makes sure the agent is on a mesh, works out a requested path, walks
 * its corners and writes the transform. _navPosition is the point on the mesh, and the object's
 * pivot sits _baseOffset above it, so each crossing between the two adds or subtracts that offset.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
std::vector<NavMeshAgent*>& Agents() {
    static std::vector<NavMeshAgent*> agents;
    return agents;
}
}  // namespace

NavMeshAgent::NavMeshAgent() = default;

// Also leaves the list here, because it holds plain pointers and must not outlive the agent's
// entry in it.
NavMeshAgent::~NavMeshAgent() {
    auto& a = Agents();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

const std::vector<NavMeshAgent*>& NavMeshAgent::ActiveAgents() { return Agents(); }

// The names are what stored files are matched against, so renaming one cuts it off from existing
// data. Path and movement state is not visited and starts fresh on load.
void NavMeshAgent::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_agentTypeID", _agentTypeID);
    v("_speed", _speed);
    v("_angularSpeed", _angularSpeed);
    v("_acceleration", _acceleration);
    v("_stoppingDistance", _stoppingDistance);
    v("_autoBraking", _autoBraking);
    v("_radius", _radius);
    v("_height", _height);
    v("_baseOffset", _baseOffset);
    v("_areaMask", _areaMask);
    v("_updatePosition", _updatePosition);
    v("_updateRotation", _updateRotation);
}

NavMeshQueryFilter NavMeshAgent::Filter() const {
    NavMeshQueryFilter f;
    f.agentTypeID = _agentTypeID;
    f.areaMask = _areaMask;
    return f;
}

void NavMeshAgent::OnEnable() {
    auto& a = Agents();
    if (std::find(a.begin(), a.end(), this) == a.end()) a.push_back(this);
    // The result is ignored on purpose of order: a surface may become active later, and Step()
    // tries again while _onMesh is false.
    Place(GetTransform()->Position() - Vectors::Up * _baseOffset);
}

// Drops the path and all motion, but _isStopped and _destination keep their values through a
// disable and enable.
void NavMeshAgent::OnDisable() {
    auto& a = Agents();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    _onMesh = false;
    _pathPending = false;
    _hasPath = false;
    _path.ClearCorners();
    _velocity = Vectors::Zero;
    _currentSpeed = 0;
}

bool NavMeshAgent::Place(const Vector3& position) {
    const NavMeshData* data = nullptr;
    std::uint64_t poly = 0;
    Vector3 nearest;
    // The search box is at least 1 in each direction. Radius 0.5 and height 2 give half extents of
    // 1, 2 and 1. On failure _navPosition is left as it was, and the caller decides what it
    // becomes.
    float horizontal = std::max(1.0f, 2.0f * _radius);
    float vertical = std::max(1.0f, _height);
    if (!NavMesh::FindNearest(position, Vector3(horizontal, vertical, horizontal), Filter(), data, poly, nearest)) {
        _onMesh = false;
        return false;
    }
    _onMesh = true;
    _navPosition = nearest;
    WriteTransform();
    return true;
}

void NavMeshAgent::WriteTransform() {
    if (!_updatePosition || !GetTransform()) return;
    Vector3 p = _navPosition + Vectors::Up * _baseOffset;
    GetTransform()->SetPosition(p);
    // Read back instead of keeping `p`, so that rounding inside the transform is not taken for an
    // outside move by Step().
    _lastWritten = GetTransform()->Position();
    _written = true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    ResetPath();
    if (Place(position)) return true;
    // Place() has already set _onMesh to false. The point is taken as given, and later steps look
    // for a mesh from there.
    _navPosition = position;
    if (GetTransform()) {
        GetTransform()->SetPosition(position + Vectors::Up * _baseOffset);
        _lastWritten = GetTransform()->Position();
        _written = true;
    }
    return false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!_onMesh && IsActiveAndEnabled()) Place(GetTransform()->Position() - Vectors::Up * _baseOffset);
    if (!_onMesh || !IsActiveAndEnabled()) {
        Debug::LogError("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    _destination = target;
    // Only records the request. Several calls before the next step cost one path search, for the
    // last target.
    _pathPending = true;
    return true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (stopped) {
        _velocity = Vectors::Zero;
        _currentSpeed = 0;
    }
}

void NavMeshAgent::ResetPath() {
    _pathPending = false;
    _hasPath = false;
    _path.ClearCorners();
    _corner = 0;
    _velocity = Vectors::Zero;
    _currentSpeed = 0;
}

// Adds the stretch to the next corner and the full legs after it. At 1 from the next corner with
// legs of 3 and 4 behind it, the result is 8.
float NavMeshAgent::RemainingDistance() const {
    if (_pathPending) return INFINITY;
    if (!_hasPath) return 0;
    const auto& c = _path.Corners();
    if (_corner >= c.size()) return 0;
    float d = glm::length(c[_corner] - _navPosition);
    for (std::size_t i = _corner + 1; i < c.size(); ++i) d += glm::length(c[i] - c[i - 1]);
    return d;
}

void NavMeshAgent::ComputePath() {
    _pathPending = false;
    _hasPath = NavMesh::CalculatePath(_navPosition, _destination, Filter(), _path) && !_path.Corners().empty();
    // Corner 0 is the start point itself, so walking begins towards corner 1. A path with a single
    // corner therefore has nothing left and is dropped just below.
    _corner = 1;
    // An agent already within stopping distance has arrived. The floor of 1e-3 stands in for a
    // stopping distance of 0, which float distances seldom hit exactly.
    if (_hasPath && RemainingDistance() <= std::max(_stoppingDistance, 1e-3f)) {
        _hasPath = false;
        _path.ClearCorners();
    }
}

void NavMeshAgent::Step(float deltaTime) {
    if (!GetTransform()) return;
    // Someone moved the object: carry on from where it was put.
    if (_written && _updatePosition && glm::length(GetTransform()->Position() - _lastWritten) > 1e-3f) {
        Vector3 moved = GetTransform()->Position() - Vectors::Up * _baseOffset;
        if (!Place(moved)) _navPosition = moved;
    }
    if (!_onMesh && !Place(GetTransform()->Position() - Vectors::Up * _baseOffset)) return;
    if (_pathPending) ComputePath();
    // Cleared before the early return, so an idle, stopped or pathless agent reports no velocity.
    _velocity = Vectors::Zero;
    // The negated test also refuses a NaN time step; a zero one would be divided by further down.
    if (!_hasPath || _isStopped || !(deltaTime > 0) || !std::isfinite(deltaTime)) return;

    float remaining = RemainingDistance();
    float target = _speed;
    if (_acceleration > 0) {
        // With speed 3.5, acceleration 8 and steps of 0.1 the speed goes 0.8, 1.6, 2.4, 3.2, 3.5.
        _currentSpeed = std::min(target, _currentSpeed + _acceleration * deltaTime);
        if (_autoBraking) {
            // The highest speed from which the agent can still brake within the distance left, v =
            // sqrt(2as). At acceleration 8 with 0.25 left this is 2 + 0.1. The extra 0.1 keeps the
            // speed above zero, so the agent does arrive instead of creeping ever slower.
            float brake = std::sqrt(2.0f * _acceleration * std::max(0.0f, remaining - _stoppingDistance)) + 0.1f;
            _currentSpeed = std::min(_currentSpeed, brake);
        }
    } else {
        _currentSpeed = target;
    }
    Vector3 start = _navPosition;
    // Capped by the distance left, so a long step cannot carry the agent past its stopping point.
    float budget = std::min(_currentSpeed * deltaTime, std::max(0.0f, remaining - _stoppingDistance));
    const auto& corners = _path.Corners();
    // One step may pass several corners: with a budget of 1 and a corner 0.4 away, 0.6 goes into
    // the next leg. The division below is reached only when len exceeds a positive budget, so len
    // is not zero there.
    while (budget > 0 && _corner < corners.size()) {
        Vector3 d = corners[_corner] - _navPosition;
        float len = glm::length(d);
        if (len <= budget) {
            _navPosition = corners[_corner];
            budget -= len;
            ++_corner;
        } else {
            _navPosition += d / len * budget;
            budget = 0;
        }
    }
    // Taken from the distance really covered, so it can be lower than _currentSpeed in a step that
    // rounds a corner or ends the path.
    _velocity = (_navPosition - start) / deltaTime;
    if (_corner >= corners.size() || RemainingDistance() <= std::max(_stoppingDistance, 1e-3f)) {
        // Only the flag drops; the corners and status stay readable through Path() until the path
        // is cleared or replaced.
        _hasPath = false;
        _currentSpeed = 0;
    }
    WriteTransform();
    Vector3 flat(_velocity.x, 0, _velocity.z);
    // Height is left out so the agent stays upright on slopes, and the threshold keeps a near-zero
    // vector from being normalized.
    if (_updateRotation && glm::length(flat) > 1e-4f) {
        Quaternion goal = Rotations::LookRotation(glm::normalize(flat));
        GetTransform()->SetRotation(Rotations::RotateTowards(GetTransform()->Rotation(), goal, _angularSpeed * deltaTime));
    }
}

ENGINE_COMPONENT(NavMeshAgent)

// The navigation module: bakes what is pending and moves the agents after Update.
class NavModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Navigation"; }
    void AfterUpdate(float deltaTime, float) override {
        NavMesh::FlushPendingBakes();
        // Works on a copy, because an agent enabled or disabled during the loop changes the shared
        // list. Each reference is checked again right before its step.
        std::vector<Ref<NavMeshAgent>> agents;
        for (NavMeshAgent* a : Agents()) agents.emplace_back(a);
        for (auto& ref : agents)
            if (NavMeshAgent* a = ref.Get(); a && a->IsActiveAndEnabled()) a->Step(deltaTime);
    }
};
ENGINE_MODULE(NavModule)

}  // namespace Engine
