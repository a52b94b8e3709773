// The influence manager's render-target channels: how many lists share one
// texture on either device, the names, the release of every texture once,
// and which areas keep their slot from frame to frame.

#include "platform/CrtRandom.h"
#include "render/core/EngineSettings.h"
#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace
{

using namespace QuorTest;

// Settings that take every value as asked.
class COpenSettings : public CEngineSettings
{
public:
    // The engine settings class lets a subclass decide what value is stored for an index. Handing
    // back the request unchanged means a test can set index 16 to 1 and rely on exactly that value
    // reaching the renderer and the manager.
    int32 Validate(int32 index, int32 requested) override
    {
        (void)index;
        return requested;
    }
};

// Slots that share a texture collapse to one entry, so the size of the result is the number of
// distinct textures. A slot without a texture would add a null entry and count as one.
std::set<CRenderTarget*> TexturesOf(const std::vector<INFLUENCE_TARGET_SLOT>& slots)
{
    std::set<CRenderTarget*> textures;
    for (const INFLUENCE_TARGET_SLOT& slot : slots)
        textures.insert(slot.texture);
    return textures;
}

} // namespace

TEST(InfluenceManagerTest, ChannelsAreTakenInOrderAndANewTextureFollowsTheLastChannel)
{
    struct SCase
    {
        int32 m_Type;
        int32 m_Channels;
        int32 m_Format;
    };
    // Type 2 packs 3 lists into a texture of format 9, type 3 packs 4 into a texture of format 5.
    // Each case builds its own world, so the device's count of textures starts afresh.
    for (const SCase c : {SCase {2, 3, 9}, SCase {3, 4, 5}}) {
        SInfluenceWorld world(c.m_Type);
        std::vector<INFLUENCE_TARGET_SLOT> slots;
        // The bound is inclusive on purpose: one list more than the channels is allocated, 4 for
        // type 2 and 5 for type 3, so that the last one has to open a second texture at channel 0.
        for (int32 i = 0; i <= c.m_Channels; ++i)
            slots.push_back(world.influence.AllocateTarget());
        for (int32 i = 0; i < c.m_Channels; ++i) {
            EXPECT_EQ(slots[size_t(i)].texture, slots[0].texture) << "type " << c.m_Type;
            EXPECT_EQ(slots[size_t(i)].channel, i) << "type " << c.m_Type;
        }
        ASSERT_NE(slots.back().texture, nullptr);
        EXPECT_NE(slots.back().texture, slots[0].texture) << "type " << c.m_Type << ": the next list makes a texture";
        EXPECT_EQ(slots.back().channel, 0);
        EXPECT_EQ(world.device.m_Made, 2);
        const RENDERTARGET_DESC& desc = slots[0].texture->GetDesc();
        EXPECT_EQ(desc.ColourFormat, c.m_Format);
        // 384 is the size without a changed influence setting; the release test below gets 512
        // after setting index 16 to 1.
        EXPECT_EQ(desc.Width, 384);
        EXPECT_EQ(desc.Height, 384);
        EXPECT_EQ(desc.DepthFormat, 0);
    }
}

TEST(InfluenceManagerTest, TwoAreasWithTwoListsEachShareOneTextureOnTheFourChannelDevice)
{
    SInfluenceWorld world(3);
    CInfluenceShapeSet* set = world.CircleSet(20, 20, 4);
    std::vector<INFLUENCE_TARGET_SLOT> slots;
    std::vector<CInfluenceRenderObject*> areas;
    // All three areas get both lists filled before any target is asked for, six lists in all. Only
    // five are acquired below: four to fill a texture and one to overflow it.
    for (int32 i = 0; i < 3; ++i) {
        areas.push_back(world.Area(0));
        areas.back()->AddShapeSet(set, 0, 0);
        areas.back()->AddShapeSet(set, 0, 1);
    }
    // The slots are pushed area by area, so area i's list sits at index 2 * i + list. Index 1 is
    // therefore list 1 of area 0, the one asked for again at the end.
    for (int32 i = 0; i < 2; ++i)
        for (int32 list = 0; list < 2; ++list)
            slots.push_back(areas[size_t(i)]->AcquireTarget(list));
    EXPECT_EQ(TexturesOf(slots).size(), 1u);
    const INFLUENCE_TARGET_SLOT fifth = areas[2]->AcquireTarget(0);
    EXPECT_EQ(TexturesOf(slots).count(fifth.texture), 0u) << "the fifth list makes a second texture";
    EXPECT_EQ(world.InfluenceNames().size(), 2u);
    // Asking again gives the same slot, not a new one.
    EXPECT_EQ(areas[0]->AcquireTarget(1), slots[1]);
}

