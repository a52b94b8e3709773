/*
 * Swaps the standard flagship's GUID for a golden or silver one. ApplyFlagshipVariant returns the
 * GUID it was given whenever a condition fails, so a GUID of another kind passes through
 * unchanged. Both achievement checks run through HasGained and take the achievement's GUID from
 * the balancing.
 */
#include "Game/FlagshipVariants.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

namespace
{
constexpr int32 kOptionStartShip = 9;
constexpr int32 kChoiceSilver = 1;
constexpr int32 kChoiceGolden = 2;

const CPlayerProfile* CurrentProfile()
{
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    return profiles != nullptr ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
}

bool HasGained(int32 achievement, const CPlayerProfile* profile)
{
    return achievement != 0 && HasGainedAchievement(profile != nullptr ? profile : CurrentProfile(), achievement);
}

bool SingleHumanSession(const CGameEngine& engine)
{
    // Empty slots and other player types don't count, so a session with no human also passes.
    int32 humans = 0;
    for (int32 id = 0; id < CPlayer::kPlayerCount; ++id)
        if (const CPlayer* player = engine.GetPlayer(id); player && player->m_Type == PLAYERTYPE_HUMAN)
            ++humans;
    return humans <= 1;
}
} // namespace

bool HasGoldenShipAchievement(const CPlayerProfile* profile)
{
    return g_Balancing != nullptr && HasGained(g_Balancing->GetSpecialGUIDs()->m_GoldenShipAchievement, profile);
}

bool HasSilverShipAchievement(const CPlayerProfile* profile)
{
    return g_Balancing != nullptr && HasGained(g_Balancing->GetSpecialGUIDs()->m_SilverShipAchievement, profile);
}

int32 ApplyFlagshipVariant(int32 guid, int32 player)
{
    const SBalancingSpecialGUIDs* guids = g_Balancing != nullptr ? g_Balancing->GetSpecialGUIDs() : nullptr;
    const CGameEngine* engine = g_GameEngine;
    const CPlayer* owner = engine != nullptr ? engine->GetPlayer(player) : nullptr;
    const CPlayerProfile* profile = CurrentProfile();
    // The owner can only be non-null when the engine is, so testing the owner first makes the
    // reads of m_CurPlayerID and *engine valid.
    if (guids == nullptr || guid == 0 || guid != guids->m_FlagshipGUID || owner == nullptr ||
        owner->m_PlayerID != engine->m_CurPlayerID || profile == nullptr || !SingleHumanSession(*engine))
        return guid;
    const int32 choice = CPlayerProfiles::GetProfileOption(profile, kOptionStartShip);
    // A golden choice without its achievement or GUID does not fall back to silver, since the
    // choice fails the next test as well.
    if (choice == kChoiceGolden && HasGoldenShipAchievement(profile) && guids->m_GoldenShipGUID != 0)
        return guids->m_GoldenShipGUID;
    if (choice == kChoiceSilver && HasSilverShipAchievement(profile) && guids->m_SilverShipGUID != 0)
        return guids->m_SilverShipGUID;
    return guid;
}
