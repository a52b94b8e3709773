// The selection marker part on the layer started headless: styles become
// border objects of the render side, circles follow the objects' render
// parameters at the layer's game time, tile rectangles and quadrilaterals
// go to the border renderer's lists, and the settings go once a reset.

#include "al/ALSelectionMarkers.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineRenderer.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

// Styles, objects and quadrilaterals are queued by key on the game side, become current with
// Tick() and are written as commands by Frame(). Tile rectangles have a list of their own that
// needs a copy instead of a tick. The tests compare the written commands, and in places also what
// the border manager and the renderer hold after the frame.
class ALSelectionMarkersTest : public CWorldPartsLayerTest
{
protected:
    void SetUp() override
    {
        CWorldPartsLayerTest::SetUp();
        if (HasFatalFailure())
            return;
        CALSelectionMarkers::SSettings settings;
        // Widths are fixed point with 4096 to one, so 2048 arrives as 0.5 and the circles' 1024 as
        // 0.25. The two groups differ in each field, so a mix-up would show.
        settings.m_RectLineWidth = 2048;
        settings.m_RectTexture = CZQString("rect.dds");
        settings.m_RectLit = true;
        settings.m_CircleLineWidth = 1024;
        settings.m_CircleTexture = CZQString("circle.dds");
        settings.m_CircleLit = false;
        Markers().SetSettings(settings);
    }
    CALSelectionMarkers& Markers() { return *m_Layer->GetSelectionMarkers(); }
    // Gives null when there is no engine or the renderer is of another type, so the tests check
    // the result before they use it.
    CBorderLineRenderer* Renderer() const
    {
        CRenderEngine* engine = m_Layer->GetEngine();
        return engine ? dynamic_cast<CBorderLineRenderer*>(engine->GetRenderer(RENDERER_BORDERLINE)) : nullptr;
    }
    static std::vector<float> Floats(const std::vector<uint8>& bytes)
    {
        // Bytes beyond a multiple of four are dropped. Copying avoids reading floats from a byte
        // buffer that may not be aligned for them.
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }
    // An object moving from (0, 0, 0) at 1000 ms to (10, 0, 20) at 2000 ms.
    static CRenderParameters Moving()
    {
        CRenderParameters parameters;
        const float start[3] = {0.0f, 0.0f, 0.0f};
        const float end[3] = {10.0f, 0.0f, 20.0f};
        // Entry 0 holds the later position and entry 1 the earlier one. At 1500 ms the object is
        // half way, at (5, 0, 10).
        parameters.SetPosition(0, end);
        parameters.SetTime(0, 2000);
        parameters.SetMovementInfosCount(2);
        parameters.SetPosition(1, start);
        parameters.SetTime(1, 1000);
        return parameters;
    }
    static std::vector<SDecodedCommand> Border(const std::vector<SDecodedCommand>& written)
    {
        // Keeps the commands by opcode range, in the order written, so a border command numbered
        // outside these two would be missed.
        return InRange(written, RC_CREATE_BORDER_LINE, RC_ADD_BORDER_LINE_ITEM_C);
    }
};

TEST_F(ALSelectionMarkersTest, AStyleAddedTwiceIsCreatedOnceAndUpdatedWithTheSameID)
{
    Markers().AddStyle(7, 1, 0.5f, 2, 3, 4);
    const std::vector<SDecodedCommand> first = Border(TickAndFrame());
    // 208 creates the border object, 211 names it again by its id, and 214 carries the settings
    // that go with the first item.
    ASSERT_EQ(Opcodes(first), (std::vector<int32> {208, 211, 214}));
    const int32 id = first[0].Int(0);
    EXPECT_EQ(first[1].Int(0), id);
    // The style as it is sent, 20 bytes in all. The second word holds the bits of the float 0.5.
    const uint32 words[5] = {1, 0x3F000000u, 2, 3, 4};
    EXPECT_EQ(first[0].m_Arguments[1], std::vector<uint8>(reinterpret_cast<const uint8*>(words),
                                                            reinterpret_cast<const uint8*>(words) + 20));
    CBorderLineManager* lines = Manager<CBorderLineManager>(MANAGER_BORDERLINE);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetLiveObjects(), 1);

    // The same key with other values. The render id has to stay, so that whatever refers to the
    // border object remains valid.
    Markers().AddStyle(7, 5, 1.0f, 6, 7, 8);
    const std::vector<SDecodedCommand> second = Border(TickAndFrame());
    // 210 updates in place of the 208 that created, and 214 is not sent a second time.
    ASSERT_EQ(Opcodes(second), (std::vector<int32> {212, 210, 211}));
    EXPECT_EQ(second[1].Int(0), id);
    EXPECT_EQ(second[1].Int(1), 5);
    EXPECT_EQ(lines->GetLiveObjects(), 1);
    EXPECT_EQ(Markers().GetStyles().size(), 1u);
}

