// Border line objects: the traced outline of their circles, inline and on
// the job scheduler's workers, and the manager's pool and commands.

#include "engine/services/JobScheduler.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineObject.h"
#include "render/overlays/BorderLineRenderer.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using QuorTest::CCommand;

namespace
{

// Builds border lines from circles and checks the segments they give, then drives the same kind of
// object through render commands. An object gathers circles, becomes dirty, and turns them into
// segments in Execute, which is called directly or by a scheduler's workers. The command tests use
// an interface that sets up a manager and a renderer; they send commands, run a Frame, and then
// look at the pool, the object and the renderer's list. Segments may be read once the build has
// ended, and objects looked up once the Frame has run.
BORDERLINE_CIRCLE Circle(float x, float z, float radius, float falloff)
{
    return {x, z, radius, falloff};
}

// Circles go in as raw bytes, the way a command carries them, but the second argument counts
// circles, not bytes.
void Add(CBorderLineRenderObject& object, const std::vector<BORDERLINE_CIRCLE>& circles)
{
    object.AddCircles(reinterpret_cast<const uint8*>(circles.data()), static_cast<int32>(circles.size()));
}

// Measures in the ground plane: point[1] is the height and is left out.
float Distance(const float* point, float x, float z)
{
    return std::hypot(point[0] - x, point[2] - z);
}

// Every segment end meets exactly one other segment's end. Cells of
// different depth side by side find a shared edge's crossing a little apart.
void ExpectClosed(const std::vector<VOLUMELINE_SEGMENT>& segments, float tolerance = 1e-3f)
{
    // Segment k puts its ends at 2k and 2k + 1. In the search below i / 2 * 2 finds the pair's
    // first place, so for i = 5 both 4 and 5 are skipped and a segment never counts as its own
    // neighbour.
    std::vector<const float*> ends;
    for (const VOLUMELINE_SEGMENT& s : segments) {
        ends.push_back(s.m_Start);
        ends.push_back(s.m_End);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
        int32 shared = 0;
        for (size_t j = 0; j < ends.size(); ++j)
            if (j != i / 2 * 2 && j != i / 2 * 2 + 1 && Distance(ends[j], ends[i][0], ends[i][2]) < tolerance)
                ++shared;
        // Within a wider tolerance short neighbours may count too.
        if (tolerance <= 1e-3f)
            ASSERT_EQ(shared, 1) << "end " << i << " at " << ends[i][0] << ", " << ends[i][2];
        else
            ASSERT_GE(shared, 1) << "end " << i << " at " << ends[i][0] << ", " << ends[i][2];
    }
}

TEST(BorderLineObjectTest, OneCircleGivesAClosedRingAtItsHalfLevel)
{
    CBorderLineRenderObject object;
    Add(object, {Circle(0, 0, 10, 0.5f)});
    EXPECT_TRUE(object.IsDirty());
    object.Execute(0);
    EXPECT_FALSE(object.IsDirty());
    const std::vector<VOLUMELINE_SEGMENT>& segments = object.GetSegments();
    ASSERT_GT(segments.size(), 50u);
    ExpectClosed(segments);
    for (const VOLUMELINE_SEGMENT& s : segments) {
        // The outline is where the field falls to 0.5, which for radius 10 and falloff 0.5 lies
        // slightly outside the radius.
        EXPECT_NEAR(Distance(s.m_Start, 0, 0), 10.0587f, 0.1f);
        EXPECT_EQ(s.m_Start[1], 0.0f) << "no terrain: height 0";
        EXPECT_EQ(s.m_Start[3], 0.0f);
    }
    D3DXVECTOR3 centre;
    object.GetCenter(centre);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    D3DXVECTOR3 extent;
    object.GetHalfExtent(extent);
    // The bounds reach beyond the drawn ring: 10 + 10 * 0.5 = 15.
    EXPECT_FLOAT_EQ(extent.x, 15.0f);
}

TEST(BorderLineObjectTest, TwoNearCirclesGiveOneOutlineAndAnInnerCircleChangesNothing)
{
    CBorderLineRenderObject pair;
    // Centres 8 apart with radius 5 overlap, and the circles meet at x = 4, z = 3 and -3. The
    // window searched below, x from 1 to 7 and z within 2, lies inside both circles' union, so a
    // segment there would be a leftover inner arc.
    Add(pair, {Circle(0, 0, 5, 0.3f), Circle(8, 0, 5, 0.3f)});
    pair.Execute(0);
    ASSERT_FALSE(pair.GetSegments().empty());
    ExpectClosed(pair.GetSegments(), 0.02f);
    for (const VOLUMELINE_SEGMENT& s : pair.GetSegments()) {
        // No end lies inside the union's core.
        const float nearest = std::min(Distance(s.m_Start, 0, 0), Distance(s.m_Start, 8, 0));
        EXPECT_GT(nearest, 4.0f);
    }
    // Nothing between the two centres: the outline is one curve around both.
    for (const VOLUMELINE_SEGMENT& s : pair.GetSegments())
        EXPECT_FALSE(std::fabs(s.m_Start[2]) < 2.0f && s.m_Start[0] > 1.0f && s.m_Start[0] < 7.0f);

    CBorderLineRenderObject alone;
    Add(alone, {Circle(0, 0, 20, 0.2f)});
    alone.Execute(0);
    CBorderLineRenderObject nested;
    // The small circle's farthest point is about 3.6 + 4 = 7.6 from the origin, deep inside the
    // radius of 20.
    Add(nested, {Circle(0, 0, 20, 0.2f), Circle(3, 2, 4, 0.2f)});
    nested.Execute(0);
    // Equal sizes are required first, since the byte comparison uses one object's length for both.
    // Comparing bytes also demands the same order of segments, not just the same shape.
    ASSERT_EQ(alone.GetSegments().size(), nested.GetSegments().size());
    EXPECT_EQ(std::memcmp(alone.GetSegments().data(), nested.GetSegments().data(),
                          alone.GetSegments().size() * sizeof(VOLUMELINE_SEGMENT)),
              0);
}

TEST(BorderLineObjectTest, BadRadiiAreDroppedAndSmallFalloffsRaised)
{
    CBorderLineRenderObject object;
    // NaN fails every ordered comparison, so a check for radius <= 0 alone would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Add(object, {Circle(0, 0, 0, 0.5f), Circle(0, 0, -3, 0.5f), Circle(0, 0, nan, 0.5f),
                 Circle(0, 0, std::numeric_limits<float>::infinity(), 0.5f), Circle(1, 2, 3, 0.0f),
                 Circle(1, 2, 3, nan)});
    // Of six circles the last two stay. Their falloffs of 0 and NaN both become 0.01.
    ASSERT_EQ(object.GetCircleCount(), 2);
    EXPECT_EQ(object.GetCircles()[0].m_Falloff, 0.01f);
    EXPECT_EQ(object.GetCircles()[1].m_Falloff, 0.01f);
    object.Execute(0);
    for (const VOLUMELINE_SEGMENT& s : object.GetSegments())
        EXPECT_TRUE(std::isfinite(s.m_Start[0]) && std::isfinite(s.m_End[2]));
    EXPECT_FALSE(object.GetSegments().empty());
}

