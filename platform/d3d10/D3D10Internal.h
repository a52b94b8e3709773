#pragma once
// The front's objects. A device and everything it made share one core record
// that holds the GL context, so a resource the application still holds after
// the device is gone can free its storage; its calls then fail harmlessly.
// The device's bindings hold references to what is bound.

#include "platform/d3d10/D3D10.h"
#include "platform/dxgi/DXGIFormats.h"
#include "platform/gfx/BackBuffer.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Program.h"
#include "platform/gfx/States.h"
#include "platform/gfx/VertexInput.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace D3D10Front
{

using namespace Platform::Gfx;

class CDevice10;

struct SCore10
{
    std::unique_ptr<CContext> m_Context;
    // Null once the device is released.
    CDevice10* m_Device = nullptr;
};

// Reference counting of every object of the front.
template <typename TInterface> class TObject10 : public TInterface
{
public:
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override
    {
        const ULONG left = --m_Refs;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG GetRefs() const { return m_Refs; }

private:
    ULONG m_Refs = 1;
};

template <typename TInterface> class TChild10 : public TObject10<TInterface>
{
public:
    explicit TChild10(std::shared_ptr<SCore10> core) : m_Core(std::move(core)) {}
    void GetDevice(ID3D10Device** device) override;
    // Null once the device is gone.
    CDevice10* Device() const { return m_Core->m_Device; }
    // The device lives and the calling thread holds its context.
    bool Usable() const { return m_Core->m_Device && m_Core->m_Context->CheckOwner(); }
    CContext& Context() const { return *m_Core->m_Context; }

protected:
    std::shared_ptr<SCore10> m_Core;
};

class CBuffer10 final : public TChild10<ID3D10Buffer>
{
public:
    CBuffer10(std::shared_ptr<SCore10> core, const D3D10_BUFFER_DESC& desc, std::unique_ptr<CBuffer> storage);

    void GetType(D3D10_RESOURCE_DIMENSION* dimension) override;
    HRESULT Map(D3D10_MAP type, UINT flags, void** data) override;
    void Unmap() override;
    void GetDesc(D3D10_BUFFER_DESC* desc) override;

    // Null for a staging buffer.
    const CBuffer* GetStorage() const { return m_Storage.get(); }
    std::vector<uint8>& Cpu() { return m_Cpu; }
    // Constant buffers keep their contents beside the core's copy, as the
    // effects feed their members from them; the version rises with every
    // write.
    bool IsConstantBuffer() const { return (m_Desc.BindFlags & D3D10_BIND_CONSTANT_BUFFER) != 0; }
    void Written(UINT offset, UINT bytes, const void* data);
    uint64 Version() const { return m_Version; }
    // The smallest and largest of count indices of indexSize bytes from byte
    // offset, kept until the buffer is written again, so that draws bound
    // their vertex range without reading the same indices back every time;
    // false for a buffer without storage or a read that failed.
    bool IndexBounds(UINT offset, UINT count, UINT indexSize, uint32& smallest, uint32& largest);

private:
    struct SIndexRange
    {
        UINT m_Offset = 0;
        UINT m_Count = 0;
        UINT m_Size = 0;
        auto operator<=>(const SIndexRange&) const = default;
    };
    D3D10_BUFFER_DESC m_Desc;
    std::unique_ptr<CBuffer> m_Storage;
    // DYNAMIC: what a map hands out; STAGING: the contents.
    std::vector<uint8> m_Cpu;
    bool m_Mapped = false;
    uint64 m_Version = 1;
    std::map<SIndexRange, std::pair<uint32, uint32>> m_IndexBounds;
    uint64 m_IndexBoundsVersion = 0;
};

// A texture's description whatever its dimension: 1D textures have height
// and depth 1, 2D ones depth 1, 3D ones array size 1.
struct STextureDesc10
{
    D3D10_RESOURCE_DIMENSION Dimension = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
    UINT Width = 0;
    UINT Height = 1;
    UINT Depth = 1;
    UINT MipLevels = 0;
    UINT ArraySize = 1;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_SAMPLE_DESC SampleDesc{1, 0};
    D3D10_USAGE Usage = D3D10_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
};

STextureDesc10 DescOf(const D3D10_TEXTURE1D_DESC& desc);
STextureDesc10 DescOf(const D3D10_TEXTURE2D_DESC& desc);
STextureDesc10 DescOf(const D3D10_TEXTURE3D_DESC& desc);

// What the textures of every dimension share: storage, staging memory and
// maps. The interface of its dimension is the object's other base.
class CTexture10
{
public:
    virtual ~CTexture10() = default;
    CTexture10(const CTexture10&) = delete;
    CTexture10& operator=(const CTexture10&) = delete;

    // The object as the application holds it.
    virtual ID3D10Resource* Resource() = 0;
    void Hold() { Resource()->AddRef(); }
    void Drop() { Resource()->Release(); }

    // Null once the device is gone.
    CDevice10* Device() const { return m_TextureCore->m_Device; }
    bool Usable() const { return m_TextureCore->m_Device && m_TextureCore->m_Context->CheckOwner(); }

    const STextureDesc10& Desc() const { return m_Desc; }
    bool IsStaging() const { return m_Desc.Usage == D3D10_USAGE_STAGING; }
    bool IsBackBuffer() const { return m_BackBuffer != nullptr; }
    bool IsVolume() const { return m_Desc.Dimension == D3D10_RESOURCE_DIMENSION_TEXTURE3D; }
    UINT Subresources() const { return m_Desc.MipLevels * m_Desc.ArraySize; }
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;
    UINT LevelDepth(UINT level) const;
    // Bytes of a row of a level and of one depth slice of it.
    UINT RowPitch(UINT level) const;
    UINT SubresourceBytes(UINT level) const;

    // What a view attaches: the back buffer's draw storage or the texture.
    SAttachment Attach(UINT level, UINT slice) const;
    // The single-sample texture holding the pixels (the back buffer's after
    // a resolve); null for staging and multisampled textures.
    const CTexture* Readable() const;
    // What a shader samples: the readable texture, or a multisampled
    // texture's own samples.
    const CTexture* Sampled() const { return m_Desc.SampleDesc.Count > 1 ? m_Storage.get() : Readable(); }
    CTexture* Storage() { return m_Storage.get(); }
    const CTexture* Storage() const { return m_Storage.get(); }

    // Staging memory of a subresource (its depth slices one after another)
    // and the fence of the copy into it.
    std::vector<uint8>& StagingBytes(UINT subresource) { return m_Staging[subresource]; }
    void SetPendingCopy(std::unique_ptr<CFence> fence) { m_CopyFence = std::move(fence); }
    void SetPendingMaps(UINT maps) { m_PendingMaps = maps; }

protected:
    // Own storage (none for staging textures, which live in CPU memory).
    CTexture10(std::shared_ptr<SCore10> core, const STextureDesc10& desc, std::unique_ptr<CTexture> storage);
    // The swap chain's back buffer.
    CTexture10(std::shared_ptr<SCore10> core, const STextureDesc10& desc, CBackBuffer& backBuffer);
    HRESULT MapSubresource(UINT subresource, D3D10_MAP type, UINT flags, void** data, UINT* rowPitch,
                           UINT* depthPitch);
    void UnmapSubresource(UINT subresource);
    void DeviceOf(ID3D10Device** device) const;

private:
    std::shared_ptr<SCore10> m_TextureCore;
    STextureDesc10 m_Desc;
    std::unique_ptr<CTexture> m_Storage;
    CBackBuffer* m_BackBuffer = nullptr;
    std::vector<std::vector<uint8>> m_Staging;
    std::unique_ptr<CFence> m_CopyFence;
    UINT m_PendingMaps = 0;
    // DYNAMIC maps: the subresource mapped and its fresh bytes.
    UINT m_MappedSubresource = ~0u;
    std::vector<uint8> m_Discard;
};

// A texture of one dimension: its interface on the shared texture.
template <typename TInterface, typename TDesc> class TTexture10 : public TObject10<TInterface>, public CTexture10
{
public:
    // The description with its level count resolved.
    template <typename... TArgs>
    explicit TTexture10(std::shared_ptr<SCore10> core, const TDesc& desc, TArgs&&... args)
        : CTexture10(std::move(core), DescOf(desc), std::forward<TArgs>(args)...), m_Own(desc)
    {
    }
    ID3D10Resource* Resource() override { return this; }
    void GetDevice(ID3D10Device** device) override { DeviceOf(device); }
    void GetType(D3D10_RESOURCE_DIMENSION* dimension) override
    {
        if (dimension)
            *dimension = Desc().Dimension;
    }
    void Unmap(UINT subresource) override { UnmapSubresource(subresource); }
    void GetDesc(TDesc* desc) override
    {
        if (desc)
            *desc = m_Own;
    }

private:
    TDesc m_Own;
};

class CTexture1D10 final : public TTexture10<ID3D10Texture1D, D3D10_TEXTURE1D_DESC>
{
public:
    using TTexture10::TTexture10;
    HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, void** data) override;
};

class CTexture2D10 final : public TTexture10<ID3D10Texture2D, D3D10_TEXTURE2D_DESC>
{
public:
    using TTexture10::TTexture10;
    HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE2D* mapped) override;
};

