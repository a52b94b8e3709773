/*
 * Builds a D3DX effect from a block of data, feeds it the device's shared constants and runs its
 * techniques and passes for drawing. Loading goes through CreateFromData, whose steps depend on
 * each other: the techniques are listed first, and bindings, passes and declarations are then
 * filled in for each of them. To draw, call BeginTechnique, BeginPass, CommitConstants if the pass
 * did not commit, EndPass and EndTechnique. Bindings and constants meet through change counts,
 * while parameters without a constant wait in m_Unbound until ResolveConstants finds one.
 * CompileToCache stands apart: it compiles source to a file and leaves the loaded effect alone.
 */
#include "render/resources/d3d9/Shader9.h"

#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "render/core/ConstantsCache.h"
#include "render/device/Direct3D9.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/Texture.h"

#include <cstring>
#include <set>

namespace
{

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing,
// and the variable can be handed to another creating call afterwards.
template <typename T> void ReleaseInterface(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Letters without a case of their own, 't' among them, become texture coordinates. TypeOf also
// knows 'j' and 's', which therefore end up as further texture coordinate sets.
BYTE UsageOf(char c)
{
    switch (c) {
    case 'p': return D3DDECLUSAGE_POSITION;
    case 'w': return D3DDECLUSAGE_BLENDWEIGHT;
    case 'i': return D3DDECLUSAGE_BLENDINDICES;
    case 'n': return D3DDECLUSAGE_NORMAL;
    case 'g': return D3DDECLUSAGE_TANGENT;
    case 'b': return D3DDECLUSAGE_BINORMAL;
    case 'c': return D3DDECLUSAGE_COLOR;
    default: return D3DDECLUSAGE_TEXCOORD;
    }
}

// For the float letters the digit is the component count, and the D3DDECLTYPE_FLOAT1 to FLOAT4
// values are consecutive: '3' gives FLOAT1 + 2, which is FLOAT3. A digit outside 1 to 4 gives
// FLOAT4. Colours and blend indices ignore the digit and take the packed four-byte type.
BYTE TypeOf(char c, char digit)
{
    switch (c) {
    case 'b':
    case 'g':
    case 'j':
    case 'n':
    case 'p':
    case 's':
    case 't':
    case 'w':
        if (digit >= '1' && digit <= '4')
            return static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + (digit - '1'));
        return D3DDECLTYPE_FLOAT4;
    case 'c':
    case 'i': return D3DDECLTYPE_D3DCOLOR;
    default: return D3DDECLTYPE_FLOAT4;
    }
}

// Must know the size of each type TypeOf can return, because BuildVertexElements adds these sizes
// up to place the next element. The default of 4 covers D3DCOLOR.
WORD SizeOf(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    default: return 4;
    }
}

} // namespace

CShader9::~CShader9()
{
    Release();
}

DWORD CShader9::GetCreationFlags()
{
    DWORD flags = D3DXSHADER_PACKMATRIX_COLUMNMAJOR;
    if (sizeof(void*) == 4 && CMemoryLog::IsLargeAddressAware())
        flags |= D3DXFX_LARGEADDRESSAWARE;
    return flags;
}

// Reads two characters per element and packs the elements without gaps. "p3n3t2" gives a position
// at offset 0, a normal at 12 and a texture coordinate at 24, 32 bytes in all. A comma starts the
// next stream at offset 0, but the usage counts run on: "p3t2,t2" puts TEXCOORD0 in stream 0 and
// TEXCOORD1 in stream 1. Null or empty text leaves just the end marker.
void CShader9::BuildVertexElements(const char* text, std::vector<D3DVERTEXELEMENT9>& elements)
{
    elements.clear();
    const size_t length = text ? std::strlen(text) : 0;
    WORD stream = 0;
    WORD offset = 0;
    uint8 usageCounts[256] = {};
    size_t i = 0;
    // The subtraction is unsigned but cannot wrap: a step takes one or two characters while at
    // least two are left, so i stays within length.
    while (length - i >= 2) {
        const char c = text[i];
        if (c == ',') {
            ++stream;
            offset = 0;
            ++i;
            continue;
        }
        D3DVERTEXELEMENT9 element {};
        element.Stream = stream;
        element.Offset = offset;
        element.Type = TypeOf(c, text[i + 1]);
        element.Method = D3DDECLMETHOD_DEFAULT;
        element.Usage = UsageOf(c);
        element.UsageIndex = usageCounts[element.Usage]++;
        elements.push_back(element);
        offset = static_cast<WORD>(offset + SizeOf(element.Type));
        i += 2;
    }
    // CreateVertexDeclaration is given no element count and reads up to this marker.
    elements.push_back(D3DDECL_END());
}

