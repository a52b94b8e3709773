// The influence renderer's drawing: the masks of the areas' shape lists into
// their channels, the areas composed onto the terrain or into the minimap,
// and the coloured tiles.

#include "render/overlays/InfluenceRenderer.h"

#include "platform/D3DXMath.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/models/ModelRenderer.h"
#include "render/overlays/InfluenceManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/environment/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
constexpr float kFloatMax = 3.4028235e38f;

// Row c is 1 in channel c alone. The same rows select the channel to read in the filter and area
// shaders and travel as sprite data when a channel is cleared.
const float kChannelMasks[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
const float kWhite[4] = {1, 1, 1, 1};
const float kClear[4] = {0, 0, 0, 0};

template <class T>
T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine != nullptr ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

// The visibility test of a collected shape: with culling its box must touch the view.
bool PassesCull(const CInfluenceShape* shape, CCamera* camera, bool cull, bool frustumBox)
{
    // Without culling even a null shape passes, so callers check the shape themselves. The camera
    // is used unchecked and has to be non-null when cull is set.
    if (!cull)
        return true;
    SInfluencePoint min, max;
    if (shape == nullptr || shape->GetBounds(min, max) != 1)
        return false;
    if (frustumBox)
        return camera->ClassifyAabb(D3DXVECTOR3(min.x, 0.0f, min.z), D3DXVECTOR3(max.x, 0.0f, max.z)) != 1;
    return IsRectVisible(min, max, camera);
}
} // namespace

CConstantsCache* CInfluenceRenderer::Constants() const
{
    return m_Engine != nullptr && m_Engine->m_pDevice != nullptr ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
}

void CInfluenceRenderer::SetVector(const char* name, const float value[4])
{
    if (CConstantsCache* constants = Constants())
        constants->SetVectorsIfDifferent(constants->RegisterConstant(name, CT_VECTOR, 1), value, 1);
}

void CInfluenceRenderer::SetMatrix(const char* name, const float value[16])
{
    if (CConstantsCache* constants = Constants())
        constants->SetMatrixIfDifferent(constants->RegisterConstant(name, CT_MATRIX, 1), value);
}

void CInfluenceRenderer::SetTargetTexture(const char* name, CTargetTexture& slot, CRenderTarget* target)
{
    CConstantsCache* constants = Constants();
    if (constants == nullptr)
        return;
    // Each texture constant has a slot member of its own, and the target is set first, because the
    // cache receives the slot and not the target. Without a target the constant is given null.
    slot.m_pTarget = target;
    constants->SetTexture(constants->RegisterConstant(name, CT_TEXTURE, 1), target != nullptr ? &slot : nullptr);
}

CInfluenceManager* CInfluenceRenderer::Manager() const
{
    return ManagerOf<CInfluenceManager>(m_Engine, MANAGER_INFLUENCE);
}

int32 CInfluenceRenderer::Release()
{
    ReleaseDepthTargets();
    if (auto* buffers = ManagerOf<CBufferManager>(m_Engine, MANAGER_BUFFER)) {
        buffers->DestroyVertexBuffer(circleVertexBuffer);
        buffers->DestroyIndexBuffer(circleIndexBuffer);
        buffers->DestroyVertexBuffer(shapeVertexBuffer);
    }
    circleVertexBuffer = nullptr;
    circleIndexBuffer = nullptr;
    shapeVertexBuffer = nullptr;
    DestroyIntermediateTarget();
    return 1;
}

void CInfluenceRenderer::DestroyIntermediateTarget()
{
    if (intermediateTarget == nullptr)
        return;
    if (auto* textures = ManagerOf<CTextureManager>(m_Engine, MANAGER_TEXTURE))
        textures->DestroyRenderTexture(intermediateTarget);
    else
        delete intermediateTarget;
    intermediateTarget = nullptr;
}

void CInfluenceRenderer::LoadShaders()
{
    if (flags & kLoaded)
        return;
    if (auto* shaders = ManagerOf<CShaderManager>(m_Engine, MANAGER_SHADER)) {
        shapeShader = shaders->LoadShader(kShapeShaderFile, nullptr, true);
        tileShader = shaders->LoadShader(kTileShaderFile, nullptr, true);
    }
    CreateCircleBuffers();
    // Set whatever the outcome, so loading is tried once; the code that draws checks the shader
    // and buffer pointers itself.
    flags |= kLoaded;
}

