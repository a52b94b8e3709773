#pragma once
// The front's objects. A device and everything it made share one core record
// that holds the GL context: a surface or query the application still holds
// after the device is gone keeps the context (so its storage can be freed)
// and answers D3DERR_INVALIDCALL instead of touching a dead device.

#include "platform/d3d9/D3D9.h"
#include "platform/gfx/BackBuffer.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Program.h"
#include "platform/gfx/TestHooks.h"

#include <atomic>
#include <memory>
#include <vector>

namespace D3D9Front
{

using namespace Platform::Gfx;

class CDefaultPoolObject;

struct SDeviceCore
{
    std::unique_ptr<CContext> m_Context;
    // False once the device is released.
    bool m_Alive = true;
    // Live default-pool objects made by the application, in creation order.
    std::vector<CDefaultPoolObject*> m_DefaultPool;
    // A simulated loss: the calls left that answer D3DERR_DEVICELOST.
    bool m_Lost = false;
    UINT m_LostCalls = 0;
};

// Objects whose storage goes with a device loss and whose references block
// a reset. The application's references count; the device's own bindings
// keep the object alive without counting.
class CDefaultPoolObject
{
public:
    explicit CDefaultPoolObject(std::shared_ptr<SDeviceCore> core, bool tracked);
    virtual ~CDefaultPoolObject();
    CDefaultPoolObject(const CDefaultPoolObject&) = delete;
    CDefaultPoolObject& operator=(const CDefaultPoolObject&) = delete;

    ULONG AddApplicationRef() { return ++m_ApplicationRefs; }
    ULONG ReleaseApplicationRef();
    void AddDeviceRef() { ++m_DeviceRefs; }
    void ReleaseDeviceRef();
    ULONG GetApplicationRefs() const { return m_ApplicationRefs; }
    // Drops the GPU storage (a device loss).
    virtual void DropStorage() = 0;
    // Whether the object makes Reset fail: while the application holds it.
    virtual bool BlocksReset() const { return m_ApplicationRefs > 0; }

    SDeviceCore& Core() const { return *m_Core; }
    const std::shared_ptr<SDeviceCore>& CoreShared() const { return m_Core; }
    // The device is alive and the calling thread holds its context.
    bool IsUsable() const;

protected:
    std::shared_ptr<SDeviceCore> m_Core;

private:
    void DeleteWhenUnreferenced();
    ULONG m_ApplicationRefs = 0;
    ULONG m_DeviceRefs = 0;
    bool m_Tracked = false;
};

// Moves a device binding from one object to another.
template <typename TObject> void RebindDeviceRef(TObject*& slot, TObject* object)
{
    if (slot == object)
        return;
    if (object)
        object->AddDeviceRef();
    TObject* previous = slot;
    slot = object;
    if (previous)
        previous->ReleaseDeviceRef();
}

enum class ESurfaceKind : uint8
{
    BackBuffer,
    AutoDepth,
    RenderTarget,
    DepthStencil,
    // A level of a texture that is no target (it only locks).
    Texture,
};

class CTexture9Base;

class CSurface9 final : public IDirect3DSurface9, public CDefaultPoolObject
{
public:
    // A surface of the device's own back buffer; the attachment is the back
    // buffer's storage.
    CSurface9(std::shared_ptr<SDeviceCore> core, ESurfaceKind kind, const D3DSURFACE_DESC& desc,
              const SAttachment& attachment);
    // A render target or depth surface with storage of its own; the "NULL"
    // format gets none.
    CSurface9(std::shared_ptr<SDeviceCore> core, ESurfaceKind kind, const D3DSURFACE_DESC& desc,
              std::unique_ptr<CRenderbuffer> storage);
    // A face's level of a texture, which it keeps alive; it counts in the
    // reset rule when the texture does.
    CSurface9(CTexture9Base& texture, ESurfaceKind kind, const D3DSURFACE_DESC& desc, UINT face, UINT level);
    ~CSurface9() override;

    ULONG AddRef() override { return AddApplicationRef(); }
    ULONG Release() override { return ReleaseApplicationRef(); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void DropStorage() override;

    ESurfaceKind GetKind() const { return m_Kind; }
    const D3DSURFACE_DESC& Desc() const { return m_Desc; }
    bool IsColour() const { return m_Kind == ESurfaceKind::BackBuffer || m_Kind == ESurfaceKind::RenderTarget; }
    bool IsNullColour() const { return m_Desc.Format == D3DFMT_NULL; }
    // The storage to attach; empty for the "NULL" format and after a loss.
    SAttachment Attachment() const;
    bool HasStorage() const { return Attachment().Object() != nullptr; }
    // The texture whose level the surface is; null for the others.
    const CTexture9Base* GetTexture() const { return m_Texture; }
    // The stored sample count (0 for none).
    int32 GetSamples() const;

private:
    ESurfaceKind m_Kind;
    D3DSURFACE_DESC m_Desc;
    std::unique_ptr<CRenderbuffer> m_Storage;
    SAttachment m_Attachment;
    CTexture9Base* m_Texture = nullptr;
    UINT m_Face = 0;
    UINT m_Level = 0;
};

class CQuery9 final : public IDirect3DQuery9, public CDefaultPoolObject
{
public:
    explicit CQuery9(std::shared_ptr<SDeviceCore> core);

