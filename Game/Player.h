#pragma once
// One player slot of the running game. The game engine holds exactly 30 of
// them (ids 0 to 29) and every per-player rule of the game reads its state
// here: identity, the three resource counters, the diplomacy towards every
// other slot, counters, statistics and the per-player managers it owns.
//
// Why it is built this way:
// - Every per-player table is a fixed array of 30 indexed by the other
//   player's id; every operation checks the id and answers a fixed value
//   (War, -1, 0, false) outside 0..29, so a savegame or a script can never
//   reach outside the tables.
// - Maps and sets are ordered, so walks and saved forms are the same on
//   every machine of a lock-step game.
// - Effects that only concern the local player (offer messages, sounds, the
//   honour sequences, the profile's statistics) are view state: they never
//   feed a decision of the simulation.
// - The savegame form is one member list for both directions and both
//   encodings; its order and names are part of the file format.

#include "Game/DiplomacyBehaviour.h"
#include "Game/GameStats.h"
#include "Game/SelectionGroupManager.h"
#include "Game/Talents/TalentManager.h"
#include "Game/TradeRouteManager.h"
#include "Game/UpgradeList.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CGameEngine;
class CInOut;
class CThirdPartyData;
class CKIProfile;
class CHandle;
class CPropertyProduction;
class CIsland;
class CCataclysmObjects;
class CProfileDataContainer;
class CQuestInstance;
class CWorldManager;

// Treaty values between two players.
enum ETreaty : int32 {
    TREATY_NONE = 0,
    TREATY_WAR = 1,
    TREATY_PEACETREATY = 2,
    TREATY_PEACEPACT = 3,
    TREATY_TRADETREATY = 4,
    TREATY_TRADEPACT = 5,
    TREATY_ALLIANCETREATY = 6,
    TREATY_ALLIANCEPACT = 7,
};

// Player action times (the PlayerAction names).
enum EPlayerAction : int32 {
    PLAYERACTION_MOVEDSHIP = 0,
    PLAYERACTION_ISLANDDISCOVERED = 1,
    PLAYERACTION_GOTHONOUR = 5,
    PLAYERACTION_UPGRADERIGHTSEXHAUSTED = 7,
    PLAYERACTION_BOUGHTACHIEVEMENT = 9,
    PLAYERACTION_USEDPATROL = 11,
    PLAYERACTION_USEDESCORT = 12,
    PLAYERACTION_ITEMGOT = 13,
    PLAYERACTION_BOUGHTTOOLS = 14,
    PLAYERACTION_HONOURSPEND = 16,
    PLAYERACTION_TURNEDOFFAUTOMATICUPGRADE = 17,
    PLAYERACTION_ORIENTDISCOVERED = 18,
    PLAYERACTION_INFOBAREDITED = 19,
    PLAYERACTION_COUNT = 21,
};

// Player counters (the PlayerCounter names, 41 values).
enum EPlayerCounter : int32 {
    PLAYERCOUNTER_BURNINGHOUSES = 0,
    PLAYERCOUNTER_INFECTEDHOUSES = 1,
    PLAYERCOUNTER_TRANSPORTROUTES = 4,
    PLAYERCOUNTER_SOLVEDQUESTS = 5,
    PLAYERCOUNTER_GOLD = 8,
    PLAYERCOUNTER_HONOUR = 9,
    PLAYERCOUNTER_BEGGARSKICKED = 11,
    PLAYERCOUNTER_FREEUPGRADERIGHTS = 13,
    PLAYERCOUNTER_DISCOVEREDISLANDS = 14,
    PLAYERCOUNTER_OTHERLIVINGPLAYERS = 15,
    PLAYERCOUNTER_NONALLIEDPLAYERS = 16,
    PLAYERCOUNTER_COLONIZEDISLANDS = 17,
    PLAYERCOUNTER_SHIPS = 18,
    PLAYERCOUNTER_TROOPS = 19,
    PLAYERCOUNTER_BALANCE = 22,
    PLAYERCOUNTER_TITLES = 23,
    PLAYERCOUNTER_MEDALS = 24,
    PLAYERCOUNTER_REWARDACHIEVEMENTS = 25,
    PLAYERCOUNTER_RESIDENTS = 26,
    PLAYERCOUNTER_AMBASSADORS = 27,
    PLAYERCOUNTER_NOBLEMAN = 28,
    PLAYERCOUNTER_SOLVEDEMPERORQUESTS = 29,
    PLAYERCOUNTER_SOLVEDSULTANQUESTS = 30,
    PLAYERCOUNTER_SOLVEDMETROPOLISQUESTS = 31,
    PLAYERCOUNTER_PRESTIGELEVEL = 32,
    PLAYERCOUNTER_PRESTIGE = 33,
    PLAYERCOUNTER_WARSHIPS = 34,
    PLAYERCOUNTER_ENEMIES = 36,
    PLAYERCOUNTER_GLOBALENEMYCOUNT = 37,
    PLAYERCOUNTER_MILITARYPOINTS = 38,
    PLAYERCOUNTER_MILITARYPOINTSLEFT = 39,
    PLAYERCOUNTER_ALLFLAGSHIPS = 40,
    PLAYERCOUNTER_COUNT = 41,
};

