// Saving the running game through the main control: the savegame's entries,
// the failures that keep an older savegame as it was, the save-name rule;
// the quick save's slots and the quick load; the checks before a savegame is
// loaded; and save, load and continue through the program's own path (the
// save command, SaveGame, LoadSavegameFile and 0x10000043), and a savegame
// with a damaged game state refused.

#include "LevelStartTestSupport.h"

#include "Game/GameMessageQueue.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/ZQUFileList.h"
#include "app/DispatcherRoot.h"
#include "app/InitFile.h"
#include "app/UserFolders.h"
#include "data/TextDefinitions.h"
#include "engine/base/EnumNames.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "engine/files/ZipFile.h"
#include "engine/services/Logger.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/InGameListeners.h"
#include "menus/hud/SaveDialog.h"
#include "online/OnlineServices.h"
#include "platform/File.h"

#include <sys/time.h>

#include <algorithm>

namespace
{

// The warehouse sets a trade slot with this island command, as its trade menu posts it.
constexpr int32 kTradeSlotCommand = 0x6000000b;
// The set-up's warehouse start "FullStore".
constexpr int32 kFullStore = 2;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveGameFixture : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        CGUIWindowStates::GetInstance().Reset();
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = false;
    }
    void TearDown() override
    {
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    std::string Folder() const { return Platform::ToNativePath(m_Control->GetSavegameFolder().GetString()); }
    std::string SavegamePath(const std::string& name) const { return Folder() + "/" + name + ".sww"; }
    // The entries of a container in their stored order.
    static std::vector<std::string> EntryNames(const std::string& path)
    {
        CEngineFile file;
        std::vector<std::string> names;
        if (!file.OpenA(path.c_str(), ENGINEFILE_READ))
            return names;
        CEngineFileSource source(file);
        CResourceArchive archive;
        if (!archive.Parse(source, nullptr))
            return names;
        for (const SResArchiveEntry& entry : archive.GetEntries())
            names.push_back(Platform::Utf16ToUtf8(entry.m_Name.c_str()));
        return names;
    }
    CTempHome m_Home;
    bool m_OldLoose = false;
};

class SaveGameTest : public SaveGameFixture
{
};

} // namespace

TEST_F(SaveGameTest, TheSavegameHoldsItsEntriesInOrderAndThePreviewIsRequested)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"first")), 0);
    const std::string path = SavegamePath("first");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    const std::vector<std::string> entries = EntryNames(path);
    const std::vector<std::string> wanted {"game2.xml", "stats.xml", "save.sww"};
    EXPECT_TRUE(InOrder(entries, wanted)) << entries.size();
    // Headless the preview stays a request, for the savegame's own name.
    EXPECT_EQ(m_Control->m_PreviewPending, 1);
    EXPECT_EQ(Platform::ToNativePath(m_Control->m_PreviewName.GetString()), path + "|Preview.jpg");
    EXPECT_FALSE(CGUIWindowStates::GetInstance().IsVisible("SAVING_BOX"));
    EXPECT_EQ(m_Control->m_Flags & 0x100, 0);
    // Signed: the load check passes it.
    EXPECT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())));
}

namespace
{

bool NoSpace(const char*, uint64& freeBytes)
{
    freeBytes = 10u * 0x100000u;
    return true;
}

} // namespace

TEST_F(SaveGameTest, AFailedSaveKeepsTheOlderSavegameByteForByte)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"kept")), 0);
    const std::string path = SavegamePath("kept");
    const std::string before = ReadBytes(path);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Tick());
    struct SCase {
        const char* m_Name;
        int32 m_Text;
    };
    for (const SCase& failure : {SCase {"no free space", 124303}, SCase {"no file", 124304},
                                 SCase {"writer fails", 124305}}) {
        const std::string which = failure.m_Name;
        m_Control->m_FreeSpaceQuery = which == "no free space" ? &NoSpace : nullptr;
        if (which == "no file")
            std::filesystem::create_directories(path + ".partial");
        m_Control->m_SavegameWriter = nullptr;
        if (which == "writer fails")
            m_Control->m_SavegameWriter = [](CGameEngine& engine, const CZQStringW& partial) {
                // Part of the game is written, then the writer gives up.
                engine.GetWorldManager()->SaveWorldFile((CZQStringW(partial) += u"|save.sww").GetString(), true, true,
                                                         false, 6, false);
                return false;
            };
        m_Control->m_LastPopupTextId = 0;
        EXPECT_EQ(m_Control->SaveGame(CZQStringW(u"kept")), failure.m_Text) << which;
        EXPECT_EQ(m_Control->m_LastPopupTextId, failure.m_Text) << which;
        EXPECT_EQ(ReadBytes(path), before) << which;
        EXPECT_EQ(m_Control->m_Flags & 0x100, 0) << which;
        ASSERT_NE(m_Control->m_GameEngine, nullptr) << "the game goes on: " << which;
        std::filesystem::remove_all(path + ".partial");
    }
}

TEST_F(SaveGameTest, SaveNamesThatAreNoPlainFileNameAreRefused)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    struct SCase {
        const char16_t* m_Name;
        bool m_Saved;
    };
    const SCase cases[] = {
        {u"plain", true},          {u"with space", true}, {u"a.b", true},  {u"", false},
        {u"../escape", false},     {u"sub/name", false},  {u"c:name", false}, {u"back\\slash", false},
        {u"..", false},            {u"tab\tname", false},
    };
    for (const SCase& c : cases) {
        const int32 result = m_Control->SaveGame(CZQStringW(c.m_Name));
        EXPECT_EQ(result == 0, c.m_Saved) << Platform::Utf16ToUtf8(c.m_Name);
    }
    EXPECT_TRUE(std::filesystem::exists(SavegamePath("plain")));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/../escape.sww"));
}

