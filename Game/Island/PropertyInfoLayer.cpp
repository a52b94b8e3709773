/*
 * Keeps a map of status infos for an island object, picks the one to show a given player, and
 * draws it as a hovering icon, with a health bar beside it where wanted. Notify, scripts and other
 * objects fill the map through AddInfo; entries stay there while their condition is false, because
 * GetCurrentInfo tests time window, profile filter, player mask and condition at each query and
 * takes the first match. RefreshVisuals turns that answer, or the military info that takes
 * precedence over it, into pooled render objects. Their ids belong to this property and have to go
 * back through ReleaseIcon and ReleaseHealthbar. Within a refresh the order is fixed: FollowMesh
 * sets the base position, later steps adjust it, and PlaceObject submits it.
 */
#include "Game/Island/PropertyInfoLayer.h"

#include "Game/Island/PropertyResidenceBuilding.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "Game/Cataclysm.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/ArchiveChildren.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "online/OnlineServices.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace
{

constexpr float kPi = 3.14159265f;
// The sequence every pooled icon starts with.
constexpr int32 kIconSequence = 5000;
constexpr int32 kBuildingTypeMarketPlace = 11;
constexpr int32 kBuildingTypeMonument = 15;
constexpr int32 kPositionTypeRiver = 8;
// The highlight's sine runs half a period in 1000 ms.
constexpr float kHighlightRate = 0.0031415927f;
// The option of the user profile that filters the infos.
constexpr int32 kInfoOption = 7;
// Building levels whose residents may leave: "Nomad", "Ambassador", from "Peasant" on.
bool IsLeavingLevel(int32 level) { return level == 4 || level == 5 || level >= 7; }

// Can be null, and so can its engine; the helpers below then fall back to time 0, player -1 or a
// null pointer, and their callers have to cope with that.
CWorldManager* World() { return CWorldManager::GetWorldManager(); }

// Game time in ms, which the start and end ticks of infos are compared with. Blinking is the
// exception and runs on the platform's tick count.
int32 Now()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

int32 LocalPlayer()
{
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? engine->m_CurPlayerID : -1;
}

CPlayer* PlayerOf(int32 player)
{
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    return engine ? engine->GetPlayer(player) : nullptr;
}

// The asset of the placement preview's ghost, or null while nothing is being placed.
const CPropertyDataContainer* PlacedAsset()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const int32 guid = manager && manager->GetGRIDClipper() ? manager->GetPreviewGUID() : -1;
    return guid == -1 ? nullptr : GetAssetByGUID(guid);
}

// Types also arrive from scripts and savegames, so they are checked before they index the
// balancing's per-type tables.
bool ValidType(int32 type) { return type >= 0 && type < CPropertyInfoLayer::kTypeCount; }
bool ValidMilitaryType(int32 type) { return type >= 0 && type < CPropertyInfoLayer::kMilitaryTypeCount; }

CALObjectPoolManager* Layer()
{
    return CALImplementation::GetObjectPoolManager(CGOPManager::GetInstanceGameInterface());
}

// The camera's yaw (about the up axis) and pitch (positive looking down);
// false without a camera.
bool GetCameraAngles(float& yaw, float& pitch)
{
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(CGOPManager::GetInstanceGameInterface());
    if (!camera)
        return false;
    float eye[3];
    float target[3];
    camera->GetPosition(eye);
    camera->GetTarget(target);
    const float dx = target[0] - eye[0];
    const float dz = target[2] - eye[2];
    // Looking along +z gives yaw 0 and along +x a quarter turn. An eye 10 above its target and 10
    // away horizontally gives a pitch of 45 degrees.
    yaw = std::atan2(dx, dz);
    pitch = std::atan2(eye[1] - target[1], std::sqrt(dx * dx + dz * dz));
    return true;
}

// The static cast holds only while the property under this type id is a CPropertyMesh; InfoLayerOf
// checks the type at run time instead.
CPropertyMesh* MeshOf(const CBaseObject* object)
{
    return object ? static_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
}

CPropertyInfoLayer* InfoLayerOf(const CHandle* object)
{
    return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
}

} // namespace

// --- The map --------------------------------------------------------------------------

