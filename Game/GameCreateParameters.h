#pragma once
// The description of one game before it starts and while it runs: the map
// (a level file or a random map), the world, island and start settings, the
// disasters and victory conditions, the difficulty derived from them, the
// players and this machine's network role. One global instance holds the
// next or running game; the menus and the lobby edit it, savegames store it,
// a level fills its players and the network host sends it to every
// participant. Further instances are working copies.
//
// The setters keep the settings consistent (two exclusive pairs, the
// victory conditions re-validated after every change that affects them), so
// a game that passes CheckSettings always starts with exactly one of a
// warehouse and ships.
//
// The set-up's random values (seeds, the random choice of AI profiles, a
// game id) come from the C run-time generator on purpose: they are prepared
// on one machine before the parameters travel and are no simulation state.

#include "Game/ZQUFileList.h"
#include "engine/base/ZQString.h"
#include "online/PlayerProfiles.h"
#include "platform/PlatformTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class CInOut;
struct SBalancingEndlessGamePreset;

// One player of the game to start.
class CPlayerInfo
{
public:
    // The ten integers an entry with an empty name carries in the network form.
    static constexpr int32 kNetFieldCount = 10;

    CPlayerInfo() = default;
    // An entry made from values is never ready and has no network slot yet.
    CPlayerInfo(int32 playerId, int32 type, int32 profile, const CZQStringW& name, int32 team, uint32 color,
                int32 symbolGUID, int32 startOption);

    // The savegame item: every field but the network slot and the ready flag.
    bool Serialize(CInOut& ar);
    // The entry in the network form: M, then the fields (the name as its
    // length and UTF-16 code units).
    void ToIntVector(std::vector<int32>& out) const;
    // Reads one entry at pos; false (entry and pos unchanged) when it is cut
    // or its M does not match its fields.
    bool FromIntVector(const std::vector<int32>& in, size_t& pos);
    // The entry's dump lines, each ended by a line break.
    void WriteText(CZQStringW& out) const;

    int32 m_PlayerId = -1;
    // 0 none, 1 human, 2 computer.
    int32 m_Type = 0;
    // The portrait of a human, the AI profile of a computer player.
    int32 m_Profile = 0;
    CZQStringW m_Name;
    int32 m_Team = 0;
    // 0xAARRGGBB.
    uint32 m_Color = 0xffffff;
    // Local state of the lobby, never stored.
    int32 m_NetComID = -2;
    int32 m_IsReady = 0;
    int32 m_SymbolGUID = 0;
    // 0 "Default" ... 7 "StartWithWarehouseMaximum".
    int32 m_StartOption = 0;
};

class CGameCreateParameters
{
public:
    // The 13 victory conditions in their stored order.
    enum EVictoryCondition : int32 {
        VC_SURVIVOR,
        VC_ALLIANCE_WITH_ALL_CSPS,
        VC_ALL_HONOUR_UNLOCKS,
        VC_MONUMENT_BUILT,
        VC_GOLD_EARNED,
        VC_INHABITANTS,
        VC_QUESTS_FINISHED,
        VC_SHIPS_DESTROYED,
        VC_ENVOYS,
        VC_NOBLEMAN,
        VC_EMPEROR_QUESTS_FINISHED,
        VC_SULTAN_QUESTS_FINISHED,
        VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED,
        VC_COUNT
    };
    // Disaster bits.
    enum EDisaster : int32 { DISASTER_FIRE, DISASTER_PLAGUE, DISASTER_TORNADO, DISASTER_SANDSTORM, DISASTER_THUNDERSTORM,
                             DISASTER_COUNT };
    static constexpr int32 kTreatyCount = 3;
    static constexpr int32 kBuildCounterSize = 7;
    static constexpr int32 kDifficultyPointCount = 72;
    // The game type of a campaign mission and of a game on a user map.
    static constexpr int32 kGameTypeCampaign = 4;
    static constexpr int32 kGameTypeUserMap = 6;
    // The game type of a game set up from one of the endless-game presets.
    static constexpr int32 kGameTypePreset = 5;

