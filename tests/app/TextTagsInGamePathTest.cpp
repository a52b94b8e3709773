// Game tags in a label of the running game: the main control's text-engine
// start installs the tag processor and the localisation's read registers the
// tags; the bundled map started through its level path; the GUI step of the
// frame lays the label out with the player's name, the warehouse's wood and
// the Kontor's cost line with its icons, and follows the wood the start ship
// unloads through the game command; an unknown tag shows nothing there and stays as
// written in the plain expansion. With the game job counted as running, the
// label waits for a step where it stands still.

#include "LevelStartTestSupport.h"
#include "LabelInFrameSupport.h"
#include "TradeShipSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TextTagProcessor.h"
#include "menus/hud/Infobar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The placement's reservation and its end, as the build tool bar posts them.
constexpr int32 kReserve = 0x60000004;
constexpr int32 kClearReservation = 0x60000005;

class TextTagsInGamePathTest : public CLevelStartFixture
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
    // The words of the label's processed text, joined.
    static std::string Shown(CGUIWndLabel* label)
    {
        return QuorTest::ShownWords(*label);
    }
    // As the label's drawing does each frame: laid out again at the next GUI step.
    static void QueueForLayout(CGUIWndLabel* label)
    {
        QuorTest::QueueLabelLayout(*label);
    }

    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

