/*
 * Provides a format table, primitive counts and colour packing as free functions, and a device
 * class whose draw calls here only keep statistics. Create builds the constants cache, shader
 * include handler and defines, and Destroy frees them. The viewport's rectangle is mirrored in a
 * shader constant that SetViewport writes, while projection reads its matrices from the same
 * cache. A switch back to a window runs in two steps: SetDisplayMode restores the saved style and
 * menu, and RestoreWindow later finishes the placement.
 */
#include "render/device/Direct3D.h"

#include "engine/base/FilePath.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/EngineFile.h"
#include "platform/D3DXMath.h"
#include "platform/Thread.h"
#include "platform/gfx/VideoMemory.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"

#include <algorithm>
#include <cstring>

namespace
{

// The row number is the format code: RF_D24S8 is 2 and RF_R5G6B5 is 9 in the render target's enum,
// so rows must keep their places and new ones go at the end.
const SDeviceFormat kDeviceFormats[kDeviceFormatCount] = {
    {"RF_UNKNOWN", 0.0f, 0.0f},
    {"RF_D16", 2.0f, 2.0f},
    {"RF_D24S8", 4.0f, 4.0f},
    {"RF_D32", 4.0f, 4.0f},
    {"RF_R8G8B8X8", 4.0f, 4.0f},
    {"RF_R8G8B8A8", 4.0f, 4.0f},
    {"RF_COMPRESSED0", 0.5f, 0.5f},
    {"RF_COMPRESSED1", 1.0f, 1.0f},
    {"RF_A8", 1.0f, 1.0f},
    {"RF_R5G6B5", 2.0f, 2.0f},
    {"RF_16F", 2.0f, 2.0f},
    {"RF_32F", 4.0f, 4.0f},
    {"RF_G16R16F", 4.0f, 4.0f},
    {"RF_G32R32F", 8.0f, 8.0f},
    {"RF_A16B16G16R16F", 8.0f, 8.0f},
    {"RF_A32B32G32R32F", 16.0f, 16.0f},
    {"RF_NULL", 0.0f, 0.0f},
    {"RF_NULL_MAP", 2.0f, 2.0f},
    {"RF_R24X8", 0.0f, 4.0f},
    {"RF_A1R5G5B5", 2.0f, 4.0f},
    {"RF_A8L8", 2.0f, 2.0f},
};

uint32 PackComponent(float value)
{
    // Truncates, so 0.5 becomes 127. Components must lie in 0 to 1: the mask keeps larger ones out
    // of the neighbouring bytes but does not clamp, and 2.0 gives 510 & 0xFF = 254.
    return static_cast<uint32>(static_cast<int32>(value * 255.0f)) & 0xFFu;
}

float UnpackComponent(uint32 packed, int32 shift)
{
    return static_cast<float>((packed >> shift) & 0xFFu) * 0.003921569f;
}


} // namespace

const SDeviceFormat& GetDeviceFormat(int32 index)
{
    // An index outside the table gets row 0 with zero bytes, so an unknown code adds nothing to a
    // memory estimate.
    return kDeviceFormats[index >= 0 && index < kDeviceFormatCount ? index : 0];
}

int32 GetDeviceFormatByName(const char* name)
{
    if (!name)
        return 0;
    for (int32 i = 0; i < kDeviceFormatCount; ++i) {
        if (std::strcmp(kDeviceFormats[i].m_Name, name) == 0)
            return i;
    }
    return 0;
}

uint32 GetPrimitiveCount(uint32 count, int32 primitiveType)
{
    // Lists drop an incomplete last primitive, while strips share vertices: 6 vertices make 2
    // triangles as a list but 4 as a strip.
    switch (primitiveType) {
    case PT_POINTLIST:
        return count;
    case PT_LINELIST:
        return count / 2;
    case PT_LINESTRIP:
        return count - 1;
    case PT_TRIANGLELIST:
        return count / 3;
    case PT_TRIANGLESTRIP:
        return count - 2;
    default:
        return 0;
    }
}

// Input order is red, green, blue, alpha; opaque red {1, 0, 0, 1} packs to 0xFFFF0000 here and to
// 0xFF0000FF in PackColourABGR.
uint32 PackColourARGB(const float colour[4])
{
    return (PackComponent(colour[3]) << 24) | (PackComponent(colour[0]) << 16) | (PackComponent(colour[1]) << 8) |
           PackComponent(colour[2]);
}

