#pragma once
// The device on the tenth graphics interface version: the DXGI factory,
// adapter and swap chain (made windowed and then switched to fullscreen), a
// fullscreen window that loses the focus left and minimised, the render-target
// sets, a second colour target that takes the scene depth while the back
// buffer is multisampled, and the resolves of multisampled targets. It calls
// only the Direct3D 10 and DXGI fronts.

#include "platform/d3d10/D3D10.h"
#include "platform/dxgi/DXGI.h"
#include "render/device/Direct3D.h"

#include <vector>

class CRenderTarget;
class CTexture;

class CDirect3D10 : public CDirect3D
{
public:
    static constexpr uint32 kTargetSetEntries = D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT;

    // Views bound together: eight colour entries and a depth view. The sets
    // only borrow the views.
    struct TargetSet
    {
        ID3D10RenderTargetView* m_Views[kTargetSetEntries] = {};
        ID3D10DepthStencilView* m_Depth = nullptr;
        uint32 m_Count = kTargetSetEntries;
        void Clear();
    };

    // Device format index to the DXGI format, and back by first match of the
    // reverse list (0 when none matches).
    static DXGI_FORMAT ToDXGIFormat(int32 formatIndex);
    static int32 FromDXGIFormat(DXGI_FORMAT format);
    // Depth formats 1 to 3: the typeless texture format and the format a
    // shader reads the depth with; UNKNOWN for others.
    static DXGI_FORMAT ToTypelessDepthFormat(int32 formatIndex);
    static DXGI_FORMAT ToDepthShaderFormat(int32 formatIndex);
    static D3D10_PRIMITIVE_TOPOLOGY ToTopology(int32 primitiveType, bool adjacency);
    // How many colour views the switch between two sets binds: 8 without an
    // old set, else up to the new set's highest non-empty entry, so a set
    // that differs only in its depth keeps its colour views bound.
    static uint32 CountTargetViews(const TargetSet* from, const TargetSet* to);

    // Whether the Direct3D 10 back end can run here: the front's core is
    // asked instead of looking for the system library, then a test device.
    static int32 IsAvailable();

    CDirect3D10() = default;
    ~CDirect3D10() override;

    int32 GetMaxVertexShaderConstants() override { return 4096; }
    int32 GetDeviceType() const override { return 3; }
    int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine) override;
    int32 Destroy() override;
    int32 Reset() override;
    int32 CheckDevice() override;
    int32 SetWindow(Platform::HWND window) override;
    int32 GetBackBufferSize(uint32& width, uint32& height) override;
    int32 GetBackBufferFormat() override;
    int32 SetViewport(const Viewport& viewport) override;
    int32 GetViewport(Viewport& viewport) override;
    int32 EnumerateMultisampleModes() override;
    int32 SelectMultisampleMode(int32 index) override;
    int32 SetMaxAnisotropy(int32 level) override;
    CConstantsCache* NewConstantsCache() override;
    CShaderInclude* NewShaderInclude() override;
    CShaderDefines* NewShaderDefines() override;
    // The Direct3D 10 buffers from their descriptions; null when the
    // creation fails.
    CIndexBuffer* NewIndexBuffer(const BUFFER_DESC* description, const void* initialData) override;
    CVertexBuffer* NewVertexBuffer(const BUFFER_DESC* description, const void* initialData) override;
    CShader* NewShader() override;
    CShader* NewShader(const void* name, const void* defines) override;
    CTexture* NewTexture() override;
    // Null unless the description's creation succeeds.
    CTexture* NewTexture(const void* description, const void* initialData) override;
    // Null unless the font of the description is made.
    C2DFont* NewFont(const void* description) override;
    // Null unless the target of the description is made.
    CRenderTarget* NewRenderTarget(const void* description) override;
    // The colour texture of one target onto the other's (null: the back
    // buffer) when both have one of equal size and format: a whole copy, or
    // a resolve of a multisampled source. 1 when copied.
    int32 CopyRenderTarget(CRenderTarget* source, CRenderTarget* destination);
    // The depth texture of a target (its own or the frame's it borrows) onto
    // a 2D texture of its size and storage format: a whole copy, or a resolve
    // of a multisampled source. 1 when copied.
    int32 CopyDepthToTexture(CRenderTarget* source, CTexture* destination);
    // Every common level of two 2D textures, subresource by subresource.
    int32 CopyTexture(CTexture* source, CTexture* destination) override;
    // One whole subresource (level + slice x levels) onto the other.
    int32 CopyTextureRegion(CTexture* destination, uint32 destinationSlice, uint32 destinationLevel,
                            CTexture* source, uint32 sourceSlice, uint32 sourceLevel) override;
    int32 UpdateTexture(CTexture* texture, uint32 slice, uint32 level, const void* data, uint32 rowPitch,
                        uint32 depthPitch) override;
    void SaveTextureToFile(CTexture* texture, const WCHAR* fileName, int32 sign, uint32 openFlags) override;
    // At most 16 buffers from the first slot; offsets are always 0.
    void SetVertexBuffers(CVertexBuffer** buffers, uint32 count, uint32 firstStream) override;
    // The byte range of the native buffer written from the data.
    int32 UpdateIndexBuffer(CIndexBuffer* buffer, const void* data, uint32 offset, uint32 size) override;
    int32 UpdateVertexBuffer(CVertexBuffer* buffer, const void* data, uint32 offset, uint32 size) override;
    int32 GetMaxRenderTargets() override { return static_cast<int32>(kTargetSetEntries); }
    void PopRenderTargets() override;
    void RestoreBackBufferTargets() override;
    void UnbindRenderTargets() override;
    void Project(const float world[3], float screen[3]) override;
    void Unproject(const float screen[3], float world[3]) override;
    int32 BeginFrame(int32 clear) override;
    int32 EndFrame(int32 present) override;
    int32 Draw(int32 primitiveType, uint32 vertexCount, uint32 startVertex, int32 countStatistics) override;
    int32 DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                      int32 baseVertex, int32 countStatistics, int32 adjacency) override;
    int32 DrawIndexedInstanced(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                               int32 baseVertex, uint32 instanceCount, uint32 startInstance, int32 replicated,
                               int32 countStatistics) override;
    int32 Clear(uint32 colour, float depth, uint32 stencil) override;
    int32 ClearColour(uint32 colour) override;
    int32 ClearDepthStencil(float depth, uint32 stencil) override;
    void Flush() override;
    void SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign,
                                uint32 openFlags) override;
    uint32 PackColour(const float colour[4]) override { return PackColourABGR(colour); }
    float* UnpackColour(float colour[4], uint32 packed) override;
    int32 GetShaderModel() override { return 4; }
    void GetAdapterDescription(WCHAR* buffer) override;
    bool IsMultisampling() override;
    bool NeedsDepthTarget() override { return IsMultisampling(); }
    void GetDisplayModes(std::vector<DisplayMode>& modes) override;
    float GetBytesPerPixel(int32 format) override;
    uint64 GetVideoMemory() override;
    void SetGamma(const float* gamma) override;

    virtual int32 ReleaseBackBufferViews();

    // Called by a render target when it is activated: the view at a slot with
    // a depth view; slot 0 pushes a new set.
    void BindRenderTarget(ID3D10RenderTargetView* view, uint32 index, ID3D10DepthStencilView* depth);

    ID3D10Device* GetDevice() const { return m_pDevice; }
    IDXGISwapChain* GetSwapChain() const { return m_pSwapChain; }
    const DXGI_SWAP_CHAIN_DESC& GetSwapChainDesc() const { return m_SwapChainDesc; }
    const DXGI_ADAPTER_DESC& GetAdapterDesc() const { return m_AdapterDesc; }
    ID3D10Texture2D* GetBackBufferTexture() const { return m_pBackBuffer; }
    ID3D10RenderTargetView* GetBackBufferView() const { return m_pBackBufferView; }
    ID3D10ShaderResourceView* GetBackBufferShaderView() const { return m_pBackBufferShaderView; }
    ID3D10Texture2D* GetDepthTexture() const { return m_pDepthTexture; }
    ID3D10DepthStencilView* GetDepthStencilView() const { return m_pDepthStencilView; }
    ID3D10Texture2D* GetDepthColourTexture() const { return m_pDepthColourTexture; }
    ID3D10RenderTargetView* GetDepthColourView() const { return m_pDepthColourView; }
    ID3D10ShaderResourceView* GetDepthShaderView() const { return m_pDepthShaderView; }
    uint32 GetTargetSetsInUse() const override { return m_TargetSetsInUse; }
    const TargetSet* GetTargetSet(uint32 index) const
    {
        return index < m_TargetSets.size() ? m_TargetSets[index] : nullptr;
    }
    float GetGammaFactor() const { return m_Gamma; }
    bool IsFocusLost() const { return m_FocusLost != 0; }

    static constexpr size_t kAdapterDescriptionLength = 128;

