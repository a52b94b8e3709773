// The coast line's records from the sent points, the static wave, the
// random waves drawn from the C run time's generator in a fixed order, the
// wave walk over the segments, ageing and retiring, and the bounds on
// settings that would divide by zero or never end.

#include "render/environment/CoastLine.h"

#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

// The four floats of each entry are x, y, z and the offset across the coast, in the order
// COAST_INPUT_POINT is filled. So {10, 1, 0, 2} is a point at (10, 1, 0) that is moved sideways by
// 2.
std::vector<COAST_INPUT_POINT> Points(std::initializer_list<std::array<float, 4>> list)
{
    std::vector<COAST_INPUT_POINT> points;
    for (const auto& p : list)
        points.push_back({p[0], p[1], p[2], p[3]});
    return points;
}

// The 44 bytes in the simulation's order: wave lengths, speeds,
// lifetimes, the unread word, density, spawn interval and period, mode.
COAST_PARAMETERS Setting(float minLength, float maxLength, float minLife, float maxLife, float density,
                         float interval, float period, int32 mode = 0)
{
    COAST_PARAMETERS s;
    // The WaveWidth pair holds how far a wave runs along the coast. The WaveLength pair, fixed at
    // 1 to 2 just below, is the range each wave point's Width is drawn from, so the tests expect 1
    // + R01() there.
    s.MinWaveWidth = minLength;
    s.MaxWaveWidth = maxLength;
    s.MinWaveLength = 1.0f;
    s.MaxWaveLength = 2.0f;
    s.MinWaveLifeTime = minLife;
    s.MaxWaveLifeTime = maxLife;
    // The density travels in the field named Seed. It counts waves per unit of coast: 0.3 on a
    // line of length 10 gives three.
    s.Seed = density;
    s.MinWaveSpawnDelay = interval;
    s.MaxWaveSpawnDelay = period;
    s.Type = mode;
    return s;
}

struct Line
{
    // Builds the line the way the tests need it. Build makes the records and their lengths first,
    // because NormaliseSegments then turns those lengths into shares of the whole line.
    explicit Line(const COAST_PARAMETERS& setting, const std::vector<COAST_INPUT_POINT>& points)
        : line(nullptr, 1, setting)
    {
        line.Build(static_cast<int32>(points.size()), points.data());
        line.NormaliseSegments();
    }
    CCoastLine line;
};

// One draw scaled to 0 to 1, both ends included. Each call uses up one number of the generator, so
// the order of the calls in a test matters as much as their values.
float R01() { return static_cast<float>(Platform::CrtRand()) / 32767.0f; }

} // namespace

