/*
 * Keeps the stocks of two raw goods that feed either a running production or the steps of a
 * monument. Carriers go through GetFreeRawCapacity, ReserveRawCapacity and DeliverRawGoods, so
 * goods still on their way already count against the capacity. In ordinary production the script
 * pairs CanProduce with ConsumeRawGoods, while RecordProductionSample turns m_IsProducing into a
 * productivity in percent. A monument draws on the same stocks but counts its finished steps in
 * m_Goods, through MonumentStepTest, MonumentStepConsume and MonumentBuildStep. The history list
 * and m_ProductionHistoryGood must change together, because the productivity is computed from the
 * counter and not from the list.
 */
#include "Game/Island/PropertyFactory.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"

#include <cstdio>
#include <vector>

namespace
{
CWorldManager* World() { return CWorldManager::GetWorldManager(); }
} // namespace

// Null when the owner has no property data or its asset has no factory group. Callers must test
// the result before using it.
const CPropertyDataFactory* CPropertyFactory::GetFactoryData() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    return data ? data->GetFactory() : nullptr;
}

// --- Lifecycle -----------------------------------------------------------------------

void CPropertyFactory::Create(int32 mode)
{
    CPropertyProduction::Create(mode);
    if (mode == PROPERTYCREATE_OTHER) {
        m_RawGoods1 = 0;
        m_RawGoods2 = 0;
        m_ReservedCapacity1 = 0;
        m_ReservedCapacity2 = 0;
        m_ProductionHistory.clear();
        m_ProductionHistoryGood = 0;
    }
    // A change of owner keeps the stocks and the history and drops just the capacity promised to
    // carriers.
    if (mode == PROPERTYCREATE_OWNERCHANGED) {
        m_ReservedCapacity1 = 0;
        m_ReservedCapacity2 = 0;
    }
    // Runs in every mode and after the base Create, since the length depends on m_ProductionTime.
    // A cleared history is filled with false samples here, which agrees with a good count of 0.
    ResizeProductionHistory();
}

void CPropertyFactory::Destroy(int32 /*reason*/) {}

void CPropertyFactory::GetDebugText(std::string& text) const
{
    std::string base;
    CPropertyProduction::GetDebugText(base);
    char line[256];
    std::snprintf(line, sizeof(line), "%s Raw1: %d kg, Raw2: %d kg, ReservedCap1 %d kg, ReservedCap2 %d kg\n",
                  base.c_str(), m_RawGoods1, m_RawGoods2, m_ReservedCapacity1, m_ReservedCapacity2);
    text = line;
}

