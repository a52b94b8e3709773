/*
 * Keeps the vertex streams, indices, declaration and program that the application sets, and turns
 * them into draw calls. The setters test what can be judged alone and record it; ranges are tested
 * in Draw, since they depend on several settings at once. Both draw calls fill a request and meet
 * in Draw, which checks it, builds the vertex layout, gets the framebuffer, applies the remaining
 * state and submits. The free functions at the end reach the same device through its public
 * interface.
 */
#include "platform/d3d9/D3D9Draw.h"

#include "platform/DebugOutput.h"
#include "platform/d3d9/D3D9PassProgram.h"

#include <algorithm>
#include <cstring>

namespace D3D9Front
{

namespace
{

// The bits of a stream frequency that name its kind; the remaining bits are the count.
constexpr UINT kFrequencyKinds = D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA;

// The name that Draw compares with a program input's semantic. Null marks a usage that
// declarations may not contain, so adding a case here also makes CreateVertexDeclaration accept
// it.
const char* GetUsageName(BYTE usage)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
        return "POSITION";
    case D3DDECLUSAGE_BLENDWEIGHT:
        return "BLENDWEIGHT";
    case D3DDECLUSAGE_BLENDINDICES:
        return "BLENDINDICES";
    case D3DDECLUSAGE_NORMAL:
        return "NORMAL";
    case D3DDECLUSAGE_TEXCOORD:
        return "TEXCOORD";
    case D3DDECLUSAGE_TANGENT:
        return "TANGENT";
    case D3DDECLUSAGE_BINORMAL:
        return "BINORMAL";
    case D3DDECLUSAGE_COLOR:
        return "COLOR";
    default:
        return nullptr;
    }
}

bool ToAttributeType(BYTE type, EAttributeType& out)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        out = EAttributeType::Float1;
        return true;
    case D3DDECLTYPE_FLOAT2:
        out = EAttributeType::Float2;
        return true;
    case D3DDECLTYPE_FLOAT3:
        out = EAttributeType::Float3;
        return true;
    case D3DDECLTYPE_FLOAT4:
        out = EAttributeType::Float4;
        return true;
    case D3DDECLTYPE_D3DCOLOR:
        out = EAttributeType::ColourBGRA;
        return true;
    default:
        return false;
    }
}

// 0 means the type has no attribute format, which CreateVertexDeclaration takes as a refusal.
uint32 GetElementSize(const D3DVERTEXELEMENT9& element)
{
    EAttributeType type = EAttributeType::Float4;
    return ToAttributeType(element.Type, type) ? GetAttributeSize(type) : 0;
}

bool IsEnd(const D3DVERTEXELEMENT9& element)
{
    return element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED;
}

} // namespace

ULONG CVertexDeclaration9::Release()
{
    ULONG left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    // The count includes the end marker, so three elements report 4. A caller can pass null
    // elements to learn the size first; the array it then passes must have room for all of them.
    const UINT total = UINT(m_Elements.size() + 1);
    if (elements) {
        std::copy(m_Elements.begin(), m_Elements.end(), elements);
        elements[m_Elements.size()] = D3DDECL_END();
    }
    *count = total;
    return S_OK;
}

// Lets go of everything bound, and Apply calls it on every successful reset. The vertex array and
// sampler caches are left alone.
void SDrawState9::Clear()
{
    if (m_Declaration)
        m_Declaration->Release();
    m_Declaration = nullptr;
    for (SStream9& stream : m_Streams) {
        // The reference is given back before the slot is overwritten with defaults; the other way
        // round the pointer would be lost and the buffer never released.
        RebindDeviceRef<CVertexBuffer9>(stream.m_Buffer, nullptr);
        stream = SStream9{};
    }
    RebindDeviceRef<CIndexBuffer9>(m_Indices, nullptr);
    for (CTexture9Base*& texture : m_Textures)
        RebindDeviceRef(texture, static_cast<CTexture9Base*>(nullptr));
    m_Program = nullptr;
}