TEST(InfluenceManagerTest, ReleasingAllTargetsDestroysEveryTextureOnceAndLeavesNoName)
{
    SInfluenceWorld world(2);
    CInfluenceShapeSet* set = world.CircleSet(20, 20, 4);
    CInfluenceRenderObject* area = world.Area(1);
    area->AddShapeSet(set, 0, 0);
    area->AcquireTarget(0);
    // With the area's own slot this makes five on a device of 3 channels: three in the first
    // texture and two in the second, hence two names.
    for (int32 i = 0; i < 4; ++i)
        world.influence.AllocateTarget();
    ASSERT_EQ(world.InfluenceNames().size(), 2u);
    // Any stamp other than 0 will do here. It stands for a mask already drawn, so the check for 0
    // after the release proves that the manager reset it and not that it was never set.
    area->drawnStamp[0] = 7;
    world.influence.ReleaseAllTargets();
    EXPECT_TRUE(world.InfluenceNames().empty());
    EXPECT_TRUE(world.influence.GetFreeSlots().empty());
    EXPECT_EQ(world.influence.GetSlotCount(), 0u);
    EXPECT_EQ(area->drawnStamp[0], 0u) << "the list is drawn again into its next slot";
    // A change of the influence setting does the same, and the textures come back at the new size.
    area->AcquireTarget(0);
    RenderSettingsRecord record;
    record.m_Settings[16] = 1;
    // The test owns this settings object. It is deleted at the end and the engine's pointer is set
    // to null, so that the world is not torn down with a pointer to freed memory.
    world.engine.m_pSettings = new COpenSettings;
    world.engine.m_pSettings->Apply(record);
    world.renderer.ApplySettings(nullptr);
    world.influence.ApplySettings(nullptr);
    EXPECT_TRUE(world.InfluenceNames().empty());
    EXPECT_EQ(area->AcquireTarget(0).texture->GetDesc().Width, 512);
    world.influence.ReleaseAllTargets();
    delete world.engine.m_pSettings;
    world.engine.m_pSettings = nullptr;
}

TEST(InfluenceManagerTest, ANameInUseIsDrawnAgainSoTheListStillGetsItsTexture)
{
    SInfluenceWorld world(2);
    // The name the next two draws give is taken already.
    Platform::CrtSrand(77);
    const uint32 first = static_cast<uint32>(Platform::CrtRand());
    const uint32 second = static_cast<uint32>(Platform::CrtRand());
    char name[32];
    // The shift binds before the or: the first draw fills the upper half and the second the lower.
    // Draws of 0x12 and 0x34 give 0x120034 and the name Influence120034.
    std::snprintf(name, sizeof(name), "Influence%x", first << 16 | second);
    RENDERTARGET_DESC taken;
    taken.Name = name;
    taken.Width = taken.Height = 4;
    CRenderTarget* squatter = world.textures.CreateRenderTexture(taken);
    ASSERT_NE(squatter, nullptr);
    Platform::CrtSrand(77);
    const INFLUENCE_TARGET_SLOT slot = world.influence.AllocateTarget();
    ASSERT_NE(slot.texture, nullptr);
    EXPECT_NE(slot.texture, squatter);
    EXPECT_NE(slot.texture->GetDesc().Name, std::string(name));
    world.influence.ReleaseAllTargets();
    // The name list covers every texture named in this style, also one the manager did not make.
    // One name left over shows that the manager released only its own texture.
    EXPECT_EQ(world.InfluenceNames(), std::vector<std::string> {name}) << "only the others' texture stays";
    world.textures.DestroyRenderTexture(squatter);
}

