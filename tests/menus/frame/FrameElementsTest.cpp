// The menu frame's element helpers on windows built in code: the run-time
// element factory, the card layout's ShowCard, the render target's file
// name, the element accessors and the tile position of an object.

#include "menus/frame/DynamicGUIElementManager.h"

#include "Components2/GOP/BaseObject.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Fixture that runs a test against a GUI core of its own and a hand-driven clock, so delays pass
// only when a test advances m_Clock. The desktop serves as parent for windows that have to stay
// alive until the core is torn down.
class FrameElementsTest : public ::testing::Test
{
protected:
    // The manual clock goes in before the core is created, so a time read during creation already
    // comes from it. If creation fails, the fatal assertion keeps the test body from running with
    // a null m_Desktop, while TearDown still puts the old clock back.
    void SetUp() override
    {
        m_PreviousClock = Platform::SetClock(&m_Clock);
        ASSERT_TRUE(CreateGUICore());
        m_Desktop = CGUICore::GetInstance()->GetDesktop();
    }
    // Reverse order of SetUp: the core goes while the manual clock is still installed. The old
    // clock must be back before the fixture dies, since m_Clock is a member and the platform would
    // otherwise keep a pointer to a destroyed object.
    void TearDown() override
    {
        DeleteGUICore();
        Platform::SetClock(m_PreviousClock);
    }
    CDynamicGUIElementManager& Factory() { return *CDynamicGUIElementManager::GetInstance(); }

    CManualClock m_Clock{100000};
    Platform::IClock* m_PreviousClock = nullptr;
    CGUIWndDesktop* m_Desktop = nullptr;
};

// One row of the creator table: the same window class reached through the factory's two forms, one
// answering the window and one answering its access id. The std::function types hide the concrete
// class, so a single loop can run over all rows.
struct SCreator {
    const char* name;
    int32 widgetType;
    std::function<CGUIWnd*(CDynamicGUIElementManager&, const char*, CGUIWnd*)> create;
    std::function<CZQString(CDynamicGUIElementManager&, const char*, CGUIWnd*)> createNamed;
};

// Function is used twice, as the method to call and, through #Function, as the text that ends up
// in traces and access ids. The first lambda names CGUIWnd* as its result because the factory
// methods answer differing classes.
#define QUOR_CREATOR(Function, Class)                                                                          \
    SCreator                                                                                                   \
    {                                                                                                          \
        #Function, Class::kWidgetType,                                                                         \
            [](CDynamicGUIElementManager& m, const char* id, CGUIWnd* parent) -> CGUIWnd* {                    \
                return m.Function("", id, parent);                                                             \
            },                                                                                                 \
            [](CDynamicGUIElementManager& m, const char* id, CGUIWnd* parent) {                                \
                return m.CreateNamed<Class>("", id, parent);                                                   \
            }                                                                                                  \
    }

// Built once, on the first call, and shared by both loops of the creator test. A new factory
// method is covered by adding a row here.
const std::vector<SCreator>& Creators()
{
    static const std::vector<SCreator> creators = {
        QUOR_CREATOR(CreateLabel, CGUIWndLabel),
        QUOR_CREATOR(CreateButton, CGUIWndButton),
        QUOR_CREATOR(CreateEditfield, CGUIWndEditfield),
        QUOR_CREATOR(CreateBoxLayout, CGUIWndBoxLayout),
        QUOR_CREATOR(CreateComboBox, CGUIWndComboBox),
        QUOR_CREATOR(CreateDotlineButton, CGUIWndDotlineButton),
        QUOR_CREATOR(CreateProgressBar, CGUIWndProgressBar),
        QUOR_CREATOR(CreateCircularlyProgressBar, CGUIWndCircularlyProgressBar),
        QUOR_CREATOR(CreateCardLayout, CGUIWndCardLayout),
    };
    return creators;
}
#undef QUOR_CREATOR

} // namespace

