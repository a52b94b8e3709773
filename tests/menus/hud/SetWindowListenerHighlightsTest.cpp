// The placement's building highlights, the preview circle and the farm
// fields under the preview: what the placement modes start, redraw and take
// back through the game engine.

#include "PlacementInputSupport.h"

#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/hud/PlacementWindows.h"
#include "tests/al/LayerWithParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using SetWindowListenerHighlightsTest = CPlacementInputTest;

// The same game with a render layer, so the influence display takes areas.
class SetWindowListenerPreviewTest : public CPlacementInputTest
{
protected:
    // Hands the engine a layer owned by this fixture. The preview test needs it to get area IDs of
    // 0 and above; the other tests here use the plain fixture.
    CALImplementation* EngineLayer() override { return &m_Layer; }
    QuorTest::CLayerWithParts m_Layer;
};

TEST_F(SetWindowListenerHighlightsTest, ABuildingPlacementHighlightsTheOwnBuildingsOfItsKindUntilItEnds)
{
    // Highlights are chosen for the current player on the current island, so both must be set
    // before the placement starts.
    m_Engine->m_CurPlayerID = 0;
    m_Engine->m_CurrentIslandID = 1;
    const int32 warehouse = Warehouse(1, 0);
    ASSERT_GT(warehouse, 0);
    const int32 foreign = Warehouse(2, 1);
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt());

    // The first word is the message and the second the GUID to place. In these tests 400 starts a
    // placement, 401 the remove tool, 402 ends either, 405 is the right click and 406 refreshes
    // the preview.
    Notify({400, kWarehouse, 0, -1, -1});
    EXPECT_TRUE(m_Engine->AreHighlightsBuilt());
    const std::vector<int32> shown = m_Engine->GetHighlightedObjects();
    // The order of the highlighted objects is not part of the contract, so the test searches the
    // list instead of comparing it.
    EXPECT_NE(std::find(shown.begin(), shown.end(), warehouse), shown.end()) << "the own warehouse on the island";
    EXPECT_EQ(std::find(shown.begin(), shown.end(), foreign), shown.end()) << "another player's is not";
    for (const int32 hid : shown)
        EXPECT_EQ(Object(hid)->m_GUID, kWarehouse);

    Notify({402});
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt());
    EXPECT_TRUE(m_Engine->GetHighlightedObjects().empty());

    // Another kind highlights none of the warehouses; the remove tool none at all.
    Notify({400, kHouse, 0, -1, -1});
    // The loop also passes on an empty list: it demands that no other kind is shown, not that a
    // house exists.
    for (const int32 hid : m_Engine->GetHighlightedObjects())
        EXPECT_EQ(Object(hid)->m_GUID, kHouse);
    Notify({402});
    Notify({401});
    EXPECT_TRUE(m_Engine->GetHighlightedObjects().empty());
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt());
    Notify({402});
}

TEST_F(SetWindowListenerHighlightsTest, WithoutALocalPlayerNothingIsHighlighted)
{
    m_Engine->m_CurrentIslandID = 1;
    // Both an unset player and the number 30 count as no local player, and the call must return
    // without building anything.
    for (const int32 player : {-1, 30}) {
        m_Engine->m_CurPlayerID = player;
        m_Engine->ShowBuildHighlights(kWarehouse, true, false, true);
        EXPECT_FALSE(m_Engine->AreHighlightsBuilt()) << player;
        EXPECT_TRUE(m_Engine->GetHighlightedObjects().empty()) << player;
    }
    // Player 0 is valid again, which leaves the GUID of -1 as the sole reason for showing nothing.
    m_Engine->m_CurPlayerID = 0;
    m_Engine->ShowBuildHighlights(-1, true, false, true);
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt()) << "no asset";
}

TEST_F(SetWindowListenerHighlightsTest, TheTargetModeHighlightsItsGUIDAndTheEndClearsThem)
{
    m_Engine->m_CurPlayerID = 0;
    m_Engine->m_CurrentIslandID = 1;
    CGUIWndSetTarget target;
    // The target mode shows and clears its highlights through the engine, so the window gets it
    // before the mode starts.
    target.SetEngine(m_Engine.get());
    // All five low bits are set so that the end reveals which ones it clears: 0x1f becomes 0x07,
    // so the bits of 0x18 go and the lower three stay.
    World()->m_PlacementDisplayFlags = 0x1f;
    target.StartTargetMode(0, -1, -1, nullptr, kWarehouse, 0);
    EXPECT_TRUE(m_Engine->AreHighlightsBuilt());
    EXPECT_FALSE(m_Engine->GetHighlightedObjects().empty());
    target.EndTargetMode();
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt());
    EXPECT_TRUE(m_Engine->GetHighlightedObjects().empty());
    EXPECT_EQ(World()->m_PlacementDisplayFlags, 0x07) << "only the placement display bits go";

    // Without a highlight GUID the mode leaves the display alone.
    World()->m_PlacementDisplayFlags = 0x1f;
    target.StartTargetMode(0, -1, -1, nullptr, 0, 0);
    EXPECT_FALSE(m_Engine->AreHighlightsBuilt());
    target.EndTargetMode();
    EXPECT_EQ(World()->m_PlacementDisplayFlags, 0x1f);
}