TEST(CoastLine, RecordsAreMovedByTheirOffsetAndOnlyLongerLinesHaveEdges)
{
    Line two(Setting(1, 1, 1, 1, 0, 0, 1), Points({{0, 1, 0, 2}, {10, 1, 0, 2}}));
    const std::vector<COAST_RECORD>& r = two.line.GetRecords();
    ASSERT_EQ(r.size(), 2u);
    // Along +x the side is (0, 1): the offset moves the records to z - 2,
    // and the direction points back to the sent point.
    EXPECT_FLOAT_EQ(r[0].X, 0.0f);
    EXPECT_FLOAT_EQ(r[0].Z, -2.0f);
    EXPECT_FLOAT_EQ(r[0].Y, 1.0f);
    EXPECT_FLOAT_EQ(r[0].DirX, 0.0f);
    EXPECT_FLOAT_EQ(r[0].DirZ, 1.0f);
    EXPECT_EQ(r[0].Offset, 2.0f);
    EXPECT_FLOAT_EQ(r[0].SegmentLength, 10.0f);
    // The last record has no segment after it, so its length is zero and the total of 10 comes
    // from the first record alone.
    EXPECT_EQ(r[1].SegmentLength, 0.0f);
    EXPECT_FLOAT_EQ(r[0].SegmentFraction, 1.0f);
    EXPECT_EQ(r[0].Edge, 1.0f);
    EXPECT_EQ(r[1].Edge, 1.0f);
    EXPECT_FLOAT_EQ(two.line.GetTotalLength(), 10.0f);
    // The box takes in the sent points at z 0 as well as the moved records at z -2.
    EXPECT_EQ(two.line.m_BoundsMin, D3DXVECTOR3(0, 1, -2));
    EXPECT_EQ(two.line.m_BoundsMax, D3DXVECTOR3(10, 1, 0));

    // The offsets are 0, so the points stay where they are sent. The segments left are 3 and 1
    // long, which gives the shares 3/4 and 1/4.
    Line three(Setting(1, 1, 1, 1, 0, 0, 1), Points({{0, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 1, 0}}));
    const std::vector<COAST_RECORD>& q = three.line.GetRecords();
    ASSERT_EQ(q.size(), 3u) << "the repeated point is dropped";
    EXPECT_EQ(q[0].Edge, 0.0f);
    EXPECT_EQ(q[1].Edge, 1.0f);
    EXPECT_EQ(q[2].Edge, 0.0f);
    EXPECT_FLOAT_EQ(q[0].SegmentFraction, 0.75f);
    EXPECT_FLOAT_EQ(q[1].SegmentFraction, 0.25f);
    EXPECT_EQ(q[2].SegmentFraction, 0.0f);
    // A segment of length zero has no direction, and normalising it would put NaN into the moved
    // positions. This holds the line to finite values.
    for (const COAST_RECORD& record : q)
        EXPECT_TRUE(std::isfinite(record.X) && std::isfinite(record.Z));

    // One point makes no segment, so no record is kept, and Update must cope with the empty list.
    Line one(Setting(1, 1, 1, 1, 0, 0, 1), Points({{0, 0, 0, 0}}));
    EXPECT_TRUE(one.line.GetRecords().empty());
    EXPECT_FALSE(one.line.HasBounds());
    one.line.Update(1.0f);
    EXPECT_TRUE(one.line.GetWaves().empty());
}

TEST(CoastLine, AStaticLineBuildsItsOneWaveOnceAndKeepsItUntilReset)
{
    Line s(Setting(1, 1, 1, 1, 0, 0, 1, 1), Points({{0, 0, 0, 1}, {4, 0, 0, 1}, {8, 0, 3, 1}}));
    s.line.Update(0.5f);
    ASSERT_EQ(s.line.GetWaves().size(), 1u);
    const COASTWAVE* wave = s.line.GetWaves()[0];
    ASSERT_EQ(wave->Points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Compared exactly: the static wave takes its positions and alpha straight from the
        // records, so it is faded out at both ends of this three-point line.
        EXPECT_EQ(wave->Points[i]->X, s.line.GetRecords()[i].X);
        EXPECT_EQ(wave->Points[i]->Alpha, s.line.GetRecords()[i].Edge);
        EXPECT_GE(wave->Points[i]->Width, 1.0f);
        EXPECT_LE(wave->Points[i]->Width, 2.0f) << "the speed lies in its range";
    }
    // This is 50 seconds against a lifetime of 1, long enough to retire any wave that ages.
    for (int32 i = 0; i < 100; ++i)
        s.line.Update(0.5f);
    ASSERT_EQ(s.line.GetWaves().size(), 1u);
    // The same pointer shows that the wave was kept, not built again with equal values.
    EXPECT_EQ(s.line.GetWaves()[0], wave);
    EXPECT_EQ(wave->Age, 0.0f) << "never aged";
    s.line.Reset(Setting(1, 1, 1, 1, 0, 0, 1, 0));
    EXPECT_TRUE(s.line.GetWaves().empty());
    EXPECT_TRUE(s.line.GetRecords().empty());
}

