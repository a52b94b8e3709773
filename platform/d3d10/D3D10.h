#pragma once
// The Direct3D 10 front: the device and its resources, on the GL core. Its
// memory order is R, G, B, A, its pixel centres lie at +0.5 and its clears
// take four floats that a UNORM target rounds.

#include "platform/dxgi/DXGI.h"

constexpr UINT D3D10_SDK_VERSION = 29;

enum D3D10_DRIVER_TYPE : uint32
{
    D3D10_DRIVER_TYPE_HARDWARE = 0,
    D3D10_DRIVER_TYPE_REFERENCE = 1,
};

constexpr UINT D3D10_CREATE_DEVICE_SINGLETHREADED = 1;

enum D3D10_USAGE : uint32
{
    D3D10_USAGE_DEFAULT = 0,
    D3D10_USAGE_IMMUTABLE = 1,
    D3D10_USAGE_DYNAMIC = 2,
    D3D10_USAGE_STAGING = 3,
};

constexpr UINT D3D10_BIND_VERTEX_BUFFER = 0x1;
constexpr UINT D3D10_BIND_INDEX_BUFFER = 0x2;
constexpr UINT D3D10_BIND_CONSTANT_BUFFER = 0x4;
constexpr UINT D3D10_BIND_SHADER_RESOURCE = 0x8;
constexpr UINT D3D10_BIND_RENDER_TARGET = 0x20;
constexpr UINT D3D10_BIND_DEPTH_STENCIL = 0x40;

constexpr UINT D3D10_CPU_ACCESS_WRITE = 0x10000;
constexpr UINT D3D10_CPU_ACCESS_READ = 0x20000;

constexpr UINT D3D10_RESOURCE_MISC_TEXTURECUBE = 0x4;

enum D3D10_MAP : uint32
{
    D3D10_MAP_READ = 1,
    D3D10_MAP_WRITE = 2,
    D3D10_MAP_READ_WRITE = 3,
    D3D10_MAP_WRITE_DISCARD = 4,
};

constexpr UINT D3D10_MAP_FLAG_DO_NOT_WAIT = 0x100000;

constexpr UINT D3D10_CLEAR_DEPTH = 1;
constexpr UINT D3D10_CLEAR_STENCIL = 2;

