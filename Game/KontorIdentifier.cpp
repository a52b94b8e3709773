/*
 * Stores a route stop and resolves it against the running game's world: SetFromHandle decides
 * whether the stop is a trading post, and GetHID later uses that to choose between the stored HID
 * and a fresh lookup by island and player.
 */
#include "Game/KontorIdentifier.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"

namespace
{
CWorldManager* RunningWorld() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
} // namespace

bool CKontorIdentifier::Serialize(CInOut& ar)
{
    ar.SerializeInt("islandID", islandID, CInOut::OPTIONAL);
    ar.SerializeInt("playerID", playerID, CInOut::OPTIONAL);
    ar.SerializeInt("HID", HID, CInOut::OPTIONAL);
    ar.SerializeBool("isKontor", isKontor, CInOut::OPTIONAL);
    return true;
}

void CKontorIdentifier::SetFromHandle(int32 hid)
{
    // The HID is kept even when it names no live object; isKontor is then false.
    HID = hid;
    const CHandle* object = hid != -1 && hid != 0 ? GetHandleByHID(hid, RunningWorld()) : nullptr;
    isKontor = IsLivingObject(object) && object->GetBuildingType() == CIsland::CATEGORY_KONTOR;
}

int32 CKontorIdentifier::GetHID(bool resolve) const
{
    // A trading post without a stored HID is looked up even when resolve is false.
    if (HID != -1 && (!resolve || !isKontor))
        return HID;
    CWorldManager* world = RunningWorld();
    const CIsland* island = world ? world->GetIsland(islandID) : nullptr;
    if (!island || !isKontor)
        return -1;
    return island->GetWarehouseHID(playerID);
}

std::optional<CKontorIdentifier::SCity> CKontorIdentifier::GetCity() const
{
    CWorldManager* world = RunningWorld();
    CIsland* island = world ? world->GetIsland(islandID) : nullptr;
    if (!island || playerID < 0 || playerID >= CIsland::PLAYER_COUNT)
        return std::nullopt;
    return SCity {island, playerID};
}