// Null without a device or when it is not the Direct3D 9 one; callers take that as failure.
IDirect3DDevice9* CShader9::GetNativeDevice() const
{
    auto* device9 = dynamic_cast<CDirect3D9*>(device);
    return device9 ? device9->GetDevice() : nullptr;
}

void CShader9::OnLostDevice()
{
    if (!m_pEffect)
        return;
    // A texture parameter holds its texture: a dynamic one (a video's) left
    // bound would keep the device from resetting. Sent again after the reset.
    for (Technique& technique : m_Techniques) {
        for (Binding& binding : technique.m_Bindings) {
            if (binding.m_pConstant && binding.m_pConstant->m_Type == CT_TEXTURE) {
                m_pEffect->SetTexture(binding.m_Handle, nullptr);
                // One below the present count makes the two counts differ, so the next
                // CommitConstants sends the texture again even if the constant itself was not
                // changed meanwhile.
                binding.m_SentChangeCount = binding.m_pConstant->m_ChangeCount - 1;
            }
        }
    }
    // The effect has to let go of its own default-pool resources before the device can be reset;
    // OnResetDevice is the matching call afterwards.
    m_pEffect->OnLostDevice();
}

void CShader9::OnResetDevice()
{
    if (m_pEffect)
        m_pEffect->OnResetDevice();
}

// The technique array is counted by capacity and rounded down to a multiple of 32: 100 bytes count
// as 96, plus the fixed 28. Bindings and pass lists inside the techniques are not added.
int32 CShader9::GetMemoryUsage()
{
    const size_t techniqueBytes = m_Techniques.capacity() * sizeof(Technique);
    return CShader::GetMemoryUsage() + static_cast<int32>(techniqueBytes & ~size_t(31)) + 28;
}

// The old effect is released first, so a call without data returns 0 and leaves the shader empty.
// A null name keeps the present one. The first failing step ends the chain, and what the earlier
// steps made stays until the next Release.
int32 CShader9::CreateFromData(const char* name, const void* data, uint32 size)
{
    Release();
    if (name && m_Name != name)
        m_Name = name;
    if (!data || size == 0)
        return 0;
    int32 result = CreateEffect(data, size);
    if (result == 1)
        result = ReadTechniques();
    if (result == 1)
        result = BindParameters();
    if (result == 1)
        result = ReadPasses();
    if (result == 1)
        result = CreateDeclarations();
    return result;
}

// Refuses to run while an effect is held, since D3DXCreateEffect would overwrite the pointer and
// lose that reference. Error text is released unread.
int32 CShader9::CreateEffect(const void* data, uint32 size)
{
    IDirect3DDevice9* native = GetNativeDevice();
    if (m_pEffect || !native)
        return 0;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCreateEffect(native, data, size, nullptr, nullptr, GetCreationFlags(), nullptr,
                                            &m_pEffect, &errors);
    ReleaseInterface(errors);
    if (FAILED(result)) {
        m_pEffect = nullptr;
        return 0;
    }
    return 1;
}

int32 CShader9::ReadTechniques()
{
    D3DXEFFECT_DESC desc {};
    if (FAILED(m_pEffect->GetDesc(&desc)))
        return 0;
    // Both lists get the same length, so one index names a technique and its unbound parameters.
    // BindParameters relies on that.
    m_Techniques.resize(desc.Techniques);
    m_Unbound.resize(desc.Techniques);
    for (UINT i = 0; i < desc.Techniques; ++i)
        m_Techniques[i].m_Handle = m_pEffect->GetTechnique(i);
    return 1;
}

