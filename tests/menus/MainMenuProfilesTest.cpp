// The main menu's profile list and the online transaction reactions: the
// list's rows, order and selection, switching, creating and deleting
// profiles (with the stored password of the deleted profile's own account),
// and the status window per event type and listener class.

#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuProfileChangeName.h"

#include "engine/files/LooseData.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/TextEngine.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndListbox.h"
#include "online/OnlineServices.h"
#include "online/ProfileFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Test host: the three navigation requests do nothing, stored passwords come from a map the test
// fills, and key resets are counted rather than carried out.
class CProfileHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    // An account without an entry gives an empty string. The lookup uses find because operator[]
    // would add an entry and cannot be called on a const map.
    CZQStringW GetStoredPassword(const CZQStringW& account) const override
    {
        const auto found = m_Passwords.find(account);
        return found != m_Passwords.end() ? found->second : CZQStringW();
    }
    void ResetKeyBindings() override { ++m_KeyResets; }
    std::map<CZQStringW, CZQStringW> m_Passwords;
    int32 m_KeyResets = 0;
};

// Records what the tasks ask for and answers as told.
class CRecordingClient : public IOnlineClient
{
public:
    // The request is copied into the record before the answer is chosen, so the order of
    // m_Requests is the order in which the tasks were begun. A kind without an entry in m_Answers
    // gets NoConnection, which makes an untouched client behave as if offline.
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        m_Requests.push_back(request);
        const auto found = m_Answers.find(request.m_Kind);
        return found != m_Answers.end() ? found->second : EOnlineResult::NoConnection;
    }
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::NoConnection; }
    std::vector<SOnlineRequest> m_Requests;
    // Keyed by kind, not by request: an entry answers all later requests of that kind until the
    // test changes it.
    std::map<EOnlineTaskKind, EOnlineResult> m_Answers;
};