// Player types (the profiles' "PlayerType" names).
enum EPlayerType : int32 {
    PLAYERTYPE_EMPTY = 0,
    PLAYERTYPE_HUMAN = 1,
    PLAYERTYPE_COMPUTER = 2,
    PLAYERTYPE_HARBOUR = 3,
    PLAYERTYPE_NEUTRAL = 4,
    PLAYERTYPE_DISCONNECTED = 5,
};

// The title count, last title and price of the next one (GetUnlockedLevelInfo).
struct SUnlockedLevelInfo {
    int32 m_Count = -1;
    int32 m_LastGUID = 0;
    int32 m_NextPrice = 0;
};

class CPlayer
{
public:
    static constexpr int32 kPlayerCount = 30;
    // The map players 0..7 have houses, disasters and cataclysms.
    static constexpr int32 kMapPlayerCount = 8;
    // Bits of the game's "Disasters" switches.
    static constexpr int32 kDisasterFireBit = 0;
    static constexpr int32 kDisasterPlagueBit = 1;
    static constexpr int32 kResourceCount = 3;
    static constexpr int32 kIntermediateLevelCount = 108;
    static constexpr int32 kMissionCount = 17;
    // +-999,999,999 whole units in 22.10.
    static constexpr int64 kResourceLimit = 999999999LL * 1024;

    CPlayer(CGameEngine* gameEngine, int32 playerID);
    virtual ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // Resets the player to its state before a game is set up (game end 0).
    void ReInit();

    // --- Identity and profile ------------------------------------------------

    // Activation and deactivation (see the .cpp); nothing when unchanged.
    void SetActive(bool active);
    bool IsActive() const { return m_IsPlayerActive; }
    // The player's step of a world tick: the talent trees every tick; once
    // per game second the party logic, the AI and (players 0..7) the house
    // damage and infection checks and the running cataclysms.
    void Update();
    // The periodic damage check that sets one house smoking, and the
    // periodic infection check that infects one house.
    void CheckHouseDamage();
    void CheckHouseInfection();
    // Whether the house whose fire (or infection) timer ran out starts a cataclysm.
    void CheckFireCataclysm(CHandle* house);
    void CheckPlagueCataclysm(CHandle* house);
    void StartFireCataclysm(CHandle* house);
    void StartPlagueCataclysm(CHandle* house);
    // Some running cataclysm has tried the house.
    bool IsHouseInCataclysm(int32 hid) const;
    // Plague off for good; every infected house of the player is healed.
    void DisablePlague();
    // The percentage by which a used plague-protecting party building lowers
    // the plague cataclysm chance (0 without one).
    int32 GetPlagueProtection() const;
    // Starts the quest an item names when the player receives it.
    void UseItemStartsQuest(int32 itemGuid);

    // --- Objects, effects and goals -----------------------------------------

