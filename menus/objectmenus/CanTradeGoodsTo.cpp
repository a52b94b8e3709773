/*
 * Decides in a chain of early exits whether a target can take a ware from the partner. Identity
 * and treaty come first, then a shortcut for computer and harbour owners, then the owner's means
 * when the two owners differ. Room in the target's transport or warehouse is tested last.
 */
#include "menus/objectmenus/CanTradeGoodsTo.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"

namespace
{
constexpr int32 kKilograms = 1000;
constexpr int32 kResourceShift = 10;

bool IsPlayerId(int32 id) { return id >= 0 && id < CPlayer::kPlayerCount; }
} // namespace

bool CanTradeGoodsTo(CGameEngine* engine, int32 targetHID, CHandle* partner, int32 ware)
{
    if (!engine || !partner || targetHID == -1 || targetHID == 0)
        return false;
    if (const int32 index = GetWareIndex(ware); index != -1)
        ware = index;
    CHandle* target = GetHandleByHID(targetHID, engine->GetWorldManager());
    if (!target || target->IsEngineObject())
        return false;
    const int32 t = target->m_PlayerID;
    const int32 p = partner->m_PlayerID;
    CPlayer* owner = IsPlayerId(t) ? engine->GetPlayer(t) : nullptr;
    // A target without a player record is no trader of its own, whoever the partner is.
    if (!owner)
        return false;
    // The id check must stay in front, since it keeps an invalid partner id out of
    // GetTreatyStatus.
    if (t != p && (!IsPlayerId(p) || owner->GetTreatyStatus(p) < TREATY_TRADETREATY))
        return false;
    if (owner->m_Type == PLAYERTYPE_COMPUTER || owner->m_Type == PLAYERTYPE_HARBOUR)
        return true;
    if (t != p) {
        const CIntermediatePrices* table = engine->GetIntermediatePrices();
        if (!table)
            return false;
        const bool partnerIsShip = partner->GetProperty(PROPERTYTYPE_SHIP) != nullptr;
        const CPricePair price = partnerIsShip ? ComputeWarePrice(ware, *table, p, t, p == t)
                                               : ComputeWarePrice(ware, *table, t, p, true);
        // Resources are fixed point with ten fraction bits: a raw 5120 counts as 5 and pays a
        // price of 5, while 5119 counts as 4.
        if ((owner->m_Resource[0] >> kResourceShift) < price.m_goldPrice ||
            (owner->m_Resource[1] >> kResourceShift) < price.m_honourPrice)
            return false;
    }
    if (auto* cargo = dynamic_cast<CPropertyTransport*>(target->GetProperty(PROPERTYTYPE_TRANSPORT)))
        return cargo->GetFreeSpace(ware) > 0;
    const CWarehouse* warehouse = target->IsWarehouse() ? target->GetCity() : nullptr;
    if (!warehouse)
        return false;
    // Whole units count: 999 left gives 0 and refuses, 1000 gives 1 and accepts.
    return (warehouse->GetCapacity() - warehouse->GetStock(ware, 0, true)) / kKilograms > 0;
}
