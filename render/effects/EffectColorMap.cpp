// The effect colour map: one texture of 256 texels a row in which every
// colouring definition keeps its colour and alpha curves sampled over the
// cycle. Rows never move while held; the map only grows, by doubling.

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"
#include "render/effects/EffectCurve.h"
#include "render/effects/EffectManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <algorithm>

namespace
{
// The tenth version's limit; the ninth reports its own.
constexpr int32 kDefaultTextureLimit = 8192;

// Null when there is no engine or its manager for that slot is of another class, so callers test
// the result before use.
CTextureManager* Textures(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}
} // namespace

// The cap's unsigned height is converted to a signed one and used only when positive. Any other
// device, or none, gets the default.
int32 CEffectManager::GetColorMapLimit() const
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (auto* device9 = dynamic_cast<CDirect3D9*>(device)) {
        const int32 height = static_cast<int32>(device9->GetCaps().MaxTextureHeight);
        if (height > 0)
            return height;
    }
    return kDefaultTextureLimit;
}

// Samples at j / width, so the first texel is t = 0 and the last stays one step short of 1: with
// 256 texels, texel 255 is sampled at 255/256.
void CEffectManager::WriteRow(const EFFECT_COLORMAP_ROW& row, uint32* texels) const
{
    const float step = 1.0f / static_cast<float>(m_ColorMapWidth);
    for (int32 j = 0; j < m_ColorMapWidth; ++j) {
        const float t = static_cast<float>(j) * step;
        const float alpha = row.Alpha ? row.Alpha->Evaluate(t) : 1.0f;
        // Without a gradient the texel is white and only the alpha varies: an alpha of 0.5 gives
        // 127.5, cut to 127, and the word 0x7FFFFFFF.
        if (row.Gradient)
            texels[j] = CEffectCurve::EvaluateARGB(row.Gradient, t, alpha);
        else
            texels[j] = static_cast<uint32>(static_cast<int32>(alpha * 255.0f)) << 24 | 0x00FFFFFFu;
    }
}

// A table passed in is emptied as well, so row contents worth keeping must be copied in after this
// call, as the growing path does.
void CEffectManager::CreateColorMapTexture(int32 rows, EFFECT_COLORMAP_ROW* table)
{
    CTextureManager* textures = Textures(engine);
    if (m_pColorMap && textures)
        textures->ReleaseTexture(m_pColorMap);
    m_pColorMap = nullptr;
    if (textures) {
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = m_ColorMapWidth;
        description.Height = rows;
        description.Depth = 1;
        description.MipLevels = 1;
        description.ArraySize = 1;
        description.MinMipSize = -1;
        description.Usage = 1;
        description.Format = 5;
        description.Streamed = 0;
        description.DeferFullQuality = 0;
        m_pColorMap = textures->CreateUniqueTexture(description, nullptr);
    }
    if (table)
        std::fill(table, table + rows, EFFECT_COLORMAP_ROW {});
}

void CEffectManager::FillColorMap()
{
    if (!m_pColorMap || !m_pColorMapTable)
        return;
    TEXTURE_LOCK locked;
    if (m_pColorMap->Lock(0, 0, locked, nullptr) != 1 || !locked.Data)
        return;
    auto* bytes = static_cast<uint8*>(locked.Data);
    // The device may pad its rows, so each row start is counted in bytes from RowPitch and not
    // from the width. Rows without a gradient are free and are skipped.
    for (int32 row = 0; row < m_ColorMapRows; ++row)
        if (m_pColorMapTable[row].Gradient)
            WriteRow(m_pColorMapTable[row], reinterpret_cast<uint32*>(bytes + static_cast<size_t>(row) *
                                                                                   static_cast<size_t>(locked.RowPitch)));
    m_pColorMap->Unlock(0, 0);
}

// A negative row asks for the first free one, or for a doubled map when none is left. A row
// already held is rewritten in place with the new curves. The answer is the row to use, or -1 when
// it is refused.
int32 CEffectManager::AllocateColorMapRow(const CEffectCurve* gradient, const CEffectCurve* alpha, int32 row)
{
    if (row >= m_ColorMapRows || !m_pColorMap || !m_pColorMapTable)
        return -1;
    if (row < 0) {
        for (int32 candidate = 0; candidate < m_ColorMapRows; ++candidate)
            if (!m_pColorMapTable[candidate].Gradient) {
                m_pColorMapTable[candidate] = EFFECT_COLORMAP_ROW {gradient, alpha};
                row = candidate;
                break;
            }
    }
    if (row < 0) {
        // With a limit of 8192, a map of 4096 rows may still double, while one of 8192 rows fails
        // the test because 8192 > 4096.
        const int32 count = m_ColorMapRows;
        // The device takes no taller texture: the row is refused.
        if (count > GetColorMapLimit() / 2)
            return -1;
        auto* grown = new EFFECT_COLORMAP_ROW[static_cast<size_t>(count) * 2];
        CreateColorMapTexture(count * 2, grown);
        std::copy(m_pColorMapTable, m_pColorMapTable + count, grown);
        delete[] m_pColorMapTable;
        m_pColorMapTable = grown;
        m_ColorMapRows = count * 2;
        m_pColorMapTable[count] = EFFECT_COLORMAP_ROW {gradient, alpha};
        // The new texture has none of the old texels, so the held rows are sampled again from the
        // curves in the table. The table keeps pointers, which means a curve must outlive its row.
        FillColorMap();
        return count;
    }
    if (!m_pColorMap)
        return row;
    TEXTURE_LOCK locked;
    TEXTURE_BOX box;
    box.Left = 0;
    // Only this row is locked, so the locked data starts at its first texel and no pitch is
    // needed.
    box.Top = static_cast<uint32>(row);
    box.Right = static_cast<uint32>(m_ColorMapWidth);
    box.Bottom = static_cast<uint32>(row + 1);
    if (m_pColorMap->Lock(0, 0, locked, &box) != 1 || !locked.Data)
        return row;
    m_pColorMapTable[row] = EFFECT_COLORMAP_ROW {gradient, alpha};
    WriteRow(m_pColorMapTable[row], static_cast<uint32*>(locked.Data));
    m_pColorMap->Unlock(0, 0);
    return row;
}

// Clearing the entry makes the row free for the next search; its texels stay until a new holder
// writes over them. A row of -1 or one out of range is ignored.
void CEffectManager::FreeColorMapRow(int32 row)
{
    if (m_pColorMapTable && row >= 0 && row < m_ColorMapRows)
        m_pColorMapTable[row] = EFFECT_COLORMAP_ROW {};
}
