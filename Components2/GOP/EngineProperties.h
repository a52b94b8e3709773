#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyBallisticObject.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBoid.h"
#include "Components2/GOP/PropertyBoidSpawner.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/PropertyNature.h"
#include "Components2/GOP/PropertyWall.h"
#include "platform/D3DXMath.h"

#include <string>

// TODO: influence areas have no
// behaviour yet; the class is only the pooled shell with its type id,
// element name and update need.
class CPropertyInfluence : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyInfluence"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_INFLUENCE; }
};
