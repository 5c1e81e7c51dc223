/*
 * Implements geometry, alignment, spline and acceleration helpers, largely as stateless functions
 * built on one another: segment tests reduce to ClosestPointsOnTwoLines, and spline intersections
 * reduce to SolveCubic. Two pieces of file-level state stand apart. Init fills a parent and child
 * transform pair that TransformWithParent uses as scratch space, and the acceleration functions
 * keep sliding windows of samples that live from call to call until ResetHistories. Checks against
 * Epsilon reject little more than an exact zero, so nearly parallel input still goes through the
 * divisions.
 */
#include "util/Math3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace NimbusTools {

using namespace Engine;

namespace {
// Scratch pair filled by Init and overwritten by each TransformWithParent call, so no pose may be
// expected to survive in it between calls.
Ref<Transform> g_tempChild;
Ref<Transform> g_tempParent;

// A sliding window of samples, oldest first. times runs parallel to whichever of positions or
// rotations the window uses, so both must be shifted together.
struct History {
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    std::vector<float> times;
    // Calls recorded so far. The window starts out full of placeholder values, and only this count
    // tells when real samples have replaced them all.
    int taken = 0;
};
// One window per kind of motion, shared by all callers: samples of two different objects would mix
// in it.
History g_linear;
History g_angular;

float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
float Length(const Vector3& v) { return glm::length(v); }

// A change of velocity needs two velocities, and those need three samples, so smaller requests are
// raised to 3.
int SampleCount(int samples) { return std::max(3, samples); }

// Drops the oldest time and appends now. The window must already be sized, because n - 1 would
// wrap around on an empty one. The caller shifts its own values by the same one step.
void Shift(History& h, float now) {
    const std::size_t n = h.times.size();
    for (std::size_t i = 0; i + 1 < n; ++i) h.times[i] = h.times[i + 1];
    h.times[n - 1] = now;
    ++h.taken;
}

// Expects values and h.times to be aligned and at least three long. out is zero whenever the
// result is false.
bool Estimate(const History& h, const std::vector<Vector3>& values, int requested, Vector3& out) {
    out = {0, 0, 0};
    // Until enough calls have been made, part of the window still holds the initial zeros, which
    // would read as a jump from the origin.
    if (h.taken < requested) return false;
    const std::size_t n = values.size();
    Vector3 sum{0, 0, 0};
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const float dt1 = h.times[i + 1] - h.times[i];
        const float dt2 = h.times[i + 2] - h.times[i + 1];
        // Two samples taken at the same time would divide by zero. The negated comparison also
        // turns away NaN.
        if (!(dt1 > Math3d::Epsilon) || !(dt2 > Math3d::Epsilon)) return false;
        const Vector3 v1 = (values[i + 1] - values[i]) / dt1;
        const Vector3 v2 = (values[i + 2] - values[i + 1]) / dt2;
        sum += v2 - v1;
    }
    const float span = h.times[n - 1] - h.times[0];
    if (!(span > Math3d::Epsilon)) return false;
    out = sum / static_cast<float>(n - 2) / span;
    return true;
}
}  // namespace

void Math3d::Init() {
    // Makes repeated calls harmless: without it each call would create another pair of objects.
    if (g_tempChild) return;
    GameObject* parent = GameObject::Create("Math3d_TempParent");
    // The child must hang under the parent, since TransformWithParent relies on the parent
    // carrying it along.
    GameObject* child = GameObject::Create("Math3d_TempChild", parent->GetTransform());
    SceneManager::DontDestroyOnLoad(parent);
    g_tempParent.Reset(parent->GetTransform());
    g_tempChild.Reset(child->GetTransform());
}

// Scales by the ratio of new to old length. For (3, 4, 0) and size 5 the magnitude is 5, the
// factor is 2 and the result is (6, 8, 0).
Vector3 Math3d::AddVectorLength(const Vector3& vector, float size) {
    const float magnitude = Length(vector);
    // A zero vector has no direction to grow in, and the ratio below would divide by zero.
    if (magnitude == 0) return vector;
    return vector * ((magnitude + size) / magnitude);
}

Vector3 Math3d::SetVectorLength(const Vector3& vector, float size) { return VectorMath::SafeNormalize(vector) * size; }

// Takes the vector into the local frame of from, then out again through to, so it keeps the same
// direction relative to the rotated frame.
Vector3 Math3d::RotateVectorFromTo(const Quaternion& from, const Quaternion& to, const Vector3& vector) {
    return to * (glm::inverse(from) * vector);
}