CHandle* CPropertyInfoLayer::GetHandle() const
{
    // Engine objects are not CHandles, so the cast is limited to the others. The result is null
    // for them and for a missing owner.
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

void CPropertyInfoLayer::EraseExpired()
{
    const int32 now = Now();
    // An end of -1 means no end. The comparison is strict: an info ending at 5000 survives here at
    // 5000 and goes at the first call after it. The loop takes its next iterator from erase, since
    // the erased one is no longer valid.
    for (auto it = m_typeToDataMap.begin(); it != m_typeToDataMap.end();)
        it = it->second.m_GameTickEnd != -1 && it->second.m_GameTickEnd < now ? m_typeToDataMap.erase(it) : ++it;
}

void CPropertyInfoLayer::AddInfo(const InfoLayerData& info)
{
    // A type outside the table would index past the balancing's tables.
    if (!ValidType(info.m_Type))
        return;
    EraseExpired();
    // An info that is already over ends the stored one of its type instead of being ignored. Here
    // the end tick itself counts as over: adding an end of 5000 at time 5000 removes the entry.
    if (info.m_GameTickEnd != -1 && Now() >= info.m_GameTickEnd) {
        RemoveInfo(info.m_Type);
        return;
    }
    // There is one record per type, and the new one replaces the old as a whole: start, end,
    // player mask, blinking and quest are not merged.
    m_typeToDataMap[info.m_Type] = info;
}

void CPropertyInfoLayer::AddInfoForAllPlayers(int32 type, int32 questId)
{
    InfoLayerData info;
    info.m_Type = type;
    info.m_ShowToPlayerID = kAllPlayers;
    info.m_QuestID = questId;
    AddInfo(info);
}

void CPropertyInfoLayer::RemoveInfo(int32 type)
{
    // Expired entries go first, so an INFO_START_SHIP that has already run out is not found below
    // and does not lead to the harbour info.
    EraseExpired();
    const auto found = m_typeToDataMap.find(type);
    if (found == m_typeToDataMap.end())
        return;
    m_typeToDataMap.erase(found);
    if (type != INFO_START_SHIP)
        return;
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (!engine)
        return;
    const int32 player = engine->FindPlayerByValue(2);
    if (player < 0)
        return;
    // The follow-up info goes into another object's info layer, not this one. InfoLayerOf passes a
    // missing object on as null, so without such an object the step is skipped.
    if (CPropertyInfoLayer* harbour = InfoLayerOf(GetHandleByHID(world->GetIslandObject(player), world)))
        harbour->AddInfoForAllPlayers(INFO_OCCIDENT_HARBOUR, 0);
}

// The delay is in seconds and counts from now, not from the object's birth: 30 at time 60000 gives
// a start of 90000. The result -1 means no start limit; objects without a positive birth time get
// it and so show their infos at once.
int32 CPropertyInfoLayer::GetDelayedStart(const CHandle* object, int32 type)
{
    if (!object || object->m_BirthTime <= 0 || !g_pGUIBalancing || !ValidType(type))
        return -1;
    return Now() + g_pGUIBalancing->GetInfolayerInitialDelay(type) * 1000;
}

// --- The current info -----------------------------------------------------------------

bool CPropertyInfoLayer::PassesUserFilter(int32 type) const
{
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const int32 option =
        CPlayerProfiles::GetProfileOption(profiles ? profiles->GetCurrentProfile() : nullptr, kInfoOption);
    // Option 0 hides every info, option 1 hides the types listed below, and other values hide
    // nothing. The filter acts on display only: hidden entries stay in the map and reappear when
    // the option changes.
    if (option == 0)
        return false;
    if (option == 1)
        return !((type >= 3 && type <= 8) || type == INFO_BUILDMATERIAL_BLOCKED || type == INFO_NEUTRAL);
    return true;
}

// Tested anew at each query, so an entry added once by Notify appears and vanishes with the state
// of the game. A type without a case here shows until its entry ends, is removed or is cleared.
bool CPropertyInfoLayer::ConditionHolds(int32 type) const
{
    const CHandle* object = GetHandle();
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    switch (type) {
    case INFO_QUARANTINE: {
        const CPlayer* owner = object ? PlayerOf(object->m_PlayerID) : nullptr;
        return owner && owner->HasCataclysmOnIsland(CCataclysmObjects::CLASS_PLAGUE, object->GetIslandID());
    }
    case INFO_RESIDENTS_LEAVING: {
        const auto* residence = object ? dynamic_cast<const CPropertyResidenceBuilding*>(
                                             object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                                       : nullptr;
        return residence && residence->GetTaxMorale() < 3 && !object->IsBurning();
    }
    case INFO_UPGRADE_READY: {
        CIsland* island = object ? object->GetGameIsland() : nullptr;
        const int32 player = object ? object->m_PlayerID : -1;
        const int32 level = object ? object->GetBuildingLevel() : -1;
        if (!island || island->GetAutomaticUpgrade(player))
            return false;
        // Level and player select the value read below, so both are limited to their ranges first;
        // an object without an owner (-1) stops here.
        if (level < 1 || level > 9 || player < 0 || player >= CIsland::RESIDENT_PLAYER_COUNT)
            return false;
        return island->GetLevelValue(CIsland::LEVEL_UPGRADE_CHARGES, player, level) != 0;
    }
    case INFO_ISLAND_STORAGE_FULL: {
        const CPropertyDataWareProduction* production = data ? data->GetWareProduction() : nullptr;
        const CWarehouse* city = object ? object->GetCity() : nullptr;
        // Counts as full while less than 1000 is free: a capacity of 40000 with a stock of 39500
        // shows the info, a stock of 39000 does not.
        return production && city && city->GetCapacity() - city->GetStock(production->GetProduct()) < 1000;
    }
    case INFO_FERTILITY_MISSING: {
        const CPropertyDataFarm* farm = data ? data->GetFarm() : nullptr;
        const CIslandRecord* record = m_Owner ? m_Owner->GetIsland() : nullptr;
        // Written as the negation of "fertility present", so a missing farm record or island
        // record also counts as missing. Fertility values below 3 are met on any island; higher
        // ones have to be in the island's record.
        return !(farm && record && (farm->GetFertility() < 3 || record->HasFertility(farm->GetFertility())));
    }
    case INFO_NORIA_MISSING: {
        const auto* farm = object ? dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        // Productivity is the sum of the cultivated and the current share. Above 50 the farm does
        // without the hint; at 50 or less it shows only while no noria is active. A farm found
        // here also proves that object is not null, which the next lookup needs.
        if (!farm || farm->m_CultivatingProductivity + farm->GetCurrentProductivity() > 50)
            return false;
        const auto* building = dynamic_cast<const CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING));
        return !building || building->CountActiveNorias() == 0;
    }
    case INFO_PRODUCTIVITY_NULL: {
        // Farms are judged first and by the sum of both shares, so a farm never reaches the plain
        // production test below.
        if (const auto* farm =
                object ? dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr)
            return farm->m_CultivatingProductivity + farm->GetCurrentProductivity() < 1;
        const auto* production =
            object ? dynamic_cast<const CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY)) : nullptr;
        if (!production)
            return false;
        // A monument whose goods have reached the production value has nothing left to produce, so
        // its zero productivity is not reported.
        if (object->GetBuildingType() == kBuildingTypeMonument &&
            production->m_Goods == production->GetProductionValue())
            return false;
        return production->GetCurrentProductivity() < 1;
    }
    case INFO_BUILDMATERIAL_BLOCKED: {
        CIsland* island = object ? object->GetGameIsland() : nullptr;
        return island && !island->GetAutomaticUpgrade(object->m_PlayerID);
    }
    case INFO_PEARLS: {
        const CPropertyDataContainer* placed = PlacedAsset();
        const CPropertyDataInfluence* influence = placed ? placed->GetInfluence() : nullptr;
        // Marks this object only while the asset being placed names this object's GUID as the one
        // its influence needs.
        return object && influence && influence->GetInfluenceAssetNeeded() == object->m_GUID;
    }
    case INFO_RIVER_SNAP: {
        const CPropertyDataContainer* placed = PlacedAsset();
        const CPropertyDataObject* objectData = placed ? placed->GetObject() : nullptr;
        return objectData && objectData->GetObjectPosition() == kPositionTypeRiver && m_Owner && m_Owner->IsVisible();
    }
    case INFO_SHIP_TO_SELL: {
        // Shown while the owner's ship trade would sell this ship to the
        // local player; an owner without a ship trade shows it always.
        const CPlayer* owner = object ? PlayerOf(object->m_PlayerID) : nullptr;
        // A trade that is found implies an owner and therefore an object, which the last line
        // relies on when it reads the id. The question is asked for the local player, whichever
        // player GetCurrentInfo was called for.
        const CThirdPartyData* party = owner ? owner->GetThirdPartyData() : nullptr;
        const CThirdPartyShipTrade* trade = party ? party->GetShipTrade() : nullptr;
        return !trade || trade->CanBuyShip(LocalPlayer(), object->m_ID);
    }
    default:
        return true;
    }
}

