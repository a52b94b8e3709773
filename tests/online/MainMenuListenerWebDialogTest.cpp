// The main menu's web dialog against an in-process fake web companion: the
// rows built from the companion's entries (filters, states, progress, errors,
// the busy link), the requests the rows' events send, the upload attributes
// read from the files, the failure shown when no companion runs, and the
// screenshot view that shows only pictures of the screenshots folder.

#include "menus/mainmenu/MainMenuListener.h"

#include "FakeCompanion.h"
#include "OnlineTestSupport.h"
#include "engine/base/HexText.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/core/GUIElementMap.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUITextElement.h"
#include "menus/mainmenu/WebFileFilters.h"
#include "online/OnlineServiceWrapper.h"
#include "online/OnlineStorageInterface.h"
#include "online/PlayerProfiles.h"
#include "platform/InstanceLock.h"
#include "platform/WideString.h"

#include "app/InitFile.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Test texts are UTF-8 std::string while the menu, the link and the host take UTF-16. The folder
// paths from std::filesystem pass through here before they reach the code under test.
CZQStringW Wide(const std::string& text)
{
    return CZQStringW(Platform::Utf8ToUtf16(text.c_str()).c_str());
}

// The way back from Wide. Expectations compare the narrow form so that a mismatch prints as
// readable text.
std::string Narrow(const CZQStringW& text)
{
    return Platform::Utf16ToUtf8(text.GetString());
}

// The literal text a label was given.
std::string LabelText(CGUIWndLabel* label)
{
    // A text element without a state reads as an empty string, so a label that never got a text
    // fails a name comparison instead of crashing the test.
    const CGUITextElementState* state = label->GetTextElement().GetState();
    return state != nullptr ? Platform::Utf16ToUtf8(state->m_Literal.GetString()) : std::string();
}

// The fields go out in the order of the record, not of the parameters: kind, flags, progress and
// error as words, then the name twice and the version last. Kind is 0 for a screenshot, 1 for a
// savegame and 2 for a scenario. Progress and error default to 0, which stands for a quiet entry.
std::vector<BYTE> EntryRecord(int32 kind, int32 flags, const std::u16string& name, const std::u16string& version,
                              int32 progress = 0, int32 error = 0)
{
    std::vector<BYTE> payload;
    Word(payload, kind);
    Word(payload, flags);
    Word(payload, progress);
    Word(payload, error);
    Text(payload, name);
    Text(payload, name);
    Text(payload, version);
    return payload;
}

// Gives the menu the three folders that the fixture fills in and turns its popup calls into window
// states a test can read. The quit and return calls do nothing here, as no test in this suite
// looks at them.
struct CWebHost final : CMainMenuHost
{
    void RequestQuitQuestion() override {}
    void SetReturnToCampaign() override {}
    void SetReturnToPresets() override {}
    CZQStringW GetSavegamesFolder() const override { return m_Savegames; }
    CZQStringW GetScreenshotsFolder() const override { return m_Screenshots; }
    CZQStringW GetScenariosFolder() const override { return m_Scenarios; }
    // As the main control shows it.
    void ShowPopupInfo(int32 textId) override
    {
        // Only the shared window states change, no popup window is needed. They outlast a single
        // event, so a test that checks for a popup more than once resets them in between, or an
        // earlier text id would still be there.
        CGUIWindowStates::GetInstance().SetVisible("POPUP_INFO", true);
        CGUIWindowStates::GetInstance().SetLabelTextId("POPUP_INFO_TEXT_LABEL", textId);
    }
    CZQStringW m_Savegames;
    CZQStringW m_Screenshots;
    CZQStringW m_Scenarios;
};

// One request as the companion received it: its type, kind and entry name,
// and the attribute names of an upload.
struct SReceived {
    // The kind starts at -1 because 0 is a real kind, the screenshot. A request that carries no
    // entry therefore cannot be mistaken for one about a screenshot.
    int32 m_Type = 0;
    int32 m_Kind = -1;
    std::u16string m_Name;
    std::vector<std::u16string> m_AttributeNames;
};

// Reads one text from the message and moves the position behind it. A text is a word with its
// length in bytes, followed by UTF-16 data padded to whole words: "a.png" has 10 bytes, takes (10
// + 3) / 4 = 3 words, and so moves the position by 4 in total.
std::u16string ReadField(const std::vector<int32>& message, size_t& at)
{
    if (at >= message.size())
        return std::u16string();
    const int32 bytes = message[at++];
    // A negative length, or one longer than the rest of the message, yields an empty text and puts
    // the position at the end. Later reads of the same message then come back empty too, instead
    // of taking words from the middle of a field.
    if (bytes < 0 || static_cast<size_t>(bytes) > (message.size() - at) * 4) {
        at = message.size();
        return std::u16string();
    }
    std::u16string text(static_cast<size_t>(bytes) / 2, u'\0');
    std::memcpy(text.data(), message.data() + at, static_cast<size_t>(bytes));
    at += (static_cast<size_t>(bytes) + 3) / 4;
    return text;
}

