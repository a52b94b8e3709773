#pragma once
// What the combat path tests share: on the bundled combat island, a tower of
// the local player and an enemy barracks beside the player's warehouse, the
// two players at war.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "tests/Game/StoredFormSupport.h"

namespace QuorTest
{
struct STowerAndBarracks
{
    CHandle* Tower = nullptr;
    CHandle* Barracks = nullptr;
};

// The bundled combat island's own: the local player's guard tower and the
// other player's barracks eight tiles east of it, the two at war from the
// level's script. 0 when both stand and the war holds; else 6 (no other
// player), 8 (no such tower or barracks) or 9 (no war).
inline int32 FindTowerAndEnemyBarracks(CGameEngine& engine, CWorldManager& world, STowerAndBarracks& found)
{
    constexpr int32 kTower = 109200;
    constexpr int32 kBarracks = 109300;
    const int32 own = engine.m_CurPlayerID;
    int32 enemy = -1;
    for (int32 id = 0; id < 30 && enemy < 0; ++id)
        if (id != own && engine.GetPlayer(id))
            enemy = id;
    if (enemy < 0)
        return 6;
    for (CBaseObject* object : AllObjects(world)) {
        if (object->m_GUID == kTower && object->m_PlayerID == own)
            found.Tower = dynamic_cast<CHandle*>(object);
        else if (object->m_GUID == kBarracks && object->m_PlayerID == enemy)
            found.Barracks = dynamic_cast<CHandle*>(object);
    }
    if (!found.Tower || !found.Barracks)
        return 8;
    return engine.GetPlayer(own)->GetTreatyStatus(enemy) == TREATY_WAR &&
                   engine.GetPlayer(enemy)->GetTreatyStatus(own) == TREATY_WAR
               ? 0
               : 9;
}
} // namespace QuorTest
