/*
 * Runs a party's timed trade from the honour trade data of its profile. Init creates an activation
 * for each level that has something to offer. Each Update then books wares in or out of the
 * warehouse, clears slots whose item has left the stock and refills one slot per elapsed timer.
 * DrawForSlot picks the reward pool by what human players have met or unlocked, and the two nation
 * events clear or refill slots directly. m_CurrentItems and the warehouse stock belong together,
 * because Update takes an item without stock as gone. Update does nothing until Init or a load has
 * created the activations.
 */
#include "Game/ThirdParty/ThirdPartyWares.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestReward.h"
#include "Game/SaveShapes.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

constexpr int32 kFirstLevel = 7;
constexpr int32 kLastLevel = 10;
constexpr int32 kNationEmperor = 16;
constexpr int32 kNationSultan = 17;
constexpr int32 kDrawMode = 3;
// Wares are booked in thousandths, so a profile count of 5 changes the stock by 5000. Items in
// slots are booked as single pieces of 1 and must not be scaled by this.
constexpr int32 kUnit = 1000;

// The four helpers here turn a missing engine into 0 or null, so the code below tests their
// results and not g_GameEngine.
int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
// The mask clears the sign bit. The value is therefore never negative, and neither is the
// remainder that RandomTime takes from it.
int32 Draw() { return g_GameEngine ? static_cast<int32>(g_GameEngine->NextRandom() & 0x7fffffff) : 0; }

// min + (R mod (max - min)) when max > min; no draw otherwise.
int32 RandomTime(int32 min, int32 max)
{
    // The sum is built in 64 bits so that a late game time plus a long interval cannot wrap. With
    // now 5000, min 100 and max 160 the result lies from 5100 to 5159, as max itself is never
    // reached.
    int64 time = int64 {Now()} + min;
    if (max > min)
        time += Draw() % (int64 {max} - min);
    return static_cast<int32>(std::min<int64>(time, 0x7fffffff));
}

// Null when the player, the profile or its honour trade block is absent. Group() passes this null
// on, so its callers have to check it.
const CProfileDataHonourTradeData* HonourTradeOf(int32 party)
{
    const CPlayer* player = FindPlayer(party);
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    return profile ? profile->GetHonourTradeData() : nullptr;
}

bool IsHumanSlot(const CPlayer* player) { return player && player->IsActive() && player->m_Type == PLAYERTYPE_HUMAN; }

// Humans in 0..7 that have met the player.
int32 HumansWhoMet(int32 player)
{
    int32 count = 0;
    for (int32 id = 0; id < CPlayer::kMapPlayerCount; ++id)
        if (const CPlayer* human = FindPlayer(id); IsHumanSlot(human) && human->HasFoundPlayer(player))
            ++count;
    return count;
}

bool IsPrestigeItem(int32 guid)
{
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features ? features->GetFeature(guid) : nullptr;
    return feature && feature->GetPrestigeItem();
}

} // namespace

bool IsNationMetByHuman(int32 nation)
{
    for (int32 id = 0; id < CPlayer::kMapPlayerCount; ++id)
        if (const CPlayer* human = FindPlayer(id); IsHumanSlot(human) && human->HasMetNation(nation))
            return true;
    return false;
}

bool IsOrientConditionMet()
{
    if (!g_Balancing)
        return false;
    // With 8 titles the test becomes count + 1 >= 7, so a human with m_Count 6 meets the
    // condition. One such human is enough, whatever the others hold.
    const int32 titles = static_cast<int32>(g_Balancing->GetOrientTitles()->size());
    for (int32 id = 0; id < CPlayer::kMapPlayerCount; ++id)
        if (const CPlayer* human = FindPlayer(id);
            IsHumanSlot(human) && human->GetUnlockedLevelInfo().m_Count + 1 >= titles - 1)
            return true;
    return false;
}

// --- Activation ----------------------------------------------------------------------

