// The main menu's online account dialogs over a fake online client: the
// password dialog that a failed log-in asks (the queue held until it is
// answered), the download of an account's profiles with its result popup by
// the number of profiles added, and the new profile bound to an online
// account with its undo when storing it fails or finds no connection.

#include "menus/mainmenu/MainMenuOnlineDialogs.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/Editfield.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineServices.h"
#include "online/ProfileFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Host for the account dialogs. The navigation requests do nothing, and key resets are counted so
// that a test can compare the number before and after a step.
class CDialogHost : public CMainMenuHost
{
public:
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    // An unknown account gives an empty password. The tests type their passwords into the dialogs
    // and leave this map empty.
    CZQStringW GetStoredPassword(const CZQStringW& account) const override
    {
        const auto found = m_Passwords.find(account);
        return found != m_Passwords.end() ? found->second : CZQStringW();
    }
    void ResetKeyBindings() override { ++m_KeyResets; }
    std::map<CZQStringW, CZQStringW> m_Passwords;
    int32 m_KeyResets = 0;
};

// Answers every request of a kind as told (no connection by default); a
// log-in answers from its list of results in turn, then from the kind's
// answer. A download hands over the prepared files one per request.
class CFakeClient : public IOnlineClient
{
public:
    // The request is recorded before a download fills in the file, so m_Requests shows what was
    // asked for. A download of "*.profile" stays recorded under that pattern even when
    // "77.profile" is handed back.
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        m_Requests.push_back(request);
        // The prepared results are used up from the front. With {Failed, Succeeded} the first
        // log-in fails and the second succeeds; from the third on, the answer for the kind
        // applies.
        if (request.m_Kind == EOnlineTaskKind::Login && !m_LoginResults.empty()) {
            const EOnlineResult result = m_LoginResults.front();
            m_LoginResults.erase(m_LoginResults.begin());
            return result;
        }
        const auto found = m_Answers.find(request.m_Kind);
        const EOnlineResult result = found != m_Answers.end() ? found->second : EOnlineResult::NoConnection;
        // One file is taken per successful download. With none left the result is still a success,
        // but the request goes back without a file, which is how a test describes an account that
        // has no profiles.
        if (request.m_Kind == EOnlineTaskKind::Download && result == EOnlineResult::Succeeded && !m_Files.empty()) {
            request.m_FileName = m_Files.front().first;
            request.m_Data = m_Files.front().second;
            m_Files.erase(m_Files.begin());
        }
        return result;
    }
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::NoConnection; }

    // Reduces the record to its kinds, so a whole sequence can be compared at once: a request too
    // many, too few or out of order fails the test.
    std::vector<EOnlineTaskKind> Kinds() const
    {
        std::vector<EOnlineTaskKind> kinds;
        for (const SOnlineRequest& request : m_Requests)
            kinds.push_back(request.m_Kind);
        return kinds;
    }

    std::vector<SOnlineRequest> m_Requests;
    std::map<EOnlineTaskKind, EOnlineResult> m_Answers;
    std::vector<EOnlineResult> m_LoginResults;
    // File name and contents of each profile that a download can hand over.
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> m_Files;
};

// Records every event type it receives.
class CRecordingListener : public CTransactionListener
{
public:
    void OnTransactionEvent(int32 type) override { m_Types.push_back(type); }
    // Kept in the order of arrival, as the tests compare the sequence.
    std::vector<int32> m_Types;
};

