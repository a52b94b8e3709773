#include "Game/Handle.h"

#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameMessageQueue.h"
#include "Game/IngameMessageFrame.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyServices.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/SpeachManager.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUnits.h"
#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "pathplanner/PathplannerUnit.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace
{
constexpr int32 kNameAttempts = 1000;
// The player action of a purchase from a third party object.
constexpr int32 kActionThirdPartyPurchase = 74;
// Warehouse and ship pools: their names must differ from the owner's ships.
constexpr int32 kFirstRenumberedPool = 1;
constexpr int32 kLastRenumberedPool = 5;
constexpr int64 kQuarterTurn = 0x5A000;
constexpr int64 kFullTurn = 4 * kQuarterTurn;
// Refusal texts of CanDemolish.
constexpr int32 kTextBurning = 145012;
constexpr int32 kTextHeld = 145021;
constexpr int32 kTextFighting = 145028;
constexpr int32 kTextAttacked = 145040;
constexpr int32 kTextResidents = 145013;
constexpr int32 kTextNotPlaceable = 145020;
// Upgrade messages of ChangeGUID.
constexpr int32 kTextResidenceUpgraded = 145022;
constexpr int32 kTextUpgraded = 145017;
// Script module codes.
constexpr int32 kModulesTypeChanged = 101;
constexpr int32 kModulesActionStopped = 100;
constexpr int32 kModulesRemoved = 6;
constexpr int32 kModulesTypeChange = 4;
// Destruction effects: a ship's sinking, a building's collapse of its own
// model (render flag and mesh sequence) and its destroy effect, in ms.
constexpr int32 kSinkingEffectTime = 3000;
constexpr int32 kCollapseTime = 5000;
constexpr int32 kCollapseRenderFlags = 8;
constexpr int32 kCollapseSequence = 199;
constexpr int32 kDestroyEffectTime = 3000;
constexpr int32 kDestroySoundType = 30;
// Owner-change reasons up to this one leave an info-layer entry.
constexpr int32 kLastInfoReason = 83;
constexpr int32 kBuildingTypeKontor = 1;
constexpr int32 kBuildingTypeMarkethouse = 2;
constexpr int32 kBuildingTypeMarketPlace = 11;
constexpr int32 kBuildingTypeMonument = 15;
// "ObjectPlacement" values of objects that stand on the terrain.
constexpr int32 kPlacementTerrain = 0;
constexpr int32 kPlacementTerrainOnRender = 5;
constexpr int64 kHalfTile = 2048;

CWorldManager* World()
{
    return CWorldManager::GetWorldManager();
}

CGameEngine* Engine()
{
    CWorldManager* world = World();
    return world ? world->GetGameEngine() : nullptr;
}

int32 GameTime()
{
    CWorldManager* world = World();
    return world ? world->GetGameTime() : 0;
}

// The name of text arguments: one UTF-16 unit per argument (the low 16 bits),
// at most 127 of them.
CZQStringW NameFromArguments(const int32* args, int32 count)
{
    std::vector<WCHAR> units;
    for (int32 i = 0; i < count; ++i)
        units.push_back(static_cast<WCHAR>(static_cast<uint16>(args[i])));
    return CZQStringW(units.data(), static_cast<int32>(units.size()));
}

CZQStringW CutName(const CZQStringW& name)
{
    if (name.GetLength() <= CHandle::kMaxNameLength)
        return name;
    return CZQStringW(name.GetString(), CHandle::kMaxNameLength);
}

bool HasGroup(const CPropertyDataContainer* asset, int32 group)
{
    return asset && asset->HasGroup(group);
}

uint32 InfluenceMask(const CPropertyDataContainer* asset)
{
    const CPropertyDataInfluence* influence = asset ? asset->GetInfluence() : nullptr;
    return influence ? influence->GetInfluenceRadiusTypes() : 0;
}

int32 BuildingTypeOf(const CPropertyDataContainer* asset)
{
    const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
    return building ? building->GetBuildingType() : -1;
}

void PlayEffectSound(int32 sound, const float position[3])
{
    if (CSoundManager* sounds = sound > 0 ? CSoundManager::GetInstance() : nullptr)
        sounds->PlaySound3D(kDestroySoundType, sound, -1, position);
}

} // namespace

// --- Creation and removal -----------------------------------------------------------

int32 CHandle::GetMemorySize() const
{
    int32 size = static_cast<int32>(sizeof(CHandle));
    for (const CObjectProperty* property : m_Properties)
        if (property)
            size += property->GetSize() + static_cast<int32>(sizeof(CObjectProperty*));
    size += static_cast<int32>(m_KIModules.size() * sizeof(int32) + m_Quests.capacity() * sizeof(int32) +
                               m_OccupiedDummies.size() * (sizeof(CZQString) + sizeof(int32)));
    return size;
}

int32 CHandle::Initialise(int32 player, int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                          int32 islandId, bool loading, bool keepHID)
{
    const bool savegame = loading && keepHID;
    CWorldManager* world = World();
    m_Island = world ? world->GetIsland(islandId) : nullptr;
    if (!m_Island && world)
        m_Island = world->GetIsland(0);
    if (!savegame) {
        // An object of a third party belongs to the player of its profile.
        const CPropertyDataContainer* asset = GetAssetByGUID(guid);
        const CPropertyDataThirdpartyObject* party = asset ? asset->GetThirdpartyObject() : nullptr;
        if (CGameEngine* engine = party && party->GetProfileGUID() != 0 ? Engine() : nullptr)
            if (const int32 owner = engine->FindPlayerByProfile(party->GetProfileGUID()); owner >= 0)
                player = owner;
        m_BirthTime = GameTime();
        // The owner's upgrades of the type on the island (or in the world)
        // apply from the start.
        const CUpgradeList* upgrades = m_Island ? m_Island->GetPlayerGUIDUpgrades(player, guid)
                                                : (world ? world->GetPlayerGUIDUpgrades(player, guid) : nullptr);
        if (upgrades)
            for (const CObjectEffect& effect : upgrades->GetUpgrades())
                ApplyEffect(effect);
    }
    const int32 hid = CBaseObject::Initialise(player, guid, variation, position, direction, islandId, loading, keepHID);
    if (!savegame) {
        // Every participant creates the same objects in the same tick: a
        // different creation shows in the tick's checksum.
        if (CGameEngine* engine = Engine())
            engine->GetCheckSumCounter().Raise("object created");
        if (CGOPManager* manager = CGOPManager::GetInstance())
            if (const CZQString* stored = manager->GetObjectName(m_ID))
                SetHandleName(CZQStringW(*stored));
        RevealArea();
        // A herd object brings its herd; a savegame brings the herds with
        // the game engine's record instead.
        const CPropertyDataAnimalHerd* herd = m_StaticData ? m_StaticData->GetAnimalHerd() : nullptr;
        if (CHerd* herds = herd && Engine() ? Engine()->GetHerdManager() : nullptr) {
            const int32 island = m_Island ? m_Island->GetIslandID() : islandId;
            herds->AddGroup(CHerd::MakeGroup(*herd, CFixedVector2(m_Position.m_x, m_Position.m_z), island, GameTime()),
                            GameTime(), herd->GetAnimals(), island);
        }
        // No rule is named for a warehouse's update of the trade offers or
        // for the island's notice of a building with influence, so neither
        // happens here.
    }
    TellObjectList(true);
    StartKIModules(savegame ? 2 : (loading ? 1 : 0));
    return hid;
}

void CHandle::RevealArea()
{
    const CPropertyDataShip* ship = m_StaticData ? m_StaticData->GetShip() : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    // Only a ship has a named radius (see the header).
    if (!ship || !manager || !engine)
        return;
    const int32 radius = ship->GetVisionRadius(m_Upgrades.GetFeatures());
    if (radius <= 0)
        return;
    const POINT tile = PositionToTile(m_Position);
    const int32 owner = m_PlayerID;
    for (int32 player = 0; player <= 7; ++player) {
        const CPlayer* other = player != owner ? engine->GetPlayer(player) : nullptr;
        if (player != owner && !(other && other->GetTreatyStatus(owner) > TREATY_TRADEPACT))
            continue;
        // Only the local player's fog is redrawn; the discovery itself is the
        // same on every participant.
        manager->ExploreAround(player, tile, radius, player == engine->m_CurPlayerID, true);
    }
}

void CHandle::StartKIModules(int32 mode)
{
    // A savegame brings the object's running modules back with the AI
    // engine's own state; starting them again would run each one twice.
    if (mode == 2)
        return;
    // The island's harbour entry does not wait for the module engines.
    if (m_Island && m_VariationRecord && (mode == 0 || mode == 1)) {
        std::vector<CZQString> harbours;
        m_VariationRecord->GetDummyNames(harbours, "harbour");
        if (!harbours.empty())
            m_Island->AddHarbourObject(m_PlayerID, m_ID);
    }
    const CPropertyDataKIModule* modules = m_StaticData ? m_StaticData->GetKIModule() : nullptr;
    const CPropertyDataUnitSpawner* spawner = m_StaticData ? m_StaticData->GetUnitSpawner() : nullptr;
    const int32 type = GetBuildingType();
    const bool watched = mode == 1 && !IsEngineObject() &&
                         (type == kBuildingTypeKontor || type == kBuildingTypeMarkethouse ||
                          type == kBuildingTypeMarketPlace);
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if ((!modules && !spawner && !watched) || !ai)
        return;
    // A new game's level start makes the players' module engines after the
    // map's objects; it starts their modules then.
    if (ai->HoldObjectStart(m_PlayerID, m_ID, mode))
        return;
    // Modules named by the asset, separated by ";".
    const std::string calls = modules ? modules->GetModuleCall().GetString() : std::string();
    size_t start = 0;
    while (modules && start <= calls.size()) {
        const size_t end = calls.find(';', start);
        std::string call = calls.substr(start, end == std::string::npos ? std::string::npos : end - start);
        call.erase(0, call.find_first_not_of(' '));
        // A started module's id joins m_KIModules as the engine attaches it.
        // After a type change only the scripts that ask for it start again.
        const bool starts = mode != kModulesTypeChange || ai->HasStartOnGUIDChange(call.c_str()) ||
                            ai->ShouldStartOnGUIDChange(this, call.c_str());
        if (!call.empty() && starts)
            ai->StartKIModuleFromString(m_PlayerID, call.c_str(), m_ID);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The unit spawner's script spawns its units; after a type change only
    // when the asset asks for it.
    if (spawner && spawner->GetSpawnUnitGUID() != 0 && !spawner->GetSpawnModuleName().IsEmpty() &&
        (mode != kModulesTypeChange || spawner->GetRestartOnGUIDChange())) {
        char call[320];
        std::snprintf(call, sizeof(call), "%s(%d, %d, %d)", spawner->GetSpawnModuleName().GetString(),
                      spawner->GetSpawnUnitGUID(), spawner->GetSpawnUnitCount(), spawner->GetSpawnTime());
        ai->StartKIModuleFromString(m_PlayerID, call, m_ID);
    }
    // A new object's building property tells the computer players itself;
    // the map's objects reach them here, once their engines exist.
    if (watched)
        NotifyComputerPlayersOfBuilding();
    // TODO: "a monument group counts for its player": searched "monument group", "monument count"
    // and the player's counters; none keeps such a count, so nothing is counted.
}

void CHandle::TellObjectList(bool active)
{
    CGameEngine* engine = Engine();
    CInGameListenerSet* listeners = engine != nullptr ? engine->GetListenerSet() : nullptr;
    if (listeners == nullptr || IsEngineObject() || m_PlayerID != engine->m_CurPlayerID)
        return;
    if (active)
        listeners->AddToObjectList(m_ID);
    else
        listeners->RemoveFromObjectList(m_ID);
}

void CHandle::StopKIModules(int32 code)
{
    // A type change keeps its modules: the interrupt 101 that follows and
    // the scripts' GUID-change tags decide what goes on running.
    if (code == kModulesTypeChange)
        return;
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (ai) {
        // A stopped chain takes its callees with it; their ids then name nothing.
        const std::vector<int32> ids(m_KIModules.begin(), m_KIModules.end());
        for (int32 id : ids)
            if (CKIModule* module = ai->FindModule(id))
                ai->ReleaseModule(module);
    }
    m_KIModules.clear();
}

void CHandle::NotifyKIModules(int32 code)
{
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!ai)
        return;
    // Every attached module is tried; an interrupt may detach modules.
    const std::vector<int32> ids(m_KIModules.begin(), m_KIModules.end());
    for (int32 id : ids)
        ai->InterruptModule(id, code);
}