// Returns the type to show or -1. Both GUIDs are reset first, but questId is written only for a
// matching info, so callers initialise it. After -1 symbolGUID can still hold the symbol of a
// rejected entry, so callers have to go by the return value.
int32 CPropertyInfoLayer::GetCurrentInfo(int32& symbolGUID, int32& tooltipGUID, int32& questId, int32 player) const
{
    symbolGUID = -1;
    tooltipGUID = -1;
    const CPropertyDataGUIBalancing* gui = g_pGUIBalancing;
    if (!gui)
        return -1;
    const int32 military = m_MilitaryInfoData.m_Type;
    // A military info blocks the whole map: the result is -1 even if ordinary infos would match,
    // and only the tooltip is filled. RefreshVisuals looks up the military symbol itself.
    if (military != MILITARY_NONE) {
        if (!ValidMilitaryType(military))
            return -1;
        tooltipGUID = gui->GetMilitaryInfoLayerTooltipGUID(military);
        // The two tendency tooltips come as three consecutive GUIDs: the base, then one for each
        // of the two sequences. With a base of 100 the sequences give 101 and 102.
        if ((military == MILITARY_ATTACKED_TENDENCY || military == MILITARY_BOARDING_TENDENCY) && g_pBalancing) {
            if (m_MilitaryInfoData.m_SequenceID == g_pBalancing->GetSequenceID(25))
                tooltipGUID += 1;
            else if (m_MilitaryInfoData.m_SequenceID == g_pBalancing->GetSequenceID(23))
                tooltipGUID += 2;
        }
        // The military object reports no cooldown record with the counters
        // that the "Cooldown" text steps by, so that tooltip keeps its base.
        return -1;
    }
    const int32 now = Now();
    // The first entry that passes every test wins, so the map's key order is also the priority
    // among infos that hold at the same time.
    for (const auto& [type, info] : m_typeToDataMap) {
        if (!ValidType(type))
            continue;
        symbolGUID = gui->GetInfoLayerSymbolGUID(type);
        // Expired: absent here; the simulation side erases it.
        if (info.m_GameTickEnd != -1 && info.m_GameTickEnd < now)
            continue;
        if (info.m_GameTickStart != -1 && info.m_GameTickStart > now)
            continue;
        // The mask has one bit per player: for player 3 a mask of 8 shifts down to 1 and matches.
        // The & 31 keeps the shift count in range for any player id, including -1. The condition
        // comes last because it is the costliest test.
        if (!PassesUserFilter(type) || ((info.m_ShowToPlayerID >> (player & 31)) & 1) == 0 || !ConditionHolds(type))
            continue;
        tooltipGUID = gui->GetInfoLayerTooltipGUID(type);
        // Set before the blink test, so tooltip and quest are known in the hidden phase too. That
        // phase returns instead of going on to the next entry, which would otherwise flash up in
        // the gaps. Tick 2700 gives 9 and hides the icon; 3000 gives 10 and shows it.
        questId = info.m_QuestID;
        // A blinking icon is hidden 300 ms of every 900 ms (display time).
        if (info.m_Blinking && (Platform::GetTickCount() / 300) % 3 == 0)
            return -1;
        return type;
    }
    return -1;
}

int32 CPropertyInfoLayer::GetCurrentInfoTimeLeft(int32 player) const
{
    int32 symbol = -1;
    int32 tooltip = -1;
    int32 quest = 0;
    const int32 type = GetCurrentInfo(symbol, tooltip, quest, player);
    const auto found = m_typeToDataMap.find(type);
    // No current info gives 0, and so does the hidden phase of a blinking one, because
    // GetCurrentInfo reports none then.
    if (type < 0 || found == m_typeToDataMap.end())
        return 0;
    return found->second.m_GameTickEnd - Now();
}

// Lets an info last for one run of its icon's animation, counted from now. The type has to be set
// beforehand, as it selects the symbol; without a symbol, a variation or a positive length the
// default applies. Only the passed record changes, so it still has to go through AddInfo.
void CPropertyInfoLayer::SetInfoEndFromAnimation(InfoLayerData& info) const
{
    constexpr int32 kDefaultLength = 5000;
    const int32 symbol = g_pGUIBalancing && ValidType(info.m_Type) ? g_pGUIBalancing->GetInfoLayerSymbolGUID(info.m_Type)
                                                                  : -1;
    const CGUIDVariation* variation = GetGUIDVariation(symbol, 0);
    int32 length = variation ? variation->GetSequenceValue(kIconSequence) : 0;
    if (length <= 0)
        length = kDefaultLength;
    info.m_GameTickEnd = Now() + length;
}

// --- Lifecycle ------------------------------------------------------------------------

void CPropertyInfoLayer::Create(int32 mode)
{
    // Starts from released render objects. The infos themselves are added later, in Notify.
    Destroy(mode);
}

