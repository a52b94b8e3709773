#pragma once
// Helpers shared by the military object's files.

#include "Game/Island/PropertyMilitaryObject.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"

namespace MilitaryObject
{

inline CWorldManager* World() { return CWorldManager::GetWorldManager(); }

inline CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

// The game time in ms; 0 without a running game.
inline int32 Now()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

inline int32 LocalPlayer()
{
    CGameEngine* engine = Engine();
    return engine ? engine->m_CurPlayerID : -1;
}

// The asset of a GUID, or null.
inline CPropertyDataContainer* AssetOf(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

// The balancing's "SequenceIDs" entry of an animation name; -1 when unknown.
inline int32 SequenceID(const char* name)
{
    const int32 index = AnimationSequenceFromName(name, -1);
    return g_pBalancing && index >= 0 ? g_pBalancing->GetSequenceID(index) : -1;
}

inline CFixedVector2 Ground(const CFixedVector3& v) { return CFixedVector2(v.m_x, v.m_z); }

// The live game object of a HID, or null.
inline CHandle* Live(int32 hid) { return GetHandleByHID(hid); }

template <class TProperty>
TProperty* PropertyOf(const CBaseObject* object, int32 type)
{
    return object ? dynamic_cast<TProperty*>(object->GetProperty(type)) : nullptr;
}

inline CPropertyMilitaryObject* MilitaryOf(const CBaseObject* object)
{
    return PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
}

// Adds when absent; whether it was added.
inline bool AddOnce(std::vector<int32>& list, int32 hid)
{
    for (const int32 entry : list)
        if (entry == hid)
            return false;
    list.push_back(hid);
    return true;
}

// Removes when present; whether it was removed.
inline bool RemoveOnce(std::vector<int32>& list, int32 hid)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == hid) {
            list.erase(it);
            return true;
        }
    return false;
}

} // namespace MilitaryObject