    // The option names of one setting, as the dump and the balancing use them.
    struct SOptionNames {
        const char* const* m_Names;
        int32 m_Count;
        // The name, or the value as a number outside the list.
        CZQString NameOf(int32 value) const;
    };
    static const SOptionNames& CorsairStrengthNames();
    static const SOptionNames& WorldSizeNames();
    static const SOptionNames& IslandSizeNames();
    static const SOptionNames& AmountNames(); // Fertilities and Resources
    static const SOptionNames& IslandDifficultyNames();
    static const SOptionNames& NeutralBuildingAmountNames();
    static const SOptionNames& DemolitionReturnNames();
    static const SOptionNames& QuestFrequencyNames();
    static const SOptionNames& DisasterNames();
    static const SOptionNames& StartWithWarehouseNames();
    static const SOptionNames& StartShipsNames();
    static const SOptionNames& StartCreditNames();
    static const SOptionNames& StartHonourNames();
    static const SOptionNames& StartItemsNames();
    static const SOptionNames& InitialPeaceTreatyNames();
    static const SOptionNames& TreatyNames();
    static const SOptionNames& VictoryConditionNames(int32 condition);
    // The element name of a victory condition ("VCSurvivor" ...).
    static const char* VictoryConditionKey(int32 condition);

    CGameCreateParameters();

    // Every field to its default; the level's names, the unlocked GUIDs,
    // the initial profile and online id and the user-map list are kept.
    void Reset();
    void StoreCurrentBuildCounter();
    // Major version 1 and minor version at most 3.
    bool IsBuildCounterSupported() const;
    // Whether every user-map file the game names is here and unchanged.
    bool CheckContentFiles() const;
    // The load card's background of a game: 2 + mission (0 to 7) for a
    // campaign mission (2 for any other variation), 10 for a user-map game,
    // 1 for every other game.
    int32 GetLoadBackgroundType() const;

    // --- player list (each change re-validates the victory conditions) ---
    // Overwrites the entry of the id (not ready, no network slot) or appends.
    void SetPlayerInfo(int32 playerId, int32 type, int32 profile, const CZQStringW& name, int32 team, uint32 color,
                       int32 symbolGUID, int32 startOption);
    // The same with the values of an entry (its lobby state is not taken).
    void SetPlayerInfo(const CPlayerInfo& info);
    // Replaces the entry of the id by a copy of info (lobby state included),
    // or appends the copy.
    void StorePlayerInfo(int32 playerId, const CPlayerInfo& info);
    void RemovePlayerInfo(int32 playerId);
    void ClearPlayerInfos();
    // Copies the entry; false when no entry has the id.
    bool GetPlayerInfo(int32 playerId, CPlayerInfo& out) const;
    // Null when no entry has the id.
    const CPlayerInfo* GetPlayerInfo(int32 playerId) const;
    const std::vector<CPlayerInfo>& GetPlayerInfos() const { return m_PlayerInfos; }
    int32 CountPlayersOfType(int32 type) const;
    int32 CountHumanPlayers() const { return CountPlayersOfType(1); }
    int32 CountComputerPlayers() const { return CountPlayersOfType(2); }
    int32 CountHumanAndComputerPlayers() const { return CountHumanPlayers() + CountComputerPlayers(); }
    bool HasComputerPlayers() const { return CountComputerPlayers() > 0; }
    // The entry with player id n + 1 exists and is a computer player.
    bool IsComputerSlot(int32 n) const;

    // --- settings with rules ---
    // Treaty n (0..2) is the one with computer slot n + 1.
    int32 GetInitialTreaty(int32 n) const;
    void SetInitialTreaty(int32 n, int32 value);
    void SetCorsairStrength(int32 value);
    void SetQuestFrequency(int32 value);
    void SetStartWithWarehouse(int32 value);
    void SetStartShips(int32 value);
    void SetVCSurvivor(int32 value);
    void SetVCAllianceWithAllCSPs(int32 value);
    int32 GetVictoryCondition(int32 condition) const { return m_VictoryConditions[condition]; }
    // A plain store; the two exclusive conditions go through their setters.
    void SetVictoryCondition(int32 condition, int32 value);
    void SetDisaster(int32 bit, bool on);
    bool IsDisasterEnabled(int32 bit) const { return (m_Disasters >> bit) & 1u; }
    void SetDisasters(uint32 bits) { m_Disasters = bits; }
    // "islandDifficulty_easy", "_medium" or "_hard" (any case); true on a
    // match. The difficulty is updated in every case.
    bool SetIslandDifficultyByName(const CZQString& text);