// Connects the three dialogs to one service and one profile list, so a test follows the whole
// path: an event starts a transaction, RunQueue steps it through the fake client, and the outcome
// is read from the window states, the profiles and the recorded requests.
class MainMenuTransactionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scale mode is process-wide. It is set before the core is created and put back in
        // TearDown.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        CGUIWnd* desktop = CGUICore::GetInstance()->GetDesktop();
        // The dialogs get no pointers to these fields. They find them by name, so the names have
        // to match.
        for (const char* name : {"MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", "PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME",
                                 "PROFILE_DOWNLOAD_ONLINE_ACCOUNT_PASSWORD", "PROFILE_ONLINE_ACCOUNT_USERNAME",
                                 "PROFILE_ONLINE_ACCOUNT_PASSWORD"})
            m_Fields[name] = new CGUIWndEditfield(CGUIWndCreateParams(name), CGUIWndEditfield::Params{}, desktop);
        // The process ID keeps test programs that run at the same time out of each other's folder.
        m_Folder = fs::temp_directory_path() / ("quor_mmonline_" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        m_Service.SetClient(&m_Client);
        m_Profiles.SetProfilesFolder(m_Folder.string());
        m_Password.SetServices(&m_Service, &m_Store);
        // This registration is global, not part of the fixture. Through it a transaction listener
        // that knows nothing of this fixture can open the dialog and hold the queue after a failed
        // log-in.
        SetMainMenuPasswordDialog(&m_Password, &m_Service);
        m_Download.SetProfileList(&m_Profiles);
        m_Account.SetProfileList(&m_Profiles);
        m_Account.SetHost(&m_Host);
        // A singleton shared with earlier tests, so their windows and pointer are cleared first.
        CGUIWindowStates::GetInstance().Reset();
    }
    void TearDown() override
    {
        // Withdrawn before anything else goes, because the global registration points at fixture
        // members that are about to be destroyed.
        SetMainMenuPasswordDialog(nullptr, nullptr);
        // The fields hang on the core's desktop, so they are deleted while the core still exists.
        for (auto& [name, field] : m_Fields)
            delete field;
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        CGUIWindowStates::GetInstance().Reset();
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    // at() throws for a name that SetUp did not create, where operator[] would add a null pointer
    // and then use it.
    void Type(const char* field, const char16_t* text) { m_Fields.at(field)->SetText(CZQStringW(text)); }
    CZQStringW FieldText(const char* field) const
    {
        CZQStringW text;
        m_Fields.at(field)->GetText(text);
        return text;
    }
    // Fills the map directly and writes no file. The authentication code is updated last, when the
    // other fields are set.
    int32 AddProfile(int32 id, const char16_t* name, const char16_t* account = u"")
    {
        CPlayerProfile& profile = m_Profiles.m_Profiles[id];
        profile.m_ProfileID = id;
        profile.m_Name = CZQStringW(name);
        profile.m_OnlineAccountUsername = CZQStringW(account);
        UpdateProfileAuthenticationCode(&profile);
        return id;
    }
    void RunQueue()
    {
        // A held queue never becomes empty, so the limit of 100 steps is what ends this loop while
        // the password dialog is waiting.
        for (int32 i = 0; i < 100 && !m_Service.IsEmpty(); ++i)
            m_Service.Step();
    }
    static int32 Send(CGUIListener& listener, int32 id, const char* parameters = "")
    {
        // The dialogs route by the event id alone.
        CGUIListenerMessage message("", parameters);
        // The name is left empty and the ID set by hand, so this fixture needs no event
        // registration. The parameters are then parsed before the listener gets the message.
        message.m_EventID = id;
        message.ParseParameters();
        return listener.OnListenerMessage(message, CGUIEventContext());
    }
    static bool Shown(const char* window) { return CGUIWindowStates::GetInstance().IsVisible(window); }
    // Gives 0 while the popup is hidden, so a text ID left over from an earlier popup is not taken
    // for a shown one.
    static int32 Popup()
    {
        const CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
        return windows.IsVisible("POPUP_INFO") ? windows.GetLabelTextId("POPUP_INFO_TEXT_LABEL") : 0;
    }

    std::map<std::string, CGUIWndEditfield*> m_Fields;
    fs::path m_Folder;
    CFakeClient m_Client;
    COnlineServiceWrapper m_Service;
    // Has to follow m_Service, whose address it takes. The dialogs come later still, so they are
    // destroyed before the service, the store and the host they point to.
    CPlayerProfiles m_Profiles{&m_Service};
    CAccountCredentialStore m_Store;
    CDialogHost m_Host;
    CMainMenuChangePasswordDlgListener m_Password;
    CMainMenuDownloadProfilesDlgListener m_Download;
    CMainMenuProfileOnlineAccountDlgListener m_Account;
};

TEST_F(MainMenuTransactionsTest, TheDialogsTakeOnlyTheirOwnMenusEvents)
{
    EXPECT_EQ(MainMenuChangePasswordDlgBase::kMenuID, 0x3800000);
    EXPECT_EQ(MainMenuDownloadProfilesDlgBase::kMenuID, 0xF00000);
    EXPECT_EQ(MainMenuProfileOnlineAccountDlgBase::kMenuID, 0x2D00000);
    // -1 means not handled, 1 handled. 0x3800003 lies in the password dialog's own range, but its
    // number 3 is not taken. 0xF00001 on the next line has the download dialog's base, so the
    // password dialog refuses it.
    EXPECT_EQ(Send(m_Password, 0x3800003), -1);
    EXPECT_EQ(Send(m_Password, 0xF00001), -1);
    EXPECT_EQ(Send(m_Download, 0xF00002), -1);
    EXPECT_EQ(Send(m_Account, 0x3800001), -1);
    // Base 0x3800000 plus number 2 is the event that holds the queue, and "true" sets the flag to
    // 1.
    EXPECT_EQ(Send(m_Password, 0x3800002, "true"), 1);
    EXPECT_EQ(m_Service.m_Paused, 1);
}

