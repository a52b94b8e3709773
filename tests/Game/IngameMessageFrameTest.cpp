// The floating messages: the texts of icon, trade and goods messages, the
// queue per posting thread, the swap and update against a headless GUI
// double with pooled labels, and the lifetime on an injected clock.

#include "Game/IngameMessageFrame.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "platform/Thread.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace
{

// The text passes through a temporary CZQString, but the function returns a std::string, so the
// caller gets its own copy of the characters before that temporary goes away.
std::string Narrow(const CZQStringW& text) { return CZQString(text).GetString(); }

// Labels by name: a text, a size, a rectangle and a visibility history.
class CLabelGUI : public IIngameMessageGUI
{
public:
    // m_Shown counts the calls that make the label visible; a call that hides it leaves the count
    // alone. m_Finished counts how often the frame itself ended the label's sequences.
    struct SLabel {
        std::string m_Text;
        RECT m_Rect {0, 0, 0, 0};
        int32 m_Shown = 0;
        int32 m_Finished = 0;
    };
    // Creation fails for two reasons: a test has set m_Refuse, or the template name differs from
    // the one expected here. A misspelt template in the frame therefore shows up as a message
    // without a label.
    bool CreateLabel(const char* templateName, const std::string& name) override
    {
        if (m_Refuse || std::string(templateName) != "INGAME_MESSAGE_LABEL_TEMPLATE")
            return false;
        // Indexing the map is enough to create the entry. Its text starts empty, so
        // IsLabelTextEmpty reports a new label as empty until SetLabelText fills it.
        m_Labels[name];
        m_Created.push_back(name);
        return true;
    }
    bool IsLabelTextEmpty(const std::string& name) override { return m_Labels[name].m_Text.empty(); }
    void SetLabelText(const std::string& name, int32 textGUID, const CZQStringW& text) override
    {
        // A GUID is recorded as its number behind a "#", so 145020 becomes "#145020" and no text
        // table is needed. The GUID -1 marks a literal text, which is stored as it is.
        m_Labels[name].m_Text = textGUID == -1 ? Narrow(text) : "#" + std::to_string(textGUID);
    }
    void SetLabelFormatValue(const std::string&, int32) override {}
    // Every label measures 40 by 10, so the rectangles a test expects can be worked out by hand.
    void GetLabelSize(const std::string&, int32& width, int32& height) override
    {
        width = 40;
        height = 10;
    }
    void SetLabelRect(const std::string& name, const RECT& rect) override { m_Labels[name].m_Rect = rect; }
    void ShowFrameWindow(const char*) override { ++m_FrameShown; }
    void SetLabelVisible(const std::string& name, bool visible) override { m_Labels[name].m_Shown += visible ? 1 : 0; }
    void FinishLabelSequences(const std::string& name) override { ++m_Labels[name].m_Finished; }
    // The ground plane is used directly as the screen: x stays x, the world's z becomes y, and the
    // height is ignored. Every position counts as visible.
    bool WorldToGUI(const float position[3], int32& x, int32& y) override
    {
        x = static_cast<int32>(position[0]);
        y = static_cast<int32>(position[2]);
        return true;
    }

    std::map<std::string, SLabel> m_Labels;
    std::vector<std::string> m_Created;
    int32 m_FrameShown = 0;
    bool m_Refuse = false;
};

class IngameMessageFrameTest : public ::testing::Test
{
protected:
    // The old folder has to be read before the game folder copy is entered, because TearDown
    // returns to it. The assets are loaded next, since the tests read their icon GUIDs through
    // g_pGUIBalancing.
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_NE(g_pGUIBalancing, nullptr);
        m_Frame.SetGUI(&m_GUI);
        // The clock reads m_Now at each call, so a test lets time pass by adding to m_Now and
        // never has to sleep.
        m_Frame.SetTickClock([this] { return m_Now; });
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }
    // The swap has to come first: Update shows what the swap has handed over, so the other order
    // would delay each new message by one frame.
    void Frame()
    {
        m_Frame.SwapQueues();
        m_Frame.Update();
    }
    // Positions are fixed point with 12 fraction bits, so 1 becomes 4096. Widening to int64 before
    // the shift keeps large coordinates from overflowing.
    static CFixedVector3 At(int32 x, int32 z) { return CFixedVector3(static_cast<int64>(x) << 12, 0, static_cast<int64>(z) << 12); }

    std::filesystem::path m_OldFolder;
    CLabelGUI m_GUI;
    // Declared after m_GUI and so destroyed before it, which keeps the frame's GUI pointer valid
    // for the frame's whole life.
    CIngameMessageFrame m_Frame {nullptr};
    uint32 m_Now = 1000;
};

