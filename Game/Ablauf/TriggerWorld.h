#pragma once
// What the trigger conditions and actions share: reading a line's parameters
// by kind, and reaching the running world's players, islands, warehouses and
// objects. Only the two id tables include it.

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/Ablauf/TriggerText.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"

#include <functional>
#include <set>
#include <vector>

namespace TriggerWorld
{

using Params = std::vector<CZQString>;

// The game engine the script runs in: the engine's own, else the running one.
inline CGameEngine* Game(const CTriggerEngine& engine)
{
    return engine.GetGameEngine() != nullptr ? engine.GetGameEngine() : g_GameEngine;
}

inline CWorldManager* World() { return CWorldManager::GetWorldManager(); }

// A number: the leading digits of the text (no number reads 0).
inline int32 Number(const CZQString& text)
{
    return TriggerReadDecimal(std::string_view(text.GetString(), text.GetLength()));
}

inline CPlayer* FindPlayer(const CTriggerEngine& engine, int32 player)
{
    CGameEngine* game = Game(engine);
    return game != nullptr && player >= 0 && player < CGameEngine::kPlayerCount ? game->GetPlayer(player) : nullptr;
}

inline CIsland* FindIsland(int32 islandId)
{
    CWorldManager* world = World();
    return world != nullptr && islandId >= 0 ? world->GetIsland(islandId) : nullptr;
}

inline CWarehouse* FindWarehouse(int32 islandId, int32 player)
{
    CIsland* island = FindIsland(islandId);
    return island != nullptr && player >= 0 && player < 30 ? island->GetWarehouse(player) : nullptr;
}

// The named container entry, or null.
template <class Map, class Key>
const typename Map::mapped_type* FindEntry(const Map& map, const Key& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

// Every existing game object of the unit group, in HID order.
inline std::vector<CHandle*> GroupObjects(const CTriggerEngine& engine, const CZQString& name)
{
    std::vector<CHandle*> objects;
    if (const std::set<int32>* group = FindEntry(engine.m_UnitContainer, name))
        for (const int32 hid : *group)
            if (CHandle* object = GetHandleByHID(hid))
                objects.push_back(object);
    return objects;
}

template <class T>
T* PropertyOf(const CBaseObject* object, int32 type)
{
    return object != nullptr ? dynamic_cast<T*>(object->GetProperty(type)) : nullptr;
}

// The HIDs (distinct, in query order) of the objects in the shape that the
// filter lets through.
inline std::vector<int32> QueryShape(CAreaShape& shape, uint32 flags, int32 guid, int32 owner)
{
    std::vector<int32> hids;
    CWorldManager* world = World();
    if (world == nullptr)
        return hids;
    CHandleMatchInfo filter;
    filter.m_MatchFlags = flags | MATCH_SHAPE;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_SearchShape = &shape;
    filter.m_MatchGUID = guid;
    // The owner test compares with this field.
    filter.m_MatchIslandID = owner;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    std::set<int32> seen;
    for (const CBaseObject* object : found)
        if (object != nullptr && seen.insert(object->m_ID).second)
            hids.push_back(object->m_ID);
    return hids;
}

// The same over every shape of a named area of the engine.
inline std::vector<int32> QueryArea(CTriggerEngine& engine, const CZQString& area, uint32 flags, int32 guid,
                                    int32 owner)
{
    std::vector<int32> hids;
    const auto found = engine.m_AreaContainer.find(area);
    if (found == engine.m_AreaContainer.end())
        return hids;
    std::set<int32> seen;
    for (CNamedAreaShape& shape : found->second)
        for (const int32 hid : QueryShape(shape.m_Shape, flags, guid, owner))
            if (seen.insert(hid).second)
                hids.push_back(hid);
    return hids;
}

// Whether any shape of the named area holds the position.
inline bool AreaContains(CTriggerEngine& engine, const CZQString& area, const CFixedVector3& position)
{
    const auto found = engine.m_AreaContainer.find(area);
    if (found == engine.m_AreaContainer.end())
        return false;
    for (CNamedAreaShape& shape : found->second)
        if (shape.m_Shape.ContainsPoint(position))
            return true;
    return false;
}

// The map area of the world named behind the five-character prefix, or null.
inline CWorldArea* FindMapArea(const CZQString& text)
{
    CWorldManager* world = World();
    return world != nullptr ? world->FindArea(CTriggerEngine::TextAfterPrefix(text)) : nullptr;
}

// The cargo of the ware on the object (0 without a transport property).
int32 CargoOf(const CBaseObject* object, int32 ware);
// Whether the ship holds the item in its item container.
bool HoldsItem(const CBaseObject* object, int32 item);
// The object's productivity, refreshing its status icon; false without production.
bool ProductivityOf(CBaseObject* object, int32& productivity);
// The object's hit points (percent: of the maximum); false without hit points.
bool HitpointsOf(const CBaseObject* object, bool percent, int32& value);

} // namespace TriggerWorld