class CTexture3D10 final : public TTexture10<ID3D10Texture3D, D3D10_TEXTURE3D_DESC>
{
public:
    using TTexture10::TTexture10;
    HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE3D* mapped) override;
};

enum class EViewKind10 : uint8
{
    ShaderResource,
    RenderTarget,
    DepthStencil,
};

template <typename TInterface, typename TDesc> class TView10 final : public TChild10<TInterface>
{
public:
    TView10(std::shared_ptr<SCore10> core, CTexture10& texture, const TDesc& desc, UINT level, UINT slice)
        : TChild10<TInterface>(std::move(core)), m_Texture(texture), m_Desc(desc), m_Level(level), m_Slice(slice)
    {
        m_Texture.Hold();
    }
    ~TView10() override { m_Texture.Drop(); }
    void GetResource(ID3D10Resource** resource) override
    {
        if (!resource)
            return;
        m_Texture.Hold();
        *resource = m_Texture.Resource();
    }
    void GetDesc(TDesc* desc) override
    {
        if (desc)
            *desc = m_Desc;
    }
    CTexture10& Texture() const { return m_Texture; }
    SAttachment Attachment() const { return m_Texture.Attach(m_Level, m_Slice); }

private:
    CTexture10& m_Texture;
    TDesc m_Desc;
    UINT m_Level;
    UINT m_Slice;
};

