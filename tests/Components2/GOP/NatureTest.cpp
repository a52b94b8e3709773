// The nature property on the bundled trees: its render object in the layer's
// record, the colour, alpha and hide rules, the text form on a turned island
// against a savegame, the binary payload, zero orientations and the owner
// change and variation change.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyNature.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "al/ALObjectPoolManager.h"
#include "engine/base/ByteStream.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int32 kCypress = 110400;       // nature only, a static render object
constexpr int32 kPooledCypress = 110401; // nature only, drawn from the render pool
constexpr int32 kDirtRoad = 101101;      // no nature data
constexpr int32 kNatureSlot = PROPERTYTYPE_NATURE;

const D3DXQUATERNION kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// Fixture with a real object manager working on a test layer, so that a test can change a tree
// through the manager's objects and then look at what the layer would show. gtest builds a new one
// for each test, so no object or hide count carries over. Island 1 covers 32 by 32 of the 64 by 64
// world, and objects from Make stand on it.
class NatureTest : public CGameFolderTest {
protected:
    // The manager gets the layer's address, so the layer has to be constructed first; the order of
    // the two members below ensures this.
    NatureTest() : m_Manager(&m_Layer) {}
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        m_Manager.SetWorldSize(64, 64);
        // Island 1 lies turned by a quarter (direction 1).
        CIslandRecord* island = MakeIsland(m_Manager, 1, 0, 0, 32, 32);
        island->m_IslandDirection = 1;
    }

    CBaseObject* Make(int32 guid, int64 direction = 0)
    {
        // In units this is (10.5, 12.5): 10 * 4096 + 2048 = 43008, and 43008 / 4096 = 10.5. The
        // half puts the object in the middle of a cell, and the point lies on island 1.
        const CFixedVector3 at(10 * 4096 + 2048, 0, 12 * 4096 + 2048);
        return m_Manager.CreateObject(15, guid, 0, &at, direction, 0);
    }
    static CPropertyNature* NatureOf(CBaseObject* object)
    {
        // The cast is unchecked and relies on this slot holding nothing but a nature property. A
        // missing property stays null, so callers test for it where that can happen.
        return static_cast<CPropertyNature*>(object->GetProperty(kNatureSlot));
    }
    const QuorTest::SShownObject* Render(const CPropertyNature* nature)
    {
        // The object is looked up by its ID on each call. Tests call this again after a change
        // instead of keeping the pointer, since the render object may have been replaced, and get
        // null once the ID is gone.
        return m_Layer.FrameAndShow(nature->GetRenderObjectID());
    }
    // Reads the property from a "Nature" element text.
    void ReadText(CPropertyNature& nature, const std::string& body, bool savegame)
    {
        CTestMemoryFile file("<Nature>" + body + "</Nature>");
        CInOut archive;
        // The first flag selects reading; WriteText passes false there. Serialize works inside an
        // element that is already open, so BeginElement has to come before it and EndElement after
        // it.
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        ASSERT_TRUE(archive.BeginElement("Nature"));
        EXPECT_TRUE(nature.Serialize(archive, savegame));
        archive.EndElement("Nature");
    }
    std::string WriteText(CPropertyNature& nature)
    {
        CTestMemoryFile file;
        {
            // The inner block destroys the archive before the text is taken, so that output it may
            // still hold at that point is included. EXPECT is used because ASSERT cannot return
            // from a function with a result.
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            archive.BeginElement("Nature");
            nature.Serialize(archive, true);
            archive.EndElement("Nature");
        }
        return file.Text();
    }

    // Must stay ahead of m_Manager: members are constructed in this order and destroyed in
    // reverse, so the layer outlives the manager that points to it.
    QuorTest::CLayerWithParts m_Layer;
    CGOPManager m_Manager;
};

// Compares component by component, so q and -q count as different although they describe the same
// rotation. A NaN component makes the result false, because comparisons with NaN are false.
bool Near(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f &&
           std::fabs(a.w - b.w) < 1e-5f;
}

} // namespace

