/*
 * Runs a building's production: a step adds goods to an internal store, TakeGoods and ChangeGoods
 * take them out, and icons, floating text and statistics follow. Scripts drive it through
 * CallFunction, which starts a step and reads or sets the flags. Capacity, output and time are
 * computed from the ware production data and the current upgrades, so they can differ from one
 * call to the next. Create has to run before Notify, because it clears the stop flag that Notify
 * sets and applies. A noria uses the same store for its water and ties its productivity to whether
 * any is left.
 */
#include "Game/Island/PropertyProduction.h"

#include "Game/Island/PropertyBuilding.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Player.h"
#include "Game/SharedRecords.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"

#include <climits>
#include <cstdio>

namespace
{

constexpr int32 kBuildingTypeMonument = 15;
// The statistics a step and a noria count.
constexpr int32 kStatProducedByProduct = 108;
constexpr int32 kStatWaterUsed = 88;
// The object sounds' channel.
constexpr int32 kProductionSoundChannel = 30;

CWorldManager* World() { return CWorldManager::GetWorldManager(); }

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

int32 Now()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

// A negative player never counts as local, even if the engine's current player id is negative too.
bool IsLocalPlayer(int32 player)
{
    const CGameEngine* engine = Engine();
    return engine && player >= 0 && player == engine->m_CurPlayerID;
}

} // namespace

// --- Helpers -------------------------------------------------------------------------

CHandle* CPropertyProduction::GetHandle() const
{
    // The cast is static, so the IsEngineObject test has to come first: an engine object is not a
    // CHandle.
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

const CPropertyDataWareProduction* CPropertyProduction::GetWareProduction() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetWareProduction() : nullptr;
}

// Collects the upgrades for this player and GUID, first those of the world, then those of the
// island. The list is built anew on each call, and a feature present in both sources appears
// twice.
std::vector<const CFeatureDataContainer*> CPropertyProduction::GetFeatures() const
{
    std::vector<const CFeatureDataContainer*> features;
    const CHandle* handle = GetHandle();
    if (!handle)
        return features;
    CWorldManager* world = World();
    CIsland* island = handle->GetGameIsland();
    const CUpgradeList* lists[] = {world ? world->GetPlayerGUIDUpgrades(handle->m_PlayerID, handle->m_GUID) : nullptr,
                                   island ? island->GetPlayerGUIDUpgrades(handle->m_PlayerID, handle->m_GUID) : nullptr};
    for (const CUpgradeList* list : lists)
        if (list)
            for (const CFeatureDataContainer* feature : list->GetFeatures())
                features.push_back(feature);
    return features;
}

bool CPropertyProduction::IsNoria() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data && data->GetNoria() != nullptr;
}

bool CPropertyProduction::IsMonument() const
{
    const CHandle* handle = GetHandle();
    return handle && handle->GetBuildingType() == kBuildingTypeMonument;
}

void CPropertyProduction::AddIcon(int32 type) const
{
    CHandle* handle = GetHandle();
    if (!handle)
        return;
    InfoLayerData info;
    info.m_Type = type;
    handle->AddInfo(info, true);
}

void CPropertyProduction::RemoveIcon(int32 type) const
{
    if (CHandle* handle = GetHandle())
        handle->RemoveInfo(type);
}

// The capacity of the store with upgrades applied. Without data it is 0, and comparisons with
// m_Goods then see an empty store as full.
int32 CPropertyProduction::GetProductionValue() const
{
    const CPropertyDataWareProduction* data = GetWareProduction();
    return data ? data->GetProductionCapacity(GetFeatures()) : 0;
}

// No limit from inputs: the std::min in Produce leaves the amount as it is.
int32 CPropertyProduction::GetAvailableInput() const
{
    return INT_MAX;
}

void CPropertyProduction::ConsumeInput(int32 /*delta*/) {}

// --- Lifecycle -----------------------------------------------------------------------

