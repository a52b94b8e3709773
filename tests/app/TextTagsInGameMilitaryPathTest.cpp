// The military and ship tags in a label of the running game: the bundled map
// started through its level path, a warship of the local player selected at
// its Kontor; the frame's GUI step lays the label out with the selection's
// attack strength and the city of the warehouse the ship lies at, and the
// strength follows the selection.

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
    CHandle* MakeNear(const CHandle& near, int32 guid, int32 player, int32 dx, int32 dz)
    {
        const CFixedVector3 at(near.m_Position.m_x + dx * 4096, 0, near.m_Position.m_z + dz * 4096);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0), World());
    }

    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

TEST_F(TextTagsInGameMilitaryPathTest, TextTagsInGameTheSelectedWarshipsStrengthAndHarbourCity)
{
    m_Control->InitTextEngine();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 player = engine->m_CurPlayerID;
    CIsland* island = nullptr;
    for (const auto& entry : World()->GetIslands())
        if (entry.first > 0 && (island = World()->GetIsland(entry.first)) != nullptr &&
            island->GetWarehouse(player) != nullptr)
            break;
    ASSERT_NE(island, nullptr);
    ASSERT_NE(island->GetWarehouse(player), nullptr);
    island->SetCityName(player, CZQStringW(u"Northport"), false);
    CHandle* kontor = GetHandleByHID(island->GetWarehouseHID(player), World());
    ASSERT_NE(kontor, nullptr);
    CHandle* warship = MakeNear(*kontor, kWarship, player, 6, 6);
    CHandle* barracks = MakeNear(*kontor, kBarracks, player, -8, 4);
    ASSERT_NE(warship, nullptr);
    ASSERT_NE(barracks, nullptr);
    auto* sailing = dynamic_cast<CPropertyShip*>(warship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(sailing, nullptr);
    sailing->m_TradePartners = {kontor->m_ID};
    World()->ClearSelection();
    World()->SelectByHID(warship->m_ID);

    auto* label = new CGUIWndLabel("TEXTTAG_MILITARY_PATH_LABEL");
    label->SetRect(10, 10, 600, 60);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    label->SetText(CZQStringW(u"[SEL_HANDLE_ATTACKSTRENGTH]|[SEL_SHIP_WAREHOUSE_CITY_NAME]"), true);
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "10|Northport");

    // The barracks joins the selection: its own blow and its swordsmen's.
    World()->SelectByHID(barracks->m_ID);
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "30|Northport");
    World()->ClearSelection();
    LayOutNextStep(label);
    Frame();
    EXPECT_EQ(Shown(label), "|");
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
}
} // namespace