class MainMenuProfilesTest : public ::testing::Test
{
protected:
    // The order matters: the core must exist before the events are registered and before the
    // widgets, because both need it, the widgets through its desktop. The scale mode is
    // process-wide and is put back to 1 in TearDown.
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
// Expands once per entry of the menu's event table and registers the name under the menu's base ID
// plus the entry's number. The handler and owner columns are not needed here. Send builds its
// messages from these names.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    m_Core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        CGUIWnd* desktop = m_Core->GetDesktop();
        // The menu is never handed this pointer or the button's. Widget and menu meet through the
        // widget name alone, so the names here must match the ones the menu uses.
        m_List = new CGUIWndListbox(CGUIWndCreateParams("MAIN_MENU_PROFILE_PROFILES_LISTBOX"), CGUIWndListbox::Params{},
                                    desktop);
        m_Online = new CGUIWndButton(CGUIWndCreateParams("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON"),
                                     CGUIWndButton::Params{}, desktop);
        // Starts disabled, so a test that later finds it enabled knows that the list update did
        // it.
        m_Online->SetEnabled(false);
        // The process ID keeps test programs that run at the same time apart. Tests within one
        // process reuse the same path, which is why TearDown removes the folder.
        m_Folder = fs::temp_directory_path() / ("quor_mmprofiles_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        m_Service.SetClient(&m_Client);
        m_Profiles.SetProfilesFolder(m_Folder.string());
        // Created last, when the widgets, the service and the profile list are in place. It
        // receives plain pointers to fixture members, so it has to be deleted before the fixture
        // itself goes.
        m_Menu = new CMainMenuListener();
        m_Menu->SetHost(&m_Host);
        m_Menu->SetProfileList(&m_Profiles);
        // The window states are a singleton that outlives the fixture. Without the reset, a window
        // left visible by an earlier test would count as shown here.
        CGUIWindowStates::GetInstance().Reset();
    }
    void TearDown() override
    {
        // A deletion that was asked for but not confirmed would still be pending. It is dropped
        // before the menu it belongs to is deleted.
        CancelDelayedAction();
        // The menu goes first, then the widgets, and the core with its desktop last.
        delete m_Menu;
        delete m_List;
        delete m_Online;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        CGUIWindowStates::GetInstance().Reset();
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    // Puts the record straight into the list's map without writing a file, so a test that needs
    // the file on disk has to save the profile itself. An ID already in the map is overwritten.
    void AddProfile(int32 id, const char16_t* name, const char16_t* account = u"")
    {
        CPlayerProfile& profile = m_Profiles.m_Profiles[id];
        profile.m_ProfileID = id;
        profile.m_Name = CZQStringW(name);
        profile.m_OnlineAccountUsername = CZQStringW(account);
        // Called last, when the ID, the name and the account are all set.
        UpdateProfileAuthenticationCode(&profile);
    }
    void Send(const char* event, const char* parameters = "")
    {
        m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    // Finds a row by the profile ID stored as its item data, because the position depends on the
    // name order. Gives -1 when the profile is not listed.
    int32 RowOf(int32 id) const
    {
        for (int32 row = 0; row < m_List->GetRowCount(); ++row) {
            // Set back for each row, so a read that fills in nothing cannot match with the
            // previous row's ID.
            int32 data = -1;
            m_List->GetItemData(row, data);
            if (data == id)
                return row;
        }
        return -1;
    }
    void RunQueue()
    {
        // The limit ends the loop even if the queue never empties. A test then fails on its
        // expectations instead of hanging.
        for (int32 i = 0; i < 100 && !m_Service.IsEmpty(); ++i)
            m_Service.Step();
    }
    // Reads the recorded window state by name. The fixture creates no status frame, so this tells
    // what the menu asked for, not what a widget does.
    bool StatusShown() const
    {
        return CGUIWindowStates::GetInstance().IsVisible(CMainMenuTransactionAdapter::kStatusFrame);
    }
    // Takes the mark from the text engine by its ID, so the test does not depend on the wording.
    // Without a text engine the mark is empty.
    static CZQStringW OnlineMark()
    {
        CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
        return texts != nullptr ? texts->GetText(110009u) : CZQStringW();
    }

    CGUICore* m_Core = nullptr;
    CGUIWndListbox* m_List = nullptr;
    CGUIWndButton* m_Online = nullptr;
    CMainMenuListener* m_Menu = nullptr;
    CProfileHost m_Host;
    CRecordingClient m_Client;
    COnlineServiceWrapper m_Service;
    // Must stay below m_Service, whose address it takes: members are built in the order of
    // declaration and destroyed in reverse, so the service outlives the list.
    CPlayerProfiles m_Profiles {&m_Service};
    fs::path m_Folder;
};

} // namespace

TEST_F(MainMenuProfilesTest, TheListIsSortedByNameCarriesTheIdsMarksOnlineProfilesAndSelectsTheCurrentOne)
{
    // The IDs run against the names: 7 is "B" and 900 is "A". A list sorted by ID would put 7
    // first and fail the row checks below.
    AddProfile(7, u"B");
    AddProfile(900, u"A", u"acc");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    m_Menu->UpdateProfileList();

    ASSERT_EQ(m_List->GetRowCount(), 2);
    // The expected cell is the name, one space and the mark. The row of profile 7, which has no
    // account, must show the bare name.
    CZQStringW marked(u"A ");
    marked += OnlineMark();
    EXPECT_TRUE(m_List->GetCellText(0, 0) == marked);
    EXPECT_TRUE(m_List->GetCellText(1, 0) == CZQStringW(u"B"));
    EXPECT_EQ(RowOf(900), 0);
    EXPECT_EQ(RowOf(7), 1);
    // Profile 7 is current and "B" sorts second, hence row 1.
    EXPECT_EQ(m_List->GetSelection(), 1);
    EXPECT_TRUE(m_Online->IsEnabled());
}

// The online profile button is offered only on unmodified data.
TEST_F(MainMenuProfilesTest, TheOnlineProfileButtonIsDisabledWhileTheDataIsModified)
{
    AddProfile(7, u"B");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    // A global flag that would carry over into later tests. The EXPECT below does not end the test
    // when it fails, so the line that clears the flag is still reached.
    g_bLooseDataFlag = true;
    m_Menu->UpdateProfileList();
    EXPECT_FALSE(m_Online->IsEnabled());
    g_bLooseDataFlag = false;
    m_Menu->UpdateProfileList();
    EXPECT_TRUE(m_Online->IsEnabled());
}

TEST_F(MainMenuProfilesTest, UpdateProfilesListRebuildsOnlyWhenTheCountChanged)
{
    AddProfile(7, u"B");
    AddProfile(900, u"A");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    // The list starts with no rows against two profiles, so this first message has to fill it.
    Send("UPDATE_PROFILES_LIST");
    ASSERT_EQ(m_List->GetRowCount(), 2);
    // The player's own choice stays while the count is the same.
    m_List->SetSelection(0, false);
    // Two rows and two profiles: no rebuild. A rebuild would select the current profile 7 again,
    // which is row 1, and lose the choice of row 0.
    Send("UPDATE_PROFILES_LIST");
    EXPECT_EQ(m_List->GetSelection(), 0);
    // The third profile makes the counts differ, 2 rows against 3 profiles. The rebuild that
    // follows gives up the player's choice and selects the current profile again.
    AddProfile(50, u"C");
    Send("UPDATE_PROFILES_LIST");
    EXPECT_EQ(m_List->GetRowCount(), 3);
    EXPECT_EQ(m_List->GetSelection(), RowOf(7));
}

TEST_F(MainMenuProfilesTest, SwitchingSavesTheOldProfileResetsTheKeysAndFetchesAnUnsynchronisedOnlineCopy)
{
    AddProfile(7, u"B");
    AddProfile(900, u"A", u"acc");
    m_Host.m_Passwords[CZQStringW(u"acc")] = CZQStringW(u"secret-a");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    m_Menu->UpdateProfileList();

    m_List->SetSelection(RowOf(900), false);
    // The event carries no profile. The menu takes it from the selected row, so the selection has
    // to be set first.
    Send("SET_PLAYER_PROFILE");
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 900);
    EXPECT_EQ(m_Host.m_KeyResets, 1);
    // The profile left was written.
    EXPECT_TRUE(fs::exists(m_Folder / "7.profile"));
    // Checked before the queue has taken a step: the window opens when the transaction is asked
    // for, not when it starts running.
    EXPECT_TRUE(StatusShown());
    // The pointer changes along with the status window: 43 while it is shown, 1 once it has
    // closed.
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetMousePointer(), 43);

    RunQueue();
    // m_Answers is empty, so the log-in ends without a connection too, and the download is still
    // begun after it. ASSERT is used because the lines below index the first two requests.
    ASSERT_GE(m_Client.m_Requests.size(), 2u);
    EXPECT_EQ(m_Client.m_Requests[0].m_Kind, EOnlineTaskKind::Login);
    EXPECT_TRUE(m_Client.m_Requests[0].m_Account == CZQStringW(u"acc"));
    EXPECT_TRUE(m_Client.m_Requests[0].m_Password == CZQStringW(u"secret-a"));
    EXPECT_EQ(m_Client.m_Requests[1].m_Kind, EOnlineTaskKind::Download);
    // The file asked for is named after the profile ID, 900, not after the profile's name.
    EXPECT_TRUE(m_Client.m_Requests[1].m_FileName == CZQStringW(u"900.profile"));
    // Without a connection the download's "not connected" closes the window.
    EXPECT_FALSE(StatusShown());
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetMousePointer(), 1);

    // The same row again changes nothing; a profile without an account
    // queues nothing.
    const size_t asked = m_Client.m_Requests.size();
    m_List->SetSelection(RowOf(7), false);
    Send("SET_PLAYER_PROFILE");
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 7);
    EXPECT_FALSE(StatusShown());
    RunQueue();
    // The number of requests has not grown, since profile 7 has no online account.
    EXPECT_EQ(m_Client.m_Requests.size(), asked);
}

