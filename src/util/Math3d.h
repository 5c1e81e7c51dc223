/*
 * Declares a set of static helpers that pass results by return value or through leading reference
 * parameters, with the short formulas defined inline. Many functions feed others: projections
 * supply the segment tests, and the segment tests supply the rectangle tests. Apart from the
 * scratch transforms and the sample windows, nothing is remembered between calls. Several
 * functions take directions or normals that must already have unit length and do not check it.
 */
#pragma once
// Math3d: the framework's 3D geometry helpers for scene scripts — vector and rotation arithmetic,
// line and plane intersections and projections, point-in-rectangle and segment tests, transform
// alignment, a 2D Catmull-Rom spline with line intersections, and acceleration estimates from a
// shared velocity history. Functions that can fail return false and leave zero (or identity)
// results. Init() must run before TransformWithParent.
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
// A forward declaration is enough, as only pointers to Transform appear here.
class Transform;
}

namespace NimbusTools {

// Needs no instance. The state behind Init and the acceleration functions is shared by the whole
// program and has no locking, so those calls belong on one thread.
class Math3d {
public:
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Vector4 = Engine::Vector4;
    using Quaternion = Engine::Quaternion;
    using Matrix4x4 = Engine::Matrix4x4;

    /// The smallest positive float.
    static constexpr float Epsilon = 1.401298e-45f;

    /// Creates the two hidden helper transforms TransformWithParent uses (once).
    static void Init();

    // A negative size shortens the vector, and one larger than its length turns it round.
    static Vector3 AddVectorLength(const Vector3& vector, float size);
    static Vector3 SetVectorLength(const Vector3& vector, float size);
    // Order matters: b is applied first and then a, which is the same as turning by b within the
    // frame of a.
    static Quaternion AddRotation(const Quaternion& a, const Quaternion& b) { return a * b; }
    // The counterpart of AddRotation for unit quaternions: AddRotation(a, SubtractRotation(b, a))
    // gives b back. The parameters run b, then a.
    static Quaternion SubtractRotation(const Quaternion& b, const Quaternion& a) { return glm::inverse(a) * b; }
    static Vector3 TransformDirectionMath(const Quaternion& rotation, const Vector3& vector) { return rotation * vector; }
    // Undoes TransformDirectionMath for the same rotation, taking a world direction into the local
    // frame.
    static Vector3 InverseTransformDirectionMath(const Quaternion& rotation, const Vector3& vector) { return glm::inverse(rotation) * vector; }
    static Vector3 RotateVectorFromTo(const Quaternion& from, const Quaternion& to, const Vector3& vector);