    void AddTroop(int32 hid);
    void RemoveTroop(int32 hid, int32 islandId);
    // Each HID once.
    void AddTower(int32 hid);
    void AddFort(int32 hid);
    void RemoveTower(int32 hid);
    void RemoveFort(int32 hid);
    // The fleet strength follows the ships' "SeaStrength".
    void AddShip(int32 hid);
    // Removes every entry of the HID.
    void RemoveShip(int32 hid);
    int32 CountFreeShips() const;
    void PassShipToAI(CHandle* object, int32 task);
    int32 GetAIShipState(int32 hid) const;
    void RefreshAI();
    // This player, then every active player whose status with it is above TradePact.
    template <typename Visit>
    void ForEachAllyAndSelf(Visit&& visit)
    {
        visit(this);
        for (int32 id = 0; id < kPlayerCount; ++id)
            if (CPlayer* other = OtherPlayer(id); other && other != this && other->IsActive() &&
                                                  GetTreatyStatus(id) > TREATY_TRADEPACT)
                visit(other);
    }
    void GetShips(std::vector<int32>& hids) const { hids.insert(hids.end(), m_Ships.begin(), m_Ships.end()); }
    void AddGUIDEffect(const CObjectEffect& effect, const std::vector<int32>& guids, int32 value);
    void RemoveGUIDEffect(const CObjectEffect& effect, const std::vector<int32>& guids, int32 value);
    CUpgradeList* GetGUIDUpgrades(int32 guid) const;
    void AddGlobalEffect(const CObjectEffect& effect);
    void RemoveGlobalEffect(const CObjectEffect& effect);
    // Marks every goal of that kind whose amount is at most the amount; true when one was new.
    bool UpdateIntermediateLevels(int32 kind, int32 amount);
    bool IsIntermediateLevelReached(int32 goal) const;
    bool HasIntermediateLevel(int32 goal) const { return IsIntermediateLevelReached(goal); }
    void SetIntermediateLevel(bool reached, int32 goal);
    // The goal's (level, count) against the player's residents on the island.
    bool MeetsResidentRequirement(int32 goal, const CIsland* island, int32 player) const;
    void NoteCityStatus(int32 status);

    // --- Diplomatic actions (this player acts on the target) -------------------

    bool Ingratiate(int32 target, int32 probability, int32 successModifier, int32 failureModifier);
    bool Intimidate(int32 target, int32 probability, int32 successModifier, int32 failureModifier);
    // The percentage 0..100 that this player takes other's tribute offer (1)
    // or pays other's demand (0) of the level 0..2: this player's chance for
    // the action towards other scaled by the balancing's level factor; 0 for
    // a level outside 0..2.
    int32 GetTributeSuccessChance(int32 other, int32 offer, int32 level) const;
    bool Denigrate(int32 target, int32 probability, int32 successModifier, int32 failureModifier);
    int32 GetDiplomacyChance(int32 action, int32 player, int32 level) const;
    int32 GetDiplomacyBaseChance(int32 action, int32 player, int32 level) const;
    int32 GetDiplomacyActionFactor(int32 /*action*/, int32 /*player*/) const { return 100; }
    int32 GetDiplomacyCooldownLeft(int32 action, int32 player) const;
    bool IsDiplomacyActionReady(int32 action, int32 player) const;

    // --- Third party forwarding (-1: no third party data, or no answer) -------

