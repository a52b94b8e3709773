// The island's building: what an object costs, paying and refunds, the two
// build commands and the placement and military tests around them.

#include "Game/Island/Island.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlockingServices.h"
#include "Game/ActivationManager.h"
#include "Game/EventManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/PropertyFarm.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/FixedPoint.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

constexpr int32 kFirstWare = 1;
constexpr int32 kHitGUID = 39500;
// A hit far beyond any maximum over a period of 1000: the object falls.
constexpr int32 kHitDamage = 524287000;
constexpr int32 kHitPeriod = 1000;
constexpr int32 kObjectRecordWords = 10;
constexpr int32 kObjectAreaStart = 7;
constexpr int32 kTileShift = 12;
constexpr int64 kTile = 4096;
// Growth of a new special object: 0.5 to 0.8 plus up to 0.2, in 20.12.
constexpr int64 kSpecialGrowStart = 2048;
constexpr int64 kSpecialGrowTarget = 3276;
constexpr int64 kSpecialGrowExtra = 819;
// Game statistics of building.
constexpr int32 kStatStreetsByGUID = 50;
constexpr int32 kStatStreets = 51;
constexpr int32 kStatSpecialByGUID = 52;
constexpr int32 kStatSpecial = 53;
// Street types are the GUIDs 10..25 (type = GUID - 10).
constexpr int32 kFirstStreetGUID = 10;
constexpr int32 kLastStreetGUID = 25;
constexpr int32 kBuildStreetsCommand = 0x60000012;
constexpr int32 kBuildObjectsCommand = 0x60000010;
constexpr int32 kRemoveAreaCommand = 0x60000011;
constexpr int32 kRemoveObjectsCommand = 0x60000002;

bool IsSlotValue(int32 player) { return player >= 0 && player < CIsland::PLAYER_COUNT; }

void AddUniqueHID(std::vector<int32>& list, int32 hid)
{
    if (std::find(list.begin(), list.end(), hid) == list.end())
        list.push_back(hid);
}

int64 Join(int32 low, int32 high) { return static_cast<int64>(static_cast<uint32>(low)) | (static_cast<int64>(high) << 32); }

// A value sent as its low word only.
int64 SignExtend(int32 word) { return static_cast<int64>(word); }

int32 Percent(int32 value, int32 percent)
{
    return static_cast<int32>(static_cast<int64>(value) * percent / 100);
}

void AddCosts(SBuildCosts& total, const SBuildCosts& part, int32 sign)
{
    total.money += sign * part.money;
    total.honor += sign * part.honor;
    for (const auto& [ware, kg] : part.goods)
        total.goods[ware] += sign * kg;
}

CHandle* LivingHandle(int32 hid, CWorldManager* world)
{
    if (hid == 0 || hid == -1)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

template <class TProperty>
TProperty* PropertyOf(const CBaseObject* object, int32 type)
{
    return object ? dynamic_cast<TProperty*>(object->GetProperty(type)) : nullptr;
}

int32 UnpayableText(int32 result) { return g_pGUIBalancing ? g_pGUIBalancing->GetBuildingUnpayableText(result) : -1; }

// The object record i of a build command: its GUID, variation, position
// (x and y on the ground, z the height) and direction.
struct SObjectRecord {
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
};

SObjectRecord ReadObjectRecord(const int32* args, int32 index)
{
    const int32* w = args + kObjectAreaStart + kObjectRecordWords * index;
    SObjectRecord record;
    record.m_GUID = w[0];
    record.m_Variation = w[1];
    record.m_Position = CFixedVector3(Join(w[2], w[3]), Join(w[6], w[7]), Join(w[4], w[5]));
    record.m_Direction = Join(w[8], w[9]);
    return record;
}

// The 20.12 length of a 20.12 difference, exact (floor): the squares carry
// 24 fraction bits, so their root carries 12.
int64 ExactLength(int64 dx, int64 dz)
{
    const uint64 square = static_cast<uint64>(dx * dx) + static_cast<uint64>(dz * dz);
    uint64 root = static_cast<uint64>(std::sqrt(static_cast<long double>(square)));
    while (root * root > square)
        --root;
    while ((root + 1) * (root + 1) <= square)
        ++root;
    return static_cast<int64>(root);
}

POINT TileOf(const CFixedVector3& position)
{
    return POINT {static_cast<LONG>(position.m_x >> kTileShift), static_cast<LONG>(position.m_z >> kTileShift)};
}

} // namespace

// The game's set-up carries the mode: the host hands it to every participant
// with the start, and a savegame keeps it.
int32 CIsland::GetDemolitionRefundMode() { return g_GameCreateParameters.m_DemolitionReturn; }

void CIsland::SetDemolitionRefundMode(int32 mode) { g_GameCreateParameters.m_DemolitionReturn = mode; }

// --- Costs ---------------------------------------------------------------------------

void CIsland::GetAssetCosts(SBuildCosts& out, int32 player, int32 percent, int32 guid) const
{
    if (CGOPManager::IsSpecialGUIDRange(guid) && g_pBalancing)
        guid = g_pBalancing->GetSpecialGUIDs()->m_TreeBuildCost;
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr;
    if (!cost)
        return;
    CUpgradeList* upgrades = const_cast<CIsland*>(this)->GetPlayerGUIDUpgrades(player, guid);
    const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
    out.money = Percent(cost->GetMoneyCost(features), percent);
    out.honor = Percent(cost->GetHonorCost(features), percent);
    for (int32 ware = kFirstWare; ware < kWareCount; ++ware)
        if (const int32 kg = cost->GetProductCost(ware, features); kg != 0)
            out.goods[ware] = Percent(kg, percent);
}

