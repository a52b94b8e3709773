#pragma once
// The device on the ninth graphics interface version: creation and
// presentation, lost-device test and reset, the render-target sets (a stack
// of colour surfaces bound together with a depth surface), the multisample
// modes with the vendor's coverage-sampling modes, the gamma ramp, and the
// factories of the shared shader objects. It calls only the Direct3D 9 front.

#include "platform/d3d9/D3D9.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"

#include <vector>

class CDirect3D9 : public CDirect3D
{
public:
    // Colour surfaces bound together, one per simultaneous target, and a
    // depth surface. The sets only borrow the surfaces.
    struct TargetSet
    {
        std::vector<IDirect3DSurface9*> m_Surfaces;
        IDirect3DSurface9* m_Depth = nullptr;
        void Clear();
    };

    // Device format index to the front's format, and back by first match.
    static D3DFORMAT ToD3DFormat(int32 formatIndex);
    static int32 FromD3DFormat(D3DFORMAT format);
    // Primitive types 0 to 4 of the engine; 0 for others.
    static D3DPRIMITIVETYPE ToD3DPrimitive(int32 primitiveType);

    // Whether the Direct3D 9 front can run here, before any device exists.
    // The system folder's library is not looked for: the front asks its GL
    // core instead.
    static int32 IsAvailable();

    CDirect3D9();
    ~CDirect3D9() override;

    int32 GetMaxVertexShaderConstants() override;
    int32 GetDeviceType() const override { return 2; }
    int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine) override;
    int32 Destroy() override;
    int32 Reset() override;
    int32 CheckDevice() override;
    int32 SetWindow(Platform::HWND window) override;
    int32 GetBackBufferSize(uint32& width, uint32& height) override;
    int32 SetViewport(const Viewport& viewport) override;
    int32 GetViewport(Viewport& viewport) override;
    int32 EnumerateMultisampleModes() override;
    int32 SelectMultisampleMode(int32 index) override;
    int32 SetMaxAnisotropy(int32 level) override;
    CConstantsCache* NewConstantsCache() override;
    CShaderInclude* NewShaderInclude() override;
    CShaderDefines* NewShaderDefines() override;
    // A CShader9 of this device.
    CShader* NewShader() override;
    // The same with its effect name (text) and its own defines (a
    // ShaderDefineList, null for none).
    CShader* NewShader(const void* name, const void* defines) override;
    // The Direct3D 9 resources: an empty texture, one made from a description
    // with its pixels, render targets and buffers from their descriptions;
    // null when the creation fails.
    CTexture* NewTexture() override;
    CTexture* NewTexture(const void* description, const void* initialData) override;
    CRenderTarget* NewRenderTarget(const void* description) override;
    CIndexBuffer* NewIndexBuffer(const BUFFER_DESC* description, const void* initialData) override;
    CVertexBuffer* NewVertexBuffer(const BUFFER_DESC* description, const void* initialData) override;
    // A C2DFont9 of the 116-byte font description.
    C2DFont* NewFont(const void* description) override;
    void SetVertexBuffers(CVertexBuffer** buffers, uint32 count, uint32 firstStream) override;
    int32 CopyTexture(CTexture* source, CTexture* destination) override;
    int32 GetMaxRenderTargets() override;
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
    void SaveTextureToFile(CTexture* texture, const WCHAR* fileName, int32 sign, uint32 openFlags) override;
    void SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign,
                                uint32 openFlags) override;
    uint32 PackColour(const float colour[4]) override { return PackColourARGB(colour); }
    float* UnpackColour(float colour[4], uint32 packed) override;
    int32 GetShaderModel() override;
    void GetAdapterDescription(WCHAR* buffer) override;
    bool IsMultisampling() override;
    bool NeedsDepthTarget() override { return !IsMultisampling(); }
    void GetDisplayModes(std::vector<DisplayMode>& modes) override;
    float GetBytesPerPixel(int32 format) override;
    uint64 GetVideoMemory() override;
    void SetGamma(const float* gamma) override;
    // 1 when the format can be used so on the default adapter.
    virtual int32 IsFormatSupported(DWORD usage, D3DFORMAT format);
    // Bytes of one tightly packed row of a level and the number of rows: for
    // the block-compressed formats a row of 4 x 4 blocks (8 or 16 bytes
    // each) and a quarter of the texel rows, rounded up.
    static size_t GetPackedRowBytes(int32 formatIndex, uint32 width);
    static uint32 GetPackedRows(int32 formatIndex, uint32 height);
    // Copies a level surface into another of the same size and format
    // (block rows for the compressed formats); 1 on success.
    int32 CopySurfaceLevel(IDirect3DSurface9* source, IDirect3DSurface9* destination);

    // Called by a render target when it is activated: the surface at a slot
    // with a depth surface; slot 0 pushes a new set.
    void BindRenderTarget(IDirect3DSurface9* surface, uint32 index, IDirect3DSurface9* depth);

    IDirect3D9* GetDirect3D() const { return m_pDirect3D; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    IDirect3DSurface9* GetBackBufferSurface() const { return m_pBackBuffer; }
    IDirect3DSurface9* GetDepthStencilSurface() const { return m_pDepthStencil; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_Parameters; }
    const D3DCAPS9& GetCaps() const { return m_Caps; }
    const D3DADAPTER_IDENTIFIER9& GetAdapterIdentifier() const { return m_AdapterIdentifier; }
    uint32 GetTargetSetsInUse() const override { return m_TargetSetsInUse; }

    // Units of the adapter description, its terminator included.
    static constexpr size_t kAdapterDescriptionLength = 512;
    // Polling a flush stops after this long, whatever the query answers.
    static constexpr int32 kFlushLimitMs = 2000;

private:
    // The device type and adapter Create uses; false when none fits.
    bool ChooseAdapter(D3DDEVTYPE& type, UINT& adapter);
    // Steps 12 and 13 of the creation: the two surfaces and target set 0.
    void TakeSurfacesAndBindBackBuffer();
    void ReleaseSurfaces();
    TargetSet* NewTargetSet();
    void SwitchTargetSet(const TargetSet* from, const TargetSet* to);
    // The back-buffer set is what the frame draws into; without it (a reset
    // failed) nothing may reach the released surfaces.
    bool HasBackBufferSet() const { return m_pDevice && m_TargetSetsInUse > 0 && m_pBackBuffer; }

    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_Parameters {};
    D3DCAPS9 m_Caps {};
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pDepthStencil = nullptr;
    std::vector<TargetSet*> m_TargetSets;
    uint32 m_TargetSetsInUse = 0;
    // Reserved for a depth target; this back end makes none.
    RENDERTARGET_DESC m_DepthTargetDesc;
    IDirect3DTexture9* m_pDepthTexture = nullptr;
    IDirect3DSurface9* m_pDepthTextureSurface = nullptr;
    D3DADAPTER_IDENTIFIER9 m_AdapterIdentifier {};
};