    // Nothing (-1) unless the player is active and its third party trigger is enabled.
    int32 HandlePlayerAction(int32 type, int32 acting, int32 other, int32 third, const std::vector<int32>& yes,
                             const std::vector<int32>& no, int32 amount, const std::vector<int32>& extra,
                             int32 islandID, int32 hid);
    int32 HandleQuestAction(int32 player, int32 type, int32 questOwner, int32 questID, const std::vector<int32>& yes,
                            const std::vector<int32>& no);
    int32 HandleTreatyAction(int32 type, int32 acting, int32 other, int32 treaty, int32 third, int32 amount,
                             const std::vector<int32>& yes, const std::vector<int32>& no, int32 profileGUID);
    // Type 1 gets its own third party data, other types lose it.
    void SetType(int32 type);
    void EnsureOwnThirdPartyData();
    // Takes identity, relations and reputations from the AI profile.
    void SetProfile(int32 profileGUID);
    // The AI profile of m_KIProfile, else for type 1 that of m_ProfileGUID.
    CProfileDataContainer* GetProfileData() const;
    // Own third party data, else that of m_KIProfile, else null.
    CThirdPartyData* GetThirdPartyData() const;
    // A third party of the kind (its nation) works for this player with its
    // production on (kind 10: the inventor).
    bool IsThirdPartyBoostActive(int32 kind) const;
    void SetColor(uint32 argb);
    // An empty text never replaces a name.
    void SetName(const CZQStringW& name);
    CZQStringW GetDescriptionText() const;
    // The texture is that of the first coat of arms with the GUID.
    void SetSymbol(int32 symbolGUID);
    // Both clamped to 1..5.
    void SetMorale(int32 minMorale, int32 maxMorale);
    void NoteAttack(int32 attackerHID);
    void SetUsingPlayer(int32 player);
    bool IsAttackable() const;
    // Type 4 and a nation other than 15, 16 and 17.
    bool IsPlainNeutral() const;
    bool IsNativeParty() const { return IsPlainNeutral(); }
    int32 GetWaresTraded(int32 player) const;
    int32 AddWaresTraded(int32 player, int32 amount);
    void AddTriggerPair(int32 a, int32 b) { m_TriggerPairs.insert({a, b}); }
    void RemoveTriggerPair(int32 a, int32 b) { m_TriggerPairs.erase({a, b}); }
    bool HasTriggerPair(int32 a, int32 b) const { return m_TriggerPairs.count({a, b}) != 0; }
    void AddUsedItem(int32 guid) { m_UsedItems.insert(guid); }
    // The productivity of the special object of the first active party of
    // the nation (e.g. 10, the inventor) when this player uses that party;
    // 0 when none.
    int32 GetNationProductivity(int32 nation) const;
    // A running cataclysm of the kind (1 fire, 2 plague) is on the island.
    bool HasCataclysmOnIsland(int32 kind, int32 islandId) const;
    // Whether this player refuses the ware from the player (trades of it end
    // with nothing moved).
    bool IsWareRefused(int32 player, int32 ware) const { return m_RefusedWares.count({player, ware}) != 0; }
    // The menus' name: the ware is on this player's list of wares blocked for the partner.
    bool IsWareBlocked(int32 partner, int32 ware) const { return IsWareRefused(partner, ware); }
    void SetWareRefused(int32 player, int32 ware, bool refused)
    {
        if (refused)
            m_RefusedWares.insert({player, ware});
        else
            m_RefusedWares.erase({player, ware});
    }
    bool HasUsedGUID(int32 guid) const { return m_UsedGUIDs.count(guid) != 0; }
    bool HasBuiltGUID(int32 guid) const { return HasUsedGUID(guid); }

    // Savegame form; always true.
    bool Serialize(CInOut& ar);
    // Appends the debug lines.
    void WriteDebugInfo(std::vector<CZQString>& lines) const;

    // Rewrites this player's word of the alliance masks.
    void UpdateAllianceMask();
    void UpdateAllyMasks() { UpdateAllianceMask(); }
    // Bit p and the allies of player p (0..31); 0 outside.
    static uint32 GetAllianceMask(int32 player);

    // --- Resources (0 gold, 1 honour, 2 prestige) -----------------------------

    // Whole units (arithmetic shift, so -1 raw gives -1); 0 for other indices.
    int64 GetResource(int32 index) const;
    // Stores the raw 22.10 value clamped to the limit.
    void SetResourceRaw(int32 index, int64 raw);
    void SetResource(int32 index, int64 whole);
    // Saturating addition; additions to prestige buy titles.
    void AddResourceRaw(int32 index, int64 raw);
    void AddResource(int32 index, int64 whole);
    // Honour a human player gained: every computer player whose AI profile
    // has honour-usage data gains its share (percent, truncated). Human
    // receivers are left out, or two of them would pass it back and forth.
    void ShareHonourGain(int64 amount);
    SUnlockedLevelInfo GetUnlockedLevelInfo() const;
    // The price of a title, or -1 when it has no asset or build cost group.
    int32 GetTitlePrice(int32 guid) const;
    void AddHonorAchievement(int32 guid) { HonorAchievementGUIDs.push_back(guid); }

