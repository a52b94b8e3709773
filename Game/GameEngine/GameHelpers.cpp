/*
 * Turns object ids into handles and handles into the group member that stands for them, and adds
 * small services for tiles, names, destruction reports and cursor effects. Id lookups go through
 * GetHandleByHID, and the group searches share FindGroupMember, which differs per caller only in
 * its accept test. Where a world manager parameter is taken, null means the current one. Positions
 * are fixed point with 4096 units to a tile. Nothing is kept between calls, and a missing manager,
 * engine or object ends in a neutral result instead of an error.
 */
#include "Game/GameEngine/GameHelpers.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

CWorldManager* ResolveManager(CWorldManager* worldManager)
{
    return worldManager ? worldManager : CWorldManager::GetWorldManager();
}

// The members of the object's group, else of its snap partner's; null when neither has one.
const CGOPManager::ObjectGroup* FindGroupOf(CHandle* object, CWorldManager* manager)
{
    // Group index 0 is valid, so only a negative index means no group, while a partner id must be
    // above 0. The fallback goes one step: the partner's own partner is not tried.
    int32 index = manager->GetObjectGroup(object->m_ID);
    if (index < 0) {
        const int32 partner = manager->GetSnapPartner(object->m_ID);
        if (partner > 0)
            index = manager->GetObjectGroup(partner);
    }
    return index >= 0 ? manager->GetObjectGroupMembers(index) : nullptr;
}

bool HasSelectionGUIType(CHandle* object)
{
    CPropertyDataContainer* data = object->GetPropertyData();
    CPropertyDataSelection* selection = data ? data->GetSelection() : nullptr;
    return selection && selection->GetGUIType() != 0;
}

// The first member of the object's group (in group order) that passes accept.
template <class TAccept> CHandle* FindGroupMember(CHandle* object, CWorldManager* worldManager, TAccept accept)
{
    CWorldManager* manager = ResolveManager(worldManager);
    if (!object || !manager)
        return nullptr;
    const CGOPManager::ObjectGroup* members = FindGroupOf(object, manager);
    if (!members)
        return nullptr;
    // The group stores ids, so a member that no longer resolves to a handle is skipped. The object
    // passed in can itself be the result if it is the first to pass.
    for (int32 hid : *members)
        if (CHandle* member = GetHandleByHID(hid, manager); member && accept(member))
            return member;
    return nullptr;
}

} // namespace

// Both 0 and -1 stand for no object and return null before any lookup.
CHandle* GetHandleByHID(int32 hid, CWorldManager* worldManager)
{
    if (hid == 0 || hid == -1)
        return nullptr;
    CWorldManager* manager = ResolveManager(worldManager);
    CBaseObject* object = manager ? manager->FindObject(hid) : nullptr;
    // Engine objects are turned away here because the static_cast below is unchecked and would
    // treat them as handles.
    if (!object || object->IsEngineObject())
        return nullptr;
    return static_cast<CHandle*>(object);
}

void QueryGroupInCircle(int32 group, const CFixedVector3& centre, int64 radius, std::vector<CBaseObject*>& out)
{
    // Cleared before the manager check, so the caller gets an empty list and not old entries when
    // there is no manager.
    out.clear();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_CIRCLE | MATCH_HAS_GROUP;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGroupID = group;
    filter.m_SearchCenter = centre;
    filter.m_SearchRadius = radius;
    manager->QueryObjects(filter, out);
}

// The main object is the first member with a nonzero selection GUI type and no resource property.
// Null if the object has no group or no member qualifies.
CHandle* GetGroupMainObject(CHandle* object, CWorldManager* worldManager)
{
    return FindGroupMember(object, worldManager, [](CHandle* member) {
        return HasSelectionGUIType(member) && !member->GetProperty(PROPERTYTYPE_RESOURCE);
    });
}

// Falls back to the object itself, so the result is null only for a null object.
CHandle* ResolveGroupHandle(CHandle* object, CWorldManager* worldManager)
{
    CHandle* main = GetGroupMainObject(object, worldManager);
    return main ? main : object;
}

CHandle* ResolveParentObject(CHandle* object, CWorldManager* worldManager)
{
    if (!object)
        return nullptr;
    // A farm field belongs to its farm.
    if (const auto* field = dynamic_cast<const CPropertyFarmfield*>(object->GetProperty(PROPERTYTYPE_FARMFIELD)))
        if (CHandle* farm = GetHandleByHID(field->GetFarmHID(), worldManager))
            object = farm;
    // If the farm's id no longer resolves, the search runs on the field's own group instead.
    return ResolveGroupHandle(object, worldManager);
}

// Must run while the destroyed object can still be found by its id, because its owner is read from
// it. Owners outside 0 to kLastPlayerWithPlayer, and players without a computer player, are
// ignored.
void ReportDestruction(int32 destroyedHID, int32 attackerHID)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CHandle* object = GetHandleByHID(destroyedHID, world);
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!object || !ai || object->m_PlayerID < 0 || object->m_PlayerID > CHandle::kLastPlayerWithPlayer)
        return;
    if (CAIComputer* computer = ai->GetComputerPlayer(object->m_PlayerID))
        computer->OnObjectDestroyed(destroyedHID, attackerHID);
}

// Accepts null, so a lookup result can be passed straight in. An object waiting for removal counts
// as dead even with hit points left.
bool IsLivingObject(const CHandle* object)
{
    // -1: no hitpoints property, and what has no hit points cannot lose them.
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING && object->GetHitpoints() != 0;
}

