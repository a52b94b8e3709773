// The debug render objects' geometry and the debug commands that set it.

#include "render/core/RenderCommands.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderObject.h"
#include "render/overlays/DebugRenderer.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using QuorTest::CCommand;

namespace
{
// Checks debug shapes at two levels: geometry built directly on a CDebugRenderObject, and objects
// reached through the command queue, the manager and the renderer. The direct tests call a setter
// and then inspect vertices, indices, kind and flags. The others use CDebugInterface, which wires
// a manager and a renderer into a test engine; commands are written first, Frame() runs them, and
// only then are the object slots, the manager's objects and the renderer's list read. Triangle
// winding is judged in the x-z plane by a doubled signed area, where a negative result means
// clockwise.
float Twice(const SDebugVertex& a, const SDebugVertex& b, const SDebugVertex& c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// The line pairs of an indexed line list as unordered edges.
std::set<std::pair<uint32, uint32>> Edges(const CDebugRenderObject& object)
{
    // Sorting the two ends makes (5, 2) and (2, 5) the same entry, so an edge drawn twice counts
    // once.
    std::set<std::pair<uint32, uint32>> edges;
    // Testing i + 1 rather than size() - 1 keeps an empty list from wrapping around and leaves out
    // an unpaired last index.
    for (size_t i = 0; i + 1 < object.m_Indices.size(); i += 2)
        edges.insert(std::minmax(object.m_Indices[i], object.m_Indices[i + 1]));
    return edges;
}

// ASSERT_LT needs a function returning void and leaves only this helper. The calling test goes on
// after a failure, so later lines there must not rely on the indices being in range.
void ExpectIndicesInside(const CDebugRenderObject& object)
{
    for (uint32 index : object.m_Indices)
        ASSERT_LT(index, object.m_Vertices.size());
}

class CDebugInterface : public CTestGameInterface
{
public:
    CDebugInterface()
    {
        // The manager goes into the engine's table here and the destructor deletes it from there,
        // so m_Debug and m_Renderer are plain views of what the table holds.
        m_Debug = Install(MANAGER_DEBUG, new CDebugManager);
        m_Renderer = new CDebugRenderer;
        m_Renderer->SetEngine(&m_TestEngine);
        m_TestEngine.m_Renderers[RENDERER_DEBUG] = m_Renderer;
    }
    ~CDebugInterface() override
    {
        // Objects still held in slots go back to the manager while it is alive, so this loop has
        // to come before the deletes. A slot that yields null is skipped.
        for (int32 id = 0; id < static_cast<int32>(GetObjectSlotCount()); ++id)
            if (auto* object = static_cast<CDebugRenderObject*>(TakeObjectSlot(id, 2)))
                m_Debug->ReturnObject(object);
        delete m_TestEngine.m_Renderers[RENDERER_DEBUG];
        // The base class and its engine are destroyed after this body, so the table entries are
        // cleared to leave them no pointer to a deleted object.
        m_TestEngine.m_Renderers[RENDERER_DEBUG] = nullptr;
        delete m_TestEngine.m_Managers[MANAGER_DEBUG];
        m_TestEngine.m_Managers[MANAGER_DEBUG] = nullptr;
    }
    // The cast is unchecked and relies on kind 2 being debug render objects, the same kind the
    // destructor takes. It yields null for a slot without one, which the release test relies on.
    CDebugRenderObject* Object(int32 id) { return static_cast<CDebugRenderObject*>(GetObjectOfKind(id, 2)); }
    CDebugManager* m_Debug = nullptr;
    CDebugRenderer* m_Renderer = nullptr;
};

// The 60-byte shape record followed by the shape's own words.
std::vector<uint8> ShapeRecord(const float position[3], const float colour[4], uint32 flags,
                               std::vector<float> extra)
{
    // Layout in bytes: position at 0, rotation at 12, scale at 28, colour at 40, flags at 56, then
    // the extra words from 60. Two extra words give a record of 68 bytes.
    std::vector<uint8> record(60 + 4 * extra.size());
    const float rotation[4] = {0, 0, 0, 1};
    const float scale[3] = {1, 1, 1};
    std::memcpy(record.data(), position, 12);
    std::memcpy(record.data() + 12, rotation, 16);
    std::memcpy(record.data() + 28, scale, 12);
    std::memcpy(record.data() + 40, colour, 16);
    std::memcpy(record.data() + 56, &flags, 4);
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of zero.
    if (!extra.empty())
        std::memcpy(record.data() + 60, extra.data(), 4 * extra.size());
    return record;
}
} // namespace

TEST(DebugShapesTest, TheWireSphereIsFourMeridiansTheEquatorAndTheAxes)
{
    struct SCase
    {
        int32 segments;
        size_t vertices;
        size_t indices;
    };
    // The index count is 6n + 6: 2n each for the upper halves, the ring and the lower halves, and
    // 6 for three axis lines. That gives 54 for 8 segments and 102 for 16.
    for (const SCase c : {SCase {8, 32, 54}, SCase {16, 120, 102}}) {
        CDebugRenderObject object;
        object.Reset();
        ASSERT_EQ(object.SetSphere(2.0f, c.segments), 1) << c.segments;
        EXPECT_EQ(object.m_Kind, CDebugRenderObject::kSphere);
        ASSERT_EQ(object.m_Vertices.size(), c.vertices) << c.segments;
        ASSERT_EQ(object.m_Indices.size(), c.indices) << c.segments;
        ExpectIndicesInside(object);
        for (const SDebugVertex& v : object.m_Vertices)
            EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2.0f, 1e-5f);
        // The closed ring follows the upper halves' n / 4 pairs per meridian.
        const int32 n = c.segments;
        // Four meridians with n / 4 pairs of two indices each fill the first 8 * (n / 4) entries.
        // For 8 segments the ring therefore starts at entry 16 and ends at entry 31.
        const size_t ringStart = static_cast<size_t>(8 * (n / 4));
        int32 onEquator = 0;
        // This counts index entries, not distinct vertices. A ring vertex ends one line and starts
        // the next, hence the expected 2 * n.
        for (size_t i = ringStart; i < ringStart + 2 * static_cast<size_t>(n); ++i)
            onEquator += std::fabs(object.m_Vertices[object.m_Indices[i]].y) < 1e-5f ? 1 : 0;
        EXPECT_EQ(onEquator, 2 * n) << "the ring is the equator";
        EXPECT_EQ(object.m_Indices[ringStart + 2 * n - 1], object.m_Indices[ringStart]) << "the ring is closed";
        // Each meridian reaches from the north pole to the south pole.
        const uint32 south = static_cast<uint32>(object.m_Vertices.size() - 7);
        EXPECT_EQ(object.m_Vertices[south].y, -2.0f);
        const std::set<std::pair<uint32, uint32>> edges = Edges(object);
        int32 atNorth = 0, atSouth = 0;
        // Edges are stored smaller index first. North is vertex 0 and can only be first, while
        // south has a higher index than the meridian vertices it joins and so comes second. The
        // axes have vertices of their own and add nothing to either count.
        for (const auto& edge : edges) {
            atNorth += edge.first == 0 ? 1 : 0;
            atSouth += edge.second == south ? 1 : 0;
        }
        EXPECT_EQ(atNorth, 4);
        EXPECT_EQ(atSouth, 4);
        EXPECT_NE(object.m_Flags & CDebugRenderObject::kGeometryChanged, 0u);
    }
}

