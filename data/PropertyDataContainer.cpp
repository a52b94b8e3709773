/*
 * Ties each property group id to its element name, its class and its typed getter.
 * PropertyGroupFromName turns a name into an id, MakeGroup turns the id into a group object for a
 * container, and the getter for that id casts the stored group back to its class. The name array,
 * the switch and the getters must stay in step, since all of them rest on the values of
 * EPropertyGroup. Values that belong to a class and not to one container take another path,
 * through ReadClassDefaults and its table of static functions.
 */
#include "data/PropertyDataContainer.h"

#include <cstring>

// The position of a name is its group id, so the order must follow EPropertyGroup: WareProduction
// stands at index 10, Ship at 40. A surplus name does not compile because the size is fixed, but a
// missing one does: it shifts the names after it and leaves a null pointer at the end. The
// spelling counts as well: ThirdPartyTrade has a capital P in the middle, ThirdpartyObject has
// not.
const char* const g_PropertyGroupNames[PROPERTYGROUP_COUNT] = {
    "Building", "Factory", "Farm", "Farmfield", "Noria", "PublicBuilding", "ResidenceBuilding",
    "ShipProduction", "ThirdPartyTrade", "Wall", "WareProduction", "BuildCost", "ContextMenu", "Disaster",
    "FeedbackEventEmitter", "GlobalUpgrades", "HealArmies", "Hitpoints", "Influence", "ItemContainer",
    "MaintenanceCost", "Monument", "ObjectSpawner", "PassiveUpgrade", "PriceBalancing", "RepairShips",
    "Standard", "TextGUIDs", "TextTag", "TradingPrice", "Transport", "Upgradable", "Warehouse", "Animal",
    "AnimalHerd", "Boid", "BoidSpawner", "Dying", "FeedbackUnit", "FeedbackUnitSpawner", "Ship",
    "UnitSpawner", "Walking", "Achievement", "AIInfos", "AmbientSound", "Army", "BallisticObject", "Blocking",
    "Danger", "InfoLayer", "KIModule", "Mesh", "MilitaryClaimDemand", "MilitaryObject", "NativeSlot",
    "Nature", "Object", "ObjectPosition", "Resource", "Selection", "ShipCombat", "Target", "ThirdpartyObject",
    "Balancing", "FeedbackBalancing", "GUIBalancing",
};

// Goes through the table from id 0 and returns the first exact match. "Ship" gives 40 and is not
// confused with ShipProduction at 7 or ShipCombat at 61, while "ship" gives -1. An unknown name
// costs 67 string comparisons.
int32 PropertyGroupFromName(const char* name)
{
    // strcmp needs two valid strings, so null is answered here with the same -1 as an unknown
    // name.
    if (name == nullptr) {
        return -1;
    }
    for (int32 id = 0; id < PROPERTYGROUP_COUNT; ++id) {
        if (std::strcmp(g_PropertyGroupNames[id], name) == 0) {
            return id;
        }
    }
    // -1 lies outside the id range. If a caller passes it on, GetGroupName gives its fallback
    // string and MakeGroup gives null.
    return -1;
}

// These three pointers start as null, and code that reads them has to allow for that until they
// have been set. They are separate from the slots that GetBalancing, GetFeedbackBalancing and
// GetGUIBalancing read.
CPropertyDataBalancing* g_pBalancing = nullptr;
CPropertyDataFeedbackBalancing* g_pFeedbackBalancing = nullptr;
CPropertyDataGUIBalancing* g_pGUIBalancing = nullptr;

CPropertyDataContainer::CPropertyDataContainer(CPropertyDataContainer* parent, bool createGroups)
    : TDataContainer<CPropertyDataContainer, CPropertyData, PROPERTYGROUP_COUNT>(parent)
{
    // Runs in the constructor body, after the base class has been built with the parent. It is
    // called for both values of createGroups; the flag is just passed on.
    CreateGroupsOfDefaults(createGroups);
}

const char* CPropertyDataContainer::GetGroupName(int32 id)
{
    // The check keeps the index within 0 to 66. Id 66 gives GUIBalancing, while -1 and 67 get the
    // fallback string, so a bad id does not produce a null pointer.
    return id >= 0 && id < PROPERTYGROUP_COUNT ? g_PropertyGroupNames[id] : "";
}