TEST_F(MainMenuTransactionsTest, OnlyTheExactWordTrueHoldsTheQueue)
{
    const std::pair<const char*, BYTE> cases[] = {{"true", 1}, {"True", 0}, {"TRUE", 0}, {"false", 0}, {"", 0}, {"1", 0}};
    for (const auto& [text, paused] : cases) {
        // Neither outcome writes 7, so a handler that left the flag untouched would fail instead
        // of passing by chance.
        m_Service.m_Paused = 7;
        EXPECT_EQ(Send(m_Password, MainMenuChangePasswordDlgBase::kEventSetOnlineTransactionsPaused, text), 1);
        EXPECT_EQ(m_Service.m_Paused, paused) << text;
    }
}

// A failed log-in while a new online profile is stored: the password dialog
// shows and the queue holds; the password entered and the queue resumed run
// the log-out and the retried log-in first, then the replacement.
TEST_F(MainMenuTransactionsTest, AFailedLogInAsksThePasswordAndTheRetriedLogInRunsBeforeTheReplacement)
{
    // Without an account, so the requests recorded below come from the new profile alone.
    AddProfile(10, u"Old");
    ASSERT_TRUE(m_Profiles.SelectProfile(10));
    // The first log-in fails and brings up the dialog; the retried one succeeds.
    m_Client.m_LoginResults = {EOnlineResult::Failed, EOnlineResult::Succeeded};
    m_Client.m_Answers[EOnlineTaskKind::Replacement] = EOnlineResult::Succeeded;
    m_Client.m_Answers[EOnlineTaskKind::Logout] = EOnlineResult::Succeeded;
    Type("PROFILE_ONLINE_ACCOUNT_USERNAME", u"acc");
    Type("PROFILE_ONLINE_ACCOUNT_PASSWORD", u"wrong");
    EXPECT_EQ(Send(m_Account, MainMenuProfileOnlineAccountDlgBase::kEventCreateOnlineProfile), 1);
    EXPECT_TRUE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    RunQueue();
    // One log-in and nothing else: the failure holds the queue before the replacement is begun.
    ASSERT_EQ(m_Client.Kinds(), (std::vector<EOnlineTaskKind>{EOnlineTaskKind::Login}));
    EXPECT_EQ(m_Service.m_Paused, 1);
    EXPECT_TRUE(Shown(CMainMenuChangePasswordDlgListener::kDialog));
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    // The dialog has to know which account failed, because the password entered next is stored
    // under that name.
    EXPECT_TRUE(m_Password.GetAccount().m_Name == CZQStringW(u"acc"));
    // Held: nothing runs while the dialog is up.
    const size_t queued = m_Service.GetQueuedTaskCount();
    m_Service.Step();
    // The step is compared by the number of queued tasks, so the test need not know how many tasks
    // storing a profile takes.
    EXPECT_EQ(m_Service.GetQueuedTaskCount(), queued);

    Type("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", u"right");
    EXPECT_EQ(Send(m_Password, MainMenuChangePasswordDlgBase::kEventSetOnlineAccountPassword,
                   "MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX"),
              1);
    // The field is emptied once it has been read, so the password does not stay in the widget.
    EXPECT_TRUE(FieldText("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX").IsEmpty());
    EXPECT_TRUE(m_Store.GetPassword(CZQStringW(u"acc")) == CZQStringW(u"right"));
    EXPECT_TRUE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    // The pause flag is the other event's.
    EXPECT_EQ(m_Service.m_Paused, 1);
    // Entering the password and resuming the queue are two separate events. Without this one the
    // queue would stay held and the retry would not run.
    Send(m_Password, MainMenuChangePasswordDlgBase::kEventSetOnlineTransactionsPaused, "false");
    RunQueue();
    // In order: the failed log-in, the log-out and second log-in put in front of the waiting work,
    // then the replacement and the final log-out.
    EXPECT_EQ(m_Client.Kinds(),
              (std::vector<EOnlineTaskKind>{EOnlineTaskKind::Login, EOnlineTaskKind::Logout, EOnlineTaskKind::Login,
                                            EOnlineTaskKind::Replacement, EOnlineTaskKind::Logout}));
    // Index 2 is the retried log-in. It must use the password just entered, not the "wrong" typed
    // when the profile was created.
    EXPECT_TRUE(m_Client.m_Requests[2].m_Password == CZQStringW(u"right"));
    // Stored: the new profile stays current and is written.
    EXPECT_NE(m_Profiles.GetCurrentProfileID(), 10);
    // The old profile is still there next to the new one.
    EXPECT_EQ(m_Profiles.GetProfileCount(), 2);
    EXPECT_TRUE(fs::exists(m_Profiles.GetProfilePath(m_Profiles.GetCurrentProfileID())));
    EXPECT_TRUE(m_Profiles.GetCurrentOnlineAccountName() == CZQStringW(u"acc"));
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    EXPECT_EQ(Popup(), 0);
}

