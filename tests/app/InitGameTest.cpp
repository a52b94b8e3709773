// Starting a level through the main control as the program does: the good
// starts write their memory-log lines in order, and every way a start can
// fail runs the failure path (no engine, the parameters reset, bit 0x80,
// text 124309) and leaves the program in the main menu path.

#include "LevelStartTestSupport.h"

#include "Game/Player.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace
{

namespace fs = std::filesystem;

// The path is relative, like those handed to ReadFile and WriteFile below, so the working
// directory must be a game folder whose data/maps can be written to.
const std::u16string kBundledMap = u"data/maps/FirstIsles.www";

// Nothing reports a file that can't be opened: the result is then an empty string, so a wrong path
// shows up only in the checks that use the bytes.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is on disk before a start reads it. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bundled map's text (its stored form is "ZZZZ", the size, then zlib).
std::string BundledMapText()
{
    const std::string stored = ReadFile("data/maps/FirstIsles.www");
    // On the way in, size is the room in the buffer, 1 << 20 = 1048576 bytes; uncompress
    // overwrites it with the length it produced. A map text larger than that gives an error code
    // instead of Z_OK, and this limit has to be raised.
    uLongf size = 1 << 20;
    std::string text(size, '\0');
    const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                                  reinterpret_cast<const Bytef*>(stored.data()) + 8, stored.size() - 8);
    EXPECT_EQ(result, Z_OK);
    // Cuts off the zero bytes behind the real text, which would otherwise be written into the maps
    // made from it.
    text.resize(size);
    return text;
}

class InitGameTest : public CLevelStartFixture
{
protected:
    // Checks the whole state a failed start must leave. The checks are EXPECTs, so one mismatch
    // doesn't hide the others, and the text in what tells which case of a loop failed.
    void ExpectFailurePath(const char* what)
    {
        EXPECT_EQ(m_Control->m_GameEngine, nullptr) << what;
        EXPECT_EQ(g_GameEngine, nullptr) << what;
        EXPECT_NE(m_Control->m_Flags & 0x80, 0) << what;
        EXPECT_EQ(m_Control->m_Flags & 0x8, 0) << what;
        EXPECT_EQ(m_Control->m_LastPopupTextId, 124309) << what;
        EXPECT_EQ(m_Control->m_StartFailed, 1) << what;
        EXPECT_EQ(m_Control->m_GameRunning, 0) << what;
        EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty()) << what;
    }
};

} // namespace

TEST_F(InitGameTest, EveryWayAStartCanFailRunsTheFailurePath)
{
    const std::string map = ReadFile("data/maps/FirstIsles.www");
    WriteFile("data/maps/Truncated.www", map.substr(0, map.size() / 2));
    std::string flipped = map;
    // Turns over a single bit in the middle of the packed bytes, so the length stays right and
    // only the content is wrong, unlike the truncated copy.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    WriteFile("data/maps/Flipped.www", flipped);
    std::string text = BundledMapText();
    const size_t width = text.find("<m_Width>128</m_Width>");
    ASSERT_NE(width, std::string::npos);
    // 22 is the length of the text searched for: 9 for the opening tag, 3 for 128 and 10 for the
    // closing tag. The new width is the largest 32-bit signed value. The map is then written as
    // plain text, without being packed again.
    text.replace(width, 22, "<m_Width>2147483647</m_Width>");
    WriteFile("data/maps/Oversized.www", text);
    // A container that holds neither "game2.xml" nor "game.xml".
    const std::string noSetUp = "data/maps/NoSetUp.sww";
    ASSERT_TRUE(CResFile::GetInstance()->WriteContainerEntry(noSetUp.c_str(), "other.txt",
                                                             reinterpret_cast<const BYTE*>("x"), 1, 0x4002, false));
    // A savegame of a version this build does not read.
    const std::string oldVersion = "data/maps/OldVersion.sww";
    // The set-up is stored under "game2.xml", so this container differs from the one before it:
    // the entry is there, and the changed counter is what sets it apart.
    CGameCreateParameters other;
    other.m_BuildCounter[4] = 2;
    ASSERT_TRUE(other.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16(oldVersion.c_str()).c_str()),
                                 CZQStringW(u"game2.xml")));

    const struct {
        const char* m_What;
        std::u16string m_Level;
    } cases[] = {
        {"no such file", u"data/maps/NoSuchMap.www"},
        {"truncated", u"data/maps/Truncated.www"},
        {"bit-flipped", u"data/maps/Flipped.www"},
        {"oversized", u"data/maps/Oversized.www"},
        // A world size beyond the largest: no template fits.
        {"random map the generator cannot make", u"RandomMap(2,7,1,4,2,2,1,0,1)"},
        {"savegame without its set-up", Platform::Utf8ToUtf16(noSetUp.c_str())},
        {"unsupported version", Platform::Utf8ToUtf16(oldVersion.c_str())},
    };
    for (const auto& c : cases) {
        // The popup id and the failure mark are cleared before each start, because the values left
        // by the previous case would satisfy ExpectFailurePath even if this start never reached
        // the failure path. The flags get the same starting value for every case.
        m_Control->m_LastPopupTextId = 0;
        m_Control->m_StartFailed = 0;
        m_Control->m_Flags = 0x80;
        EXPECT_FALSE(Start(c.m_Level)) << c.m_What;
        ExpectFailurePath(c.m_What);
    }
    // The program goes on: the bundled map starts after all of them.
    ASSERT_TRUE(Start(kBundledMap));
    // The last failed case left this at 1 and nothing in the test cleared it, so the good start
    // itself must have reset it. The flags are likewise compared as a whole: 7 is 0x1, 0x2 and
    // 0x4, so the failure bit 0x80 must be gone too.
    EXPECT_EQ(m_Control->m_StartFailed, 0);
    EXPECT_EQ(m_Control->m_Flags, 7);
}