uint32 PackColourABGR(const float colour[4])
{
    return (PackComponent(colour[3]) << 24) | (PackComponent(colour[2]) << 16) | (PackComponent(colour[1]) << 8) |
           PackComponent(colour[0]);
}

void UnpackColourARGB(float colour[4], uint32 packed)
{
    colour[0] = UnpackComponent(packed, 16);
    colour[1] = UnpackComponent(packed, 8);
    colour[2] = UnpackComponent(packed, 0);
    colour[3] = UnpackComponent(packed, 24);
}

void UnpackColourABGR(float colour[4], uint32 packed)
{
    colour[0] = UnpackComponent(packed, 0);
    colour[1] = UnpackComponent(packed, 8);
    colour[2] = UnpackComponent(packed, 16);
    colour[3] = UnpackComponent(packed, 24);
}

uint16 RoundVideoMemoryMB(uint64 bytes)
{
    constexpr uint64 kMiB = 1ull << 20;
    // Steps are 8 MiB up to 16, 32 up to 64 and 64 above: 20 MiB becomes 32 and 100 becomes 128.
    // Zero stays zero.
    const uint64 step = bytes <= 16 * kMiB ? 8 * kMiB : (bytes > 64 * kMiB ? 64 * kMiB : 32 * kMiB);
    const uint64 raised = (bytes + step - 1) / step * step;
    return static_cast<uint16>(raised / kMiB);
}

// The old surface interface is not on this platform: the four capability
// sets are asked of the platform's adapter instead, with the same rule.
uint16 GetVideoMemoryMB()
{
    uint64 smallest = 0;
    for (int32 caps = 0; caps < Platform::kVidMemCapsCount; ++caps) {
        const uint64 answer = Platform::GetAvailableVidMem(caps);
        // Zero in smallest means no answer yet, and zero answers are passed over; otherwise one
        // silent capability set would make the result 0.
        if (answer != 0 && (smallest == 0 || answer < smallest))
            smallest = answer;
    }
    return RoundVideoMemoryMB(smallest);
}

CDirect3D::CDirect3D()
{
    m_SavedPlacement.length = sizeof(Platform::WINDOWPLACEMENT);
}

CDirect3D::~CDirect3D()
{
    CDirect3D::Destroy();
}

int32 CDirect3D::Create(const DeviceSettings& settings, CRenderEngine* renderEngine)
{
    // Frees what an earlier Create built. A failure below leaves the finished objects in the
    // members, where the next Destroy or the destructor frees them.
    Destroy();
    m_CreatorThread = static_cast<uint32>(Platform::GetCurrentThreadId());
    m_RenderEngine = renderEngine;
    m_Settings = settings;
    // The device is first made for a window; a full-screen request follows.
    m_Settings.Windowed = 1;
    m_ConstantsCache = NewConstantsCache();
    if (!m_ConstantsCache)
        return 0;
    m_ConstantsCache->m_pEngine = renderEngine;
    m_ShaderInclude = NewShaderInclude();
    if (!m_ShaderInclude)
        return 0;
    m_ShaderDefines = NewShaderDefines();
    return m_ShaderDefines ? 1 : 0;
}

int32 CDirect3D::Destroy()
{
    delete m_ConstantsCache;
    m_ConstantsCache = nullptr;
    delete m_ShaderInclude;
    m_ShaderInclude = nullptr;
    delete m_ShaderDefines;
    m_ShaderDefines = nullptr;
    m_RenderEngine = nullptr;
    RestoreExecutionState();
    return 1;
}

int32 CDirect3D::SetWindow(Platform::HWND window)
{
    m_Settings.Window = window;
    return 1;
}

int32 CDirect3D::SetViewportRect(uint32 width, uint32 height, uint32 x, uint32 y)
{
    Viewport viewport;
    // The current viewport is read first so that its depth range survives; only the rectangle is
    // replaced.
    if (!GetViewport(viewport))
        return 0;
    viewport.X = x;
    viewport.Y = y;
    viewport.Width = width;
    viewport.Height = height;
    return SetViewport(viewport);
}