TEST_F(SaveGameTest, TheSaveMessagesReachSaveGameAndTellThePlayer)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    m_Control->m_SaveName = CZQStringW(u"viamessage");
    const std::vector<int32> save {0x1000000B, 2, -1, -1};
    m_Control->HandleMessage(save.data());
    EXPECT_TRUE(std::filesystem::exists(SavegamePath("viamessage")));
    const std::vector<CGameMessage>& messages = m_Control->m_GameEngine->GetMessageQueue()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().m_MsgId, 304500);
    EXPECT_TRUE(messages.back().m_Text == CZQStringW(u"\"viamessage\""));
    // A failing standard save tells nothing; an autosave always tells.
    const size_t count = messages.size();
    m_Control->m_FreeSpaceQuery = &NoSpace;
    m_Control->HandleMessage(save.data());
    EXPECT_EQ(m_Control->m_GameEngine->GetMessageQueue()->GetMessages().size(), count);
    const std::vector<int32> autosave {0x1000003D, 2, -1, -1};
    m_Control->HandleMessage(autosave.data());
    ASSERT_EQ(m_Control->m_GameEngine->GetMessageQueue()->GetMessages().size(), count + 1);
    EXPECT_EQ(m_Control->m_GameEngine->GetMessageQueue()->GetMessages().back().m_MsgId, 304521);
}

// --- The save dialog ---------------------------------------------------------------------

namespace
{

// A GUI core with the save dialog's three windows, as the bundled dialog has them.
class SaveDialogPathTest : public SaveGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SaveGameFixture::SetUp());
        ASSERT_TRUE(CreateGUICore());
        CGUIWndDesktop* desktop = CGUICore::GetInstance()->GetDesktop();
        m_Frame = new CGUIWndFrame("SAVE_DIALOG");
        desktop->AddChild(m_Frame);
        m_Cards = new CGUIWndCardLayout("SAVE_MESSAGES_CARDS");
        m_Frame->AddChild(m_Cards);
        m_Cards->AddChild(new CGUIWndLabel(CSaveMessageListener::kStandardCard));
        m_Cards->AddChild(new CGUIWndLabel(CSaveMessageListener::kAutoCard));
        m_Bar = new CGUIWndProgressBar("SAVE_PROGRESSBAR");
        m_Frame->AddChild(m_Bar);
        m_Frame->SetVisible(false, true, true);
    }
    void TearDown() override
    {
        EndControl();
        DeleteGUICore();
        SaveGameFixture::TearDown();
    }
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndCardLayout* m_Cards = nullptr;
    CGUIWndProgressBar* m_Bar = nullptr;
};

} // namespace

// The level's listener set holds the save dialog: both save messages show it
// on their card, its bar follows the save to its end, and it hides again.
TEST_F(SaveDialogPathTest, TheLevelsSaveDialogShowsTheSavesCardFollowsTheSaveAndHidesAtTheEnd)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(GetSaveMessageListener(m_Control->m_GameEngine), nullptr);
    struct SCase
    {
        int32 m_Message;
        const char* m_Card;
        const char16_t* m_Name;
    };
    for (const SCase& c : {SCase{0x1000000B, CSaveMessageListener::kStandardCard, u"dialogstandard"},
                           SCase{0x1000003D, CSaveMessageListener::kAutoCard, u"dialogauto"}}) {
        SCOPED_TRACE(c.m_Card);
        m_Bar->SetValue(-1);
        m_Cards->SetCurrentCard(c.m_Message == 0x1000000B ? CSaveMessageListener::kAutoCard
                                                          : CSaveMessageListener::kStandardCard);
        m_Control->m_SaveName = CZQStringW(c.m_Name);
        const std::vector<int32> save {c.m_Message, 2, -1, -1};
        m_Control->HandleMessage(save.data());
        EXPECT_TRUE(std::filesystem::exists(SavegamePath(Platform::Utf16ToUtf8(c.m_Name))));
        EXPECT_EQ(m_Cards->GetCurrentCard(), CZQString(c.m_Card));
        EXPECT_EQ(m_Bar->GetValue(), 2000) << "the bar ends where the save ended";
        EXPECT_FALSE(m_Frame->IsVisible(false)) << "the dialog hides after the save";
    }
}

// --- Quick save and quick load ------------------------------------------------------------

namespace
{

class QuickSaveTest : public SaveGameFixture
{
protected:
    std::string SlotPath(int32 slot) const
    {
        return Platform::ToNativePath(m_Control->QuickSaveFileName(slot).GetString());
    }
    void WriteSlot(int32 slot, int64 secondsAgo)
    {
        std::filesystem::create_directories(Folder());
        std::ofstream(SlotPath(slot)) << "slot";
        const int64 now = static_cast<int64>(std::time(nullptr));
        struct timeval times[2];
        times[0].tv_sec = static_cast<time_t>(now - secondsAgo);
        times[0].tv_usec = 0;
        times[1] = times[0];
        ::utimes(SlotPath(slot).c_str(), times);
    }
    std::string SavedName() const { return Platform::Utf16ToUtf8(m_Control->m_SaveName.GetString()); }
};

class QuickLoadTest : public QuickSaveTest
{
};

} // namespace

TEST_F(QuickSaveTest, TheFirstMissingSlotElseTheOldestFileTiesToTheLowestSlot)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const std::string profile = Platform::Utf16ToUtf8(m_Control->GetProfileName().GetString());
    // Slots 0 and 2 taken: slot 1.
    WriteSlot(0, 100);
    WriteSlot(2, 50);
    m_Control->QuickSave();
    EXPECT_EQ(SavedName(), "quicksave_1_" + profile);
    ASSERT_FALSE(m_Control->m_Messages.empty());
    EXPECT_EQ(m_Control->m_Messages.back()[0], 0x10000026);
    // All taken: the oldest; with equal times the lowest slot.
    WriteSlot(1, 500);
    m_Control->QuickSave();
    EXPECT_EQ(SavedName(), "quicksave_1_" + profile);
    WriteSlot(0, 900);
    WriteSlot(1, 900);
    m_Control->QuickSave();
    EXPECT_EQ(SavedName(), "quicksave_0_" + profile);
    // The quick save's documented file name form.
    EXPECT_EQ(SlotPath(1), Folder() + "/quicksave_1_" + profile + ".sww");
    // A campaign saves under its own prefix.
    g_GameCreateParameters.m_GameType = 4;
    m_Control->QuickSave();
    EXPECT_EQ(SavedName(), "quicksave_campaign_0_" + profile);
    // Game type 2 does not quick-save.
    g_GameCreateParameters.m_GameType = 2;
    m_Control->m_SaveName = CZQStringW(u"untouched");
    m_Control->QuickSave();
    EXPECT_EQ(SavedName(), "untouched");
}