enum D3D10_RESOURCE_DIMENSION : uint32
{
    D3D10_RESOURCE_DIMENSION_UNKNOWN = 0,
    D3D10_RESOURCE_DIMENSION_BUFFER = 1,
    D3D10_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D10_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D10_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

struct D3D10_SUBRESOURCE_DATA
{
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};

struct D3D10_BUFFER_DESC
{
    UINT ByteWidth;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D10_TEXTURE2D_DESC
{
    UINT Width;
    UINT Height;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D10_MAPPED_TEXTURE2D
{
    void* pData;
    UINT RowPitch;
};

struct D3D10_TEXTURE1D_DESC
{
    UINT Width;
    UINT MipLevels;
    UINT ArraySize;
    DXGI_FORMAT Format;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D10_TEXTURE3D_DESC
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    DXGI_FORMAT Format;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

// DepthPitch: the bytes from one depth slice to the next.
struct D3D10_MAPPED_TEXTURE3D
{
    void* pData;
    UINT RowPitch;
    UINT DepthPitch;
};

struct D3D10_BOX
{
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

struct D3D10_VIEWPORT
{
    int32 TopLeftX;
    int32 TopLeftY;
    UINT Width;
    UINT Height;
    float MinDepth;
    float MaxDepth;
};

class ID3D10Device;

class ID3D10DeviceChild : public IUnknown10
{
public:
    virtual void GetDevice(ID3D10Device** device) = 0;
};

class ID3D10Resource : public ID3D10DeviceChild
{
public:
    virtual void GetType(D3D10_RESOURCE_DIMENSION* dimension) = 0;
};

class ID3D10Buffer : public ID3D10Resource
{
public:
    // WRITE_DISCARD for DYNAMIC buffers (fresh memory, uploaded at Unmap);
    // READ, WRITE or READ_WRITE for STAGING ones.
    virtual HRESULT Map(D3D10_MAP type, UINT flags, void** data) = 0;
    virtual void Unmap() = 0;
    virtual void GetDesc(D3D10_BUFFER_DESC* desc) = 0;
};

class ID3D10Texture2D : public ID3D10Resource
{
public:
    // Subresource = mip + slice x MipLevels. DYNAMIC: WRITE_DISCARD only;
    // STAGING: READ, WRITE or READ_WRITE.
    virtual HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE2D* mapped) = 0;
    virtual void Unmap(UINT subresource) = 0;
    virtual void GetDesc(D3D10_TEXTURE2D_DESC* desc) = 0;
};

class ID3D10Texture1D : public ID3D10Resource
{
public:
    // As a 2D texture's maps, one row per subresource.
    virtual HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, void** data) = 0;
    virtual void Unmap(UINT subresource) = 0;
    virtual void GetDesc(D3D10_TEXTURE1D_DESC* desc) = 0;
};

class ID3D10Texture3D : public ID3D10Resource
{
public:
    // Subresource = mip; depth slices follow each other DepthPitch apart.
    virtual HRESULT Map(UINT subresource, D3D10_MAP type, UINT flags, D3D10_MAPPED_TEXTURE3D* mapped) = 0;
    virtual void Unmap(UINT subresource) = 0;
    virtual void GetDesc(D3D10_TEXTURE3D_DESC* desc) = 0;
};

enum D3D10_RTV_DIMENSION : uint32
{
    D3D10_RTV_DIMENSION_UNKNOWN = 0,
    D3D10_RTV_DIMENSION_TEXTURE2D = 4,
    D3D10_RTV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D10_RTV_DIMENSION_TEXTURE2DMS = 6,
};

struct D3D10_TEX2D_RTV
{
    UINT MipSlice;
};
struct D3D10_TEX2D_ARRAY_RTV
{
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};

struct D3D10_RENDER_TARGET_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D10_RTV_DIMENSION ViewDimension;
    union {
        D3D10_TEX2D_RTV Texture2D;
        D3D10_TEX2D_ARRAY_RTV Texture2DArray;
    };
};

enum D3D10_DSV_DIMENSION : uint32
{
    D3D10_DSV_DIMENSION_UNKNOWN = 0,
    D3D10_DSV_DIMENSION_TEXTURE2D = 3,
    D3D10_DSV_DIMENSION_TEXTURE2DMS = 5,
};

struct D3D10_DEPTH_STENCIL_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D10_DSV_DIMENSION ViewDimension;
    union {
        D3D10_TEX2D_RTV Texture2D;
    };
};

enum D3D10_SRV_DIMENSION : uint32
{
    D3D10_SRV_DIMENSION_UNKNOWN = 0,
    D3D10_SRV_DIMENSION_TEXTURE1D = 2,
    D3D10_SRV_DIMENSION_TEXTURE2D = 4,
    D3D10_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D10_SRV_DIMENSION_TEXTURE2DMS = 6,
    D3D10_SRV_DIMENSION_TEXTURE3D = 8,
    D3D10_SRV_DIMENSION_TEXTURECUBE = 9,
};

struct D3D10_TEX2D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};

struct D3D10_TEX1D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};

struct D3D10_TEX3D_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};

// The members share one layout: the first level and the level count.
struct D3D10_SHADER_RESOURCE_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D10_SRV_DIMENSION ViewDimension;
    union {
        D3D10_TEX1D_SRV Texture1D;
        D3D10_TEX2D_SRV Texture2D;
        D3D10_TEX3D_SRV Texture3D;
        D3D10_TEX2D_SRV TextureCube;
    };
};

class ID3D10View : public ID3D10DeviceChild
{
public:
    // A new reference to the viewed resource.
    virtual void GetResource(ID3D10Resource** resource) = 0;
};

class ID3D10RenderTargetView : public ID3D10View
{
public:
    virtual void GetDesc(D3D10_RENDER_TARGET_VIEW_DESC* desc) = 0;
};

class ID3D10DepthStencilView : public ID3D10View
{
public:
    virtual void GetDesc(D3D10_DEPTH_STENCIL_VIEW_DESC* desc) = 0;
};

class ID3D10ShaderResourceView : public ID3D10View
{
public:
    virtual void GetDesc(D3D10_SHADER_RESOURCE_VIEW_DESC* desc) = 0;
};

enum D3D10_INPUT_CLASSIFICATION : uint32
{
    D3D10_INPUT_PER_VERTEX_DATA = 0,
    D3D10_INPUT_PER_INSTANCE_DATA = 1,
};

constexpr UINT D3D10_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFF;

struct D3D10_INPUT_ELEMENT_DESC
{
    LPCSTR SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D10_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
};