void CIsland::SumRequestCosts(SBuildCosts& out, const SBuildCostRequest& request, bool roundToTons) const
{
    out = SBuildCosts();
    for (const auto& [guid, count] : request.guids) {
        SBuildCosts one;
        GetAssetCosts(one, request.player, count * 100, guid);
        AddCosts(out, one, 1);
    }
    AddCosts(out, request.replaced, -1);
    if (roundToTons)
        for (auto& entry : out.goods) {
            const int32 a = entry.second;
            entry.second = (a > 0 ? a + 999 : a - 999) / 1000 * 1000;
        }
}

int32 CIsland::CheckCosts(int32 player, const SBuildCosts& costs, bool excludeReserved) const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    const CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
    const CWarehouse* warehouse = GetWarehouse(player);
    if (!record || !warehouse || GetWarehouseHID(player) < 0)
        return COSTCHECK_NO_GOODS;
    if (costs.money != 0 && record->GetResource(0) < costs.money)
        return COSTCHECK_NO_MONEY;
    if (costs.honor != 0 && record->GetResource(1) < costs.honor)
        return COSTCHECK_NO_HONOR;
    for (const auto& [ware, kg] : costs.goods)
        if (warehouse->GetStock(ware, 0, excludeReserved) < kg)
            return COSTCHECK_NO_GOODS;
    return COSTCHECK_OK;
}

int32 CIsland::CheckBuildCosts(int32 player, int32 guid, SBuildCosts& totals, int32 count, bool excludeReserved,
                               bool roundToTons) const
{
    SBuildCostRequest request;
    request.player = player;
    request.guids[guid] = count;
    SumRequestCosts(totals, request, roundToTons);
    return CheckCosts(player, totals, excludeReserved);
}

int32 CIsland::CheckBuildCosts(const CBaseObject* replaced, int32 player, int32 guid, int32& money, int32& honor,
                               std::map<int32, int32>& goods, int32 count, bool excludeReserved,
                               bool roundToTons) const
{
    SBuildCostRequest request;
    request.player = player;
    request.guids[guid] = count;
    if (replaced)
        GetAssetCosts(request.replaced, player, 100, replaced->m_GUID);
    SBuildCosts totals;
    SumRequestCosts(totals, request, roundToTons);
    money = totals.money;
    honor = totals.honor;
    goods = totals.goods;
    return CheckCosts(player, totals, excludeReserved);
}

void CIsland::PayBuildCosts(int32 player, int32 money, int32 honor, const std::map<int32, int32>& goods)
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CPlayer* record = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr;
    CWarehouse* warehouse = GetWarehouse(player);
    if (!record || !warehouse || GetWarehouseHID(player) < 0)
        return;
    // The fractions of a unit are dropped: the set takes whole units.
    record->SetResource(0, record->GetResource(0) - money);
    record->SetResource(1, record->GetResource(1) - honor);
    if (record->GetResource(1) > 0)
        engine->GetActivationManager()->m_isHonourEarned = true;
    for (const auto& [ware, kg] : goods)
        warehouse->ChangeStock(ware, -kg, true);
}

int32 CIsland::DemolitionRefundPercent(int32 hitpoints, int32 maxHitpoints)
{
    const int32 percent =
        maxHitpoints > 0 && hitpoints >= 0 ? static_cast<int32>(static_cast<int64>(hitpoints) * 100 / maxHitpoints) : 100;
    return percent / 25 * 25;
}

void CIsland::AddDemolitionRefund(const CBaseObject* object, SBuildCosts& refund) const
{
    if (GetDemolitionRefundMode() == REFUND_NONE || !object)
        return;
    CPropertyDataContainer* asset = GetAssetByGUID(object->m_GUID);
    if (!asset || !asset->GetBuildCost() || !object->HasProperty(PROPERTYTYPE_BLOCKING))
        return;
    if (object->HasProperty(PROPERTYTYPE_MILITARYOBJECT) && object->HasProperty(PROPERTYTYPE_ARMY))
        return;
    // Bit 3: made from a construction plan, so nothing to give back.
    const CHandle* handle = dynamic_cast<const CHandle*>(object);
    if (handle && handle->GetHitpoints() != 0 && (handle->m_HandleFlags & CHandle::HANDLEFLAG_ITEM_CONTAINER) != 0)
        return;
    const int32 percent = DemolitionRefundPercent(object->GetHitpoints(), object->GetMaxHitpoints());
    SBuildCosts part;
    GetAssetCosts(part, object->m_PlayerID, -percent, object->m_GUID);
    AddCosts(refund, part, 1);
}

void CIsland::PayDemolitionRefund(const SBuildCosts& refund, int32 player, const CFixedVector3& position)
{
    SBuildCosts paid = refund;
    if (GetDemolitionRefundMode() == REFUND_HALF) {
        paid.money = (paid.money - 1) / 2;
        paid.honor = (paid.honor - 1) / 2;
        for (auto& entry : paid.goods)
            entry.second = (entry.second - 1) / 2;
    }
    for (auto& entry : paid.goods)
        entry.second = entry.second / 1000 * 1000;
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    if (engine && engine->m_CurPlayerID == player)
        if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame()) {
            std::map<int32, int32> credited;
            for (const auto& [ware, kg] : paid.goods)
                credited[ware] = -kg;
            frame->AddIconMessage(-paid.money, -paid.honor, credited, position);
        }
    CPlayer* record = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr;
    if (!record)
        return;
    // The money keeps its fraction; the honour is set in whole units.
    record->SetResourceRaw(0, record->m_Resource[0] - static_cast<int64>(paid.money) * 1024);
    record->SetResource(1, record->GetResource(1) - paid.honor);
    if (record->GetResource(1) > 0)
        engine->GetActivationManager()->m_isHonourEarned = true;
    if (CWarehouse* warehouse = GetWarehouse(player))
        for (const auto& [ware, kg] : paid.goods)
            warehouse->ChangeStock(ware, -kg);
}

