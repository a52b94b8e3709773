// Storing the new profile online in the running program, headless under the
// manual clock, on the installation as shipped: the profile page's online
// profile button with the account typed in logs in at the stand-in, replaces
// the profile's record on the content service with the profile file's bytes
// and logs out. Against one keeping service for two programs: the first
// stores its new profile, synchronises it for a quick-started game and stores
// it again at the save after a change in the game; the second, in a new home,
// downloads it. Neither password nor token is left in the user's home or on
// standard output.

#include "InstallationSupport.h"
#include "OnlinePathSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "base/StartUp.h"
#include "engine/files/LooseData.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "online/ProfileFile.h"
#include "online/OnlineClient.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "tests/online/StandIn/StandInHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>


namespace
{

using namespace QuorOnlinePath;
using StandIn::Host;
using StandIn::Reply;

int32 StoreTheNewProfileOnline(CManualClock& clock)
{
    CCapturedStdout output;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (!QuorTest::WriteExpectedArchives())
        return 2;
    Host host;
    host.script(host.configurationReply());
    host.script(Host::authenticated("store-token-3"));
    host.script(Host::fieldDefinitions());
    host.script(Host::search({}, "0", "0"));
    host.script(Host::newContentID("rec-1"));
    // The stand-in keeps the uploaded bytes under their content id and completes the upload
    // only when the signature (a byte count) matches what it stored.
    auto stored = std::make_shared<std::map<std::string, std::string>>();
    Reply save;
    save.answer = [stored](const StandIn::Request& request) {
        const StandIn::Multipart parts = Host::multipart(request);
        if (!parts.ok || Host::element(parts.root, "a:ContentID") != parts.binaryContentID)
            return Host::fault("a:Client", "bad upload", "1", "bad upload");
        (*stored)[parts.binaryContentID] = parts.binary;
        return Host::soap("<SaveContentResponse/>");
    };
    host.script(save);
    Reply complete;
    complete.answer = [stored](const StandIn::Request& request) {
        const auto found = stored->find(Host::element(request.body, "b:ContentID"));
        if (found == stored->end() ||
            Host::element(request.body, "b:SignatureValue") != std::to_string(found->second.size()))
            return Host::fault("a:Client", "signature mismatch", "2", "signature mismatch");
        return Host::soap("<SaveContentCompleteResponse/>");
    };
    host.script(complete);
    if (!WriteOnlineSettings("127.0.0.1", host.port(), 1))
        return 3;
    CEndingApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 4;
    if (IsDataModified())
        return 5;
    if (!OpenProfilePage(app, clock))
        return 6;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (service == nullptr || profiles == nullptr)
        return 7;
    CEventRecorder recorder;
    service->AddListener(&recorder);
    Frames(app, 1);

    if (const int32 failed = AskForOnlineProfile(app, clock))
        return failed;
    RunUntilIdle(app, clock, *service);
    if (recorder.m_Events != std::vector<int32>{4, 7, 28, 31, 8, 11}) {
        for (int32 event : recorder.m_Events)
            std::fprintf(stderr, "event %d\n", event);
        return 20;
    }

    const std::vector<StandIn::Request> calls = host.requests();
    const std::vector<std::string> actions = {"AuthenticateTesAccount", "GetFieldsDefinitions", "Search",
                                              "NewContentID", "SaveContent", "SaveContentComplete"};
    if (calls.size() != actions.size() + 1)
        return 21;
    for (size_t i = 0; i < actions.size(); ++i) {
        const StandIn::Request& call = calls[i + 1];
        if (Host::action(call) != actions[i])
            return 22;
        if (i >= 2 && (Host::header(call, "Host") != "127.0.0.1" || call.body.find("store-token-3") == std::string::npos))
            return 23;
        // The calls that name the game carry the application key; the others name none.
        const bool namesGame = i >= 1 && i <= 4;
        if (Host::element(call.body, "a:OrvikGameID") != (namesGame ? std::string(kKey) : std::string("<none>")))
            return 28;
    }
    // The search by the profile's title.
    const std::string title = std::to_string(profiles->GetCurrentProfileID()) + ".profile";
    if (calls[3].body.find("<a:FieldID>6</a:FieldID><a:Operator>1</a:Operator><a:Value>" + title + "</a:Value>") ==
        std::string::npos)
        return 24;
    const std::string file = ReadFile(Platform::ToNativePath(GetProfilesFolder().GetString()) + "/" +
                                      std::to_string(profiles->GetCurrentProfileID()) + ".profile");
    const StandIn::Multipart parts = Host::multipart(calls[5]);
    if (file.empty() || !parts.ok || parts.binary != file || parts.binaryContentID != "rec-1")
        return 25;
    if (Host::element(calls[6].body, "b:SignatureValue") != std::to_string(file.size()))
        return 26;
    const CPlayerProfile* current = profiles->GetCurrentProfile();
    if (current == nullptr || !(current->m_OnlineAccountUsername == CZQStringW(u"tester")) || current->m_OnlineChange)
        return 27;

    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    host.stop();
    if (Pivra::GetLastShutdownLeaks() != 0)
        return 30;
    if (HomeHolds({"secret", "store-token-3"}) || output.Holds({"secret", "store-token-3"}))
        return 31;
    return 0;
}

// --- one service for two programs ---------------------------------------------------------

// The port of the service the case's parent keeps for both of its programs.
constexpr const char* kServicePort = "QUOR_ONLINE_STORE_PORT";
constexpr const char* kStoreToken = "store-token-9";
constexpr uint32 kKeyEnd = 77;
constexpr uint32 kKeyBackspace = 42;

int32 GameTime()
{
    CGameEngine* game = g_MainControl != nullptr ? g_MainControl->m_GameEngine : nullptr;
    return game != nullptr ? game->GetGameTime() : -1;
}

// Frames at the game's tick, the online work given a moment between them, until done (at most count).
bool FramesUntil(CGameApp& app, CManualClock& clock, int32 count, const std::function<bool()>& done)
{
    for (int32 i = 0; i < count; ++i) {
        if (done())
            return true;
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The program started in a new, empty home on the shipped data, the online settings
// pointing at the parent's service, on the main menu with the first profile named.
int32 StartInANewHome(CEndingApp& app, CManualClock& clock, bool shippedArchives)
{
    const char* port = std::getenv(kServicePort);
    if (port == nullptr)
        return 2;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (shippedArchives && !QuorTest::WriteExpectedArchives())
        return 2;
    if (!WriteOnlineSettings("127.0.0.1", static_cast<uint16>(std::atoi(port)), 1))
        return 3;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 4;
    if (!RunIntoMainMenu(app, clock) || !Shown("MAIN_MENU_FIRST_START_NAME_EDITFIELD") ||
        !Click("MAIN_MENU_FIRST_START_NAME_EDITFIELD", clock))
        return 5;
    Type(u"nova");
    Frames(app, 2);
    if (!Click("MAIN_MENU_FIRST_START_OK_BUTTON", clock))
        return 6;
    Frames(app, 3);
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return 7;
    Frames(app, 3);
    return 0;
}

// The save card as the exit menu opens it, a typed name (small letters) and its save button.
bool SaveUnder(CGameApp& app, CManualClock& clock, const std::u16string& name)
{
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("SHOW_MAIN_MENU", "INGAMESAVEDIALOG"));
    Frames(app, 2);
    if (!Click("SAVEGAME_FILENAME", clock))
        return false;
    Frames(app, 2);
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("SAVEGAME_FILENAME"));
    if (field == nullptr)
        return false;
    QuorTest::PressWindowKey(kKeyEnd);
    CZQStringW proposed;
    field->GetText(proposed);
    for (int32 i = 0; i < proposed.GetLength(); ++i)
        QuorTest::PressWindowKey(kKeyBackspace);
    Type(name);
    Frames(app, 2);
    const std::string path = Platform::ToNativePath(g_MainControl->GetSavegameFolder().GetString()) + "/" +
                             Platform::Utf16ToUtf8(name.c_str()) + ".sww";
    if (!Click("SAVEGAME_EMPTY_SLOT_SAVE", clock))
        return false;
    return FramesUntil(app, clock, 300, [&] { return std::filesystem::exists(path); });
}

// The first program: the new online profile stored from the profile page, a quick-started
// game (the profile's online copy synchronised first) saved from the save card, which
// stores the changed profile again.
int32 StoreAndPlay(CManualClock& clock)
{
    CCapturedStdout output;
    CEndingApp app;
    if (const int32 failed = StartInANewHome(app, clock, true))
        return failed;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (service == nullptr || profiles == nullptr || IsDataModified())
        return 8;
    CEventRecorder recorder;
    service->AddListener(&recorder);
    if (const int32 failed = AskForOnlineProfile(app, clock))
        return failed;
    RunUntilIdle(app, clock, *service);
    if (recorder.m_Events != std::vector<int32>{4, 7, 28, 31, 8, 11})
        return 20;
    const int32 id = profiles->GetCurrentProfileID();

    recorder.m_Events.clear();
    if (!Click("MAIN_MENU_BACK_BUTTON", clock))
        return 21;
    Frames(app, 3);
    if (!Click("MAIN_MENU_QUICK_START_BUTTON", clock))
        return 22;
    if (!FramesUntil(app, clock, 3000, [] { return GameTime() >= 3000; }))
        return 23;
    const CPlayerProfile* current = profiles->GetCurrentProfile();
    if (recorder.m_Events != std::vector<int32>{4, 7, 16, 19, 8, 11} || current == nullptr ||
        current->m_ProfileID != id || !current->m_Synchronized)
        return 24;

    // In the game the player changes an option of the profile (another autosave interval).
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("SHOW_MAIN_MENU", "INGAMEOPTIONS"));
    Frames(app, 3);
    std::string other;
    for (int32 n = 0; n < 4 && other.empty(); ++n) {
        const std::string name = "MAIN_MENU_OPTIONS_COMMON_AUTOSAVE_BUTTON" + std::to_string(n);
        const auto* button = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd(name.c_str()));
        if (button != nullptr && button->IsVisible(true) && !button->IsToggled())
            other = name;
    }
    if (other.empty() || !Click(other.c_str(), clock))
        return 28;
    Frames(app, 2);
    if (!profiles->GetCurrentProfile()->m_OnlineChange)
        return 29;
    recorder.m_Events.clear();
    if (!SaveUnder(app, clock, u"first"))
        return 25;
    RunUntilIdle(app, clock, *service);
    if (recorder.m_Events != std::vector<int32>{4, 7, 28, 31, 8, 11}) {
        for (int32 event : recorder.m_Events)
            std::fprintf(stderr, "event %d\n", event);
        return 26;
    }
    current = profiles->GetCurrentProfile();
    if (current == nullptr || current->m_OnlineChange)
        return 27;

    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    if (Pivra::GetLastShutdownLeaks() != 0)
        return 30;
    if (HomeHolds({"secret", kStoreToken}) || output.Holds({"secret", kStoreToken}))
        return 31;
    return 0;
}