void CInfluenceRenderer::CreateCircleBuffers()
{
    auto* buffers = ManagerOf<CBufferManager>(m_Engine, MANAGER_BUFFER);
    if (buffers == nullptr)
        return;
    buffers->DestroyVertexBuffer(circleVertexBuffer);
    buffers->DestroyIndexBuffer(circleIndexBuffer);
    // Vertex 0 is the centre and vertices 1 to 32 lie on the unit circle, 0.19634955 being 2 pi /
    // 32; vertex 8, for instance, is at about (0, 1).
    float vertices[66] = {0.0f, 0.0f};
    for (int32 i = 1; i <= 32; ++i) {
        vertices[2 * i] = std::cos(static_cast<float>(i) * 0.19634955f);
        vertices[2 * i + 1] = std::sin(static_cast<float>(i) * 0.19634955f);
    }
    uint16 indices[96];
    for (int32 i = 1; i <= 32; ++i) {
        indices[3 * (i - 1)] = static_cast<uint16>(i);
        indices[3 * (i - 1) + 1] = 0;
        // Triangle i joins rim vertex i, the centre and the next rim vertex; the last one wraps
        // around as 32, 0, 1.
        indices[3 * (i - 1) + 2] = static_cast<uint16>(i == 32 ? 1 : i + 1);
    }
    BUFFER_DESC vertexDesc {264, 8, 2};
    BUFFER_DESC indexDesc {192, 2, 2};
    circleVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices);
    circleIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices);
}

int32 CInfluenceRenderer::UpdateAreas()
{
    if (!m_Objects.empty())
        LoadShaders();
    bool localArea = false;
    for (CRenderObject* object : m_Objects) {
        auto* area = static_cast<CInfluenceRenderObject*>(object);
        UpdateArea(area);
        localArea = localArea || (area->description.mode == 0 && area->extent > 0.0f);
    }
    EndShapeTechnique();
    // Models tinted by influence are told so only in frames with a local area.
    if (!localArea && m_Engine != nullptr)
        if (auto* models = dynamic_cast<CModelRenderer*>(m_Engine->GetRenderer(RENDERER_MODEL)))
            models->m_InfluenceUsed = 0;
    return 1;
}

int32 CInfluenceRenderer::UpdateArea(CInfluenceRenderObject* area)
{
    CInfluenceManager* manager = Manager();
    if (area == nullptr || manager == nullptr || circleVertexBuffer == nullptr || circleIndexBuffer == nullptr)
        return 0;
    // UpdateBounds overwrites the square, so the old one is kept to tell whether a whole-map mask
    // still fits the terrain.
    const float oldX = area->centreX, oldZ = area->centreZ, oldExtent = area->extent;
    const int32 mode = area->description.mode;
    // An area without a square still goes on when its second style shows, since that style covers
    // everything outside the shapes.
    if (area->UpdateBounds(mode == 0) != 1 && area->IsSecondStyleNeutral())
        return 0;
    for (int32 list = 0; list < 2; ++list) {
        if (area->lists[list].empty())
            continue;
        // Only whole-map areas may keep a mask. A local one is drawn through the camera, and
        // PreRender has already taken back its slot.
        if (mode == 1 && area->IsListUpToDate(list) && area->centreX == oldX && area->centreZ == oldZ &&
            area->extent == oldExtent)
            continue;
        // A whole-map mask outlives the frame and is shown on the minimap, so shapes outside the
        // current view have to be in it.
        const bool cull = mode == 0 && area->IsSecondStyleNeutral();
        SCollected collected;
        CollectShapes(area->lists[list], cull, collected);
        EndShapeTechnique();
        // At least one depth target is asked for, since DrawPlainShapes binds depthTargets[0] even
        // when no set is depth-ordered.
        if (BeginListTarget(area, list, std::max(collected.depthCount, 1)) != 1)
            return 0;
        // With nothing that adds to the mask, the channel cleared by BeginListTarget is already
        // the result. Otherwise the filter has to come last, because it works on the finished
        // mask.
        if (collected.covered) {
            DrawSortedShapes(area, list, collected);
            DrawPlainShapes(area, list);
            FilterList(area, list);
        }
        if (EndListTarget(area, list) != 1)
            return 0;
        // Taken after drawing, so the stamp exceeds the numbers the counter gave before: a list
        // changed at 7 and drawn at 10 is current, as 7 < 10.
        area->drawnStamp[list] = manager->TakeRevision();
        ++m_ListsDrawn;
    }
    return 1;
}