// Creates the group object for an id with new and returns it; the function keeps no pointer to it,
// so the caller has to take it over. Each class gets the owner in its constructor, which is how a
// group knows the container it belongs to. The result is a base pointer, and the typed getters
// further down rely on the class chosen here.
CPropertyData* CPropertyDataContainer::MakeGroup(int32 id, CPropertyDataContainer* owner)
{
    // The switch works on an int32 and has a default, so a new group id without a case is not an
    // error at compile time; it shows up as null at run time.
    switch (id) {
    case PROPERTYGROUP_BUILDING:
        return new CPropertyDataBuilding(owner);
    case PROPERTYGROUP_FACTORY:
        return new CPropertyDataFactory(owner);
    case PROPERTYGROUP_FARM:
        return new CPropertyDataFarm(owner);
    case PROPERTYGROUP_FARMFIELD:
        return new CPropertyDataFarmfield(owner);
    case PROPERTYGROUP_NORIA:
        return new CPropertyDataNoria(owner);
    case PROPERTYGROUP_PUBLICBUILDING:
        return new CPropertyDataPublicBuilding(owner);
    case PROPERTYGROUP_RESIDENCEBUILDING:
        return new CPropertyDataResidenceBuilding(owner);
    case PROPERTYGROUP_SHIPPRODUCTION:
        return new CPropertyDataShipProduction(owner);
    case PROPERTYGROUP_THIRDPARTYTRADE:
        return new CPropertyDataThirdPartyTrade(owner);
    case PROPERTYGROUP_WALL:
        return new CPropertyDataWall(owner);
    case PROPERTYGROUP_WAREPRODUCTION:
        return new CPropertyDataWareProduction(owner);
    case PROPERTYGROUP_BUILDCOST:
        return new CPropertyDataBuildCost(owner);
    case PROPERTYGROUP_CONTEXTMENU:
        return new CPropertyDataContextMenu(owner);
    case PROPERTYGROUP_DISASTER:
        return new CPropertyDataDisaster(owner);
    case PROPERTYGROUP_FEEDBACKEVENTEMITTER:
        return new CPropertyDataFeedbackEventEmitter(owner);
    case PROPERTYGROUP_GLOBALUPGRADES:
        return new CPropertyDataGlobalUpgrades(owner);
    case PROPERTYGROUP_HEALARMIES:
        return new CPropertyDataHealArmies(owner);
    case PROPERTYGROUP_HITPOINTS:
        return new CPropertyDataHitpoints(owner);
    case PROPERTYGROUP_INFLUENCE:
        return new CPropertyDataInfluence(owner);
    case PROPERTYGROUP_ITEMCONTAINER:
        return new CPropertyDataItemContainer(owner);
    case PROPERTYGROUP_MAINTENANCECOST:
        return new CPropertyDataMaintenanceCost(owner);
    case PROPERTYGROUP_MONUMENT:
        return new CPropertyDataMonument(owner);
    case PROPERTYGROUP_OBJECTSPAWNER:
        return new CPropertyDataObjectSpawner(owner);
    case PROPERTYGROUP_PASSIVEUPGRADE:
        return new CPropertyDataPassiveUpgrade(owner);
    case PROPERTYGROUP_PRICEBALANCING:
        return new CPropertyDataPriceBalancing(owner);
    case PROPERTYGROUP_REPAIRSHIPS:
        return new CPropertyDataRepairShips(owner);
    case PROPERTYGROUP_STANDARD:
        return new CPropertyDataStandard(owner);
    case PROPERTYGROUP_TEXTGUIDS:
        return new CPropertyDataTextGUIDs(owner);
    case PROPERTYGROUP_TEXTTAG:
        return new CPropertyDataTextTag(owner);
    case PROPERTYGROUP_TRADINGPRICE:
        return new CPropertyDataTradingPrice(owner);
    case PROPERTYGROUP_TRANSPORT:
        return new CPropertyDataTransport(owner);
    case PROPERTYGROUP_UPGRADABLE:
        return new CPropertyDataUpgradable(owner);
    case PROPERTYGROUP_WAREHOUSE:
        return new CPropertyDataWarehouse(owner);
    case PROPERTYGROUP_ANIMAL:
        return new CPropertyDataAnimal(owner);
    case PROPERTYGROUP_ANIMALHERD:
        return new CPropertyDataAnimalHerd(owner);
    case PROPERTYGROUP_BOID:
        return new CPropertyDataBoid(owner);
    case PROPERTYGROUP_BOIDSPAWNER:
        return new CPropertyDataBoidSpawner(owner);
    case PROPERTYGROUP_DYING:
        return new CPropertyDataDying(owner);
    case PROPERTYGROUP_FEEDBACKUNIT:
        return new CPropertyDataFeedbackUnit(owner);
    case PROPERTYGROUP_FEEDBACKUNITSPAWNER:
        return new CPropertyDataFeedbackUnitSpawner(owner);
    case PROPERTYGROUP_SHIP:
        return new CPropertyDataShip(owner);
    case PROPERTYGROUP_UNITSPAWNER:
        return new CPropertyDataUnitSpawner(owner);
    case PROPERTYGROUP_WALKING:
        return new CPropertyDataWalking(owner);
    case PROPERTYGROUP_ACHIEVEMENT:
        return new CPropertyDataAchievement(owner);
    case PROPERTYGROUP_AIINFOS:
        return new CPropertyDataAIInfos(owner);
    case PROPERTYGROUP_AMBIENTSOUND:
        return new CPropertyDataAmbientSound(owner);
    case PROPERTYGROUP_ARMY:
        return new CPropertyDataArmy(owner);
    case PROPERTYGROUP_BALLISTICOBJECT:
        return new CPropertyDataBallisticObject(owner);
    case PROPERTYGROUP_BLOCKING:
        return new CPropertyDataBlocking(owner);
    case PROPERTYGROUP_DANGER:
        return new CPropertyDataDanger(owner);
    case PROPERTYGROUP_INFOLAYER:
        return new CPropertyDataInfoLayer(owner);
    case PROPERTYGROUP_KIMODULE:
        return new CPropertyDataKIModule(owner);
    case PROPERTYGROUP_MESH:
        return new CPropertyDataMesh(owner);
    case PROPERTYGROUP_MILITARYCLAIMDEMAND:
        return new CPropertyDataMilitaryClaimDemand(owner);
    case PROPERTYGROUP_MILITARYOBJECT:
        return new CPropertyDataMilitaryObject(owner);
    case PROPERTYGROUP_NATIVESLOT:
        return new CPropertyDataNativeSlot(owner);
    case PROPERTYGROUP_NATURE:
        return new CPropertyDataNature(owner);
    case PROPERTYGROUP_OBJECT:
        return new CPropertyDataObject(owner);
    case PROPERTYGROUP_OBJECTPOSITION:
        return new CPropertyDataObjectPosition(owner);
    case PROPERTYGROUP_RESOURCE:
        return new CPropertyDataResource(owner);
    case PROPERTYGROUP_SELECTION:
        return new CPropertyDataSelection(owner);
    case PROPERTYGROUP_SHIPCOMBAT:
        return new CPropertyDataShipCombat(owner);
    case PROPERTYGROUP_TARGET:
        return new CPropertyDataTarget(owner);
    case PROPERTYGROUP_THIRDPARTYOBJECT:
        return new CPropertyDataThirdpartyObject(owner);
    // Ids 64 to 66 are made like the rest, with a new object for each call. The function itself
    // does not set g_pBalancing or the two pointers declared beside it.
    case PROPERTYGROUP_BALANCING:
        return new CPropertyDataBalancing(owner);
    case PROPERTYGROUP_FEEDBACKBALANCING:
        return new CPropertyDataFeedbackBalancing(owner);
    case PROPERTYGROUP_GUIBALANCING:
        return new CPropertyDataGUIBalancing(owner);
    // Reached by -1 from PropertyGroupFromName and by PROPERTYGROUP_COUNT itself, so a caller with
    // an unchecked id must test the result for null.
    default:
        return nullptr;
    }
}

