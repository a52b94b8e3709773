// Dragging goods during an active trade with the computer player's Kontor:
// which target a dragged button is over by its template, the visibility
// rules of the tests, the highlight boxes during the drag, and what a drop
// moves in the trade record.

#include "tests/menus/ActiveTradeFixture.h"
#include "tests/menus/MenuWindowSupport.h"
#include "tests/render/TestFolder.h"

#include "gui/definitions/GUIWndTemplate.h"
#include "gui/widgets/GUIWndFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Target = CActiveTradeListener::EDropTarget;

constexpr int32 kWare = QuorTest::kActiveTradeWare;
// The last name is the beginning of "TRADE_WARE_ICON_BUTTON" but no drag source of its own, so the
// template must be matched by its full name.
constexpr const char* kTemplates[] = {"SHIP_CARGO_HOLD_BUTTON_TEMPLATE", "ITEM_BUTTON_TEMPLATE",
                                      "TRADE_WARE_ICON_BUTTON",          "TRADE_ITEM_ICON_BUTTON",
                                      "THIRDPARTY_TRADE_WARE_BUTTON",    "ITEM_THIRDPARTY_BUTTON",
                                      "TRADE_WARE_ICON"};
constexpr const char* kBoxes[] = {"NEUTRALBASE_HIGHLIGHT_BOX", "CSP_WHSE_HIGHLIGHT_BOX", "SHIPMENU_HIGHLIGHT_BOX",
                                  "THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX", "NEUTRALBUILDING_HIGHLIGHT_BOX"};

// Points inside the windows the fixture places.
constexpr POINT kCargoPanel{450, 50};
// With the rectangles from SetUp, this lies in the ship menu's cargo panel (400 to 500 across, 200
// to 300 down), kWarehouseBox lies in the highlight boxes (200 to 300 both ways), and kNowhere is
// outside them all.
constexpr POINT kShipCargo{450, 250};
constexpr POINT kWarehouseBox{250, 250};
constexpr POINT kNowhere{900, 900};
// Takes an index from 0: Hold(1) is (60, 410), inside the second hold button, which spans 50 to 90
// and 400 to 440.
POINT Hold(int32 i) { return POINT{i * 50 + 10, 410}; }