TEST(BorderLineObjectTest, ASaddleAtTheDeepestLevelEmitsNothingAndAnEdgeStartingAtTheLevelCrosses)
{
    BORDERLINE_LEVEL list;
    CBorderLineCircle circle;
    circle.SetCircle(Circle(0, 0, 10, 0.5f));
    // The list holds a pointer to the circle, which must outlive it, and the count is set by hand
    // to match.
    list.m_Shapes = {&circle};
    list.m_Count = 1;
    const float start[2] = {0, 0};
    const float end[2] = {20, 0};
    // Ends that do not straddle 0.5 give no crossing; an exact 0.5 at the start gives t = 0.
    const float none = CBorderLineRenderObject::FindEdgeCrossing(start, end, 0.9f, 0.8f, list);
    // No particular value is promised for a missing crossing, just one outside 0 to 1. The negated
    // form accepts NaN too.
    EXPECT_FALSE(none >= 0.0f && none < 1.0f);
    EXPECT_EQ(CBorderLineRenderObject::FindEdgeCrossing(start, end, 0.5f, 0.2f, list), 0.0f);
    const float t = CBorderLineRenderObject::FindEdgeCrossing(start, end, 1.0f, 0.0f, list);
    // The answer is a fraction of the edge, so it is scaled by the length of 20: about 0.503 lands
    // on the same radius as the ring built above.
    EXPECT_NEAR(20.0f * t, 10.0587f, 0.05f);
}

