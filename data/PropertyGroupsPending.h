#pragma once
// The property groups that exist with their name and id but read no keys
// yet. Each is a group of its own class, so the factory serves every id and
// a container already tells whether an asset holds the group; an asset that
// gives one of them gets the group with no values.

#include "data/PropertyData.h"

// A group without keys: Serialize only runs CopyFromDefaults, which has
// nothing to copy.
template <int32 ID>
class TPropertyDataWithoutKeys : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = ID;

    explicit TPropertyDataWithoutKeys(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut&) override
    {
        CopyFromDefaults();
        return true;
    }
    void CopyFromDefaults() override {}
};

// TODO: not read yet: the farm keys (farmer unit, field asset, field count, fertility, field tolerance).
class CPropertyDataFarm : public TPropertyDataWithoutKeys<PROPERTYGROUP_FARM> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FARM>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the field keys (crop fertility, harvest object, growth).
class CPropertyDataFarmfield : public TPropertyDataWithoutKeys<PROPERTYGROUP_FARMFIELD> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FARMFIELD>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the noria keys (phase timing and radii, phase textures, refill cost, green
//  objects) and its class-level block.
class CPropertyDataNoria : public TPropertyDataWithoutKeys<PROPERTYGROUP_NORIA> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_NORIA>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the public building keys and the upgraded building demand efficiency per
//  population level.
class CPropertyDataPublicBuilding : public TPropertyDataWithoutKeys<PROPERTYGROUP_PUBLICBUILDING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_PUBLICBUILDING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the residence keys and the upgraded minimum and maximum resident counts.
class CPropertyDataResidenceBuilding : public TPropertyDataWithoutKeys<PROPERTYGROUP_RESIDENCEBUILDING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_RESIDENCEBUILDING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the shipyard assortment list and its class-level block.
class CPropertyDataShipProduction : public TPropertyDataWithoutKeys<PROPERTYGROUP_SHIPPRODUCTION> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_SHIPPRODUCTION>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the trading post keys of third parties.
class CPropertyDataThirdPartyTrade : public TPropertyDataWithoutKeys<PROPERTYGROUP_THIRDPARTYTRADE> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_THIRDPARTYTRADE>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the wall keys.
class CPropertyDataWall : public TPropertyDataWithoutKeys<PROPERTYGROUP_WALL> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_WALL>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the build cost keys and the upgraded money, honour and goods costs.
class CPropertyDataBuildCost : public TPropertyDataWithoutKeys<PROPERTYGROUP_BUILDCOST> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_BUILDCOST>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the context menu entry list and its class-level block.
class CPropertyDataContextMenu : public TPropertyDataWithoutKeys<PROPERTYGROUP_CONTEXTMENU> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_CONTEXTMENU>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the disaster keys.
class CPropertyDataDisaster : public TPropertyDataWithoutKeys<PROPERTYGROUP_DISASTER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_DISASTER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the feedback emitter list and its class-level block.
class CPropertyDataFeedbackEventEmitter : public TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKEVENTEMITTER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKEVENTEMITTER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the army healing keys.
class CPropertyDataHealArmies : public TPropertyDataWithoutKeys<PROPERTYGROUP_HEALARMIES> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_HEALARMIES>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the hit point keys and the upgraded maximum hit points.
class CPropertyDataHitpoints : public TPropertyDataWithoutKeys<PROPERTYGROUP_HITPOINTS> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_HITPOINTS>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the influence keys and the upgraded influence radius.
class CPropertyDataInfluence : public TPropertyDataWithoutKeys<PROPERTYGROUP_INFLUENCE> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_INFLUENCE>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the item socket keys.
class CPropertyDataItemContainer : public TPropertyDataWithoutKeys<PROPERTYGROUP_ITEMCONTAINER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_ITEMCONTAINER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the maintenance cost keys and the upgraded active and inactive costs.
class CPropertyDataMaintenanceCost : public TPropertyDataWithoutKeys<PROPERTYGROUP_MAINTENANCECOST> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_MAINTENANCECOST>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the monument keys.
class CPropertyDataMonument : public TPropertyDataWithoutKeys<PROPERTYGROUP_MONUMENT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_MONUMENT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the object spawner keys.
class CPropertyDataObjectSpawner : public TPropertyDataWithoutKeys<PROPERTYGROUP_OBJECTSPAWNER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_OBJECTSPAWNER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the product price list and its class-level block.
class CPropertyDataPriceBalancing : public TPropertyDataWithoutKeys<PROPERTYGROUP_PRICEBALANCING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_PRICEBALANCING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ship repair keys and their upgraded getters.
class CPropertyDataRepairShips : public TPropertyDataWithoutKeys<PROPERTYGROUP_REPAIRSHIPS> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_REPAIRSHIPS>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the text GUID keys.
class CPropertyDataTextGUIDs : public TPropertyDataWithoutKeys<PROPERTYGROUP_TEXTGUIDS> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_TEXTGUIDS>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the text tag keys and their class-level block.
class CPropertyDataTextTag : public TPropertyDataWithoutKeys<PROPERTYGROUP_TEXTTAG> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_TEXTTAG>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the trading price keys.
class CPropertyDataTradingPrice : public TPropertyDataWithoutKeys<PROPERTYGROUP_TRADINGPRICE> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_TRADINGPRICE>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the transport keys and the upgraded slot count and capacity.
class CPropertyDataTransport : public TPropertyDataWithoutKeys<PROPERTYGROUP_TRANSPORT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_TRANSPORT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the warehouse keys and the upgraded capacity.
class CPropertyDataWarehouse : public TPropertyDataWithoutKeys<PROPERTYGROUP_WAREHOUSE> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_WAREHOUSE>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the animal keys.
class CPropertyDataAnimal : public TPropertyDataWithoutKeys<PROPERTYGROUP_ANIMAL> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_ANIMAL>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the herd's animal list and its class-level block.
class CPropertyDataAnimalHerd : public TPropertyDataWithoutKeys<PROPERTYGROUP_ANIMALHERD> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_ANIMALHERD>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the flocking keys.
class CPropertyDataBoid : public TPropertyDataWithoutKeys<PROPERTYGROUP_BOID> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_BOID>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the flock spawner keys.
class CPropertyDataBoidSpawner : public TPropertyDataWithoutKeys<PROPERTYGROUP_BOIDSPAWNER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_BOIDSPAWNER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the dying object keys.
class CPropertyDataDying : public TPropertyDataWithoutKeys<PROPERTYGROUP_DYING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_DYING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ambient-population unit keys.
class CPropertyDataFeedbackUnit : public TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKUNIT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKUNIT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the unit GUID list and its class-level block.
class CPropertyDataFeedbackUnitSpawner : public TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKUNITSPAWNER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKUNITSPAWNER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ship keys and the upgraded vision radius and load damage cap.
class CPropertyDataShip : public TPropertyDataWithoutKeys<PROPERTYGROUP_SHIP> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_SHIP>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the unit spawner keys.
class CPropertyDataUnitSpawner : public TPropertyDataWithoutKeys<PROPERTYGROUP_UNITSPAWNER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_UNITSPAWNER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the walking keys, the upgraded walking speed and the touring company class-level block.
class CPropertyDataWalking : public TPropertyDataWithoutKeys<PROPERTYGROUP_WALKING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_WALKING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the achievement keys.
class CPropertyDataAchievement : public TPropertyDataWithoutKeys<PROPERTYGROUP_ACHIEVEMENT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_ACHIEVEMENT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the AI strength keys.
class CPropertyDataAIInfos : public TPropertyDataWithoutKeys<PROPERTYGROUP_AIINFOS> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_AIINFOS>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ambient sound keys.
class CPropertyDataAmbientSound : public TPropertyDataWithoutKeys<PROPERTYGROUP_AMBIENTSOUND> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_AMBIENTSOUND>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the army keys.
class CPropertyDataArmy : public TPropertyDataWithoutKeys<PROPERTYGROUP_ARMY> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_ARMY>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the projectile sound keys.
class CPropertyDataBallisticObject : public TPropertyDataWithoutKeys<PROPERTYGROUP_BALLISTICOBJECT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_BALLISTICOBJECT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the danger keys.
class CPropertyDataDanger : public TPropertyDataWithoutKeys<PROPERTYGROUP_DANGER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_DANGER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the info layer keys.
class CPropertyDataInfoLayer : public TPropertyDataWithoutKeys<PROPERTYGROUP_INFOLAYER> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_INFOLAYER>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the AI script module keys.
class CPropertyDataKIModule : public TPropertyDataWithoutKeys<PROPERTYGROUP_KIMODULE> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_KIMODULE>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the military claim keys.
class CPropertyDataMilitaryClaimDemand : public TPropertyDataWithoutKeys<PROPERTYGROUP_MILITARYCLAIMDEMAND> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_MILITARYCLAIMDEMAND>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the military object keys, their upgraded damage and delay getters and the
//  class-level block.
class CPropertyDataMilitaryObject : public TPropertyDataWithoutKeys<PROPERTYGROUP_MILITARYOBJECT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_MILITARYOBJECT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the native slot keys.
class CPropertyDataNativeSlot : public TPropertyDataWithoutKeys<PROPERTYGROUP_NATIVESLOT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_NATIVESLOT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the selection keys.
class CPropertyDataSelection : public TPropertyDataWithoutKeys<PROPERTYGROUP_SELECTION> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_SELECTION>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ship combat keys and their upgraded getters.
class CPropertyDataShipCombat : public TPropertyDataWithoutKeys<PROPERTYGROUP_SHIPCOMBAT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_SHIPCOMBAT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the targeted action keys, the match records and their class-level block.
class CPropertyDataTarget : public TPropertyDataWithoutKeys<PROPERTYGROUP_TARGET> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_TARGET>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the third party object keys.
class CPropertyDataThirdpartyObject : public TPropertyDataWithoutKeys<PROPERTYGROUP_THIRDPARTYOBJECT> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_THIRDPARTYOBJECT>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the ambient population tuning keys and their class-level block.
class CPropertyDataFeedbackBalancing : public TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKBALANCING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_FEEDBACKBALANCING>::TPropertyDataWithoutKeys;
};
// TODO: not read yet: the user interface tuning keys and their class-level block.
class CPropertyDataGUIBalancing : public TPropertyDataWithoutKeys<PROPERTYGROUP_GUIBALANCING> {
public:
    using TPropertyDataWithoutKeys<PROPERTYGROUP_GUIBALANCING>::TPropertyDataWithoutKeys;
};
