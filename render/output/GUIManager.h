#pragma once
// The GUI manager (manager 31): everything two-dimensional of a frame, in
// screen pixels, drawn after the scene. While commands run it only records
// draw items (batches of quads, clip rectangles and resets, render objects)
// and a store of screen vertices; PostRender copies the vertices into one
// dynamic vertex buffer, draws the items in recording order through the GUI
// effect and forgets them. Fonts, videos and the minimap outlive the frame.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Direct3D.h"
#include "render/device/Manager.h"
#include "render/output/VideoTexture.h"
#include "render/resources/Texture.h"

#include <memory>
#include <vector>

class CBufferManager;
class CGUIFont;
class CGUILine;
class CIndexBuffer;
class CMiniMap;
class CRenderTarget;
class CShader;
class CShaderManager;
class CTextureManager;
class CVertexBuffer;
struct SFontDescription;

// A vertex of the store: screen pixels and depth, A8R8G8B8 colour, two
// texture coordinate pairs.
struct SGUIScreenVertex
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    uint32 Colour = 0;
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 0.0f;
    float V1 = 0.0f;
};
static_assert(sizeof(SGUIScreenVertex) == 32, "the screen vertex is 32 bytes");

// A vertex of the buffer, the input "p4c1t2t2" of the GUI effect: w is 1.
struct SGUIBufferVertex
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 1.0f;
    uint32 Colour = 0;
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 0.0f;
    float V1 = 0.0f;
};
static_assert(sizeof(SGUIBufferVertex) == 36, "the buffer vertex is 36 bytes");

// Something the GUI draws itself within the item order (lines, the minimap).
class CGUIRenderObject
{
public:
    virtual ~CGUIRenderObject() = default;
    virtual void Render() {}
};

enum EGUIItemKind : int32
{
    GUIITEM_BATCH = 0,
    GUIITEM_TEXT = 1,
    GUIITEM_CLIPRECT = 2,
    GUIITEM_CLIPRESET = 3,
    GUIITEM_RENDEROBJECT = 4,
};

struct _GUIOBJECT
{
    int32 Kind = GUIITEM_BATCH;
    void* Payload = nullptr;
};

struct _GUITYPE_ICON
{
    // Store indices of the first vertex not yet in the buffer and one past the last.
    uint32 Start = 0;
    uint32 End = 0;
    CShader* Shader = nullptr;
    int32 Mode = 0;
    CRenderTarget* TextureA = nullptr;
    CTexture* TextureB = nullptr;
    CTexture* TextureC = nullptr;
    uint32 Colour = 0;
    uint32 BufferFirstVertex = 0;
    uint32 BufferVertexCount = 0;
};

// No operation makes text items; drawing skips them.
struct _GUITYPE_TEXT
{
};

struct _GUITYPE_CLIPRECT
{
    int32 Left = 0;
    int32 Top = 0;
    int32 Right = 0;
    int32 Bottom = 0;
};

class CGUIManager : public CManager
{
public:
    static constexpr uint32 kBufferVertices = 4000;
    static constexpr uint32 kStoreVertices = 4000;
    static constexpr uint32 kStoreGrowth = 400;
    static constexpr uint32 kQuadsPerFill = kBufferVertices / 4;
    static constexpr int32 kModeUntextured = 2;
    static constexpr int32 kModeFrameBlur = 10;

    CGUIManager();
    // Releases, then the pools go.
    ~CGUIManager() override;

    const CFreeingObjectPool<CGUIFont>& GetFontPool() const { return *m_FontPool; }
    const std::vector<CGUIFont*>& GetFonts() const { return m_Fonts; }
    const CFreeingObjectPool<CGUILine>& GetLinePool() const { return *m_LinePool; }

    // The engine's device and managers, the two buffers (0 when either can
    // not be made), the two GUI effects, the minimap and the two shared
    // constants; 1.
    int32 Init() override;
    // Fonts released, buffers destroyed, the recording and the minimap gone; 1.
    int32 Release() override;
    void OnDeviceReset() override;
    // Draws the frame's items, then forgets them.
    void PostRender() override;
    // Counts GUI frames; fonts that evict pages hear of every one.
    void BeginFrame() override;

    // The following vertices go into a batch of exactly these parameters:
    // the open one when it has them, an empty last one reused, else a new
    // one. A null shader is the icon shader.
    void BeginBatch(CRenderTarget* textureA, CTexture* textureB, CTexture* textureC, CShader* shader, int32 mode,
                    uint32 colour);
    void AddScreenVertex(const SGUIScreenVertex& vertex);
    // The frame's items drawn through the vertex buffer.
    void Flush();
    // Every item back to its pool, the recording state reset.
    void EndFrame();

