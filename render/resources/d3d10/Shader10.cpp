/*
 * Turns compiled effect data into techniques that can be drawn with. CreateFromData runs three
 * steps in a fixed order: the effect is created, the variables its shaders use are matched to the
 * device's shared constants, and input layouts are fetched for the techniques that carry a vertex
 * format. At draw time BeginTechnique sets the layout, and CommitConstants sends changed constants
 * and applies the active pass. Names that had no constant at load wait in m_Unbound until
 * ResolveConstants finds one. m_Techniques and m_Unbound run in parallel by technique index, and
 * the effect pointers in m_Techniques are valid only while m_pEffect lives.
 */
#include "render/resources/d3d10/Shader10.h"

#include "platform/d3d10/D3D10Reflection.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d10/Buffer10.h"
#include "render/resources/d3d10/Managers10.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{

constexpr UINT kPackColumnMajor = D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR;

// What one letter of the vertex-format text stands for. m_Counter picks the running index of the
// semantic, so letters that share a semantic must share a counter.
struct SElementKind
{
    const char* m_Semantic;
    uint32 m_Counter;
    // UNKNOWN: the format comes from the digit.
    DXGI_FORMAT m_Format;
};

// 's' and 't' return the same counter, so "t2s4" gives TEXCOORD0 and TEXCOORD1 rather than two
// elements with the same name and index. The highest counter is 14, and the counters array in
// BuildInputElements must stay larger than that.
SElementKind KindOf(char c)
{
    switch (c) {
    case 'p': return {"SV_POSITION", 0, DXGI_FORMAT_UNKNOWN};
    case 'w': return {"BLENDWEIGHT", 1, DXGI_FORMAT_R8G8B8A8_UNORM};
    case 'i': return {"BLENDINDICES", 2, DXGI_FORMAT_R8G8B8A8_UINT};
    case 'n': return {"NORMAL", 3, DXGI_FORMAT_UNKNOWN};
    case 'g': return {"TANGENT", 6, DXGI_FORMAT_UNKNOWN};
    case 'b': return {"BINORMAL", 7, DXGI_FORMAT_UNKNOWN};
    case 'c': return {"COLOR", 10, DXGI_FORMAT_R8G8B8A8_UNORM};
    case 'j': return {"SV_InstanceID", 14, DXGI_FORMAT_R32_UINT};
    case 's':
    case 't': return {"TEXCOORD", 5, DXGI_FORMAT_UNKNOWN};
    // An unknown letter is not an error: it becomes a four-float texture coordinate, whatever its
    // digit.
    default: return {"TEXCOORD", 5, DXGI_FORMAT_R32G32B32A32_FLOAT};
    }
}

// Characters other than 1 to 3, the terminating NUL among them, count as four floats.
DXGI_FORMAT FloatsOf(char digit)
{
    switch (digit) {
    case '1': return DXGI_FORMAT_R32_FLOAT;
    case '2': return DXGI_FORMAT_R32G32_FLOAT;
    case '3': return DXGI_FORMAT_R32G32B32_FLOAT;
    default: return DXGI_FORMAT_R32G32B32A32_FLOAT;
    }
}

// The default covers the packed byte formats and R32_UINT, which take 4 bytes. A format of another
// size added to KindOf needs its own case, or the offsets of the elements after it go wrong.
UINT BytesOf(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32_FLOAT: return 4;
    case DXGI_FORMAT_R32G32_FLOAT: return 8;
    case DXGI_FORMAT_R32G32B32_FLOAT: return 12;
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return 16;
    default: return 4;
    }
}

// A variable whose own and type descriptions can be read.
bool Describe(ID3D10EffectVariable* variable, D3D10_EFFECT_VARIABLE_DESC& desc, D3D10_EFFECT_TYPE_DESC& type)
{
    // The tests run left to right and stop at the first failure, so GetDesc is not reached on an
    // invalid variable. On false, desc may be filled while type is not.
    return variable && variable->IsValid() && SUCCEEDED(variable->GetDesc(&desc)) && variable->GetType() &&
           SUCCEEDED(variable->GetType()->GetDesc(&type));
}

