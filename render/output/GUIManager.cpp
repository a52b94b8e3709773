/*
 * Collects a frame's GUI drawing as an ordered list of items and plays it back in one go. The
 * setters open batches, AddQuad and the fonts' text fill a vertex store, and a batch is just a
 * range of that store plus its textures, shader, mode and colour. Clip changes, lines and the mini
 * map become items of their own between the batches, which keeps the drawing order. Flush copies
 * the ranges into one dynamic vertex buffer and draws the items; EndFrame then gives every payload
 * back to its pool and resets the state. PostRender runs the two in that order, since Flush still
 * reads the payloads.
 */
#include "render/output/GUIManager.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/effects/PostEffectManager.h"
#include "render/output/GUIFont.h"
#include "render/output/GUILine.h"
#include "render/overlays/MiniMap.h"
#include "render/output/VideoTexture.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kIconShader = "data/system/shaders/fx/gui_icon_p4c1t2t2.fx";
constexpr const char* kLineShader = "data/system/shaders/fx/gui_line.fx";
constexpr int32 kTexture1 = kConstantTexture0 + 1;
constexpr int32 kTexture2 = kConstantTexture0 + 2;
// Each quad takes four vertices and six indices.
constexpr uint32 kIndexCount = CGUIManager::kBufferVertices / 4 * 6;

// The width and height of a texture as 1/width, 1/height.
void InverseSize(int32 width, int32 height, float& x, float& y)
{
    // An unknown size gives 1 and so avoids a division by zero; a 256 x 128 texture gives
    // 0.00390625 and 0.0078125.
    x = width > 0 ? 1.0f / static_cast<float>(width) : 1.0f;
    y = height > 0 ? 1.0f / static_cast<float>(height) : 1.0f;
}
} // namespace

CGUIManager::CGUIManager()
    : m_LinePool(std::make_unique<CFreeingObjectPool<CGUILine>>(128)),
      m_FontPool(std::make_unique<CFreeingObjectPool<CGUIFont>>(128))
{
    // The vector's size is only the room available; m_StoreCount says how many vertices are in
    // use.
    m_Vertices.resize(kStoreVertices);
}

CGUIManager::~CGUIManager()
{
    CGUIManager::Release();
}

// Only the engine, the buffer manager and the two buffers are required. Without the shader manager
// or a working mini map the call still returns 1, and DrawMiniMap then does nothing while no mini
// map is set.
int32 CGUIManager::Init()
{
    if (!engine)
        return 0;
    m_pDevice = engine->m_pDevice;
    m_pBufferManager = dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER));
    m_pShaderManager = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
    m_pTextureManager = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE));
    if (!m_pBufferManager)
        return 0;

    BUFFER_DESC vertices;
    vertices.Size = static_cast<int32>(kBufferVertices * sizeof(SGUIBufferVertex));
    vertices.ElementSize = static_cast<int32>(sizeof(SGUIBufferVertex));
    vertices.Flags = kBufferDynamic;
    m_pVertexBuffer = m_pBufferManager->CreateVertexBuffer(vertices, nullptr);
    std::vector<uint16> pattern(kIndexCount);
    // The index pattern never changes, so it is written once for the whole buffer. Quad 1 gets 4,
    // 6, 5, 5, 6, 7: two triangles sharing the edge between its second and third vertex. The
    // indices are 16 bits wide, which limits kBufferVertices to 65536.
    for (uint32 quad = 0; quad < kBufferVertices / 4; ++quad) {
        const auto v = static_cast<uint16>(quad * 4);
        const uint16 six[6] = {v, static_cast<uint16>(v + 2), static_cast<uint16>(v + 1),
                               static_cast<uint16>(v + 1), static_cast<uint16>(v + 2), static_cast<uint16>(v + 3)};
        std::memcpy(&pattern[quad * 6], six, sizeof(six));
    }
    BUFFER_DESC indices;
    indices.Size = static_cast<int32>(kIndexCount * sizeof(uint16));
    indices.ElementSize = 2;
    indices.Flags = 2;
    m_pIndexBuffer = m_pBufferManager->CreateIndexBuffer(indices, pattern.data());
    if (!m_pVertexBuffer || !m_pIndexBuffer)
        return 0;

    if (m_pShaderManager) {
        m_pIconShader = m_pShaderManager->LoadShader(kIconShader, nullptr, true);
        m_pLineShader = m_pShaderManager->LoadShader(kLineShader, nullptr, true);
    }
    // A mini map handed in earlier through SetMiniMap is kept.
    if (!m_pMiniMap) {
        auto miniMap = std::make_unique<CMiniMap>();
        if (miniMap->Init(engine) == 1)
            m_pMiniMap = std::move(miniMap);
    }
    // DrawBatch sets both constants through these indices, so they must be registered before the
    // first Flush.
    if (CConstantsCache* constants = m_pDevice ? m_pDevice->GetConstantsCache() : nullptr) {
        m_HighlightColourIndex = constants->RegisterConstant("cHighlightColor", CT_VECTOR, 1);
        m_TextureSizeIndex = constants->RegisterConstant("cGUITextureSize", CT_VECTOR, 1);
    }
    return 1;
}

