#pragma once
// Vertex input of the fronts' draws: attribute layouts over up to 16 buffer
// streams, one cached vertex-array object per layout, and indexed and
// instanced draws. The fronts check every range before they draw; the core
// draws what it is given.

#include "platform/gfx/Program.h"

#include <array>
#include <map>
#include <vector>

namespace Platform::Gfx
{

class CBuffer;

constexpr uint32 kMaxVertexStreams = 16;

enum class EAttributeType : uint8
{
    Float1,
    Float2,
    Float3,
    Float4,
    // Four bytes B, G, R, A in memory, read as (r, g, b, a) / 255.
    ColourBGRA,
    // Four bytes R, G, B, A in memory, read as (r, g, b, a) / 255.
    ColourRGBA,
    // Four unsigned bytes read as integers.
    UByte4,
    // Two and four half floats.
    Half2,
    Half4,
};

// The bytes one attribute of the type takes.
uint32 GetAttributeSize(EAttributeType type);

struct SAttributeFormat
{
    uint32 m_Location = 0;
    uint32 m_Stream = 0;
    uint32 m_Offset = 0;
    EAttributeType m_Type = EAttributeType::Float4;
    auto operator<=>(const SAttributeFormat&) const = default;
};

// Locations without an attribute read (0, 0, 0, 1).
struct SVertexLayout
{
    std::vector<SAttributeFormat> m_Attributes;
    std::array<uint32, kMaxVertexStreams> m_Strides = {};
    // 0 advances per vertex, 1 per instance.
    std::array<uint32, kMaxVertexStreams> m_Divisors = {};
    auto operator<=>(const SVertexLayout&) const = default;
};

class CVertexArrayCache
{
public:
    explicit CVertexArrayCache(CContext& context) : m_Context(context) {}
    ~CVertexArrayCache();
    CVertexArrayCache(const CVertexArrayCache&) = delete;
    CVertexArrayCache& operator=(const CVertexArrayCache&) = delete;

    // The vertex-array object of a layout, made the first time; 0 for a
    // context held by another thread.
    uint32 Get(const SVertexLayout& layout);
    size_t GetCount() const { return m_Arrays.size(); }

private:
    CContext& m_Context;
    std::map<SVertexLayout, uint32> m_Arrays;
};

struct SStreamSource
{
    const CBuffer* m_Buffer = nullptr;
    uint32 m_Offset = 0;
};

struct SDrawCall
{
    EPrimitive m_Primitive = EPrimitive::TriangleList;
    // The first vertex (without indices) or index, and how many.
    uint32 m_First = 0;
    uint32 m_Count = 0;
    // Null for a draw without indices.
    const CBuffer* m_Indices = nullptr;
    // 2 or 4.
    uint32 m_IndexSize = 2;
    int32 m_BaseVertex = 0;
    uint32 m_Instances = 1;
    // The instance the per-instance streams start at.
    uint32 m_BaseInstance = 0;
};

// Draws with the program and the layout over the streams, counted by
// primitive type; false for a context held by another thread.
bool DrawVertices(CContext& context, CVertexArrayCache& arrays, const CProgram& program, const SVertexLayout& layout,
                  const std::array<SStreamSource, kMaxVertexStreams>& streams, const SDrawCall& draw);

// The vertices (or indices) of count primitives: n, 2n, n + 1, 3n, n + 2,
// n + 2 for points, lines, line strips, triangles, strips and fans; 0 for
// count 0.
uint64 GetPrimitiveVertexCount(EPrimitive primitive, uint32 count);

// The smallest and largest of count indices of indexSize (2 or 4) bytes,
// from index first on; UINT32_MAX and 0 for count 0.
void GetIndexRange(const uint8* data, uint32 indexSize, uint64 first, uint32 count, uint32& smallest,
                   uint32& largest);

} // namespace Platform::Gfx
