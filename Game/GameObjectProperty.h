#pragma once
// The base of the game's property components. Engine and game properties
// share one virtual table (CObjectProperty's); a game property adds the
// script interface, CallFunction, through which the computer players' scripts
// query and drive it. The 23 game types, their asset groups and their
// element names form one fixed table, read in both directions: type to group
// when an object creates its properties, group to type for the pools, type
// to name for the savegame element (the names are part of the format).
//
// Change codes (passed to Create, Notify and Destroy): EPropertyCreateMode 0
// new, 1 loaded from a map, 2 loaded from a savegame, 3 asset refresh, 4 type
// change, 5 owner change; EPropertyDestroyReason 5 owner change, 6 release.
// They arrive in this order: Create and Notify with the creation mode;
// OnWorldStart once per load; then Update ticks, RefreshVisuals frames and
// StopAction requests; refreshes (Create, Notify 3); type changes (Create,
// Notify 4 for kept properties); owner changes (Destroy, Create, Notify 5);
// finally OnRelease and Destroy 6.

#include "Components2/GOP/ObjectProperty.h"
#include "Game/KIEngine/KIAPI.h"

class CIsland;
class CPlayer;

enum EGamePropertyType : int32 {
    PROPERTYTYPE_BUILDING = 8,
    PROPERTYTYPE_SHIPCOMBAT = 9,
    PROPERTYTYPE_RESOURCE = 10,
    PROPERTYTYPE_SHIP = 11,
    PROPERTYTYPE_WALKING = 12,
    PROPERTYTYPE_SELECTION = 13,
    PROPERTYTYPE_RESIDENCEBUILDING = 14,
    PROPERTYTYPE_HITPOINTS = 15,
    PROPERTYTYPE_FARM = 16,
    PROPERTYTYPE_FACTORY = 17,
    PROPERTYTYPE_MAINTENANCECOST = 18,
    PROPERTYTYPE_TRANSPORT = 19,
    PROPERTYTYPE_DYING = 20,
    PROPERTYTYPE_FARMFIELD = 21,
    PROPERTYTYPE_FEEDBACKUNIT = 22,
    PROPERTYTYPE_INFOLAYER = 23,
    PROPERTYTYPE_ITEMCONTAINER = 24,
    PROPERTYTYPE_ARMY = 25,
    PROPERTYTYPE_THIRDPARTYOBJECT = 26,
    PROPERTYTYPE_MILITARYOBJECT = 27,
    PROPERTYTYPE_SHIPPRODUCTION = 28,
    PROPERTYTYPE_DISASTER = 29,
    PROPERTYTYPE_MILITARYCLAIMDEMAND = 30,
    PROPERTYTYPE_GAME_FIRST = PROPERTYTYPE_BUILDING,
    PROPERTYTYPE_GAME_LAST = PROPERTYTYPE_MILITARYCLAIMDEMAND,
};

// The game property type table.
struct SGamePropertyType {
    int32 m_TypeID;
    int32 m_GroupID;
    // The GetName element name.
    const char* m_Name;
};

class CGameObjectProperty : public CObjectProperty {
public:
    // The table row of a game type id (8..30), or null.
    static const SGamePropertyType* FindType(int32 typeId);
    // The asset group that creates a game type; kNoPropertyGroup for others.
    static int32 GetGroupOfType(int32 typeId);
    // The game type an asset group creates; -1 for groups without a game type.
    static int32 GetTypeOfGroup(int32 groupId);
    // The element name of a game type; empty for others.
    static const char* GetNameOfType(int32 typeId);

    // The table's name of the property's type.
    void GetName(std::string& name) const override;

    // The script interface: a property that serves the id pops its arguments
    // (top first), may set the result (-1 on entry) and answers true; any
    // other id answers false and leaves the stack untouched.
    virtual bool CallFunction(CKIModule* /*module*/, int32 /*functionId*/, CScriptStack& /*stack*/,
                              int32 /*argumentCount*/, int32* /*result*/)
    {
        return false;
    }

    // The player of the owner when it is 0 to 29, else null.
    CPlayer* GetPlayer() const;
    // The game-side island of the owner, or null.
    CIsland* GetIsland() const;
};
