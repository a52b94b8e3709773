/*
 * Drives the drag and drop manager by hand and checks what reaches the listeners, the sounds, the
 * mouse pointer and the ghost button. BeginDrag only prepares a drag; it starts with the first
 * DragMove far enough away on one axis, where 29 is too little and 30 is enough. From then on the
 * moves go to the registered listeners, and EndDrag offers them the drop, plays a sound for the
 * outcome and clears the drag data. The manager is one shared object, so the test listeners
 * register when built and leave when destroyed.
 */
#include "gui/managers/DragAndDropManager.h"

#include "engine/files/EngineFile.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Answers a fixed value and records what it was told.
class CTestDropListener : public CDragAndDropManager::IDropListener
{
public:
    explicit CTestDropListener(int32 answer) : m_Answer(answer)
    {
        CDragAndDropManager::GetInstance()->RegisterDropListener(this);
    }
    ~CTestDropListener() override { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }
    // The answer decides which sound follows: 0 takes the drop, 1 leaves it.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override
    {
        m_Drops.push_back(point);
        m_Button = button;
        int32 item = 0;
        // Read inside the callback, because the data is cleared by the time EndDrag returns.
        m_DataDuringDrop = CDragAndDropManager::GetInstance()->GetDragData(item);
        m_ItemDuringDrop = item;
        return m_Answer;
    }
    void OnDragOver(CGUIWndButton* /*button*/, const POINT& point) override { m_Overs.push_back(point); }
    int32 m_Answer;
    std::vector<POINT> m_Drops;
    std::vector<POINT> m_Overs;
    CGUIWndButton* m_Button = nullptr;
    void* m_DataDuringDrop = nullptr;
    int32 m_ItemDuringDrop = 0;
};

class DragAndDropTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Drag = CDragAndDropManager::GetInstance();
    }
    // The button covers 100 to 150 by 100 to 140, so it is 50 x 40 and the presses at 120, 120 lie
    // inside it.
    CGUIWndButton* MakeButton(const char* name, uint32 flags)
    {
        CGUIButtonSetting setting;
        // Three different numbers, so that the recorded calls show which one was played: 31 at the
        // start, 32 for a drop that was taken, 33 for one that was not.
        setting.m_SoundDrag = 31;
        setting.m_SoundDropOK = 32;
        setting.m_SoundDropFail = 33;
        setting.m_IconGUID = 4400;
        setting.m_IconInsets[0] = 3;
        return new CGUIWndButton(MakeWindowSettings(name, 100, 100, 150, 140, "", flags), setting, m_Desktop);
    }
    std::vector<std::string> Sounds() const { return m_Renderer.CallsOf("PlaySound"); }
    CDragAndDropManager* m_Drag = nullptr;
    static constexpr uint32 kDraggable = CGUIWndButton::kFlagDraggable;
    static constexpr uint32 kGhost = CGUIWndButton::kFlagShowGhost;
};

bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

TEST_F(DragAndDropTest, AMoveBelowTheThresholdOnBothAxesIsAnOrdinaryClick)
{
    CTestDropListener listener(0);
    CGUIWndButton* button = MakeButton("DND_CLICK", kDraggable | kGhost);
    m_Renderer.m_Calls.clear();
    m_Drag->BeginDrag(button, POINT{120, 120});
    // This is 29 to the right and 29 up. The axes are compared on their own, since the straight
    // distance is already about 41.
    m_Drag->DragMove(button, POINT{149, 91});
    EXPECT_FALSE(m_Drag->IsDragging());
    m_Drag->EndDrag(button);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(listener.m_Drops.empty());
    EXPECT_TRUE(listener.m_Overs.empty());
    EXPECT_STREQ(button->GetSettings().m_MousePointer, "NORMAL");
    ASSERT_NE(m_Drag->GetGhost(), nullptr);
    EXPECT_FALSE(m_Drag->GetGhost()->IsVisible(false));
}

