#pragma once
// The render device as the render engine sees it: one back end per graphics
// interface version behind the same virtual operations. The base owns what
// does not depend on the interface (settings, window and display-mode
// handling, the viewport stack, the multisample list, the statistics, the
// format table, the three shader objects); every operation that would touch
// the interface has an empty or neutral body here.

#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CConstantsCache;
class C2DFont;
class CIndexBuffer;
struct BUFFER_DESC;
class CRenderEngine;
class CRenderTarget;
class CResource;
class CShader;
class CShaderDefines;
class CShaderInclude;
class CTexture;
class CVertexBuffer;

// What the device is created with; the caller's record, passed through the
// engine's start-up unchanged. Its 32-bit layout is what opcode 203 reads.
struct DeviceSettings
{
    uint32 Adapter = 0;
    // 0 hardware, 1 reference rasteriser, 2 PerfHUD.
    uint32 DeviceKind = 0;
    uint32 BackBufferCount = 0;
    uint32 BackBufferFormat = 0;
    uint32 DepthStencilFormat = 0;
    Platform::HWND Window = 0;
    uint32 Windowed = 0;
    uint32 BackBufferWidth = 0;
    uint32 BackBufferHeight = 0;
    uint32 RefreshRate = 0;
    float ClearColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32 VSync = 0;
};
static_assert(sizeof(DeviceSettings) == 60, "device settings layout");
static_assert(offsetof(DeviceSettings, Window) == 20, "device settings layout");
static_assert(offsetof(DeviceSettings, ClearColour) == 40, "device settings layout");

struct Viewport
{
    uint32 X = 0;
    uint32 Y = 0;
    uint32 Width = 0;
    uint32 Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};
static_assert(sizeof(Viewport) == 24, "viewport layout");

// The render targets bound now, as a value the device returns to: how many
// target sets are bound and the viewport over them.
struct RenderTargetState
{
    uint32 BoundSets = 0;
    Viewport View;
};

struct DisplayMode
{
    uint32 Width;
    uint32 Height;
    uint32 RefreshRate;
};

struct MultisampleMode
{
    std::string Name;
    uint32 SampleCount;
    uint32 Quality;
    // The nominal number of samples the user sees; the list is sorted by it.
    uint32 SortKey;
};

enum EPrimitiveType : int32
{
    PT_POINTLIST = 0,
    PT_LINELIST = 1,
    PT_LINESTRIP = 2,
    PT_TRIANGLELIST = 3,
    PT_TRIANGLESTRIP = 4,
};
constexpr int32 kPrimitiveTypeCount = 5;

// The set-call counters, in their order.
enum ESetCallCounter : int32
{
    SC_INDEX_BUFFER = 0,
    SC_VERTEX_BUFFER = 1,
    SC_TEXTURE = 2,
    SC_RENDER_TARGET = 3,
    SC_SHADER = 4,
};
constexpr int32 kSetCallCounterCount = 5;

// Device format indices; every format in the system is one of these.
constexpr int32 kDeviceFormatCount = 21;
struct SDeviceFormat
{
    const char* m_Name;
    float m_BytesPerPixel9;
    float m_BytesPerPixel10;
};
const SDeviceFormat& GetDeviceFormat(int32 index);
// The index whose name is exactly the text (case-sensitive); 0 when none is.
int32 GetDeviceFormatByName(const char* name);

// Primitives drawn from n vertices or indices: n, n/2, n-1, n/3, n-2.
uint32 GetPrimitiveCount(uint32 count, int32 primitiveType);

// Colour packing shared by the back ends: each component times 255,
// truncated, low 8 bits; unpacking multiplies each byte by 1/255.
uint32 PackColourARGB(const float colour[4]);
uint32 PackColourABGR(const float colour[4]);
void UnpackColourARGB(float colour[4], uint32 packed);
void UnpackColourABGR(float colour[4], uint32 packed);

// Megabytes of local video memory, raised to the next multiple of 8 MiB up to
// 16, of 64 MiB above 64, else of 32; 0 when unknown.
uint16 GetVideoMemoryMB();
// The raising rule alone, on bytes.
uint16 RoundVideoMemoryMB(uint64 bytes);

// The image files the device writes; the extension chooses.
enum EImageFileFormat : int32
{
    IFF_BMP = 0,
    IFF_JPG = 1,
    IFF_PNG = 3,
    IFF_DDS = 4,
};

