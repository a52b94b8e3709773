/*
 * Each event composes a "key=value" query text from the running game's globals (engine, create
 * parameters, settings, player profile, texts) and passes it with its name through one Send
 * function to the current sink. Small helpers look up the single values and fall back to an empty
 * text, or to a number such as one minute, when the engine, world, quest or text engine is absent,
 * so an event still goes out before or after a game. The sink pointer is the state kept here.
 */
#include "app/GameStatistics.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "engine/base/EnumNames.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "data/QuestDataQuest.h"
#include "gui/text/TextEngine.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "platform/WideString.h"

#include <cstdarg>
#include <cstdio>

namespace
{

constexpr const char* kPlayMode = "Solo";
constexpr const char* kContext = "Single";
// PlayingMinutes reads the sum of this statistic as milliseconds.
constexpr int32 kStatPlayingTime = 89;
// The profile statistic that tells whether the game was completed.
constexpr int32 kStatComplete = 9;
constexpr int32 kMsPerMinute = 60000;

// The program's sink: keeps nothing.
class CNullSink : public IGameStatisticsSink
{
public:
    void OnEvent(const std::string&, const std::string&) override {}
};

CNullSink s_NullSink;
// Is not null at any time: it starts at the null sink and SetSink puts that back for a null
// argument, which is why Send calls through it unchecked. The sink is not owned, so it must
// outlive its use here or be replaced first.
IGameStatisticsSink* s_Sink = &s_NullSink;

// The attribute has the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it after the declarator of a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Bounds the composed text: vsnprintf writes at most 1023 characters and the terminator, and
    // cuts off the rest.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

std::string Version()
{
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    return Platform::Utf16ToUtf8(text.GetString());
}

std::string Language()
{
    if (g_InitFile == nullptr)
        return std::string();
    // Normalised in a local copy, so the setting that Save writes back keeps its own spelling.
    CZQString code = g_InitFile->m_LanguageTAG;
    CTextEngine::NormalizeLanguageCode(code);
    return std::string(code.GetString());
}

// The world's file name without folder and last extension: "maps/North.v2.xml" gives "North.v2".
// Both slash kinds count as separators, and a name without a dot stays whole.
std::string LevelName()
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    if (!world)
        return std::string();
    const std::string path = Platform::Utf16ToUtf8(world->GetWorldFileName().GetString());
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Game type 4, the one LevelType calls "Campaign", has its difficulty in a field of its own.
int32 LevelDifficulty()
{
    const CGameCreateParameters& params = g_GameCreateParameters;
    return params.m_GameType == 4 ? params.m_MissionDifficulty : params.m_Difficulty;
}

// Counts the minute begun: 0 ms and 59999 ms give 1, 60000 ms gives 2. Without a current player
// the sum stays 0 and the result is 1.
int32 PlayingMinutes()
{
    CPlayer* player = g_GameEngine ? g_GameEngine->GetCurrentPlayer() : nullptr;
    int64 ms = 0;
    if (player)
        player->GameStats.GetSumOfTypeAll(kStatPlayingTime, ms);
    return static_cast<int32>(ms / kMsPerMinute) + 1;
}

// The quest's localised title: the text of its "QuestInfoText"; empty for an
// unknown quest or a title the texts lack.
std::string QuestTitle(int32 questId)
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    const CQuestInstance* quest = quests ? quests->FindQuestInstance(questId) : nullptr;
    const CQuestDataQuest* group = quest ? quest->GetQuestGroup() : nullptr;
    const CTextEngine* texts = CTextEngine::GetInstance();
    if (group == nullptr || texts == nullptr || group->GetQuestInfoText() <= 0)
        return std::string();
    return Platform::Utf16ToUtf8(texts->GetText(static_cast<uint32>(group->GetQuestInfoText())).GetString());
}

// The quest's category: the name of its quest type; empty for an unknown quest.
std::string QuestCategory(int32 questId)
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    const CQuestInstance* quest = quests ? quests->FindQuestInstance(questId) : nullptr;
    return quest ? QuestTypeToName(quest->GetQuestType(true)) : std::string();
}

// The part shared by the start and stop events of an objective. The callers pass the difficulty
// raised by one, so 3 is sent as OBJDIFFICULTY=2. Joined as strings, the text is not bound to the
// buffer length of Format.
std::string ObjectiveQuery(int32 questId, int32 difficultyPlusOne)
{
    const std::string type = GameStatistics::LevelType(g_GameCreateParameters.m_GameType);
    return "PLAYMODE=" + std::string(kPlayMode) + "&CONTEXT=" + kContext + "&OBJTYPE=" + QuestCategory(questId) +
           "&OBJNAME=" + QuestTitle(questId) + "&OBJDIFFICULTY=" + std::to_string(difficultyPlusOne - 1) +
           "&LVLTYPE=" + type + "&LVLNAME=" + LevelName();
}

void Send(const char* name, const std::string& query)
{
    s_Sink->OnEvent(name, query);
}

} // namespace