    // --- Treaties and diplomacy ----------------------------------------------

    // War outside 0..29.
    int32 GetTreatyStatus(int32 other) const;
    bool HasTreatyWith(int32 other) const { return GetTreatyStatus(other) > TREATY_WAR; }
    bool HasTradeTreatyWith(int32 other) const { return GetTreatyStatus(other) > TREATY_PEACEPACT; }
    bool HasAllianceWith(int32 other) const { return GetTreatyStatus(other) > TREATY_TRADEPACT; }
    bool IsPact(int32 other) const;
    // PeacePact, TradePact or AlliancePact towards 0..29.
    bool HasPactWith(int32 other) const;
    // Sets this player's side only; a pact with duration 0 gets the default.
    void SetTreatyStatus(int32 other, int32 status, bool adjustReputation = false, int32 duration = 0);
    bool HasTreatyEnded(int32 other) const;
    int32 GetTreatyDuration(int32 other) const;
    void StartIceAge(int32 other);
    bool IsInIceAge(int32 other) const;
    void StartCallForHelp(int32 other);
    bool IsCallForHelpActive(int32 other) const;
    bool IsCallingForHelp(int32 other) const { return IsCallForHelpActive(other); }
    void SetTreatyOffer(int32 other, int32 treaty, int32 messageID);
    void SetTributeOrder(int32 other, int32 amount, int32 messageID);
    void ClearTreatyOffer(int32 other);
    // The treaty other offered (or, below the current one, demands payment
    // for keeping) and not yet answered, -1 none; the gold tied to it or the
    // tribute other ordered.
    int32 GetTreatyOffer(int32 other) const;
    int32 GetTributeOrder(int32 other) const;
    void SetDemandedAssistance(int32 other, int32 enemy);
    void NoteTributePaid(int32 amount, int32 other);
    // Whether m_DemandedAssistancePlayer of other records player.
    bool IsDemandedAssistancePlayer(int32 other, int32 player) const;
    int32 GetRelation(int32 other) const;
    bool IsFriendOf(int32 other) const;
    bool IsEnemyOf(int32 other) const;
    bool IsRivalOf(int32 other) const { return IsEnemyOf(other); }
    int32 CountEnemies(bool occidentOnly) const;
    int32 CountAlliesInFirstEight() const;
    bool HasForeignTroopsOnIsland(int32 other) const;
    // The price percentage asked from the partner for a ware 0..67 or an item.
    int32 GetTradePricePercent(int32 partner, int32 key, bool buying) const;

    // --- Reputation (scaled by 100) -------------------------------------------

    // -1 without m_KIProfile or outside 0..29.
    int32 GetReputation(int32 other) const;
    int32 GetReputationLevel(int32 other) const;
    static int32 GetReputationLimit(const CProfileDataContainer* profile, int32 level);
    void ChangeReputation(int32 other, int32 delta);
    void SetReputation(int32 value, int32 other);
    // A rise lands on the lower limit of the level; a fall lands on T(level),
    // which GetReputationLevel reads as one level higher.
    void SetReputationToLevel(int32 other, int32 level);
    void ResetReputation(int32 other);

    // --- Met players ------------------------------------------------------------

    bool HasFoundPlayer(int32 other) const;
    // Meeting and forgetting are mutual.
    void SetFoundPlayer(int32 other, const CFixedVector3& position, bool found);
    bool HasMetNation(int32 nation) const;

    // --- Counters, actions and statistics ---------------------------------------

