#pragma once
// The coast renderer, renderer 16 of the render engine: streams the coast
// manager's surf records through "cCoastInst" in batches of strips. With
// chunk water the surf is drawn in the main pass; with the projected-grid
// ocean it is drawn into the force map instead.

#include "render/renderers/Renderer.h"

#include <vector>

class CCoastManager;
class CConstantsCache;

class CCoastRenderer : public CRenderer
{
public:
    // The coast manager, the constants cache and the surf constants; 0
    // without the manager or the cache.
    int32 Init() override;
    void Render() override;

    // The first record and the record count of each batch of a list of
    // count records: every batch after the first starts one record earlier
    // and takes one more, so that consecutive strips share a point.
    struct Batch
    {
        int32 First;
        int32 Count;
    };
    static void PlanBatches(int32 count, int32 perBatch, std::vector<Batch>& batches);

    // Strips drawn by the last call.
    int32 GetDrawnCount() const { return m_Drawn; }
    // Strips drawn since the start.
    int32 GetTotalDrawn() const { return m_TotalDrawn; }
    // The techniques of the last pass that drew, list 0's first.
    const std::vector<int32>& GetLastTechniques() const { return m_Techniques; }
    const std::vector<Batch>& GetLastBatches() const { return m_Batches; }

private:
    void DrawList(int32 list, int32 technique);

    CCoastManager* m_pCoast = nullptr;
    CConstantsCache* m_pConstants = nullptr;
    int32 m_CoastTime = -1;
    int32 m_CoastInstances = -1;
    std::vector<Batch> m_Batches;
    int32 m_Drawn = 0;
    int32 m_TotalDrawn = 0;
    std::vector<int32> m_Techniques;
};