HRESULT CDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!Enter() || !elements || !declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> list;
    // Every (usage, index) pair once; 8 usages by 16 indices at most, so the
    // end marker comes within a bounded walk.
    constexpr size_t kMaxElements = 128;
    for (size_t i = 0; !IsEnd(elements[i]); ++i) {
        const D3DVERTEXELEMENT9& element = elements[i];
        // Draw relies on these tests: it uses the stream number as an array index and takes an
        // element's size, type and usage name without testing them again.
        if (i >= kMaxElements || element.Stream >= kMaxVertexStreams || GetElementSize(element) == 0 ||
            element.Method != D3DDECLMETHOD_DEFAULT || !GetUsageName(element.Usage) || element.UsageIndex >= 16)
            return D3DERR_INVALIDCALL;
        const bool twice = std::any_of(list.begin(), list.end(), [&](const D3DVERTEXELEMENT9& other) {
            return other.Usage == element.Usage && other.UsageIndex == element.UsageIndex;
        });
        if (twice)
            return D3DERR_INVALIDCALL;
        list.push_back(element);
    }
    CVertexDeclaration9* made = new CVertexDeclaration9(std::move(list));
    made->AddRef();
    *declaration = made;
    return S_OK;
}

HRESULT CDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    CVertexDeclaration9* own = dynamic_cast<CVertexDeclaration9*>(declaration);
    if (declaration && !own)
        return D3DERR_INVALIDCALL;
    // The new declaration gains its reference before the old one is released. If both are the same
    // object, releasing first could delete it.
    if (own)
        own->AddRef();
    if (m_Draw->m_Declaration)
        m_Draw->m_Declaration->Release();
    m_Draw->m_Declaration = own;
    return S_OK;
}

HRESULT CDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (!Enter() || stream >= kMaxVertexStreams)
        return D3DERR_INVALIDCALL;
    CVertexBuffer9* own = dynamic_cast<CVertexBuffer9*>(buffer);
    // Null passes and empties the stream; a buffer made by another device is refused.
    if (buffer && (!own || &own->Core() != m_Core.get()))
        return D3DERR_INVALIDCALL;
    SStream9& slot = m_Draw->m_Streams[stream];
    RebindDeviceRef(slot.m_Buffer, own);
    // Offset and stride are only recorded. Whether they stay inside the buffer depends on the
    // vertices read, which Draw knows.
    slot.m_Offset = offset;
    slot.m_Stride = stride;
    return S_OK;
}

HRESULT CDevice9::SetStreamSourceFreq(UINT stream, UINT setting)
{
    if (!Enter() || stream >= kMaxVertexStreams)
        return D3DERR_INVALIDCALL;
    // Splits the setting: D3DSTREAMSOURCE_INDEXEDDATA | 10 gives the indexed kind and count 10,
    // and a plain 1 means an ordinary stream.
    const UINT kind = setting & kFrequencyKinds;
    const UINT count = setting & ~kFrequencyKinds;
    // Stream 0 carries the instance count; instance streams advance once per
    // instance.
    const bool valid = (kind == 0 && count == 1) ||
                       (kind == D3DSTREAMSOURCE_INDEXEDDATA && count >= 1) ||
                       (kind == D3DSTREAMSOURCE_INSTANCEDATA && count == 1 && stream != 0);
    if (!valid)
        return D3DERR_INVALIDCALL;
    // Stored whole, kind bits included; Draw splits it again.
    m_Draw->m_Streams[stream].m_Frequency = setting;
    return S_OK;
}

HRESULT CDevice9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    CIndexBuffer9* own = dynamic_cast<CIndexBuffer9*>(buffer);
    if (buffer && (!own || &own->Core() != m_Core.get()))
        return D3DERR_INVALIDCALL;
    RebindDeviceRef(m_Draw->m_Indices, own);
    return S_OK;
}

size_t CDevice9::GetVertexArrayCount() const
{
    return m_Draw->m_Arrays.GetCount();
}

size_t CDevice9::GetSamplerObjectCount() const
{
    return m_Draw->m_Samplers.GetCount();
}

HRESULT CDevice9::SetPassProgram(const CProgram* program)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    // A bare pointer with no reference, so the program has to outlive its use here, until another
    // is set or the draw state is cleared.
    m_Draw->m_Program = program;
    return S_OK;
}

