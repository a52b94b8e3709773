// The item type icon of the menus' shared helper (the type's picture on the
// label, the item icon's place by its size with or without a price) and the
// one-time hints that blink a window once per game.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include "Game/ActivationManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/BlinkManager.h"
#include "gui/text/IconManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Tests two services of the shared helper on one label and one button. For the item type icon, the
// global GUI balancing is swapped for one read from XML that the test writes, so the icon places
// and sizes are known; TearDown puts the bundled one back. For the hints, the test sets the
// button's blink state by hand, calls BlinkOnce and reads the state and the hint bits. Both the
// bits and the blink states live in singletons, so the test clears them.
constexpr int32 kItem = 109010;
// A GUID that is no item, for the case in which the helper must change nothing.
constexpr int32 kRoad = 10;

class GUIListenerHelperIconsTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(g_pGUIBalancing, nullptr);
        m_Bundled = g_pGUIBalancing;
        m_TypeLabel = new CGUIWndLabel("ITEMTYPE_ICON1");
        m_Button = new CGUIWndButton("ITEM_ICONBUTTON1");
        m_GUI.GetDesktop()->AddChild(m_TypeLabel);
        m_GUI.GetDesktop()->AddChild(m_Button);
        // The helper rewrites left and top, here 1 and 2. Right and bottom, 7 and 9, are there to
        // show that they are kept.
        m_Button->SetIconInsets(1, 2, 7, 9);
    }
    void TearDown() override
    {
        // The global must not go on pointing into m_Balancing, which is destroyed with the
        // fixture. The pointer is null if the ASSERT in SetUp failed, since TearDown still runs
        // then, and nothing was swapped in that case.
        if (m_Bundled)
            g_pGUIBalancing = m_Bundled;
        CTradeRouteGameTest::TearDown();
    }
    // Writes one entry of the list: the icon size it is meant for, then the left and top offsets
    // with a price and those without.
    static std::string Space(POINT size, int32 priceLeft, int32 priceTop, int32 left, int32 top)
    {
        const auto offset = [](const char* name, int32 l, int32 t) {
            return std::string("<") + name + "><Iconspace_Left>" + std::to_string(l) + "</Iconspace_Left><Iconspace_Top>" +
                   std::to_string(t) + "</Iconspace_Top></" + name + ">";
        };
        return "<Item><IconSizeX>" + std::to_string(size.x) + "</IconSizeX><IconSizeY>" + std::to_string(size.y) +
               "</IconSizeY>" + offset("Iconspace_Price", priceLeft, priceTop) +
               offset("Iconspace_WithoutPrice", left, top) + "</Item>";
    }
    // A GUI balancing of the test with these icon places.
    void UseSpaces(const std::string& items)
    {
        // A container from an earlier call is destroyed by this assignment, so a test may keep
        // plain values such as an icon GUID across calls, but no pointer into the balancing.
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, "<GUIBalancing><WarehouseValues><ItemIconSpaces>" + items +
                                     "</ItemIconSpaces></WarehouseValues></GUIBalancing>");
        g_pGUIBalancing = m_Balancing->GetGUIBalancing();
        ASSERT_NE(g_pGUIBalancing, nullptr);
        // An empty list would look just like a list without the wanted size, so the XML is checked
        // to have given entries.
        ASSERT_FALSE(g_pGUIBalancing->GetWarehouseValues().m_ItemIconSpaces.empty());
    }
    CPropertyDataGUIBalancing* m_Bundled = nullptr;
    // Owns the balancing that the global points to after UseSpaces.
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
    CGUIWndLabel* m_TypeLabel = nullptr;
    CGUIWndButton* m_Button = nullptr;
};