// Frees fonts and videos before their pools take them back, then lets EndFrame empty the draw list
// while the mini map that its items may point to still exists. The lists are cleared and the
// buffer pointers nulled, so a later Flush returns at once.
int32 CGUIManager::Release()
{
    for (CGUIFont* font : m_Fonts) {
        font->Free();
        m_FontPool->Free(font);
    }
    m_Fonts.clear();
    for (CVideoTexture* video : m_Videos) {
        video->Close();
        m_VideoPool.Free(video);
    }
    m_Videos.clear();
    if (m_pBufferManager) {
        m_pBufferManager->DestroyVertexBuffer(m_pVertexBuffer);
        m_pBufferManager->DestroyIndexBuffer(m_pIndexBuffer);
    }
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    EndFrame();
    m_pMiniMap.reset();
    return 1;
}

void CGUIManager::OnDeviceReset()
{
    for (CVideoTexture* video : m_Videos) {
        // A video whose frame counter is still zero is left alone.
        if (video->m_FrameCounter != 0)
            video->RefreshFrame();
    }
}

void CGUIManager::BeginFrame()
{
    // The counter goes up before the eviction, so the fonts measure the age of their pages against
    // the frame now starting.
    ++m_FrameCounter;
    for (CGUIFont* font : m_Fonts)
        if (font->EvictsPages())
            font->EvictPages(static_cast<uint32>(m_FrameCounter));
}

void CGUIManager::PostRender()
{
    Flush();
    EndFrame();
}

// Fixes the end of the current batch at the store's present count. It may be called repeatedly, as
// each call only moves the end to the newest vertex.
void CGUIManager::CloseBatch()
{
    if (m_pCurrentBatch)
        m_pCurrentBatch->End = m_StoreCount;
}

// Appending an item does not end the current batch. A clip or object item acts only on quads whose
// batch was opened behind it, so BeginBatch has to run before such quads are added.
void CGUIManager::AppendItem(int32 kind, void* payload)
{
    _GUIOBJECT* item = m_ObjectPool.Allocate();
    item->Kind = kind;
    item->Payload = payload;
    m_DrawList.push_back(item);
}

// Makes the given state current with as few batches as possible: an equal batch at the end of the
// list is continued, an empty one there is rewritten, and otherwise a new one is appended.
// Changing texture, mode and colour before the next quad thus costs one batch, not three. Only the
// last item is considered, because reusing an older batch would break the drawing order.
void CGUIManager::BeginBatch(CRenderTarget* textureA, CTexture* textureB, CTexture* textureC, CShader* shader,
                             int32 mode, uint32 colour)
{
    if (!shader)
        shader = m_pIconShader;
    _GUITYPE_ICON* batch = nullptr;
    if (!m_DrawList.empty()) {
        // The end must be up to date before the emptiness test below; otherwise a batch that has
        // received quads would still look empty and be overwritten.
        CloseBatch();
        const _GUIOBJECT* last = m_DrawList.back();
        if (last->Kind == GUIITEM_BATCH) {
            auto* open = static_cast<_GUITYPE_ICON*>(last->Payload);
            if (open->TextureA == textureA && open->TextureB == textureB && open->TextureC == textureC &&
                open->Shader == shader && open->Mode == mode && open->Colour == colour)
                return;
            if (open->End == open->Start)
                batch = open;
        }
    }
    if (!batch) {
        batch = m_IconPool.Allocate();
        AppendItem(GUIITEM_BATCH, batch);
    }
    batch->Start = batch->End = m_StoreCount;
    batch->TextureA = textureA;
    batch->TextureB = textureB;
    batch->TextureC = textureC;
    batch->Shader = shader;
    batch->Mode = mode;
    batch->Colour = colour;
    batch->BufferFirstVertex = 0;
    batch->BufferVertexCount = 0;
    // The textures are remembered so that SetMode and SetColor can open a batch that differs only
    // in their own value.
    m_pTextureA = textureA;
    m_pTextureB = textureB;
    m_pTextureC = textureC;
    m_pCurrentBatch = batch;
}