TEST_F(MainMenuProfilesTest, CreatingMakesSavesAndSelectsANewProfileAndResetsTheKeys)
{
    AddProfile(7, u"B");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    Send("CREATE_PROFILE_OFFLINE");
    // The new ID is chosen by the profile list, so the test fixes no value: it has to be positive
    // and differ from 7.
    const int32 made = m_Profiles.GetCurrentProfileID();
    EXPECT_NE(made, 7);
    EXPECT_GT(made, 0);
    EXPECT_EQ(m_Profiles.GetProfileCount(), 2);
    // The file exists right after creation, without a separate save by the test.
    EXPECT_TRUE(fs::exists(m_Folder / (std::to_string(made) + ".profile")));
    EXPECT_EQ(m_Host.m_KeyResets, 1);
    EXPECT_EQ(m_List->GetRowCount(), 2);
    EXPECT_EQ(m_List->GetSelection(), RowOf(made));
}

TEST_F(MainMenuProfilesTest, DeletingAsksFirstAndThenRemovesTheSelectedLocalProfile)
{
    AddProfile(7, u"B");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    // AddProfile fills memory only. Without this save there would be no file, and the check that
    // deleting removes it would prove nothing.
    ASSERT_TRUE(m_Profiles.SaveProfile(7));
    m_Menu->UpdateProfileList();
    m_List->SetSelection(RowOf(7), false);

    // The message alone deletes nothing: the profile and its file are still there until
    // ConfirmDelayedAction runs the pending deletion.
    Send("DELETE_PROFILE", "104250");
    EXPECT_EQ(m_Profiles.GetProfileCount(), 1);
    EXPECT_TRUE(fs::exists(m_Folder / "7.profile"));
    ConfirmDelayedAction();
    // The only profile went: a new default one is current and listed.
    EXPECT_FALSE(fs::exists(m_Folder / "7.profile"));
    ASSERT_EQ(m_Profiles.GetProfileCount(), 1);
    EXPECT_NE(m_Profiles.GetCurrentProfileID(), 7);
    ASSERT_EQ(m_List->GetRowCount(), 1);
    // The replacement profile is the only row, so its row is 0. A result of -1 would mean that the
    // list still shows the deleted one.
    EXPECT_EQ(RowOf(m_Profiles.GetCurrentProfileID()), 0);
}