// Starts at plane2Position and walks inside plane 2, at right angles to the common line, until it
// meets plane 1. On success lineVec is the raw cross product and is not scaled to unit length.
bool Math3d::PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, const Vector3& plane1Normal, const Vector3& plane1Position,
                                    const Vector3& plane2Normal, const Vector3& plane2Position) {
    linePoint = {0, 0, 0};
    lineVec = Cross(plane1Normal, plane2Normal);
    const Vector3 ldir = Cross(plane2Normal, lineVec);
    const float denominator = Dot(plane1Normal, ldir);
    // The denominator equals the squared length of lineVec, which for unit normals is the squared
    // sine of the angle between the planes. Planes within about 4.4 degrees of parallel therefore
    // count as not intersecting.
    if (std::fabs(denominator) > 0.006f) {
        const Vector3 plane1ToPlane2 = plane1Position - plane2Position;
        const float t = Dot(plane1Normal, plane1ToPlane2) / denominator;
        linePoint = plane2Position + t * ldir;
        return true;
    }
    lineVec = {0, 0, 0};
    return false;
}

bool Math3d::PlanePlaneIntersection(Vector3& linePoint, Vector3& lineVec, const Vector4& planeA, const Vector4& planeB, const Vector3& pos) {
    const Vector3 na{planeA.x, planeA.y, planeA.z};
    const Vector3 nb{planeB.x, planeB.y, planeB.z};
    // Drops pos onto the plane. Dividing by the squared length lets the normal have any length:
    // for z = 2 and pos (0, 0, 5), both (0, 0, 1, -2) and (0, 0, 2, -4) give (0, 0, 2).
    auto closest = [&pos](const Vector3& n, float d) {
        const float len2 = glm::dot(n, n);
        // A zero normal describes no plane. Returning pos avoids the division, and the zero cross
        // product then makes the other overload return false.
        if (len2 == 0) return pos;
        return pos - n * ((glm::dot(n, pos) + d) / len2);
    };
    return PlanePlaneIntersection(linePoint, lineVec, na, closest(na, planeA.w), nb, closest(nb, planeB.w));
}

// lineVec must have unit length: length counts multiples of lineVec, but SetVectorLength measures
// it along the normalized direction. The length of planeNormal cancels out. From the origin along
// (0, 0, 1) to a plane through (0, 0, 5), 5 / 1 gives (0, 0, 5).
bool Math3d::LinePlaneIntersection(Vector3& intersection, const Vector3& linePoint, const Vector3& lineVec, const Vector3& planeNormal,
                                   const Vector3& planePoint) {
    intersection = {0, 0, 0};
    const float dotNumerator = Dot(planePoint - linePoint, planeNormal);
    const float dotDenominator = Dot(lineVec, planeNormal);
    if (std::fabs(dotDenominator) <= Epsilon) return false;
    const float length = dotNumerator / dotDenominator;
    // A negative length is valid and means that the plane lies behind linePoint.
    intersection = linePoint + SetVectorLength(lineVec, length);
    return true;
}

// Works on endless lines, so the point may lie anywhere along them. From the origin along (1, 0,
// 0), against a line through (2, -1, 0) along (0, 1, 0), s is 2 and the point is (2, 0, 0).
bool Math3d::LineLineIntersection(Vector3& intersection, const Vector3& linePoint1, const Vector3& lineVec1, const Vector3& linePoint2,
                                  const Vector3& lineVec2) {
    intersection = {0, 0, 0};
    const Vector3 lineVec3 = linePoint2 - linePoint1;
    const Vector3 crossVec1and2 = Cross(lineVec1, lineVec2);
    const Vector3 crossVec3and2 = Cross(lineVec3, lineVec2);
    const float planarFactor = Dot(lineVec3, crossVec1and2);
    const float len2 = Dot(crossVec1and2, crossVec1and2);
    // planarFactor is near zero when both lines share a plane, and len2 is near zero when they are
    // parallel. Both tolerances are absolute, so the lengths of the inputs affect the outcome.
    if (std::fabs(planarFactor) < 0.0001f && len2 > 0.0001f) {
        const float s = Dot(crossVec3and2, crossVec1and2) / len2;
        intersection = linePoint1 + lineVec1 * s;
        return true;
    }
    return false;
}