// Gathers the shapes of depth-ordered sets, those with bit 0 of flags set, into one sequence by
// key. Plain sets are only checked for a visible shape of value 0; DrawPlainShapes walks them
// itself. Without a camera the result stays empty, and the list ends up as a cleared channel.
void CInfluenceRenderer::CollectShapes(const std::vector<INFLUENCE_LIST_ENTRY>& entries, bool cull,
                                       SCollected& out) const
{
    CCamera* camera = InfluenceCamera(m_Engine);
    if (camera == nullptr)
        return;
    std::map<uint32, INFLUENCE_SORTED_SHAPE> sorted;
    for (const INFLUENCE_LIST_ENTRY& item : entries) {
        CInfluenceShapeSet* set = item.set;
        if (set == nullptr)
            continue;
        if (!(set->flags & 1u)) {
            if (item.value == 0 && !out.covered)
                for (const auto& [key, entry] : set->entries)
                    if (entry.shape != nullptr && PassesCull(entry.shape, camera, cull, false)) {
                        out.covered = true;
                        break;
                    }
            continue;
        }
        for (const auto& [key, entry] : set->entries) {
            if (!PassesCull(entry.shape, camera, cull, true) || entry.shape == nullptr)
                continue;
            // Keys order the shapes across all sets of the list; emplace keeps the first shape
            // when a key comes twice.
            sorted.emplace(key, INFLUENCE_SORTED_SHAPE {entry, set, item.value});
            if (item.value == 0)
                out.covered = true;
        }
        // Each depth-ordered set with entries gets one depth target, however often the set is
        // listed and even when culling drops all its shapes.
        if (!set->entries.empty() && !out.depthIndex.count(set))
            out.depthIndex[set] = out.depthCount++;
    }
    for (const auto& [key, shape] : sorted) {
        // The size before the push is the position: keys 10, 25 and 40 get 0, 1 and 2.
        // DrawSortedShapes uses this map to turn a key into a position.
        out.keyPosition[key] = static_cast<int32>(out.sorted.size());
        out.sorted.push_back(shape);
    }
}

int32 CInfluenceRenderer::EnsureDepthTargets(int32 count)
{
    auto* textures = ManagerOf<CTextureManager>(m_Engine, MANAGER_TEXTURE);
    // Targets are added here and never dropped, and the index in the name keeps the names
    // distinct. On failure those already made stay for the next try.
    while (static_cast<int32>(depthTargets.size()) < count) {
        if (textures == nullptr)
            return 0;
        char name[32];
        std::snprintf(name, sizeof(name), "InfluenceDepth%d", static_cast<int32>(depthTargets.size()));
        RENDERTARGET_DESC description;
        description.Name = name;
        description.Width = description.Height = static_cast<int32>(resolution);
        description.ColourFormat = RF_UNKNOWN;
        description.DepthFormat = RF_D24S8;
        CRenderTarget* target = textures->CreateRenderTexture(description);
        if (target == nullptr)
            return 0;
        depthTargets.push_back(target);
    }
    return 1;
}

void CInfluenceRenderer::ReleaseDepthTargets()
{
    auto* textures = ManagerOf<CTextureManager>(m_Engine, MANAGER_TEXTURE);
    for (CRenderTarget* target : depthTargets) {
        if (textures != nullptr)
            textures->DestroyRenderTexture(target);
        else
            delete target;
    }
    depthTargets.clear();
}

// Acquires the list's slot, clears its channel and the depth targets, and returns with the
// viewport pushed and the texture finished; each drawing step then binds what it needs.
// EndListTarget pops the viewport, while the failure paths after the push pop it here.
int32 CInfluenceRenderer::BeginListTarget(CInfluenceRenderObject* area, int32 list, int32 depthCount)
{
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    if (device == nullptr || EnsureDepthTargets(depthCount) != 1)
        return 0;
    const INFLUENCE_TARGET_SLOT slot = area->AcquireTarget(list);
    if (slot.texture == nullptr)
        return 0;
    if (device->PushViewport() != 1)
        return 0;
    if (slot.texture->Bind(0, nullptr, 0) != 1 || slot.texture->Activate() != 1) {
        slot.texture->Finish();
        device->PopViewport();
        return 0;
    }
    // Only this channel may be wiped, as the others can hold masks of other lists; so it is done
    // by a draw and not by a device clear.
    ClearChannel(slot.channel);
    slot.texture->Finish();
    for (int32 i = 0; i < depthCount; ++i) {
        if (slot.texture->Bind(0, depthTargets[size_t(i)], 0) != 1 || slot.texture->Activate() != 1) {
            slot.texture->Finish();
            device->PopViewport();
            return 0;
        }
        device->ClearDepthStencil(1.0f, 0);
        slot.texture->Finish();
    }
    return 1;
}