bool CHandle::IsAvailableForFeedback() const
{
    if (m_KIModules.empty())
        return true;
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    // TODO: (searched IsAvailableForFeedback, "readiness test": the module's
    // own test is only named) a module's own readiness test is not specified beyond being
    // known and running; a stopped module counts as not ready.
    for (int32 id : m_KIModules) {
        const CKIModule* module = ai ? ai->FindModule(id) : nullptr;
        if (!module || module->IsStopped())
            return false;
    }
    return true;
}

void CHandle::RequestRemoval()
{
    if (m_Status == STATUS_REMOVAL_PENDING)
        return;
    const bool wasHidden = m_Status == STATUS_HIDDEN;
    SetSelected(false, false);
    m_Status = STATUS_REMOVAL_PENDING;
    if (wasHidden)
        SetVisible(true);
    CBaseObject::RequestRemoval();
}

void CHandle::Remove()
{
    CGameEngine* engine = Engine();
    if (engine && engine->IsShuttingDown()) {
        Release();
        return;
    }
    const bool wasHidden = m_Status == STATUS_HIDDEN;
    m_Status = STATUS_REMOVAL_PENDING;
    if (wasHidden)
        SetVisible(true);
    TellObjectList(false);
    StopKIModules(kModulesRemoved);
    LeaveWarehouseItemContainer();
    // TODO: "pays out an active quest's reward that is bound to the object": searched "bound to the
    // object" and the quest services; no quest or reward records an object it is bound to, so
    // nothing is paid here.
    // A removed military building with influence changes its island's
    // influence once it is gone.
    const bool influences = HasProperty(PROPERTYTYPE_BUILDING) && HasProperty(PROPERTYTYPE_MILITARYOBJECT) &&
                            HasGroup(m_StaticData, PROPERTYGROUP_INFLUENCE);
    const int32 islandId = GetIslandID();
    if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
        triggers->ReplaceUnitInContainers(m_ID, -1);
    Release();
    if (CWorldManager* world = influences ? World() : nullptr)
        world->RefreshIslandInfluence(islandId);
}

void CHandle::PlayDestroyEffects(bool tellIsland)
{
    if (m_Status == STATUS_REMOVAL_PENDING)
        return;
    RequestRemoval();
    // The island's records of the object (its lists, military bases and
    // change time) follow every removal through the building property, so
    // telling the island adds nothing further.
    (void)tellIsland;
    CALObjectPoolManager* layer = PropertyServices::StaticObjects();
    CGOPManager* manager = CGOPManager::GetInstance();
    const D3DXVECTOR3 at = GetRenderPosition();
    const D3DXQUATERNION rotation = GetOrientation();
    const float position[3] = {at.x, at.y, at.z};
    if (const CPropertyDataShip* ship = m_StaticData ? m_StaticData->GetShip() : nullptr) {
        const CZQString& sinking = ship->GetDestructionConfig();
        if (layer && manager && !sinking.IsEmpty()) {
            // The effect's own length when its variation names one at time 0.
            const CGUIDVariation* effect = manager->GetVariation(sinking);
            const int32 length = effect ? effect->GetSequenceValue(0) : 0;
            layer->AddStaticObject(sinking, position, &rotation.x, 1.0f, length > 0 ? length : kSinkingEffectTime);
        }
        PlayEffectSound(ship->GetShipDestroySound(), position);
        return;
    }
    const CPropertyDataBuilding* building = m_StaticData ? m_StaticData->GetBuilding() : nullptr;
    const CPropertyDataMesh* meshData = m_StaticData ? m_StaticData->GetMesh() : nullptr;
    if (!building || !HasProperty(PROPERTYTYPE_MESH))
        return;
    if (layer && meshData && meshData->HasCollapseShader() && m_VariationRecord) {
        // The building's own model collapses in its destroy sequence.
        const int32 id = layer->AddStaticObject(m_VariationRecord->GetConfigurationName(), position, &rotation.x, 1.0f,
                                                kCollapseTime);
        layer->SetObjectRenderFlags(id, kCollapseRenderFlags);
        layer->PlayObjectSequence(id, kCollapseSequence, 1.0f);
    }
    if (layer && !building->GetDestroyEffect().IsEmpty())
        layer->AddStaticObject(building->GetDestroyEffect(), position, &rotation.x, 1.0f, kDestroyEffectTime);
    PlayEffectSound(building->GetDestroySound(), position);
    // TODO: the "DestroyAudioMessage" goes to "the message queue, priority
    // 100"; searched "DestroyAudioMessage", "audio message", "priority 100"
    // and the message queue's operations: none takes an audio message with
    // a priority, so it is not played.
}

void CHandle::ScheduleRemoval(int32 delay, bool hide)
{
    CGameEngine* engine = Engine();
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        const int32 message[] = {CWorldManager::kObjectEventType, 2, m_ID, TIMEDEVENT_REQUEST_REMOVAL};
        events->AddTimeEventIn(delay, message);
    }
    if (hide && m_Status != STATUS_HIDDEN)
        SetStatus(STATUS_HIDDEN);
}

bool CHandle::OnTimedEvent(const int32* args, int32 count)
{
    if (!args || count < 1)
        return false;
    switch (args[0]) {
    case TIMEDEVENT_REQUEST_REMOVAL:
        RequestRemoval();
        return true;
    case TIMEDEVENT_MESH:
        // A waiting sequence of the mesh is due.
        if (auto* mesh = static_cast<CPropertyMesh*>(GetProperty(PROPERTYTYPE_MESH))) {
            mesh->OnSequenceTimer();
            return true;
        }
        return false;
    case TIMEDEVENT_ITEM_EFFECT_END:
    case TIMEDEVENT_ITEM_COOLDOWN_END:
        return OnItemEvent(args, count);
    case TIMEDEVENT_CULTIVATION_END:
        // A field's cultivation or a forester's pause is over.
        if (auto* field = dynamic_cast<CPropertyFarmfield*>(GetProperty(PROPERTYTYPE_FARMFIELD))) {
            field->EndCultivation();
            return true;
        }
        if (auto* farm = dynamic_cast<CPropertyFarm*>(GetProperty(PROPERTYTYPE_FARM))) {
            farm->EndCultivation();
            return true;
        }
        return false;
    case TIMEDEVENT_FEEDBACK_FLEE:
        if (auto* unit = dynamic_cast<CPropertyFeedbackUnit*>(GetProperty(PROPERTYTYPE_FEEDBACKUNIT))) {
            unit->FleeFromBlocking();
            return true;
        }
        return false;
    case TIMEDEVENT_EXTINGUISH:
        if (CPropertyHitpoints* hitpoints = GetHitpointsProperty()) {
            if (hitpoints->IsBurning())
                hitpoints->Extinguish();
            return true;
        }
        return false;
    case TIMEDEVENT_REPORT_FIRE:
        // Only the report of the fire that still burns.
        if (CPropertyHitpoints* hitpoints = GetHitpointsProperty()) {
            if (hitpoints->IsBurning() && count > 1 && args[1] == hitpoints->m_FireIncubationTime)
                if (CPlayer* owner = GetOwnerPlayer())
                    owner->CheckFireCataclysm(this);
            return true;
        }
        return false;
    case TIMEDEVENT_PLAGUE_END:
    case TIMEDEVENT_INCUBATION_END: {
        // Only the event of the plague that still runs acts: an earlier
        // plague's event comes at another time.
        auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        if (!residence)
            return false;
        const int32 now = GameTime();
        if (args[0] == TIMEDEVENT_PLAGUE_END && residence->GetInfectionTime() == now)
            residence->Cure(false);
        // At the end of the incubation the owner's player checks the plague cataclysm.
        if (args[0] == TIMEDEVENT_INCUBATION_END && residence->IsInfected() &&
            residence->GetInfectionIncubationTime() == now)
            if (CPlayer* owner = GetOwnerPlayer())
                owner->CheckPlagueCataclysm(this);
        return true;
    }
    default:
        return false;
    }
}

// --- Savegame -----------------------------------------------------------------------

CZQString CHandle::FlagsToText(int32 flags)
{
    std::string text;
    for (int32 bit = kFlagBitCount - 1; bit >= 0; --bit)
        text += (flags >> bit) & 1 ? '1' : '0';
    return CZQString(text.c_str());
}

bool CHandle::FlagsFromText(const CZQString& text, int32& flags)
{
    flags = 0;
    if (text.GetLength() != kFlagBitCount)
        return false;
    int32 value = 0;
    for (int32 i = 0; i < kFlagBitCount; ++i) {
        const char c = text.GetString()[i];
        if (c != '0' && c != '1')
            return false;
        value = (value << 1) | (c == '1' ? 1 : 0);
    }
    flags = value;
    return true;
}

