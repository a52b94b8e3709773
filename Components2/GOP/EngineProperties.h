#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyBlocking.h"

#include <string>

// TODO: meshes, influence areas, nature, boids, ballistic objects and walls
// have no behaviour yet; each class is only the pooled shell with its type
// id, element name and update need (the mesh's need follows its Mesh group's
// "MovementInterpolation" flag once meshes exist). The mesh and nature shells
// keep their visibility state and the wall shell its child HID and hidden
// flag, without telling the render side.
class CPropertyMesh : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyMesh"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_MESH; }

    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }

private:
    bool m_Visible = true;
};

class CPropertyInfluence : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyInfluence"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_INFLUENCE; }
};

class CPropertyNature : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Nature"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_NATURE; }

    // Hide requests are counted; the object is hidden while any is pending.
    void SetVisible(bool visible)
    {
        if (!visible)
            ++m_InvisibleRefCounter;
        else if (m_InvisibleRefCounter > 0)
            --m_InvisibleRefCounter;
    }
    int32 GetInvisibleRefCounter() const { return m_InvisibleRefCounter; }

private:
    int32 m_InvisibleRefCounter = 0;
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

    // The object that stands on the segment (0 none).
    void SetChildHID(int32 hid) { m_ChildHID = hid; }
    int32 GetChildHID() const { return m_ChildHID; }
    void SetInvisible(bool invisible) { m_Invisible = invisible; }
    bool IsInvisible() const { return m_Invisible; }

private:
    int32 m_ChildHID = 0;
    bool m_Invisible = false;
};
