/*
 * Gives the walking property's sources null-tolerant access to engine, manager and path planner,
 * plus ground-plane geometry in fixed point. Planner builds on Manager, and both are asked anew on
 * each call, so nothing is cached here. TAccess and WithDefault serve serialization: one wraps a
 * callable as a compound member, the other leaves default values out of the archive.
 */
#pragma once
// Shared helpers of the walking property's source files.

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyWalking.h"
#include "engine/base/Access.h"
#include "engine/base/FixedPoint.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PathplannerUnit.h"

#include <utility>

namespace WalkingDetail
{

constexpr int64 kOne = kFixedOne;
constexpr int64 kTile = kFixedOne;
// Markers inside a request: PrepareRequest replaces kCurrent with the unit's own value, while
// kNone means not given.
constexpr int64 kCurrent = SPathRequestRecord::kCurrent;
constexpr int64 kNone = SPathRequestRecord::kNone;
constexpr int32 kNoNode = SPathRequestRecord::kNoNode;

inline CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

inline CGOPManager* Manager() { return CGOPManager::GetInstance(); }

inline CPathplannerEngine* Planner()
{
    CGOPManager* manager = Manager();
    return manager ? &manager->GetPathplanner() : nullptr;
}

// The ground plane is x and z; the height y is dropped.
inline CFixedVector2 Ground(const CFixedVector3& v) { return CFixedVector2(v.m_x, v.m_z); }

inline int64 Distance2D(const CFixedVector2& a, const CFixedVector2& b)
{
    return CFixedVector2::Subtract(a, b).Length();
}

inline int64 DirectionOf(const CFixedVector2& from, const CFixedVector2& to) { return from.AngleTo(to); }

// The walking property of a game object, or null.
inline CPropertyWalking* WalkingOf(const CBaseObject* object)
{
    // The static_cast relies on this property slot holding a CPropertyWalking.
    return object ? static_cast<CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
}

// A compound member over a function.
template <typename TFunction>
class TAccess : public CAccess
{
public:
    explicit TAccess(TFunction function) : m_Function(std::move(function)) {}
    bool Serialize(CInOut& archive) override
    {
        m_Function(archive);
        return true;
    }

private:
    TFunction m_Function;
};

// Written only when it differs from the default; a missing element reads as the default.
template <typename T, typename TSerialize>
void WithDefault(CInOut& ar, T& value, const T& fallback, TSerialize serialize)
{
    // Reading sets the fallback first, so an absent element cannot leave an old value behind.
    if (ar.IsReading()) {
        value = fallback;
        serialize(CInOut::OPTIONAL);
    } else if (!(value == fallback)) {
        serialize(0);
    }
}

} // namespace WalkingDetail
