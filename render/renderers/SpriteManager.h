#pragma once
// The sprite manager: camera-facing sprites without per-sprite vertices. One
// static buffer of template quads whose third coordinate is the sprite's
// index within a draw; the sprites' vectors go into the shared constant
// array "cSpriteData" of 220 vectors, 220 / v sprites of v vectors a draw,
// taken from the end of the batch.

#include "render/device/Manager.h"

#include <vector>

class CConstantsCache;
class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// A run of sprites of a batch; null data counts as no sprites.
struct SPRITE_CHUNK
{
    int32 Count = 0;
    const float* Data = nullptr;
};

struct SPRITE_BATCH
{
    CShader* Shader = nullptr;
    CTexture* SpriteTexture = nullptr;
    CTexture* NormalTexture = nullptr;
    CTexture* FilterTexture = nullptr;
    int32 Technique = 0;
    // A multiple of 4.
    int32 FloatsPerSprite = 0;
    // 2: instanced from the per-sprite vertex buffer, ChunkCount sprites.
    int32 Mode = 0;
    const SPRITE_CHUNK* Chunks = nullptr;
    int32 ChunkCount = 0;
    CVertexBuffer* InstanceBuffer = nullptr;
};

class CSpriteManager : public CManager
{
public:
    static constexpr int32 kConstantVectors = 220;
    // Sprites a 16-bit index buffer of 4 vertices each can address.
    static constexpr int32 kMaxBufferSprites = 10922;
    static constexpr int32 kInstancedMode = 2;

    ~CSpriteManager() override;

    // The define "MAX_SHADER_CONSTANTS", the shared constants and the
    // template buffers; 1 when all are made.
    int32 Init() override;
    int32 Release() override;
    // A new frame uploads again.
    void Update() override { m_LastUpload = nullptr; }

    // Draws the batch at once; keep skips the upload of a single unchanged chunk.
    void RenderBatch(const SPRITE_BATCH* batch, bool keep);

    int32 GetSpritesPerBuffer() const { return m_SpritesPerBuffer; }
    uint32 GetIndexCount() const { return m_IndexCount; }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }

private:
    void SetVectorIfChanged(int32 index, const float* value, int32 count);
    void SetMatrixIfChanged(int32 index, const float* value);
    void SetTextureIfChanged(int32 index, CTexture* texture);

    int32 m_ConstantVectors = kConstantVectors;
    int32 m_SpritesPerBuffer = 0;
    const void* m_LastUpload = nullptr;
    // 1: one point per sprite; never set here.
    int32 m_PointSprites = 0;
    std::vector<float> m_Scratch;
    CConstantsCache* m_pConstants = nullptr;
    int32 m_ConfigIndex = -1;
    int32 m_DataIndex = -1;
    int32 m_MatrixIndex = -1;
    int32 m_SpriteTextureIndex = -1;
    int32 m_NormalTextureIndex = -1;
    int32 m_FilterTextureIndex = -1;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    uint32 m_IndexCount = 0;
    float m_OneSprite[8] = {};
};