bool CThirdPartyProductActivation::Serialize(CInOut& ar)
{
    // Writing always emits the level. Reading skips it when the element is absent, and m_Level
    // then keeps the value it had before.
    if (!ar.IsReading() || ar.HasElement("m_Level")) {
        ar.BeginElement("m_Level");
        SaveShapes::SerializeEnumName(ar, "ResidentLevel", PopulationLevelTable(), m_Level);
        ar.EndElement("m_Level");
    }
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    ar.SerializeArrayMember("m_CurrentItems", m_CurrentItems);
    // Timers held before the load are dropped, so a ware missing from the save does not keep an
    // old due time.
    if (ar.IsReading())
        m_NextProducingTime.clear();
    SaveShapes::SerializeNamedKeyMap(ar, "m_NextProducingTime", m_NextProducingTime, "Product", ProductTable());
    ar.SerializeInt("m_NextItemProduceTime", m_NextItemProduceTime);
    ar.SerializeIntDefault("m_NextShuffleItemsTime", m_NextShuffleItemsTime, 0);
    return true;
}

const CProfileDataHonourTradeData* CThirdPartyProductActivation::Group() const { return HonourTradeOf(m_PlayerID); }

// Resolved anew on each call and not cached. The range check protects the lookup by level, and a
// non-null result also implies that Group() is non-null.
const ProfileLevelTradeData* CThirdPartyProductActivation::LevelData() const
{
    const CProfileDataHonourTradeData* group = Group();
    return group && m_Level >= 0 && m_Level < kPopulationLevelCount ? &group->GetLevelTradeData(m_Level) : nullptr;
}

// The party's id serves both to find its island and to find its warehouse there. The HID is tested
// first, so an island on which the party has no warehouse gives null.
CWarehouse* CThirdPartyProductActivation::Warehouse() const
{
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(world->GetIslandIDOfObject(m_PlayerID)) : nullptr;
    return island && island->GetWarehouseHID(m_PlayerID) >= 0 ? island->GetWarehouse(m_PlayerID) : nullptr;
}

