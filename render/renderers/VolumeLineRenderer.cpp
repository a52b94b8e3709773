/*
 * Turns line records into thick quads. Init reads the volume-line manager's constant count once,
 * so that manager has to be initialised first; the count sizes both the instance array and the
 * template buffers. AddPrimitives settles the stride and shader, then either calls DrawBatch at
 * once or copies the records into m_Records to wait for Render. DrawBatch sets the shared
 * constants and cuts the batch into draws that fit the instance array, refilling it before each
 * one. Render leaves the queue in place; NewFrame empties it.
 */
#include "render/renderers/VolumeLineRenderer.h"

#include "platform/D3DXMath.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Flags that select a shader variant. VOLUMELINE_PIXEL_WIDTH is absent because DrawBatch expresses
// it through a constant instead.
constexpr struct
{
    int32 m_Flag;
    const char* m_Define;
} kFlagDefines[] = {
    {VOLUMELINE_LIT, "VOLUMELINE_LIT"},
    {VOLUMELINE_TEXTURED, "VOLUMELINE_TEXTURED"},
    {VOLUMELINE_ZWRITE, "VOLUMELINE_ZWRITE"},
    {VOLUMELINE_DECAL, "VOLUMELINE_DECAL"},
    {VOLUMELINE_CUTOUT, "VOLUMELINE_CUTOUT"},
    {VOLUMELINE_NO_ZTEST, "VOLUMELINE_NO_ZTEST"},
    {VOLUMELINE_IGNORE_WATER_Z, "VOLUMELINE_IGNORE_WATER_Z"},
};

// The record size of a format; 0 for an unknown one.
int32 FormatStride(int32 format)
{
    if (format == 0 || format == 1)
        return 32;
    if (format == 2 || format == 3)
        return 48;
    return 0;
}
} // namespace

CVolumeLineRenderer::~CVolumeLineRenderer()
{
    CVolumeLineRenderer::Release();
}

uint32 CVolumeLineRenderer::ShaderKey(const VOLUMELINE_DESC& description)
{
    // The format fills the two low bits, so it must stay within 0 to 3 for keys to be distinct.
    // The mask drops VOLUMELINE_PIXEL_WIDTH, which lets both kinds of width share a shader. Lit
    // with depth write (0x05) in format 2 gives 5 * 4 + 2 = 22.
    return (static_cast<uint32>(description.Flags) & 0xFFFFu) * 4u + static_cast<uint32>(description.Format);
}

ShaderDefineList CVolumeLineRenderer::BuildDefines(const VOLUMELINE_DESC& description)
{
    ShaderDefineList defines;
    char format[16];
    std::snprintf(format, sizeof(format), "%d", description.Format);
    defines.push_back({CZQString("VOLUMELINE_FORMAT"), CZQString(format)});
    for (const auto& flag : kFlagDefines)
        if ((description.Flags & flag.m_Flag) != 0)
            defines.push_back({CZQString(flag.m_Define), CZQString("")});
    return defines;
}

CShader* CVolumeLineRenderer::GetShader(const VOLUMELINE_DESC& description)
{
    // A cutout is tested, never written to depth or drawn untested.
    if ((description.Flags & VOLUMELINE_CUTOUT) != 0 &&
        (description.Flags & (VOLUMELINE_ZWRITE | VOLUMELINE_NO_ZTEST | VOLUMELINE_IGNORE_WATER_Z)) != 0)
        return nullptr;
    const uint32 key = ShaderKey(description);
    const auto cached = m_Shaders.find(key);
    if (cached != m_Shaders.end())
        return cached->second;
    auto* shaders = m_Engine != nullptr ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr;
    const ShaderDefineList defines = BuildDefines(description);
    CShader* shader = shaders != nullptr ? shaders->LoadShader(kShaderFile, &defines, true) : nullptr;
    m_Shaders[key] = shader;
    return shader;
}