TEST_F(ALSelectionMarkersTest, AnObjectWithoutAStyleQueuesNothing)
{
    Markers().AddObject(3, Moving(), 4096, true);
    // The object is turned away in the call itself and not only when the queue is applied.
    EXPECT_TRUE(Markers().GetQueuedItems().empty());
    EXPECT_TRUE(Border(TickAndFrame()).empty());
    // Once the key has a style, the same call queues.
    Markers().AddStyle(3, 0, 0.0f, 0, 0, 0);
    Markers().AddObject(3, Moving(), 4096, true);
    // The style and the object are the two items. The style counts at once, with no tick between
    // the two calls.
    EXPECT_EQ(Markers().GetQueuedItems().size(), 2u);
}

TEST_F(ALSelectionMarkersTest, CirclesFollowTheObjectAtTheLayersGameTime)
{
    Markers().AddStyle(1, 9, 0.25f, 11, 12, 13);
    // The radius is fixed point as well, so 2 * 4096 is 2. The last argument decides the way: true
    // puts the circle on the style's border object, false sends it as a free record that carries
    // the style itself.
    Markers().AddObject(1, Moving(), 2 * 4096, true);
    Markers().AddObject(1, Moving(), 4096, false);
    const std::vector<SDecodedCommand> written = Border(TickAndFrame(1500));
    const std::vector<SDecodedCommand> circles = Only(written, {RC_ADD_BORDER_LINE_CIRCLES});
    ASSERT_EQ(circles.size(), 1u);
    // The circle goes to the border object that was created for the object's key.
    EXPECT_EQ(circles[0].Int(0), Only(written, {RC_CREATE_BORDER_LINE})[0].Int(0));
    // Half way: (5, 10); the radius 2; the moving circles' width 0.1.
    EXPECT_EQ(Floats(circles[0].m_Arguments[1]), (std::vector<float> {5.0f, 10.0f, 2.0f, 0.1f}));
    const std::vector<SDecodedCommand> free = Only(written, {RC_ADD_BORDER_LINE_ITEM_C});
    ASSERT_EQ(free.size(), 1u);
    const std::vector<uint8>& record = free[0].m_Arguments[0];
    // Three floats for x, z and radius and four words of the style make 12 + 16 = 28 bytes. The
    // style's first value, 9, is not among them.
    ASSERT_EQ(record.size(), 28u);
    float head[3];
    std::memcpy(head, record.data(), sizeof(head));
    EXPECT_EQ(std::vector<float>(head, head + 3), (std::vector<float> {5.0f, 10.0f, 1.0f}));
    uint32 style[4];
    std::memcpy(style, record.data() + 12, sizeof(style));
    uint32 quarter = 0;
    const float q = 0.25f;
    // The float's bits are copied into a word so that the four style words can be compared as
    // integers.
    std::memcpy(&quarter, &q, 4);
    EXPECT_EQ(std::vector<uint32>(style, style + 4), (std::vector<uint32> {quarter, 11, 12, 13}));
    ASSERT_NE(Renderer(), nullptr);
    EXPECT_EQ(Renderer()->GetRings().size(), 1u);

    // The object items stay current and are evaluated at the new time.
    const std::vector<SDecodedCommand> later = Only(Frame(2000), {RC_ADD_BORDER_LINE_CIRCLES});
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(Floats(later[0].m_Arguments[1]), (std::vector<float> {10.0f, 20.0f, 2.0f, 0.1f}));
}