CConstant* CShader9::FindConstant(D3DXHANDLE parameter) const
{
    D3DXPARAMETER_DESC desc {};
    if (!parameter || FAILED(m_pEffect->GetParameterDesc(parameter, &desc)) || !desc.Name)
        return nullptr;
    CConstantsCache* cache = device ? device->GetConstantsCache() : nullptr;
    if (!cache)
        return nullptr;
    // A plain walk over the cache, names compared exactly.
    for (CConstant* constant : cache->m_Constants) {
        if (constant && constant->m_Name == desc.Name)
            return constant;
    }
    return nullptr;
}

// Gives each technique its own bindings for the parameters it uses. Structures are bound member by
// member: if parameter 3 has two members and just the second matches a constant, that member gets
// a binding and (3, 0) goes to the unbound list. A plain parameter 5 without a constant is noted
// as (5, 0).
int32 CShader9::BindParameters()
{
    D3DXEFFECT_DESC effectDesc {};
    if (FAILED(m_pEffect->GetDesc(&effectDesc)))
        return 0;
    for (size_t t = 0; t < m_Techniques.size(); ++t) {
        Technique& technique = m_Techniques[t];
        for (UINT i = 0; i < effectDesc.Parameters; ++i) {
            D3DXHANDLE parameter = m_pEffect->GetParameter(nullptr, i);
            if (!parameter || !m_pEffect->IsParameterUsed(parameter, technique.m_Handle))
                continue;
            D3DXPARAMETER_DESC desc {};
            if (FAILED(m_pEffect->GetParameterDesc(parameter, &desc)))
                continue;
            const bool structure = desc.Class == D3DXPC_STRUCT;
            const UINT members = structure ? desc.StructMembers : 1;
            for (UINT j = 0; j < members; ++j) {
                D3DXHANDLE handle = structure ? m_pEffect->GetParameter(parameter, j) : parameter;
                // The sent count starts at 0, so the first commit sends a constant whose change
                // count has moved away from 0.
                if (CConstant* constant = FindConstant(handle))
                    technique.m_Bindings.push_back(Binding {constant, handle, 0});
                else
                    m_Unbound[t].push_back(Unbound(i, structure ? j : 0));
            }
        }
    }
    return 1;
}

int32 CShader9::ReadPasses()
{
    for (Technique& technique : m_Techniques) {
        D3DXTECHNIQUE_DESC desc {};
        if (FAILED(m_pEffect->GetTechniqueDesc(technique.m_Handle, &desc)))
            return 0;
        technique.m_Passes.clear();
        for (UINT j = 0; j < desc.Passes; ++j)
            technique.m_Passes.push_back(m_pEffect->GetPass(technique.m_Handle, j));
    }
    return 1;
}

// The text belongs to the effect, so the pointer must not be used after Release.
const char* CShader9::GetVertexFormat(D3DXHANDLE technique) const
{
    for (const char* tag : {"VertexDecl", "format"}) {
        D3DXHANDLE annotation = m_pEffect->GetAnnotationByName(technique, tag);
        LPCSTR text = nullptr;
        if (annotation && SUCCEEDED(m_pEffect->GetString(annotation, &text)) && text)
            return text;
    }
    return nullptr;
}

int32 CShader9::CreateDeclarations()
{
    IDirect3DDevice9* native = GetNativeDevice();
    if (!native)
        return 0;
    std::vector<D3DVERTEXELEMENT9> elements;
    for (Technique& technique : m_Techniques) {
        const char* format = GetVertexFormat(technique.m_Handle);
        // One technique without a format text fails the whole load, because BeginTechnique cannot
        // run without a declaration.
        if (!format)
            return 0;
        BuildVertexElements(format, elements);
        if (FAILED(native->CreateVertexDeclaration(elements.data(), &technique.m_pDeclaration))) {
            technique.m_pDeclaration = nullptr;
            return 0;
        }
    }
    return 1;
}

int32 CShader9::Unload()
{
    Release();
    return 1;
}