// Lays out the trade windows at known places and opens the trade from the ship. Tests dress a
// button in a template with Dragged, then ask the panel for the target at a point, or run the drag
// and drop and read the trade record. Objects under the mouse are set through the engine's
// m_HoverHID, since they have no window here.
class ActiveTradeDragDropTest : public QuorTest::CActiveTradeFixture
{
protected:
    void SetUp() override
    {
        QuorTest::CActiveTradeFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_Folder = QuorTest::NewTestFolder("quor-activetrade-dragdrop");
        for (const char* name : kTemplates) {
            // The template file is written before its record is registered, so that
            // ApplyTemplateByName finds both the name and the file behind it.
            const fs::path file = m_Folder / (std::string(name) + ".tpl");
            QuorTest::WriteTextFile(file, std::string("<TEMPLATE>\n<ACCESSID>") + name + "</ACCESSID>\n</TEMPLATE>\n");
            auto record = std::make_unique<CGUIWndTemplate>();
            // The copy stops one short of the array, which keeps the last character for the
            // terminating zero.
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, file.string().c_str(), CGUIWndTemplate::kPathSize - 1);
            // The map gets a bare pointer while m_Templates keeps the ownership, so the records
            // must stay alive until TearDown has cleared the map's templates.
            GetGUIElementMap().AddTemplate(name, record.get(), true);
            m_Templates.push_back(std::move(record));
        }
        // The third party window's cargo panel holds the lanes.
        m_Window = Add("THIRDPARTY", CGUIWndFrame::kWidgetType, 400, 0, 200, 200);
        // The panel starts as a child of the desktop, at the same corner as the third party
        // window. The test of hidden parents moves it into that window.
        m_Cargo = Add("THIRDPARTY_CARGO_PANEL", CGUIWndLabel::kWidgetType, 400, 0, 100, 100);
        Add("OBJECTMENU_SHIP", CGUIWndFrame::kWidgetType, 0, 0, 10, 10);
        Add("SHIP_CARGO_PANEL", CGUIWndLabel::kWidgetType, 400, 200, 100, 100);
        // The ship menu starts shown and the computer player's menu hidden; this pair decides
        // where a lane's button can be dropped.
        Add("OBJECTMENU_CSP_WAREHOUSE", CGUIWndFrame::kWidgetType, 0, 0, 10, 10)->SetVisible(false, false, true);
        for (const char* box : kBoxes)
            Add(box, CGUIWndLabel::kWidgetType, 200, 200, 100, 100)->SetVisible(false, false, true);
        // A hold and an item button share each place, with the item button hidden, so only the
        // hold counts there. Button names count from 1 and slots from 0:
        // "SHIP_ACTIVETRADE_HOLD_BUTTON2" is slot 1, at x = 50.
        for (int32 i = 0; i < 6; ++i) {
            Add(("SHIP_ACTIVETRADE_HOLD_BUTTON" + std::to_string(i + 1)).c_str(), CGUIWndButton::kWidgetType,
                i * 50, 400, 40, 40);
            Add(("SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON" + std::to_string(i + 1)).c_str(), CGUIWndButton::kWidgetType,
                i * 50, 400, 40, 40)
                ->SetVisible(false, false, true);
        }
        // The lane buttons all lie on one spot, as they are only dragged from and never aimed at.
        for (int32 k = 1; k <= 4; ++k)
            Add(("THIRDPARTY_TRADE_HOLD_BUTTON" + std::to_string(k)).c_str(), CGUIWndButton::kWidgetType, 0, 600,
                40, 40);
        Add("CSP_WHSEMENU_WARE_ICONBUTTON1", CGUIWndButton::kWidgetType, 0, 700, 40, 40);
        GiveSlot(kWare, -1, 25);
        // The second slot gets 20 t of the same ware that the first holds 30 t of, so that the two
        // can be merged. The cargo is set before the trade opens, because the tests expect it in
        // the trade record.
        m_Transport->SetSlot(1, kWare, 20, false, 0);
        OpenFromShip();
        ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    }
    void TearDown() override
    {
        // The hover is the engine's state, not the panel's, so it is set back to "nothing" before
        // the base fixture takes the objects down.
        m_Engine->m_HoverHID = -1;
        // Has to run while m_Templates still owns the records the map points to.
        GetGUIElementMap().ClearTemplates();
        QuorTest::CActiveTradeFixture::TearDown();
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // can't be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    // Takes a size, while SetRect wants the edges: (50, 400, 40, 40) becomes 50, 400, 90, 440.
    CGUIWnd* Add(const char* name, int32 type, int32 left, int32 top, int32 width, int32 height)
    {
        CGUIWnd* window = QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {name, type});
        window->SetRect(left, top, left + width, top + height);
        return window;
    }
    // The template is applied anew on each call, so one button can stand for several kinds of drag
    // source. The button must exist already, and it is shown again in case a test or the panel hid
    // it.
    CGUIWndButton* Dragged(const char* name, const char* templateName)
    {
        auto* button = QuorTest::MenuWindow<CGUIWndButton>(name);
        button->ApplyTemplateByName(templateName);
        button->SetVisible(true);
        return button;
    }
    // Only asks for the target and moves no goods, but the panel may note the hold it found in
    // m_DropSlot.
    int32 Find(const char* name, const char* templateName, const POINT& point)
    {
        return m_Panel->FindDropTarget(Dragged(name, templateName), point);
    }
    static bool Shown(const char* name) { return QuorTest::MenuWindowShown(name); }

    fs::path m_Folder;
    // Owns the records registered in the element map.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
    CGUIWnd* m_Window = nullptr;
    CGUIWnd* m_Cargo = nullptr;
};