int32 CInfluenceRenderer::EndListTarget(CInfluenceRenderObject* area, int32 list)
{
    CInfluenceManager* manager = Manager();
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    if (area->lists[list].empty() || manager == nullptr || manager->FindTarget(area, list).texture == nullptr)
        return 0;
    if (device != nullptr)
        device->PopViewport();
    return 1;
}

void CInfluenceRenderer::ClearChannel(int32 channel)
{
    if (shapeShader == nullptr)
        return;
    // The shape shader's techniques are numbered in blocks: 0 to 15 for shapes, 16 to 19 for
    // clearing, 20 to 23 for the filter; clearing channel 2 is technique 18.
    DrawSprite(shapeShader, 16 + channel, kChannelMasks[channel], 4);
}

void CInfluenceRenderer::DrawSprite(CShader* shader, int32 technique, const float* data, int32 floats)
{
    auto* sprites = ManagerOf<CSpriteManager>(m_Engine, MANAGER_SPRITE);
    if (sprites == nullptr || shader == nullptr)
        return;
    const SPRITE_CHUNK chunk {1, data};
    SPRITE_BATCH batch;
    batch.Shader = shader;
    batch.Technique = technique;
    batch.FloatsPerSprite = floats;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
}

D3DXMATRIX CInfluenceRenderer::ComputeListProjection(const CInfluenceRenderObject* area) const
{
    if (area->description.mode == 0) {
        // Shapes are laid out as (x, z, 0.7), and this matrix swaps the last two, so (10, 20, 0.7)
        // becomes the world point (10, 0.7, 20). The mask of a local area is thus drawn as the
        // camera sees it; the identity stands in when the constant has no value.
        const D3DXMATRIX swap(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
        D3DXMATRIX viewProjection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        if (CConstantsCache* constants = Constants())
            if (CConstant* constant = constants->FindConstant("cMtxViewProj"))
                if (const float* value = constant->GetFloats())
                    viewProjection = D3DXMATRIX(value);
        return swap * viewProjection;
    }
    const float e = area->extent;
    const float h = e / 2.0f;
    D3DXMATRIX t1, s1, s2, t2;
    // The steps move the square's corner to 0, scale the square to 0..1, then to 0..2, and shift
    // it to -1..1. With centre 150 and extent 300, x = 75 gives 0.25, 0.5 and finally -0.5. D3DX
    // works with row vectors, so the product applies from left to right.
    D3DXMatrixTranslation(&t1, -(area->centreX - h), -(area->centreZ - h), 0.0f);
    D3DXMatrixScaling(&s1, 1.0f / e, 1.0f / e, 1.0f);
    D3DXMatrixScaling(&s2, 2.0f, 2.0f, 1.0f);
    D3DXMatrixTranslation(&t2, -1.0f, -1.0f, 0.0f);
    return t1 * s1 * s2 * t2;
}

int32 CInfluenceRenderer::DrawSortedShapes(CInfluenceRenderObject* area, int32 list, const SCollected& collected)
{
    if (collected.sorted.empty())
        return 1;
    CInfluenceManager* manager = Manager();
    if (area->lists[list].empty() || manager == nullptr)
        return 0;
    const INFLUENCE_TARGET_SLOT slot = manager->FindTarget(area, list);
    if (slot.texture == nullptr)
        return 0;
    const D3DXMATRIX projection = ComputeListProjection(area);
    for (int32 p = static_cast<int32>(collected.sorted.size()) - 1; p >= 0; --p) {
        const INFLUENCE_SORTED_SHAPE& shape = collected.sorted[size_t(p)];
        if (shape.value != 0 && shape.value != 1)
            continue;
        // A sorted shape's set has a depth target of its own, and neighbours in key order can come
        // from different sets, so the target is bound anew for each shape.
        const auto depth = collected.depthIndex.find(shape.set);
        CRenderTarget* depthTarget = depth != collected.depthIndex.end() ? depthTargets[size_t(depth->second)] : nullptr;
        if (slot.texture->Bind(0, depthTarget, 0) != 1 || slot.texture->Activate() != 1) {
            slot.texture->Finish();
            return 0;
        }
        // Value 0 draws in white and adds to the mask; value 1 draws with zeros and takes away
        // from it.
        SetVector("cMatDiffuse", shape.value == 0 ? kWhite : kClear);
        int32 reference = 0;
        // Bit 0 asks for a second position, looked up from the key k. With keys 10, 25 and 40, k =
        // 30 finds 40 as the next key above and steps back to 25, position 1; k = 5 lies below all
        // keys and takes position 0.
        if (shape.entry.params[0] & 1u) {
            const uint32 k = shape.entry.params[1];
            const auto above = collected.keyPosition.upper_bound(k);
            if (above == collected.keyPosition.end())
                reference = static_cast<int32>(k);
            else if (above == collected.keyPosition.begin())
                reference = above->second;
            else
                reference = std::prev(above)->second;
        }
        DrawShapeEntry(shape.entry, projection, slot.channel, p, reference, area->description.mode);
        // The technique is closed before the texture is finished, so the next shape begins it
        // again on its own binding.
        EndShapeTechnique();
        slot.texture->Finish();
    }
    return 1;
}

int32 CInfluenceRenderer::DrawPlainShapes(CInfluenceRenderObject* area, int32 list)
{
    CCamera* camera = InfluenceCamera(m_Engine);
    CInfluenceManager* manager = Manager();
    if (camera == nullptr || area == nullptr || manager == nullptr || depthTargets.empty())
        return 0;
    const bool cull = area->description.mode == 0;
    const D3DXMATRIX projection = ComputeListProjection(area);
    const INFLUENCE_TARGET_SLOT slot = area->GetTarget(list);
    if (slot.texture == nullptr)
        return 0;
    if (slot.texture->Bind(0, depthTargets[0], 0) != 1 || slot.texture->Activate() != 1) {
        slot.texture->Finish();
        return 0;
    }
    for (const INFLUENCE_LIST_ENTRY& item : area->lists[list]) {
        if (item.set == nullptr || (item.set->flags & 1u))
            continue;
        for (const auto& [key, entry] : item.set->entries) {
            if (entry.shape == nullptr || !PassesCull(entry.shape, camera, cull, false))
                continue;
            if (item.value != 0 && item.value != 1)
                continue;
            SetVector("cMatDiffuse", item.value == 0 ? kWhite : kClear);
            DrawShapeEntry(entry, projection, slot.channel, 0, 0, area->description.mode);
        }
    }
    EndShapeTechnique();
    slot.texture->Finish();
    return 1;
}

void CInfluenceRenderer::DrawShapeEntry(const INFLUENCE_SHAPE_ENTRY& entry, const D3DXMATRIX& projection,
                                        int32 channel, int32 position, int32 reference, int32 mode)
{
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    if (device == nullptr || shapeShader == nullptr)
        return;
    // The second shape frames the main one: kind 2 before it, kind 3 after it. The kind picks the
    // technique, and bit 0 of params[0] moves the main shape from kind 0 to kind 1, which also
    // gets the reference position.
    const struct
    {
        CInfluenceShape* shape;
        int32 kind;
    } steps[3] = {{entry.secondShape, 2}, {entry.shape, (entry.params[0] & 1u) ? 1 : 0}, {entry.secondShape, 3}};
    for (const auto& step : steps) {
        if (step.shape == nullptr)
            continue;
        D3DXMATRIX local;
        uint32 vertexCount = 0, indexCount = 0;
        if (!PrepareShapeGeometry(step.shape, local, vertexCount, indexCount))
            continue;
        const D3DXMATRIX placed = local * projection;
        SetMatrix("cMtxWorldViewProj", static_cast<const float*>(placed));
        const int32 technique = channel + 4 * step.kind;
        if (technique != currentTechnique) {
            EndShapeTechnique();
            passCount = shapeShader->BeginTechnique(technique);
            currentTechnique = technique;
            // A single pass is opened once and left open for the following shapes of the
            // technique; with more passes each draw opens and closes its own.
            if (passCount == 1 && shapeShader->BeginPass(0, 0) != 1) {
                EndShapeTechnique();
                continue;
            }
        }
        for (int32 pass = 0; pass < passCount; ++pass) {
            // In kind 1 the first pass works with the reference position and any further one with
            // the shape's own.
            const int32 v = step.kind == 1 && pass == 0 ? reference : position;
            // Positions up to 4095 stay within 0 to 1; position 819 becomes 0.2.
            const float data[4] = {static_cast<float>(v) / 4095.0f, mode == 1 ? 0.0f : 1.0f, 0.0f, 0.0f};
            SetVector("cInfluenceData", data);
            if (passCount < 2) {
                shapeShader->CommitConstants();
            } else if (shapeShader->BeginPass(pass, 1) != 1) {
                continue;
            }
            if (indexCount != 0)
                device->DrawIndexed(PT_TRIANGLELIST, indexCount, 0, vertexCount, 0, 1, 0);
            else
                device->Draw(PT_TRIANGLELIST, vertexCount, 0, 1);
            if (passCount >= 2)
                shapeShader->EndPass();
        }
        if (passCount > 0)
            ++m_ShapesDrawn;
    }
}

// Binds the vertices of a shape and gives its local matrix and counts; false means there is
// nothing to draw, and the caller skips the step. Polygons and tile lists share one vertex buffer,
// so each has to be drawn before the next is prepared.
bool CInfluenceRenderer::PrepareShapeGeometry(CInfluenceShape* shape, D3DXMATRIX& local, uint32& vertexCount,
                                              uint32& indexCount)
{
    switch (shape->GetKind()) {
    case 0: {
        const auto* circle = static_cast<const CInfluenceCircle*>(shape);
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, circle->radius, circle->radius, circle->radius);
        D3DXMatrixTranslation(&move, circle->x, circle->z, 0.7f);
        // The scale comes first, else the centre would be scaled too: with radius 5 at (10, 20)
        // the rim point (1, 0) lands on (15, 20).
        local = scale * move;
        if (circleVertexBuffer == nullptr || circleIndexBuffer == nullptr)
            return false;
        circleVertexBuffer->Bind(0);
        circleIndexBuffer->Bind();
        vertexCount = 33;
        indexCount = 96;
        return true;
    }
    case 1:
    case 2: {
        D3DXMatrixTranslation(&local, 0.0f, 0.0f, 0.7f);
        std::vector<SInfluencePoint>* triangles = nullptr;
        if (shape->GetKind() == 1) {
            auto* polygon = static_cast<CInfluencePolygon*>(shape);
            // Triangles are built on first use and kept; an empty list is what asks for a rebuild.
            if (polygon->triangles.empty() && !polygon->Triangulate())
                return false;
            triangles = &polygon->triangles;
        } else {
            auto* tiles = static_cast<CInfluenceTileList*>(shape);
            if (tiles->triangles.empty() && !tiles->BuildTriangles())
                return false;
            triangles = &tiles->triangles;
        }
        const uint32 n = static_cast<uint32>(triangles->size());
        auto* buffers = ManagerOf<CBufferManager>(m_Engine, MANAGER_BUFFER);
        if (n == 0 || buffers == nullptr)
            return false;
        // A buffer is replaced only when it is too small. 30 points need 240 bytes and create one
        // of 480, which serves up to 60 points; 61 need 488 and replace it.
        if (shapeVertexBuffer != nullptr && static_cast<uint32>(shapeVertexBuffer->GetSize()) < n * 8) {
            buffers->DestroyVertexBuffer(shapeVertexBuffer);
            shapeVertexBuffer = nullptr;
        }
        if (shapeVertexBuffer == nullptr) {
            // Twice the need, so that slightly larger shapes fit.
            const BUFFER_DESC description {static_cast<int32>(n * 16), 8, kBufferDynamic};
            shapeVertexBuffer = buffers->CreateVertexBuffer(description, nullptr);
            if (shapeVertexBuffer == nullptr)
                return false;
        }
        void* data = shapeVertexBuffer->Lock(0, n * 8);
        if (data == nullptr)
            return false;
        std::memcpy(data, triangles->data(), n * 8);
        shapeVertexBuffer->Unlock();
        shapeVertexBuffer->Bind(0);
        vertexCount = n;
        indexCount = 0;
        return true;
    }
    default:
        return false;
    }
}

