// The ship menu's drop listener over a game on the bundled map: the
// situation codes of dragged hold, item, socket and warehouse buttons over
// the menus' panels and the partners in reach, the commands and messages of
// the drops, and the drop targets' highlights in the world.

#include "tests/menus/ShipMenuFixture.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/CheckSumCounter.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/PropertyShip.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// SetUp writes a small .tpl file for each name and registers it, so that ApplyTemplateByName and
// GetElementId can find it. A test that drags a button with a further template has to add its name
// here.
constexpr const char* kTemplates[] = {"ITEM_BUTTON_DROP_TEMPLATE",
                                      "ITEM_BUTTON_TEMPLATE",
                                      "ITEM_SHIP_SOCKET_TEMPLATE",
                                      "ITEM_BUTTON_TRADECURSOR_TEMPLATE",
                                      "SHIP_CARGO_HOLD_BUTTON_TEMPLATE",
                                      "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE",
                                      "SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE",
                                      "WAREHOUSE_WARE_PANEL_LOAD",
                                      "ITEM_WAREHOUSE_BUTTON",
                                      "ITEM_WAREHOUSE_DRAGDROP_BUTTON",
                                      "WAREHOUSE_WARE_PANEL_DEFAULT",
                                      "WAREHOUSE_WARE_PANEL_DEFAULT_TRADECURSOR",
                                      "ITEM_WAREHOUSE_SOCKET_TEMPLATE",
                                      "TRADE_WARE_ICON",
                                      "TRADE_ITEM_ICON"};
// The ware's index, as the slots and the trade message use it. Buttons carry the GUID instead,
// which WareGUID derives from this index.
constexpr int32 kWare = 1;
// The render flag bit that marks an object in the world as a lit drop target.
constexpr int32 kHighlight = 0x20000000;

// Points inside the windows the test places.
constexpr POINT kSocket2{60, 10};
// The panel points must stay inside the rectangles SetUp places: this one lies in 200 to 300
// across and 0 to 100 down.
constexpr POINT kWaresPanel{250, 50};
constexpr POINT kHoldPanel{50, 250};
constexpr POINT kCargoPanel{450, 50};
// Outside every rectangle that SetUp places, so a drop here is decided by the object in
// m_HoverHID.
constexpr POINT kNowhere{900, 900};
// Takes the index from 0. Hold(4) is {210, 410}, which lies in the fifth icon, placed from 200 to
// 240 across and from 400 to 440 down.
POINT Hold(int32 i) { return POINT{i * 50 + 10, 410}; }

// Stands for the menus the drops post to: records "event|parameters".
class CRecordingMenu : public CGUIListener
{
public:
    // Keeps a reference to the vector and registers itself with the GUI core, so both must outlive
    // this object.
    CRecordingMenu(int32 menu, std::vector<std::string>& into) : CGUIListener(MenuNumbers::MenuID(menu)), m_Into(into)
    {
        CGUICore::GetInstance()->RegisterListener(this);
    }
    // Without this the core would keep a pointer to a destroyed listener.
    ~CRecordingMenu() override { CGUICore::GetInstance()->UnregisterListener(this); }
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Into.push_back(message.m_EventName + "|" + message.m_Parameters);
        return 1;
    }

private:
    std::vector<std::string>& m_Into;
};

