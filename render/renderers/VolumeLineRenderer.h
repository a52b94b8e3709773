#pragma once
// The volume-line renderer: thick lines as screen-aligned quads. One static
// template buffer of a/2 segment quads; the records of a draw go into the
// shared constant array "cVolumelineInst" of a vectors, from which the
// vertex shader builds each quad. Queued batches draw in the main pass in
// the order queued; immediate ones at once.

#include "render/renderers/Renderer.h"
#include "render/resources/ShaderDefines.h"

#include <map>
#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// What a batch of volume lines is drawn with.
struct VOLUMELINE_DESC
{
    // 0 to 3: 0 and 1 have 32-byte records, 2 and 3 48-byte ones.
    int32 Format = 0;
    int32 Flags = 0;
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Width = 0.1f;
    float Value = 0.0f;
    float World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float DepthOffset = 0.002f;
    CTexture* Texture0 = nullptr;
    CTexture* Texture1 = nullptr;
};

enum EVolumeLineFlag : int32
{
    VOLUMELINE_LIT = 0x01,
    VOLUMELINE_TEXTURED = 0x02,
    VOLUMELINE_ZWRITE = 0x04,
    VOLUMELINE_DECAL = 0x08,
    VOLUMELINE_CUTOUT = 0x10,
    VOLUMELINE_NO_ZTEST = 0x20,
    VOLUMELINE_IGNORE_WATER_Z = 0x40,
    // The width is in pixels.
    VOLUMELINE_PIXEL_WIDTH = 0x10000,
};

class CVolumeLineRenderer : public CRenderer
{
public:
    static constexpr const char* kShaderFile = "data/system/shaders/fx/volumeline.fx";

    ~CVolumeLineRenderer() override;

    // The constant count from the volume-line manager, the constants and the
    // template buffers; 1.
    int32 Init() override;
    int32 Release() override;
    void NewFrame() override;
    // Only in the main pass.
    void Render() override;

    // 1 when queued or drawn, 0 when refused. A stride of -1 follows the
    // format; a null shader takes the description's with technique 0.
    int32 AddPrimitives(const VOLUMELINE_DESC& description, const void* records, int32 count, int32 immediate,
                        CShader* shader, int32 technique, int32 stride, int32 strip);
    // The shader of the format and flags (cached per key, a missing one too).
    CShader* GetShader(const VOLUMELINE_DESC& description);
    // (flags & 0xFFFF) * 4 + format.
    static uint32 ShaderKey(const VOLUMELINE_DESC& description);
    // "VOLUMELINE_FORMAT" first, then one define per flag in flag order.
    static ShaderDefineList BuildDefines(const VOLUMELINE_DESC& description);

    int32 GetConstantCount() const { return m_ConstantCount; }
    size_t GetQueuedBatches() const { return m_Batches.size(); }
    const std::map<uint32, CShader*>& GetShaderCache() const { return m_Shaders; }

private:
    struct SQueuedBatch
    {
        VOLUMELINE_DESC m_Description;
        size_t m_Offset;
        int32 m_Count;
        int32 m_Stride;
        CShader* m_Shader;
        int32 m_Technique;
        int32 m_Strip;
    };

    int32 DrawBatch(const VOLUMELINE_DESC& description, const uint8* records, int32 count, int32 stride,
                    CShader* shader, int32 technique, int32 strip);
    void SetVectorsIfChanged(int32 index, const float* values, int32 count);
    void SetMatrixIfChanged(int32 index, const float* values);

    int32 m_ConstantCount = 0;
    int32 m_InstanceIndex = -1;
    int32 m_DescIndex = -1;
    int32 m_LineCountIndex = -1;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    std::map<uint32, CShader*> m_Shaders;
    std::vector<uint8> m_Records;
    std::vector<SQueuedBatch> m_Batches;
    std::vector<float> m_Scratch;
};