using CRenderTargetView10 = TView10<ID3D10RenderTargetView, D3D10_RENDER_TARGET_VIEW_DESC>;
using CDepthStencilView10 = TView10<ID3D10DepthStencilView, D3D10_DEPTH_STENCIL_VIEW_DESC>;
using CShaderResourceView10 = TView10<ID3D10ShaderResourceView, D3D10_SHADER_RESOURCE_VIEW_DESC>;

class CInputLayout10 final : public TChild10<ID3D10InputLayout>
{
public:
    CInputLayout10(std::shared_ptr<SCore10> core, SVertexLayout layout, std::array<UINT, kMaxVertexStreams> stepRates)
        : TChild10<ID3D10InputLayout>(std::move(core)), m_Layout(std::move(layout)), m_StepRates(stepRates)
    {
    }
    const SVertexLayout& Layout() const { return m_Layout; }
    // Per-instance slots: instances per step (0 for per-vertex slots).
    const std::array<UINT, kMaxVertexStreams>& StepRates() const { return m_StepRates; }

private:
    SVertexLayout m_Layout;
    std::array<UINT, kMaxVertexStreams> m_StepRates;
};

// The draw state of the device: input assembly, the applied pass and the
// shader resources.
constexpr UINT kShaderStages10 = 3;

struct SDrawState10
{
    explicit SDrawState10(CContext& context) : m_Arrays(context), m_Samplers(context) {}