void CPropertyProduction::Create(int32 mode)
{
    const CPropertyDataWareProduction* data = GetWareProduction();
    // Without ware production data, none of the fields are touched, not even for a new object.
    if (!data)
        return;
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_OTHER) {
        m_ProductionTime = 0;
        m_Goods = 0;
        m_Productivity = 0;
        m_ProductionStopped = false;
        m_ProductionFeedbackIsRunning = false;
        m_IsProducing = false;
        m_LastProduction = 0;
        m_Capacity = 0;
    }
    // A change of owner drops the reservations but keeps the goods, the productivity and the stop
    // flag.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_OTHER || mode == PROPERTYCREATE_OWNERCHANGED)
        m_ReservedGoods = 0;
    // Computed for every mode, since the upgrades that shape it may have changed.
    m_ProductionTime = data->GetProductionTime(GetFeatures());
    // The other modes leave a noria's store and m_Capacity as they stand at this point.
    if ((mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_REFRESH) && IsNoria()) {
        // A capacity raised by an upgrade fills the difference at once.
        const int32 cap = data->GetProductionCapacity(GetFeatures());
        // m_Capacity is the capacity already credited. A new noria has 0 there and starts full. If
        // an upgrade lifts 100 to 150, a store of 40 becomes 90; if the capacity falls from 150 to
        // 100, a store of 30 becomes -20 and is set to 0 below.
        m_Goods += cap - m_Capacity;
        m_Capacity = cap;
        if (std::min(m_Goods, cap) < 0) {
            m_Goods = 0;
            m_Productivity = 0;
        } else {
            m_Goods = std::min(m_Goods, cap);
            m_Productivity = m_Goods != 0 ? 100 : 0;
        }
    }
}

void CPropertyProduction::Notify(int32 mode)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMonument* monument = data ? data->GetMonument() : nullptr;
    // A monument with a started trigger begins its life stopped.
    if ((mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_OTHER) && monument && monument->GetStartedTrigger() != 0) {
        SetProductionStopped(true);
        if (CHandle* handle = GetHandle())
            handle->UpdateMonumentState(false);
    }
    // Passing the flag its own value looks idle but is needed: it brings the maintenance cost and
    // the stopped icon in line and applies the monument rules again.
    if (mode != PROPERTYCREATE_SAVEGAME)
        SetProductionStopped(m_ProductionStopped);
}

void CPropertyProduction::Destroy(int32 /*reason*/)
{
    // With 0 credited, the next noria fill in Create counts the whole capacity as new.
    m_Capacity = 0;
}

void CPropertyProduction::GetDebugText(std::string& text) const
{
    char line[128];
    std::snprintf(line, sizeof(line), "WareProduction: %d kg Goods, Productivity %d, %d kg Reserved", m_Goods,
                  m_Productivity, m_ReservedGoods);
    text = line;
}

void CPropertyProduction::RefreshVisuals()
{
    // The looping production sound of a running production: started once,
    // then moved with the object; the object manager fades out what a frame
    // no longer asks for.
    if (m_ProductionStopped || !m_Owner)
        return;
    const CPropertyDataWareProduction* data = GetWareProduction();
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!data || data->GetProductionSound() == 0 || !manager)
        return;
    const D3DXVECTOR3 at = m_Owner->GetRenderPosition();
    const float position[3] = {at.x, at.y, at.z};
    manager->RequestAmbientSound(m_Owner->m_ID, kProductionSoundChannel, data->GetProductionSound(), position);
}

// The member names serve as keys, so renaming one here changes the format. The defaults are not
// the reset values of Create: productivity has 100 and m_IsProducing true, where Create sets 0 and
// false. m_Capacity has to be kept as well, or a later refresh would credit a noria with its full
// capacity again.
bool CPropertyProduction::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeIntMember("m_ProductionTime", m_ProductionTime);
    ar.SerializeIntMember("m_Goods", m_Goods);
    ar.SerializeIntDefault("m_Productivity", m_Productivity, 100);
    ar.SerializeByteDefault("m_ProductionStopped", m_ProductionStopped, false);
    ar.SerializeIntDefault("m_ReservedGoods", m_ReservedGoods, 0);
    ar.SerializeByteDefault("m_ProductionFeedbackIsRunning", m_ProductionFeedbackIsRunning, false);
    ar.SerializeByteDefault("m_IsProducing", m_IsProducing, true);
    ar.SerializeIntMember("m_LastProduction", m_LastProduction);
    ar.SerializeIntDefault("m_Capacity", m_Capacity, 0);
    return true;
}

// --- The production step -------------------------------------------------------------