TEST_F(NatureTest, ANewTreeShowsOneRenderObjectTurnedByItsDirection)
{
    // Directions count 4096 steps to a degree, so this is a turn of 90 degrees.
    CBaseObject* tree = Make(kCypress, 90 * 4096);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetProperty(PROPERTYTYPE_MESH), nullptr);
    CPropertyNature* nature = NatureOf(tree);
    ASSERT_NE(nature, nullptr);
    const QuorTest::SShownObject* render = Render(nature);
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->m_RenderPooled);
    EXPECT_EQ(render->m_Configuration, GetGUIDVariation(kCypress, 0)->GetConfigurationName());
    D3DXQUATERNION yaw;
    // A positive direction is a negative yaw: -90 degrees gives about (0, -0.7071, 0, 0.7071). The
    // island's own turn plays no part, since Make passes a world direction.
    D3DXQuaternionRotationYawPitchRoll(&yaw, -90.0f * 0.017453292f, 0.0f, 0.0f);
    EXPECT_TRUE(Near(nature->GetOrientation(), yaw));
    EXPECT_FLOAT_EQ(render->m_Position[0], 10.5f);
    EXPECT_FLOAT_EQ(render->m_Position[2], 12.5f);
    EXPECT_FLOAT_EQ(render->m_Scale, 1.0f);

    // The render pool's variant, and an asset without nature data makes none.
    CBaseObject* pooled = Make(kPooledCypress);
    ASSERT_NE(Render(NatureOf(pooled)), nullptr);
    EXPECT_TRUE(Render(NatureOf(pooled))->m_RenderPooled);
    CBaseObject* road = Make(kDirtRoad);
    ASSERT_NE(road, nullptr);
    // A property set up by hand on an object without nature data has no render object. The setters
    // must cope with that, and the scale is still remembered.
    CPropertyNature bare;
    bare.Init(road, PROPERTYCREATE_NEW);
    EXPECT_EQ(bare.GetRenderObjectID(), -1);
    bare.SetScale(2.0f);
    bare.SetColour(0.5f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(bare.GetScale(), 2.0f);
}

