#pragma once
// The Direct3D 10 effect runtime on the compiled effect blob, effect pools
// whose shared variables every child effect sees, input layouts matched
// against a pass's input signature, and the draws of the device.
//
// A lookup that finds nothing answers an invalid object (never null) whose
// IsValid is FALSE and whose calls fail harmlessly. The variable interfaces
// are one: As* of the wrong class answers the invalid variable.

#include "platform/d3d10/D3D10.h"
#include "platform/fx/D3DXEffectCompiler.h"

constexpr UINT D3D10_EFFECT_VARIABLE_POOLED = 1;

enum D3D10_SHADER_VARIABLE_CLASS : uint32
{
    D3D10_SVC_SCALAR = 0,
    D3D10_SVC_VECTOR = 1,
    D3D10_SVC_MATRIX_ROWS = 2,
    D3D10_SVC_MATRIX_COLUMNS = 3,
    D3D10_SVC_OBJECT = 4,
    D3D10_SVC_STRUCT = 5,
};

enum D3D10_SHADER_VARIABLE_TYPE : uint32
{
    D3D10_SVT_VOID = 0,
    D3D10_SVT_BOOL = 1,
    D3D10_SVT_INT = 2,
    D3D10_SVT_FLOAT = 3,
    D3D10_SVT_STRING = 4,
    D3D10_SVT_TEXTURE = 5,
    D3D10_SVT_TEXTURE2D = 7,
    D3D10_SVT_TEXTURE3D = 8,
    D3D10_SVT_TEXTURECUBE = 9,
};

struct D3D10_EFFECT_DESC
{
    BOOL IsChildEffect;
    UINT ConstantBuffers;
    UINT SharedConstantBuffers;
    UINT GlobalVariables;
    UINT SharedGlobalVariables;
    UINT Techniques;
};

struct D3D10_EFFECT_TYPE_DESC
{
    LPCSTR TypeName;
    D3D10_SHADER_VARIABLE_CLASS Class;
    D3D10_SHADER_VARIABLE_TYPE Type;
    UINT Elements;
    UINT Members;
    UINT Rows;
    UINT Columns;
    UINT PackedSize;
    UINT UnpackedSize;
    UINT Stride;
};

struct D3D10_EFFECT_VARIABLE_DESC
{
    LPCSTR Name;
    LPCSTR Semantic;
    UINT Flags;
    UINT Annotations;
    UINT BufferOffset;
    UINT ExplicitBindPoint;
};

struct D3D10_TECHNIQUE_DESC
{
    LPCSTR Name;
    UINT Passes;
    UINT Annotations;
};

struct D3D10_PASS_DESC
{
    LPCSTR Name;
    UINT Annotations;
    const uint8* pIAInputSignature;
    SIZE_T IAInputSignatureSize;
    UINT StencilRef;
    UINT SampleMask;
    float BlendFactor[4];
};

struct D3D10_EFFECT_SHADER_DESC
{
    const uint8* pInputSignature;
    BOOL IsInline;
    const uint8* pBytecode;
    UINT BytecodeLength;
    LPCSTR SODecl;
    UINT NumInputSignatureEntries;
    UINT NumOutputSignatureEntries;
};

class ID3D10EffectVariable;
using ID3D10EffectScalarVariable = ID3D10EffectVariable;
using ID3D10EffectVectorVariable = ID3D10EffectVariable;
using ID3D10EffectMatrixVariable = ID3D10EffectVariable;
using ID3D10EffectShaderResourceVariable = ID3D10EffectVariable;
using ID3D10EffectConstantBuffer = ID3D10EffectVariable;
using ID3D10EffectStringVariable = ID3D10EffectVariable;
using ID3D10EffectShaderVariable = ID3D10EffectVariable;

struct D3D10_PASS_SHADER_DESC
{
    ID3D10EffectShaderVariable* pShaderVariable;
    UINT ShaderIndex;
};

class ID3D10EffectType
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3D10_EFFECT_TYPE_DESC* desc) = 0;

protected:
    ~ID3D10EffectType() = default;
};

