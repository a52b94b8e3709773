// The house portrait's tables: the residents' sentence by level, morale,
// counts and the rise and minimum cases; the backgrounds by morale and
// level; the hospice's one bar; and a click on a bar without width.

#include "menus/info/HousePortraitMenu.h"

#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndProgressBar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Listener = CObjectmenuHousePortraitListener;

struct SSentenceCase
{
    int32 level;
    int32 morale;
    int32 residents;
    int32 minimum;
    int32 maximum;
    bool mayRise;
    int32 expected;
};

TEST(HousePortraitMenu, SentenceFollowsTheLevelTableWithItsMinimumAndRiseCases)
{
    const SSentenceCase cases[] = {
        // The plain morale texts: base + morale - 1 (residents neither at the
        // minimum nor able to move in).
        {7, 3, 5, 2, 8, false, 162544},
        {8, 3, 5, 2, 8, false, 162551},
        {9, 3, 5, 2, 8, false, 162558},
        {10, 3, 5, 2, 8, false, 162565},
        {4, 3, 5, 2, 8, false, 162572},
        {5, 3, 5, 2, 8, false, 162579},
        {2, 3, 5, 2, 8, false, 162586},
        // Morale 4 and 5 at the maximum: no move-in, base + morale - 1.
        {7, 5, 8, 2, 8, false, 162546},
        // Morale 4 below the maximum: moving in (offset 5).
        {7, 4, 5, 2, 8, false, 162547},
        // Morale 1 and 2 above the minimum: moving out (offset 6).
        {8, 2, 5, 2, 8, false, 162555},
        // Morale 1 at the minimum: the C base plus offset 0.
        {7, 1, 2, 2, 8, false, 162600},
        {10, 1, 2, 2, 8, false, 162603},
        {5, 1, 2, 2, 8, false, 162605},
        // Morale 2 at the minimum: no C (morale is not 1), offset 1.
        {9, 2, 2, 2, 8, false, 162557},
        // The rise case wins as the whole text.
        {7, 1, 2, 2, 8, true, 162596},
        {4, 3, 5, 2, 8, true, 162599},
        // Levels 5 and 10 know no rise case.
        {5, 3, 5, 2, 8, true, 162579},
        {10, 3, 5, 2, 8, true, 162565},
        // The hospice knows no C case; its rise text is its base.
        {2, 1, 2, 2, 8, false, 162584},
        {2, 4, 5, 2, 8, true, 162584},
        {3, 4, 5, 2, 8, true, 162542},
        // Levels 3 and 6 speak as level 7 without the C variant.
        {3, 1, 2, 2, 8, false, 162542},
        {6, 3, 5, 2, 8, false, 162544},
        {6, 1, 2, 2, 8, false, 162542},
        // A morale outside 1..5 gives offset 0.
        {7, 0, 5, 2, 8, false, 162542},
        {8, 9, 5, 2, 8, false, 162549},
    };
    for (const SSentenceCase& c : cases)
        EXPECT_EQ(c.expected, Listener::ResidentsSentence(c.level, c.morale, c.residents, c.minimum, c.maximum, true,
                                                          c.mayRise))
            << "level " << c.level << " morale " << c.morale << " residents " << c.residents;
}

TEST(HousePortraitMenu, WithoutResidenceDataTheTrendIsZero)
{
    // Morale 2 above the minimum would move out; without data it does not.
    EXPECT_EQ(162550, Listener::ResidentsSentence(8, 2, 5, -1, -1, false, false));
    EXPECT_EQ(162553, Listener::ResidentsSentence(8, 5, 5, -1, -1, false, false));
}

TEST(HousePortraitMenu, BackgroundsFollowMoraleAndLevel)
{
    EXPECT_NE(std::string::npos, std::string(Listener::TaxScrewBackground(1)).find("TaxSliderRed.bg2"));
    EXPECT_NE(std::string::npos, std::string(Listener::TaxScrewBackground(4)).find("TaxSliderGreenYellow.bg2"));
    EXPECT_NE(std::string::npos, std::string(Listener::TaxScrewBackground(5)).find("TaxSliderGreen.bg2"));
    EXPECT_EQ(nullptr, Listener::TaxScrewBackground(0));
    EXPECT_EQ(nullptr, Listener::TaxScrewBackground(6));
    const std::pair<int32, const char*> portraits[] = {
        {3, "characterBackground06_beggar.bg2"},   {-1, "characterBackground06_beggar.bg2"},
        {11, "characterBackground06_beggar.bg2"},  {6, "characterBackground07_peasant.bg2"},
        {7, "characterBackground07_peasant.bg2"},  {4, "characterBackground11_nomads.bg2"},
        {5, "characterBackground12_ambassadors.bg2"}, {10, "characterBackground10_noblemen.bg2"},
    };
    for (const auto& [level, file] : portraits)
        EXPECT_STREQ(file, Listener::PortraitBackground(level)) << "level " << level;
}

TEST(HousePortraitMenu, TheHospiceHighlightsOneBarByMorale)
{
    const std::pair<int32, int32> cases[] = {{1, 4}, {2, 4}, {3, 2}, {4, 0}, {5, 0}, {0, 0}, {7, 0}};
    for (const auto& [morale, bar] : cases)
        EXPECT_EQ(bar, Listener::HospiceBarIndex(morale)) << "morale " << morale;
}

TEST(HousePortraitMenu, AClickOnABarWithoutWidthIsIgnored)
{
    Listener listener(nullptr);
    CGUIWndProgressBar bar("HOUSE_SATISFACTION_BAR1");
    bar.SetRect(10, 10, 10, 30);
    EXPECT_EQ(1, listener.OnJumpToTaxValue(CGUIEventContext(50, 20, &bar, nullptr)));
    EXPECT_EQ(0, listener.GetPreparedTaxValue());
    bar.SetRect(10, 10, 210, 30);
    const int32 left = bar.GetScreenRect(false).left;
    listener.OnJumpToTaxValue(CGUIEventContext(left + 150, 20, &bar, nullptr));
    EXPECT_EQ(75, listener.GetPreparedTaxValue());
}
} // namespace
