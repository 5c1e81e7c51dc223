// Geometry helpers: failures give false with zero results, the segment sides, the spline and the
// acceleration history.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/HeadlessWorld.h"
#include "util/Math3d.h"

using namespace Engine;
using NimbusTools::Math3d;

// Results come back through the leading references, and the same variables are reused after a
// success. Finding zeros after a failure therefore proves that the failed call cleared them rather
// than leaving the old point.
TEST(Math3d, IntersectionsAndTheirFailures) {
    Vector3 p, v;
    // The planes y = 2 and x = 3 meet in a line along z, so the returned point's z is free and is
    // not checked.
    EXPECT_TRUE(Math3d::PlanePlaneIntersection(p, v, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {3, 0, 0}));
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_FALSE(Math3d::PlanePlaneIntersection(p, v, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 5, 0}));
    EXPECT_EQ(p, Vector3{});
    EXPECT_EQ(v, Vector3{});

    EXPECT_TRUE(Math3d::LinePlaneIntersection(p, {0, 5, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}));
    EXPECT_NEAR(p.y, 1, 1e-4f);
    // The direction lies within the plane's own directions, so the line never reaches y = 1.
    EXPECT_FALSE(Math3d::LinePlaneIntersection(p, {0, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}));
    EXPECT_EQ(p, Vector3{});

    EXPECT_TRUE(Math3d::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}));
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_FALSE(Math3d::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}));   // parallel
    EXPECT_FALSE(Math3d::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}));   // skew
    EXPECT_EQ(p, Vector3{});

    Vector3 a, b;
    // The x axis and the line through x = 0, y = 1 pass one unit apart, nearest at (0, 0, 0) and
    // (0, 1, 0). Parallel lines have no single nearest pair and fail, even with directions of
    // different length.
    EXPECT_TRUE(Math3d::ClosestPointsOnTwoLines(a, b, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}));
    EXPECT_NEAR(glm::length(a - Vector3{0, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(glm::length(b - Vector3{0, 1, 0}), 0, 1e-4f);
    EXPECT_FALSE(Math3d::ClosestPointsOnTwoLines(a, b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}));
    EXPECT_EQ(a, Vector3{});
}

// The side codes are 0 for on the segment, 1 for beyond the first point and 2 for beyond the
// second. The ends are not alike: the first point itself counts as 1, the second as 0.
TEST(Math3d, SegmentSidesRectanglesAndCrossings) {
    const Vector3 p1{0, 0, 0}, p2{4, 0, 0};
    EXPECT_EQ(Math3d::PointOnWhichSideOfLineSegment(p1, p2, p1), 1);
    EXPECT_EQ(Math3d::PointOnWhichSideOfLineSegment(p1, p2, p2), 0);
    EXPECT_EQ(Math3d::PointOnWhichSideOfLineSegment(p1, p2, {2, 0, 0}), 0);
    EXPECT_EQ(Math3d::PointOnWhichSideOfLineSegment(p1, p2, {6, 0, 0}), 2);
    EXPECT_EQ(Math3d::PointOnWhichSideOfLineSegment(p1, p2, {-1, 0, 0}), 1);
    // The projection falls at x = 9, past the end at 4, so it is pulled back to p2.
    EXPECT_EQ(Math3d::ProjectPointOnLineSegment(p1, p2, {9, 3, 0}), p2);

    const Vector3 A{0, 0, 0}, B{2, 0, 0}, C{2, 0, 1}, D{0, 0, 1};
    // Mind the corner order: the point test takes the corners in diagonal pairs, A C then B D,
    // while the line test below takes them going round the rectangle.
    EXPECT_TRUE(Math3d::IsPointInRectangle({1, 0, 0.5f}, A, C, B, D));
    EXPECT_FALSE(Math3d::IsPointInRectangle({3, 0, 0.5f}, A, C, B, D));
    EXPECT_TRUE(Math3d::IsLineInRectangle({-1, 0, 0.5f}, {3, 0, 0.5f}, A, B, C, D));  // crosses two sides
    EXPECT_FALSE(Math3d::IsLineInRectangle({-1, 0, 3}, {3, 0, 3}, A, B, C, D));
    EXPECT_TRUE(Math3d::AreLineSegmentsCrossing({0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}));
    EXPECT_FALSE(Math3d::AreLineSegmentsCrossing({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}));  // parallel
    // The sign comes from the normal: x cross z points down, against the given up vector, so the
    // angle is negative.
    EXPECT_NEAR(Math3d::SignedVectorAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-3f);
    EXPECT_NEAR(Math3d::SignedVectorAngle({1, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0.0f, 1e-3f);
}

TEST(Math3d, SplineCubicAndRoots) {
    // Four points are needed; with three the result is zero.
    EXPECT_EQ(Math3d::GetPointOnSpline(0.5f, {{0, 0}, {1, 1}, {2, 0}}), (Vector2{0, 0}));
    // The curve runs between the two inner points, and the outer ones merely shape it. With this
    // even spacing x equals t, so the vertical line at 0.25 must hit at 0.25.
    const std::vector<Vector2> points{{-1, 0}, {0, 0}, {1, 0}, {2, 0}};
    const Vector2 mid = Math3d::GetPointOnSpline(0.5f, points);
    EXPECT_NEAR(mid.x, 0.5f, 1e-4f);
    EXPECT_NEAR(Math3d::GetPointOnSpline(0.0f, points).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Math3d::GetPointOnSpline(1.0f, points).x, 1.0f, 1e-4f);
    const std::vector<float> hits = Math3d::GetLineSplineIntersections({{0.25f, -1}, {0.25f, 1}}, points);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0], 0.25f, 1e-3f);

    int n = 0;
    float x1, x2, x3;
    Math3d::SolveCubic(n, x1, x2, x3, 1, -6, 11, -6);  // (x-1)(x-2)(x-3)
    ASSERT_EQ(n, 3);
    std::vector<float> r{x1, x2, x3};
    // The order of the roots is not part of the contract, so they are sorted before comparing.
    std::sort(r.begin(), r.end());
    EXPECT_NEAR(r[0], 1, 1e-3f);
    EXPECT_NEAR(r[1], 2, 1e-3f);
    EXPECT_NEAR(r[2], 3, 1e-3f);
    Math3d::SolveCubic(n, x1, x2, x3, 1, 0, 0, -8);
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(x1, 2, 1e-3f);
    // Unused roots are NaN, so callers must go by n.
    EXPECT_TRUE(std::isnan(x2) && std::isnan(x3));
    // std::pow gives NaN for a negative base with a fractional exponent, so the sign needs its own
    // handling.
    EXPECT_NEAR(Math3d::CubeRoot(-27), -3, 1e-4f);
}

TEST(Math3d, AccelerationNeedsAFullHistory) {
    Testing::HeadlessWorld world;
    // The history outlives a single call, so samples left from elsewhere would make the first
    // results true.
    Math3d::ResetHistories();
    Vector3 acc;
    float x = 0, v = 0;
    bool results[4];
    for (int i = 0; i < 4; ++i) {
        // Three positions give two velocities, and their difference gives an acceleration; the
        // first two calls therefore fail. The step after each sample puts time between them.
        results[i] = Math3d::LinearAcceleration(acc, {x, 0, 0}, 3);
        world.Step();
        const float dt = world.FrameTime();
        v += 2.0f * dt;  // constant acceleration of 2
        x += v * dt;
    }
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_TRUE(results[2]);
    EXPECT_NEAR(acc.x, 2.0f * 0.5f, 1.0f);  // averaged over the history's span
}

TEST(Math3d, TransformWithParentFollowsTheParentsMove) {
    Testing::HeadlessWorld world;
    Math3d::Init();
    Quaternion r;
    Vector3 p;
    // The child starts one unit along z from its parent. The parent's quarter turn about y swings
    // that offset onto x, and its move adds 10, giving 11. Quaternion{1, 0, 0, 0} is the identity,
    // with w first.
    Math3d::TransformWithParent(r, p, Rotations::Euler(0, 90, 0), {10, 0, 0}, Quaternion{1, 0, 0, 0}, {0, 0, 0}, Quaternion{1, 0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(p.x, 11, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
}
