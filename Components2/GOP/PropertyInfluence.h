#pragma once
// The circle an object works in: where a production building collects, where
// houses count as served, where a harbour works, where a military building
// reaches. The radius comes from the asset's influence data and the owner's
// upgrades. Non-military circles become the owner's land through the object
// manager's territory records, so creating or removing one can hand the
// buildings under it to whoever now owns their ground; military circles are
// only shown, on the owner's render layer.

#include "Components2/GOP/ObjectProperty.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <string>
#include <utility>

class CPropertyDataInfluence;

class CPropertyInfluence : public CObjectProperty {
public:
    // Tiles as (x, z), in a fixed order.
    using TileSet = std::set<std::pair<int32, int32>>;

    // The render layers of the military areas: player 0, 1, 2, any other.
    static constexpr int32 kFirstMilitaryLayer = 5;
    // The placement preview's layer.
    static constexpr int32 kPreviewLayer = 4;

    // Reads the radius and shows a military area unless loading (mode 2);
    // a non-military circle becomes territory in modes 0, 1 and 5.
    void Create(int32 mode) override;
    void OnWorldStart(bool flag) override;
    // The render area goes; the territory goes, and unless the owner only
    // changes (5) the buildings under it are handed to their ground's owner.
    void Destroy(int32 reason) override;
    void GetName(std::string& name) const override { name = "PropertyInfluence"; }
    void RefreshVisuals() override {}
    // "m_InfluenceRadius" in savegames only; recomputed when missing.
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_INFLUENCE; }
    bool NeedsUpdate() const override { return false; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(CPropertyInfluence)); }

    // The data's radius with the owner's upgrades, in 20.12; unchanged without influence data.
    void ReadRadius();
    // Replaces the shown military area (non-military objects show none).
    void RegisterRenderArea();
    // Hands a military area the tiles the object manager gives for it.
    void UpdateRenderAreaTiles();
    // Shows the military area, or refreshes its tiles after the island's
    // military bases changed.
    void UpdateDisplay();
    // Adds the tiles whose centres lie strictly inside the circle on the
    // owner's land (of the needed kinds); with onlyBuildable only unblocked ones.
    void CollectInfluenceTiles(TileSet& out, bool onlyBuildable) const;
    // The placement preview's highlighted tiles (the object manager's set).
    void ShowInfluence(bool show, bool resetWhenNoRadius);
    // Every misplaced building in the circle is handed to its ground's owner.
    void UpdateOwnershipInArea();

    int64 GetInfluenceRadius() const { return m_InfluenceRadius; }
    void SetInfluenceRadius(int64 radius) { m_InfluenceRadius = radius; }
    int32 GetRenderAreaID() const { return m_RenderAreaID; }

private:
    const CPropertyDataInfluence* GetData() const;
    bool IsMilitary() const;
    // Influence data with kinds, none of them Military: the circle is territory.
    bool GivesTerritory() const;

    // Saved state: 20.12.
    int64 m_InfluenceRadius = 0;
    // Local state: the render side's area id, -1 for none.
    int32 m_RenderAreaID = -1;
};
