// The active trade panel's redraw of the computer player's offers: the icon
// buttons without a trade, amounts and prices, and the tool-tips by the
// partner's offer, its stock and the ship's room.

#include "tests/menus/ActiveTradeFixture.h"
#include "tests/menus/MenuWindowSupport.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUITextElement.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The ware the tests stock the Kontor with. Its offer is expected in place 1 of the panel, which
// is m_Offers[0] of the trade record.
constexpr int32 kWare = QuorTest::kActiveTradeWare;
constexpr int32 kOtherWare = 2;
// Redraw sends this prefix along, and Place puts it before every widget name, so the windows added
// here are the ones the redraw looks up.
constexpr const char* kPrefix = "CSP_WHSEMENU_";
// The button's tool-tip texts sit at these offsets from the base text.
constexpr int32 kNormalTip = 10000000;
// Both offsets are added to a text from the balancing: for a base text t, the enabled button's tip
// is t + 10000000 and the disabled one's t + 20000000.
constexpr int32 kDisabledTip = 20000000;
// Entries of "NeutralBaseTextGUIDs".
constexpr int32 kWareSell = 4;
// These are indices for GetNeutralBaseTextGUID, not text GUIDs themselves.
constexpr int32 kStockEmpty = 6;
constexpr int32 kWareShipFull = 10;

// Places count from 1 and offers from 0: Place("WARE_PANEL", 1) gives "CSP_WHSEMENU_WARE_PANEL1",
// the panel of m_Offers[0].
std::string Place(const char* family, int32 k) { return std::string(kPrefix) + family + std::to_string(k); }

std::u16string LabelText(const std::string& name)
{
    // A label without a text state reads as empty, so a comparison fails instead of the test
    // crashing. The label itself must have been added before.
    const CGUITextElementState* state =
        QuorTest::MenuWindow<CGUIWndLabel>(name.c_str())->GetTextElement().GetState();
    return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// Widens character by character, which is right for ASCII only; the tests pass it digits.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Adds the panel's widgets and tip texts to the active trade fixture. A test stocks the Kontor,
// opens the trade, changes the record or the players' lists, and calls Redraw before it reads the
// widgets.
class ActiveTradeDisplayTest : public QuorTest::CActiveTradeFixture
{
protected:
    void SetUp() override
    {
        QuorTest::CActiveTradeFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // checked before its objects are used.
        if (HasFatalFailure())
            return;
        ASSERT_NE(g_pGUIBalancing, nullptr);
        // A state's tool-tip is set only when its text exists.
        for (const int32 entry : {kWareSell, kStockEmpty, kWareShipFull})
            for (const int32 offset : {kNormalTip, kDisabledTip})
                m_GUI.m_Texts.m_Texts[Text(entry) + offset] = "tip";
        // Every offer gets both of its buttons, because the test without a trade checks them all.
        for (int32 k = 1; k <= CActiveTransaction::kOfferCount; ++k)
            for (const char* family : {"WARE_ICONBUTTON", "ITEM_ICONBUTTON"})
                QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {Place(family, k), CGUIWndButton::kWidgetType});
        // The labels exist for place 1 only, so amounts, prices and backgrounds can be checked for
        // the first offer alone.
        for (const char* family : {"WARE_PANEL", "WARE_AMOUNT", "WARE_PRICE", "WARE_LOCK", "BG"})
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {Place(family, 1), CGUIWndLabel::kWidgetType});
    }
    void Redraw() { Send("UPDATE_WAREHOUSE_BUTTONS", kPrefix); }
    // The trade opened with the Kontor selected: the prices come from its offers.
    void OpenFromKontor()
    {
        Select(m_Kontor);
        Send("TRADE_BUTTON_CLICKED", "0; 0");
        ASSERT_EQ(m_Engine->m_TradeFlag, 1);
        ASSERT_FALSE(m_Panel->m_OpenedFromShip);
    }
    static CGUIWndButton* Button(const std::string& name) { return QuorTest::MenuWindow<CGUIWndButton>(name.c_str()); }
    static int32 Text(int32 entry) { return g_pGUIBalancing->GetNeutralBaseTextGUID(entry); }
    // Compares the GUID in the button's setting, so the wording of the tip does not matter.
    static int32 NormalTip(CGUIWndButton* button) { return button->GetButtonSetting().m_NormalToolTip.m_TextGUID; }
    static int32 DisabledTip(CGUIWndButton* button)
    {
        return button->GetButtonSetting().m_DisabledToolTip.m_TextGUID;
    }
};

TEST_F(ActiveTradeDisplayTest, WithoutATradeTheOffersOnlyDisableTheFiftySixIconButtonsOfTheirPrefix)
{
    // A button of another prefix shows that the redraw keeps to the prefix it was sent.
    QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {"NEUTRALBASE_WARE_ICONBUTTON1", CGUIWndButton::kWidgetType});
    ASSERT_EQ(m_Engine->m_TradeFlag, 0);
    Redraw();
    for (int32 k = 1; k <= CActiveTransaction::kOfferCount; ++k) {
        EXPECT_FALSE(Button(Place("WARE_ICONBUTTON", k))->IsEnabled()) << k;
        EXPECT_FALSE(Button(Place("ITEM_ICONBUTTON", k))->IsEnabled()) << k;
    }
    EXPECT_TRUE(Button("NEUTRALBASE_WARE_ICONBUTTON1")->IsEnabled()) << "another prefix is left alone";
    EXPECT_TRUE(QuorTest::MenuWindowShown(Place("WARE_PANEL", 1).c_str())) << "nothing else changes";
}