// Reports a missing Standard group through hasStandard, because the number alone is ambiguous: a
// group with GUID 0 gives 0 and true, no group gives 0 and false.
int32 CPropertyDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CPropertyDataStandard* standard = GetStandard();
    // Set on both paths, so the caller's variable needs no initial value.
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

namespace {

// The class-level blocks, in their reading order (by group id).
struct SClassDefaultsBlock {
    // Also the index into g_PropertyGroupNames, so the element name is not stored a second time.
    int32 m_GroupId;
    // A plain function pointer, which takes static member functions but not ordinary ones. The
    // reader gets no group or container to write to, so what it reads belongs to the class as a
    // whole.
    void (*m_Read)(CInOut& ar);
};

// Sixteen of the 67 groups have such a block, with ids rising from 4 to 66. The order of the rows
// is the order of the reads. A class whose row is left out gets no call from ReadClassDefaults,
// and no error points to it.
const SClassDefaultsBlock s_ClassDefaultsBlocks[] = {
    {PROPERTYGROUP_NORIA, &CPropertyDataNoria::ReadClassDefaults},
    {PROPERTYGROUP_SHIPPRODUCTION, &CPropertyDataShipProduction::ReadClassDefaults},
    {PROPERTYGROUP_WAREPRODUCTION, &CPropertyDataWareProduction::ReadClassDefaults},
    {PROPERTYGROUP_CONTEXTMENU, &CPropertyDataContextMenu::ReadClassDefaults},
    {PROPERTYGROUP_FEEDBACKEVENTEMITTER, &CPropertyDataFeedbackEventEmitter::ReadClassDefaults},
    {PROPERTYGROUP_PRICEBALANCING, &CPropertyDataPriceBalancing::ReadClassDefaults},
    {PROPERTYGROUP_TEXTTAG, &CPropertyDataTextTag::ReadClassDefaults},
    {PROPERTYGROUP_ANIMALHERD, &CPropertyDataAnimalHerd::ReadClassDefaults},
    {PROPERTYGROUP_FEEDBACKUNITSPAWNER, &CPropertyDataFeedbackUnitSpawner::ReadClassDefaults},
    {PROPERTYGROUP_WALKING, &CPropertyDataWalking::ReadClassDefaults},
    {PROPERTYGROUP_MILITARYOBJECT, &CPropertyDataMilitaryObject::ReadClassDefaults},
    {PROPERTYGROUP_OBJECT, &CPropertyDataObject::ReadClassDefaults},
    {PROPERTYGROUP_TARGET, &CPropertyDataTarget::ReadClassDefaults},
    {PROPERTYGROUP_BALANCING, &CPropertyDataBalancing::ReadClassDefaults},
    {PROPERTYGROUP_FEEDBACKBALANCING, &CPropertyDataFeedbackBalancing::ReadClassDefaults},
    {PROPERTYGROUP_GUIBALANCING, &CPropertyDataGUIBalancing::ReadClassDefaults},
};

} // namespace