// Solves for the pair of points whose connection is perpendicular to both lines. s and t are
// multiples of the direction vectors, so these need not have unit length.
bool Math3d::ClosestPointsOnTwoLines(Vector3& closestPointLine1, Vector3& closestPointLine2, const Vector3& linePoint1, const Vector3& lineVec1,
                                     const Vector3& linePoint2, const Vector3& lineVec2) {
    closestPointLine1 = {0, 0, 0};
    closestPointLine2 = {0, 0, 0};
    const float a = Dot(lineVec1, lineVec1);
    const float b = Dot(lineVec1, lineVec2);
    const float e = Dot(lineVec2, lineVec2);
    // This equals the squared length of the cross product of the directions: zero for parallel
    // lines and for a zero direction, where no single pair exists.
    const float d = a * e - b * b;
    if (std::fabs(d) <= Epsilon) return false;
    const Vector3 r = linePoint1 - linePoint2;
    const float c = Dot(lineVec1, r);
    const float f = Dot(lineVec2, r);
    const float s = (b * f - c * e) / d;
    const float t = (a * f - c * b) / d;
    closestPointLine1 = linePoint1 + lineVec1 * s;
    closestPointLine2 = linePoint2 + lineVec2 * t;
    return true;
}

bool Math3d::ClosestPointOnLine(Vector3& closestPointLine1, const Vector3& linePoint1, const Vector3& lineVec1, const Vector3& linePoint2,
                                const Vector3& lineVec2) {
    Vector3 other;
    return ClosestPointsOnTwoLines(closestPointLine1, other, linePoint1, lineVec1, linePoint2, lineVec2);
}

// lineVec must have unit length, otherwise the offset is scaled by its squared length.
Vector3 Math3d::ProjectPointOnLine(const Vector3& linePoint, const Vector3& lineVec, const Vector3& point) {
    return linePoint + lineVec * Dot(point - linePoint, lineVec);
}

// Projects onto the endless line, then clamps to the nearer end. A segment of zero length gives
// its one point.
Vector3 Math3d::ProjectPointOnLineSegment(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& point) {
    const Vector3 vector = linePoint2 - linePoint1;
    const Vector3 projected = ProjectPointOnLine(linePoint1, VectorMath::SafeNormalize(vector), point);
    switch (PointOnWhichSideOfLineSegment(linePoint1, linePoint2, projected)) {
        case 0: return projected;
        case 1: return linePoint1;
        default: return linePoint2;
    }
}

// Expects a point already on the line, since beyond the first end only distances are compared. The
// start point itself counts as side 1, while the end point counts as 0.
int Math3d::PointOnWhichSideOfLineSegment(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& point) {
    const Vector3 lineVec = linePoint2 - linePoint1;
    const Vector3 pointVec = point - linePoint1;
    if (Dot(pointVec, lineVec) <= 0) return 1;
    return Length(pointVec) <= Length(lineVec) ? 0 : 2;
}

// Steps back along the normal by the signed distance. With normal (0, 1, 0) through the origin,
// (2, 3, 4) has distance 3 and lands on (2, 0, 4). planeNormal must have unit length for the
// distance to be true.
Vector3 Math3d::ProjectPointOnPlane(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point) {
    const float distance = -SignedDistancePlanePoint(planeNormal, planePoint, point);
    return point + SetVectorLength(planeNormal, distance);
}

// Removes the part of the vector along the normal, which must have unit length. The result is
// usually shorter than the input.
Vector3 Math3d::ProjectVectorOnPlane(const Vector3& planeNormal, const Vector3& vector) { return vector - Dot(vector, planeNormal) * planeNormal; }

float Math3d::SignedDistancePlanePoint(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point) {
    return Dot(planeNormal, point - planePoint);
}

// Positive when vectorB leans towards normal × vectorA. With normal (0, 1, 0) and vectorA (0, 0,
// 1) that direction is (1, 0, 0).
float Math3d::SignedDotProduct(const Vector3& vectorA, const Vector3& vectorB, const Vector3& normal) {
    return Dot(Cross(normal, vectorA), vectorB);
}

float Math3d::SignedVectorAngle(const Vector3& referenceVector, const Vector3& otherVector, const Vector3& normal) {
    const float angle = VectorMath::Angle(referenceVector, otherVector);
    const float side = Dot(Cross(normal, referenceVector), otherVector);
    // A side of exactly zero keeps the plus sign, so parallel and opposite vectors never give a
    // negative angle through this factor.
    return angle * (side < 0 ? -1.0f : 1.0f);
}