TEST(InfluenceManagerTest, AWholeMapAreaKeepsItsSlotAcrossFramesALocalOneGetsItBack)
{
    SInfluenceWorld world(2);
    CInfluenceShapeSet* set = world.CircleSet(20, 20, 4);
    CInfluenceRenderObject* whole = world.Area(1);
    CInfluenceRenderObject* local = world.Area(0);
    whole->AddShapeSet(set, 0, 0);
    local->AddShapeSet(set, 0, 0);
    const INFLUENCE_TARGET_SLOT kept = whole->AcquireTarget(0);
    const INFLUENCE_TARGET_SLOT lent = local->AcquireTarget(0);
    // Both lists are marked as drawn with the same stamp, so the different values seen later come
    // only from how the two slots were treated: 5 stays with the kept slot, 0 comes with the new
    // one.
    whole->drawnStamp[0] = local->drawnStamp[0] = 5;
    world.influence.PreRender();
    EXPECT_EQ(world.influence.FindTarget(whole, 0), kept);
    EXPECT_EQ(world.influence.FindTarget(local, 0).texture, nullptr) << "released before the frame's drawing";
    // The released slot goes to the end of the free list with its texture still alive; only the
    // area's claim on the channel has ended.
    EXPECT_EQ(world.influence.GetFreeSlots().back(), lent);
    EXPECT_EQ(whole->AcquireTarget(0), kept);
    EXPECT_EQ(whole->drawnStamp[0], 5u) << "an old slot keeps its mask";
    local->AcquireTarget(0);
    EXPECT_EQ(local->drawnStamp[0], 0u) << "a new slot must be drawn";
    // A device loss has every list drawn again.
    whole->drawnStamp[0] = 9;
    world.influence.OnDeviceLost();
    EXPECT_EQ(whole->drawnStamp[0], 0u);
}

TEST(InfluenceManagerTest, ShapesComeFromThePoolOfTheirKindAndAnUnknownKindGivesNone)
{
    SInfluenceWorld world;
    for (int32 kind = 0; kind < 3; ++kind) {
        CInfluenceShape* shape = world.influence.AllocateShape(kind);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetKind(), kind);
        world.influence.FreeShape(shape);
        // The test holds just one shape of each kind at a time, so getting the same pointer back
        // shows that the pool reuses before it makes a new one.
        EXPECT_EQ(world.influence.AllocateShape(kind), shape) << "the freed shape comes back first";
    }
    // The valid kinds are 0 to 2, so 3 and -1 test the first value beyond either end.
    EXPECT_EQ(world.influence.AllocateShape(3), nullptr);
    EXPECT_EQ(world.influence.AllocateShape(-1), nullptr);
    CInfluenceManager orphan;
    EXPECT_EQ(orphan.CreateShapeSet(), nullptr) << "a set needs the engine";
}

TEST(InfluenceManagerTest, TheOtherNamesOfTheShapeOperationsTakeAndReturnThePoolsShapes)
{
    SInfluenceWorld world;
    // CreateShape and ReleaseShape are AllocateShape and FreeShape: what one
    // name returns the other takes back, cleared.
    auto* circle = static_cast<CInfluenceCircle*>(world.influence.CreateShape(0));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetKind(), 0);
    // The radius is made nonzero so that the 0 read after the release can only come from the
    // clearing. Reading the circle then is possible because the pool keeps the object instead of
    // deleting it.
    circle->radius = 7.0f;
    world.influence.ReleaseShape(circle);
    EXPECT_EQ(circle->radius, 0.0f);
    EXPECT_EQ(world.influence.AllocateShape(0), circle);
    CInfluenceShape* tiles = world.influence.AllocateShape(2);
    world.influence.ReleaseShape(tiles);
    EXPECT_EQ(world.influence.CreateShape(2), tiles);
    EXPECT_EQ(world.influence.CreateShape(3), nullptr);
}