int32 CDirect3D::SetViewport(const Viewport& viewport)
{
    CConstant* constant = m_ConstantsCache ? m_ConstantsCache->GetConstant(kConstantViewPort) : nullptr;
    if (!constant || constant->m_Type != CT_VECTOR)
        return 1;
    const float value[4] = {static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                            static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)};
    // An equal value is not written again, so SetVectors runs only on a real change.
    const float* present = constant->GetFloats();
    if (!present || std::memcmp(present, value, sizeof(value)) != 0)
        constant->SetVectors(value, 1);
    return 1;
}

int32 CDirect3D::EnumerateMultisampleModes()
{
    m_MultisampleModes.clear();
    return 1;
}

int32 CDirect3D::SelectMultisampleMode(int32 index)
{
    return index >= 0 && index < static_cast<int32>(m_MultisampleModes.size()) ? 1 : 0;
}

void CDirect3D::DeleteResource(CResource* resource)
{
    delete resource;
}

void CDirect3D::CountPrimitives(int32 primitiveType, uint32 primitives)
{
    // The type is the index into the counter array, so other values are ignored instead of written
    // past its end.
    if (primitiveType >= 0 && primitiveType < kPrimitiveTypeCount)
        m_PrimitiveCounters[primitiveType] += primitives;
}

int32 CDirect3D::Draw(int32 primitiveType, uint32 vertexCount, uint32 startVertex, int32 countStatistics)
{
    (void)startVertex;
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(vertexCount, primitiveType));
    return 1;
}

int32 CDirect3D::DrawIndexed(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                             int32 baseVertex, int32 countStatistics, int32 adjacency)
{
    (void)startIndex;
    (void)vertexCount;
    (void)baseVertex;
    (void)adjacency;
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(indexCount, primitiveType));
    return 1;
}

int32 CDirect3D::DrawIndexedInstanced(int32 primitiveType, uint32 indexCount, uint32 startIndex, uint32 vertexCount,
                                      int32 baseVertex, uint32 instanceCount, uint32 startInstance,
                                      int32 replicated, int32 countStatistics)
{
    (void)startIndex;
    (void)vertexCount;
    (void)baseVertex;
    (void)startInstance;
    // Replicated indices count for every instance: 36 indices and 10 instances of a triangle list
    // add 120, without replication 12.
    if (countStatistics)
        CountPrimitives(primitiveType, GetPrimitiveCount(replicated ? indexCount * instanceCount : indexCount,
                                                         primitiveType));
    return 1;
}

float* CDirect3D::UnpackColour(float colour[4], uint32 packed)
{
    (void)packed;
    colour[0] = colour[1] = colour[2] = colour[3] = 0.0f;
    return colour;
}

// A failed push stores nothing, so only a push that returned 1 may be matched by a pop.
int32 CDirect3D::PushViewport()
{
    Viewport viewport;
    if (!GetViewport(viewport))
        return 0;
    m_Viewports.push_back(viewport);
    return 1;
}

int32 CDirect3D::PopViewport()
{
    if (m_Viewports.empty())
        return 0;
    SetViewport(m_Viewports.back());
    m_Viewports.pop_back();
    return 1;
}

int32 CDirect3D::GetRenderTargetState(RenderTargetState& state)
{
    state.BoundSets = GetTargetSetsInUse();
    return state.BoundSets > 0 && GetViewport(state.View) ? 1 : 0;
}

// Can only unwind: from three bound sets to a saved one it pops twice, but with fewer bound than
// saved it returns 0. The viewport comes last, so that it holds whatever the pops did to it.
int32 CDirect3D::RestoreRenderTargetState(const RenderTargetState& state)
{
    for (uint32 bound = GetTargetSetsInUse(); bound > state.BoundSets; bound = GetTargetSetsInUse()) {
        PopRenderTargets();
        // A device that can not unbind further must not hang the frame.
        if (GetTargetSetsInUse() >= bound)
            return 0;
    }
    if (GetTargetSetsInUse() != state.BoundSets)
        return 0;
    return SetViewport(state.View);
}

int32 CDirect3D::PopRenderTargetState()
{
    if (m_RenderTargetStates.empty())
        return 0;
    // Copied, since pop_back ends the stored entry. The entry is used up even if the restore
    // fails.
    const RenderTargetState state = m_RenderTargetStates.back();
    m_RenderTargetStates.pop_back();
    return RestoreRenderTargetState(state);
}

