// The ship menu's two item sockets over a game on the bundled map: the
// sockets follow the ship's container and the running period, an item goes
// into the first fitting socket, taking one out needs an empty hold, and an
// item that asks first shows its effect radius until it is used.

#include "tests/menus/ShipMenuFixture.h"

#include "tests/Game/Island/GameFolderEdit.h"
#include "Game/Island/PropertyItemContainer.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "gui/core/DelayedActions.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <gtest/gtest.h>

namespace
{

using QuorTest::ShipMenuTest;

constexpr int32 kSpyglass = 109010;   // ship item with a cooldown
constexpr int32 kRum = 109011;        // ship item, used up
constexpr int32 kPowderKeg = 20002;   // ship explosion with its radius
constexpr int32 kWarship = 110000;
constexpr int32 kSealedOrders = 20022; // bundled document with its text
constexpr int32 kOrdersText = 152530;
constexpr int32 kPennant = 20023;      // bundled ship item that asks before removal

class ShipMenuSocketsTest : public ShipMenuTest
{
protected:
    void SetUp() override
    {
        ShipMenuTest::SetUp();
        m_Items = PropertyOfItems(m_Ship);
        ASSERT_NE(m_Items, nullptr);
        ASSERT_EQ(m_Items->GetSlotCount(), 2);
        Select(m_Ship);
    }
    CGUIWndButton* Socket(int32 s) { return Get<CGUIWndButton>(("ITEM_SOCKET" + std::to_string(s)).c_str()); }
    std::vector<int32> SlotCommand(int32 item, int32 slot) const
    {
        return {OBJECTCMD_ITEM_SLOT, 3, m_Ship->m_ID, item, slot};
    }