// Adds to the ship menu fixture what a drop needs: templates that tell the sides apart, placed
// windows, and two recording listeners for the messages. The tests set the engine's m_HoverHID and
// m_TradeFlag and the ship's reach lists directly, then call the menu's drag methods themselves.
class ShipMenuDragDropTest : public QuorTest::ShipMenuTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since it creates the windows, the menu, the ship and the Kontor
        // used below.
        QuorTest::ShipMenuTest::SetUp();
        m_Folder = QuorTest::NewTestFolder("quor-ship-dragdrop");
        for (const char* name : kTemplates) {
            const fs::path file = m_Folder / (std::string(name) + ".tpl");
            QuorTest::WriteTextFile(file, std::string("<TEMPLATE>\n<ACCESSID>") + name + "</ACCESSID>\n</TEMPLATE>\n");
            auto record = std::make_unique<CGUIWndTemplate>();
            std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, file.string().c_str(), CGUIWndTemplate::kPathSize - 1);
            GetGUIElementMap().AddTemplate(name, record.get(), true);
            // The element map was given the bare pointer, so the record must stay alive. Moving
            // the unique_ptr leaves the record at the same address.
            m_Templates.push_back(std::move(record));
        }
        m_GUI.RegisterEvent("INITIALISE_TRANSFER_POPUP", MenuNumbers::MenuID(MenuNumbers::kPopupTransferAmount) + 2, false);
        m_GUI.RegisterEvent("DIRECT_TRADE", MenuNumbers::MenuID(MenuNumbers::kActiveTrade) + 1, false);
        // The listeners register under the menus whose ids the two events above are built on, and
        // both write into the same list, in the order of delivery.
        m_Popup = std::make_unique<CRecordingMenu>(MenuNumbers::kPopupTransferAmount, m_Delivered);
        m_Trade = std::make_unique<CRecordingMenu>(MenuNumbers::kActiveTrade, m_Delivered);
        // The warehouse menu's two windows the drop listener looks at.
        AddWindow({"OBJECTMENU_WAREHOUSE", CGUIWndFrame::kWidgetType});
        AddWindow({"WAREHOUSEMENU_WARES_PANEL", CGUIWndLabel::kWidgetType});
        AddWindow({"WAREHOUSEMENU_HIGHLIGHT_BOX", CGUIWndLabel::kWidgetType});
        AddWindow({"WHSE_WARE_LOADBTN1", CGUIWndButton::kWidgetType});
        Place("ITEM_SOCKET1", 0, 0);
        Place("ITEM_SOCKET2", 50, 0);
        Place("WAREHOUSEMENU_WARES_PANEL", 200, 0, 100, 100);
        Place("SHIP_CARGO_HOLD_PANEL", 0, 200, 100, 100);
        Place("SHIP_CARGO_PANEL", 400, 0, 100, 100);
        for (int32 i = 0; i < 6; ++i) {
            // The icon and the item button of a hold share one rectangle, so Hold(i) hits either
            // of them. Names count from 1, indices from 0.
            Place(("SHIP_CARGO_ICON" + std::to_string(i + 1)).c_str(), i * 50, 400);
            Place(("SHIP_CARGO_HOLD_ITEM_BUTTON" + std::to_string(i + 1)).c_str(), i * 50, 400);
        }
        Get<CGUIWndCardLayout>("SHIP_ITEM_CARDLAYOUT")->SetCurrentCard("SHIP_CARGO_ITEM_HOLD_PANEL");
        Select(m_Ship);
        // Puts the Kontor in the ship's reach. Tests that need another partner replace the list.
        LieAtKontor();
        // The first two holds carry the same ware, 30 and 20 units; SHIP_CARGO_ICON2 shows the
        // second.
        m_Transport->SetSlot(0, kWare, 30, false, 0);
        m_Transport->SetSlot(1, kWare, 20, false, 0);
    }
    void TearDown() override
    {
        // The tests write these two engine values directly, so they are put back before the menu
        // and the engine are taken down.
        m_Engine->m_HoverHID = -1;
        m_Engine->m_TradeFlag = 0;
        // The menu and both recorders go while the GUI still stands, because a recorder
        // unregisters itself from the core when it is destroyed.
        m_Menu.reset();
        m_Popup.reset();
        m_Trade.reset();
        // The map lets go of its template pointers here, while the records in m_Templates are
        // still alive.
        GetGUIElementMap().ClearTemplates();
        std::error_code ignored;
        // With an error_code remove_all reports a failure there instead of throwing, so the base's
        // TearDown still runs.
        fs::remove_all(m_Folder, ignored);
        QuorTest::ShipMenuTest::TearDown();
    }
    // SetRect wants the right and bottom edges, hence the sums. The default size of 40 leaves a
    // gap of 10 between windows placed 50 apart.
    void Place(const char* name, int32 left, int32 top, int32 width = 40, int32 height = 40)
    {
        CGUIWnd* window = GetGUIElementMap().FindWnd(name);
        ASSERT_NE(window, nullptr) << name;
        window->SetRect(left, top, left + width, top + height);
    }
    // Makes a button look as it does when dragged: its template tells which side it comes from,
    // its icon which ware it carries. The name matters as well: a drop of SHIP_CARGO_ICON2 is
    // expected to send hold index 1.
    CGUIWndButton* Dragged(const char* name, const char* templateName, int32 icon)
    {
        CGUIWndButton* button = Get<CGUIWndButton>(name);
        button->ApplyTemplateByName(templateName);
        button->SetIconGUID(icon, false);
        button->SetVisible(true);
        button->SetEnabled(true);
        return button;
    }
    int32 Code(CGUIWndButton* button, const POINT& point) { return m_Menu->ClassifyDrop(button, point); }
    // The messages delivered so far.
    std::vector<std::string>& Messages()
    {
        // Posted messages wait in a queue until this call delivers them. The list keeps growing
        // through a test, so the tests look at its last entry or compare its size.
        m_GUI.ProcessGUIListenerMessages();
        return m_Delivered;
    }
    CPropertyShip* Ship() { return ShipOf(m_Ship); }
    // Gives -1 for a null object or one without a mesh. As -1 has every bit set, it would pass for
    // a highlight, so a test that looks for the bit should first make sure that the object has a
    // mesh.
    int32 Flags(CHandle* object)
    {
        auto* mesh = object ? dynamic_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
        return mesh ? mesh->GetRenderFlags() : -1;
    }
    int32 WareGUID() const { return GetWareGUID(kWare); }

    // Declared before the two recorders that refer to it, so it is destroyed after them.
    std::vector<std::string> m_Delivered;
    std::unique_ptr<CRecordingMenu> m_Popup;
    std::unique_ptr<CRecordingMenu> m_Trade;
    fs::path m_Folder;
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
};