// Turns the words of one request into the fields the tests compare. Words that must exist are read
// with at(), so a message that is too short throws and fails the test rather than yielding made-up
// values.
SReceived Decode(const std::vector<int32>& message)
{
    SReceived out;
    out.m_Type = message.at(0);
    // Word 1 is not looked at; the request's own fields start at word 2.
    size_t at = 2;
    // Only the requests about one entry carry a kind and a name.
    if (out.m_Type == COnlineStorageInterface::kRequestClose || out.m_Type == COnlineStorageInterface::kRequestLogin ||
        at >= message.size())
        return out;
    // The order is fixed: the kind, then the entry name, and for an upload the number of
    // attributes and the attributes themselves.
    out.m_Kind = message[at++];
    out.m_Name = ReadField(message, at);
    if (out.m_Type != COnlineStorageInterface::kRequestUpload || at >= message.size())
        return out;
    // Each attribute is a name, a tag and a value whose size depends on the tag: 0 is a text, 1 a
    // single word, anything else two words. The values are skipped, but their size must be right,
    // or the next name would be read from the wrong place.
    const int32 count = message[at++];
    for (int32 i = 0; i < count; ++i) {
        out.m_AttributeNames.push_back(ReadField(message, at));
        const int32 tag = message.at(at++);
        if (tag == 0)
            ReadField(message, at);
        else
            at += tag == 1 ? 1 : 2;
    }
    return out;
}

// Each test gets its own GUI core, menu, link, companion and temporary folder. A test usually
// calls Connect, sends entries with Report, hands them over with Deliver, triggers the menu with
// Send, and then looks at the rows or at Received. The window states, the mouse pointer, the
// screen's scale mode and the element map are shared by the whole process, so SetUp and TearDown
// have to put them in order.
class MainMenuListenerWebDialogTest : public ::testing::Test
{
protected:
    // The menu is made last, once the core, its events, the folders and the templates exist. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        CGUICore* core = CGUICore::GetInstance();
// Gives every event of the menu's own list its id, the menu's base id plus the event's number. The
// list passes five arguments per event; only the number and the name are used here.
#define QUOR_TEST_REGISTER(number, name, kinds, handler, owner) \
    core->RegisterEvent(name, MainMenuBase::kMenuID + number, false);
        QUOR_MAIN_MENU_EVENTS(QUOR_TEST_REGISTER)
#undef QUOR_TEST_REGISTER
        CGUIWindowStates::GetInstance().Reset();
        ASSERT_GT(m_Companion.Port(), 0);
        // The test itself holds the probe lock, in the same folder that Connect passes to the
        // link, and so plays the part of a running companion process.
        ASSERT_EQ(Platform::AcquireInstanceLock(COnlineStorageInterface::kProbeName, m_Probe, m_Folder.Path()),
                  Platform::EInstanceLockResult::Acquired);
        const fs::path root = m_Folder.Path();
        for (const char* folder : {"Screenshots", "Savegames", "Scenarios"})
            fs::create_directories(root / folder);
        // The host and the link get the same three folders, so that the paths the menu builds and
        // those the link works with agree.
        m_Host.m_Screenshots = Wide((root / "Screenshots").string());
        m_Host.m_Savegames = Wide((root / "Savegames").string());
        m_Host.m_Scenarios = Wide((root / "Scenarios").string());
        m_Link.SetWebFolders(m_Host.m_Screenshots, m_Host.m_Savegames, m_Host.m_Scenarios);
        // The rows' bundled templates (the select button toggles through its own).
        const fs::path definitions = fs::path(QUOR_GAME_DIR) / "data/config/gui/menudefinitions";
        for (const fs::directory_entry& entry : fs::directory_iterator(definitions)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("main_menu_web_", 0) != 0 || entry.path().extension() != ".tpl")
                continue;
            std::string id = entry.path().stem().string();
            // The template's id is its file name without the extension, in capitals:
            // main_menu_web_x.tpl would become MAIN_MENU_WEB_X. The cast to unsigned char is
            // needed because toupper is undefined for negative values.
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            auto record = std::make_unique<CGUIWndTemplate>();
            std::strncpy(record->m_AccessID, id.c_str(), CGUIWndTemplate::kNameSize - 1);
            std::strncpy(record->m_FilePath, entry.path().string().c_str(), CGUIWndTemplate::kPathSize - 1);
            // The map is given a plain pointer while the record stays owned by m_Templates. The
            // records must therefore live until the map is cleared.
            GetGUIElementMap().AddTemplate(record->m_AccessID, record.get(), false);
            m_Templates.push_back(std::move(record));
        }
        // The folder has to yield 49 templates. A file added, removed or renamed there stops the
        // set-up at this line, and the number must be changed along with it.
        ASSERT_EQ(m_Templates.size(), 17u * 3 - 2);
        m_Menu = std::make_unique<CMainMenuListener>();
        // The menu keeps working with the fixture's host and link through these pointers, so
        // TearDown ends the menu while both still exist.
        m_Menu->SetHost(&m_Host);
        m_Menu->SetOnlineStorage(&m_Link);
    }
    // Runs against the order of SetUp. A deletion still waiting for its confirmation is dropped
    // first, then the menu goes while the core it was built on is still there, and the element map
    // is emptied before the records it points at are freed.
    void TearDown() override
    {
        CancelDelayedAction();
        m_Menu.reset();
        GetGUIElementMap().ClearTemplates();
        m_Templates.clear();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
        CGUIWindowStates::GetInstance().Reset();
        // The busy test leaves another pointer behind; this puts the usual one back for the tests
        // that follow.
        CMousePointer::Instance().SetPointer(1);
        Platform::ReleaseInstanceLock(m_Probe);
        Platform::CloseInstanceLock(m_Probe);
    }
    // The link opens the connection, the companion accepts it, and only the polling in Deliver
    // lets the link notice, which is why IsConnected is asked last.
    void Connect()
    {
        ASSERT_TRUE(m_Link.TryConnect(m_Folder.Path(), m_Companion.Port()));
        ASSERT_TRUE(m_Companion.Accept());
        Deliver();
        ASSERT_TRUE(m_Link.IsConnected());
    }
    // The companion's messages come through a real socket and reach the link only when the socket
    // manager is polled. Ten polls with 5 ms between them give the data about 50 ms to arrive.
    // Call it after the last Report or companion message and before looking at any result.
    void Deliver()
    {
        for (int32 i = 0; i < 10; ++i) {
            CSocketManager::Instance()->PollClients();
            ::usleep(5000);
        }
    }
    // Only sends the record; the link knows the entry after the next Deliver. The default version
    // is one that the savegame list accepts, so tests that are not about versions can leave it
    // out.
    void Report(int32 kind, int32 flags, const std::u16string& name, const std::u16string& version = u"v1.0.0",
                int32 progress = 0, int32 error = 0)
    {
        m_Companion.Send(COnlineStorageInterface::kMessageEntry, EntryRecord(kind, flags, name, version, progress, error));
    }
    // Calls the menu directly with an event name and its parameters, joined by "; " as the rows'
    // buttons send them. The result is the menu's own; the tests expect 1 even where the event
    // ends in a popup.
    int32 Send(const char* event, const std::string& parameters = std::string())
    {
        return m_Menu->OnListenerMessage(CGUIListenerMessage(event, parameters.c_str()), CGUIEventContext());
    }
    // The tests count on getting only what arrived since the previous call. A call whose result is
    // ignored therefore serves to drop earlier requests.
    std::vector<SReceived> Received()
    {
        std::vector<SReceived> out;
        for (const std::vector<int32>& message : m_Companion.Receive())
            out.push_back(Decode(message));
        return out;
    }
    // Puts the rows' names into one string, each with a semicolon behind it, so that a single
    // comparison covers their number, order and text.
    static std::string Names(GUISlotList<CWebSavegameSlot>& slots)
    {
        std::string names;
        for (size_t i = 0; i < slots.GetCount(); ++i)
            names += LabelText(slots[i].m_FileNameLabel) + ";";
        return names;
    }
    // A missing window counts as not shown. A test that needs to know the window exists has to
    // check the pointer itself.
    static bool Shown(CGUIWnd* window) { return window != nullptr && window->IsVisible(); }

    COnlineTempFolder m_Folder;
    Platform::InstanceLockHandle m_Probe = nullptr;
    CFakeCompanion m_Companion;
    COnlineStorageInterface m_Link;
    CWebHost m_Host;
    // Owns the records that the element map refers to by pointer.
    std::vector<std::unique_ptr<CGUIWndTemplate>> m_Templates;
    std::unique_ptr<CMainMenuListener> m_Menu;
};

} // namespace

