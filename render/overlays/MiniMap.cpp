/*
 * Draws the minimap as layers inside a screen rectangle and keeps the data those layers need. Init
 * loads the shader and fixed textures; AddImage then turns placed patches into textures and quads,
 * and CreatePing and its siblings maintain a pooled list of pings. Render first turns the
 * rectangle and map angle into shader constants and member values, then draws the map layers and
 * finally the camera outline, which reuses those values. Quads and ping sprites are rebuilt
 * lazily, through stale flags set by the methods that change them. Engine services are fetched
 * anew at each use and tested for null, so a missing manager makes a step drop out.
 */
#include "render/overlays/MiniMap.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/device/Direct3D9.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/overlays/Undiscovered.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/Texture10.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Gives null for a missing engine as well as for a manager of another type, so callers need just
// one test.
template <class T>
T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine != nullptr ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CTerrainData* TerrainOf(CRenderEngine* engine)
{
    auto* terrain = ManagerOf<CTerrainManager>(engine, MANAGER_TERRAIN);
    return terrain != nullptr ? terrain->GetTerrainData() : nullptr;
}

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine != nullptr && engine->m_pDevice != nullptr ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// The apex and the four far corners of the view in clip space.
constexpr float kViewOutline[5][3] = {{0, 0, 0}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}};
// The first eight indices are the edges of the far rectangle, the last eight the lines from the
// apex (point 0) to its corners.
constexpr uint16 kOutlineIndices[16] = {1, 2, 2, 3, 3, 4, 4, 1, 0, 1, 0, 2, 0, 3, 0, 4};
} // namespace

// The free and active lists merely point into the blocks, so deleting the blocks frees each item
// once. Entries handed out earlier end here too.
PingPool::~PingPool()
{
    for (SItem* block : m_Blocks)
        delete[] block;
}

// Steps back from the entry to the item that contains it. This holds only for pointers that
// Acquire returned.
PingPool::SItem* PingPool::ItemOf(PingEntry* entry)
{
    return reinterpret_cast<SItem*>(reinterpret_cast<uint8*>(entry) - offsetof(SItem, entry));
}

// Blocks never move once allocated, so an entry's address stays valid while the lists grow. A
// reused entry still has its old contents; CreatePing overwrites them.
PingEntry* PingPool::Acquire()
{
    if (m_Free.empty()) {
        SItem* block = new SItem[kBlockSize];
        m_Blocks.push_back(block);
        // Pushed backwards, so that the block is handed out from its start.
        for (int32 i = kBlockSize - 1; i >= 0; --i)
            m_Free.push_back(block + i);
    }
    SItem* item = m_Free.back();
    m_Free.pop_back();
    // Must be taken before the push: the current size is the slot the item is about to get.
    item->index = static_cast<int32>(m_Active.size());
    m_Active.push_back(item);
    return &item->entry;
}

// Removes in constant time by filling the gap with the last item, so the order of active pings can
// change. Releasing A from A, B, C leaves C, B, with C's index now 0.
void PingPool::Release(PingEntry* entry)
{
    if (entry == nullptr)
        return;
    SItem* item = ItemOf(entry);
    const int32 index = item->index;
    // A second release of the same entry stops here, because its index is already -1. The last
    // test demands that the slot really holds this item.
    if (index < 0 || index >= static_cast<int32>(m_Active.size()) || m_Active[size_t(index)] != item)
        return;
    SItem* last = m_Active.back();
    m_Active[size_t(index)] = last;
    last->index = index;
    m_Active.pop_back();
    // Must follow the write to last->index: when the released item is itself the last one, both
    // names mean the same item and -1 has to win.
    item->index = -1;
    m_Free.push_back(item);
}

void PingPool::Reset()
{
    // Walks backwards so that the first active item ends on top of the free list and is the next
    // one handed out. The blocks are kept for reuse.
    for (auto it = m_Active.rbegin(); it != m_Active.rend(); ++it) {
        (*it)->index = -1;
        m_Free.push_back(*it);
    }
    m_Active.clear();
}