TEST(DebugShapesTest, TooFewSegmentsLeaveTheObjectWithoutGeometry)
{
    CDebugRenderObject object;
    object.Reset();
    // These are the counts for which n / 4 is zero, so a meridian half would have no step at all.
    for (int32 segments : {0, 1, 2, 3}) {
        EXPECT_EQ(object.SetSphere(1.0f, segments), 0) << segments;
        EXPECT_TRUE(object.m_Vertices.empty()) << segments;
    }
    EXPECT_EQ(object.SetSolidSphere(0), 0);
    EXPECT_EQ(object.SetCircle(1.0f, 0), 0);
    EXPECT_EQ(object.SetCylinder(1.0f, 2.0f, 0), 0);
    EXPECT_TRUE(object.m_Vertices.empty());
    EXPECT_TRUE(object.m_Indices.empty());
    // A refused shape must not mark the geometry as changed. The check needs the Reset above and
    // no successful setter in between.
    EXPECT_EQ(object.m_Flags & CDebugRenderObject::kGeometryChanged, 0u);
}

TEST(DebugShapesTest, BoxesCirclesCylindersAndSolidSpheresHaveTheirCounts)
{
    // One object takes all the shapes in turn, so the exact counts also show that a setter
    // replaces the previous geometry instead of adding to it.
    CDebugRenderObject object;
    object.Reset();
    const float half[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_EQ(object.SetBox(half), 1);
    EXPECT_EQ(object.m_Kind, CDebugRenderObject::kBox);
    // Twelve edges with two vertices each, stored as plain pairs without sharing corners, which is
    // why the index list stays empty.
    ASSERT_EQ(object.m_Vertices.size(), 24u);
    EXPECT_TRUE(object.m_Indices.empty());
    for (const SDebugVertex& v : object.m_Vertices) {
        EXPECT_EQ(std::fabs(v.x), 1.0f);
        EXPECT_EQ(std::fabs(v.y), 2.0f);
        EXPECT_EQ(std::fabs(v.z), 3.0f);
    }
    // The last four lines are the verticals.
    for (size_t i = 16; i < 24; i += 2) {
        EXPECT_EQ(object.m_Vertices[i].x, object.m_Vertices[i + 1].x);
        EXPECT_EQ(object.m_Vertices[i].y, -2.0f);
        EXPECT_EQ(object.m_Vertices[i + 1].y, 2.0f);
    }

    ASSERT_EQ(object.SetCircle(2.0f, 6), 1);
    EXPECT_EQ(object.m_Kind, CDebugRenderObject::kCircle);
    EXPECT_EQ(object.m_Vertices.size(), 6u);
    EXPECT_EQ(object.m_Indices.size(), 12u);
    // The last of the six lines runs from vertex 5 back to vertex 0 and closes the circle.
    EXPECT_EQ(object.m_Indices[10], 5u);
    EXPECT_EQ(object.m_Indices[11], 0u);
    EXPECT_FLOAT_EQ(object.m_Vertices[0].x, 2.0f);

    ASSERT_EQ(object.SetCylinder(1.0f, 4.0f, 5), 1);
    EXPECT_EQ(object.m_Kind, CDebugRenderObject::kCylinder);
    EXPECT_EQ(object.m_Vertices.size(), 10u);
    // Two rings and the verticals have five lines each, so 3 * 5 * 2 = 30 indices. The verticals
    // start at entry 20 and join vertex i of the lower ring to vertex i + 5 of the upper one.
    EXPECT_EQ(object.m_Indices.size(), 30u);
    // The height is centred on the origin: a height of 4 puts the rings at -2 and 2.
    EXPECT_EQ(object.m_Vertices[0].y, -2.0f);
    EXPECT_EQ(object.m_Vertices[5].y, 2.0f);
    EXPECT_EQ(object.m_Indices[20], 0u);
    EXPECT_EQ(object.m_Indices[21], 5u);
    ExpectIndicesInside(object);

    ASSERT_EQ(object.SetSolidSphere(4), 1);
    EXPECT_EQ(object.m_Kind, CDebugRenderObject::kSolidSphere);
    EXPECT_EQ(object.m_Vertices.size(), 10u * 5u) << "rows -5 to 4, columns 0 to 4";
    // Ten rows leave nine gaps, and each gap takes two indices for each of the five columns, 90 in
    // total.
    EXPECT_EQ(object.m_Indices.size(), 2u * 9u * 5u);
    ExpectIndicesInside(object);
}

TEST(DebugShapesTest, AnOutlineBecomesClockwiseTrianglesThatKeepTheirColours)
{
    // A U of 8 points, one colour per point, run both ways.
    std::vector<SDebugVertex> outline;
    const float points[8][2] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (int32 i = 0; i < 8; ++i) {
        SDebugVertex v;
        v.x = points[i][0];
        v.z = points[i][1];
        // Eighths are exact in a float, so the == comparison further down is reliable, and the
        // distinct values tell which outline point a colour came from.
        v.r = static_cast<float>(i) / 8.0f;
        outline.push_back(v);
    }
    for (const bool reversed : {false, true}) {
        std::vector<SDebugVertex> run = outline;
        // Reversing the outline flips its winding, yet the triangles must come out clockwise both
        // times.
        if (reversed)
            std::reverse(run.begin(), run.end());
        CDebugRenderObject object;
        object.Reset();
        ASSERT_EQ(object.SetPolygon(run.data(), 8), 1);
        EXPECT_EQ(object.m_Kind, CDebugRenderObject::kTriangles);
        // A simple outline of n points splits into n - 2 triangles, here 6 with 3 vertices each.
        ASSERT_EQ(object.m_Vertices.size(), 18u) << "6 triangles";
        for (size_t t = 0; t < 18; t += 3)
            EXPECT_LT(Twice(object.m_Vertices[t], object.m_Vertices[t + 1], object.m_Vertices[t + 2]), 0.0f);
        for (const SDebugVertex& v : object.m_Vertices) {
            bool found = false;
            for (const SDebugVertex& p : outline)
                found = found || (p.x == v.x && p.z == v.z && p.r == v.r);
            EXPECT_TRUE(found) << "a vertex keeps its own colour";
        }
    }
    CDebugRenderObject object;
    object.Reset();
    // A circle is set first so that the refused polygon has earlier geometry it could have
    // disturbed.
    object.SetCircle(1.0f, 4);
    // The three points lie on one line and enclose no area.
    const SDebugVertex line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(object.SetPolygon(line, 3), 0);
    EXPECT_EQ(object.m_Kind, CDebugRenderObject::kCircle) << "nothing triangulated leaves the object as it was";
}

TEST(DebugShapesTest, ConformingNeedsTerrainPlacementOrAScreenAnchorAndTheTopBitsStay)
{
    struct SCase
    {
        uint32 requested, own, stored;
    };
    // Bit 0x40000 survives only together with 0x10000 or 0x20000. The top four bits come from the
    // object's own flags: 0xF0000001 requested over 0x20000000 gives 0x20000001, while 0x40007
    // over 0x10000000 loses the conforming bit and gives 0x10000007.
    for (const SCase c : {SCase {0x40000u, 0u, 0u}, SCase {0x50003u, 0u, 0x50003u}, SCase {0x60000u, 0u, 0x60000u},
                          SCase {0x40007u, 0x10000000u, 0x10000007u}, SCase {0xF0000001u, 0x20000000u, 0x20000001u}})
        EXPECT_EQ(CDebugRenderObject::CombineFlags(c.requested, c.own), c.stored) << std::hex << c.requested;
}

TEST(DebugShapesTest, TheObjectCommandsSetTheGeometryOfTheKeptObject)
{
    CDebugInterface gi;
    CCommand(gi, RC_CREATE_DEBUG_OBJECT).Int(4);
    CCommand(gi, RC_SET_DEBUG_OBJECT_FLAGS).Int(4).Int(0x40001);
    CCommand(gi, RC_SET_DEBUG_SPHERE).Int(4).Float(3.0f).Byte(8).Int(0);
    gi.Frame();
    CDebugRenderObject* object = gi.Object(4);
    ASSERT_NE(object, nullptr);
    // The mask removes the top four bits, which belong to the object and are not part of the
    // request.
    EXPECT_EQ(object->m_Flags & 0x0FFFFFFFu, 1u) << "conforming alone is dropped";
    EXPECT_EQ(object->m_Kind, CDebugRenderObject::kSphere);
    EXPECT_EQ(object->m_Vertices.size(), 32u);
    EXPECT_FLOAT_EQ(object->m_Vertices[0].y, 3.0f);

    // Each point is seven floats, 28 bytes: position, then colour. The four corners of the square
    // become two triangles, hence six vertices below.
    const float outline[4][7] = {{0, 0, 0, 1, 0, 0, 1}, {2, 0, 0, 1, 0, 0, 1}, {2, 0, 2, 1, 0, 0, 1}, {0, 0, 2, 1, 0, 0, 1}};
    CCommand(gi, RC_SET_DEBUG_POLYGON).Int(4).Bytes(outline, sizeof(outline));
    gi.Frame();
    EXPECT_EQ(object->m_Kind, CDebugRenderObject::kTriangles);
    ASSERT_EQ(object->m_Vertices.size(), 6u);
    EXPECT_EQ(object->m_Vertices[0].g, 0.0f) << "the payload's colour";

    const uint32 indices[2] = {0, 1};
    // Only the first two outline points are sent, 56 bytes, followed by the one index pair that
    // joins them.
    CCommand(gi, RC_SET_DEBUG_INDEXED_LINES).Int(4).Bytes(outline, 2 * 28).Bytes(indices, sizeof(indices));
    const float half[3] = {1, 1, 1};
    CCommand(gi, RC_CREATE_DEBUG_OBJECT).Int(5);
    CCommand(gi, RC_SET_DEBUG_BOX).Int(5).Floats({half[0], half[1], half[2]});
    // One 44-byte line: start, end, w, colour.
    const float lines[11] = {0, 0, 0, 1, 2, 3, 0.5f, 1, 0, 0, 1};
    CCommand(gi, RC_CREATE_DEBUG_OBJECT).Int(6);
    CCommand(gi, RC_SET_DEBUG_VOLUME_LINES).Int(6).Bytes(lines, sizeof(lines)).Float(0.25f);
    gi.Frame();
    EXPECT_EQ(object->m_Kind, CDebugRenderObject::kIndexedLines);
    EXPECT_EQ(object->m_Indices, (std::vector<uint32> {0, 1}));
    ASSERT_NE(gi.Object(5), nullptr);
    EXPECT_EQ(gi.Object(5)->m_Vertices.size(), 24u);
    CDebugRenderObject* volume = gi.Object(6);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->m_Kind, CDebugRenderObject::kVolumeLines);
    // The 11 floats received become 12: the single w of 0.5 is written after the start and again
    // after the end, and the colour moves to the back.
    EXPECT_EQ(volume->m_VolumeLines, (std::vector<float> {0, 0, 0, 0.5f, 1, 2, 3, 0.5f, 1, 0, 0, 1}))
        << "w follows each point";
    EXPECT_EQ(volume->m_VolumeLineDepthOffset, 0.25f);

    CCommand(gi, RC_RELEASE_DEBUG_OBJECT).Int(5);
    gi.Frame();
    EXPECT_EQ(gi.Object(5), nullptr);
    // Objects 4, 5 and 6 were created and 5 was released, which leaves two.
    EXPECT_EQ(gi.m_Debug->GetObjects().size(), 2u);
}