// Technique holds its declaration as a plain pointer, so the declarations must be released before
// the list is cleared. The constants in the bindings belong to the device's cache and are left
// alone.
int32 CShader9::Release()
{
    for (Technique& technique : m_Techniques)
        ReleaseInterface(technique.m_pDeclaration);
    m_Techniques.clear();
    m_Unbound.clear();
    ReleaseInterface(m_pEffect);
    return 1;
}

// Returns the number of passes to run; 0 also stands for failure. The declaration is set here on
// the device itself, apart from the effect.
int32 CShader9::BeginTechnique(int32 index)
{
    CShader::BeginTechnique(index);
    if (!m_pEffect || index < 0 || static_cast<size_t>(index) >= m_Techniques.size())
        return 0;
    Technique& technique = m_Techniques[static_cast<size_t>(index)];
    IDirect3DDevice9* native = GetNativeDevice();
    if (!technique.m_pDeclaration || !native)
        return 0;
    native->SetVertexDeclaration(technique.m_pDeclaration);
    if (FAILED(m_pEffect->SetTechnique(technique.m_Handle)))
        return 0;
    UINT passes = 0;
    // Flag 0 makes the effect save the state it changes and restore it at End, so a successful
    // Begin must be paired with EndTechnique.
    if (FAILED(m_pEffect->Begin(&passes, 0)))
        return 0;
    return static_cast<int32>(passes);
}

void CShader9::EndTechnique()
{
    activeTechnique = -1;
    if (m_pEffect)
        m_pEffect->End();
}

// With commit 0 the caller can still change constants inside the pass and must then call
// CommitConstants before drawing.
int32 CShader9::BeginPass(int32 index, int32 commit)
{
    activePass = index;
    if (!m_pEffect || index < 0 || FAILED(m_pEffect->BeginPass(static_cast<UINT>(index))))
        return 0;
    return commit ? CommitConstants() : 1;
}

void CShader9::EndPass()
{
    activePass = -1;
    if (m_pEffect)
        m_pEffect->EndPass();
}

// Sends what changed since this binding last sent it. With a change count of 7 against a sent
// count of 6 the value goes out and 7 is noted; later commits skip it until the count moves again.
// The sent count belongs to the binding, so another technique using the same constant sends it for
// itself.
int32 CShader9::CommitConstants()
{
    if (!m_pEffect || activeTechnique < 0 || static_cast<size_t>(activeTechnique) >= m_Techniques.size())
        return 0;
    for (Binding& binding : m_Techniques[static_cast<size_t>(activeTechnique)].m_Bindings) {
        CConstant* constant = binding.m_pConstant;
        if (constant->m_ChangeCount == binding.m_SentChangeCount)
            continue;
        binding.m_SentChangeCount = constant->m_ChangeCount;
        ++constant->m_UseCount;
        switch (constant->m_Type) {
        case CT_VECTOR: {
            const auto* vectors = static_cast<const D3DXVECTOR4*>(constant->m_pData);
            // A count of 0 or 1 takes the single setter, so m_pData must hold at least one element
            // even then. Matrices follow the same rule.
            if (constant->m_Count < 2)
                m_pEffect->SetVector(binding.m_Handle, vectors);
            else
                m_pEffect->SetVectorArray(binding.m_Handle, vectors, static_cast<UINT>(constant->m_Count));
            break;
        }
        case CT_MATRIX: {
            const auto* matrices = static_cast<const D3DXMATRIX*>(constant->m_pData);
            // Single matrices and arrays both go through the transposing setters, so both must be
            // stored in the same layout.
            if (constant->m_Count < 2)
                m_pEffect->SetMatrixTranspose(binding.m_Handle, matrices);
            else
                m_pEffect->SetMatrixTransposeArray(binding.m_Handle, matrices,
                                                   static_cast<UINT>(constant->m_Count));
            break;
        }
        case CT_TEXTURE: {
            // The native pointer is read at the moment of sending. If a texture swaps its native
            // resource, the effect gets the new one once the constant's change count differs
            // again.
            CTexture* texture = constant->GetTexture();
            auto* native = texture ? static_cast<IDirect3DBaseTexture9*>(texture->GetNativeResource()) : nullptr;
            m_pEffect->SetTexture(binding.m_Handle, native);
            break;
        }
        case CT_RAW:
            m_pEffect->SetValue(binding.m_Handle, constant->m_pData, static_cast<UINT>(constant->m_Bytes));
            break;
        default:
            break;
        }
    }
    // Values set between BeginPass and EndPass reach the device through this call; without it the
    // draw would use the old ones.
    m_pEffect->CommitChanges();
    return 1;
}