    static bool PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, const Vector3& plane1Normal, const Vector3& plane1Position,
                                       const Vector3& plane2Normal, const Vector3& plane2Position);
    /// Planes as (normal.xyz, distance) records: normal · x + distance = 0.
    static bool PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, const Vector4& planeA, const Vector4& planeB, const Vector3& pos);
    // Returns false for a line parallel to the plane, including one that lies in it.
    static bool LinePlaneIntersection(Vector3& intersection, const Vector3& linePoint, const Vector3& lineVec, const Vector3& planeNormal,
                                      const Vector3& planePoint);
    // Returns false for parallel lines and for lines that pass without meeting.
    // ClosestPointsOnTwoLines handles the second case.
    static bool LineLineIntersection(Vector3& intersection, const Vector3& linePoint1, const Vector3& lineVec1, const Vector3& linePoint2,
                                     const Vector3& lineVec2);
    static bool ClosestPointsOnTwoLines(Vector3& closestPointLine1, Vector3& closestPointLine2, const Vector3& linePoint1, const Vector3& lineVec1,
                                        const Vector3& linePoint2, const Vector3& lineVec2);
    // The same search as ClosestPointsOnTwoLines, keeping only the point on the first line.
    static bool ClosestPointOnLine(Vector3& closestPointLine1, const Vector3& linePoint1, const Vector3& lineVec1, const Vector3& linePoint2,
                                   const Vector3& lineVec2);
    static Vector3 ProjectPointOnLine(const Vector3& linePoint, const Vector3& lineVec, const Vector3& point);
    static Vector3 ProjectPointOnLineSegment(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& point);
    // Returns 0 for a point within the segment, 1 for one at or before linePoint1, and 2 for one
    // past linePoint2.
    static int PointOnWhichSideOfLineSegment(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& point);
    static Vector3 ProjectPointOnPlane(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point);
    static Vector3 ProjectVectorOnPlane(const Vector3& planeNormal, const Vector3& vector);
    // Positive on the side the normal points to, negative on the other, in true units only for a
    // unit normal.
    static float SignedDistancePlanePoint(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point);
    static float SignedDotProduct(const Vector3& vectorA, const Vector3& vectorB, const Vector3& normal);
    static float SignedVectorAngle(const Vector3& referenceVector, const Vector3& otherVector, const Vector3& normal);
    static float AngleVectorPlane(const Vector3& vector, const Vector3& normal);
    // In radians, from 0 to π, for unit vectors. It carries no sign, unlike SignedVectorAngle.
    static float DotProductAngle(const Vector3& vec1, const Vector3& vec2);
    static void PlaneFrom3Points(Vector3& planeNormal, Vector3& planePoint, const Vector3& pointA, const Vector3& pointB, const Vector3& pointC);
    // The three axis getters fix the convention: z is forward, y is up and x is right, in line
    // with the axes QuaternionFromMatrix reads.
    static Vector3 GetForwardVector(const Quaternion& q) { return q * Vector3{0, 0, 1}; }
    static Vector3 GetUpVector(const Quaternion& q) { return q * Vector3{0, 1, 0}; }
    static Vector3 GetRightVector(const Quaternion& q) { return q * Vector3{1, 0, 0}; }
    static Quaternion QuaternionFromMatrix(const Matrix4x4& m);
    static Vector3 PositionFromMatrix(const Matrix4x4& m);
    static void LookRotationExtended(Engine::Transform* objectInOut, const Vector3& alignWithVector, const Vector3& alignWithNormal,
                                     const Vector3& customForward, const Vector3& customUp);
    static void TransformWithParent(Quaternion& childRotation, Vector3& childPosition, const Quaternion& parentRotation, const Vector3& parentPosition,
                                    const Quaternion& startParentRotation, const Vector3& startParentPosition, const Quaternion& startChildRotation,
                                    const Vector3& startChildPosition);
    // trianglePosition is in the object's local space, while alignWithPosition is in world space.
    static void PreciseAlign(Engine::Transform* objectInOut, const Vector3& alignWithVector, const Vector3& alignWithNormal,
                             const Vector3& alignWithPosition, const Vector3& triangleForward, const Vector3& triangleNormal,
                             const Vector3& trianglePosition);
    static void VectorsToTransform(Engine::Transform* objectInOut, const Vector3& positionVector, const Vector3& directionVector,
                                   const Vector3& normalVector);
    // Takes the corners as A, C, B, D, whereas IsLineInRectangle takes them in order round the
    // rectangle. All have the same type, so a mix-up still compiles.
    static bool IsPointInRectangle(const Vector3& point, const Vector3& rectA, const Vector3& rectC, const Vector3& rectB, const Vector3& rectD);
    static bool IsLineInRectangle(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& rectA, const Vector3& rectB, const Vector3& rectC,
                                  const Vector3& rectD);
    static bool AreLineSegmentsCrossing(const Vector3& pointA1, const Vector3& pointA2, const Vector3& pointB1, const Vector3& pointB2);

    // percentage runs from 0 to 1 and is clamped. Each segment gets an equal share of it, whatever
    // its length. Fewer than four points give zero.
    static Vector2 GetPointOnSpline(float percentage, const std::vector<Vector2>& cPoints);
    static std::vector<float> GetLineSplineIntersections(const std::vector<Vector2>& linePoints, const std::vector<Vector2>& cPoints);
    // Falls back to the quadratic or linear equation when the leading coefficients are zero. With
    // a, b and c all zero it reports no roots.
    static void SolveCubic(int& nRoots, float& x1, float& x2, float& x3, float a, float b, float c, float d);
    static float CubeRoot(float d);

    // Call once per time step for one object: a repeated time stays in the window and makes the
    // result false until it has moved out.
    static bool LinearAcceleration(Vector3& vector, const Vector3& position, int samples);
    static bool AngularAcceleration(Vector3& vector, const Quaternion& rotation, int samples);
    static Vector3 RotDiffToSpeedVec(const Quaternion& rotation, float deltaTime);
    // The line through the origin and Q, so Qx must not be zero. For Q (4, 8), x = 2 gives 4.
    static float LinearFunction2DBasic(float x, float Qx, float Qy) { return Qy / Qx * x; }
    // The line through P and Q, continued beyond both; Px and Qx must differ. For P (1, 1) and Q
    // (3, 5), x = 2 gives 1 · 4 / 2 + 1 = 3.
    static float LinearFunction2DFull(float x, float Px, float Py, float Qx, float Qy) { return (x - Px) * (Qy - Py) / (Qx - Px) + Py; }
    static Quaternion RotationBetweenTwoPlanes(const Vector3& aNormal, const Vector3& bNormal);

    /// Forgets the acceleration histories (tests, a new scene script).
    static void ResetHistories();
};

}  // namespace NimbusTools