// A pooled variable's value is held by the effect pool and shared by its child effects, so
// CommitConstants decides by a different rule whether to send it.
bool IsPooled(const D3D10_EFFECT_VARIABLE_DESC& desc)
{
    return (desc.Flags & D3D10_EFFECT_VARIABLE_POOLED) != 0;
}

} // namespace

CShader10::~CShader10()
{
    Release();
}

// For "p3n3t2" the offsets are 0, 12 and 24, all in slot 0. A letter and its digit are read as a
// pair, so the digit must be there even where the format ignores it, as in "c4".
void CShader10::BuildInputElements(const char* text, std::vector<D3D10_INPUT_ELEMENT_DESC>& elements)
{
    elements.clear();
    const size_t length = text ? std::strlen(text) : 0;
    UINT slot = 0;
    UINT offset = 0;
    // Counted over the whole text and not reset at a comma: "p3t2,t2" gives TEXCOORD0 in slot 0
    // and TEXCOORD1 in slot 1.
    UINT counters[15] = {};
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == ',') {
            ++slot;
            // Offsets count from the start of a vertex in the slot's own buffer.
            offset = 0;
            ++i;
            continue;
        }
        // The last letter reads the terminating NUL as its digit.
        const char digit = text[i + 1];
        const SElementKind kind = KindOf(c);
        D3D10_INPUT_ELEMENT_DESC element {};
        element.SemanticName = kind.m_Semantic;
        element.SemanticIndex = counters[kind.m_Counter]++;
        // A fixed format wins over the digit: "c4" is R8G8B8A8_UNORM with 4 bytes, not four floats
        // with 16.
        element.Format = kind.m_Format != DXGI_FORMAT_UNKNOWN ? kind.m_Format : FloatsOf(digit);
        element.InputSlot = slot;
        element.AlignedByteOffset = offset;
        const bool instanced = c == 's';
        element.InputSlotClass = instanced ? D3D10_INPUT_PER_INSTANCE_DATA : D3D10_INPUT_PER_VERTEX_DATA;
        // A step rate of 1 moves to the next record with each instance; per-vertex elements must
        // have 0.
        element.InstanceDataStepRate = instanced ? 1 : 0;
        elements.push_back(element);
        offset += BytesOf(element.Format);
        // After a trailing letter this lands one past the length, so the loop has to test with
        // less-than and not for equality.
        i += 2;
    }
}

// Null when there is no device or when it belongs to another interface version; the cast passes a
// null pointer through.
ID3D10Device* CShader10::GetNativeDevice() const
{
    auto* device10 = dynamic_cast<CDirect3D10*>(device);
    return device10 ? device10->GetDevice() : nullptr;
}

CShaderManager10* CShader10::GetShaderManager() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    return engine ? dynamic_cast<CShaderManager10*>(engine->m_Managers[MANAGER_SHADER]) : nullptr;
}

int32 CShader10::GetMemoryUsage()
{
    const size_t techniqueBytes = m_Techniques.capacity() * sizeof(Technique);
    // Adds the technique array to the base figure, rounded down to a multiple of 32: 100 bytes
    // count as 96. Bindings and passes held inside the techniques are not counted.
    return CShader::GetMemoryUsage() + static_cast<int32>(techniqueBytes & ~size_t(31)) + 28;
}

int32 CShader10::CreateFromData(const char* name, const void* data, uint32 size)
{
    // CreateEffect refuses to run while an effect is held, so the old one goes first. A call
    // without data therefore leaves the shader empty.
    Release();
    if (name && m_Name != name)
        m_Name = name;
    if (!data || size == 0)
        return 0;
    int32 result = CreateEffect(data, size);
    // BindVariables fills m_Techniques, which CreateLayouts then walks, so the two cannot be
    // swapped. A step that returns anything but 1 ends the load.
    if (result == 1)
        result = BindVariables();
    if (result == 1)
        result = CreateLayouts();
    return result;
}