CMiniMap::~CMiniMap()
{
    if (auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER)) {
        buffers->DestroyVertexBuffer(imageVertexBuffer);
        buffers->DestroyVertexBuffer(backgroundQuad);
        buffers->DestroyVertexBuffer(outlineVertexBuffer);
        buffers->DestroyIndexBuffer(outlineIndexBuffer);
    }
    if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE)) {
        // Pictures still listed go too: nothing else holds them.
        RemoveAllImages();
        for (CTexture* texture : {rippleTexture, undiscoveredTexture})
            if (texture != nullptr)
                textures->ReleaseTexture(texture);
    }
}

// The engine pointer has to be stored first, since the helper calls below read it. The background
// quad is not made here but in Render, once terrain data exists.
int32 CMiniMap::Init(CRenderEngine* renderEngine)
{
    engine = renderEngine;
    if (auto* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER))
        shader = shaders->LoadShader(kShaderFile, nullptr, true);
    if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE)) {
        rippleTexture = textures->LoadTexture(kRippleFile);
        undiscoveredTexture = textures->LoadTexture(kUndiscoveredFile);
    }
    CreateOutlineBuffers();
    if (CConstantsCache* constants = ConstantsOf(engine)) {
        // The handles stay -1 when there is no constants cache; UpdateShaderConstants then returns
        // before using them.
        rotationHandle = constants->RegisterConstant("cMiniMapRotation", CT_VECTOR, 1);
        settingsHandle = constants->RegisterConstant("cMiniMapSettings", CT_VECTOR, 1);
        texCoordHandle = constants->RegisterConstant("cMiniMapTexCoord", CT_VECTOR, 1);
        distanceHandle = constants->RegisterConstant("cMiniMapDistance", CT_MATRIX, 1);
    }
    return 1;
}

void CMiniMap::CreateOutlineBuffers()
{
    auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
    if (buffers == nullptr)
        return;
    // Five points of 12 bytes, two floats and a packed colour, make 60 bytes; sixteen 2-byte
    // indices make 32. The vertices are dynamic because DrawViewOutline rewrites them for each
    // drawn outline.
    outlineVertexBuffer = buffers->CreateVertexBuffer(BUFFER_DESC {60, 12, kBufferDynamic}, nullptr);
    outlineIndexBuffer = buffers->CreateIndexBuffer(BUFFER_DESC {32, 2, 2}, kOutlineIndices);
}

// Builds two triangles around the origin, from -0.5 to 0.5, the same space in which AddImageQuad
// places the pictures. The third number of each corner is its alpha.
void CMiniMap::CreateBackgroundQuad()
{
    auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    if (buffers == nullptr || device == nullptr)
        return;
    // Alpha falls from the north-west corner to the south-east one.
    const float corners[6][3] = {{-0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f},
                                 {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.5f}};
    uint8 bytes[72];
    for (int32 i = 0; i < 6; ++i) {
        const float colour[4] = {1.0f, 1.0f, 1.0f, corners[i][2]};
        const uint32 packed = device->PackColour(colour);
        // Copies x and y only; the alpha after them has gone into the packed colour. Six vertices
        // of 12 bytes fill the 72 bytes.
        std::memcpy(bytes + i * 12, corners[i], 8);
        std::memcpy(bytes + i * 12 + 8, &packed, 4);
    }
    backgroundQuad = buffers->CreateVertexBuffer(BUFFER_DESC {72, 12, 2}, bytes);
}

// Both sizes are 0 without a device, so a caller that divides by them has to guard, as
// UpdateShaderConstants does by raising them to 1.
void CMiniMap::GetRenderTargetSize(CRenderEngine* engine, uint32& width, uint32& height)
{
    width = height = 0;
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    if (device == nullptr)
        return;
    if (auto* device9 = dynamic_cast<CDirect3D9*>(device); device9 != nullptr && device9->GetDevice() != nullptr) {
        IDirect3DSurface9* surface = nullptr;
        if (SUCCEEDED(device9->GetDevice()->GetRenderTarget(0, &surface)) && surface != nullptr) {
            D3DSURFACE_DESC desc {};
            const bool known = SUCCEEDED(surface->GetDesc(&desc));
            // GetRenderTarget adds a reference, which must be given back on success and failure of
            // GetDesc alike.
            surface->Release();
            if (known && desc.Width != 0 && desc.Height != 0) {
                width = desc.Width;
                height = desc.Height;
                return;
            }
        }
    }
    // The tenth front tells no bound target here: the back buffer's size.
    device->GetBackBufferSize(width, height);
}