    CVertexArrayCache m_Arrays;
    CSamplerCache m_Samplers;
    CInputLayout10* m_Layout = nullptr;
    CBuffer10* m_Buffers[kMaxVertexStreams] = {};
    UINT m_Strides[kMaxVertexStreams] = {};
    UINT m_Offsets[kMaxVertexStreams] = {};
    CBuffer10* m_Indices = nullptr;
    UINT m_IndexSize = 2;
    UINT m_IndexOffset = 0;
    D3D10_PRIMITIVE_TOPOLOGY m_Topology = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;
    const CProgram* m_Program = nullptr;
    bool m_Geometry = false;
    SRenderState m_State;
    // Vertex, pixel and geometry stage slots.
    CShaderResourceView10* m_Views[kShaderStages10][D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
    SSamplerState m_SamplerStates[D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];

    ~SDrawState10()
    {
        Release(m_Layout);
        for (CBuffer10*& buffer : m_Buffers)
            Release(buffer);
        Release(m_Indices);
        for (auto& stage : m_Views)
            for (CShaderResourceView10*& view : stage)
                Release(view);
    }

    template <typename TObject> static void Release(TObject*& object)
    {
        if (object)
            object->Release();
        object = nullptr;
    }

    template <typename TObject> static void Set(TObject*& slot, TObject* object)
    {
        if (slot == object)
            return;
        if (object)
            object->AddRef();
        Release(slot);
        slot = object;
    }
};


class CDevice10 final : public TObject10<ID3D10Device>
{
public:
    static CDevice10* Create(std::string* error);
    ~CDevice10() override;

