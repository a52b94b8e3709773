#pragma once
// Makes a flock of boids around its object when placed or loaded, lets as
// many of them show as the island's boid budget allows, and draws the spawn
// volume and the boids' targets while the debug drawing is on. The flock is
// scenery: the boids are never saved, so a loaded spawner makes a new one.

#include "Components2/GOP/ObjectProperty.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

class CPropertyBoid;

class CPropertyBoidSpawner : public CObjectProperty {
public:
    // Begin times of the boids one after another (ms).
    static constexpr int32 kBeginSpacing = 2000;

    void Create(int32 mode) override;
    void Destroy(int32 reason) override;
    void GetName(std::string& name) const override { name = "BoidSpawner"; }
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_BOIDSPAWNER; }
    bool NeedsUpdate() const override { return false; }
    int32 GetSize() const override;

    // Takes the first occurrence of the boid out of the flock.
    void RemoveBoid(CPropertyBoid* boid);
    // Whether a boid that shows (or not) may show from now: the island's
    // boid percentage of the count may show at once.
    bool UpdateVisibility(bool visible);
    const std::vector<CPropertyBoid*>& GetFlock() const { return m_Neighborhood; }
    int32 GetVisibleCount() const { return m_VisibleCount; }

private:
    // The spawn area in tiles around the spawner's tile.
    bool GetSpawnArea(RECT& area) const;
    int32 GetCount() const;
    void ReplaceFlock(const RECT& area);

    // The flock (not owned) and how many of it may show; local state.
    std::vector<CPropertyBoid*> m_Neighborhood;
    int32 m_VisibleCount = 0;
};