TEST_F(MainMenuProfilesTest, DeletingAnOnlineProfileLogsInWithItsOwnAccountsPassword)
{
    AddProfile(7, u"B", u"current-acc");
    AddProfile(900, u"A", u"other-acc");
    // The two accounts have different passwords, so a log-in made with the current profile's
    // account instead of the selected one's shows up in the request.
    m_Host.m_Passwords[CZQStringW(u"current-acc")] = CZQStringW(u"pw-current");
    m_Host.m_Passwords[CZQStringW(u"other-acc")] = CZQStringW(u"pw-other");
    ASSERT_TRUE(m_Profiles.SelectProfile(7));
    m_Menu->UpdateProfileList();
    m_List->SetSelection(RowOf(900), false);

    Send("DELETE_PROFILE", "104250");
    ConfirmDelayedAction();
    EXPECT_TRUE(StatusShown());
    RunQueue();
    ASSERT_FALSE(m_Client.m_Requests.empty());
    EXPECT_EQ(m_Client.m_Requests[0].m_Kind, EOnlineTaskKind::Login);
    EXPECT_TRUE(m_Client.m_Requests[0].m_Account == CZQStringW(u"other-acc"));
    EXPECT_TRUE(m_Client.m_Requests[0].m_Password == CZQStringW(u"pw-other"));
    // No connection: the local profile stays and the window closes.
    EXPECT_NE(m_Profiles.FindProfile(900), nullptr);
    EXPECT_FALSE(StatusShown());

    // A removal that succeeds deletes it and refreshes the list.
    m_Client.m_Answers[EOnlineTaskKind::Login] = EOnlineResult::Succeeded;
    // The first attempt ran on the default answer, NoConnection. Now the log-in, the removal and
    // the log-out all succeed, so the same two steps, message and confirmation, lead to the other
    // outcome.
    m_Client.m_Answers[EOnlineTaskKind::Removal] = EOnlineResult::Succeeded;
    m_Client.m_Answers[EOnlineTaskKind::Logout] = EOnlineResult::Succeeded;
    m_List->SetSelection(RowOf(900), false);
    Send("DELETE_PROFILE", "104250");
    ConfirmDelayedAction();
    RunQueue();
    // The local record goes once the online removal has succeeded. The one remaining row belongs
    // to profile 7.
    EXPECT_EQ(m_Profiles.FindProfile(900), nullptr);
    EXPECT_EQ(m_List->GetRowCount(), 1);
    EXPECT_FALSE(StatusShown());
}