// The steps build on each other: first the one-time setup, then the ware timers, then clearing
// slots, and last the item timer, which needs to know whether step 3 left a gap. Without a
// warehouse or level data nothing changes, so the setup waits for a later call.
void CThirdPartyProductActivation::Update()
{
    CWarehouse* warehouse = FindPlayer(m_PlayerID) ? Warehouse() : nullptr;
    const ProfileLevelTradeData* level = LevelData();
    if (!warehouse || !level)
        return;
    // 1.
    if (m_NextItemProduceTime == -1) {
        // The value -1 marks an activation that was never set up. It is replaced by 0 below, so
        // the starting items and wares are granted once.
        FillSlots(true);
        for (const ProfileTradeProduct& product : level->m_Products)
            warehouse->ChangeStock(product.m_Product, product.m_ProductCountAtStart * kUnit);
        // From here on 0 means that no item timer is running, and any other value is the time at
        // which the next item is due.
        m_NextItemProduceTime = 0;
    }
    // 2.
    const int32 now = Now();
    for (const ProfileTradeProduct& product : level->m_Products) {
        // A ware without an entry has not been scheduled yet. It skips the stock change and only
        // gets its first due time, so nothing is produced or consumed in that pass.
        const auto due = m_NextProducingTime.find(product.m_Product);
        if (due != m_NextProducingTime.end()) {
            if (now < due->second)
                continue;
            const int32 stock = warehouse->GetStock(product.m_Product);
            if (product.m_SellProduct) {
                // The limit is tested before the batch is added, so the stock can end above it.
                // With a count of 20, a batch of 5 and a stock of 19500, the ware goes to 24500
                // and then pauses until it is below 20000 again.
                if (stock < product.m_ProductCount * kUnit)
                    warehouse->ChangeStock(product.m_Product, product.m_ProductsProduced * kUnit);
            } else if (stock >= kUnit) {
                // Wares the party buys are used up over time, but only while at least one whole
                // unit is in stock.
                warehouse->ChangeStock(product.m_Product, -product.m_ProductsProduced * kUnit);
            }
        }
        // The next due time counts from now and not from the old due time, so a long gap between
        // updates yields one batch and no backlog. It is also set when the stock was left alone.
        m_NextProducingTime[product.m_Product] = RandomTime(product.m_ProductionTimeMin, product.m_ProductionTimeMax);
    }
    // 3.
    const CProfileDataHonourTradeData* group = Group();
    const std::vector<ProfileItemSlot>& slots = group->GetItemSlots();
    bool allFilled = true;
    for (size_t slot = 0; slot < m_CurrentItems.size(); ++slot) {
        int32& item = m_CurrentItems[slot];
        if (item == 0) {
            allFilled = false;
            continue;
        }
        const bool orientSlot = slot < slots.size() && slots[slot].m_OrientItemPool != 0;
        // Once the orient condition holds, a prestige item in a slot with an orient pool is
        // withdrawn. The timer set to the present lets step 4 refill in this same pass, and
        // DrawForSlot can then turn to the orient pool.
        if (orientSlot && IsOrientConditionMet() && IsPrestigeItem(item)) {
            item = 0;
            m_NextItemProduceTime = now;
            allFilled = false;
        } else if (warehouse->GetStock(item) <= 0) {
            // No stock left means the piece is gone from the warehouse, so the slot becomes free
            // for a new draw.
            item = 0;
            allFilled = false;
        }
    }
    // 4.
    if (allFilled)
        return;
    // One due timer fills at most one slot. With three gaps the first is filled now, the timer
    // returns to 0, and the next update starts a fresh interval for the second.
    if (m_NextItemProduceTime != 0 && now >= m_NextItemProduceTime) {
        FillSlots(false);
        m_NextItemProduceTime = 0;
    } else if (m_NextItemProduceTime == 0) {
        m_NextItemProduceTime = RandomTime(level->m_ItemProductionTimeMin, level->m_ItemProductionTimeMax);
    }
}

// Returns 0 for pool 0 or without a quest manager, which callers read as no item. The exclusions
// carry only the GUID, and m_Level is passed on to the draw.
int32 CThirdPartyProductActivation::DrawFromPool(int32 pool, const std::vector<int32>& excluded) const
{
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (!quests || pool == 0)
        return 0;
    std::vector<TransActionItem> exclusions;
    for (const int32 guid : excluded) {
        TransActionItem entry;
        entry.ItemGUID = guid;
        exclusions.push_back(entry);
    }
    return quests->GetRewardPoolManager().DrawReward(pool, m_Level, kDrawMode, exclusions).ItemGUID;
}

int32 CThirdPartyProductActivation::DrawForSlot(int32 slot, const std::vector<int32>& excluded) const
{
    const CProfileDataHonourTradeData* group = Group();
    if (!group || slot < 0 || slot >= static_cast<int32>(group->GetItemSlots().size()))
        return 0;
    const ProfileItemSlot& entry = group->GetItemSlots()[slot];
    // The special pools are tried in a fixed order: Emperor, Sultan, orient. A slot with both an
    // Emperor and a Sultan pool uses the Emperor's when both nations are met, and the ordinary
    // pool remains when no condition applies.
    int32 pool = entry.m_ItemPool;
    if (entry.m_EmperorItemPool != 0 && IsNationMetByHuman(kNationEmperor))
        pool = entry.m_EmperorItemPool;
    else if (entry.m_SultanItemPool != 0 && IsNationMetByHuman(kNationSultan))
        pool = entry.m_SultanItemPool;
    else if (entry.m_OrientItemPool != 0 && IsOrientConditionMet())
        pool = entry.m_OrientItemPool;
    return DrawFromPool(pool, excluded);
}