// In radians, from -π/2 to π/2: zero for a vector in the plane, π/2 along the normal. Both inputs
// must have unit length.
float Math3d::AngleVectorPlane(const Vector3& vector, const Vector3& normal) {
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    const float dot = std::clamp(Dot(vector, normal), -1.0f, 1.0f);
    return static_cast<float>(M_PI / 2) - std::acos(dot);
}

float Math3d::DotProductAngle(const Vector3& vec1, const Vector3& vec2) { return std::acos(std::clamp(Dot(vec1, vec2), -1.0f, 1.0f)); }

// The order of the points sets the side the normal faces: swapping pointB and pointC reverses it.
void Math3d::PlaneFrom3Points(Vector3& planeNormal, Vector3& planePoint, const Vector3& pointA, const Vector3& pointB, const Vector3& pointC) {
    planeNormal = VectorMath::SafeNormalize(Cross(pointB - pointA, pointC - pointA));
    // Two medians of the triangle meet at its centroid.
    const Vector3 middleAB = pointA + (pointB - pointA) * 0.5f;
    const Vector3 middleAC = pointA + (pointC - pointA) * 0.5f;
    Vector3 other;
    // Points on one line give parallel medians. When the search rejects them, the average of the
    // corners supplies the same centroid directly.
    if (!ClosestPointsOnTwoLines(planePoint, other, middleAB, pointC - middleAB, middleAC, pointB - middleAC)) planePoint = (pointA + pointB + pointC) / 3.0f;
}

// Reads the z axis from m[2] and the y axis from m[1]. The x axis is not read, so a mirrored
// matrix comes out as a plain rotation.
Quaternion Math3d::QuaternionFromMatrix(const Matrix4x4& m) {
    const Vector3 forward{m[2][0], m[2][1], m[2][2]};
    const Vector3 up{m[1][0], m[1][1], m[1][2]};
    return Rotations::LookRotation(forward, up);
}

Vector3 Math3d::PositionFromMatrix(const Matrix4x4& m) { return {m[3][0], m[3][1], m[3][2]}; }

// The inverse of rotationB first undoes the object's custom frame, then rotationA turns it to the
// target, so customForward, given in local space, ends up along alignWithVector.
void Math3d::LookRotationExtended(Transform* objectInOut, const Vector3& alignWithVector, const Vector3& alignWithNormal, const Vector3& customForward,
                                  const Vector3& customUp) {
    if (!objectInOut) return;
    const Quaternion rotationA = Rotations::LookRotation(alignWithVector, alignWithNormal);
    const Quaternion rotationB = Rotations::LookRotation(customForward, customUp);
    objectInOut->SetRotation(rotationA * glm::inverse(rotationB));
}

void Math3d::TransformWithParent(Quaternion& childRotation, Vector3& childPosition, const Quaternion& parentRotation, const Vector3& parentPosition,
                                 const Quaternion& startParentRotation, const Vector3& startParentPosition, const Quaternion& startChildRotation,
                                 const Vector3& startChildPosition) {
    // These defaults are what the caller gets if Init has not been run.
    childRotation = Quaternion{1, 0, 0, 0};
    childPosition = {0, 0, 0};
    Transform* parent = g_tempParent.Get();
    Transform* child = g_tempChild.Get();
    if (!parent || !child) return;
    parent->SetLocalScale({1, 1, 1});
    child->SetLocalScale({1, 1, 1});
    // The order matters: the child's start pose must be set while the parent is at its own start
    // pose, which fixes the offset between them. Moving the parent then carries the child. With no
    // rotation, a parent going from x = 0 to x = 5 takes a child from x = 1 to x = 6.
    parent->SetPositionAndRotation(startParentPosition, startParentRotation);
    child->SetPositionAndRotation(startChildPosition, startChildRotation);
    parent->SetPositionAndRotation(parentPosition, parentRotation);
    childRotation = child->Rotation();
    childPosition = child->Position();
}

void Math3d::PreciseAlign(Transform* objectInOut, const Vector3& alignWithVector, const Vector3& alignWithNormal, const Vector3& alignWithPosition,
                          const Vector3& triangleForward, const Vector3& triangleNormal, const Vector3& trianglePosition) {
    if (!objectInOut) return;
    LookRotationExtended(objectInOut, alignWithVector, alignWithNormal, triangleForward, triangleNormal);
    // Must follow the rotation, because turning the object moves this local point in the world.
    // The remaining gap is then closed by a plain shift.
    const Vector3 trianglePositionWorld = objectInOut->TransformPoint(trianglePosition);
    objectInOut->SetPosition(objectInOut->Position() + (alignWithPosition - trianglePositionWorld));
}

