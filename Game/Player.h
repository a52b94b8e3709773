#pragma once
// One player or party of the running game. The game engine holds 30 of them
// (ids 0 to 29); every per-player rule of the game reads its state here.
//
// TODO: least form for the game engine core: identity, the active flag, the
// game end state, treaties, the reputation level, the selection-group names,
// the last attack, the resource counters and the ship list. Changing the
// resources with their side effects, statistics, third party data, the AI
// profile, trade routes, talents, the selection groups' contents and the
// savegame members come with the players subsystem.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CThirdPartyData;

// The ten selection groups (fleets) of a player.
// TODO: least form: the names only; the groups' HIDs, storing, selecting and
// the default names from the "Fleet" text come with the players subsystem.
class CSelectionGroupManager
{
public:
    static constexpr int32 kGroupCount = 10;

    // Gives all ten groups their default names.
    // TODO: the default name is the "Fleet" text and the group number; until
    // the text definitions reach the players the names stay empty.
    void InitNames();
    const CZQStringW& GetGroupName(int32 group) const;

private:
    CZQStringW m_groupName[kGroupCount];
};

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

class CPlayer
{
public:
    static constexpr int32 kPlayerCount = 30;

    CPlayer(CGameEngine* gameEngine, int32 playerID);
    virtual ~CPlayer() = default;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // Resets the player to its state before a game is set up (game end 0).
    // TODO: the rest of the re-initialisation comes with the players subsystem.
    void ReInit();

    void SetActive(bool active) { m_IsPlayerActive = active; }
    bool IsActive() const { return m_IsPlayerActive; }

    // The treaty towards another player 0..29; None for other ids.
    int32 GetTreatyStatus(int32 other) const;
    void SetTreatyStatus(int32 other, int32 status);
    // TODO: the reputation level is kept as a level until the reputation
    // values and their balancing thresholds come with the players subsystem.
    int32 GetReputationLevel(int32 other) const;
    void SetReputationToLevel(int32 other, int32 level);

    // The price percentage of this trader towards the partner for a key (a
    // good 0..67 or an item), buying when the direction is set; 100 without
    // an AI trade profile.
    // TODO: players have no AI trade profile until the players subsystem
    // reads it, so every player answers 100 for now.
    int32 GetTradePricePercent(int32 partner, int32 key, bool buying) const;

    // Whole units of counter 0 gold, 1 honour or 2 prestige (the raw value
    // shifted right by 10, so -1 raw gives -1); 0 for other indices.
    int64 GetResource(int32 index) const;
    // Stores the raw 22.10 value clamped to +-999,999,999 whole units;
    // nothing for other indices.
    void SetResourceRaw(int32 index, int64 raw);

    // The player's own third party data, or null.
    // TODO: third party data comes with the third parties subsystem.
    CThirdPartyData* GetThirdPartyData() const { return nullptr; }

    int32 m_PlayerID;
    bool m_IsPlayerActive = false;
    // 1 human, 2 computer, 4 third party or neutral.
    int32 m_Type = 0;
    // 0 players, 1 Orient, 2 Okzident, 4 Corsair.
    int32 m_NationID = 0;
    int32 m_ProfileGUID = 0;
    uint32 m_Color = 0xFFFFFFFF;
    CZQStringW m_Name;
    // 0 playing, 1 lost, 2 won, 3 left.
    int32 m_GameEndStatus = 0;
    int32 m_TreatyStatus[kPlayerCount] = {};
    // The last player that attacked this one (-1 none) and the game time of it.
    int32 m_LastAttacker = -1;
    int32 m_LastAttackTime = 0;
    // A computer player still in its automatic build phase.
    bool m_IsAutomaticBuild = false;
    CSelectionGroupManager m_selectionGroupManager;
    // Resource counters in 22.10 fixed point: 0 gold, 1 honour, 2 prestige.
    int64 m_Resource[3] = {};
    // HIDs of the player's ships.
    std::vector<int32> m_Ships;

private:
    CGameEngine* m_GameEngine;
    int32 m_ReputationLevel[kPlayerCount] = {};
};
