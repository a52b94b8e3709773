// The main menu's user-content card on its list: each opening makes a new
// list of the host's scenario folder, the disclaimer is accepted once a run,
// a rejection goes back a card, and the row actions select or start.

#include "menus/mainmenu/MainMenuListener.h"

#include "engine/files/ResFile.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "platform/WideString.h"
#include "tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

class CUsercontentHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    CZQStringW GetUserContentFolder() const override { return m_Folder; }
    bool LoadSavegame(const CZQStringW& path) override
    {
        m_Loads.push_back(Platform::Utf16ToUtf8(path.GetString()));
        return true;
    }
    void ShowPopupInfo(int32 textId) override { m_Popups.push_back(textId); }
    CZQStringW m_Folder;
    std::vector<std::string> m_Loads;
    std::vector<int32> m_Popups;
};

class MainMenuUsercontentListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    CGUICore::GetInstance()->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        m_Host.m_Folder = CZQStringW(Platform::Utf8ToUtf16(m_Folder.Path().c_str()).c_str());
        m_Menu = new CMainMenuListener();
        m_Menu->SetHost(&m_Host);
    }
    void TearDown() override
    {
        CancelDelayedAction();
        delete m_Menu;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    void Send(const char* event, const char* parameters = "")
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    void WriteScenario(const char* name, int32 version)
    {
        const std::string text = "<Version>" + std::to_string(version) + "</Version>";
        ASSERT_TRUE(CResFile::WriteContainerEntry(m_Folder.Path(name).c_str(), "Version.xml",
                                                  reinterpret_cast<const BYTE*>(text.data()),
                                                  static_cast<uint32>(text.size()), 0, false));
    }
    CUsercontentListUpdater* ScannedList()
    {
        CUsercontentListUpdater* list = m_Menu->GetUsercontentList();
        if (list == nullptr)
            return nullptr;
        for (int32 i = 0; i < 1000 && !list->IsScanFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return list->IsScanFinished() ? list : nullptr;
    }

    COnlineTempFolder m_Folder;
    CUsercontentHost m_Host;
    CMainMenuListener* m_Menu = nullptr;
};

} // namespace

TEST_F(MainMenuUsercontentListTest, EachOpeningListsTheHostsScenarioFolderAnewAndClearsTheSelection)
{
    WriteScenario("First.zqu", 1);
    WriteScenario("Newer.zqu", 3);
    EXPECT_EQ(m_Menu->GetUsercontentList(), nullptr);

    Send("INIT_USERCONTENT_DIALOG");
    CUsercontentListUpdater* list = ScannedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetEntryIDs().size(), 1u);
    CZQStringW name;
    ASSERT_TRUE(list->GetEntryName(list->GetEntryIDs()[0], name));
    EXPECT_EQ(Platform::Utf16ToUtf8(name.GetString()), "First");

    Send("USERCONTENT_ACTION", ("0; " + std::to_string(list->GetEntryIDs()[0])).c_str());
    EXPECT_EQ(m_Menu->GetSelectedUsercontent(), list->GetEntryIDs()[0]);

    WriteScenario("Second.zqu", 1);
    Send("INIT_USERCONTENT_DIALOG");
    list = ScannedList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryIDs().size(), 2u);
    EXPECT_EQ(m_Menu->GetSelectedUsercontent(), -1);
}

TEST_F(MainMenuUsercontentListTest, TheStartActionLoadsTheEntryAndAMissingFileShowsThePopup)
{
    WriteScenario("Play.zqu", 1);
    // Before any opening there is no list to start from.
    Send("USERCONTENT_ACTION", "1; 1");
    EXPECT_TRUE(m_Host.m_Loads.empty());

    Send("INIT_USERCONTENT_DIALOG");
    CUsercontentListUpdater* list = ScannedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetEntryIDs().size(), 1u);
    const std::string id = std::to_string(list->GetEntryIDs()[0]);
    CZQStringW path;
    ASSERT_TRUE(list->GetEntryPath(list->GetEntryIDs()[0], path));

    Send("USERCONTENT_ACTION", ("2; " + id).c_str());
    EXPECT_TRUE(m_Host.m_Loads.empty());
    Send("USERCONTENT_ACTION", ("1; " + id).c_str());
    EXPECT_EQ(m_Host.m_Loads, std::vector<std::string>{Platform::Utf16ToUtf8(path.GetString())});

    std::filesystem::remove(m_Folder.Path("Play.zqu"));
    Send("USERCONTENT_ACTION", ("1; " + id).c_str());
    EXPECT_EQ(m_Host.m_Loads.size(), 1u);
    EXPECT_EQ(m_Host.m_Popups, std::vector<int32>{CUsercontentListUpdater::kTextFileMissing});
}

TEST_F(MainMenuUsercontentListTest, TheDisclaimerIsAcceptedForTheRunAndARejectionGoesBackACard)
{
    EXPECT_FALSE(m_Menu->IsUsercontentDisclaimerAccepted());
    Send("ACCEPT_USERCONTENT_DISCLAIMER");
    EXPECT_TRUE(m_Menu->IsUsercontentDisclaimerAccepted());
    Send("INIT_USERCONTENT_DIALOG");
    EXPECT_TRUE(m_Menu->IsUsercontentDisclaimerAccepted());

    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_START"));
    const std::vector<CZQString> before = m_Menu->GetCardHistory();
    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_USERCONTENT_GAME"));
    Send("REJECT_USERCONTENT_DISCLAIMER");
    ASSERT_EQ(m_Menu->GetCardHistory().size(), before.size());
    EXPECT_EQ(std::string(m_Menu->GetCardHistory().back().GetString()), "MAIN_MENU_CARD_START");
}
