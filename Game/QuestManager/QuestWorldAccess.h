#pragma once
// The running game as the quest code reaches it: null or a neutral value
// while no game engine runs (definitions are checked without one).

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyMesh.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDefinitions.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <vector>

class CPlayer;
class CQuestManager;

namespace QuestWorld
{

inline int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
inline int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }
inline CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
inline CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
inline CQuestManager* Manager()
{
    CWorldManager* world = World();
    return world ? world->GetQuestManager() : nullptr;
}

// The quest system's balancing group (of the quest defaults); null before
// the definitions are read.
inline const CQuestDataBalancing* Balancing()
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const auto* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    return properties ? properties->GetBalancing() : nullptr;
}

// The world's game objects of a GUID (owner -1: any owner), inside the
// shape when one is given, in the object manager's query order.
inline std::vector<CHandle*> QueryObjectsOfGUID(int32 guid, int32 owner, const CAreaShape* shape = nullptr)
{
    std::vector<CHandle*> found;
    CWorldManager* world = World();
    if (!world || guid == 0)
        return found;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID;
    filter.m_MatchGUID = guid;
    if (owner != -1) {
        filter.m_MatchFlags |= MATCH_OWNER;
        filter.m_MatchIslandID = owner;
    }
    if (shape) {
        filter.m_MatchFlags |= MATCH_SHAPE;
        filter.m_SearchShape = shape;
    }
    std::vector<CBaseObject*> objects;
    world->QueryObjects(filter, objects);
    for (CBaseObject* object : objects)
        if (CHandle* handle = GetHandleByHID(object->m_ID, world); IsLivingObject(handle))
            found.push_back(handle);
    return found;
}

// The look of a damaged ship (0: whole); the view only, never the health.
inline void SetDamageLook(CHandle& object, int32 damage)
{
    if (auto* mesh = static_cast<CPropertyMesh*>(object.GetProperty(PROPERTYTYPE_MESH)))
        mesh->SetDamage(static_cast<uint8>(std::clamp(damage, 0, 255)));
}

} // namespace QuestWorld
