/*
 * Drives the blink manager with widgets that the fixture draws, and watches it from two sides: the
 * state it reports for a window, and the sequences the sequence manager has bound to that window's
 * name. Frame() lets a due blink start, and Update() on the sequence manager plays it on or lets a
 * finished one go, so the tests alternate the two. States are stored under a GUID taken from the
 * widget, whereas explicit blinks are started and stopped by window name. The manager is one
 * shared instance, so its states are reset around each test.
 */
#include "gui/managers/BlinkManager.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Runs from alpha 0.5 at time 0 to 1.0 at time 400. A single Update(1000) therefore passes its
// end, which the first-blink test relies on.
const char* const kHighlight = "<sequence><duration>400</duration>"
                               "<track><keyframe><time>0</time><alpha>0.5</alpha></keyframe>"
                               "<keyframe><time>400</time><alpha>1.0</alpha></keyframe></track></sequence>";
const char* const kLoopFile = "data/config/gui/sequences/ButtonHighlight.xml";

// Makes a window a candidate for the first blink; a button created with flags 0 reports kNone
// until it is started by name.
constexpr uint32 kBlinkFirst = CGUIWndCreateParams::kFlagBlinkFirst;

class BlinkManagerTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Both files get the same content, so Playing tells the two kinds of blink apart by file
        // name and not by what they show.
        m_Files.Write(CBlinkManager::GetFirstBlinkSequence(), kHighlight);
        m_Files.Write(kLoopFile, kHighlight);
        m_Blink = CBlinkManager::GetInstance();
        // An icon marked as blinked or pressed by an earlier test would otherwise keep its button
        // quiet here.
        m_Blink->Reset();
        m_Blink->SetBlinkSequence(kLoopFile);
    }
    void TearDown() override
    {
        m_Blink->Reset();
        m_Blink->SetBlinkSequence("");
        WidgetTest::TearDown();
    }
    CGUIWndButton* MakeButton(const char* name, int32 icon, uint32 flags = kBlinkFirst)
    {
        // The icon GUID is the key of the button's stored state, so tests use different icons
        // unless they want shared state. The rectangle contains the point 20,20, where the press
        // test clicks.
        CGUIButtonSetting setting;
        setting.m_IconGUID = icon;
        return new CGUIWndButton(MakeWindowSettings(name, 10, 10, 60, 40, "", flags), setting, m_Desktop);
    }
    // The files of the sequences bound to the window, in start order.
    std::vector<std::string> Playing(const char* window) const
    {
        // A window listed twice, or bound by two sequences, gives two entries. A size of 1 thus
        // also rules out a second start.
        std::vector<std::string> files;
        for (const auto& entry : m_Core->GetSequenceManager().GetInstances())
            for (const std::string& name : entry.second.m_Windows)
                if (name == window)
                    files.push_back(entry.second.m_FileName);
        return files;
    }
    CBlinkManager* m_Blink = nullptr;
};

TEST_F(BlinkManagerTest, AFirstBlinkPlaysOncePerGameAndOnlyWhileTheButtonIsEnabled)
{
    CGUIWndButton* button = MakeButton("BLINK_FIRST", 501);
    // Disabled before the first Frame, since drawing an enabled button would start the blink at
    // once. Being skipped while disabled does not use the blink up: the state stays due.
    button->SetEnabled(false);
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kFirstBlinkDue);
    Frame();
    EXPECT_TRUE(Playing("BLINK_FIRST").empty());
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kFirstBlinkDue);

    button->SetEnabled(true);
    Frame();
    EXPECT_EQ(Playing("BLINK_FIRST"), (std::vector<std::string>{CBlinkManager::GetFirstBlinkSequence()}));
    // The state changes when the sequence starts, not when it ends; the sequence is still bound to
    // the window here.
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kButtonBlinked);
    // Played whole, then never again in this game.
    m_Core->GetSequenceManager().Update(1000);
    EXPECT_TRUE(Playing("BLINK_FIRST").empty());
    Frame();
    EXPECT_TRUE(Playing("BLINK_FIRST").empty());

    // A new level blinks it again; a press before any drawing keeps it off.
    m_Blink->Reset();
    Frame();
    EXPECT_EQ(Playing("BLINK_FIRST").size(), 1u);
    m_Core->GetSequenceManager().Update(1000);
    m_Blink->Reset();
    // Marked first, so that the check below can show that the press takes the mark away.
    button->SetMarked(true, 1);
    button->OnLeftButtonDown(POINT{20, 20});
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kButtonPressed);
    EXPECT_TRUE(button->GetRenderExtras() == nullptr || button->GetRenderExtras()->m_Marked == nullptr);
    Frame();
    EXPECT_TRUE(Playing("BLINK_FIRST").empty());
    // ResetWindowBlink makes it due again.
    m_Blink->ResetWindowBlink(button);
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kFirstBlinkDue);
}