TEST_F(QuickSaveTest, QuickSaveOnTheBundledMapWritesTheFirstMissingSlot)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    m_Control->QuickSave();
    ASSERT_TRUE(FramesUntilSaved(SlotPath(0)));
    EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
}

TEST_F(SaveGameFixture, TheMemoryInformationCountsTheRunningGamesObjectsByKind)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CWorldManager* world = m_Control->m_GameEngine->GetWorldManager();
    ASSERT_NE(world, nullptr);
    ASSERT_GT(world->GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 0);
    ASSERT_TRUE(m_Control->WriteMemoryInfo(CZQStringW(u"counts.txt")));
    std::ifstream in(Platform::ToNativePath(GetLogsFolder().GetString()) + "/counts.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::pair<const char*, int32> kinds[] = {{"HandleObjects   : ", CGOPManager::REGISTRY_HANDLE},
                                                   {"SimpleObjects   : ", CGOPManager::REGISTRY_SIMPLE},
                                                   {"NatureObjects   : ", CGOPManager::REGISTRY_NATURE},
                                                   {"GrassObjects    : ", CGOPManager::REGISTRY_GRASS}};
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], "Game:");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lines[5 + i], kinds[i].first + std::to_string(world->GetRegistryObjectCount(kinds[i].second)));
}

TEST_F(QuickSaveTest, TheConsoleCommandsQuickSaveAndAskBeforeTheQuickLoad)
{
    auto run = [&](const char* line) {
        m_Control->m_RootDispatcher->Enqueue(line);
        return std::string(m_Control->m_RootDispatcher->ProcessQueue().GetString());
    };
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    EXPECT_EQ(run("quickload"), "No quicksave game found. Quickload aborted!\n");
    EXPECT_FALSE(CGUIWindowStates::GetInstance().IsVisible("SAFETY_CHECK_DIALOG"));
    EXPECT_EQ(run("quicksave"), "ok");
    ASSERT_TRUE(FramesUntilSaved(SlotPath(0)));
    m_Control->ClearQueuedMessages();
    EXPECT_EQ(run("quickload"), "ok");
    EXPECT_TRUE(CGUIWindowStates::GetInstance().IsVisible("SAFETY_CHECK_DIALOG"));
    // Unconfirmed: nothing is loaded yet.
    EXPECT_TRUE(m_Control->m_Messages.empty());
}

TEST_F(QuickLoadTest, TheNewestQuickSaveIsAskedForThenLoaded)
{
    EXPECT_EQ(std::string(m_Control->QuickLoad(true).GetString()), "No quicksave game found. Quickload aborted!\n");
    EXPECT_TRUE(m_Control->m_Messages.empty());
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_EQ(m_Control->SaveGame(m_Control->QuickSaveName(0)), 0);
    ASSERT_EQ(m_Control->SaveGame(m_Control->QuickSaveName(2)), 0);
    const int64 now = static_cast<int64>(std::time(nullptr));
    struct timeval times[2] = {{static_cast<time_t>(now - 1000), 0}, {static_cast<time_t>(now - 1000), 0}};
    ::utimes(SlotPath(0).c_str(), times);
    // Unconfirmed: the safety question.
    EXPECT_EQ(std::string(m_Control->QuickLoad(false).GetString()), "ok");
    EXPECT_TRUE(CGUIWindowStates::GetInstance().IsVisible("SAFETY_CHECK_DIALOG"));
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetLabelTextId("SAFETY_QUESTION"), 108010);
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetCurrentCard("SAFETY_CHECK_MAIN_CARDLAYOUT"), "QUICKLOAD_QUESTION");
    m_Control->ClearQueuedMessages();
    EXPECT_EQ(std::string(m_Control->QuickLoad(true).GetString()), "ok");
    ASSERT_EQ(m_Control->m_Messages.size(), 1u);
    const std::vector<int32>& record = m_Control->m_Messages.front();
    EXPECT_EQ(record[0], 0x10000043);
    std::u16string name;
    for (size_t i = 2; i < record.size(); ++i)
        name.push_back(static_cast<char16_t>(record[i]));
    EXPECT_EQ(Platform::ToNativePath(name.c_str()), SlotPath(2));
    EXPECT_EQ(record[1], static_cast<int32>(name.size()));
}

// --- Checks before a load ----------------------------------------------------------------------

namespace
{

class LoadSavegameFileTest : public SaveGameFixture
{
protected:
    // The stored build counter with another minor version (its sixth number),
    // written as "i" children.
    static bool SetStoredMinorVersion(const std::string& container, int32 minor)
    {
        std::vector<BYTE> data;
        if (!CResFile::ReadContainerEntry(container.c_str(), "game2.xml", data, 0))
            return false;
        std::string text(data.begin(), data.end());
        const size_t begin = text.find("<BuildCounter>");
        const size_t end = text.find("</BuildCounter>");
        if (begin == std::string::npos || end == std::string::npos)
            return false;
        std::string counter;
        const int32 values[] = {18, 11, 2010, 3650, 1, minor, 3650};
        for (const int32 value : values)
            counter += "<i>" + std::to_string(value) + "</i>";
        text.replace(begin + 14, end - begin - 14, counter);
        return CResFile::WriteContainerEntry(container.c_str(), "game2.xml", reinterpret_cast<const BYTE*>(text.data()),
                                             static_cast<uint32>(text.size()), 0x4002);
    }
    int32 Check(const std::string& path)
    {
        m_Control->m_LastPopupTextId = 0;
        m_Control->ClearQueuedMessages();
        const bool queued = m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str()));
        EXPECT_EQ(queued, !m_Control->m_Messages.empty()) << path;
        return queued ? 0 : m_Control->m_LastPopupTextId;
    }
};

} // namespace

