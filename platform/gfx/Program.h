#pragma once
// GPU programs built from complete GLSL 4.50 stage texts, fences, and the
// draw call the core's own programs and the tests use. Programs are always
// given as text by their owner; none is ever chosen by a file name.

#include "platform/PlatformTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform::Gfx
{

class CContext;

// A vertex input: the semantic it stands for and the GLSL name it has. Inputs
// get the attribute locations of their place in the list.
struct SProgramInput
{
    std::string m_Semantic;
    uint32 m_SemanticIndex = 0;
    int32 m_Components = 4;
    std::string m_GlslName;
};

struct SProgramSource
{
    std::string m_Vertex;
    std::string m_Fragment;
    // Empty for none.
    std::string m_Geometry;
    std::vector<SProgramInput> m_Inputs;
};

struct SUniformInfo
{
    std::string m_Name;
    // The GL type enumerant (GL_FLOAT_VEC4, GL_SAMPLER_2D, ...).
    uint32 m_Type = 0;
    int32 m_Location = -1;
    int32 m_ArraySize = 1;
};

struct SUniformBlockInfo
{
    std::string m_Name;
    uint32 m_Index = 0;
    int32 m_Size = 0;
};

// The last vertex stage (the geometry stage when there is one) gets the
// core's pixel shift added to its positions: Direct3D 9 puts pixel centres on
// integer coordinates, and moving the geometry rather than the viewport keeps
// the clip rectangle on the target's edges, so no row or column is lost.
class CProgram
{
public:
    // Null with the compile or link log in log.
    static std::unique_ptr<CProgram> Create(CContext& context, const SProgramSource& source, std::string* log);
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // Active uniforms outside blocks, samplers among them; block members and
    // the core's own pixel shift are not listed.
    const std::vector<SUniformInfo>& GetUniforms() const { return m_Uniforms; }
    const std::vector<SUniformInfo>& GetSamplers() const { return m_Samplers; }
    const std::vector<SUniformBlockInfo>& GetBlocks() const { return m_Blocks; }
    // The location of a uniform by its name ("a" or "a[0]" for arrays); -1
    // when the program has none.
    int32 FindUniform(const std::string& name) const;

    // Setters of count elements at a location; false for location -1 or a
    // context held by another thread. Matrices go up as given, row by row.
    bool SetInts(int32 location, const int32* values, int32 count) const;
    bool SetFloats(int32 location, const float* values, int32 count) const;
    bool SetVectors(int32 location, const float* values, int32 count) const;
    bool SetMatrices(int32 location, const float* values, int32 count) const;
    // Count elements of a uniform of the reflected GL type (SUniformInfo::
    // m_Type): floats for float types, 32-bit integers for int and bool
    // types, matrices column by column as GL takes them untransposed. False
    // for a sampler or unknown type, location -1 or another thread.
    bool SetTyped(int32 location, uint32 glType, const void* values, int32 count) const;
    // Binds a block to a uniform buffer binding point.
    bool SetBlockBinding(uint32 blockIndex, uint32 binding);

    // Binds the program for the following draws.
    bool Use();
    // Hands the context's pixel shift to the program when it changed; the
    // core's draws call it.
    bool ApplyPixelShift() const;
    // The vertex inputs, at the attribute locations of their place.
    const std::vector<SProgramInput>& GetInputs() const { return m_Inputs; }
    uint32 GetName() const { return m_Name; }

private:
    explicit CProgram(CContext& context) : m_Context(context) {}
    bool Upload() const;

    CContext& m_Context;
    uint32 m_Name = 0;
    std::vector<SUniformInfo> m_Uniforms;
    std::vector<SUniformInfo> m_Samplers;
    std::vector<SUniformBlockInfo> m_Blocks;
    std::vector<SProgramInput> m_Inputs;
    int32 m_PixelShiftLocation = -1;
    // What the program was last given.
    mutable float m_PixelShift[2] = {0, 0};
};

// Direct3D primitive types.
enum class EPrimitive : uint8
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
    // With their neighbours, for a geometry stage only.
    LineListAdjacency = 7,
    LineStripAdjacency = 8,
    TriangleListAdjacency = 9,
    TriangleStripAdjacency = 10,
};

// Draws vertices with the bound program and vertex array (the context's
// empty one unless a front bound its own).
bool DrawArrays(CContext& context, EPrimitive primitive, int32 first, int32 count);
// Binds a texture to a unit for sampling.
bool BindTexture(CContext& context, uint32 unit, const class CTexture* texture);

class CFence
{
public:
    // A fence after the commands given so far; null for a context held by
    // another thread.
    static std::unique_ptr<CFence> Insert(CContext& context);
    ~CFence();
    CFence(const CFence&) = delete;
    CFence& operator=(const CFence&) = delete;

    // Whether the commands before the fence are done, without waiting.
    bool Poll();
    // Waits at most the bound; true when the commands are done.
    bool Wait(uint64 nanoseconds);

private:
    explicit CFence(CContext& context) : m_Context(context) {}
    CContext& m_Context;
    void* m_Sync = nullptr;
    bool m_Signalled = false;
};

} // namespace Platform::Gfx