TEST_F(SetWindowListenerPreviewTest, ThePreviewCircleFollowsAValidPlacementAndGoesWithTheHighlights)
{
    m_Engine->m_CurPlayerID = 0;
    const CPropertyDataContainer* asset = GetAssetByGUID(kWarehouse);
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->GetInfluence(), nullptr);
    // The circle needs an influence radius above zero. Checking this first separates a change in
    // the data from a fault in the preview.
    ASSERT_GT(asset->GetInfluence()->GetInfluenceRadius(SFeatureList {}), 0);
    const CFixedVector3 at = Object(Warehouse(1, 0))->m_Position;
    // An ID of -1 means that no circle is shown; 0 is already a valid area.
    EXPECT_EQ(m_Engine->GetPreviewAreaID(), -1);

    m_Engine->UpdatePlacementPreview(kWarehouse, 0, at, 0, true, false, true);
    const int32 first = m_Engine->GetPreviewAreaID();
    ASSERT_GE(first, 0);
    // A redraw replaces the circle: one preview area at a time.
    m_Engine->UpdatePlacementPreview(kWarehouse, 0, at, 0, true, false, true);
    // The redraw makes a new area with a higher ID instead of moving the old one, so an ID kept
    // from before a redraw is stale.
    const int32 second = m_Engine->GetPreviewAreaID();
    EXPECT_GT(second, first);
    // An invalid spot and a kind without influence show no circle.
    m_Engine->UpdatePlacementPreview(kWarehouse, 0, at, 0, true, false, false);
    EXPECT_EQ(m_Engine->GetPreviewAreaID(), -1);
    // The circle is already gone at this point, so this call shows that a GUID of -1 does not
    // create one.
    m_Engine->UpdatePlacementPreview(-1, 0, at, 0, true, false, true);
    EXPECT_EQ(m_Engine->GetPreviewAreaID(), -1);

    m_Engine->UpdatePlacementPreview(kWarehouse, 0, at, 0, true, false, true);
    EXPECT_GE(m_Engine->GetPreviewAreaID(), 0);
    m_Engine->ClearHighlights();
    EXPECT_EQ(m_Engine->GetPreviewAreaID(), -1);
    // Without a local player there is nothing to draw for.
    m_Engine->m_CurPlayerID = -1;
    // Apart from the player, the arguments are those that produced a circle above.
    m_Engine->UpdatePlacementPreview(kWarehouse, 0, at, 0, true, false, true);
    EXPECT_EQ(m_Engine->GetPreviewAreaID(), -1);
}