TEST_F(BlinkManagerTest, AnExplicitBlinkWinsAndLoopsUntilStopped)
{
    // Pressed already: the first-blink bookkeeping would keep it quiet.
    CGUIWndButton* button = MakeButton("BLINK_EXPLICIT", 502);
    // Stored under the icon, 502, while StartBlink takes the window's name.
    m_Blink->SetState(502, CBlinkManager::kButtonPressed);
    m_Blink->StartBlink("BLINK_EXPLICIT");
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kExplicit);
    Frame();
    EXPECT_EQ(Playing("BLINK_EXPLICIT"), (std::vector<std::string>{kLoopFile}));
    // Bound already: no second start.
    Frame();
    EXPECT_EQ(Playing("BLINK_EXPLICIT").size(), 1u);
    // Explicit blinking lies over the stored state without overwriting it, so the earlier
    // kButtonPressed shows again as soon as it stops.
    m_Blink->StopBlink("BLINK_EXPLICIT");
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kButtonPressed);
    // The finished sequence lets go of the window at the player's next step.
    m_Core->GetSequenceManager().Update(0);
    EXPECT_TRUE(Playing("BLINK_EXPLICIT").empty());
    Frame();
    EXPECT_TRUE(Playing("BLINK_EXPLICIT").empty());
    // An explicit blink needs no first-blink flag.
    CGUIWndButton* plain = MakeButton("BLINK_PLAIN", 503, 0);
    EXPECT_EQ(m_Blink->GetBlinkState(plain), CBlinkManager::kNone);
    m_Blink->StartBlink("BLINK_PLAIN");
    Frame();
    EXPECT_EQ(Playing("BLINK_PLAIN").size(), 1u);
}

TEST_F(BlinkManagerTest, LabelsAreKeyedByTextAndOtherWidgetsNeverBlink)
{
    auto* label = new CGUIWndLabel(MakeWindowSettings("BLINK_LABEL", 0, 50, 100, 70, "", kBlinkFirst),
                                   CGUIWndLabel::Params{}, m_Desktop);
    // The text GUID must be set before the Frame, because the blinked state is stored under it.
    label->SetTextGUID(7700, false);
    auto* slider = new CGUIWndSlider(MakeWindowSettings("BLINK_SLIDER", 0, 80, 100, 90, "", kBlinkFirst),
                                     CGUIWndSlider::Params{}, m_Desktop);
    EXPECT_EQ(m_Blink->GetBlinkState(nullptr), CBlinkManager::kNone);
    // The slider carries the first-blink flag too, but its widget type gives it no state.
    EXPECT_EQ(m_Blink->GetBlinkState(slider), CBlinkManager::kNone);
    Frame();
    EXPECT_EQ(m_Blink->GetBlinkState(label), CBlinkManager::kLabelBlinked);
    EXPECT_EQ(Playing("BLINK_LABEL").size(), 1u);
    EXPECT_TRUE(Playing("BLINK_SLIDER").empty());
    // The label's entry is its text GUID's: a button with that icon shares it.
    CGUIWndButton* button = MakeButton("BLINK_SAME_KEY", 7700);
    EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kLabelBlinked);
    // Pressing does nothing to a label-type window.
    m_Blink->OnButtonPressed(label);
    EXPECT_EQ(m_Blink->GetBlinkState(label), CBlinkManager::kLabelBlinked);
}