void Math3d::VectorsToTransform(Transform* objectInOut, const Vector3& positionVector, const Vector3& directionVector, const Vector3& normalVector) {
    if (!objectInOut) return;
    objectInOut->SetPositionAndRotation(positionVector, Rotations::LookRotation(directionVector, normalVector));
}

// Measures the offset from the centre along each side and compares it with half that side, edges
// included. Distance out of the rectangle's plane is not tested, so the point should lie in that
// plane. In a 4 by 2 rectangle, a point 1.5 from the centre along the long side is inside.
bool Math3d::IsPointInRectangle(const Vector3& point, const Vector3& rectA, const Vector3& rectC, const Vector3& rectB, const Vector3& rectD) {
    // A and C are opposite corners: the centre is their midpoint; AB and AD are the two sides.
    const Vector3 centre = (rectA + rectC) * 0.5f;
    const Vector3 ab = rectB - rectA;  // one side
    const Vector3 ad = rectD - rectA;  // the other side
    const float halfAB = Length(ab) * 0.5f;
    const float halfAD = Length(ad) * 0.5f;
    const Vector3 p = point - centre;
    const float alongAB = std::fabs(Dot(p, VectorMath::SafeNormalize(ab)));
    const float alongAD = std::fabs(Dot(p, VectorMath::SafeNormalize(ad)));
    return alongAB <= halfAB && alongAD <= halfAD;
}

bool Math3d::IsLineInRectangle(const Vector3& linePoint1, const Vector3& linePoint2, const Vector3& rectA, const Vector3& rectB, const Vector3& rectC,
                               const Vector3& rectD) {
    // One end inside settles it. Otherwise the segment may still pass right through, which the
    // four edge tests find. The helper takes its corners in the order A, C, B, D.
    if (IsPointInRectangle(linePoint1, rectA, rectC, rectB, rectD) || IsPointInRectangle(linePoint2, rectA, rectC, rectB, rectD)) return true;
    return AreLineSegmentsCrossing(linePoint1, linePoint2, rectA, rectB) || AreLineSegmentsCrossing(linePoint1, linePoint2, rectB, rectC) ||
           AreLineSegmentsCrossing(linePoint1, linePoint2, rectC, rectD) || AreLineSegmentsCrossing(linePoint1, linePoint2, rectD, rectA);
}

// Finds the closest points of the two endless lines and asks whether each lies within its own
// segment. The gap between those points is not measured, so the segments should share a plane.
// Parallel segments give false, even if they overlap.
bool Math3d::AreLineSegmentsCrossing(const Vector3& pointA1, const Vector3& pointA2, const Vector3& pointB1, const Vector3& pointB2) {
    Vector3 closestA, closestB;
    const Vector3 lineVecA = pointA2 - pointA1;
    const Vector3 lineVecB = pointB2 - pointB1;
    if (!ClosestPointsOnTwoLines(closestA, closestB, pointA1, VectorMath::SafeNormalize(lineVecA), pointB1, VectorMath::SafeNormalize(lineVecB)))
        return false;
    return PointOnWhichSideOfLineSegment(pointA1, pointA2, closestA) == 0 && PointOnWhichSideOfLineSegment(pointB1, pointB2, closestB) == 0;
}