TEST_F(NatureTest, TheBaseObjectMovesTurnsScalesAndTintsTheRenderObject)
{
    CBaseObject* tree = Make(kCypress);
    CPropertyNature* nature = NatureOf(tree);
    tree->SetPosition(CFixedVector3(20 * 4096, 0, 8 * 4096), false, false, false);
    EXPECT_FLOAT_EQ(Render(nature)->m_Position[0], 20.0f);
    EXPECT_FLOAT_EQ(Render(nature)->m_Position[2], 8.0f);
    // The quaternion has length 3 and is expected back with length 1, in the property as well as
    // in the render object.
    tree->SetRotation(D3DXQUATERNION(0.0f, 3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Near(nature->GetOrientation(), D3DXQUATERNION(0.0f, 1.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(Render(nature)->m_Rotation[1], 1.0f);
    tree->SetMeshScale(1.5f);
    EXPECT_FLOAT_EQ(Render(nature)->m_Scale, 1.5f);
    EXPECT_FLOAT_EQ(tree->GetScale(), 1.5f);

    // The packed colour has alpha in the top byte, then red, green and blue. Alpha 0.5 gives 0.5 *
    // 255 = 127.5, cut to 127 = 0x7F, not rounded up to 0x80. Opaque white is the plain state and
    // carries no flag.
    const struct {
        float m_Colour[4];
        int32 m_Flags;
        uint32 m_Packed;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0, 0xFFFFFFFFu},
        {{1.0f, 1.0f, 1.0f, 0.5f}, CPropertyNature::kRenderFlagColoured, 0x7FFFFFFFu},
        {{0.0f, 1.0f, 1.0f, 1.0f}, CPropertyNature::kRenderFlagColoured, 0xFF00FFFFu},
    };
    // The cases run on the same tree, so each one also has to undo the one before: the last case
    // brings alpha back from 0x7F to 0xFF.
    for (const auto& c : cases) {
        tree->SetColour(c.m_Colour);
        EXPECT_EQ(Render(nature)->m_RenderFlags, c.m_Flags) << c.m_Colour[0] << " " << c.m_Colour[3];
        EXPECT_EQ(Render(nature)->m_Colour, c.m_Packed);
    }
    // 0.4 * 255 = 102 = 0x66. The other bytes are 0xFF although the last case set red to 0, so a
    // render value replaces the tint with white.
    tree->SetRenderValue(0.4f);
    EXPECT_EQ(Render(nature)->m_Colour, 0x66FFFFFFu);
    tree->UpdateMeshColour();
    EXPECT_EQ(Render(nature)->m_Colour, 0xFFFFFFFFu);
    EXPECT_EQ(Render(nature)->m_RenderFlags, 0);
}

TEST_F(NatureTest, HideRequestsAreCountedAndAlphaWaitsWhileHidden)
{
    CBaseObject* tree = Make(kCypress);
    CPropertyNature* nature = NatureOf(tree);
    // Two hides and one show leave a count of 1, so the tree stays hidden until as many shows as
    // hides have come.
    tree->SetVisible(false);
    tree->SetVisible(false);
    tree->SetVisible(true);
    EXPECT_EQ(nature->GetInvisibleRefCounter(), 1);
    EXPECT_FALSE(tree->IsVisible());
    EXPECT_EQ(Render(nature)->m_RenderFlags, CPropertyNature::kRenderFlagHidden);
    // Fading a hidden tree does nothing.
    tree->SetRenderValue(0.4f);
    EXPECT_EQ(Render(nature)->m_Colour, 0xFFFFFFFFu);
    EXPECT_EQ(Render(nature)->m_RenderFlags, CPropertyNature::kRenderFlagHidden);
    // The count drops to 0 and the tree shows again. The flags are 0, without the coloured one, so
    // the fade asked for while hidden is dropped and not applied later.
    tree->SetVisible(true);
    EXPECT_TRUE(tree->IsVisible());
    EXPECT_EQ(Render(nature)->m_RenderFlags, 0);
    // Showing more often than hidden stays at 0.
    tree->SetVisible(true);
    // If the count could fall to -1, the next hide would only bring it back to 0 and the tree
    // would stay visible.
    EXPECT_EQ(nature->GetInvisibleRefCounter(), 0);
    tree->SetVisible(false);
    EXPECT_EQ(nature->GetInvisibleRefCounter(), 1);
}

TEST_F(NatureTest, MapDataIsTurnedByTheIslandAndSavegamesAreNot)
{
    CBaseObject* tree = Make(kCypress);
    // The map data half of this test depends on the tree belonging to the turned island.
    ASSERT_EQ(tree->GetIsland()->GetID(), 1);
    CPropertyNature* nature = NatureOf(tree);
    // Taken before the first read, so that a render object left behind by reading would raise the
    // later count.
    const int32 before = m_Layer.FrameAndCountStatic();
    // A quarter turn about the vertical axis, scaled by 2 in the file.
    const std::string text = "<m_Scale>1.25</m_Scale><m_Orientation><w>1.41421356</w><x>0</x><y>1.41421356</y>"
                             "<z>0</z></m_Orientation><m_InvisibleRefCounter>1</m_InvisibleRefCounter>";
    // The file's quaternion (0, 1.41421356, 0, 1.41421356) has length 2, and dividing by it gives
    // 0.70710678 = sqrt(0.5). The text lists w first, the constructor takes it last.
    const float half = std::sqrt(0.5f);
    ReadText(*nature, text, true);
    EXPECT_FLOAT_EQ(nature->GetScale(), 1.25f);
    EXPECT_TRUE(Near(nature->GetOrientation(), D3DXQUATERNION(0.0f, half, 0.0f, half)));
    EXPECT_EQ(nature->GetInvisibleRefCounter(), 1);
    EXPECT_EQ(Render(nature)->m_RenderFlags, CPropertyNature::kRenderFlagHidden);
    EXPECT_FLOAT_EQ(Render(nature)->m_Scale, 1.25f);
    // Reading again replaces the render object instead of leaving one behind.
    EXPECT_EQ(m_Layer.FrameAndCountStatic(), before);

    // Island 1's quarter turn (-90 degrees) takes the tree's turn back.
    ReadText(*nature, text, false);
    // With the savegame flag off, the same text is combined with the island's turn: 90 degrees
    // from the file and -90 from the island leave no rotation.
    EXPECT_TRUE(Near(nature->GetOrientation(), kIdentity));
    EXPECT_TRUE(Near(D3DXQUATERNION(Render(nature)->m_Rotation), kIdentity));

    // Written normalised; read back unchanged.
    ReadText(*nature, text, true);
    const std::string written = WriteText(*nature);
    // A second property on the same tree, created for a savegame, so it starts without a render
    // object and takes its values from the text alone.
    CPropertyNature copy;
    copy.Init(tree, PROPERTYCREATE_SAVEGAME);
    CTestMemoryFile file(written);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Nature"));
    copy.Serialize(archive, true);
    EXPECT_TRUE(Near(copy.GetOrientation(), nature->GetOrientation()));
    EXPECT_FLOAT_EQ(copy.GetScale(), 1.25f);
    EXPECT_EQ(copy.GetInvisibleRefCounter(), 1);
    // The copy is a local of this test, so it is released by hand while the tree and the layer
    // still exist.
    copy.Destroy(PROPERTYDESTROY_RELEASED);
}

TEST_F(NatureTest, AZeroOrientationReadsAndWritesAsTheIdentity)
{
    CBaseObject* tree = Make(kCypress);
    CPropertyNature* nature = NatureOf(tree);
    // The first case only needs scaling down from length 2. The second has length 0, where
    // dividing would give NaN. The third, (0, 0, -3, 0), must become (0, 0, -1, 0) and keep its
    // sign.
    const struct {
        const char* m_Body;
        D3DXQUATERNION m_Expected;
    } cases[] = {
        {"<w>2</w><x>0</x><y>0</y><z>0</z>", kIdentity},
        {"<w>0</w><x>0</x><y>0</y><z>0</z>", kIdentity},
        {"<w>0</w><x>0</x><y>0</y><z>-3</z>", D3DXQUATERNION(0.0f, 0.0f, -1.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        ReadText(*nature, std::string("<m_Orientation>") + c.m_Body + "</m_Orientation>", true);
        EXPECT_TRUE(Near(nature->GetOrientation(), c.m_Expected)) << c.m_Body;
        // Dividing 0 by 0 would make every component NaN, so looking at one of them is enough.
        EXPECT_FALSE(std::isnan(Render(nature)->m_Rotation[0])) << c.m_Body;
    }
    // A zero orientation set from outside is written as the identity too.
    nature->SetOrientation(D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f));
    CByteStream stream;
    ASSERT_TRUE(nature->BinarySerialize(stream, 0, true, nullptr));
    float q[4];
    // The scale takes the first 4 bytes, so the orientation's four floats start at offset 4.
    std::memcpy(q, stream.GetData() + 4, 16);
    EXPECT_EQ(D3DXQUATERNION(q), kIdentity);
    EXPECT_EQ(CPropertyNature::Normalised(D3DXQUATERNION()), kIdentity);
}

TEST_F(NatureTest, TheBinaryPayloadIsTheRawScaleOrientationAndCountInSavegamesOnly)
{
    CBaseObject* tree = Make(kPooledCypress);
    CPropertyNature* nature = NatureOf(tree);
    nature->SetScale(2.5f);
    // 0.6 and 0.8 already give length 1 (0.36 + 0.64), so normalising does not disturb the
    // comparison with the raw values.
    nature->SetOrientation(D3DXQUATERNION(0.0f, 0.6f, 0.0f, 0.8f));
    tree->SetVisible(false);
    tree->SetVisible(false);

    CByteStream untouched;
    // Without the savegame flag nothing may be written, and the result is false.
    EXPECT_FALSE(nature->BinarySerialize(untouched, 0, false, nullptr));
    EXPECT_EQ(untouched.GetSize(), 0);

    CByteStream stream;
    // The same call serves both directions: the empty stream here receives the payload, while the
    // filled one further down is read.
    ASSERT_TRUE(nature->BinarySerialize(stream, 0, true, nullptr));
    ASSERT_EQ(stream.GetSize(), CPropertyNature::kBinaryPayloadSize);
    const float scale = 2.5f;
    const float q[4] = {0.0f, 0.6f, 0.0f, 0.8f};
    const int32 count = 2;
    // The expected bytes are copied from variables in memory, in the order scale, orientation,
    // hide count: 4 + 16 + 4 = 24 bytes.
    std::string expected(reinterpret_cast<const char*>(&scale), 4);
    expected.append(reinterpret_cast<const char*>(q), 16);
    expected.append(reinterpret_cast<const char*>(&count), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 24), expected);

    // Read into the tree of a fresh load: the object is made hidden; the
    // stream is left right after the payload.
    CBaseObject* loaded = Make(kPooledCypress);
    CPropertyNature* into = NatureOf(loaded);
    // Make has already set the property up, so it is released first; the render object checked
    // below then has to come from the read.
    into->Release();
    CByteStream payload;
    payload.Write(expected.data(), 24);
    // Four more bytes follow the payload, so a read that goes too far would leave the position
    // beyond 24.
    payload.Write("tail", 4);
    ASSERT_TRUE(into->BinarySerialize(payload, 0, true, nullptr));
    EXPECT_EQ(payload.GetReadPosition(), 24);
    EXPECT_FLOAT_EQ(into->GetScale(), 2.5f);
    EXPECT_EQ(into->GetOrientation(), D3DXQUATERNION(q));
    EXPECT_EQ(into->GetInvisibleRefCounter(), 2);
    ASSERT_NE(Render(into), nullptr);
    EXPECT_TRUE(Render(into)->m_RenderPooled);
    EXPECT_EQ(Render(into)->m_RenderFlags, CPropertyNature::kRenderFlagHidden);

    // A short payload fails.
    CByteStream shortPayload;
    // 20 bytes hold the scale and the orientation but end before the hide count.
    shortPayload.Write(expected.data(), 20);
    EXPECT_FALSE(into->BinarySerialize(shortPayload, 0, true, nullptr));
}

TEST_F(NatureTest, AnOwnerChangeKeepsTheRenderObjectUntilCreateMakesANewOne)
{
    CBaseObject* tree = Make(kCypress);
    CPropertyNature* nature = NatureOf(tree);
    // Hide count and scale are moved away from 0 and 1, so that the reset checked below can be
    // seen.
    tree->SetVisible(false);
    nature->SetScale(3.0f);
    // The ID is kept because the property forgets it once Create has made the new object, and it
    // is needed to show that the old one is gone.
    const int32 old = nature->GetRenderObjectID();
    nature->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    EXPECT_EQ(nature->GetRenderObjectID(), old);
    ASSERT_NE(Render(nature), nullptr);
    nature->Create(PROPERTYCREATE_OWNERCHANGED);
    EXPECT_NE(nature->GetRenderObjectID(), old);
    EXPECT_EQ(m_Layer.FrameAndShow(old), nullptr);
    ASSERT_NE(Render(nature), nullptr);
    // The release reset scale and hide count.
    EXPECT_FLOAT_EQ(nature->GetScale(), 1.0f);
    EXPECT_EQ(nature->GetInvisibleRefCounter(), 0);

    // Any other reason removes it.
    const int32 current = nature->GetRenderObjectID();
    // Destroy sets the property's ID to -1, which is why the ID was saved just before.
    nature->Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(nature->GetRenderObjectID(), -1);
    EXPECT_EQ(m_Layer.FrameAndShow(current), nullptr);
    // Map and savegame creation wait for reading.
    nature->Create(PROPERTYCREATE_MAPDATA);
    EXPECT_EQ(nature->GetRenderObjectID(), -1);
}

TEST_F(NatureTest, ANewVariationRecreatesTheRenderObjectAndReplacesTheOld)
{
    CBaseObject* tree = Make(kCypress);
    CPropertyNature* nature = NatureOf(tree);
    const int32 old = nature->GetRenderObjectID();
    // Variation 0 is the one the tree already has, so the new ID shows that the render object is
    // rebuilt even when the configuration stays the same.
    tree->SetVariation(0, true);
    const int32 renewed = nature->GetRenderObjectID();
    EXPECT_NE(renewed, old);
    ASSERT_NE(Render(nature), nullptr);
    EXPECT_EQ(Render(nature)->m_Configuration, GetGUIDVariation(kCypress, 0)->GetConfigurationName());
    EXPECT_EQ(m_Layer.FrameAndShow(old), nullptr);
}

TEST_F(NatureTest, TheBundledMapsTreesAreNatureRenderObjectsTurnedWithTheirIsland)
{
    ASSERT_TRUE(m_Manager.LoadWorldFile(u"data/maps/FirstIsles.www"));
    std::vector<CBaseObject*> nature;
    m_Manager.GetObjectsInRect(CGOPManager::REGISTRY_NATURE, RECT {0, 0, 128, 128}, nature);
    int32 trees = 0;
    for (CBaseObject* object : nature) {
        CPropertyNature* property = NatureOf(object);
        // The lines below use the property, so a missing one ends the test here, and the message
        // tells which asset it was.
        ASSERT_NE(property, nullptr) << object->m_GUID;
        EXPECT_EQ(object->GetProperty(PROPERTYTYPE_MESH), nullptr) << object->m_GUID;
        ASSERT_NE(Render(property), nullptr) << object->m_GUID;
        // The world orientation follows the world direction, also on the turned South island.
        EXPECT_TRUE(Near(property->GetOrientation(), CBaseObject::YawRotation(-object->m_Direction)))
            << object->m_GUID << " on island " << object->GetIslandID();
        // Other nature objects on the map only go through the general checks above; the island and
        // the pool flag are known for these two assets.
        if (object->m_GUID == kCypress || object->m_GUID == kPooledCypress) {
            ++trees;
            EXPECT_EQ(object->GetIslandID(), 2);
            EXPECT_EQ(Render(property)->m_RenderPooled, object->m_GUID == kPooledCypress);
        }
    }
    // Without this count the test would pass even if the query had returned nothing and the loop
    // had never run.
    EXPECT_EQ(trees, 2);
    m_Manager.ReleaseAllObjects();
}
