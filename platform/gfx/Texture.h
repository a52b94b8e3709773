#pragma once
// Texture and renderbuffer storage of a device format. Storage is immutable:
// a format index, a size and a level count fixed at creation. Uploads and
// reads take bytes in the front's memory order, top row first.

#include "platform/gfx/Formats.h"

#include <memory>
#include <vector>

namespace Platform::Gfx
{

class CContext;

enum class ETextureKind : uint8
{
    Tex1D,
    Tex2D,
    Tex2DArray,
    Tex3D,
    Cube,
    Tex2DMultisample,
};

struct SRect
{
    int32 m_X = 0;
    int32 m_Y = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
};

// Storage objects share an id space so that the framebuffer cache can key by
// them and forget them when they are destroyed.
class CStorageObject
{
public:
    explicit CStorageObject(CContext& context);
    virtual ~CStorageObject();
    CStorageObject(const CStorageObject&) = delete;
    CStorageObject& operator=(const CStorageObject&) = delete;

    uint64 GetId() const { return m_Id; }
    uint32 GetName() const { return m_Name; }
    uint32 GetFormatIndex() const { return m_FormatIndex; }
    EFront GetFront() const { return m_Front; }
    const SFormatInfo& GetFormat() const { return GetFormatInfo(m_FormatIndex, m_Front); }
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    int32 GetSamples() const { return m_Samples; }
    CContext& GetContext() const { return m_Context; }

protected:
    CContext& m_Context;
    uint64 m_Id = 0;
    uint32 m_Name = 0;
    uint32 m_FormatIndex = 0;
    EFront m_Front = EFront::D3D9;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Samples = 0;
};

// The levels of a full chain down to 1 x 1 (x 1): one more than the times the
// largest side halves.
int32 GetFullChainLevels(int32 width, int32 height, int32 depth);

// The largest sample count the driver offers for the format that is not above
// the request, the smallest offered when none is; 0 for a request of 0 or 1.
int32 ClampSampleCount(CContext& context, uint32 internalFormat, int32 requested);

class CTexture : public CStorageObject
{
public:
    // Null when the format has no storage on the front, the size or the
    // level count is out of range, or the driver refuses.
    // depth is the slice count of 3D and the layer count of array textures
    // (1 otherwise); levels 0 means the full chain.
    static std::unique_ptr<CTexture> Create(CContext& context, ETextureKind kind, uint32 formatIndex, EFront front,
                                            int32 width, int32 height, int32 depth, int32 levels, int32 samples = 0);
    ~CTexture() override;

    ETextureKind GetKind() const { return m_Kind; }
    int32 GetDepth() const { return m_Depth; }
    int32 GetLevels() const { return m_Levels; }
    // Level sizes halve with the floor down to 1.
    int32 GetLevelWidth(int32 level) const;
    int32 GetLevelHeight(int32 level) const;

    // Writes a rectangle of a level (face of a cube, slice or layer), rows of
    // rowPitch bytes (0: tightly packed) top row first. False, writing
    // nothing, when the rectangle leaves the level or a compressed rectangle
    // is not on block boundaries.
    bool Upload(int32 level, int32 layer, const SRect& rect, const void* bytes, uint32 rowPitch = 0);
    // Reads a rectangle tightly packed, top row first; false as for Upload.
    bool Read(int32 level, int32 layer, const SRect& rect, std::vector<uint8>& out) const;

    // Point or linear sampling; the fronts set their own sampler state.
    void SetFilter(bool linear);

private:
    using CStorageObject::CStorageObject;
    bool CheckRect(int32 level, int32 layer, const SRect& rect) const;

    ETextureKind m_Kind = ETextureKind::Tex2D;
    int32 m_Depth = 1;
    int32 m_Levels = 1;
};

class CRenderbuffer : public CStorageObject
{
public:
    // Colour or depth storage of the format with the clamped sample count.
    static std::unique_ptr<CRenderbuffer> Create(CContext& context, uint32 formatIndex, EFront front, int32 width,
                                                 int32 height, int32 samples);
    ~CRenderbuffer() override;

private:
    using CStorageObject::CStorageObject;
};

} // namespace Platform::Gfx