void CHandle::SerializeFlags(CInOut& ar)
{
    constexpr const char* kElement = "m_HandleFlags";
    if (!ar.IsReading()) {
        // Flags 0 are an empty element.
        if (!ar.BeginElement(kElement))
            return;
        if ((m_HandleFlags & ((1 << kFlagBitCount) - 1)) != 0) {
            CZQString text = FlagsToText(m_HandleFlags);
            ar.SerializeString("bitsetString", text);
        }
        ar.EndElement(kElement);
        return;
    }
    m_HandleFlags = 0;
    if (!ar.HasElement(kElement) || !ar.BeginElement(kElement))
        return;
    CZQString text;
    if (ar.HasElement("bitsetString") && ar.SerializeString("bitsetString", text, CInOut::OPTIONAL) &&
        !FlagsFromText(text, m_HandleFlags))
        // A damaged text must not stop the load.
        CLogger::GetInstance()->Printf("Game", "CHandle", "Serialize", "object %d: unreadable flags \"%s\" read as 0",
                                       m_ID, text.GetString());
    ar.EndElement(kElement);
}

void CHandle::SerializeGameMembers(CInOut& ar)
{
    const bool reading = ar.IsReading();
    if (reading) {
        m_Status = STATUS_NORMAL;
        m_KIModules.clear();
    }
    ar.SerializeIntMember("m_Status", m_Status, CInOut::OPTIONAL);
    if (reading || !m_KIModules.empty())
        ar.SerializeObjectMember("m_KIModules", m_KIModules, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_BirthTime", m_BirthTime, CInOut::OPTIONAL);
    ar.SerializeStringW("m_HandleName", m_HandleName, CInOut::OPTIONAL);
    if (reading)
        m_HandleName = CutName(m_HandleName);
    ar.SerializeObjectMember("m_Quests", m_Quests, CInOut::OPTIONAL);
    m_Upgrades.Serialize(ar);
    ar.SerializeKeyValueMap("m_OccupiedDummies", m_OccupiedDummies, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_RepairHID", m_RepairHID, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_HandleEffects", m_HandleEffects, CInOut::OPTIONAL);
    SerializeFlags(ar);
    if (reading && m_Status != STATUS_NORMAL && m_Status != STATUS_HIDDEN && m_Status != STATUS_REMOVAL_PENDING)
        m_Status = STATUS_NORMAL;
}

bool CHandle::Serialize(CInOut& ar, bool savegame, CIslandRecord* island)
{
    const bool ok = CBaseObject::Serialize(ar, savegame, island);
    // Map files carry nothing of the game object after the base members.
    if (savegame)
        SerializeGameMembers(ar);
    if (ar.IsReading() && savegame && m_Status == STATUS_HIDDEN)
        SetVisible(false);
    return ok;
}

// --- Update and queries -------------------------------------------------------------

void CHandle::Update()
{
    CBaseObject::Update();
    UpdateServices();
    // TODO: the world's influence refresh for an object whose influence kinds leave out the
    // military kind: searched "influence refresh", RefreshIslandInfluence and "area mask"; only
    // named, never given steps, so such objects run no refresh of their own.
}

bool CHandle::NeedsUpdate() const
{
    return CBaseObject::NeedsUpdate() || HasGroup(m_StaticData, PROPERTYGROUP_REPAIRSHIPS) ||
           HasGroup(m_StaticData, PROPERTYGROUP_HEALARMIES) || HasGroup(m_StaticData, PROPERTYGROUP_INFLUENCE);
}

int32 CHandle::GetIslandID() const
{
    return m_Island ? m_Island->GetIslandID() : 0;
}

bool CHandle::StopAction(int32 reason)
{
    const bool agreed = CBaseObject::StopAction(reason);
    NotifyKIModules(kModulesActionStopped);
    // The abort event reaches the game actions that watch the object.
    GetGameActionFactory().NotifyAbortEvent(m_ID, reason);
    // TODO: the game's military bookkeeping learns of the stop (HID,
    // reason); nothing defines that bookkeeping's members yet (searched
    // "military bookkeeping", StopAction: named by the stop and as an
    // island's holding only).
    return agreed;
}

CPropertyHitpoints* CHandle::GetHitpointsProperty() const
{
    return dynamic_cast<CPropertyHitpoints*>(GetProperty(PROPERTYTYPE_HITPOINTS));
}

int32 CHandle::GetHitpoints() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints ? hitpoints->GetHitpoints() : -1;
}

int32 CHandle::GetMaxHitpoints() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints ? hitpoints->GetMaxHitpoints() : -1;
}

bool CHandle::IsBurning() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints && hitpoints->IsBurning();
}

bool CHandle::IsSmoking() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints && hitpoints->IsSmoking();
}

bool CHandle::IsDamaged() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints && hitpoints->IsDamaged();
}

bool CHandle::IsUnderAttack(bool ignoreMilitary) const
{
    if (!ignoreMilitary)
        if (const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(GetProperty(PROPERTYTYPE_MILITARYOBJECT));
            military && military->HasAttackers())
            return true;
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    return hitpoints && hitpoints->WasRecentlyAttacked();
}

bool CHandle::IsInCombat() const
{
    // A warship is in combat while it approaches, fights, reloads or sails in a group.
    if (const auto* combat = dynamic_cast<const CPropertyShipCombat*>(GetProperty(PROPERTYTYPE_SHIPCOMBAT)))
        return combat->IsBusy(true);
    const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    return military && military->IsEngaged();
}

void CHandle::AddInfo(const InfoLayerData& info, bool forOwner)
{
    auto* layer = dynamic_cast<CPropertyInfoLayer*>(GetProperty(PROPERTYTYPE_INFOLAYER));
    if (!layer)
        return;
    InfoLayerData entry = info;
    if (forOwner)
        entry.m_ShowToPlayerID |= InfoAudienceOf(m_PlayerID);
    if (entry.m_GameTickStart < 0)
        entry.m_GameTickStart = GameTime();
    layer->AddInfo(entry);
}

int32 CHandle::InfoAudienceOf(int32 player)
{
    CGameEngine* engine = Engine();
    if (const CPlayer* record = engine && player >= 0 && player <= kLastPlayerWithPlayer ? engine->GetPlayer(player)
                                                                                        : nullptr;
        record && record->m_UsingPlayer != -1)
        player = record->m_UsingPlayer;
    return player >= 0 && player < kNeutralPlayer ? 1 << player : 0;
}

void CHandle::RemoveInfo(int32 infoType)
{
    if (auto* layer = dynamic_cast<CPropertyInfoLayer*>(GetProperty(PROPERTYTYPE_INFOLAYER)))
        layer->RemoveInfo(infoType);
}

void CHandle::SetMilitaryInfo(int32 type, int32 duration, int32 sequenceId)
{
    auto* layer = dynamic_cast<CPropertyInfoLayer*>(GetProperty(PROPERTYTYPE_INFOLAYER));
    if (!layer)
        return;
    MilitaryInfoLayerData data;
    data.m_Type = type;
    data.m_GameTickStart = GameTime() + duration;
    data.m_GameTickEnd = -1;
    data.m_SequenceID = sequenceId;
    layer->SetMilitaryInfoData(data);
}

void CHandle::UpdateMonumentState(bool start)
{
    // A monument with a start trigger tells its owner (and the player of its
    // profile) that construction starts; the check without start only
    // confirms the monument.
    const CPropertyDataMonument* monument = m_StaticData ? m_StaticData->GetMonument() : nullptr;
    CWorldManager* world = World();
    if (!start || !monument || monument->GetStartedTrigger() == 0 || !world)
        return;
    const CGameEngine* engine = world->GetGameEngine();
    const int32 other = engine ? engine->FindPlayerByProfile(monument->GetProfile()) : -1;
    world->SendGameMessage(monument->GetStartedTrigger(), m_PlayerID, other);
}

bool CHandle::IsBlockedByOtherPlayers() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager && manager->IsBlockedByOtherPlayers(m_PlayerID, m_StaticData, m_Position.m_x, m_Position.m_z,
                                                       GetIslandID(), false);
}

void CHandle::NotifyComputerPlayer(int32 reason)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!ai || m_PlayerID < 0 || m_PlayerID > kLastPlayerWithPlayer)
        return;
    if (CAIComputer* computer = ai->GetComputerPlayer(m_PlayerID))
        computer->OnObjectRemoved(reason, this);
}

void CHandle::NotifyComputerPlayersOfBuilding()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    if (!ai)
        return;
    for (int32 player = 0; player <= kLastPlayerWithPlayer; ++player)
        if (CAIComputer* computer = ai->GetComputerPlayer(player))
            computer->OnForeignObjectBuilt(this);
}

void CHandle::StartDestruction()
{
    // The owner's destruction path: removal state and the fall's effects.
    PlayDestroyEffects(true);
}

bool CHandle::IsFighting() const
{
    if (const auto* ship = dynamic_cast<const CPropertyShipCombat*>(GetProperty(PROPERTYTYPE_SHIPCOMBAT)))
        return ship->m_BattleState == 1 || ship->m_BattleState == 2 || ship->m_ReloadTime > 0 ||
               ship->m_AttackComradeLeader != 0;
    const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    return military && (military->m_Target != 0 || military->m_ScheduledTarget != 0 ||
                        military->m_SupportTarget != 0 || military->m_ScheduledSupportTarget != 0);
}

bool CHandle::IsReachableFrom(int32 firstHID, int32 secondHID, int32 playerId)
{
    CHandle* second = GetHandleByHID(secondHID);
    return second && CPropertyWalking::CanReachObject(firstHID, second, CPlayer::GetAllianceMask(playerId));
}

bool CHandle::IsPositionReachable(int32 hid, const CFixedVector3& position, int32 playerId)
{
    CHandle* object = GetHandleByHID(hid);
    return object && object->IsVisible() &&
           CPropertyWalking::CanReachObjectFrom(object, CFixedVector2(position.m_x, position.m_z),
                                                CPlayer::GetAllianceMask(playerId));
}

bool CHandle::CanAttack(int32 attackerHID, const CHandle* target)
{
    const CHandle* attacker = GetHandleByHID(attackerHID);
    if (!attacker || !target || attacker == target || target->m_Status == STATUS_REMOVAL_PENDING ||
        GetHandleByHID(target->m_ID) != target)
        return false;
    const CPlayer* attacking = attacker->GetOwnerPlayer();
    const CPlayer* attacked = target->GetOwnerPlayer();
    if (!attacking || !attacked || attacker->m_PlayerID == target->m_PlayerID)
        return false;
    // Ship state bit 2 forbids the ship any attack; bit 3 on either side sets the treaties aside.
    const auto* attackerShip = dynamic_cast<const CPropertyShip*>(attacker->GetProperty(PROPERTYTYPE_SHIP));
    const auto* targetShip = dynamic_cast<const CPropertyShip*>(target->GetProperty(PROPERTYTYPE_SHIP));
    if (attackerShip && attackerShip->HasShipStateFlag(2))
        return false;
    if ((attackerShip && attackerShip->HasShipStateFlag(3)) || (targetShip && targetShip->HasShipStateFlag(3)))
        return true;
    return !attacked->HasTreatyWith(attacker->m_PlayerID);
}