// Turns the camera's heading on the ground into an angle: acos gives 0 to pi and the sign of x
// picks the side. Direction (0, 0, 1) leaves the rotation as it is, (1, 0, 0) takes pi/2 away and
// (-1, 0, 0) adds pi/2.
float CMiniMap::ComputeAngle() const
{
    float a = rotation;
    auto* cameras = ManagerOf<CCameraManager>(engine, MANAGER_CAMERA);
    CCamera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    if (rotateWithCamera && camera != nullptr) {
        const float* d = camera->GetDirection();
        const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
        // A camera looking straight up or down has no heading; the plain rotation is kept and a
        // division by zero avoided.
        if (length > 0.0f) {
            const float dx = d[0] / length;
            // Rounding can push the quotient slightly past 1, where acos would return NaN.
            const float dz = std::clamp(d[2] / length, -1.0f, 1.0f);
            const float s = dx < 0.0f ? -1.0f : 1.0f;
            a = rotation - s * std::acos(dz);
        }
    }
    return a;
}

// Besides filling the shader constants this sets the relative rectangle and rotationMatrix, which
// ComputeViewOutline reads later in the same frame.
void CMiniMap::UpdateShaderConstants()
{
    uint32 w = 0;
    uint32 h = 0;
    GetRenderTargetSize(engine, w, h);
    const float W = static_cast<float>(std::max(w, 1u));
    const float H = static_cast<float>(std::max(h, 1u));
    relWidth = screenWidth / W;
    relHeight = screenHeight / H;
    relLeft = screenLeft / W;
    relTop = screenTop / H;
    // Size and centre of the rectangle in clip space, which is 2 wide and has y pointing up. A 128
    // pixel wide map at the left edge of a 1024 pixel target has relWidth 0.125, sx 0.25 and cx
    // -0.875, so it spans -1 to -0.75.
    const float sx = 2.0f * relWidth;
    const float sy = 2.0f * relHeight;
    const float cx = 2.0f * relLeft - 1.0f + relWidth;
    const float cy = 1.0f - 2.0f * relTop - relHeight;
    const float a = ComputeAngle();
    rotationMatrix[0] = std::cos(a);
    rotationMatrix[1] = std::sin(a);
    rotationMatrix[2] = -std::sin(a);
    rotationMatrix[3] = std::cos(a);
    CConstantsCache* constants = ConstantsOf(engine);
    // Returns only now, so that the outline has its values even without a constants cache.
    if (constants == nullptr)
        return;
    const float settings[4] = {cx, cy, sx, sy};
    constants->SetVectorsIfDifferent(settingsHandle, settings, 1);
    constants->SetVectorsIfDifferent(rotationHandle, rotationMatrix, 1);
    // The planes of the rectangle's inner square as columns: a clip-space
    // point times the matrix gives its distances to the edges, inside > 0.
    const float k = 0.353553f;
    // The columns measure from the left, top, right and bottom edge, in that order. With cx -0.875
    // and sx 0.25 the left edge is at about -0.963 and the right one at -0.787, so a point at x
    // -0.875 gets about 0.088 for both.
    const float distance[16] = {1.0f,
                                0.0f,
                                -1.0f,
                                0.0f,
                                0.0f,
                                -1.0f,
                                0.0f,
                                1.0f,
                                0.0f,
                                0.0f,
                                0.0f,
                                0.0f,
                                -(cx - k * sx),
                                cy + k * sy,
                                cx + k * sx,
                                -(cy - k * sy)};
    constants->SetMatrixIfDifferent(distanceHandle, distance);
    const float k2 = 0.707106f;
    const float ox = viewOffset[0];
    const float oy = viewOffset[1];
    // The first pair is the scaled offset, the second the same offset turned by the map angle with
    // its y negated: at angle 0 it is (ox, -oy) times k2.
    const float texCoord[4] = {ox * k2, oy * k2, (ox * std::cos(a) + oy * std::sin(a)) * k2,
                               (ox * std::sin(a) - oy * std::cos(a)) * k2};
    constants->SetVectorsIfDifferent(texCoordHandle, texCoord, 1);
}