int32 CShader10::CreateEffect(const void* data, uint32 size)
{
    ID3D10Device* native = GetNativeDevice();
    if (m_pEffect || !native)
        return 0;
    CShaderManager10* manager = GetShaderManager();
    // With a pool the effect is made as its child and shares the pool's variables; without a
    // manager or pool it stands alone.
    ID3D10EffectPool* pool = manager ? manager->GetEffectPool() : nullptr;
    ID3D10Blob* errors = nullptr;
    const HRESULT result = D3DX10CreateEffectFromMemory(
        data, size, m_Name.GetString(), nullptr, nullptr, "fx_4_0", kPackColumnMajor,
        pool ? D3D10_EFFECT_COMPILE_CHILD_EFFECT : 0u, native, pool, nullptr, &m_pEffect, &errors, nullptr);
    // The message text is dropped unread, so a failure shows as 0 alone.
    if (errors)
        errors->Release();
    if (FAILED(result) || !m_pEffect) {
        m_pEffect = nullptr;
        return 0;
    }
    return 1;
}

// Follows a pass to its byte code: the pass gives a shader variable and an index, these give the
// compiled code, and reflection on that code tells what it reads. which is 0 for the vertex stage,
// 1 for pixel and anything else for geometry. A stage with no code to reflect adds nothing.
void CShader10::AddUsedNames(ID3D10EffectPass* pass, int which, std::vector<std::string>& names)
{
    D3D10_PASS_SHADER_DESC shader {};
    const HRESULT found = which == 0   ? pass->GetVertexShaderDesc(&shader)
                          : which == 1 ? pass->GetPixelShaderDesc(&shader)
                                       : pass->GetGeometryShaderDesc(&shader);
    if (FAILED(found) || !shader.pShaderVariable)
        return;
    D3D10_EFFECT_SHADER_DESC code {};
    if (FAILED(shader.pShaderVariable->GetShaderDesc(shader.ShaderIndex, &code)))
        return;
    ID3D10ShaderReflection* reflection = nullptr;
    if (FAILED(D3D10ReflectShader(code.pBytecode, code.BytecodeLength, &reflection)) || !reflection)
        return;
    D3D10_SHADER_DESC desc {};
    if (SUCCEEDED(reflection->GetDesc(&desc))) {
        for (UINT b = 0; b < desc.ConstantBuffers; ++b) {
            ID3D10ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(b);
            D3D10_SHADER_BUFFER_DESC bufferDesc {};
            if (!buffer || FAILED(buffer->GetDesc(&bufferDesc)))
                continue;
            // The HLSL compiler gathers loose global variables in a buffer called "$Globals". Its
            // variables are bound one by one, so its own name is not added below.
            bool bufferUsed = false;
            for (UINT v = 0; v < bufferDesc.Variables; ++v) {
                ID3D10ShaderReflectionVariable* variable = buffer->GetVariableByIndex(v);
                D3D10_SHADER_VARIABLE_DESC variableDesc {};
                // A buffer also lists variables that are declared but not read; D3D10_SVF_USED
                // picks out those the code needs.
                if (variable && SUCCEEDED(variable->GetDesc(&variableDesc)) && variableDesc.Name &&
                    (variableDesc.uFlags & D3D10_SVF_USED)) {
                    names.emplace_back(variableDesc.Name);
                    bufferUsed = true;
                }
            }
            // A named buffer the stage reads can take a raw constant whole.
            if (bufferUsed && bufferDesc.Name && std::strcmp(bufferDesc.Name, "$Globals") != 0)
                names.emplace_back(bufferDesc.Name);
        }
        // Textures are not part of a constant buffer, so they are looked up among the bound
        // resources. Samplers and other kinds in that list are passed over.
        for (UINT r = 0; r < desc.BoundResources; ++r) {
            D3D10_SHADER_INPUT_BIND_DESC bound {};
            if (SUCCEEDED(reflection->GetResourceBindingDesc(r, &bound)) && bound.Type == D3D10_SIT_TEXTURE &&
                bound.Name)
                names.emplace_back(bound.Name);
        }
    }
    // The reflection object comes with a reference of its own, so the paths that got one must all
    // reach this release.
    reflection->Release();
}

