/*
 * Checks where a box layout places its children and which child a card layout shows. The box cases
 * build a layout from definition keys, add plain windows of given sizes, arrange them once and
 * compare their upper left corners. The card test works on a layout with two labels, moves the
 * test clock and runs frames, and reads visibility after a frame has passed.
 */
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndCardLayout.h"

#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SIZE
{
    int32 cx;
    int32 cy;
};

class GUIWndBoxLayoutTest : public WidgetTest
{
protected:
    // A layout of the definition keys over 100 x 100 with children of the given sizes.
    std::vector<POINT> Arrange(const std::string& keys, const std::vector<SIZE>& sizes, int32 hidden = -1)
    {
        CGUIWndBoxLayout* box = BuildOne<CGUIWndBoxLayout>(
            "<BOXLAYOUT><EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>100</WIDTH><HEIGHT>100</HEIGHT></EXTENT>" + keys +
            "</BOXLAYOUT>");
        std::vector<CGUIWnd*> children;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // The size serves as the right and bottom edge, since the window starts at 0,0. The
            // child at index hidden is still added and still gets an entry in the result, which
            // keeps the indexes in step with sizes.
            auto* child = new CGUIWnd(MakeWindowSettings("", 0, 0, sizes[i].cx, sizes[i].cy, ""), 0,
                                      static_cast<int32>(i) != hidden, nullptr);
            box->AddChild(child);
            children.push_back(child);
        }
        box->Arrange();
        std::vector<POINT> places;
        for (CGUIWnd* child : children) {
            const RECT r = child->GetRect(false);
            places.push_back(POINT{r.left, r.top});
        }
        // The corners have been copied out by now; the child pointers are not used after the box
        // has left the desktop.
        m_Desktop->RemoveChild(box, true);
        return places;
    }
};

bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
} // namespace

TEST_F(GUIWndBoxLayoutTest, ChildrenFlowIntoRowsAndColumns)
{
    // In the first case x advances by 10 + 5, and the fourth child starts a row at y = 10 + 2. In
    // the columns case the first column is as wide as its widest child, so the second starts at 30
    // + 4. Mirrored, the children are laid from the right edge: 100 - 10 = 90, then 90 - 20 = 70.
    struct SCase
    {
        const char* m_Name;
        std::string m_Keys;
        std::vector<SIZE> m_Sizes;
        int32 m_Hidden;
        std::vector<POINT> m_Expected;
    } cases[] = {
        {"rows of three", "<LINE_ORDER>0</LINE_ORDER><LINECOLUMNCOUNT>3</LINECOLUMNCOUNT><XSPACE>5</XSPACE><YSPACE>2</YSPACE>",
         {{10, 10}, {10, 10}, {10, 10}, {10, 10}}, -1, {{0, 0}, {15, 0}, {30, 0}, {0, 12}}},
        {"columns of two", "<LINE_ORDER>1</LINE_ORDER><LINECOLUMNCOUNT>2</LINECOLUMNCOUNT><XSPACE>4</XSPACE>",
         {{10, 20}, {30, 20}, {10, 20}}, -1, {{0, 0}, {0, 20}, {34, 0}}},
        {"mirrored from the right", "<LINE_ORDER>0</LINE_ORDER><LINECOLUMNCOUNT>5</LINECOLUMNCOUNT><LEFT_TO_RIGHT>0</LEFT_TO_RIGHT>",
         {{10, 10}, {20, 10}}, -1, {{90, 0}, {70, 0}}},
        {"a hidden child takes no place", "<LINE_ORDER>0</LINE_ORDER><LINECOLUMNCOUNT>3</LINECOLUMNCOUNT>",
         {{10, 10}, {10, 10}, {10, 10}}, 1, {{0, 0}, {0, 0}, {10, 0}}},
        // Wrap by space never resets the count: only the row's very first child may overflow.
        {"rows wrapping by space", "<LINE_ORDER>0</LINE_ORDER><BOXLAYOUT_BEHAVIOUR>1</BOXLAYOUT_BEHAVIOUR>",
         {{60, 10}, {60, 10}, {60, 10}}, -1, {{0, 0}, {0, 10}, {0, 20}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const std::vector<POINT> places = Arrange(c.m_Keys, c.m_Sizes, c.m_Hidden);
        ASSERT_EQ(places.size(), c.m_Expected.size());
        for (size_t i = 0; i < places.size(); ++i) {
            // The position of a hidden child is left unchecked; its entry in m_Expected only holds
            // the index.
            if (static_cast<int32>(i) == c.m_Hidden)
                continue;
            EXPECT_TRUE(places[i] == c.m_Expected[i]) << i << ": " << places[i].x << "," << places[i].y;
        }
    }
}

using GUIWndCardLayoutTest = GUIWndBoxLayoutTest;

TEST_F(GUIWndCardLayoutTest, TheCurrentCardIsShownAndASwitchWaitsForItsDelay)
{
    CGUIWndCardLayout* cards = BuildOne<CGUIWndCardLayout>(
        "<CARDLAYOUT><ACCESSID>CARDS</ACCESSID><EXTENT><WIDTH>100</WIDTH><HEIGHT>100</HEIGHT></EXTENT>"
        "<LABEL><ACCESSID>CARD_A</ACCESSID></LABEL><LABEL><ACCESSID>CARD_B</ACCESSID></LABEL></CARDLAYOUT>");
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetChildren().size(), 2u);
    CGUIWnd* a = cards->GetChildren().front();
    CGUIWnd* b = cards->GetChildren().back();
    // Added children start hidden; a name no child has shows none.
    EXPECT_FALSE(a->IsVisible());
    cards->SetCurrentCard("NONE");
    Frame();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    cards->SetCurrentCard("CARD_A");
    Frame();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    // The delay must be exceeded, not just reached: after 300 ms the old card is still current,
    // after 301 ms the new one is.
    cards->SetTimedCard("CARD_B", 300);
    m_Clock.Advance(300);
    Frame();
    EXPECT_EQ(cards->GetCurrentCard(), CZQString("CARD_A"));
    m_Clock.Advance(1);
    Frame();
    EXPECT_EQ(cards->GetCurrentCard(), CZQString("CARD_B"));
    // The delay is back at 0 after the switch, so no timed change is left pending.
    EXPECT_EQ(cards->GetCardDelay(), 0);
    Frame();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
}