class CDirect3D
{
public:
    CDirect3D();
    virtual ~CDirect3D();
    CDirect3D(const CDirect3D&) = delete;
    CDirect3D& operator=(const CDirect3D&) = delete;

    virtual int32 GetMaxVertexShaderConstants() { return -1; }
    // 2 for the ninth interface version, 3 for the tenth.
    virtual int32 GetDeviceType() const = 0;
    // The base part every back end runs first: 1 when the three shader objects exist.
    virtual int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine);
    virtual int32 Destroy();
    virtual int32 Reset() { return 1; }
    // 1 usable, 2 not usable now, 3 a reset is needed.
    virtual int32 CheckDevice() { return 1; }
    // Moves the device to another window (the reset follows).
    virtual int32 SetWindow(Platform::HWND window);
    virtual int32 GetBackBufferSize(uint32& width, uint32& height)
    {
        (void)width;
        (void)height;
        return 0;
    }
    virtual int32 GetBackBufferFormat() { return 0; }
    virtual int32 SetViewportRect(uint32 width, uint32 height, uint32 x, uint32 y);
    // Keeps the shared constant "cVecViewPort" equal to the viewport.
    virtual int32 SetViewport(const Viewport& viewport);
    virtual int32 GetViewport(Viewport& viewport)
    {
        (void)viewport;
        return 0;
    }
    virtual int32 EnumerateMultisampleModes();
    // 1 when the index is inside the mode list.
    virtual int32 SelectMultisampleMode(int32 index);
    virtual int32 SetMaxAnisotropy(int32 level)
    {
        (void)level;
        return 1;
    }
    virtual CConstantsCache* NewConstantsCache() { return nullptr; }
    virtual CShaderInclude* NewShaderInclude() { return nullptr; }
    // The back end's define set; none here.
    virtual CShaderDefines* NewShaderDefines() { return nullptr; }
    // A buffer of the description with its initial data (may be null).
    virtual CIndexBuffer* NewIndexBuffer(const BUFFER_DESC* description, const void* initialData)
    {
        (void)description;
        (void)initialData;
        return nullptr;
    }
    virtual CVertexBuffer* NewVertexBuffer(const BUFFER_DESC* description, const void* initialData)
    {
        (void)description;
        (void)initialData;
        return nullptr;
    }
    virtual CTexture* NewTexture(int32 a, int32 b)
    {
        (void)a;
        (void)b;
        return nullptr;
    }
    virtual CTexture* NewTexture(const void* description, const void* initialData)
    {
        (void)description;
        (void)initialData;
        return nullptr;
    }
    virtual CTexture* NewTexture() { return nullptr; }
    virtual CRenderTarget* NewRenderTarget(const void* description)
    {
        (void)description;
        return nullptr;
    }
    virtual CShader* NewShader(const void* a, const void* b)
    {
        (void)a;
        (void)b;
        return nullptr;
    }
    virtual CShader* NewShader() { return nullptr; }
    virtual C2DFont* NewFont(const void* description)
    {
        (void)description;
        return nullptr;
    }
    virtual int32 CopyTexture(CTexture* source, CTexture* destination)
    {
        (void)source;
        (void)destination;
        return 1;
    }
    virtual void DeleteResource(CResource* resource);
    virtual void SetVertexBuffers(CVertexBuffer** buffers, uint32 count, uint32 firstStream)
    {
        (void)buffers;
        (void)count;
        (void)firstStream;
    }
    virtual int32 GetMaxRenderTargets() { return 1; }
    virtual void PopRenderTargets() {}
    virtual void RestoreBackBufferTargets() {}
    virtual void UnbindRenderTargets() {}
    virtual void Project(const float world[3], float screen[3])
    {
        (void)world;
        (void)screen;
    }
    virtual void Unproject(const float screen[3], float world[3])
    {
        (void)screen;
        (void)world;
    }
    virtual int32 BeginFrame(int32 clear)
    {
        (void)clear;
        return 1;
    }
    virtual int32 EndFrame(int32 present)
    {
        (void)present;
        return 1;
    }
    virtual int32 Draw(int32 primitiveType, uint32 vertexCount, uint32 startVertex, int32 countStatistics);
    virtual int32 DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                              int32 baseVertex, int32 countStatistics, int32 adjacency);
    virtual int32 DrawIndexedInstanced(int32 primitiveType, uint32 indexCount, uint32 startIndex,
                                       uint32 vertexCount, int32 baseVertex, uint32 instanceCount,
                                       uint32 startInstance, int32 replicated, int32 countStatistics);
    virtual int32 Clear(uint32 colour, float depth, uint32 stencil)
    {
        (void)colour;
        (void)depth;
        (void)stencil;
        return 1;
    }
    virtual int32 ClearColour(uint32 colour)
    {
        (void)colour;
        return 1;
    }
    virtual int32 ClearDepthStencil(float depth, uint32 stencil)
    {
        (void)depth;
        (void)stencil;
        return 1;
    }
    virtual void Flush() {}
    virtual void SaveTextureToFile(CTexture* texture, const WCHAR* fileName, int32 sign, uint32 openFlags)
    {
        (void)texture;
        (void)fileName;
        (void)sign;
        (void)openFlags;
    }
    // Null saves the back buffer.
    virtual void SaveRenderTargetToFile(CRenderTarget* target, const WCHAR* fileName, int32 sign,
                                        uint32 openFlags)
    {
        (void)target;
        (void)fileName;
        (void)sign;
        (void)openFlags;
    }
    virtual uint32 PackColour(const float colour[4])
    {
        (void)colour;
        return 0xFFFFFFFFu;
    }
    virtual float* UnpackColour(float colour[4], uint32 packed);
    virtual int32 GetShaderModel() { return 0; }
    // 512 characters at most.
    virtual void GetAdapterDescription(WCHAR* buffer) { (void)buffer; }
    virtual int32 CopyTextureRegion(CTexture* destination, uint32 destinationSlice, uint32 destinationLevel,
                                    CTexture* source, uint32 sourceSlice, uint32 sourceLevel)
    {
        (void)destination;
        (void)destinationSlice;
        (void)destinationLevel;
        (void)source;
        (void)sourceSlice;
        (void)sourceLevel;
        return 1;
    }
    virtual int32 UpdateTexture(CTexture* texture, uint32 slice, uint32 level, const void* data, uint32 rowPitch,
                                uint32 depthPitch)
    {
        (void)texture;
        (void)slice;
        (void)level;
        (void)data;
        (void)rowPitch;
        (void)depthPitch;
        return 1;
    }
    virtual int32 UpdateIndexBuffer(CIndexBuffer* buffer, const void* data, uint32 offset, uint32 size)
    {
        (void)buffer;
        (void)data;
        (void)offset;
        (void)size;
        return 1;
    }
    virtual int32 UpdateVertexBuffer(CVertexBuffer* buffer, const void* data, uint32 offset, uint32 size)
    {
        (void)buffer;
        (void)data;
        (void)offset;
        (void)size;
        return 1;
    }
    virtual bool IsMultisampling() { return false; }
    // The number of target sets bound now; 0 before the back buffer's.
    virtual uint32 GetTargetSetsInUse() const { return 0; }
    // The current render-target state; 0 when the device can not read it.
    virtual int32 GetRenderTargetState(RenderTargetState& state);
    // Unbinds the sets bound after the state's and sets its viewport; 0 when
    // the sets bound now are fewer than the state's.
    virtual int32 RestoreRenderTargetState(const RenderTargetState& state);
    // Whether the scene depth is copied as a float colour (the tenth version
    // when it draws into a multisampled back buffer, the ninth otherwise).
    bool IsDepthCopyFloat();
    // Whether the scene depth must go to a second colour target now.
    virtual bool NeedsDepthTarget() { return false; }
    virtual void GetDisplayModes(std::vector<DisplayMode>& modes) { (void)modes; }
    virtual float GetBytesPerPixel(int32 format)
    {
        (void)format;
        return 0.0f;
    }
    virtual bool IsDepthTextureEnabled() { return m_DepthTextureEnabled; }
    virtual uint64 GetVideoMemory() { return 0; }
    virtual void SetGamma(const float* gamma) { (void)gamma; }

    // Saves the current viewport; 0 (nothing pushed) when it can not be read.
    int32 PushViewport();
    // Sets and removes the last saved viewport; 0 on an empty stack.
    int32 PopViewport();
    // The render-target stack around drawing into a texture: the caller
    // pushes the state it read, and later restores the last entry and pops it.
    void PushRenderTargetState(const RenderTargetState& state) { m_RenderTargetStates.push_back(state); }
    // 0 on an empty stack.
    int32 PopRenderTargetState();
    size_t GetRenderTargetStackDepth() const { return m_RenderTargetStates.size(); }
    // Refresh or -1, vsync or -1, windowed flag, width and height (0 keeps
    // the size): changes the settings and restyles the window; the reset
    // follows when CheckDevice reports 3.
    void SetDisplayMode(int32 refreshRate, int32 vsync, int32 windowed, uint32 width, uint32 height);
    // After a reset: the window back to its remembered placement and size, or
    // a hidden full-screen window shown.
    void RestoreWindow();
    // The client size of the settings' window, each at least 1; 0 and 1 x 1
    // without a window.
    int32 GetClientSize(uint32& width, uint32& height);
    // Empties the list and appends the mode names in order; their number.
    int32 GetMultisampleModeNames(std::vector<std::string>& names) const;
    void KeepDisplayOn();
    void RestoreExecutionState();

    // The global define set every effect is compiled with; null before Create.
    CShaderDefines* GetShaderDefines() const { return m_ShaderDefines; }
    CConstantsCache* GetConstantsCache() const { return m_ConstantsCache; }
    CShaderInclude* GetShaderInclude() const { return m_ShaderInclude; }
    const DeviceSettings& GetSettings() const { return m_Settings; }
    // Used by the clear of the next BeginFrame.
    void SetClearColour(const float colour[4])
    {
        for (int32 i = 0; i < 4; ++i)
            m_Settings.ClearColour[i] = colour[i];
    }
    CRenderEngine* GetRenderEngine() const { return m_RenderEngine; }
    const std::vector<MultisampleMode>& GetMultisampleModes() const { return m_MultisampleModes; }
    size_t GetViewportDepth() const { return m_Viewports.size(); }

    uint32 m_PrimitiveCounters[kPrimitiveTypeCount] = {};
    uint32 m_SetCallCounters[kSetCallCounterCount] = {};
    // Set by a reset; the command interface clears it and tells the game.
    bool m_WasReset = false;