// A linear search in which the first match wins. Null also stands for no device or no cache, and
// callers treat it as a constant that does not exist yet.
CConstant* CShader10::FindConstant(const char* name) const
{
    CConstantsCache* cache = device ? device->GetConstantsCache() : nullptr;
    if (!cache || !name)
        return nullptr;
    for (CConstant* constant : cache->m_Constants) {
        if (constant && constant->m_Name == name)
            return constant;
    }
    return nullptr;
}

// Effect lookups answer an unknown name with an invalid object rather than null, hence the IsValid
// test. The buffer found as a fallback may be invalid too; both callers pass the result to
// Describe. m_pEffect must not be null.
ID3D10EffectVariable* CShader10::FindVariable(const char* name) const
{
    ID3D10EffectVariable* variable = m_pEffect->GetVariableByName(name);
    return variable->IsValid() ? variable : m_pEffect->GetConstantBufferByName(name);
}

// The description of the variable gives the name looked up among the constants. A structure is
// split up: with three members of which member 1 has no constant, two bindings are made and (name,
// 1) goes to m_Unbound.
void CShader10::BindVariable(size_t technique, const std::string& name)
{
    ID3D10EffectVariable* variable = FindVariable(name.c_str());
    D3D10_EFFECT_VARIABLE_DESC desc {};
    D3D10_EFFECT_TYPE_DESC type {};
    if (!Describe(variable, desc, type))
        return;
    Technique& record = m_Techniques[technique];
    // The trailing 0 in a new binding is its sent change count: nothing has gone out through it
    // yet.
    if (type.Class != D3D10_SVC_STRUCT) {
        if (CConstant* constant = FindConstant(desc.Name))
            record.m_Bindings.push_back(Binding {constant, variable, IsPooled(desc), 0});
        else
            m_Unbound[technique].emplace_back(name, 0);
        return;
    }
    for (UINT i = 0; i < type.Members; ++i) {
        ID3D10EffectVariable* member = variable->GetMemberByIndex(i);
        D3D10_EFFECT_VARIABLE_DESC memberDesc {};
        if (!member || !member->IsValid() || FAILED(member->GetDesc(&memberDesc)))
            continue;
        if (CConstant* constant = FindConstant(memberDesc.Name))
            record.m_Bindings.push_back(Binding {constant, member, IsPooled(memberDesc), 0});
        else
            m_Unbound[technique].emplace_back(name, i);
    }
}

int32 CShader10::BindVariables()
{
    D3D10_EFFECT_DESC effectDesc {};
    if (!m_pEffect || FAILED(m_pEffect->GetDesc(&effectDesc)))
        return 0;
    // Both vectors get their full size up front, so their indices stay the effect's technique
    // numbers even where a technique cannot be described and is skipped.
    m_Techniques.resize(effectDesc.Techniques);
    m_Unbound.resize(effectDesc.Techniques);
    for (UINT t = 0; t < effectDesc.Techniques; ++t) {
        Technique& record = m_Techniques[t];
        record.m_pTechnique = m_pEffect->GetTechniqueByIndex(t);
        record.m_pLayout = nullptr;
        D3D10_TECHNIQUE_DESC techniqueDesc {};
        if (FAILED(record.m_pTechnique->GetDesc(&techniqueDesc)))
            continue;
        // Gathered over all passes and stages, because bindings belong to the technique and not to
        // a single pass.
        std::vector<std::string> used;
        record.m_Passes.resize(techniqueDesc.Passes);
        for (UINT p = 0; p < techniqueDesc.Passes; ++p) {
            ID3D10EffectPass* pass = record.m_pTechnique->GetPassByIndex(p);
            // Stored before the description is tested, so pass numbers stay the effect's own.
            record.m_Passes[p] = pass;
            D3D10_PASS_DESC passDesc {};
            if (FAILED(pass->GetDesc(&passDesc)))
                continue;
            for (int stage = 0; stage < 3; ++stage)
                AddUsedNames(pass, stage, used);
        }
        // One binding per name, in name order.
        const std::set<std::string> names(used.begin(), used.end());
        for (const std::string& name : names)
            BindVariable(t, name);
    }
    return 1;
}