bool CDirect3D::IsDepthCopyFloat()
{
    const bool multisampled = IsMultisampling();
    return GetDeviceType() == 3 ? multisampled : !multisampled;
}

void CDirect3D::AddMultisampleMode(const MultisampleMode& mode)
{
    // Keeps the list ascending by SortKey, an equal key going behind those present: adding 2 to 2,
    // 4 gives 2, 2, 4. Later entries move up by one, so an index taken before may then name
    // another mode.
    auto larger = std::find_if(m_MultisampleModes.begin(), m_MultisampleModes.end(),
                               [&](const MultisampleMode& present) { return present.SortKey > mode.SortKey; });
    m_MultisampleModes.insert(larger, mode);
}

int32 CDirect3D::GetMultisampleModeNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const MultisampleMode& mode : m_MultisampleModes)
        names.push_back(mode.Name);
    return static_cast<int32>(names.size());
}

int32 CDirect3D::GetClientSize(uint32& width, uint32& height)
{
    // Both sizes are at least 1, whether the window is missing or its client area is empty.
    width = 1;
    height = 1;
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
    RECT rect;
    if (!window || !window->GetClientRect(rect))
        return 0;
    width = static_cast<uint32>(std::max<LONG>(rect.right - rect.left, 1));
    height = static_cast<uint32>(std::max<LONG>(rect.bottom - rect.top, 1));
    return 1;
}

void CDirect3D::KeepDisplayOn()
{
    const uint32 previous = Platform::SetThreadExecutionState(Platform::ES_CONTINUOUS | Platform::ES_DISPLAY_REQUIRED);
    // Only the first call saves the state; a later one would save the flags set here, and
    // RestoreExecutionState would bring those back. Zero means nothing is saved.
    if (m_SavedExecutionState == 0)
        m_SavedExecutionState = previous;
}

void CDirect3D::RestoreExecutionState()
{
    if (m_SavedExecutionState == 0)
        return;
    Platform::SetThreadExecutionState(m_SavedExecutionState | Platform::ES_CONTINUOUS);
    m_SavedExecutionState = 0;
}