TEST_F(FrameElementsTest, DynamicGUIElementEveryCreatorMakesItsClassWithTheDefaultsUnderTheParent)
{
    // A label is parent enough here; what matters is that it is a window whose children can be
    // removed together later.
    CGUIWnd* parent = Factory().CreateLabel("", "FRAME_TEST_PARENT", m_Desktop);
    ASSERT_NE(parent, nullptr);
    for (const SCreator& c : Creators()) {
        SCOPED_TRACE(c.name);
        // The creator's name keeps the ids apart, for example FRAME_TEST_CreateLabel, so a lookup
        // in the element map can't answer the window of another row.
        const std::string id = std::string("FRAME_TEST_") + c.name;
        CGUIWnd* made = c.create(Factory(), id.c_str(), parent);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetWidgetType(), c.widgetType);
        EXPECT_EQ(GetGUIElementMap().FindWnd(id.c_str()), made) << "registered under its access id";
        EXPECT_EQ(made->GetParent(), parent);
        const CGUIWndCreateParams& settings = made->GetSettings();
        EXPECT_TRUE((settings.m_Flags & CGUIWndCreateParams::kFlagOwnedByParent) != 0);
        // The OR of the four values is 0 exactly when all four are 0.
        EXPECT_EQ(settings.m_Extent[0] | settings.m_Extent[1] | settings.m_Extent[2] | settings.m_Extent[3], 0);
        EXPECT_EQ(settings.m_Alpha, 1.0f);
        EXPECT_STREQ(settings.m_MousePointer, "NORMAL");
        EXPECT_STREQ(settings.m_MousePointerDisabled, "NORMAL");
        EXPECT_EQ(settings.m_TemplateIndex, -1);

        // The name form answers the id it was given and makes the window too.
        const std::string named = id + "_NAMED";
        // The returned string is a temporary, and its text is valid just until the end of this
        // comparison, so it isn't kept in a pointer.
        EXPECT_STREQ(c.createNamed(Factory(), named.c_str(), parent).GetString(), named.c_str());
        // Fatal on purpose, because the next line dereferences the same lookup.
        ASSERT_NE(GetGUIElementMap().FindWnd(named.c_str()), nullptr);
        EXPECT_EQ(GetGUIElementMap().FindWnd(named.c_str())->GetWidgetType(), c.widgetType);
    }
    // The parent owns them: removing its children deletes them all.
    parent->RemoveAllChildren();
    // The ids are composed again, as the window pointers are dangling by now. A null answer shows
    // that the map entry went together with the window.
    for (const SCreator& c : Creators())
        EXPECT_EQ(GetGUIElementMap().FindWnd((std::string("FRAME_TEST_") + c.name).c_str()), nullptr) << c.name;
}

TEST_F(FrameElementsTest, DynamicGUIElementBoxLayoutAndComboBoxDefaults)
{
    // No id and no parent: the window belongs to the test, which deletes it below.
    CGUIWndBoxLayout* box = Factory().CreateBoxLayout("", "", nullptr);
    ASSERT_NE(box, nullptr);
    const CGUIBoxLayoutSetting& layout = box->GetBoxSetting();
    EXPECT_EQ(layout.m_LineOrder, 1);
    EXPECT_EQ(layout.m_LineCount, 1);
    EXPECT_EQ(layout.m_XSpace, 0);
    EXPECT_EQ(layout.m_YSpace, 0);
    EXPECT_EQ(layout.m_LeftToRight, 1);
    EXPECT_EQ(layout.m_TopToBottom, 1);
    EXPECT_EQ(layout.m_WrapBySpace, 0);
    delete box;

    CGUIComboBoxSetting setting;
    // A value other than the default goes in first, so that an initialiser leaving the height
    // untouched would be noticed.
    setting.m_Height = 99;
    CDynamicGUIElementManager::InitComboBoxCreateParams(setting);
    EXPECT_EQ(setting.m_Height, 20);
    CGUIWndComboBox* combo = Factory().CreateComboBox("", "", nullptr);
    ASSERT_NE(combo, nullptr);
    // Refers to settings held by the combo box, so it must not be read after the delete below.
    const CGUIComboBoxSetting& made = combo->GetComboSetting();
    EXPECT_EQ(made.m_FilterGUID, 114999);
    EXPECT_EQ(made.m_Height, 20);
    EXPECT_EQ(made.m_CharacterLimit, -1);
    // The rects are compared as whole vectors, so a failure prints all four numbers. They fit
    // together: the button's first value 80 is the edit rect's third, and the list's second value
    // 30 is the edit rect's fourth.
    EXPECT_EQ(std::vector<int32>(made.m_ButtonRect, made.m_ButtonRect + 4), (std::vector<int32>{80, 0, 110, 30}));
    EXPECT_EQ(std::vector<int32>(made.m_EditRect, made.m_EditRect + 4), (std::vector<int32>{0, 0, 80, 30}));
    EXPECT_EQ(std::vector<int32>(made.m_ListRect, made.m_ListRect + 4), (std::vector<int32>{0, 30, 80, 110}));
    delete combo;
}