TEST(CoastLine, RandomWavesFollowTheGeneratorInItsOrder)
{
    // A line of length 10 along x; waves 2 long (a fifth), lifetimes 3 to
    // 5, density 0.3 (three waves), every 0.5 s of a 2 s period.
    const COAST_PARAMETERS setting = Setting(2, 2, 3, 5, 0.3f, 0.5f, 2.0f);
    Line l(setting, Points({{0, 0, 0, 0}, {10, 0, 0, 0}}));
    // Seeded directly before Update, so that the first draw inside it is the first one repeated
    // below.
    Platform::CrtSrand(77);
    l.line.Update(0.25f);
    // The same draws, made here: the timer is (5 + 0.25) mod 2 - 0.5.
    Platform::CrtSrand(77);
    // The timer starts at 5: 5.25 mod 2 is 1.25, less the interval of 0.5 leaves 0.75.
    const float timer = 0.75f;
    // Comes to 0.18: a start closer than that share of the line to an earlier one is refused.
    const float minGap = 0.9f * 0.5f * 4.0f / 10.0f;
    // Drawn once before the loop, so all waves of one spawn share their lifetime.
    const float lifetime = 3.0f + 2.0f * R01();
    struct Expected
    {
        float age, start;
        std::vector<float> speeds;
    };
    std::vector<Expected> expected;
    std::vector<float> used;
    for (int32 k = 0; k < 3; ++k) {
        // The age lies between -0.75 and 0.75. A negative age is a wave that has still to begin.
        const float age = timer - R01() * 1.5f;
        if (lifetime <= age)
            break;
        // A wave gets three tries at a free place. A refused try has still used a draw, and after
        // three refusals the wave is dropped, so fewer than three may be expected.
        for (int32 attempt = 0; attempt < 3; ++attempt) {
            const float d = R01();
            bool spaced = true;
            for (float u : used)
                spaced = spaced && std::fabs(u - d) >= minGap;
            if (!spaced)
                continue;
            used.push_back(d);
            // The range is empty, yet the draw is made all the same. Leaving out the term with
            // factor zero would shift all later draws by one.
            const float c = (2.0f + 0.0f * R01()) / 10.0f;
            // Scaling by 1 - c keeps the wave on the line: with c = 0.2 even d = 1 starts at 0.8
            // and ends at the line's end.
            Expected e {age, (1.0f - c) * d, {}};
            // A start point and an end point on the one segment.
            e.speeds.push_back(1.0f + R01());
            // A statement of its own, since the order of two draws within one expression may not
            // be fixed.
            e.speeds.push_back(1.0f + R01());
            expected.push_back(e);
            break;
        }
    }
    EXPECT_NEAR(l.line.GetSpawnTimer(), timer, 1e-6f);
    ASSERT_EQ(l.line.GetWaves().size(), expected.size());
    // Without this an empty list on both sides would pass with nothing compared.
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < expected.size(); ++i) {
        const COASTWAVE* wave = l.line.GetWaves()[i];
        EXPECT_FLOAT_EQ(wave->Age, expected[i].age) << i;
        EXPECT_FLOAT_EQ(wave->LifeTime, lifetime) << i;
        ASSERT_EQ(wave->Points.size(), 2u) << i;
        EXPECT_NEAR(wave->Points[0]->X, 10.0f * expected[i].start, 1e-4f) << i;
        EXPECT_NEAR(wave->Points[1]->X, 10.0f * expected[i].start + 2.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(wave->Points[0]->Width, expected[i].speeds[0]) << i;
        EXPECT_FLOAT_EQ(wave->Points[1]->Width, expected[i].speeds[1]) << i;
    }
}

TEST(CoastLine, AWaveLongerThanTheLineRunsFromItsStartToItsEnd)
{
    // The wave is 25 long on a line of 10, so it is cut to the line: whatever start is drawn, it
    // has one point at each of the three records.
    Line l(Setting(25, 25, 3, 3, 1.0f, 0.0f, 1.0f), Points({{0, 0, 0, 0}, {4, 0, 0, 0}, {10, 0, 0, 0}}));
    Platform::CrtSrand(5);
    l.line.Update(0.1f);
    ASSERT_FALSE(l.line.GetWaves().empty());
    for (const COASTWAVE* wave : l.line.GetWaves()) {
        ASSERT_EQ(wave->Points.size(), 3u);
        EXPECT_FLOAT_EQ(wave->Points[0]->X, 0.0f);
        EXPECT_FLOAT_EQ(wave->Points[1]->X, 4.0f);
        EXPECT_FLOAT_EQ(wave->Points[2]->X, 10.0f);
    }
}