// --- Placement template --------------------------------------------------------------

void CIsland::EncodePlacementTemplate(const CObjectPlacement& request, int32 words[kPlacementTemplateWords])
{
    CGOPManager* manager = CGOPManager::GetInstance();
    int32 islandId = -1;
    if (manager && request.m_Island)
        islandId = manager->GetIslandIDAtPosition(request.m_Position);
    bool hasStandard = false;
    const int32 guid = request.m_Asset ? request.m_Asset->GetStandardGUID(hasStandard) : 0;
    words[0] = hasStandard ? guid : 0;
    words[1] = islandId;
    words[2] = request.m_PlayerID;
    words[3] = request.m_BuildBlockPrio;
    words[4] = static_cast<int32>(request.m_Direction);
    words[5] = static_cast<int32>(request.m_Position.m_x);
    words[6] = static_cast<int32>(request.m_Position.m_y);
    words[7] = static_cast<int32>(request.m_Position.m_z);
    words[8] = request.m_HasAlignLine ? 1 : 0;
    words[9] = static_cast<int32>(request.m_AlignLine.m_Origin.m_x);
    words[10] = static_cast<int32>(request.m_AlignLine.m_Origin.m_z);
    words[11] = static_cast<int32>(request.m_AlignLine.m_Direction.m_x);
    words[12] = static_cast<int32>(request.m_AlignLine.m_Direction.m_z);
    words[13] = request.m_SnapPartnerHID;
    const bool flags[9] = {request.m_CheckTerritory, request.m_CheckLand,  request.m_CheckBlockedTiles,
                           request.m_CheckObjects,   request.m_CheckCoast, request.m_AutoAlign,
                           request.m_CheckIsland,    request.m_OwnObjectsOnly, request.m_AllowUnowned};
    for (int32 i = 0; i < 9; ++i)
        words[14 + i] = flags[i] ? 1 : 0;
}

std::vector<int32> CIsland::EncodeBuildObjectsCommand(int32 islandId, int32 player, int32 payerHID, bool newBuilding,
                                                      int32 itemSlot, bool shift,
                                                      const std::vector<SBuildEntry>& entries,
                                                      const CObjectPlacement& request)
{
    if (entries.empty())
        return {};
    const int32 n = static_cast<int32>(entries.size());
    std::vector<int32> record{kBuildObjectsCommand, 11 * n + 30, islandId,   player,
                              payerHID,             n,           newBuilding ? 1 : 0, itemSlot,
                              shift ? 1 : 0};
    const auto split = [&](int64 value) {
        record.push_back(static_cast<int32>(static_cast<uint32>(value)));
        record.push_back(static_cast<int32>(value >> 32));
    };
    // The word order ReadObjectRecord reads: x, ground y, height, direction.
    for (const SBuildEntry& entry : entries) {
        record.push_back(entry.m_GUID);
        record.push_back(entry.m_Variation);
        split(entry.m_Position.m_x);
        split(entry.m_Position.m_z);
        split(entry.m_Position.m_y);
        split(entry.m_Direction);
    }
    record.insert(record.end(), static_cast<size_t>(n), 0);
    int32 words[kPlacementTemplateWords] = {};
    EncodePlacementTemplate(request, words);
    words[5] = static_cast<int32>(entries.front().m_Position.m_x);
    words[6] = static_cast<int32>(entries.front().m_Position.m_y);
    words[7] = static_cast<int32>(entries.front().m_Position.m_z);
    record.insert(record.end(), words, words + kPlacementTemplateWords);
    return record;
}

std::vector<int32> CIsland::EncodeRemoveAreaCommand(int32 islandId, int32 player, int32 x1, int32 y1, int32 x2,
                                                    int32 y2)
{
    return {kRemoveAreaCommand, 6, islandId, player, x1, y1, x2, y2};
}

std::vector<int32> CIsland::EncodeRemoveObjectsCommand(int32 islandId, int32 player, const std::vector<int32>& hids)
{
    if (hids.empty())
        return {};
    std::vector<int32> record{kRemoveObjectsCommand, static_cast<int32>(hids.size()) + 3, islandId, player,
                              static_cast<int32>(hids.size())};
    record.insert(record.end(), hids.begin(), hids.end());
    return record;
}

void CIsland::DecodePlacementTemplate(const int32 words[kPlacementTemplateWords], int32 variation,
                                      CObjectPlacement& request)
{
    const CFixedVector3 position(SignExtend(words[5]), SignExtend(words[6]), SignExtend(words[7]));
    request.Init(words[2], position, SignExtend(words[4]), words[0], variation, words[14] != 0, words[19] != 0);
    CGOPManager* manager = CGOPManager::GetInstance();
    request.m_Island = manager ? manager->GetIsland(words[1], false) : nullptr;
    request.m_BuildBlockPrio = words[3];
    request.m_HasAlignLine = words[8] != 0;
    request.m_AlignLine.m_Origin = CFixedVector2(SignExtend(words[9]), SignExtend(words[10]));
    request.m_AlignLine.m_Direction = CFixedVector2(SignExtend(words[11]), SignExtend(words[12]));
    request.m_AlignLine.m_Normal = CFixedVector2(request.m_AlignLine.m_Direction.m_z, -request.m_AlignLine.m_Direction.m_x);
    request.m_SnapPartnerHID = words[13];
    request.m_CheckTerritory = words[14] != 0;
    request.m_CheckLand = words[15] != 0;
    request.m_CheckBlockedTiles = words[16] != 0;
    request.m_CheckObjects = words[17] != 0;
    request.m_CheckCoast = words[18] != 0;
    request.m_AutoAlign = words[19] != 0;
    request.m_CheckIsland = words[20] != 0;
    request.m_OwnObjectsOnly = words[21] != 0;
    request.m_AllowUnowned = words[22] != 0;
}