void CPropertyInfoLayer::Notify(int32 mode)
{
    if (mode != PROPERTYCREATE_NEW && mode != PROPERTYCREATE_MAPDATA && mode != PROPERTYCREATE_OTHER &&
        mode != PROPERTYCREATE_OWNERCHANGED)
        return;
    CHandle* object = GetHandle();
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    if (!object || !data)
        return;
    // The calls below pair mask 0 with forOwner, or kAllPlayers without it. Mask 0 alone matches
    // no player in GetCurrentInfo, so for the first kind the owner's bit has to come from
    // CHandle::AddInfo.
    auto add = [object](int32 type, int32 start, int32 mask, bool forOwner) {
        InfoLayerData info;
        info.m_Type = type;
        info.m_GameTickStart = start;
        info.m_ShowToPlayerID = mask;
        object->AddInfo(info, forOwner);
    };
    const CPropertyDataBuilding* building = data->GetBuilding();
    if (data->GetResidenceBuilding() && building && IsLeavingLevel(building->GetBuildingLevel()))
        add(INFO_RESIDENTS_LEAVING, GetDelayedStart(object, INFO_RESIDENTS_LEAVING), 0, true);
    if (building && building->GetBuildingType() == kBuildingTypeMarketPlace)
        add(INFO_BUILDMATERIAL_BLOCKED, -1, 0, true);
    if (data->GetFarm() || data->GetFactory()) {
        const CPropertyDataUpgradable* upgradable = data->GetUpgradable();
        // A monument without a further upgrade is the finished stage and gets no productivity
        // warning; the stages before it do.
        const bool finalMonument = building && building->GetBuildingType() == kBuildingTypeMonument &&
                                   (!upgradable || upgradable->GetUpgradeGUID() == 0);
        if (!finalMonument)
            add(INFO_PRODUCTIVITY_NULL, GetDelayedStart(object, INFO_PRODUCTIVITY_NULL), 0, true);
    }
    const CPropertyDataFarm* farmData = data->GetFarm();
    const auto* farm = dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM));
    if (farmData && farm && farmData->GetFarmFieldGUID() != 0 && !farm->IsResourceFarm()) {
        // This type has no case in ConditionHolds, so the field count is tested only here and the
        // entry stays until it is removed, replaced or cleared. The noria info below is tested
        // again at each query.
        if (farmData->GetFertility() != CPropertyFarm::kWoodFertility && farm->GetFieldCount(false) == 0)
            add(INFO_FARMFIELDS_MISSING, GetDelayedStart(object, INFO_FARMFIELDS_MISSING), 0, true);
        if (CIslandRecord* record = object->GetIsland(); record && record->IsDesertTile(PositionToTile(object->m_Position)))
            add(INFO_NORIA_MISSING, GetDelayedStart(object, INFO_NORIA_MISSING), 0, true);
    }
    // Added for every fertility except 0, although ConditionHolds treats values below 3 as met on
    // any island with a record. Such entries simply stay hidden there.
    if (const CPropertyDataFarm* farm = data->GetFarm(); farm && farm->GetFertility() != 0)
        add(INFO_FERTILITY_MISSING, -1, 0, true);
    if (building && object->HasProperty(PROPERTYTYPE_BUILDING) && object->m_PlayerID == CHandle::kNeutralPlayer &&
        g_pBalancing && g_pBalancing->GetNeutralBuildingsInfolayer(building->GetBuildingType()))
        add(INFO_NEUTRAL, -1, kAllPlayers, false);
    if (const CPropertyDataWarehouse* warehouse = data->GetWarehouse(); warehouse && warehouse->GetCanTradeWithShip())
        add(INFO_QUARANTINE, -1, kAllPlayers, false);
    if (const CPropertyDataObjectPosition* position = data->GetObjectPosition();
        position && position->GetPositionType() == kPositionTypeRiver)
        add(INFO_RIVER_SNAP, -1, kAllPlayers, false);
    // The test against 0 keeps an unset reef GUID from matching objects that have no GUID either.
    if (g_pBalancing && object->m_GUID == g_pBalancing->GetSpecialGUIDs()->m_ReefGUID && object->m_GUID != 0)
        add(INFO_PEARLS, -1, kAllPlayers, false);
}

void CPropertyInfoLayer::Destroy(int32 reason)
{
    ReleaseIcon();
    ReleaseHealthbar();
    // Only these two reasons drop the infos, and Notify then adds them again for the new state.
    // For other reasons, such as the refresh under suppression, just the render objects go and the
    // map stays, so the icons can come back.
    if (reason == PROPERTYCREATE_OTHER || reason == PROPERTYCREATE_OWNERCHANGED)
        m_typeToDataMap.clear();
    // The highlight's scale and colour live in the icon's parameters, which the next
    // CreatePooledObject resets, so its phase has to start over with them.
    m_BlinkStatus = 0;
}

void CPropertyInfoLayer::ReleaseIcon()
{
    if (m_IconObjectID != -1)
        if (CALObjectPoolManager* layer = Layer())
            layer->RemovePooledObject(m_IconObjectID);
    m_IconObjectID = -1;
    // Has to be cleared together with the id: RefreshVisuals creates an icon only when the symbol
    // differs from this one, so a stale value would leave the object without its icon.
    m_ShownSymbolGUID = -1;
}

void CPropertyInfoLayer::ReleaseHealthbar()
{
    if (m_HealthbarObjectID != -1)
        if (CALObjectPoolManager* layer = Layer())
            layer->RemovePooledObject(m_HealthbarObjectID);
    m_HealthbarObjectID = -1;
}

void CPropertyInfoLayer::SetSuppressionBits(int32 bits, bool on)
{
    // Each bit is a separate reason to hide, and icons return only when all are gone. With bits 1
    // and 2 set, taking off 1 leaves 2 and the icons stay hidden.
    s_SuppressionMask = on ? (s_SuppressionMask | bits) : (s_SuppressionMask & ~bits);
}

void CPropertyInfoLayer::GetDebugText(std::string& text) const
{
    int32 symbol = -1;
    int32 tooltip = -1;
    int32 quest = 0;
    // Asks for the owner's view, not the local player's, so the line can name an info that is not
    // on the screen.
    const int32 type = GetCurrentInfo(symbol, tooltip, quest, m_Owner ? m_Owner->m_PlayerID : -1);
    char line[160];
    std::snprintf(line, sizeof(line), "InfoLayer: currentInfo: %s, infoCount: %d\n", StatusIconToName(type),
                  static_cast<int>(m_typeToDataMap.size()));
    text = line;
}