    void NoteActionUsed(int32 action);
    // -1 when never used.
    int32 GetFirstActionTime(int32 action) const;
    // A stored entry wins over the worked-out value.
    int32 GetPlayerCounter(int32 counter) const;
    void AddPlayerCounter(int32 counter, int32 delta);
    void AddStatistic(int32 type, int32 subId, int64 value);
    void AddStatistic64(int32 type, int64 value) { AddStatistic(type, 0, value); }
    void SetStatisticMin(int32 type, int32 subId, int64 value);
    void SetStatisticMax(int32 type, int32 subId, int64 value);
    void CountStatistic(int32 subId, int32 type, int64 value);
    void NoteQuestStarted(const CQuestInstance* quest);
    void NoteQuestSolved(const CQuestInstance* quest);
    void CountStartedMission(const CQuestInstance* quest) { NoteQuestStarted(quest); }
    void CountSolvedQuest(const CQuestInstance* quest) { NoteQuestSolved(quest); }

    // --- Members (declaration order of the player's table) ---------------------

    std::vector<int32> m_Troops;
    std::vector<int32> m_Ships;
    std::vector<int32> m_Towers;
    std::vector<int32> m_Forts;
    CKIProfile* m_KIProfile = nullptr;
    std::vector<CCataclysmObjects*> m_CurrentCataclysms;
    BYTE m_WasKontorActivatedByPlayer[kPlayerCount] = {};
    CZQStringW m_Name;
    int32 m_Handicap = 0;
    // ARGB.
    uint32 m_Color = 0xFFFFFFFF;
    int32 m_Team = 0;
    bool m_IsPlayerActive = false;
    // 22.10 fixed point: 0 gold, 1 honour, 2 prestige.
    int64 m_Resource[kResourceCount] = {};
    int32 m_PlayerID = -1;
    int32 m_Type = PLAYERTYPE_EMPTY;
    int32 m_NationID = 0;
    // The player whose id replaces this one as payer and audience, and the
    // player this one works for; -1 none.
    // TODO: searched m_AliasPlayerID, m_EmployerPlayerID and "contract": the contracts that would
    // set them are described by no rule (they are only read, for the payer and the nearest own
    // base), so no player has either.
    int32 m_AliasPlayerID = -1;
    int32 m_EmployerPlayerID = -1;
    CSelectionGroupManager* m_selectionGroupManager = nullptr;
    // 3 not taking part, 0 playing, 1 lost, 2 won; the game engine's.
    int32 m_GameEndStatus = 3;
    int32 m_ChatMask = 0;
    int32 m_TreatyStatus[kPlayerCount];
    int32 m_Reputation[kPlayerCount];
    BYTE m_FoundPlayer[kPlayerCount];
    int32 m_OfferTreaty[kPlayerCount];
    // Local player's entries only: view state.
    int32 m_OfferID[kPlayerCount];
    int32 m_TributeOrder[kPlayerCount] = {};
    int32 m_symbolGUID = 0;
    CZQString m_symbolTextureFileName;
    int32 m_minMorale = 1;
    int32 m_maxMorale = 5;
    int32 m_ProfileNameText = -1;
    int32 m_ProfileDescriptionText = 0;
    CZQStringW m_Description;
    int32 m_IceAgeStopTime[kPlayerCount] = {};
    CThirdPartyData* m_OwnThirdPartyData = nullptr;
    int32 m_LastAttackTime = 0;
    bool m_ReputationEnabled = true;
    int32 m_TributePaidCount[kPlayerCount] = {};
    int32 m_DemandedAssistancePlayer[kPlayerCount] = {};
    int32 m_TributeOrderCount[kPlayerCount] = {};
    int32 m_CallForHelpEndTime[kPlayerCount] = {};
    int32 m_TreatyEndTime[kPlayerCount] = {};
    int32 m_LastWarTime = 0;
    int32 m_endOfLastWarTime = 0;
    int32 m_KontorCount = 0;
    int32 m_LastAttackingPlayer = -1;
    int32 m_LastAttackedHID = 0;
    int32 m_KillCount = 0;
    bool m_ThirdPartyTriggerEnabled = true;
    int32 m_DiplomacyDetected[kPlayerCount] = {};
    // Relation values towards each player, 0 none set (the profiles decide).
    int32 m_Relations[kPlayerCount] = {};
    int32 m_ReputationMin = 0;
    int32 m_ReputationMax = 10000;
    int32 m_ProfileGUID = 0;
    BYTE m_IntermediateLevels[kIntermediateLevelCount] = {1};
    int32 m_WaresTraded[kPlayerCount] = {};
    std::map<int32, std::unique_ptr<CUpgradeList>> m_GlobalGUIDUpgrades;
    std::set<int32> m_UsedItems;
    std::set<int32> m_UsedGUIDs;
    CUpgradeList m_GlobalUpgrades;
    CTradeRouteManager m_tradeRouteManager;
    CTalentManager m_TalentManager;
    int32 m_DiplomacySuccessBonus = 0;
    int32 m_CheckDamageIntervalTime = 0;
    int32 m_CheckFireCataclysmLastTime = 0;
    int32 m_CheckInfectionIntervallTime = 0;
    int32 m_CheckPlagueCataclysmLastTime = 0;
    int32 m_CurrentTreatyStartTime[kPlayerCount] = {};
    int32 m_UsingPlayer = -1;
    // Pairs of the trigger actions; not saved.
    std::set<std::pair<int32, int32>> m_TriggerPairs;
    // (player, ware) pairs this player refuses to take. No rule of the game
    // adds a pair, so no trade is refused; not saved.
    std::set<std::pair<int32, int32>> m_RefusedWares;
    CDiplomacyBehaviour m_DiplomacyBehaviour;
    int32 m_highestCityStatusEver = 1;
    std::map<int32, int32> m_FirstTimeActionUsed;
    std::map<int32, int32> m_LastTimeActionUsed;
    std::map<int32, int32> m_PlayerCounter;
    CGameStats GameStats;
    int32 m_FleetStrength = 0;
    bool m_PlagueEnabled = true;
    bool m_FireEnabled = true;
    std::vector<int32> HonorAchievementGUIDs;
    int32 m_lastTradeIslandID = -1;
    int32 m_SolvedQuestsByPlayer[kPlayerCount] = {};
    int32 m_StartedQuestMissions[kMissionCount] = {};
    int32 m_SolvedQuestMissions[kMissionCount] = {};