// --- Build objects -------------------------------------------------------------------

void CIsland::MsgBuildObjects(const int32* record)
{
    if (!record || record[1] < 30 || !m_World)
        return;
    const int32 count = record[1];
    const int32* args = record + 2;
    const int32 n = args[3];
    if (n < 0 || static_cast<int64>(n) * 11 + 30 != count)
        return;
    m_ObjectChangeTime = Now();
    CWorldManager* world = m_World;
    CGameEngine* engine = world->GetGameEngine();
    const int32 player = args[1];
    const bool charge = args[4] != 0;
    const bool local = engine && engine->m_CurPlayerID == player;
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;

    std::vector<SObjectRecord> objects;
    bool special = false;
    for (int32 i = 0; i < n; ++i) {
        objects.push_back(ReadObjectRecord(args, i));
        special = special || CGOPManager::IsSpecialGUIDRange(objects.back().m_GUID);
    }
    if (objects.empty())
        return;
    const CFixedVector3 lastPosition = objects.back().m_Position;

    // 4. The builder; one of another player never pays nor builds.
    CHandle* builder = nullptr;
    if (args[2] != 0 && args[2] != -1) {
        builder = LivingHandle(args[2], world);
        if (builder && builder->m_PlayerID != player)
            return;
    }
    // 5. Without a builder the whole batch must be payable, in tons.
    if (!builder) {
        SBuildCostRequest request;
        request.player = player;
        for (const SObjectRecord& object : objects)
            ++request.guids[object.m_GUID];
        SBuildCosts total;
        SumRequestCosts(total, request, true);
        const int32 result = CheckCosts(player, total, false);
        if (charge && result != COSTCHECK_OK) {
            if (local && frame)
                frame->AddMessage(UnpayableText(result), lastPosition);
            return;
        }
        if (local && frame)
            frame->AddIconMessage(total.money, total.honor, total.goods, lastPosition);
    }
    // 6. The request the placement window tested; a special batch must fit whole.
    const int32* words = args + count - kPlacementTemplateWords;
    CObjectPlacement request(player, CFixedVector3(), 0, words[0], objects.front().m_Variation, false, false);
    DecodePlacementTemplate(words, objects.front().m_Variation, request);
    auto setRequest = [&](const SObjectRecord& object) {
        request.m_PlayerID = player;
        request.m_Position = object.m_Position;
        request.m_Direction = object.m_Direction;
        request.m_Asset = GetAssetByGUID(object.m_GUID);
        request.m_Variation = GetGUIDVariation(object.m_GUID, object.m_Variation);
    };
    if (special)
        for (const SObjectRecord& object : objects) {
            setRequest(object);
            if (!world->CanPlaceObject(request))
                return;
        }

    int32 lastCreated = -1;
    for (const SObjectRecord& object : objects) {
        // 7.1 A hit instead of a building.
        if (object.m_GUID == kHitGUID) {
            std::vector<CBaseObject*> found;
            CFixedVector3 centre((static_cast<int64>(TileOf(object.m_Position).x) << kTileShift) + kTile / 2, 0,
                                 (static_cast<int64>(TileOf(object.m_Position).y) << kTileShift) + kTile / 2);
            world->GetObjectsAtPosition(CGOPManager::REGISTRY_HANDLE, centre, found);
            CHandle* target = nullptr;
            for (CBaseObject* candidate : found)
                if ((target = LivingHandle(candidate->m_ID, world)) != nullptr)
                    break;
            if (target) {
                // Only the player's own objects and those of no player.
                const int32 owner = target->m_PlayerID;
                const bool hittable = owner == player || owner == CHandle::kNeutralPlayer || owner < 0;
                const bool blocked = world->IsBlockedByOtherPlayers(player, target->GetPropertyData(),
                                                                    object.m_Position.m_x, object.m_Position.m_z,
                                                                    m_IslandID, false);
                if (hittable && !blocked)
                    if (CPropertyHitpoints* hitpoints = PropertyOf<CPropertyHitpoints>(target, PROPERTYTYPE_HITPOINTS))
                        hitpoints->ChangeHitpoints(-kHitDamage, kHitPeriod, -1, true);
                continue;
            }
        }
        // 7.2 The placement test.
        if (!special) {
            if (n != 1)
                setRequest(object);
            if (!world->CanPlaceObject(request))
                continue;
        }
        // 7.3 Paying; a shortage ends the command, what stands stays.
        if (charge) {
            CPropertyTransport* transport = PropertyOf<CPropertyTransport>(builder, PROPERTYTYPE_TRANSPORT);
            if (transport) {
                if (transport->PayObjectCosts(object.m_GUID, true) != 0)
                    break;
                transport->PayObjectCosts(object.m_GUID, false);
            } else {
                SBuildCosts costs;
                if (CheckBuildCosts(player, object.m_GUID, costs, 1, false, false) != COSTCHECK_OK)
                    break;
                PayBuildCosts(player, costs);
            }
        }
        // 7.4 The object.
        const int32 hid = world->CreateObjectHID("Game/Island/Island", 0, "CIsland::MsgBuildObjects", player,
                                                 &object.m_Position, object.m_Direction, object.m_GUID,
                                                 object.m_Variation, words[13]);
        if (hid < 0)
            continue;
        lastCreated = hid;
        CHandle* created = LivingHandle(hid, world);
        // 7.5 The construction effect of the new building started with its creation.
        // 7.6 A farm's new field.
        if (CPropertyFarm* farm = PropertyOf<CPropertyFarm>(builder, PROPERTYTYPE_FARM)) {
            farm->AddFarmfield(hid);
            if (CPropertyFarmfield* field = PropertyOf<CPropertyFarmfield>(created, PROPERTYTYPE_FARMFIELD))
                field->SetFarm(builder->m_ID, false);
        }
        // 7.7 The builder's item is used up for the new object.
        if (args[5] != -1)
            if (CPropertyItemContainer* items = PropertyOf<CPropertyItemContainer>(builder, PROPERTYTYPE_ITEMCONTAINER))
                items->UseUpItemFor(args[5], object.m_GUID, hid);
        // 7.8 A special object grows into the world.
        if (special)
            if (CGrowingManager* growing = world->GetGrowingManager())
                growing->StartGrowing(hid, kSpecialGrowStart, kSpecialGrowTarget, kSpecialGrowExtra,
                                      CGrowingManager::GROW_BY_SCALE, 0);
        // 7.9
        world->NotifyTileChanged(object.m_Position);
    }
    // 8. The builder's end.
    if (builder) {
        CPropertyTransport* transport = PropertyOf<CPropertyTransport>(builder, PROPERTYTYPE_TRANSPORT);
        CPropertyDataContainer* last = GetAssetByGUID(objects.back().m_GUID);
        const CPropertyDataBuilding* building = last ? last->GetBuilding() : nullptr;
        if (transport && building && building->GetBuildingType() == CATEGORY_KONTOR) {
            if (args[6] == 0) {
                CHandle* created = LivingHandle(lastCreated, world);
                transport->UnloadAllInto(player, created ? created->GetIslandID() : m_IslandID);
            }
        } else if (builder->HasProperty(PROPERTYTYPE_ARMY)) {
            builder->RequestRemoval();
        }
    }
    // 9.
    if (CGOPManager::IsSpecialGUIDRange(objects.back().m_GUID) && engine && IsSlotValue(player))
        if (CPlayer* record = engine->GetPlayer(player)) {
            record->AddStatistic(kStatSpecialByGUID, objects.back().m_GUID, n);
            record->AddStatistic(kStatSpecial, 0, n);
        }
}