TEST_F(ActiveTradeDragDropTest, TheTargetFollowsTheDraggedButtonsTemplateAndThePlace)
{
    struct Case
    {
        const char* what;
        const char* source;
        const char* templateName;
        POINT point;
        int32 hover;  // 1 the Kontor, 2 the ship, 0 nothing
        int32 expected;
    } cases[] = {
        {"a hold over the cargo panel", "SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE",
         kCargoPanel, 0, Target::kDropLanes},
        {"an item over the cargo panel", "SHIP_ACTIVETRADE_HOLD_BUTTON1", "ITEM_BUTTON_TEMPLATE", kCargoPanel, 0,
         Target::kDropLanes},
        {"a hold over the partner in reach (no third party object)", "SHIP_ACTIVETRADE_HOLD_BUTTON1",
         "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", kNowhere, 1, Target::kDropComputerWarehouse},
        {"a hold over another hold", "SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", Hold(1), 0,
         Target::kDropOtherHold},
        {"a hold over nothing", "SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", kNowhere, 0,
         Target::kDropNone},
        {"an offer over the cargo panel", "CSP_WHSEMENU_WARE_ICONBUTTON1", "TRADE_WARE_ICON_BUTTON", kCargoPanel, 0,
         Target::kDropLanes},
        {"an offer over the Kontor, no ship", "CSP_WHSEMENU_WARE_ICONBUTTON1",
         "TRADE_ITEM_ICON_BUTTON", kNowhere, 1, Target::kDropNone},
        {"a lane over the ship menu's cargo", "THIRDPARTY_TRADE_HOLD_BUTTON1", "THIRDPARTY_TRADE_WARE_BUTTON",
         kShipCargo, 0, Target::kDropShipCargo},
        {"a lane over the target ship itself", "THIRDPARTY_TRADE_HOLD_BUTTON1", "ITEM_THIRDPARTY_BUTTON", kNowhere, 2,
         Target::kDropShipCargo},
        {"a lane over nothing", "THIRDPARTY_TRADE_HOLD_BUTTON1", "THIRDPARTY_TRADE_WARE_BUTTON", kNowhere, 0,
         Target::kDropNone},
        {"another template", "SHIP_ACTIVETRADE_HOLD_BUTTON1", "TRADE_WARE_ICON", kCargoPanel, 0, Target::kDropNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each row, also to -1, so that no row inherits the object hovered in the one
        // before.
        m_Engine->m_HoverHID = c.hover == 1 ? m_Kontor->m_ID : (c.hover == 2 ? m_Ship->m_ID : -1);
        EXPECT_EQ(Find(c.source, c.templateName, c.point), c.expected);
    }
    // The other hold's index is kept for the drop.
    Find("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", Hold(1));
    // The index counts from 0, so the button named 2 gives slot 1.
    EXPECT_EQ(m_Panel->m_DropSlot, 1);
}

TEST_F(ActiveTradeDragDropTest, AnOfferOverTheShipLyingAtTheSelectedKontorGoesToTheShip)
{
    // In the table the ship was selected. Here the Kontor is, and the ship under the mouse becomes
    // a target for its offer although the point is over no window.
    Select(m_Kontor);
    m_Engine->m_HoverHID = m_Ship->m_ID;
    EXPECT_EQ(Find("CSP_WHSEMENU_WARE_ICONBUTTON1", "TRADE_WARE_ICON_BUTTON", kNowhere), Target::kDropShipCargo);
    // With the computer player's menu shown the lane tests its box first.
    GetGUIElementMap().FindWnd("OBJECTMENU_CSP_WAREHOUSE")->SetVisible(true, false, true);
    // All the highlight boxes cover the same square, so the point alone can't tell them apart;
    // which menu is shown must decide. With no object hovered, the box is the only thing left to
    // hit.
    GetGUIElementMap().FindWnd("OBJECTMENU_SHIP")->SetVisible(false, false, true);
    m_Engine->m_HoverHID = -1;
    EXPECT_EQ(Find("THIRDPARTY_TRADE_HOLD_BUTTON1", "THIRDPARTY_TRADE_WARE_BUTTON", kWarehouseBox),
              Target::kDropComputerWarehouse);
}

TEST_F(ActiveTradeDragDropTest, HoldsAndTheCargoPanelCountOnlyWithTheirParentsShown)
{
    // The cargo panel of a hidden third party window is no target.
    m_GUI.GetDesktop()->RemoveChild(m_Cargo, false);
    m_Window->AddChild(m_Cargo);
    // The rectangle is now relative to the window at (400, 0), so the panel stays at the same
    // place on the screen and kCargoPanel still hits it.
    m_Cargo->SetRect(0, 0, 100, 100);
    // Checks that the move to the new parent kept the target, so that the later miss can only come
    // from hiding the window.
    EXPECT_EQ(Find("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", kCargoPanel), Target::kDropLanes);
    m_Window->SetVisible(false, false, true);
    // The panel's own flag is still set, which shows that the target test has to look at the
    // parents too.
    EXPECT_TRUE(m_Cargo->IsVisible(false));
    EXPECT_EQ(Find("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", kCargoPanel), Target::kDropNone);
    // A hidden hold is none either.
    GetGUIElementMap().FindWnd("SHIP_ACTIVETRADE_HOLD_BUTTON2")->SetVisible(false, false, true);
    // The point is still inside the button's rectangle; being hidden is what rules it out.
    EXPECT_EQ(Find("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE", Hold(1)), Target::kDropNone);
}

TEST_F(ActiveTradeDragDropTest, TheDragLightsTheLanesBoxOnlyOverTheCargoPanel)
{
    CGUIWndButton* hold = Dragged("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE");
    m_Panel->OnDragOver(hold, kCargoPanel);
    // Checks every box, not just the lit one, so a box lit by mistake is found as well.
    for (const char* box : kBoxes) {
        SCOPED_TRACE(box);
        EXPECT_EQ(Shown(box), std::string(box) == "THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX");
    }
    // Over another hold no box is lit.
    m_Panel->OnDragOver(hold, Hold(1));
    // Moving on to a target without a box must put out the box lit before.
    for (const char* box : kBoxes)
        EXPECT_FALSE(Shown(box)) << box;
    m_Panel->OnDragOver(hold, kCargoPanel);
    EXPECT_TRUE(Shown("THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX"));
    // Leaving for no target at all is a separate case from changing to another one, so the box is
    // lit again first.
    m_Panel->OnDragOver(hold, kNowhere);
    EXPECT_FALSE(Shown("THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX"));
}

// Follows the record through three drops. The holds start with 30 and 20 t, one load goes into a
// lane (20 and 20, lane 10), comes back (30 and 20), and then the second hold is merged into the
// first.
TEST_F(ActiveTradeDragDropTest, DropsMoveOneLoadIntoALaneBackToTheHoldAndMergeHolds)
{
    CGUIWndButton* hold = Dragged("SHIP_ACTIVETRADE_HOLD_BUTTON1", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE");
    m_Panel->OnDragOver(hold, kCargoPanel);
    EXPECT_EQ(m_Panel->OnDrop(hold, kCargoPanel), 0);
    EXPECT_FALSE(Shown("THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX")) << "a drop hides the boxes";
    EXPECT_EQ(Record().GetSellLane(0).m_Ware, kWare);
    // A drop on the lanes moves one load of 10 t, not the hold's whole 30.
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 10);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 20);
    // The lane's button dropped on the ship menu's cargo brings the load back.
    CGUIWndButton* lane = Dragged("THIRDPARTY_TRADE_HOLD_BUTTON1", "THIRDPARTY_TRADE_WARE_BUTTON");
    // No OnDragOver came before this drop, so OnDrop must work out the target from the button and
    // the point itself.
    EXPECT_EQ(m_Panel->OnDrop(lane, kShipCargo), 0);
    EXPECT_EQ(Record().GetSellLane(0).m_Amount, 0);
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
    // The second hold dropped on the first: both hold the ware, what fits moves.
    CGUIWndButton* second = Dragged("SHIP_ACTIVETRADE_HOLD_BUTTON2", "SHIP_CARGO_HOLD_BUTTON_TEMPLATE");
    EXPECT_EQ(m_Panel->OnDrop(second, Hold(0)), 0);
    const int32 capacity = Record().GetSlotCapacity();
    // The 30 and 20 t make 50. With a capacity of 40 the first hold would end with 40 and the
    // second keep 10; from 50 upwards the second is emptied.
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, std::min(50, capacity));
    EXPECT_EQ(Record().GetShipSlot(1).m_Amount, 50 - std::min(50, capacity));
    // Nothing moves in the game until the trade runs.
    EXPECT_EQ(m_Transport->GetSlot(0).m_amount, 30);
    EXPECT_TRUE(QuorTest::CommandsWithID(Commands(), 0x50000015).empty());
}
} // namespace