TEST_F(GUIListenerHelperIconsTest, TheTypeLabelShowsTheTypesIconAndTheItemIconTakesTheLastPlaceOfItsSize)
{
    const CFeatureDataContainer* feature = CFeatureDefinitions::GetInstance()->GetFeature(kItem);
    const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
    ASSERT_NE(item, nullptr) << "the bundled item";
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    // The bundled balancing's picture of the item's type.
    const int32 bundledIcon = m_Bundled->GetItemTypeIcon(item->GetItemType());
    helper.SetItemTypeIcon(m_TypeLabel, m_Button, kItem, true);
    EXPECT_EQ(m_TypeLabel->GetIconGUID(), bundledIcon);

    const POINT size = GetIconManager()->GetIconSize(CIconKey{kItem, 0});
    // Only the width differs, so an entry that agrees in height alone must not count as a match.
    const POINT other{size.x + 5, size.y};
    // Two entries have the icon's size, with 10 to 13 and with 20 to 23. The later one wins: left
    // 20 and top 21 with a price, 22 and 23 without.
    UseSpaces(Space(size, 10, 11, 12, 13) + Space(other, 90, 91, 92, 93) + Space(size, 20, 21, 22, 23));
    // Asked again, because the helper now reads the type's icon from the swapped balancing and not
    // from the bundled one.
    const int32 typeIcon = g_pGUIBalancing->GetItemTypeIcon(item->GetItemType());

    struct SCase {
        bool withPrice;
        RECT insets;
    };
    // The case without a price has to come last: it leaves left at 22, the value the two checks
    // further down expect to find unchanged.
    for (const SCase& c : std::vector<SCase>{{true, {20, 21, 7, 9}}, {false, {22, 23, 7, 9}}}) {
        m_TypeLabel->SetIconGUID(-7);
        helper.SetItemTypeIcon(m_TypeLabel, m_Button, kItem, c.withPrice);
        EXPECT_EQ(m_TypeLabel->GetIconGUID(), typeIcon);
        const RECT r = m_Button->GetIconInsets();
        EXPECT_EQ(r.left, c.insets.left) << c.withPrice;
        EXPECT_EQ(r.top, c.insets.top) << c.withPrice;
        EXPECT_EQ(r.right, 7) << "the other two values stay";
        EXPECT_EQ(r.bottom, 9);
    }

    // No entry of the icon's size: the place stays, the type icon is set.
    UseSpaces(Space(other, 90, 91, 92, 93));
    m_TypeLabel->SetIconGUID(-7);
    helper.SetItemTypeIcon(m_TypeLabel, m_Button, kItem, true);
    EXPECT_EQ(m_TypeLabel->GetIconGUID(), typeIcon);
    EXPECT_EQ(m_Button->GetIconInsets().left, 22);

    // A GUID that is no item changes nothing.
    UseSpaces(Space(size, 10, 11, 12, 13));
    m_TypeLabel->SetIconGUID(-7);
    helper.SetItemTypeIcon(m_TypeLabel, m_Button, kRoad, true);
    EXPECT_EQ(m_TypeLabel->GetIconGUID(), -7);
    // The list does hold a place for the size this time, with left 10 for a price, so the 22 shows
    // that the call ended at the missing item.
    EXPECT_EQ(m_Button->GetIconInsets().left, 22);
}

TEST_F(GUIListenerHelperIconsTest, AHintBlinksItsWindowOnlyTheFirstTime)
{
    CActivationManager* activation = CActivationManager::GetInstance();
    CBlinkManager* blink = CBlinkManager::GetInstance();
    // A button's blink state is kept under its icon.
    constexpr int32 kKey = 4711;
    // The hint bits belong to a singleton, so bits set by an earlier test would make the first
    // hint look already used.
    activation->m_tradebuttonBlinkState.reset();
    m_Button->SetIconGUID(kKey, false);
    m_Button->AddButtonFlags(CGUIWndCreateParams::kFlagBlinkFirst);
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();

    blink->SetState(kKey, CBlinkManager::kButtonPressed);
    // Makes sure that the state set under the icon's number is the one read for this button;
    // without that link the later checks would say nothing.
    ASSERT_EQ(blink->GetBlinkState(m_Button), CBlinkManager::kButtonPressed);
    helper.BlinkOnce(m_Button, 2);
    EXPECT_EQ(blink->GetBlinkState(m_Button), CBlinkManager::kFirstBlinkDue);
    EXPECT_TRUE(activation->m_tradebuttonBlinkState.test(2));
    // The count shows that hint 2 set its own bit and no other.
    EXPECT_EQ(activation->m_tradebuttonBlinkState.count(), 1u);

    // Once per game: the hint's bit stays, the window is left as it is.
    blink->SetState(kKey, CBlinkManager::kButtonPressed);
    // The state was put back to pressed, so a second blink would show as kFirstBlinkDue.
    helper.BlinkOnce(m_Button, 2);
    EXPECT_EQ(blink->GetBlinkState(m_Button), CBlinkManager::kButtonPressed);

    // Another hint is its own; indices outside 0 to 5 are none.
    helper.BlinkOnce(m_Button, 5);
    EXPECT_EQ(blink->GetBlinkState(m_Button), CBlinkManager::kFirstBlinkDue);
    blink->SetState(kKey, CBlinkManager::kButtonPressed);
    // One index just below the range and one just above it: neither may touch the button or set a
    // bit.
    for (int32 hint : {-1, 6})
        helper.BlinkOnce(m_Button, hint);
    EXPECT_EQ(blink->GetBlinkState(m_Button), CBlinkManager::kButtonPressed);
    // The two bits are those of hints 2 and 5.
    EXPECT_EQ(activation->m_tradebuttonBlinkState.count(), 2u);
    activation->m_tradebuttonBlinkState.reset();
    blink->Reset();
}

} // namespace