// Sets the slot and books one piece, since Update would clear a slot whose item has no stock. The
// slot must already exist in m_CurrentItems, as the index is not checked here.
void CThirdPartyProductActivation::PutItem(int32 slot, int32 item)
{
    m_CurrentItems[slot] = item;
    if (CWarehouse* warehouse = Warehouse())
        warehouse->ChangeStock(item, 1);
}

void CThirdPartyProductActivation::FillSlots(bool fromScratch)
{
    const CProfileDataHonourTradeData* group = Group();
    if (!group)
        return;
    const int32 slotCount = static_cast<int32>(group->GetItemSlots().size());
    // 1.
    if (fromScratch)
        m_CurrentItems.assign(slotCount, 0);
    // Matches the row to the profile's slot count, which matters when a loaded row has another
    // length: new slots start empty and surplus ones are cut off.
    m_CurrentItems.resize(slotCount, 0);
    // 2. - 3.
    std::vector<int32> excluded;
    // Items already on offer are excluded, and each drawn item joins them below, so the later
    // draws of this pass are asked to avoid it as well.
    GetCurrentItems(excluded);
    // With 4 slots and 2 items at start, a fresh fill draws 2. Later, 3 occupied slots give min(1,
    // 1) = 1, and 4 occupied slots give 0, so the loop does not run.
    int32 toDraw = fromScratch ? std::min(slotCount, group->GetItemsAtStart())
                               : std::min(slotCount - static_cast<int32>(excluded.size()), 1);
    // 4.
    for (int32 slot = 0; slot < slotCount && toDraw > 0; ++slot) {
        if (m_CurrentItems[slot] != 0)
            continue;
        // The lowest free slot is served first. A draw of 0 ends the whole pass, and slots after
        // it stay as they are.
        const int32 item = DrawForSlot(slot, excluded);
        if (item == 0)
            return;
        PutItem(slot, item);
        excluded.push_back(item);
        --toDraw;
    }
}

void CThirdPartyProductActivation::GetCurrentItems(std::vector<int32>& items) const
{
    for (const int32 item : m_CurrentItems)
        if (item != 0)
            items.push_back(item);
}

bool CThirdPartyProductActivation::IsShuffleAvailable() const
{
    const ProfileLevelTradeData* level = LevelData();
    return level && level->m_ShuffleItems.m_Cooldown != 0;
}

int32 CThirdPartyProductActivation::GetShuffleCooldownPercent() const
{
    const ProfileLevelTradeData* level = LevelData();
    const int32 cooldown = level ? level->m_ShuffleItems.m_Cooldown : 0;
    if (cooldown == 0 || Now() > m_NextShuffleItemsTime)
        return 100;
    return static_cast<int32>((int64 {m_NextShuffleItemsTime} - Now()) * 100 / cooldown);
}

int32 CThirdPartyProductActivation::GetShuffleRemainingTime() const
{
    const ProfileLevelTradeData* level = LevelData();
    return level ? static_cast<int32>(int64 {GetShuffleCooldownPercent()} * level->m_ShuffleItems.m_Cooldown / 100) : 0;
}

int32 CThirdPartyProductActivation::GetShuffleHonourCost() const
{
    const ProfileLevelTradeData* level = LevelData();
    return level ? level->m_ShuffleItems.m_HonourCost : 0;
}

int32 CThirdPartyProductActivation::GetShuffleGoldCost() const
{
    const ProfileLevelTradeData* level = LevelData();
    return level ? level->m_ShuffleItems.m_GoldCost : 0;
}

bool CThirdPartyProductActivation::CanShuffle(int32 p) const
{
    const CPlayer* player = FindPlayer(p);
    const ProfileLevelTradeData* level = LevelData();
    if (!player || !level || level->m_ShuffleItems.m_Cooldown == 0)
        return false;
    // Resource 1 pays the honour cost and resource 0 the gold cost, the same indices that
    // ShuffleItems charges. Both must be covered, so a shuffle is never paid in part.
    return player->GetResource(1) >= level->m_ShuffleItems.m_HonourCost &&
           player->GetResource(0) >= level->m_ShuffleItems.m_GoldCost && GetShuffleCooldownPercent() == 100;
}