TEST(CoastLine, WithoutDensityWavesStillAgeAndRetire)
{
    Line l(Setting(1, 1, 1, 1, 0.0f, 0.0f, 1.0f), Points({{0, 0, 0, 0}, {10, 0, 0, 0}}));
    const COASTWAVEPOINT points[2] = {{0, 0, 0, 1, 0, 1, 1}, {5, 0, 0, 1, 0, 1, 1}};
    l.line.InsertWave(0.0f, 1.0f, 2, points);
    l.line.InsertWave(0.5f, 1.0f, 2, points);
    l.line.InsertWave(0.0f, 3.0f, 2, points);
    // The ages become 0.6 and 1.1 against a lifetime of 1, so the second wave goes. The last one
    // moves into index 1, which the walk has already passed.
    l.line.Update(0.6f);
    // The second retired; the last took its place and was not aged again.
    ASSERT_EQ(l.line.GetWaves().size(), 2u);
    EXPECT_FLOAT_EQ(l.line.GetWaves()[0]->Age, 0.6f);
    EXPECT_FLOAT_EQ(l.line.GetWaves()[1]->Age, 0.0f);
    // Position is the wave's index in the list and must follow when the wave is moved.
    EXPECT_EQ(l.line.GetWaves()[1]->Position, 1);
    // Now the first wave reaches 1.2 and retires in its turn.
    l.line.Update(0.6f);
    ASSERT_EQ(l.line.GetWaves().size(), 1u);
    EXPECT_FLOAT_EQ(l.line.GetWaves()[0]->Age, 0.0f) << "moved into the retired one's place again";
    EXPECT_EQ(l.line.GetWaves()[0]->LifeTime, 3.0f);
    for (int32 i = 0; i < 5; ++i)
        l.line.Update(1.0f);
    EXPECT_TRUE(l.line.GetWaves().empty());
    EXPECT_FLOAT_EQ(l.line.GetSpawnTimer(), 5.0f) << "no density: the timer does not run";
}

TEST(CoastLine, SettingsThatWouldDivideByZeroOrNeverEndSpawnABoundedNumber)
{
    struct Case
    {
        const char* what;
        COAST_PARAMETERS setting;
        // An upper bound, as the spacing may refuse some waves. Zero also means that the timer
        // must stand still.
        size_t most;
    };
    const Case cases[] = {
        {"no spawn period", Setting(1, 1, 100, 100, 1.0f, 0.0f, 0.0f), 0},
        {"a negative spawn period", Setting(1, 1, 100, 100, 1.0f, 0.0f, -2.0f), 0},
        {"no minimum wave length", Setting(0, 0, 100, 100, 0.5f, 0.0f, 1.0f), 5},
        {"a huge density", Setting(0, 0.01f, 100, 100, 1e30f, 0.0f, 1.0f), size_t(CCoastLine::kMaxSpawnsPerUpdate)},
    };
    for (const Case& c : cases) {
        Line l(c.setting, Points({{0, 0, 0, 0}, {10, 0, 0, 0}}));
        Platform::CrtSrand(1);
        l.line.Update(0.1f);
        EXPECT_LE(l.line.GetWaves().size(), c.most) << c.what;
        if (c.most == 0) {
            EXPECT_EQ(l.line.GetSpawnTimer(), 5.0f) << c.what;
        }
        // A wave of length zero must not leave NaN or infinity in its points.
        for (const COASTWAVE* wave : l.line.GetWaves())
            for (const COASTWAVEPOINT* point : wave->Points)
                EXPECT_TRUE(std::isfinite(point->X) && std::isfinite(point->Z)) << c.what;
    }
}
