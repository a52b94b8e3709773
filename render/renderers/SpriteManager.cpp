/*
 * Draws batches of sprites from one shared index buffer and vertex buffer. Init registers the
 * shader constants and builds the buffers, in which each sprite is a numbered quad. RenderBatch
 * then sends the sprites' data as shader constants, in as many draws as the constant space
 * requires, or in instanced mode takes it from the batch's own vertex buffer. Init has to come
 * first: RenderBatch returns without drawing while the buffers or constants are missing. The
 * IfChanged helpers skip constant writes that would change nothing.
 */
#include "render/renderers/SpriteManager.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderDefines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CSpriteManager::~CSpriteManager()
{
    CSpriteManager::Release();
}

int32 CSpriteManager::Release()
{
    // The buffers go back to the manager that made them, so the engine must still be alive when
    // this runs, also from the destructor. Without a buffer manager the pointers are only dropped.
    auto* buffers = engine != nullptr ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers != nullptr) {
        if (m_pIndexBuffer != nullptr)
            buffers->DestroyIndexBuffer(m_pIndexBuffer);
        if (m_pVertexBuffer != nullptr)
            buffers->DestroyVertexBuffer(m_pVertexBuffer);
    }
    m_pIndexBuffer = nullptr;
    m_pVertexBuffer = nullptr;
    return 1;
}

int32 CSpriteManager::Init()
{
    m_ConstantVectors = kConstantVectors;
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    if (CShaderDefines* defines = device != nullptr ? device->GetShaderDefines() : nullptr) {
        char value[16];
        std::snprintf(value, sizeof(value), "%d", m_ConstantVectors);
        // The old define is removed first so that a repeated Init leaves a single value. It has to
        // match the size cSpriteData is registered with below.
        defines->RemoveDefine("MAX_SHADER_CONSTANTS");
        defines->AddDefine("MAX_SHADER_CONSTANTS", value);
    }
    // A sprite takes at least one vector, so a draw can not hold more sprites than there are
    // constant vectors. The indices are 16 bits wide and reach 4 * i + 3, which limits the buffers
    // to 16384 sprites.
    m_SpritesPerBuffer = std::min(m_ConstantVectors, kMaxBufferSprites);
    m_pConstants = device != nullptr ? device->GetConstantsCache() : nullptr;
    // A negative index means nothing is registered yet; a later Init keeps the indices from the
    // first one.
    if (m_pConstants != nullptr && m_ConfigIndex < 0) {
        m_ConfigIndex = m_pConstants->RegisterConstant("cSpriteConfig", CT_VECTOR, 1);
        m_DataIndex = m_pConstants->RegisterConstant("cSpriteData", CT_VECTOR, m_ConstantVectors);
        m_MatrixIndex = m_pConstants->RegisterConstant("cMatrix", CT_MATRIX, 1);
        m_SpriteTextureIndex = m_pConstants->RegisterConstant("cTexSprite", CT_TEXTURE, 1);
        m_NormalTextureIndex = m_pConstants->RegisterConstant("cTexNormal", CT_TEXTURE, 1);
        m_FilterTextureIndex = m_pConstants->RegisterConstant("cTexFilter", CT_TEXTURE, 1);
    }
    // Gives back the buffers of an earlier Init before the pointers are overwritten.
    Release();
    auto* buffers = engine != nullptr ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers == nullptr)
        return 0;

    // Sprite 0 at the end: the last 6n indices draw sprites n-1 down to 0.
    m_IndexCount = static_cast<uint32>(m_SpritesPerBuffer) * (m_PointSprites != 0 ? 1u : 6u);
    std::vector<uint16> indices(m_IndexCount);
    if (m_PointSprites == 0) {
        for (uint32 i = 0; i < static_cast<uint32>(m_SpritesPerBuffer); ++i) {
            const auto v = static_cast<uint16>(4 * i);
            const uint16 six[6] = {v, static_cast<uint16>(v + 1), static_cast<uint16>(v + 2),
                                   v, static_cast<uint16>(v + 2), static_cast<uint16>(v + 3)};
            // Fills from the back. With 3 sprites there are 18 indices: sprite 0 takes 12 to 17,
            // sprite 1 takes 6 to 11 and sprite 2 takes 0 to 5. Drawing the last 12 thus gives
            // sprite 1, then sprite 0.
            std::memcpy(&indices[m_IndexCount - 6 * (i + 1)], six, sizeof(six));
        }
    } else {
        // Point sprites use one index each, the first corner of the sprite's quad, in the same
        // reversed order. The vertex buffer is therefore the same in both modes.
        for (uint32 i = 0; i < m_IndexCount; ++i)
            indices[m_IndexCount - 1 - i] = static_cast<uint16>(4 * i);
    }
    BUFFER_DESC indexDesc;
    indexDesc.Size = static_cast<int32>(indices.size() * sizeof(uint16));
    indexDesc.ElementSize = 2;
    indexDesc.Flags = 1;
    m_pIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices.data());

    std::vector<float> vertices;
    vertices.reserve(static_cast<size_t>(m_SpritesPerBuffer) * 12);
    for (int32 i = 0; i < m_SpritesPerBuffer; ++i) {
        const auto index = static_cast<float>(i);
        // Each vertex is a corner in x and y plus the sprite's number within the draw: three
        // floats, the 12 bytes of ElementSize.
        const float corners[4][3] = {{-1, 1, index}, {1, 1, index}, {1, -1, index}, {-1, -1, index}};
        for (const auto& corner : corners)
            vertices.insert(vertices.end(), corner, corner + 3);
    }
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = static_cast<int32>(vertices.size() * sizeof(float));
    vertexDesc.ElementSize = 12;
    vertexDesc.Flags = 1;
    m_pVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
    if (m_pVertexBuffer == nullptr)
        return 0;
    return m_pIndexBuffer != nullptr && m_pConstants != nullptr ? 1 : 0;
}