// Runs the filter along x into the intermediate texture and along y back into the slot, so that
// neither pass reads the texture it draws into. When the first pass fails the second is left out,
// and the mask stays unfiltered.
void CInfluenceRenderer::FilterList(CInfluenceRenderObject* area, int32 list)
{
    if (shapeShader == nullptr || GetIntermediateTarget() == nullptr)
        return;
    EndShapeTechnique();
    const INFLUENCE_TARGET_SLOT slot = area->GetTarget(list);
    const float s = area->description.mode == 1 ? 0.5f : 1.0f;
    if (FilterPass(s, 0.0f, slot.texture, slot.channel, intermediateTarget, 0) == 1)
        FilterPass(0.0f, s, intermediateTarget, 0, slot.texture, slot.channel);
}

int32 CInfluenceRenderer::FilterPass(float dx, float dy, CRenderTarget* source, int32 sourceChannel,
                                     CRenderTarget* destination, int32 destinationChannel)
{
    if (source == nullptr || destination == nullptr)
        return 0;
    if (destination->Bind(0, nullptr, 0) != 1 || destination->Activate() != 1) {
        destination->Finish();
        return 0;
    }
    SetTargetTexture("cTexture0", m_SourceTexture, source);
    const float* mask = kChannelMasks[sourceChannel];
    // The source channel's row, the size of one texel and the direction; at 512 texels the fifth
    // float is about 0.00195. The length has to match the 8 passed to DrawSprite.
    const float data[8] = {mask[0], mask[1], mask[2], mask[3], 1.0f / static_cast<float>(resolution), dx, dy, 0.0f};
    DrawSprite(shapeShader, 20 + destinationChannel, data, 8);
    destination->Finish();
    return 1;
}