TEST_F(LoadSavegameFileTest, TheChecksInOrderWithTheirPopups)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_EQ(m_Control->SaveGame(CZQStringW(u"good")), 0);
    const std::string good = SavegamePath("good");
    const std::string bytes = ReadBytes(good);
    EXPECT_EQ(Check(good), 0);
    // The extension in capitals is a savegame too.
    std::filesystem::copy_file(good, Folder() + "/upper.SWW");
    EXPECT_EQ(Check(Folder() + "/upper.SWW"), 0);
    // Missing.
    EXPECT_EQ(Check(Folder() + "/none.sww"), 124306);
    // A folder of that name is no file.
    std::filesystem::create_directories(Folder() + "/folder.sww");
    EXPECT_EQ(Check(Folder() + "/folder.sww"), 124306);
    // Tampered: one byte changed past the header.
    std::string tampered = bytes;
    tampered[tampered.size() - 10] = static_cast<char>(tampered[tampered.size() - 10] ^ 0x5A);
    std::ofstream(Folder() + "/tampered.sww", std::ios::binary) << tampered;
    EXPECT_EQ(Check(Folder() + "/tampered.sww"), 124308);
    // With the loose-data flag the signature is not checked.
    g_bLooseDataFlag = true;
    EXPECT_NE(Check(Folder() + "/tampered.sww"), 124308);
    g_bLooseDataFlag = false;

    // A newer minor version, and an older one whose user map is missing.
    g_bLooseDataFlag = true;
    CGameCreateParameters params = g_GameCreateParameters;
    for (const int32 minor : {4, 2}) {
        const std::string newer = Folder() + "/minor" + std::to_string(minor) + ".sww";
        ASSERT_TRUE(params.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16(newer.c_str()).c_str()),
                                      CZQStringW(u"game2.xml")));
        ASSERT_TRUE(SetStoredMinorVersion(newer, minor));
        EXPECT_EQ(Check(newer), minor == 4 ? 124306 : 0) << minor;
    }
    params.m_ZQUFiles.Clear();
    params.m_ZQUFiles.AddFile(CZQStringW(u"MyIsle.zqu"));
    ASSERT_TRUE(params.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16((Folder() + "/usermap.sww").c_str()).c_str()),
                                  CZQStringW(u"game2.xml")));
    EXPECT_EQ(Check(Folder() + "/usermap.sww"), 104609);
    // Once the map is there with the recorded size and signature, it passes.
    std::ofstream(Folder() + "/MyIsle.zqu") << "map";
    params.m_ZQUFiles.Clear();
    params.m_ZQUFiles.AddFile(CZQStringW(u"MyIsle.zqu"));
    ASSERT_TRUE(params.m_ZQUFiles.Refresh());
    ASSERT_TRUE(params.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16((Folder() + "/usermap.sww").c_str()).c_str()),
                                  CZQStringW(u"game2.xml")));
    EXPECT_EQ(Check(Folder() + "/usermap.sww"), 0);
    g_bLooseDataFlag = false;
}

TEST_F(LoadSavegameFileTest, TheNextLevelMessageCarriesOneUnitPerArgumentAndNoneDoesNothing)
{
    const std::vector<int32> empty {0x10000043, 0};
    m_Control->HandleMessage(empty.data());
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty());
    std::vector<int32> record {0x10000043, 0};
    for (const char16_t c : std::u16string(u"data/maps/FirstIsles.www"))
        record.push_back(c);
    record[1] = static_cast<int32>(record.size()) - 2;
    m_Control->HandleMessage(record.data());
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString() == CZQStringW(u"data/maps/FirstIsles.www"));
    EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);
}

// --- Save, load and continue through the program's path -----------------------------------------

namespace
{

// The stand-in for the producers' scripts, which no game runs yet: every
// 2 s of game time, in the AI step where scripts run, each producing producer of
// player 0 makes one step. Both runs of a case use it alike.
class CProducerScript : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        if (step != CGameEngine::TICKSTEP_AI || g_GameEngine == nullptr)
            return;
        CWorldManager* world = g_GameEngine->GetWorldManager();
        if (world == nullptr || g_GameEngine->GetGameTime() % 2000 != 0)
            return;
        for (CPropertyProduction* production : Producers(*world))
            if (production->m_IsProducing)
                production->Produce();
    }
    static std::vector<CPropertyProduction*> Producers(CWorldManager& world)
    {
        std::vector<CPropertyProduction*> found;
        for (CBaseObject* object : AllObjects(world)) {
            if (object->m_PlayerID != 0)
                continue;
            for (const int32 type : {static_cast<int32>(PROPERTYTYPE_FACTORY), static_cast<int32>(PROPERTYTYPE_FARM)})
                if (auto* production = dynamic_cast<CPropertyProduction*>(object->GetProperty(type)))
                    found.push_back(production);
        }
        return found;
    }
};