// Unlike ResolveGroupHandle there is no fallback: null means that no group was found or none of
// its members is living.
CHandle* GetFirstObjectGroupMember(CHandle* object, CWorldManager* worldManager)
{
    return FindGroupMember(object, worldManager, [](CHandle* member) { return IsLivingObject(member); });
}

// The z coordinate becomes the point's y. The shift rounds down, so 8191 gives tile 1 and -1 gives
// tile -1, where a division would give 0.
POINT PositionToTile(const CFixedVector3& position)
{
    return POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)};
}

POINT PositionToTile(const CFixedVector2& position)
{
    return POINT {static_cast<LONG>(position.m_x >> 12), static_cast<LONG>(position.m_z >> 12)};
}

// True only if the whole tile under the position lies in the circle, its edge included. With the
// centre in the middle of the tile, each corner is 2048 away on both axes, a squared distance of
// 8388608: radius 2896 (8386816) fails, 2897 (8392609) passes.
bool IsTileInRadius(const CFixedVector3& position, const CFixedVector3& centre, int64 radius)
{
    // Squaring would turn a negative radius into a valid one.
    if (radius < 0)
        return false;
    const POINT tile = PositionToTile(position);
    const int64 left = static_cast<int64>(tile.x) << 12;
    const int64 top = static_cast<int64>(tile.y) << 12;
    const int64 limit = radius * radius;
    for (int64 dx : {left, left + 4096}) {
        for (int64 dz : {top, top + 4096}) {
            const int64 x = dx - centre.m_x;
            const int64 z = dz - centre.m_z;
            if (x * x + z * z > limit)
                return false;
        }
    }
    return true;
}

// Counts up a trailing number or appends " 2": "Anna" gives "Anna 2", "Anna 9" gives "Anna 10",
// "Anna 0" gives "Anna 0 2". It doesn't look at names in use; IsObjectNameFree does that.
CZQString NextFreeName(const CZQString& name)
{
    const std::string text(name.GetString());
    const size_t space = text.rfind(' ');
    if (space != std::string::npos && space + 1 < text.size()) {
        const std::string tail = text.substr(space + 1);
        // Nine digits at most keep the number and its successor within 32 bits.
        bool digits = tail.size() <= 9;
        for (char c : tail)
            digits = digits && c >= '0' && c <= '9';
        const int32 number = digits ? std::atoi(tail.c_str()) : 0;
        if (number != 0) {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), " %d", number + 1);
            return CZQString((text.substr(0, space) + buffer).c_str());
        }
    }
    return CZQString((text + " 2").c_str());
}

CZQStringW NextFreeName(const CZQStringW& name)
{
    const std::u16string text(name.GetString(), static_cast<size_t>(name.GetLength()));
    const size_t space = text.rfind(u' ');
    if (space != std::u16string::npos && space + 1 < text.size()) {
        const std::u16string tail = text.substr(space + 1);
        bool digits = tail.size() <= 9;
        int32 number = 0;
        for (char16_t c : tail) {
            digits = digits && c >= u'0' && c <= u'9';
            // Adding stops at the first non-digit, and a tail over nine characters is never added
            // up, so the number cannot overflow.
            if (digits)
                number = number * 10 + (c - u'0');
        }
        if (digits && number != 0) {
            const std::string suffix = " " + std::to_string(number + 1);
            std::u16string result = text.substr(0, space);
            result.append(suffix.begin(), suffix.end());
            return CZQStringW(result.c_str(), static_cast<int32>(result.size()));
        }
    }
    std::u16string result = text + u" 2";
    return CZQStringW(result.c_str(), static_cast<int32>(result.size()));
}

// Compares with the player's living ships only, so a sunk ship's name is free again. An unknown
// player or a missing engine also counts as free.
bool IsObjectNameFree(int32 player, const CZQStringW& name, CWorldManager* worldManager)
{
    if (player < 0 || player >= CPlayer::kPlayerCount)
        return true;
    CWorldManager* manager = ResolveManager(worldManager);
    CGameEngine* engine = manager ? manager->GetGameEngine() : nullptr;
    const CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
    if (!record)
        return true;
    for (int32 hid : record->m_Ships) {
        const CHandle* ship = GetHandleByHID(hid, manager);
        if (IsLivingObject(ship) && ship->m_HandleName == name)
            return false;
    }
    return true;
}

void PlayCursorEffect(CGOPManager* manager, const char* configuration, const CFixedVector3& position)
{
    constexpr int32 kEffectSequence = 1000;
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    CALObjectPoolManager* pools = layer ? layer->GetObjectPoolManager() : nullptr;
    if (!pools)
        return;
    CFixedVector3 at = position;
    // The height passed in is replaced by the terrain's, so only x and z of the position matter.
    at.m_y = manager->GetTerrainHeight(position, false, true);
    CGUIDVariation* variation = manager->GetVariation(CZQString(configuration));
    const int32 lifetime = variation ? variation->GetSequenceValue(kEffectSequence) : 0;
    // Without a variation or a positive sequence length there is nothing to play, and no object is
    // created.
    if (lifetime <= 0)
        return;
    const float where[3] = {static_cast<float>(at.m_x) / 4096.0f, static_cast<float>(at.m_y) / 4096.0f,
                            static_cast<float>(at.m_z) / 4096.0f};
    const float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32 id = pools->AddStaticObject(CZQString(configuration), where, rotation, 1.0f, lifetime);
    pools->PlayObjectSequence(id, kEffectSequence, 1.0f);
    if (at.m_y <= 0)
        pools->SetObjectRenderFlags(id, 7);
}