TEST_F(FrameElementsTest, GUIElementHelpersShowCardNowLaterAndWithItsOwnNames)
{
    CGUIWndCardLayout* cards = Factory().CreateCardLayout("", "FRAME_TEST_CARDS", m_Desktop);
    ASSERT_NE(cards, nullptr);
    cards->ShowCard("A", 0);
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "A");

    // A pending switch is cancelled by a switch at once.
    cards->ShowCard("B", 500);
    // With a delay, ShowCard just notes the switch; the current card stays until a later draw
    // finds the time elapsed.
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "A");
    EXPECT_EQ(cards->GetCardDelay(), 500);
    cards->ShowCard("C", 0);
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "C");
    EXPECT_EQ(cards->GetCardDelay(), 0);
    // This tick value means that no switch is pending. Together with the delay of 0 it shows that
    // B was dropped and can't replace C on a later frame.
    EXPECT_EQ(cards->GetCardStartTick(), 0xFFFFFFFFu);

    // 500 ms: not at 500, at the first frame after it.
    cards->ShowCard("D", 500);
    m_Clock.Advance(500);
    // Drawing is what completes a pending switch; advancing the clock alone changes nothing. The
    // delay began at tick 100000, so this frame at 100500 has 500 ms elapsed and still shows C,
    // and the one at 100501 shows D.
    cards->DrawContent(RECT{0, 0, 10, 10});
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "C");
    m_Clock.Advance(1);
    cards->DrawContent(RECT{0, 0, 10, 10});
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "D");

    // The layout's own strings may be passed.
    cards->ShowCard("E", 300);
    // The argument may point into the pending switch that this same call cancels, so the name has
    // to be taken over before the pending state is cleared.
    cards->ShowCard(cards->GetPendingCard().GetString(), 0);
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "E");
    // Same hazard with the current name, which is source and destination at once here.
    cards->ShowCard(cards->GetCurrentCard().GetString(), 0);
    EXPECT_STREQ(cards->GetCurrentCard().GetString(), "E");
}

TEST_F(FrameElementsTest, GUIElementHelpersTheRenderTargetsFileNameKeepsLongPathsWhole)
{
    // Lives on the stack without a parent, so it is destroyed at the end of the test body, before
    // TearDown deletes the core.
    CGUIWndRenderTarget target("FRAME_TEST_TARGET");
    // 15 is the length of the folder part and 4 that of the extension, which leaves 101 letters in
    // between and 120 characters in total.
    const std::string path120 = "data/portraits/" + std::string(120 - 15 - 4, 'p') + ".png";
    ASSERT_EQ(path120.size(), 120u);
    target.SetFileName(path120.c_str());
    EXPECT_EQ(target.GetFileName(), path120) << "a portrait path past 64 characters arrives whole";
    // The setting's own field is a fixed array and keeps just the part that fits, so code needing
    // the whole path must ask GetFileName.
    EXPECT_EQ(std::strlen(target.GetTargetSetting().m_ObjectFileName), CGUIRenderTargetSetting::kObjectSize - 1);

    const std::string path300(300, 'x');
    target.SetFileName(path300.c_str());
    EXPECT_EQ(std::string(target.GetFileName()), path300.substr(0, 259)) << "cut to 259 and the terminator";
    // The target's own buffer is passed back in, so the copy must cope with source and destination
    // being the same memory.
    target.SetFileName(target.GetFileName());
    EXPECT_EQ(std::strlen(target.GetFileName()), 259u);
    // Null is accepted and clears the name, like an empty text.
    target.SetFileName(nullptr);
    EXPECT_STREQ(target.GetFileName(), "");
}

