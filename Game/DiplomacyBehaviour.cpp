/*
 * Remembers when each actor last used a diplomatic action on the owning player and derives chances
 * and cooldowns from that. GetSettings supplies the base numbers from the owner's profile, and
 * ApplyUpgrades then changes them by the acting player's upgrades. SetStartTime starts a cooldown;
 * IsReady, GetRemainingCooldown and GetChance compare the stored time with the current game time.
 * A stored time of 0 stands for "not used", and Serialize saves and restores the table.
 */
#include "Game/DiplomacyBehaviour.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "Game/SaveShapes.h"
#include "Game/UpgradeList.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/ProfileDataDiplomacy.h"

#include <algorithm>

namespace
{
// Without a game engine the time is 0, the same value that marks an unused action.
int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }

// Guards the index into the fixed StartTimes arrays, so it must hold before a row is accessed by
// actor.
bool IsActor(int32 actor) { return actor >= 0 && actor < CDiplomacyBehaviour::kActorCount; }
} // namespace

std::pair<int32, int32> CDiplomacyBehaviour::GetSettings(int32 action) const
{
    const CPlayer* owner = g_GameEngine ? g_GameEngine->GetPlayer(m_PlayerID) : nullptr;
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataDiplomacy* diplomacy = profile ? profile->GetDiplomacy() : nullptr;
    if (!diplomacy || action < 0 || action >= DIPLOMACYACTION_COUNT)
        return {0, 0};
    const ProfileBehaviourChance& chance = diplomacy->GetDiplomacyBehaviour(action);
    return {chance.m_SuccessPercentage, chance.m_Cooldown};
}

int32 CDiplomacyBehaviour::GetStartTime(int32 action, int32 actor) const
{
    if (!IsActor(actor))
        return 0;
    const auto found = m_Data.find(action);
    return found == m_Data.end() ? 0 : found->second[actor];
}

void CDiplomacyBehaviour::SetStartTime(int32 action, int32 actor)
{
    if (!IsActor(actor))
        return;
    // try_emplace leaves an existing row alone, so the other actors' times survive; a new row
    // starts with zeros for all eight.
    auto found = m_Data.try_emplace(action, StartTimes {}).first;
    found->second[actor] = Now();
}

// The upgrades come from the actor, while the base value comes from the owner's profile. An actor
// without a player object, or an action without a case below, gets the value back unchanged.
int32 CDiplomacyBehaviour::ApplyUpgrades(int32 action, int32 actor, int32 value, bool chance)
{
    const CPlayer* player = g_GameEngine ? g_GameEngine->GetPlayer(actor) : nullptr;
    if (!player)
        return value;
    const SFeatureList features = player->m_GlobalUpgrades.GetFeatures();
    switch (action) {
    case DIPLOMACYACTION_ORDERTRIBUTE:
        return UpgradeInt(value, features, &CFeatureDataContainer::GetTributeUpgrade,
                          chance ? &CFeatureDataTributeUpgrade::GetTributeSuccessPercentage
                                 : &CFeatureDataTributeUpgrade::GetTributeCooldown);
    case DIPLOMACYACTION_INGRATIATE:
        return UpgradeInt(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                          chance ? &CFeatureDataDiplomacyUpgrade::GetIngratiateSuccessPercentage
                                 : &CFeatureDataDiplomacyUpgrade::GetIngratiateCooldown);
    case DIPLOMACYACTION_INTIMIDATE:
        return UpgradeInt(value, features, &CFeatureDataContainer::GetDiplomacyUpgrade,
                          chance ? &CFeatureDataDiplomacyUpgrade::GetIntimidateSuccessPercentage
                                 : &CFeatureDataDiplomacyUpgrade::GetIntimidateCooldown);
    default:
        return value;
    }
}

int32 CDiplomacyBehaviour::GetCooldown(int32 action, int32 actor) const
{
    return ApplyUpgrades(action, actor, GetSettings(action).second, false);
}

bool CDiplomacyBehaviour::IsReady(int32 action, int32 actor) const
{
    const int32 start = GetStartTime(action, actor);
    // The comparison is strict: with a start of 1000 and a cooldown of 500 the action is ready
    // from 1501, not at 1500.
    return start == 0 || Now() - start > GetCooldown(action, actor);
}

int32 CDiplomacyBehaviour::GetRemainingCooldown(int32 action, int32 actor) const
{
    if (IsReady(action, actor))
        return 0;
    // Not negative, because an action that is not ready has an elapsed time of at most the
    // cooldown. Start 1000, cooldown 500 and time 1200 leave 300.
    return GetStartTime(action, actor) + GetCooldown(action, actor) - Now();
}

int32 CDiplomacyBehaviour::GetBaseChance(int32 action, int32 actor) const
{
    return std::min(100, ApplyUpgrades(action, actor, GetSettings(action).first, true));
}

// Readiness uses the cooldown after upgrades, but the regrowth divides by the profile's plain
// cooldown. Once the action is ready, the full percentage applies again, whatever the regrowth had
// reached.
int32 CDiplomacyBehaviour::GetChance(int32 action, int32 actor) const
{
    const auto [percentage, cooldown] = GetSettings(action);
    int32 chance = percentage;
    const int32 start = GetStartTime(action, actor);
    // With 60 percent, a cooldown of 1000 and 250 elapsed, the chance before upgrades is 250 * 60
    // / 1000 = 15. The product is formed in 64 bits so that long times cannot overflow it, and a
    // profile cooldown of 0 gives 0 instead of a division by zero.
    if (start != 0 && !IsReady(action, actor))
        chance = cooldown != 0
                     ? static_cast<int32>(static_cast<int64>(Now() - start) * percentage / cooldown)
                     : 0;
    return std::min(100, ApplyUpgrades(action, actor, chance, true));
}

bool CDiplomacyBehaviour::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    // Each map entry is written as two sibling elements, "k" with the action's name and then "v"
    // with its eight start times.
    if (!ar.IsReading()) {
        ar.BeginElement("m_Data");
        for (auto& entry : m_Data) {
            int32 action = entry.first;
            ar.BeginElement("k");
            SaveShapes::SerializeEnumName(ar, "DiplomacyAction", DiplomacyActionTable(), action);
            ar.EndElement("k");
            ar.BeginElement("v");
            ar.SerializeFixedArrayMember("StartTime", entry.second.data(), kActorCount);
            ar.EndElement("v");
        }
        ar.EndElement("m_Data");
        return true;
    }
    // Data without this element is accepted and leaves the map as it is.
    if (!ar.HasElement("m_Data"))
        return true;
    ar.BeginElement("m_Data");
    bool ok = true;
    // Lives outside the callback because it carries the action from a "k" to the "v" after it; the
    // pairs must therefore keep that order.
    int32 action = 0;
    SaveShapes::ForEachChild(ar, [&](const CZQString& child) {
        const char* name = child.GetString();
        if (std::strcmp(name, "k") == 0) {
            ok = SaveShapes::SerializeEnumName(ar, "DiplomacyAction", DiplomacyActionTable(), action);
        } else if (std::strcmp(name, "v") == 0) {
            StartTimes times {};
            ar.SerializeFixedArrayMember("StartTime", times.data(), kActorCount);
            // Replaces the row of the same action; rows of actions that are not in the data stay
            // untouched.
            m_Data[action] = times;
        }
        return ok;
    });
    ar.EndElement("m_Data");
    return ok;
}