TEST_F(ShipMenuDragDropTest, TheTemplatesTellTheShipSideFromTheWarehouseSide)
{
    struct SCase {
        const char* name;
        bool ship;
        bool warehouse;
    };
    const SCase cases[] = {{"ITEM_SHIP_SOCKET_TEMPLATE", true, false},
                           {"SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE", true, false},
                           {"WAREHOUSE_WARE_PANEL_LOAD", false, true},
                           {"TRADE_ITEM_ICON", false, true}};
    for (const SCase& c : cases) {
        bool ship = false;
        bool warehouse = false;
        CShipmenuListener::ClassifyDragTemplate(GetGUIElementMap().GetElementId(c.name), ship, warehouse);
        EXPECT_EQ(ship, c.ship) << c.name;
        EXPECT_EQ(warehouse, c.warehouse) << c.name;
    }
    // Both start as true, so the call has to write false to each of them.
    bool ship = true;
    bool warehouse = true;
    CShipmenuListener::ClassifyDragTemplate(-1, ship, warehouse);
    EXPECT_FALSE(ship || warehouse) << "a button without template is nobody's";
}

TEST_F(ShipMenuDragDropTest, TheSituationFollowsTheButtonAndWhatItIsOver)
{
    CHandle* foreign = Object(Warehouse(2, 1));
    CHandle* other = MakeNear(kShip, 0, m_Kontor->m_ID, 3, 3);
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(other, nullptr);
    CGUIWndButton* item = Dragged("SHIP_CARGO_HOLD_ITEM_BUTTON3", "ITEM_BUTTON_DROP_TEMPLATE", WareGUID());
    CGUIWndButton* socket = Dragged("ITEM_SOCKET1", "ITEM_SHIP_SOCKET_TEMPLATE", WareGUID());
    CGUIWndButton* cargo = Dragged("SHIP_CARGO_ICON2", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE", WareGUID());
    CGUIWndButton* goods = Dragged("WHSE_WARE_LOADBTN1", "WAREHOUSE_WARE_PANEL_LOAD", WareGUID());
    // Stands for the object in the world under the pointer; -1 means none.
    const auto hover = [&](CHandle* object) { m_Engine->m_HoverHID = object ? object->m_ID : -1; };

    hover(nullptr);
    EXPECT_EQ(Code(item, kSocket2), 1) << "an item over a socket whose background shows";
    m_Engine->m_TradeFlag = 1;
    // Only code 1 is ruled out here; which code comes instead is left open.
    EXPECT_NE(Code(item, kSocket2), 1) << "a running trade takes no socket drop";
    m_Engine->m_TradeFlag = 0;
    Get<CGUIWndLabel>("ITEM_SOCKET_BACK2")->SetVisible(false);
    EXPECT_EQ(Code(item, kSocket2), 0) << "a hidden socket takes nothing";
    // The same panel type can give different codes: what counts is the pair of the button's side
    // and the place it is over.
    EXPECT_EQ(Code(socket, kHoldPanel), 2);
    EXPECT_EQ(Code(item, kWaresPanel), 3);
    EXPECT_EQ(Code(cargo, kWaresPanel), 4);
    // Both windows hang directly on the desktop, so hiding the frame does not hide the panel. Code
    // 0 therefore needs the listener to look at the menu itself. The frame stays hidden from here
    // on, and the later codes 3 and 4 come from the hovered object alone.
    Get<CGUIWndFrame>("OBJECTMENU_WAREHOUSE")->SetVisible(false);
    EXPECT_EQ(Code(cargo, kWaresPanel), 0) << "the wares panel counts only while its menu shows";
    EXPECT_EQ(Code(goods, kCargoPanel), 5);
    EXPECT_EQ(Code(cargo, Hold(4)), 13);
    // The slot counts from 0, so 4 is the hold of SHIP_CARGO_ICON5.
    EXPECT_EQ(m_Menu->m_DropTargetSlot, 4);
    EXPECT_EQ(Code(goods, kNowhere), 0);

    // Over the objects in reach under the pointer.
    hover(m_Kontor);
    // The Kontor gives the same codes as its wares panel did, 3 for an item and 4 for cargo, and
    // also names itself as the target.
    EXPECT_EQ(Code(item, kNowhere), 3);
    EXPECT_EQ(m_Menu->m_DropTargetHID, m_Kontor->m_ID);
    EXPECT_EQ(Code(cargo, kNowhere), 4);
    Ship()->m_TradePartners = {foreign->m_ID};
    hover(foreign);
    EXPECT_EQ(Code(item, kNowhere), 8);
    EXPECT_EQ(Code(cargo, kNowhere), 9);
    // The warehouse is now in both lists. The second one wins: instead of 8 and 9 both buttons
    // give 10.
    Ship()->m_PlaguePartners = {foreign->m_ID};
    EXPECT_EQ(Code(item, kNowhere), 10);
    EXPECT_EQ(Code(cargo, kNowhere), 10);
    // The earlier lists still hold the foreign warehouse, but the pointer is over the other ship,
    // so they play no part in codes 11 and 12.
    Ship()->m_OwnShipsInRange = {other->m_ID};
    hover(other);
    EXPECT_EQ(Code(item, kNowhere), 11);
    EXPECT_EQ(Code(cargo, kNowhere), 12);
    EXPECT_EQ(m_Menu->m_DropTargetHID, other->m_ID);
    // Warehouse goods over the ship under the pointer.
    hover(m_Ship);
    EXPECT_EQ(Code(goods, kNowhere), 5);
    // The ship under the pointer is no longer the selected object. What counts now is whether its
    // partner list names the selected Kontor.
    Select(m_Kontor);
    Ship()->m_TradePartners = {m_Kontor->m_ID};
    EXPECT_EQ(Code(goods, kNowhere), 5) << "from the Kontor onto a ship that lies at it";
    // The ship has a partner, but not the selected Kontor, so the goods cannot go aboard.
    Ship()->m_TradePartners = {foreign->m_ID};
    EXPECT_EQ(Code(goods, kNowhere), 0);
}

TEST_F(ShipMenuDragDropTest, DropsPostTheirCommandsAndMessages)
{
    CGUIWndButton* cargo = Dragged("SHIP_CARGO_ICON2", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE", WareGUID());
    // Hold 2 onto hold 5 of the same ship.
    EXPECT_EQ(m_Menu->OnDrop(cargo, Hold(4)), 0);
    ASSERT_EQ(Commands().size(), 1u);
    // The dragged icon 2 is index 1 and Hold(4) is index 4. Command puts the argument count in
    // between, so the whole record is the id, 3, the ship, 1 and 4.
    EXPECT_EQ(Commands().back(), Command(OBJECTCMD_MERGE_SLOTS, {m_Ship->m_ID, 1, 4}));

    // Cargo onto the own Kontor in reach: the popup unloads (kind 1); onto a
    // warehouse of another player it trades (kind 4).
    m_Engine->m_HoverHID = m_Kontor->m_ID;
    EXPECT_EQ(m_Menu->OnDrop(cargo, kNowhere), 0);
    ASSERT_FALSE(Messages().empty());
    // The fields are the popup's kind, the dragged button, its hold index and the target object.
    EXPECT_EQ(Messages().back(), "INITIALISE_TRANSFER_POPUP|1; SHIP_CARGO_ICON2; 1; " + std::to_string(m_Kontor->m_ID));
    // The target found for this drop must not linger, or it could reach the next one.
    EXPECT_EQ(m_Menu->m_DropTargetHID, -1);
    CHandle* foreign = Object(Warehouse(2, 1));
    Ship()->m_TradePartners = {foreign->m_ID};
    m_Engine->m_HoverHID = foreign->m_ID;
    EXPECT_EQ(m_Menu->OnDrop(cargo, kNowhere), 0);
    EXPECT_EQ(Messages().back(), "INITIALISE_TRANSFER_POPUP|4; SHIP_CARGO_ICON2; 1; " + std::to_string(foreign->m_ID));

    // A ware from the warehouse menu onto the ship menu's cargo panel opens the load popup.
    m_Engine->m_HoverHID = -1;
    CGUIWndButton* goods = Dragged("WHSE_WARE_LOADBTN1", "WAREHOUSE_WARE_PANEL_LOAD", WareGUID());
    EXPECT_EQ(m_Menu->OnDrop(goods, kCargoPanel), 0);
    // The panel names neither a hold nor an object, hence -1 in both places.
    EXPECT_EQ(Messages().back(), "INITIALISE_TRANSFER_POPUP|0; WHSE_WARE_LOADBTN1; -1; -1");

    // Nothing under the drop: not taken, nothing sent.
    const size_t before = Messages().size();
    // OnDrop returns 1 for a drop it does not take, and 0 for one it takes. A null button counts
    // as not taken.
    EXPECT_EQ(m_Menu->OnDrop(cargo, kNowhere), 1);
    EXPECT_EQ(m_Menu->OnDrop(nullptr, kNowhere), 1);
    EXPECT_EQ(Messages().size(), before);
    EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(ShipMenuDragDropTest, AnItemOverAThirdPartyTradesDirectlyAndABarredPartnerOnlyTellsSo)
{
    const std::set<int32>& posts = World()->GetThirdPartyObjects();
    CHandle* post = nullptr;
    // Takes the first listed object that still exists and has the third-party property. If the map
    // offers none, the direct trade is skipped and the rest of the test still runs.
    for (const int32 hid : posts)
        if (!post && Object(hid) && Object(hid)->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
            post = Object(hid);
    CGUIWndButton* item = Dragged("SHIP_CARGO_HOLD_ITEM_BUTTON3", "ITEM_BUTTON_DROP_TEMPLATE", WareGUID());
    if (post) {
        Ship()->m_TradePartners = {post->m_ID};
        m_Engine->m_HoverHID = post->m_ID;
        EXPECT_EQ(m_Menu->ClassifyDrop(item, kNowhere), 6);
        EXPECT_EQ(m_Menu->OnDrop(item, kNowhere), 0);
        // A ware on the button goes by its index, hold 3 (index 2), no socket.
        EXPECT_EQ(Messages().back(), "DIRECT_TRADE|152522; " + std::to_string(m_Ship->m_ID) + "; " +
                                         std::to_string(post->m_ID) + "; 1; -1; 2; 0;");
    }
    // A partner the ship may not deal with: the floating message, no drag look.
    CHandle* foreign = Object(Warehouse(2, 1));
    Ship()->m_TradePartners = {foreign->m_ID};
    Ship()->m_PlaguePartners = {foreign->m_ID};
    m_Engine->m_HoverHID = foreign->m_ID;
    // Gives the button a known look, so an unwanted change to "dnd_hold_ani" would show.
    item->SetStateName("dnd_hold");
    m_Menu->OnDragOver(item, kNowhere);
    EXPECT_STREQ(item->GetSettings().m_MousePointer, "dnd_hold");
    const size_t before = Messages().size();
    // The drop counts as taken although neither a message to the recorders nor a command follows.
    EXPECT_EQ(m_Menu->OnDrop(item, kNowhere), 0);
    EXPECT_EQ(Messages().size(), before);
    EXPECT_TRUE(Commands().empty());
    // An allowed target gets the hold look.
    Ship()->m_PlaguePartners.clear();
    // The partner must be out of the second list and in the first before the drag may change its
    // look.
    Ship()->m_TradePartners = {m_Kontor->m_ID};
    m_Engine->m_HoverHID = m_Kontor->m_ID;
    CGUIWndButton* cargo = Dragged("SHIP_CARGO_ICON2", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE", WareGUID());
    m_Menu->OnDragOver(cargo, kNowhere);
    EXPECT_STREQ(cargo->GetSettings().m_MousePointer, "dnd_hold_ani");
}

TEST_F(ShipMenuDragDropTest, TheDropTargetsLightUpDuringTheDragAndGoDarkAfterIt)
{
    CHandle* other = MakeNear(kShip, 0, m_Kontor->m_ID, 3, 3);
    ASSERT_NE(other, nullptr);
    Ship()->m_OwnShipsInRange = {other->m_ID};
    // Needed for the checks below, as a value of -1 would pass as lit.
    ASSERT_NE(Flags(m_Kontor), -1) << "the Kontor has a model";
    const int32 checksum = m_Engine->GetCheckSumCounter().GetValue();
    CGUIWndButton* cargo = Dragged("SHIP_CARGO_ICON2", "SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE", WareGUID());
    m_Engine->m_HoverHID = m_Kontor->m_ID;
    m_Menu->OnDragOver(cargo, kNowhere);
    EXPECT_NE(Flags(m_Kontor) & kHighlight, 0) << "the partner the ship lies at";
    EXPECT_NE(Flags(other) & kHighlight, 0) << "the own ship in reach";
    EXPECT_EQ(Flags(m_Kontor) & 0x10001000, 0);
    // Cargo from the ship lights the box on the warehouse side and leaves the ship's own box dark.
    EXPECT_TRUE(Shown("WAREHOUSEMENU_HIGHLIGHT_BOX"));
    EXPECT_FALSE(Shown("SHIPMENU_HIGHLIGHT_BOX"));
    EXPECT_EQ(m_Engine->GetCheckSumCounter().GetValue(), checksum) << "highlights are no game state";
    // The drag ends on nothing: every highlight goes.
    EXPECT_EQ(m_Menu->OnDrop(cargo, POINT{900, 900}), 0) << "still over the Kontor in the world";
    m_Engine->m_HoverHID = -1;
    // Drags once more after the drop that was taken, so that the clearing is also tried on a drop
    // that is refused.
    m_Menu->OnDragOver(cargo, kNowhere);
    EXPECT_EQ(m_Menu->OnDrop(cargo, kNowhere), 1);
    EXPECT_EQ(Flags(m_Kontor) & kHighlight, 0);
    EXPECT_EQ(Flags(other) & kHighlight, 0);
    EXPECT_FALSE(Shown("WAREHOUSEMENU_HIGHLIGHT_BOX"));
    // The menu's own records must be empty too, not only the flags of the objects.
    EXPECT_EQ(m_Menu->m_HighlightedPartnerHID, -1);
    EXPECT_TRUE(m_Menu->m_HighlightedObjects.empty());
    EXPECT_EQ(m_Menu->m_TransferRadiusAreaID, -1);

    // During a trade nothing lights up.
    m_Engine->m_TradeFlag = 1;
    m_Engine->m_HoverHID = m_Kontor->m_ID;
    m_Menu->OnDragOver(cargo, kNowhere);
    EXPECT_EQ(Flags(m_Kontor) & kHighlight, 0);
    EXPECT_TRUE(m_Menu->m_HighlightedObjects.empty());

    // A drag whose button went away leaves no highlight at the next frame.
    m_Engine->m_TradeFlag = 0;
    m_Menu->OnDragOver(cargo, kNowhere);
    ASSERT_NE(Flags(m_Kontor) & kHighlight, 0);
    // No drop follows the last drag here, so Update alone has to clear the highlight.
    m_Menu->Update();
    EXPECT_EQ(Flags(m_Kontor) & kHighlight, 0);
}

} // namespace

// The holds take the trade-cursor templates while the ship has someone in
// reach to deal with (a first-list partner not in the second list, or an
// own ship in the third), the drop templates otherwise; an action-locked
// ship reaches nobody.
TEST_F(ShipMenuDragDropTest, TheHoldsTakeTheTradeCursorWhileTheShipHasSomeoneToDealWith)
{
    CHandle* other = MakeNear(kShip, 0, m_Ship->m_ID, 2, 0);
    ASSERT_NE(other, nullptr);
    const int32 kontor = m_Kontor->m_ID;
    // The three lists go into the ship's partners, barred partners and own ships in range. The
    // flag held locks the ship, and cursor is the expected answer.
    struct SCase {
        std::vector<int32> first;
        std::vector<int32> second;
        std::vector<int32> third;
        bool held;
        bool cursor;
    };
    const SCase cases[] = {
        {{kontor}, {}, {}, false, true},
        {{kontor}, {kontor}, {}, false, false},
        {{}, {}, {other->m_ID}, false, true},
        {{}, {}, {}, false, false},
        {{kontor}, {}, {other->m_ID}, true, false},
    };
    const int32 cursor = GetGUIElementMap().GetElementId("SHIP_CARGO_HOLD_ICON_TRADECURSOR_TEMPLATE");
    const int32 drop = GetGUIElementMap().GetElementId("SHIP_CARGO_HOLD_ICON_DROP_TEMPLATE");
    // With equal ids the comparison in the loop could not tell the two templates apart.
    ASSERT_NE(cursor, drop);
    for (const SCase& c : cases) {
        Ship()->m_TradePartners = c.first;
        Ship()->m_PlaguePartners = c.second;
        Ship()->m_OwnShipsInRange = c.third;
        m_Ship->SetHeld(c.held);
        EXPECT_EQ(Ship()->HasTradableReach(), c.cursor) << c.first.size() << c.second.size() << c.third.size() << c.held;
        // The lists were written directly, so the menu picks its template anew only when it gets
        // this event.
        Send("UPDATE_SHIP_CARGO_HOLD_PANEL", "");
        EXPECT_EQ(Get<CGUIWndButton>("SHIP_CARGO_ICON1")->GetTemplateIndex(), c.cursor ? cursor : drop)
            << c.first.size() << c.second.size() << c.third.size() << c.held;
        // Releases the ship so that the lock does not reach beyond its own case.
        m_Ship->SetHeld(false);
    }
}