void CDirect3D::SetDisplayMode(int32 refreshRate, int32 vsync, int32 windowed, uint32 width, uint32 height)
{
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
    if (!window)
        return;
    // A size counts only if both sides are given; -1 keeps the refresh rate or vsync as it is.
    const bool sizeGiven = width != 0 && height != 0;
    if (sizeGiven) {
        m_Settings.BackBufferWidth = width;
        m_Settings.BackBufferHeight = height;
    }
    if (refreshRate != -1)
        m_Settings.RefreshRate = static_cast<uint32>(refreshRate);
    if (vsync != -1)
        m_Settings.VSync = static_cast<uint32>(vsync);
    // Saved only while still windowed; in full screen these reads would return the popup's own
    // style and placement and lose the window's.
    if (m_Settings.Windowed) {
        m_SavedStyle = window->GetStyle();
        m_SavedPlacement.length = sizeof(Platform::WINDOWPLACEMENT);
        window->GetPlacement(m_SavedPlacement);
        m_SavedMenu = window->GetMenu();
    }
    const uint32 target = windowed ? 1u : 0u;
    if (target) {
        RestoreExecutionState();
    } else {
        KeepDisplayOn();
        std::vector<DisplayMode> modes;
        GetDisplayModes(modes);
        uint32 bestWidth = 0;
        uint32 bestHeight = 0;
        uint32 chosenRefresh = 0;
        bool refreshChosen = false;
        // Asked for 1280x720 at 60 with 800x600 at 60, 1280x720 at 60 and 75, and 1920x1080 at 60,
        // in that order, the loop ends on 1280x720 at 60: 75 is above the request with a rate
        // already chosen, and 1920x1080 is skipped.
        for (const DisplayMode& mode : modes) {
            // The first mode is taken even if too large, so there is something to fall back on;
            // after that, larger modes are skipped.
            const bool haveBest = bestWidth != 0 || bestHeight != 0;
            if (haveBest && (mode.Width > m_Settings.BackBufferWidth || mode.Height > m_Settings.BackBufferHeight))
                continue;
            if (mode.Width >= bestWidth && mode.Height >= bestHeight) {
                bestWidth = mode.Width;
                bestHeight = mode.Height;
            }
            if (m_Settings.RefreshRate != 0) {
                if (mode.RefreshRate <= m_Settings.RefreshRate) {
                    chosenRefresh = mode.RefreshRate;
                    refreshChosen = true;
                } else if (!refreshChosen) {
                    chosenRefresh = mode.RefreshRate;
                    refreshChosen = true;
                }
            }
        }
        if (!modes.empty()) {
            m_Settings.BackBufferWidth = bestWidth;
            m_Settings.BackBufferHeight = bestHeight;
            m_Settings.RefreshRate = chosenRefresh;
        }
    }
    // Without a change between window and full screen the new settings are stored, but the window
    // itself is not touched.
    if (target == m_Settings.Windowed)
        return;
    m_Settings.Windowed = target;
    if (target) {
        if (!sizeGiven) {
            m_Settings.BackBufferWidth = m_SavedClientWidth;
            m_Settings.BackBufferHeight = m_SavedClientHeight;
        }
        window->SetStyle(m_SavedStyle);
        window->SetMenu(m_SavedMenu);
        // Placement waits for RestoreWindow, which uses the back buffer size set here.
        m_PlacementRestorePending = 1;
        return;
    }
    // Must be read before the menu and style change, as these alter the client area.
    GetClientSize(m_SavedClientWidth, m_SavedClientHeight);
    // Clears the maximised state in the saved copy too, so RestoreWindow later places an ordinary
    // window that can take the back buffer's size.
    if (m_SavedPlacement.flags & Platform::WPF_RESTORETOMAXIMIZED) {
        m_SavedPlacement.flags &= ~Platform::WPF_RESTORETOMAXIMIZED;
        m_SavedPlacement.showCmd = Platform::SW_RESTORE;
        window->SetPlacement(m_SavedPlacement);
    }
    window->SetMenu(0);
    window->SetStyle(Platform::WS_POPUP | Platform::WS_SYSMENU);
    window->Move(0, 0, static_cast<int32>(m_Settings.BackBufferWidth), static_cast<int32>(m_Settings.BackBufferHeight));
    window->SetFocus();
}

void CDirect3D::RestoreWindow()
{
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Settings.Window);
    if (!window)
        return;
    if (m_Settings.Windowed && m_PlacementRestorePending) {
        // First the outer window gets the back buffer's size, then the frame is measured and
        // added: for 800x600 with a client area of 784x561 the frame is 16x39, and a window of
        // 816x639 makes the client area 800x600.
        RECT& normal = m_SavedPlacement.rcNormalPosition;
        normal.right = normal.left + static_cast<LONG>(m_Settings.BackBufferWidth);
        normal.bottom = normal.top + static_cast<LONG>(m_Settings.BackBufferHeight);
        window->SetPlacement(m_SavedPlacement);
        RECT windowRect;
        RECT clientRect;
        window->GetWindowRect(windowRect);
        window->GetClientRect(clientRect);
        const LONG frameWidth = (windowRect.right - windowRect.left) - (clientRect.right - clientRect.left);
        const LONG frameHeight = (windowRect.bottom - windowRect.top) - (clientRect.bottom - clientRect.top);
        window->Move(windowRect.left, windowRect.top, static_cast<int32>(m_Settings.BackBufferWidth) + frameWidth,
                     static_cast<int32>(m_Settings.BackBufferHeight) + frameHeight);
        // Done once per switch, so later calls do not undo a move or resize by the user.
        m_PlacementRestorePending = 0;
    } else if (!m_Settings.Windowed && !window->IsVisible()) {
        window->Show(Platform::SW_SHOW);
    }
}