// The new online profile: created, made current and its keys reset; its
// replacement's end decides whether it stays.
TEST_F(MainMenuTransactionsTest, ANewOnlineProfileStaysOnlyWhenItsReplacementFinished)
{
    struct Case {
        EOnlineResult replacement;
        bool kept;
        int32 popup;
    };
    // A failed replacement and a missing connection both undo the profile, but only the failure
    // brings up a popup, 104260. Without a connection the window just closes.
    const Case cases[] = {{EOnlineResult::Succeeded, true, 0},
                          {EOnlineResult::Failed, false, 104260},
                          {EOnlineResult::NoConnection, false, 0}};
    for (const Case& c : cases) {
        // All cases share one fixture, so profiles, requests, answers and windows are set afresh
        // on each pass. Otherwise indexes 0 and 1 below would still mean the first case's
        // requests.
        m_Profiles.m_Profiles.clear();
        AddProfile(10, u"Old");
        ASSERT_TRUE(m_Profiles.SelectProfile(10));
        m_Client.m_Requests.clear();
        m_Client.m_Answers = {{EOnlineTaskKind::Login, EOnlineResult::Succeeded},
                              {EOnlineTaskKind::Logout, EOnlineResult::Succeeded},
                              {EOnlineTaskKind::Replacement, c.replacement}};
        CGUIWindowStates::GetInstance().Reset();
        // The count keeps growing from case to case, so it is compared with its value before this
        // one.
        const int32 resets = m_Host.m_KeyResets;
        Type("PROFILE_ONLINE_ACCOUNT_USERNAME", u"acc");
        Type("PROFILE_ONLINE_ACCOUNT_PASSWORD", u"pw");
        Send(m_Account, MainMenuProfileOnlineAccountDlgBase::kEventCreateOnlineProfile);
        // Read before the queue runs: the profile is created and made current at once, and the
        // dialog keeps both IDs to be able to go back. -1 would mean that none was created.
        const int32 created = m_Account.GetNewProfileID();
        ASSERT_NE(created, -1);
        EXPECT_EQ(m_Account.GetPreviousProfileID(), 10);
        EXPECT_EQ(m_Profiles.GetCurrentProfileID(), created);
        EXPECT_GT(m_Host.m_KeyResets, resets);
        RunQueue();
        ASSERT_GE(m_Client.m_Requests.size(), 2u);
        // The password typed into the dialog goes into the log-in directly.
        EXPECT_TRUE(m_Client.m_Requests[0].m_Password == CZQStringW(u"pw"));
        EXPECT_EQ(m_Client.m_Requests[1].m_Kind, EOnlineTaskKind::Replacement);
        // The data sent is read back as a profile, which shows that the image holds the new
        // profile, with its account already set, and not the previous one.
        CPlayerProfile sent;
        ASSERT_TRUE(ReadProfileImage(m_Client.m_Requests[1].m_Data.data(), m_Client.m_Requests[1].m_Data.size(), sent));
        EXPECT_EQ(sent.m_ProfileID, created);
        EXPECT_TRUE(sent.m_OnlineAccountUsername == CZQStringW(u"acc"));
        EXPECT_EQ(m_Profiles.FindProfile(created) != nullptr, c.kept) << static_cast<int>(c.replacement);
        // An undone profile leaves the previous one, 10, current again. Its file must be gone as
        // well, which the next line checks.
        EXPECT_EQ(m_Profiles.GetCurrentProfileID(), c.kept ? created : 10) << static_cast<int>(c.replacement);
        EXPECT_EQ(fs::exists(m_Profiles.GetProfilePath(created)), c.kept) << static_cast<int>(c.replacement);
        EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
        EXPECT_EQ(Popup(), c.popup) << static_cast<int>(c.replacement);
    }
}