enum D3D10_PRIMITIVE_TOPOLOGY : uint32
{
    D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D10_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    D3D10_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
    D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ = 10,
    D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ = 11,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ = 12,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ = 13,
};

class ID3D10InputLayout : public ID3D10DeviceChild
{
};

constexpr UINT D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 16;

constexpr UINT D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;
constexpr UINT D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
constexpr UINT D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;

class ID3D10Device : public IUnknown10
{
public:
    virtual HRESULT CreateBuffer(const D3D10_BUFFER_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                 ID3D10Buffer** buffer) = 0;
    virtual HRESULT CreateTexture1D(const D3D10_TEXTURE1D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                    ID3D10Texture1D** texture) = 0;
    virtual HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                    ID3D10Texture2D** texture) = 0;
    virtual HRESULT CreateTexture3D(const D3D10_TEXTURE3D_DESC* desc, const D3D10_SUBRESOURCE_DATA* initial,
                                    ID3D10Texture3D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D10Resource* resource, const D3D10_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D10ShaderResourceView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D10Resource* resource, const D3D10_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D10RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D10Resource* resource, const D3D10_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D10DepthStencilView** view) = 0;

    virtual void OMSetRenderTargets(UINT count, ID3D10RenderTargetView* const* views,
                                    ID3D10DepthStencilView* depth) = 0;
    virtual void RSSetViewports(UINT count, const D3D10_VIEWPORT* viewports) = 0;
    virtual void RSGetViewports(UINT* count, D3D10_VIEWPORT* viewports) = 0;
    virtual void ClearRenderTargetView(ID3D10RenderTargetView* view, const float colour[4]) = 0;
    virtual void ClearDepthStencilView(ID3D10DepthStencilView* view, UINT flags, float depth, uint8 stencil) = 0;

    virtual void CopyResource(ID3D10Resource* destination, ID3D10Resource* source) = 0;
    // Null box: the whole source subresource.
    virtual void CopySubresourceRegion(ID3D10Resource* destination, UINT destinationSubresource, UINT x, UINT y,
                                       UINT z, ID3D10Resource* source, UINT sourceSubresource,
                                       const D3D10_BOX* box) = 0;
    virtual void UpdateSubresource(ID3D10Resource* destination, UINT subresource, const D3D10_BOX* box,
                                   const void* data, UINT rowPitch, UINT depthPitch) = 0;
    virtual void ResolveSubresource(ID3D10Resource* destination, UINT destinationSubresource,
                                    ID3D10Resource* source, UINT sourceSubresource, DXGI_FORMAT format) = 0;
    virtual void Flush() = 0;
    // 1 level for count 1 and for the counts the driver offers (the adapter
    // profile may say more), 0 for others; S_OK either way.
    virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT count, UINT* levels) = 0;

    // Every input of the signature must be given by an element of the same
    // semantic and index, else E_INVALIDARG; SV_ inputs are not fetched.
    virtual HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* elements, UINT count, const void* signature,
                                      SIZE_T signatureSize, ID3D10InputLayout** layout) = 0;
    virtual void IASetInputLayout(ID3D10InputLayout* layout) = 0;
    virtual void IASetVertexBuffers(UINT first, UINT count, ID3D10Buffer* const* buffers, const UINT* strides,
                                    const UINT* offsets) = 0;
    virtual void IASetIndexBuffer(ID3D10Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY topology) = 0;
    virtual void VSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) = 0;
    virtual void PSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) = 0;
    virtual void GSSetShaderResources(UINT start, UINT count, ID3D10ShaderResourceView* const* views) = 0;
    // Draws without an input layout or an applied pass, or whose ranges
    // reach past a buffer, draw nothing (counted as refused).
    virtual void Draw(UINT count, UINT start) = 0;
    virtual void DrawIndexed(UINT count, UINT startIndex, int32 baseVertex) = 0;
    virtual void DrawIndexedInstanced(UINT perInstance, UINT instances, UINT startIndex, int32 baseVertex,
                                      UINT startInstance) = 0;
};

// Adapter null or one of the factory's; another SDK number E_INVALIDARG; a
// front the probe or the override reports unavailable E_FAIL.
HRESULT D3D10CreateDevice(IDXGIAdapter* adapter, D3D10_DRIVER_TYPE driverType, void* software, UINT flags,
                          UINT sdkVersion, ID3D10Device** device);