class SaveLoadContinueTest : public SaveGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SaveGameFixture::SetUp());
        // The texts the program's start loads, whichever test ran before:
        // the news groups (their cool-downs among them) come from them.
        ASSERT_TRUE(CTextDefinitions::GetInstance()->Load());
    }
    // The digest text without the cool-down of the save's own notice, which
    // is shown after the file was written and so only in the running game.
    // A scan from each pattern's fixed start: regular expressions over every
    // tick's whole digest took most of the suite's time.
    static std::string WithoutSaveNoticeCooldown(const std::string& text)
    {
        // "<k>304500</k>", blanks, "<v>", an optional minus, digits, "</v>", blanks.
        const std::string cooled = WithoutMatches(text, "<k>304500</k>", [](const std::string& s, size_t at) {
            at = SkipBlanks(s, at);
            if (s.compare(at, 3, "<v>") != 0)
                return std::string::npos;
            at += 3;
            if (at < s.size() && s[at] == '-')
                ++at;
            const size_t digits = at;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                ++at;
            if (at == digits || s.compare(at, 4, "</v>") != 0)
                return std::string::npos;
            return SkipBlanks(s, at + 4);
        });
        // Posted after the file was written, the notice also marked the older
        // news as read in the running game only: "<m_isNew>", 0 or 1, "</m_isNew>".
        return WithoutMatches(cooled, "<m_isNew>", [](const std::string& s, size_t at) {
            if (at >= s.size() || (s[at] != '0' && s[at] != '1') || s.compare(at + 1, 10, "</m_isNew>") != 0)
                return std::string::npos;
            return at + 11;
        });
    }
    static size_t SkipBlanks(const std::string& s, size_t at)
    {
        // Space, tab, line feed, vertical tab, form feed, return.
        while (at < s.size() && (s[at] == ' ' || (s[at] >= '\t' && s[at] <= '\r')))
            ++at;
        return at;
    }
    // The text without each match, left to right, of the lead followed by
    // what rest accepts; rest gives the match's end, npos when none.
    template <class Rest>
    static std::string WithoutMatches(const std::string& text, const std::string& lead, Rest rest)
    {
        std::string out;
        out.reserve(text.size());
        size_t copied = 0;
        for (size_t at = text.find(lead); at != std::string::npos;) {
            const size_t end = rest(text, at + lead.size());
            if (end == std::string::npos) {
                at = text.find(lead, at + 1);
                continue;
            }
            out.append(text, copied, at - copied);
            copied = end;
            at = text.find(lead, end);
        }
        out.append(text, copied, std::string::npos);
        return out;
    }
    // The two texts around their first difference.
    static std::string Difference(const std::string& ran, const std::string& loaded)
    {
        size_t at = 0;
        while (at < ran.size() && at < loaded.size() && ran[at] == loaded[at])
            ++at;
        const size_t from = at > 600 ? at - 600 : 0;
        return "ran:    " + ran.substr(from, 800) + "\nloaded: " + loaded.substr(from, 800);
    }
    // Saves the running game through the program's quick-save path, runs on
    // for ticks, ends, loads the savegame through its start path and runs
    // the same ticks: the load draws nothing (the random indices are the
    // saved ones), and every tick gives the same digest and checksum
    // increment as running on did. observer (when given) watches both runs.
    // With freshProgram the savegame is loaded by a new main control, as a
    // program started anew would load it.
    void ExpectTheLoadedGameRunsOnAlike(const char* name, int32 ticks, ITickObserver* observer = nullptr,
                                        bool freshProgram = false)
    {
        m_Control->m_SaveName = CZQStringW(Platform::Utf8ToUtf16(name).c_str());
        const int32 quickSave[2] = {0x10000026, 0};
        CMainControl::QueueMessage(quickSave, m_Control.get());
        const std::string path = SavegamePath(name);
        ASSERT_TRUE(FramesUntilSaved(path));
        // The save's notice is posted after the file was written, so the loaded
        // game cannot have it: it leaves the running game's news as well.
        CGameMessageQueue* news = m_Control->m_GameEngine->GetMessageQueue();
        CGameMessage notice;
        ASSERT_TRUE(news->GetMessage(0, notice));
        ASSERT_EQ(notice.m_MsgId, 304500);
        news->RemoveMessageAtSlot(0);
        const int32 randomIndex = m_Control->m_GameEngine->GetRandomIndex();
        const int32 aiRandomIndex = m_Control->m_GameEngine->GetAIRandomIndex();
        Digest();
        const std::string savedText = m_LastDigestText;
        std::vector<std::string> ranTexts;
        const std::vector<STickRecord> ran = RecordTicks(ticks, &ranTexts);
        m_Control->m_GameEngine->SetTickObserver(nullptr);
        m_Control->RequestGameEnd();
        m_Control->UpdateStartScreen();
        ASSERT_EQ(m_Control->m_GameEngine, nullptr);
        if (freshProgram) {
            EndControl();
            ASSERT_NO_FATAL_FAILURE(StartControl());
        }

        ASSERT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())));
        ASSERT_TRUE(FramesUntilLoaded());
        ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
        EXPECT_EQ(m_Control->m_GameEngine->GetRandomIndex(), randomIndex) << "the load drew from the random table";
        EXPECT_EQ(m_Control->m_GameEngine->GetAIRandomIndex(), aiRandomIndex);
        Digest();
        if (WithoutSaveNoticeCooldown(m_LastDigestText) != WithoutSaveNoticeCooldown(savedText))
            ADD_FAILURE() << "the loaded game is not the saved one\n" << Difference(savedText, m_LastDigestText);
        m_Control->m_GameEngine->SetTickObserver(observer);
        std::vector<std::string> loadedTexts;
        const std::vector<STickRecord> loaded = RecordTicks(ticks, &loadedTexts);
        m_Control->m_GameEngine->SetTickObserver(nullptr);
        ASSERT_EQ(loaded.size(), ran.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
            if (WithoutSaveNoticeCooldown(loadedTexts[i]) != WithoutSaveNoticeCooldown(ranTexts[i]))
                FAIL() << "tick " << i << "\n" << Difference(ranTexts[i], loadedTexts[i]);
        }
    }
};

} // namespace

TEST_F(SaveLoadContinueTest, TheLoadedGameRunsOnTickForTickLikeTheSavedOne)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 i = 0; i < 5; ++i)
        ASSERT_TRUE(Tick());
    // 0x10000026 -> 0x40000005 -> 0x10000041 and 0x1000000B -> SaveGame.
    ExpectTheLoadedGameRunsOnAlike("continue", 15);
}