// Walks the table of blocks and not the file, so the rows fix the order of the reads. It touches
// no slot of a container; storing the values is left to the static readers.
void CPropertyDataContainer::ReadClassDefaults(CInOut& ar)
{
    for (const SClassDefaultsBlock& block : s_ClassDefaultsBlocks) {
        const char* name = g_PropertyGroupNames[block.m_GroupId];
        // A missing block is skipped without an error, and its reader is not called. EndElement
        // runs just for an element that was entered, and with the same name, which keeps the two
        // calls paired.
        if (ar.BeginElement(name)) {
            // Has to run between BeginElement and EndElement, so that the reader works inside its
            // own block.
            block.m_Read(ar);
            ar.EndElement(name);
        }
    }
}

// The typed getters all work alike: they fetch the slot by id and cast the base pointer to the
// class that MakeGroup creates for that id. static_cast checks nothing at run time, so an id
// paired with another group's class would compile and give a pointer of the wrong type. A null
// pointer stays null through the cast, so callers must be ready for it. The method is const but
// the pointer it returns is not, so a group can be changed through a const container.
CPropertyDataBuilding* CPropertyDataContainer::GetBuilding() const
{
    return static_cast<CPropertyDataBuilding*>(GetGroup(PROPERTYGROUP_BUILDING));
}
// The slot is independent of Building: a factory group says nothing about the other slots, so code
// that needs both has to test both.
CPropertyDataFactory* CPropertyDataContainer::GetFactory() const
{
    return static_cast<CPropertyDataFactory*>(GetGroup(PROPERTYGROUP_FACTORY));
}
CPropertyDataFarm* CPropertyDataContainer::GetFarm() const
{
    return static_cast<CPropertyDataFarm*>(GetGroup(PROPERTYGROUP_FARM));
}
CPropertyDataFarmfield* CPropertyDataContainer::GetFarmfield() const
{
    return static_cast<CPropertyDataFarmfield*>(GetGroup(PROPERTYGROUP_FARMFIELD));
}
// Gives the values of one container. The class-level Noria block is read by a static function
// instead, whether or not this container holds the group.
CPropertyDataNoria* CPropertyDataContainer::GetNoria() const
{
    return static_cast<CPropertyDataNoria*>(GetGroup(PROPERTYGROUP_NORIA));
}
CPropertyDataPublicBuilding* CPropertyDataContainer::GetPublicBuilding() const
{
    return static_cast<CPropertyDataPublicBuilding*>(GetGroup(PROPERTYGROUP_PUBLICBUILDING));
}
CPropertyDataResidenceBuilding* CPropertyDataContainer::GetResidenceBuilding() const
{
    return static_cast<CPropertyDataResidenceBuilding*>(GetGroup(PROPERTYGROUP_RESIDENCEBUILDING));
}
// Id 7, not to be mixed up with RepairShips at 25, Ship at 40 or ShipCombat at 61. Each has a
// class of its own, and the cast would not notice a swap.
CPropertyDataShipProduction* CPropertyDataContainer::GetShipProduction() const
{
    return static_cast<CPropertyDataShipProduction*>(GetGroup(PROPERTYGROUP_SHIPPRODUCTION));
}
CPropertyDataThirdPartyTrade* CPropertyDataContainer::GetThirdPartyTrade() const
{
    return static_cast<CPropertyDataThirdPartyTrade*>(GetGroup(PROPERTYGROUP_THIRDPARTYTRADE));
}
CPropertyDataWall* CPropertyDataContainer::GetWall() const
{
    return static_cast<CPropertyDataWall*>(GetGroup(PROPERTYGROUP_WALL));
}
CPropertyDataWareProduction* CPropertyDataContainer::GetWareProduction() const
{
    return static_cast<CPropertyDataWareProduction*>(GetGroup(PROPERTYGROUP_WAREPRODUCTION));
}
CPropertyDataBuildCost* CPropertyDataContainer::GetBuildCost() const
{
    return static_cast<CPropertyDataBuildCost*>(GetGroup(PROPERTYGROUP_BUILDCOST));
}
CPropertyDataContextMenu* CPropertyDataContainer::GetContextMenu() const
{
    return static_cast<CPropertyDataContextMenu*>(GetGroup(PROPERTYGROUP_CONTEXTMENU));
}
CPropertyDataDisaster* CPropertyDataContainer::GetDisaster() const
{
    return static_cast<CPropertyDataDisaster*>(GetGroup(PROPERTYGROUP_DISASTER));
}
CPropertyDataFeedbackEventEmitter* CPropertyDataContainer::GetFeedbackEventEmitter() const
{
    return static_cast<CPropertyDataFeedbackEventEmitter*>(GetGroup(PROPERTYGROUP_FEEDBACKEVENTEMITTER));
}
CPropertyDataGlobalUpgrades* CPropertyDataContainer::GetGlobalUpgrades() const
{
    return static_cast<CPropertyDataGlobalUpgrades*>(GetGroup(PROPERTYGROUP_GLOBALUPGRADES));
}
CPropertyDataHealArmies* CPropertyDataContainer::GetHealArmies() const
{
    return static_cast<CPropertyDataHealArmies*>(GetGroup(PROPERTYGROUP_HEALARMIES));
}
CPropertyDataHitpoints* CPropertyDataContainer::GetHitpoints() const
{
    return static_cast<CPropertyDataHitpoints*>(GetGroup(PROPERTYGROUP_HITPOINTS));
}
CPropertyDataInfluence* CPropertyDataContainer::GetInfluence() const
{
    return static_cast<CPropertyDataInfluence*>(GetGroup(PROPERTYGROUP_INFLUENCE));
}
// The name refers to a property group with id 19, one slot like the others, and not to the
// CPropertyDataContainer that holds it.
CPropertyDataItemContainer* CPropertyDataContainer::GetItemContainer() const
{
    return static_cast<CPropertyDataItemContainer*>(GetGroup(PROPERTYGROUP_ITEMCONTAINER));
}
CPropertyDataMaintenanceCost* CPropertyDataContainer::GetMaintenanceCost() const
{
    return static_cast<CPropertyDataMaintenanceCost*>(GetGroup(PROPERTYGROUP_MAINTENANCECOST));
}
CPropertyDataMonument* CPropertyDataContainer::GetMonument() const
{
    return static_cast<CPropertyDataMonument*>(GetGroup(PROPERTYGROUP_MONUMENT));
}
CPropertyDataObjectSpawner* CPropertyDataContainer::GetObjectSpawner() const
{
    return static_cast<CPropertyDataObjectSpawner*>(GetGroup(PROPERTYGROUP_OBJECTSPAWNER));
}
CPropertyDataPassiveUpgrade* CPropertyDataContainer::GetPassiveUpgrade() const
{
    return static_cast<CPropertyDataPassiveUpgrade*>(GetGroup(PROPERTYGROUP_PASSIVEUPGRADE));
}
// PriceBalancing is id 24 and distinct from both TradingPrice at 29 and the general Balancing
// group at 64.
CPropertyDataPriceBalancing* CPropertyDataContainer::GetPriceBalancing() const
{
    return static_cast<CPropertyDataPriceBalancing*>(GetGroup(PROPERTYGROUP_PRICEBALANCING));
}
CPropertyDataRepairShips* CPropertyDataContainer::GetRepairShips() const
{
    return static_cast<CPropertyDataRepairShips*>(GetGroup(PROPERTYGROUP_REPAIRSHIPS));
}
// GetStandardGUID builds on this getter and tests its result for null before it asks for the GUID;
// other callers need the same test.
CPropertyDataStandard* CPropertyDataContainer::GetStandard() const
{
    return static_cast<CPropertyDataStandard*>(GetGroup(PROPERTYGROUP_STANDARD));
}
CPropertyDataTextGUIDs* CPropertyDataContainer::GetTextGUIDs() const
{
    return static_cast<CPropertyDataTextGUIDs*>(GetGroup(PROPERTYGROUP_TEXTGUIDS));
}
CPropertyDataTextTag* CPropertyDataContainer::GetTextTag() const
{
    return static_cast<CPropertyDataTextTag*>(GetGroup(PROPERTYGROUP_TEXTTAG));
}
CPropertyDataTradingPrice* CPropertyDataContainer::GetTradingPrice() const
{
    return static_cast<CPropertyDataTradingPrice*>(GetGroup(PROPERTYGROUP_TRADINGPRICE));
}
CPropertyDataTransport* CPropertyDataContainer::GetTransport() const
{
    return static_cast<CPropertyDataTransport*>(GetGroup(PROPERTYGROUP_TRANSPORT));
}
CPropertyDataUpgradable* CPropertyDataContainer::GetUpgradable() const
{
    return static_cast<CPropertyDataUpgradable*>(GetGroup(PROPERTYGROUP_UPGRADABLE));
}
CPropertyDataWarehouse* CPropertyDataContainer::GetWarehouse() const
{
    return static_cast<CPropertyDataWarehouse*>(GetGroup(PROPERTYGROUP_WAREHOUSE));
}
CPropertyDataAnimal* CPropertyDataContainer::GetAnimal() const
{
    return static_cast<CPropertyDataAnimal*>(GetGroup(PROPERTYGROUP_ANIMAL));
}
// The herd has its own slot beside Animal, 34 against 33, and of the two just the herd has a
// class-level block in the table above.
CPropertyDataAnimalHerd* CPropertyDataContainer::GetAnimalHerd() const
{
    return static_cast<CPropertyDataAnimalHerd*>(GetGroup(PROPERTYGROUP_ANIMALHERD));
}
CPropertyDataBoid* CPropertyDataContainer::GetBoid() const
{
    return static_cast<CPropertyDataBoid*>(GetGroup(PROPERTYGROUP_BOID));
}
CPropertyDataBoidSpawner* CPropertyDataContainer::GetBoidSpawner() const
{
    return static_cast<CPropertyDataBoidSpawner*>(GetGroup(PROPERTYGROUP_BOIDSPAWNER));
}
CPropertyDataDying* CPropertyDataContainer::GetDying() const
{
    return static_cast<CPropertyDataDying*>(GetGroup(PROPERTYGROUP_DYING));
}
CPropertyDataFeedbackUnit* CPropertyDataContainer::GetFeedbackUnit() const
{
    return static_cast<CPropertyDataFeedbackUnit*>(GetGroup(PROPERTYGROUP_FEEDBACKUNIT));
}
// One of four spawner groups, with ObjectSpawner at 22, BoidSpawner at 36 and UnitSpawner at 41.
// This one, id 39, is the only one of them with a class-level block.
CPropertyDataFeedbackUnitSpawner* CPropertyDataContainer::GetFeedbackUnitSpawner() const
{
    return static_cast<CPropertyDataFeedbackUnitSpawner*>(GetGroup(PROPERTYGROUP_FEEDBACKUNITSPAWNER));
}
CPropertyDataShip* CPropertyDataContainer::GetShip() const
{
    return static_cast<CPropertyDataShip*>(GetGroup(PROPERTYGROUP_SHIP));
}
CPropertyDataUnitSpawner* CPropertyDataContainer::GetUnitSpawner() const
{
    return static_cast<CPropertyDataUnitSpawner*>(GetGroup(PROPERTYGROUP_UNITSPAWNER));
}
CPropertyDataWalking* CPropertyDataContainer::GetWalking() const
{
    return static_cast<CPropertyDataWalking*>(GetGroup(PROPERTYGROUP_WALKING));
}
CPropertyDataAchievement* CPropertyDataContainer::GetAchievement() const
{
    return static_cast<CPropertyDataAchievement*>(GetGroup(PROPERTYGROUP_ACHIEVEMENT));
}
CPropertyDataAIInfos* CPropertyDataContainer::GetAIInfos() const
{
    return static_cast<CPropertyDataAIInfos*>(GetGroup(PROPERTYGROUP_AIINFOS));
}
CPropertyDataAmbientSound* CPropertyDataContainer::GetAmbientSound() const
{
    return static_cast<CPropertyDataAmbientSound*>(GetGroup(PROPERTYGROUP_AMBIENTSOUND));
}
CPropertyDataArmy* CPropertyDataContainer::GetArmy() const
{
    return static_cast<CPropertyDataArmy*>(GetGroup(PROPERTYGROUP_ARMY));
}
CPropertyDataBallisticObject* CPropertyDataContainer::GetBallisticObject() const
{
    return static_cast<CPropertyDataBallisticObject*>(GetGroup(PROPERTYGROUP_BALLISTICOBJECT));
}
CPropertyDataBlocking* CPropertyDataContainer::GetBlocking() const
{
    return static_cast<CPropertyDataBlocking*>(GetGroup(PROPERTYGROUP_BLOCKING));
}
CPropertyDataDanger* CPropertyDataContainer::GetDanger() const
{
    return static_cast<CPropertyDataDanger*>(GetGroup(PROPERTYGROUP_DANGER));
}
CPropertyDataInfoLayer* CPropertyDataContainer::GetInfoLayer() const
{
    return static_cast<CPropertyDataInfoLayer*>(GetGroup(PROPERTYGROUP_INFOLAYER));
}
// KIModule is id 51 and a different class from AIInfos at 44, so a container may hold one without
// the other.
CPropertyDataKIModule* CPropertyDataContainer::GetKIModule() const
{
    return static_cast<CPropertyDataKIModule*>(GetGroup(PROPERTYGROUP_KIMODULE));
}
CPropertyDataMesh* CPropertyDataContainer::GetMesh() const
{
    return static_cast<CPropertyDataMesh*>(GetGroup(PROPERTYGROUP_MESH));
}
CPropertyDataMilitaryClaimDemand* CPropertyDataContainer::GetMilitaryClaimDemand() const
{
    return static_cast<CPropertyDataMilitaryClaimDemand*>(GetGroup(PROPERTYGROUP_MILITARYCLAIMDEMAND));
}
CPropertyDataMilitaryObject* CPropertyDataContainer::GetMilitaryObject() const
{
    return static_cast<CPropertyDataMilitaryObject*>(GetGroup(PROPERTYGROUP_MILITARYOBJECT));
}
CPropertyDataNativeSlot* CPropertyDataContainer::GetNativeSlot() const
{
    return static_cast<CPropertyDataNativeSlot*>(GetGroup(PROPERTYGROUP_NATIVESLOT));
}
CPropertyDataNature* CPropertyDataContainer::GetNature() const
{
    return static_cast<CPropertyDataNature*>(GetGroup(PROPERTYGROUP_NATURE));
}
// The Windows GDI header defines GetObject as a macro for GetObjectA or GetObjectW. Where that
// header is included, this name is rewritten, so the declaration, this definition and the calls
// must all be compiled with the same view of it.
CPropertyDataObject* CPropertyDataContainer::GetObject() const
{
    return static_cast<CPropertyDataObject*>(GetGroup(PROPERTYGROUP_OBJECT));
}
CPropertyDataObjectPosition* CPropertyDataContainer::GetObjectPosition() const
{
    return static_cast<CPropertyDataObjectPosition*>(GetGroup(PROPERTYGROUP_OBJECTPOSITION));
}
CPropertyDataResource* CPropertyDataContainer::GetResource() const
{
    return static_cast<CPropertyDataResource*>(GetGroup(PROPERTYGROUP_RESOURCE));
}
CPropertyDataSelection* CPropertyDataContainer::GetSelection() const
{
    return static_cast<CPropertyDataSelection*>(GetGroup(PROPERTYGROUP_SELECTION));
}
CPropertyDataShipCombat* CPropertyDataContainer::GetShipCombat() const
{
    return static_cast<CPropertyDataShipCombat*>(GetGroup(PROPERTYGROUP_SHIPCOMBAT));
}
CPropertyDataTarget* CPropertyDataContainer::GetTarget() const
{
    return static_cast<CPropertyDataTarget*>(GetGroup(PROPERTYGROUP_TARGET));
}
// The small p in Thirdparty follows the element name ThirdpartyObject; ThirdPartyTrade, id 8, is
// written with a capital in both places.
CPropertyDataThirdpartyObject* CPropertyDataContainer::GetThirdpartyObject() const
{
    return static_cast<CPropertyDataThirdpartyObject*>(GetGroup(PROPERTYGROUP_THIRDPARTYOBJECT));
}
// Reads the slot of this container and does not consult g_pBalancing, so the two need not point to
// the same object.
CPropertyDataBalancing* CPropertyDataContainer::GetBalancing() const
{
    return static_cast<CPropertyDataBalancing*>(GetGroup(PROPERTYGROUP_BALANCING));
}
CPropertyDataFeedbackBalancing* CPropertyDataContainer::GetFeedbackBalancing() const
{
    return static_cast<CPropertyDataFeedbackBalancing*>(GetGroup(PROPERTYGROUP_FEEDBACKBALANCING));
}
// Uses id 66, the last valid one. A group added after it has to raise PROPERTYGROUP_COUNT and
// needs a name, a case in MakeGroup and a getter of its own.
CPropertyDataGUIBalancing* CPropertyDataContainer::GetGUIBalancing() const
{
    return static_cast<CPropertyDataGUIBalancing*>(GetGroup(PROPERTYGROUP_GUIBALANCING));
}