void CSpriteManager::SetVectorIfChanged(int32 index, const float* value, int32 count)
{
    CConstant* constant = m_pConstants->GetConstant(index);
    if (constant == nullptr || constant->m_Type != CT_VECTOR)
        return;
    const float* present = constant->GetFloats();
    // The count test comes before memcmp, which would otherwise read past a shorter constant. The
    // comparison is by bits, so 0.0 against -0.0 counts as a change and costs only one extra
    // write.
    if (present == nullptr || constant->m_Count < count ||
        std::memcmp(present, value, static_cast<size_t>(count) * 4 * sizeof(float)) != 0)
        m_pConstants->SetVectors(index, value, count, false);
}

void CSpriteManager::SetMatrixIfChanged(int32 index, const float* value)
{
    CConstant* constant = m_pConstants->GetConstant(index);
    // The null test matters because RenderBatch passes on whatever GetFloats of cMtxViewProj
    // returns.
    if (constant == nullptr || constant->m_Type != CT_MATRIX || value == nullptr)
        return;
    const float* present = constant->GetFloats();
    if (present == nullptr || std::memcmp(present, value, 16 * sizeof(float)) != 0)
        m_pConstants->SetMatrices(index, value, 1);
}

void CSpriteManager::SetTextureIfChanged(int32 index, CTexture* texture)
{
    CConstant* constant = m_pConstants->GetConstant(index);
    if (constant == nullptr || constant->m_Type != CT_TEXTURE)
        return;
    if (constant->GetTexture() != texture)
        m_pConstants->SetTexture(index, texture);
}