TEST_F(SaveLoadContinueTest, AGameSavedInTheMiddleOfAFightBetweenTwoWarshipsRunsOnAlike)
{
    // The bundled duel sea: player 0's and player 1's warship, at war from
    // the level's script, find each other by themselves.
    ASSERT_TRUE(Start(u"data/maps/DuelSea.www"));
    int32 ships[2] = {0, 0};
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == 110000 && (object->m_PlayerID == 0 || object->m_PlayerID == 1))
            ships[object->m_PlayerID] = object->m_ID;
    ASSERT_GT(ships[0], 0);
    ASSERT_GT(ships[1], 0);
    // Saved once player 1's broadsides took player 0's ship to half of its
    // 100 hit points and the next is in flight: at 30 a broadside it falls
    // within the ticks after the load.
    bool fighting = false;
    for (int32 tick = 0; tick < 300 && !fighting; ++tick) {
        ASSERT_TRUE(Tick());
        const CHandle* weaker = GetHandleByHID(ships[0]);
        ASSERT_NE(weaker, nullptr) << "player 0's ship fell before the save";
        const auto* combat = dynamic_cast<const CPropertyShipCombat*>(
            GetHandleByHID(ships[1]) ? GetHandleByHID(ships[1])->GetProperty(PROPERTYTYPE_SHIPCOMBAT) : nullptr);
        ASSERT_NE(combat, nullptr);
        fighting = combat->m_BattleState == CPropertyShipCombat::BATTLE_FIGHT &&
                   !combat->m_DelayedRangeCombatDamages.empty() && weaker->GetHitpoints() <= 50;
    }
    ASSERT_TRUE(fighting) << "a broadside is in flight when the game is saved";
    ExpectTheLoadedGameRunsOnAlike("fight", 80);
    const CHandle* survivor = GetHandleByHID(ships[1]);
    ASSERT_NE(survivor, nullptr);
    EXPECT_LT(survivor->GetHitpoints(), 100) << "both fired";
    EXPECT_EQ(GetHandleByHID(ships[0]), nullptr) << "the weaker one fell after the load";
}

TEST_F(SaveLoadContinueTest, AGameSavedWhileABuildingProducesRunsOnAlike)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    const std::vector<CPropertyProduction*> producers = CProducerScript::Producers(*World());
    ASSERT_FALSE(producers.empty());
    for (CPropertyProduction* production : producers)
        production->m_IsProducing = true;
    CProducerScript script;
    m_Control->m_GameEngine->SetTickObserver(&script);
    for (int32 tick = 0; tick < 30; ++tick)
        ASSERT_TRUE(Tick());
    int32 goods = 0;
    for (const CPropertyProduction* production : CProducerScript::Producers(*World()))
        goods += production->m_Goods;
    ASSERT_GT(goods, 0) << "the producers made goods before the save";
    ExpectTheLoadedGameRunsOnAlike("production", 80, &script);
    int32 after = 0;
    for (const CPropertyProduction* production : CProducerScript::Producers(*World()))
        after += production->m_Goods;
    EXPECT_GT(after, goods) << "they went on producing after the load";
}

TEST_F(SaveLoadContinueTest, AGameWithRunningScriptsAndAHerdSavedAtTick300RunsOnAlike)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 300; ++tick)
        ASSERT_TRUE(Tick());
    CGameEngine* engine = m_Control->m_GameEngine;
    // The computer player's main loop waits inside its call of the plan, or sleeps.
    const CKIControlEngine* ai = engine->GetKIControlEngine();
    int32 asleep = 0;
    for (const auto& [id, module] : ai->GetStartedModules())
        asleep += module && module->m_RunState != CKIModule::RUN_RUNNING ? 1 : 0;
    EXPECT_GE(ai->GetModuleCount(), 2);
    EXPECT_GE(asleep, 1);
    // The bundled herd grazes with its animals.
    const CHerd* herds = engine->GetHerdManager();
    ASSERT_EQ(herds->GetGroups().size(), 1u);
    ASSERT_EQ(herds->GetGroups().begin()->second.size(), 1u);
    const CHerd::SGroup& herd = herds->GetGroups().begin()->second.front();
    ASSERT_EQ(herd.m_Member.size(), 5u);
    // Each tick's digest is the whole savegame: the modules' states, the
    // herd and its animals' positions and both random indices.
    ExpectTheLoadedGameRunsOnAlike("scripts", 300, nullptr, true);
    const CHerd::SGroup& loaded = m_Control->m_GameEngine->GetHerdManager()->GetGroups().begin()->second.front();
    EXPECT_EQ(loaded.m_Member.size(), 5u);
    EXPECT_GE(m_Control->m_GameEngine->GetKIControlEngine()->GetModuleCount(), 2);
}