int32 CVolumeLineRenderer::Init()
{
    // Gives back the buffers of an earlier Init, which would otherwise stay listed in the buffer
    // manager.
    Release();
    auto* manager =
        m_Engine != nullptr ? dynamic_cast<CVolumeLineManager*>(m_Engine->GetManager(MANAGER_VOLUMELINE)) : nullptr;
    m_ConstantCount = manager != nullptr ? manager->GetConstantCount() : CVolumeLineManager::kConstantCount;
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    if (CConstantsCache* constants = device != nullptr ? device->GetConstantsCache() : nullptr) {
        m_InstanceIndex = constants->RegisterConstant("cVolumelineInst", CT_VECTOR, m_ConstantCount);
        m_DescIndex = constants->RegisterConstant("cVolumelineDesc", CT_VECTOR, 1);
        m_LineCountIndex = constants->RegisterConstant("cLineCount", CT_VECTOR, 1);
    }
    auto* buffers = m_Engine != nullptr ? dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)) : nullptr;
    // The smallest format takes two vectors a record, so separate 32-byte records need at most
    // half as many quads as there are vectors: 220 vectors give 110 quads, 440 vertices and 660
    // indices.
    const int32 segments = m_ConstantCount / 2;
    if (buffers != nullptr && segments > 0) {
        std::vector<float> vertices;
        std::vector<uint16> indices;
        vertices.reserve(static_cast<size_t>(segments) * 12);
        indices.reserve(static_cast<size_t>(segments) * 6);
        for (int32 k = 0; k < segments; ++k) {
            const auto segment = static_cast<float>(k);
            // A corner carries a side (1 or -1), an end (0 or 1) and its segment number. No
            // position is stored, so the same buffer serves batch after batch.
            const float corners[4][3] = {{1, 0, segment}, {-1, 0, segment}, {1, 1, segment}, {-1, 1, segment}};
            for (const auto& corner : corners)
                vertices.insert(vertices.end(), corner, corner + 3);
            const auto v = static_cast<uint16>(4 * k);
            // The two triangles share the edge from v + 1 to v + 2. Segment 2 has v = 8 and gets
            // 8, 9, 10 and 10, 9, 11.
            const uint16 quad[6] = {v, static_cast<uint16>(v + 1), static_cast<uint16>(v + 2),
                                    static_cast<uint16>(v + 2), static_cast<uint16>(v + 1), static_cast<uint16>(v + 3)};
            indices.insert(indices.end(), quad, quad + 6);
        }
        BUFFER_DESC vertexDesc;
        vertexDesc.Size = static_cast<int32>(vertices.size() * sizeof(float));
        vertexDesc.ElementSize = 12;
        vertexDesc.Flags = 1;
        m_pVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
        BUFFER_DESC indexDesc;
        indexDesc.Size = static_cast<int32>(indices.size() * sizeof(uint16));
        indexDesc.ElementSize = 2;
        indexDesc.Flags = 1;
        m_pIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices.data());
    }
    return 1;
}

int32 CVolumeLineRenderer::Release()
{
    auto* buffers = m_Engine != nullptr ? dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers != nullptr) {
        if (m_pVertexBuffer != nullptr)
            buffers->DestroyVertexBuffer(m_pVertexBuffer);
        if (m_pIndexBuffer != nullptr)
            buffers->DestroyIndexBuffer(m_pIndexBuffer);
    }
    // Cleared even without a buffer manager; DrawBatch then refuses to draw until Init has run
    // again.
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_InstanceIndex = m_DescIndex = m_LineCountIndex = -1;
    m_Objects.clear();
    return 1;
}

void CVolumeLineRenderer::NewFrame()
{
    CRenderer::NewFrame();
    m_Records.clear();
    m_Batches.clear();
}

void CVolumeLineRenderer::Render()
{
    if (m_Engine == nullptr || (m_Engine->GetPassFlags() & 1u) == 0)
        return;
    // The record address is formed only now, when queuing can no longer move m_Records. A second
    // main pass in the frame would draw the same batches again.
    for (const SQueuedBatch& batch : m_Batches)
        DrawBatch(batch.m_Description, m_Records.data() + batch.m_Offset, batch.m_Count, batch.m_Stride,
                  batch.m_Shader, batch.m_Technique, batch.m_Strip);
}

