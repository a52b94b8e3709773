#pragma once
// The D3DX effect-compiler entry points the shader classes call on the
// resource loader's thread. Both families run the one effect compiler
// (EffectCompiler.h) and hand back the compiled effect blob (EffectBlob.h);
// only the front tag differs. Failure is E_FAIL with an error buffer of
// "file(line): error: message" lines, also written to standard error.

#include "platform/Results.h"

#include <string>
#include <vector>

// Flags the game passes; the matrix convention of the compiler holds with the first.
constexpr DWORD D3DXSHADER_PACKMATRIX_COLUMNMAJOR = 0x10;
constexpr DWORD D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR = 0x10;
constexpr DWORD D3DXFX_LARGEADDRESSAWARE = 0x20000;
constexpr DWORD D3D10_EFFECT_COMPILE_CHILD_EFFECT = 1;

// Arrays of these end with a (null, null) pair.
struct D3DXMACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};

struct D3D10_SHADER_MACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE
{
    D3DXINC_LOCAL,
    D3DXINC_SYSTEM
};

enum D3D10_INCLUDE_TYPE
{
    D3D10_INCLUDE_LOCAL,
    D3D10_INCLUDE_SYSTEM
};

class ID3DXInclude
{
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3DXInclude() = default;
};

class ID3D10Include
{
public:
    virtual HRESULT Open(D3D10_INCLUDE_TYPE type, LPCSTR name, LPCVOID parentData, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3D10Include() = default;
};

class ID3DXBuffer
{
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~ID3DXBuffer() = default;
};

class ID3D10Blob
{
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~ID3D10Blob() = default;
};

class ID3DXEffectCompiler
{
public:
    // Compiles the source parsed at creation into the blob.
    virtual HRESULT CompileEffect(DWORD flags, ID3DXBuffer** effect, ID3DXBuffer** errors) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~ID3DXEffectCompiler() = default;
};

// Parses the source at once; errors of the parse come back here.
HRESULT D3DXCreateEffectCompiler(LPCSTR source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                                 DWORD flags, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors);

// Profile "fx_4_0" with a null entry point only; the pump must be null.
HRESULT D3DX10CompileFromMemory(LPCSTR source, SIZE_T length, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                                ID3D10Include* include, LPCSTR entryPoint, LPCSTR profile, UINT hlslFlags,
                                UINT effectFlags, void* pump, ID3D10Blob** blob, ID3D10Blob** errors,
                                HRESULT* result);

namespace fx {

// Test hook: how often D3DXCreateEffectCompiler was called in the process.
uint64_t GetEffectCompilerCalls9();

// An error buffer of the lines (each ending in a newline), also written to
// standard error; the effect runtimes report with it.
ID3DXBuffer* MakeErrorBuffer(const std::vector<std::string>& lines);
// A buffer that holds the bytes (the image functions' files).
ID3DXBuffer* MakeBuffer(std::vector<uint8_t> bytes);
// The same for the Direct3D 10 side.
ID3D10Blob* MakeErrorBlob(const std::vector<std::string>& lines);
ID3D10Blob* MakeBlob(std::vector<uint8_t> bytes);

// The Direct3D 10 compile; pool set compiles an effect pool (parameters only,
// front tag 0) for the Direct3D 10 front's pool creation.
HRESULT CompileEffect10(LPCSTR source, SIZE_T length, LPCSTR fileName, const D3D10_SHADER_MACRO* defines,
                        ID3D10Include* include, bool pool, ID3D10Blob** blob, ID3D10Blob** errors);

} // namespace fx
