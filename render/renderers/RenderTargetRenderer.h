#pragma once
// The render-target renderer: a diagnostic row of 128 x 128 tiles over the
// frame, one per selected render target (shadow map, water, lake and force
// targets, the post effects' heat, glow and depth targets), drawn through
// the GUI manager's batches.

#include "render/renderers/Renderer.h"

class CRenderTarget;
class CTexture;

class CRenderTargetRenderer : public CRenderer
{
public:
    // The entries in drawing order; each has its selection bits.
    enum EEntry : int32
    {
        ENTRY_SHADOW_MAP = 0,
        ENTRY_WATER_FIRST,
        ENTRY_LAKE_FIRST,
        ENTRY_WATER_SECOND,
        ENTRY_LAKE_SECOND,
        ENTRY_FORCE_FIRST,
        ENTRY_FORCE_SECOND,
        ENTRY_HEAT,
        ENTRY_GLOW,
        ENTRY_DEPTH,
        ENTRY_COUNT
    };
    static const uint32 kEntryBits[ENTRY_COUNT];
    static const char* const kPoolTargets[3];

    void PrepareObjects() override {}
    int32 Init() override { return 1; }
    // The selected entries as tiles from (0, 0), wrapping at the back
    // buffer's width.
    void Render() override;

    float GetTileX() const { return m_TileX; }
    float GetTileY() const { return m_TileY; }

    // The selection mask, set by its command.
    int32 m_Value = 0;

protected:
    // The render target of a manager's entry (water, lake and force
    // targets in their managers' member order); null when it has none.
    virtual CRenderTarget* GetManagerTarget(int32 entry);
    // The texture of a manager's entry without a target; null when it has none.
    virtual CTexture* GetManagerTexture(int32 entry);
    // The post effects' target of a pool entry, made on first use.
    virtual CRenderTarget* GetPoolTarget(int32 entry);

private:
    float m_TileWidth = 128.0f;
    float m_TileHeight = 128.0f;
    float m_TileX = 0.0f;
    float m_TileY = 0.0f;
};
