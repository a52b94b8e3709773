#pragma once
// One asset's property groups: 67 slots by group id and the parent container
// the groups inherit from, with the group factory and the class-level
// defaults reader; the defaults container and the templates of the asset
// family; and the three global tuning groups.
//
// Why it is built this way:
// - A container is a fixed block of 67 slots: asking whether an object type
//   has a property is one slot access, done on every path of the game.
// - Loading is the definition framework's (data/DefinitionFramework.h): the
//   container supplies the group table and the factory, the framework reads
//   the three definition files into defaults, templates and assets.
// - The tuning pointers designate groups owned by containers. A container
//   replaced by a later load is retired, not destroyed, until the family
//   goes, so a tuning pointer never designates freed memory.

#include "data/PropertyData.h"

class CPropertyDataBuilding;
class CPropertyDataFactory;
class CPropertyDataFarm;
class CPropertyDataFarmfield;
class CPropertyDataNoria;
class CPropertyDataPublicBuilding;
class CPropertyDataResidenceBuilding;
class CPropertyDataShipProduction;
class CPropertyDataThirdPartyTrade;
class CPropertyDataWall;
class CPropertyDataWareProduction;
class CPropertyDataBuildCost;
class CPropertyDataContextMenu;
class CPropertyDataDisaster;
class CPropertyDataFeedbackEventEmitter;
class CPropertyDataGlobalUpgrades;
class CPropertyDataHealArmies;
class CPropertyDataHitpoints;
class CPropertyDataInfluence;
class CPropertyDataItemContainer;
class CPropertyDataMaintenanceCost;
class CPropertyDataMonument;
class CPropertyDataObjectSpawner;
class CPropertyDataPassiveUpgrade;
class CPropertyDataPriceBalancing;
class CPropertyDataRepairShips;
class CPropertyDataStandard;
class CPropertyDataTextGUIDs;
class CPropertyDataTextTag;
class CPropertyDataTradingPrice;
class CPropertyDataTransport;
class CPropertyDataUpgradable;
class CPropertyDataWarehouse;
class CPropertyDataAnimal;
class CPropertyDataAnimalHerd;
class CPropertyDataBoid;
class CPropertyDataBoidSpawner;
class CPropertyDataDying;
class CPropertyDataFeedbackUnit;
class CPropertyDataFeedbackUnitSpawner;
class CPropertyDataShip;
class CPropertyDataUnitSpawner;
class CPropertyDataWalking;
class CPropertyDataAchievement;
class CPropertyDataAIInfos;
class CPropertyDataAmbientSound;
class CPropertyDataArmy;
class CPropertyDataBallisticObject;
class CPropertyDataBlocking;
class CPropertyDataDanger;
class CPropertyDataInfoLayer;
class CPropertyDataKIModule;
class CPropertyDataMesh;
class CPropertyDataMilitaryClaimDemand;
class CPropertyDataMilitaryObject;
class CPropertyDataNativeSlot;
class CPropertyDataNature;
class CPropertyDataObject;
class CPropertyDataObjectPosition;
class CPropertyDataResource;
class CPropertyDataSelection;
class CPropertyDataShipCombat;
class CPropertyDataTarget;
class CPropertyDataThirdpartyObject;
class CPropertyDataBalancing;
class CPropertyDataFeedbackBalancing;
class CPropertyDataGUIBalancing;

class CPropertyDataContainer : public TDataContainer<CPropertyDataContainer, CPropertyData, PROPERTYGROUP_COUNT> {
public:
    // Short names of the ids the family's loader uses.
    enum EGroup : int32 {
        GROUP_STANDARD = PROPERTYGROUP_STANDARD,
        GROUP_BALANCING = PROPERTYGROUP_BALANCING,
        GROUP_FEEDBACKBALANCING = PROPERTYGROUP_FEEDBACKBALANCING,
        GROUP_GUIBALANCING = PROPERTYGROUP_GUIBALANCING,
    };

    // With a parent and createGroups set, the container starts with a copy of
    // every group the parent holds; otherwise with no group.
    CPropertyDataContainer(CPropertyDataContainer* parent, bool createGroups);

    // The element name of a group id; the empty text outside 0-66.
    static const char* GetGroupName(int32 id);
    // The group factory: a new group of the id's class owned by owner,
    // before CopyFromDefaults; null outside 0-66.
    static CPropertyData* MakeGroup(int32 id, CPropertyDataContainer* owner);
    // The Standard group's GUID; hasStandard tells whether there is one.
    int32 GetStandardGUID(bool& hasStandard) const;
    // The container the groups inherit from; null for the defaults container.
    CPropertyDataContainer* GetParent() const { return GetDefaults(); }

    // Reads the class-level defaults of every block present inside a
    // "DefaultContainerValues" element, in the blocks' fixed order.
    static void ReadClassDefaults(CInOut& ar);