// The chained calls need no null tests: a missing annotation gives an invalid object whose
// GetString fails. The text belongs to the effect and must not be used after Release.
const char* CShader10::GetTechniqueString(int32 technique, const char* name) const
{
    if (!m_pEffect || technique < 0 || static_cast<size_t>(technique) >= m_Techniques.size())
        return nullptr;
    ID3D10EffectTechnique* record = m_Techniques[static_cast<size_t>(technique)].m_pTechnique;
    LPCSTR text = nullptr;
    if (!record || FAILED(record->GetAnnotationByName(name)->AsString()->GetString(&text)))
        return nullptr;
    return text;
}

const char* CShader10::GetPassString(int32 technique, int32 pass, const char* name) const
{
    if (!m_pEffect || technique < 0 || static_cast<size_t>(technique) >= m_Techniques.size())
        return nullptr;
    const Technique& record = m_Techniques[static_cast<size_t>(technique)];
    if (pass < 0 || static_cast<size_t>(pass) >= record.m_Passes.size() || !record.m_Passes[static_cast<size_t>(pass)])
        return nullptr;
    LPCSTR text = nullptr;
    if (FAILED(record.m_Passes[static_cast<size_t>(pass)]->GetAnnotationByName(name)->AsString()->GetString(&text)))
        return nullptr;
    return text;
}

// A technique without a vertex format is skipped and keeps a null layout, so BeginTechnique
// returns 0 for it. One that has a format but gets no layout fails the whole load.
int32 CShader10::CreateLayouts()
{
    if (!m_pEffect)
        return 0;
    CShaderManager10* manager = GetShaderManager();
    std::vector<D3D10_INPUT_ELEMENT_DESC> elements;
    for (size_t t = 0; t < m_Techniques.size(); ++t) {
        Technique& record = m_Techniques[t];
        record.m_pLayout = nullptr;
        const char* format = GetTechniqueString(static_cast<int32>(t), "VertexDecl");
        if (!format)
            format = GetTechniqueString(static_cast<int32>(t), "format");
        if (!format)
            continue;
        BuildInputElements(format, elements);
        D3D10_PASS_DESC passDesc {};
        // A layout is matched against a vertex shader's input signature. Pass 0 supplies it, so
        // the other passes of the technique must accept the same elements.
        if (!record.m_pTechnique || FAILED(record.m_pTechnique->GetPassByIndex(0)->GetDesc(&passDesc)))
            continue;
        record.m_pLayout = manager ? manager->GetInputLayout(elements, passDesc.pIAInputSignature,
                                                             static_cast<uint32>(passDesc.IAInputSignatureSize))
                                   : nullptr;
        if (!record.m_pLayout)
            return 0;
    }
    return 1;
}

int32 CShader10::Unload()
{
    Release();
    return 1;
}

// Technique and pass pointers belong to the effect and layouts to the manager, so dropping the
// records is enough. The null test and the reset allow repeated calls, as when Unload is followed
// by the destructor.
int32 CShader10::Release()
{
    m_Techniques.clear();
    m_Unbound.clear();
    if (m_pEffect)
        m_pEffect->Release();
    m_pEffect = nullptr;
    return 1;
}

// Returns the number of passes to draw, so 0 covers a bad index, a missing layout and a missing
// device alike.
int32 CShader10::BeginTechnique(int32 index)
{
    CShader::BeginTechnique(index);
    if (!m_pEffect || index < 0 || static_cast<size_t>(index) >= m_Techniques.size())
        return 0;
    Technique& record = m_Techniques[static_cast<size_t>(index)];
    ID3D10Device* native = GetNativeDevice();
    if (!record.m_pLayout || !native)
        return 0;
    native->IASetInputLayout(record.m_pLayout);
    return static_cast<int32>(record.m_Passes.size());
}

// With commit 0 the pass is just noted; it reaches the device when CommitConstants applies it. The
// index is not checked here but there.
int32 CShader10::BeginPass(int32 index, int32 commit)
{
    activePass = index;
    return commit ? CommitConstants() : 1;
}