void CMiniMap::Render()
{
    // Cleared first, so that layers skipped this frame report 0.
    drawn = SDrawCounts();
    if (flags & (kDrawOutline | kDrawMap | kDrawPings))
        UpdateShaderConstants();
    // Pings are drawn inside DrawMap, so kDrawPings has an effect only together with kDrawMap.
    if (flags & kDrawMap) {
        if (backgroundQuad == nullptr && TerrainOf(engine) != nullptr)
            CreateBackgroundQuad();
        // Must come before DrawMap, which draws from the vertex buffer made here.
        RebuildImageBuffer();
        DrawMap();
    }
    if (flags & kDrawOutline) {
        // ComputeViewOutline reads its clip-space input from the array it writes its result to, so
        // the array is refilled each time.
        std::memcpy(outlinePoints, kViewOutline, sizeof(outlinePoints));
        ComputeViewOutline();
        DrawViewOutline();
    }
}

void CMiniMap::SetTexture(const char* name, CTexture* texture)
{
    if (CConstantsCache* constants = ConstantsOf(engine))
        constants->SetTexture(constants->RegisterConstant(name, CT_TEXTURE, 1), texture);
}

// Returns how many draw calls succeeded over all passes. The shader, engine and device must exist;
// both callers check that. The count is in vertices, or in indices for line lists: 6 for a quad, 8
// for the four outline edges.
int32 CMiniMap::DrawTechnique(int32 technique, int32 primitive, uint32 count, uint32 first)
{
    CDirect3D* device = engine->m_pDevice;
    int32 draws = 0;
    const int32 passes = shader->BeginTechnique(technique);
    for (int32 pass = 0; pass < passes; ++pass) {
        // A pass that did not begin is left out, without a matching EndPass.
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        if (primitive == PT_LINELIST)
            draws += device->DrawIndexed(PT_LINELIST, count, first, 5, 0, 1, 0) == 1;
        else
            draws += device->Draw(primitive, count, first, 1) == 1;
        shader->EndPass();
    }
    shader->EndTechnique();
    return draws;
}

// Draws from back to front: sea, pictures, influence, pings, fog. The order matters, since later
// layers go over earlier ones.
void CMiniMap::DrawMap()
{
    // These are needed for the map as a whole: until the first picture quad has produced a vertex
    // buffer, no map layer is drawn.
    if (backgroundQuad == nullptr || rippleTexture == nullptr || imageVertexBuffer == nullptr || shader == nullptr ||
        engine == nullptr || engine->m_pDevice == nullptr)
        return;
    backgroundQuad->Bind(0);
    SetTexture("cTexture0", rippleTexture);
    drawn.background = DrawTechnique(kTechniqueBackground, PT_TRIANGLELIST, 6, 0);

    imageVertexBuffer->Bind(0);
    for (const MinimapImage& image : images) {
        // AddImage also lists pictures that failed to load; their vertices exist but are passed
        // over.
        if (image.texture == nullptr)
            continue;
        SetTexture("cTexture0", image.texture);
        drawn.images += DrawTechnique(kTechniqueImage, PT_TRIANGLELIST, 6, static_cast<uint32>(image.firstVertex));
    }

    if (auto* influence = dynamic_cast<CInfluenceRenderer*>(engine->GetRenderer(RENDERER_INFLUENCE))) {
        // Taking the difference of the pass counter yields what this one call drew.
        const int32 before = influence->GetAreaPasses();
        influence->DrawWholeMapAreas();
        drawn.influence = influence->GetAreaPasses() - before;
    }

    // Sprites are rebuilt only after a ping changed. If DrawMap returned earlier, the flag stays
    // set and the change is picked up in a later frame.
    if (pingsStale) {
        const auto& active = pings.Active();
        pingSprites.resize(active.size() * 8);
        for (size_t i = 0; i < active.size(); ++i) {
            const PingEntry& e = active[i]->entry;
            float* sprite = &pingSprites[i * 8];
            sprite[0] = e.x;
            sprite[1] = e.y;
            sprite[2] = e.z;
            sprite[3] = e.size;
            // The colour is split into red, green, blue and alpha from 0 to 1: 0xFFFF8000 becomes
            // 1, about 0.502, 0 and 1.
            sprite[4] = static_cast<float>((e.colour >> 16) & 0xFF) / 255.0f;
            sprite[5] = static_cast<float>((e.colour >> 8) & 0xFF) / 255.0f;
            sprite[6] = static_cast<float>(e.colour & 0xFF) / 255.0f;
            sprite[7] = static_cast<float>((e.colour >> 24) & 0xFF) / 255.0f;
        }
        pingsStale = false;
    }
    auto* sprites = ManagerOf<CSpriteManager>(engine, MANAGER_SPRITE);
    if ((flags & kDrawPings) && !pingSprites.empty() && sprites != nullptr) {
        // The chunk points straight into pingSprites, so the vector must not be resized before
        // RenderBatch is done.
        const SPRITE_CHUNK chunk {static_cast<int32>(pingSprites.size() / 8), pingSprites.data()};
        SPRITE_BATCH batch;
        batch.Shader = shader;
        batch.Technique = kTechniquePings;
        batch.FloatsPerSprite = 8;
        batch.Chunks = &chunk;
        batch.ChunkCount = 1;
        sprites->RenderBatch(&batch, false);
        // Counts the pings handed over, not draw calls.
        drawn.pings = chunk.Count;
    }

    if (engine->IsRendererMasked(RENDERER_UNDISCOVERED))
        return;
    // The image buffer took slot 0 above, so the quad has to be bound again for the fog.
    backgroundQuad->Bind(0);
    auto* fog = ManagerOf<CUndiscoveredManager>(engine, MANAGER_UNDISCOVERED);
    CRenderTarget* reveal = fog != nullptr ? fog->GetRevealTarget() : nullptr;
    if (reveal != nullptr && undiscoveredTexture != nullptr) {
        revealTexture.m_pTarget = reveal;
        SetTexture("cTexture2", &revealTexture);
        SetTexture("cTexture3", undiscoveredTexture);
        drawn.fog = DrawTechnique(kTechniqueFog, PT_TRIANGLELIST, 6, 0);
    }
}

