#pragma once
// The eight engine property classes, pooled by the engine pool manager under
// the type ids 0 to 7.

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyMesh.h"
#include "platform/D3DXMath.h"

#include <string>

// TODO: influence areas, nature, boids and ballistic objects have no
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

class CPropertyBallisticObject : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "PropertyBallisticObject"; }
    bool NeedsUpdate() const override { return true; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BALLISTICOBJECT; }
};

// TODO: least form of the wall segment (issue "Walls" builds it in place):
// the segment enters and leaves the wall network's layers, answers
// IsMostlyIntact and works out its damage and that of its eight
// neighbours; the shown model, its variant, rotation, colour and render
// flags, the binding to a building, the stone bases and the stored form
// come with the walls. UpdatePiece only refreshes the damage bytes.
class CPropertyWall : public CObjectProperty {
public:
    void GetName(std::string& name) const override { name = "Wall"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_WALL; }
    // Registers the segment's code (its kind, flags 3) and HID on its tile.
    void Create(int32 mode) override;
    // Clears the segment's tile.
    void Destroy(int32 reason) override;
    void RefreshVisuals() override { UpdatePiece(); }

    // Re-reads the tile and shows what the network chose for it.
    void UpdatePiece();
    // Own damage and that of the eight neighbour tiles, each 0 (whole) to
    // 255 (fallen); a tile without segment repeats the own value.
    void UpdateNeighbourDamage();
    // More than 80 percent of the owner's hitpoints stand.
    bool IsMostlyIntact() const;
    // The own byte first, then the neighbours in the order (x-1, z-1),
    // (x, z-1), (x+1, z-1), (x-1, z), (x+1, z), (x-1, z+1), (x, z+1),
    // (x+1, z+1); all 0 until the first update.
    const uint8* GetDamageBytes() const { return m_Damage; }

    // The object that stands on the segment (0 none).
    void SetChildHID(int32 hid) { m_ChildHID = hid; }
    int32 GetChildHID() const { return m_ChildHID; }
    void SetInvisible(bool invisible) { m_Invisible = invisible; }
    bool IsInvisible() const { return m_Invisible; }
    // RGBA.
    void SetColour(const float colour[4])
    {
        for (int32 i = 0; i < 4; ++i)
            m_Colour[i] = colour[i];
    }
    const float* GetColour() const { return m_Colour; }

private:
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Derived state, rebuilt by UpdateNeighbourDamage.
    uint8 m_Damage[9] = {};
    int32 m_ChildHID = 0;
    bool m_Invisible = false;
};