TEST(BorderLineObjectTest, FiftyObjectsBuiltByFourWorkersMatchTheirInlineBuilds)
{
    std::vector<CBorderLineRenderObject> inline_(50);
    std::vector<CBorderLineRenderObject> threaded(50);
    for (int32 i = 0; i < 50; ++i) {
        // Radius, falloff and position change with i, so a result stored in the wrong object would
        // show up.
        const std::vector<BORDERLINE_CIRCLE> circles = {
            Circle(static_cast<float>(i), 0, 3.0f + 0.1f * i, 0.4f),
            Circle(static_cast<float>(i) + 4.0f, 1.5f, 2.5f, 0.2f + 0.01f * i)};
        Add(inline_[static_cast<size_t>(i)], circles);
        Add(threaded[static_cast<size_t>(i)], circles);
        inline_[static_cast<size_t>(i)].Execute(0);
    }
    // The second round builds objects that already hold segments; a build that added to them
    // instead of replacing them would fail the size check.
    for (int32 round = 0; round < 2; ++round) {
        CJobScheduler scheduler(true, 4);
        ASSERT_TRUE(scheduler.IsStarted());
        const int32 queue = scheduler.CreateQueue(-1, 0);
        ASSERT_GT(queue, 0);
        for (CBorderLineRenderObject& object : threaded)
            scheduler.AddJob(queue, &object, 0);
        // Workers write into the objects until this returns, so the segments must not be read
        // earlier. The queue is removed after its jobs are done.
        scheduler.WaitForQueue(queue);
        scheduler.RemoveQueue(queue);
        for (size_t i = 0; i < threaded.size(); ++i) {
            ASSERT_EQ(threaded[i].GetSegments().size(), inline_[i].GetSegments().size()) << i;
            EXPECT_EQ(std::memcmp(threaded[i].GetSegments().data(), inline_[i].GetSegments().data(),
                                  inline_[i].GetSegments().size() * sizeof(VOLUMELINE_SEGMENT)),
                      0)
                << i;
            EXPECT_FALSE(threaded[i].IsDirty());
        }
    }
    // Without workers the scheduler runs each build at once on the caller.
    CJobScheduler none(false, 0);
    // Without workers there is no queue to create and the answer is 0. That number is still
    // accepted by AddJob, and the result is there without a wait.
    EXPECT_EQ(none.CreateQueue(-1, 0), 0);
    CBorderLineRenderObject object;
    Add(object, {Circle(0, 0, 4, 0.3f)});
    none.AddJob(0, &object, 0);
    EXPECT_FALSE(object.GetSegments().empty());
}

TEST(BorderLineObjectTest, ResetForgetsTheCirclesTheSegmentsAndTheAppearanceButNotTheFlags)
{
    CBorderLineRenderObject object;
    BORDERLINE_DESC desc;
    desc.m_Colour[0] = 0.25f;
    desc.m_Flags = 1;
    object.SetDesc(desc);
    Add(object, {Circle(0, 0, 4, 0.3f)});
    object.Execute(0);
    ASSERT_FALSE(object.GetSegments().empty());
    object.Reset();
    EXPECT_EQ(object.GetCircleCount(), 0);
    EXPECT_TRUE(object.GetSegments().empty());
    EXPECT_EQ(object.GetColour()[0], 1.0f);
    EXPECT_EQ(object.GetFlags(), 1);
    // Nothing is left to build after a reset. Clearing the circles by command differs: it leaves
    // the object dirty and keeps its old segments.
    EXPECT_FALSE(object.IsDirty());
    EXPECT_EQ(object.engine, nullptr);
}