TEST_F(ALSelectionMarkersTest, TheSettingsGoOnceAfterEachResetBeforeTheQuadrilaterals)
{
    Markers().AddStyle(1, 0, 0.0f, 0, 0, 0);
    // In units of 4096 the corners are (1, 2), (2, 2), (2, 3) and (1, 3).
    const CFixedVector2 corners[4] = {{4096, 8192}, {8192, 8192}, {8192, 12288}, {4096, 12288}};
    const uint32 words[4] = {1, 2, 3, 4};
    Markers().AddQuadrilateral(corners, words);
    const std::vector<SDecodedCommand> first = Border(TickAndFrame());
    // 214, the settings, stands before 215, the quadrilateral that is drawn with them.
    ASSERT_EQ(Opcodes(first), (std::vector<int32> {208, 211, 214, 215}));
    const SDecodedCommand& settings = first[2];
    EXPECT_FLOAT_EQ(settings.Float(0), 0.5f);
    // The text is read up to its zero byte, so the argument has to carry the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings.m_Arguments[1].data())), "rect.dds");
    EXPECT_EQ(settings.m_Arguments[2], std::vector<uint8> {1});
    EXPECT_FLOAT_EQ(settings.Float(3), 0.25f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings.m_Arguments[4].data())), "circle.dds");
    EXPECT_EQ(settings.m_Arguments[5], std::vector<uint8> {0});
    const std::vector<float> quad = Floats(first[3].m_Arguments[0]);
    // Eight corner values and the four words. The words are raw bits, so only the first eight are
    // compared as floats.
    ASSERT_EQ(quad.size(), 12u);
    EXPECT_EQ(std::vector<float>(quad.begin(), quad.begin() + 8), (std::vector<float> {1, 2, 2, 2, 2, 3, 1, 3}));
    ASSERT_NE(Renderer(), nullptr);
    EXPECT_EQ(Renderer()->GetRectStyle().m_TextureName, "rect.dds");
    EXPECT_EQ(Renderer()->GetQuads().size(), 1u);

    // Later frames: no settings; the quadrilateral went with its tick.
    Markers().AddStyle(1, 0, 0.0f, 0, 0, 0);
    const std::vector<SDecodedCommand> second = Border(TickAndFrame());
    // The style was added again, so there is an item that would bring the settings along if they
    // had not been sent already.
    EXPECT_EQ(Count(second, RC_SET_BORDER_LINE_STYLE), 0);
    EXPECT_EQ(Count(second, RC_ADD_BORDER_LINE_ITEM_A), 0);

    // A reset releases the style; the first frame with an item sends the settings again.
    const int32 id = first[0].Int(0);
    m_Layer->ReleaseAllObjects();
    // The frame's apply finds no item; the release after it.
    const std::vector<SDecodedCommand> released = Border(Frame());
    // The release, 209, comes last and carries the id that the style was created with.
    ASSERT_EQ(Opcodes(released), (std::vector<int32> {212, 211, 212, 209}));
    EXPECT_EQ(released[3].Int(0), id);
    EXPECT_TRUE(Markers().GetStyles().empty());
    EXPECT_EQ(Manager<CBorderLineManager>(MANAGER_BORDERLINE)->GetLiveObjects(), 0);
    EXPECT_TRUE(Border(TickAndFrame()).empty()) << "no item: no settings";
    Markers().AddStyle(2, 0, 0.0f, 0, 0, 0);
    // The first item after the reset brings the settings back, although the frame without an item
    // before it did not.
    EXPECT_EQ(Count(Border(TickAndFrame()), RC_SET_BORDER_LINE_STYLE), 1);
}

TEST_F(ALSelectionMarkersTest, TileRectanglesGrowWithDefaultsAndOnlyThoseWithAFifthWordAreSent)
{
    // The last word is 9 here and 0 in the entries that the list grows by. Only the filled entries
    // are sent.
    const uint32 shown[6] = {5, 0x3F800000u, 0, 0, 0x3F800000u, 9};
    // The centre of tile (2, 3), and a point off the centre of tile (4, 1).
    Markers().SetTileRectangle(0, CFixedVector2(2 * 4096 + 2048, 3 * 4096 + 2048), shown);
    // 4 * 4096 + 100 lies in tile 4 with a rest of 100 instead of 2048, so x is marked as off the
    // centre. The z value has a rest of exactly 2048 and is not. Index 3 makes the list grow to
    // four entries.
    Markers().SetTileRectangle(3, CFixedVector2(4 * 4096 + 100, 1 * 4096 + 2048), shown);
    const std::vector<CALSelectionMarkers::STileRectangle>& queued = Markers().GetQueuedTileRectangles();
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].m_TileX, 2);
    EXPECT_EQ(queued[0].m_TileZ, 3);
    EXPECT_EQ(queued[0].m_OffCentreX, 0);
    EXPECT_EQ(queued[0].m_OffCentreZ, 0);
    EXPECT_EQ(queued[3].m_TileX, 4);
    EXPECT_EQ(queued[3].m_OffCentreX, 1);
    EXPECT_EQ(queued[3].m_OffCentreZ, 0);
    // The entries the list grew by: zeros and four words 1.0.
    const uint32 grown[6] = {0, 0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u, 0};
    EXPECT_EQ(std::memcmp(queued[1].m_Words, grown, sizeof(grown)), 0);
    EXPECT_EQ(queued[1].m_TileX, 0);

    EXPECT_TRUE(Only(Frame(), {RC_ADD_BORDER_LINE_ITEM_B}).empty()) << "current only after the copy";
    // Tile rectangles have their own step to become current, so plain frames without a tick are
    // enough in this test.
    Markers().CopyTileRectangles();
    const std::vector<SDecodedCommand> sent = Only(Frame(), {RC_ADD_BORDER_LINE_ITEM_B});
    ASSERT_EQ(sent.size(), 2u);
    // The sent rectangles keep the order of their indices, with entries 1 and 2 left out.
    EXPECT_EQ(sent[0].Record<CALSelectionMarkers::STileRectangle>(0).m_TileX, 2);
    EXPECT_EQ(sent[1].Record<CALSelectionMarkers::STileRectangle>(0).m_TileX, 4);
    // Re-sent every frame until cleared and copied again.
    EXPECT_EQ(Only(Frame(), {RC_ADD_BORDER_LINE_ITEM_B}).size(), 2u);
    // Clearing empties the queued list only. The copy that follows is what takes the current
    // rectangles away.
    Markers().ClearTileRectangles();
    Markers().CopyTileRectangles();
    EXPECT_TRUE(Only(Frame(), {RC_ADD_BORDER_LINE_ITEM_B}).empty());
}

