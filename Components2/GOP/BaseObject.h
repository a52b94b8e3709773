#pragma once
// The engine's world object: identity (HID, GUID, variation), place (fixed
// point position and direction, player, grid tile) and up to 32 property
// components by property type id. Objects are made, numbered, registered
// and destroyed only through the object manager; their memory belongs to
// the pools. The registry an object was entered into is remembered with it,
// so removal finds the object even after its asset's data were reloaded.

#include "Components2/GOP/ObjectProperty.h"
#include "engine/base/FixedVector.h"
#include "engine/services/DynGrid.h"
#include "platform/PlatformTypes.h"

class CBaseObjectManager;
class CIslandRecord;
class CInOut;
class CPropertyDataContainer;

class CBaseObject : public CDynGridObject {
public:
    CBaseObject();
    ~CBaseObject() override;

    int32 GetMemorySize() const override;
    // A property of the group from the object manager's pools, or null.
    virtual CObjectProperty* CreateProperty(int32 groupId);
    // Clears the property slots and the asset pointer and resets the grid fields.
    virtual void ResetProperties();
    // Gives the properties back, leaves the grid and drops the snap partners.
    virtual void Release();
    // Fills the object, gives or maps its HID, enters it into the registry of
    // its object type and creates its properties; answers the HID.
    virtual int32 Initialise(int32 player, int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                             int32 islandId, bool loading, bool keepHID);
    virtual void Remove();
    // One object's element; reading ends in Initialise with the loading flag
    // set and the savegame flag as keep-HID flag.
    virtual bool Serialize(CInOut& ar, bool savegame, CIslandRecord* island);
    virtual void Update();
    // The object type of the asset (0 without asset or object group).
    virtual int32 GetRegistryIndex() const;
    // Queues its removal for the next game tick.
    virtual void RequestRemoval();
    virtual bool IsRemovable(bool report) const;
    virtual bool IsEngineObject() const { return true; }
    virtual int32 GetIslandID() const;
    // Re-reads the asset data of the GUID.
    virtual void RefreshAssetData();

    // Moves the object; a new tile moves it between its registry's grid cells.
    void SetPosition(const CFixedVector3& position);
    // Blocking footprint contains the point, or for nature the distance is below its radius.
    bool ContainsPoint(const CFixedVector3& position) const;
    bool CoversPosition(const CFixedVector3& position) const { return ContainsPoint(position); }
    // The 2-D distance (20.12).
    int64 GetDistanceTo(const CFixedVector3& position) const;

    CPropertyDataContainer* GetPropertyData() const { return m_StaticData; }
    // The registry the object was entered into, or null.
    CBaseObjectManager* GetRegistry() const;
    // The registry index remembered at registration; -1 while not registered.
    int32 GetRegisteredIndex() const { return m_RegisteredIndex; }
    void SetRegisteredIndex(int32 index) { m_RegisteredIndex = index; }
    CObjectProperty* GetProperty(int32 typeId) const
    {
        return typeId >= 0 && typeId < PROPERTYTYPE_SLOT_COUNT ? m_Properties[typeId] : nullptr;
    }

    int32 m_ID = 0;
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_PlayerID = 0;

protected:
    void CreateProperties();

    CObjectProperty* m_Properties[PROPERTYTYPE_SLOT_COUNT] = {};
    CPropertyDataContainer* m_StaticData = nullptr;
    int32 m_IslandID = 0;
    int32 m_RegisteredIndex = -1;
};