void CPropertyProduction::Produce()
{
    // A stopped building skips the whole step, so m_LastProduction keeps the time of the last real
    // one.
    if (m_ProductionStopped)
        return;
    const CPropertyDataWareProduction* data = GetWareProduction();
    int32 amount = data ? data->GetProductionCount(GetFeatures()) : 1000;
    const bool toStreet = data && data->GetNeedsStreetConnection();
    amount = std::min(amount, GetAvailableInput());
    // The step fills the store exactly; a store above capacity gives a negative step.
    const int32 cap = GetProductionValue();
    // With a capacity of 5000 and 4500 in store, a step of 1000 shrinks to 500. At 5200 in store
    // it becomes -200, which brings the store back to 5000.
    if (amount >= cap - m_Goods)
        amount = cap - m_Goods;
    m_Goods += amount;
    // Consumption is passed as a negative change, the same sign that ChangeGoods uses for taking
    // away.
    ConsumeInput(-amount);
    CHandle* handle = GetHandle();
    if (data && handle && IsLocalPlayer(handle->m_PlayerID))
        ShowProducedAmount(amount, data->GetProduct());
    // Runs on each step that is not stopped, even if a full store made the amount 0.
    if (auto* building = handle ? dynamic_cast<CPropertyBuilding*>(handle->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr)
        building->DrawFromNorias();
    m_LastProduction = Now();
    // Which icons appear depends on whether the building needs a street; TakeGoods removes all
    // three without asking.
    if (m_Goods >= GetProductionValue()) {
        if (toStreet) {
            AddIcon(ICON_ISLAND_STORAGE_FULL);
            AddIcon(ICON_PICKUP_MISSING);
        } else {
            AddIcon(ICON_INTERNAL_STORAGE_FULL);
        }
    }
    // The amount is 0 for a full store and negative for an overfull one; neither may reach the
    // statistics.
    if (CPlayer* player = GetPlayer(); player && amount > 0 && data && data->GetProduct() != 0) {
        player->AddStatistic(kStatProducedByProduct, data->GetProduct(), amount);
        player->AddStatistic(kStatProduced, 0, amount);
    }
}

// Turns kilograms into whole tons, rounded down but never below 1: 2500 shows 2 and 300 shows 1.
// Amounts below 1 give an empty text, which ShowProducedAmount takes as the sign to show nothing.
CZQStringW CPropertyProduction::FormatProducedAmount(int32 amount, int32 product)
{
    if (amount < 1)
        return CZQStringW();
    const int32 icon = g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(product) : 0;
    const int32 tons = amount >= 1000 ? amount / 1000 : 1;
    char text[64];
    std::snprintf(text, sizeof(text), "[AUTOSIZE_ICONGUID %d 0] %d", icon, tons);
    return CZQStringW(text);
}

void CPropertyProduction::ShowProducedAmount(int32 amount, int32 product) const
{
    const CZQStringW text = FormatProducedAmount(amount, product);
    CGameEngine* engine = Engine();
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;
    if (text.IsEmpty() || !frame || !m_Owner)
        return;
    frame->AddTextMessage(text, m_Owner->m_Position, -1);
}

// The request is not always granted, so read m_ProductionStopped afterwards. A monument without a
// started trigger can't be stopped. One with a trigger stays stopped for as long as the player may
// not build its upgrade on this island.
void CPropertyProduction::SetProductionStopped(bool stop)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    if (const CPropertyDataMonument* monument = data ? data->GetMonument() : nullptr) {
        if (monument->GetStartedTrigger() == 0) {
            stop = false;
        } else if (!stop) {
            const CPropertyDataUpgradable* upgradable = data->GetUpgradable();
            CWorldManager* world = World();
            const CHandle* handle = GetHandle();
            if (upgradable && world && handle &&
                !world->CanPlayerBuild(upgradable->GetUpgradeGUID(), handle->m_PlayerID, handle->GetIslandID()))
                stop = true;
        }
    }
    // Maintenance and icon follow the final decision and not the caller's request, which is why
    // they come after the monument rules.
    m_ProductionStopped = stop;
    if (m_Owner)
        if (auto* cost = dynamic_cast<CPropertyMaintenanceCost*>(m_Owner->GetProperty(PROPERTYTYPE_MAINTENANCECOST)))
            cost->SetActive(!stop);
    if (stop)
        AddIcon(ICON_STOPPED);
    else
        RemoveIcon(ICON_STOPPED);
}