TEST_F(MainMenuProfilesTest, EachListenerReactsToTheEventTypesOfItsTable)
{
    // What each type leaves: the status window shown, and the popup's text
    // (0 none), starting from a shown window.
    struct Reaction {
        bool shown;
        int32 popup;
        // Text ID on the status window's own label. 104251 is the label a freshly shown window
        // has, so a row that expects 104251 describes a type that leaves the label as it was.
        int32 label;
    };
    // Each run starts from reset window states and a newly shown status window, so nothing one
    // type leaves behind can affect the next.
    const auto run = [](CMainMenuTransactionAdapter& listener, int32 type) {
        CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
        windows.Reset();
        ShowMainMenuOnlineStatus();
        listener.OnTransactionEvent(type);
        return Reaction {windows.IsVisible(CMainMenuTransactionAdapter::kStatusFrame),
                         windows.IsVisible("POPUP_INFO") ? windows.GetLabelTextId("POPUP_INFO_TEXT_LABEL") : 0,
                         windows.GetLabelTextId(CMainMenuTransactionAdapter::kStatusLabel)};
    };
    CMainMenuTransactionAdapter adapter;
    // Takes the menu as well, unlike the plain adapter.
    CMainMenuDeleteProfileListener deleting(m_Menu);
    // type, adapter (shown, popup, label), delete listener (shown, popup, label)
    struct Row {
        int32 type;
        Reaction adapter;
        Reaction deleting;
    };
    // The two listeners differ for types 20 to 23 only. Type 20 changes the label to 104263 for
    // the delete listener, 21 and 23 close the window for it alone, and 22 closes the window for
    // both but adds popup 104264 when deleting.
    const Row rows[] = {
        {0, {true, 0, 104251}, {true, 0, 104251}},    {2, {false, 104261, 104251}, {false, 104261, 104251}},
        {4, {true, 0, 104252}, {true, 0, 104252}},    {5, {true, 0, 104251}, {true, 0, 104251}},
        {7, {true, 0, 104254}, {true, 0, 104254}},    {12, {true, 0, 104259}, {true, 0, 104259}},
        {13, {false, 0, 104251}, {false, 0, 104251}}, {14, {false, 104260, 104251}, {false, 104260, 104251}},
        {16, {true, 0, 104255}, {true, 0, 104255}},   {17, {false, 0, 104251}, {false, 0, 104251}},
        {18, {false, 104256, 104251}, {false, 104256, 104251}},
        {19, {false, 0, 104251}, {false, 0, 104251}}, {20, {true, 0, 104251}, {true, 0, 104263}},
        {21, {true, 0, 104251}, {false, 0, 104251}},  {22, {false, 0, 104251}, {false, 104264, 104251}},
        {23, {true, 0, 104251}, {false, 0, 104251}},  {28, {true, 0, 104259}, {true, 0, 104259}},
        {29, {false, 0, 104251}, {false, 0, 104251}}, {30, {false, 104260, 104251}, {false, 104260, 104251}},
        {31, {false, 0, 104251}, {false, 0, 104251}}, {33, {true, 0, 104251}, {true, 0, 104251}},
        {36, {true, 0, 104251}, {true, 0, 104251}},   {-1, {true, 0, 104251}, {true, 0, 104251}},
    };
    for (const Row& row : rows) {
        const Reaction a = run(adapter, row.type);
        // The type is added to the message because all rows share these lines: a failure would
        // otherwise not tell which row it came from.
        EXPECT_EQ(a.shown, row.adapter.shown) << "adapter " << row.type;
        EXPECT_EQ(a.popup, row.adapter.popup) << "adapter " << row.type;
        EXPECT_EQ(a.label, row.adapter.label) << "adapter " << row.type;
        const Reaction d = run(deleting, row.type);
        EXPECT_EQ(d.shown, row.deleting.shown) << "delete " << row.type;
        EXPECT_EQ(d.popup, row.deleting.popup) << "delete " << row.type;
        EXPECT_EQ(d.label, row.deleting.label) << "delete " << row.type;
    }
}

TEST_F(MainMenuProfilesTest, AWaitingGameStartClearsWhenTheSynchronisationEnds)
{
    AddProfile(900, u"A", u"acc");
    ASSERT_TRUE(m_Profiles.SelectProfile(900));
    // The wait is set up again on each pass, since the event before has ended it. All three types
    // have to end it, with or without a popup of their own.
    for (int32 type : {17, 18, 19}) {
        m_Menu->EnsureCurrentProfileSynchronized(true);
        ASSERT_TRUE(m_Menu->IsStartWaitingForProfile()) << type;
        EXPECT_TRUE(StatusShown()) << type;
        // Handed straight to the menu. The queue is not run inside this loop, so the wait can only
        // end through this call.
        m_Menu->OnTransactionEvent(type);
        EXPECT_FALSE(m_Menu->IsStartWaitingForProfile()) << type;
        EXPECT_FALSE(StatusShown()) << type;
    }
    // Through the queue without a connection: the download's 17 ends the wait.
    m_Menu->EnsureCurrentProfileSynchronized(true);
    RunQueue();
    EXPECT_FALSE(m_Menu->IsStartWaitingForProfile());
    EXPECT_FALSE(StatusShown());
}