TEST_F(SaveLoadContinueTest, AGameSavedBetweenTwoPriceRecomputationsRecomputesAtTheSameTicksAfterTheLoad)
{
    // The set-up's full warehouse start puts 40 t of tools into player 0's
    // Kontor; the player's first trade slot sells them all, posted as the
    // Kontor's trade menu posts it: the market price falls at each recomputation.
    g_GameCreateParameters.SetStartWithWarehouse(kFullStore);
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    const int32 tools = ProductFromName("Tools", -1);
    CWarehouse* warehouse = World()->GetIsland(1) ? World()->GetIsland(1)->GetWarehouse(0) : nullptr;
    ASSERT_NE(warehouse, nullptr);
    ASSERT_GT(warehouse->GetUsableTradeSlotCount(), 0);
    ASSERT_GE(warehouse->GetStock(tools), 30000) << "the warehouse start's tools";
    m_Control->PostGameCommand(std::vector<int32> {kTradeSlotCommand, 7, 1, 0, tools, -1, 0, 1, 0});
    for (int32 tick = 0; tick < 30; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(warehouse->GetTradeSlot(0).m_productType, tools) << "the slot command was carried out";
    ASSERT_EQ(warehouse->GetTradeSlot(0).m_tradeType, -1);
    ASSERT_EQ(warehouse->GetTradeSlot(0).m_quantity, 0);
    const CIntermediatePrices* prices = m_Control->m_GameEngine->GetIntermediatePrices();
    const int32 base = GetWareBasePrices(tools).m_goldPrice;
    ASSERT_EQ(prices->Lookup(tools).m_goldPrice, base) << "not recomputed yet";
    const int64 interval = GetPriceBalancing()->GetPriceCalculatingInterval() * 1000;
    const int64 saved = prices->GetCounter();
    ASSERT_GT(saved % interval, 0) << "saved between two recomputations";
    const int32 ticks = static_cast<int32>((interval - saved % interval) / 100) + 10;
    ExpectTheLoadedGameRunsOnAlike("prices", ticks);
    prices = m_Control->m_GameEngine->GetIntermediatePrices();
    EXPECT_GT(prices->GetCounter(), saved + ticks * 100 - 1) << "the schedule went on from the saved game time";
    EXPECT_LT(prices->Lookup(tools).m_goldPrice, base) << "the loaded game recomputed with the offered tools";
}

// --- Autosave ------------------------------------------------------------------------------

namespace
{

class AutosaveTest : public SaveGameFixture
{
protected:
    // The savegames of the folder whose names begin with prefix.
    std::vector<std::string> SavegamesNamed(const std::string& prefix) const
    {
        std::vector<std::string> names;
        if (!std::filesystem::is_directory(Folder()))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(AutosaveTest, TheIntervalIsTheProfilesOptionRepairedTo30)
{
    // No profile yet: every 30 minutes.
    EXPECT_EQ(m_Control->GetAutosaveMinutes(), 30);
    CPlayerProfiles profiles(nullptr);
    CPlayerProfiles* kept = m_Control->m_PlayerProfiles;
    m_Control->m_PlayerProfiles = &profiles;
    profiles.m_Profiles[4].m_Name = CZQStringW(u"Anna");
    profiles.m_CurrentProfileID = 4;
    EXPECT_EQ(m_Control->GetAutosaveMinutes(), 30) << "a profile without the option";
    const struct {
        int32 m_Option;
        int32 m_Minutes;
    } cases[] = {{0, 0}, {15, 15}, {30, 30}, {60, 60}, {45, 30}, {1, 30}, {-15, 30}, {120, 30}};
    for (const auto& c : cases) {
        profiles.m_Profiles[4].m_Options[0] = c.m_Option;
        EXPECT_EQ(m_Control->GetAutosaveMinutes(), c.m_Minutes) << c.m_Option;
    }
    m_Control->m_PlayerProfiles = kept;
}

TEST_F(AutosaveTest, TheSavesTakeTheSlotsInTurnAtEachIntervalOfGameTime)
{
    const std::string profile = Platform::Utf16ToUtf8(m_Control->GetProfileName().GetString());
    const struct {
        int32 m_GameTime;
        const char* m_Name; // null: no save
    } cases[] = {
        {0, nullptr},           {100, nullptr},       {1799900, nullptr}, {1800000, "autosave_0_"},
        {1800100, nullptr},     {3600000, "autosave_1_"}, {5400000, "autosave_2_"}, {7200000, "autosave_0_"},
    };
    for (const auto& c : cases) {
        m_Control->m_SaveName = CZQStringW(u"none");
        m_Control->CheckAutosave(c.m_GameTime);
        const std::string name = Platform::Utf16ToUtf8(m_Control->m_SaveName.GetString());
        EXPECT_EQ(name, c.m_Name ? std::string(c.m_Name) + profile : std::string("none")) << c.m_GameTime;
    }
}

TEST_F(AutosaveTest, ThirtyOneGameMinutesThroughTheMainControlWriteAnAutosaveThatLoads)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    constexpr int32 kTicks = 31 * 60 * 10;
    for (int32 i = 0; i < kTicks; ++i)
        ASSERT_TRUE(Tick()) << i;
    const std::vector<std::string> saves = SavegamesNamed("autosave_");
    ASSERT_EQ(saves.size(), 1u) << "one save at 30 minutes, written whole";
    EXPECT_EQ(saves[0].rfind("autosave_0_", 0), 0u) << saves[0];
    EXPECT_EQ(saves[0].substr(saves[0].size() - 4), ".sww");
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);

    const std::string path = Folder() + "/" + saves[0];
    ASSERT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())));
    ASSERT_TRUE(FramesUntilLoaded());
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    // The check at 30:00 queues the saving box and the save, one main-control
    // message a frame: the save comes a tick or two later.
    EXPECT_GE(m_Control->m_GameEngine->GetGameTime(), 30 * 60000);
    EXPECT_LE(m_Control->m_GameEngine->GetGameTime(), 30 * 60000 + 5 * CMainControl::kTickLength);
    EXPECT_TRUE(Tick());
}

TEST_F(SaveLoadContinueTest, TheNamedAreasOfTheGameComeBackFromItsSavegame)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(Tick());
    auto& areas = m_Control->m_GameEngine->GetNamedAreas();
    CAreaShape triangle({{0, 0}, {3 << 12, 0}, {0, 3 << 12}});
    areas.push_back(std::make_unique<CNamedAreaShape>(CZQString("ShipTargetArea"), triangle));
    areas.push_back(nullptr);
    m_Control->m_SaveName = CZQStringW(u"areas");
    const int32 quickSave[2] = {0x10000026, 0};
    CMainControl::QueueMessage(quickSave, m_Control.get());
    const std::string path = SavegamePath("areas");
    ASSERT_TRUE(FramesUntilSaved(path));
    m_Control->RequestGameEnd();
    m_Control->UpdateStartScreen();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);

    ASSERT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())));
    ASSERT_TRUE(FramesUntilLoaded());
    auto& loaded = m_Control->m_GameEngine->GetNamedAreas();
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_STREQ(loaded[0]->m_Name.GetString(), "ShipTargetArea");
    EXPECT_EQ(loaded[0]->m_Shape.GetPoints(), triangle.GetPoints());
    const CFixedVector2 centre = CNamedAreaShape::GetPointListCentre(*loaded[0]);
    EXPECT_EQ(centre.m_x, 1 << 12);
    EXPECT_EQ(centre.m_z, 1 << 12);
}

