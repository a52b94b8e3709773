#pragma once
// The engine's world object: identity (HID, GUID, variation), place (fixed
// point position and direction, player, grid tile) and up to 32 property
// components by property type id. Objects are made, numbered, registered
// and destroyed only through the object manager; their memory belongs to
// the pools. The registry an object was entered into is remembered with it,
// so removal finds the object even after its asset's data were reloaded.
// Properties that need a tick sit in a sorted update list; changes asked for
// while the object's own update runs are applied by rebuilding the list
// afterwards, so the walk never sees a list that moves under it.

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/ObjectFilter.h"
#include "data/UpgradedValue.h"
#include "engine/base/FixedVector.h"
#include "engine/services/DynGrid.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CAreaShape;
class CBaseObjectManager;
class CGUIDVariation;
class CByteStream;
class CIslandRecord;
class CInOut;
class CPropertyDataContainer;
class CZQString;

// Turns a local offset by the angle (plus 90 degrees for assets with a
// Walking group) and adds the base position to all three components.
void RotateOffsetForGUID(CFixedVector3& offset, const CFixedVector3& base, int64 angle, int32 guid);

// What GetInfo fills; the game side reads it (and may derive from it).
struct SObjectInfo {
    int32 m_GUID = 0;
    int32 m_PlayerID = 0;
    int32 m_HID = 0;
    CFixedVector3 m_Position;
};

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
    // The compact binary record of a savegame's "BinaryObjects" block.
    int32 GetBinaryVersion() const;
    bool BinarySerialize(CByteStream& stream, int32 version, bool savegame, CIslandRecord* island);
    // Each listed property's Update in update order.
    virtual void Update();
    // The object type of the asset (0 without asset or object group).
    virtual int32 GetRegistryIndex() const;
    // Queues its removal for the next game tick.
    virtual void RequestRemoval();
    virtual bool IsRemovable(bool report) const;
    virtual bool IsEngineObject() const { return true; }
    virtual int32 GetIslandID() const;
    // Re-reads the asset data of the GUID; properties get Create(3) and Notify(3).
    virtual void RefreshAssetData();
    // True when any property needs a tick.
    virtual bool NeedsUpdate() const;
    // The filter test; the game object overrides it for its own filter.
    virtual bool Matches(const CMatchInfo& filter) const;
    // AND of every property's StopAction; all are asked.
    virtual bool StopAction(int32 reason);
    // Each property's RefreshVisuals when the tile is discovered.
    virtual void RefreshVisuals();
    virtual int32 GetHitpoints() const { return 1; }
    virtual int32 GetMaxHitpoints() const { return 1; }
    // Hooks the game object fills; an engine object answers plainly.
    virtual void RequestOwnerChange(int32 /*player*/, int32 /*a*/, int32 /*b*/) {}
    // Called by UpdateMeshTransform when the direction changed.
    virtual void OnDirectionChanged(int64 /*direction*/, bool /*flag*/) {}
    virtual bool AdjustToGround() { return false; }
    virtual bool IsSelectable() const { return true; }
    // Writes GUID, player, HID and position into the caller's record.
    virtual SObjectInfo& GetInfo(SObjectInfo& info) const;
    virtual bool AcceptsBuildingAt(const CFixedVector3& /*position*/, int32 /*guid*/, int32 /*player*/) const
    {
        return false;
    }
    virtual bool AcceptsFieldAt(const CFixedVector3& /*position*/, int32 /*guid*/, int32 /*player*/,
                                bool /*flag*/) const
    {
        return false;
    }
    virtual void SetWalkMode(int32 /*mode*/) {}
    // The active feature upgrades; an engine object has none.
    virtual SFeatureList GetUpgradeList() const { return {}; }
    virtual bool HasWalkTarget(int32 /*hid*/) const { return false; }

    // Adds the property to the update list (sorted by update order) and the
    // object to its registry's tick list; during the object's own update the
    // list is rebuilt afterwards instead.
    void AddToUpdateList(CObjectProperty* property);
    // False when not listed or while the object's own update runs (the list
    // is rebuilt afterwards then).
    bool RemoveFromUpdateList(CObjectProperty* property);
    // Lists every property that needs updates and asks the registry for ticks.
    void RegisterForUpdate();
    // Rebuilds the update list after a property's NeedsUpdate changed (after
    // the object's own update when it runs now).
    void RefreshUpdateList();
    // Every property's OnWorldStart.
    void NotifyWorldStart(bool flag);
    // The sorted update list, or null before it was first needed.
    const std::vector<CObjectProperty*>* GetUpdateList() const { return m_UpdateList; }
    // The HID of the object whose Update runs on this thread; 0 for none.
    static int32 GetUpdatingHID() { return s_UpdatingHID; }

    // Moves the object; a new tile moves it between its registry's grid cells;
    // unless the height is kept the asset's height rule applies. Answers the
    // result of OnPositionChanged; an unchanged position runs no hook.
    virtual bool SetPosition(const CFixedVector3& position, bool a = false, bool keepHeight = false, bool b = false);
    // Called at the end of SetPosition; the game object overrides it.
    virtual bool OnPositionChanged(const CFixedVector3& /*position*/, bool /*a*/, bool /*b*/) { return false; }
    // Blocking footprint contains the point, or for nature the distance is below its radius.
    bool ContainsPoint(const CFixedVector3& position) const;
    // Blocking object 4096, nature object its "BlockingRadius", else 0.
    int64 GetBlockingRadius() const;
    // The blocking footprint, or a nature object's circle; false for neither.
    bool GetBlockingShape(CAreaShape& shape) const;
    // Both blocking shapes exist and overlap.
    bool BlockingIntersects(const CBaseObject& other) const;
    // A new variation index (0 when out of range): the footprint leaves the
    // rasters, the record is replaced and the footprint comes back.
    void SetVariation(int32 index, bool force);
    // Delegated to the nature property, else the mesh property.
    void SetVisible(bool visible);
    bool IsVisible() const;

    // The offset turned by the angle, then moved by the position (height too).
    void RotateOffset(CFixedVector3& offset, int64 angle) const;
    void RotateOffsetByDirection(CFixedVector3& offset) const { RotateOffset(offset, m_Direction); }
    // The dummy in world coordinates; the direction is normalised to 0-360 degrees.
    bool GetDummyWorldPosition(const char* name, CFixedVector3& position, int64& direction) const;
    // Local positions of the dummies stem01, stem02, ... up to the first missing one.
    void CollectNumberedDummies(const char* stem, std::vector<CFixedVector3>& positions) const;
    void CollectDummyNames(std::vector<CZQString>& names) const;
    // Only the names that begin with the prefix, in the same order.
    void CollectDummyNames(std::vector<CZQString>& names, const char* prefix) const;
    CGUIDVariation* GetVariationRecord() const { return m_VariationRecord; }
    CIslandRecord* GetIsland() const;
    // The tile under the object: x >> 12 and z >> 12 of its 20.12 position.
    POINT GetTilePosition() const
    {
        return POINT{static_cast<LONG>(m_Position.m_x >> 12), static_cast<LONG>(m_Position.m_z >> 12)};
    }
    bool CoversPosition(const CFixedVector3& position) const { return ContainsPoint(position); }
    // The 2-D distance (20.12).
    int64 GetDistanceTo(const CFixedVector3& position) const;
    // The 2-D distance is strictly below the limit (20.12).
    bool IsWithinDistance(const CFixedVector3& position, int64 limit) const { return GetDistanceTo(position) < limit; }

    // Render side: floats and quaternions, never read back by the simulation.
    D3DXVECTOR3 GetRenderPosition() const;
    // The mesh's rotation, else the nature's, else the turn by -direction.
    D3DXQUATERNION GetOrientation() const;
    // The turn about the vertical axis by the angle (20.12 degrees).
    static D3DXQUATERNION YawRotation(int64 angle);
    // Angles in 20.12 degrees; a new yaw becomes the object's direction.
    void UpdateMeshTransform(int64 yaw, int64 pitch, int64 roll, int64 yawOffset, bool flag);
    // Normalised, to the mesh, else the nature property.
    void SetRotation(const D3DXQUATERNION& rotation);
    // SetPosition with the same ground position and the new height.
    void SetHeight(int64 height);
    float GetScale() const;
    void SetMeshScale(float scale);
    // The alpha: to the nature, else the mesh property.
    void SetRenderValue(float alpha);
    // RGBA: to the mesh, else the nature, else the wall property.
    void SetColour(const float colour[4]);
    // The object manager's ARGB colour of the owner; white without manager.
    uint32 GetPlayerColour() const;
    // The mesh takes the player colour; nature and wall white.
    void UpdateMeshColour();
    // Mode 0 starts the sequence looped at once; any other mode after the
    // current cycle.
    void SetMeshSequence(int32 sequence, float speed, int32 mode);
    // The variation's value of a sequence id; 0 without variation record.
    int32 GetSequenceValue(int32 id) const;
    // Milliseconds until one tick before the mesh's current cycle ends; 0
    // without mesh or duration.
    int32 GetRemainingSequenceTime() const;

    // Spline points of the variation turned and moved into the world.
    bool GetSplineWorldPoints(const char* name, std::vector<CFixedVector3>& points) const;
    bool GetSplineStartWorld(const char* name, CFixedVector3& position, int64& direction) const;
    bool GetSplineEndWorld(const char* name, CFixedVector3& position, int64& direction) const;
    int32 CountDummies(const char* base, int32 sub) const;
    // The dummy FormatDummyName(base, index, sub) exists.
    bool HasDummy(const char* base, int32 index, int32 sub) const;
    // Index of the numbered dummy (0, 1, ... while present) nearest to the
    // position in the world; the first of equal distances; -1 for none.
    int32 FindNearestDummy(const CFixedVector3& position, const char* base, int32 sub) const;
    // A "harbourrand" dummy whose ship cells are passable, chosen by the
    // random number; the object's position when there is none.
    CFixedVector3 GetRandomHarbourPosition(int32 random) const;
    // Where the approaching object comes to this one: the passable
    // "harbourrand" dummy nearest to it, else this object's position.
    CFixedVector3 GetApproachPosition(int32 approachingHID) const;
    // The nature's "LumberObject" at the object's place and scale, or null.
    CBaseObject* SpawnLumberObject();
    // The manager's tables of the old HID (values, groups, snap partner) move to this object.
    void ReplaceHIDLinks(int32 oldHID);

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
    // The slot of the type id is filled; false for ids outside 0..31.
    bool HasProperty(int32 typeId) const
    {
        return static_cast<uint32>(typeId) < PROPERTYTYPE_SLOT_COUNT && m_Properties[typeId] != nullptr;
    }
    // The farm property (game type 16), else the factory property (17), else
    // null; whatever class fills the slot.
    CObjectProperty* GetProductionProperty() const
    {
        return m_Properties[kFarmPropertyType] ? m_Properties[kFarmPropertyType] : m_Properties[kFactoryPropertyType];
    }
    static constexpr int32 kFarmPropertyType = 16;
    static constexpr int32 kFactoryPropertyType = 17;

    int32 m_ID = 0;
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_PlayerID = 0;

protected:
    void CreateProperties(int32 mode);
    // The direction that turns the variation's local points into the world.
    int64 GetWorldAngle() const;
    // Each present property inside the element of its name.
    void SerializeProperties(CInOut& ar, bool savegame);
    void FreeUpdateList();
    void RebuildUpdateList();

    CObjectProperty* m_Properties[PROPERTYTYPE_SLOT_COUNT] = {};
    CPropertyDataContainer* m_StaticData = nullptr;
    CGUIDVariation* m_VariationRecord = nullptr;
    int32 m_IslandID = 0;
    int32 m_RegisteredIndex = -1;
    std::vector<CObjectProperty*>* m_UpdateList = nullptr;

    // One updating object per thread: the game job and a loading thread never
    // share the marker.
    static thread_local int32 s_UpdatingHID;
    static thread_local bool s_UpdateListChanged;
};
