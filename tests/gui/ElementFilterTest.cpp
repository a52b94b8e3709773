/*
 * Checks the filter that hides or disables windows by name, and the loading of its name lists. The
 * filter is a single shared instance with a global switch and two sets of names. Rebuilding the
 * element map's path table applies the lists to the windows that exist, and while the switch is on
 * the windows' own setters cannot override them.
 */
#include "gui/definitions/ElementFilter.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"

#include "tests/gui/DefinitionTestSupport.h"
#include "tests/gui/GUIWndTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ElementFilterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Switch and lists outlive the test, so leaving them set would affect windows of the same
        // names made by later tests.
        CElementFilter::SetEnabled(false);
        Filter().GetHiddenNames().clear();
        Filter().GetDisabledNames().clear();
    }
    static CElementFilter& Filter() { return CElementFilter::GetInstance(); }
};
} // namespace

TEST_F(ElementFilterTest, ApplyHidesOrDisablesTheListedWindows)
{
    // EF_BOTH stands in both lists to show which one wins.
    Filter().GetHiddenNames() = {"EF_HIDDEN", "EF_BOTH"};
    Filter().GetDisabledNames() = {"EF_DISABLED", "EF_BOTH"};
    CGUIWnd hidden(MakeWindowSettings("EF_HIDDEN", 0, 0, 10, 10, "Hidden"), 0, true, nullptr);
    CGUIWnd disabled(MakeWindowSettings("EF_DISABLED", 0, 0, 10, 10, "Disabled"), 0, true, nullptr);
    CGUIWnd both(MakeWindowSettings("EF_BOTH", 0, 0, 10, 10, "Both"), 0, true, nullptr);
    CGUIWnd free(MakeWindowSettings("EF_FREE", 0, 0, 10, 10, "Free"), 0, true, nullptr);
    EXPECT_TRUE(Filter().IsFiltered("EF_HIDDEN"));
    EXPECT_FALSE(Filter().IsFiltered("EF_DISABLED"));
    EXPECT_TRUE(Filter().IsDisabledElement("EF_BOTH"));
    EXPECT_FALSE(Filter().IsDisabledElement(nullptr));

    // Switched off, rebuilding the path index changes nothing.
    GetGUIElementMap().RebuildPathTable();
    EXPECT_TRUE(hidden.IsVisible());
    EXPECT_TRUE(disabled.IsEnabled());

    CElementFilter::SetEnabled(true);
    // The same call as before now applies the lists, so the difference comes from the switch
    // alone.
    GetGUIElementMap().RebuildPathTable();
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_TRUE(hidden.IsEnabled());
    EXPECT_TRUE(disabled.IsVisible());
    EXPECT_FALSE(disabled.IsEnabled());
    EXPECT_EQ(disabled.GetToolTipSetting().m_TextGUID, -1) << "a tool-tip text the text engine does not know is not kept";
    EXPECT_FALSE(both.IsVisible()) << "hidden wins over disabled";
    EXPECT_TRUE(both.IsEnabled());
    EXPECT_TRUE(free.IsVisible());
    EXPECT_TRUE(free.IsEnabled());

    // While the switch is on the listed windows stay as the filter wants them.
    hidden.SetVisible(true);
    disabled.SetEnabled(true);
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_FALSE(disabled.IsEnabled());
    free.SetEnabled(false);
    EXPECT_FALSE(free.IsEnabled());
    // With the switch off the setters work again, although the names are still listed.
    CElementFilter::SetEnabled(false);
    hidden.SetVisible(true);
    disabled.SetEnabled(true);
    EXPECT_TRUE(hidden.IsVisible());
    EXPECT_TRUE(disabled.IsEnabled());

    // Unknown and empty names do nothing.
    Filter().Apply("");
    Filter().Apply("EF_NOBODY");
}

TEST_F(ElementFilterTest, NameListsAreTheFilesNonEmptyLines)
{
    CTemporaryWorkingFolder folder;
    folder.Write("hidden.txt", "FIRST\r\n\r\nSECOND\nFIRST\n\nTHIRD");
    // The old entry has to vanish, since loading replaces the set and does not add to it. Both
    // kinds of line end are accepted, blank lines are skipped, the repeated FIRST counts once and
    // the last line needs no line end.
    CElementFilter::NameSet set{"OLD"};
    CElementFilter::LoadNames("hidden.txt", set);
    EXPECT_EQ(set, (CElementFilter::NameSet{"FIRST", "SECOND", "THIRD"}));
    // A missing file empties the set and does not leave the previous names in force.
    CElementFilter::LoadNames("missing.txt", set);
    EXPECT_TRUE(set.empty());
}
