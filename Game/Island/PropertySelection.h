#pragma once
// The selection property (type 13): whether an object may be selected and
// whether it is. Selecting and deselecting switch the mesh's outline and
// the portraits of the message list; the per-frame visuals (hit test,
// selection rectangle, street-connection lines and circle) are display
// only and tolerate a missing render layer.

#include "Game/GameObjectProperty.h"

class CPropertyDataSelection;

class CPropertySelection : public CGameObjectProperty {
public:
    // The mesh's render flags of the selection outline.
    static constexpr int32 kSelectedRenderFlag = 0x10000000;
    static constexpr int32 kOutlineRenderFlags = 0x10001000;
    // The street builder's key of the selection's highlight lines.
    static constexpr int32 kStreetHighlightKey = 2;

    int32 GetTypeID() const override { return PROPERTYTYPE_SELECTION; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;

    // Selectable, foreign objects only when the asset allows it, not hidden.
    bool CanBeSelected() const;
    bool IsSelected() const { return m_Selected; }
    void SetSelectable(bool selectable) { m_Selectable = selectable; }
    bool IsSelectable() const { return m_Selectable; }
    bool IsOutlineEnabled() const { return m_EnableOutlineEffect; }
    void Select();
    // Only when selected.
    void Deselect();
    // The selection's speech and sound when the world selects the object.
    void PlaySelectFeedback();
    void EnableOutline();

    // The asset's selection group, or null.
    const CPropertyDataSelection* GetData() const;

private:
    // The owner player's colour, red to alpha in 0 to 1.
    void OwnerColour(float rgba[4]) const;
    bool IsLocalOwner() const;
    void SetMeshFlags(int32 flags, bool on);
    // A selected building that asks for them shows the lines from the street
    // nodes near its footprint to the footprint (the street layer's kind 2).
    void RefreshStreetConnections();

    // Saved state.
    bool m_Selectable = true;
    // Local state: the local player's selection; never saved.
    bool m_Selected = false;
    bool m_EnableOutlineEffect = false;
};
