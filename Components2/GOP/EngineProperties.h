#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"

#include <string>

// TODO: meshes, influence areas, blocking footprints, nature, boids,
// ballistic objects and walls have no behaviour yet; each class is only the
// pooled shell with its type id, element name and update need (the mesh's
// need follows its Mesh group's "MovementInterpolation" flag once meshes exist).
class CPropertyMesh : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyMesh"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_MESH; }
};

class CPropertyInfluence : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyInfluence"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_INFLUENCE; }
};

class CPropertyBlocking : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Blocking"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BLOCKING; }
};

class CPropertyNature : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Nature"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_NATURE; }
};

class CPropertyBoid : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Boid"; }
    bool NeedsUpdate() const override { return true; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BOID; }
};

class CPropertyBoidSpawner : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "BoidSpawner"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BOIDSPAWNER; }
};

class CPropertyBallisticObject : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyBallisticObject"; }
    bool NeedsUpdate() const override { return true; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BALLISTICOBJECT; }
};

class CPropertyWall : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Wall"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_WALL; }
};