void CHandle::RefreshAssetData()
{
    m_Upgrades.RebuildFeatureCache();
    StopKIModules(3);
    StartKIModules(3);
    CBaseObject::RefreshAssetData();
}

bool CHandle::OnPositionChanged(const CFixedVector3& position, bool moved, bool teleported)
{
    if (auto* unit = dynamic_cast<CPropertyFeedbackUnit*>(GetProperty(PROPERTYTYPE_FEEDBACKUNIT)))
        unit->OnOwnerMoved(position);
    if (moved)
        if (auto* walking = static_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
            walking->OnOwnerMoved(position);
    return CBaseObject::OnPositionChanged(position, moved, teleported);
}

void CHandle::OnDirectionChanged(int64 direction, bool flag)
{
    if (flag)
        if (auto* walking = static_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
            walking->SetDirection(direction);
    CBaseObject::OnDirectionChanged(direction, flag);
}

void CHandle::SetWalkMode(int32 mode)
{
    // The walking property keeps no walking mode (none of its members or
    // operations is one), so the value goes to the base, which ignores it.
    CBaseObject::SetWalkMode(mode);
}

bool CHandle::HasWalkTarget(int32 hid) const
{
    const auto* walking = static_cast<const CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING));
    if (!walking)
        return CBaseObject::HasWalkTarget(hid);
    const int32 target = walking->GetRequest().m_FinalHID;
    if (target != SPathRequestRecord::kNoNode && target == hid)
        return true;
    // A ship on its way to a harbour or waiting for a dock there heads for
    // it, though its path may end short of it; else the ships of a queue
    // would drop each other from its head and none would ever dock.
    const int32 status = walking->m_DockStatus;
    return hid != 0 && walking->m_iDockedHID == hid &&
           (status == CPropertyWalking::DOCK_FAR || status == CPropertyWalking::DOCK_WAITING);
}

bool CHandle::AdjustToGround()
{
    if (auto* walking = static_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
        return walking->AdaptToGround();
    const CPropertyDataObject* object = m_StaticData ? m_StaticData->GetObject() : nullptr;
    const int32 placement = object ? object->GetObjectPlacement() : -1;
    auto* mesh = static_cast<CPropertyMesh*>(GetProperty(PROPERTYTYPE_MESH));
    CGOPManager* manager = CGOPManager::GetInstance();
    if ((placement != kPlacementTerrain && placement != kPlacementTerrainOnRender) || !mesh || !manager)
        return false;
    // The height at the object and the slope of the terrain across it, from
    // the heights half a tile to either side (render values only).
    auto heightAt = [&](int64 dx, int64 dz) {
        const CFixedVector3 at(m_Position.m_x + dx, m_Position.m_y, m_Position.m_z + dz);
        return static_cast<float>(manager->GetTerrainHeight(at, false, true)) / 4096.0f;
    };
    const float height = heightAt(0, 0);
    const float slopeX = heightAt(kHalfTile, 0) - heightAt(-kHalfTile, 0);
    const float slopeZ = heightAt(0, kHalfTile) - heightAt(0, -kHalfTile);
    const D3DXQUATERNION yaw = YawRotation(-m_Direction);
    D3DXQUATERNION tilt;
    D3DXQuaternionRotationYawPitchRoll(&tilt, 0.0f, -std::atan(slopeZ), std::atan(slopeX));
    D3DXQUATERNION rotation;
    D3DXQuaternionMultiply(&rotation, &yaw, &tilt);
    const float* current = mesh->GetPosition();
    const D3DXQUATERNION before = mesh->GetRotation();
    const float where[3] = {current[0], height, current[2]};
    const bool changed = current[1] != height || before.x != rotation.x || before.y != rotation.y ||
                         before.z != rotation.z || before.w != rotation.w;
    if (changed) {
        mesh->SetPosition(where, false);
        mesh->SetRotation(rotation, false);
    }
    return changed;
}

void CHandle::WakeWaitingScripts()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
    if (CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr)
        ai->WakeWaitingScripts(m_ID);
}

bool CHandle::IsSelected() const
{
    const auto* selection = dynamic_cast<const CPropertySelection*>(GetProperty(PROPERTYTYPE_SELECTION));
    return selection && selection->IsSelected();
}

bool CHandle::CanBeSelected() const
{
    const auto* selection = dynamic_cast<const CPropertySelection*>(GetProperty(PROPERTYTYPE_SELECTION));
    return selection && selection->CanBeSelected();
}

void CHandle::SetSelected(bool on, bool report)
{
    auto* selection = dynamic_cast<CPropertySelection*>(GetProperty(PROPERTYTYPE_SELECTION));
    if (!selection || selection->IsSelected() == on)
        return;
    CGameEngine* engine = Engine();
    const bool local = engine && engine->m_CurPlayerID == m_PlayerID;
    auto* building = dynamic_cast<CPropertyBuilding*>(GetProperty(PROPERTYTYPE_BUILDING));
    if (!on) {
        // TODO: searched "hides the object's panels" and "info sounds": no panel or sound is tied
        // to one object; the object menus follow the selection themselves.
        selection->Deselect();
        if (building)
            building->ShowInfluence(false);
        GetGameActionFactory().NotifySelectionChanged(m_ID, false);
        return;
    }
    // TODO: searched "marker grid", "vanish on selection", "production state texts", "offer", "info
    // icons are refreshed" and "highlighting of the same GUID": the marker grid has no caller of
    // its tiles, no quest keeps a vanish-on-selection flag (so 0x5000001B {HID, 500, 1} is not
    // posted), the texts 160, 161, 58, 188 and 141 name no window or message that shows them, the
    // offers' commands 0x60000006, 0x7000001C and 0x7000002B are given without arguments, and
    // neither what refreshing the info icons 23, 36, 52, 55, 58 and 59 does nor how the GUID is
    // highlighted is given; the trade route editor is the strategy map's. None of these is built.
    // The selection sound and spoken feedback play where the world selects (SelectByHID).
    (void)report;
    selection->Select();
    if (local && building)
        building->ShowInfluence(true);
    // Hidden, escort and select-object quests react to their objects.
    if (CWorldManager* world = World())
        if (CQuestManager* quests = world->GetQuestManager())
            quests->OnObjectSelected(m_ID);
    GetGameActionFactory().NotifySelectionChanged(m_ID, true);
}

namespace
{

CPropertyMilitaryObject* MilitaryPropertyOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
}

CPropertyArmy* ArmyPropertyOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyArmy*>(object->GetProperty(PROPERTYTYPE_ARMY)) : nullptr;
}

constexpr int32 kObjectPlacementWater = 1;

} // namespace

namespace
{

// A military order of the local owner ends with the asset's spoken line for
// it ("CommandAction" or "CommandAttack") when that is above 0.
class CCommandSpeech
{
public:
    CCommandSpeech(const CHandle& handle, bool attack) : m_Handle(handle), m_Attack(attack) {}
    ~CCommandSpeech()
    {
        CGameEngine* engine = Engine();
        const CPropertyDataMilitaryObject* data =
            m_Handle.GetPropertyData() ? m_Handle.GetPropertyData()->GetMilitaryObject() : nullptr;
        CGameMessageQueue* queue = engine ? engine->GetMessageQueue() : nullptr;
        if (!data || !queue || m_Handle.m_PlayerID != engine->m_CurPlayerID)
            return;
        const int32 line = m_Attack ? data->GetCommandAttack() : data->GetCommandAction();
        if (line <= 0)
            return;
        const CSpeachManager* speech = CSpeachManager::GetInstance();
        queue->PlayMessageSpeech(line, speech && speech->HasCurrentSpeech());
    }
    CCommandSpeech(const CCommandSpeech&) = delete;
    CCommandSpeech& operator=(const CCommandSpeech&) = delete;

private:
    const CHandle& m_Handle;
    bool m_Attack;
};

} // namespace

void CHandle::MilitaryOrder(int32 armyGUID, int32 x, int32 z)
{
    CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    if (!military)
        return;
    const CCommandSpeech speech(*this, false);
    if (armyGUID != 0) {
        int32 payer = m_PlayerID;
        if (const CPlayer* owner = GetOwnerPlayer(); owner && owner->m_AliasPlayerID != -1)
            payer = owner->m_AliasPlayerID;
        if (!m_Island)
            return;
        SBuildCosts costs;
        if (m_Island->CheckBuildCosts(payer, armyGUID, costs, 1, false, false) != 0)
            return;
        m_Island->PayBuildCosts(payer, costs);
        military->RecruitArmy(payer, armyGUID, x, z);
        military->StartCreateCooldown(armyGUID);
        return;
    }
    if (HasProperty(PROPERTYTYPE_WALKING))
        StopAction(4);
    if (CHandle* army = GetHandleByHID(military->m_CommittedArmy)) {
        army->StopAction(4);
        military->ClearSupport(false);
        military->ClearTarget(false);
    }
    military->Relocate(x, z);
}

void CHandle::MilitaryStopAction()
{
    CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    // Only an object with a military property speaks for its order.
    std::optional<CCommandSpeech> speech;
    if (military)
        speech.emplace(*this, false);
    CPropertyArmy* army = ArmyPropertyOf(this);
    auto* walking = dynamic_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING));
    CWorldManager* world = World();
    if (walking && army) {
        StopAction(5);
        if (CPropertyMilitaryObject* home = army->GetHomeMilitary()) {
            home->QueueAbortCooldown();
            home->ClearTarget(true);
            home->ClearSupport(true);
            army->ReturnHome(false);
            return;
        }
        if (!m_Island)
            return;
        const CPropertyDataObject* placement = m_StaticData ? m_StaticData->GetObject() : nullptr;
        if (placement && placement->GetObjectPlacement() == kObjectPlacementWater)
            return;
        CFixedVector3 place = m_Position;
        if (world && m_Island->FindFreePlaceNear(m_PlayerID, army->m_BaseCampGUID, place, CPropertyArmy::kCampSiteRadius)) {
            const int32 campHID = world->CreateObjectHID("", 0, "CHandle::MilitaryStopAction", m_PlayerID, &place, 0,
                                                         army->m_BaseCampGUID, 0, 0);
            CHandle* camp = GetHandleByHID(campHID, world);
            if (!camp)
                return;
            army->HandOverTo(campHID);
            if (IsSelected()) {
                world->ClearSelection();
                world->SelectByHID(campHID);
            }
            if (const CZQString* name = world->GetObjectName(m_ID); name && !name->IsEmpty())
                world->SetObjectName(campHID, CZQString(*name));
            if (CPropertyMilitaryObject* campMilitary = MilitaryPropertyOf(camp)) {
                const int32 relocate = CPropertyMilitaryObject::COOLDOWN_RELOCATE;
                campMilitary->m_ActiveCooldowns[relocate] = campMilitary->m_CooldownValues[relocate];
                campMilitary->m_CooldownAdditions[relocate] = 0;
            }
            world->UpdateSelectionTargets();
            RequestRemoval();
            return;
        }
        walking->Stop();
        if (world)
            world->UpdateSelectionTargets();
        army->ClearRelocation();
        m_Island->RemoveLandArmy(m_ID);
        return;
    }
    if (walking || !military)
        return;
    military->ClearCooldowns();
    if (CHandle* committed = GetHandleByHID(military->m_CommittedArmy); committed && military->IsEngaged())
        committed->StopAction(5);
    if (military->m_CombatType == CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY) {
        military->QueueAbortCooldown();
        military->ClearSupport(true);
    }
    military->ClearTarget(true);
    military->m_CurrentAutomatism = CPropertyMilitaryObject::AUTOMATISM_NONE;
}