void CInfluenceRenderer::EndShapeTechnique()
{
    // A pass is still open only when the technique has exactly one, as DrawShapeEntry closes the
    // others itself. With no technique begun this just resets the two fields, so callers need not
    // know the state.
    if (shapeShader != nullptr && currentTechnique != -1) {
        if (passCount == 1)
            shapeShader->EndPass();
        shapeShader->EndTechnique();
    }
    passCount = 0;
    currentTechnique = -1;
}

CRenderTarget* CInfluenceRenderer::GetIntermediateTarget()
{
    if (intermediateTarget != nullptr)
        return intermediateTarget;
    auto* textures = ManagerOf<CTextureManager>(m_Engine, MANAGER_TEXTURE);
    if (textures == nullptr || m_Engine->m_pDevice == nullptr)
        return nullptr;
    RENDERTARGET_DESC description;
    description.Name = "InfluenceIntermediate";
    description.Width = description.Height = static_cast<int32>(resolution);
    description.ColourFormat = m_Engine->m_pDevice->GetDeviceType() == 2 ? RF_R5G6B5 : RF_R8G8B8A8;
    intermediateTarget = textures->CreateRenderTexture(description);
    return intermediateTarget;
}

CShader* CInfluenceRenderer::GetAreaShader(int32 blend, bool invert)
{
    const auto key = std::make_pair(blend, static_cast<uint8>(invert ? 1 : 0));
    const auto found = areaShaders.find(key);
    if (found != areaShaders.end())
        return found->second;
    ShaderDefineList defines;
    if (blend == 0 || blend == 1)
        defines.push_back({"INFLUENCE_MODULATE", ""});
    if (invert)
        defines.push_back({"INFLUENCE_INVERT_SAMPLE", ""});
    auto* shaders = ManagerOf<CShaderManager>(m_Engine, MANAGER_SHADER);
    CShader* shader = shaders != nullptr ? shaders->LoadShader(kAreaShaderFile, &defines, false) : nullptr;
    // A failed load is stored as well: the null is found on the next call, and the file is not
    // asked for again.
    areaShaders[key] = shader;
    return shader;
}