int32 CVolumeLineRenderer::AddPrimitives(const VOLUMELINE_DESC& description, const void* records, int32 count,
                                         int32 immediate, CShader* shader, int32 technique, int32 stride,
                                         int32 strip)
{
    if (records == nullptr || count <= 0)
        return 0;
    if (stride == -1) {
        stride = FormatStride(description.Format);
        if (stride == 0)
            return 0;
    }
    // Records are uploaded as whole vectors of four floats, so a stride of 40, for example, is
    // refused.
    if (stride <= 0 || stride % 16 != 0)
        return 0;
    if (shader == nullptr) {
        shader = GetShader(description);
        technique = 0;
    }
    if (immediate != 0)
        return DrawBatch(description, static_cast<const uint8*>(records), count, stride, shader, technique, strip);
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(stride);
    // The copy lets the caller reuse its records once the call returns. The batch keeps an offset,
    // not a pointer, because the resize may reallocate.
    const size_t offset = m_Records.size();
    m_Records.resize(offset + bytes);
    std::memcpy(m_Records.data() + offset, records, bytes);
    m_Batches.push_back({description, offset, count, stride, shader, technique, strip});
    return 1;
}

void CVolumeLineRenderer::SetVectorsIfChanged(int32 index, const float* values, int32 count)
{
    // The caller must have checked m_Engine and its device. The comparison is bytewise over the
    // first count vectors, so a longer stored array can match on its front part, while a shorter
    // one is set anew.
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    CConstant* constant = constants != nullptr ? constants->GetConstant(index) : nullptr;
    if (constant == nullptr || constant->m_Type != CT_VECTOR)
        return;
    const float* present = constant->GetFloats();
    if (present == nullptr || constant->m_Count < count ||
        std::memcmp(present, values, static_cast<size_t>(count) * 4 * sizeof(float)) != 0)
        constants->SetVectors(index, values, count, false);
}

void CVolumeLineRenderer::SetMatrixIfChanged(int32 index, const float* values)
{
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    CConstant* constant = constants != nullptr ? constants->GetConstant(index) : nullptr;
    if (constant == nullptr || constant->m_Type != CT_MATRIX)
        return;
    const float* present = constant->GetFloats();
    if (present == nullptr || std::memcmp(present, values, 16 * sizeof(float)) != 0)
        constants->SetMatrices(index, values, 1);
}