int32 CPropertyInfoLayer::GetSize() const
{
    // A map node holds the key, the record and the tree's links.
    constexpr int32 kEntrySize = static_cast<int32>(sizeof(std::pair<const int32, InfoLayerData>) + 4 * sizeof(void*));
    return static_cast<int32>(sizeof(*this)) + static_cast<int32>(m_typeToDataMap.size()) * kEntrySize;
}

bool CPropertyInfoLayer::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                      int32 /*argumentCount*/, int32* /*result*/)
{
    if (functionId == kFunctionAddInfo) {
        // The argument is taken off the stack before any check, so the stack stays balanced even
        // when the call is rejected. True means the function id was handled, not that an info was
        // added.
        const int32 type = PopScriptValue(stack);
        CHandle* object = GetHandle();
        if (!object || !ValidType(type))
            return true;
        InfoLayerData info;
        info.m_Type = type;
        if (object->m_BirthTime > 0 && g_pGUIBalancing) {
            // Counts from the object's birth, unlike GetDelayedStart. Born at 100000 with a delay
            // of 30 the info waits until 130000; called at 150000 that time is past, the start is
            // left as it is and no further wait is added.
            const int32 start = object->m_BirthTime + g_pGUIBalancing->GetInfolayerInitialDelay(type) * 1000;
            if (start > Now())
                info.m_GameTickStart = start;
        }
        object->AddInfo(info, true);
        return true;
    }
    if (functionId == kFunctionRemoveInfo) {
        RemoveInfo(PopScriptValue(stack));
        return true;
    }
    return false;
}

// --- Savegame -------------------------------------------------------------------------

namespace
{

// An element holding the table's element with the name of the value.
void WriteTypeName(CInOut& ar, const char* element, const char* table, const char* name)
{
    // Storing the name instead of the number keeps a saved type valid when the enum's values
    // shift, but renaming an entry makes saved data unreadable for it.
    CZQString text(name);
    ar.BeginElement(element);
    ar.SerializeString(table, text);
    ar.EndElement(element);
}

// Reads the name inside the current node's child element (the current node
// itself when element is null); unknown or missing names read as 0.
int32 ReadTypeName(CInOut& ar, const char* element, const char* table, const SEnumNameTable& names)
{
    CZQString text;
    if (element) {
        if (!ar.HasElement(element))
            return 0;
        ar.BeginElement(element);
        ar.SerializeString(table, text, CInOut::OPTIONAL);
        ar.EndElement(element);
    } else {
        ar.SerializeString(table, text, CInOut::OPTIONAL);
    }
    return names.FromName(text.GetString(), 0);
}

bool SerializeRecord(CInOut& ar, InfoLayerData& info)
{
    if (ar.IsReading())
        info.m_Type = ReadTypeName(ar, "m_Type", "InfoLayerType", StatusIconTable());
    else
        WriteTypeName(ar, "m_Type", "InfoLayerType", StatusIconToName(info.m_Type));
    bool ok = ar.SerializeIntMember("m_GameTickStart", info.m_GameTickStart);
    // The call stands before "&& ok" on purpose: in the other order a first failure would
    // short-circuit and leave the remaining members unserialised.
    ok = ar.SerializeIntMember("m_GameTickEnd", info.m_GameTickEnd) && ok;
    ok = ar.SerializeIntMember("m_ShowToPlayerID", info.m_ShowToPlayerID) && ok;
    ok = ar.SerializeBool("m_Blinking", info.m_Blinking) && ok;
    return ar.SerializeIntDefault("m_QuestID", info.m_QuestID, 0) && ok;
}

} // namespace

bool CPropertyInfoLayer::Serialize(CInOut& ar, bool /*savegame*/)
{
    if (!ar.IsReading()) {
        ar.BeginElement("m_typeToDataMap");
        for (auto& [type, info] : m_typeToDataMap) {
            // Each entry becomes two siblings, a "k" with the type and then a "v" with the record.
            // The reader depends on this order.
            WriteTypeName(ar, "k", "InfoLayerType", StatusIconToName(type));
            ar.BeginElement("v");
            SerializeRecord(ar, info);
            ar.EndElement("v");
        }
        ar.EndElement("m_typeToDataMap");
    } else {
        m_typeToDataMap.clear();
        if (ar.HasElement("m_typeToDataMap") && ar.BeginElement("m_typeToDataMap")) {
            // Lives outside the lambda because key and record arrive in separate calls: "k" stores
            // the type and the "v" after it uses it as the map key.
            int32 type = 0;
            ForEachChildElement(ar, [&](const CZQString& name) {
                const char first = name.GetString()[0];
                if (first == 'k') {
                    type = ReadTypeName(ar, nullptr, "InfoLayerType", StatusIconTable());
                } else if (first == 'v') {
                    InfoLayerData info;
                    if (!SerializeRecord(ar, info))
                        return false;
                    m_typeToDataMap[type] = info;
                }
                return true;
            });
            ar.EndElement("m_typeToDataMap");
        }
    }
    ar.SerializeIntDefault("m_BlinkStatus", m_BlinkStatus, 0);
    ar.SerializeIntDefault("m_BlinkStartTime", m_BlinkStartTime, 0);
    if (ar.IsReading()) {
        // Reset first, so that a savegame without the element does not leave the old military info
        // in place. Type, start and end are the stored parts; the sequence returns to its default.
        m_MilitaryInfoData = MilitaryInfoLayerData();
        if (ar.HasElement("m_MilitaryInfoData") && ar.BeginElement("m_MilitaryInfoData")) {
            m_MilitaryInfoData.m_Type = ReadTypeName(ar, "m_Type", "MilitaryInfoLayerType", MilitaryInfoLayerTypeTable());
            ar.SerializeIntDefault("m_GameTickStart", m_MilitaryInfoData.m_GameTickStart, -1);
            ar.SerializeIntDefault("m_GameTickEnd", m_MilitaryInfoData.m_GameTickEnd, -1);
            ar.EndElement("m_MilitaryInfoData");
        }
    } else {
        ar.BeginElement("m_MilitaryInfoData");
        WriteTypeName(ar, "m_Type", "MilitaryInfoLayerType", MilitaryInfoLayerTypeToName(m_MilitaryInfoData.m_Type));
        ar.SerializeIntDefault("m_GameTickStart", m_MilitaryInfoData.m_GameTickStart, -1);
        ar.SerializeIntDefault("m_GameTickEnd", m_MilitaryInfoData.m_GameTickEnd, -1);
        ar.EndElement("m_MilitaryInfoData");
    }
    ar.SerializeByteDefault("m_ShowHealthbar", m_ShowHealthbar, false);
    return true;
}