// The first style colours the inside of the shapes and the second the outside, for which the
// inverted shader is used. With equal blends one pass draws both; otherwise each visible style
// gets its own pass with the other made neutral. A missing mask or shader gives 0, while two
// styles of blend 0 give 1.
int32 CInfluenceRenderer::DrawArea(CInfluenceRenderObject* area)
{
    if (area == nullptr)
        return 0;
    const INFLUENCE_AREA_DESC& desc = area->description;
    if (desc.style0.blend == 0 && desc.style1.blend == 0)
        return 1;
    float cx = area->centreX, cz = area->centreZ, e = area->extent;
    if (e == 0.0f) {
        if (area->AreAllSetsEmpty() || area->IsSecondStyleNeutral())
            return 0;
        // Only the outside style shows.
        cx = cz = -100.0f;
        // The square becomes a tiny one from -100.005 to -99.995, off the map, and its side is not
        // 0.
        e = 0.01f;
    }
    const float minX = cx - e / 2.0f, minZ = cz - e / 2.0f;
    const INFLUENCE_TARGET_SLOT mask0 = area->GetTarget(0);
    const INFLUENCE_TARGET_SLOT mask1 = area->GetTarget(1);
    if (mask0.texture == nullptr)
        return 0;
    SetTargetTexture("cTexture0", m_MaskTexture0, mask0.texture);
    SetTargetTexture("cTexture1", m_MaskTexture1, mask1.texture);
    SetVector("InfluenceChannel", kChannelMasks[mask0.channel]);
    SetVector("InfluenceMaskChannel", kChannelMasks[mask1.channel]);
    const bool secondList = !area->lists[1].empty();
    for (int32 i = 0; i < 2; ++i) {
        // Copies, because the colours are changed below for this pass alone and the area's
        // description must stay as the game gave it.
        INFLUENCE_STYLE current = i == 0 ? desc.style0 : desc.style1;
        INFLUENCE_STYLE other = i == 0 ? desc.style1 : desc.style0;
        if (current.blend == 0)
            continue;
        const bool same = current.blend == other.blend;
        // The other side is made neutral for the current blend: white for 1, and for 2 the same
        // colour with alpha 0. A current colour of (0.2, 0.4, 0.6, 0.5) makes the other (0.2, 0.4,
        // 0.6, 0), so the two sides differ only in alpha.
        if (!same) {
            if (current.blend == 1)
                std::copy(kWhite, kWhite + 4, other.colourA);
            else if (current.blend == 2)
                other.colourA[3] = 0.0f, std::copy(current.colourA, current.colourA + 3, other.colourA);
        }
        if (current.blend == 2 && current.colourA[3] == 0.0f && other.colourA[3] == 0.0f)
            continue;
        if (i == 1)
            std::copy(current.colourA, current.colourA + 4, current.colourB);
        SetVector("cMatDiffuse", current.colourA);
        SetVector("cMatAmbient", other.colourA);
        SetVector("cMatSpecular", current.colourB);
        CShader* shader = GetAreaShader(current.blend, i == 1);
        if (shader == nullptr)
            return 0;
        if (desc.mode == 0)
            DrawLocalArea(area, minX, minZ, e, shader, secondList);
        else if (desc.mode == 1)
            DrawWholeMapArea(shader, secondList);
        ++m_AreaPasses;
        if (same)
            break;
    }
    return 1;
}