TEST_F(DragAndDropTest, TheDropIsOfferedToEveryListenerAndTheSoundTellsWhetherOneTookIt)
{
    struct SCase
    {
        // One listener for each answer. With {1, 0} the first refusal does not keep the second
        // from being asked, and with {0, 5} the second is asked although the first took the drop.
        // Without listeners the drop counts as failed.
        std::vector<int32> m_Answers;
        const char* m_DropSound;
    } cases[] = {
        {{}, "PlaySound(33)"},
        {{1}, "PlaySound(33)"},
        {{1, 0}, "PlaySound(32)"},
        {{0, 5}, "PlaySound(32)"},
    };
    CGUIWndButton* button = MakeButton("DND_DROP", kDraggable | kGhost);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Answers.size());
        // The destructors unregister the listeners at the end of each case, so the next one starts
        // without them.
        std::vector<std::unique_ptr<CTestDropListener>> listeners;
        for (const int32 answer : c.m_Answers)
            listeners.push_back(std::make_unique<CTestDropListener>(answer));
        m_Renderer.m_Calls.clear();
        int payload = 0;
        // Set before the press and still there in OnDrop, so neither BeginDrag nor the moves may
        // clear it.
        m_Drag->SetDragData(&payload, 7);
        m_Drag->SetDragValue(12);
        m_Drag->BeginDrag(button, POINT{120, 120});
        // Exactly 30 down and 0 across: one axis at the threshold is enough.
        m_Drag->DragMove(button, POINT{120, 150});
        EXPECT_TRUE(m_Drag->IsDragging(button));
        EXPECT_STREQ(button->GetSettings().m_MousePointer, "dnd_hold");
        m_Drag->DragMove(button, POINT{125, 160});
        m_Drag->EndDrag(button);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"PlaySound(31)", c.m_DropSound}));
        for (const auto& listener : listeners) {
            // The move that starts the drag is reported as well, which makes two.
            ASSERT_EQ(listener->m_Overs.size(), 2u);
            EXPECT_TRUE(Same(listener->m_Overs[1], POINT{125, 160}));
            ASSERT_EQ(listener->m_Drops.size(), 1u);
            // EndDrag is given no point, so the drop uses the one from the last move.
            EXPECT_TRUE(Same(listener->m_Drops[0], POINT{125, 160}));
            EXPECT_EQ(listener->m_Button, button);
            EXPECT_EQ(listener->m_DataDuringDrop, &payload);
            EXPECT_EQ(listener->m_ItemDuringDrop, 7);
        }
        // Whatever the source set, a started drag clears it.
        int32 item = 0;
        EXPECT_EQ(m_Drag->GetDragData(item), nullptr);
        EXPECT_EQ(item, -1);
        EXPECT_EQ(m_Drag->GetDragValue(), -1);
        EXPECT_FALSE(m_Drag->IsDragging());
        EXPECT_STREQ(button->GetSettings().m_MousePointer, "NORMAL");
    }
}

TEST_F(DragAndDropTest, TheGhostFollowsThePointerOnlyForButtonsThatShowIt)
{
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        CTestDropListener listener(0);
        CGUIWndButton* button = MakeButton(show ? "DND_GHOST" : "DND_NO_GHOST", kDraggable | (show ? kGhost : 0));
        m_Drag->BeginDrag(button, POINT{120, 120});
        CDragAndDropManager::CGUIWndGhostButton* ghost = m_Drag->GetGhost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->GetParent(), m_Desktop);
        EXPECT_EQ(ghost->GetSettings().m_ZOrder, CDragAndDropManager::kGhostZOrder);
        EXPECT_FALSE(ghost->IsVisible(false));
        // The icon and the inset are those MakeButton gave the pressed button; the ghost has them
        // before the drag starts.
        EXPECT_EQ(ghost->GetIconGUID(), 4400);
        EXPECT_EQ(ghost->GetIconInsets().left, 3);
        EXPECT_FLOAT_EQ(ghost->GetSettings().m_Alpha, 0.5f);
        m_Drag->DragMove(button, POINT{161, 121});
        EXPECT_EQ(ghost->IsVisible(false), show);
        // Centred on the point, the button's size kept: 50 x 40.
        const RECT r = ghost->GetRect(true);
        // The expected corner is 161 - 25 = 136 and 121 - 20 = 101. It is checked in both rounds,
        // so the ghost is moved even when it is not shown.
        EXPECT_EQ(r.left, 161 - 25);
        EXPECT_EQ(r.top, 121 - 20);
        EXPECT_EQ(r.right - r.left, 50);
        EXPECT_EQ(r.bottom - r.top, 40);
        EXPECT_EQ(listener.m_Overs.size(), 1u);
        m_Drag->EndDrag(button);
        EXPECT_FALSE(ghost->IsVisible(false));
        EXPECT_EQ(listener.m_Drops.size(), 1u);
    }
}

