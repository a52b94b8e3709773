#pragma once
// Shader reflection of one stage of an effect pass: which numeric
// parameters the stage references (every parameter appears in its buffer of
// every stage; only the used flag differs) and which textures and samplers
// it reads.
//
// The record, little-endian: "QRFL", uint32 version, uint32 stage; uint32
// buffer count, per buffer a string name, uint32 size and uint32 variable
// count, per variable a string name, uint32 start offset, uint32 size, uint32
// flags; uint32 resource count, per resource a string name, uint32 type,
// uint32 bind point, uint32 bind count; uint32 input count. A string is a
// uint32 length and its bytes.

#include "platform/d3d10/D3D10.h"
#include "platform/fx/EffectBlob.h"

#include <vector>

constexpr UINT D3D10_SVF_USED = 2;

enum D3D10_SHADER_INPUT_TYPE : uint32
{
    D3D10_SIT_CBUFFER = 0,
    D3D10_SIT_TBUFFER = 1,
    D3D10_SIT_TEXTURE = 2,
    D3D10_SIT_SAMPLER = 3,
};

struct D3D10_SHADER_DESC
{
    UINT Version;
    LPCSTR Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    UINT InputParameters;
    UINT OutputParameters;
};

struct D3D10_SHADER_BUFFER_DESC
{
    LPCSTR Name;
    UINT Type;
    UINT Variables;
    UINT Size;
    UINT uFlags;
};

struct D3D10_SHADER_VARIABLE_DESC
{
    LPCSTR Name;
    UINT StartOffset;
    UINT Size;
    UINT uFlags;
    LPVOID DefaultValue;
};

struct D3D10_SHADER_INPUT_BIND_DESC
{
    LPCSTR Name;
    D3D10_SHADER_INPUT_TYPE Type;
    UINT BindPoint;
    UINT BindCount;
    UINT uFlags;
};

class ID3D10ShaderReflectionVariable
{
public:
    virtual HRESULT GetDesc(D3D10_SHADER_VARIABLE_DESC* desc) = 0;

protected:
    ~ID3D10ShaderReflectionVariable() = default;
};

class ID3D10ShaderReflectionConstantBuffer
{
public:
    virtual HRESULT GetDesc(D3D10_SHADER_BUFFER_DESC* desc) = 0;
    // An index past the end answers a variable whose GetDesc fails.
    virtual ID3D10ShaderReflectionVariable* GetVariableByIndex(UINT index) = 0;

protected:
    ~ID3D10ShaderReflectionConstantBuffer() = default;
};

class ID3D10ShaderReflection : public IUnknown10
{
public:
    virtual HRESULT GetDesc(D3D10_SHADER_DESC* desc) = 0;
    virtual ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual HRESULT GetResourceBindingDesc(UINT index, D3D10_SHADER_INPUT_BIND_DESC* desc) = 0;
};

// Parses a record; a damaged one E_FAIL. No device is needed.
HRESULT D3D10ReflectShader(const void* bytecode, SIZE_T length, ID3D10ShaderReflection** reflection);

namespace D3D10Front
{

// The record of one stage of a pass.
std::vector<uint8> WriteReflection(const fx::Effect& effect, const fx::Pass& pass, uint32 stage);

// A numeric parameter of a constant buffer at its byte offset.
struct SPackedMember
{
    uint32 m_Parameter = 0;
    uint32 m_Offset = 0;
    uint32 m_Bytes = 0;
};
// The numeric parameters of a constant buffer (fx::kNone: those outside any)
// in declaration order at Direct3D's packing offsets; `size` gets the
// buffer's size rounded up to a register.
std::vector<SPackedMember> PackConstantBuffer(const fx::Effect& effect, uint32 buffer, uint32* size);

} // namespace D3D10Front
