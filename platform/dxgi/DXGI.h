#pragma once
// The DXGI front: factory, adapters, outputs and the swap chain of the
// Direct3D 10 front. Objects are reference counted; results are the layer's
// int32 codes.

#include "platform/Results.h"
#include "platform/Window.h"

using HWND = Platform::HWND;

// The layer's own failure values of DXGI.
constexpr HRESULT DXGI_ERROR_INVALID_CALL = HRESULT(0x887A0001u);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = HRESULT(0x887A0002u);
constexpr HRESULT DXGI_ERROR_MORE_DATA = HRESULT(0x887A0003u);
constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = HRESULT(0x887A000Au);
constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = HRESULT(0x887A0022u);

enum DXGI_FORMAT : uint32
{
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R8G8B8A8_UINT = 30,
    DXGI_FORMAT_R16G16_FLOAT = 34,
    DXGI_FORMAT_R32_TYPELESS = 39,
    DXGI_FORMAT_D32_FLOAT = 40,
    DXGI_FORMAT_R32_FLOAT = 41,
    DXGI_FORMAT_R32_UINT = 42,
    DXGI_FORMAT_R24G8_TYPELESS = 44,
    DXGI_FORMAT_D24_UNORM_S8_UINT = 45,
    DXGI_FORMAT_R24_UNORM_X8_TYPELESS = 46,
    DXGI_FORMAT_R8G8_UNORM = 49,
    DXGI_FORMAT_R16_TYPELESS = 53,
    DXGI_FORMAT_R16_FLOAT = 54,
    DXGI_FORMAT_D16_UNORM = 55,
    DXGI_FORMAT_R16_UNORM = 56,
    DXGI_FORMAT_R16_UINT = 57,
    DXGI_FORMAT_A8_UNORM = 65,
    DXGI_FORMAT_BC1_UNORM = 71,
    DXGI_FORMAT_BC2_UNORM = 74,
    DXGI_FORMAT_BC3_UNORM = 77,
    DXGI_FORMAT_B5G6R5_UNORM = 85,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
    DXGI_FORMAT_B8G8R8X8_UNORM = 88,
};

struct DXGI_RATIONAL
{
    UINT Numerator;
    UINT Denominator;
};

enum DXGI_MODE_SCANLINE_ORDER : uint32
{
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
};

enum DXGI_MODE_SCALING : uint32
{
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
};

struct DXGI_MODE_DESC
{
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};

struct DXGI_SAMPLE_DESC
{
    UINT Count;
    UINT Quality;
};

using DXGI_USAGE = UINT;
constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;

enum DXGI_SWAP_EFFECT : uint32
{
    DXGI_SWAP_EFFECT_DISCARD = 0,
};

constexpr UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;
constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 1;
constexpr UINT DXGI_MWA_NO_ALT_ENTER = 2;
constexpr UINT DXGI_MWA_NO_PRINT_SCREEN = 4;
constexpr UINT DXGI_ENUM_MODES_INTERLACED = 1;

struct DXGI_SWAP_CHAIN_DESC
{
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

struct DXGI_ADAPTER_DESC
{
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
};

struct DXGI_RGB
{
    float Red;
    float Green;
    float Blue;
};

constexpr UINT kDxgiGammaPoints = 1025;

struct DXGI_GAMMA_CONTROL
{
    DXGI_RGB Scale;
    DXGI_RGB Offset;
    DXGI_RGB GammaCurve[kDxgiGammaPoints];
};

struct DXGI_GAMMA_CONTROL_CAPABILITIES
{
    BOOL ScaleAndOffsetSupported;
    float MaxConvertedValue;
    float MinConvertedValue;
    UINT NumGammaControlPoints;
    float ControlPointPositions[kDxgiGammaPoints];
};

// The base of every object of the Direct3D 10 and DXGI fronts.
class IUnknown10
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown10() = default;
};

class IDXGIOutput : public IUnknown10
{
public:
    // Null modes gives the count; fewer places than modes fills them and
    // answers DXGI_ERROR_MORE_DATA.
    virtual HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* modes) = 0;
    virtual HRESULT GetGammaControlCapabilities(DXGI_GAMMA_CONTROL_CAPABILITIES* caps) = 0;
    virtual HRESULT SetGammaControl(const DXGI_GAMMA_CONTROL* gamma) = 0;
    virtual HRESULT GetGammaControl(DXGI_GAMMA_CONTROL* gamma) = 0;
};

class IDXGIAdapter : public IUnknown10
{
public:
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
    virtual HRESULT EnumOutputs(UINT index, IDXGIOutput** output) = 0;
};

class ID3D10Texture2D;

class IDXGISwapChain : public IUnknown10
{
public:
    // Buffer 0 only, as a new reference.
    virtual HRESULT GetBuffer(UINT index, ID3D10Texture2D** texture) = 0;
    // DXGI_ERROR_INVALID_CALL while a reference or view of the back buffer
    // lives; sizes 0 take the window's client size.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* output) = 0;
    virtual HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** output) = 0;
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
    virtual HRESULT GetContainingOutput(IDXGIOutput** output) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
};

class IDXGIFactory : public IUnknown10
{
public:
    // Adapter 0 is the GL device; adapter 1 only when the adapter profile
    // adds one.
    virtual HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) = 0;
    // The device is the ID3D10Device the swap chain presents for.
    virtual HRESULT CreateSwapChain(IUnknown10* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain) = 0;
    virtual HRESULT MakeWindowAssociation(HWND window, UINT flags) = 0;
    virtual HRESULT GetWindowAssociation(HWND* window, UINT* flags) = 0;
};

HRESULT CreateDXGIFactory(IDXGIFactory** factory);