// --- Placement tests -------------------------------------------------------------------

bool CIsland::CanBuildAt(const CFixedVector3& position, int32 player, int32 guid, int32 ignoredHID, bool flag)
{
    if (!m_World)
        return false;
    const POINT tile = TileOf(position);
    if (tile.x < 0 || tile.y < 0 || tile.x >= m_World->GetWidth() || tile.y >= m_World->GetHeight())
        return false;
    CObjectPlacement request(player, position, 0, guid, 0, flag, false);
    request.m_IgnoreHID = ignoredHID;
    return m_World->CanPlaceObject(request) && !IsBlockedByMilitary(player, guid, position, -1, false);
}

bool CIsland::CanBuildAtSnapped(const CFixedVector3& position, int32 guid, int32 player, bool flag)
{
    if (!m_World)
        return false;
    CFixedVector3 snapped = position;
    m_World->SnapToGrid(guid, 0, 0, snapped);
    return CanBuildAt(snapped, player, guid, 0, flag);
}

bool CIsland::FindFreePlaceNear(int32 player, int32 guid, CFixedVector3& position, int64 radius)
{
    if (radius <= 0 || !m_World)
        return false;
    const POINT start = TileOf(position);
    for (int32 r = 0; static_cast<int64>(r) * kTile < radius; ++r) {
        const POINT offsets[4] = {{-r, -r}, {r, -r}, {-r, r}, {r, r}};
        const int32 candidates = r == 0 ? 1 : 4;
        for (int32 i = 0; i < candidates; ++i) {
            CFixedVector3 candidate(static_cast<int64>(start.x + offsets[i].x) << kTileShift, 0,
                                    static_cast<int64>(start.y + offsets[i].y) << kTileShift);
            m_World->SnapToGrid(guid, 0, 0, candidate);
            if (CanBuildAt(candidate, player, guid, 0, true)) {
                candidate.m_y = m_World->GetTerrainHeight(candidate, false, true);
                position = candidate;
                return true;
            }
        }
    }
    return false;
}

bool CIsland::IsBlockedByMilitary(int32 player, int32 guid, const CFixedVector3& position, int32 other, bool widen)
{
    if (!m_World)
        return false;
    CGUIDVariation* variation = GetGUIDVariation(guid, 0);
    CAreaShape footprint;
    if (variation && !variation->GetBuildBlockers().empty())
        footprint.SetTransformed(variation->GetBuildBlockers().front().GetPoints(),
                                 CFixedVector2(position.m_x, position.m_z), 0);
    else
        footprint.SetTransformed({CFixedVector2(0, 0)}, CFixedVector2(position.m_x, position.m_z), 0);
    const RECT tiles = GetShapeTileBounds(footprint);
    const int32 step = widen ? 1 : 0;
    const POINT corners[4] = {{tiles.left - step, tiles.top - step},
                              {tiles.right + step, tiles.top - step},
                              {tiles.left - step, tiles.bottom + step},
                              {tiles.right + step, tiles.bottom + step}};
    for (const POINT& corner : corners) {
        const int32 area = m_World->GetMilitaryAreaID(corner);
        if (area >= 1 && area <= static_cast<int32>(m_MilitaryTopologyLookup.size())) {
            for (const int32 hid : m_MilitaryTopologyLookup[area - 1]) {
                CHandle* object = LivingHandle(hid, m_World);
                if (!object)
                    continue;
                // The world's hostility answers true for a player and itself;
                // a player's own military never keeps it from building.
                auto hostileTo = [&](int32 builder) {
                    return builder != object->m_PlayerID && m_World->IsHostile(builder, object->m_PlayerID);
                };
                const bool hostile = hostileTo(player) || (other >= 0 && hostileTo(other));
                const auto* military = PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
                if (hostile && !(military && military->IsPassive()))
                    return true;
            }
        } else if (widen && m_World->IsBlockedMilitaryPoint(corner)) {
            return true;
        }
    }
    return false;
}