namespace GameStatistics
{

void SetSink(IGameStatisticsSink* sink)
{
    s_Sink = sink ? sink : &s_NullSink;
}

const char* LevelType(int32 gameType)
{
    if (gameType == 4)
        return "Campaign";
    if (gameType == 5)
        return "Preset";
    return "Custom";
}

void SendGameStart()
{
    // The temporary strings behind c_str() live until the whole call has ended, so the pointers
    // stay valid while Format reads them.
    Send("GAME_START",
         Format("PLAYMODE=%s&VERSION=%s&LANGUAGE=%s", kPlayMode, Version().c_str(), Language().c_str()));
}

void SendGameStop()
{
    // Statistic 9 of the current profile's game statistics tells whether the
    // game was completed.
    int64 completeValue = 0;
    // Without a main control, a profile list or a current profile the value stays 0 and the game
    // is sent as not complete.
    const CPlayerProfile* profile = g_MainControl != nullptr && g_MainControl->m_PlayerProfiles != nullptr
                                        ? g_MainControl->m_PlayerProfiles->GetCurrentProfile()
                                        : nullptr;
    if (profile != nullptr)
        profile->m_GameStats.GetSumOfTypeAll(kStatComplete, completeValue);
    const int32 complete = static_cast<int32>(completeValue);
    int32 islands = 0;
    // Islands are counted for a completed game only, otherwise ADVSTAT is 0. An island counts once
    // when the current player has at least one object on it: object counts of 2, 0 and 5 give 2.
    if (complete != 0 && g_GameEngine && g_GameEngine->GetWorldManager()) {
        CWorldManager* world = g_GameEngine->GetWorldManager();
        const int32 player = g_GameEngine->m_CurPlayerID;
        for (int32 id = 0; id < world->GetIslandCount(); ++id)
            if (const CIsland* island = world->GetIsland(id))
                islands += island->CountObjects(player) > 0 ? 1 : 0;
    }
    Send("GAME_STOP", Format("PLAYMODE=%s&ISCOMPLETE=%d&VERSION=%s&LANGUAGE=%s&ADVSTAT=%d", kPlayMode, complete,
                             Version().c_str(), Language().c_str(), islands));
}

void SendLevelStart(bool loadedFromSavegame)
{
    // TODO: the profile's class value and its two progress counters come
    // with the online profiles; -1 stands for unknown until then.
    Send("LEVEL_START",
         Format("CONTEXT=%s&LVLTYPE=%s&LVLNAME=%s&LVLDIFFICULTY=%d&ISLOAD=%d&CLASS=%d&PROGRESS=%d&ADVSet=%d", kContext,
                LevelType(g_GameCreateParameters.m_GameType), LevelName().c_str(), LevelDifficulty(),
                loadedFromSavegame ? 1 : 0, -1, -1, -1));
}

// value1 is sent as ADVSTAT and value2 as REASON, both unchanged. PROGRESS is the playing time in
// begun minutes.
void SendLevelStop(bool complete, int32 value1, int32 value2)
{
    Send("LEVEL_STOP",
         Format("CONTEXT=%s&LVLTYPE=%s&LVLNAME=%s&LVLDIFFICULTY=%d&ISCOMPLETE=%d&PROGRESS=%d&ADVSTAT=%d&REASON=%d",
                kContext, LevelType(g_GameCreateParameters.m_GameType), LevelName().c_str(), LevelDifficulty(),
                complete ? 1 : 0, PlayingMinutes(), value1, value2));
}

void SendPlayerDeath(int32 questId)
{
    // Only -1 gets the fixed text; any other id without a quest or title gives an empty REASON.
    const std::string reason = questId == -1 ? std::string("MainQuest lost") : QuestTitle(questId);
    Send("PLAYER_DEATH", Format("VERSION=%s&PLAYMODE=%s&CONTEXT=%s&LVLTYPE=%s&LVLNAME=%s&REASON=%s",
                                Version().c_str(), kPlayMode, kContext, LevelType(g_GameCreateParameters.m_GameType),
                                LevelName().c_str(), reason.c_str()));
}

void SendObjectiveStart(int32 questId, int32 difficultyPlusOne)
{
    Send("OBJECTIVE_START", ObjectiveQuery(questId, difficultyPlusOne));
}

// The duration is sent in begun minutes after the shared part: 150000 ms gives 150000 / 60000 + 1
// = 3.
void SendObjectiveStop(int32 questId, int32 difficultyPlusOne, int32 milliseconds)
{
    Send("OBJECTIVE_STOP", ObjectiveQuery(questId, difficultyPlusOne) +
                               "&PROGRESS=" + std::to_string(milliseconds / kMsPerMinute + 1));
}

void SendAwardUnlock(int32 textId, int32 points)
{
    const CTextEngine* texts = CTextEngine::GetInstance();
    // A text id of 0 or below, or no text engine, leaves AWDNAME empty; the event is sent all the
    // same.
    const std::string name =
        texts != nullptr && textId > 0 ? Platform::Utf16ToUtf8(texts->GetText(static_cast<uint32>(textId)).GetString())
                                       : std::string();
    Send("AWARD_UNLOCK", Format("AWDNAME=%s&PLAYMODE=%s&AWDPOINTS=%d", name.c_str(), kPlayMode, points));
}

} // namespace GameStatistics
