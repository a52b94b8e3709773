/*
 * Applies a feature's effect to a player for as long as the action lasts. Start adds it to the
 * player's global list and to the player's list on each existing island; Stop derives the effect
 * again from m_FeatureGUID and takes it out of both places, so nothing but the player id is saved
 * on top of the base.
 */
#include "Game/Actions/GameActionUpgrade.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionHelpers.h"
#include "Game/Island/Island.h"
#include "engine/base/InOut.h"

using namespace GameActions;

int32 CGameActionUpgrade::Start(int32 player, int32 /*target*/)
{
    m_PlayerID = player;
    CPlayer* record = Player(player);
    // Both checks come before the first change, so a failed start leaves no effect behind.
    if (!record || !Feature(m_FeatureGUID))
        return GAMEACTIONRESULT_FAILED;
    const CObjectEffect effect = Effect(m_FeatureGUID, 0);
    record->AddGlobalEffect(effect);
    if (CWorldManager* world = World())
        for (const auto& entry : world->GetIslands())
            if (entry.second)
                entry.second->AddIslandEffect(player, effect);
    return GAMEACTIONRESULT_RUNNING;
}

bool CGameActionUpgrade::Stop()
{
    CPlayer* record = Player(m_PlayerID);
    if (!record)
        return false;
    const CObjectEffect effect = Effect(m_FeatureGUID, 0);
    record->RemoveGlobalEffect(effect);
    if (CWorldManager* world = World())
        for (const auto& entry : world->GetIslands())
            if (entry.second)
                entry.second->RemoveIslandEffect(m_PlayerID, effect);
    return true;
}

bool CGameActionUpgrade::Serialize(CInOut& ar)
{
    const bool ok = CGameActionBase::Serialize(ar);
    ar.SerializeInt("m_PlayerID", m_PlayerID, ar.IsReading() ? CInOut::OPTIONAL : 0);
    return ok;
}