void CHandle::SetMilitaryTarget(int32 targetHID)
{
    CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    if (!military || targetHID == military->m_Target)
        return;
    const CCommandSpeech speech(*this, true);
    if (CHandle* army = GetHandleByHID(military->m_CommittedArmy)) {
        army->StopAction(6);
        military->ClearSupport(false);
        military->ClearTarget(false);
    }
    military->AttackTarget(targetHID);
}

void CHandle::SetMilitarySupportTarget(int32 targetHID)
{
    CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    if (!military || targetHID == military->m_Target)
        return;
    const CCommandSpeech speech(*this, false);
    if (CHandle* army = GetHandleByHID(military->m_CommittedArmy)) {
        army->StopAction(7);
        military->ClearSupport(false);
        military->ClearTarget(false);
    }
    military->SupportObject(targetHID);
}

void CHandle::SetBlockSupplies(int32 value, bool all)
{
    if (!all) {
        if (CPropertyMilitaryObject* military = MilitaryPropertyOf(this))
            military->m_BlockSupplies = value != 0;
        return;
    }
    if (!m_Island)
        return;
    const int32 slot = CIsland::MilitarySlot(m_PlayerID);
    for (const int32 hid : m_Island->GetMilitaryBases(slot)) {
        const CHandle* base = GetHandleByHID(hid);
        if (CPropertyMilitaryObject* military = base && base->m_PlayerID == m_PlayerID ? MilitaryPropertyOf(base) : nullptr)
            military->m_BlockSupplies = value != 0;
    }
    // Of the armies only the free ones: a bound army is supplied through its home.
    for (const int32 hid : m_Island->GetMarchingArmies(slot)) {
        const CHandle* army = GetHandleByHID(hid);
        const CPropertyArmy* property = army && army->m_PlayerID == m_PlayerID ? ArmyPropertyOf(army) : nullptr;
        if (CPropertyMilitaryObject* military = property && property->m_HomeBase == 0 ? MilitaryPropertyOf(army) : nullptr)
            military->m_BlockSupplies = value != 0;
    }
}

bool CHandle::IsTargetOfLastAttacker() const
{
    const CPropertyHitpoints* hitpoints = GetHitpointsProperty();
    const CHandle* attacker = hitpoints ? GetHandleByHID(hitpoints->m_LastAttackerHID) : nullptr;
    if (!attacker)
        return false;
    if (const CPropertyMilitaryObject* military = MilitaryPropertyOf(attacker))
        return military->m_Target == m_ID;
    const auto* combat = dynamic_cast<const CPropertyShipCombat*>(attacker->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    return combat && combat->m_TargetHID == m_ID;
}

bool CHandle::SharesInfluenceWith(int32 guid) const
{
    if (guid == m_GUID)
        return true;
    const uint32 own = InfluenceMask(m_StaticData);
    const CPropertyDataContainer* other = GetAssetByGUID(guid);
    return other && other->GetInfluence() && m_StaticData && m_StaticData->GetInfluence() &&
           (own & InfluenceMask(other)) != 0;
}

// --- Shared state -------------------------------------------------------------------

void CHandle::SetStatus(int32 status)
{
    if (status != STATUS_NORMAL && status != STATUS_HIDDEN)
        return;
    if (m_Status == STATUS_REMOVAL_PENDING || m_Status == status)
        return;
    m_Status = status;
    // A walking object fades through its walking property's update instead.
    // The world reads the status itself (IsObjectActive).
    if (!HasProperty(PROPERTYTYPE_WALKING))
        SetVisible(status == STATUS_NORMAL);
}

void CHandle::SetHandleName(const CZQStringW& name)
{
    m_HandleName = CutName(name);
}

void CHandle::AddQuest(int32 questId)
{
    if (std::find(m_Quests.begin(), m_Quests.end(), questId) == m_Quests.end())
        m_Quests.push_back(questId);
}

void CHandle::RemoveQuest(int32 questId)
{
    m_Quests.erase(std::remove(m_Quests.begin(), m_Quests.end(), questId), m_Quests.end());
}

void CHandle::AddKIModule(int32 moduleId)
{
    if (std::find(m_KIModules.begin(), m_KIModules.end(), moduleId) == m_KIModules.end())
        m_KIModules.push_back(moduleId);
}

void CHandle::RemoveKIModule(int32 moduleId)
{
    m_KIModules.remove(moduleId);
}

void CHandle::ApplyEffect(const CObjectEffect& effect)
{
    m_Upgrades.Add(effect);
}

void CHandle::RemoveEffect(const CObjectEffect& effect)
{
    m_Upgrades.Remove(effect);
}

void CHandle::OccupyDummy(const CZQString& dummy, int32 occupant)
{
    m_OccupiedDummies[dummy] = occupant;
}

void CHandle::ReleaseDummy(const CZQString& dummy)
{
    m_OccupiedDummies.erase(dummy);
}

int32 CHandle::GetDummyOccupant(const CZQString& dummy) const
{
    auto found = m_OccupiedDummies.find(dummy);
    return found != m_OccupiedDummies.end() ? found->second : 0;
}

void CHandle::SetHeld(bool held)
{
    m_HandleFlags = held ? (m_HandleFlags | HANDLEFLAG_HELD) : (m_HandleFlags & ~HANDLEFLAG_HELD);
}

CWarehouse* CHandle::GetCity() const
{
    if (m_PlayerID < 0 || m_PlayerID > kLastPlayerWithPlayer || !m_Island)
        return nullptr;
    return m_Island->GetWarehouse(m_PlayerID);
}

bool CHandle::IsWarehouse() const
{
    return HasGroup(m_StaticData, PROPERTYGROUP_WAREHOUSE);
}

int32 CHandle::GetBuildingLevel() const
{
    const CPropertyDataBuilding* building = m_StaticData ? m_StaticData->GetBuilding() : nullptr;
    return building ? building->GetBuildingLevel() : -1;
}

int32 CHandle::GetBuildingType() const
{
    return BuildingTypeOf(m_StaticData);
}

CPlayer* CHandle::GetOwnerPlayer() const
{
    CGameEngine* engine = Engine();
    return engine && m_PlayerID >= 0 && m_PlayerID <= kLastPlayerWithPlayer ? engine->GetPlayer(m_PlayerID) : nullptr;
}

// --- Owner change -------------------------------------------------------------------

void CHandle::RequestOwnerChange(int32 player, int32 force, int32 reason)
{
    // Unless forced a tower keeps its owner. Which influence kinds would
    // keep theirs is named nowhere, so no influence refuses the change.
    if (!force)
        if (const auto* military = dynamic_cast<const CPropertyMilitaryObject*>(GetProperty(PROPERTYTYPE_MILITARYOBJECT));
            military && military->m_CombatType == CPropertyMilitaryObject::COMBAT_TOWER)
            return;
    if (m_Status == STATUS_REMOVAL_PENDING)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (player == -2)
        player = manager ? manager->GetTerritoryOwnerAt(m_Position, 0) : -1;
    if (player == -1)
        player = kNeutralPlayer;
    if (player < 0 || player == m_PlayerID || !manager)
        return;
    manager->AddNextGametickMessage({kOwnerChangeMessage, 3, m_ID, player, reason});
}

void CHandle::ChangeOwner(int32 player, int32 reason)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (m_Status == STATUS_REMOVAL_PENDING || player == m_PlayerID || player < 0 || !manager)
        return;
    LeaveWarehouseItemContainer();
    m_BirthTime = GameTime();
    TellObjectList(false);
    StopKIModules(5);
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Destroy(PROPERTYDESTROY_OWNERCHANGED);

    const int32 oldHID = m_ID;
    const int32 oldPlayer = m_PlayerID;
    m_ID = manager->NewObjectID();
    m_PlayerID = player;
    if (CBaseObjectManager* registry = GetRegistry())
        registry->ChangeHID(oldHID, m_ID);
    ReplaceHIDLinks(oldHID);
    if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
        triggers->ReplaceUnitInContainers(oldHID, m_ID);
    if (const CZQString* name = manager->GetObjectName(oldHID)) {
        const CZQString kept = *name;
        manager->SetObjectName(m_ID, kept);
    }
    if (m_Island)
        for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category) {
            const std::vector<int32>& listed = m_Island->GetBuildingList(category, oldPlayer);
            if (std::find(listed.begin(), listed.end(), oldHID) == listed.end())
                continue;
            m_Island->UnregisterObject(category, oldPlayer, oldHID);
            m_Island->RegisterObject(category, player, m_ID);
        }

    StartKIModules(5);
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Create(PROPERTYCREATE_OWNERCHANGED);
    for (CObjectProperty* property : m_Properties)
        if (property)
            property->Notify(PROPERTYCREATE_OWNERCHANGED);
    RegisterForUpdate();
    if (CWorldManager* world = CWorldManager::GetWorldManager())
        if (CGameEngine* engine = world->GetGameEngine())
            if (CKIControlEngine* ai = engine->GetKIControlEngine(); ai && player <= kLastPlayerWithPlayer)
                if (CAIComputer* computer = ai->GetComputerPlayer(player))
                    computer->OnObjectTakenOver(this);
    // The reason names the info the new owner sees (for example a takeover).
    if (reason >= 0 && reason <= kLastInfoReason) {
        InfoLayerData info;
        info.m_Type = reason;
        AddInfo(info, true);
    }
    TellObjectList(true);
}

// --- Type change ----------------------------------------------------------------------