// The line of an icon message has no space between the tag and the amount: icon 3 with 2 tons
// gives "[AUTOSIZE_ICONGUID 3]2[CR]". The trade and goods texts do have that space, so their tests
// spell the lines out.
std::string Line(int32 icon, int32 amount)
{
    return "[AUTOSIZE_ICONGUID " + std::to_string(icon) + "]" + std::to_string(amount) + "[CR]";
}

} // namespace

TEST_F(IngameMessageFrameTest, IconTextsRoundTonsWithTheirMagnitudeUpward)
{
    const int32 icon3 = g_pGUIBalancing->GetProductIconGUID(3);
    struct SCase {
        int32 m_Kg;
        int32 m_Tons;
    };
    // Amounts come in kg and are shown in whole tons, rounded away from zero: 1 kg shows 1, 1001
    // kg shows 2, and -2500 kg shows -3.
    for (const SCase& c : {SCase {1, 1}, SCase {-1, -1}, SCase {1000, 1}, SCase {1001, 2}, SCase {-2500, -3}})
        EXPECT_EQ(Narrow(CIngameMessageFrame::BuildIconText(0, 0, {{3, c.m_Kg}})), Line(icon3, c.m_Tons)) << c.m_Kg;
    const int32 gold = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
    const int32 honour = g_pGUIBalancing->GetFrequentlyUsedIcons().m_HonourCostIcon;
    // The order is gold, honour, goods. The key 120001 appears in the tag unchanged, whereas the
    // product 3 above is first mapped to its icon.
    EXPECT_EQ(Narrow(CIngameMessageFrame::BuildIconText(50, 7, {{120001, 2000}})),
              Line(gold, 50) + Line(honour, 7) + Line(120001, 2));
    // Nothing at all posts nothing.
    m_Frame.AddIconMessage(0, 0, {}, At(1, 1));
    Frame();
    EXPECT_TRUE(m_Frame.GetActiveMessages().empty());
}

TEST_F(IngameMessageFrameTest, TradeLinesDependOnWhichOwnerIsLocal)
{
    const int32 gold = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
    const std::map<int32, CIngameMessageFrame::STradeEntry> entries {{5, {5, 20, 0}}};
    const auto [other, own] = CIngameMessageFrame::BuildTradeTexts(entries, true, false);
    // The gold, 20, goes into the first text when the first flag is set. With the second flag, the
    // goods go into the second text. The text of the side whose flag is off stays empty.
    EXPECT_EQ(Narrow(other), "[AUTOSIZE_ICONGUID " + std::to_string(gold) + "] 20[CR]");
    EXPECT_TRUE(own.IsEmpty());
    const auto [other2, own2] = CIngameMessageFrame::BuildTradeTexts(entries, false, true);
    EXPECT_TRUE(other2.IsEmpty());
    EXPECT_EQ(Narrow(own2), "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(5)) + "] 5[CR]");
    // Product 6 has the amount 0 and gets no line at all. The tag of a goods line also carries an
    // extra " 0" after the icon.
    EXPECT_EQ(Narrow(CIngameMessageFrame::BuildGoodsText({{4, 3}, {6, 0}})),
              "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(4)) + " 0] 3[CR]");
}

TEST_F(IngameMessageFrameTest, AMessageShowsAfterTheNextSwapAndUpdateOnAPooledLabel)
{
    m_Frame.AddMessage(145020, At(100, 50));
    // Update runs without a swap here, so the message is still in its posting queue and must not
    // become active.
    m_Frame.Update();
    EXPECT_TRUE(m_Frame.GetActiveMessages().empty());
    Frame();
    ASSERT_EQ(m_Frame.GetActiveMessages().size(), 1u);
    EXPECT_EQ(m_GUI.m_Created, (std::vector<std::string> {"__INGAME_MESSAGE_LABEL0"}));
    const CLabelGUI::SLabel& label = m_GUI.m_Labels["__INGAME_MESSAGE_LABEL0"];
    EXPECT_EQ(label.m_Text, "#145020");
    // The label is centred on its position: 100 - 40 / 2 = 80 and 50 - 10 / 2 = 45.
    EXPECT_EQ(label.m_Rect.left, 80);
    EXPECT_EQ(label.m_Rect.top, 45);
    EXPECT_EQ(label.m_Shown, 1);
    // The label finishes (its text empties): the message goes, the label stays for reuse.
    m_GUI.m_Labels["__INGAME_MESSAGE_LABEL0"].m_Text.clear();
    Frame();
    EXPECT_TRUE(m_Frame.GetActiveMessages().empty());
    // Four messages, one free label: one reuse, three new labels.
    for (int32 i = 0; i < 4; ++i)
        m_Frame.AddMessage(1 + i, At(i, i));
    Frame();
    EXPECT_EQ(m_GUI.m_Created.size(), 4u);
    EXPECT_EQ(m_GUI.m_Created.back(), "__INGAME_MESSAGE_LABEL3");
    EXPECT_EQ(m_GUI.m_Labels["__INGAME_MESSAGE_LABEL0"].m_Text, "#1");
}