void CThirdPartyProductActivation::ShuffleItems(int32 p)
{
    if (!CanShuffle(p))
        return;
    CPlayer* player = FindPlayer(p);
    const ProfileLevelTradeData* level = LevelData();
    // CanShuffle has already proved that the player and the level data exist, so neither is
    // checked again. The cost is widened before it is negated.
    player->AddResource(1, -int64 {level->m_ShuffleItems.m_HonourCost});
    player->AddResource(0, -int64 {level->m_ShuffleItems.m_GoldCost});
    // The exclusions start with the old items and grow with each new one, so a slot is not meant
    // to get back what was just on show. Where the draw gives 0, the slot keeps its old item.
    std::vector<int32> excluded;
    GetCurrentItems(excluded);
    for (size_t slot = 0; slot < m_CurrentItems.size(); ++slot) {
        const int32 item = DrawForSlot(static_cast<int32>(slot), excluded);
        if (item == 0)
            continue;
        PutItem(static_cast<int32>(slot), item);
        excluded.push_back(item);
    }
    m_NextShuffleItemsTime = static_cast<int32>(std::min<int64>(int64 {Now()} + level->m_ShuffleItems.m_Cooldown, 0x7fffffff));
}

bool CThirdPartyProductActivation::CanBuyProducts(int32 p) const
{
    const ProfileLevelTradeData* level = LevelData();
    CWorldManager* world = World();
    if (p < 0 || p >= CPlayer::kMapPlayerCount || !level)
        return false;
    // An achievement of 0 means the level asks for none. Otherwise the player needs a count above
    // 0 for that GUID, and a missing world refuses the purchase. CanBuyItems applies the same rule
    // to its own achievement.
    return level->m_ProductAchievement == 0 || (world && world->GetGuidCount(p, level->m_ProductAchievement) > 0);
}

bool CThirdPartyProductActivation::CanBuyItems(int32 p) const
{
    const ProfileLevelTradeData* level = LevelData();
    CWorldManager* world = World();
    if (p < 0 || p >= CPlayer::kMapPlayerCount || !level)
        return false;
    return level->m_ItemAchievement == 0 || (world && world->GetGuidCount(p, level->m_ItemAchievement) > 0);
}

// Acts only when no active human has met the nation any longer. While one still has, its pools
// stay valid and the slots are left alone.
void CThirdPartyProductActivation::OnObjectCountChanged(int32 nation)
{
    const CProfileDataHonourTradeData* group = Group();
    if (!group || (nation != kNationEmperor && nation != kNationSultan) || IsNationMetByHuman(nation))
        return;
    const std::vector<ProfileItemSlot>& slots = group->GetItemSlots();
    for (size_t slot = 0; slot < m_CurrentItems.size() && slot < slots.size(); ++slot) {
        const int32 pool = nation == kNationEmperor ? slots[slot].m_EmperorItemPool : slots[slot].m_SultanItemPool;
        if (m_CurrentItems[slot] != 0 && pool != 0) {
            m_CurrentItems[slot] = 0;
            // The due time is the present, so the next Update can refill without a wait. It fills
            // one slot, and further cleared slots follow at the usual intervals.
            m_NextItemProduceTime = Now();
        }
    }
}

void CThirdPartyProductActivation::OnPlayerMet(int32 nation)
{
    const CProfileDataHonourTradeData* group = Group();
    if (!group)
        return;
    const std::vector<ProfileItemSlot>& slots = group->GetItemSlots();
    for (size_t slot = 0; slot < m_CurrentItems.size() && slot < slots.size(); ++slot) {
        // Every nation other than 16 is treated as the Sultan here, so the caller has to filter.
        // CThirdPartyWares::OnPlayerMet lets only 16 and 17 through.
        const int32 pool = nation == kNationEmperor ? slots[slot].m_EmperorItemPool : slots[slot].m_SultanItemPool;
        if (pool == 0)
            continue;
        // The slot is replaced even if it is occupied, and a draw of 0 leaves the present item in
        // place.
        if (const int32 item = DrawFromPool(pool, {}); item != 0)
            PutItem(static_cast<int32>(slot), item);
    }
}