TEST_F(MainMenuListenerWebDialogTest, TheSavegameAndScenarioListsKeepOnlyTheirVersionsInNameOrder)
{
    Connect();
    Report(1, 1, u"a.sww", u"v1.2.300");
    Report(1, 1, u"b.sww", u"v2.0.0");
    Report(1, 1, u"c.sww", u"1.0.0");
    Report(1, 1, u"d.sww", u"");
    Report(1, 1, u"e.sww", u"v17.0.0");
    Report(1, 1, u"f.sww", u"v144.0.0");
    Report(2, 2, u"s1", u"1");
    Report(2, 2, u"s2", u"");
    Report(2, 2, u"s3", u"abc");
    Report(2, 2, u"s4", u"2");
    Report(0, 2, u"shot.png");
    Deliver();
    // This event rebuilds all three lists; the events named after a single list rebuild just that
    // one.
    EXPECT_EQ(Send("UPDATE_WEB_DIALOG"), 1);
    EXPECT_EQ(Names(m_Menu->m_WebSavegameSlots), "a.sww;e.sww;");
    ASSERT_EQ(m_Menu->m_WebUsercontentSlots.GetCount(), 3u);
    EXPECT_EQ(LabelText(m_Menu->m_WebUsercontentSlots[2].m_FileNameLabel), "s3");
    ASSERT_EQ(m_Menu->m_WebScreenshotSlots.GetCount(), 1u);
    // Removed by the companion: the list shrinks at the next update.
    Report(1, 0, u"a.sww");
    Deliver();
    Send("UPDATE_WEB_SAVEGAMES_DIALOG");
    EXPECT_EQ(Names(m_Menu->m_WebSavegameSlots), "e.sww;");
}

