// The overlay part on the layer started headless: what the game adds in a
// tick is sent in the next frames through pooled debug objects, which the
// render side's debug manager holds, and the flat triangle lists go as
// one-frame shapes.

#include "al/ALOverlays.h"
#include "render/overlays/DebugManager.h"
#include "tests/al/TopDownCamera.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{

const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

// The tests add shapes to the overlays, run a tick with its frame, and then read the decoded
// render commands. Where it matters they also look at what the debug manager on the render side
// has made of them.
class ALOverlaysTest : public CWorldPartsLayerTest
{
protected:
    CALOverlays& Overlays() { return *m_Layer->GetOverlays(); }
    // The manager is looked up at each call, and the tests check it for null after a frame before
    // they read from it.
    CDebugManager* Debug() const { return Manager<CDebugManager>(MANAGER_DEBUG); }
    // Reads the raw bytes of one argument as floats. The bytes are copied because a byte buffer
    // need not be aligned for floats. A vertex is 28 bytes, so it becomes seven values: three for
    // the position and four for the colour.
    static std::vector<float> Floats(const SDecodedCommand& command, size_t argument)
    {
        const std::vector<uint8>& bytes = command.m_Arguments[argument];
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }
    // Keeps just the debug object commands, so a test can compare the whole opcode sequence
    // without the other commands of a frame getting in between.
    static std::vector<SDecodedCommand> Debugging(const std::vector<SDecodedCommand>& written)
    {
        return InRange(written, RC_CREATE_DEBUG_OBJECT, RC_ADD_DEBUG_TRIANGLES);
    }
};

TEST_F(ALOverlaysTest, ThreeCirclesThenOneReuseTheFirstPoolObjectAndReleaseNothing)
{
    for (float x : {1.0f, 2.0f, 3.0f}) {
        const float at[3] = {x, 0.0f, 0.0f};
        Overlays().AddCircle(at, 2.0f, kRed);
    }
    const std::vector<SDecodedCommand> first = TickAndFrame();
    ASSERT_EQ(Count(first, RC_CREATE_DEBUG_OBJECT), 3);
    // The id is kept because the next tick has to draw with this very object. Each of the three
    // circles needs its own, as they are all drawn in one frame.
    const int32 firstObject = Only(first, {RC_CREATE_DEBUG_OBJECT})[0].Int(0);
    ASSERT_NE(Debug(), nullptr);
    EXPECT_EQ(Debug()->GetObjects().size(), 3u);

    // Each tick hands out pool objects from the beginning again, so the single circle gets the
    // first of the three. The pool does not shrink when fewer shapes are added.
    Overlays().AddCircle(kOrigin, 5.0f, kRed);
    const std::vector<SDecodedCommand> second = TickAndFrame();
    EXPECT_EQ(Count(second, RC_CREATE_DEBUG_OBJECT), 0);
    EXPECT_EQ(Count(second, RC_RELEASE_DEBUG_OBJECT), 0);
    const std::vector<SDecodedCommand> drawn = Only(second, {RC_DRAW_DEBUG_OBJECT});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Int(0), firstObject);
    EXPECT_EQ(Debug()->GetObjects().size(), 3u) << "the other two stay in the pool";
    EXPECT_EQ(Overlays().GetPool().size(), 3u);
    // Nothing added in the next tick: nothing drawn, still nothing released.
    const std::vector<SDecodedCommand> third = TickAndFrame();
    EXPECT_EQ(Count(third, RC_DRAW_DEBUG_OBJECT), 0);
    EXPECT_EQ(Count(third, RC_RELEASE_DEBUG_OBJECT), 0);
}