TEST_F(FrameElementsTest, GUIElementAccessorsFindLabelComboTextsAndTextFormats)
{
    CGUIWndLabel* label = Factory().CreateLabel("", "FRAME_TEST_LABEL", m_Desktop);
    Factory().CreateButton("", "FRAME_TEST_BUTTON", m_Desktop);
    // FindLabel checks the window's class as well as its id. A wrong class, an empty id and an
    // unknown id all answer null, so callers have to test the result.
    EXPECT_EQ(GetGUIElementMap().FindLabel(CZQString("FRAME_TEST_LABEL")), label);
    EXPECT_EQ(GetGUIElementMap().FindLabel(CZQString("FRAME_TEST_BUTTON")), nullptr) << "a button is no label";
    EXPECT_EQ(GetGUIElementMap().FindLabel(CZQString("")), nullptr);
    EXPECT_EQ(GetGUIElementMap().FindLabel(CZQString("FRAME_TEST_NOWHERE")), nullptr);

    CGUIWndComboBox* combo = Factory().CreateComboBox("", "FRAME_TEST_COMBO", m_Desktop);
    ASSERT_NE(combo, nullptr);
    combo->AddItem(CZQStringW(u"first"), 0);
    combo->AddItem(CZQStringW(u"second"), 0);
    EXPECT_EQ(combo->GetItemText(0), CZQStringW(u"first"));
    EXPECT_EQ(combo->GetItemText(1), CZQStringW(u"second"));
    // Rows count from 0 in the order they were added. An index outside them, below or above, gives
    // an empty text instead of a failure.
    EXPECT_TRUE(combo->GetItemText(-1).IsEmpty());
    EXPECT_TRUE(combo->GetItemText(2).IsEmpty()) << "the row count itself is outside";
    EXPECT_TRUE(combo->GetHoveredItemText().IsEmpty()) << "nothing under the mouse";

    CGUIWndEditfield* field = Factory().CreateEditfield("", "FRAME_TEST_FIELD", m_Desktop);
    ASSERT_NE(field, nullptr);
    // The returned reference is the format just written, so a caller can go on changing it in
    // place.
    CTextFormat& format = field->SetTextColor(0xFF00FF00u);
    EXPECT_EQ(format.m_Color, 0xFF00FF00u);
    ASSERT_NE(field->GetTextElement().GetState(), nullptr) << "the element is made when missing";
    EXPECT_EQ(field->GetTextElement().GetState()->m_Flags & CGUITextElementState::kProcessed, 0u)
        << "and left marked changed";

    // Two unrelated fields are set to show that the whole format reaches the label's text element,
    // not just its colour.
    CTextFormat given;
    given.m_Value1 = 77;
    given.m_Color = 0x12345678u;
    label->SetTextFormat(given);
    EXPECT_EQ(label->GetTextElement().GetFormat().m_Value1, 77);
    EXPECT_EQ(label->GetTextElement().GetFormat().m_Color, 0x12345678u);
}

TEST_F(FrameElementsTest, MenuBasePointerArraysReplaceTheirNamesAndAnswerCopies)
{
    GUIPointerArray<CGUIWndLabel> array;
    // Added first so that the count of 2 below proves a replacement; appending would give 3.
    array.Add("OLD");
    array.SetElementNames({CZQString("FRAME_TEST_A"), CZQString("FRAME_TEST_B")});
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_STREQ(array.GetElementName(1).GetString(), "FRAME_TEST_B");
    EXPECT_STREQ(array.GetElementName(2).GetString(), "");
    // The cast yields the largest size_t, which a bounds check has to reject without adding to it,
    // since adding 1 would wrap to 0.
    EXPECT_STREQ(array.GetElementName(static_cast<size_t>(-1)).GetString(), "");
    // Created after its name was stored, so array[0] can find it only by looking the name up at
    // access time.
    CGUIWndLabel* a = Factory().CreateLabel("", "FRAME_TEST_A", m_Desktop);
    EXPECT_EQ(array[0], a);
    // An index past the end still gives a usable pointer, so a null test can't tell it from a real
    // element.
    EXPECT_NE(array[2], nullptr) << "outside the array: the dummy";
    EXPECT_NE(array[2], a);
}

// Needs neither the GUI core nor the clock, hence no fixture. A tile spans 4096 units, and the
// shift rounds down where a division would round towards zero: -1 gives tile -1, not 0, and -4097
// gives -2, not -1.
TEST(GUIElementHelpersTilePosition, TheTileIsTheArithmeticShiftOfXAndZ)
{
    struct SCase {
        int64 x, z;
        LONG tileX, tileZ;
    };
    // The rows sit on both sides of a tile border: 4095 is still tile 0 and 4096 is tile 1, while
    // 10 * 4096 + 5 lies 5 units inside tile 10.
    for (const SCase& c : {SCase{0, 0, 0, 0}, SCase{4095, 4096, 0, 1}, SCase{-1, -4096, -1, -1},
                           SCase{-4097, 10 * 4096 + 5, -2, 10}}) {
        CBaseObject object;
        object.m_Position.m_x = c.x;
        object.m_Position.m_z = c.z;
        const POINT tile = object.GetTilePosition();
        EXPECT_EQ(tile.x, c.tileX) << c.x;
        // POINT has no z, so its y carries the tile along Z.
        EXPECT_EQ(tile.y, c.tileZ) << c.z;
    }
}
