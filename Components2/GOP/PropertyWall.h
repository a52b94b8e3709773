#pragma once
// A wall segment: the one-tile world object of a wall kind. Its property
// enters the segment into the wall network, shows the model variant and
// rotation the network chose for the tile as a static render object, tints
// it by the damage of its neighbours and can be hidden or bound to the
// building that stands on it (stone bases, gates, river crossings).

#include "Components2/GOP/ObjectProperty.h"
#include "platform/PlatformTypes.h"

#include <string>

class CALObjectPoolManager;

class CPropertyWall : public CObjectProperty {
public:
    static constexpr int32 kRenderFlagsHidden = 16;
    static constexpr int32 kRenderFlagsShown = static_cast<int32>(0x80000000u);

    ~CPropertyWall() override;
    void GetName(std::string& name) const override { name = "Wall"; }
    bool NeedsUpdate() const override { return false; }
    int32 GetTypeID() const override { return PROPERTYTYPE_WALL; }
    // Registers the segment's code (its kind, flags 3) and HID on its tile.
    void Create(int32 mode) override;
    // Clears the segment's tile and its plan.
    void Destroy(int32 reason) override;
    void RefreshVisuals() override { UpdatePiece(); }
    // "m_ChildHID", "m_bInvisible".
    bool Serialize(CInOut& ar, bool savegame) override;

    // Re-reads the tile's built code and shows what the network chose for it.
    void UpdatePiece();
    // UpdatePiece; with turnOwner the owner takes the shown variation and direction.
    void ApplyShape(bool turnOwner);
    // Shows the owner's variation turned by the quarter turns.
    void SetPiece(int32 variation, int32 rotation);
    // Removes the render object; nothing is shown.
    void ResetPiece();
    // 16 (hidden) when invisible or hide, else the top bit (shown).
    void UpdateRenderFlags(bool hide);
    // Own damage and that of the eight neighbour tiles, each 0 (whole) to
    // 255 (fallen), to the render object; a tile without segment repeats
    // the own value, a neighbour without maximum gives 0.
    void UpdateNeighbourDamage();
    // More than 80 percent of the owner's hitpoints stand.
    bool IsMostlyIntact() const;
    // The own byte first, then the neighbours in the order (x-1, z-1),
    // (x, z-1), (x+1, z-1), (x-1, z), (x+1, z), (x-1, z+1), (x, z+1),
    // (x+1, z+1); all 0 until the first update.
    const uint8* GetDamageBytes() const { return m_Damage; }

    // The object that stands on the segment (0 none); the piece is shown again.
    void SetChildHID(int32 hid);
    int32 GetChildHID() const { return m_ChildHID; }
    void SetInvisible(bool invisible);
    bool IsInvisible() const { return m_bInvisible; }
    // RGBA to the render object, when there is one.
    void SetColour(const float colour[4]);

    int32 GetRenderObjectID() const { return m_RenderObjectID; }
    int32 GetShownVariation() const { return m_ShownVariation; }
    int32 GetShownRotation() const { return m_ShownRotation; }

private:
    static CALObjectPoolManager* Layer();
    void RemoveRenderObject();

    // Local state: the render side.
    int32 m_RenderObjectID = -1;
    int32 m_ShownVariation = -1;
    int32 m_ShownRotation = -1;
    // No tile has these flags, so the first update sends its colour.
    int32 m_LastFlags = -1;
    // Saved state.
    int32 m_ChildHID = 0;
    bool m_bInvisible = false;
    // Derived state, rebuilt by UpdateNeighbourDamage.
    uint8 m_Damage[9] = {};
};