TEST(DebugShapesTest, AFrameShapeIsDrawnInItsFrameAndReleasedAtTheNextScene)
{
    CDebugInterface gi;
    const float position[3] = {4, 5, 6};
    const float colour[4] = {1, 0, 0, 1};
    // A sphere of radius 2 and 8 segments; the segment count sits in the next word's low byte.
    std::vector<uint8> sphere = ShapeRecord(position, colour, 0x40002u, {2.0f, 0.0f});
    // The radius fills bytes 60 to 63, so the segment count goes into byte 64. The second extra
    // word was given as 0.0f, whose bytes are all zero, so the word's other three bytes stay
    // clear.
    sphere[64] = 8;
    CCommand(gi, RC_ADD_DEBUG_SPHERE).Bytes(sphere.data(), static_cast<uint32>(sphere.size()));
    const std::vector<uint8> box = ShapeRecord(position, colour, 0x10000u, {1.0f, 2.0f, 3.0f});
    CCommand(gi, RC_ADD_DEBUG_BOX).Bytes(box.data(), static_cast<uint32>(box.size()));
    gi.Frame();
    // This is a copy of the pointers, so it still holds them after the shapes are released by
    // NewFrame. From then on the manager has to be asked again, as the last checks do.
    const std::vector<CDebugRenderObject*> shapes = gi.m_Debug->GetFrameShapeObjects();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->m_Kind, CDebugRenderObject::kSphere);
    EXPECT_EQ(shapes[0]->m_Vertices.size(), 32u);
    EXPECT_EQ(shapes[0]->m_Position[2], 6.0f);
    EXPECT_EQ(shapes[0]->m_Colour[1], 0.0f);
    EXPECT_EQ(shapes[0]->m_Flags & 0x0FFFFFFFu, 2u) << "conforming alone is dropped";
    EXPECT_EQ(shapes[1]->m_Kind, CDebugRenderObject::kBox);
    EXPECT_EQ(shapes[1]->m_Vertices.front().z, -3.0f);
    EXPECT_EQ(shapes[1]->m_Flags & 0x0FFFFFFFu, 0x10000u);
    const std::vector<CRenderObject*>& listed = gi.m_Renderer->GetObjects();
    ASSERT_EQ(listed.size(), 2u) << "both go to the renderer's list of the frame";
    EXPECT_EQ(listed[0], shapes[0]);
    // Frame shapes count among the manager's objects too, so a shape that was not released would
    // show up here in the next scene.
    EXPECT_EQ(gi.m_Debug->GetObjects().size(), 2u);

    // The engine begins every scene with each renderer's NewFrame.
    gi.m_Renderer->NewFrame();
    EXPECT_TRUE(gi.m_Debug->GetFrameShapeObjects().empty());
    EXPECT_TRUE(gi.m_Debug->GetObjects().empty()) << "released at the next scene";
    EXPECT_TRUE(gi.m_Renderer->GetObjects().empty());
}

