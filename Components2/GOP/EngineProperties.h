#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyBallisticObject.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/PropertyWall.h"
#include "platform/D3DXMath.h"

#include <string>

// TODO: influence areas, nature and boids have no
// behaviour yet; each class is only the pooled shell with its type id,
// element name and update need. The nature shell records the visibility,
// rotation, scale and colour it is given, without telling the render side.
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

    void SetRotation(const D3DXQUATERNION& rotation) { m_Rotation = rotation; }
    const D3DXQUATERNION& GetRotation() const { return m_Rotation; }
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    // RGBA.
    void SetColour(const float colour[4])
    {
        for (int32 i = 0; i < 4; ++i)
            m_Colour[i] = colour[i];
    }
    const float* GetColour() const { return m_Colour; }
    void SetRenderValue(float alpha) { m_Colour[3] = alpha; }
    // The owner's position, direction or variation changed.
    void Refresh() { ++m_RefreshCount; }
    int32 GetRefreshCount() const { return m_RefreshCount; }

private:
    int32 m_InvisibleRefCounter = 0;
    D3DXQUATERNION m_Rotation {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32 m_RefreshCount = 0;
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