TEST_F(InitGameTest, AUserMapIsGameTypeSixWithItsFileInTheCheckList)
{
    const std::string file = "data/maps/Custom.zqu";
    ASSERT_TRUE(CResFile::GetInstance()->WriteContainerEntry(file.c_str(), "readme.txt",
                                                             reinterpret_cast<const BYTE*>("x"), 1, 0x4002, false));
    // InitGame is called on its own here so that the parameters can be checked before
    // UpdateStartScreen carries the start on to a running engine.
    EXPECT_TRUE(m_Control->InitGame(CZQStringW(u"data/maps/Custom.zqu")));
    EXPECT_EQ(g_GameCreateParameters.m_GameType, 6);
    // An ASSERT, because the next line indexes the first entry. That entry holds the bare file
    // name, without the folder given to InitGame.
    ASSERT_EQ(g_GameCreateParameters.m_ZQUFiles.GetEntries().size(), 1u);
    EXPECT_TRUE(g_GameCreateParameters.m_ZQUFiles.GetEntries()[0].m_FileName == CZQStringW(u"Custom.zqu"));
    EXPECT_FALSE(g_GameCreateParameters.AreAchievementsAllowed());
    // Without a "Map.www" inside it is a random map, made from its set-up.
    m_Control->UpdateStartScreen();
    EXPECT_NE(m_Control->m_GameEngine, nullptr);
    EXPECT_EQ(m_Control->m_StartFailed, 0);
    EXPECT_EQ(g_GameCreateParameters.m_GameType, 6);
    End();
    EXPECT_EQ(m_Control->m_GameEngine, nullptr);
}

// Follows one good start through a tick to its end. For the flags after the end, 150 is 0x96, and
// taking away 0x10 leaves 0x86.
TEST_F(InitGameTest, TheBundledMapStartsWithItsLogLinesAndItsPlayers)
{
    ASSERT_TRUE(Start(kBundledMap));
    CGameEngine* engine = m_Control->m_GameEngine;
    EXPECT_FALSE(engine->m_IsSaveGame);
    EXPECT_GT(engine->CountActivePlayers(), 0);
    ASSERT_NE(engine->GetPlayer(0), nullptr);
    EXPECT_TRUE(engine->GetPlayer(0)->m_IsPlayerActive);
    EXPECT_EQ(engine->GetPlayer(0)->m_Color, 0xff007fffu);
    EXPECT_EQ(engine->GetPlayer(1)->m_Type, 2);
    EXPECT_TRUE(Tick());
    End();
    EXPECT_EQ(m_Control->m_GameEngine, nullptr);
    // 150 at the shut-down, then the end's pending bit is cleared.
    EXPECT_EQ(m_Control->m_Flags, 150 & ~0x10);
    EXPECT_TRUE(InOrder(MemoryLogTexts(), {"Start to init Game", "new GameEngine", "Before Preload", "After Preload",
                                           "InitMenu", "StartLevel", "Game shut down requested!",
                                           "Shutting Down Game...", "Before delete GameEngine...",
                                           "After delete GameEngine...", "Game was shut down!"}));
}