bool IsTargetInAttackRange(int32 attackerHID, int32 targetHID)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CHandle* attacker = LivingHandle(attackerHID, world);
    CHandle* target = LivingHandle(targetHID, world);
    if (!attacker || !target || target->GetHitpoints() <= 0)
        return false;
    const auto* military = PropertyOf<CPropertyMilitaryObject>(attacker, PROPERTYTYPE_MILITARYOBJECT);
    int64 minimum = 0;
    int64 maximum = 0;
    if (!military || !military->GetRange(minimum, maximum))
        return false;
    const int64 distance = attacker->GetDistanceTo(target->m_Position);
    return distance >= minimum && distance <= maximum;
}

bool IsPositionInInfluence(const CFixedVector3& position, const CBaseObject* base, uint32 allianceMask)
{
    if (!base || base->m_PlayerID < 0 || base->m_PlayerID > 31 || (allianceMask & (1u << base->m_PlayerID)) == 0)
        return false;
    const auto* influence = dynamic_cast<const CPropertyInfluence*>(base->GetProperty(PROPERTYTYPE_INFLUENCE));
    const int64 radius = influence ? influence->GetInfluenceRadius() : 0;
    if (radius <= 0)
        return false;
    const int64 distance = CFixedVector2::Distance(CFixedVector2(position.m_x, position.m_z),
                                                   CFixedVector2(base->m_Position.m_x, base->m_Position.m_z));
    return distance < radius;
}

bool IsObjectInInfluence(const CBaseObject* object, const CBaseObject* base, uint32 allianceMask)
{
    return object && IsPositionInInfluence(object->m_Position, base, allianceMask);
}

void CIsland::GetBaseObjects(int32 player, int32 bases[3]) const
{
    const int32 warehouse = GetWarehouseHID(player);
    bases[0] = warehouse > 0 ? warehouse : 0;
    const int32 fort = GetFortHID(player);
    bases[1] = fort > 0 ? fort : 0;
    const int32 harbourMaster = GetHarbourMasterHID(player);
    bases[2] = harbourMaster > 0 ? harbourMaster : 0;
}

bool CIsland::IsValidAttackTarget(const CHandle* attacker, int32 targetHID) const
{
    CHandle* target = LivingHandle(targetHID, m_World);
    if (!attacker || !target || target->GetHitpoints() <= 0 || !CHandle::CanAttack(attacker->m_ID, target))
        return false;
    // Land units fight only what they can reach in their military area.
    if (attacker->HasProperty(PROPERTYTYPE_WALKING) && !attacker->HasProperty(PROPERTYTYPE_SHIP))
        return AreInSameMilitaryArea(targetHID, attacker->m_ID);
    return true;
}

bool CIsland::AreInSameMilitaryArea(int32 targetHID, int32 otherHID) const
{
    // The target's owner's alliance mask is the movement mask the reach
    // test takes: the test is the one of IsReachableInSameArea, for a target
    // that is not dying.
    return LivingHandle(targetHID, m_World) && IsReachableInSameArea(targetHID, otherHID);
}

bool CIsland::IsReachableInSameArea(int32 hid, int32 otherHID) const
{
    CHandle* object = GetHandleByHID(hid, m_World);
    CHandle* other = GetHandleByHID(otherHID, m_World);
    if (!object || !other || !CPropertyWalking::CanReachObject(otherHID, object, CPlayer::GetAllianceMask(object->m_PlayerID)))
        return false;
    return ShareAreaList(hid, otherHID);
}

bool CIsland::IsInCloseCombatReach(int32 unitHID, int32 targetHID) const
{
    CHandle* unit = GetHandleByHID(unitHID, m_World);
    CHandle* target = GetHandleByHID(targetHID, m_World);
    if (!unit || !target || !m_World ||
        !CPropertyWalking::CanReachObject(unitHID, target, CPlayer::GetAllianceMask(unit->m_PlayerID)))
        return false;
    const POINT at = TileOf(unit->m_Position);
    const POINT targetAt = TileOf(target->m_Position);
    const int32 zone = m_World->GetZoneAtTile(at.x, at.y);
    return zone > 0 && zone == m_World->GetZoneAtTile(targetAt.x, targetAt.y);
}

bool CIsland::ShareAreaList(int32 hid, int32 otherHID) const
{
    for (const std::vector<int32>& entry : m_MilitaryTopologyLookup)
        if (std::find(entry.begin(), entry.end(), hid) != entry.end() &&
            std::find(entry.begin(), entry.end(), otherHID) != entry.end())
            return true;
    return false;
}

bool CIsland::HasFightingAreaMate(int32 hid) const
{
    CHandle* self = GetHandleByHID(hid, m_World);
    if (!self)
        return false;
    for (const std::vector<int32>& entry : m_MilitaryTopologyLookup) {
        if (entry.size() < 2 || std::find(entry.begin(), entry.end(), hid) == entry.end())
            continue;
        for (const int32 mate : entry) {
            CHandle* object = mate != hid ? LivingHandle(mate, m_World) : nullptr;
            if (!object || object->m_PlayerID != self->m_PlayerID)
                continue;
            const auto* military = PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
            if (military && military->HasTargets())
                return true;
        }
    }
    return false;
}

void CIsland::CollectMilitaryAreaMates(int32 hid, std::vector<int32>& out) const
{
    for (const std::vector<int32>& entry : m_MilitaryTopologyLookup) {
        if (std::find(entry.begin(), entry.end(), hid) == entry.end())
            continue;
        for (const int32 mate : entry)
            if (mate != hid && std::find(out.begin(), out.end(), mate) == out.end())
                out.push_back(mate);
    }
}

bool CIsland::HasNoHumanObjects() const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    for (int32 player = 0; player < PLAYER_COUNT; ++player) {
        const CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
        if (record && record->m_Type == PLAYERTYPE_HUMAN && CountObjects(player) > 0)
            return false;
    }
    return true;
}