bool CPropertyFactory::Serialize(CInOut& ar, bool savegame)
{
    CPropertyProduction::Serialize(ar, savegame);
    ar.SerializeIntMember("m_RawGoods1", m_RawGoods1);
    ar.SerializeIntMember("m_RawGoods2", m_RawGoods2);
    ar.SerializeIntDefault("m_ReservedCapacity1", m_ReservedCapacity1, 0);
    ar.SerializeIntDefault("m_ReservedCapacity2", m_ReservedCapacity2, 0);
    // The serializer takes a vector of bytes, so the list is copied out before the call and copied
    // back when reading.
    std::vector<BYTE> samples(m_ProductionHistory.begin(), m_ProductionHistory.end());
    ar.SerializeBoolListMember("m_ProductionHistory", samples, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_ProductionHistoryGood", m_ProductionHistoryGood);
    if (ar.IsReading()) {
        m_ProductionHistory.assign(samples.begin(), samples.end());
        // The asset's history size or the production time may give another length than the saved
        // one. The good count must already be loaded at this point, because trimming lowers it for
        // each true sample removed.
        ResizeProductionHistory();
    }
    return true;
}

int32 CPropertyFactory::GetSize() const
{
    // A list node holds the sample and its two links.
    constexpr int32 kNodeSize = static_cast<int32>(sizeof(bool) + 2 * sizeof(void*));
    return static_cast<int32>(sizeof(*this)) + static_cast<int32>(m_ProductionHistory.size()) * kNodeSize;
}

// --- The productivity history --------------------------------------------------------

int32 CPropertyFactory::GetHistoryLength() const
{
    const CPropertyDataFactory* data = GetFactoryData();
    const int64 size = data ? data->GetProductionHistorySize() : kDefaultHistorySize;
    // With a history size of 5 cycles and a production time of 20000 ms the length is 5 * 20000 /
    // 1000 = 100 samples. The product is formed in 64 bits so that long production times do not
    // overflow.
    const int64 length = size * m_ProductionTime / 1000;
    return length > 0 ? static_cast<int32>(length) : 0;
}

void CPropertyFactory::ResizeProductionHistory()
{
    // Padding with false leaves the good count as it is, but each true sample cut off must be
    // taken out of it. Cutting true, false, true (count 2) to a length of 2 removes the leading
    // true and leaves a count of 1.
    const size_t length = static_cast<size_t>(GetHistoryLength());
    // The old end is the front: new false samples go before the oldest one.
    while (m_ProductionHistory.size() < length)
        m_ProductionHistory.push_front(false);
    while (m_ProductionHistory.size() > length) {
        if (m_ProductionHistory.front())
            --m_ProductionHistoryGood;
        m_ProductionHistory.pop_front();
    }
}

void CPropertyFactory::RecordProductionSample()
{
    const int32 length = GetHistoryLength();
    // An empty history (L = 0) takes no samples and keeps the productivity.
    if (length == 0)
        return;
    // One sample leaves at the old end for each one added at the new end, so the list keeps the
    // size that ResizeProductionHistory gave it.
    if (!m_ProductionHistory.empty()) {
        if (m_ProductionHistory.front())
            --m_ProductionHistoryGood;
        m_ProductionHistory.pop_front();
    }
    m_ProductionHistory.push_back(m_IsProducing);
    if (m_IsProducing)
        ++m_ProductionHistoryGood;
    // The divisor is the full length, so the false padding of a young factory counts as idle time.
    // With length 100 and 60 good samples, dropping a true one and adding a false one gives 59
    // percent.
    m_Productivity = m_ProductionHistoryGood * 100 / length;
}

void CPropertyFactory::ResetProductionHistory()
{
    // A count of 0 means that the list holds no true sample, so there is nothing to clear and the
    // productivity is left as it stands.
    if (m_ProductionHistoryGood == 0)
        return;
    // The list keeps its length and just its values become false, so the next sample still finds
    // an old one to replace.
    m_ProductionHistory.assign(m_ProductionHistory.size(), false);
    m_ProductionHistoryGood = 0;
    m_Productivity = 0;
}

// --- Raw goods -----------------------------------------------------------------------

bool CPropertyFactory::CanProduce()
{
    const CPropertyDataFactory* data = GetFactoryData();
    // Finished goods must be below the storage limit before a new cycle may begin. Without factory
    // data the answer is false, but the icons below are still refreshed.
    bool can = !m_ProductionStopped && data && m_Goods < GetProductionValue();
    if (data) {
        const auto features = GetFeatures();
        can = can && m_RawGoods1 >= data->GetRawNeeded1(features) && m_RawGoods2 >= data->GetRawNeeded2(features);
    }
    // Every step runs, so that the icons are refreshed even after a failure.
    if (!RefreshBlockingIcons())
        can = false;
    const CHandle* handle = GetHandle();
    // An owner with the third-party property produces only while its player's m_UsingPlayer is
    // set; -1 stops it. An owner without a player object is not held back by this test.
    if (handle && handle->HasProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
        if (const CPlayer* player = GetPlayer(); player && player->m_UsingPlayer == -1)
            can = false;
    return can;
}

void CPropertyFactory::ConsumeRawGoods()
{
    const CPropertyDataFactory* data = GetFactoryData();
    if (!data)
        return;
    // The needs are read with the current features, as in CanProduce. Nothing stops the stocks at
    // 0 here, so the test has to come first.
    const auto features = GetFeatures();
    m_RawGoods1 -= data->GetRawNeeded1(features);
    m_RawGoods2 -= data->GetRawNeeded2(features);
}

bool CPropertyFactory::GetRawStore(int32 ware, int32& capacity, int32& needed, int32& reserved, int32& stock) const
{
    // All four outputs are cleared before the first return, so a caller reads zeros after a
    // failure and not stale values.
    capacity = needed = reserved = stock = 0;
    const CPropertyDataFactory* data = GetFactoryData();
    // Ware 0 is turned away early because it would otherwise match a raw material slot that holds
    // 0.
    if (!data || ware == 0)
        return false;
    const auto features = GetFeatures();
    if (ware == data->GetRawMaterial1()) {
        capacity = data->GetRawCapacity1(features);
        needed = data->GetRawNeeded1(features);
        reserved = m_ReservedCapacity1;
        stock = m_RawGoods1;
    } else if (ware == data->GetRawMaterial2()) {
        capacity = data->GetRawCapacity2(features);
        needed = data->GetRawNeeded2(features);
        reserved = m_ReservedCapacity2;
        stock = m_RawGoods2;
    } else {
        return false;
    }
    return true;
}

int32 CPropertyFactory::GetFreeRawCapacity(int32 ware) const
{
    int32 capacity = 0;
    int32 needed = 0;
    int32 reserved = 0;
    int32 stock = 0;
    if (!GetRawStore(ware, capacity, needed, reserved, stock))
        return 0;
    // Goods on their way count like goods in stock. Capacity 10000 with 2000 reserved and 3000
    // stored leaves 5000.
    const int32 free = capacity - reserved - stock;
    // A value of 0 stands for no ware production and keeps the division below from running with a
    // zero divisor.
    const int32 value = GetWareProduction() ? GetProductionValue() : 0;
    // The material already built into finished monument steps.
    const int32 used = value != 0 ? needed / value * m_Goods : 0;
    // For a monument, needed covers the whole building. With 40000 needed, 10 steps, 8 of them
    // done, 3000 stored and 2000 reserved, used is 4000 * 8 = 32000 and 3000 are still missing.
    const int32 missing = needed - reserved - stock - used;
    // A monument accepts the smaller of free space and missing material, so carriers do not bring
    // more than the remaining steps use. In the example above, 5000 free and 3000 missing give
    // 3000.
    return IsMonument() && free >= missing ? missing : free;
}

// Adds the amount without comparing it with the free capacity, so the carrier has to ask
// GetFreeRawCapacity first. DeliverRawGoods takes the reservation back.
void CPropertyFactory::ReserveRawCapacity(int32 ware, int32 amount)
{
    const CPropertyDataFactory* data = GetFactoryData();
    if (!data || ware == 0)
        return;
    if (ware == data->GetRawMaterial1())
        m_ReservedCapacity1 += amount;
    else if (ware == data->GetRawMaterial2())
        m_ReservedCapacity2 += amount;
}

void CPropertyFactory::DeliverRawGoods(int32 ware, int32 amount, int32 reservation)
{
    const CPropertyDataFactory* data = GetFactoryData();
    if (!data || ware == 0)
        return;
    const auto features = GetFeatures();
    if (ware == data->GetRawMaterial1()) {
        // Whatever exceeds the capacity is lost: 4000 stored plus 2000 delivered at a capacity of
        // 5000 gives 5000. The reservation is a separate argument and is released in full, even
        // when the carrier brings less than it reserved.
        m_RawGoods1 = std::min(m_RawGoods1 + amount, data->GetRawCapacity1(features));
        m_ReservedCapacity1 -= reservation;
    } else if (ware == data->GetRawMaterial2()) {
        m_RawGoods2 = std::min(m_RawGoods2 + amount, data->GetRawCapacity2(features));
        m_ReservedCapacity2 -= reservation;
    }
}

// --- Monuments -----------------------------------------------------------------------

bool CPropertyFactory::MonumentStepTest()
{
    // The productivity of a monument is a yes or no: it stays 0 on every early return and becomes
    // 100 when the next step can be built.
    m_Productivity = 0;
    const CPropertyDataFactory* data = GetFactoryData();
    const int32 capacity = GetProductionValue();
    // For a monument the production value is the number of steps. Zero has to be ruled out here
    // because it is the divisor below.
    if (m_ProductionStopped || m_Goods >= capacity || !data || capacity == 0)
        return false;
    const auto features = GetFeatures();
    // One step needs an equal share of the total: 40000 in 10 steps asks for 4000 in stock.
    // MonumentStepConsume uses the same integer division, so a step that passes here cannot push a
    // stock below 0.
    if (m_RawGoods1 < data->GetRawNeeded1(features) / capacity || m_RawGoods2 < data->GetRawNeeded2(features) / capacity)
        return false;
    m_Productivity = 100;
    return true;
}

void CPropertyFactory::MonumentStepConsume()
{
    const CPropertyDataFactory* data = GetFactoryData();
    const int32 capacity = GetProductionValue();
    if (!data || capacity == 0)
        return;
    const auto features = GetFeatures();
    // The share is rounded down: 1000 in 3 steps takes 333 each time, 999 in all.
    if (const int32 needed = data->GetRawNeeded1(features); needed != 0)
        m_RawGoods1 -= needed / capacity;
    if (const int32 needed = data->GetRawNeeded2(features); needed != 0)
        m_RawGoods2 -= needed / capacity;
}

bool CPropertyFactory::MonumentBuildStep()
{
    // The step is counted before the comparison, so with 10 steps the tenth call is the one that
    // completes the monument.
    ++m_Goods;
    if (m_Goods < GetProductionValue())
        return false;
    CHandle* handle = GetHandle();
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    CWorldManager* world = World();
    const CPropertyDataMonument* monument = data ? data->GetMonument() : nullptr;
    // The finished trigger goes out before ChangeGUID, while the object still has the monument's
    // asset. The other party of the message is the player with the profile named in the data, or
    // -1 without an engine.
    if (monument && monument->GetFinishedTrigger() != 0 && world && handle) {
        const CGameEngine* engine = world->GetGameEngine();
        const int32 other = engine ? engine->FindPlayerByProfile(monument->GetProfile()) : -1;
        world->SendGameMessage(monument->GetFinishedTrigger(), handle->m_PlayerID, other);
    }
    const CPropertyDataUpgradable* upgradable = data ? data->GetUpgradable() : nullptr;
    // Without an upgrade GUID the object keeps its asset, and the step still reports completion.
    if (upgradable && upgradable->GetUpgradeGUID() != 0 && handle)
        handle->ChangeGUID(true, upgradable->GetUpgradeGUID(), false, false);
    return true;
}

bool CPropertyFactory::MonumentStart()
{
    // A start needs both a started trigger and an upgrade GUID in the data. The trigger is just
    // tested for being set; no message is sent from here.
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMonument* monument = data ? data->GetMonument() : nullptr;
    const CPropertyDataUpgradable* upgradable = data ? data->GetUpgradable() : nullptr;
    CHandle* handle = GetHandle();
    CWorldManager* world = World();
    // Without monument data there is nothing to start.
    if (!monument || monument->GetStartedTrigger() == 0 || !upgradable || upgradable->GetUpgradeGUID() == 0 ||
        !handle || !world)
        return false;
    // The build permission is asked for the upgrade, the finished building, and not for the asset
    // the object has now.
    if (!world->CanPlayerBuild(upgradable->GetUpgradeGUID(), handle->m_PlayerID, handle->GetIslandID()))
        return false;
    handle->UpdateMonumentState(true);
    return true;
}

// --- Script functions ----------------------------------------------------------------

bool CPropertyFactory::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                                    int32* result)
{
    const CPropertyDataFactory* data = GetFactoryData();
    switch (functionId) {
    case FN_CONSUME_RAW_GOODS: ConsumeRawGoods(); return true;
    case FN_CAN_PRODUCE: *result = CanProduce() ? 1 : 0; return true;
    case FN_MONUMENT_STEP_TEST: *result = MonumentStepTest() ? 1 : 0; return true;
    case FN_MONUMENT_START: *result = MonumentStart() ? 1 : 0; return true;
    case FN_TRANSPORTER_GUID:
        // Without factory data the call still counts as handled, but the result keeps the value
        // the caller put there.
        if (data)
            *result = data->GetTransporterGUID();
        return true;
    case FN_RECORD_SAMPLE: RecordProductionSample(); return true;
    case FN_MONUMENT_BUILD_STEP: *result = MonumentBuildStep() ? 1 : 0; return true;
    case FN_RESET_HISTORY: ResetProductionHistory(); return true;
    case FN_MONUMENT_STEP_CONSUME: MonumentStepConsume(); return true;
    case FN_WORKER_GUID:
        if (data)
            *result = data->GetWorkerGUID();
        return true;
    default: return CPropertyProduction::CallFunction(module, functionId, stack, argumentCount, result);
    }
}