// A test engine with the border line manager and renderer on the command path.
class CBorderLineInterface : public CTestGameInterface
{
public:
    CBorderLineInterface()
    {
        m_Lines = Install(MANAGER_BORDERLINE, new CBorderLineManager);
        m_Renderer = new CBorderLineRenderer;
        // The engine is set before Init and the renderer enters the engine's table last, when it
        // is ready for commands.
        m_Renderer->SetEngine(&m_TestEngine);
        m_Renderer->Init();
        m_TestEngine.m_Renderers[RENDERER_BORDERLINE] = m_Renderer;
    }
    ~CBorderLineInterface() override
    {
        // The renderer is released before it is deleted. Both table entries are then nulled,
        // because the base class is torn down after this body and would otherwise find dangling
        // pointers.
        m_Renderer->Release();
        delete m_Renderer;
        m_TestEngine.m_Renderers[RENDERER_BORDERLINE] = nullptr;
        delete m_Lines;
        m_TestEngine.m_Managers[MANAGER_BORDERLINE] = nullptr;
    }
    // The cast relies on the kind: an id holding an object of another kind must not reach it.
    CBorderLineRenderObject* Line(int32 id) { return static_cast<CBorderLineRenderObject*>(GetObjectOfKind(id, 15)); }
    void Create(int32 id)
    {
        // A const object without an initialiser compiles because the type supplies its own
        // defaults, so lines are created with the default appearance.
        const BORDERLINE_DESC desc;
        CCommand(*this, RC_CREATE_BORDER_LINE).Int(id).Bytes(&desc, sizeof(desc));
    }

    CBorderLineManager* m_Lines = nullptr;
    CBorderLineRenderer* m_Renderer = nullptr;
};

TEST(BorderLineManagerTest, TheFirstCreateMakesOneBlockAndHandsOutItsLastObject)
{
    CBorderLineInterface gi;
    // 128 lines fill one block exactly, which is why the next create, id 129, needs a second
    // block.
    for (int32 id = 1; id <= 128; ++id)
        gi.Create(id);
    gi.Frame();
    EXPECT_EQ(gi.m_Lines->GetPool().GetBlockCount(), 1u);
    EXPECT_EQ(gi.m_Lines->GetLiveObjects(), 128);
    // Id 1 has the block's last object, id 2 the one before it, and id 128 the first, 127 places
    // below id 1.
    for (int32 id = 2; id <= 128; ++id)
        EXPECT_EQ(gi.Line(id), gi.Line(1) - (id - 1)) << "from the block's end down";
    EXPECT_EQ(gi.Line(1)->engine, &gi.m_TestEngine);
    gi.Create(129);
    gi.Frame();
    EXPECT_EQ(gi.m_Lines->GetPool().GetBlockCount(), 2u);
    // An object given back is handed out again before any new block.
    CBorderLineRenderObject* released = gi.Line(129);
    // Release comes before create within the same frame, so the object is free in time. The live
    // count ends at 128 + 1 - 1 + 1 = 129.
    CCommand(gi, RC_RELEASE_BORDER_LINE).Int(129);
    gi.Create(130);
    gi.Frame();
    EXPECT_EQ(gi.Line(130), released);
    EXPECT_EQ(gi.m_Lines->GetLiveObjects(), 129);
}