TEST_F(SetWindowListenerHighlightsTest, TheFieldsOfTheFarmUnderThePreviewAreShownAndTakenBackAtTheEnd)
{
    constexpr int32 kFarm = 103001;
    constexpr int32 kField = 103002;
    Player(0)->SetResource(0, 100000);
    const CFixedVector3 base = Object(Warehouse(1, 0))->m_Position;
    CFixedVector3 farmAt = base;
    // The farm lies 6 * 4096 = 24576 units from the warehouse along z, and the field 3 * 4096 =
    // 12288 from the farm along x, so no two of them share a position.
    farmAt.m_z -= 6 * 4096;
    CHandle* farm = Object(World()->CreateObjectHID("", 0, "", 0, &farmAt, 0, kFarm, 0, 0));
    ASSERT_NE(farm, nullptr);
    CFixedVector3 fieldAt = farmAt;
    fieldAt.m_x += 3 * 4096;
    CHandle* field = Object(World()->CreateObjectHID("", 0, "", 0, &fieldAt, 0, kField, 0, 0));
    ASSERT_NE(field, nullptr);
    auto* fieldProperty = dynamic_cast<CPropertyFarmfield*>(field->GetProperty(PROPERTYTYPE_FARMFIELD));
    ASSERT_NE(fieldProperty, nullptr);

    Notify({400, kField, 0, -1, -1});
    // The same message 400 started an ordinary building above. Here the field's GUID makes the
    // listener choose the farm field mode, on which the rest of the test depends.
    ASSERT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeFarmField);
    World()->SelectByHID(farm->m_ID);
    m_Listener->SetPosition(fieldAt);
    // The clipper names the field the preview touches.
    World()->GetGRIDClipper()->SetPreviewTargetHID(field->m_ID);
    Notify({406});
    // Despite the getter's name, the value is the ID of the field under the preview, not that of
    // the farm. 0 stands for none.
    EXPECT_EQ(m_Listener->GetShownFarmHID(), field->m_ID);
    // An object without fields is not shown and the old one goes.
    World()->GetGRIDClipper()->SetPreviewTargetHID(farm->m_ID);
    Notify({406});
    EXPECT_EQ(m_Listener->GetShownFarmHID(), 0);
    World()->GetGRIDClipper()->SetPreviewTargetHID(field->m_ID);
    Notify({406});
    EXPECT_EQ(m_Listener->GetShownFarmHID(), field->m_ID);
    Notify({405});
    EXPECT_EQ(m_Listener->GetShownFarmHID(), 0) << "a right click forgets the shown farm";
    // The right click forgot the shown field but did not end the placement: another 406 with the
    // same target shows it again.
    World()->GetGRIDClipper()->SetPreviewTargetHID(field->m_ID);
    Notify({406});
    EXPECT_EQ(m_Listener->GetShownFarmHID(), field->m_ID);
    Notify({402});
    EXPECT_EQ(m_Listener->GetShownFarmHID(), 0) << "the end forgets it too";
}

// The English game texts of the bundled localisation ("guid=text" lines, UTF-16 LE).
std::map<int32, std::string> EnglishGameTexts()
{
    // Binary mode keeps the byte pairs intact, as a newline translation would shift them. The path
    // is relative to the working directory; if the file cannot be opened, the map stays empty and
    // the caller's assertion reports it.
    std::ifstream file("data/loca/eng/txt/game.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::map<int32, std::string> texts;
    std::string line;
    // Starts behind the two bytes of the byte order mark and steps by one UTF-16 unit. The test on
    // i + 1 keeps an odd last byte from being read as a pair.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 41 00 gives 'A', while a unit with a high byte, such as 13 20,
        // becomes '?'. That is enough here, since the texts are only tested for being empty.
        const char c = bytes[i + 1] == 0 ? bytes[i] : '?';
        if (c == '\n') {
            // The first equals sign splits the line, so "120=a=b" gives the key 120 and the text
            // "a=b". Lines without a sign or without a key are skipped, and a repeated key keeps
            // its last text.
            const size_t equals = line.find('=');
            if (equals != std::string::npos && equals > 0)
                texts[std::atoi(line.substr(0, equals).c_str())] = line.substr(equals + 1);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return texts;
}

TEST_F(SetWindowListenerHighlightsTest, EveryReasonOfTheCostCheckNamesItsOwnText)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const std::map<int32, std::string> texts = EnglishGameTexts();
    ASSERT_FALSE(texts.empty());
    std::set<int32> seen;
    // 1 gold, 2 honour, 3 building material, 4 military claim.
    for (int32 reason = 1; reason <= 4; ++reason) {
        // The balancing returns the GUID of a text, not the text itself, so it is looked up in the
        // localisation next.
        const int32 text = g_pGUIBalancing->GetBuildingUnpayableText(reason);
        EXPECT_GT(text, 0) << reason;
        const auto found = texts.find(text);
        EXPECT_TRUE(found != texts.end() && !found->second.empty()) << reason << " " << text;
        // insert reports false in second when the GUID is already in the set, which means two
        // reasons would show the player the same message.
        EXPECT_TRUE(seen.insert(text).second) << "reason " << reason << " shares its text";
    }
}

TEST_F(SetWindowListenerHighlightsTest, TheFortAShipMayBuildIsAMilitaryBuildingOfTheData)
{
    ASSERT_NE(g_pBalancing, nullptr);
    const int32 fort = g_pBalancing->GetSpecialGUIDs()->m_FortGUID;
    // The GUID comes from the balancing data, so it is checked before it serves as a key for the
    // asset.
    ASSERT_GT(fort, 0);
    const CPropertyDataContainer* asset = GetAssetByGUID(fort);
    ASSERT_NE(asset, nullptr) << fort;
    // The fort needs both property groups: one makes it a building, the other a military object.
    EXPECT_NE(asset->GetBuilding(), nullptr);
    EXPECT_NE(asset->GetMilitaryObject(), nullptr);
}

} // namespace