const CProgram* CDevice9::GetPassProgram() const
{
    return m_Draw->m_Program;
}

HRESULT CDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    SDrawRequest9 request;
    request.m_First = startVertex;
    request.m_PrimitiveCount = primitiveCount;
    return Draw(type, request);
}

HRESULT CDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                       UINT primitiveCount)
{
    // The minimum index and vertex count are hints; the ranges are checked
    // against the indices themselves.
    SDrawRequest9 request;
    request.m_Indexed = true;
    request.m_First = startIndex;
    request.m_PrimitiveCount = primitiveCount;
    request.m_BaseVertex = baseVertex;
    return Draw(type, request);
}

// Checks the complete draw before anything is bound or submitted, so a refused call leaves the
// context as it was. On a lost device a valid draw reports success and draws nothing.
HRESULT CDevice9::Draw(D3DPRIMITIVETYPE type, const SDrawRequest9& request)
{
    if (!Enter() || !m_InScene || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLESTRIP ||
        request.m_PrimitiveCount == 0)
        return D3DERR_INVALIDCALL;
    SDrawState9& state = *m_Draw;
    if (!state.m_Program || !state.m_Declaration || (request.m_Indexed && !state.m_Indices))
        return D3DERR_INVALIDCALL;
    const UINT frequency = state.m_Streams[0].m_Frequency;
    const bool instanced = (frequency & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
    // As on Direct3D 9, only indexed draws are instanced.
    if (instanced && !request.m_Indexed)
        return D3DERR_INVALIDCALL;
    // SetStreamSourceFreq refuses a count of 0, so an instanced draw has at least one instance.
    const uint32 instances = instanced ? (frequency & ~kFrequencyKinds) : 1;
    // The cast needs EPrimitive to use the same numbers as D3DPRIMITIVETYPE.
    const EPrimitive primitive = static_cast<EPrimitive>(type);
    const uint64 count = GetPrimitiveVertexCount(primitive, request.m_PrimitiveCount);

    // The vertices every per-vertex stream must hold.
    uint64 vertices = 0;
    uint32 indexSize = 2;
    if (request.m_Indexed) {
        CBufferStorage9& indices = state.m_Indices->Storage();
        indexSize = state.m_Indices->Desc().Format == D3DFMT_INDEX32 ? 4 : 2;
        // Indices are counted, not bytes: 600 bytes of 16-bit indices hold 300, so first 294 with
        // 6 indices passes and 295 does not. Passing also shows that count fits the 32-bit cast
        // below.
        if (uint64(request.m_First) + count > indices.GetLength() / indexSize)
            return D3DERR_INVALIDCALL;
        uint32 smallestIndex = 0;
        uint32 largestIndex = 0;
        // Reads the CPU copy, which needs no transfer from the GPU and is there even after a loss.
        GetIndexRange(indices.GetCpu(), indexSize, request.m_First, uint32(count), smallestIndex, largestIndex);
        // Added in 64 bits, because a 32-bit index plus the base vertex may exceed 32 bits.
        const int64 largest = int64(largestIndex) + request.m_BaseVertex;
        if (largest < 0 || request.m_BaseVertex < 0)
            return D3DERR_INVALIDCALL;
        vertices = uint64(largest) + 1;
    } else {
        vertices = uint64(request.m_First) + count;
    }

    SVertexLayout layout;
    std::array<SStreamSource, kMaxVertexStreams> sources{};
    for (const D3DVERTEXELEMENT9& element : state.m_Declaration->Elements()) {
        const SStream9& stream = state.m_Streams[element.Stream];
        if (!stream.m_Buffer)
            return D3DERR_INVALIDCALL;
        const bool perInstance = instanced && element.Stream != 0 &&
                                 (stream.m_Frequency & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
        // Never 0, since the primitive count and the instance count are both at least 1, so reads
        // - 1 below cannot wrap.
        const uint64 reads = perInstance ? instances : vertices;
        // The end of the last element read; the last vertex needs only its own bytes, not a full
        // stride. Four vertices of stride 20 with an 8-byte element at offset 12 end at 3 * 20 +
        // 12 + 8 = 80, so a buffer of 80 bytes is enough.
        const uint64 end = uint64(stream.m_Offset) + (reads - 1) * stream.m_Stride + element.Offset +
                           GetElementSize(element);
        if (end > stream.m_Buffer->Desc().Size)
            return D3DERR_INVALIDCALL;
        layout.m_Strides[element.Stream] = stream.m_Stride;
        layout.m_Divisors[element.Stream] = perInstance ? 1 : 0;
    }
    // An input's position in the program's list is its attribute location. Each is paired with the
    // declared element of the same usage and index; elements the program does not read give no
    // attribute, though their ranges were checked above.
    const std::vector<SProgramInput>& inputs = state.m_Program->GetInputs();
    for (uint32 location = 0; location < inputs.size(); ++location) {
        const SProgramInput& input = inputs[location];
        for (const D3DVERTEXELEMENT9& element : state.m_Declaration->Elements()) {
            if (input.m_Semantic != GetUsageName(element.Usage) || input.m_SemanticIndex != element.UsageIndex)
                continue;
            SAttributeFormat format;
            format.m_Location = location;
            format.m_Stream = element.Stream;
            format.m_Offset = element.Offset;
            ToAttributeType(element.Type, format.m_Type);
            layout.m_Attributes.push_back(format);
        }
    }
    if (m_Core->m_Lost)
        return S_OK;
    for (uint32 i = 0; i < kMaxVertexStreams; ++i) {
        const SStream9& stream = state.m_Streams[i];
        // A stream with stride 0 can still be read, so the attributes are searched too. Either
        // condition implies a declared element, and the loop above has shown that its buffer is
        // bound.
        if (layout.m_Strides[i] || std::any_of(layout.m_Attributes.begin(), layout.m_Attributes.end(),
                                               [&](const SAttributeFormat& a) { return a.m_Stream == i; })) {
            // A buffer whose GPU copy was dropped makes the draw a quiet no-op instead of an
            // error.
            if (!stream.m_Buffer->Storage().GetStorage())
                return S_OK;
            sources[i] = SStreamSource{stream.m_Buffer->Storage().GetStorage(), stream.m_Offset};
        }
    }
    HRESULT result = S_OK;
    // Comes after the checks because it binds the framebuffer and sets the viewport. A null
    // framebuffer with S_OK means there is nothing to draw into.
    CFramebuffer* framebuffer = BoundFramebuffer(result);
    if (!framebuffer)
        return result;
    ApplyDrawState(*framebuffer);
    SDrawCall call;
    call.m_Primitive = primitive;
    call.m_First = request.m_First;
    call.m_Count = uint32(count);
    call.m_Instances = instances;
    if (request.m_Indexed) {
        call.m_Indices = state.m_Indices->Storage().GetStorage();
        if (!call.m_Indices)
            return S_OK;
        call.m_IndexSize = indexSize;
        call.m_BaseVertex = request.m_BaseVertex;
    }
    if (!DrawVertices(*m_Core->m_Context, state.m_Arrays, *state.m_Program, layout, sources, call))
        return D3DERR_INVALIDCALL;
    // Counts only draws that were really submitted, not those skipped above with S_OK.
    RecordDrawCall();
    return S_OK;
}

} // namespace D3D9Front

HRESULT SetPassProgram(IDirect3DDevice9* device, const Platform::Gfx::CProgram* program)
{
    // A null device or one of another class fails the cast and is refused; the two counting
    // functions below answer 0 for it.
    D3D9Front::CDevice9* own = dynamic_cast<D3D9Front::CDevice9*>(device);
    return own ? own->SetPassProgram(program) : D3DERR_INVALIDCALL;
}

size_t GetVertexArrayCount(IDirect3DDevice9* device)
{
    D3D9Front::CDevice9* own = dynamic_cast<D3D9Front::CDevice9*>(device);
    return own ? own->GetVertexArrayCount() : 0;
}

size_t GetSamplerObjectCount(IDirect3DDevice9* device)
{
    D3D9Front::CDevice9* own = dynamic_cast<D3D9Front::CDevice9*>(device);
    return own ? own->GetSamplerObjectCount() : 0;
}
