/*
 * Manages the stock of a natural deposit: its kind, current amount and maximum, how the amount is
 * drawn down, and how a player pays to fill it up again. The numbers are not held in the property
 * but in the integer table that CGOPManager keeps under the owner's HID, so the getters read
 * through Value and a deposit without such a table reports no kind and zero amounts. Refill prices
 * the gap, charges the player and then passes the gap to ChangeAmount, which writes the stock and
 * handles the wake-up of producers and the low-stock messages.
 */
#include "Game/Island/PropertyResource.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMessageQueue.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyServices.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "sound/SoundManager.h"

#include <map>

using namespace PropertyServices;

namespace
{
constexpr int32 kMessageKind = 3;
constexpr int32 kKindCount = 9;
constexpr int32 kStatisticRefillByKind = 110;
constexpr int32 kStatisticRefill = 111;
constexpr int32 kStoneKind = 0;
// Stock is counted in thousandths of a ton, while refill prices and the message threshold are per
// whole ton.
constexpr int32 kTon = 1000;
constexpr int32 kRefillSoundEvent = 30;

void PostIslandMessage(int32 text, int32 islandId)
{
    CGameEngine* engine = Engine();
    if (CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr) {
        CGameMessage message;
        message.m_MsgId = text;
        message.m_type = kMessageKind;
        message.m_islandID = islandId;
        queue->AddMessage(message);
    }
}
} // namespace

bool CPropertyResource::HasRecord() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager && m_Owner && manager->GetIntValues(GetOwnerHID()) != nullptr;
}

int32 CPropertyResource::Value(int32 key) const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CGOPManager::IntValueTable* record = manager && m_Owner ? manager->GetIntValues(GetOwnerHID()) : nullptr;
    // Kind 0 is a real kind (stone), so a missing record must answer kNoKind here; a plain 0 would
    // make Create and GetRefillCost take it for stone.
    if (!record)
        return key == KEY_KIND ? kNoKind : 0;
    const auto found = record->find(key);
    return found != record->end() ? found->second : 0;
}

int32 CPropertyResource::GetResourceKind() const { return Value(KEY_KIND); }
int32 CPropertyResource::GetAmount() const { return Value(KEY_AMOUNT); }
int32 CPropertyResource::GetMaxAmount() const { return Value(KEY_MAXIMUM); }

// Compares whole tons, so a gap within the same ton does not count: 5200 of 5900 gives 5 < 5,
// false, while 4999 of 5000 gives 4 < 5, true.
bool CPropertyResource::CanRefill() const { return GetAmount() / kTon < GetMaxAmount() / kTon; }

int32 CPropertyResource::GetRefillCost() const
{
    const int32 kind = GetResourceKind();
    if (!HasRecord() || !g_pBalancing || kind < 0 || kind >= kKindCount)
        return 0;
    const int64 missing = static_cast<int64>(GetMaxAmount()) - GetAmount();
    // Multiplies in 64 bits before dividing, so part tons are charged too: 2500 missing at a price
    // of 40 costs 100. The fraction is dropped.
    return static_cast<int32>(missing * *g_pBalancing->GetRefillResourceData(kind) / kTon);
}

// Fits a stone deposit's look to the island's climate: variations 0 and 1 become 2 and 3 under
// Clime 1, and 2 and 3 go back to 0 and 1 under Clime 0. A second run leaves these four unchanged.
void CPropertyResource::Create(int32 /*mode*/)
{
    if (!HasRecord() || GetResourceKind() != kStoneKind)
        return;
    // HasRecord has already proved that both the manager and the owner exist.
    CGOPManager* manager = CGOPManager::GetInstance();
    const CIslandRecord* island = manager->GetIslandRecordAtPosition(m_Owner->m_Position);
    if (!island)
        return;
    const int32 variation = m_Owner->m_Variation;
    if (island->Clime == 1 && (variation == 0 || variation == 1))
        m_Owner->SetVariation(variation + 2, false);
    else if (island->Clime == 0 && variation > 1)
        m_Owner->SetVariation(variation - 2, false);
}