int32 CVolumeLineRenderer::DrawBatch(const VOLUMELINE_DESC& description, const uint8* records, int32 count,
                                     int32 stride, CShader* shader, int32 technique, int32 strip)
{
    CDirect3D* device = m_Engine != nullptr ? m_Engine->m_pDevice : nullptr;
    CConstantsCache* constants = device != nullptr ? device->GetConstantsCache() : nullptr;
    if (shader == nullptr || m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr || constants == nullptr ||
        m_InstanceIndex < 0 || m_DescIndex < 0)
        return 0;
    m_pVertexBuffer->Bind(0);
    m_pIndexBuffer->Bind();

    SetVectorsIfChanged(constants->RegisterConstant("cMatDiffuse", CT_VECTOR, 1), description.Colour, 1);
    SetMatrixIfChanged(constants->RegisterConstant("cMtxWorld", CT_MATRIX, 1), description.World);
    // Stays 0 unless the width is in pixels and both camera and viewport are known. A field of
    // view of pi / 2 over a height of 1080 gives tan(pi / 4) / 1080, about 0.00093.
    float pixelFactor = 0.0f;
    if ((description.Flags & VOLUMELINE_PIXEL_WIDTH) != 0) {
        auto* cameras = dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA));
        const CCamera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
        Viewport viewport;
        if (camera != nullptr && device->GetViewport(viewport) != 0 && viewport.Height > 0)
            pixelFactor = std::tan(camera->m_FieldOfView * 0.5f) / static_cast<float>(viewport.Height);
    }
    const float desc[4] = {description.Width, description.Value, pixelFactor, description.DepthOffset};
    SetVectorsIfChanged(m_DescIndex, desc, 1);
    if (description.Texture0 != nullptr)
        constants->SetTexture(kConstantTexture0, description.Texture0);
    if (description.Texture1 != nullptr)
        constants->SetTexture(kConstantTexture0 + 1, description.Texture1);
    const int32 viewProjIndex = constants->RegisterConstant("cMtxViewProj", CT_MATRIX, 1);
    CConstant* viewProj = constants->GetConstant(viewProjIndex);
    if (viewProj != nullptr && viewProj->GetFloats() != nullptr) {
        const D3DXMATRIX world(description.World);
        const D3DXMATRIX camera(viewProj->GetFloats());
        D3DXMATRIX combined;
        // World comes first because D3DX transforms row vectors: a point passes through world,
        // then through the camera.
        D3DXMatrixMultiply(&combined, &world, &camera);
        SetMatrixIfChanged(constants->RegisterConstant("cMtxWorldViewProj", CT_MATRIX, 1),
                           static_cast<const float*>(combined));
    }

    const int32 vectorsPerRecord = stride / 16;
    // With 220 vectors, 32-byte records give 220 / 2 = 110 a draw and 48-byte ones 220 / 3 = 73.
    const int32 perDraw = m_ConstantCount / vectorsPerRecord;
    const int32 shared = strip != 0 ? 1 : 0;
    // A strip's draws overlap by two records so no segment is lost between them.
    const int32 advance = strip != 0 ? perDraw - 2 : perDraw;
    // An advance of 0 or less would keep the loop below from ending. A record too large for the
    // array, or a strip with fewer than three records a draw, therefore draws nothing and still
    // returns 1.
    if (perDraw <= shared || advance <= 0)
        return 1;
    const int32 passes = shader->BeginTechnique(technique);
    for (int32 pass = 0; pass < passes; ++pass) {
        // A pass that did not begin must not be ended, so EndPass is skipped as well.
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        for (int32 first = 0; first < count; first += advance) {
            // Take a strip of 150 records of 32 bytes with 220 vectors: the first draw has 110
            // records and 109 segments; the second starts at record 108, has the remaining 42 and
            // makes 41 segments.
            const int32 drawn = std::min(perDraw, count - first);
            const bool partial = drawn < perDraw;
            const float* source = reinterpret_cast<const float*>(records + static_cast<size_t>(first) * static_cast<size_t>(stride));
            if (partial) {
                // The constant array is read in full: copy so reads stay in our data.
                m_Scratch.assign(static_cast<size_t>(m_ConstantCount) * 4, 0.0f);
                std::memcpy(m_Scratch.data(), source, static_cast<size_t>(drawn) * static_cast<size_t>(stride));
                source = m_Scratch.data();
            }
            constants->SetVectors(m_InstanceIndex, source, m_ConstantCount, false);
            const float lineCount[4] = {static_cast<float>(drawn - shared), partial ? 2.0f * shared : 0.0f, 0.0f,
                                        0.0f};
            SetVectorsIfChanged(m_LineCountIndex, lineCount, 1);
            const int32 segments = drawn - shared;
            // A strip needs two records for a segment, so a lone record draws nothing.
            if (segments > 0) {
                // The constants were changed after BeginPass, so they have to be committed before
                // the draw.
                shader->CommitConstants();
                device->DrawIndexed(PT_TRIANGLELIST, static_cast<uint32>(segments) * 6, 0,
                                    static_cast<uint32>(segments) * 4, 0, 1, 0);
            }
            // Matters for strips: with 110 records and an advance of 108, the loop would otherwise
            // go round again for the last two records, already drawn.
            if (first + drawn >= count)
                break;
        }
        shader->EndPass();
    }
    shader->EndTechnique();
    return 1;
}