TEST_F(TextTagsInGamePathTest, TextTagsInGameALabelShowsNameAndWoodAndFollowsTheStock)
{
    m_Control->InitTextEngine();
    ASSERT_NE(m_Control->m_TextTagProcessor, nullptr);
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    ASSERT_EQ(texts->GetTagProcessor(), m_Control->m_TextTagProcessor);
    EXPECT_EQ(m_Control->m_TextTagProcessor->GetTags().size(), 351u) << "registered after the localisation's read";
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 player = engine->m_CurPlayerID;
    ASSERT_NE(engine->GetPlayer(player), nullptr);
    // The level start makes the local player's first island with a
    // warehouse the current one.
    CIsland* island = World()->GetIsland(engine->m_CurrentIslandID);
    ASSERT_NE(island, nullptr);
    CWarehouse* warehouse = island->GetWarehouse(player);
    ASSERT_NE(warehouse, nullptr);
    for (const auto& entry : World()->GetIslands()) {
        if (entry.first > 0 && entry.first < island->GetIslandID()) {
            ASSERT_EQ(entry.second->GetWarehouse(player), nullptr) << entry.first;
        }
    }
    ASSERT_GE(warehouse->GetCapacity(), 30000);
    const int32 wood = warehouse->GetStock(1);
    const std::string woodTons = std::to_string(wood / 1000);

    auto* label = new CGUIWndLabel("TEXTTAG_PATH_LABEL");
    label->SetRect(10, 10, 600, 60);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    label->SetText(CZQStringW(u"[PLAYERNAME]|[CURRENT_WOOD_AMOUNT]|[NOSUCHTAG 1]"), true);
    QueueForLayout(label);
    Frame();
    std::string name;
    // The words without the blanks between them, as Shown joins them.
    for (int32 i = 0; i < engine->GetPlayer(player)->m_Name.GetLength(); ++i)
        if (engine->GetPlayer(player)->m_Name.GetAt(i) != u' ')
            name.push_back(static_cast<char>(engine->GetPlayer(player)->m_Name.GetAt(i)));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Shown(label), name + "|" + woodTons + "|");
    // The cost line: the gold icon, then its amount in the line's colour.
    auto* costs = new CGUIWndLabel("TEXTTAG_PATH_COSTS");
    costs->SetRect(10, 70, 600, 200);
    CGUICore::GetInstance()->GetDesktop()->AddChild(costs);
    costs->SetText(CZQStringW(u"[BUILDING_COSTS 101001]"), true);
    QueueForLayout(costs);
    Frame();
    EXPECT_NE(Shown(costs).find("2000"), std::string::npos) << Shown(costs);
    bool goldIcon = false;
    if (const CProcessedText* processed = texts->GetProcessedText(costs->GetTextElement().GetProcessedTextId()))
        for (const CTextLine* line : processed->m_Lines)
            for (const CTextPart* part : line->m_Parts)
                goldIcon = goldIcon || part->m_IconGUID == 150001;
    EXPECT_TRUE(goldIcon);
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(costs, true);

    // Five tons unloaded into the Kontor from the wood of the player's start
    // ship, which lies at it, through the lock-step command.
    CHandle* kontor = GetHandleByHID(island->GetWarehouseHID(player), World());
    ASSERT_NE(kontor, nullptr);
    const auto framesUntil = [this](int32 frames, const auto& done) {
        for (int32 i = 0; i < frames && !done(); ++i)
            Frame();
        return done();
    };
    CHandle* ship = QuorTest::StartShipAtKontor(*engine, framesUntil);
    ASSERT_NE(ship, nullptr) << "the start ship lies at the Kontor";
    auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    int32 hold = -1;
    for (int32 slot = 0; slot < cargo->GetSlotCount() && hold < 0; ++slot)
        if (cargo->GetSlot(slot).m_productType == 1 && cargo->GetSlot(slot).m_amount >= 6)
            hold = slot;
    ASSERT_GE(hold, 0) << "the start ship carries wood";
    const auto unload = [&](int32 tons) {
        m_Control->PostGameCommand(std::vector<int32>{OBJECTCMD_WAREHOUSE_LOAD, 7, ship->m_ID, island->GetIslandID(),
                                                      kontor->m_ID, -1, -tons, hold, 0});
    };
    unload(5);
    for (int32 i = 0; i < 10 && warehouse->GetStock(1) != wood + 5000; ++i)
        Frame();
    ASSERT_EQ(warehouse->GetStock(1), wood + 5000) << "the unloading command did not run";
    QueueForLayout(label);
    Frame();
    QueueForLayout(label);
    Frame();
    const std::string unloaded = name + "|" + std::to_string((wood + 5000) / 1000) + "|";
    EXPECT_EQ(Shown(label), unloaded);

    // The plain expansion keeps what it does not know.
    CZQStringW plain;
    ASSERT_TRUE(texts->ExpandTags(u"a[NOSUCHTAG 1]b", CTextFormat(), plain));
    EXPECT_EQ(plain, CZQStringW(u"a[NOSUCHTAG 1]b"));

    // While the game state may not be read the label waits in the GUI
    // core's set, and the next step that may read it lays it out.
    // The next ton is unloaded in that time.
    m_Control->m_TextTagProcessor->SetGameStateTest([] { return false; });
    unload(1);
    for (int32 i = 0; i < 10 && warehouse->GetStock(1) != wood + 6000; ++i)
        Frame();
    ASSERT_EQ(warehouse->GetStock(1), wood + 6000) << "the second unloading command did not run";
    QueueForLayout(label);
    CGUICore::GetInstance()->ProcessTextElements();
    EXPECT_EQ(CGUICore::GetInstance()->GetQueuedTextElementCount(), 1);
    // Meanwhile the label shows what the tags gave at the last step.
    EXPECT_EQ(Shown(label), unloaded);
    m_Control->m_TextTagProcessor->SetGameStateTest([this] { return m_Control->IsGameStateReadable(); });
    Frame();
    EXPECT_EQ(CGUICore::GetInstance()->GetQueuedTextElementCount(), 0);
    EXPECT_EQ(Shown(label), name + "|" + std::to_string((wood + 6000) / 1000) + "|");
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
}
// The info bar's ware tags: the level path makes the info bar, and a label
// laid out in the frame's GUI step shows the stock and the reserved tons of
// the ware at an info-bar slot of the current island.
TEST_F(TextTagsInGamePathTest, TextTagsInGameTheInfobarSlotsWareStockAndReservation)
{
    // The set-up's standard warehouse start stocks the Kontor.
    EndControl();
    g_GameCreateParameters = CGameCreateParameters();
    g_GameCreateParameters.SetStartWithWarehouse(1);
    StartControl();
    m_Control->InitTextEngine();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    const int32 player = engine->m_CurPlayerID;
    CInfobarListener* bar = engine->GetInfobar();
    ASSERT_NE(bar, nullptr);
    CIsland* island = World()->GetIsland(engine->m_CurrentIslandID);
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    ASSERT_NE(warehouse, nullptr) << "the level start's current island holds the player's warehouse";
    const std::vector<int32> slots = bar->GetWareSlots(engine->m_CurrentIslandID);
    ASSERT_EQ(slots.size(), 5u);
    // Slot 1 holds the tools; the building materials are active from the start.
    const int32 ware = slots[1];
    ASSERT_EQ(ware, ProductFromName("Tools", 0));
    const int32 stock = warehouse->GetStock(ware);
    ASSERT_GE(stock, 20000) << "the warehouse start's tools";
    const std::string tons = std::to_string(stock / 1000);
    // The reservation as a building placement posts it: island, player, no
    // money or honour, then the goods.
    const auto reserve = [&](int32 kg) {
        m_Control->PostGameCommand(std::vector<int32>{kReserve, 6, island->GetIslandID(), player, 0, 0, ware, kg});
        for (int32 i = 0; i < 10 && warehouse->GetReservedStock(ware) != kg; ++i)
            Frame();
        return warehouse->GetReservedStock(ware) == kg;
    };
    ASSERT_TRUE(reserve(4000));

    auto* label = new CGUIWndLabel("TEXTTAG_INFOBAR_LABEL");
    label->SetRect(10, 10, 600, 60);
    CGUICore::GetInstance()->GetDesktop()->AddChild(label);
    label->SetText(CZQStringW(u"[CURRENT_INFOBAR_WARE_AMOUNT 1]|[CURRENT_INFOBAR_WARE_RESERVED 1]|"
                              u"[CURRENT_INFOBAR_WARE_AMOUNT 5][CURRENT_INFOBAR_WARE_RESERVED -1]"),
                   true);
    QueueForLayout(label);
    Frame();
    // A slot beyond the bar's five shows nothing.
    EXPECT_EQ(Shown(label), tons + "|4|");
    // More reserved than stored: the same number, in the missing colour.
    const int32 over = (stock / 1000 + 3) * 1000;
    ASSERT_TRUE(reserve(over));
    QueueForLayout(label);
    Frame();
    EXPECT_EQ(Shown(label), tons + "|" + std::to_string(over / 1000) + "|");
    m_Control->PostGameCommand(std::vector<int32>{kClearReservation, 2, island->GetIslandID(), player});
    CGUICore::GetInstance()->GetDesktop()->RemoveChild(label, true);
}
} // namespace