// Four entries cover the states of a row: in both places, local only, online with transfers, and
// online with an error. Each check follows from the flags, progress and error given in the
// reports.
TEST_F(MainMenuListenerWebDialogTest, ARowShowsItsPlaceItsTransfersAndItsError)
{
    Connect();
    // flags: 1 online, 2 local, 4/8/16 transfers 1/2/3, 32 cancellable
    Report(0, 3, u"both.png");
    Report(0, 2, u"local.png");
    Report(0, 1 | 8 | 16 | 32, u"moving.png", u"", 60);
    Report(0, 1 | 4, u"failed.png", u"", 10, 3);
    Deliver();
    Send("UPDATE_WEB_SCREENSHOTS_DIALOG");
    GUISlotList<CWebScreenshotSlot>& rows = m_Menu->m_WebScreenshotSlots;
    // The rows are sorted by name, not by arrival: both, failed, local, moving. The indexes below
    // depend on that.
    ASSERT_EQ(rows.GetCount(), 4u);
    // both.png: here and online.
    EXPECT_EQ(rows[0].m_StatusLabel->GetTextGUID(), 124055);
    // Flags 3 put the file in both places. It can be viewed because it is here, and there is
    // nothing left to upload or download.
    EXPECT_TRUE(Shown(rows[0].m_ViewButton));
    EXPECT_FALSE(Shown(rows[0].m_UploadButton));
    EXPECT_FALSE(Shown(rows[0].m_DownloadButton));
    // A row not selected, without transfer or error, shows no card.
    EXPECT_FALSE(Shown(rows[0].m_CardLayout));
    // failed.png: the error card wins over the running transfer.
    EXPECT_EQ(rows[1].m_StatusLabel->GetTextGUID(), 124054);
    EXPECT_EQ(rows[1].m_ErrorLabel->GetTextGUID(), 124066);
    EXPECT_TRUE(Shown(rows[1].m_CardLayout));
    // The windows of a row carry the entry's name at the end of their own, which keeps the cards
    // of different rows apart.
    EXPECT_EQ(std::string(rows[1].m_CardLayout->GetCurrentCard().GetString()),
              "MAIN_MENU_WEB_SCREENSHOT_ERROR_CARD_failed.png");
    // local.png: only here, so it can go up; a selected row shows its buttons.
    EXPECT_EQ(rows[2].m_StatusLabel->GetTextGUID(), 124053);
    EXPECT_TRUE(Shown(rows[2].m_UploadButton));
    EXPECT_TRUE(Shown(rows[2].m_DeleteButton));
    // The selection lives in the row's toggle button. The next update has to keep it and pick the
    // buttons card because of it.
    rows[2].m_SelectButton->SetToggled(true, false);
    Send("UPDATE_WEB_SCREENSHOTS_DIALOG");
    EXPECT_EQ(std::string(rows[2].m_CardLayout->GetCurrentCard().GetString()), "MAIN_MENU_WEB_SCREENSHOT_BUTTONS_local.png");
    // moving.png: transfers 2 and 3 at 60 each, the last one's text, cancellable.
    EXPECT_EQ(rows[3].GetTransferProgress(0), -1);
    EXPECT_EQ(rows[3].m_ProgressBar->GetValue(), 60);
    EXPECT_EQ(rows[3].m_ProgressStatusLabel->GetTextGUID(), 124063);
    EXPECT_TRUE(Shown(rows[3].m_CancelButton));
    EXPECT_EQ(std::string(rows[3].m_CardLayout->GetCurrentCard().GetString()),
              "MAIN_MENU_WEB_SCREENSHOT_PROGRESS_CARD_moving.png");
    // The rows' buttons name their entry.
    EXPECT_EQ(rows[2].m_DeleteHandler->GetMessageParameters(0), "124071; SCREENSHOT; local.png");
    EXPECT_EQ(rows[2].m_DownloadHandler->GetMessageParameters(0), "SCREENSHOT; local.png");
    // An upload names its entry twice, as plain text and as the hex form of its wide characters.
    // UPLOAD_FILE reads the file name from the hex field.
    CZQStringW hex;
    WideToHex(CZQStringW(u"local.png"), hex);
    EXPECT_EQ(rows[2].m_UploadHandler->GetMessageParameters(0), "SCREENSHOT; local.png; " + Narrow(hex));
}

// Works on a single row without the menu. The bar shows the mean of the running transfers, (40 +
// 80) / 2 = 60, and a transfer that is not running is left out of it. The status text belongs to
// transfer 3, the last one running.
TEST_F(MainMenuListenerWebDialogTest, TwoTransfersAverageAndTheLastRunningOneNamesTheStatus)
{
    CWebSavegameSlot slot;
    slot.Create();
    slot.SetTransferProgress2(40);
    slot.SetTransferProgress3(80);
    EXPECT_EQ(slot.m_ProgressBar->GetValue(), 60);
    EXPECT_EQ(slot.m_ProgressStatusLabel->GetTextGUID(), 124063);
    EXPECT_TRUE(slot.m_ProgressBar->IsVisible());
    // Setting -1 ends a transfer. Once none is left, the bar hides instead of showing an old
    // value.
    slot.SetTransferProgress2(-1);
    slot.SetTransferProgress3(-1);
    EXPECT_FALSE(slot.m_ProgressBar->IsVisible());
    // The savegame row has no view button.
    EXPECT_EQ(slot.m_ViewButton, nullptr);
    // The test made this row itself, so it also deletes the root window, and does so before
    // TearDown deletes the core.
    delete slot.GetRoot();
}

