// The military and ship tags in a label of the running game: the bundled
// duel sea started through its level path, the local player's warship of the
// map, lying within trading distance of its Kontor, selected; the frame's GUI
// step lays the label out with the selection's attack strength and the city
// of the warehouse the ship lies at, and the strength follows the selection
// as the map's barracks joins it.

#include "LevelStartTestSupport.h"
#include "LabelInFrameSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Bundled assets: a warship of 10 damage per second and a barracks whose own
// close combat and whose swordsmen hit for 10 each.
constexpr int32 kWarship = 110000;
constexpr int32 kBarracks = 109300;

class TextTagsInGameMilitaryPathTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        m_Settings.SetDefaults();
        m_OldSettings = g_InitFile;
        g_InitFile = &m_Settings;
    }
    void TearDown() override
    {
        CLevelStartFixture::TearDown();
        g_InitFile = m_OldSettings;
        if (CGUICore::GetInstance() != nullptr)
            DeleteGUICore();
    }
    // The label's processed text without blanks.
    static std::string Shown(CGUIWndLabel* label)
    {
        return QuorTest::ShownWords(*label);
    }
    static void LayOutNextStep(CGUIWndLabel* label)
    {
        QuorTest::QueueLabelLayout(*label);
    }
    // The local player's first object of the GUID on the map.
    CHandle* OwnOfGuid(int32 guid, int32 player)
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == player)
                return GetHandleByHID(object->m_ID, World());
        return nullptr;
    }

    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

TEST_F(TextTagsInGameMilitaryPathTest, TextTagsInGameTheSelectedWarshipsStrengthAndHarbourCity)
{
    m_Control->InitTextEngine();
    ASSERT_TRUE(Start(u"data/maps/DuelSea.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 player = engine->m_CurPlayerID;
    CIsland* island = World()->GetIsland(1);
    ASSERT_NE(island, nullptr);
    CHandle* kontor = GetHandleByHID(island->GetWarehouseHID(player), World());
    CHandle* warship = OwnOfGuid(kWarship, player);
    CHandle* barracks = OwnOfGuid(kBarracks, player);
    ASSERT_NE(kontor, nullptr);
    ASSERT_NE(warship, nullptr);
    ASSERT_NE(barracks, nullptr);
    auto* sailing = dynamic_cast<CPropertyShip*>(warship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(sailing, nullptr);
    // The ship looks for its trading partners every tenth tick.
    const std::vector<int32> atKontor = {kontor->m_ID};
    for (int32 tick = 0; tick < 20 && sailing->GetTradePartners() != atKontor; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_EQ(sailing->GetTradePartners(), atKontor) << "the warship lies at its Kontor";
    // The city's name as the game gave it, without blanks as the label shows it.
    std::string city;
    for (const WCHAR c : std::u16string(island->GetCityName(player).GetString()))
        if (c != u' ')
            city.push_back(static_cast<char>(c));
    ASSERT_FALSE(city.empty()) << "the Kontor's city has a name";
    World()->ClearSelection();
    World()->SelectByHID(warship->m_ID);

    auto* label = new CGUIWndLabel("TEXTTAG_MILITARY_PATH_LABEL");
    label->SetRect(10, 10, 600, 60);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    label->SetText(CZQStringW(u"[SEL_HANDLE_ATTACKSTRENGTH]|[SEL_SHIP_WAREHOUSE_CITY_NAME]"), true);
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "10|" + city);

    // The barracks joins the selection: its own blow and its swordsmen's.
    World()->SelectByHID(barracks->m_ID);
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "30|" + city);
    World()->ClearSelection();
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "|");
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
}
} // namespace