    // Whether the set-up menu offers the option.
    bool IsVictoryConditionAvailable(int32 condition) const;
    bool IsAllianceWithAllCSPsPossible() const;
    bool IsShipsDestroyedPossible() const;

    // --- rules and derived values ---
    void ValidateVictoryConditions();
    // False at the first of the eight start rules that fails.
    bool CheckSettings() const;
    // Points and difficulty from the balancing's difficulty points.
    void UpdateDifficulty();
    // The same over a given point table (the order of the balancing block).
    void UpdateDifficulty(const int32 (&points)[kDifficultyPointCount]);
    int32 GetEffectiveDifficulty() const;
    // The points of the chosen options.
    int32 ComputeDifficultyPoints(const int32 (&points)[kDifficultyPointCount]) const;
    // The lowest (true) or highest (false) sum any choice reaches.
    static int32 GetDifficultyPointsBound(const int32 (&points)[kDifficultyPointCount], bool lowest);
    static std::pair<int32, int32> GetDifficultyPointsBounds(const int32 (&points)[kDifficultyPointCount]);
    // The first and last points of difficulty level 0, 1 or 2; -1 for others.
    static int32 GetDifficultyRangeLow(int32 level, const std::pair<int32, int32>& bounds);
    static int32 GetDifficultyRangeHigh(int32 level, const std::pair<int32, int32>& bounds);
    // The balancing's 72 points in the table order; false without balancing.
    static bool GetBalancingDifficultyPoints(int32 (&points)[kDifficultyPointCount]);
    // The 13 quest GUIDs of the victory conditions' current values.
    std::vector<int32> GetVictoryConditionQuests() const;

    // --- map, opponents and presets ---
    // The random-map string when RandomMap is set, else LevelFilename.
    CZQStringW GetRandomMapString() const;
    // Reads a random-map string into the settings it carries; any other text
    // becomes LevelFilename. RandomMap is left to the caller.
    void ParseRandomMapString(const CZQStringW& text);
    // The text starts with "RandomMap(" (any case).
    static bool IsRandomMapString(const CZQStringW& text);
    // A seed of 10000..89999 from Random32.
    void MakeRandomSeed();
    // The seed a random value gives.
    static int32 SeedFromRandom(uint32 random);
    // Puts the AI profile into computer slot n (or clears the slot for
    // profile 0) and enlarges the world until the opponents fit.
    void SetComputerOpponent(int32 profile, int32 slot, int32 startOption);
    void ApplyEndlessGamePreset(const SBalancingEndlessGamePreset& preset);
    // Player 0 from the selected profile; nothing without the profiles.
    void SetLocalPlayerFromProfile(CPlayerProfiles* profiles);
    // Gives clashing colours the first unused table colours (humans first).
    void FixPlayerColors();

    // --- the set-up pages' names of the operations above ---
    void SetComputerPlayer(int32 profile, int32 slot, int32 startOption) { SetComputerOpponent(profile, slot, startOption); }
    bool IsComputerPlayerSlot(int32 slot) const { return IsComputerSlot(slot); }
    bool CanWinByAlliance() const { return IsAllianceWithAllCSPsPossible(); }
    bool HasShipsToDestroy() const { return IsShipsDestroyedPossible(); }
    bool IsValidSetup() const { return CheckSettings(); }

    // --- bookkeeping ---
    void DisallowAchievements() { m_AchievementsAllowed = false; }
    bool AreAchievementsAllowed() const { return m_AchievementsAllowed; }
    bool ArePlayerColorsFixed() const { return m_playerColorsFixed; }
    bool IsRandomMap() const { return m_RandomMap; }
    int32 GetNetMode() const { return m_NetIsHost; }
    const CZQString& GetNetHostAddress() const { return m_NetHostAdr; }
    int32 GetNetPlayers() const { return m_NetPlayers; }
    const CZQStringW& GetLevelFilename() const { return m_LevelFilename; }

