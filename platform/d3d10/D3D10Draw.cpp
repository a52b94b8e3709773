/*
 * Validates and records Direct3D 10 input-assembler, resource and pass state, then turns each draw
 * into one call of the GL-style core. The setters put what they are given into the shared draw
 * state in m_Draw, and an effect pass adds its program, render state and samplers through SetPass
 * and SetSampler. The public draw calls meet in DrawCall, which checks that state as a whole,
 * binds targets, textures and samplers, and hands the vertices over. MakeDrawState has to run
 * before the setters and draws, because they dereference m_Draw without testing it.
 */
#include "platform/DebugOutput.h"
#include "platform/d3d10/D3D10Internal.h"
#include "platform/d3d10/D3D10Signature.h"
#include "platform/gfx/TestHooks.h"

#include <algorithm>
#include <cstring>

namespace D3D10Front
{

CDevice10::CDevice10() = default;

// Builds the draw state apart from the constructor because it needs Context(). Of the methods here
// that use m_Draw, ForgetProgram alone tolerates its absence.
void CDevice10::MakeDrawState()
{
    m_Draw = std::make_unique<SDrawState10>(Context());
}

namespace
{

// Translates a vertex element format into the core's attribute type. An unlisted format returns
// false and leaves type as the caller set it, so the result has to be tested before type is used.
bool AttributeOf(DXGI_FORMAT format, EAttributeType& type)
{
    switch (format) {
    case DXGI_FORMAT_R32_FLOAT:
        type = EAttributeType::Float1;
        return true;
    case DXGI_FORMAT_R32G32_FLOAT:
        type = EAttributeType::Float2;
        return true;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        type = EAttributeType::Float3;
        return true;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        type = EAttributeType::Float4;
        return true;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        type = EAttributeType::ColourRGBA;
        return true;
    case DXGI_FORMAT_R8G8B8A8_UINT:
        type = EAttributeType::UByte4;
        return true;
    case DXGI_FORMAT_R16G16_FLOAT:
        type = EAttributeType::Half2;
        return true;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        type = EAttributeType::Half4;
        return true;
    default:
        return false;
    }
}

// Compares without regard to case; a null a equals nothing, not even an empty b. Comparing the
// lengths first keeps a[i] inside its string, and the uint8 casts are needed because toupper is
// undefined for negative char values.
bool EqualNoCase(const char* a, const std::string& b)
{
    if (!a || std::strlen(a) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::toupper(uint8(a[i])) != std::toupper(uint8(b[i])))
            return false;
    return true;
}

bool IsPosition(const char* name)
{
    return EqualNoCase(name, "POSITION") || EqualNoCase(name, "SV_POSITION");
}

// The effect compiler names its position input "POSITION" whichever
// spelling the source used, so an element of either spelling feeds it.
bool SameSemantic(const char* a, const std::string& b)
{
    return EqualNoCase(a, b) || (IsPosition(a) && IsPosition(b.c_str()));
}

// Values the input assembler makes itself: an element naming one reads no
// buffer, the vertex shader gets the value whether it is listed or not.
bool IsGeneratedValue(const D3D10_INPUT_ELEMENT_DESC& element)
{
    return EqualNoCase(element.SemanticName, "SV_InstanceID") || EqualNoCase(element.SemanticName, "SV_VertexID");
}

// Maps the topology to the core's primitive. The four adjacency topologies return the geometry
// flag, so they are accepted only when the pass has a geometry shader to consume the extra
// vertices. The primitive is written even when that answer is false, so callers must go by the
// return value.
bool PrimitiveOf(D3D10_PRIMITIVE_TOPOLOGY topology, bool geometry, EPrimitive& primitive)
{
    switch (topology) {
    case D3D10_PRIMITIVE_TOPOLOGY_POINTLIST:
        primitive = EPrimitive::PointList;
        return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINELIST:
        primitive = EPrimitive::LineList;
        return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP:
        primitive = EPrimitive::LineStrip;
        return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        primitive = EPrimitive::TriangleList;
        return true;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        primitive = EPrimitive::TriangleStrip;
        return true;
    case D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ:
        primitive = EPrimitive::LineListAdjacency;
        return geometry;
    case D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ:
        primitive = EPrimitive::LineStripAdjacency;
        return geometry;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ:
        primitive = EPrimitive::TriangleListAdjacency;
        return geometry;
    case D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ:
        primitive = EPrimitive::TriangleStripAdjacency;
        return geometry;
    default:
        return false;
    }
}

// A typeless format counts the same bits as the depth format of its family, since a depth texture
// may be created under either. 0 stands for a format that holds no depth.
int32 DepthBitsOf(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_D16_UNORM:
        return 16;
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
        return 24;
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// Matches the caller's elements with the inputs recorded in a shader signature and collects one
// attribute for each match. An element that matches no input is accepted: it still takes part in
// the slot's offsets and step rate but yields no attribute. Bad formats, slots or step rates, an
// input fed twice and an input left without data all give E_INVALIDARG.
HRESULT CDevice10::CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* elements, UINT count, const void* signature,
                                     SIZE_T signatureSize, ID3D10InputLayout** layout)
{
    // The result is cleared before the first check so that every failing return leaves a null
    // pointer behind.
    if (layout)
        *layout = nullptr;
    std::vector<SSignatureInput> inputs;
    if (!elements || count == 0 || count > 32 || !Enter() || !ReadInputSignature(signature, signatureSize, inputs))
        return E_INVALIDARG;
    SVertexLayout made;
    std::array<UINT, kMaxVertexStreams> stepRates = {};
    std::array<UINT, kMaxVertexStreams> appended = {};
    std::vector<bool> given(inputs.size(), false);
    for (UINT e = 0; e < count; ++e) {
        const D3D10_INPUT_ELEMENT_DESC& element = elements[e];
        // A generated value is checked for format and slot and then skipped before the offset
        // bookkeeping, so listing SV_VertexID between two appended elements does not shift the
        // second one.
        if (element.SemanticName && IsGeneratedValue(element)) {
            if (element.Format != DXGI_FORMAT_R32_UINT || element.InputSlot >= kMaxVertexStreams)
                return E_INVALIDARG;
            continue;
        }
        EAttributeType type = EAttributeType::Float4;
        if (!element.SemanticName || element.InputSlot >= kMaxVertexStreams || !AttributeOf(element.Format, type) ||
            (element.InputSlotClass != D3D10_INPUT_PER_VERTEX_DATA &&
             element.InputSlotClass != D3D10_INPUT_PER_INSTANCE_DATA) ||
            (element.InputSlotClass == D3D10_INPUT_PER_VERTEX_DATA && element.InstanceDataStepRate != 0))
            return E_INVALIDARG;
        const UINT slot = element.InputSlot;
        // Appending continues where the slot's previous element ended, and an explicit offset
        // moves that end too. With three floats at offset 0, an appended pair of floats lands at
        // 12 and the next appended element at 20. Each slot counts on its own.
        const UINT offset = element.AlignedByteOffset == D3D10_APPEND_ALIGNED_ELEMENT ? appended[slot]
                                                                                       : element.AlignedByteOffset;
        appended[slot] = offset + GetAttributeSize(type);
        // The rate doubles as the marker of the slot's kind: 0 means the slot advances per vertex,
        // so a per-instance element with step rate 0 is stored as 1.
        const UINT rate = element.InputSlotClass == D3D10_INPUT_PER_INSTANCE_DATA
                              ? std::max<UINT>(element.InstanceDataStepRate, 1)
                              : 0;
        // One slot is per vertex or per instance for all its elements.
        if (made.m_Divisors[slot] != 0 && made.m_Divisors[slot] != rate)
            return E_INVALIDARG;
        made.m_Divisors[slot] = rate;
        stepRates[slot] = rate;
        for (size_t i = 0; i < inputs.size(); ++i) {
            // The input's position in the signature becomes the attribute number, so signature
            // order has to agree with the order in which Link lists the program's inputs. Because
            // POSITION and SV_POSITION feed the same input, a layout naming both with one index is
            // refused as a duplicate.
            if (SameSemantic(element.SemanticName, inputs[i].m_Semantic) && element.SemanticIndex == inputs[i].m_Index) {
                if (given[i])
                    return E_INVALIDARG;
                given[i] = true;
                made.m_Attributes.push_back(SAttributeFormat{uint32(i), slot, offset, type});
            }
        }
    }
    // An input may go without data only when its semantic begins with SV_, as SV_VertexID does;
    // rfind with position 0 tests just the start of the name.
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!given[i] && inputs[i].m_Semantic.rfind("SV_", 0) != 0)
            return E_INVALIDARG;
    // Each attribute carries its own number, so sorting changes nothing about what it feeds; it
    // only stops the order of the caller's elements from deciding the order in the layout.
    std::sort(made.m_Attributes.begin(), made.m_Attributes.end());
    // A null result pointer asks for validation alone, which Direct3D 10 answers with S_FALSE when
    // the description is good.
    if (!layout)
        return S_FALSE;
    *layout = new CInputLayout10(m_Core, std::move(made), stepRates);
    return S_OK;
}

// Null unbinds the layout, and a layout of another device or another implementation is refused
// with the bound one kept. A draw without a layout is refused later, in DrawCall.
void CDevice10::IASetInputLayout(ID3D10InputLayout* layout)
{
    auto* own = dynamic_cast<CInputLayout10*>(layout);
    if ((layout && (!own || own->Device() != this)) || !Enter())
        return Refuse("IASetInputLayout");
    SDrawState10::Set(m_Draw->m_Layout, own);
}

void CDevice10::IASetVertexBuffers(UINT first, UINT count, ID3D10Buffer* const* buffers, const UINT* strides,
                                   const UINT* offsets)
{
    // The range is tested by subtraction because first + count could wrap: first 1 with count
    // 0xFFFFFFFF would add up to 0 and pass.
    if (first >= kMaxVertexStreams || count > kMaxVertexStreams - first || (count && (!buffers || !strides ||
                                                                                     !offsets)) ||
        !Enter())
        return Refuse("IASetVertexBuffers");
    for (UINT i = 0; i < count; ++i) {
        CBuffer10* own = OwnBuffer(buffers[i]);
        D3D10_BUFFER_DESC desc{};
        if (own)
            own->GetDesc(&desc);
        // An unsuitable buffer empties its slot instead of failing the whole call, so the other
        // slots are still set. DrawCall reports the empty slot if the layout reads from it.
        if (buffers[i] && (!own || !(desc.BindFlags & D3D10_BIND_VERTEX_BUFFER)))
            own = nullptr;
        SDrawState10::Set(m_Draw->m_Buffers[first + i], own);
        m_Draw->m_Strides[first + i] = strides[i];
        m_Draw->m_Offsets[first + i] = offsets[i];
    }
}

// A null buffer unbinds and may come with any format, while a real one needs the index bind flag
// and 16 or 32 bit indices. The offset is stored as given; DrawCall checks that it is a multiple
// of the index size.
void CDevice10::IASetIndexBuffer(ID3D10Buffer* buffer, DXGI_FORMAT format, UINT offset)
{
    CBuffer10* own = OwnBuffer(buffer);
    D3D10_BUFFER_DESC desc{};
    if (own)
        own->GetDesc(&desc);
    if ((buffer && (!own || !(desc.BindFlags & D3D10_BIND_INDEX_BUFFER))) ||
        (format != DXGI_FORMAT_R16_UINT && format != DXGI_FORMAT_R32_UINT && buffer) || !Enter())
        return Refuse("IASetIndexBuffer");
    SDrawState10::Set(m_Draw->m_Indices, own);
    m_Draw->m_IndexSize = format == DXGI_FORMAT_R32_UINT ? 4 : 2;
    m_Draw->m_IndexOffset = offset;
}

// The topology is stored unchecked, because whether an adjacency topology is allowed depends on
// the pass that is current when the draw comes.
void CDevice10::IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY topology)
{
    if (!Enter())
        return Refuse("IASetPrimitiveTopology");
    m_Draw->m_Topology = topology;
}