TEST_F(IngameMessageFrameTest, AMessageNobodyClearsExpiresAfter100000Ms)
{
    m_Frame.AddTextMessage(CZQStringW(u"x"), At(1, 1), -1);
    Frame();
    ASSERT_EQ(m_Frame.GetActiveMessages().size(), 1u);
    // The clock now stands exactly 100000 ms after the message was posted, and it must still be
    // there. One more millisecond removes it.
    m_Now += 100000;
    Frame();
    EXPECT_EQ(m_Frame.GetActiveMessages().size(), 1u);
    m_Now += 1;
    Frame();
    EXPECT_TRUE(m_Frame.GetActiveMessages().empty());
    EXPECT_EQ(m_GUI.m_Labels["__INGAME_MESSAGE_LABEL0"].m_Finished, 1);
    // Without a label from the template a message waits unshown.
    m_GUI.m_Refuse = true;
    // A text in the one existing label keeps it from being reused, and m_Refuse prevents a new
    // one, so the message has no label to go to.
    m_GUI.m_Labels["__INGAME_MESSAGE_LABEL0"].m_Text = "busy";
    m_Frame.AddMessage(3, At(1, 1));
    Frame();
    ASSERT_EQ(m_Frame.GetActiveMessages().size(), 1u);
    EXPECT_TRUE(m_Frame.GetActiveMessages().front().m_LabelName.empty());
    m_Frame.SetActive(false);
    m_Frame.AddMessage(4, At(1, 1));
    m_Frame.SetActive(true);
    Frame();
    // The one message left is the waiting one with GUID 3. GUID 4 was posted while the frame was
    // inactive and was dropped, not held back until the frame became active again.
    EXPECT_EQ(m_Frame.GetActiveMessages().size(), 1u);
}

TEST_F(IngameMessageFrameTest, EachThreadPostsToItsOwnQueue)
{
    std::atomic<DWORD> game {0};
    std::atomic<DWORD> main {Platform::GetCurrentThreadId()};
    // The frame gets the addresses of the ids, not their values, so the id that the game thread
    // stores later still counts.
    m_Frame.SetThreadIds(&game, &main);
    EXPECT_EQ(m_Frame.ChooseQueue(), CIngameMessageFrame::QUEUE_MAIN);
    std::atomic<int32> gameQueue {-1};
    std::atomic<int32> otherQueue {-1};
    std::thread gameThread([&] {
        // The thread has to store its id before it asks for a queue; until then the game id is 0
        // and the thread would not be recognised.
        game = Platform::GetCurrentThreadId();
        gameQueue = m_Frame.ChooseQueue();
        m_Frame.AddMessage(10, At(1, 1));
    });
    gameThread.join();
    // Two other threads post at once: the guarded queue keeps both.
    std::thread a([&] {
        otherQueue = m_Frame.ChooseQueue();
        for (int32 i = 0; i < 200; ++i)
            m_Frame.AddMessage(20, At(1, 1));
    });
    std::thread b([&] {
        for (int32 i = 0; i < 200; ++i)
            m_Frame.AddMessage(30, At(1, 1));
    });
    a.join();
    b.join();
    m_Frame.AddMessage(40, At(1, 1));
    EXPECT_EQ(gameQueue.load(), CIngameMessageFrame::QUEUE_GAME);
    EXPECT_EQ(otherQueue.load(), CIngameMessageFrame::QUEUE_OTHER);
    m_GUI.m_Refuse = true;
    Frame();
    // 1 from the game thread, 200 from each of the two others and 1 from the main thread make 402.
    // Since labels are refused, all of them wait in the active list in the order they were taken
    // over.
    ASSERT_EQ(m_Frame.GetActiveMessages().size(), 402u);
    // Game queue first, then the others, then the main thread's.
    EXPECT_EQ(m_Frame.GetActiveMessages().front().m_TextGUID, 10);
    EXPECT_EQ(m_Frame.GetActiveMessages().back().m_TextGUID, 40);
}