    CPropertyItemContainer* m_Items = nullptr;
};

TEST_F(ShipMenuSocketsTest, TheSocketsFollowTheContainerAndTheRunningPeriod)
{
    ASSERT_TRUE(m_Items->SetSlot(0, kRum));
    Send("UPDATE_SHIP_ITEM_SOCKETS", "");
    EXPECT_TRUE(Shown("ITEM_SOCKET1"));
    EXPECT_EQ(Socket(1)->GetIconGUID(), kRum);
    EXPECT_TRUE(Socket(1)->IsEnabled());
    EXPECT_FALSE(Shown("ITEM_SOCKET2")) << "an empty socket shows no item button";
    EXPECT_TRUE(Shown("ITEM_SOCKET_BG2"));
    EXPECT_FALSE(Shown("ITEM_SOCKET_PROGRESS1")) << "nothing runs";

    // A container of one socket hides the second socket's whole row.
    CGameFolderEdit edit;
    ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<GUID>110000</GUID>", "</Values>",
                                  "<ItemContainer><Sockets><Ship>1</Ship></Sockets></ItemContainer>\n"));
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    CHandle* warship = MakeNear(kWarship, 0, m_Ship->m_ID, 3, 0);
    ASSERT_NE(warship, nullptr);
    CPropertyItemContainer* one = PropertyOfItems(warship);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->GetSlotCount(), 1);
    Select(warship);
    Send("UPDATE_SHIP_ITEM_SOCKETS", "");
    for (const char* name : {"ITEM_SOCKET_BG2", "ITEM_SOCKET2", "ITEM_SOCKET_BACK2", "ITEM_SOCKET_PROGRESS2"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_TRUE(Shown("ITEM_SOCKET_BG1"));
    // The process's definitions without the edit, for a later test of it.
    edit.Restore();
    EXPECT_TRUE(CAssetDefinitions::GetInstance()->Load());
}

TEST_F(ShipMenuSocketsTest, ARunningItemShowsItsRingAndIsNotUsedAgain)
{
    ASSERT_TRUE(m_Items->SetSlot(0, kSpyglass));
    // Activations at game time 0 would read as not running.
    m_Engine->SimulateTick();
    m_Items->UseItem(0, 0);
    m_Engine->SimulateTick();
    const int32 share = m_Items->GetCooldownLeft(0, true);
    ASSERT_GT(share, 0) << "the spyglass's cooldown runs";
    auto* ring = Get<CGUIWndCircularlyProgressBar>("ITEM_SOCKET_PROGRESS1");
    ring->SetVisible(false);
    Send("UPDATE_SHIP_ITEM_SOCKETS", "");
    EXPECT_TRUE(ring->IsVisible());
    EXPECT_EQ(ring->GetValue(), ring->GetMaximum() - std::min(share, 4096));
    EXPECT_FALSE(Socket(1)->IsEnabled()) << "a running item is not used again";
}

TEST_F(ShipMenuSocketsTest, AnItemGoesIntoTheFirstFittingSocketAndOnlyWhileOneIsFree)
{
    auto* button = Get<CGUIWndButton>("SHIP_CARGO_ICON1");
    button->SetIconGUID(kRum, false);
    ASSERT_TRUE(m_Items->SetSlot(0, kSpyglass));
    Send("ADD_SHIP_ITEM", "", button);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), SlotCommand(kRum, 1));
    // Both sockets used: nothing is posted, and a plain item opens no document.
    ASSERT_TRUE(m_Items->SetSlot(1, kSpyglass));
    Commands().clear();
    CGUIWnd* document = GetGUIElementMap().FindWnd("POPUP_DOCUMENT_ITEM");
    if (document)
        document->SetVisible(false);
    Send("ADD_SHIP_ITEM", "", button);
    EXPECT_TRUE(Commands().empty());
    if (document) {
        EXPECT_FALSE(document->IsVisible());
    }
    // Without a sending button nothing is known to add.
    m_Items->SetSlot(1, 0);
    Send("ADD_SHIP_ITEM", "");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ShipMenuSocketsTest, AnItemIsTakenOutOnlyIntoAnEmptyHold)
{
    ASSERT_TRUE(m_Items->SetSlot(1, kRum));
    for (int32 i = 0; i < m_Transport->GetSlotCount(); ++i)
        m_Transport->SetSlot(i, 1, 5, false, 0);
    Send("REMOVE_SHIP_ITEM", "152522; 1");
    EXPECT_TRUE(Commands().empty()) << "every hold is used";
    m_Transport->SetSlot(m_Transport->GetSlotCount() - 1, 0, 0, false, 0);
    Send("REMOVE_SHIP_ITEM", "152522; 1");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), SlotCommand(0, 1));
    // An empty socket and one past the container give nothing.
    Commands().clear();
    for (const char* parameters : {"152522; 0", "152522; 2", "152522; -1"})
        Send("REMOVE_SHIP_ITEM", parameters);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ShipMenuSocketsTest, AnItemThatAsksFirstShowsItsRadiusUntilItIsUsed)
{
    CGameFolderEdit edit;
    const std::string features = "data/config/features/Features.xml";
    ASSERT_TRUE(edit.InsertBefore(features, "<GUID>20002</GUID>", "</Item>",
                                  "<RequiresUserConfirmationOnUse>1</RequiresUserConfirmationOnUse>\n"));
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    ASSERT_TRUE(m_Items->SetSlot(0, kPowderKeg));
    for (int32 s = 1; s <= 2; ++s) {
        Get<CGUIWndButton>(("ITEM_SOCKET_CONFIRM" + std::to_string(s)).c_str())->SetVisible(false);
        Get<CGUIWndButton>(("ITEM_SOCKET_CANCEL" + std::to_string(s)).c_str())->SetVisible(false);
    }
    Send("ACTIVATE_SHIP_ITEM", "0");
    EXPECT_TRUE(Commands().empty()) << "the item asks first";
    EXPECT_TRUE(Shown("ITEM_SOCKET_CONFIRM1"));
    EXPECT_TRUE(Shown("ITEM_SOCKET_CANCEL1"));
    EXPECT_EQ(m_Menu->m_ItemRadiusGUID, kPowderKeg);
    EXPECT_EQ(m_Menu->m_ItemRadius, 40960) << "the explosion's outer radius";
    const CALInfluence* influence = CALImplementation::GetInfluence(m_Engine->GetGameInterface());
    Send("UPDATE_SHIP_ITEM_SOCKETS", "");
    if (influence) {
        ASSERT_NE(m_Menu->m_ItemRadiusAreaID, 0);
        const CALInfluence::SArea* area = influence->FindArea(m_Menu->m_ItemRadiusAreaID);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->m_Layer, CShipmenuListener::kItemRadiusLayer);
    }
    // The cancel takes the circle and the buttons away and uses nothing.
    Send("ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", "-1");
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(m_Menu->m_ItemRadiusGUID, 0);
    EXPECT_EQ(m_Menu->m_ItemRadiusAreaID, 0);
    EXPECT_FALSE(Shown("ITEM_SOCKET_CONFIRM1"));
    // Asked again and confirmed: the circle goes and the item is used.
    Send("ACTIVATE_SHIP_ITEM", "0");
    Send("UPDATE_SHIP_ITEM_SOCKETS", "");
    const int32 shownArea = m_Menu->m_ItemRadiusAreaID;
    Send("ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", "0");
    EXPECT_EQ(m_Menu->m_ItemRadiusAreaID, 0);
    if (influence) {
        EXPECT_NE(shownArea, 0);
        EXPECT_EQ(influence->FindArea(shownArea), nullptr);
    }
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), (std::vector<int32>{OBJECTCMD_USE_ITEM, 3, m_Ship->m_ID, 0, 0}));
}