TEST_F(InitGameTest, ASavegameStartsFromItsInnerEntryWithTheLogLinesInOrder)
{
    ASSERT_TRUE(Start(kBundledMap));
    for (int32 i = 0; i < 3; ++i)
        ASSERT_TRUE(Tick());
    const std::string file = m_Logs.Path("game.sww");
    // Read while the first game still runs, since End takes the engine down; the loaded game must
    // come back with this same time.
    const int32 savedTime = World()->GetGameTime();
    ASSERT_TRUE(WriteSavegame(file, true));
    End();
    // Removes the log of the first start and its end. Its "Start to init Game" and "StartLevel"
    // lines could otherwise stand in for lines that the savegame's start failed to write.
    std::filesystem::remove(CMemoryLog::Instance().GetLogFilePath());

    const std::u16string path = Platform::Utf8ToUtf16(file.c_str());
    ASSERT_TRUE(m_Control->InitGame(CZQStringW(path.c_str())));
    // InitGame is given the container's path alone and extends it: a path ending in "game.sww"
    // becomes one ending in "game.sww|save.sww", with the inner entry behind the bar.
    const CZQStringW inner = CZQStringW((path + u"|save.sww").c_str());
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString() == inner);
    EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);
    m_Control->UpdateStartScreen();
    ASSERT_NE(m_Control->m_GameEngine, nullptr);
    EXPECT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    EXPECT_EQ(World()->GetGameTime(), savedTime);
    EXPECT_TRUE(InOrder(MemoryLogTexts(), {"Start to init Game", "new GameEngine", "Before TriggerEngine",
                                           "TriggerEngineLoaded", "Before Preload", "After Preload", "InitMenu",
                                           "StartLevel"}));
}

TEST_F(InitGameTest, AStartWhileAGameRunsFollowsTheShutDownWithItsLevel)
{
    ASSERT_TRUE(Start(kBundledMap));
    CGameEngine* first = m_Control->m_GameEngine;
    // With a game running, InitGame accepts the request but only marks the end as pending with bit
    // 0x10; the old engine stays in place. The next UpdateStartScreen takes it down, and no new
    // engine exists yet after that one call.
    ASSERT_TRUE(m_Control->InitGame(CZQStringW(kBundledMap.c_str())));
    EXPECT_NE(m_Control->m_Flags & 0x10, 0);
    EXPECT_EQ(m_Control->m_GameEngine, first);
    m_Control->UpdateStartScreen();
    EXPECT_EQ(m_Control->m_GameEngine, nullptr);
    // The level requested with the end survives the shut-down.
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString() == CZQStringW(kBundledMap.c_str()));
}

TEST_F(InitGameTest, APeersLevelTextMayNotLeaveTheGameFolder)
{
    // Refused are a ".." that forms a whole path step, a leading separator and a drive letter,
    // with either kind of slash. Two dots inside a name, as in "a..b.www", are no step upwards and
    // pass, and so does a random map text, which is not a path.
    const struct {
        const char16_t* m_Level;
        bool m_Safe;
    } cases[] = {
        {u"../x.www", false},
        {u"data/../../x.www", false},
        {u"/maps/x.www", false},
        {u"\\maps\\x.www", false},
        {u"C:\\maps\\x.www", false},
        {u"data\\..\\x.www", false},
        {u"RandomMap(1,2,3,4,5,6,7,8,9)", true},
        {u"data/maps/FirstIsles.www", true},
        {u"data/maps/a..b.www", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainControl::IsSafeLevelString(CZQStringW(c.m_Level)), c.m_Safe)
            << Platform::Utf16ToUtf8(c.m_Level);

    // A start from the host that names a file outside the game folder
    // starts nothing and says so.
    CGameCreateParameters params;
    params.ParseRandomMapString(CZQStringW(u"../x.www"));
    std::vector<int32> payload;
    params.ToIntVector(payload);
    // The record is the command, the number of payload values, then the payload itself, so n
    // values make a record of n + 2.
    std::vector<int32> record {GAMECMD_START_NETWORK_GAME, static_cast<int32>(payload.size())};
    record.insert(record.end(), payload.begin(), payload.end());
    m_Control->m_LastPopupTextId = 0;
    m_Control->HandleCommand(record.data(), 0);
    EXPECT_EQ(m_Control->m_LastPopupTextId, 0) << "the failure waits for the sync point";
    // HandleCommand only takes the request in; the level text is turned down here, which is why
    // the popup id is checked once before this call and again after it.
    m_Control->RunRequestedGameStarts();
    ExpectFailurePath("outside the game folder");
}