namespace
{

// Shared by the three stages, whose index in m_Views is 0 for vertex, 1 for pixel and 2 for
// geometry; DrawCall relies on the same numbering. A view that is not this device's own is stored
// as null, and the remaining views are still set.
void SetViews(CDevice10& device, SDrawState10& draw, UINT stage, UINT start, UINT count,
              ID3D10ShaderResourceView* const* views)
{
    if (start >= D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ||
        count > D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT - start || (count && !views) || !device.Enter())
        return device.Refuse("SetShaderResources");
    for (UINT i = 0; i < count; ++i) {
        auto* own = dynamic_cast<CShaderResourceView10*>(views[i]);
        SDrawState10::Set(draw.m_Views[stage][start + i], own && own->Device() == &device ? own : nullptr);
    }
}

} // namespace

void CDevice10::VSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views)
{
    SetViews(*this, *m_Draw, 0, start, count, views);
}

void CDevice10::PSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views)
{
    SetViews(*this, *m_Draw, 1, start, count, views);
}

void CDevice10::GSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views)
{
    SetViews(*this, *m_Draw, 2, start, count, views);
}

// Called when an effect pass is applied. The program pointer is borrowed, so its owner must call
// ForgetProgram before destroying it; the render state is copied, and geometry decides whether
// adjacency topologies may be drawn.
void CDevice10::SetPass(const CProgram* program, const SRenderState& state, bool geometry)
{
    m_Draw->m_Program = program;
    m_Draw->m_State = state;
    m_Draw->m_Geometry = geometry;
}

