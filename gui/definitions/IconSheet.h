#pragma once
// An icon sheet: one texture cut into a grid of equal cells, each cell one
// icon. The GFX manager makes the sheets of the icon file map and those the
// text engine asks for; backgrounds, the icon manager and texts draw cells.
//
// A cell is drawn at natural size, stretched or tiled, mirrored, repeated,
// clipped, with a second texture layer, or as a pie slice (angles 0 up,
// clockwise on screen) through the renderer's quads. With the GUI core's
// half-texel switch on, the coordinates move by half a texel.

#include "gui/definitions/GFXContainer.h"
#include "gui/definitions/GUIRenderer.h"

#include <string>

class CAlphaBitMask;

// A cell's texture and its corners' (u, v): top-left, bottom-left, top-right, bottom-right.
struct CIconCellUV
{
    uint32 m_Texture = 0;
    float m_UV[8] = {};
};

class C3DIconContainer : public CGFXContainer
{
public:
    C3DIconContainer() : CGFXContainer(kKindIcons) {}
    ~C3DIconContainer() override;

    // The folder of localised textures for every sheet ("data/loca/eng" at
    // start); "\" becomes "/", trailing "/", blanks and tabs go.
    static void SetLocalisationFolder(const char* folder);
    static const std::string& GetLocalisationFolder();
    // A sub-folder beside each sheet tried first (empty: none), cleaned the same way.
    static void SetLanguageSubfolder(const char* folder);

    bool Init(const char* fileName, int32 cellWidth, int32 cellHeight, bool load, bool preload);
    // Loads the texture and its mask once; always true.
    bool Load();
    bool IsLoaded() const { return m_Texture != 0; }
    void Unload() override;

    int32 GetIconWidth() const { return m_CellWidth; }
    int32 GetIconHeight() const { return m_CellHeight; }
    int32 GetIconCount() const { return m_CellCount; }
    int32 GetIconsPerRow() const { return m_Columns; }
    int32 GetIconId() const { return m_IconId; }
    void SetIconId(int32 id) { m_IconId = id; }
    const std::string& GetPath() const { return m_Path; }
    uint32 GetTexture() const { return m_Texture; }
    bool IsPreload() const { return m_Preload; }
    const CAlphaBitMask* GetAlphaMask() const { return m_Mask; }
    // The mask the hit test asks (the manager's shared one once loaded); not owned.
    void SetAlphaMask(CAlphaBitMask* mask) { m_Mask = mask; }

    bool GetCellUV(int32 cell, CIconCellUV& out);
    // Draws a cell. The rectangle is in GUI units, the clip rectangle in
    // screen pixels; mode 0 natural size, 1 stretched, 2 tiled.
    void DrawCell(const SGUIRectF& rect, const SGUIRectF& clip, int32 cell, uint32 colour, int32 mode, int32 alpha,
                  const SGUIPointF& scale, const SGUIPointF& origin, bool flipVertical, bool flipHorizontal,
                  int32 repeatX, int32 repeatY, int32 blendMode, const void* renderContext = nullptr,
                  const CIconCellUV* overlay = nullptr);
    // 255 where the cell's pixel (x, y) is opaque or the sheet has no mask, 0
    // elsewhere and for a cell outside the sheet.
    int32 HitTest(int32 cell, int32 x, int32 y);

protected:
    void DrawSectorIcon(const SGUIRectF& rect, int32 icon, uint32 colour, int32 variant) override;

private:
    bool ComputeGrid();

    uint32 m_Texture = 0;
    int32 m_CellWidth = 0;
    int32 m_CellHeight = 0;
    int32 m_CellCount = 0;
    int32 m_IconId = -1;
    std::string m_Path;
    bool m_LoadEnabled = false;
    bool m_Preload = false;
    int32 m_Columns = 0;
    int32 m_TextureWidth = 0;
    int32 m_TextureHeight = 0;
    float m_CellU = 0.0f;
    float m_CellV = 0.0f;
    bool m_GridReady = false;
    CAlphaBitMask* m_Mask = nullptr;
    bool m_MaskFromManager = false;
};