TEST_F(ActiveTradeDisplayTest, AComputerPlayersSellingOfferShowsItsAmountPriceAndSellTip)
{
    // With a text of 0 the expected tip would be the bare offset and prove little.
    ASSERT_GT(Text(kWareSell), 0) << "the bundled GUI balancing names the texts";
    GiveSlot(kWare, -1, 25);  // 15 t above the kept 10
    OpenFromKontor();
    const std::pair<int32, int32> price = Record().GetPrice(kWare);
    ASSERT_GT(price.first + price.second, 0) << "the offer's price was entered";
    Redraw();
    CGUIWndButton* button = Button(Place("WARE_ICONBUTTON", 1));
    EXPECT_TRUE(QuorTest::MenuWindowShown(Place("WARE_PANEL", 1).c_str()));
    EXPECT_TRUE(button->IsVisible());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(LabelText(Place("WARE_AMOUNT", 1)), u"15");
    // The label shows the second price if it is at least 1, else the first: (120, 90) gives "90",
    // (120, 0) gives "120".
    EXPECT_EQ(LabelText(Place("WARE_PRICE", 1)),
              U16(std::to_string(price.second >= 1 ? price.second : price.first)));
    EXPECT_FALSE(QuorTest::MenuWindowShown(Place("WARE_LOCK", 1).c_str())) << "a computer player locks nothing";
    EXPECT_FALSE(QuorTest::MenuWindowShown(Place("BG", 1).c_str())) << "a shown place hides its background";
    EXPECT_EQ(NormalTip(button), Text(kWareSell) + kNormalTip);
}

TEST_F(ActiveTradeDisplayTest, AnEmptyOfferAndAFullShipGiveTheirDisabledTips)
{
    GiveSlot(kWare, -1, 25);
    OpenFromKontor();
    CGUIWndButton* button = Button(Place("WARE_ICONBUTTON", 1));

    // Nothing left to sell: "stock empty", nothing to move.
    const int32 offered = Record().m_Offers[0].m_Amount;
    // Changing the record alone empties the offer while the Kontor keeps its 25 t, so the tip must
    // come from the offered amount.
    Record().m_Offers[0].m_Amount = 0;
    Redraw();
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(DisabledTip(button), Text(kStockEmpty) + kDisabledTip);
    EXPECT_EQ(LabelText(Place("WARE_AMOUNT", 1)), u"0");

    // Every hold full of another ware: the offer stays, the ship has no room.
    Record().m_Offers[0].m_Amount = offered;
    // Each slot is filled to capacity with a different ware, leaving neither an empty slot nor one
    // that could take more of kWare.
    for (int32 i = 0; i < Record().GetShipSlotCount(); ++i)
        Record().m_ShipSlots[i] = TradeEntry{kOtherWare, Record().GetSlotCapacity(), 0, 0, 0, 0};
    Redraw();
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(DisabledTip(button), Text(kWareShipFull) + kDisabledTip);
    // The normal tip still names the sale while the button is off; only the disabled tip gives the
    // reason.
    EXPECT_EQ(NormalTip(button), Text(kWareSell) + kNormalTip);
}

TEST_F(ActiveTradeDisplayTest, TheOffersEndTheTradeOnceTheShipHasSailedAway)
{
    GiveSlot(kWare, -1, 25);
    OpenFromKontor();
    // No message tells the panel that the ship left; the redraw itself must notice the missing
    // partners and end the trade.
    ShipOf(m_Ship)->m_TradePartners.clear();
    Redraw();
    EXPECT_EQ(m_Engine->m_TradeFlag, 0);
    EXPECT_EQ(m_Engine->m_TradeShipHID, -1);
    EXPECT_EQ(m_Engine->GetTradeLink().m_State, 3);
}
} // namespace

namespace
{
// An offer that the trader blocks for the partner can't be bought: its
// button is off and a put moves nothing; the partner's own list does not count.
TEST_F(ActiveTradeDisplayTest, AnOfferBlockedByTheTraderForThePartnerIsOffAndStaysPut)
{
    GiveSlot(kWare, -1, 25);
    OpenFromKontor();
    CGUIWndButton* button = Button(Place("WARE_ICONBUTTON", 1));
    Redraw();
    // Shows the button on first, so that the refusal is the only cause of the change below.
    ASSERT_TRUE(button->IsEnabled());
    // Player 0 is the trader here and player 1 the partner: the list that counts is the trader's,
    // with the partner as its entry.
    Player(0)->SetWareRefused(1, kWare, true);
    Redraw();
    EXPECT_FALSE(button->IsEnabled());
    // The put is sent although the button is off, so the handler has to check the refusal on its
    // own.
    Send("PUT_INTO_MARKETPLACE", "0;0", button);
    EXPECT_EQ(Record().GetBuyLane(0).m_Amount, 0);
    Player(0)->SetWareRefused(1, kWare, false);
    Player(1)->SetWareRefused(0, kWare, true);
    Redraw();
    EXPECT_TRUE(button->IsEnabled()) << "the partner's list for the trader is the other direction";
    Send("PUT_INTO_MARKETPLACE", "0;0", button);
    EXPECT_EQ(Record().GetBuyLane(0).m_Ware, kWare);
    // One put moves a load of 10 t, not the whole offer of 15.
    EXPECT_EQ(Record().GetBuyLane(0).m_Amount, 10);
    Player(1)->SetWareRefused(0, kWare, false);
}
} // namespace