    ULONG AddRef() override { return AddApplicationRef(); }
    ULONG Release() override { return ReleaseApplicationRef(); }
    D3DQUERYTYPE GetType() override { return D3DQUERYTYPE_EVENT; }
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;

    void DropStorage() override { m_Fence.reset(); }

private:
    std::unique_ptr<CFence> m_Fence;
    bool m_Issued = false;
    UINT m_PendingPolls = 0;
};

class CDirect3D9Object;
class CBufferStorage9;
struct SDrawState9;
struct SDrawRequest9;

class CDevice9 final : public IDirect3DDevice9
{
public:
    // Null with the failure in result.
    static CDevice9* Create(CDirect3D9Object& direct3D, HWND window, D3DPRESENT_PARAMETERS& parameters,
                            HRESULT& result);
    ~CDevice9() override;

    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;

    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                               void** sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      void** sharedHandle) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void** sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void** sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, void** sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, void** sharedHandle) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    // Binds a linked program of the core for the following draws (the
    // effect runtime's shaders); the caller keeps it alive while bound.
    HRESULT SetPassProgram(const CProgram* program);
    const CProgram* GetPassProgram() const;
    // The calling thread holds the context (taking it when free).
    bool Enter();
    // What the layer's own drawing (the D3DX font) needs: the scene bracket,
    // and the bound targets bound for drawing with the viewport (null with
    // the result when there is nothing to draw into).
    bool IsInScene() const { return m_InScene; }
    CFramebuffer* BindDrawTarget(HRESULT& result) { return BoundFramebuffer(result); }
    const D3DVIEWPORT9& Viewport() const { return m_Viewport; }

    // Test hooks.
    void Lose(UINT lostCalls);
    UINT CountApplicationDefaultPoolObjects() const;
    const std::shared_ptr<SDeviceCore>& GetCore() const { return m_Core; }
    CBackBuffer& GetBackBufferStorage() { return *m_BackBuffer; }
    size_t GetVertexArrayCount() const;
    size_t GetSamplerObjectCount() const;

private:
    CDevice9(CDirect3D9Object& direct3D, std::shared_ptr<SDeviceCore> core);
    // Checks and completes the parameters (a windowed size of 0 becomes the
    // window's client size) and makes the back buffer and its surfaces.
    HRESULT Apply(D3DPRESENT_PARAMETERS& parameters);
    void Bind(CSurface9*& slot, CSurface9* surface);
    // The framebuffer of the bound targets; null with the result for a set
    // whose sample counts differ or that the core refuses.
    CFramebuffer* BoundFramebuffer(HRESULT& result);
    CSurface9* Owned(IDirect3DSurface9* surface) const;
    // Checks a draw and draws it (nothing during a loss).
    HRESULT Draw(D3DPRIMITIVETYPE type, const SDrawRequest9& request);
    // The states, samplers, textures and scissor of the draw about to be
    // made into the framebuffer.
    void ApplyDrawState(const CFramebuffer& framebuffer);
    // Render and sampler states as after CreateDevice, no textures, the
    // scissor over the first target.
    void ResetStates();

    std::atomic<ULONG> m_Refs{1};
    CDirect3D9Object& m_Direct3D;
    std::shared_ptr<SDeviceCore> m_Core;
    HWND m_Window = 0;
    D3DPRESENT_PARAMETERS m_Parameters{};
    std::unique_ptr<CBackBuffer> m_BackBuffer;
    CSurface9* m_BackBufferSurface = nullptr;
    CSurface9* m_AutoDepthSurface = nullptr;
    static constexpr DWORD kMaxTargets = 4;
    CSurface9* m_Targets[kMaxTargets] = {};
    CSurface9* m_Depth = nullptr;
    D3DVIEWPORT9 m_Viewport{};
    bool m_InScene = false;
    D3DGAMMARAMP m_Gamma{};
    // Declaration, streams, indices and program of the draws.
    std::unique_ptr<SDrawState9> m_Draw;
};

class CDirect3D9Object final : public IDirect3D9
{
public:
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // The display modes of a back-buffer format (none for other formats).
    std::vector<D3DDISPLAYMODE> GetModes(D3DFORMAT format) const;

private:
    std::atomic<ULONG> m_Refs{1};
};

// What SetQueryPendingPolls installed.
UINT GetQueryPendingPolls();
// Kept for the tests: the filter of the last StretchRect that copied.
void RecordStretchRectFilter(D3DTEXTUREFILTERTYPE filter);
// Kept for the tests: one more draw reached the GPU.
void RecordDrawCall();
// The capability profile's shader model is "SM2".
bool IsShaderModel2();
// Whether a device format index passes CheckDeviceFormat with this usage.
bool IsFormatUsable(int32 formatIndex, DWORD usage);
// The quality levels of a sample count for a format; false when not offered.
bool GetMultisampleLevels(D3DFORMAT format, D3DMULTISAMPLE_TYPE type, DWORD& levels);

} // namespace D3D9Front