// The second program, in another new home: the download dialog brings the stored profile.
int32 DownloadIntoANewHome(CManualClock& clock)
{
    CCapturedStdout output;
    CEndingApp app;
    if (const int32 failed = StartInANewHome(app, clock, false))
        return failed;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (service == nullptr || profiles == nullptr)
        return 8;
    const int32 own = profiles->GetCurrentProfileID();
    CEventRecorder recorder;
    service->AddListener(&recorder);
    if (const int32 failed = AskForDownload(app, clock))
        return failed;
    RunUntilIdle(app, clock, *service);
    if (recorder.m_Events != std::vector<int32>{4, 7, 16, 19, 8, 11}) {
        for (int32 event : recorder.m_Events)
            std::fprintf(stderr, "event %d\n", event);
        return 40;
    }
    // The result says a profile came; the page shown again lists it beside the new one.
    const auto* result = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("POPUP_INFO_TEXT_LABEL"));
    if (!Shown("POPUP_INFO") || result == nullptr || result->GetTextGUID() != 104258)
        return 45;
    if (!Click("POPUP_INFO_OK", clock))
        return 46;
    Frames(app, 2);
    if (!Click("MAIN_MENU_BACK_BUTTON", clock))
        return 47;
    Frames(app, 3);
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return 48;
    Frames(app, 3);
    auto* list = dynamic_cast<CGUIWndListbox*>(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_PROFILES_LISTBOX"));
    if (list == nullptr || list->GetRowCount() != 2)
        return 41;
    int32 downloaded = -1;
    for (int32 row = 0; row < 2; ++row) {
        int32 id = -1;
        list->GetItemData(row, id);
        if (id != own)
            downloaded = id;
    }
    const CPlayerProfile* profile = profiles->FindProfile(downloaded);
    if (profile == nullptr || !profile->m_Synchronized || !IsProfileAuthentic(profile) ||
        !(profile->m_OnlineAccountUsername == CZQStringW(u"tester")))
        return 42;
    const std::string file =
        Platform::ToNativePath(GetProfilesFolder().GetString()) + "/" + std::to_string(downloaded) + ".profile";
    CPlayerProfile stored;
    if (!ReadProfileFile(file, stored) || !IsProfileAuthentic(&stored) || stored.m_ProfileID != downloaded)
        return 43;
    service->RemoveListener(&recorder);
    Frames(app, 2);
    app.ShutDownSequence();
    if (HomeHolds({"secret", kStoreToken}) || output.Holds({"secret", kStoreToken}))
        return 44;
    return 0;
}

