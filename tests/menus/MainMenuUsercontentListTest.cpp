// The main menu's user-content card on its list: each opening makes a new
// list of the host's scenario folder, the disclaimer is accepted once a run,
// a rejection goes back a card, and the row actions select or start.

#include "menus/mainmenu/MainMenuListener.h"

#include "engine/files/ResFile.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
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

// The menu listener is driven by sending it named events, and the results are read back from its
// list, its rows and this host, which hands out the scenario folder and records load and popup
// requests. Opening the card starts a scan whose end has to be awaited before entries are read;
// rows are built by a separate update event after that. Actions then refer to entries by the ids
// taken from the finished list. The second fixture adds a layout on the desktop so that the rows
// have somewhere to go.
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
        // The screen object is shared and outlives the test, so the scale mode set here is put
        // back to 1 in TearDown.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
// Expanded once for each entry of the menu's event list. Only the number and the name are used:
// the event is registered under kMenuID plus its number.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    CGUICore::GetInstance()->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        m_Host.m_Folder = CZQStringW(Platform::Utf8ToUtf16(m_Folder.Path().c_str()).c_str());
        m_Menu = new CMainMenuListener();
        // The listener is given the address of a fixture member, which stays valid because
        // TearDown deletes the listener before the members are destroyed.
        m_Menu->SetHost(&m_Host);
    }
    void TearDown() override
    {
        // A pending delayed action is dropped first, so none is left over once the menu and the
        // GUI core are gone. The menu goes before the core it was created under. If SetUp stopped
        // early, m_Menu is still null and the delete does nothing.
        CancelDelayedAction();
        delete m_Menu;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    // Calls the listener directly, so the event has been handled when this returns. Only the scan
    // started by an opening may still be running.
    void Send(const char* event, const char* parameters = "")
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    // Writes a container file with a single Version.xml entry, for example <Version>1</Version>
    // for version 1. The tests rely on version 1 being listed and on 2 and 3 being left out. A
    // failed write ends only this helper, not the calling test, but the test is still marked as
    // failed.
    void WriteScenario(const char* name, int32 version)
    {
        const std::string text = "<Version>" + std::to_string(version) + "</Version>";
        ASSERT_TRUE(CResFile::WriteContainerEntry(m_Folder.Path(name).c_str(), "Version.xml",
                                                  reinterpret_cast<const BYTE*>(text.data()),
                                                  static_cast<uint32>(text.size()), 0, false));
    }
    // Waits for the scan by polling, at most 1000 times 10 ms, so about ten seconds. Null means
    // either that no opening has made a list yet or that the scan did not finish in time; callers
    // assert on it before reading entries.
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
    // Owned by the fixture: created in SetUp and deleted in TearDown.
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
    // Two files were written but one entry is expected, because Newer.zqu carries version 3.
    ASSERT_EQ(list->GetEntryIDs().size(), 1u);
    CZQStringW name;
    ASSERT_TRUE(list->GetEntryName(list->GetEntryIDs()[0], name));
    EXPECT_EQ(Platform::Utf16ToUtf8(name.GetString()), "First");

    // The parameters are the action number and the entry id, separated by a semicolon. Action 0
    // selects.
    Send("USERCONTENT_ACTION", ("0; " + std::to_string(list->GetEntryIDs()[0])).c_str());
    EXPECT_EQ(m_Menu->GetSelectedUsercontent(), list->GetEntryIDs()[0]);

    WriteScenario("Second.zqu", 1);
    Send("INIT_USERCONTENT_DIALOG");
    // The pointer is fetched again because the second opening replaced the list; the earlier one
    // must not be used any more.
    list = ScannedList();
    ASSERT_NE(list, nullptr);
    // First and Second are listed; Newer is still in the folder and still left out.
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
    // The path is taken while the file exists, to compare it with what the host receives.
    ASSERT_TRUE(list->GetEntryPath(list->GetEntryIDs()[0], path));

    // Action 2 is neither select nor start, so nothing may be loaded.
    Send("USERCONTENT_ACTION", ("2; " + id).c_str());
    EXPECT_TRUE(m_Host.m_Loads.empty());
    Send("USERCONTENT_ACTION", ("1; " + id).c_str());
    EXPECT_EQ(m_Host.m_Loads, std::vector<std::string>{Platform::Utf16ToUtf8(path.GetString())});

    // The file is removed without a new opening, so the list still holds its entry and the start
    // has to notice the missing file itself.
    std::filesystem::remove(m_Folder.Path("Play.zqu"));
    Send("USERCONTENT_ACTION", ("1; " + id).c_str());
    EXPECT_EQ(m_Host.m_Loads.size(), 1u);
    // Exactly one popup over the whole test also shows that the start without a list and the
    // unknown action 2 stayed silent.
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
    // The history is copied with the start card on top, so after the rejection both its length and
    // its last card must match this state.
    const std::vector<CZQString> before = m_Menu->GetCardHistory();
    m_Menu->PushCard(CZQString("MAIN_MENU_CARD_USERCONTENT_GAME"));
    Send("REJECT_USERCONTENT_DISCLAIMER");
    ASSERT_EQ(m_Menu->GetCardHistory().size(), before.size());
    EXPECT_EQ(std::string(m_Menu->GetCardHistory().back().GetString()), "MAIN_MENU_CARD_START");
}