    // The group of each id, or null when the asset lacks it.
    CPropertyDataBuilding* GetBuilding() const;
    CPropertyDataFactory* GetFactory() const;
    CPropertyDataFarm* GetFarm() const;
    CPropertyDataFarmfield* GetFarmfield() const;
    CPropertyDataNoria* GetNoria() const;
    CPropertyDataPublicBuilding* GetPublicBuilding() const;
    CPropertyDataResidenceBuilding* GetResidenceBuilding() const;
    CPropertyDataShipProduction* GetShipProduction() const;
    CPropertyDataThirdPartyTrade* GetThirdPartyTrade() const;
    CPropertyDataWall* GetWall() const;
    CPropertyDataWareProduction* GetWareProduction() const;
    CPropertyDataBuildCost* GetBuildCost() const;
    CPropertyDataContextMenu* GetContextMenu() const;
    CPropertyDataDisaster* GetDisaster() const;
    CPropertyDataFeedbackEventEmitter* GetFeedbackEventEmitter() const;
    CPropertyDataGlobalUpgrades* GetGlobalUpgrades() const;
    CPropertyDataHealArmies* GetHealArmies() const;
    CPropertyDataHitpoints* GetHitpoints() const;
    CPropertyDataInfluence* GetInfluence() const;
    CPropertyDataItemContainer* GetItemContainer() const;
    CPropertyDataMaintenanceCost* GetMaintenanceCost() const;
    CPropertyDataMonument* GetMonument() const;
    CPropertyDataObjectSpawner* GetObjectSpawner() const;
    CPropertyDataPassiveUpgrade* GetPassiveUpgrade() const;
    CPropertyDataPriceBalancing* GetPriceBalancing() const;
    CPropertyDataRepairShips* GetRepairShips() const;
    CPropertyDataStandard* GetStandard() const;
    CPropertyDataTextGUIDs* GetTextGUIDs() const;
    CPropertyDataTextTag* GetTextTag() const;
    CPropertyDataTradingPrice* GetTradingPrice() const;
    CPropertyDataTransport* GetTransport() const;
    CPropertyDataUpgradable* GetUpgradable() const;
    CPropertyDataWarehouse* GetWarehouse() const;
    CPropertyDataAnimal* GetAnimal() const;
    CPropertyDataAnimalHerd* GetAnimalHerd() const;
    CPropertyDataBoid* GetBoid() const;
    CPropertyDataBoidSpawner* GetBoidSpawner() const;
    CPropertyDataDying* GetDying() const;
    CPropertyDataFeedbackUnit* GetFeedbackUnit() const;
    CPropertyDataFeedbackUnitSpawner* GetFeedbackUnitSpawner() const;
    CPropertyDataShip* GetShip() const;
    CPropertyDataUnitSpawner* GetUnitSpawner() const;
    CPropertyDataWalking* GetWalking() const;
    CPropertyDataAchievement* GetAchievement() const;
    CPropertyDataAIInfos* GetAIInfos() const;
    CPropertyDataAmbientSound* GetAmbientSound() const;
    CPropertyDataArmy* GetArmy() const;
    CPropertyDataBallisticObject* GetBallisticObject() const;
    CPropertyDataBlocking* GetBlocking() const;
    CPropertyDataDanger* GetDanger() const;
    CPropertyDataInfoLayer* GetInfoLayer() const;
    CPropertyDataKIModule* GetKIModule() const;
    CPropertyDataMesh* GetMesh() const;
    CPropertyDataMilitaryClaimDemand* GetMilitaryClaimDemand() const;
    CPropertyDataMilitaryObject* GetMilitaryObject() const;
    CPropertyDataNativeSlot* GetNativeSlot() const;
    CPropertyDataNature* GetNature() const;
    CPropertyDataObject* GetObject() const;
    CPropertyDataObjectPosition* GetObjectPosition() const;
    CPropertyDataResource* GetResource() const;
    CPropertyDataSelection* GetSelection() const;
    CPropertyDataShipCombat* GetShipCombat() const;
    CPropertyDataTarget* GetTarget() const;
    CPropertyDataThirdpartyObject* GetThirdpartyObject() const;
    CPropertyDataBalancing* GetBalancing() const;
    CPropertyDataFeedbackBalancing* GetFeedbackBalancing() const;
    CPropertyDataGUIBalancing* GetGUIBalancing() const;
};

// The defaults container of the assets, read from "Properties.xml".
class CPropertyDefinitions : public TPropertyDefinitions<CPropertyDataContainer> {
public:
    CPropertyDefinitions(DefaultsReader reader) : TPropertyDefinitions<CPropertyDataContainer>(reader) {}
};
// One asset template.
using CTemplateDefinition = TTemplateDefinition<CPropertyDataContainer>;
class CTemplateDefinitions : public TTemplateDefinitions<CTemplateDefinition, CPropertyDefinitions> {
public:
    using TTemplateDefinitions<CTemplateDefinition, CPropertyDefinitions>::TTemplateDefinitions;
};

// The one instance of each global tuning group that the game reads; null
// until the first load. Only the asset definitions set them. (The loader
// also offers them as references named g_Balancing, g_FeedbackBalancing and
// g_GUIBalancing: the same three variables.)
extern CPropertyDataBalancing* g_pBalancing;
extern CPropertyDataFeedbackBalancing* g_pFeedbackBalancing;
extern CPropertyDataGUIBalancing* g_pGUIBalancing;

// Every group class, so that a reader of a container reaches any group.
#include "data/PropertyGroupsIdentity.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsUpgrade.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsPending.h"
#include "data/PropertyGroupsBalancing.h"
