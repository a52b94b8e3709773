// The path build: tangents, flattened segments with their lengths and
// times, the timing knots' easing, and the edge cases of few keys.

#include "al/camera/CameraSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

// The sequence owns the key; the returned pointer lets a test adjust it before the build or read
// results after it. Later additions don't invalidate it, because a growing vector moves the
// unique_ptrs and not the keys. Keys are appended in call order, unsorted.
CCCAMERAKEY* AddCamera(CCSEQUENCE& sequence, uint32 time, float x, float y, float z)
{
    auto key = std::make_unique<CCCAMERAKEY>();
    key->Time = time;
    key->Position[0] = x;
    key->Position[1] = y;
    key->Position[2] = z;
    CCCAMERAKEY* raw = key.get();
    sequence.Keys[CAMERAKEY_CAMERA].push_back(std::move(key));
    return raw;
}

TEST(ALCameraSequence, FewKeysGiveTheirPaths)
{
    {
        CCSEQUENCE none;
        BuildCameraSequence(none);
        EXPECT_TRUE(none.CameraPoints.empty());
        EXPECT_EQ(none.EndTime, 0u);
    }
    {
        // With no segment to flatten, the single point takes its position, roll and time straight
        // from the key, at length 0.
        CCSEQUENCE one;
        CCCAMERAKEY* key = AddCamera(one, 300, 1, 2, 3);
        key->Roll = 0.5f;
        BuildCameraSequence(one);
        ASSERT_EQ(one.CameraPoints.size(), 1u);
        EXPECT_EQ(one.CameraPoints[0].Time, 300);
        EXPECT_EQ(one.CameraPoints[0].PathLength, 0.0f);
        EXPECT_FLOAT_EQ(one.CameraPoints[0].Position[2], 3.0f);
        EXPECT_FLOAT_EQ(one.CameraPoints[0].Roll, 0.5f);
        EXPECT_EQ(one.EndTime, 300u);
    }
    {
        // Equal positions make one point for the segment, whatever the tangents.
        CCSEQUENCE same;
        AddCamera(same, 0, 4, 4, 4);
        AddCamera(same, 1000, 4, 4, 4);
        BuildCameraSequence(same);
        EXPECT_EQ(same.CameraPoints.size(), 1u);
    }
}

TEST(ALCameraSequence, AStraightTenUnitSegmentRisesToTenAndIsTimedByLength)
{
    CCSEQUENCE sequence;
    AddCamera(sequence, 0, 0, 0, 0);
    // Both keys keep the default 1/1 easing, which gives flat handles 0.4 of the way in: (0, 0),
    // (400, 0), (600, 10), (1000, 10). That curve is symmetric, so length 5 falls at time 500, as
    // checked below.
    CCCAMERAKEY* last = AddCamera(sequence, 1000, 10, 0, 0);
    BuildCameraSequence(sequence);
    const auto& points = sequence.CameraPoints;
    ASSERT_GT(points.size(), 2u);
    EXPECT_EQ(points.front().PathLength, 0.0f);
    EXPECT_NEAR(points.back().PathLength, 10.0f, 1e-4);
    EXPECT_NEAR(last->PathLength, 10.0f, 1e-4);
    EXPECT_EQ(points.back().Time, 1000);
    bool sawHalf = false;
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].PathLength, points[i - 1].PathLength);
        // Steps of at most 0.5 mean the ten units take at least twenty steps.
        EXPECT_LE(std::fabs(points[i].Position[0] - points[i - 1].Position[0]), 0.5f + 1e-5f);
        EXPECT_EQ(points[i].Position[1], 0.0f);
        // The middle is searched for by its length, because its index depends on how the segment
        // was subdivided. The flag makes the test fail if no point matches, instead of passing
        // without a time check.
        if (std::fabs(points[i].PathLength - 5.0f) < 1e-5f) {
            EXPECT_EQ(points[i].Time, 500);
            sawHalf = true;
        }
    }
    EXPECT_TRUE(sawHalf) << "the middle of the line is one of the points";
    EXPECT_EQ(sequence.CameraTiming.GetKnotCount(), 2);
}