// --- The visual refresh ---------------------------------------------------------------

int32 CPropertyInfoLayer::CreatePooledObject(int32 symbolGUID, CRenderParameters& parameters) const
{
    // Without a variation or a layer the result is -1 and the parameters are left untouched.
    // Otherwise they are rebuilt from scratch, which drops any highlight colour and scale of the
    // previous icon.
    const CGUIDVariation* variation = GetGUIDVariation(symbolGUID, 0);
    CALObjectPoolManager* layer = Layer();
    if (!variation || !layer)
        return -1;
    const int32 id = layer->AddPooledObject(variation->GetConfigurationName());
    parameters = CRenderParameters();
    FollowMesh(parameters, true);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    parameters.SetColor(0, white);
    parameters.SetColor(1, white);
    const int32 now = Now();
    const CPropertyMesh* mesh = MeshOf(m_Owner);
    // Without a mesh FollowMesh sets no time at all, so the clock is set here. An interpolated
    // mesh is left out, as its movement records bring their own times.
    if (!mesh || !mesh->IsInterpolated())
        parameters.m_CurrentTime = now;
    parameters.m_CurSequenceID = kIconSequence;
    // Starting the sequence now plays the icon's animation from its beginning.
    parameters.m_CurSequenceStartTime = now;
    parameters.m_CurSequenceSpeed = 1.0f;
    parameters.m_RenderFlags = 0;
    return id;
}