// Takes the view's apex and far corners from clip space to the world, drops them to the ground,
// and maps them through the turned map into the minimap's rectangle.
void CMiniMap::ComputeViewOutline()
{
    const CTerrainData* terrain = TerrainOf(engine);
    auto* cameras = ManagerOf<CCameraManager>(engine, MANAGER_CAMERA);
    CCamera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    // The terrain sizes are divisors further down, so zero ends the work here.
    if (terrain == nullptr || camera == nullptr || terrain->sizeX == 0.0f || terrain->sizeZ == 0.0f)
        return;
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &camera->GetViewProjection()) == nullptr)
        return;
    D3DXVECTOR3 p[5];
    for (int32 i = 0; i < 5; ++i) {
        const D3DXVECTOR3 clip(outlinePoints[i][0], outlinePoints[i][1], outlinePoints[i][2]);
        // This call also divides by w, which undoes the perspective.
        D3DXVec3TransformCoord(&p[i], &clip, &inverse);
    }
    // Corners that look down are moved to the ground plane.
    for (int32 i = 1; i <= 4; ++i) {
        // With the apex at height 10 and d.y at -20, the factor is 0.5 and the corner lands
        // halfway along the ray, at height 0. Corners that look level or upwards stay on the far
        // plane.
        const D3DXVECTOR3 d = p[i] - p[0];
        if (d.y < 0.0f)
            p[i] = p[0] + d * (p[0].y / -d.y);
    }
    // Draws the two lower corners together, more so the steeper the camera looks down; a level
    // view gives 0. The second step uses the corner already moved: with k 0.25, points at 0 and 8
    // end at 2 and 6.5.
    const float k = std::fabs(camera->GetDirection()[1]) * 0.25f;
    p[3] += (p[4] - p[3]) * k;
    p[4] += (p[3] - p[4]) * k;
    const float c = rotationMatrix[0];
    const float s = rotationMatrix[1];
    for (int32 i = 0; i < 5; ++i) {
        const float u = p[i].x / terrain->sizeX;
        // World z grows upwards on the map while v runs down from its top, hence the flip.
        const float v = 1.0f - p[i].z / terrain->sizeZ;
        // The constant terms make the turn go around the map's centre: u and v of 0.5 give 0.5
        // again at any angle.
        const float u2 = u * c - v * s + 0.5f - 0.5f * (c - s);
        const float v2 = u * s + v * c + 0.5f - 0.5f * (c + s);
        // The same rectangle as in UpdateShaderConstants: u2 from 0 to 1 runs from its left to its
        // right edge, and v2 from 0 to 1 from top to bottom.
        outlinePoints[i][0] = 2.0f * relWidth * u2 + 2.0f * relLeft - 1.0f;
        outlinePoints[i][1] = -2.0f * relHeight * v2 + 1.0f - 2.0f * relTop;
        outlinePoints[i][2] = 0.0f;
    }
}