int32 CShader10::CommitConstants()
{
    if (activeTechnique < 0 || static_cast<size_t>(activeTechnique) >= m_Techniques.size())
        return 0;
    Technique& record = m_Techniques[static_cast<size_t>(activeTechnique)];
    // A pass out of range is not applied.
    if (activePass < 0 || static_cast<size_t>(activePass) >= record.m_Passes.size())
        return 0;
    for (Binding& binding : record.m_Bindings) {
        CConstant* constant = binding.m_pConstant;
        if (binding.m_Pooled) {
            // One send of a pooled constant serves every effect of the pool.
            if (!constant->m_Dirty)
                continue;
            constant->m_Dirty = 0;
        } else if (constant->m_ChangeCount == binding.m_SentChangeCount) {
            // A binding outside the pool keeps its own count, so a constant shared by two effects
            // is sent to both. Sent at 5 and now at 7, it goes out again; at 7 and 7 it is
            // skipped.
            continue;
        }
        binding.m_SentChangeCount = constant->m_ChangeCount;
        ++constant->m_UseCount;
        ID3D10EffectVariable* variable = binding.m_pVariable;
        switch (constant->m_Type) {
        case CT_VECTOR: {
            ID3D10EffectVectorVariable* vector = variable->AsVector();
            if (!vector->IsValid())
                break;
            // A count below 2 means a single value; the array calls take over from 2 elements.
            if (constant->m_Count < 2)
                vector->SetFloatVector(constant->GetFloats());
            else
                vector->SetFloatVectorArray(constant->GetFloats(), 0, static_cast<UINT>(constant->m_Count));
            break;
        }
        case CT_MATRIX: {
            ID3D10EffectMatrixVariable* matrix = variable->AsMatrix();
            if (!matrix->IsValid())
                break;
            // The transposing calls swap rows and columns on the way in, so the stored floats are
            // the transpose of the matrix the shader sees.
            if (constant->m_Count < 2)
                matrix->SetMatrixTranspose(constant->GetFloats());
            else
                matrix->SetMatrixTransposeArray(constant->GetFloats(), 0, static_cast<UINT>(constant->m_Count));
            break;
        }
        case CT_TEXTURE: {
            ID3D10EffectShaderResourceVariable* resource = variable->AsShaderResource();
            if (!resource->IsValid())
                break;
            // The cast relies on GetNativeResource handing out a shader resource view as an
            // untyped pointer, as CTexture10 does. Without a texture the variable is set to null.
            CTexture* texture = constant->GetTexture();
            resource->SetResource(texture ? static_cast<ID3D10ShaderResourceView*>(texture->GetNativeResource())
                                          : nullptr);
            break;
        }
        case CT_RAW: {
            D3D10_EFFECT_VARIABLE_DESC desc {};
            if (FAILED(variable->GetDesc(&desc)))
                break;
            ID3D10EffectConstantBuffer* buffer = variable->AsConstantBuffer();
            auto* constant10 = dynamic_cast<CConstant10*>(constant);
            if (!buffer->IsValid() || !constant10)
                break;
            // The bytes go into the constant's own buffer once per change,
            // however many effects read it.
            if (constant10->NeedsUpload())
                constant10->UploadRawBuffer(constant->m_pData, constant->m_Bytes);
            // Read again after the upload: a count that moved during it would otherwise make the
            // next commit send the buffer once more.
            binding.m_SentChangeCount = constant->m_ChangeCount;
            buffer->SetConstantBuffer(constant10->GetNativeBuffer());
            break;
        }
        default:
            break;
        }
    }
    // Apply comes last because it carries the variables to the device; a value set after it would
    // miss the draw.
    return SUCCEEDED(record.m_Passes[static_cast<size_t>(activePass)]->Apply(0)) ? 1 : 0;
}