TEST_F(DragAndDropTest, AButtonDestroyedWhileDraggedEndsTheDragWithoutADrop)
{
    CTestDropListener listener(0);
    CGUIWndButton* button = MakeButton("DND_DOOMED", kDraggable | kGhost);
    m_Drag->BeginDrag(button, POINT{120, 120});
    m_Drag->DragMove(button, POINT{200, 120});
    ASSERT_TRUE(m_Drag->GetGhost()->IsVisible(false));
    // The manager has to let go of the button at this moment, or a later move or release would use
    // a pointer to a deleted object.
    delete button;
    EXPECT_EQ(m_Drag->GetDraggedButton(), nullptr);
    EXPECT_FALSE(m_Drag->IsDragging());
    EXPECT_FALSE(m_Drag->GetGhost()->IsVisible(false));
    m_Renderer.m_Calls.clear();
    // The release that follows finds nothing to drop.
    m_Drag->EndDrag(nullptr);
    EXPECT_TRUE(listener.m_Drops.empty());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(DragAndDropTest, AnUnregisteredListenerIsNeverCalledAgain)
{
    auto first = std::make_unique<CTestDropListener>(1);
    CTestDropListener second(0);
    // Registered twice: both entries go.
    m_Drag->RegisterDropListener(first.get());
    CGUIWndButton* button = MakeButton("DND_UNREGISTER", kDraggable);
    m_Drag->BeginDrag(button, POINT{120, 120});
    m_Drag->DragMove(button, POINT{120, 200});
    // One move gives two calls, as the same listener is in the list twice.
    EXPECT_EQ(first->m_Overs.size(), 2u);
    // The destructor unregisters just once, and that must remove both entries; one left behind
    // would be called on the next move.
    first.reset();
    m_Drag->DragMove(button, POINT{120, 210});
    m_Drag->EndDrag(button);
    EXPECT_EQ(second.m_Overs.size(), 2u);
    EXPECT_EQ(second.m_Drops.size(), 1u);
}

TEST_F(DragAndDropTest, TheGhostsBackgroundIsFoundThroughItsDoubledSlashes)
{
    // The layout the ghost names, under the game folder's spelling.
    m_Files.Write("data/config/gui/backgrounds/fpp/buttons/buildmenu_blue.bg2", FlatLayoutText({"checked+mouseover"}));
    CEngineFile file;
    // Opens the constant as it is spelled, to show that the doubled slashes lead to the file
    // before the ghost depends on it.
    EXPECT_TRUE(file.OpenA(CDragAndDropManager::kGhostBackground, 0x8003));
    CDragAndDropManager::CGUIWndGhostButton* ghost = m_Drag->GetGhost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_NE(ghost->GetBackgroundLayout(), nullptr);
}
} // namespace

TEST_F(DragAndDropTest, AStartedDragKnowsTheWindowUnderThePointerNotTheGhost)
{
    CGUIWndButton* button = MakeButton("DND_UNDER", kDraggable | kGhost);
    // Covers 400 to 450 by 100 to 140, clear of the dragged button and with 420, 120 inside it.
    CGUIWndButton* target =
        new CGUIWndButton(MakeWindowSettings("DND_UNDER_TARGET", 400, 100, 450, 140, "", 0), CGUIButtonSetting{}, m_Desktop);
    m_Drag->BeginDrag(button, POINT{120, 120});
    EXPECT_EQ(m_Drag->GetWindowUnderPointer(), nullptr) << "no drag before the threshold";
    // The centred ghost now covers 395 to 445 by 100 to 140 and so lies under the pointer as well;
    // a search that included it could answer with the ghost instead of the target.
    m_Drag->DragMove(button, POINT{420, 120});
    ASSERT_TRUE(m_Drag->IsDragging());
    EXPECT_EQ(m_Drag->GetWindowUnderPointer(), target) << "the ghost under the pointer lets the mouse through";
    // 700 is well past the target's right edge at 450, so an answer kept from the previous move
    // would show up here.
    m_Drag->DragMove(button, POINT{700, 120});
    EXPECT_NE(m_Drag->GetWindowUnderPointer(), target);
    m_Drag->EndDrag(button);
    EXPECT_EQ(m_Drag->GetWindowUnderPointer(), nullptr);
}