namespace
{
// The card's rows over a box layout of the test desktop.
class MainMenuUsercontentRowsTest : public MainMenuUsercontentListTest
{
protected:
    // The base SetUp has to run first, since the desktop belongs to the GUI core it creates.
    void SetUp() override
    {
        MainMenuUsercontentListTest::SetUp();
        // The menu is never handed this box, yet its rows are expected inside it. The name must
        // therefore stay as it is.
        m_Box = new CGUIWndBoxLayout("USERCONTENT_LAYOUT");
        CGUICore::GetInstance()->GetDesktop()->AddChild(m_Box);
    }
    // The card opened and its rows built once the scan is done.
    CUsercontentListUpdater* Open()
    {
        Send("INIT_USERCONTENT_DIALOG");
        CUsercontentListUpdater* list = ScannedList();
        // Rows are built from the finished scan, so the update must come after the wait.
        Send("UPDATE_USERCONTENT_DIALOG");
        return list;
    }
    // Reads the literal text of each row in slot order. A label without a state gives an empty
    // string, which fails the comparison instead of crashing.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (size_t row = 0; row < m_Menu->GetUsercontentSlotCount(); ++row) {
            const CGUITextElementState* state = m_Menu->GetUsercontentSlot(row).m_Text->GetTextElement().GetState();
            names.push_back(state != nullptr ? Platform::Utf16ToUtf8(state->m_Literal.GetString()) : std::string());
        }
        return names;
    }
    // Joins event name and parameters of the left-click message, as in "USERCONTENT_ACTION 0; 5".
    // The result is empty when there is no handler or not exactly one message, so a button sending
    // a second message fails the check too.
    static std::string ClickMessage(const CGUIWndButton* button)
    {
        const auto* handlers = button->GetEventHandlers();
        if (handlers == nullptr || handlers->count("OnLeftClick") == 0)
            return std::string();
        const CGUIEventHandler* handler = handlers->at("OnLeftClick");
        return handler->GetMessages().size() == 1 ? handler->GetMessages()[0].m_EventName + " " +
                                                        handler->GetMessageParameters(0)
                                                  : std::string();
    }
    // A selected row shows its start button and inner details and hides the screenshot cutout. A
    // half-switched row is neither Selected nor Unselected, which is why the tests use both
    // helpers rather than negating one.
    bool Selected(size_t row)
    {
        const CUsercontentSlot& slot = m_Menu->GetUsercontentSlot(row);
        return slot.m_StartButton->IsVisible() && slot.m_InnerDetails->IsVisible() && !slot.m_ScreenshotCutout->IsVisible();
    }
    bool Unselected(size_t row)
    {
        const CUsercontentSlot& slot = m_Menu->GetUsercontentSlot(row);
        return !slot.m_StartButton->IsVisible() && !slot.m_InnerDetails->IsVisible() && slot.m_ScreenshotCutout->IsVisible();
    }

    CGUIWndBoxLayout* m_Box = nullptr;
};
} // namespace