// Storing is not queued (no account name typed): the new profile goes again
// at once and the status window closes.
TEST_F(MainMenuTransactionsTest, ANewOnlineProfileWithoutAnAccountNameIsUndoneAtOnce)
{
    AddProfile(10, u"Old");
    ASSERT_TRUE(m_Profiles.SelectProfile(10));
    // Only the password is typed; the account field is still empty from its creation.
    Type("PROFILE_ONLINE_ACCOUNT_PASSWORD", u"pw");
    Send(m_Account, MainMenuProfileOnlineAccountDlgBase::kEventCreateOnlineProfile);
    // The queue is empty without RunQueue having been called, so the undo cannot depend on a
    // transaction event.
    EXPECT_TRUE(m_Service.IsEmpty());
    EXPECT_EQ(m_Profiles.GetProfileCount(), 1);
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 10);
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetMousePointer(), 1);
}

// With the least client every request ends "no connection": the new
// profile is undone and the status window closes.
TEST_F(MainMenuTransactionsTest, WithTheOfflineClientANewOnlineProfileIsUndone)
{
    // No client at all, in place of the fake one that SetUp gave to the service.
    m_Service.SetClient(nullptr);
    AddProfile(10, u"Old");
    ASSERT_TRUE(m_Profiles.SelectProfile(10));
    CRecordingListener events;
    // Added before the event is sent, so types raised while the transaction is being queued are
    // recorded too.
    m_Service.AddListener(&events);
    Type("PROFILE_ONLINE_ACCOUNT_USERNAME", u"acc");
    Send(m_Account, MainMenuProfileOnlineAccountDlgBase::kEventCreateOnlineProfile);
    m_Service.RemoveListener(&events);
    RunQueue();
    // The exact order counts. Type 6, the failed log-in that asks for a password, is not among
    // them: a missing connection does not count as a wrong password, so the dialog stays closed.
    EXPECT_EQ(events.m_Types, (std::vector<int32>{4, 5, 28, 29, 8, 9}));
    EXPECT_EQ(m_Profiles.GetProfileCount(), 1);
    EXPECT_EQ(m_Profiles.GetCurrentProfileID(), 10);
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    EXPECT_FALSE(Shown(CMainMenuChangePasswordDlgListener::kDialog));
}

// The download: log-in with the typed account, the download of every
// online profile, log-out; the popup tells whether any profile was added.
TEST_F(MainMenuTransactionsTest, TheDownloadsPopupTellsWhetherProfilesWereAdded)
{
    // Exists in this test only and is not put into the profile list. Its image serves as the file
    // that the fake client hands over.
    CPlayerProfile online;
    online.m_ProfileID = 77;
    online.m_Name = CZQStringW(u"Online");
    online.m_OnlineAccountUsername = CZQStringW(u"acc");
    UpdateProfileAuthenticationCode(&online);
    std::vector<BYTE> image;
    ASSERT_TRUE(BuildProfileImage(online, image));

    struct Case {
        EOnlineResult download;
        bool withFile;
        int32 added;
        int32 popup;
    };
    // The popup depends on the number of added profiles, not on the result of the request: a
    // success without a file and a failure both end in 104257, and one added profile gives 104258.
    const Case cases[] = {{EOnlineResult::Succeeded, true, 1, 104258},
                          {EOnlineResult::Succeeded, false, 0, 104257},
                          {EOnlineResult::Failed, false, 0, 104257}};
    for (const Case& c : cases) {
        m_Profiles.m_Profiles.clear();
        AddProfile(10, u"Old");
        ASSERT_TRUE(m_Profiles.SelectProfile(10));
        m_Client.m_Requests.clear();
        m_Client.m_Answers = {{EOnlineTaskKind::Login, EOnlineResult::Succeeded},
                              {EOnlineTaskKind::Logout, EOnlineResult::Succeeded},
                              {EOnlineTaskKind::Download, c.download}};
        m_Client.m_Files.clear();
        if (c.withFile)
            m_Client.m_Files.emplace_back(CZQStringW(u"77.profile"), image);
        // Hides the popup of the case before, which would otherwise still be showing.
        CGUIWindowStates::GetInstance().Reset();
        Type("PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME", u"acc");
        Type("PROFILE_DOWNLOAD_ONLINE_ACCOUNT_PASSWORD", u"pw");
        EXPECT_EQ(Send(m_Download, MainMenuDownloadProfilesDlgBase::kEventDownloadProfiles), 1);
        EXPECT_TRUE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
        // The number of profiles is noted before the queue runs, here 1 for "Old". The added count
        // is the growth since then: with the file the list ends at 2, so 2 - 1 = 1.
        EXPECT_EQ(m_Download.GetCountBefore(), 1);
        RunQueue();
        // The log-out comes last even when the download has failed.
        ASSERT_EQ(m_Client.Kinds(), (std::vector<EOnlineTaskKind>{EOnlineTaskKind::Login, EOnlineTaskKind::Download,
                                                                  EOnlineTaskKind::Logout}));
        EXPECT_TRUE(m_Client.m_Requests[0].m_Account == CZQStringW(u"acc"));
        EXPECT_TRUE(m_Client.m_Requests[0].m_Password == CZQStringW(u"pw"));
        // One request with a pattern covers all profiles of the account.
        EXPECT_TRUE(m_Client.m_Requests[1].m_FileName == CZQStringW(u"*.profile"));
        EXPECT_EQ(m_Download.GetAddedCount(), c.added);
        // Profile 77 is new next to 10. In the cases without a file the list has to stay at one.
        EXPECT_EQ(m_Profiles.GetProfileCount(), 1 + c.added);
        EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
        EXPECT_EQ(Popup(), c.popup);
    }
}