// Keeps the description alone; DrawCall looks up the sampler object for it. A unit beyond the slot
// count is ignored.
void CDevice10::SetSampler(UINT unit, const SSamplerState& state)
{
    if (unit < D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
        m_Draw->m_SamplerStates[unit] = state;
}

// Keeps a later draw from using a destroyed program: with the pointer cleared, DrawCall refuses
// until another pass is applied. A program that is not the current one changes nothing.
void CDevice10::ForgetProgram(const CProgram* program)
{
    if (m_Draw && m_Draw->m_Program == program)
        m_Draw->m_Program = nullptr;
}

// Binds the current colour targets without the depth target and returns the framebuffer. The
// result is null, and nothing is bound, when target 0 is empty, even if a later target is set.
const CFramebuffer* CDevice10::BindFontTarget()
{
    SAttachmentSet set;
    for (UINT i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        if (m_Targets[i])
            set.m_Colour[i] = m_Targets[i]->Attachment();
    CFramebuffer* target = m_Targets[0] ? Context().Framebuffers().Get(set) : nullptr;
    if (target)
        BindForDrawing(Context(), *target);
    return target;
}

// Without a viewport set, the answer covers the whole target with depth range 0 to 1, or has zero
// size when there is no target either.
D3D10_VIEWPORT CDevice10::FirstViewport(const CFramebuffer* target) const
{
    if (!m_Viewports.empty())
        return m_Viewports[0];
    return D3D10_VIEWPORT{0, 0, UINT(target ? target->GetWidth() : 0), UINT(target ? target->GetHeight() : 0), 0, 1};
}

void CDevice10::Draw(UINT count, UINT start)
{
    DrawCall(count, start, false, 0, 1, 0);
}

void CDevice10::DrawIndexed(UINT count, UINT startIndex, int32 baseVertex)
{
    DrawCall(count, startIndex, true, baseVertex, 1, 0);
}

void CDevice10::DrawIndexedInstanced(UINT perInstance, UINT instances, UINT startIndex, int32 baseVertex,
                                     UINT startInstance)
{
    DrawCall(perInstance, startIndex, true, baseVertex, instances, startInstance);
}

// The single path of all draws. It refuses incomplete state first, then proves from the index
// values that every vertex and instance read lies inside its buffer, and touches the context only
// after that. For an unindexed draw start is the first vertex; for an indexed one it is the first
// index.
void CDevice10::DrawCall(UINT count, UINT start, bool indexed, int32 baseVertex, UINT instances, UINT startInstance)
{
    SDrawState10& draw = *m_Draw;
    EPrimitive primitive = EPrimitive::TriangleList;
    if (!Enter() || !draw.m_Layout || !draw.m_Program || !PrimitiveOf(draw.m_Topology, draw.m_Geometry, primitive) ||
        (indexed && !draw.m_Indices))
        return Refuse("a draw");
    // An empty draw is no error. Leaving here also guarantees at least one element per stream
    // below, where elements - 1 would otherwise wrap around.
    if (count == 0 || instances == 0)
        return;
    // Every range the draw reads must lie inside its buffer.
    uint64 lastVertex = 0;
    if (indexed) {
        const CBuffer* indices = draw.m_Indices->GetStorage();
        // Widening to 64 bits keeps large arguments from wrapping past the size test. With offset
        // 4, start 6, count 3 and 2-byte indices the draw reads up to byte 4 + 9 * 2 = 22.
        const uint64 end = uint64(draw.m_IndexOffset) + (uint64(start) + count) * draw.m_IndexSize;
        if (!indices || end > indices->GetSize() || draw.m_IndexOffset % draw.m_IndexSize != 0)
            return Refuse("a draw past its index buffer");
        uint32 smallest = 0;
        uint32 largest = 0;
        if (!draw.m_Indices->IndexBounds(draw.m_IndexOffset + start * draw.m_IndexSize, count, draw.m_IndexSize,
                                         smallest, largest))
            return Refuse("a draw past its index buffer");
        // A negative base vertex is fine while the smallest index stays at or above 0. Indices 5
        // to 9 with base -5 read vertices 0 to 4, while base -6 would reach vertex -1 and is
        // refused.
        if (int64(smallest) + baseVertex < 0)
            return Refuse("a draw before its vertex buffer");
        // Despite its name this is one past the last vertex, which makes it the number of elements
        // a per-vertex stream must hold: largest index 9 with base -5 gives 5.
        lastVertex = uint64(int64(largest) + baseVertex) + 1;
    } else {
        lastVertex = uint64(start) + count;
    }
    const SVertexLayout& layout = draw.m_Layout->Layout();
    std::array<SStreamSource, kMaxVertexStreams> streams = {};
    // Strides belong to IASetVertexBuffers and not to the layout object, so they are filled into a
    // copy and the shared layout stays unchanged.
    SVertexLayout strided = layout;
    for (const SAttributeFormat& attribute : layout.m_Attributes) {
        const uint32 slot = attribute.m_Stream;
        CBuffer10* buffer = draw.m_Buffers[slot];
        if (!buffer || !buffer->GetStorage())
            return Refuse("a draw without its vertex buffer");
        const UINT rate = draw.m_Layout->StepRates()[slot];
        // As Direct3D and GL count it: the start instance is added after the
        // division by the step rate.
        const uint64 elements = rate ? uint64(startInstance) + (uint64(instances) + rate - 1) / rate : lastVertex;
        // The last element need only reach to the end of this attribute, not fill a whole stride.
        // Three elements of stride 20 with an 8-byte attribute at offset 12 end at 40 + 12 + 8 =
        // 60, counted from the stream's offset.
        const uint64 end = uint64(draw.m_Offsets[slot]) + (elements - 1) * draw.m_Strides[slot] + attribute.m_Offset +
                           GetAttributeSize(attribute.m_Type);
        if (end > buffer->GetStorage()->GetSize())
            return Refuse("a draw past its vertex buffer");
        streams[slot] = SStreamSource{buffer->GetStorage(), draw.m_Offsets[slot]};
        strided.m_Strides[slot] = draw.m_Strides[slot];
    }
    SAttachmentSet set;
    int32 depthBits = 0;
    for (UINT i = 0; i < D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        if (m_Targets[i])
            set.m_Colour[i] = m_Targets[i]->Attachment();
    if (m_Depth) {
        set.m_Depth = m_Depth->Attachment();
        depthBits = DepthBitsOf(m_Depth->Texture().Desc().Format);
    }
    CFramebuffer* target = Context().Framebuffers().Get(set);
    if (!target)
        return Refuse("a draw without targets");
    BindForDrawing(Context(), *target);
    ApplyViewports();
    ApplyRenderState(Context(), draw.m_State, depthBits);
    for (UINT unit = 0; unit < D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT; ++unit) {
        // The stages share one set of texture units here, so when several have a view in the same
        // slot the pixel stage wins, then vertex, then geometry.
        CShaderResourceView10* view = draw.m_Views[1][unit] ? draw.m_Views[1][unit]
                                      : draw.m_Views[0][unit] ? draw.m_Views[0][unit]
                                                             : draw.m_Views[2][unit];
        // An empty unit below 16 is still bound to null, which removes a texture left by an
        // earlier draw; empty units from 16 on are passed over.
        if (!view && unit >= 16)
            continue;
        BindTexture(Context(), unit, view ? view->Texture().Sampled() : nullptr);
        BindSampler(Context(), unit, view ? draw.m_Samplers.Get(draw.m_SamplerStates[unit]) : 0);
    }
    SDrawCall call;
    call.m_Primitive = primitive;
    call.m_First = start;
    call.m_Count = count;
    call.m_Indices = indexed ? draw.m_Indices->GetStorage() : nullptr;
    call.m_IndexSize = draw.m_IndexSize;
    call.m_BaseVertex = baseVertex;
    call.m_Instances = instances;
    call.m_BaseInstance = startInstance;
    // The byte offset becomes whole indices: offset 12 with 2-byte indices and start 3 gives first
    // index 9. The division is exact because a misaligned offset was refused above.
    if (indexed && draw.m_IndexOffset) {
        // The core reads indices from the buffer's start.
        call.m_First = start + draw.m_IndexOffset / draw.m_IndexSize;
    }
    if (!DrawVertices(Context(), draw.m_Arrays, *draw.m_Program, strided, streams, call))
        return Refuse("a draw");
}

} // namespace D3D10Front