protected:
    // Before the first record with a larger sort key: equal keys keep their order.
    void AddMultisampleMode(const MultisampleMode& mode);
    // The global define set's entry of that name replaced by the value.
    void ReplaceDefine(const char* name, const char* value);
    // Through the viewport with the shared view and projection matrices
    // (zero matrices while the constants hold none); false when the
    // viewport can not be read or the matrices do not invert.
    bool ProjectThroughViewport(const float world[3], float screen[3]);
    bool UnprojectThroughViewport(const float screen[3], float world[3]);
    // Ascending by width, height and refresh rate.
    static void SortDisplayModes(std::vector<DisplayMode>& modes);
    void CountPrimitives(int32 primitiveType, uint32 primitives);
    // The shared routine of SaveTextureToFile and SaveRenderTargetToFile: the
    // extension chooses the format, the back end's encoder gives the bytes.
    using ImageEncoder = std::function<bool(EImageFileFormat format, std::vector<uint8>& bytes)>;
    void WriteImageFile(const ImageEncoder& encode, const WCHAR* fileName, int32 sign, uint32 openFlags);

    uint32 m_CreatorThread = 0;
    DeviceSettings m_Settings;
    CRenderEngine* m_RenderEngine = nullptr;
    CConstantsCache* m_ConstantsCache = nullptr;
    CShaderInclude* m_ShaderInclude = nullptr;
    CShaderDefines* m_ShaderDefines = nullptr;
    std::vector<Viewport> m_Viewports;
    std::vector<RenderTargetState> m_RenderTargetStates;
    std::vector<MultisampleMode> m_MultisampleModes;
    bool m_DepthTextureEnabled = true;
    uint32 m_SavedStyle = 0;
    uint32 m_SavedMenu = 0;
    uint32 m_SavedClientWidth = 0;
    uint32 m_SavedClientHeight = 0;
    uint32 m_PlacementRestorePending = 0;
    Platform::WINDOWPLACEMENT m_SavedPlacement;
    uint32 m_SavedExecutionState = 0;
};
