#pragma once
// The compiled effect: what the effect compiler produces and both effect
// runtimes read back from the shader cache (".fxo" files). The byte form is
// little-endian and carries no pointer, time or hash order, so one source
// always gives the same bytes.
//
// Layout: "FXLB", uint32 version, uint32 front (9, 10, 0 for a pool), uint32
// total bytes; then the string table (count, then length + UTF-8 bytes each),
// structures, constant buffers, parameters, samplers, shaders, techniques.
// Every name is a string-table index; every list is a uint32 count and its
// entries. Changing the layout means raising kVersion and touching
// data/system/shaders/include/shared.fxh, so every shader cache is emptied.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fx {

constexpr uint32_t kBlobVersion = 1;
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kFrontPool = 0;

enum class ParamClass : uint32_t
{
    Scalar,
    Vector,
    Matrix,
    Object,
    Struct
};

enum class BaseType : uint32_t
{
    Float,
    Int,
    Bool,
    Texture,
    Texture2D,
    Texture3D,
    TextureCube,
    Struct,
    // Slices of one size and format, addressed by (u, v, slice).
    Texture2DArray
};

enum class AnnotationType : uint32_t
{
    String,
    Int,
    Float,
    Bool
};

struct Annotation
{
    std::string name;
    AnnotationType type = AnnotationType::Int;
    std::string text; // string annotations
    uint32_t bits = 0; // int, float bits or bool
    bool operator==(const Annotation&) const = default;
};

struct TypeDesc
{
    ParamClass cls = ParamClass::Scalar;
    BaseType type = BaseType::Float;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint32_t elements = 0; // 0: not an array
    uint32_t structure = kNone;
    bool operator==(const TypeDesc&) const = default;
};

struct Member
{
    std::string name;
    TypeDesc type;
    bool operator==(const Member&) const = default;
};

struct Structure
{
    std::string name;
    std::vector<Member> members;
    bool operator==(const Structure&) const = default;
};

struct ConstantBuffer
{
    std::string name;
    bool shared = false;
    bool operator==(const ConstantBuffer&) const = default;
};

struct Parameter
{
    std::string name;
    TypeDesc type;
    bool shared = false;
    uint32_t constantBuffer = kNone;
    std::vector<uint8_t> defaultValue;
    std::vector<Annotation> annotations;
    bool operator==(const Parameter&) const = default;
};

enum class SamplerType : uint32_t
{
    Sampler2D,
    Sampler3D,
    SamplerCube,
    Sampler2DShadow,
    Sampler2DMS,
    Sampler2DArray
};

// State ids are positions in the compiler's state name lists; values are the
// Direct3D 9 numbers (floats as their bits).
struct StateValue
{
    uint32_t state = 0;
    uint32_t value = 0;
    bool operator==(const StateValue&) const = default;
};

struct Sampler
{
    std::string name;
    SamplerType type = SamplerType::Sampler2D;
    uint32_t stage = 0;
    uint32_t texture = kNone;
    std::vector<StateValue> states;
    bool operator==(const Sampler&) const = default;
};

enum class Stage : uint32_t
{
    Vertex,
    Pixel,
    Geometry
};
constexpr uint32_t kStageCount = 3;

enum class Semantic : uint32_t
{
    Position,
    Normal,
    Texcoord,
    Color,
    Tangent,
    Binormal,
    BlendWeight,
    BlendIndices
};

struct VertexInput
{
    Semantic semantic = Semantic::Position;
    uint32_t index = 0;
    uint32_t components = 4;
    std::string name;
    uint32_t location = 0;
    bool operator==(const VertexInput&) const = default;
};

struct Shader
{
    Stage stage = Stage::Vertex;
    std::string text;
    std::vector<VertexInput> inputs;
    bool operator==(const Shader&) const = default;
};

// What one stage of a pass references, by table index, ascending.
struct UsedLists
{
    std::vector<uint32_t> parameters;
    std::vector<std::pair<uint32_t, uint32_t>> members; // parameter, member
    std::vector<uint32_t> samplers;
    bool operator==(const UsedLists&) const = default;
};

struct Pass
{
    std::string name;
    std::vector<Annotation> annotations;
    uint32_t shaders[kStageCount] = {kNone, kNone, kNone};
    std::vector<StateValue> states;
    UsedLists used[kStageCount];
    bool operator==(const Pass&) const = default;
};

struct Technique
{
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<Pass> passes;
    bool operator==(const Technique&) const = default;
};

struct Effect
{
    uint32_t front = 9;
    std::vector<Structure> structures;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Parameter> parameters;
    std::vector<Sampler> samplers;
    std::vector<Shader> shaders;
    std::vector<Technique> techniques;
    bool operator==(const Effect&) const = default;
};

std::vector<uint8_t> WriteEffectBlob(const Effect& effect);

// Refuses (false) anything that is not a complete, consistent blob; never
// reads outside [data, data + size).
bool ReadEffectBlob(const void* data, size_t size, Effect& out);

} // namespace fx