TEST_F(ALOverlaysTest, EachKindSendsItsShapeAndPlacement)
{
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const float half[3] = {0.5f, 1.5f, 2.5f};
    const float turn[4] = {0.0f, 0.7071f, 0.0f, 0.7071f};
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // One kind of shape with the full opcode sequence it must produce. Position and rotation stay
    // empty for the outline and the filled polygon, whose vertices already stand in the world and
    // which send no placement.
    struct SCase
    {
        const char* name;
        std::function<void(CALOverlays&)> add;
        std::vector<int32> opcodes;
        std::vector<float> position;
        std::vector<float> rotation;
    };
    // The line is placed at zero with no turn, because its two end points are sent as world
    // positions in the vertices. The circle and the box are sent around their own centre and need
    // the real placement. The lambdas refer to the arrays above, which live as long as the cases
    // do.
    const std::vector<SCase> cases = {
        {"circle", [&](CALOverlays& o) { o.AddCircle(at, 4.0f, colour, turn, 0x21u); },
         {112, 115, 127, 116, 120, 117, 114}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.7071f, 0.0f, 0.7071f}},
        {"box", [&](CALOverlays& o) { o.AddBox(at, half, colour, turn, 0x21u); },
         {112, 115, 126, 116, 120, 117, 114}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.7071f, 0.0f, 0.7071f}},
        {"line", [&](CALOverlays& o) { o.AddLine(at, half, colour, 0x21u); },
         {112, 115, 121, 116, 120, 117, 114}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"outline", [&](CALOverlays& o) { o.AddPolygonOutline({0, 0, 0, 1, 0, 0, 1, 0, 1}, colour, 0x21u); },
         {112, 115, 121, 114}, {}, {}},
        {"filled", [&](CALOverlays& o) { o.AddFilledPolygon({0, 0, 0, 1, 0, 0, 1, 0, 1}, colour, 0x21u); },
         {112, 115, 128, 114}, {}, {}},
    };
    for (const SCase& c : cases) {
        // A fresh pool, so that every case begins with the creation.
        m_Layer->ReleaseAllObjects();
        // Sends the releases in a frame of their own, so that they do not appear among the
        // commands checked for this case.
        Frame();
        c.add(Overlays());
        const std::vector<SDecodedCommand> written = Debugging(TickAndFrame());
        ASSERT_EQ(Opcodes(written), c.opcodes) << c.name;
        // The creation comes first and names the object; each later command of the case must carry
        // the same id as its first argument.
        const int32 id = written[0].Int(0);
        for (const SDecodedCommand& command : written)
            EXPECT_EQ(command.Int(0), id) << c.name << " " << command.m_Opcode;
        EXPECT_EQ(written[1].Int(1), 0x21) << c.name << ": the render flags";
        for (const SDecodedCommand& command : written) {
            // Just the commands that are present are compared. That none is missing or added was
            // settled by the opcode sequence above.
            if (command.m_Opcode == RC_SET_DEBUG_OBJECT_POSITION) {
                EXPECT_EQ(Floats(command, 1), c.position) << c.name;
            } else if (command.m_Opcode == RC_SET_DEBUG_OBJECT_ROTATION) {
                EXPECT_EQ(Floats(command, 1), c.rotation) << c.name;
            } else if (command.m_Opcode == RC_SET_DEBUG_OBJECT_COLOUR) {
                EXPECT_EQ(Floats(command, 1), std::vector<float>(colour, colour + 4)) << c.name;
            }
        }
    }
}

TEST_F(ALOverlaysTest, ShapesCarryTheirSizesAndVertices)
{
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const float end[3] = {4.0f, 5.0f, 6.0f};
    const float half[3] = {0.5f, 1.5f, 2.5f};
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    Overlays().AddCircle(at, 4.0f, colour);
    Overlays().AddBox(at, half, colour);
    Overlays().AddLine(at, end, colour);
    Overlays().AddPolygonOutline({0, 0, 0, 1, 0, 0, 1, 0, 1}, colour);
    Overlays().AddFilledPolygon({0, 0, 0, 1, 0, 0, 1, 0, 1}, colour);
    const std::vector<SDecodedCommand> written = TickAndFrame();

    const SDecodedCommand circle = Only(written, {RC_SET_DEBUG_CIRCLE})[0];
    EXPECT_FLOAT_EQ(circle.Float(1), 4.0f);
    // The segment count is a single byte, so it is compared as bytes and not read as a float or an
    // integer.
    EXPECT_EQ(circle.m_Arguments[2], std::vector<uint8> {24}) << "segments";
    EXPECT_EQ(Floats(Only(written, {RC_SET_DEBUG_BOX})[0], 1), std::vector<float>(half, half + 3));

    // A line and an outline share one command, so two come back, in the order in which they were
    // added.
    const std::vector<SDecodedCommand> lines = Only(written, {RC_SET_DEBUG_LINES});
    ASSERT_EQ(lines.size(), 2u);
    // The line: start and end, each followed by the colour.
    EXPECT_EQ(Floats(lines[0], 1), (std::vector<float> {1, 2, 3, 0.25f, 0.5f, 0.75f, 1, 4, 5, 6, 0.25f, 0.5f, 0.75f, 1}));
    // Three points outlined: three edges, the last back to the first.
    const std::vector<float> outline = Floats(lines[1], 1);
    // Three points give three edges of two vertices each, and a vertex has seven floats, which
    // makes 42. The sixth vertex starts at float 35 and is the first point again, which closes the
    // outline.
    ASSERT_EQ(outline.size(), 6u * 7u);
    const float edges[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}};
    for (size_t v = 0; v < 6; ++v)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(outline[v * 7 + i], edges[v][i]) << v;
    // Filled: the points themselves, triangulated by the render side.
    EXPECT_EQ(Floats(Only(written, {RC_SET_DEBUG_POLYGON})[0], 1).size(), 3u * 7u);

    ASSERT_NE(Debug(), nullptr);
    std::vector<std::string> kinds;
    for (const CDebugRenderObject* object : Debug()->GetObjects())
        kinds.push_back(object->m_Geometry + ":" + std::to_string(object->m_VertexCount));
    // The list follows the order of creation. The line has 2 vertices and the outline 6, while the
    // polygon keeps its 3 points.
    EXPECT_EQ(kinds, (std::vector<std::string> {"circle:24", "box:24", "lines:2", "lines:6", "triangles:3"}));
}