bool CHandle::CanUpgrade(int32 targetGUID) const
{
    // No rule is named for the public buildings' check, so none refuses.
    if (IsBurning() || m_Status == STATUS_REMOVAL_PENDING)
        return false;
    const auto* residence =
        dynamic_cast<const CPropertyResidenceBuilding*>(GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    if (residence && residence->GetInfectionTime() > 0)
        return false;
    // A monument upgrades only once its construction is complete.
    if (GetBuildingType() == kBuildingTypeMonument) {
        const auto* factory = dynamic_cast<const CPropertyFactory*>(GetProperty(PROPERTYTYPE_FACTORY));
        if (factory && factory->m_Goods < factory->GetProductionValue())
            return false;
    }
    CWorldManager* world = World();
    return world && world->CanPlayerBuild(targetGUID, m_PlayerID, GetIslandID());
}

int32 CHandle::ChangeGUID(bool payCosts, int32 targetGUID, bool checkCosts, bool rebuild)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CPropertyDataContainer* target = GetAssetByGUID(targetGUID);
    const int32 targetVariations = GetVariationCount(targetGUID);
    // 1. Only a building changes its type, and only into a placeable asset.
    if (!manager || !HasProperty(PROPERTYTYPE_BUILDING) || !target || targetVariations <= 0)
        return 0;
    CPropertyDataContainer* old = m_StaticData;
    // 2. The upgrade must keep what the world counts the building as.
    if (!rebuild && (HasGroup(old, PROPERTYGROUP_PUBLICBUILDING) != HasGroup(target, PROPERTYGROUP_PUBLICBUILDING) ||
                     InfluenceMask(old) != InfluenceMask(target) || BuildingTypeOf(old) != BuildingTypeOf(target)))
        return 0;
    // 3. The costs.
    if (payCosts && checkCosts) {
        // The target's costs less this building's own; no island, no upgrade.
        CIsland* island = m_Island;
        int32 money = 0;
        int32 honor = 0;
        std::map<int32, int32> goods;
        if (!island || island->CheckBuildCosts(this, m_PlayerID, targetGUID, money, honor, goods, 1, false, false) != 0)
            return 0;
        island->PayBuildCosts(m_PlayerID, money, honor, goods);
    }
    // 4. No rule is named for a residence's variation from the city's
    // level: it follows step 6 like every other type.
    // TODO: a monument with a start trigger starts the trigger and sets its
    // faction's diplomacy towards the owner to 6 with the trigger engine and
    // the factions (searched "StartedTrigger", "monument trigger", "monument's
    // faction": the step is named, never which faction or how the trigger is
    // raised here).

    // 5. Properties the new type lacks go (all of them with rebuild).
    bool kept[PROPERTYTYPE_SLOT_COUNT] = {};
    for (int32 slot = 0; slot < PROPERTYTYPE_SLOT_COUNT; ++slot) {
        CObjectProperty* property = m_Properties[slot];
        if (!property)
            continue;
        if (!rebuild && target->HasGroup(manager->GetTypeGroupID(slot))) {
            kept[slot] = true;
            continue;
        }
        property->OnRelease();
        property->Destroy(PROPERTYDESTROY_RELEASED);
        RemoveFromUpdateList(property);
        if (manager->GetPoolManager())
            manager->GetPoolManager()->FreeProperty(property);
        m_Properties[slot] = nullptr;
    }
    if (m_UpdateList)
        m_UpdateList->erase(std::remove(m_UpdateList->begin(), m_UpdateList->end(), nullptr), m_UpdateList->end());

    // 6. The new type.
    StopKIModules(kModulesTypeChange);
    if (!rebuild)
        NotifyKIModules(kModulesTypeChanged);
    // A building that stays listed on its island counts as its new type there.
    if (m_Island)
        for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category) {
            const std::vector<int32>& listed = m_Island->GetBuildingList(category, m_PlayerID);
            if (std::find(listed.begin(), listed.end(), m_ID) == listed.end())
                continue;
            m_Island->AddGuidCount(m_PlayerID, m_GUID, -1);
            m_Island->AddGuidCount(m_PlayerID, targetGUID, 1);
            break;
        }
    m_GUID = targetGUID;
    m_Variation = m_Variation % targetVariations;
    m_StaticData = target;
    m_VariationRecord = GetGUIDVariation(m_GUID, m_Variation);
    StartKIModules(4);
    // TODO: (searched "upgrade statistics": only named by the upgrade's
    // step 6) with pay costs the upgrade statistics are counted; which
    // statistics they are is not laid down.

    // 7. Kept properties adapt; new groups create theirs.
    if (rebuild) {
        CreateProperties(PROPERTYCREATE_NEW);
    } else {
        for (int32 slot = 0; slot < PROPERTYTYPE_SLOT_COUNT; ++slot)
            if (kept[slot])
                m_Properties[slot]->Create(PROPERTYCREATE_OTHER);
        for (int32 slot = 0; slot < PROPERTYTYPE_SLOT_COUNT; ++slot)
            if (kept[slot])
                m_Properties[slot]->Notify(PROPERTYCREATE_OTHER);
        std::vector<CObjectProperty*> created;
        for (int32 slot = 0; slot < PROPERTYTYPE_SLOT_COUNT; ++slot) {
            const int32 group = manager->GetTypeGroupID(slot);
            if (m_Properties[slot] || !target->HasGroup(group) || HasGroup(old, group))
                continue;
            CObjectProperty* property = CreateProperty(group);
            if (!property)
                continue;
            if (property->GetTypeID() != slot) {
                manager->GetPoolManager()->FreeProperty(property);
                continue;
            }
            m_Properties[slot] = property;
            property->Init(this, PROPERTYCREATE_NEW);
            created.push_back(property);
        }
        for (CObjectProperty* property : created)
            property->Notify(PROPERTYCREATE_NEW);
    }
    RegisterForUpdate();
    // 8. The owner sees the upgrade; a selected object shows its new type.
    ShowOwnerMessage(HasProperty(PROPERTYTYPE_RESIDENCEBUILDING) ? kTextResidenceUpgraded : kTextUpgraded);
    if (IsSelected()) {
        SetSelected(false, false);
        SetSelected(true, false);
    }
    return 1;
}

// --- Demolition ---------------------------------------------------------------------

void CHandle::ShowOwnerMessage(int32 textId) const
{
    CGameEngine* engine = Engine();
    if (!engine || engine->m_CurPlayerID != m_PlayerID)
        return;
    if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
        frame->AddMessage(textId, m_Position);
}

bool CHandle::CanDemolish(bool report) const
{
    if (IsBurning()) {
        if (report)
            ShowOwnerMessage(kTextBurning);
        return false;
    }
    const auto* residence =
        dynamic_cast<const CPropertyResidenceBuilding*>(GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    if (residence && residence->GetResidentCount() > 0) {
        if (report)
            ShowOwnerMessage(kTextResidents);
        return false;
    }
    if (IsHeld()) {
        if (report)
            ShowOwnerMessage(kTextHeld);
        return false;
    }
    // An object with neither hitpoints nor a farm field, or a deposit, must
    // still be placeable where it stands (another player's territory may
    // have grown over it).
    const bool placed = (!GetHitpointsProperty() && !HasProperty(PROPERTYTYPE_FARMFIELD)) ||
                        HasProperty(PROPERTYTYPE_RESOURCE);
    if (placed && !CanBePlacedAgain()) {
        if (report)
            ShowOwnerMessage(kTextNotPlaceable);
        return false;
    }
    if (const CPropertyMilitaryObject* military = MilitaryPropertyOf(this)) {
        if (military->IsEngaged()) {
            if (report)
                ShowOwnerMessage(kTextFighting);
            return false;
        }
        if (military->HasAttackers()) {
            if (report)
                ShowOwnerMessage(kTextAttacked);
            return false;
        }
    }
    CGOPManager* manager = CGOPManager::GetInstance();
    if (manager && manager->GetObjectGroup(m_ID) >= 0)
        return false;
    // The mission script watches the object: only a computer player may demolish it.
    if (const CTriggerEngine* triggers = CTriggerEngine::GetInstance(); triggers && triggers->IsDemolitionTested(m_ID)) {
        const CPlayer* owner = GetOwnerPlayer();
        if (!owner || owner->m_Type != PLAYERTYPE_COMPUTER)
            return false;
    }
    // A ship its computer owner has sent to trade at another party's post.
    if (const CPlayer* owner = GetOwnerPlayer(); owner && owner->m_Type == PLAYERTYPE_COMPUTER)
        if (const CAIComputer* computer = AIFleet::ComputerOf(m_PlayerID);
            computer && computer->m_TransportManager.IsInActiveTrade(m_ID))
            return false;
    return true;
}

bool CHandle::CanBePlacedAgain() const
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return true;
    CObjectPlacement request(m_PlayerID, m_Position, m_Direction, m_GUID, m_Variation, true, false);
    // The object itself does not stand in its own way.
    request.m_IgnoreHID = m_ID;
    return manager->CanPlaceObject(request);
}

// --- Third party purchase -----------------------------------------------------------

void CHandle::ThirdPartyExchange(int32 buyer, const int32* pairs, int32 pairCount)
{
    CGameEngine* engine = Engine();
    // 1. Whatever happens next.
    if (engine && engine->GetActiveTransaction())
        engine->GetActiveTransaction()->Reset();
    // 2. A selling third party with a storage and two players.
    CGameEngine* players = engine;
    CPlayer* buying = players && buyer >= 0 && buyer <= kLastPlayerWithPlayer ? players->GetPlayer(buyer) : nullptr;
    CPlayer* owner = GetOwnerPlayer();
    CWarehouse* storage = GetCity();
    if (!m_StaticData || !m_StaticData->GetThirdPartyTrade() || !HasProperty(PROPERTYTYPE_THIRDPARTYOBJECT) ||
        !owner || !buying || !storage)
        return;
    // 3. Each pair the buyer can pay for in both currencies: the buyer pays,
    // the owner is paid, and the owner's storage gives the goods up.
    std::vector<std::pair<int32, int32>> bought;
    CIntermediatePrices* prices = engine->GetIntermediatePrices();
    for (int32 i = 0; prices && i < pairCount; ++i) {
        const int32 ware = pairs[2 * i];
        const int32 amount = pairs[2 * i + 1];
        if (ware < 0 || amount <= 0)
            continue;
        const CPricePair price =
            ScalePricePair(ComputeWarePrice(ware, *prices, buyer, m_PlayerID, true), amount);
        if (buying->GetResource(0) < price.m_goldPrice || buying->GetResource(1) < price.m_honourPrice)
            continue;
        bought.emplace_back(ware, amount);
        buying->AddResourceRaw(0, -static_cast<int64>(price.m_goldPrice) * 1024);
        buying->AddResource(1, -price.m_honourPrice);
        owner->AddResourceRaw(0, static_cast<int64>(price.m_goldPrice) * 1024);
        owner->AddResource(1, price.m_honourPrice);
        storage->ChangeStock(ware, static_cast<int32>(std::clamp<int64>(-static_cast<int64>(amount) * 1000, INT32_MIN, 0)));
    }
    // 4. The caravan carries what was bought to the buyer's nearest storage.
    if (bought.empty())
        return;
    auto* party = static_cast<CPropertyThirdPartyObject*>(GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
    party->StartCooldown();
    CWorldManager* world = engine->GetWorldManager();
    party->SendCaravan(world ? world->FindNearestKindObject(buyer, m_ID, true) : 0, bought);
    if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr)
        parties->SendPlayerAction(kActionThirdPartyPurchase, buyer, m_PlayerID, -1, {}, {}, 0, {}, m_IslandID, m_ID);
}