TEST_F(MainMenuListenerWebDialogTest, WhileTheLinkIsBusyRowsKeepTheirPicturesAndTheirButtonsWait)
{
    Connect();
    Report(0, 2, u"a.png");
    Deliver();
    Send("UPDATE_WEB_SCREENSHOTS_DIALOG");
    ASSERT_EQ(m_Menu->m_WebScreenshotSlots.GetCount(), 1u);
    const std::string picture = Narrow(m_Menu->m_WebScreenshotSlots[0].m_Picture->GetPicture());
    // The row shows the copy in the Cache folder below the screenshots, not the screenshot itself.
    EXPECT_EQ(picture, Narrow(m_Host.m_Screenshots) + "\\Cache\\a.png");
    // Puts a marker in place of the picture. An update that wrote the picture again while the link
    // is busy would overwrite it and show up below.
    m_Menu->m_WebScreenshotSlots[0].m_Picture->SetPicture(CZQStringW(u"kept"));
    m_Companion.Send(COnlineStorageInterface::kMessageBusyOn, {});
    Deliver();
    Send("UPDATE_WEB_SCREENSHOTS_DIALOG");
    // The reference is used again after the next update, so the test also relies on the row object
    // surviving an update as long as its entry stays.
    CWebScreenshotSlot& row = m_Menu->m_WebScreenshotSlots[0];
    EXPECT_EQ(Narrow(row.m_Picture->GetPicture()), "kept");
    EXPECT_FALSE(row.m_UploadButton->IsEnabled());
    EXPECT_FALSE(row.m_DeleteButton->IsEnabled());
    // The pointer changes together with the buttons as long as the link is busy.
    EXPECT_EQ(CMousePointer::Instance().GetPointer(), 43);
    m_Companion.Send(COnlineStorageInterface::kMessageBusyOff, {});
    Deliver();
    Send("UPDATE_WEB_SCREENSHOTS_DIALOG");
    EXPECT_TRUE(row.m_UploadButton->IsEnabled());
    // The first update after the busy time writes the real path over the marker.
    EXPECT_EQ(Narrow(row.m_Picture->GetPicture()), picture);
}

// Sends one event of each sort with a different kind, so that a mix-up of kinds or request types
// shows: SAVEGAME arrives as 1, SCENARIO as 2 and SCREENSHOT as 0.
TEST_F(MainMenuListenerWebDialogTest, TheRowsEventsReachTheCompanionAndTheDeletionAsksFirst)
{
    Connect();
    Send("DOWNLOAD_FILE", "SAVEGAME; game.sww");
    Send("CANCEL_ONLINE_TRANSACTION", "SCENARIO; map");
    Send("RESET_ONLINE_TRANSACTION_ERROR", "SCREENSHOT; a.png");
    std::vector<SReceived> got = Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].m_Type, COnlineStorageInterface::kRequestDownload);
    EXPECT_EQ(got[0].m_Kind, 1);
    EXPECT_EQ(got[0].m_Name, u"game.sww");
    EXPECT_EQ(got[1].m_Type, COnlineStorageInterface::kRequestCancelTransfer);
    EXPECT_EQ(got[1].m_Kind, 2);
    EXPECT_EQ(got[2].m_Type, COnlineStorageInterface::kRequestResetError);
    EXPECT_EQ(got[2].m_Kind, 0);

    // A kind no row sends (the kinds are compared exactly) asks nothing.
    Send("DOWNLOAD_FILE", "savegame; game.sww");
    Send("RESET_ONLINE_TRANSACTION_ERROR", "OTHER; a.png");
    Send("DELETE_FILE_LOCAL", "124071; OTHER; a.png");
    // An unknown kind must stop before the question is asked, or confirming it later would send a
    // request without a proper kind.
    EXPECT_FALSE(CDelayedActionKeeper::GetInstance()->IsPending());
    EXPECT_TRUE(Received().empty());

    // A deletion takes two steps. The event only stores a delayed action, and the companion hears
    // nothing until that action is confirmed.
    Send("DELETE_FILE_LOCAL", "124071; SCREENSHOT; a.png");
    EXPECT_TRUE(Received().empty());
    ConfirmDelayedAction();
    got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].m_Type, COnlineStorageInterface::kRequestDeleteLocal);
    EXPECT_EQ(got[0].m_Name, u"a.png");
}