// No account typed: nothing is queued, and the status window does not stay.
TEST_F(MainMenuTransactionsTest, ADownloadWithoutAnAccountNameQueuesNothingAndClosesTheStatus)
{
    AddProfile(10, u"Old");
    Send(m_Download, MainMenuDownloadProfilesDlgBase::kEventDownloadProfiles);
    // Nothing was queued, so no event will arrive to close the window. The dialog has to close it
    // and restore the pointer itself.
    EXPECT_TRUE(m_Service.IsEmpty());
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetMousePointer(), 1);
}

// The password dialog's field is read by the name the event carries, and an
// empty one is not stored.
TEST_F(MainMenuTransactionsTest, ThePasswordIsReadFromTheNamedFieldAndAnEmptyOneIsNotStored)
{
    // The account is set directly here; normally a failed log-in supplies it.
    m_Password.SetAccount(SOnlineAccountRecord{CZQStringW(u"acc")});
    // Text in a different field than the one the first event names. If the dialog read a field of
    // its own choice, "other" could end up in the store too early.
    Type("PROFILE_ONLINE_ACCOUNT_PASSWORD", u"other");
    Type("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", u"");
    Send(m_Password, MainMenuChangePasswordDlgBase::kEventSetOnlineAccountPassword, "MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX");
    EXPECT_EQ(m_Store.GetCount(), 0u);
    // The same event with another field name now stores that field's text under the account "acc"
    // and empties the field.
    Send(m_Password, MainMenuChangePasswordDlgBase::kEventSetOnlineAccountPassword, "PROFILE_ONLINE_ACCOUNT_PASSWORD");
    EXPECT_TRUE(m_Store.GetPassword(CZQStringW(u"acc")) == CZQStringW(u"other"));
    EXPECT_TRUE(FieldText("PROFILE_ONLINE_ACCOUNT_PASSWORD").IsEmpty());
}

// Without a password dialog a failed log-in only closes the status window:
// nothing could resume a held queue.
TEST_F(MainMenuTransactionsTest, WithoutAPasswordDialogAFailedLogInHoldsNothing)
{
    // Undoes the registration made in SetUp. TearDown clears it once more, which changes nothing.
    SetMainMenuPasswordDialog(nullptr, nullptr);
    CMainMenuTransactionAdapter adapter;
    ShowMainMenuOnlineStatus();
    // Type 6 is the failed log-in. It is handed over directly, without a queue, so the flag and
    // the windows checked below show the adapter's reaction alone.
    adapter.OnTransactionEvent(6);
    EXPECT_EQ(m_Service.m_Paused, 0);
    EXPECT_FALSE(Shown(CMainMenuTransactionAdapter::kStatusFrame));
    EXPECT_FALSE(Shown(CMainMenuChangePasswordDlgListener::kDialog));
}

} // namespace
