/*
 * Lays out an effect's numeric parameters in constant buffers, writes them with a pass's textures
 * and samplers as a byte record, and reads such a record back behind the reflection interfaces.
 * WriteReflection takes each buffer's offsets from PackConstantBuffer and appends the fields with
 * Put; D3D10ReflectShader creates a CReflection, whose Read takes the same fields in the same
 * order through SReader. Writer and reader share no list of fields, so a change of layout has to
 * be made in both. Buffers, variables and their names live in the CReflection's vectors, so
 * pointers handed out for them end with it.
 */
#include "platform/d3d10/D3D10Reflection.h"

#include "platform/d3d10/D3D10Internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace D3D10Front
{

namespace
{

// Four single characters without a closing zero, so the range copy in WriteReflection and the
// memcmp in Read both cover exactly four bytes.
constexpr char kMagic[4] = {'Q', 'R', 'F', 'L'};
constexpr uint32 kVersion = 1;
// Bounds of what damaged bytes may ask for.
constexpr uint32 kMaxEntries = 4096;
constexpr uint32 kMaxName = 256;

void Put(std::vector<uint8>& out, uint32 value)
{
    // Lowest byte first whatever the host's own order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8(value >> shift));
}

void Put(std::vector<uint8>& out, const std::string& text)
{
    Put(out, uint32(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Four bytes per component with nothing added between parts: a float3 gives 4 * 1 * 3 = 12, an
// array of two 4x4 matrices 4 * 4 * 4 * 2 = 128. A structure is the sum of its members, found by
// recursion, times its element count.
uint32 ValueBytes(const fx::Effect& effect, const fx::TypeDesc& type)
{
    // A type that is no array has zero elements and still counts once.
    const uint32 elements = std::max<uint32>(type.elements, 1);
    if (type.cls == fx::ParamClass::Struct) {
        uint32 bytes = 0;
        for (const fx::Member& member : effect.structures[type.structure].members)
            bytes += ValueBytes(effect, member.type);
        return bytes * elements;
    }
    return 4 * type.rows * type.columns * elements;
}

// A cursor over borrowed bytes. Every read checks what is left first, so m_At never passes m_End;
// after a failed read the caller gives up the whole record.
struct SReader
{
    const uint8* m_At;
    const uint8* m_End;

    bool Get(uint32& value)
    {
        // Compares the distance left, because forming m_At + 4 beyond the end of the data would
        // already be undefined.
        if (m_End - m_At < 4)
            return false;
        // Put together byte by byte, so the data needs no alignment and the host's byte order does
        // not matter.
        value = uint32(m_At[0]) | uint32(m_At[1]) << 8 | uint32(m_At[2]) << 16 | uint32(m_At[3]) << 24;
        m_At += 4;
        return true;
    }
    bool Get(std::string& text)
    {
        uint32 length = 0;
        // The length is judged before the text is assigned, so a damaged one neither allocates nor
        // reads beyond the end.
        if (!Get(length) || length > kMaxName || uint32(m_End - m_At) < length)
            return false;
        text.assign(reinterpret_cast<const char*>(m_At), length);
        m_At += length;
        return true;
    }
};

struct SVariable
{
    std::string m_Name;
    D3D10_SHADER_VARIABLE_DESC m_Desc{};
};

// Held by value in its buffer's vector. It starts out invalid and only Read marks it valid, which
// lets a default object serve as the answer to a bad index.
class CVariableReflection final : public ID3D10ShaderReflectionVariable
{
public:
    HRESULT GetDesc(D3D10_SHADER_VARIABLE_DESC* desc) override
    {
        if (!desc || !m_Valid)
            return E_FAIL;
        *desc = m_Desc;
        // The stored description keeps a null name; the pointer is taken from the string at the
        // time of asking.
        desc->Name = m_Name.c_str();
        return S_OK;
    }
    bool m_Valid = false;
    std::string m_Name;
    D3D10_SHADER_VARIABLE_DESC m_Desc{};
};

class CBufferReflection final : public ID3D10ShaderReflectionConstantBuffer
{
public:
    HRESULT GetDesc(D3D10_SHADER_BUFFER_DESC* desc) override
    {
        if (!desc || !m_Valid)
            return E_FAIL;
        *desc = D3D10_SHADER_BUFFER_DESC{m_Name.c_str(), 0, UINT(m_Variables.size()), m_Size, 0};
        return S_OK;
    }
    ID3D10ShaderReflectionVariable* GetVariableByIndex(UINT index) override
    {
        // One object shared by all callers. Nothing sets its m_Valid, so a caller may chain calls
        // without testing for null and gets E_FAIL from GetDesc.
        static CVariableReflection invalid;
        return index < m_Variables.size() ? &m_Variables[index] : &invalid;
    }
    bool m_Valid = false;
    std::string m_Name;
    UINT m_Size = 0;
    std::vector<CVariableReflection> m_Variables;
};

struct SResource
{
    std::string m_Name;
    D3D10_SHADER_INPUT_BIND_DESC m_Desc{};
};

class CReflection final : public TObject10<ID3D10ShaderReflection>
{
public:
    // Meant for a newly made object. A false return can leave it half filled, so the caller has to
    // drop it.
    bool Read(const void* data, size_t size)
    {
        if (!data || size < 12 || std::memcmp(data, kMagic, 4) != 0)
            return false;
        SReader in{static_cast<const uint8*>(data) + 4, static_cast<const uint8*>(data) + size};
        uint32 version = 0;
        uint32 stage = 0;
        uint32 buffers = 0;
        // The order of the tests matters: each value is judged only after its own read succeeded,
        // and the buffer count is bounded before it sizes a vector.
        if (!in.Get(version) || version != kVersion || !in.Get(stage) || stage >= fx::kStageCount ||
            !in.Get(buffers) || buffers > kMaxEntries)
            return false;
        // Sized once and not grown afterwards, so addresses given out by index stay good.
        m_Buffers.resize(buffers);
        for (CBufferReflection& buffer : m_Buffers) {
            uint32 variables = 0;
            if (!in.Get(buffer.m_Name) || !in.Get(buffer.m_Size) || !in.Get(variables) || variables > kMaxEntries)
                return false;
            buffer.m_Valid = true;
            buffer.m_Variables.resize(variables);
            for (CVariableReflection& variable : buffer.m_Variables) {
                if (!in.Get(variable.m_Name) || !in.Get(variable.m_Desc.StartOffset) || !in.Get(variable.m_Desc.Size) ||
                    !in.Get(variable.m_Desc.uFlags))
                    return false;
                variable.m_Valid = true;
            }
        }
        uint32 resources = 0;
        if (!in.Get(resources) || resources > kMaxEntries)
            return false;
        m_Resources.resize(resources);
        for (SResource& resource : m_Resources) {
            uint32 type = 0;
            // The number must lie in the enum's range before it is cast below.
            if (!in.Get(resource.m_Name) || !in.Get(type) || type > D3D10_SIT_SAMPLER ||
                !in.Get(resource.m_Desc.BindPoint) || !in.Get(resource.m_Desc.BindCount))
                return false;
            resource.m_Desc.Type = D3D10_SHADER_INPUT_TYPE(type);
        }
        // The record must end exactly here; bytes left over make it as invalid as a short one.
        return in.Get(m_Inputs) && in.m_At == in.m_End;
    }

    HRESULT GetDesc(D3D10_SHADER_DESC* desc) override
    {
        if (!desc)
            return E_FAIL;
        *desc = D3D10_SHADER_DESC{};
        desc->Creator = "Quor effect compiler";
        desc->ConstantBuffers = UINT(m_Buffers.size());
        desc->BoundResources = UINT(m_Resources.size());
        desc->InputParameters = m_Inputs;
        return S_OK;
    }
    ID3D10ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) override
    {
        static CBufferReflection invalid;
        return index < m_Buffers.size() ? &m_Buffers[index] : &invalid;
    }
    HRESULT GetResourceBindingDesc(UINT index, D3D10_SHADER_INPUT_BIND_DESC* desc) override
    {
        // A bad index is an error here, unlike in GetConstantBufferByIndex, as there is no object
        // to return.
        if (!desc || index >= m_Resources.size())
            return E_INVALIDARG;
        *desc = m_Resources[index].m_Desc;
        desc->Name = m_Resources[index].m_Name.c_str();
        return S_OK;
    }

private:
    std::vector<CBufferReflection> m_Buffers;
    std::vector<SResource> m_Resources;
    uint32 m_Inputs = 0;
};

} // namespace

// Example: a float3 lands at 0 and ends at 12, a float fills 12 to 16, a float2 follows at 16 and
// ends at 24, and the size becomes 32.
std::vector<SPackedMember> PackConstantBuffer(const fx::Effect& effect, uint32 buffer, uint32* size)
{
    // Direct3D's packing: a value does not straddle a 16-byte register,
    // arrays, matrices and structures start on one.
    std::vector<SPackedMember> members;
    uint32 offset = 0;
    for (uint32 p = 0; p < effect.parameters.size(); ++p) {
        const fx::Parameter& parameter = effect.parameters[p];
        // Objects such as textures take no room in a buffer. Since entries are skipped, p is
        // stored with each member to lead back to the parameter.
        if (parameter.constantBuffer != buffer || parameter.type.cls == fx::ParamClass::Object)
            continue;
        const fx::TypeDesc& type = parameter.type;
        const uint32 bytes = ValueBytes(effect, type);
        // The last test finds a straddling value: at offset 12 a float2 would reach 12 + 8 = 20,
        // so it moves to 16. A float there reaches just 16 and stays.
        const bool aligned = type.elements || type.cls == fx::ParamClass::Matrix ||
                             type.cls == fx::ParamClass::Struct || offset % 16 + bytes > 16;
        if (aligned)
            offset = (offset + 15) / 16 * 16;
        members.push_back(SPackedMember{p, offset, bytes});
        offset += bytes;
    }
    if (size)
        *size = (offset + 15) / 16 * 16;
    return members;
}

std::vector<uint8> WriteReflection(const fx::Effect& effect, const fx::Pass& pass, uint32 stage)
{
    const fx::UsedLists& used = pass.used[stage];
    std::vector<uint8> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    Put(out, stage);
    // "$Globals" first, then the cbuffers in declaration order.
    const uint32 buffers = uint32(effect.constantBuffers.size()) + 1;
    Put(out, buffers);
    for (uint32 b = 0; b < buffers; ++b) {
        // Entry 0 stands for the parameters outside any cbuffer; entry b is the effect's cbuffer b
        // - 1.
        const uint32 buffer = b == 0 ? fx::kNone : b - 1;
        uint32 size = 0;
        // A buffer without numeric members is still written, with zero size and count, so a buffer
        // has the same index in every stage.
        const std::vector<SPackedMember> members = PackConstantBuffer(effect, buffer, &size);
        Put(out, b == 0 ? std::string("$Globals") : effect.constantBuffers[buffer].name);
        Put(out, size);
        Put(out, uint32(members.size()));
        for (const SPackedMember& member : members) {
            Put(out, effect.parameters[member.m_Parameter].name);
            Put(out, member.m_Offset);
            Put(out, member.m_Bytes);
            const bool referenced =
                std::find(used.parameters.begin(), used.parameters.end(), member.m_Parameter) != used.parameters.end();
            Put(out, referenced ? D3D10_SVF_USED : 0u);
        }
    }
    // Collected apart because the count comes first in the record, yet is known only after the
    // loop: two samplers, one of them without a texture, give three entries.
    std::vector<uint8> resources;
    uint32 count = 0;
    for (uint32 s : used.samplers) {
        const fx::Sampler& sampler = effect.samplers[s];
        // A texture shares the bind point of its sampler, and one read through two samplers is
        // listed twice, once at each stage.
        if (sampler.texture != fx::kNone) {
            Put(resources, effect.parameters[sampler.texture].name);
            Put(resources, uint32(D3D10_SIT_TEXTURE));
            Put(resources, sampler.stage);
            Put(resources, 1u);
            ++count;
        }
        Put(resources, sampler.name);
        Put(resources, uint32(D3D10_SIT_SAMPLER));
        Put(resources, sampler.stage);
        Put(resources, 1u);
        ++count;
    }
    Put(out, count);
    out.insert(out.end(), resources.begin(), resources.end());
    const uint32 vertex = pass.shaders[uint32(fx::Stage::Vertex)];
    // Only a vertex stage that has a shader reports inputs; everything else writes zero.
    Put(out, stage == uint32(fx::Stage::Vertex) && vertex != fx::kNone ? uint32(effect.shaders[vertex].inputs.size())
                                                                       : 0u);
    return out;
}

} // namespace D3D10Front

HRESULT D3D10ReflectShader(const void* bytecode, SIZE_T length, ID3D10ShaderReflection** reflection)
{
    if (!reflection)
        return E_INVALIDARG;
    *reflection = nullptr;
    auto* made = new D3D10Front::CReflection();
    // Read also turns down null data. The half-read object goes through Release, and the caller's
    // pointer stays null.
    if (!made->Read(bytecode, length)) {
        made->Release();
        return E_FAIL;
    }
    *reflection = made;
    return S_OK;
}