TEST(DebugShapesTest, AnImmediateShapeIsDrawnAtOnceAndNeverListed)
{
    CDebugInterface gi;
    gi.m_Renderer->NewFrame();
    const SDebugVertex line[2] = {{0, 0, 0}, {1, 0, 0}};
    const float position[3] = {0, 0, 0};
    const float colour[4] = {1, 1, 1, 1};
    const std::vector<uint8> record = ShapeRecord(position, colour, 0u, {});
    // The last argument selects immediate drawing. The record has no extra words because the
    // line's vertices are passed separately, and the 2 counts vertices, not lines.
    gi.m_Debug->AddLines(reinterpret_cast<const uint8*>(line), 2, record.data(), 1);
    EXPECT_TRUE(gi.m_Renderer->GetObjects().empty());
    EXPECT_TRUE(gi.m_Debug->GetObjects().empty());
    // The same call with 0 does reach the list, which shows that the empty list above came from
    // the immediate argument and not from refused input.
    gi.m_Debug->AddLines(reinterpret_cast<const uint8*>(line), 2, record.data(), 0);
    EXPECT_EQ(gi.m_Renderer->GetObjects().size(), 1u);
}

// Without a device, an effect or a sprite effect nothing is drawn (the
// pixel tests draw on a device).
TEST(DebugRendererTest, WithoutADeviceOrEffectsTheListDrawsNothing)
{
    CDebugInterface gi;
    gi.m_Renderer->NewFrame();
    // Objects taken straight from the manager sit in no object slot, so the fixture's destructor
    // does not find them and the test has to return them itself at the end.
    CDebugRenderObject* box = gi.m_Debug->CreateRenderObject();
    const float half[3] = {1, 1, 1};
    box->SetBox(half);
    CDebugRenderObject* sprites = gi.m_Debug->CreateRenderObject();
    const float sprite[8] = {0, 0, 0, 10, 1, 0, 0, 1};
    sprites->SetSprites(sprite, 1);
    gi.m_Renderer->AddObject(box);
    gi.m_Renderer->AddObject(sprites);

    gi.m_TestEngine.SetRenderSwitch(CRenderEngine::kPassFlagsWord, 0x1u);
    gi.m_Renderer->PrepareObjects();
    gi.m_Renderer->Render();
    // Both objects are in the renderer's list, so zero means they were passed over, not that there
    // was nothing to draw.
    EXPECT_EQ(gi.m_Renderer->GetMeshesDrawn(), 0);
    EXPECT_EQ(gi.m_Renderer->GetSpritesDrawn(), 0);
    EXPECT_EQ(box->GetVertexBuffer(), nullptr) << "no buffer manager, no buffer";
    EXPECT_EQ(sprites->GetSpriteShader(), nullptr);
    gi.m_Debug->ReturnObject(box);
    gi.m_Debug->ReturnObject(sprites);
}

