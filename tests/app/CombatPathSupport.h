#pragma once
// What the combat path tests share: a tower of the local player and an enemy
// barracks beside the player's warehouse, the two players at war, placed on
// the first bundled map or found on the combat island.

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

// 0 when both stand; else 6 (no other player), 7 (no warehouse of the
// player) or 8 (an object was not made).
inline int32 PlaceTowerAndEnemyBarracks(CGameEngine& engine, CWorldManager& world, STowerAndBarracks& placed)
{
    constexpr int32 kTower = 109200;
    constexpr int32 kBarracks = 109300;
    constexpr int32 kWarehouse = 101001;
    const int32 own = engine.m_CurPlayerID;
    int32 enemy = -1;
    for (int32 id = 0; id < 30 && enemy < 0; ++id)
        if (id != own && engine.GetPlayer(id))
            enemy = id;
    if (enemy < 0)
        return 6;
    engine.GetPlayer(own)->SetTreatyStatus(enemy, TREATY_WAR);
    engine.GetPlayer(enemy)->SetTreatyStatus(own, TREATY_WAR);
    CHandle* warehouse = nullptr;
    for (CBaseObject* object : AllObjects(world))
        if (object->m_GUID == kWarehouse && object->m_PlayerID == own)
            warehouse = dynamic_cast<CHandle*>(object);
    if (!warehouse)
        return 7;
    CFixedVector3 at = warehouse->m_Position;
    at.m_x += 6 << 12;
    at.m_z -= 6 << 12;
    placed.Tower = GetHandleByHID(world.CreateObjectHID("", 0, "", own, &at, 0, kTower, 0, 0), &world);
    at.m_x += 8 << 12;
    placed.Barracks = GetHandleByHID(world.CreateObjectHID("", 0, "", enemy, &at, 0, kBarracks, 0, 0), &world);
    return placed.Tower && placed.Barracks ? 0 : 8;
}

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