TEST_F(ALOverlaysTest, TheFirstFloatingTextCreatesTheFontOnceAndTextsGoToTheProjectedPoint)
{
    // Ten pixels a unit around (16, 16): the point lands at (15, 320 - 25).
    QuorTest::LookStraightDown(*m_Layer, 16.0f, 16.0f, 10.0f, 320, 320);
    // The view centre (16, 16) falls on pixel (160, 160). For x this gives 160 + (1.5 - 16) * 10 =
    // 15. Screen y grows downwards while z grows upwards, so it is 160 - (2.5 - 16) * 10 = 295.
    const float at[3] = {1.5f, 0.0f, 2.5f};
    Overlays().AddFloatingText(at, CZQStringW(u"first"));
    Overlays().AddFloatingText(at, CZQStringW(u"second"));
    const std::vector<SDecodedCommand> written = TickAndFrame();
    const std::vector<SDecodedCommand> fonts = Only(written, {RC_CREATE_FONT});
    // Two texts in the same tick still share one font, which is created when the first of them is
    // sent.
    ASSERT_EQ(fonts.size(), 1u);
    const SFontDescription font = fonts[0].Record<SFontDescription>(1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(font.m_Font0)), u"Arial");
    int32 height = 0;
    // The height lies behind the name in the same buffer and is copied out, since nothing there
    // promises the alignment of an integer.
    std::memcpy(&height, font.m_Font0 + 68, 4);
    EXPECT_EQ(height, 16);
    const std::vector<SDecodedCommand> texts = Only(written, {RC_DRAW_TEXT_SCALED});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Int(0), fonts[0].Int(0));
    const std::vector<float> point = Floats(texts[0], 2);
    ASSERT_EQ(point.size(), 2u);
    EXPECT_NEAR(point[0], 15.0f, 0.01f);
    EXPECT_NEAR(point[1], 295.0f, 0.01f);
    // As a signed number -1 has all 32 bits set, so each of the four colour channels is at its
    // full value.
    EXPECT_EQ(texts[0].Int(3), -1) << "opaque white";
    EXPECT_FLOAT_EQ(texts[0].Float(4), 1.0f);
    EXPECT_FLOAT_EQ(texts[0].Float(5), 1.0f);
    EXPECT_EQ(Count(written, RC_CREATE_DEBUG_OBJECT), 0) << "texts take no pool object";

    Overlays().AddFloatingText(at, CZQStringW(u"later"));
    const std::vector<SDecodedCommand> later = TickAndFrame();
    // The font outlives the tick: a later text draws with it and creates none.
    EXPECT_EQ(Count(later, RC_CREATE_FONT), 0);
    EXPECT_EQ(Count(later, RC_DRAW_TEXT_SCALED), 1);
    // A point behind the camera is not drawn.
    QuorTest::LookStraightUp(*m_Layer, 16.0f, 16.0f);
    Overlays().AddFloatingText(at, CZQStringW(u"nowhere"));
    EXPECT_EQ(Count(TickAndFrame(), RC_DRAW_TEXT_SCALED), 0);
}

TEST_F(ALOverlaysTest, AfterTheResetThePoolAndTheFontStartAgain)
{
    QuorTest::LookStraightDown(*m_Layer, 0.0f, 0.0f, 10.0f, 320, 320);
    Overlays().AddCircle(kOrigin, 1.0f, kRed);
    // A box without size still takes a pool object. The text takes none, so the pool holds two.
    Overlays().AddBox(kOrigin, kOrigin, kRed);
    Overlays().AddFloatingText(kOrigin, CZQStringW(u"t"));
    TickAndFrame();
    // The ids are copied before the release, because the release empties the pool and sets the
    // font back to -1.
    const std::vector<int32> pool = Overlays().GetPool();
    ASSERT_EQ(pool.size(), 2u);
    const int32 font = Overlays().GetFontID();
    ASSERT_NE(font, -1);

    m_Layer->ReleaseAllObjects();
    // A frame without a tick is enough to carry the releases across. They name the pool's objects
    // in pool order, each once.
    const std::vector<SDecodedCommand> released = Frame();
    std::vector<int32> releasedIDs;
    for (const SDecodedCommand& command : Only(released, {RC_RELEASE_DEBUG_OBJECT}))
        releasedIDs.push_back(command.Int(0));
    EXPECT_EQ(releasedIDs, pool);
    const std::vector<SDecodedCommand> fonts = Only(released, {RC_RELEASE_FONT});
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].Int(0), font);
    EXPECT_TRUE(Overlays().GetPool().empty());
    EXPECT_EQ(Overlays().GetFontID(), -1);
    ASSERT_NE(Debug(), nullptr);
    EXPECT_TRUE(Debug()->GetObjects().empty());

    Overlays().AddCircle(kOrigin, 1.0f, kRed);
    Overlays().AddFloatingText(kOrigin, CZQStringW(u"t"));
    const std::vector<SDecodedCommand> again = TickAndFrame();
    // One circle creates one object, although the pool held two before the reset: it grows with
    // what is added and is not filled up in advance.
    EXPECT_EQ(Count(again, RC_CREATE_DEBUG_OBJECT), 1);
    EXPECT_EQ(Count(again, RC_CREATE_FONT), 1);
}