TEST(DebugRendererTest, VolumeLinesAreWorldLinesOfFormatThreeWithTheObjectsDepthOffset)
{
    CDebugRenderObject object;
    object.Reset();
    // One line of 11 floats: start, end, w, then a green colour.
    const float line[11] = {0, 0, 0, 1, 0, 0, 0.5f, 0, 1, 0, 1};
    object.SetVolumeLines(line, 1, 0.125f);
    // Position and colour get values that differ from those expected in the description, 7 against
    // 0 and 0 against 1, so using either of them by mistake would fail the checks.
    object.m_Position[0] = 7.0f;
    object.m_Colour[0] = 0.0f;
    const VOLUMELINE_DESC description = CDebugRenderer::VolumeLineDescription(object);
    EXPECT_EQ(description.Format, 3);
    EXPECT_EQ(description.Flags, VOLUMELINE_ZWRITE);
    EXPECT_EQ(description.Width, 1.0f);
    EXPECT_EQ(description.Value, 0.0f);
    EXPECT_EQ(description.DepthOffset, 0.125f);
    // Element 12 of a Direct3D world matrix is the translation along x, where the object's 7 would
    // appear if its placement were used.
    EXPECT_EQ(description.World[12], 0.0f) << "the object's placement is not applied";
    EXPECT_EQ(description.Colour[0], 1.0f) << "each line carries its own colour";
    EXPECT_EQ(description.Texture0, nullptr);
}