// Each run of four points yields one segment, from the second to the third, so the first and last
// points only shape the curve. With 6 points there are 3 segments: 0.5 scales to 1.5, hence i = 1
// and t = 0.5, halfway in parameter between cPoints[2] and cPoints[3].
Vector2 Math3d::GetPointOnSpline(float percentage, const std::vector<Vector2>& cPoints) {
    if (cPoints.size() < 4) return {0, 0};
    const int segments = static_cast<int>(cPoints.size()) - 3;
    const float scaled = std::clamp(percentage, 0.0f, 1.0f) * static_cast<float>(segments);
    // At 1.0 floor would give an index one past the last segment. The cap keeps the last one, with
    // t = 1.
    const int i = std::min(segments - 1, static_cast<int>(std::floor(scaled)));
    const float t = scaled - static_cast<float>(i);
    const Vector2& p0 = cPoints[static_cast<std::size_t>(i)];
    const Vector2& p1 = cPoints[static_cast<std::size_t>(i + 1)];
    const Vector2& p2 = cPoints[static_cast<std::size_t>(i + 2)];
    const Vector2& p3 = cPoints[static_cast<std::size_t>(i + 3)];
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Puts each segment's polynomial into the line equation and solves the resulting cubic for t. The
// line is endless, not cut at its two points. Results are positions that GetPointOnSpline accepts;
// a crossing at a joint can appear twice, as t = 1 and as t = 0 of the next segment.
std::vector<float> Math3d::GetLineSplineIntersections(const std::vector<Vector2>& linePoints, const std::vector<Vector2>& cPoints) {
    std::vector<float> out;
    if (linePoints.size() < 2 || cPoints.size() < 4) return out;
    const Vector2 l0 = linePoints[0], l1 = linePoints[1];
    // The line as a·x + b·y + c = 0.
    const float la = l1.y - l0.y, lb = l0.x - l1.x, lc = l1.x * l0.y - l0.x * l1.y;
    const int segments = static_cast<int>(cPoints.size()) - 3;
    for (int i = 0; i < segments; ++i) {
        const Vector2& p0 = cPoints[static_cast<std::size_t>(i)];
        const Vector2& p1 = cPoints[static_cast<std::size_t>(i + 1)];
        const Vector2& p2 = cPoints[static_cast<std::size_t>(i + 2)];
        const Vector2& p3 = cPoints[static_cast<std::size_t>(i + 3)];
        // Polynomial coefficients of the segment: P(t) = A t³ + B t² + C t + D.
        const Vector2 A = 0.5f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
        const Vector2 B = 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3);
        const Vector2 C = 0.5f * (-p0 + p2);
        const Vector2 D = p1;
        int n = 0;
        float x1, x2, x3;
        SolveCubic(n, x1, x2, x3, la * A.x + lb * A.y, la * B.x + lb * B.y, la * C.x + lb * C.y, la * D.x + lb * D.y + lc);
        // Slots without a root hold NaN, so all three can be checked without looking at n.
        for (float t : {x1, x2, x3})
            if (!std::isnan(t) && t >= 0.0f && t <= 1.0f) out.push_back((static_cast<float>(i) + t) / static_cast<float>(segments));
    }
    return out;
}

// pow gives NaN for a negative base with a fractional exponent, so the root is taken of -d and the
// sign put back: -8 gives about -2.
float Math3d::CubeRoot(float d) { return d < 0 ? -std::pow(-d, 1.0f / 3.0f) : std::pow(d, 1.0f / 3.0f); }

// Solves a·x³ + b·x² + c·x + d = 0 for real roots. Roots fill x1 onwards in no sorted order, and
// unused ones stay NaN.
void Math3d::SolveCubic(int& nRoots, float& x1, float& x2, float& x3, float a, float b, float c, float d) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    x1 = x2 = x3 = nan;
    nRoots = 0;
    if (std::fabs(a) <= Epsilon) {
        // Not a cubic: the quadratic (or linear) roots.
        if (std::fabs(b) <= Epsilon) {
            if (std::fabs(c) > Epsilon) {
                x1 = -d / c;
                nRoots = 1;
            }
            return;
        }
        const float disc = c * c - 4 * b * d;
        // A negative discriminant means no real roots. Zero passes and reports the same root
        // twice. For x² - 3x + 2 it is 1, giving 2 and 1.
        if (disc < 0) return;
        const float s = std::sqrt(disc);
        x1 = (-c + s) / (2 * b);
        x2 = (-c - s) / (2 * b);
        nRoots = 2;
        return;
    }
    const double A = b / a, B = c / a, C = d / a;
    const double Q = (A * A - 3 * B) / 9;
    const double R = (2 * A * A * A - 9 * A * B + 27 * C) / 54;
    const double Q3 = Q * Q * Q;
    // Three distinct real roots, found by the trigonometric method. Q is positive here, so the
    // square roots are valid. For x³ - 6x² + 11x - 6, Q is 1/3, R is 0 and the roots come out as
    // 1, 3, 2.
    if (R * R < Q3) {
        const double theta = std::acos(std::clamp(R / std::sqrt(Q3), -1.0, 1.0));
        const double m = -2 * std::sqrt(Q);
        x1 = static_cast<float>(m * std::cos(theta / 3) - A / 3);
        x2 = static_cast<float>(m * std::cos((theta + 2 * M_PI) / 3) - A / 3);
        x3 = static_cast<float>(m * std::cos((theta - 2 * M_PI) / 3) - A / 3);
        nRoots = 3;
    } else {
        double e = std::cbrt(std::fabs(R) + std::sqrt(R * R - Q3));
        // Giving e the sign opposite to R lets both terms under the cube root add up, which avoids
        // cancellation. For x³ - 8, R is -4, e is 2 and x1 is 2.
        if (R > 0) e = -e;
        // e is zero only when Q and R both are, and dividing by it would give NaN.
        const double f = e == 0 ? 0 : Q / e;
        x1 = static_cast<float>(e + f - A / 3);
        nRoots = 1;
    }
}