// --- Trade route --------------------------------------------------------------------

bool CHandle::AssignTradeRoute(const int32* record)
{
    if (!record || record[1] < 2)
        return false;
    const int32 shipHID = record[2];
    if (shipHID == -1 || shipHID == 0 || m_Status == STATUS_REMOVAL_PENDING || !GetHandleByHID(m_ID))
        return false;
    return AssignTradeRoute(record[3]);
}

void CHandle::SetTradeRouteActive(bool active)
{
    auto* ship = dynamic_cast<CPropertyShip*>(GetProperty(PROPERTYTYPE_SHIP));
    if (!ship || IsHeld())
        return;
    if (!active)
        if (auto* walking = dynamic_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
            walking->Stop();
    ship->SetTradeRouteActive(active);
}

bool CHandle::AssignTradeRoute(int32 routeId)
{
    auto* ship = dynamic_cast<CPropertyShip*>(GetProperty(PROPERTYTYPE_SHIP));
    if (!ship)
        return false;
    const int32 oldRoute = ship->m_tradeRouteID;
    const CTradeRoute* left = ship->GetTradeRoute(oldRoute);
    const int32 shipIndex = left ? left->GetShipIndex(m_ID) : -1;
    ship->SetTradeRoute(routeId);
    if (oldRoute == routeId)
        return true;
    if (CStrategyMapWrapper* map = GetRouteMapToNotify(Engine(), m_PlayerID)) {
        if (oldRoute != -1)
            map->OnShipLeftRoute(oldRoute, shipIndex, m_ID);
        if (routeId != -1)
            map->OnShipJoinedRoute(routeId, m_ID);
    }
    return true;
}

// --- Matching ---------------------------------------------------------------------

bool CHandle::MatchesGameFlags(const CHandleMatchInfo& filter) const
{
    const uint32 flags = filter.m_GameFlags;
    CGameEngine* engine = Engine();
    const CPlayer* owner = GetOwnerPlayer();
    if (flags & (CHandleMatchInfo::GAMEMATCH_TEAM | CHandleMatchInfo::GAMEMATCH_TEAM_OR_RELATION)) {
        // Flag 0x1000000 also names an "owner relation value 26", which no
        // relation of the players (0 to 5) holds: it tests the team alone.
        const bool sameTeam = filter.m_Team >= 0 && owner && owner->m_Team == filter.m_Team;
        if (!sameTeam && m_PlayerID != filter.m_Team)
            return false;
    }
    if (flags & CHandleMatchInfo::GAMEMATCH_LOCAL_OR_ALLY) {
        CWorldManager* world = World();
        const int32 local = engine ? engine->m_CurPlayerID : -1;
        if (m_PlayerID != local && !(world && world->IsAllied(local, m_PlayerID)))
            return false;
    }
    if ((flags & CHandleMatchInfo::GAMEMATCH_NEUTRAL) && m_PlayerID != kNeutralPlayer)
        return false;
    // The walking object is on its way.
    if (flags & CHandleMatchInfo::GAMEMATCH_WALKING_ON_WAY) {
        const auto* walking = static_cast<const CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING));
        if (!walking || !walking->IsMoving())
            return false;
    }
    // A ship that has a trade partner of the filter's player in range.
    if (flags & CHandleMatchInfo::GAMEMATCH_CAN_TRADE) {
        const auto* ship = dynamic_cast<const CPropertyShip*>(GetProperty(PROPERTYTYPE_SHIP));
        if (!ship || !GetProperty(PROPERTYTYPE_TRANSPORT) || !ship->CanTradeWithPlayer(filter.m_Player))
            return false;
    }
    // Flags 0x10, 0x400, 0x800, 0x20000, 0x100000, 0x80000 and 0x4000000
    // name their questions only (the filter player's relation, the island's
    // acceptance, the use, a world condition, the warehouse's and the
    // building's flag, the distance to the filter player's warehouse); the
    // players and the islands answer none of them, so they do not filter.
    const CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    if (flags & (CHandleMatchInfo::GAMEMATCH_CLOSE_COMBAT | CHandleMatchInfo::GAMEMATCH_ATTACKS_DIRECTLY |
                 CHandleMatchInfo::GAMEMATCH_SPECIAL_FORCES | CHandleMatchInfo::GAMEMATCH_SPECIAL_FORCES_MODE)) {
        if (!military)
            return false;
        const bool special = military->m_CombatType == CPropertyMilitaryObject::COMBAT_SPECIALFORCES;
        if ((flags & CHandleMatchInfo::GAMEMATCH_CLOSE_COMBAT) &&
            military->m_CombatType != CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY)
            return false;
        if ((flags & CHandleMatchInfo::GAMEMATCH_ATTACKS_DIRECTLY) && !military->AttacksDirectly())
            return false;
        if ((flags & CHandleMatchInfo::GAMEMATCH_SPECIAL_FORCES) && !special)
            return false;
        if (flags & CHandleMatchInfo::GAMEMATCH_SPECIAL_FORCES_MODE) {
            const CWorldManager* world = World();
            if (!special || !world || !world->IsSpecialForcesMode())
                return false;
        }
    }
    if ((flags & CHandleMatchInfo::GAMEMATCH_BURNING) && !IsBurning())
        return false;
    if ((flags & CHandleMatchInfo::GAMEMATCH_NOT_BURNING) && IsBurning())
        return false;
    if ((flags & CHandleMatchInfo::GAMEMATCH_BUILDING_TYPE) && GetBuildingType() != filter.m_BuildingType)
        return false;
    if (flags & CHandleMatchInfo::GAMEMATCH_NO_RESIDENTS) {
        const auto* residence =
            dynamic_cast<const CPropertyResidenceBuilding*>(GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        if (!residence || residence->GetResidentCount() != 0)
            return false;
    }
    if ((flags & CHandleMatchInfo::GAMEMATCH_FREE_ARMY) && !IsFreeArmy())
        return false;
    if ((flags & CHandleMatchInfo::GAMEMATCH_READY_TO_ATTACK) && military &&
        (military->IsAnyCooldownActive() ||
         (!military->AttacksDirectly() && military->IsUnderAttack() && military->m_CommittedArmy == 0)))
        return false;
    if ((flags & CHandleMatchInfo::GAMEMATCH_UNDER_ATTACK) && military && !military->IsUnderAttack())
        return false;
    if ((flags & CHandleMatchInfo::GAMEMATCH_NOT_HELD) && IsHeld())
        return false;
    return true;
}

bool CHandle::IsFreeArmy() const
{
    const CPropertyArmy* army = ArmyPropertyOf(this);
    if (!army)
        return true;
    if (HasProperty(PROPERTYTYPE_SHIP))
        return false;
    if (const auto* walking = dynamic_cast<const CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
        return !walking->IsMoving() && army->m_HomeBase == 0;
    const CPropertyMilitaryObject* military = MilitaryPropertyOf(this);
    return !military || (!military->IsAnyCooldownActive() && !military->IsUnderAttack());
}

bool CHandle::Matches(const CMatchInfo& filter) const
{
    bool result = CBaseObject::Matches(filter);
    const auto* game = dynamic_cast<const CHandleMatchInfo*>(&filter);
    if (!game)
        return result;
    if (result)
        result = MatchesGameFlags(*game);
    if (!game->m_Next)
        return result;
    const uint32 chain = game->m_GameFlags;
    if (chain & CHandleMatchInfo::CHAIN_AND)
        return result && Matches(*game->m_Next);
    if (chain & CHandleMatchInfo::CHAIN_AND_NOT)
        return result && !Matches(*game->m_Next);
    if (chain & CHandleMatchInfo::CHAIN_OR)
        return result || Matches(*game->m_Next);
    if (chain & CHandleMatchInfo::CHAIN_OR_NOT)
        return result || !Matches(*game->m_Next);
    return result;
}

// --- Commands -----------------------------------------------------------------------

void CHandle::CollectCityObjects(std::vector<CHandle*>& objects, bool sameGUID) const
{
    if (!m_Island)
        return;
    std::vector<int32> hids;
    m_Island->CollectObjects(m_PlayerID, hids);
    for (int32 hid : hids)
        if (CHandle* other = GetHandleByHID(hid); other && other != this && (!sameGUID || other->m_GUID == m_GUID))
            objects.push_back(other);
}

void CHandle::HandleUpgradeCommand(const int32* args, int32 count)
{
    const int32 target = count > 1 ? args[1] : -1;
    const bool free = count > 3 && args[3] != 0;
    const bool rebuild = count > 4 && args[4] != 0;
    if (target == -1)
        return;
    const bool allOfCity = count > 2 && args[2] != 0;
    if (!free && !CanUpgrade(target))
        return;
    std::vector<int32> list {m_ID};
    if (allOfCity && HasProperty(PROPERTYTYPE_RESIDENCEBUILDING) && m_Island) {
        const int32 level = GetBuildingLevel();
        m_Island->ForEachObject(CIsland::CATEGORY_RESIDENCE, m_PlayerID, [&](int32 hid) {
            const CHandle* other = GetHandleByHID(hid);
            if (other && other != this && other->HasProperty(PROPERTYTYPE_RESIDENCEBUILDING) &&
                other->GetBuildingLevel() == level)
                list.push_back(hid);
        });
    }
    // Each upgrade may change the island's lists, so the objects are found again.
    for (const int32 hid : list) {
        CHandle* object = GetHandleByHID(hid);
        if (object && (free || object->CanUpgrade(target)))
            object->ChangeGUID(!free, target, true, rebuild);
    }
}

void CHandle::HandleRotateCommand(int32 mode)
{
    if (mode == 0) {
        const int32 count = GetVariationCount(m_GUID);
        if (count > 1)
            m_Variation = (m_Variation + 1) % count;
    } else if (mode == 1 || mode == 2) {
        int64 direction = m_Direction + (mode == 1 ? kQuarterTurn : -kQuarterTurn);
        direction %= kFullTurn;
        if (direction < 0)
            direction += kFullTurn;
        UpdateMeshTransform(direction, 0, 0, 0, false);
        m_Direction = direction;
    }
    SetVariation(m_Variation, true);
}

void CHandle::HandleCityNameCommand(const int32* args, int32 count, int32 senderSlot)
{
    if (count < 2 || !m_Island)
        return;
    const int32 player = args[1];
    // A peer renames only its own city.
    if (senderSlot != kSenderDirect && player != senderSlot)
        return;
    const CZQStringW name = NameFromArguments(args + 2, count - 2);
    if (name == m_Island->GetCityName(player))
        return;
    // TODO: "the info panels are told to refresh": searched "info panels",
    // "information panels", "RefreshInfo" and the info bar's listener: no
    // operation is named for it (the info bar refreshes on its own update).
    m_Island->SetCheckedCityName(player, name);
}

void CHandle::HandleFarmRefillCommand(bool allOfCity)
{
    // The router let the command through for this object's owner, so the
    // city, and with it every farm refilled and the payer, are the owner's.
    std::vector<CHandle*> objects {this};
    if (allOfCity)
        CollectCityObjects(objects, true);
    for (CHandle* object : objects)
        if (auto* farm = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)))
            farm->BuyRefill();
}