TEST_F(ShipMenuSocketsTest, AShipOfAnotherPlayerUsesNoItem)
{
    CHandle* foreign = MakeNear(kShip, 1, m_Ship->m_ID, 4, 0);
    ASSERT_NE(foreign, nullptr);
    CPropertyItemContainer* items = PropertyOfItems(foreign);
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->SetSlot(0, kRum));
    Select(foreign);
    Send("ACTIVATE_SHIP_ITEM", "0");
    Send("ACTIVATE_SHIP_ITEM_WITHOUT_CONFIRMATION", "0");
    EXPECT_TRUE(Commands().empty());
    // The own ship's same item is used at once.
    ASSERT_TRUE(m_Items->SetSlot(0, kRum));
    Select(m_Ship);
    Send("ACTIVATE_SHIP_ITEM", "0");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), (std::vector<int32>{OBJECTCMD_USE_ITEM, 3, m_Ship->m_ID, 0, 0}));
}

} // namespace

// The bundled document fits no ship socket: adding it posts nothing and opens
// the document popup with the item's own text.
TEST_F(ShipMenuSocketsTest, TheBundledDocumentOpensThePopupWithItsText)
{
    QuorTest::STableName frame{"POPUP_DOCUMENT_ITEM", CGUIWndFrame::kWidgetType};
    QuorTest::STableName label{"POPUP_DOCUMENT_TEXT", CGUIWndLabel::kWidgetType};
    for (const QuorTest::STableName& name : {frame, label})
        if (!GetGUIElementMap().FindWnd(name.m_Name.c_str()))
            AddWindow(name);
    Get<CGUIWndFrame>("POPUP_DOCUMENT_ITEM")->SetVisible(false);
    m_GUI.m_Texts.m_Texts[kOrdersText] = "Sail on";
    auto* button = Get<CGUIWndButton>("SHIP_CARGO_ICON1");
    button->SetIconGUID(kSealedOrders, false);
    Send("ADD_SHIP_ITEM", "", button);
    EXPECT_TRUE(Commands().empty()) << "a document goes into no socket";
    EXPECT_TRUE(Shown("POPUP_DOCUMENT_ITEM"));
    const CGUITextElementState* state = Get<CGUIWndLabel>("POPUP_DOCUMENT_TEXT")->GetTextElement().GetState();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->m_Literal == CZQStringW(u"Sail on"));
    // A ship item that fits opens no popup.
    Get<CGUIWndFrame>("POPUP_DOCUMENT_ITEM")->SetVisible(false);
    button->SetIconGUID(kRum, false);
    Send("ADD_SHIP_ITEM", "", button);
    EXPECT_EQ(Commands().size(), 1u);
    EXPECT_FALSE(Shown("POPUP_DOCUMENT_ITEM"));
}

// The bundled pennant is destroyed when it is taken out, so it asks first:
// nothing is posted until the question is confirmed, then once.
TEST_F(ShipMenuSocketsTest, TheBundledPennantIsTakenOutOnlyAfterTheQuestionOnce)
{
    ASSERT_TRUE(m_Items->SetSlot(0, kPennant));
    ASSERT_TRUE(m_Items->GetRequireConfirmationOnRemove(0)) << "a passive item is active once socketed";
    // Every hold used: an item destroyed on removal needs no empty hold.
    for (int32 i = 0; i < m_Transport->GetSlotCount(); ++i)
        m_Transport->SetSlot(i, 1, 5, false, 0);
    Send("REMOVE_SHIP_ITEM", "152522; 0");
    EXPECT_TRUE(Commands().empty()) << "the item asks first";
    EXPECT_TRUE(CDelayedActionKeeper::GetInstance()->IsPending());
    // A second removal while the question waits is refused.
    Send("REMOVE_SHIP_ITEM", "152522; 0");
    EXPECT_TRUE(Commands().empty());
    ConfirmDelayedAction();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().back(), SlotCommand(0, 0));
    EXPECT_FALSE(CDelayedActionKeeper::GetInstance()->IsPending());
    ConfirmDelayedAction();
    EXPECT_EQ(Commands().size(), 1u);
    // Cancelled, nothing goes.
    Commands().clear();
    Send("REMOVE_SHIP_ITEM", "152522; 0");
    CancelDelayedAction();
    ConfirmDelayedAction();
    EXPECT_TRUE(Commands().empty());
}