void CIsland::UpdateSieges()
{
    if (!m_World)
        return;
    CGameEngine* engine = m_World->GetGameEngine();
    constexpr int32 kTradeCategories[] = {CATEGORY_KONTOR, CATEGORY_MARKETHOUSE, CATEGORY_MARKETPLACE};
    for (int32 owner = 0; owner < PLAYER_COUNT; ++owner) {
        const CPlayer* ownerRecord = engine ? engine->GetPlayer(owner) : nullptr;
        for (const int32 category : kTradeCategories)
            for (const int32 hid : m_BuildingLists[category][owner]) {
                CHandle* building = LivingHandle(hid, m_World);
                if (!building)
                    continue;
                std::vector<int32>& siege = m_World->GetSiegeList(hid);
                siege.clear();
                const int32 area = m_World->GetMilitaryAreaID(TileOf(building->m_Position));
                if (area < 1 || area > static_cast<int32>(m_MilitaryTopologyLookup.size()))
                    continue;
                int32 besieger = -1;
                for (const int32 militaryHID : m_MilitaryTopologyLookup[area - 1]) {
                    CHandle* object = LivingHandle(militaryHID, m_World);
                    if (!object)
                        continue;
                    const int32 c = object->m_PlayerID;
                    if (c == owner) {
                        siege.clear();
                        break;
                    }
                    if (IsSlotValue(c) && ownerRecord && ownerRecord->GetTreatyStatus(c) >= TREATY_PEACETREATY)
                        continue;
                    const CPlayer* other = engine && IsSlotValue(c) ? engine->GetPlayer(c) : nullptr;
                    if ((other && other->m_NationID == 5) || (besieger != -1 && besieger != c)) {
                        siege.clear();
                        break;
                    }
                    const auto* military = PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
                    if (!military || !military->HasTargets())
                        siege.push_back(militaryHID);
                    besieger = c;
                }
            }
    }
}

int32 CIsland::FillMilitaryAreaGrid()
{
    if (!m_World || m_IslandID == 0 || m_Width <= 0 || m_Height <= 0)
        return 0;
    const int32 width = m_Width;
    const int32 height = m_Height;
    // 0 not yet walked, -1 not part of any area.
    std::vector<int32> areas(static_cast<size_t>(width) * height, 0);
    auto at = [&](int32 x, int32 y) -> int32& { return areas[static_cast<size_t>(y) * width + x]; };
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x)
            if (m_World->GetIslandIDAtTile(POINT {m_Left + x, m_Top + y}) != m_IslandID)
                at(x, y) = -1;
    for (const int32 hid : m_AreaBlockers) {
        CBaseObject* blocker = m_World->FindObject(hid);
        CAreaShape shape;
        if (!blocker || !blocker->GetBlockingShape(shape))
            continue;
        const RECT tiles = GetShapeTileBounds(shape);
        for (int32 y = std::max<int32>(tiles.top - m_Top, 0); y <= std::min<int32>(tiles.bottom - m_Top, height - 1); ++y)
            for (int32 x = std::max<int32>(tiles.left - m_Left, 0); x <= std::min<int32>(tiles.right - m_Left, width - 1);
                 ++x)
                at(x, y) = -1;
    }
    // 4-connected regions, numbered in scan order from 1.
    int32 next = 0;
    std::vector<POINT> stack;
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x) {
            if (at(x, y) != 0)
                continue;
            const int32 id = ++next;
            stack.push_back(POINT {x, y});
            at(x, y) = id;
            while (!stack.empty()) {
                const POINT p = stack.back();
                stack.pop_back();
                const POINT neighbours[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
                for (const POINT& q : neighbours)
                    if (q.x >= 0 && q.y >= 0 && q.x < width && q.y < height && at(q.x, q.y) == 0) {
                        at(q.x, q.y) = id;
                        stack.push_back(q);
                    }
            }
        }
    for (int32 y = 0; y < height; ++y)
        for (int32 x = 0; x < width; ++x)
            if (m_World->GetIslandIDAtTile(POINT {m_Left + x, m_Top + y}) == m_IslandID)
                m_World->SetMilitaryAreaID(POINT {m_Left + x, m_Top + y}, std::max(at(x, y), 0));
    return next;
}

void CIsland::RestoreMilitaryAreaGrid()
{
    if (!m_MilitaryTopologyLookup.empty())
        FillMilitaryAreaGrid();
}

void CIsland::RecomputeMilitaryAreas()
{
    m_MilitaryTopologyLookup.clear();
    const int32 next = FillMilitaryAreaGrid();
    if (next <= 0)
        return;
    m_MilitaryTopologyLookup.resize(static_cast<size_t>(next));
    auto file = [&](int32 hid) {
        CBaseObject* object = m_World->FindObject(hid);
        const int32 id = object ? m_World->GetMilitaryAreaID(TileOf(object->m_Position)) : 0;
        if (id >= 1 && id <= next)
            AddUniqueHID(m_MilitaryTopologyLookup[static_cast<size_t>(id - 1)], hid);
    };
    for (int32 slot = 0; slot < MILITARY_SLOT_COUNT; ++slot) {
        for (const int32 hid : m_MilitaryBases[slot])
            file(hid);
        for (const int32 hid : m_MarchingArmies[slot])
            file(hid);
    }
}

// --- Build streets -------------------------------------------------------------------