TEST_F(MainMenuUsercontentRowsTest, RowsAreSortedByNameWithoutCaseAndCarryTheirEntry)
{
    WriteScenario("gamma.zqu", 1);
    WriteScenario("Beta.zqu", 1);
    WriteScenario("alpha.zqu", 1);
    WriteScenario("old.zqu", 2);
    CUsercontentListUpdater* list = Open();
    ASSERT_NE(list, nullptr);
    const std::string icon = "[AUTOSIZE_ICONGUID 122043 0] ";
    // Comparing plain codes would put Beta first, as 'B' is 66 and 'a' is 97. The version 2 file
    // has no row.
    EXPECT_EQ(RowNames(), (std::vector<std::string> {icon + "alpha", icon + "Beta", icon + "gamma"}));
    // The rows sit in the card's box layout, one root each.
    ASSERT_EQ(m_Box->GetChildren().size(), 3u);
    for (size_t row = 0; row < 3; ++row) {
        const CUsercontentSlot& slot = m_Menu->GetUsercontentSlot(row);
        EXPECT_EQ(slot.m_Root->GetParent(), m_Box);
        CZQStringW name;
        ASSERT_TRUE(list->GetEntryName(slot.m_EntryID, name));
        // Looks the name up by the slot's id, which catches a sort that moved the texts but not
        // the ids.
        EXPECT_EQ(icon + Platform::Utf16ToUtf8(name.GetString()), RowNames()[row]);
        CZQStringW path;
        ASSERT_TRUE(list->GetEntryPath(slot.m_EntryID, path));
        EXPECT_EQ(slot.m_Path, path);
        const std::string id = std::to_string(slot.m_EntryID);
        EXPECT_EQ(std::string(slot.m_SelectButton->GetAccessID()), "MAIN_MENU_USERCONTENT_BUTTON_" + id);
        EXPECT_EQ(ClickMessage(slot.m_SelectButton), "USERCONTENT_ACTION 0; " + id);
        EXPECT_EQ(ClickMessage(slot.m_StartButton), "USERCONTENT_ACTION 1; " + id);
        // No entry has a preview member: the picture is hidden.
        EXPECT_FALSE(slot.m_Screenshot->IsVisible());
        EXPECT_TRUE(Unselected(row));
    }

    // Nothing changed: a second update keeps the rows' windows.
    CGUIWnd* first = m_Menu->GetUsercontentSlot(0).m_Root;
    Send("UPDATE_USERCONTENT_DIALOG");
    EXPECT_EQ(m_Menu->GetUsercontentSlot(0).m_Root, first);

    // A new opening over a smaller folder shrinks the rows.
    std::filesystem::remove(m_Folder.Path("Beta.zqu"));
    std::filesystem::remove(m_Folder.Path("gamma.zqu"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(RowNames(), (std::vector<std::string> {icon + "alpha"}));
    // The windows of dropped rows must leave the layout as well, not just the slot array.
    EXPECT_EQ(m_Box->GetChildren().size(), 1u);
}

TEST_F(MainMenuUsercontentRowsTest, OnlyAsciiLettersAreComparedWithoutCase)
{
    // A letter outside ASCII sorts by its code, after every ASCII letter.
    WriteScenario("\xC3\x84pfel.zqu", 1);
    WriteScenario("zeta.zqu", 1);
    WriteScenario("Apfel.zqu", 1);
    ASSERT_NE(Open(), nullptr);
    const std::string icon = "[AUTOSIZE_ICONGUID 122043 0] ";
    // The last name starts with code 196, above 'z' at 122. Folding it to a plain A would move it
    // to the front.
    EXPECT_EQ(RowNames(), (std::vector<std::string> {icon + "Apfel", icon + "zeta", icon + "\xC3\x84pfel"}));
}

TEST_F(MainMenuUsercontentRowsTest, OneRowIsSelectedAtATimeAndAnUnknownIdOnlyRecordsTheSelection)
{
    WriteScenario("a.zqu", 1);
    WriteScenario("b.zqu", 1);
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(m_Menu->GetUsercontentSlotCount(), 2u);
    // Rows are sorted by name, so slot 0 is a and slot 1 is b, whatever ids the scan gave them.
    const std::string a = std::to_string(m_Menu->GetUsercontentSlot(0).m_EntryID);
    const std::string b = std::to_string(m_Menu->GetUsercontentSlot(1).m_EntryID);

    Send("USERCONTENT_ACTION", ("0; " + a).c_str());
    EXPECT_TRUE(Selected(0));
    EXPECT_TRUE(Unselected(1));
    // The same id again changes nothing.
    Send("USERCONTENT_ACTION", ("0; " + a).c_str());
    EXPECT_TRUE(Selected(0));
    Send("USERCONTENT_ACTION", ("0; " + b).c_str());
    EXPECT_TRUE(Unselected(0));
    EXPECT_TRUE(Selected(1));
    // No row has this id: it is still stored as the selection, and the row selected before is
    // cleared.
    Send("USERCONTENT_ACTION", "0; 9999");
    EXPECT_EQ(m_Menu->GetSelectedUsercontent(), 9999);
    EXPECT_TRUE(Unselected(0));
    EXPECT_TRUE(Unselected(1));
    // Row b is selected again so that the following -1 has a selection to clear.
    Send("USERCONTENT_ACTION", ("0; " + b).c_str());
    Send("USERCONTENT_ACTION", "0; -1");
    EXPECT_EQ(m_Menu->GetSelectedUsercontent(), -1);
    EXPECT_TRUE(Unselected(1));
    EXPECT_EQ(m_Menu->FindUsercontentSlot(9999), -1);
    // The lookup returns the row index, not the id; -1 stands for no such row.
    EXPECT_EQ(m_Menu->FindUsercontentSlot(std::stoi(b)), 1);
}
