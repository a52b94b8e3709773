// The menus' shared helper: the number, duration and date formats, and the
// selection snapshot that outlives a cleared selection.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks the helper's text formats against exact strings and its selection snapshot against ships
// placed in a running game. SetUp fixes the separators and unit words in the GUI's text table,
// because the formatters read them from there and the expected strings depend on them. The
// selection tests drive the world's selection by object ID and then read it back through a helper
// of their own, so a snapshot left in another helper cannot affect them.
class GUIListenerHelperTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_GUI.m_Texts.m_Texts[CGUIListenerHelper::kGroupSeparatorText] = ".";
        m_GUI.m_Texts.m_Texts[CGUIListenerHelper::kDecimalMarkText] = ",";
        m_GUI.m_Texts.m_Texts[CGUIListenerHelper::kMillionsText] = "Mio.";
        m_GUI.m_Texts.m_Texts[CGUIListenerHelper::kThousandsText] = "k";
    }
    // Copies the characters into a standard string, so that the comparisons look at the content
    // and not at pointers.
    static std::u16string Text(const CZQStringW& text) { return std::u16string(text.GetString()); }
};

TEST_F(GUIListenerHelperTest, NumbersAreGroupedByThousandsButNegativeOnesStayPlain)
{
    struct SCase {
        int32 value;
        const char16_t* text;
    };
    // 1000005 shows that inner groups keep their leading zeros, and 2147483647 is the largest
    // int32. A negative value gets no separator even when it has four digits.
    for (const SCase& c : std::vector<SCase>{{0, u"0"},
                                             {999, u"999"},
                                             {1000, u"1.000"},
                                             {1234567, u"1.234.567"},
                                             {1000005, u"1.000.005"},
                                             {2147483647, u"2.147.483.647"},
                                             {-5000, u"-5000"},
                                             {-999, u"-999"}})
        EXPECT_EQ(Text(CGUIListenerHelper::FormatNumber(c.value)), c.text) << c.value;
}

TEST_F(GUIListenerHelperTest, MillionsKeepOneTruncatedDecimalAndThousandsNone)
{
    // 2350000 holds 2 whole millions and a rest of 350000, which is 3 full hundred thousands. The
    // rest is cut and not rounded, so 999999 stays at 0,9.
    EXPECT_EQ(Text(CGUIListenerHelper::FormatMillions(2350000)), u"2,3 Mio.");
    EXPECT_EQ(Text(CGUIListenerHelper::FormatMillions(999999)), u"0,9 Mio.");
    // Integer division truncates toward zero and the remainder takes the sign of the dividend, so
    // both the whole part -2 and the decimal -3 carry a minus.
    EXPECT_EQ(Text(CGUIListenerHelper::FormatMillions(-2350000)), u"-2,-3 Mio.") << "the digits of the formula";
    EXPECT_EQ(Text(CGUIListenerHelper::FormatThousands(12999)), u"12k");
    EXPECT_EQ(Text(CGUIListenerHelper::FormatThousands(-1500)), u"-1k");
}

TEST_F(GUIListenerHelperTest, DurationsShowMinutesThenHoursWithoutALimit)
{
    struct SCase {
        int32 seconds;
        const char16_t* text;
    };
    // 3599 is 59 minutes and 59 seconds, the last value in the short form; 3600 switches to three
    // fields. The hours do not wrap into days: 360000 / 3600 gives 100. A negative value stays in
    // the short form with its sign in the seconds.
    for (const SCase& c : std::vector<SCase>{{0, u"00:00"},
                                             {59, u"00:59"},
                                             {60, u"01:00"},
                                             {3599, u"59:59"},
                                             {3600, u"01:00:00"},
                                             {3661, u"01:01:01"},
                                             {360000, u"100:00:00"},
                                             {-5, u"00:-5"}})
        EXPECT_EQ(Text(CGUIListenerHelper::FormatDuration(c.seconds)), c.text) << c.seconds;
}