TEST(BorderLineManagerTest, ReleaseNamesOnlyBorderLinesAndAnIdInUseIsKept)
{
    CBorderLineInterface gi;
    gi.Create(4);
    gi.Frame();
    CBorderLineRenderObject* line = gi.Line(4);
    ASSERT_NE(line, nullptr);
    gi.Create(4);
    gi.Frame();
    EXPECT_EQ(gi.m_Lines->GetLiveObjects(), 1) << "an id in use creates nothing";
    // An id of another kind (a terrain spline's) is not a border line.
    int32 other = 0;
    gi.SetObjectSlot(6, &other, 18);
    CCommand(gi, RC_RELEASE_BORDER_LINE).Int(6);
    // Id 9 was never created, and releasing it must change nothing.
    CCommand(gi, RC_RELEASE_BORDER_LINE).Int(9);
    gi.Frame();
    EXPECT_EQ(gi.GetObjectOfKind(6, 18), &other);
    EXPECT_EQ(gi.m_Lines->GetLiveObjects(), 1);
    CCommand(gi, RC_RELEASE_BORDER_LINE).Int(4);
    CCommand(gi, RC_RELEASE_BORDER_LINE).Int(4);
    gi.Frame();
    EXPECT_EQ(gi.m_Lines->GetLiveObjects(), 0);
    // Returning the object twice would count 129 free and let the pool hand the same object to two
    // ids.
    EXPECT_EQ(gi.m_Lines->GetPool().GetFreeCount(), 128u) << "given back once";
}

TEST(BorderLineObjectTest, CircleCommandsKeepBothSetsAndMarkTheObjectDirty)
{
    CBorderLineInterface gi;
    gi.Create(2);
    const BORDERLINE_CIRCLE first[2] = {Circle(0, 0, 5, 0.3f), Circle(6, 0, 0, 0.3f)};
    const BORDERLINE_CIRCLE second[1] = {Circle(3, 3, 2, 0.3f)};
    CCommand(gi, RC_ADD_BORDER_LINE_CIRCLES).Int(2).Bytes(first, sizeof(first));
    CCommand(gi, RC_ADD_BORDER_LINE_CIRCLES).Int(2).Bytes(second, sizeof(second));
    gi.Frame();
    CBorderLineRenderObject* line = gi.Line(2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCircleCount(), 2) << "the radius of 0 is dropped";
    EXPECT_TRUE(line->IsDirty());
    // The frame has left the object dirty, so it is built here by hand to have segments for the
    // next step.
    line->Execute(0);
    const size_t built = line->GetSegments().size();
    ASSERT_GT(built, 0u);
    // Cleared: the old segments stay until the next build, and 211 lists nothing.
    CCommand(gi, RC_CLEAR_BORDER_LINE_CIRCLES).Int(2);
    CCommand(gi, RC_DRAW_BORDER_LINE).Int(2);
    gi.Frame();
    // The circles are gone at once, but the segments wait for a build. Drawing is skipped for lack
    // of circles, even though old segments still exist.
    EXPECT_EQ(line->GetCircleCount(), 0);
    EXPECT_TRUE(line->IsDirty());
    EXPECT_EQ(line->GetSegments().size(), built);
    EXPECT_TRUE(gi.m_Renderer->GetObjects().empty());
    BORDERLINE_DESC desc;
    desc.m_Colour[1] = 0.5f;
    desc.m_Flags = 1;
    CCommand(gi, RC_UPDATE_BORDER_LINE).Int(2).Bytes(&desc, sizeof(desc));
    // Circles are added before the draw in the same frame; a draw sent first would find none and
    // list nothing, as above.
    CCommand(gi, RC_ADD_BORDER_LINE_CIRCLES).Int(2).Bytes(second, sizeof(second));
    CCommand(gi, RC_DRAW_BORDER_LINE).Int(2);
    gi.Frame();
    EXPECT_EQ(line->GetColour()[1], 0.5f);
    EXPECT_EQ(line->GetFlags(), 1);
    ASSERT_EQ(gi.m_Renderer->GetObjects().size(), 1u);
}

} // namespace