// Six uploads are sent and three requests must arrive, in the order of the events. Only the
// savegame needs something on disk: its attributes come from the summary inside the container.
// Neither a.png nor the map exists in its folder, yet both requests go out.
TEST_F(MainMenuListenerWebDialogTest, UploadsCarryTheAttributesOfTheirKind)
{
    Connect();
    // A savegame container's summary member, as the game writes it.
    const CZQStringW container = m_Host.m_Savegames + CZQStringW(u"/game.sww");
    {
        CZQStringW member;
        // Makes a path that leads to stats.xml inside game.sww, so opening it for writing creates
        // the container that the upload reads later.
        CombinePath(member, container.GetString(), u"stats.xml", true);
        CEngineFile file;
        ASSERT_TRUE(file.Open(member.GetString(), CMainMenuListener::kSettingsWriteFlags));
        {
            // The archive works on the open file, so its scope ends before the file is closed.
            CInOut ar;
            ASSERT_TRUE(ar.Open(&file, false, true, false));
            CZQStringW version(u"v1.0.0");
            int64 time = 123456789012;
            int32 type = 2;
            int32 inhabitants = 300;
            int32 gold = 5000;
            ar.BeginElement("GameStats");
            ar.SerializeStringW("Version", version);
            ar.SerializeInt64("PlayingTimeMilliSec", time);
            ar.SerializeInt("GameType", type);
            ar.SerializeInt("Inhabitants", inhabitants);
            ar.SerializeInt("GoldAmount", gold);
            ar.EndElement("GameStats");
        }
        ASSERT_TRUE(file.Close());
    }
    const auto hex = [](const char16_t* name) {
        CZQStringW out;
        WideToHex(CZQStringW(name), out);
        return Narrow(out);
    };
    Send("UPLOAD_FILE", "SAVEGAME; game.sww; " + hex(u"game.sww"));
    Send("UPLOAD_FILE", "SCREENSHOT; a.png; " + hex(u"a.png"));
    Send("UPLOAD_FILE", "SCENARIO; map; " + hex(u"map"));
    // No summary, or a name that leaves the folder: nothing goes.
    Send("UPLOAD_FILE", "SAVEGAME; other.sww; " + hex(u"other.sww"));
    // The hex name would lead back to the valid container written above, so only the check of the
    // name itself can stop this upload.
    Send("UPLOAD_FILE", "SAVEGAME; game.sww; " + hex(u"../Savegames/game.sww"));
    // Two hex digits are too short for one wide character, so no name comes out of them.
    Send("UPLOAD_FILE", "SAVEGAME; game.sww; 12");
    const std::vector<SReceived> got = Received();
    ASSERT_EQ(got.size(), 3u);
    // Five values were written to the summary and five attributes are sent. Their names are
    // numbers written as text, and 7172 is not among them.
    const std::vector<std::u16string> savegame = {u"7168", u"7169", u"7170", u"7171", u"7173"};
    EXPECT_EQ(got[0].m_AttributeNames, savegame);
    EXPECT_EQ(got[0].m_Name, u"game.sww");
    EXPECT_TRUE(got[1].m_AttributeNames.empty());
    EXPECT_EQ(got[2].m_AttributeNames, std::vector<std::u16string>{u"7426"});
}

// Connect is left out on purpose. The events still return 1, since showing the popup counts as
// handling them.
TEST_F(MainMenuListenerWebDialogTest, WithoutTheCompanionTheDialogAndEveryTransferSayThatItIsMissing)
{
    // The link is not connected.
    const std::pair<const char*, const char*> events[] = {
        {"DOWNLOAD_FILE", "SAVEGAME; a"},
        {"CANCEL_ONLINE_TRANSACTION", "SAVEGAME; a"},
        {"UPLOAD_FILE", "SCREENSHOT; a; 0061"},
    };
    for (const auto& [event, parameters] : events) {
        // Without this reset the popup of the previous event would satisfy the checks for the next
        // one.
        CGUIWindowStates::GetInstance().Reset();
        EXPECT_EQ(Send(event, parameters), 1);
        EXPECT_TRUE(CGUIWindowStates::GetInstance().IsVisible("POPUP_INFO")) << event;
        EXPECT_EQ(CGUIWindowStates::GetInstance().GetLabelTextId("POPUP_INFO_TEXT_LABEL"), 124073) << event;
    }
    // The error reset needs no companion and says nothing.
    CGUIWindowStates::GetInstance().Reset();
    Send("RESET_ONLINE_TRANSACTION_ERROR", "SAVEGAME; a");
    EXPECT_FALSE(CGUIWindowStates::GetInstance().IsVisible("POPUP_INFO"));
}

// The error is kept in the link's own entry, in m_SecondValue. The reset has to clear it there, as
// no new report from the companion will do it.
TEST_F(MainMenuListenerWebDialogTest, TheErrorResetClearsTheEntryEvenWithoutTheCompanion)
{
    Connect();
    Report(1, 1, u"game.sww", u"v1.0.0", 0, 4);
    Deliver();
    ASSERT_NE(m_Link.FindEntry(CZQStringW(u"game.sww"), 1), nullptr);
    EXPECT_EQ(m_Link.FindEntry(CZQStringW(u"game.sww"), 1)->m_SecondValue, 4);
    // Marks the link as not connected without closing the socket, so the entry received before
    // stays known.
    m_Link.m_Connected = -1;
    Send("RESET_ONLINE_TRANSACTION_ERROR", "SAVEGAME; game.sww");
    EXPECT_EQ(m_Link.FindEntry(CZQStringW(u"game.sww"), 1)->m_SecondValue, 0);
    Send("UPDATE_WEB_SAVEGAMES_DIALOG");
    ASSERT_EQ(m_Menu->m_WebSavegameSlots.GetCount(), 1u);
    // With the error gone, no transfer running and the row not selected, there is neither an error
    // text nor a card to show.
    EXPECT_EQ(m_Menu->m_WebSavegameSlots[0].m_ErrorLabel->GetTextGUID(), -1);
    EXPECT_FALSE(Shown(m_Menu->m_WebSavegameSlots[0].m_CardLayout));
}