void CGUIManager::AddScreenVertex(const SGUIScreenVertex& vertex)
{
    // Batches refer to the store by index, not by pointer, so they stay valid when the vector
    // moves as it grows.
    if (m_StoreCount >= m_Vertices.size())
        m_Vertices.resize(m_Vertices.size() + kStoreGrowth);
    m_Vertices[m_StoreCount++] = vertex;
}

CGUIFont* CGUIManager::CreateFont(const SFontDescription& description)
{
    CGUIFont* font = m_FontPool->Allocate();
    if (font->Create(this, description) != 1) {
        // A failed Create may already have made a device context, so the font is emptied before
        // the pool gets it back.
        font->Free();
        m_FontPool->Free(font);
        return nullptr;
    }
    m_Fonts.push_back(font);
    return font;
}

void CGUIManager::ReleaseFont(CGUIFont* font)
{
    // A font that is not in the live list, such as one already released, is ignored, so it can not
    // enter the pool twice. The last entry fills the gap, which means the list keeps no fixed
    // order.
    auto live = std::find(m_Fonts.begin(), m_Fonts.end(), font);
    if (live == m_Fonts.end())
        return;
    *live = m_Fonts.back();
    m_Fonts.pop_back();
    font->Free();
    m_FontPool->Free(font);
}

