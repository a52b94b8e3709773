#pragma once
// The base of every component that gives a world object a behaviour (mesh,
// blocking, nature, game rules...). Properties live in per-class pools and
// are reached by their type id, which is also the index of an object's slot.
// The order of the virtual operations is fixed: every derived class shares
// one table layout, engine and game properties alike.

#include "platform/PlatformTypes.h"

#include <string>

class CBaseObject;
class CByteStream;
class CInOut;
class CIslandRecord;
class CPropertyDataContainer;

// Engine property type ids; the game's run from 8 to 30.
enum EPropertyType : int32 {
    PROPERTYTYPE_MESH = 0,
    PROPERTYTYPE_INFLUENCE = 1,
    PROPERTYTYPE_BLOCKING = 2,
    PROPERTYTYPE_NATURE = 3,
    PROPERTYTYPE_BOID = 4,
    PROPERTYTYPE_BOIDSPAWNER = 5,
    PROPERTYTYPE_BALLISTICOBJECT = 6,
    PROPERTYTYPE_WALL = 7,
    PROPERTYTYPE_ENGINE_COUNT = 8,
    PROPERTYTYPE_SLOT_COUNT = 32,
};

// Why a property is created (passed to Init, Create and Notify).
enum EPropertyCreateMode : int32 {
    PROPERTYCREATE_NEW = 0,
    PROPERTYCREATE_MAPDATA = 1,
    PROPERTYCREATE_SAVEGAME = 2,
    PROPERTYCREATE_REFRESH = 3,
    PROPERTYCREATE_OTHER = 4,
    PROPERTYCREATE_OWNERCHANGED = 5,
};

// Why a property is torn down (passed to Destroy).
enum EPropertyDestroyReason : int32 {
    PROPERTYDESTROY_OWNERCHANGED = 5,
    PROPERTYDESTROY_RELEASED = 6,
};

// The group id no asset holds: slot 31 and types a manager does not know.
constexpr int32 kNoPropertyGroup = 67;

class CObjectProperty {
public:
    CObjectProperty() = default;
    virtual ~CObjectProperty() = default;
    CObjectProperty(const CObjectProperty&) = delete;
    CObjectProperty& operator=(const CObjectProperty&) = delete;

    // Stores the owner, then runs Create(mode).
    virtual void Init(CBaseObject* owner, int32 mode)
    {
        m_Owner = owner;
        Create(mode);
    }
    virtual void Create(int32 /*mode*/) {}
    // Runs once all properties of the owner exist, so siblings may be looked at.
    virtual void Notify(int32 /*mode*/) {}
    virtual void OnWorldStart(bool /*flag*/) {}
    virtual void Destroy(int32 /*reason*/) {}
    // Runs on every property of a released object before any Destroy.
    virtual void OnRelease() {}
    virtual void Update() {}
    // Interrupts the property's action; answers whether it agrees.
    virtual bool StopAction(int32 /*reason*/) { return true; }
    virtual bool Accepts2(int32 /*argument*/) { return true; }
    // The element name under which the property is stored; an empty name is
    // neither written nor read.
    virtual void GetName(std::string& name) const = 0;
    // The name followed by a line break.
    virtual void GetDebugText(std::string& text) const
    {
        GetName(text);
        text += "\n";
    }
    // Re-sends colour and visibility to the render side.
    virtual void RefreshVisuals() {}
    virtual bool Serialize(CInOut& /*ar*/, bool /*savegame*/) { return true; }
    // The type id under which the class's pool is registered and the slot it takes.
    virtual int32 GetTypeID() const = 0;
    // Whether Update must run each tick.
    virtual bool NeedsUpdate() const = 0;
    virtual bool IsBlockingQuery() const { return false; }
    // Sort key of the owner's update list.
    virtual int32 GetUpdateOrder() const { return GetTypeID(); }
    // Version of the binary record payload; -1: no binary form.
    virtual int32 GetBinaryVersion() const { return -1; }
    virtual bool BinarySerialize(CByteStream& /*stream*/, int32 /*version*/, bool /*savegame*/,
                                 CIslandRecord* /*island*/)
    {
        return false;
    }
    // Bytes of the property object, for memory statistics.
    virtual int32 GetSize() const { return static_cast<int32>(sizeof(CObjectProperty)); }

    CBaseObject* GetOwner() const { return m_Owner; }
    // The owner's HID; the owner must be set.
    int32 GetOwnerHID() const;
    // The owner's static data, or null without owner.
    CPropertyDataContainer* GetOwnerPropertyData() const;
    std::string GetNameString() const
    {
        std::string name;
        GetName(name);
        return name;
    }

protected:
    CBaseObject* m_Owner = nullptr;
};
