#pragma once
// How the other players have treated one player with the six diplomatic
// actions, and the rules that turn that record into chances and cooldowns.
// When player A acts on player B, B's behaviour gives the chance (with A's
// upgrades), the caller rolls, and B's behaviour stores when A used it.
// Only the map's players 0..7 are recorded as actors.

#include "platform/PlatformTypes.h"

#include <array>
#include <map>
#include <utility>

class CInOut;

enum EDiplomacyAction : int32 {
    DIPLOMACYACTION_ORDERTRIBUTE = 0,
    DIPLOMACYACTION_OFFERCREDIT = 1,
    DIPLOMACYACTION_INGRATIATE = 2,
    DIPLOMACYACTION_INTIMIDATE = 3,
    DIPLOMACYACTION_DENIGRATE = 4,
    DIPLOMACYACTION_ORDERMILITARYSUPPORT = 5,
    DIPLOMACYACTION_COUNT = 6,
};

class CDiplomacyBehaviour
{
public:
    static constexpr int32 kActorCount = 8;
    using StartTimes = std::array<int32, kActorCount>;

    CDiplomacyBehaviour() = default;
    virtual ~CDiplomacyBehaviour() = default;
    // "m_PlayerID" and "m_Data"; reading fails on a key without a readable
    // action name.
    virtual bool Serialize(CInOut& ar);

    // ("SuccessPercentage", "Cooldown") of the owner's profile; (0, 0) when the
    // owner is not a player 0..29 or has no profile with a diplomacy group.
    std::pair<int32, int32> GetSettings(int32 action) const;
    // Game time of the actor's last use; 0 when none or for an actor above 7.
    int32 GetStartTime(int32 action, int32 actor) const;
    // Stores the current game time for an actor 0..7.
    void SetStartTime(int32 action, int32 actor);
    // The profile's cooldown changed by the actor's upgrades.
    int32 GetCooldown(int32 action, int32 actor) const;
    bool IsReady(int32 action, int32 actor) const;
    int32 GetRemainingCooldown(int32 action, int32 actor) const;
    // The profile's percentage changed by the actor's upgrades, at most 100.
    int32 GetBaseChance(int32 action, int32 actor) const;
    // The percentage grown back over the profile's cooldown since the last
    // use, changed by the actor's upgrades, at most 100.
    int32 GetChance(int32 action, int32 actor) const;

    std::map<int32, StartTimes> m_Data;
    int32 m_PlayerID = -1;

private:
    // The chance (chance true) or cooldown modifiers of the actor's upgrades
    // applied to value.
    static int32 ApplyUpgrades(int32 action, int32 actor, int32 value, bool chance);
};