void CHandle::HandleFarmRequestCommand(bool allOfCity)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    if (HasProperty(PROPERTYTYPE_FARM))
        manager->AddNextGametickMessage({kFarmRequestMessage, 3, m_ID, 0, 1});
    if (!allOfCity)
        return;
    std::vector<CHandle*> city;
    CollectCityObjects(city, true);
    for (CHandle* other : city)
        if (other->HasProperty(PROPERTYTYPE_FARM))
            manager->AddNextGametickMessage({kFarmRequestMessage, 3, other->m_ID, 0, 0});
}

namespace
{
// The farm's production, else the factory's; null without either.
CPropertyProduction* ProductionOf(const CHandle* object)
{
    if (auto* farm = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
}
} // namespace

void CHandle::HandleProductionStopCommand(bool stop, bool allOfCity)
{
    constexpr int32 kStatStoppedByGUID = 82;
    constexpr int32 kStatStopped = 83;
    std::vector<CHandle*> objects {this};
    if (allOfCity)
        CollectCityObjects(objects, true);
    for (CHandle* object : objects) {
        CPropertyProduction* production = ProductionOf(object);
        if (!production)
            continue;
        production->SetProductionStopped(stop);
        if (stop) {
            if (CPlayer* player = object->GetOwnerPlayer()) {
                player->AddStatistic(kStatStoppedByGUID, object->m_GUID, 1);
                player->AddStatistic(kStatStopped, 0, 1);
            }
            continue;
        }
        const CPropertyDataMonument* monument = object->m_StaticData ? object->m_StaticData->GetMonument() : nullptr;
        if (monument && monument->GetStartedTrigger() != 0)
            object->UpdateMonumentState(true);
    }
}

namespace
{
// The escort and patrol orders of a ship; nothing for other objects.
void HandleEscortPatrolCommand(CHandle* object, int32 id, const int32* args, int32 count)
{
    auto arg = [&](int32 n) { return n < count ? args[n] : 0; };
    auto* ship = dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
    if (!ship)
        return;
    switch (id) {
    case OBJECTCMD_ESCORT:
        object->StopAction(10);
        ship->StartEscort(arg(1));
        break;
    case OBJECTCMD_CLEAR_PATROL:
        object->StopAction(11);
        ship->ClearPatrol();
        break;
    case OBJECTCMD_PATROL_POINT:
        // x and z are raw world coordinates, widened with their sign.
        ship->AddPatrolPoint(arg(1), int64 {arg(2)}, int64 {arg(3)});
        break;
    case OBJECTCMD_PATROL_PAUSE:
        ship->TogglePatrolPause();
        break;
    default:
        break;
    }
}
} // namespace

void CHandle::HandleMessage(const int32* record, int32 senderSlot)
{
    if (!record || record[1] < 1 || record[2] != m_ID)
        return;
    const int32 count = record[1];
    const int32* args = record + 2;
    auto arg = [&](int32 n) { return n < count ? args[n] : 0; };
    switch (record[0]) {
    case OBJECTCMD_UPGRADE:
        HandleUpgradeCommand(args, count);
        break;
    case OBJECTCMD_DEMOLISH:
        if (m_Status != STATUS_REMOVAL_PENDING)
            PlayDestroyEffects(true);
        break;
    case OBJECTCMD_TAX_SCREW_PIN:
        if (auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(GetProperty(PROPERTYTYPE_RESIDENCEBUILDING)))
            residence->ToggleTaxScrewPin(arg(1) != 0);
        break;
    case OBJECTCMD_PRODUCTION_STOP:
        HandleProductionStopCommand(arg(1) == 1, arg(2) == 1);
        break;
    case OBJECTCMD_FARM_REFILL:
        HandleFarmRefillCommand(arg(1) != 0);
        break;
    case OBJECTCMD_SET_NAME:
        SetHandleName(NameFromArguments(args + 1, count - 1));
        break;
    case OBJECTCMD_CITY_NAME:
        HandleCityNameCommand(args, count, senderSlot);
        break;
    case OBJECTCMD_ROTATE:
        HandleRotateCommand(arg(1));
        break;
    case OBJECTCMD_DROP_FLOTSAM:
    case OBJECTCMD_ITEM_SLOT:
    case OBJECTCMD_PICKUP:
    case OBJECTCMD_USE_ITEM:
    case OBJECTCMD_TRADE:
    case OBJECTCMD_WAREHOUSE_LOAD:
    case OBJECTCMD_ASSEMBLY_POINT:
    case OBJECTCMD_ITEM_TRANSFER:
    case OBJECTCMD_TRANSPORT_TRANSFER:
    case OBJECTCMD_MERGE_SLOTS:
        HandleCargoCommand(record[0], args, count);
        break;
    case OBJECTCMD_FIGHT_MODE:
        if (auto* combat = dynamic_cast<CPropertyShipCombat*>(GetProperty(PROPERTYTYPE_SHIPCOMBAT)))
            combat->m_FightMode = arg(1) != 0 ? 1 : 0;
        break;
    case OBJECTCMD_ESCORT:
    case OBJECTCMD_CLEAR_PATROL:
    case OBJECTCMD_PATROL_POINT:
    case OBJECTCMD_PATROL_PAUSE:
        HandleEscortPatrolCommand(this, record[0], args, count);
        break;
    case OBJECTCMD_MILITARY_ORDER:
        MilitaryOrder(arg(1), arg(2), arg(3));
        break;
    case OBJECTCMD_MILITARY_STOP:
        MilitaryStopAction();
        break;
    case OBJECTCMD_ATTACK:
        SetMilitaryTarget(arg(1));
        break;
    case OBJECTCMD_SUPPORT:
        SetMilitarySupportTarget(arg(1));
        break;
    case OBJECTCMD_BLOCK_SUPPLIES:
        SetBlockSupplies(arg(1), arg(2) == 1);
        break;
    case OBJECTCMD_AUTOMATISM:
        if (CPropertyMilitaryObject* military = MilitaryPropertyOf(this))
            military->m_CurrentAutomatism = arg(1);
        break;
    case OBJECTCMD_AUTO_SUPPORT:
        if (CPropertyMilitaryObject* military = MilitaryPropertyOf(this))
            military->m_AutoSupport = arg(1) == 1;
        break;
    case OBJECTCMD_CAMOUFLAGE:
        if (CPropertyMilitaryObject* military = MilitaryPropertyOf(this)) {
            const int32 camouflage = CPropertyMilitaryObject::COOLDOWN_CAMOUFLAGE;
            military->m_ActiveCooldowns[camouflage] = military->m_CooldownValues[camouflage];
            military->m_CooldownAdditions[camouflage] = 0;
            if (CWorldManager* world = World())
                world->UpdateSelectionTargets();
        }
        break;
    case OBJECTCMD_FARM_REQUEST:
        HandleFarmRequestCommand(arg(1) != 0);
        break;
    case OBJECTCMD_SHIP_ORDER:
        if (auto* yard = dynamic_cast<CPropertyShipProduction*>(GetProperty(PROPERTYTYPE_SHIPPRODUCTION))) {
            if (arg(2) == 0)
                yard->RemoveTask(arg(1));
            else if (yard->CanBuild(arg(1)))
                yard->AddTask(arg(1));
        }
        break;
    case OBJECTCMD_CALL_TRANSPORTER:
        if (auto* building = dynamic_cast<CPropertyBuilding*>(GetProperty(PROPERTYTYPE_BUILDING)))
            building->CallTransporter();
        break;
    case OBJECTCMD_THIRD_PARTY_PURCHASE:
        // The object is the seller's: a peer buys only for itself.
        if (count < 2 || (senderSlot != kSenderDirect && args[1] != senderSlot))
            break;
        ThirdPartyExchange(args[1], args + 2, (count - 2) / 2);
        break;
    case OBJECTCMD_TRADE_ROUTE_ACTIVE:
        SetTradeRouteActive(arg(1) != 0);
        break;
    case OBJECTCMD_TRADE_ROUTE:
        // Run at the tick on every participant, not deferred to the strategy
        // map's window: the route must be the same everywhere.
        AssignTradeRoute(record);
        break;
    case OBJECTCMD_SCHEDULE_REMOVAL:
        // A non-owner may only make a quest object vanish on its selection.
        // No quest names objects that vanish on selection: a non-owner's
        // request is refused.
        if (senderSlot != kSenderDirect && senderSlot != m_PlayerID)
            break;
        ScheduleRemoval(arg(1), arg(2) != 0);
        break;
    case OBJECTCMD_STOP_WALKING:
        if (auto* walking = static_cast<CPropertyWalking*>(GetProperty(PROPERTYTYPE_WALKING)))
            walking->Stop();
        break;
    case OBJECTCMD_IGNORED_4:
    case OBJECTCMD_IGNORED_C:
    default:
        break;
    }
}

// --- Default names ------------------------------------------------------------------

void CHandle::AssignDefaultName(CHandle* object, CZQStringW& name, ENameCounter counter)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core ? core->GetTextEngine() : nullptr;
    AssignDefaultName(
        object, name, [texts](uint32 guid, CZQStringW& text) { return texts && texts->FindText(guid, text); },
        counter);
}

void CHandle::AssignDefaultName(CHandle* object, CZQStringW& name, const TextLookup& findText, ENameCounter counter)
{
    name.Empty();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataObject* objectData = data ? data->GetObject() : nullptr;
    if (!world || !objectData || !g_pGUIBalancing || !findText)
        return;
    const int32 pool = objectData->GetNamePool();
    if (pool < 0 || pool >= kGUINamePoolCount)
        return;
    const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(pool);
    // A range whose last GUID lies before its first names nothing (and must
    // not reach the modulo).
    const int64 span = static_cast<int64>(range.m_maxTextID) - range.m_minTextID + 1;
    if (span <= 0)
        return;
    for (int32 attempt = 0; attempt < kNameAttempts; ++attempt) {
        const uint32 taken = static_cast<uint32>(counter == ENameCounter::kLocal
                                                      ? world->TakeLocalDefaultNameCounter(pool)
                                                      : world->TakeDefaultNameCounter(pool));
        const uint32 guid = static_cast<uint32>(range.m_minTextID + static_cast<int64>(taken % span));
        CZQStringW text;
        if (!findText(guid, text))
            continue;
        if (pool >= kFirstRenumberedPool && pool <= kLastRenumberedPool)
            while (!IsObjectNameFree(object->m_PlayerID, text))
                text = NextFreeName(text);
        name = text;
        return;
    }
}