namespace
{
// A neutral building's offer uses the same template as the Kontor's, so the template alone would
// let it through. The drop has to refuse it by something else, and neither lanes nor holds may
// change.
TEST_F(ActiveTradeDragDropTest, ANeutralBuildingsOfferDroppedOnTheLanesWithTheShipSelectedMovesNothing)
{
    Add("NEUTRALBUILDING_WARE_ICONBUTTON1", CGUIWndButton::kWidgetType, 0, 800, 40, 40);
    CGUIWndButton* offer = Dragged("NEUTRALBUILDING_WARE_ICONBUTTON1", "TRADE_WARE_ICON_BUTTON");
    // The button carries the icon of a ware the Kontor does offer, so an unknown ware can't be the
    // reason that nothing moves.
    offer->SetIconGUID(GetWareGUID(kWare), false);
    // The lanes are still reported as the target, so it is the drop and not the target search that
    // is tested here.
    ASSERT_EQ(m_Panel->FindDropTarget(offer, kCargoPanel), Target::kDropLanes);
    m_Panel->OnDrop(offer, kCargoPanel);
    // Both sides of each lane are checked, since a wrongly accepted offer could end up as a sale
    // or as a purchase.
    for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i) {
        EXPECT_EQ(Record().GetSellLane(i).m_Amount, 0) << i;
        EXPECT_EQ(Record().GetBuyLane(i).m_Amount, 0) << i;
    }
    EXPECT_EQ(Record().GetShipSlot(0).m_Amount, 30);
}
} // namespace