void CInfluenceRenderer::DrawLocalArea(CInfluenceRenderObject* area, float minX, float minZ, float e, CShader* shader,
                                       bool secondList)
{
    const float data[4] = {minX, minZ, e, 0.5f / static_cast<float>(resolution)};
    SetVector("cInfluenceData", data);
    auto* terrain = m_Engine != nullptr ? dynamic_cast<CTerrainRenderer*>(m_Engine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
    if (terrain == nullptr)
        return;
    const int32 technique = secondList ? 1 : 0;
    // A neutral second style changes nothing outside, so drawing the area's square is enough;
    // otherwise the limits are opened to take in all terrain.
    if (area->IsSecondStyleNeutral())
        terrain->DrawShaderOnTerrain(shader, technique, minX, minZ, minX + e, minZ + e);
    else
        terrain->DrawShaderOnTerrain(shader, technique, -kFloatMax, -kFloatMax, kFloatMax, kFloatMax);
}

void CInfluenceRenderer::DrawWholeMapArea(CShader* shader, bool secondList)
{
    const float data[4] = {0.0f, 0.0f, 0.0f, 0.5f / static_cast<float>(resolution)};
    SetVector("cInfluenceData", data);
    // Techniques 2 and 3 are the sprite counterparts of 0 and 1 in DrawLocalArea; the higher one
    // of each pair is for areas with a second list.
    DrawSprite(shader, secondList ? 3 : 2, data, 4);
}

int32 CInfluenceRenderer::DrawWholeMapAreas()
{
    for (CRenderObject* object : m_Objects) {
        auto* area = static_cast<CInfluenceRenderObject*>(object);
        if (area->description.mode == 1)
            DrawArea(area);
    }
    return 1;
}

void CInfluenceRenderer::Render()
{
    if (m_Engine == nullptr || !(m_Engine->GetPassFlags() & 1u))
        return;
    for (CRenderObject* object : m_Objects) {
        auto* area = static_cast<CInfluenceRenderObject*>(object);
        if (area->description.mode == 0)
            DrawArea(area);
    }
    // The tiles come last and so are drawn over the areas.
    if (flags & kDrawTiles)
        DrawTiles();
}

void CInfluenceRenderer::DrawTiles()
{
    if (tileSprites.empty())
        return;
    // UpdateAreas loads only when an area is listed, so a frame with tiles alone needs this call.
    LoadShaders();
    if (tileShader == nullptr)
        return;
    const float data[4] = {0.0f, 5.0f * tileValue, 0.0f, 0.0f};
    SetVector("cInfluenceData", data);
    auto* sprites = ManagerOf<CSpriteManager>(m_Engine, MANAGER_SPRITE);
    if (sprites == nullptr)
        return;
    // The sprite vector is read in place as floats: the 48 bytes of a sprite are the 12 of
    // FloatsPerSprite, so three tiles give 36.
    const SPRITE_CHUNK chunk {static_cast<int32>(tileSprites.size()), reinterpret_cast<const float*>(tileSprites.data())};
    SPRITE_BATCH batch;
    batch.Shader = tileShader;
    batch.Technique = 0;
    batch.FloatsPerSprite = 12;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    ++m_TileBatches;
}