// The icons have to be checked before the goods go: at 5000 of 5000, taking 1000 clears them, but
// a test after the subtraction would see 4000 and leave them standing. The amount is not clamped
// here, so it must not exceed the store.
void CPropertyProduction::TakeGoods(int32 amount)
{
    if (amount > 0 && m_Goods >= GetProductionValue()) {
        RemoveIcon(ICON_ISLAND_STORAGE_FULL);
        RemoveIcon(ICON_INTERNAL_STORAGE_FULL);
        RemoveIcon(ICON_PICKUP_MISSING);
    }
    m_Goods -= amount;
}

// Handles the two causes independently, so both icons can show at once. The result is true when
// neither applies.
bool CPropertyProduction::RefreshBlockingIcons()
{
    const CHandle* handle = GetHandle();
    bool free = true;
    if (handle && handle->IsBlockedByOtherPlayers()) {
        AddIcon(ICON_MILITARY);
        free = false;
    } else {
        RemoveIcon(ICON_MILITARY);
    }
    if (handle && (handle->m_HandleEffects & 1) != 0) {
        AddIcon(ICON_SANDSTORM);
        free = false;
    } else {
        RemoveIcon(ICON_SANDSTORM);
    }
    return free;
}

// Unlike RefreshBlockingIcons, this stops at the first cause: while other players block the
// building, the sandstorm icon is neither set nor removed. Returns 0 when blocked, otherwise the
// current productivity.
int32 CPropertyProduction::UpdateStatusIcon()
{
    const CHandle* handle = GetHandle();
    if (handle && handle->IsBlockedByOtherPlayers()) {
        AddIcon(ICON_MILITARY);
        return 0;
    }
    RemoveIcon(ICON_MILITARY);
    if (handle && (handle->m_HandleEffects & 1) != 0) {
        AddIcon(ICON_SANDSTORM);
        return 0;
    }
    RemoveIcon(ICON_SANDSTORM);
    return GetCurrentProductivity();
}

int32 CPropertyProduction::GetCurrentProductivity() const
{
    const CHandle* handle = GetHandle();
    if (handle && (handle->IsBlockedByOtherPlayers() || (handle->m_HandleEffects & 1) != 0))
        return 0;
    // A full store is no standstill for these two, so their productivity counts as it is. A full
    // noria reports 100, while another building with a full store reports 0 in the last line.
    if ((handle && handle->HasProperty(PROPERTYTYPE_FACTORY)) || IsNoria())
        return m_Productivity;
    return m_Goods >= GetProductionValue() ? 0 : m_Productivity;
}

// Keeps the store between 0 and the capacity and returns whether it changed. With 5 in store, a
// delta of -10 takes only 5.
bool CPropertyProduction::ChangeGoods(int32 delta)
{
    const int32 old = m_Goods;
    m_Goods = std::min(std::max(m_Goods + delta, 0), GetProductionValue());
    if (IsNoria()) {
        m_Productivity = m_Goods != 0 ? 100 : 0;
        const CHandle* handle = GetHandle();
        // Messages are only for the local player, and only when water is drawn.
        if (delta < 0 && handle && IsLocalPlayer(handle->m_PlayerID)) {
            const int32 threshold = g_pBalancing ? g_pBalancing->GetRefillResourceThreshold() : 0;
            // Each message is posted on crossing its limit, not on every draw below it. With a
            // threshold of 20, going from 25 to 15 posts the low text, 15 to 5 posts nothing and 5
            // to 0 posts the dry text. A drop from 25 straight to 0 posts only the dry one.
            if (m_Goods == 0 && old > 0)
                PostNoriaMessage(kNoriaDryText);
            else if (m_Goods < threshold && threshold <= old)
                PostNoriaMessage(kNoriaLowText);
        }
        // Counts what really left the store after clamping, not the requested delta.
        if (CPlayer* player = GetPlayer(); player && old - m_Goods > 0)
            player->AddStatistic(kStatWaterUsed, 0, old - m_Goods);
    }
    return old != m_Goods;
}