void CMiniMap::DrawViewOutline()
{
    if (outlineVertexBuffer == nullptr || outlineIndexBuffer == nullptr || shader == nullptr || engine == nullptr ||
        engine->m_pDevice == nullptr)
        return;
    auto* out = static_cast<uint8*>(outlineVertexBuffer->Lock(0, 0));
    if (out == nullptr)
        return;
    // White has the same bytes in any channel order, so the device need not pack it.
    const uint32 white = 0xFFFFFFFFu;
    for (int32 i = 0; i < 5; ++i) {
        std::memcpy(out + i * 12, outlinePoints[i], 8);
        std::memcpy(out + i * 12 + 8, &white, 4);
    }
    outlineVertexBuffer->Unlock();
    outlineVertexBuffer->Bind(0);
    outlineIndexBuffer->Bind();
    // The four edges; the apex lines of the index buffer stay undrawn.
    drawn.outline = DrawTechnique(kTechniqueOutline, PT_LINELIST, 8, 0);
}

std::string CMiniMap::MakeMinimapImageName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // Only the text after the last dot goes; a folder in front stays, so "maps\isle.isd" gives
    // "maps\isle_Minimap.png".
    return (dot == std::string::npos ? std::string() : fileName.substr(0, dot)) + "_Minimap.png";
}

// The half sizes stay unturned because Place measures from the patch's own centre, while the
// origin uses the turned size. Code 1 with x 35, z 16, width 64 and depth 32 covers 32 by 64 tiles
// and has its centre at (48, 48).
CMiniMap::SPlacement CMiniMap::MakePlacement(int32 rotationCode, int32 x, int32 z, int32 width, int32 depth)
{
    SPlacement placement;
    placement.rotationCode = rotationCode;
    placement.halfWidth = static_cast<float>(width) / 2.0f;
    placement.halfDepth = static_cast<float>(depth) / 2.0f;
    const bool turned = rotationCode == 1 || rotationCode == 3;
    const float w = static_cast<float>(turned ? depth : width);
    const float d = static_cast<float>(turned ? width : depth);
    // Clearing the low four bits rounds down to a multiple of 16, for negative values too: 35
    // becomes 32 and -1 becomes -16.
    placement.originX = static_cast<float>(x & ~15) + w / 2.0f;
    placement.originZ = static_cast<float>(z & ~15) + d / 2.0f;
    return placement;
}

// Turns the point around the patch centre in quarter steps, then moves it to the map. In the
// example of MakePlacement, local (0, 0) is (-32, -16) from the centre, turns to (16, -32) and
// lands at (64, 16). Codes other than 1 to 3 do not turn.
void CMiniMap::SPlacement::Place(float lx, float lz, float& px, float& pz) const
{
    const float dx = lx - halfWidth;
    const float dz = lz - halfDepth;
    float tx = dx;
    float tz = dz;
    switch (rotationCode) {
    case 1:
        tx = -dz, tz = dx;
        break;
    case 2:
        tx = -dx, tz = -dz;
        break;
    case 3:
        tx = dz, tz = -dx;
        break;
    default:
        break;
    }
    px = tx + originX;
    pz = tz + originZ;
}

// The patch's chunks must have been added with AddPatchChunk before this call, because the
// picture's alpha is computed from them here, once.
void CMiniMap::AddImage(const char* fileName, int32 rotationCode, int32 x, int32 z, int32 width, int32 depth)
{
    if (TerrainOf(engine) == nullptr || width * depth == 0)
        return;
    const std::string name = MakeMinimapImageName(fileName != nullptr ? fileName : "");
    const SPlacement placement = MakePlacement(rotationCode, x, z, width, depth);
    CTexture* texture = nullptr;
    LoadImageTexture(placement, name, width, depth, texture);
    // Taken before the quad is appended. A vertex has four floats, so after one picture with 24
    // floats the next starts at vertex 6.
    const int32 first = static_cast<int32>(imageVertices.size() / 4);
    AddImageQuad(placement, width, depth);
    images.push_back({6, first, texture, name});
}