void CSpriteManager::RenderBatch(const SPRITE_BATCH* batch, bool keep)
{
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    const bool instanced = batch != nullptr && batch->Mode == kInstancedMode;
    if (device == nullptr || batch == nullptr || batch->Shader == nullptr ||
        (instanced ? batch->InstanceBuffer == nullptr : batch->Chunks == nullptr) ||
        m_pConstants == nullptr || batch->FloatsPerSprite <= 0 || m_pVertexBuffer == nullptr ||
        m_pIndexBuffer == nullptr || m_ConfigIndex < 0 || m_DataIndex < 0 || batch->ChunkCount <= 0)
        return;
    int32 total = 0;
    if (instanced) {
        total = batch->ChunkCount;
    } else {
        // Empty chunks are left out here and again when the chunks are merged; both tests must
        // agree, or total would not match the merged data.
        for (int32 c = 0; c < batch->ChunkCount; ++c)
            if (batch->Chunks[c].Data != nullptr && batch->Chunks[c].Count > 0)
                total += batch->Chunks[c].Count;
    }
    if (total <= 0)
        return;
    // FloatsPerSprite should be a multiple of 4, since the data is stepped by floats but uploaded
    // in whole vectors: 12 floats are 3 vectors. Fewer than 4 floats draw nothing.
    const int32 vectors = batch->FloatsPerSprite / 4;
    if (vectors <= 0)
        return;

    const float* data = instanced ? nullptr : batch->Chunks[0].Data;
    // keep is the caller's word that the data is unchanged since the last upload. Only the address
    // is compared, so data rewritten in place needs keep to be false.
    bool upload = !(keep && data == m_LastUpload);
    m_LastUpload = data;
    // Several chunks are joined into one block because a draw's range of sprites may cross a chunk
    // border. The scratch vector only grows, so later batches reuse its memory.
    if (!instanced && upload && batch->ChunkCount > 1) {
        const size_t floats = static_cast<size_t>(total) * static_cast<size_t>(batch->FloatsPerSprite);
        if (m_Scratch.size() < floats)
            m_Scratch.resize(floats);
        size_t at = 0;
        for (int32 c = 0; c < batch->ChunkCount; ++c) {
            const SPRITE_CHUNK& chunk = batch->Chunks[c];
            if (chunk.Data == nullptr || chunk.Count <= 0)
                continue;
            const size_t n = static_cast<size_t>(chunk.Count) * static_cast<size_t>(batch->FloatsPerSprite);
            std::memcpy(m_Scratch.data() + at, chunk.Data, n * sizeof(float));
            at += n;
        }
        data = m_Scratch.data();
        // The batch's address never equals its first chunk's data pointer, so a merged batch is
        // merged and uploaded again next time even with keep set.
        m_LastUpload = batch;
    }
    // A batch whose only chunk is empty still counts as none.
    if (!instanced && data == nullptr)
        return;

    // With 200 constant vectors and 3 per sprite, 66 sprites fit in one draw. A sprite larger than
    // the whole constant space gives 0, and nothing is drawn.
    const int32 perDraw = m_ConstantVectors / vectors;
    if (perDraw <= 0)
        return;
    const int32 passes = batch->Shader->BeginTechnique(batch->Technique);
    if (passes <= 0) {
        batch->Shader->EndTechnique();
        return;
    }
    m_pVertexBuffer->Bind(0);
    m_pIndexBuffer->Bind();
    const float config[4] = {static_cast<float>(vectors), 1.0f, 0.0f, 0.0f};
    SetVectorIfChanged(m_ConfigIndex, config, 1);
    if (CConstant* viewProj = m_pConstants->FindConstant("cMtxViewProj"))
        SetMatrixIfChanged(m_MatrixIndex, viewProj->GetFloats());
    // Null textures are passed on as well, so a batch without one does not inherit the texture of
    // the batch before it.
    SetTextureIfChanged(m_SpriteTextureIndex, batch->SpriteTexture);
    SetTextureIfChanged(m_NormalTextureIndex, batch->NormalTexture);
    SetTextureIfChanged(m_FilterTextureIndex, batch->FilterTexture);

    if (instanced) {
        // The per-sprite data comes from this buffer, so cSpriteData is not written and each pass
        // needs just one draw for the whole batch.
        CVertexBuffer* perSprite = batch->InstanceBuffer;
        device->SetVertexBuffers(&perSprite, 1, 1);
        for (int32 pass = 0; pass < passes; ++pass) {
            if (batch->Shader->BeginPass(pass, 1) != 1)
                continue;
            device->DrawIndexedInstanced(PT_TRIANGLELIST, 6, m_IndexCount - 6u * static_cast<uint32>(total), 4, 0,
                                         static_cast<uint32>(total), 0, 0, 1);
            batch->Shader->EndPass();
        }
        batch->Shader->EndTechnique();
        return;
    }

    int32 remaining = total;
    while (remaining > 0) {
        // Works from the end of the data to match the reversed indices. For 150 sprites at 66 per
        // draw, the ranges start at 84, 18 and 0, with 66, 66 and 18 sprites, so sprite 0 is drawn
        // last.
        const int32 count = std::min(perDraw, remaining);
        if (upload) {
            const float* first =
                data + static_cast<size_t>(remaining - count) * static_cast<size_t>(batch->FloatsPerSprite);
            // Reading two vectors straight from first could run past the caller's data, hence the
            // copy into a member.
            if (count == 1 && vectors == 1) {
                // A lone one-vector sprite goes up as two vectors.
                std::memcpy(m_OneSprite, first, 4 * sizeof(float));
                m_pConstants->SetVectors(m_DataIndex, m_OneSprite, 2, false);
            } else {
                m_pConstants->SetVectors(m_DataIndex, first, vectors * count, false);
            }
        }
        for (int32 pass = 0; pass < passes; ++pass) {
            if (batch->Shader->BeginPass(pass, 1) != 1)
                continue;
            // Stays between the upload and the draw, so that the draw sees this round's sprites.
            batch->Shader->CommitConstants();
            const uint32 indices = static_cast<uint32>(count) * (m_PointSprites != 0 ? 1u : 6u);
            // Starting count sprites before the end of the index buffer selects sprites count - 1
            // down to 0, whose vertices are the first count * 4. The numbering thus restarts at 0
            // in each draw, matching the range just uploaded.
            device->DrawIndexed(m_PointSprites != 0 ? PT_POINTLIST : PT_TRIANGLELIST, indices, m_IndexCount - indices,
                                static_cast<uint32>(count) * 4, 0, 1, 0);
            batch->Shader->EndPass();
        }
        remaining -= count;
    }
    batch->Shader->EndTechnique();
}