TEST_F(MainMenuProfilesTest, AProfileWithAnAccountIsReadyForAStartOnlyOnceItsOnlineCopyIsSynchronised)
{
    AddProfile(900, u"Local");
    AddProfile(901, u"Online", u"acc");
    ASSERT_TRUE(m_Profiles.SelectProfile(900));
    EXPECT_TRUE(m_Menu->IsCurrentProfileReady());
    ASSERT_TRUE(m_Profiles.SelectProfile(901));
    // Written directly into the record, so the result does not depend on what selecting the
    // profile did to the flag. Profile 900 above needs no flag because it has no account.
    m_Profiles.GetCurrentProfile()->m_Synchronized = false;
    EXPECT_FALSE(m_Menu->IsCurrentProfileReady());
    m_Profiles.GetCurrentProfile()->m_Synchronized = true;
    EXPECT_TRUE(m_Menu->IsCurrentProfileReady());
    // Without a profile list the answer is false, so a start is not let through.
    CMainMenuListener without;
    EXPECT_FALSE(without.IsCurrentProfileReady()) << "no profile list";
}

namespace
{
// The rename dialog over the fixture's list: its frame, field and OK button.
class ProfileRenameTest : public MainMenuProfilesTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it creates the core, the list and the menu that everything below
        // uses.
        MainMenuProfilesTest::SetUp();
        CGUIWnd* desktop = m_Core->GetDesktop();
        // The field and the button are children of this frame, and TearDown deletes the frame
        // alone.
        m_Frame = new CGUIWndFrame(CGUIWndCreateParams("MAIN_MENU_PROFILE_CHANGE_NAME"), CGUIWndFrame::Params{}, desktop);
        m_Field = new CGUIWndEditfield(CGUIWndCreateParams("MAIN_MENU_PROFILE_CHANGE_NAME_EDITFIELD"),
                                       CGUIWndEditfield::Params{}, m_Frame);
        m_Ok = new CGUIWndButton(CGUIWndCreateParams("MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON"), CGUIWndButton::Params{},
                                 m_Frame);
// This table has four columns, without an owner, and its own base ID, so the main menu's macro
// cannot be reused.
#define QUOR_TEST_REGISTER(number, name, kinds, handler) \
    m_Core->RegisterEvent(name, MainMenuProfileChangeNameBase::kMenuID + number, false);
        QUOR_CHANGE_NAME_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        m_Dialog = new CMainMenuProfileChangeNameListener();
        m_Dialog->SetProfileList(&m_Profiles);
        m_Dialog->SetMainMenu(m_Menu);
        AddProfile(7, u"Current");
        AddProfile(8, u"Listed");
        ASSERT_TRUE(m_Profiles.SelectProfile(7));
        // Cleared after the current profile has been set, so the count covers just what the dialog
        // causes.
        m_Host.m_KeyResets = 0;
        m_Menu->UpdateProfileList();
        // The heart of this fixture: row "Listed" (8) is selected while "Current" (7) stays the
        // current profile. A dialog that renamed the current one would be caught.
        m_List->SetSelection(RowOf(8), true);
        m_Frame->SetVisible(true, false, true);
        // Cleared at the end of the set-up, so a set flag later on can only come from the rename.
        m_Profiles.m_Profiles[8].m_Unsaved = false;
    }
    void TearDown() override
    {
        // The dialog and its frame go before the base's TearDown, which deletes the menu and the
        // core they depend on.
        delete m_Dialog;
        delete m_Frame;
        MainMenuProfilesTest::TearDown();
    }
    void Dialog(const char* event, const char* parameters = "")
    {
        m_Dialog->OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }
    CZQStringW FieldText() const
    {
        CZQStringW text;
        m_Field->GetText(text);
        return text;
    }

    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndEditfield* m_Field = nullptr;
    CGUIWndButton* m_Ok = nullptr;
    CMainMenuProfileChangeNameListener* m_Dialog = nullptr;
};
} // namespace