class OnlineProfileStorePathTest : public GUIProgramPathTest
{
};

class OnlineProfileStorePathInNewHomesTest : public GUIProgramPathTest
{
protected:
    OnlineProfileStorePathInNewHomesTest() { m_ReturningPlayer = false; }
};

} // namespace

TEST_F(OnlineProfileStorePathTest, TheNewProfileGoesOnlineUnderItsTitle)
{
    RunInChild([](CManualClock& clock) { return StoreTheNewProfileOnline(clock); });
}

TEST_F(OnlineProfileStorePathInNewHomesTest, TheStoredProfileComesBackIntoANewHome)
{
    // Each program runs in a child of its own home; the service outlives both, so only
    // the parent (which the children run this body again beside) keeps it.
    const bool parent = std::getenv(kServicePort) == nullptr;
    std::unique_ptr<Host> host;
    std::shared_ptr<StandIn::ContentStore> store;
    if (parent) {
        host = std::make_unique<Host>(256, 600000);
        store = StandIn::ContentStore::serve(*host, kStoreToken, kKey);
        ::setenv(kServicePort, std::to_string(host->port()).c_str(), 1);
    }
    RunInChild([](CManualClock& clock) { return StoreAndPlay(clock); });
    RunInChild([](CManualClock& clock) { return DownloadIntoANewHome(clock); });
    if (!parent)
        return;
    ::unsetenv(kServicePort);
    host->stop();
    // The save's store replaced the first copy: one record under the profile's title.
    const std::vector<StandIn::ContentStore::Record> records = store->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].complete);
    EXPECT_EQ(records[0].user, "tester");
    EXPECT_EQ(store->refused(), 0u);
    const std::vector<std::string> expected = {
        // The online-profile button.
        "configuration", "AuthenticateTesAccount", "GetFieldsDefinitions", "Search", "NewContentID", "SaveContent",
        "SaveContentComplete",
        // The quick start's synchronisation.
        "AuthenticateTesAccount", "GetFieldsDefinitions", "Search", "GET /d/rec-1",
        // The save.
        "AuthenticateTesAccount", "GetFieldsDefinitions", "Search", "DeleteContent", "NewContentID", "SaveContent",
        "SaveContentComplete",
        // The download in the new home.
        "configuration", "AuthenticateTesAccount", "GetFieldsDefinitions", "Search", "GET /d/rec-2"};
    EXPECT_EQ(store->calls(), expected);
}