    // The commands of the 2D output.
    // A glyph-page font of the description, taken from the font pool (which
    // makes 128 at a time); null, the object given back, when it can not be made.
    virtual CGUIFont* CreateFont(const SFontDescription& description);
    // Releases the font and gives it back to the pool.
    virtual void ReleaseFont(CGUIFont* font);
    // 10 selects the frame blur (0 while post effects are off).
    virtual void SetMode(int32 technique);
    virtual void SetColor(uint32 colour);
    virtual void SetTexture(CTexture* texture);
    virtual void SetTextureWithPrevious(CTexture* texture);
    virtual void SetRenderTarget(CRenderTarget* target);
    virtual void SetRenderTargetAndTexture(CRenderTarget* target, CTexture* texture);
    // Four screen vertices of 32 bytes.
    virtual void AddQuad(const uint8* vertices);
    virtual void DrawText(CGUIFont* font, const WCHAR* text, float x, float y, uint32 colour)
    {
        DrawTextScaled(font, text, x, y, colour, 1.0f, 1.0f);
    }
    virtual void DrawTextScaled(CGUIFont* font, const WCHAR* text, float x, float y, uint32 colour, float scaleX,
                                float scaleY);
    // Lines of 32 bytes each into a line of the line pool, drawn in the item
    // order; a non-zero mode adds the lines onto the picture and non-zero
    // options take the texture's second technique.
    virtual void DrawLines(int32 count, const uint8* lines, CTexture* texture, int32 mode, int32 options);
    // Left, top, right, bottom as four int32.
    virtual void SetClipRect(const uint8* rectangle);
    virtual void ResetClipRect();
    // The minimap's parameters in the command's order.
    virtual void DrawMiniMap(float top, float left, float width, float height, uint8 a, float b, uint8 c, uint8 d,
                             const uint8* e);
    virtual CVideoTexture* CreateVideo(const char* file, int32 flags, float volume);
    // Closes the video and gives it back to the video pool.
    virtual void ReleaseVideo(CVideoTexture* video);
    // False once the video has ended.
    virtual bool DrawVideo(CVideoTexture* video, const float rectangle[4], const float uv0[2], const float uv1[2],
                           uint32 colour);

    // Null while the GUI has no minimap.
    CMiniMap* GetMiniMap() const { return m_pMiniMap.get(); }
    void SetMiniMap(std::unique_ptr<CMiniMap> miniMap);

    CShader* GetIconShader() const { return m_pIconShader; }
    CShader* GetLineShader() const { return m_pLineShader; }
    int32 GetMode() const { return m_Mode; }
    uint32 GetColour() const { return m_Colour; }
    int32 GetFrameCounter() const { return m_FrameCounter; }
    const std::vector<_GUIOBJECT*>& GetDrawList() const { return m_DrawList; }
    uint32 GetStoreCount() const { return m_StoreCount; }
    const SGUIScreenVertex& GetStoreVertex(uint32 index) const { return m_Vertices[index]; }
    size_t GetStoreCapacity() const { return m_Vertices.size(); }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    // The draw calls of the last Flush.
    uint32 GetLastDrawCalls() const { return m_LastDrawCalls; }

protected:
    std::unique_ptr<CMiniMap> m_pMiniMap;

private:
    // The open batch ends at the store count.
    void CloseBatch();
    void AppendItem(int32 kind, void* payload);
    void DrawItems(size_t first, size_t last);
    void DrawItem(const _GUIOBJECT& item);
    void DrawBatch(const _GUITYPE_ICON& batch);
    void SetClip(const _GUITYPE_CLIPRECT& rectangle);
    void BindBuffers();
    // The post effects' frame-blur target as a texture; null without one.
    CTexture* GetFrameBlurTexture();
    // Sets a vector constant only when it exists and its value differs.
    void SetVectorIfChanged(int32 index, const float value[4]);

    int32 m_Mode = 0;
    CShader* m_pIconShader = nullptr;
    CShader* m_pLineShader = nullptr;
    uint32 m_Colour = 0;
    int32 m_HighlightColourIndex = -1;
    int32 m_TextureSizeIndex = -1;
    int32 m_FrameCounter = 0;
    CTexture* m_pTextureB = nullptr;
    CTexture* m_pTextureC = nullptr;
    CRenderTarget* m_pTextureA = nullptr;
    bool m_FrameBlur = false;
    uint32 m_StoreCount = 0;
    uint32 m_BufferCount = 0;
    std::vector<_GUIOBJECT*> m_DrawList;
    std::vector<SGUIScreenVertex> m_Vertices;
    _GUITYPE_ICON* m_pCurrentBatch = nullptr;
    Viewport m_ClipViewport;
    Viewport m_SavedViewport;
    // An inverted or empty clip rectangle: nothing draws until the next clip item.
    bool m_ClipEmpty = false;
    CFreeingObjectPool<_GUIOBJECT> m_ObjectPool {128};
    CFreeingObjectPool<_GUITYPE_ICON> m_IconPool {128};
    CFreeingObjectPool<_GUITYPE_TEXT> m_TextPool {128};
    CFreeingObjectPool<_GUITYPE_CLIPRECT> m_ClipPool {128};
    std::vector<CGUIFont*> m_Fonts;
    std::unique_ptr<CFreeingObjectPool<CGUILine>> m_LinePool;
    std::vector<CGUILine*> m_Lines;
    CFreeingObjectPool<CVideoTexture> m_VideoPool {16};
    // Destroyed with the manager, so before the device its fonts' pages use.
    std::unique_ptr<CFreeingObjectPool<CGUIFont>> m_FontPool;
    std::vector<CVideoTexture*> m_Videos;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    CDirect3D* m_pDevice = nullptr;
    CBufferManager* m_pBufferManager = nullptr;
    CShaderManager* m_pShaderManager = nullptr;
    CTextureManager* m_pTextureManager = nullptr;
    CRenderTargetAsTexture m_TargetTextureA;
    CRenderTargetAsTexture m_FrameBlurTexture;
    uint32 m_LastDrawCalls = 0;
};