TEST_F(BlinkManagerTest, TheStatesRoundTripInTextAndBinary)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        m_Blink->Reset();
        // Set in the order 40, -3, 900000, while the text below must list -3, 40, 900000: the
        // order comes from the keys, not from insertion.
        m_Blink->SetState(40, CBlinkManager::kButtonBlinked);
        m_Blink->SetState(-3, CBlinkManager::kButtonPressed);
        m_Blink->SetState(900000, CBlinkManager::kLabelBlinked);
        CMemoryStreamFile file;
        {
            CInOut ar;
            ASSERT_TRUE(ar.Open(&file, false, true, binary));
            ar.BeginElement("m_BlinkManager");
            EXPECT_TRUE(m_Blink->Serialize(ar));
            ar.EndElement("m_BlinkManager");
        }
        if (!binary) {
            std::string text(file.GetData().begin(), file.GetData().end());
            // Line breaks are dropped so that the expected text can be written in one piece.
            std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
            // GUID order, each state inside its "v".
            EXPECT_NE(text.find("<m_mapStates><k>-3</k><v><State>2</State></v><k>40</k><v><State>1</State></v>"
                                "<k>900000</k><v><State>3</State></v></m_mapStates>"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("m_isEnabled"), std::string::npos);
        }
        // A game in between leaves other states; the load replaces them.
        m_Blink->Reset();
        // Key 41 is not in the saved stream. If loading merged instead of replacing, the button
        // with icon 41 would report kButtonPressed below and not kFirstBlinkDue.
        m_Blink->SetState(41, CBlinkManager::kButtonPressed);
        file.Seek(0, 0);
        {
            CInOut ar;
            ASSERT_TRUE(ar.Open(&file, true, true, true));
            ASSERT_TRUE(ar.BeginElement("m_BlinkManager"));
            EXPECT_TRUE(m_Blink->Serialize(ar));
            ar.EndElement("m_BlinkManager");
        }
        // Each round uses its own window names, as Playing looks windows up by name and the first
        // round's buttons are not deleted here.
        CGUIWndButton* button = MakeButton(binary ? "BLINK_LOADED_B" : "BLINK_LOADED_T", 40);
        CGUIWndButton* other = MakeButton(binary ? "BLINK_OTHER_B" : "BLINK_OTHER_T", 41);
        EXPECT_EQ(m_Blink->GetBlinkState(button), CBlinkManager::kButtonBlinked);
        EXPECT_EQ(m_Blink->GetBlinkState(other), CBlinkManager::kFirstBlinkDue);
        EXPECT_TRUE(m_Blink->IsEnabled());
        // Shown before the save: it stays off.
        Frame();
        EXPECT_TRUE(Playing(button->GetAccessID()).empty());
    }
}

TEST_F(BlinkManagerTest, BlinksStartedFromAnotherThreadWhileTheGUIDraws)
{
    MakeButton("BLINK_THREAD", 600, 0);
    std::atomic<bool> done{false};
    // Starts, stops and state changes race with drawing. Odd rounds stop the blink, including the
    // last one, 199, so the StartBlink after the loop decides the final state.
    std::thread game([&] {
        for (int32 i = 0; i < 200; ++i) {
            m_Blink->StartBlink("BLINK_THREAD");
            m_Blink->SetState(600 + i, CBlinkManager::kButtonBlinked);
            if (i % 2 == 1)
                m_Blink->StopBlink("BLINK_THREAD");
        }
        m_Blink->StartBlink("BLINK_THREAD");
        done = true;
    });
    for (int32 frame = 0; frame < 400 && !done; ++frame)
        Frame();
    game.join();
    // Requests made late in the thread may still be queued after the join. Swapping the queues and
    // stepping by 0 handles them before the last Frame, so the outcome does not depend on timing.
    m_Core->GetSequenceManager().SwapRequestQueues();
    m_Core->GetSequenceManager().Update(0);
    Frame();
    EXPECT_EQ(m_Blink->GetBlinkState(GetGUIElementMap().FindWnd("BLINK_THREAD")), CBlinkManager::kExplicit);
    EXPECT_EQ(Playing("BLINK_THREAD").size(), 1u);
}
} // namespace