    // The costs the player reserves while placing objects (island commands
    // 0x60000004 and 0x60000005), whole units, 0 stored as -1; not saved.
    int32 m_ReservedMoney = 0;
    int32 m_ReservedHonor = 0;

private:
    // Ingratiate and Intimidate: one draw against the target's chance, then the reputation change.
    bool TryReputationAction(int32 target, int32 probability, int32 successModifier, int32 failureModifier,
                             bool intimidate);
    // Game time, local player, players and world of the owning game engine;
    // neutral answers without one.
    int32 Now() const;
    bool IsLocalPlayer() const;
    CPlayer* OtherPlayer(int32 id) const;
    CWorldManager* World() const;
    // The effective difficulty of the running game.
    int32 GetStatisticDifficulty() const;
    // Prestige titles bought after an addition to counter 2.
    void BuyPrestigeTitles(int64 oldWhole, int64 added);
    bool HoldsTitle(int32 guid) const;
    void SendPlayerAction(int32 action, int32 from, int32 to) const;
    // Whether the treaty towards an active nation-0 player is in the profile's
    // friendly (or hostile) mask for that player's profile.
    bool TreatyInMask(int32 other, bool friendly) const;
    // Tells the third party diplomacy that the reputation level towards other changed.
    void NotifyReputationChanged(int32 other);
    void SerializeCataclysms(CInOut& ar);
    // The production part of the special object of the first active party
    // of the nation when this player uses that party; null when none.
    CPropertyProduction* FindUsedPartyProduction(int32 nation) const;
    // A cataclysm message for the local player's queue (display kind 3).
    void QueueCataclysmMessage(int32 text, int32 islandId, int32 hid) const;
    void SerializeTreatyStatus(CInOut& ar);

    CGameEngine* m_GameEngine;
};