void CDirect3D::WriteImageFile(const ImageEncoder& encode, const WCHAR* fileName, int32 sign, uint32 openFlags)
{
    if (!fileName)
        return;
    const CFilePathBase<WCHAR> path(fileName, false, false);
    const std::u16string& extension = path.GetExtension();
    // An unlisted extension returns before Open, so no file is created for it.
    EImageFileFormat format;
    if (extension == u".jpg")
        format = IFF_JPG;
    else if (extension == u".png")
        format = IFF_PNG;
    else if (extension == u".bmp")
        format = IFF_BMP;
    else if (extension == u".dds")
        format = IFF_DDS;
    else
        return;
    CEngineFile file;
    if (!file.Open(fileName, openFlags | ENGINEFILE_WRITE))
        return;
    std::vector<uint8> bytes;
    if (!encode(format, bytes) || bytes.empty())
        return;
    file.Write(bytes.data(), static_cast<uint32>(bytes.size()));
    if (sign) {
        // The signature covers exactly the bytes just written and is appended behind them, so it
        // must come after Write and before Close. If it can not be made, the image stays without a
        // trailer.
        SCryptBlob signature;
        if (CCryptUtils::CreateSignature(bytes.data(), static_cast<uint32>(bytes.size()), signature)) {
            AppendSignatureTrailer(file, signature);
            CCryptUtils::FreeBlob(signature);
        }
    }
    file.Close();
}

void CDirect3D::ReplaceDefine(const char* name, const char* value)
{
    if (CShaderDefines* defines = GetShaderDefines()) {
        defines->RemoveDefine(name);
        defines->AddDefine(name, value);
    }
}

namespace
{
D3DXMATRIX MatrixOf(const CConstantsCache* cache, int32 index)
{
    static const float kZero[16] = {};
    const CConstant* constant = cache ? cache->GetConstant(index) : nullptr;
    // 64 bytes are the 16 floats that D3DXMATRIX copies; a missing, shorter or differently typed
    // constant gives the zero matrix instead.
    if (constant && constant->m_Type == CT_MATRIX && constant->GetFloats() && constant->m_Bytes >= 64)
        return D3DXMATRIX(constant->GetFloats());
    return D3DXMATRIX(kZero);
}
} // namespace

bool CDirect3D::ProjectThroughViewport(const float world[3], float screen[3])
{
    Viewport current;
    if (!GetViewport(current))
        return false;
    const D3DVIEWPORT9 viewport {current.X, current.Y, current.Width, current.Height, current.MinZ, current.MaxZ};
    // The matrices are those last put in the constants cache, so the wanted camera's must be set
    // before the call. The null world matrix means the input is already in world space; a point in
    // the centre of view lands on 400, 300 in an 800x600 viewport at 0, 0.
    const D3DXMATRIX projection = MatrixOf(m_ConstantsCache, kConstantMtxProj);
    const D3DXMATRIX view = MatrixOf(m_ConstantsCache, kConstantMtxView);
    D3DXVECTOR3 in(world[0], world[1], world[2]);
    D3DXVECTOR3 out;
    D3DXVec3Project(&out, &in, &viewport, &projection, &view, nullptr);
    screen[0] = out.x;
    screen[1] = out.y;
    screen[2] = out.z;
    return true;
}

bool CDirect3D::UnprojectThroughViewport(const float screen[3], float world[3])
{
    Viewport current;
    if (!GetViewport(current))
        return false;
    const D3DVIEWPORT9 viewport {current.X, current.Y, current.Width, current.Height, current.MinZ, current.MaxZ};
    const D3DXMATRIX projection = MatrixOf(m_ConstantsCache, kConstantMtxProj);
    const D3DXMATRIX view = MatrixOf(m_ConstantsCache, kConstantMtxView);
    // The third component is the depth, which picks the point along the ray through the pixel. On
    // failure world is left as it was.
    D3DXVECTOR3 in(screen[0], screen[1], screen[2]);
    D3DXVECTOR3 out;
    if (!D3DXVec3Unproject(&out, &in, &viewport, &projection, &view, nullptr))
        return false;
    world[0] = out.x;
    world[1] = out.y;
    world[2] = out.z;
    return true;
}

void CDirect3D::SortDisplayModes(std::vector<DisplayMode>& modes)
{
    // Width decides before height and height before rate, so 1280x720 at 75 comes before 1280x1024
    // at 60. The scan in SetDisplayMode lets later modes replace earlier ones, so an ascending
    // order favours the higher modes that still fit.
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.Width != b.Width)
            return a.Width < b.Width;
        if (a.Height != b.Height)
            return a.Height < b.Height;
        return a.RefreshRate < b.RefreshRate;
    });
}