void CPropertyProduction::PostNoriaMessage(int32 textId) const
{
    CGameEngine* engine = Engine();
    CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
    const CHandle* handle = GetHandle();
    if (!queue || !handle)
        return;
    CGameMessage message;
    message.m_MsgId = textId;
    message.m_type = 3;
    message.m_islandID = handle->GetIslandID();
    message.m_playerID = handle->m_PlayerID;
    message.m_HID = handle->m_ID;
    queue->AddMessage(message);
}

// --- Script functions ----------------------------------------------------------------

int32 CPropertyProduction::QueryMaintenance(int32 player, int32 x, int32 z, int32 guid) const
{
    const CHandle* handle = GetHandle();
    CIsland* island = GetIsland();
    CWorldManager* world = World();
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    // -1 means no answer, either because something needed is missing or because the asset can't be
    // built there. It differs from 0, which is a valid sum with no active cost in range.
    if (!handle || !island || !world || !asset)
        return -1;
    const CFixedVector3 position(x, 0, z);
    if (!world->CanBuildAt(player, handle->GetIslandID(), asset, position, false))
        return -1;
    int32 radius = 0;
    world->GetInfluenceRadius(guid, handle->GetIslandID(), player, radius);
    // Widened to 64 bits before the scaling to 20.12, so a large radius can't overflow; 8 becomes
    // 32768.
    const int64 limit = int64 {radius} * 4096;
    int64 sum = 0;
    // Covers the objects of this building's owner, while the placement check above uses the player
    // passed in.
    for (int32 category : {CIsland::CATEGORY_FACTORY, CIsland::CATEGORY_FARM})
        island->ForEachObject(category, handle->m_PlayerID, [&](int32 hid) {
            const CHandle* other = GetHandleByHID(hid, world);
            const auto* cost =
                other ? dynamic_cast<const CPropertyMaintenanceCost*>(other->GetProperty(PROPERTYTYPE_MAINTENANCECOST))
                      : nullptr;
            // Inactive costs, such as those SetProductionStopped switched off, and blocked objects
            // add nothing. Each cost is cut to whole units before it is added: 6144 (1.5) and
            // 11264 (2.75) give 1 + 2 = 3.
            if (cost && cost->m_IsActive && other->IsWithinDistance(position, limit) &&
                !other->IsBlockedByOtherPlayers())
                sum += cost->m_Maintenance >> 12;
        });
    return static_cast<int32>(sum);
}

// Returns false only for an id it doesn't know, and then leaves stack and result untouched. The
// setters and FN_PRODUCE return true without writing the result.
bool CPropertyProduction::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                       int32 /*argumentCount*/, int32* result)
{
    switch (functionId) {
    case FN_PRODUCTION_VALUE: *result = GetProductionValue(); return true;
    case FN_PRODUCTION_TIME: *result = m_ProductionTime; return true;
    case FN_IS_PRODUCING: *result = m_IsProducing ? 1 : 0; return true;
    case FN_IS_STOPPED: *result = m_ProductionStopped ? 1 : 0; return true;
    // The setters must pop their one argument, or it would stay on the stack for whatever reads it
    // next.
    case FN_SET_PRODUCING: m_IsProducing = PopScriptValue(stack) != 0; return true;
    case FN_FEEDBACK_RUNNING: *result = m_ProductionFeedbackIsRunning ? 1 : 0; return true;
    case FN_STATUS_ICON: *result = UpdateStatusIcon(); return true;
    case FN_SET_FEEDBACK_RUNNING: m_ProductionFeedbackIsRunning = PopScriptValue(stack) != 0; return true;
    case FN_MAINTENANCE_QUERY: {
        // Popped last argument first.
        const int32 guid = PopScriptValue(stack);
        const int32 z = PopScriptValue(stack);
        const int32 x = PopScriptValue(stack);
        const int32 player = PopScriptValue(stack);
        *result = QueryMaintenance(player, x, z, guid);
        return true;
    }
    case FN_PRODUCE: Produce(); return true;
    case FN_GOODS: *result = m_Goods; return true;
    case FN_LAST_PRODUCTION: *result = m_LastProduction; return true;
    case FN_INTERRUPT_FEEDBACK: {
        const CPropertyDataWareProduction* data = GetWareProduction();
        *result = data && data->GetInterruptFeedbackOnProduction() ? 1 : 0;
        return true;
    }
    default: return false;
    }
}