// Loads the picture and replaces its alpha by land coverage. Later changes of terrain or chunks do
// not reach it until the image is added again. On failure the texture is null; on success the
// image list owns it and RemoveAllImages releases it.
bool CMiniMap::LoadImageTexture(const SPlacement& placement, const std::string& name, int32 width, int32 depth,
                                CTexture*& texture)
{
    texture = nullptr;
    auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE);
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    const CTerrainData* terrain = TerrainOf(engine);
    if (textures == nullptr || device == nullptr || terrain == nullptr)
        return false;
    TEXTURE_DESC description;
    description.Type = 4;
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.MinMipSize = -1;
    description.Usage = 8;
    description.Format = 5;
    description.Streamed = 0;
    description.DeferFullQuality = 0;
    CTexture* loaded = textures->LoadTextureWithOptions(name.c_str(), description, true);
    if (loaded == nullptr)
        return false;
    TEXTURE_LOCK locked;
    const int32 pictureWidth = loaded->Current.Width;
    const int32 pictureHeight = loaded->Current.Height;
    // The tenth front's plain lock is for writing only; the picture is read and rewritten in place.
    auto* tenth = dynamic_cast<CTexture10*>(loaded);
    // An empty picture counts as a failed lock, so the release below covers it too.
    const int32 lockResult = pictureWidth <= 0 || pictureHeight <= 0 ? 0
                             : tenth ? tenth->LockRegion(0, 0, locked, CTexture10::kReadWrite, 0, 0, 0, 0, 0, 0, 0)
                                     : loaded->Lock(0, 0, locked, nullptr);
    if (lockResult != 1 || locked.Data == nullptr) {
        textures->ReleaseTexture(loaded);
        return false;
    }
    for (int32 r = 0; r < pictureHeight; ++r) {
        // Rows are stepped by the pitch, since a locked row may be longer than its pixels.
        auto* row = static_cast<uint8*>(locked.Data) + size_t(r) * size_t(locked.RowPitch);
        for (int32 c = 0; c < pictureWidth; ++c) {
            const float lx = static_cast<float>(c) / static_cast<float>(pictureWidth) * static_cast<float>(width);
            // The top row is the far z edge: with 64 rows and a depth of 32, row 0 gives 31.5 and
            // row 63 gives 0.
            const float lz = static_cast<float>(pictureHeight - r - 1) / static_cast<float>(pictureHeight) *
                             static_cast<float>(depth);
            float px = 0.0f;
            float pz = 0.0f;
            placement.Place(lx, lz, px, pz);
            const std::pair<int32, int32> chunk(static_cast<int32>(px / 16.0f), static_cast<int32>(pz / 16.0f));
            uint32 packed = 0;
            std::memcpy(&packed, row + size_t(c) * 4, 4);
            float colour[4];
            device->UnpackColour(colour, packed);
            // Pixels outside the listed chunks become fully transparent, so the picture shows just
            // the chunks that belong to patches. Tile 40 falls in chunk 2.
            if (std::find(patchChunks.begin(), patchChunks.end(), chunk) != patchChunks.end()) {
                // The height lookup takes tile positions times 128: 40.5 becomes 5184.
                const float height = terrain->GetTerrainHeightFixed(static_cast<int32>(px * 128.0f),
                                                                    static_cast<int32>(pz * 128.0f));
                // Ground at height 0 or above is opaque, and alpha fades with depth: -1.5 gives
                // 0.5, and -3 or lower gives 0.
                colour[3] = 1.0f - std::clamp(-height / 3.0f, 0.0f, 1.0f);
            } else {
                colour[3] = 0.0f;
            }
            packed = device->PackColour(colour);
            std::memcpy(row + size_t(c) * 4, &packed, 4);
        }
    }
    loaded->Unlock(0, 0);
    texture = loaded;
    if (device->GetDeviceType() == 3) {
        // The tenth front samples only textures of default usage.
        TEXTURE_DESC copy = loaded->Current;
        copy.Usage = 16;
        CTexture* sampled = textures->CreateUniqueTexture(copy, nullptr);
        // Exactly one of the two textures survives: the copy if it succeeded, else the loaded one,
        // which stays the result.
        if (sampled != nullptr && device->CopyTexture(loaded, sampled) == 1) {
            textures->ReleaseTexture(loaded);
            texture = sampled;
        } else if (sampled != nullptr) {
            textures->ReleaseTexture(sampled);
        }
    }
    return true;
}

