#pragma once
// NavMeshAgent: moves its object over the navigation meshes of its agent type. SetDestination
// asks for a path; the path is worked out on the agent's next step (PathPending is true until
// then), after which the agent walks the path's corners at its speed and drops the path on
// arrival (HasPath false). Agents step once per frame after Update, on scaled time.
//
// An agent stands on a mesh when a mesh of its type lies within its height of its position. One
// that is not (no surface active yet, warped into the air) keeps trying each step, so activating
// a surface after placing the agent works.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    int AgentTypeID() const { return _agentTypeID; }
    void SetAgentTypeID(int id) { _agentTypeID = id; }
    float Speed() const { return _speed; }
    void SetSpeed(float v) { _speed = std::max(0.0f, v); }
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float v) { _angularSpeed = std::max(0.0f, v); }
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float v) { _acceleration = std::max(0.0f, v); }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float v) { _stoppingDistance = std::max(0.0f, v); }
    bool AutoBraking() const { return _autoBraking; }
    void SetAutoBraking(bool v) { _autoBraking = v; }
    float Radius() const { return _radius; }
    void SetRadius(float v) { _radius = std::max(0.0f, v); }
    float Height() const { return _height; }
    void SetHeight(float v) { _height = std::max(0.0f, v); }
    /// Height of the object's pivot above the mesh.
    float BaseOffset() const { return _baseOffset; }
    void SetBaseOffset(float v) { _baseOffset = v; }
    int AreaMask() const { return _areaMask; }
    void SetAreaMask(int mask) { _areaMask = mask; }
    bool UpdatePosition() const { return _updatePosition; }
    void SetUpdatePosition(bool v) { _updatePosition = v; }
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool v) { _updateRotation = v; }

    /// Asks for a path to `target`; false (with an error logged) when the agent is not on a mesh.
    bool SetDestination(const Vector3& target);
    const Vector3& Destination() const { return _destination; }
    bool HasPath() const { return _hasPath; }
    bool PathPending() const { return _pathPending; }
    NavMeshPathStatus PathStatus() const { return _path.Status(); }
    const NavMeshPath& Path() const { return _path; }
    /// Distance left along the path (infinite while a path is pending, 0 without a path).
    float RemainingDistance() const;
    bool IsStopped() const { return _isStopped; }
    /// Stops (true) or resumes (false) moving along the path; the path is kept.
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    void ResetPath();
    /// Moves the agent to a point (snapped onto a mesh when one is near); the path is dropped.
    /// Returns whether the agent now stands on a mesh.
    bool Warp(const Vector3& position);
    bool IsOnNavMesh() const { return _onMesh; }
    Vector3 Velocity() const { return _velocity; }
    /// Where the agent is on the mesh (the object's position minus the base offset).
    const Vector3& NextPosition() const { return _navPosition; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    /// One movement step (called by the navigation module).
    void Step(float deltaTime);
    static const std::vector<NavMeshAgent*>& ActiveAgents();

private:
    bool Place(const Vector3& position);
    void ComputePath();
    void WriteTransform();
    NavMeshQueryFilter Filter() const;

    int _agentTypeID = 0;
    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    bool _autoBraking = true;
    float _radius = 0.5f;
    float _height = 2.0f;
    float _baseOffset = 0.0f;
    int _areaMask = NavMeshAreas::AllAreas;
    bool _updatePosition = true;
    bool _updateRotation = true;

    bool _onMesh = false;
    Vector3 _navPosition{0, 0, 0};
    Vector3 _lastWritten{0, 0, 0};
    bool _written = false;
    Vector3 _destination{0, 0, 0};
    bool _pathPending = false;
    bool _hasPath = false;
    bool _isStopped = false;
    NavMeshPath _path;
    std::size_t _corner = 0;
    float _currentSpeed = 0;
    Vector3 _velocity{0, 0, 0};
};

}  // namespace Engine