// Gives the names BindVariable left over another try, for constants added to the cache since then.
// The effect description serves as a test of the effect and is not used further.
int32 CShader10::ResolveConstants()
{
    D3D10_EFFECT_DESC effectDesc {};
    if (!m_pEffect || FAILED(m_pEffect->GetDesc(&effectDesc)))
        return 0;
    for (size_t t = 0; t < m_Techniques.size() && t < m_Unbound.size(); ++t) {
        std::vector<Unbound>& unbound = m_Unbound[t];
        for (size_t k = 0; k < unbound.size();) {
            ID3D10EffectVariable* variable = FindVariable(unbound[k].first.c_str());
            D3D10_EFFECT_VARIABLE_DESC desc {};
            D3D10_EFFECT_TYPE_DESC type {};
            ID3D10EffectVariable* target = nullptr;
            if (Describe(variable, desc, type)) {
                target = variable;
                if (type.Class == D3D10_SVC_STRUCT) {
                    // The stored index leads back to the member. desc is then overwritten with the
                    // member's own, so the constant lookup and the pool flag below refer to the
                    // member and not to the structure.
                    target = variable->GetMemberByIndex(unbound[k].second);
                    if (!target->IsValid() || FAILED(target->GetDesc(&desc)))
                        target = nullptr;
                }
            }
            CConstant* constant = target ? FindConstant(desc.Name) : nullptr;
            if (constant) {
                m_Techniques[t].m_Bindings.push_back(Binding {constant, target, IsPooled(desc), 0});
                // Erasing moves the next entry to position k, so k advances only when the entry
                // stays.
                unbound.erase(unbound.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
    }
    return 1;
}

int32 CShader10::GetPassCount(int32 technique)
{
    if (technique < 0 || static_cast<size_t>(technique) >= m_Techniques.size())
        return 0;
    return static_cast<int32>(m_Techniques[static_cast<size_t>(technique)].m_Passes.size());
}

int32 CShader10::CompileToCache(const char* cachePath, const void* source, uint32 size)
{
    // A private macro array over the copy taken on the render thread: the
    // device's shared list is neither read nor changed here.
    const ShaderDefineList defines = GetCompileDefines();
    const std::vector<D3D10_SHADER_MACRO> macros = MakeMacroArray<D3D10_SHADER_MACRO>(defines);
    ID3D10Include* include = device ? dynamic_cast<CShaderInclude10*>(device->GetShaderInclude()) : nullptr;
    CShaderManager10* manager = GetShaderManager();
    // Must agree with CreateEffect: code compiled as a child effect has to be created with a pool.
    const UINT effectFlags = manager && manager->GetEffectPool() ? D3D10_EFFECT_COMPILE_CHILD_EFFECT : 0u;
    ID3D10Blob* compiled = nullptr;
    ID3D10Blob* errors = nullptr;
    const HRESULT result = D3DX10CompileFromMemory(static_cast<LPCSTR>(source), size, cachePath,
                                                   macros.empty() ? nullptr : macros.data(), include, nullptr,
                                                   "fx_4_0", kPackColumnMajor, effectFlags, nullptr, &compiled,
                                                   &errors, nullptr);
    if (errors)
        errors->Release();
    if (FAILED(result) || !compiled) {
        if (compiled)
            compiled->Release();
        return 0;
    }
    // Success only with the file written: the load reads the shader from it.
    const int32 written =
        WriteCompiledFile(cachePath, compiled->GetBufferPointer(), static_cast<uint32>(compiled->GetBufferSize()));
    // The blob owns the bytes being written, so it is released after the file is done.
    compiled->Release();
    return written;
}

// The set drops duplicates and sorts: two techniques with "p3n3t2" add one entry. The annotations
// are tried in the same order as in CreateLayouts, so these are the texts the layouts are built
// from.
CZQString CShader10::GetVertexFormats()
{
    if (!m_pEffect)
        return CZQString();
    std::set<CZQString> formats;
    for (size_t t = 0; t < m_Techniques.size(); ++t) {
        const char* format = GetTechniqueString(static_cast<int32>(t), "VertexDecl");
        if (!format)
            format = GetTechniqueString(static_cast<int32>(t), "format");
        if (format)
            formats.insert(CZQString(format));
    }
    return JoinVertexFormats(formats);
}
