/*
 * Turns vertex layouts into cached vertex array objects and draws through them. An array is looked
 * up by its layout, which fixes formats, stream numbers and divisors; DrawVertices attaches the
 * buffers anew for each draw, so one array serves any buffers that share a layout. It then binds
 * array and program, draws, and puts the previous array binding back. The remaining functions are
 * plain arithmetic on sizes, vertex counts and index data and make no GL calls.
 */
#include "platform/gfx/VertexInput.h"

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Platform::Gfx
{

// Sizes are in bytes. The cache divides the float sizes by 4 to get the component count, so Float3
// gives 12 and then 3. A value outside the enumeration gives 0.
uint32 GetAttributeSize(EAttributeType type)
{
    switch (type) {
    case EAttributeType::Float1:
        return 4;
    case EAttributeType::Float2:
        return 8;
    case EAttributeType::Float3:
        return 12;
    case EAttributeType::Float4:
        return 16;
    case EAttributeType::ColourBGRA:
    case EAttributeType::ColourRGBA:
    case EAttributeType::UByte4:
    case EAttributeType::Half2:
        return 4;
    case EAttributeType::Half4:
        return 8;
    }
    return 0;
}

CVertexArrayCache::~CVertexArrayCache()
{
    if (!m_Context.CheckOwner())
        return;
    for (auto& [layout, name] : m_Arrays)
        m_Context.GL().DeleteVertexArrays(1, &name);
}

uint32 CVertexArrayCache::Get(const SVertexLayout& layout)
{
    // A hit returns without asking CheckOwner; only building or deleting arrays needs it. A return
    // of 0 means failure, as GL doesn't hand out 0 as a name.
    auto found = m_Arrays.find(layout);
    if (found != m_Arrays.end())
        return found->second;
    if (!m_Context.CheckOwner())
        return 0;
    const SGLFunctions& gl = m_Context.GL();
    GLuint name = 0;
    gl.CreateVertexArrays(1, &name);
    // The shader sees the two colour types as floats from 0 to 1, with GL_BGRA swapping red and
    // blue on fetch; GL accepts that only for normalized data. UByte4 goes through the integer
    // call and stays whole numbers, so the shader input has to be an integer type.
    for (const SAttributeFormat& attribute : layout.m_Attributes) {
        if (attribute.m_Type == EAttributeType::ColourBGRA)
            gl.VertexArrayAttribFormat(name, attribute.m_Location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                       attribute.m_Offset);
        else if (attribute.m_Type == EAttributeType::ColourRGBA)
            gl.VertexArrayAttribFormat(name, attribute.m_Location, 4, GL_UNSIGNED_BYTE, GL_TRUE, attribute.m_Offset);
        else if (attribute.m_Type == EAttributeType::UByte4)
            gl.VertexArrayAttribIFormat(name, attribute.m_Location, 4, GL_UNSIGNED_BYTE, attribute.m_Offset);
        else if (attribute.m_Type == EAttributeType::Half2 || attribute.m_Type == EAttributeType::Half4)
            gl.VertexArrayAttribFormat(name, attribute.m_Location, attribute.m_Type == EAttributeType::Half2 ? 2 : 4,
                                       GL_HALF_FLOAT, GL_FALSE, attribute.m_Offset);
        else
            gl.VertexArrayAttribFormat(name, attribute.m_Location, GLint(GetAttributeSize(attribute.m_Type) / 4),
                                       GL_FLOAT, GL_FALSE, attribute.m_Offset);
        // The binding index is the stream number itself. DrawVertices relies on this when it
        // attaches the buffer of each stream at the same index.
        gl.VertexArrayAttribBinding(name, attribute.m_Location, attribute.m_Stream);
        gl.EnableVertexArrayAttrib(name, attribute.m_Location);
    }
    // A divisor of 0 advances the stream per vertex, and n advances it once every n instances.
    for (uint32 stream = 0; stream < kMaxVertexStreams; ++stream)
        gl.VertexArrayBindingDivisor(name, stream, layout.m_Divisors[stream]);
    m_Arrays.emplace(layout, name);
    return name;
}

bool DrawVertices(CContext& context, CVertexArrayCache& arrays, const CProgram& program, const SVertexLayout& layout,
                  const std::array<SStreamSource, kMaxVertexStreams>& streams, const SDrawCall& draw)
{
    // Indexed by the primitive's value, with a placeholder at 0. The bounds check below also keeps
    // the index into m_Draws valid, which has the same 11 entries.
    static const GLenum modes[] = {0,
                                   GL_POINTS,
                                   GL_LINES,
                                   GL_LINE_STRIP,
                                   GL_TRIANGLES,
                                   GL_TRIANGLE_STRIP,
                                   GL_TRIANGLE_FAN,
                                   GL_LINES_ADJACENCY,
                                   GL_LINE_STRIP_ADJACENCY,
                                   GL_TRIANGLES_ADJACENCY,
                                   GL_TRIANGLE_STRIP_ADJACENCY};
    const uint32 mode = static_cast<uint32>(draw.m_Primitive);
    if (mode < 1 || mode >= std::size(modes) || !context.CheckOwner())
        return false;
    const GLuint array = arrays.Get(layout);
    if (!array)
        return false;
    const SGLFunctions& gl = context.GL();
    // Every stream is set, including those without a buffer: the array is shared between draws and
    // would otherwise keep the buffers of the last one.
    for (uint32 stream = 0; stream < kMaxVertexStreams; ++stream) {
        const SStreamSource& source = streams[stream];
        gl.VertexArrayVertexBuffer(array, stream, source.m_Buffer ? source.m_Buffer->GetName() : 0,
                                   GLintptr(source.m_Offset), GLsizei(layout.m_Strides[stream]));
    }
    // The index buffer binding belongs to the vertex array too, so it is replaced or cleared for
    // each draw.
    gl.VertexArrayElementBuffer(array, draw.m_Indices ? draw.m_Indices->GetName() : 0);
    GLint previous = 0;
    gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    gl.BindVertexArray(array);
    gl.UseProgram(program.GetName());
    // The program was bound with a direct GL call, so the context is told which one is current
    // now.
    context.SetCurrentProgram(&program);
    program.ApplyPixelShift();
    GetCounters().m_Draws[mode]++;
    if (draw.m_Indices) {
        // Any index size other than 4 is drawn as 16-bit indices.
        const GLenum type = draw.m_IndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // GL takes the start as a byte offset into the index buffer: m_First 6 with 2-byte indices
        // gives 12. Without indices, m_First counts vertices and is passed on as it is.
        gl.DrawElementsInstancedBaseVertexBaseInstance(
            modes[mode], GLsizei(draw.m_Count), type,
            reinterpret_cast<const void*>(uintptr_t(draw.m_First) * draw.m_IndexSize), GLsizei(draw.m_Instances),
            draw.m_BaseVertex, draw.m_BaseInstance);
    } else {
        gl.DrawArraysInstancedBaseInstance(modes[mode], GLint(draw.m_First), GLsizei(draw.m_Count),
                                           GLsizei(draw.m_Instances), draw.m_BaseInstance);
    }
    // The core's own draws use the context's empty array.
    gl.BindVertexArray(GLuint(previous));
    return true;
}

uint64 GetPrimitiveVertexCount(EPrimitive primitive, uint32 count)
{
    // Without this, strips and fans would report their extra vertices for an empty draw, such as 2
    // for a triangle strip. For 3 primitives a triangle list needs 9 vertices, a strip 5 and a
    // strip with adjacency 10. The products are 64-bit because six times a large 32-bit count
    // would wrap.
    if (count == 0)
        return 0;
    switch (primitive) {
    case EPrimitive::PointList:
        return count;
    case EPrimitive::LineList:
        return 2 * uint64(count);
    case EPrimitive::LineStrip:
        return uint64(count) + 1;
    case EPrimitive::TriangleList:
        return 3 * uint64(count);
    case EPrimitive::TriangleStrip:
    case EPrimitive::TriangleFan:
        return uint64(count) + 2;
    case EPrimitive::LineListAdjacency:
        return 4 * uint64(count);
    case EPrimitive::LineStripAdjacency:
        return uint64(count) + 3;
    case EPrimitive::TriangleListAdjacency:
        return 6 * uint64(count);
    case EPrimitive::TriangleStripAdjacency:
        return 2 * (uint64(count) + 2);
    }
    return 0;
}

// first and count are in indices, not bytes, and data must reach past the last one read. With a
// count of 0 the results stay at UINT32_MAX and 0, so smallest above largest marks an empty range.
void GetIndexRange(const uint8* data, uint32 indexSize, uint64 first, uint32 count, uint32& smallest,
                   uint32& largest)
{
    smallest = UINT32_MAX;
    largest = 0;
    for (uint64 i = first; i < first + count; ++i) {
        uint32 index = 0;
        if (indexSize == 2) {
            uint16 value = 0;
            // Copied byte by byte in effect, because data need not be aligned for the index type.
            std::memcpy(&value, data + i * 2, 2);
            index = value;
        } else {
            std::memcpy(&index, data + i * 4, 4);
        }
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
}

} // namespace Platform::Gfx