TEST_F(ALOverlaysTest, FrameRectanglesLastOneTickAndPersistentOnesUntilTheMainControlsSwap)
{
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The first four numbers are x0, x1, z0, z1 and the last is the height. This rectangle runs
    // from x 1 to 2 and from z 3 to 4 at height 0.5.
    Overlays().AddFrameRectangle(1.0f, 2.0f, 3.0f, 4.0f, kRed, 0.5f);
    Overlays().AddRectangle(5.0f, 6.0f, 7.0f, 8.0f, green, 0.25f);
    const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    Overlays().AddQuad(p[0], p[1], p[2], p[3], green);
    // Makes the persistent triangles gathered so far the list that is drawn. It is sent in every
    // tick until the next swap puts what was gathered since then in its place.
    Overlays().SwapPersistentTriangles();
    const std::vector<SDecodedCommand> first = Only(TickAndFrame(), {RC_ADD_DEBUG_TRIANGLES});
    // Each list goes as one command however many shapes it holds: the rectangle and the quad share
    // the second.
    ASSERT_EQ(first.size(), 2u);
    // The frame list first: (x0, z0), (x1, z0), (x1, z1) and (x0, z0), (x0, z1), (x1, z1) at y.
    const std::vector<float> frame = Floats(first[0], 0);
    ASSERT_EQ(frame.size(), 6u * 7u);
    const float corners[6][3] = {{1, 0.5f, 3}, {2, 0.5f, 3}, {2, 0.5f, 4}, {1, 0.5f, 3}, {1, 0.5f, 4}, {2, 0.5f, 4}};
    for (size_t v = 0; v < 6; ++v) {
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(frame[v * 7 + i], corners[v][i]) << v;
        EXPECT_FLOAT_EQ(frame[v * 7 + 3], 1.0f) << "red";
    }
    // The persistent list: the rectangle, then the quad's (p0, p1, p2) and (p0, p3, p2).
    const std::vector<float> persistent = Floats(first[1], 0);
    ASSERT_EQ(persistent.size(), 12u * 7u);
    // The rectangle fills the first six vertices, so 6 + 4 is the fifth of the quad. That is p3 at
    // (0, 0, 1), the corner which shows that the second triangle runs p0, p3, p2.
    EXPECT_FLOAT_EQ(persistent[(6 + 4) * 7 + 0], 0.0f);
    EXPECT_FLOAT_EQ(persistent[(6 + 4) * 7 + 2], 1.0f);
    // The placement: identity, white, flag bits 7.
    const std::vector<float> placement = Floats(first[0], 1);
    ASSERT_EQ(placement.size(), 15u);
    // The 14 values are a zero position, the rotation (0, 0, 0, 1), three ones for the scale and a
    // white colour. The vertices thus stay where they are and keep their own colours.
    EXPECT_EQ(std::vector<float>(placement.begin(), placement.begin() + 14),
              (std::vector<float> {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(first[0].m_Arguments[1], first[1].m_Arguments[1]);
    uint32 flags = 0;
    // The flags follow the 14 floats, at byte 14 * 4 = 56. They are an integer, so their bits are
    // copied and not read as a float.
    std::memcpy(&flags, first[0].m_Arguments[1].data() + 56, 4);
    EXPECT_EQ(flags, 7u);
    ASSERT_NE(Debug(), nullptr);
    EXPECT_EQ(Debug()->m_Shapes[1], 2);

    // The next tick drops the frame list; the persistent one stays until its swap.
    const std::vector<SDecodedCommand> second = Only(TickAndFrame(), {RC_ADD_DEBUG_TRIANGLES});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Floats(second[0], 0).size(), 12u * 7u);
    // Nothing persistent was added since the last swap, so this one puts an empty list in place.
    // An empty list sends no command at all.
    Overlays().SwapPersistentTriangles();
    EXPECT_TRUE(Only(TickAndFrame(), {RC_ADD_DEBUG_TRIANGLES}).empty());
}

} // namespace
