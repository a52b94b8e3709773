#pragma once
// The farm property (type 16): a farm's fields and their cultivation.
//
// TODO: least form (issue "Farms, fields, foresters and norias"): the pooled
// shell with the field position the walking property's scripts ask for; the
// farm itself comes with that issue, which opens its gate.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

class CPropertyFarm : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FARM; }
    bool NeedsUpdate() const override { return false; }

    // A random position on one of the farm's fields; false when there is none.
    // TODO: the fields and the random choice come with issue "Farms, fields,
    // foresters and norias"; until then the position is unknown.
    bool GetRandomFarmfieldPosition(CFixedVector2& /*position*/) const { return false; }
    // Registers a new object that the farm placed (the island's build command).
    // TODO: the fields come with issue "Farms, fields, foresters and
    // norias"; nothing is registered yet.
    virtual void RegisterObject(int32 /*hid*/) {}
};