class ID3D10EffectVariable
{
public:
    virtual BOOL IsValid() = 0;
    virtual ID3D10EffectType* GetType() = 0;
    virtual HRESULT GetDesc(D3D10_EFFECT_VARIABLE_DESC* desc) = 0;
    virtual ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) = 0;
    virtual ID3D10EffectVariable* GetMemberByIndex(UINT index) = 0;
    virtual ID3D10EffectVariable* GetMemberByName(LPCSTR name) = 0;
    virtual ID3D10EffectVariable* GetElement(UINT index) = 0;

    virtual ID3D10EffectScalarVariable* AsScalar() = 0;
    virtual ID3D10EffectVectorVariable* AsVector() = 0;
    virtual ID3D10EffectMatrixVariable* AsMatrix() = 0;
    virtual ID3D10EffectShaderResourceVariable* AsShaderResource() = 0;
    virtual ID3D10EffectConstantBuffer* AsConstantBuffer() = 0;
    virtual ID3D10EffectStringVariable* AsString() = 0;

    virtual HRESULT SetRawValue(const void* data, UINT offset, UINT bytes) = 0;
    virtual HRESULT GetRawValue(void* data, UINT offset, UINT bytes) = 0;
    // Scalars.
    virtual HRESULT SetFloat(float value) = 0;
    virtual HRESULT SetInt(int32 value) = 0;
    virtual HRESULT SetBool(BOOL value) = 0;
    // Vectors: four floats, the vector's columns taken.
    virtual HRESULT SetFloatVector(const float* data) = 0;
    virtual HRESULT GetFloatVector(float* data) = 0;
    // Elements offset to offset + count, clamped to the array.
    virtual HRESULT SetFloatVectorArray(const float* data, UINT offset, UINT count) = 0;
    // Matrices: sixteen floats row by row (the compiler's convention).
    virtual HRESULT SetMatrix(const float* data) = 0;
    virtual HRESULT SetMatrixTranspose(const float* data) = 0;
    virtual HRESULT SetMatrixTransposeArray(const float* data, UINT offset, UINT count) = 0;
    // Textures: a view or null.
    virtual HRESULT SetResource(ID3D10ShaderResourceView* view) = 0;
    virtual HRESULT SetConstantBuffer(ID3D10Buffer* buffer) = 0;
    virtual HRESULT GetString(LPCSTR* text) = 0;
    // Shader variables of a pass: the reflection record of the stage.
    virtual HRESULT GetShaderDesc(UINT index, D3D10_EFFECT_SHADER_DESC* desc) = 0;

protected:
    ~ID3D10EffectVariable() = default;
};

class ID3D10EffectPass
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3D10_PASS_DESC* desc) = 0;
    virtual HRESULT GetVertexShaderDesc(D3D10_PASS_SHADER_DESC* desc) = 0;
    virtual HRESULT GetGeometryShaderDesc(D3D10_PASS_SHADER_DESC* desc) = 0;
    virtual HRESULT GetPixelShaderDesc(D3D10_PASS_SHADER_DESC* desc) = 0;
    virtual ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) = 0;
    // Binds the program, pass states, samplers and textures and uploads what
    // changed since this program last uploaded it.
    virtual HRESULT Apply(UINT flags) = 0;

protected:
    ~ID3D10EffectPass() = default;
};

class ID3D10EffectTechnique
{
public:
    virtual BOOL IsValid() = 0;
    virtual HRESULT GetDesc(D3D10_TECHNIQUE_DESC* desc) = 0;
    virtual ID3D10EffectPass* GetPassByIndex(UINT index) = 0;
    virtual ID3D10EffectPass* GetPassByName(LPCSTR name) = 0;
    virtual ID3D10EffectVariable* GetAnnotationByName(LPCSTR name) = 0;

protected:
    ~ID3D10EffectTechnique() = default;
};

class ID3D10Effect : public IUnknown10
{
public:
    virtual BOOL IsValid() = 0;
    virtual BOOL IsPool() = 0;
    virtual HRESULT GetDesc(D3D10_EFFECT_DESC* desc) = 0;
    virtual ID3D10EffectConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual ID3D10EffectConstantBuffer* GetConstantBufferByName(LPCSTR name) = 0;
    virtual ID3D10EffectVariable* GetVariableByIndex(UINT index) = 0;
    virtual ID3D10EffectVariable* GetVariableByName(LPCSTR name) = 0;
    virtual ID3D10EffectTechnique* GetTechniqueByIndex(UINT index) = 0;
    virtual ID3D10EffectTechnique* GetTechniqueByName(LPCSTR name) = 0;
};

class ID3D10EffectPool : public IUnknown10
{
public:
    // The pool's own variables.
    virtual ID3D10Effect* AsEffect() = 0;
};

// Data is a compiled blob of front tag 10 or effect source (compiled first
// with the macros and include); profile "fx_4_0", a null pump.
HRESULT D3DX10CreateEffectFromMemory(LPCVOID data, SIZE_T size, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                                     ID3D10Include* include, LPCSTR profile, UINT hlslFlags, UINT fxFlags,
                                     ID3D10Device* device, ID3D10EffectPool* pool, void* pump,
                                     ID3D10Effect** effect, ID3D10Blob** errors, HRESULT* result);
// The pool mode of the compiler: shared parameters only.
HRESULT D3DX10CreateEffectPoolFromMemory(LPCVOID data, SIZE_T size, LPCSTR fileName,
                                         const D3D10_SHADER_MACRO* defines, ID3D10Include* include, LPCSTR profile,
                                         UINT hlslFlags, UINT fxFlags, ID3D10Device* device, void* pump,
                                         ID3D10EffectPool** pool, ID3D10Blob** errors, HRESULT* result);

namespace D3D10Front
{

// Test hook: the uniform uploads an effect's passes have made.
uint64 GetEffectUploads(ID3D10Effect* effect);

} // namespace D3D10Front
