#pragma once
// The base of every component that gives a world object a behaviour (mesh,
// blocking, nature, game rules...). Properties live in per-class pools and
// are reached by their type id, which is also the index of an object's slot.

#include "platform/PlatformTypes.h"

class CBaseObject;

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

// TODO: the property base's object link, update, serialisation and memory
// slots are still missing; only the type id the pools dispatch on is here.
class CObjectProperty {
public:
    CObjectProperty() = default;
    virtual ~CObjectProperty() = default;
    CObjectProperty(const CObjectProperty&) = delete;
    CObjectProperty& operator=(const CObjectProperty&) = delete;

    // The type id under which the class's pool is registered.
    virtual int32 GetTypeID() const = 0;
};
