#pragma once
// The Direct3D 9 effect runtime: an effect made from a compiled effect blob
// (front tag 9) on a device of this front. Every pass is one linked program
// of the GL core; the effect keeps the parameter values and uploads, at
// BeginPass and CommitChanges, only the values a pass references that
// changed since that pass's program last received them. Pass states go
// through the device's own setters, so the device reads back what a pass set.
//
// Handles are opaque per effect: parameters, structure members, techniques,
// passes and annotations each have their own; names are never handles.

#include "platform/D3DXMath.h"
#include "platform/d3d9/D3D9.h"
#include "platform/fx/D3DXEffectCompiler.h"

typedef LPCSTR D3DXHANDLE;

// Begin flag: keep the device's states as the passes leave them.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;

enum D3DXPARAMETER_CLASS : uint32
{
    D3DXPC_SCALAR,
    D3DXPC_VECTOR,
    D3DXPC_MATRIX_ROWS,
    D3DXPC_MATRIX_COLUMNS,
    D3DXPC_OBJECT,
    D3DXPC_STRUCT,
};

enum D3DXPARAMETER_TYPE : uint32
{
    D3DXPT_VOID,
    D3DXPT_BOOL,
    D3DXPT_INT,
    D3DXPT_FLOAT,
    D3DXPT_STRING,
    D3DXPT_TEXTURE,
    D3DXPT_TEXTURE1D,
    D3DXPT_TEXTURE2D,
    D3DXPT_TEXTURE3D,
    D3DXPT_TEXTURECUBE,
    D3DXPT_SAMPLER,
    D3DXPT_SAMPLER1D,
    D3DXPT_SAMPLER2D,
    D3DXPT_SAMPLER3D,
    D3DXPT_SAMPLERCUBE,
};

struct D3DXEFFECT_DESC
{
    LPCSTR Creator;
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

struct D3DXPARAMETER_DESC
{
    LPCSTR Name;
    LPCSTR Semantic;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Annotations;
    UINT StructMembers;
    DWORD Flags;
    UINT Bytes;
};

struct D3DXTECHNIQUE_DESC
{
    LPCSTR Name;
    UINT Passes;
    UINT Annotations;
};

struct D3DXPASS_DESC
{
    LPCSTR Name;
    UINT Annotations;
    // The passes hold no Direct3D 9 byte code: always null.
    const DWORD* pVertexShaderFunction;
    const DWORD* pPixelShaderFunction;
};

// Effect pools are not offered by this front (the parameter must be null).
class ID3DXEffectPool;

class ID3DXEffect
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    // A null parent: the top-level parameters (the declared ones, then the
    // samplers); a structure parameter: its members.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
    // On a parameter, technique or pass.
    virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) = 0;
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) = 0;
    // S_OK for a string annotation only.
    virtual HRESULT GetString(D3DXHANDLE annotation, LPCSTR* text) = 0;
    // Whether a pass of the technique references the parameter (a texture
    // through a sampler, a structure through any member).
    virtual BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) = 0;

    // Scalars and vectors take the leading components; arrays at most their
    // element count; the matrix setters store the transpose of the given
    // matrix; SetValue and GetValue copy the row-major bytes (row r, column
    // c at r x columns + c) and refuse a count above the parameter's size.
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
    // Null clears; a texture of another dimension than the parameter's (or
    // its samplers') is refused.
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) = 0;

    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    // Flags 0 save the device state every pass of the technique assigns
    // (End restores it); D3DXFX_DONOTSAVESTATE saves nothing.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    // Uploads what was set since BeginPass or the last commit.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    // Before a device reset: the programs go, the values stay, and the
    // effect no longer blocks the reset.
    virtual HRESULT OnLostDevice() = 0;
    // After it: the programs are linked again and get every value at their
    // next pass.
    virtual HRESULT OnResetDevice() = 0;

protected:
    virtual ~ID3DXEffect() = default;
};

// On the render thread. Data: a compiled effect blob of front 9; flags 0,
// D3DXSHADER_PACKMATRIX_COLUMNMAJOR and D3DXFX_LARGEADDRESSAWARE; defines,
// include and pool null. A blob that is not a complete one of this front or
// a pass that does not link fails with E_FAIL and the reason in errors.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);

// Test hooks: the programs the effect linked so far, and the uniform uploads
// of a parameter (a structure's include its members').
uint64 GetEffectProgramLinks(ID3DXEffect* effect);
uint64 GetEffectUploads(ID3DXEffect* effect, D3DXHANDLE parameter);