// Retries the unbound parameters, for use after constants were added to the cache. What is found
// moves from the unbound list to the technique's bindings; the rest stays for a later call.
int32 CShader9::ResolveConstants()
{
    D3DXEFFECT_DESC desc {};
    if (!m_pEffect || FAILED(m_pEffect->GetDesc(&desc)))
        return 0;
    for (size_t t = 0; t < m_Techniques.size() && t < m_Unbound.size(); ++t) {
        std::vector<Unbound>& unbound = m_Unbound[t];
        for (size_t k = 0; k < unbound.size();) {
            D3DXHANDLE handle = m_pEffect->GetParameter(nullptr, unbound[k].first);
            D3DXPARAMETER_DESC parameterDesc {};
            // The stored pair does not tell whether the parameter is a structure, so its class is
            // read again; for a plain one the member index is ignored.
            if (handle && SUCCEEDED(m_pEffect->GetParameterDesc(handle, &parameterDesc)) &&
                parameterDesc.Class == D3DXPC_STRUCT)
                handle = m_pEffect->GetParameter(handle, unbound[k].second);
            if (CConstant* constant = FindConstant(handle)) {
                m_Techniques[t].m_Bindings.push_back(Binding {constant, handle, 0});
                // Erasing moves the next entry to position k, so k advances only when nothing was
                // erased.
                unbound.erase(unbound.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
    }
    return 1;
}

int32 CShader9::GetPassCount(int32 technique)
{
    if (technique < 0 || static_cast<size_t>(technique) >= m_Techniques.size())
        return 0;
    return static_cast<int32>(m_Techniques[static_cast<size_t>(technique)].m_Passes.size());
}

int32 CShader9::CompileToCache(const char* cachePath, const void* source, uint32 size)
{
    // A private macro array over the copy taken on the render thread: the
    // device's shared list is neither read nor changed here.
    const ShaderDefineList defines = GetCompileDefines();
    // D3DXMACRO holds bare character pointers, so the list the array is made from is kept in a
    // local until compiling is over.
    const std::vector<D3DXMACRO> macros = MakeMacroArray<D3DXMACRO>(defines);
    ID3DXInclude* include = device ? dynamic_cast<CShaderInclude9*>(device->GetShaderInclude()) : nullptr;
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DXCreateEffectCompiler(static_cast<LPCSTR>(source), size, macros.empty() ? nullptr : macros.data(),
                                        include, GetCreationFlags(), &compiler, &errors))) {
        ReleaseInterface(errors);
        ReleaseInterface(compiler);
        return 0;
    }
    // Releasing also nulls the variable, which lets CompileEffect store its own error buffer there
    // without losing this one.
    ReleaseInterface(errors);
    ID3DXBuffer* compiled = nullptr;
    if (FAILED(compiler->CompileEffect(D3DXSHADER_PACKMATRIX_COLUMNMAJOR, &compiled, &errors))) {
        ReleaseInterface(errors);
        ReleaseInterface(compiled);
        ReleaseInterface(compiler);
        return 0;
    }
    ReleaseInterface(errors);
    // The bytes belong to the compiled buffer, so it is released after the write.
    const int32 written = WriteCompiledFile(cachePath, compiled->GetBufferPointer(), compiled->GetBufferSize());
    ReleaseInterface(compiled);
    ReleaseInterface(compiler);
    return written;
}

// The set drops duplicates and sorts: techniques with "p3t2", "p3n3t2" and "p3t2" give two
// formats. A technique without a format text is passed over.
CZQString CShader9::GetVertexFormats()
{
    if (!m_pEffect)
        return CZQString();
    std::set<CZQString> formats;
    for (const Technique& technique : m_Techniques) {
        if (const char* format = GetVertexFormat(technique.m_Handle))
            formats.insert(CZQString(format));
    }
    return JoinVertexFormats(formats);
}