// The menu finds the label by its name, so it has to be created under exactly this one. The
// accepted path comes first, and each refused path after it must leave an empty picture, not the
// one shown before.
TEST_F(MainMenuListenerWebDialogTest, TheScreenshotViewShowsOnlyPicturesOfTheScreenshotsFolder)
{
    CGUIWndLabel* picture =
        new CGUIWndLabel(CGUIWndCreateParams("MAIN_MENU_SCREENSHOT_PICTURE"), CGUIWndLabel::Params{},
                         CGUICore::GetInstance()->GetDesktop());
    const auto show = [&](const std::string& path) {
        CZQStringW hex;
        WideToHex(Wide(path), hex);
        Send("SHOW_SCREENSHOT", Narrow(hex));
        return Narrow(picture->GetPicture());
    };
    const std::string folder = Narrow(m_Host.m_Screenshots);
    EXPECT_EQ(show(folder + "\\shot.png"), folder + "/shot.png");
    EXPECT_EQ(show(folder + "/../secret.png"), "");
    EXPECT_EQ(show("/etc/passwd"), "");
    EXPECT_EQ(show(folder + "\\.."), "");
    // This folder's path begins with the path of the screenshots folder. Comparing the beginning
    // alone would accept it; the separator after the folder has to be checked too.
    EXPECT_EQ(show(folder + "x/shot.png"), "");
    // Without a loaded picture the view changes nothing.
    Send("RENDER_SCREENSHOT");
    EXPECT_EQ(m_Menu->GetScreenshotTexture(), 0u);
}

TEST(MainMenuListenerWebFileFiltersTest, VersionTextsPreviewNamesAndTheScreenshotFit)
{
    const std::pair<const char16_t*, int32> versions[] = {
        {u"v1.2.300", (1 << 24) | (2 << 16) | 300},
        {u"v143.255.65535", static_cast<int32>((143u << 24) | (255u << 16) | 65535u)},
        {u"v144.0.0", 0},
        {u"v1.256.0", 0},
        {u"v1.0.65536", 0},
        {u"v1.0", 0},
        {u"v1.0.0x", 0},
        {u"1.0.0", 0},
        {u"v.1.0", 0},
        {u"", 0},
    };
    for (const auto& [text, value] : versions)
        EXPECT_EQ(ParseVersionText(CZQStringW(text)), value) << Narrow(CZQStringW(text));
    // Only the last extension is replaced, and a name without one gets it appended.
    EXPECT_EQ(Narrow(MakePreviewFileName(CZQStringW(u"game.sww"), u"jpg")), "game.jpg");
    EXPECT_EQ(Narrow(MakePreviewFileName(CZQStringW(u"a.b.sww"), u"jpg")), "a.b.jpg");
    EXPECT_EQ(Narrow(MakePreviewFileName(CZQStringW(u"plain"), u"jpg")), "plain.jpg");
    for (const char16_t* bad : {u"", u".", u"..", u"a/b", u"a\\b", u"c|d", u"x:y"})
        EXPECT_FALSE(IsPlainFileName(CZQStringW(bad))) << Narrow(CZQStringW(bad));
    EXPECT_TRUE(IsPlainFileName(CZQStringW(u"game 2.sww")));

    struct Fit {
        int32 w, h, screenW, screenH;
        bool ok;
        int32 right, bottom;
    };
    // The picture is scaled by the smaller of the two ratios so that it fits both ways. For
    // 1920x1080 on 1280x1024 the width decides, giving 1280x720. 640x480 is doubled to 1280x960. A
    // width or height of zero is refused, and the rectangle is not checked then.
    const Fit fits[] = {
        {1920, 1080, 1280, 1024, true, 1280, 720},
        {640, 480, 1280, 1024, true, 1280, 960},
        {1280, 1024, 1280, 1024, true, 1280, 1024},
        {0, 480, 1280, 1024, false, 0, 0},
        {640, 0, 1280, 1024, false, 0, 0},
    };
    for (const Fit& fit : fits) {
        RECT rect{0, 0, 0, 0};
        EXPECT_EQ(FitScreenshot(fit.w, fit.h, fit.screenW, fit.screenH, rect), fit.ok) << fit.w << "x" << fit.h;
        if (fit.ok) {
            EXPECT_EQ(rect.right, fit.right) << fit.w << "x" << fit.h;
            EXPECT_EQ(rect.bottom, fit.bottom) << fit.w << "x" << fit.h;
        }
    }
    EXPECT_EQ(CMainMenuListener::ParseWebFileKind(CZQString("SAVEGAME")), 1);
    EXPECT_EQ(CMainMenuListener::ParseWebFileKind(CZQString("savegame")), -1);
}

