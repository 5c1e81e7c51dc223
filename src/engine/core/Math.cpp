/*
 * Interpolates colours and scalars, wraps angles, and builds, compares and takes apart rotations.
 * Degrees go in and come out; radians stay inside. Euler and ToEuler are a pair that must keep the
 * same axis order, and the rotation builders lean on SafeNormalize so that callers can pass
 * directions of other lengths.
 */
#include "engine/core/Math.h"

namespace Engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Mathf {
// floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Picks the shorter way round: from 10 to 350 the difference wraps to 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
// Rises to length and falls back: PingPong(5, 3) is 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace Mathf

namespace Rotations {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, VectorMath::SafeNormalize(axis));
}

Quaternion Euler(const Vector3& d) {
    return AngleAxis(d.y, Vectors::Up) * AngleAxis(d.x, Vectors::Right) * AngleAxis(d.z, Vectors::Forward);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Noise just below a full turn, such as 359.9996, would otherwise show as nearly 360 instead
    // of 0.
    if (a >= 359.9995f) a = 0.0f;
    return a;
}

Vector3 ToEuler(const Quaternion& qIn) {
    // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major in glm):
    // m[2][1] = -sin(x); m[2][0] = cos(x) sin(y); m[2][2] = cos(x) cos(y);
    // m[0][1] = cos(x) sin(z); m[1][1] = cos(x) cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        z = 0.0f;
        // With z at zero the first column is (cos y, 0, -sin y), which still gives y when cos(x)
        // vanishes.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vector3 z = glm::normalize(forward);
    Vector3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        x = glm::cross(std::fabs(z.x) < 0.9f ? Vectors::Right : Vectors::Forward, z);
        x = glm::cross(x, z);
    }
    x = glm::normalize(x);
    Vector3 y = glm::cross(z, x);
    // The axes become the columns; taking y as z cross x keeps them right-handed, as a rotation
    // matrix needs.
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(VectorMath::SafeNormalize(from), VectorMath::SafeNormalize(to));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports differences below about 0.16 degrees as 0, so this snaps to the target and
    // avoids dividing by zero.
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
}  // namespace Rotations

namespace VectorMath {
Vector3 SafeNormalize(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3{0, 0, 0};
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // Turning from +Z to +X around +Y is +90; an axis perpendicular to the turn's own counts as
    // positive.
    float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means n need not be a unit vector.
    return v - n * (glm::dot(v, n) / sq);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself prevents overshoot and leaves no rounding error on arrival.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}
}  // namespace VectorMath

}  // namespace Engine
