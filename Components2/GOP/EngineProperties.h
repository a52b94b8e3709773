#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"

// TODO: meshes, influence areas, blocking footprints, nature, boids,
// ballistic objects and walls have no behaviour yet; each class is only the
// pooled shell with its type id.
class CPropertyMesh : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MESH; }
};

class CPropertyInfluence : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_INFLUENCE; }
};

class CPropertyBlocking : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BLOCKING; }
};

class CPropertyNature : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_NATURE; }
};

class CPropertyBoid : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BOID; }
};

class CPropertyBoidSpawner : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BOIDSPAWNER; }
};

class CPropertyBallisticObject : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BALLISTICOBJECT; }
};

class CPropertyWall : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_WALL; }
};