TEST(ALCameraSequence, TangentsAreASixthOfTheNeighboursDifference)
{
    CCSEQUENCE sequence;
    CCCAMERAKEY* a = AddCamera(sequence, 0, 0, 0, 0);
    CCCAMERAKEY* b = AddCamera(sequence, 1000, 6, 12, 0);
    CCCAMERAKEY* c = AddCamera(sequence, 2000, 18, 0, 6);
    a->Roll = 0.0f;
    c->Roll = 0.6f;
    ComputeKeyTangents(sequence);
    // An end key stands in for its missing neighbour: a gives (6 - 0) / 6 = 1 and c gives (18 - 6)
    // / 6 = 2. The middle key uses both neighbours, (18 - 0) / 6 = 3. The in tangent is the
    // negated out tangent.
    EXPECT_FLOAT_EQ(a->OutTangent[0], 1.0f);
    EXPECT_FLOAT_EQ(a->InTangent[0], -1.0f);
    EXPECT_FLOAT_EQ(b->OutTangent[0], 3.0f);
    EXPECT_FLOAT_EQ(b->InTangent[0], -3.0f);
    // Height 12 of b itself plays no part: its neighbours both have y = 0, so the tangent is level
    // there.
    EXPECT_FLOAT_EQ(b->OutTangent[1], 0.0f);
    EXPECT_FLOAT_EQ(c->InTangent[0], -2.0f);
    EXPECT_FLOAT_EQ(c->OutTangent[0], 2.0f);
    // Roll follows the same rule: (0.6 - 0) / 6 = 0.1.
    EXPECT_FLOAT_EQ(b->RollOut, 0.1f);
}