// Walks through the conditions for opening the dialog one after another, each step removing the
// obstacle of the one before. The card history is compared with its first state to prove that no
// card was opened on the way.
TEST_F(MainMenuListenerWebDialogTest, TheDialogOpensOnlyForASynchronisedProfileWithAFreeCompanion)
{
    // Both objects are local to the test while the menu belongs to the fixture, so the menu has to
    // let go of the profiles before the test ends.
    COnlineServiceWrapper service;
    CPlayerProfiles profiles(&service);
    CPlayerProfile& profile = profiles.m_Profiles[7];
    profile.m_ProfileID = 7;
    profile.m_Name = CZQStringW(u"P");
    profile.m_OnlineAccountUsername = CZQStringW(u"mine");
    ASSERT_TRUE(profiles.SelectProfile(7));
    m_Menu->SetProfileList(&profiles);
    const std::vector<CZQString> start = m_Menu->GetCardHistory();
    const auto popup = [] { return CGUIWindowStates::GetInstance().GetLabelTextId("POPUP_INFO_TEXT_LABEL"); };

    // Not synchronised: the profile is synchronised first, no card and no popup.
    profiles.GetCurrentProfile()->m_Synchronized = false;
    EXPECT_EQ(Send("OPEN_WEB_DIALOG"), 1);
    EXPECT_EQ(m_Menu->GetCardHistory(), start);
    EXPECT_EQ(popup(), 0);

    // Synchronised, no companion.
    profiles.GetCurrentProfile()->m_Synchronized = true;
    Send("OPEN_WEB_DIALOG");
    EXPECT_EQ(popup(), 124073);
    EXPECT_EQ(m_Menu->GetCardHistory(), start);

    // The companion transfers another account's files.
    Connect();
    // The link is now logged in as "other", while the profile's online account is "mine". Together
    // with a running transfer this keeps the dialog closed.
    m_Link.SendLogin(CZQStringW(u"other"), CZQStringW(u"token"));
    Report(0, 1 | 4, u"theirs.png");
    Deliver();
    CGUIWindowStates::GetInstance().Reset();
    Send("OPEN_WEB_DIALOG");
    EXPECT_EQ(popup(), 124074);
    EXPECT_EQ(m_Menu->GetCardHistory(), start);

    // Its transfer ended: the web card opens.
    Report(0, 1, u"theirs.png");
    Deliver();
    CGUIWindowStates::GetInstance().Reset();
    Send("OPEN_WEB_DIALOG");
    EXPECT_EQ(popup(), 0);
    ASSERT_FALSE(m_Menu->GetCardHistory().empty());
    EXPECT_EQ(std::string(m_Menu->GetCardHistory().back().GetString()), "MAIN_MENU_CARD_WEB");

    // Leaving the card ends the companion's session; opening it sends no
    // log-in while no session token exists (never the password).
    Received();
    Send("WEB_DIALOG_OPENED");
    Send("WEB_DIALOG_CLOSED");
    const std::vector<SReceived> got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].m_Type, COnlineStorageInterface::kRequestClose);
    m_Menu->SetProfileList(nullptr);
}

// Uses a recording renderer, as the size of the shown picture depends on its texture. Showing
// loads the texture, and the separate render event fits the label to it.
TEST_F(MainMenuListenerWebDialogTest, TheShownScreenshotIsFittedToTheScreenAndReplacedByTheNext)
{
    CRecordingRenderer renderer;
    SetGUIRenderer(&renderer);
    // Takes the renderer away even when an ASSERT leaves the test early. It is declared after the
    // renderer and so is destroyed before it.
    struct SRendererGone {
        ~SRendererGone() { SetGUIRenderer(nullptr); }
    } gone;
    CInitFile settings;
    settings.m_ScreenXSize = 1280;
    settings.m_ScreenYSize = 1024;
    CGUIWndLabel* picture =
        new CGUIWndLabel(CGUIWndCreateParams("MAIN_MENU_SCREENSHOT_PICTURE"), CGUIWndLabel::Params{},
                         CGUICore::GetInstance()->GetDesktop());
    const auto show = [&](const char16_t* name) {
        CZQStringW path = m_Host.m_Screenshots;
        path += u"\\";
        path += name;
        CZQStringW hex;
        WideToHex(path, hex);
        Send("SHOW_SCREENSHOT", Narrow(hex));
    };
    show(u"wide.png");
    const uint32 first = m_Menu->GetScreenshotTexture();
    ASSERT_NE(first, 0u);
    // The recorder loads no real image, so the test states the texture's size itself, after
    // loading and before rendering.
    renderer.m_TextureSizes[first] = SGUISize{1920, 1080};
    Send("RENDER_SCREENSHOT");
    RECT rect = picture->GetRect(false);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 720);

    // The next picture releases the first; a small one is enlarged.
    show(u"small.png");
    const uint32 second = m_Menu->GetScreenshotTexture();
    // One release after two loads: the first texture goes when the second picture is shown, and
    // the second is still in use.
    EXPECT_EQ(renderer.CallsOf("ReleaseTexture").size(), 1u);
    renderer.m_TextureSizes[second] = SGUISize{640, 480};
    Send("RENDER_SCREENSHOT");
    rect = picture->GetRect(false);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 960);
    // The texture loaded is the folder's file, with forward separators.
    const std::vector<std::string> loads = renderer.CallsOf("LoadTextureW");
    ASSERT_EQ(loads.size(), 2u);
    // The path was sent with a backslash before the file name and must arrive at the renderer with
    // a slash.
    EXPECT_NE(loads[1].find(Narrow(m_Host.m_Screenshots) + "/small.png"), std::string::npos) << loads[1];
    SetGUIRenderer(nullptr);
}