std::vector<int32> CIsland::EncodeStreetCommand(int32 islandId, int32 guid, int32 player,
                                                const std::vector<CStreetPoint>& tiles)
{
    constexpr int32 kTileWords = 8;
    const int32 n = static_cast<int32>(tiles.size());
    std::vector<int32> record {kBuildStreetsCommand, n * kTileWords + 4, islandId, guid, player, n};
    for (const CStreetPoint& tile : tiles) {
        const int32 words[kTileWords] = {(tile.m_New ? 1 : 0) | ((tile.m_Valid ? 1 : 0) << 8),
                                         0,
                                         static_cast<int32>(tile.m_Position.m_x),
                                         static_cast<int32>(tile.m_Position.m_x >> 32),
                                         static_cast<int32>(tile.m_Position.m_z),
                                         static_cast<int32>(tile.m_Position.m_z >> 32),
                                         tile.m_NodeID,
                                         0};
        record.insert(record.end(), words, words + kTileWords);
    }
    return record;
}

void CIsland::MsgBuildStreets(const int32* record)
{
    constexpr int32 kTileWords = 8;
    if (!record || record[1] < 4 || !m_World)
        return;
    const int32 count = record[1];
    const int32* args = record + 2;
    const int32 guid = args[1];
    const int32 player = args[2];
    const int32 n = args[3];
    if (n < 0 || static_cast<int64>(n) * kTileWords + 4 != count || guid < kFirstStreetGUID || guid > kLastStreetGUID)
        return;
    CWorldManager* world = m_World;
    CStreetBuilder* streets = world->GetStreetBuilder();
    if (!streets)
        return;
    m_ObjectChangeTime = Now();
    // 1. The tile records: the flags in the first word's low bytes, x and y
    // low word first, the existing street's HID.
    std::vector<CStreetPoint>& tiles = streets->GetWorkingTiles();
    tiles.clear();
    for (int32 i = 0; i < n; ++i) {
        const int32* w = args + 4 + kTileWords * i;
        CStreetPoint tile;
        tile.m_New = (w[0] & 0xFF) != 0;
        tile.m_Valid = ((w[0] >> 8) & 0xFF) != 0;
        tile.m_Position = CFixedVector2(Join(w[2], w[3]), Join(w[4], w[5]));
        tile.m_NodeID = w[6];
        tiles.push_back(tile);
    }
    // 2.-4.
    streets->PrepareTiles(tiles);
    const int32 type = guid - kFirstStreetGUID;
    const int32 toPay = streets->CountTilesToPay(tiles, type);
    SBuildCosts costs;
    const int32 result = CheckBuildCosts(player, guid, costs, toPay, false, true);
    CGameEngine* engine = world->GetGameEngine();
    const bool local = engine && engine->m_CurPlayerID == player;
    CIngameMessageFrame* frame = engine ? engine->GetIngameMessageFrame() : nullptr;
    const CFixedVector3 last = tiles.empty() ? CFixedVector3()
                                             : CFixedVector3(tiles.back().m_Position.m_x, 0, tiles.back().m_Position.m_z);
    if (result != COSTCHECK_OK) {
        if (local && frame)
            frame->AddMessage(UnpayableText(result), last);
        return;
    }
    // 5.
    PayBuildCosts(player, costs);
    if (local && frame)
        frame->AddIconMessage(costs.money, costs.honor, costs.goods, last);
    streets->SetTempStreet(tiles, true, false, type, 0, IsAreaStreet(guid), player);
    if (local && n >= 1 && g_pBalancing)
        if (CSoundManager* sound = CSoundManager::GetInstance())
            sound->PlayUISound(g_pBalancing->GetUISounds()->m_PlaceStreetEnd);
    // 6. A bridge over each span of at least two tiles.
    for (size_t i = 1; i < tiles.size(); ++i) {
        const CFixedVector2 from = tiles[i - 1].m_Position;
        const int64 dx = tiles[i].m_Position.m_x - from.m_x;
        const int64 dz = tiles[i].m_Position.m_z - from.m_z;
        const int64 length = ExactLength(dx, dz);
        if (length < 2 * kTile)
            continue;
        CFixedVector3 middle(from.m_x + dx / 2, 0, from.m_z + dz / 2);
        int32 bridge = guid;
        const int32 variation = world->GetBridgeLevel(length, bridge);
        if (bridge <= 0)
            continue;
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_GUID | MATCH_CIRCLE;
        filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
        filter.m_MatchGUID = bridge;
        filter.m_SearchCenter = middle;
        filter.m_SearchRadius = kTile;
        std::vector<CBaseObject*> standing;
        world->QueryObjects(filter, standing);
        if (!standing.empty())
            continue;
        middle.m_y = world->GetTerrainHeight(middle, false, true);
        const int64 direction = FixedAtan2(dz, dx) + (90 << 12);
        world->CreateObjectHID("Game/Island/Island", 0, "CIsland::MsgBuildStreets", player, &middle, direction, bridge,
                               variation, 0);
    }
    // 7.
    m_StreetChangeTime = Now() + 200;
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr)
        for (const int32 eventType : {7, 8}) {
            CGenericEventTarget filter;
            filter.m_EventType = eventType;
            filter.m_IslandID = m_IslandID;
            filter.m_PlayerID = player;
            events->RemoveEvents(filter, -1);
        }
    // 8. The rectangle of whole tiles covering every tile.
    if (!tiles.empty()) {
        RECT rect {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const CStreetPoint& tile : tiles) {
            const LONG x = static_cast<LONG>(tile.m_Position.m_x >> kTileShift);
            const LONG z = static_cast<LONG>(tile.m_Position.m_z >> kTileShift);
            rect.left = std::min(rect.left, x);
            rect.top = std::min(rect.top, z);
            rect.right = std::max(rect.right, x + 1);
            rect.bottom = std::max(rect.bottom, z + 1);
        }
        world->RebuildBlockersInRect(rect, false);
    }
    // 9.
    if (CPlayer* owner = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr) {
        owner->AddStatistic(kStatStreetsByGUID, guid, n);
        owner->AddStatistic(kStatStreets, 0, n);
    }
}