TEST_F(GUIListenerHelperTest, DatesUnderThePinnedLocaleAreTheCLocalesInUTC)
{
    // The inner block creates and destroys the helper while the locale is pinned, and the pin is
    // released only afterwards, so that later tests get the normal locale.
    Platform::PinLocaleForTests(true);
    {
        CGUIListenerHelper helper;
        EXPECT_EQ(Text(helper.FormatDateTime(0)), u"01/01/70, 00:00:00");
        EXPECT_EQ(Text(helper.FormatDateTime(1700000000)), u"11/14/23, 22:13:20");
    }
    Platform::PinLocaleForTests(false);
}

TEST_F(GUIListenerHelperTest, TheSnapshotOutlivesAClearedSelectionAndStopsAtAVanishedObject)
{
    CGUIListenerHelper helper;
    // The iterator belongs to the caller. GetSelectedObject puts it back to the first entry and
    // GetNextSelectedObject moves it on, so one iterator serves every pass below.
    CGUIListenerHelper::SelectionIterator it;
    EXPECT_EQ(helper.GetSelectedObject(it), nullptr) << "nothing selected yet";
    CHandle* first = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    CHandle* second = MakeNear(kShip, 0, Warehouse(1, 0), 10, 8);
    CHandle* third = MakeNear(kShip, 0, Warehouse(1, 0), 12, 8);
    ASSERT_TRUE(first && second && third);
    for (CHandle* ship : {first, second, third})
        World()->SelectByHID(ship->m_ID);
    // The objects come back in the order in which they were selected.
    EXPECT_EQ(helper.GetSelectedObject(it), first);
    EXPECT_EQ(helper.GetNextSelectedObject(it), second);
    EXPECT_EQ(helper.GetNextSelectedObject(it), third);
    EXPECT_EQ(helper.GetNextSelectedObject(it), nullptr);
    EXPECT_EQ(helper.GetNextSelectedObject(it), nullptr) << "stays at the end";

    World()->ClearSelection();
    // An empty selection does not replace the stored IDs, so the same iterator starts again at the
    // first ship.
    EXPECT_EQ(helper.GetSelectedObject(it), first) << "the last snapshot stays";
    EXPECT_EQ(helper.GetSelectedHIDs().size(), 3u);

    // A vanished object ends the copy; a vanished first object gives null.
    const int32 secondHID = second->m_ID;
    for (CHandle* ship : {first, second, third})
        World()->SelectByHID(ship->m_ID);
    // The second ship's ID was saved beforehand because its handle must not be read after the
    // removal.
    World()->RemoveObjectByHID(secondHID);
    EXPECT_EQ(helper.GetSelectedObject(it), first);
    // The third ship still exists but is dropped as well, since the copy stops at the gap and does
    // not skip it.
    EXPECT_EQ(helper.GetSelectedHIDs(), (std::vector<int32>{first->m_ID}));
}

TEST_F(GUIListenerHelperTest, SelectedIslandIsTheIslandOfTheFirstSelectedObject)
{
    CGUIListenerHelper helper;
    EXPECT_EQ(helper.GetSelectedIsland(), nullptr) << "nothing selected";
    CHandle* kontor = Object(Warehouse(1, 0));
    ASSERT_NE(kontor, nullptr);
    // The islands of the bundled map are 1 to 6; a ship at sea belongs to
    // the world's island 0.
    CHandle* atSea = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    ASSERT_NE(atSea, nullptr);
    // A precondition of the next check: the ship does report a number, 0, and the helper still has
    // to answer null.
    ASSERT_EQ(atSea->GetIslandID(), 0);
    World()->SelectByHID(atSea->m_ID);
    EXPECT_EQ(helper.GetSelectedIsland(), nullptr) << "a ship at sea is on no island, whatever number it reports";
    World()->ClearSelection();
    // The order of these two selections matters: with the ship first, the answer would be null
    // again.
    World()->SelectByHID(kontor->m_ID);
    World()->SelectByHID(atSea->m_ID);
    EXPECT_EQ(helper.GetSelectedIsland(), Island(1)) << "the first selected object decides";
}

} // namespace