private:
    // A whole copy of a single-sample source, a resolve and flush of a
    // multisampled one, into a single-sample texture of its size and format.
    void CopyOrResolve(ID3D10Texture2D* destination, ID3D10Texture2D* source, const D3D10_TEXTURE2D_DESC& sourceDesc);
    bool ChooseAdapter();
    int32 CreateSwapChain();
    int32 CreateBackBufferView();
    int32 CreateDepthBuffer();
    int32 CreateDepthColourTarget();
    // Target set 0 on the back buffer; a new record only when none exists.
    void BindBackBufferSet(bool clear);
    void SwitchTargetSet(const TargetSet* from, const TargetSet* to);
    void UnbindShaderResources();
    // The top set's colour entries cleared with four floats.
    void ClearColourViews(const float colour[4]);
    void ClearDepthView(float depth, uint32 stencil);
    void LeaveFullscreen();
    int32 UpdateBuffer(ID3D10Buffer* buffer, const void* data, uint32 offset, uint32 size);

    IDXGIFactory* m_pFactory = nullptr;
    ID3D10Device* m_pDevice = nullptr;
    IDXGIAdapter* m_pAdapter = nullptr;
    DXGI_ADAPTER_DESC m_AdapterDesc {};
    DXGI_SWAP_CHAIN_DESC m_SwapChainDesc {{}, {1, 0}, 0, 0, 0, 0, DXGI_SWAP_EFFECT_DISCARD, 0};
    IDXGISwapChain* m_pSwapChain = nullptr;
    ID3D10Texture2D* m_pBackBuffer = nullptr;
    ID3D10RenderTargetView* m_pBackBufferView = nullptr;
    // Stays empty: the back buffer is never read by shaders.
    ID3D10ShaderResourceView* m_pBackBufferShaderView = nullptr;
    ID3D10Texture2D* m_pDepthTexture = nullptr;
    ID3D10DepthStencilView* m_pDepthStencilView = nullptr;
    ID3D10Texture2D* m_pDepthColourTexture = nullptr;
    ID3D10RenderTargetView* m_pDepthColourView = nullptr;
    ID3D10ShaderResourceView* m_pDepthShaderView = nullptr;
    std::vector<TargetSet*> m_TargetSets;
    uint32 m_TargetSetsInUse = 0;
    uint8 m_FocusLost = 0;
    float m_Gamma = 1.0f;
    ID3D10Buffer* m_VertexBuffers[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_VertexStrides[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_VertexOffsets[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    ID3D10ShaderResourceView* m_EmptyShaderViews[D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
};