// The frame blur mode falls back to 0 when the post effects are missing or switched off. Otherwise
// the first request of a frame starts the sequence, and m_FrameBlur keeps later ones from starting
// it again until EndFrame has stopped it.
void CGUIManager::SetMode(int32 technique)
{
    m_Mode = technique;
    if (m_Mode == kModeFrameBlur) {
        auto* postEffects = engine ? dynamic_cast<CPostEffectManager*>(engine->GetManager(MANAGER_POSTEFFECT)) : nullptr;
        if (!postEffects || postEffects->AreEffectsOff()) {
            m_Mode = 0;
        } else if (!m_FrameBlur) {
            postEffects->StartSequence("SEQ_FRAME_BLUR");
            m_FrameBlur = true;
        }
    }
    BeginBatch(m_pTextureA, m_pTextureB, m_pTextureC, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::SetColor(uint32 colour)
{
    m_Colour = colour;
    BeginBatch(m_pTextureA, m_pTextureB, m_pTextureC, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::SetTexture(CTexture* texture)
{
    BeginBatch(nullptr, texture, nullptr, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::SetTextureWithPrevious(CTexture* texture)
{
    // The texture current until now moves to the second slot. It is passed by value, so it is read
    // before BeginBatch replaces m_pTextureB.
    if (texture)
        BeginBatch(nullptr, texture, m_pTextureB, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::SetRenderTarget(CRenderTarget* target)
{
    if (target)
        BeginBatch(target, nullptr, nullptr, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::SetRenderTargetAndTexture(CRenderTarget* target, CTexture* texture)
{
    if (target && texture)
        BeginBatch(target, nullptr, texture, m_pIconShader, m_Mode, m_Colour);
}

void CGUIManager::AddQuad(const uint8* vertices)
{
    if (!vertices)
        return;
    for (int32 i = 0; i < 4; ++i) {
        SGUIScreenVertex vertex;
        // The input is raw bytes of four consecutive records; copying them out makes no demand on
        // their alignment.
        std::memcpy(&vertex, vertices + i * sizeof(SGUIScreenVertex), sizeof(vertex));
        AddScreenVertex(vertex);
    }
}

void CGUIManager::DrawTextScaled(CGUIFont* font, const WCHAR* text, float x, float y, uint32 colour, float scaleX,
                                 float scaleY)
{
    if (font)
        font->DrawTextAt(text, x, y, colour, scaleX, scaleY);
}

void CGUIManager::DrawLines(int32 count, const uint8* lines, CTexture* texture, int32 mode, int32 options)
{
    if (count <= 0 || !lines || !engine)
        return;
    // The line is also kept in m_Lines because EndFrame does not free the payload of a render
    // object item; that list is what brings it back to its pool.
    CGUILine* line = m_LinePool->Allocate();
    m_Lines.push_back(line);
    std::vector<SGUILinePoint> points(static_cast<size_t>(count));
    std::memcpy(points.data(), lines, points.size() * sizeof(SGUILinePoint));
    line->Set(engine, m_pLineShader, count, points.data(), texture, mode != 0, options != 0);
    // The payload is stored as a void pointer and read back as CGUIRenderObject, so it has to be
    // converted to that base class first.
    AppendItem(GUIITEM_RENDEROBJECT, static_cast<CGUIRenderObject*>(line));
}

void CGUIManager::SetClipRect(const uint8* rectangle)
{
    if (!rectangle)
        return;
    _GUITYPE_CLIPRECT* clip = m_ClipPool.Allocate();
    // The 16 bytes hold left, top, right and bottom in that order. The values are checked and
    // clamped only when Flush reaches the item.
    std::memcpy(&clip->Left, rectangle, 4);
    std::memcpy(&clip->Top, rectangle + 4, 4);
    std::memcpy(&clip->Right, rectangle + 8, 4);
    std::memcpy(&clip->Bottom, rectangle + 12, 4);
    AppendItem(GUIITEM_CLIPRECT, clip);
}

void CGUIManager::ResetClipRect()
{
    AppendItem(GUIITEM_CLIPRESET, nullptr);
}

// Writes the settings into the one mini map at once, while the drawing waits for Flush. If it is
// called several times in a frame, the settings of the last call hold for every mini map item.
// Without the last argument the previous view offset stays.
void CGUIManager::DrawMiniMap(float top, float left, float width, float height, uint8 a, float b, uint8 c, uint8 d,
                              const uint8* e)
{
    if (!m_pMiniMap)
        return;
    CMiniMap& miniMap = *m_pMiniMap;
    miniMap.screenTop = top;
    miniMap.screenLeft = left;
    miniMap.screenWidth = width;
    miniMap.screenHeight = height;
    miniMap.rotateWithCamera = a != 0;
    miniMap.rotation = b;
    miniMap.flags = c ? (miniMap.flags | CMiniMap::kDrawOutline) : (miniMap.flags & ~CMiniMap::kDrawOutline);
    miniMap.flags = d ? (miniMap.flags | CMiniMap::kDrawPings) : (miniMap.flags & ~CMiniMap::kDrawPings);
    if (e)
        std::memcpy(miniMap.viewOffset, e, sizeof(miniMap.viewOffset));
    AppendItem(GUIITEM_RENDEROBJECT, static_cast<CGUIRenderObject*>(m_pMiniMap.get()));
}

CVideoTexture* CGUIManager::CreateVideo(const char* file, int32 flags, float volume)
{
    CVideoTexture* video = m_VideoPool.Allocate();
    if (!video->Open(file, engine)) {
        video->Close();
        m_VideoPool.Free(video);
        return nullptr;
    }
    video->m_StopAtEnd = true;
    video->m_Loop = flags != 0 ? 1 : 0;
    video->SetVolume(volume);
    m_Videos.push_back(video);
    return video;
}

void CGUIManager::ReleaseVideo(CVideoTexture* video)
{
    auto live = std::find(m_Videos.begin(), m_Videos.end(), video);
    if (live == m_Videos.end())
        return;
    // The live list keeps its order except for the last one moved here.
    *live = m_Videos.back();
    m_Videos.pop_back();
    video->Close();
    m_VideoPool.Free(video);
}

// Advances the video by one step and draws it unless the state is 0. The result is false only once
// the video has ended, so a null video counts as still running.
bool CGUIManager::DrawVideo(CVideoTexture* video, const float rectangle[4], const float uv0[2], const float uv1[2],
                            uint32 colour)
{
    if (!video)
        return true;
    const int32 state = video->Advance();
    if (state != 0)
        video->Draw(this, rectangle, uv0, uv1, colour);
    return state != CVideoTexture::kStateEnded;
}

// Draw items hold a bare pointer to the mini map, so it must not be replaced while the list still
// contains one for it.
void CGUIManager::SetMiniMap(std::unique_ptr<CMiniMap> miniMap)
{
    m_pMiniMap = std::move(miniMap);
}

void CGUIManager::BindBuffers()
{
    m_pVertexBuffer->Bind(0);
    m_pIndexBuffer->Bind();
}

// Copies the batches into the vertex buffer and draws all items in order. When the buffer is full,
// everything up to and including the current batch is drawn, and filling restarts at the buffer's
// beginning. Start moves along with the copying, so a batch is used up by this call and a second
// Flush would not draw its quads again.
void CGUIManager::Flush()
{
    m_LastDrawCalls = 0;
    if (!m_pVertexBuffer || !m_pIndexBuffer || m_DrawList.empty() || !m_pDevice)
        return;
    // This viewport is what clip rectangles are cut against and what a clip reset restores.
    m_pDevice->GetViewport(m_SavedViewport);
    m_ClipEmpty = false;
    m_BufferCount = 0;
    BindBuffers();
    auto* out = static_cast<SGUIBufferVertex*>(m_pVertexBuffer->Lock(0, 0));
    if (!out)
        return;
    CloseBatch();
    size_t firstUndrawn = 0;
    for (size_t i = 0; i < m_DrawList.size(); ++i) {
        if (m_DrawList[i]->Kind != GUIITEM_BATCH)
            continue;
        auto* batch = static_cast<_GUITYPE_ICON*>(m_DrawList[i]->Payload);
        batch->BufferFirstVertex = m_BufferCount;
        // Whole quads only: a partial one at the end is dropped.
        while (batch->Start + 4 <= batch->End) {
            // The test runs before each quad and the count grows by four, so kBufferVertices has
            // to be a multiple of four for the last quad to fit.
            if (m_BufferCount >= kBufferVertices) {
                m_pVertexBuffer->Unlock();
                batch->BufferVertexCount = m_BufferCount - batch->BufferFirstVertex;
                // The current batch is included because part of its quads may already be in the
                // buffer. If none are, its count is 0 and DrawBatch skips it.
                DrawItems(firstUndrawn, i + 1);
                out = static_cast<SGUIBufferVertex*>(m_pVertexBuffer->Lock(0, 0));
                if (!out)
                    return;
                m_BufferCount = 0;
                batch->BufferFirstVertex = 0;
                // The rest of this batch still has to be drawn, so the next round begins with it
                // again. Clip items before it are not repeated; their effect lasts in the viewport
                // and in m_ClipEmpty.
                firstUndrawn = i;
            }
            for (uint32 k = 0; k < 4; ++k) {
                const SGUIScreenVertex& from = m_Vertices[batch->Start + k];
                SGUIBufferVertex& to = out[m_BufferCount + k];
                to.X = from.X;
                to.Y = from.Y;
                to.Z = from.Z;
                to.W = 1.0f;
                to.Colour = from.Colour;
                to.U0 = from.U0;
                to.V0 = from.V0;
                to.U1 = from.U1;
                to.V1 = from.V1;
            }
            batch->Start += 4;
            m_BufferCount += 4;
        }
        batch->BufferVertexCount = m_BufferCount - batch->BufferFirstVertex;
    }
    m_pVertexBuffer->Unlock();
    DrawItems(firstUndrawn, m_DrawList.size());
}

void CGUIManager::DrawItems(size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i)
        DrawItem(*m_DrawList[i]);
}

// While the clip is empty, batches and render objects are skipped until another clip rectangle or
// a reset arrives.
void CGUIManager::DrawItem(const _GUIOBJECT& item)
{
    switch (item.Kind) {
    case GUIITEM_BATCH:
        if (!m_ClipEmpty)
            DrawBatch(*static_cast<const _GUITYPE_ICON*>(item.Payload));
        break;
    case GUIITEM_CLIPRECT:
        SetClip(*static_cast<const _GUITYPE_CLIPRECT*>(item.Payload));
        break;
    case GUIITEM_CLIPRESET:
        m_ClipEmpty = false;
        m_pDevice->SetViewport(m_SavedViewport);
        break;
    case GUIITEM_RENDEROBJECT:
        if (!m_ClipEmpty) {
            static_cast<CGUIRenderObject*>(item.Payload)->Render();
            // A render object may bind buffers of its own, so the GUI's are bound again for the
            // batches that follow.
            BindBuffers();
        }
        break;
    default:
        break;
    }
}

void CGUIManager::SetClip(const _GUITYPE_CLIPRECT& rectangle)
{
    // A rectangle with right <= left or bottom <= top would wrap to a size
    // near 2^32 as unsigned values: it clips everything away instead.
    if (rectangle.Right <= rectangle.Left || rectangle.Bottom <= rectangle.Top) {
        m_ClipEmpty = true;
        return;
    }
    m_ClipEmpty = false;
    const uint32 width = m_SavedViewport.Width;
    const uint32 height = m_SavedViewport.Height;
    const auto left = static_cast<uint32>(rectangle.Left);
    const auto top = static_cast<uint32>(rectangle.Top);
    Viewport& clip = m_ClipViewport;
    // The start is held to the last pixel inside the viewport, so the subtractions below can not
    // wrap.
    clip.X = std::min(left, width > 0 ? width - 1 : 0u);
    clip.Y = std::min(top, height > 0 ? height - 1 : 0u);
    clip.Width = static_cast<uint32>(rectangle.Right) - left;
    clip.Height = static_cast<uint32>(rectangle.Bottom) - top;
    // The sum is formed in 64 bits so that it can not overflow. In a viewport 800 wide, left 700
    // and right 900 give a width of 200, which is cut to 100.
    if (static_cast<uint64>(clip.X) + clip.Width > width)
        clip.Width = width - clip.X;
    if (static_cast<uint64>(clip.Y) + clip.Height > height)
        clip.Height = height - clip.Y;
    clip.MinZ = m_SavedViewport.MinZ;
    clip.MaxZ = m_SavedViewport.MaxZ;
    m_pDevice->SetViewport(clip);
}

CTexture* CGUIManager::GetFrameBlurTexture()
{
    auto* postEffects = engine ? dynamic_cast<CPostEffectManager*>(engine->GetManager(MANAGER_POSTEFFECT)) : nullptr;
    // The target is looked up on every call and wrapped in a member, so the returned address stays
    // valid after the call.
    m_FrameBlurTexture.m_pTarget = postEffects ? postEffects->FindRenderTarget("RT_FRAME_BLUR") : nullptr;
    return m_FrameBlurTexture.m_pTarget ? &m_FrameBlurTexture : nullptr;
}

void CGUIManager::SetVectorIfChanged(int32 index, const float value[4])
{
    CConstantsCache* constants = m_pDevice->GetConstantsCache();
    CConstant* constant = constants ? constants->GetConstant(index) : nullptr;
    if (!constant || constant->m_Type != CT_VECTOR)
        return;
    // The bytes are compared and the constant is set only when they differ, so batches sharing
    // colour and texture size do not set it again.
    const float* present = constant->GetFloats();
    if (!present || std::memcmp(present, value, 4 * sizeof(float)) != 0)
        constants->SetVectors(index, value, 1, false);
}

// Binds the batch's textures, sets its two constants and draws its range once per pass, with the
// mode as the technique number. A render target takes the first slot in place of TextureB. The
// size constant holds the inverse size of the first texture in x and y and of the second in z and
// w, each staying 1 without a texture.
void CGUIManager::DrawBatch(const _GUITYPE_ICON& batch)
{
    if (!batch.Shader || batch.BufferVertexCount == 0)
        return;
    CConstantsCache* constants = m_pDevice->GetConstantsCache();
    float size[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (batch.Mode != kModeUntextured && constants) {
        if (batch.TextureA) {
            m_TargetTextureA.m_pTarget = batch.TextureA;
            constants->SetTexture(kConstantTexture0, &m_TargetTextureA);
            InverseSize(batch.TextureA->GetDesc().Width, batch.TextureA->GetDesc().Height, size[0], size[1]);
        } else {
            constants->SetTexture(kConstantTexture0, batch.TextureB);
            if (batch.Mode == kModeFrameBlur)
                constants->SetTexture(kTexture2, GetFrameBlurTexture());
            if (batch.TextureB)
                InverseSize(batch.TextureB->Current.Width, batch.TextureB->Current.Height, size[0], size[1]);
        }
        constants->SetTexture(kTexture1, batch.TextureC);
        if (batch.TextureC)
            InverseSize(batch.TextureC->Current.Width, batch.TextureC->Current.Height, size[2], size[3]);
    }
    // The colour word has alpha in its top byte, then red, green and blue: 0x80FF4000 gives 1.0,
    // 0.251, 0.0, 0.502.
    const float highlight[4] = {static_cast<float>((batch.Colour >> 16) & 0xFFu) / 255.0f,
                                static_cast<float>((batch.Colour >> 8) & 0xFFu) / 255.0f,
                                static_cast<float>(batch.Colour & 0xFFu) / 255.0f,
                                static_cast<float>((batch.Colour >> 24) & 0xFFu) / 255.0f};
    SetVectorIfChanged(m_HighlightColourIndex, highlight);
    SetVectorIfChanged(m_TextureSizeIndex, size);
    const int32 passes = batch.Shader->BeginTechnique(batch.Mode);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (batch.Shader->BeginPass(pass, 1) != 1)
            continue;
        // The batch's first vertex is passed as the base vertex, so every batch uses the index
        // pattern from its start. Twelve vertices make 18 indices.
        m_pDevice->DrawIndexed(PT_TRIANGLELIST, batch.BufferVertexCount / 4 * 6, 0, batch.BufferVertexCount,
                               static_cast<int32>(batch.BufferFirstVertex), 0, 0);
        ++m_LastDrawCalls;
        batch.Shader->EndPass();
    }
    batch.Shader->EndTechnique();
}

// Gives back everything the frame collected, drawn or not, and clears the drawing state, so each
// frame has to set its own mode, colour and textures.
void CGUIManager::EndFrame()
{
    for (_GUIOBJECT* item : m_DrawList) {
        switch (item->Kind) {
        case GUIITEM_BATCH:
            m_IconPool.Free(static_cast<_GUITYPE_ICON*>(item->Payload));
            break;
        case GUIITEM_TEXT:
            m_TextPool.Free(static_cast<_GUITYPE_TEXT*>(item->Payload));
            break;
        case GUIITEM_CLIPRECT:
            m_ClipPool.Free(static_cast<_GUITYPE_CLIPRECT*>(item->Payload));
            break;
        // Render objects are not freed here: the lines follow below through m_Lines, and the mini
        // map belongs to the manager.
        default:
            break;
        }
        item->Payload = nullptr;
        m_ObjectPool.Free(item);
    }
    m_DrawList.clear();
    for (CGUILine* line : m_Lines) {
        // The line is cleared before it goes back, so a reused one holds no old engine, style or
        // texture pointers.
        line->Clear();
        m_LinePool->Free(line);
    }
    m_Lines.clear();
    // The store keeps its size; only the count says what it holds.
    m_Mode = 0;
    m_Colour = 0;
    m_pTextureA = nullptr;
    m_pTextureB = nullptr;
    m_pTextureC = nullptr;
    m_StoreCount = 0;
    m_BufferCount = 0;
    m_pCurrentBatch = nullptr;
    // Stops the sequence that SetMode started, and the cleared flag lets the next frame start it
    // again.
    if (m_FrameBlur) {
        auto* postEffects =
            engine ? dynamic_cast<CPostEffectManager*>(engine->GetManager(MANAGER_POSTEFFECT)) : nullptr;
        if (postEffects)
            postEffects->StopSequence("SEQ_FRAME_BLUR");
        m_FrameBlur = false;
    }
}