void CMiniMap::AddImageQuad(const SPlacement& placement, int32 width, int32 depth)
{
    const CTerrainData* terrain = TerrainOf(engine);
    if (terrain == nullptr)
        return;
    // Chunks are 16 tiles wide and the border is taken off both sides: 10 chunks with a border of
    // 8 leave 144 tiles.
    const float sx = static_cast<float>(16 * terrain->chunks.width - 2 * terrain->borderTiles);
    const float sz = static_cast<float>(16 * terrain->chunks.height - 2 * terrain->borderTiles);
    const float w = static_cast<float>(width);
    const float d = static_cast<float>(depth);
    // The picture's top row lies on the patch's far z edge.
    const float corners[6][4] = {{0, d, 0, 0}, {w, d, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {w, d, 1, 0}, {w, 0, 1, 1}};
    for (const auto& corner : corners) {
        float px = 0.0f;
        float pz = 0.0f;
        // Map tiles become quad positions from -0.5 to 0.5; tile 72 of 144 lies at 0.
        placement.Place(corner[0], corner[1], px, pz);
        imageVertices.insert(imageVertices.end(), {px / sx - 0.5f, pz / sz - 0.5f, corner[2], corner[3]});
    }
    imageBufferStale = true;
}

void CMiniMap::RebuildImageBuffer()
{
    if (!imageBufferStale)
        return;
    imageBufferStale = false;
    auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
    if (buffers == nullptr)
        return;
    buffers->DestroyVertexBuffer(imageVertexBuffer);
    imageVertexBuffer = nullptr;
    // Rounds down to whole vertices of 16 bytes; one picture gives 96 bytes. With no vertices the
    // buffer stays null.
    const int32 bytes = static_cast<int32>(imageVertices.size() * sizeof(float)) & ~15;
    if (bytes > 0)
        imageVertexBuffer = buffers->CreateVertexBuffer(BUFFER_DESC {bytes, 16, 2}, imageVertices.data());
}

// The returned pointer is the caller's handle for UpdatePing and ReleasePing. It stands for this
// ping until ReleasePing or Reset gives the entry back to the pool.
PingEntry* CMiniMap::CreatePing(const PingEntry& entry)
{
    PingEntry* ping = pings.Acquire();
    UpdatePing(ping, entry);
    return ping;
}

void CMiniMap::UpdatePing(PingEntry* ping, const PingEntry& entry)
{
    if (ping == nullptr)
        return;
    *ping = entry;
    ping->z = 0.0f;
    // Forces full alpha, whatever the sender put in the top byte.
    ping->colour |= 0xFF000000u;
    const float smallest = 1.0f / static_cast<float>(pingSizeDivisor);
    // Written as a negated comparison so that NaN is replaced as well. With the divisor 800 the
    // smallest size is 0.00125.
    if (!(ping->size >= smallest))
        ping->size = smallest;
    pingsStale = true;
}

void CMiniMap::ReleasePing(PingEntry* ping)
{
    pingsStale = true;
    pings.Release(ping);
}

// Clears the sprites directly, so no rebuild is needed for the pings to vanish. Pictures and
// chunks are kept.
void CMiniMap::Reset()
{
    pings.Reset();
    pingSprites.clear();
}

// Also forgets the patch chunks, so they must be added again before new images. The vertex buffer
// is left alone until the next quad marks it stale; with the list empty, DrawMap draws no picture
// from it.
void CMiniMap::RemoveAllImages()
{
    if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE))
        for (const MinimapImage& image : images)
            if (image.texture != nullptr)
                textures->ReleaseTexture(image.texture);
    images.clear();
    imageVertices.clear();
    patchChunks.clear();
}