void CPropertyResource::ChangeAmount(int32 delta)
{
    if (!m_Owner)
        return;
    // 1.
    if (g_pBalancing && m_Owner->m_GUID == g_pBalancing->GetSpecialGUIDs()->m_ReefGUID)
        return;
    // 2. and 3.
    const bool record = HasRecord();
    const int32 old = GetAmount();
    // Must be judged from the old amount, before the write below; only a rise from zero or less
    // wakes the producers.
    const bool refilledFromEmpty = delta > 0 && (!record || old <= 0);
    const int32 amount = old + delta;
    if (record)
        (*CGOPManager::GetInstance()->GetIntValues(GetOwnerHID()))[KEY_AMOUNT] = amount;
    // 4.
    if (refilledFromEmpty) {
        // The mine or quarry on the deposit starts again.
        CGOPManager* manager = CGOPManager::GetInstance();
        const int32 partner = manager ? manager->GetSnapPartner(GetOwnerHID()) : 0;
        if (partner != 0) {
            CHandle* mine = GetHandleByHID(partner);
            if (auto* farm = mine ? dynamic_cast<CPropertyFarm*>(mine->GetProperty(PROPERTYTYPE_FARM)) : nullptr)
                farm->UpdateProductivity();
        } else if (!m_Owner->IsEngineObject()) {
            if (const auto* building = dynamic_cast<const CPropertyBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_BUILDING)))
                building->UpdateFarmsOfInfluencing();
        }
        return;
    }
    // 5.
    CGameEngine* engine = Engine();
    // Only a loss on a deposit of the current player leads to a message.
    if (delta >= 0 || !record || !engine || m_Owner->m_PlayerID != engine->m_CurPlayerID)
        return;
    if (amount >= kTon) {
        const int64 threshold = static_cast<int64>(g_pBalancing ? g_pBalancing->GetRefillResourceThreshold() : 0) * kTon;
        // Fires on the crossing only: with a threshold of 5, going from 5200 to 4800 posts it, and
        // going on to 4500 does not.
        if (old >= threshold && amount < threshold)
            PostIslandMessage(kThresholdMessage, m_Owner->GetIslandID());
    } else {
        PostIslandMessage(kFewMessage, m_Owner->GetIslandID());
    }
}

bool CPropertyResource::Refill()
{
    // 1.
    CPlayer* player = GetPlayer();
    if (!HasRecord() || !player)
        return false;
    // 2.
    const int32 cost = GetRefillCost();
    if (player->GetResource(0) < cost)
        return false;
    // 3.
    player->AddResourceRaw(0, -static_cast<int64>(cost) * 1024);
    // Cost and gap are both taken from the old amount, so they have to be computed before
    // ChangeAmount fills the stock.
    const int32 diff = GetMaxAmount() - GetAmount();
    ChangeAmount(diff);
    // 4.
    CGameEngine* engine = Engine();
    if (engine && m_Owner->m_PlayerID == engine->m_CurPlayerID) {
        if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
            frame->AddIconMessage(-cost, 0, std::map<int32, int32>(), m_Owner->m_Position);
        const CPropertyDataContainer* asset = GetOwnerPropertyData();
        const CPropertyDataResource* data = asset ? asset->GetResource() : nullptr;
        if (data && data->GetRefillSound() != 0) {
            const D3DXVECTOR3 at = m_Owner->GetRenderPosition();
            const float position[3] = {at.x, at.y, at.z};
            CSoundManager::GetInstance()->PlaySound3D(kRefillSoundEvent, data->GetRefillSound(), -1, position);
        }
    }
    // 5.
    player->AddStatistic(kStatisticRefillByKind, GetResourceKind(), cost);
    player->AddStatistic(kStatisticRefill, 0, cost);
    return diff > 0;
}