void CPropertyInfoLayer::FollowMesh(CRenderParameters& parameters, bool keepRotation) const
{
    CPropertyMesh* mesh = MeshOf(m_Owner);
    if (!mesh)
        return;
    if (mesh->IsInterpolated()) {
        // The render side glides the icon from the same start to the same target as the mesh.
        const CRenderParameters& source = *mesh->GetRenderParameters();
        for (size_t i = 0; i < std::size(parameters.m_MovementInfos); ++i)
            parameters.m_MovementInfos[i] = source.m_MovementInfos[i];
        return;
    }
    // Every record gets the same place, so the icon stands still instead of gliding. The position
    // is overwritten, not added to, which lets PlaceObject add its offset anew at each refresh.
    for (CRenderParameters::MovementInfo& movement : parameters.m_MovementInfos) {
        for (int32 i = 0; i < 3; ++i)
            movement.m_Position[i] = mesh->GetPosition()[i];
        // Military icons and the health bar skip this, since FaceCamera gives them their rotation.
        // The scale is spread from the first record instead of being taken from the mesh, so the
        // highlight's scale survives.
        if (keepRotation) {
            const D3DXQUATERNION& rotation = mesh->GetRotation();
            const float xyzw[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
            for (int32 i = 0; i < 4; ++i)
                movement.m_Rotation[i] = xyzw[i];
            movement.m_Scale = parameters.m_MovementInfos[0].m_Scale;
        }
    }
    const int32 now = Now();
    // Time only moves forward here; while the game time stands still the records keep their
    // stamps.
    if (parameters.m_CurrentTime < now) {
        parameters.m_MovementInfosCount = CRenderParameters::kInterpolated;
        parameters.m_CurrentTime = now;
        for (CRenderParameters::MovementInfo& movement : parameters.m_MovementInfos)
            movement.m_Time = now;
    }
}

void CPropertyInfoLayer::MoveToWorkTarget(CRenderParameters& parameters) const
{
    const auto* military =
        m_Owner ? dynamic_cast<const CPropertyMilitaryObject*>(m_Owner->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
    if (!military)
        return;
    // The current target comes first, then the scheduled one. With neither, the icon keeps the
    // owner's position from FollowMesh.
    const CHandle* target = GetHandleByHID(military->m_Target);
    if (!target)
        target = GetHandleByHID(military->m_ScheduledTarget);
    if (!target)
        return;
    CFixedVector3 at = target->m_Position;
    CFixedVector3 dummy;
    int64 direction = 0;
    // Only the height of the dummy is used, x and z stay at the target's centre. Without a dummy
    // the top of the bounding box is added: a target at height 2 with a box top of 5 puts the icon
    // at 7.
    if (target->GetDummyWorldPosition("infolayer", dummy, direction))
        at.m_y = dummy.m_y;
    else if (const CGUIDVariation* variation = target->GetVariationRecord())
        at.m_y += variation->GetBoundingBox().m_Max.m_y;
    float render[3];
    at.ToFloat(render);
    // Replaces what FollowMesh wrote, so it has to run after it. The height is already included,
    // which is why RefreshVisuals then asks PlaceObject for no offset.
    for (CRenderParameters::MovementInfo& movement : parameters.m_MovementInfos)
        for (int32 i = 0; i < 3; ++i)
            movement.m_Position[i] = render[i];
}

void CPropertyInfoLayer::FaceCamera(CRenderParameters& parameters) const
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    if (!GetCameraAngles(yaw, pitch))
        return;
    D3DXQUATERNION rotation;
    // The tilt is the complement of the pitch: a camera looking straight down gives 0, one at 45
    // degrees gives 45, a level one gives 90. Without a camera the last rotation stays.
    D3DXQuaternionRotationYawPitchRoll(&rotation, yaw - kPi / 2.0f, kPi / 2.0f - pitch, 0.0f);
    const float xyzw[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    // Both records get the same rotation, so nothing turns between them.
    parameters.SetRotation(0, xyzw);
    parameters.SetRotation(1, xyzw);
}

void CPropertyInfoLayer::PlaceObject(int32 id, CRenderParameters& parameters, float extraHeight, bool withOffset,
                                     int32 hitSymbol) const
{
    CFixedVector3 offset;
    // Without a mesh FollowMesh does not rewrite the positions, so an offset added at each refresh
    // would pile up; such owners get none.
    if (withOffset && MeshOf(m_Owner)) {
        CFixedVector3 dummy;
        int64 direction = 0;
        if (m_Owner->GetDummyWorldPosition("infolayer", dummy, direction)) {
            offset = dummy;
            // The dummy comes in world coordinates, and the owner's position is taken off to leave
            // an offset. For walking owners only the height remains, so the icon stays above their
            // position whichever way they turn.
            offset -= m_Owner->m_Position;
            if (m_Owner->GetProperty(PROPERTYTYPE_WALKING))
                offset.m_x = offset.m_z = 0;
        } else if (const CGUIDVariation* variation = m_Owner->GetVariationRecord()) {
            // The object's height: the top of its bounding box.
            offset.m_y = variation->GetBoundingBox().m_Max.m_y;
        }
    }
    float render[3];
    offset.ToFloat(render);
    for (CRenderParameters::MovementInfo& movement : parameters.m_MovementInfos) {
        // Adds to the positions in place, so the caller has to set them anew in the same refresh;
        // otherwise an offset of 5 would be 10 the next time.
        for (int32 i = 0; i < 3; ++i)
            movement.m_Position[i] += render[i];
        movement.m_Position[1] += extraHeight;
    }
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectParameters(id, parameters);
    // Pointing at the icon points at the object.
    CWorldManager* world = World();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    // The health bar passes -1 and so takes no part in pointing. An icon is offered under its
    // owner's id, with the placement just computed and the owner's own priority.
    if (hitSymbol == -1 || !engine || !m_Owner)
        return;
    const CPropertyDataContainer* data = m_Owner->GetPropertyData();
    const CPropertyDataSelection* selection = data ? data->GetSelection() : nullptr;
    const CRenderParameters::MovementInfo& shown = parameters.m_MovementInfos[0];
    engine->GetHoverTest().OfferLook(m_Owner->m_ID, hitSymbol, 0, shown.m_Position, shown.m_Rotation, shown.m_Scale,
                                     selection ? selection->GetHittestPriority() : 0);
}

// True when the placed asset needs this object in one of three ways: as its farm field, as the
// source of its influence, or as the deposit it snaps to.
bool CPropertyInfoLayer::IsWantedByPlacement() const
{
    const CPropertyDataContainer* placed = PlacedAsset();
    if (!placed || !m_Owner)
        return false;
    const int32 guid = m_Owner->m_GUID;
    if (const CPropertyDataFarm* farm = placed->GetFarm(); farm && farm->GetFarmFieldGUID() == guid)
        return true;
    if (const CPropertyDataInfluence* influence = placed->GetInfluence();
        influence && influence->GetInfluenceAssetNeeded() == guid)
        return true;
    const CPropertyDataObject* objectData = placed->GetObject();
    const CPropertyDataWareProduction* production = placed->GetWareProduction();
    if (!objectData || objectData->GetSnapToGUID() != guid || !production || !g_pBalancing)
        return false;
    // The deposit serves the placed production only with the product of its resource.
    CGOPManager* manager = CGOPManager::GetInstance();
    const CGOPManager::IntValueTable* record = manager ? manager->GetIntValues(m_Owner->m_ID) : nullptr;
    // Stays 0 without a record, and 0 is then looked up like any other kind. The range test has to
    // come before the product lookup that uses the kind as an index.
    int32 resource = 0;
    if (record)
        record->Find(CPropertyResource::KEY_KIND, resource);
    return resource >= 0 && resource < kResourceTypeCount &&
           *g_pBalancing->GetResourceProduct(resource) == production->GetProduct();
}

// A small state machine in m_BlinkStatus: 0 idle, 1 growing, 2 pulsing, 3 shrinking back. Growing
// and shrinking run to their end even if the placement changes meanwhile; only the idle and
// pulsing phases look at it. Types outside the deposit range are left alone.
void CPropertyInfoLayer::RunResourceHighlight(int32 type)
{
    if (type < INFO_STONE || type > INFO_BRINE)
        return;
    const bool wanted = IsWantedByPlacement();
    const int32 now = Now();
    const int32 t = m_IconParameters.m_CurrentTime;
    const int32 s = m_BlinkStartTime;
    float scale = m_IconParameters.m_MovementInfos[0].m_Scale;
    switch (m_BlinkStatus) {
    case 0:
        if (wanted) {
            m_BlinkStatus = 1;
            m_BlinkStartTime = now;
            const CHandle* object = GetHandle();
            const bool reef = g_pBalancing && object && object->m_GUID == g_pBalancing->GetSpecialGUIDs()->m_ReefGUID;
            // Deposits of another player turn red, except the reef. The colour lasts through all
            // phases until the end of shrinking sets white again.
            if (object && object->m_PlayerID != LocalPlayer() && !reef) {
                const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
                m_IconParameters.SetColor(0, red);
                m_IconParameters.SetColor(1, red);
                m_IconParameters.m_RenderFlags |= CRenderParameters::kColourFlag;
            }
        }
        break;
    case 1:
        // A quarter of the sine's period: the scale is 1 at the start, about 2.06 after 250 ms and
        // 2.5 at 500 ms.
        scale = std::sin(static_cast<float>(t - s) * kHighlightRate) * 1.5f + 1.0f;
        if (t - s >= 500) {
            m_BlinkStatus = 2;
            // Shifts the start so that the pulse joins on smoothly: at the change about 500 ms
            // have passed, the shifted start makes that 1000, the remainder is 0 and the cosine
            // gives 2.5, where growing ended. From there the scale swings between 2.5 and 1.5 once
            // a second.
            m_BlinkStartTime = s - 500;
        }
        break;
    case 2:
        if (wanted) {
            scale = std::cos(static_cast<float>((now - s) % 1000) * 2.0f * kHighlightRate) * 0.5f + 2.0f;
        } else {
            m_BlinkStatus = 3;
            m_BlinkStartTime = now;
        }
        break;
    default:
        // Falls from 2 to 1 within 500 ms. The scale is then set to exactly 1, so no remainder of
        // the sine stays in the idle icon.
        scale = 2.0f - std::sin(static_cast<float>(t - s) * kHighlightRate);
        if (t - s >= 500) {
            m_BlinkStatus = 0;
            scale = 1.0f;
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            m_IconParameters.SetColor(0, white);
            m_IconParameters.SetColor(1, white);
        }
        break;
    }
    m_IconParameters.SetScale(0, scale);
    m_IconParameters.SetScale(1, scale);
}

void CPropertyInfoLayer::RefreshVisuals()
{
    if (s_SuppressionMask != 0) {
        // This reason releases the icon and the health bar but keeps the infos, so they show again
        // once the mask is empty.
        Destroy(PROPERTYCREATE_REFRESH);
        return;
    }
    const CPropertyMesh* mesh = MeshOf(m_Owner);
    if (!m_Owner || !m_Owner->IsVisible() || (mesh && mesh->GetScale() <= 0.1f))
        return;
    const CPropertyDataGUIBalancing* gui = g_pGUIBalancing;
    const int32 military = m_MilitaryInfoData.m_Type;
    int32 symbol = -1;
    int32 sequence = 0;
    int32 type = -1;
    if (military != MILITARY_NONE && gui && ValidMilitaryType(military)) {
        symbol = gui->GetMilitaryInfoLayerSymbolGUID(military);
        sequence = m_MilitaryInfoData.m_SequenceID;
    }
    // With a military info set GetCurrentInfo reports nothing, so a military type without a symbol
    // ends up with no icon, not with an ordinary one.
    if (military == MILITARY_NONE || symbol == -1) {
        int32 tooltip = -1;
        int32 quest = 0;
        type = GetCurrentInfo(symbol, tooltip, quest, LocalPlayer());
        // Needed because GetCurrentInfo can leave a rejected entry's symbol behind; without this
        // the icon would show in spite of the -1, also in the hidden phase of blinking.
        if (type < 0)
            symbol = -1;
    }
    const CHandle* object = GetHandle();
    const int32 hitpoints = object ? object->GetHitpoints() : -1;
    const int32 maxHitpoints = object ? object->GetMaxHitpoints() : -1;
    // Forced by the flag, otherwise shown only for a selected object that has lost hitpoints. An
    // owner that is no CHandle has -1 for both values and gets a bar only through the flag.
    const bool healthbarWanted = m_ShowHealthbar || (object && object->IsSelected() && hitpoints < maxHitpoints);
    if (symbol == -1) {
        ReleaseIcon();
    } else {
        // A new object is made only when the symbol changes; doing it at each refresh would
        // restart the animation. A failed creation is remembered as well and not tried again until
        // the symbol changes or the icon is released.
        if (symbol != m_ShownSymbolGUID) {
            ReleaseIcon();
            m_IconObjectID = CreatePooledObject(symbol, m_IconParameters);
            m_ShownSymbolGUID = symbol;
        }
        if (m_IconObjectID != -1) {
            FollowMesh(m_IconParameters, military == MILITARY_NONE);
            m_IconParameters.m_Damage = 0;
            bool withOffset = true;
            if (military == MILITARY_MINING) {
                // The military object reports no progress pair, so the fill stays empty.
                MoveToWorkTarget(m_IconParameters);
                withOffset = false;
            } else if (military == MILITARY_TAKEOVER) {
                CWorldManager* world = World();
                const int64 percent = world && object ? world->GetTakeoverProgress(object->m_ID, -1) >> 12 : 0;
                // The progress drops its 12 fraction bits and counts down: 25 percent gives 75 *
                // 255 / 100 = 191, and 100 percent gives 0. The clamp keeps values outside 0 to
                // 100 from wrapping in the byte.
                m_IconParameters.m_Damage = static_cast<BYTE>(std::clamp<int64>((100 - percent) * 255 / 100, 0, 255));
            }
            if (military != MILITARY_NONE)
                FaceCamera(m_IconParameters);
            // Sequence 0 means none was given, and the icon keeps the one set at its creation.
            if (sequence != 0)
                m_IconParameters.m_CurSequenceID = sequence;
            RunResourceHighlight(type);
            PlaceObject(m_IconObjectID, m_IconParameters, 0.0f, withOffset, symbol);
        }
    }
    if (!healthbarWanted) {
        ReleaseHealthbar();
        return;
    }
    // Created once and kept while the bar is wanted. The id stays -1 after a failure, so unlike
    // the icon it is tried again at the next refresh.
    if (m_HealthbarObjectID == -1 && gui)
        m_HealthbarObjectID =
            CreatePooledObject(gui->GetMilitaryInfoLayerSymbolGUID(MILITARY_HITPOINTS), m_HealthbarParameters);
    if (m_HealthbarObjectID == -1)
        return;
    FollowMesh(m_HealthbarParameters, false);
    // 50 of 200 hitpoints give 63 of 255. The product is formed in 64 bits, since large hitpoints
    // times 255 would overflow 32. A maximum below 1 is caught before the division, and health
    // above the maximum is capped because the byte would wrap.
    m_HealthbarParameters.m_Damage =
        maxHitpoints < 1 || hitpoints < 0 ? 0 : static_cast<BYTE>(std::min<int64>(255, int64 {hitpoints} * 255 / maxHitpoints));
    FaceCamera(m_HealthbarParameters);
    // The bar rises up to 6 units as the camera flattens below 45 degrees.
    float extraHeight = 1.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    // At 45 degrees the formula yields the default of 1, so the bar does not jump at the limit; at
    // 22.5 degrees it yields 3.5.
    if (GetCameraAngles(yaw, pitch) && pitch < 0.7853982f)
        extraHeight = (0.7853982f - pitch) * 6.3661976f + 1.0f;
    PlaceObject(m_HealthbarObjectID, m_HealthbarParameters, extraHeight, true, -1);
}