// --- A damaged savegame --------------------------------------------------------------------

namespace
{

// The log lines written while it listens.
class CLogLines : public CConsoleTemplate
{
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        return std::any_of(m_Lines.begin(), m_Lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> m_Lines;
};

// Savegames written in the text form (the settings' choice), so that one
// byte of a member can be found and damaged.
class DamagedSavegameTest : public SaveGameFixture
{
protected:
    void SetUp() override
    {
        SaveGameFixture::SetUp();
        m_OldSettings = g_InitFile;
        m_Settings.m_UseBinarySavegames = 0;
        m_Settings.m_SaveGameCompressLevel = 5;
        g_InitFile = &m_Settings;
    }
    void TearDown() override
    {
        SaveGameFixture::TearDown();
        g_InitFile = m_OldSettings;
    }
    // A copy of the savegame whose world entry had edit applied to its
    // unpacked text, packed and signed again as the program writes it.
    static bool CopyWithEditedWorld(const std::string& from, const std::string& to,
                                    const std::function<bool(std::string&)>& edit)
    {
        std::error_code error;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
        std::vector<BYTE> data;
        if (error || !CResFile::ReadContainerEntry(to.c_str(), "save.sww", data, RESFILE_VERIFY) ||
            !CZipFile::Unpack(data))
            return false;
        std::string text(data.begin(), data.end());
        if (!edit(text))
            return false;
        data.assign(text.begin(), text.end());
        return CZipFile::Pack(data, 5) &&
               CResFile::WriteContainerEntry(to.c_str(), "save.sww", data.data(), static_cast<uint32>(data.size()),
                                             RESFILE_VERIFY | RESFILE_SIGN, false);
    }
    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

// One byte of the first stored code image inside the AI engine's member;
// module takes the name the directory keeps it under.
bool DamageTheFirstCodeImage(std::string& text, std::string& module)
{
    const size_t at = DamageFirstCodeImageSize(text, "m_KIEngine");
    const size_t key = at == std::string::npos ? std::string::npos : text.rfind("<k>", at);
    if (key == std::string::npos)
        return false;
    module = text.substr(key + 3, text.find("</k>", key) - key - 3);
    return true;
}

} // namespace

// A savegame whose AI state has one damaged byte is refused through the
// program's failed-load path (the popup, the main menu, no game), with the
// module and the file named in the logs, and the program starts the next
// game; the same copy undamaged loads and goes on with its scripts.
TEST_F(DamagedSavegameTest, ADamagedCodeImageOfTheAIRefusesTheLoad)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 50; ++tick)
        ASSERT_TRUE(Tick());
    const int32 modules = m_Control->m_GameEngine->GetKIControlEngine()->GetModuleCount();
    ASSERT_GE(modules, 2);
    m_Control->m_SaveName = CZQStringW(u"scripts");
    const int32 quickSave[2] = {0x10000026, 0};
    CMainControl::QueueMessage(quickSave, m_Control.get());
    const std::string saved = SavegamePath("scripts");
    ASSERT_TRUE(FramesUntilSaved(saved));
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);

    struct SCase {
        const char* m_Name;
        bool m_Damaged;
    };
    for (const SCase& c : {SCase {"whole", false}, SCase {"damaged", true}}) {
        const std::string path = SavegamePath(c.m_Name);
        std::string module;
        ASSERT_TRUE(CopyWithEditedWorld(saved, path, [&](std::string& text) {
            return !c.m_Damaged || DamageTheFirstCodeImage(text, module);
        })) << c.m_Name;
        CLogLines log;
        CLogger::GetInstance()->AddListener(&log);
        m_Control->m_LastPopupTextId = 0;
        m_Control->m_StartFailed = 0;
        // The file's own checks pass: the damage is inside the game's state.
        ASSERT_TRUE(m_Control->LoadSavegameFile(CZQStringW(Platform::Utf8ToUtf16(path.c_str()).c_str())))
            << c.m_Name;
        const bool loaded = FramesUntilLoaded();
        CLogger::GetInstance()->RemoveListener(&log);
        EXPECT_EQ(loaded, !c.m_Damaged) << c.m_Name;
        if (!c.m_Damaged) {
            ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
            EXPECT_EQ(m_Control->m_GameEngine->GetKIControlEngine()->GetModuleCount(), modules);
            EXPECT_TRUE(Tick());
            End();
            continue;
        }
        EXPECT_EQ(m_Control->m_GameEngine, nullptr);
        EXPECT_EQ(m_Control->m_StartFailed, 1);
        EXPECT_EQ(m_Control->m_LastPopupTextId, 124309);
        EXPECT_TRUE(log.Has("the stored code image is damaged"));
        EXPECT_TRUE(log.Has("the stored code of module " + module + " is damaged")) << module;
        // The world stops reading at the game's state: no island follows.
        const std::vector<std::string> lines = MemoryLogTexts();
        auto refused = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
            return line.rfind("World settings refused: ", 0) == 0;
        });
        ASSERT_NE(refused, lines.rend());
        EXPECT_NE(refused->find("damaged.sww"), std::string::npos) << *refused;
        EXPECT_TRUE(std::find(lines.rbegin(), refused, "Island loaded") == refused);
    }
    // Nothing of the refused game stays behind: the next game starts and runs.
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    EXPECT_FALSE(m_Control->m_GameEngine->m_IsSaveGame);
    EXPECT_TRUE(Tick());
}