TEST_F(ProfileRenameTest, TheListedProfileIsRenamedByIdWhileTheCurrentOneStays)
{
    // Fills the field from the selected row, so it must read "Listed" and not the current
    // profile's name.
    Dialog("UPDATE_NAME_EDITFIELD");
    EXPECT_TRUE(FieldText() == CZQStringW(u"Listed"));
    // The spaces around the name are dropped before it is stored: "  Renamed  " becomes "Renamed".
    m_Field->SetText(CZQStringW(u"  Renamed  "));
    Dialog("ACCEPT_NAME_AND_CLOSE_DIALOG");
    EXPECT_TRUE(m_Profiles.m_Profiles[8].m_Name == CZQStringW(u"Renamed"));
    EXPECT_TRUE(m_Profiles.m_Profiles[8].m_Unsaved);
    EXPECT_TRUE(m_Profiles.m_Profiles[7].m_Name == CZQStringW(u"Current"));
    EXPECT_FALSE(m_Frame->IsVisible(false));
    // No switch: the current profile, and so the stored selection, stay;
    // no key bindings were applied on the way.
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 7);
    EXPECT_EQ(m_Host.m_KeyResets, 0);
    // The list shows the new name.
    EXPECT_TRUE(m_List->GetCellText(RowOf(8), 0) == CZQStringW(u"Renamed"));
}

TEST_F(ProfileRenameTest, TheNameRuleEnablesTheButtonAndRefusesSilently)
{
    struct SCase
    {
        const char16_t* m_Name;
        bool m_Valid;
    };
    // The limits are 2 and 20 characters: "A" has 1 and is refused, "Ab" passes, the name of 20
    // digits passes and the one of 21 does not. "Current" passes although profile 7 already has
    // it, so names need not be unique.
    const SCase cases[] = {
        {u"A", false}, {u"Ab", true}, {u"   Ab   ", true}, {u"12345678901234567890", true},
        {u"123456789012345678901", false}, {u"Current", true},
    };
    for (const SCase& c : cases) {
        m_Field->SetText(CZQStringW(c.m_Name));
        // The parameters name the field to read and the button to switch, separated by a
        // semicolon.
        Dialog("VALIDATE_NAME", "MAIN_MENU_PROFILE_CHANGE_NAME_EDITFIELD;MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON");
        EXPECT_EQ(m_Ok->IsEnabled(), c.m_Valid) << Platform::Utf16ToUtf8(c.m_Name);
    }
    // An invalid name keeps the dialog and the name.
    m_Field->SetText(CZQStringW(u"A"));
    Dialog("ACCEPT_NAME_AND_CLOSE_DIALOG");
    EXPECT_TRUE(m_Frame->IsVisible(false));
    EXPECT_TRUE(m_Profiles.m_Profiles[8].m_Name == CZQStringW(u"Listed"));
}

TEST_F(ProfileRenameTest, TheUnchangedNameLeavesTheRecordAndNoRowDoesNothing)
{
    m_Field->SetText(CZQStringW(u"Listed"));
    Dialog("ACCEPT_NAME_AND_CLOSE_DIALOG");
    // The same name is accepted and the dialog closes, but the record is not marked for saving.
    // This relies on the flag having been cleared in SetUp.
    EXPECT_FALSE(m_Profiles.m_Profiles[8].m_Unsaved);
    EXPECT_FALSE(m_Frame->IsVisible(false));
    // The accepted name closed the frame, so it is shown again. Otherwise the last visibility
    // check would fail whatever the dialog did.
    m_Frame->SetVisible(true, false, true);
    // With no rows there is no selected profile. Both events must then leave everything alone: the
    // field keeps "Other", both names stay and the dialog remains open.
    m_List->ClearRows();
    m_Field->SetText(CZQStringW(u"Other"));
    Dialog("UPDATE_NAME_EDITFIELD");
    EXPECT_TRUE(FieldText() == CZQStringW(u"Other"));
    Dialog("ACCEPT_NAME_AND_CLOSE_DIALOG");
    EXPECT_TRUE(m_Profiles.m_Profiles[8].m_Name == CZQStringW(u"Listed"));
    EXPECT_TRUE(m_Profiles.m_Profiles[7].m_Name == CZQStringW(u"Current"));
    EXPECT_TRUE(m_Frame->IsVisible(false));
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 7);
}