// --- Wares ------------------------------------------------------------------------------

bool CThirdPartyWares::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    if (!ar.IsReading()) {
        ar.BeginElement("m_ActivationLevels");
        for (auto& [level, activation] : m_ActivationLevels) {
            // The map's key is const, while the serializer also reads into its argument, so it
            // gets a copy.
            int32 key = level;
            ar.BeginElement("k");
            SaveShapes::SerializeEnumName(ar, "ResidentLevel", PopulationLevelTable(), key);
            ar.EndElement("k");
            ar.BeginElement("v");
            activation.Serialize(ar);
            ar.EndElement("v");
        }
        ar.EndElement("m_ActivationLevels");
        return true;
    }
    if (!ar.HasElement("m_ActivationLevels"))
        return true;
    ar.BeginElement("m_ActivationLevels");
    // Lives outside the callback because the level from a "k" child must last until the "v" child
    // that follows. The order k, v is therefore part of the format.
    int32 key = 0;
    ar.ForEachChild([&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k')
            SaveShapes::SerializeEnumName(ar, "ResidentLevel", PopulationLevelTable(), key);
        else if (first == 'v')
            m_ActivationLevels[key].Serialize(ar);
        return true;
    });
    ar.EndElement("m_ActivationLevels");
    return true;
}

// Without honour trade data only the player id is stored and no activation is created, which
// leaves Update nothing to do.
void CThirdPartyWares::Init(int32 player)
{
    m_PlayerID = player;
    const CProfileDataHonourTradeData* group = HonourTradeOf(player);
    if (!group)
        return;
    for (int32 level = kFirstLevel; level <= kLastLevel; ++level) {
        // Item slots belong to the whole group and products to a level. A level is skipped only if
        // both are empty, so with any item slot all levels from 7 to 10 get an activation.
        if (group->GetItemSlots().empty() && group->GetLevelTradeData(level).m_Products.empty())
            continue;
        // An activation that already exists for the level is reused and keeps its items and
        // timers. Player and level must be set, as LevelData finds the profile through them.
        CThirdPartyProductActivation& activation = m_ActivationLevels[level];
        activation.m_PlayerID = player;
        activation.m_Level = level;
    }
}

void CThirdPartyWares::Update()
{
    for (auto& [level, activation] : m_ActivationLevels)
        activation.Update();
}

CThirdPartyProductActivation* CThirdPartyWares::Find(int32 level)
{
    const auto found = m_ActivationLevels.find(level);
    return found != m_ActivationLevels.end() ? &found->second : nullptr;
}

const CThirdPartyProductActivation* CThirdPartyWares::Find(int32 level) const
{
    const auto found = m_ActivationLevels.find(level);
    return found != m_ActivationLevels.end() ? &found->second : nullptr;
}

void CThirdPartyWares::OnObjectCountChanged(int32 player)
{
    const CPlayer* record = FindPlayer(player);
    if (!record)
        return;
    for (auto& [level, activation] : m_ActivationLevels)
        activation.OnObjectCountChanged(record->m_NationID);
}

void CThirdPartyWares::OnPlayerMet(int32 player)
{
    // Exactly one human may have met the party, so the slots are restocked for the first meeting
    // and not for a second human's. This relies on the meeting being recorded before the call.
    const CPlayer* record = FindPlayer(player);
    if (!record || HumansWhoMet(player) != 1 ||
        (record->m_NationID != kNationEmperor && record->m_NationID != kNationSultan))
        return;
    for (auto& [level, activation] : m_ActivationLevels)
        activation.OnPlayerMet(record->m_NationID);
}