TEST_F(ALSelectionMarkersTest, TheGameThreadAddsWhileTheMainThreadApplies)
{
    // The apply step creates the styles on the main thread; the game
    // thread's AddObject tests its own keys and never the style map.
    for (uint32 key = 0; key < 8; ++key)
        Markers().AddStyle(key, 0, 0.0f, 0, 0, 0);
    // Makes the eight styles current, so the apply step below has work to do. No further tick
    // follows, and the thread's items stay queued.
    Tick();
    std::atomic<bool> done {false};
    std::thread game([&] {
        for (int32 i = 0; i < 2000; ++i) {
            const uint32 key = static_cast<uint32>(i % 16);
            // The keys run from 8 to 23. Objects use keys 0 to 15, so those with 8 to 15 are taken
            // only after the thread has added their style. Key 9, for example, first comes up at i
            // = 9, but its style is not added until i = 33.
            if (i % 3 == 0)
                Markers().AddStyle(key + 8, 0, 0.0f, 0, 0, 0);
            Markers().AddObject(key, Moving(), 4096, true);
        }
        done = true;
    });
    int32 applies = 0;
    // The second condition makes sure of at least one apply, even if the thread has finished
    // before the loop starts.
    while (!done.load() || applies == 0) {
        Markers().ApplyQueuedCommands();
        // No frame uses up the commands here, so they are thrown away after each apply to keep the
        // queue from growing.
        m_Layer->GetWriterQueue()->Reset();
        ++applies;
    }
    // The queue is read below without the thread running, so the join has to come first.
    game.join();
    // The styles the thread added were not handed over by a tick, so the map still holds only the
    // first eight.
    EXPECT_EQ(Markers().GetStyles().size(), 8u);
    // Every object of a key with a style known to the game thread was queued.
    size_t objects = 0;
    for (const CALSelectionMarkers::SItem& item : Markers().GetQueuedItems())
        if (item.m_Kind == CALSelectionMarkers::KIND_OBJECT)
            ++objects;
    EXPECT_GT(objects, 1000u);
    // Some objects must have been turned away: the calls at i = 9, 10, 12, 13, 15, 25, 28 and 31
    // come before their key has a style.
    EXPECT_LT(objects, 2000u);
}

} // namespace

namespace
{

TEST_F(ALSelectionMarkersTest, ASelectedObjectsCircleIsTracedByTheRenderSideWithinTwoFrames)
{
    Markers().AddStyle(1, 9, 0.25f, 11, 12, 13);
    for (int32 frame = 0; frame < 2; ++frame) {
        // The object is added again for each tick, since a tick replaces the current items with
        // those queued for it.
        Markers().AddObject(1, Moving(), 2 * 4096, true);
        TickAndFrame(1500);
    }
    CBorderLineManager* lines = Manager<CBorderLineManager>(MANAGER_BORDERLINE);
    ASSERT_NE(lines, nullptr);
    // The first element of the live set is dereferenced next, so the set must not be empty.
    ASSERT_EQ(lines->GetLiveObjects(), 1);
    const CBorderLineRenderObject* line = *lines->GetLiveSet().begin();
    // A minimum number of segments keeps the loop below from passing without having checked a
    // circle.
    ASSERT_GT(line->GetSegments().size(), 20u);
    // Around (5, 10) at the half level of a circle of radius 2 and falloff 0.1.
    for (const VOLUMELINE_SEGMENT& segment : line->GetSegments())
        EXPECT_NEAR(std::hypot(segment.m_Start[0] - 5.0f, segment.m_Start[2] - 10.0f), 2.0023f, 0.02f);
}

} // namespace
