// The info bar's ware tags in the running game: the bundled map started
// through its level path makes the info bar, and a label laid out in the
// frame's GUI step shows the stock and the reserved tons of the ware at an
// info-bar slot of the current island.

#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/Infobar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class TextTagsInGameInfobarPathTest : public CLevelStartFixture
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
        // The text-engine start made the GUI core; the next test starts without one.
        if (CGUICore::GetInstance() != nullptr)
            DeleteGUICore();
    }
    // The label's processed text without its blanks.
    static std::string Shown(CGUIWndLabel* label)
    {
        CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
        const CProcessedText* processed = texts->GetProcessedText(label->GetTextElement().GetProcessedTextId());
        std::string out;
        if (processed == nullptr)
            return out;
        for (const CTextLine* line : processed->m_Lines)
            for (const CTextPart* part : line->m_Parts)
                for (char16_t c : part->m_Text)
                    if (c != u' ')
                        out.push_back(static_cast<char>(c));
        return out;
    }
    static void QueueForLayout(CGUIWndLabel* label)
    {
        label->GetTextElement().Invalidate(true);
        CGUICore::GetInstance()->QueueTextElement(&label->GetTextElement());
    }

    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

TEST_F(TextTagsInGameInfobarPathTest, TextTagsInGameTheInfobarSlotsWareStockAndReservation)
{
    m_Control->InitTextEngine();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 player = engine->m_CurPlayerID;
    CInfobarListener* bar = engine->GetInfobar();
    ASSERT_NE(bar, nullptr);
    CWarehouse* warehouse = nullptr;
    for (const auto& entry : World()->GetIslands()) {
        CIsland* island = entry.first > 0 ? World()->GetIsland(entry.first) : nullptr;
        if (island != nullptr && (warehouse = island->GetWarehouse(player)) != nullptr) {
            engine->m_CurrentIslandID = entry.first;
            break;
        }
    }
    ASSERT_NE(warehouse, nullptr);
    const std::vector<int32> slots = bar->GetWareSlots(engine->m_CurrentIslandID);
    ASSERT_EQ(slots.size(), 5u);
    // Slot 1 holds the tools; the building materials are active from the start.
    const int32 ware = slots[1];
    ASSERT_GT(ware, 0);
    warehouse->ChangeStock(ware, 12000 - warehouse->GetStock(ware));
    warehouse->SetReservedStock(ware, 4000);

    auto* label = new CGUIWndLabel("TEXTTAG_INFOBAR_LABEL");
    label->SetRect(10, 10, 600, 60);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    label->SetText(CZQStringW(u"[CURRENT_INFOBAR_WARE_AMOUNT 1]|[CURRENT_INFOBAR_WARE_RESERVED 1]|"
                              u"[CURRENT_INFOBAR_WARE_AMOUNT 5][CURRENT_INFOBAR_WARE_RESERVED -1]"),
                   true);
    QueueForLayout(label);
    Frame();
    // A slot beyond the bar's five shows nothing.
    EXPECT_EQ(Shown(label), "12|4|");
    // More reserved than stored: the same number, in the missing colour.
    warehouse->SetReservedStock(ware, 15000);
    QueueForLayout(label);
    Frame();
    EXPECT_EQ(Shown(label), "12|15|");
    warehouse->SetReservedStock(ware, 0);
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
}
} // namespace