    // --- outside forms ---
    // The savegame member list (30 elements); true.
    bool Serialize(CInOut& ar);
    // Reads from "fileName|entryName"; false (instance unchanged) when the
    // entry or the archive does not open.
    bool LoadFromFile(const CZQStringW& fileName, const CZQStringW& entryName);
    // Writes this instance to "fileName|entryName" with flags | 0x4002.
    bool SaveToFile(uint32 flags, const CZQStringW& fileName, const CZQStringW& entryName);
    // The "GameData"/"PlayerInfos" block of a level into the player list.
    void ReadLevelPlayerInfos(CInOut& ar);
    // The network form.
    void ToIntVector(std::vector<int32>& out) const;
    // Reads the network form; false (instance unchanged) for a vector that
    // is cut, whose counts exceed what it holds or that has items left over.
    bool FromIntVector(const std::vector<int32>& in);
    CZQStringW ToText() const;
    // The dump and a line break, appended to out.
    void WriteText(CZQStringW& out) const;

    // --- the copies of the lobby and the command handler ---
    static void CopyFromGlobal(CGameCreateParameters& out);
    static void CopyConstruct(CGameCreateParameters& out, const CGameCreateParameters& source);
    static void Assign(CGameCreateParameters& target, const CGameCreateParameters& source);
    static void Destroy(CGameCreateParameters& record);
    static std::vector<int32> ToIntList(const CGameCreateParameters& record);
    // Default construction, then FromIntVector.
    static bool FromIntList(CGameCreateParameters& out, const std::vector<int32>& list);
    static CZQStringW ToText(const CGameCreateParameters& record);

    // Saved state unless marked.
    CZQUFileList m_ZQUFiles;
    CZQString m_NetHostAdr;
    // 0 one machine, 1 join a host, 2 host.
    int32 m_NetIsHost = 0;
    int32 m_NetPlayers = 0;
    int32 m_BuildCounter[kBuildCounterSize] = {};
    CZQStringW m_LevelName;
    CZQStringW m_LevelFilename;
    std::vector<CPlayerInfo> m_PlayerInfos;
    std::vector<int32> m_UnlockedGUIDs;
    int32 m_GameId = 0;
    bool m_KIBuildLimitation = false;
    bool m_RandomMap = false;
    int32 m_GameType = 0;
    int32 m_GameTypeVariation = 0;
    // Derived: 0 easy, 1 medium, 2 hard.
    int32 m_Difficulty = 0;
    int32 m_MissionDifficulty = 0;
    int32 m_DifficultyPoints = 0;
    bool m_EnableTraderQuests = true;
    int32 m_Seed = 0;
    int32 m_InitialPeaceTreaty = 0;
    // Always exactly three entries.
    std::vector<int32> m_InitialTreaty;
    int32 m_CorsairStrength = 0;
    int32 m_WorldSize = 1;
    int32 m_IslandSize = 1;
    int32 m_Fertilities = 1;
    int32 m_Resources = 1;
    int32 m_IslandDifficulty = 1;
    int32 m_NeutralBuildingAmount = 1;
    int32 m_DemolitionReturn = 2;
    int32 m_QuestFrequency = 1;
    uint32 m_Disasters = 0;
    int32 m_StartWithWarehouse = 0;
    int32 m_StartShips = 1;
    int32 m_StartCredit = 1;
    int32 m_StartHonour = 0;
    int32 m_StartItems = 0;
    bool m_DiscoveredMap = false;
    int32 m_VictoryConditions[VC_COUNT] = {};
    int32 m_InitialProfileID = 0;
    CZQStringW m_InitialOnlineID;
    bool m_AchievementsAllowed = true;
    bool m_playerColorsFixed = false;
};

// This program's build stamp: day, month, year, build, major and minor
// version, build again. The main control reports the same build number
// (a test keeps the two equal); the game library cannot ask it.
inline constexpr int32 kGameBuildStamp[CGameCreateParameters::kBuildCounterSize] = {18, 11, 2010, 3650, 1, 3, 3650};
// The stamp of a file older than the stamp's element.
inline constexpr int32 kOldestBuildStamp[CGameCreateParameters::kBuildCounterSize] = {23, 5, 2009, 1762, 1, 0, 1762};

extern CGameCreateParameters g_GameCreateParameters;

// The process-wide start switch that makes all players known to each other
// (the players' first contacts read it). The user-interface start sets it
// from the settings: on when "EnableUndiscovered" is off. The command line's
// "/DiscoverMap" does nothing.
inline bool s_AllPlayersKnown = false;