TEST(ALCameraSequence, SubdivisionAppendsNoRepeatedPoint)
{
    std::vector<SCameraVector> out;
    // Evenly spaced control points on a line, so a repeat could not be blamed on the curve
    // doubling back. Points are compared exactly, and both ends must be the given values without
    // rounding.
    SubdivideBezier({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, out);
    ASSERT_FALSE(out.empty());
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_FALSE(out[i].x == out[i - 1].x && out[i].y == out[i - 1].y && out[i].z == out[i - 1].z);
    EXPECT_EQ(out.front().x, 0.0f);
    EXPECT_EQ(out.back().x, 3.0f);
}

// Keys from a file or the editor channel may lie anywhere: an endless or a
// huge coordinate ends with a bounded path whose ends are the keys.
TEST(ALCameraSequence, SubdivisionOfAnEndlessOrHugeSegmentEnds)
{
    // Finite, yet its square overflows a float, so a squared distance becomes infinite just as
    // with the endless coordinate.
    const float huge = 1.0e30f;
    const float endless = std::numeric_limits<float>::infinity();
    const SCameraVector cases[][4] = {
        {{0, 0, 0}, {endless, 0, 0}, {2, 0, 0}, {3, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {huge, 0, 0}},
        {{-huge, 0, 0}, {0, huge, 0}, {0, 0, huge}, {huge, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<SCameraVector> out;
        SubdivideBezier(c[0], c[1], c[2], c[3], out);
        ASSERT_FALSE(out.empty());
        // Halving 1e30 down to half-unit steps would take about a hundred levels, doubling the
        // pieces each time. The cap of 16384 points is what makes such a segment finish.
        EXPECT_LE(out.size(), 4u * 4096u);
        EXPECT_EQ(out.front().x, c[0].x);
        EXPECT_EQ(out.back().x, c[3].x);
    }
}

// The knot and handles by hand: 0.4 of the way to a neighbour, 0.2 of the
// chord for 1/1, flat handles at the ends, and the overshoot pull-back.
TEST(ALCameraSequence, TimingKnotsFollowTheEasingTable)
{
    // The flags say which neighbours exist, and the expected handles are offsets from the knot,
    // not absolute points. An ease of 5 marks the side without a neighbour, where the handle is
    // zero whatever the ease.
    struct SCase
    {
        bool previous, next;
        int32 easeIn, easeOut;
        SBezierPoint in, out;
    };
    // Knots: previous (0, 0), key (1000, 10), next (3000, 40).
    const SCase cases[] = {
        {true, true, 0, 1, {-400, -4}, {400, 4}},
        {true, true, 0, 0, {-400, -4}, {800, 12}},
        {true, true, 1, 0, {-800, -12}, {800, 12}},
        {true, true, 1, 1, {-600, -8}, {600, 8}},
        {true, true, 2, 2, {0, 0}, {0, 0}},
        {true, false, 0, 5, {-400, -4}, {0, 0}},
        {true, false, 1, 5, {-400, 0}, {0, 0}},
        {false, true, 5, 0, {0, 0}, {800, 12}},
        {false, true, 5, 1, {0, 0}, {800, 0}},
        {false, false, 0, 0, {0, 0}, {0, 0}},
    };
    // Ease 0 aims at the neighbour on its own side: 0.4 × (2000, 30) = (800, 12) going out. When
    // just one side is 1, it mirrors the other, as in 0/1 with (-400, -4) and (400, 4). With 1/1
    // both follow the chord, 0.2 × (3000, 40) = (600, 8). Ease 2 gives no handle.
    for (const SCase& c : cases) {
        CCCAMERAKEY previous, key, next;
        previous.Time = 0;
        previous.PathLength = 0;
        key.Time = 1000;
        key.PathLength = 10;
        key.EaseIn = c.easeIn;
        key.EaseOut = c.easeOut;
        next.Time = 3000;
        next.PathLength = 40;
        SBezierPoint knot, in, out;
        ASSERT_TRUE(MakeTimingKnot(c.previous ? &previous : nullptr, &key, c.next ? &next : nullptr, knot, in, out));
        EXPECT_FLOAT_EQ(knot.x, 1000.0f);
        EXPECT_FLOAT_EQ(knot.y, 10.0f);
        // Names the failing row, for example "10 ease 0/5" for a key with a previous neighbour and
        // no next one.
        const std::string label = std::to_string(c.previous) + std::to_string(c.next) + " ease " +
                                  std::to_string(c.easeIn) + "/" + std::to_string(c.easeOut);
        EXPECT_NEAR(in.x, c.in.x, 1e-3) << label;
        EXPECT_NEAR(in.y, c.in.y, 1e-3) << label;
        EXPECT_NEAR(out.x, c.out.x, 1e-3) << label;
        EXPECT_NEAR(out.y, c.out.y, 1e-3) << label;
    }
    CCVARIABLEKEY variable;
    SBezierPoint knot, in, out;
    // A key of another kind is refused like a null key, so callers must check the result before
    // using the knot.
    EXPECT_FALSE(MakeTimingKnot(nullptr, &variable, nullptr, knot, in, out));
    EXPECT_FALSE(MakeTimingKnot(nullptr, nullptr, nullptr, knot, in, out));
}

TEST(ALCameraSequence, HandlesReachingPastANeighbourArePulledBack)
{
    // 1/1 with a near previous knot: 0.2 × chord reaches past it.
    CCCAMERAKEY previous, key, next;
    // The previous knot is 100 before the key while the chord spans 4100. A handle ending beyond
    // its neighbour could make the curve run backwards in time.
    previous.Time = 900;
    previous.PathLength = 9;
    key.Time = 1000;
    key.PathLength = 10;
    next.Time = 5000;
    next.PathLength = 50;
    SBezierPoint knot, in, out;
    ASSERT_TRUE(MakeTimingKnot(&previous, &key, &next, knot, in, out));
    // Before the pull-back: in = 0.2 × (prev − next) = (−820, −8.2).
    EXPECT_NEAR(in.x, -40.0f, 1e-3);
    // The handle is shortened to 0.4 of the 100 gap but keeps its slope of 0.01, giving (-40,
    // -0.4).
    EXPECT_NEAR(in.y, -8.2f / -820.0f * -100.0f * 0.4f, 1e-4);
    // Each side is judged by itself: 820 is well within the 4000 to the next knot, so this handle
    // keeps its full length.
    EXPECT_NEAR(out.x, 820.0f, 1e-3);

    // And on the other side.
    previous.Time = 0;
    previous.PathLength = 0;
    next.Time = 1100;
    next.PathLength = 11;
    ASSERT_TRUE(MakeTimingKnot(&previous, &key, &next, knot, in, out));
    // Now the chord gives 0.2 × (1100, 11) = (220, 2.2), past the next knot 100 away, so it
    // shrinks to (40, 0.4).
    EXPECT_NEAR(out.x, 40.0f, 1e-3);
    EXPECT_NEAR(out.y, 2.2f / 220.0f * 100.0f * 0.4f, 1e-4);
}

TEST(ALCameraSequence, SortingPutsAnInsertedKeyBetweenItsNeighbours)
{
    CCSEQUENCE sequence;
    AddCamera(sequence, 0, 0, 0, 0);
    AddCamera(sequence, 2000, 0, 0, 0);
    // Appended last although its time lies in the middle, as after an editor insert.
    AddCamera(sequence, 1000, 5, 0, 0);
    SortKeys(sequence.Keys[CAMERAKEY_CAMERA]);
    const auto& keys = sequence.Keys[CAMERAKEY_CAMERA];
    EXPECT_EQ(keys[0]->Time, 0u);
    EXPECT_EQ(keys[1]->Time, 1000u);
    EXPECT_EQ(keys[2]->Time, 2000u);
}

TEST(ALCameraSequence, EndTimeCoversEveryKindAndNamesAreCut)
{
    CCSEQUENCE sequence;
    AddCamera(sequence, 5000, 0, 0, 0);
    auto variable = std::make_unique<CCVARIABLEKEY>();
    // Later than the last camera key, so an end time taken from the camera path alone would give
    // 5000.
    variable->Time = 10000;
    sequence.Keys[CAMERAKEY_VARIABLE].push_back(std::move(variable));
    BuildCameraSequence(sequence);
    EXPECT_EQ(sequence.EndTime, 10000u);
    // Of the 25 characters, 19 remain, the same limit as for the names inside keys.
    sequence.SetName("a-very-long-sequence-name");
    EXPECT_STREQ(sequence.Name, "a-very-long-sequenc");
}

} // namespace