// Only the first call after a reset uses samples, to size the window; later calls keep that size.
// With 3 samples, the first two calls return false.
bool Math3d::LinearAcceleration(Vector3& vector, const Vector3& position, int samples) {
    History& h = g_linear;
    if (h.times.empty()) {
        const std::size_t n = static_cast<std::size_t>(SampleCount(samples));
        h.positions.assign(n, Vector3{0, 0, 0});
        h.times.assign(n, 0.0f);
    }
    const std::size_t n = h.positions.size();
    for (std::size_t i = 0; i + 1 < n; ++i) h.positions[i] = h.positions[i + 1];
    h.positions[n - 1] = position;
    Shift(h, static_cast<float>(Time::Elapsed()));
    return Estimate(h, h.positions, static_cast<int>(n), vector);
}

// Follows the same window scheme as LinearAcceleration, but works out velocities here because they
// come from quaternion differences.
bool Math3d::AngularAcceleration(Vector3& vector, const Quaternion& rotation, int samples) {
    History& h = g_angular;
    if (h.times.empty()) {
        const std::size_t n = static_cast<std::size_t>(SampleCount(samples));
        h.rotations.assign(n, Quaternion{1, 0, 0, 0});
        h.times.assign(n, 0.0f);
    }
    const std::size_t n = h.rotations.size();
    for (std::size_t i = 0; i + 1 < n; ++i) h.rotations[i] = h.rotations[i + 1];
    h.rotations[n - 1] = rotation;
    Shift(h, static_cast<float>(Time::Elapsed()));
    vector = {0, 0, 0};
    if (h.taken < static_cast<int>(n)) return false;
    Vector3 sum{0, 0, 0};
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const float dt1 = h.times[i + 1] - h.times[i];
        const float dt2 = h.times[i + 2] - h.times[i + 1];
        if (!(dt1 > Epsilon) || !(dt2 > Epsilon)) return false;
        // The newer rotation times the inverse of the older is the turn made between the two
        // samples.
        const Vector3 w1 = RotDiffToSpeedVec(h.rotations[i + 1] * glm::inverse(h.rotations[i]), dt1);
        const Vector3 w2 = RotDiffToSpeedVec(h.rotations[i + 2] * glm::inverse(h.rotations[i + 1]), dt2);
        sum += w2 - w1;
    }
    const float span = h.times[n - 1] - h.times[0];
    if (!(span > Epsilon)) return false;
    vector = sum / static_cast<float>(n - 2) / span;
    return true;
}

// Maps angles above 180 degrees to the short way round: 350 becomes -10, which over 0.5 seconds is
// -20 per second. deltaTime must not be zero.
Vector3 Math3d::RotDiffToSpeedVec(const Quaternion& rotation, float deltaTime) {
    Vector3 e = Rotations::ToEuler(rotation);
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e / deltaTime;
}

// Uses the half-way vector: its dot and cross product with bNormal form the quaternion that turns
// aNormal onto bNormal. Both need unit length and must not be opposite, since their sum would then
// give no half-way vector. From (0, 0, 1) to (1, 0, 0) it is a quarter turn about y.
Quaternion Math3d::RotationBetweenTwoPlanes(const Vector3& aNormal, const Vector3& bNormal) {
    const Vector3 h = VectorMath::SafeNormalize(aNormal + bNormal);
    const Vector3 v = Cross(h, bNormal);
    return Quaternion{Dot(h, bNormal), v.x, v.y, v.z};
}

// Emptying the time lists makes the next call size its window afresh from its own samples
// argument.
void Math3d::ResetHistories() {
    g_linear = History{};
    g_angular = History{};
}

}  // namespace NimbusTools
