// Storing the new profile online in the running program, headless under the
// manual clock, on the installation as shipped: the profile page's online
// profile button with the account typed in logs in at the stand-in, replaces
// the profile's record on the content service with the profile file's bytes
// and logs out. Neither password nor token is left in the user's folders.

#include "InstallationSupport.h"
#include "OnlinePathSupport.h"

#include "base/StartUp.h"
#include "engine/files/LooseData.h"
#include "online/OnlineClient.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "tests/online/StandIn/StandInHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>


namespace
{

using namespace QuorOnlinePath;
using StandIn::Host;
using StandIn::Reply;

int32 StoreTheNewProfileOnline(CManualClock& clock)
{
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

    if (!Click("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", clock))
        return 10;
    Frames(app, 2);
    if (!Shown("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG") || !Click("PROFILE_ONLINE_ACCOUNT_USERNAME", clock))
        return 11;
    Frames(app, 1);
    Type(u"tester");
    Frames(app, 1);
    if (!Click("PROFILE_ONLINE_ACCOUNT_PASSWORD", clock))
        return 12;
    Frames(app, 1);
    Type(u"secret");
    Frames(app, 1);
    if (!Click("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_OK_BUTTON", clock))
        return 13;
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
    if (UserFoldersHold({"secret", "store-token-3"}))
        return 31;
    return 0;
}

class OnlineProfileStorePathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(OnlineProfileStorePathTest, TheNewProfileGoesOnlineUnderItsTitle)
{
    RunInChild([](CManualClock& clock) { return StoreTheNewProfileOnline(clock); });
}