    HRESULT CreateBuffer(const D3D10_BUFFER_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                         ID3D10Buffer** buffer) override;
    HRESULT CreateTexture1D(const D3D10_TEXTURE1D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                            ID3D10Texture1D** texture) override;
    HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                            ID3D10Texture2D** texture) override;
    HRESULT CreateTexture3D(const D3D10_TEXTURE3D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                            ID3D10Texture3D** texture) override;
    HRESULT CreateShaderResourceView(ID3D10Resource* resource, const D3D10_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D10ShaderResourceView** view) override;
    HRESULT CreateRenderTargetView(ID3D10Resource* resource, const D3D10_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D10RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D10Resource* resource, const D3D10_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D10DepthStencilView** view) override;
    void OMSetRenderTargets(UINT count, ID3D10RenderTargetView* const* views, ID3D10DepthStencilView* depth) override;
    void RSSetViewports(UINT count, const D3D10_VIEWPORT* viewports) override;
    void RSGetViewports(UINT* count, D3D10_VIEWPORT* viewports) override;
    void ClearRenderTargetView(ID3D10RenderTargetView* view, const float colour[4]) override;
    void ClearDepthStencilView(ID3D10DepthStencilView* view, UINT flags, float depth, uint8 stencil) override;
    void CopyResource(ID3D10Resource* destination, ID3D10Resource* source) override;
    void CopySubresourceRegion(ID3D10Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z,
                               ID3D10Resource* source, UINT sourceSubresource, const D3D10_BOX* box) override;
    void UpdateSubresource(ID3D10Resource* destination, UINT subresource, const D3D10_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override;
    void ResolveSubresource(ID3D10Resource* destination, UINT destinationSubresource, ID3D10Resource* source,
                            UINT sourceSubresource, DXGI_FORMAT format) override;
    void Flush() override;
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT count, UINT* levels) override;
    HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* elements, UINT count, const void* signature,
                              SIZE_T signatureSize, ID3D10InputLayout** layout) override;
    void IASetInputLayout(ID3D10InputLayout* layout) override;
    void IASetVertexBuffers(UINT first, UINT count, ID3D10Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D10Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY topology) override;
    void VSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) override;
    void PSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) override;
    void GSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) override;
    void Draw(UINT count, UINT start) override;
    void DrawIndexed(UINT count, UINT startIndex, int32 baseVertex) override;
    void DrawIndexedInstanced(UINT perInstance, UINT instances, UINT startIndex, int32 baseVertex,
                              UINT startInstance) override;

    // An effect pass's program and states for the following draws (null:
    // none applied); a geometry stage lets adjacency topologies draw.
    void SetPass(const CProgram* program, const SRenderState& state, bool geometry);
    // The sampler state an effect's sampler gives a unit.
    void SetSampler(UINT unit, const SSamplerState& state);
    // The framebuffer of the bound targets, bound for drawing (null without
    // a colour target), and the first viewport (the target's size when none
    // is set): where a font draws.
    const CFramebuffer* BindFontTarget();
    D3D10_VIEWPORT FirstViewport(const CFramebuffer* target) const;
    // A program that goes is no longer drawn with.
    void ForgetProgram(const CProgram* program);

    CContext& Context() { return *m_Core->m_Context; }
    const std::shared_ptr<SCore10>& Core() const { return m_Core; }
    // The calling thread holds the context (taking a free one).
    bool Enter() { return m_Core->m_Context->CheckOwner(); }
    // Draws into the window from now on: the headless context the device
    // was made with is replaced by one made for the window. Only possible
    // while the device has made no object that lives in its context.
    bool AdoptWindow(HWND window, std::string* error);
    // Calls the front refused that return nothing, for tests.
    uint64 GetRefusedCalls() const { return m_Refused; }
    void Refuse(const char* what);
    // The device's own objects only.
    CTexture10* OwnTexture(ID3D10Resource* resource) const;
    CBuffer10* OwnBuffer(ID3D10Resource* resource) const;

private:
    CDevice10();
    void MakeDrawState();
    // All kept viewports that the core can take.
    void ApplyViewports();
    // Textures of every dimension: the checks (levels 0 become the full
    // chain), the core storage and the initial data.
    HRESULT CheckTexture(STextureDesc10& desc, const D3D10_SUBRESOURCE_DATA* initial);
    std::unique_ptr<CTexture> MakeStorage(const STextureDesc10& desc);
    void FillTexture(CTexture10& texture, const D3D10_SUBRESOURCE_DATA* initial);
    template <typename TMade, typename TDesc, typename TInterface>
    HRESULT MakeTexture(const TDesc* desc, const D3D10_SUBRESOURCE_DATA* initial, TInterface** texture);
    void DrawCall(UINT count, UINT start, bool indexed, int32 baseVertex, UINT instances, UINT startInstance);
    bool CopyRegion(CTexture10& destination, UINT destinationSubresource, UINT x, UINT y, UINT z,
                    CTexture10& source, UINT sourceSubresource, const D3D10_BOX* box);

    std::shared_ptr<SCore10> m_Core;
    CRenderTargetView10* m_Targets[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    CDepthStencilView10* m_Depth = nullptr;
    std::vector<D3D10_VIEWPORT> m_Viewports;
    std::unique_ptr<SDrawState10> m_Draw;
    uint64 m_Refused = 0;
};

// Test hook: the next maps with DO_NOT_WAIT of a staging texture answer
// DXGI_ERROR_WAS_STILL_DRAWING.
void SetStagingPendingMaps(ID3D10Resource* texture, UINT maps);
// Test hook: how many calls without a result the device refused.
uint64 GetRefusedCalls(ID3D10Device* device);

} // namespace D3D10Front
