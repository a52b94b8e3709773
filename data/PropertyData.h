#pragma once
// The base of the 67 asset property groups and the table of their ids.
//
// Why it is built this way:
// - An object type is whatever groups its asset holds, so a group id is at
//   once the slot in the container, the case of the factory and the index of
//   the group's element name. One enumeration and one name table keep the
//   three from drifting apart.
// - A group's values are copied once, while its container is read: first
//   from the same group of the parent container (or its reset values), then
//   from the asset's own keys. Nothing is looked up through the parent later,
//   so replacing a template or a base asset never changes its children.
// - The group base is the definition framework's group base, so the asset
//   family is loaded by the same code as the other definition families.

#include "data/DefinitionFramework.h"
#include "platform/PlatformTypes.h"

class CPropertyDataContainer;

// Property group ids; the element name of id i is g_PropertyGroupNames[i].
enum EPropertyGroup : int32 {
    PROPERTYGROUP_BUILDING = 0,
    PROPERTYGROUP_FACTORY = 1,
    PROPERTYGROUP_FARM = 2,
    PROPERTYGROUP_FARMFIELD = 3,
    PROPERTYGROUP_NORIA = 4,
    PROPERTYGROUP_PUBLICBUILDING = 5,
    PROPERTYGROUP_RESIDENCEBUILDING = 6,
    PROPERTYGROUP_SHIPPRODUCTION = 7,
    PROPERTYGROUP_THIRDPARTYTRADE = 8,
    PROPERTYGROUP_WALL = 9,
    PROPERTYGROUP_WAREPRODUCTION = 10,
    PROPERTYGROUP_BUILDCOST = 11,
    PROPERTYGROUP_CONTEXTMENU = 12,
    PROPERTYGROUP_DISASTER = 13,
    PROPERTYGROUP_FEEDBACKEVENTEMITTER = 14,
    PROPERTYGROUP_GLOBALUPGRADES = 15,
    PROPERTYGROUP_HEALARMIES = 16,
    PROPERTYGROUP_HITPOINTS = 17,
    PROPERTYGROUP_INFLUENCE = 18,
    PROPERTYGROUP_ITEMCONTAINER = 19,
    PROPERTYGROUP_MAINTENANCECOST = 20,
    PROPERTYGROUP_MONUMENT = 21,
    PROPERTYGROUP_OBJECTSPAWNER = 22,
    PROPERTYGROUP_PASSIVEUPGRADE = 23,
    PROPERTYGROUP_PRICEBALANCING = 24,
    PROPERTYGROUP_REPAIRSHIPS = 25,
    PROPERTYGROUP_STANDARD = 26,
    PROPERTYGROUP_TEXTGUIDS = 27,
    PROPERTYGROUP_TEXTTAG = 28,
    PROPERTYGROUP_TRADINGPRICE = 29,
    PROPERTYGROUP_TRANSPORT = 30,
    PROPERTYGROUP_UPGRADABLE = 31,
    PROPERTYGROUP_WAREHOUSE = 32,
    PROPERTYGROUP_ANIMAL = 33,
    PROPERTYGROUP_ANIMALHERD = 34,
    PROPERTYGROUP_BOID = 35,
    PROPERTYGROUP_BOIDSPAWNER = 36,
    PROPERTYGROUP_DYING = 37,
    PROPERTYGROUP_FEEDBACKUNIT = 38,
    PROPERTYGROUP_FEEDBACKUNITSPAWNER = 39,
    PROPERTYGROUP_SHIP = 40,
    PROPERTYGROUP_UNITSPAWNER = 41,
    PROPERTYGROUP_WALKING = 42,
    PROPERTYGROUP_ACHIEVEMENT = 43,
    PROPERTYGROUP_AIINFOS = 44,
    PROPERTYGROUP_AMBIENTSOUND = 45,
    PROPERTYGROUP_ARMY = 46,
    PROPERTYGROUP_BALLISTICOBJECT = 47,
    PROPERTYGROUP_BLOCKING = 48,
    PROPERTYGROUP_DANGER = 49,
    PROPERTYGROUP_INFOLAYER = 50,
    PROPERTYGROUP_KIMODULE = 51,
    PROPERTYGROUP_MESH = 52,
    PROPERTYGROUP_MILITARYCLAIMDEMAND = 53,
    PROPERTYGROUP_MILITARYOBJECT = 54,
    PROPERTYGROUP_NATIVESLOT = 55,
    PROPERTYGROUP_NATURE = 56,
    PROPERTYGROUP_OBJECT = 57,
    PROPERTYGROUP_OBJECTPOSITION = 58,
    PROPERTYGROUP_RESOURCE = 59,
    PROPERTYGROUP_SELECTION = 60,
    PROPERTYGROUP_SHIPCOMBAT = 61,
    PROPERTYGROUP_TARGET = 62,
    PROPERTYGROUP_THIRDPARTYOBJECT = 63,
    PROPERTYGROUP_BALANCING = 64,
    PROPERTYGROUP_FEEDBACKBALANCING = 65,
    PROPERTYGROUP_GUIBALANCING = 66,
    PROPERTYGROUP_COUNT = 67,
};

// The process-wide table of the 67 group element names, in id order. Names
// are compared exactly (case matters).
extern const char* const g_PropertyGroupNames[PROPERTYGROUP_COUNT];

// The id of a group element name by exact comparison; -1 when none matches.
int32 PropertyGroupFromName(const char* name);

// Base of every asset property group. Serialize reads the group's keys (its
// first act is CopyFromDefaults); CopyFromDefaults copies the same group of
// the owner's parent container, or sets the reset values when there is none.
class CPropertyData : public TDataGroup<CPropertyDataContainer> {
public:
    using TDataGroup<CPropertyDataContainer>::TDataGroup;

    // The container that holds the group.
    CPropertyDataContainer* GetOwner() const { return GetContainer(); }

protected:
    // The same group of the owner's parent container, or null.
    template <class TGroupClass>
    const TGroupClass* FindParentGroup() const
    {
        return FindDefaultsGroup<TGroupClass>();
    }
};
