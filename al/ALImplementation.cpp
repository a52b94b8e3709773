/*
 * Runs the render layer from start-up to teardown and writes its side of a frame into the render
 * engine's command queue. InitAL starts the engine, then makes the camera and lighting, then the
 * parts, which the environment switches and the first quality command need. A frame is opened by
 * BeginFrame and closed by Update, which share m_TargetFrame to tell the main frame from one drawn
 * into a target. Releasing objects takes two steps: ReleaseAllObjects queues the removals and sets
 * a flag, and a later Update tears the pools down. The replies coming back from the engine go to
 * the part concerned and are dropped when that part does not exist.
 */
#include "al/ALImplementation.h"

#include "al/ALCommandWriters.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "platform/MessageBox.h"
#include "platform/WideString.h"
#include "platform/Window.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"

#include <algorithm>
#include <new>
#include <cstring>
#include <string>

// The window starts out null, which InitAL refuses, so a caller must fill in at least that field
// before starting the layer.
ALInitStruct::ALInitStruct()
    : m_Width(0), m_Height(0), m_InverseAspect(1.0f), m_ColourDepth(0), m_Windowed(1), m_Gamma(1.0f), m_Window(nullptr),
      m_Reserved(0), m_CameraInterpolationPeriod(100), m_ObjectLOD(2), m_TextureFormat(0), m_DeviceKind(1), m_TextureMemoryManagement(1),
      m_ModelMemoryManagement(1), m_DeviceNumber(0), m_VSync(1), m_PreloadShaders(0), m_RenderScheduler(0)
{
    // Zeroed options mean that water, reflection, refraction and shadows start switched off, since
    // InitAL turns entries 1 to 4 on when they are not 0.
    std::memset(m_RenderOptions, 0, sizeof(m_RenderOptions));
}

CALImplementation::CALImplementation() = default;

CALImplementation::~CALImplementation()
{
    // The engine goes first; the camera's and the lights' removals then
    // find no queue and only give their ids back.
    Shutdown();
    m_CameraHandle.reset();
    m_Lighting.reset();
    // The parts were built with a pointer to this layer, so they go here, while its remaining
    // members still exist.
    DeleteParts();
    // The terrain part is the game engine's to delete; one left over goes
    // with the layer.
}

// Works on a full, half-built or empty set, so CreateParts can call it both before building and
// after a failed build. The terrain, the camera and the lighting are left alone.
void CALImplementation::DeleteParts()
{
    // The screen text borrows the GUI's raw pointer and must let go of it before the GUI is
    // deleted on the next line.
    m_ScreenText.SetGUI(nullptr);
    m_GUI.reset();
    m_ScenePreview.reset();
    m_Overlays.reset();
    m_ObjectPools.reset();
    m_RenderObjectWriter.reset();
    m_Environment.reset();
    m_Influence.reset();
    m_Streets.reset();
    m_SelectionMarkers.reset();
    m_Ropes.reset();
}

namespace
{
// A part bound to the layer, or null when there is no memory for it.
template <typename Part>
std::unique_ptr<Part> MakePart(CALImplementation* layer)
{
    // The nothrow form turns a failed allocation of the part itself into null. An exception thrown
    // inside the part's constructor would still reach the caller.
    return std::unique_ptr<Part>(new (std::nothrow) Part(layer));
}
} // namespace

// All or nothing: either the ten parts exist afterwards and the result is true, or none of them
// does.
bool CALImplementation::CreateParts()
{
    // Clearing first lets a second call replace the set, and keeps old and new parts from existing
    // side by side.
    DeleteParts();
    m_GUI = MakePart<CALGUI>(this);
    m_ScreenText.SetGUI(m_GUI.get());
    m_RenderObjectWriter = MakePart<CALRenderObjectWriter>(this);
    m_ScenePreview = MakePart<CALScenePreview>(this);
    m_Overlays = MakePart<CALOverlays>(this);
    m_ObjectPools = MakePart<CALObjectPoolManager>(this);
    m_Environment = MakePart<CALEnvironment>(this);
    m_Influence = MakePart<CALInfluence>(this);
    m_Streets = MakePart<CALStreets>(this);
    m_SelectionMarkers = MakePart<CALSelectionMarkers>(this);
    m_Ropes = MakePart<CALRopes>(this);
    // Tested once after the attempts, because a single missing part is enough to undo the rest;
    // InitAL uses m_Environment without a check of its own after success.
    const bool complete = m_GUI && m_RenderObjectWriter && m_ScenePreview && m_Overlays && m_ObjectPools &&
                          m_Environment && m_Influence && m_Streets && m_SelectionMarkers && m_Ropes;
    if (!complete)
        DeleteParts();
    return complete;
}

// A second call keeps the existing terrain. InitAL does not make one, so the other methods test
// m_Terrain before they use it.
void CALImplementation::CreateTerrain()
{
    if (m_Terrain)
        return;
    m_Terrain.reset(new (std::nothrow) CALTerrain(this));
    if (m_Terrain)
        m_Terrain->SetVisible(true);
}

// Must run on the frame thread. The object pools collect their pooled objects where the other
// parts swap queues; a part that is not there is skipped.
void CALImplementation::SwapPartQueues()
{
    AssertFrameThread();
    if (m_ObjectPools)
        m_ObjectPools->CollectPooledObjects();
    if (m_Overlays)
        m_Overlays->SwapQueues();
    if (m_SelectionMarkers)
        m_SelectionMarkers->SwapQueues();
    if (m_Terrain)
        m_Terrain->SwapQueues();
    if (m_Streets)
        m_Streets->SwapQueues();
    if (m_Environment)
        m_Environment->SwapQueues();
    if (m_Ropes)
        m_Ropes->SwapQueues();
    if (m_Influence)
        m_Influence->SwapQueues();
}

// Replies gather in order of arrival until TakeReplyTexts takes the list; a null text is ignored.
void CALImplementation::OnReplyText(const uint8* text)
{
    if (text)
        m_ReplyTexts.push_back(CZQString(reinterpret_cast<const char*>(text)));
}

// Starts the layer with an empty configuration folder and reports a failure twice: in the log as
// UTF-8 and in a message box.
bool CALImplementation::InitALOrShowError(const ALInitStruct& parameters)
{
    CZQStringW error;
    if (InitAL(parameters, error, CZQStringW(u"")))
        return true;
    const WCHAR* text = error.GetString() ? error.GetString() : u"";
    // The message goes in as an argument to "%s", so a percent sign in it is not read as a format.
    CLogger::GetInstance()->Printf("AL", "Implementation", "InitAL", "%s", Platform::Utf16ToUtf8(text).c_str());
    Platform::MessageBoxW(text, u"Error", Platform::MB_ICONERROR);
    return false;
}

namespace
{
// The engine's start-up block as the layer fills it; the rest stays 0.
void FillStartupBlock(const ALInitStruct& parameters, const CZQStringW& configFolder,
                      int32 (&words)[CRenderEngine::kStartupWords])
{
    std::memset(words, 0, sizeof(words));
    words[0] = parameters.m_DeviceKind;
    words[1] = parameters.m_Reserved;
    words[2] = parameters.m_TextureFormat;
    words[3] = 1000;
    words[4] = parameters.m_TextureMemoryManagement;
    words[5] = parameters.m_ModelMemoryManagement;
    words[6] = parameters.m_PreloadShaders;
    words[7] = parameters.m_RenderScheduler;
    words[8] = 1;
    // The configuration folder: 260 UTF-16 units from word 9 on, the last one
    // always the terminator.
    constexpr size_t kFolderUnits = 260;
    // Nine words take 36 bytes and 260 units take 520, so the block must be 556 bytes, or 139
    // words. Changing the word count without the folder length stops the build here.
    static_assert(9 * 4 + kFolderUnits * 2 == sizeof(words), "the folder fills the block");
    char16_t folder[kFolderUnits] = {};
    const WCHAR* text = configFolder.GetString();
    // The last index copied is 258, so at most 259 units go over and folder[259] stays 0. A longer
    // path is cut without an error, and a null string leaves the folder empty.
    for (size_t i = 0; text && text[i] != 0 && i + 1 < kFolderUnits; ++i)
        folder[i] = text[i];
    std::memcpy(&words[9], folder, sizeof(folder));
}

// The device number of the parameters goes into DeviceKind here, while their m_DeviceKind travels
// in word 0 of the start-up block.
DeviceSettings MakeDeviceSettings(const ALInitStruct& parameters)
{
    DeviceSettings settings;
    settings.Adapter = 0;
    settings.DeviceKind = static_cast<uint32>(parameters.m_DeviceNumber);
    settings.BackBufferCount = 2;
    settings.BackBufferFormat = 4;
    settings.DepthStencilFormat = 2;
    settings.Window = parameters.m_Window ? Platform::GetWindowHandle(*parameters.m_Window) : 0;
    settings.Windowed = parameters.m_Windowed;
    settings.BackBufferWidth = static_cast<uint32>(parameters.m_Width);
    settings.BackBufferHeight = static_cast<uint32>(parameters.m_Height);
    settings.RefreshRate = 0;
    for (float& component : settings.ClearColour)
        component = 0.0f;
    settings.VSync = parameters.m_VSync;
    return settings;
}
} // namespace

void CALImplementation::CreateCameraAndLighting()
{
    // The old objects go before their successors are built, so their ids are given back first.
    m_CameraHandle.reset();
    m_Lighting.reset();
    m_CameraHandle = std::make_unique<CALCameraHandle>(this, m_CameraFile.c_str());
    // A new handle knows nothing of the start settings, so the aspect is set in each of its slots;
    // SetCameraFile does the same after replacing the handle.
    for (int32 slot = 0; slot < CALCameraHandle::kSlotCount; ++slot)
        m_CameraHandle->SetAspect(m_StartSettings.m_InverseAspect, slot);
    m_Lighting = std::make_unique<CALLighting>(this);
    m_Lighting->LoadLight(m_LightFile.c_str(), true, false);
}

// Once the layer has started, a new file means a new camera handle. Before that the name waits for
// CreateCameraAndLighting. A null path counts as an empty name.
void CALImplementation::SetCameraFile(const char* path)
{
    m_CameraFile = path ? path : "";
    // Before the start only the name is kept.
    if (!m_CameraHandle)
        return;
    // Without this reset the new handle would be constructed while the old one is still alive,
    // since assignment frees the old one last.
    m_CameraHandle.reset();
    m_CameraHandle = std::make_unique<CALCameraHandle>(this, m_CameraFile.c_str());
    for (int32 slot = 0; slot < CALCameraHandle::kSlotCount; ++slot)
        m_CameraHandle->SetAspect(m_StartSettings.m_InverseAspect, slot);
}

// Unlike the camera, the lighting object is kept and loads the new file itself; before the start
// the name waits for CreateCameraAndLighting.
void CALImplementation::SetLightFile(const char* path)
{
    m_LightFile = path ? path : "";
    if (m_Lighting)
        m_Lighting->LoadLight(m_LightFile.c_str(), true, false);
}

// Moves the clock so that the next main frame steps by ms. With the clock at 5000 and ms 40, the
// last sent time becomes 5000 and the clock 5040, so BeginFrame sends a step of 40.
void CALImplementation::AdvanceGameTime(int32 ms)
{
    const int32 now = m_GameTime.load();
    m_LastSentGameTime = now;
    m_GameTime.store(now + ms);
}

// On failure the result is false and error holds the text to show; on success error is empty. A
// failure after the engine has started leaves it running until Shutdown, which the destructor
// calls.
bool CALImplementation::InitAL(const ALInitStruct& parameters, CZQStringW& error, const CZQStringW& configFolder)
{
    error.Empty();
    // Checked before anything is stored or started, so a missing window leaves the layer as it
    // was.
    if (parameters.m_Window == nullptr) {
        const std::string reason = "The main window could not be created (" + Platform::GetLastWindowError() + ").";
        error = CZQStringW(Platform::Utf8ToUtf16(reason.c_str()).c_str());
        return false;
    }
    // Kept because later code reads the size, the aspect and the options from this copy and not
    // from the caller's struct.
    m_StartSettings = parameters;
    TakeFrameThread();
    int32 startup[CRenderEngine::kStartupWords];
    FillStartupBlock(parameters, configFolder, startup);
    const DeviceSettings device = MakeDeviceSettings(parameters);
    // The quality record as the engine gets it first.
    std::memcpy(m_RenderQuality.m_Settings, parameters.m_RenderOptions, sizeof(m_RenderQuality.m_Settings));
    m_RenderQuality.m_Word22 = parameters.m_ObjectLOD;
    m_RenderQuality.m_Word23 = -1;
    // Entries 3 to 5 are the squares of entries 0 to 2: 90 x 90 = 8100, 68 x 68 = 4624 and 37 x 37
    // = 1369.
    const float words[12] = {90.0f, 68.0f, 37.0f, 8100.0f, 4624.0f, 1369.0f, 0.85f, 1.0f, 103.0f, 172.0f,
                             3600.0f, 100.0f};
    std::memcpy(m_RenderQuality.m_Floats, words, sizeof(words));
    // The stored copy 0 makes the first Update send the gamma.
    m_Gamma = parameters.m_Gamma;
    m_StartSettings.m_Gamma = 0.0f;
    const bool doubleBuffered = true;
    const bool started = Initialize(&doubleBuffered, startup, &device, &m_RenderQuality);
    CMemoryLog::Instance().LogFootprint("Render Engine created", false);
    if (!started) {
        error = CZQStringW(u"Failed to initialize DirectX!");
        return false;
    }
    CreateCameraAndLighting();
    if (!m_CameraHandle) {
        error = CZQStringW(u"Failed to create camera handle!");
        return false;
    }
    if (!CreateParts()) {
        error = CZQStringW(u"Failed to create the render layer's parts!");
        return false;
    }
    CMemoryLog::Instance().LogFootprint("AL subsystem created", false);
    // The whole option array has already gone to the engine inside the quality record; entries 1
    // to 4 are also read here as on/off switches for the environment.
    const int32* options = m_StartSettings.m_RenderOptions;
    m_Environment->SetWaterEnabled(options[1] != 0);
    m_Environment->SetReflectionEnabled(options[2] != 0);
    m_Environment->SetRefractionEnabled(options[3] != 0);
    m_Environment->SetShadowsEnabled(options[4] != 0);
    m_Environment->SetSkyTexture("data/graphics/effects/sky/sky04.dds");
    m_Environment->SetSandDriftTexture("data/graphics/effects/sanddrift/sanddrift.dds");
    m_Environment->SetFogTexture("data/graphics/effects/fog/fog.dds");
    ALCommands::WriteRenderQuality(GetWriterQueue(), m_RenderQuality);
    ProcessFrame(true);
    // Set last, so the layer does not count as initialised while start-up can still fail or its
    // first frame is being processed.
    m_Initialised = true;
    CMemoryLog::Instance().LogFootprint("RenderEngine initialized", false);
    return true;
}

// A target of -1 opens the main frame; other values open a frame drawn into that target. Only the
// main frame sends a changed quality record and advances time, so target frames in between neither
// use up a step nor add one.
void CALImplementation::BeginFrame(bool updateLighting, int32 target, bool keepMask, bool lightFlag)
{
    AssertFrameThread();
    CMessageQueue* queue = GetWriterQueue();
    // Stays set until the next BeginFrame; Update reads it to decide whether the parts' commands
    // are applied.
    m_TargetFrame = target != -1;
    if (!m_TargetFrame) {
        if (m_QualityChanged) {
            ALCommands::WriteRenderQuality(queue, m_RenderQuality);
            m_QualityChanged = false;
        }
        const int32 now = m_GameTime.load();
        // A clock that was set back gives a step of 0, not a negative one. With 5000 sent last and
        // the clock at 4900, the render time stays at 5000 and counting goes on from 4900.
        const int32 step = std::max(now - m_LastSentGameTime, 0);
        m_RenderTime = m_LastSentGameTime + step;
        m_LastSentGameTime = now;
        // The engine advances by at most 1000 per frame. A step of 2500 is sent as 1000, yet
        // m_RenderTime and m_LastSentGameTime take the full 2500, so the other 1500 is not made up
        // later.
        ALCommands::WriteIntCommand(queue, RC_ADVANCE_TIME, std::min(step, 1000));
    }
    if (m_CameraHandle) {
        // The camera is updated before the lights that are bound to it read its yaw.
        m_CameraHandle->Update(false);
        if (!m_TargetFrame && m_Lighting)
            m_Lighting->UpdateCameraBoundLights(m_CameraHandle->GetCurrentYaw());
        if (updateLighting) {
            if (m_Lighting)
                m_Lighting->FlushChanges();
            m_CameraHandle->Activate();
        }
    }
    // The main frame uses the layer's own skip mask. A target frame swaps it for kNoLevelSkipMask
    // unless the caller asks to keep it.
    uint32 mask = m_RenderSkipMask;
    if (m_TargetFrame && !keepMask)
        mask = kNoLevelSkipMask;
    // The caller's lightFlag counts for target frames alone; the main frame sends 1 whatever was
    // passed.
    ALCommands::WriteLightFlag(queue, m_TargetFrame ? (lightFlag ? 1 : 0) : 1);
    ALCommands::WriteBeginFrame(queue, target, mask);
}

// Closes the frame BeginFrame opened. The result is that of ProcessFrame when processFrame is set,
// and otherwise true, which then says nothing about rendering.
bool CALImplementation::Update(bool processFrame, uint32 partFlags, bool force)
{
    AssertFrameThread();
    CMessageQueue* queue = GetWriterQueue();
    // A NaN never equals, so it counts as changed.
    if (!(m_Gamma == m_StartSettings.m_Gamma)) {
        ALCommands::WriteSetGamma(queue, m_Gamma);
        m_StartSettings.m_Gamma = m_Gamma;
    }
    // In a target frame the parts' queued commands are left alone unless force is set.
    if (!m_TargetFrame || force) {
        if (m_Terrain)
            m_Terrain->ApplyQueuedCommands();
        if (m_Streets)
            m_Streets->ApplyQueuedCommands();
        if (m_Environment)
            m_Environment->ApplyQueuedCommands();
        if (m_Ropes)
            m_Ropes->ApplyQueuedCommands();
        if (m_Influence)
            m_Influence->ApplyQueuedCommands();
        // Bit 0 of partFlags lets the selection markers take part: 1 or 3 applies their commands,
        // 2 skips them.
        if ((partFlags & 1u) && m_SelectionMarkers)
            m_SelectionMarkers->ApplyQueuedCommands();
        if (m_ObjectPools)
            m_ObjectPools->ApplyQueuedCommands();
        if (m_Overlays)
            m_Overlays->ApplyQueuedCommands();
        // Rope ends follow the pooled objects just applied.
        if (m_Ropes)
            m_Ropes->UpdateAttachments();
        if (!m_SceneUpdateSuppressed)
            ALCommands::WriteBareCommand(queue, RC_REQUEST_GRID_UPDATE);
    }
    // Written after the parts have applied their commands, so what they add to the queue falls
    // inside this frame.
    ALCommands::WriteBareCommand(queue, RC_END_FRAME);
    // The teardown waits until the frame has been closed. The check takes the layer lock and gives
    // it back before ApplyDeferredRelease takes it again.
    if (IsReleasePending())
        ApplyDeferredRelease();
    if (m_LoadingPoll)
        ALCommands::WriteIntCommand(queue, RC_QUERY_PENDING_CREATIONS, 0);
    if (processFrame)
        return ProcessFrame(true);
    return true;
}

// First half of a release: queues the removals and the trim while the pools still exist. Must run
// on the frame thread.
void CALImplementation::ReleaseAllObjects()
{
    AssertFrameThread();
    CScopedLock lock(m_LayerLock);
    if (m_GUI)
        m_GUI->ReleaseLayerTargets();
    if (m_ObjectPools) {
        m_ObjectPools->RemoveAllPooledObjects();
        m_ObjectPools->ClearStaticObjects();
    }
    SwapPartQueues();
    ALCommands::WriteBareCommand(GetWriterQueue(), RC_TRIM_RESOURCES);
    SwapPartQueues();
    // From here the next Update destroys the pools and resets the overlays, the influence and the
    // markers, after it has written its end of frame.
    m_ReleasePending = true;
}

// Second half of a release. The parts are emptied, not deleted, so they can be used again without
// CreateParts.
void CALImplementation::ApplyDeferredRelease()
{
    CScopedLock lock(m_LayerLock);
    if (m_ObjectPools)
        m_ObjectPools->DestroyPools();
    if (m_Overlays)
        m_Overlays->Reset();
    if (m_Influence)
        m_Influence->Reset();
    if (m_SelectionMarkers)
        m_SelectionMarkers->Reset();
    m_ReleasePending = false;
}

bool CALImplementation::IsReleasePending() const
{
    CScopedLock lock(m_LayerLock);
    return m_ReleasePending;
}

// This is a flag and not a count, so several requests before the next TakeRefreshRequest come out
// as one.
void CALImplementation::OnRefreshRequested()
{
    CScopedLock lock(m_LayerLock);
    m_RefreshRequested = true;
}

void CALImplementation::OnTextureSize(int32 texture, int32 width, int32 height)
{
    if (m_GUI)
        m_GUI->OnTextureSize(texture, width, height);
}

void CALImplementation::OnVideoFrame(int32 video)
{
    if (m_GUI)
        m_GUI->OnVideoFrame(video);
}

void CALImplementation::OnVideoInfo(int32 video, const uint8* info)
{
    if (!m_GUI || info == nullptr)
        return;
    int32 words[3];
    // Takes 12 bytes from info, which must hold at least that many; copying bytes also works when
    // the pointer is not aligned for int32.
    std::memcpy(words, info, sizeof(words));
    m_GUI->OnVideoInfo(video, words[0], words[1], words[2]);
}

// Uses world both ways: on entry it is the point the horizontal plane passes through, on success
// the place where the screen point's ray meets that plane.
bool CALImplementation::ScreenToWorldOnPlane(const int32 screen[2], float world[3]) const
{
    if (!m_CameraHandle)
        return false;
    // The normal is at least 1 long, so it cannot become zero for a plane at or below height 0. A
    // height of 3 gives (0, 3, 0), a height of -2 gives (0, 1, 0).
    const float up[3] = {0.0f, std::max(1.0f, world[1]), 0.0f};
    const float down[3] = {0.0f, -up[1], 0.0f};
    // A copy, because world also receives the result and a first attempt that fails must not
    // change the input of the second.
    const float point[3] = {world[0], world[1], world[2]};
    const int32 width = m_StartSettings.m_Width;
    const int32 height = m_StartSettings.m_Height;
    // The second call, with the normal turned over, runs only when the first finds no hit.
    return m_CameraHandle->IntersectScreenRay(screen[0], screen[1], width, height, point, up, world) ||
           m_CameraHandle->IntersectScreenRay(screen[0], screen[1], width, height, point, down, world);
}

// Fixed-point form of ScreenToWorldOnPlane, with 4096 units to 1.0, so 8192 goes in as 2.0. The
// position is left unchanged when there is no hit.
bool CALImplementation::ScreenToWorldFixed(const int32 screen[2], CFixedVector3& position) const
{
    // The ground axes first, the height last; the render side's y is up.
    float world[3] = {static_cast<float>(position.m_x) / 4096.0f, static_cast<float>(position.m_y) / 4096.0f,
                      static_cast<float>(position.m_z) / 4096.0f};
    if (!ScreenToWorldOnPlane(screen, world))
        return false;
    // The cast drops the fraction towards zero: 1.5001 x 4096 is about 6144.4 and becomes 6144.
    position.m_x = static_cast<int64>(world[0] * 4096.0f);
    position.m_y = static_cast<int64>(world[1] * 4096.0f);
    position.m_z = static_cast<int64>(world[2] * 4096.0f);
    return true;
}

// False without a camera, and origin and direction are then not written.
bool CALImplementation::ScreenToRay(const int32 screen[2], float origin[3], float direction[3]) const
{
    return m_CameraHandle && m_CameraHandle->GetScreenRay(screen[0], screen[1], m_StartSettings.m_Width,
                                                          m_StartSettings.m_Height, origin, direction);
}

bool CALImplementation::TakeRefreshRequest()
{
    CScopedLock lock(m_LayerLock);
    // Reading and clearing happen under one lock, so a request arriving from another thread in
    // between cannot be lost.
    const bool requested = m_RefreshRequested;
    m_RefreshRequested = false;
    return requested;
}

// Hands over the replies collected so far and queues the next request. That request is only
// written here, so its answer cannot be among the texts returned by this call.
void CALImplementation::TakeReplyTexts(std::vector<CZQString>& texts, int32 value)
{
    AssertFrameThread();
    texts = std::move(m_ReplyTexts);
    // A vector that has been moved from is valid but its content is unspecified; clearing makes it
    // certain that the next replies start an empty list.
    m_ReplyTexts.clear();
    ALCommands::WriteRequestStatistics(GetWriterQueue(), 0, value);
}

// The y of the position is not used: the shape carries x and z, the radius, the height and the
// colour, eight floats that fill the 32 bytes exactly.
void CALImplementation::DrawTerrainCylinder(const float position[3], float height, float radius,
                                            const CZQString& texture, const float colour[4])
{
    if (!m_Environment)
        return;
    // Centre x and z, radius, band height, then the colour.
    const float cylinder[8] = {position[0], position[2], radius, height, colour[0], colour[1], colour[2], colour[3]};
    uint8 shape[32];
    std::memcpy(shape, cylinder, sizeof(shape));
    m_Environment->AddTerrainShape(shape, texture);
}

void CALImplementation::SaveRenderTarget(const CZQStringW& fileName, int32 targetId, bool flag)
{
    AssertFrameThread();
    const WCHAR* text = fileName.GetString();
    ALCommands::WriteSaveRenderTarget(GetWriterQueue(), targetId, reinterpret_cast<const char16_t*>(text ? text : u""),
                                      flag);
}

// Changes just the stored size, which the screen-to-world methods pass to the camera; nothing is
// sent to the engine from here.
void CALImplementation::SetViewportSize(int32 width, int32 height)
{
    m_StartSettings.m_Width = width;
    m_StartSettings.m_Height = height;
}

void CALImplementation::SetCameraAspect(float inverseAspect)
{
    if (!m_CameraHandle)
        return;
    for (int32 slot = 0; slot < CALCameraHandle::kSlotCount; ++slot)
        m_CameraHandle->SetAspect(inverseAspect, slot);
}

void CALImplementation::SetGlyphName(int32 index, const CZQString& name)
{
    if (index < 0)
        return;
    CScopedLock lock(m_GlyphLock);
    // The table grows to fit the index: setting index 5 in an empty table makes six entries, with
    // 0 to 4 left as default strings. Smaller indexes do not shrink it.
    if (m_GlyphNames.size() < static_cast<size_t>(index) + 1)
        m_GlyphNames.resize(static_cast<size_t>(index) + 1);
    m_GlyphNames[static_cast<size_t>(index)] = name;
}

void CALImplementation::ClearGlyphNames()
{
    CScopedLock lock(m_GlyphLock);
    m_GlyphNames.clear();
}

// An index outside the table, negative ones included, still sends the command, with an empty name.
void CALImplementation::WriteGlyphCommand(int32 renderObjectId, int32 glyphIndex)
{
    // Held until the command is written, because name points into the table, which SetGlyphName
    // may reallocate and ClearGlyphNames empties.
    CScopedLock lock(m_GlyphLock);
    const bool known = glyphIndex >= 0 && static_cast<size_t>(glyphIndex) < m_GlyphNames.size();
    const char* name = known ? m_GlyphNames[static_cast<size_t>(glyphIndex)].GetString() : "";
    ALCommands::WriteIdTextCommand(GetWriterQueue(), RC_SET_CLOTH_TEXTURE, renderObjectId, name ? name : "");
}

// Returns the count known so far. The query written here is answered later, so its result shows up
// in a later call; a caller has to keep polling.
int32 CALImplementation::RequestPendingResourceCount()
{
    AssertFrameThread();
    // Without a render engine nothing loads.
    if (GetEngine() == nullptr)
        return 0;
    ALCommands::WriteBareCommand(GetWriterQueue(), RC_QUERY_RESOURCE_COUNT);
    return m_PendingResources.load();
}

void CALImplementation::SetResourceLoadingThread(int32 value)
{
    AssertFrameThread();
    WriteRenderCommand(GetWriterQueue(), RC_SET_STARTUP_WORD1, value);
}

void CALImplementation::OnTerrainData(int32 /*request*/, const uint8* data)
{
    if (m_Terrain)
        m_Terrain->SetResultData(data);
}

void CALImplementation::OnTerrainRecord(int32 /*request*/, const uint8* record)
{
    if (!m_Terrain || !record)
        return;
    // A null target drops the record; otherwise three int32, 12 bytes, are copied, so both sides
    // must have room for them.
    if (int32* target = m_Terrain->GetResultRecord())
        std::memcpy(target, record, 3 * sizeof(int32));
}

void CALImplementation::SetTerrainValue(int32 /*request*/, int32 value)
{
    if (m_Terrain)
        m_Terrain->SetResultValue(value);
}

namespace
{
std::u16string WideText(const CZQStringW& text)
{
    const WCHAR* units = text.GetString();
    return std::u16string(reinterpret_cast<const char16_t*>(units ? units : u""));
}
} // namespace

// Returns the new text's id, or -1 when there is no GUI or the GUI could not make the text.
int32 CALImplementation::CreateDebugText(const CZQStringW& text, const RECT& position, DWORD colour)
{
    if (!m_GUI)
        return -1;
    // The element's font takes the rectangle's height; the rest are the
    // font's defaults.
    int32 parameters[9] = {};
    // A rectangle from top 10 to bottom 26 asks for a font height of 16.
    parameters[1] = position.bottom - position.top;
    const int32 id = m_GUI->CreateText(WideText(text), parameters, 0, 0, 0);
    RememberDebugText(id);
    // CreateText is not given the colour, so it is kept by id until DrawDebugText looks it up.
    if (id != -1)
        m_DebugTextColours[id] = colour;
    return id;
}

void CALImplementation::RemoveAllDebugTexts()
{
    if (m_GUI)
        for (int32 id : m_DebugTextIds)
            m_GUI->RemoveText(id);
    // The id list and the colours are cleared together, even without a GUI, so no colour outlives
    // its text.
    ForgetDebugTexts();
    m_DebugTextColours.clear();
}

void CALImplementation::DrawDebugQuad(const RECT& area, DWORD colour)
{
    if (!m_GUI)
        return;
    const float left = static_cast<float>(area.left);
    const float top = static_cast<float>(area.top);
    const float right = static_cast<float>(area.right);
    const float bottom = static_cast<float>(area.bottom);
    // The corners run row by row and not around the edge: left 10, top 20, right 110, bottom 70
    // gives (10, 20), (110, 20), (10, 70), (110, 70).
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const uint32 colours[4] = {colour, colour, colour, colour};
    m_GUI->DrawQuad(corners, colours, 0, 0, 256);
}

void CALImplementation::DrawDebugText(int32 textId, const CZQStringW& text, const RECT& position)
{
    if (!m_GUI)
        return;
    const auto found = m_DebugTextColours.find(textId);
    // An id without a stored colour is drawn in opaque white.
    const uint32 colour = found != m_DebugTextColours.end() ? found->second : 0xFFFFFFFFu;
    const int32 rect[4] = {position.left, position.top, position.right, position.bottom};
    // Clipping is to the layer's screen rectangle and not to the text's own position.
    const int32 clip[4] = {m_ScreenRect.left, m_ScreenRect.top, m_ScreenRect.right, m_ScreenRect.bottom};
    const float pivot[2] = {0.0f, 0.0f};
    const float scale[2] = {1.0f, 1.0f};
    m_GUI->DrawText(textId, WideText(text), rect, clip, colour, pivot, scale);
}

// The three arrays are read in step and must each hold count entries; a count of 0 or less draws
// nothing.
void CALImplementation::DrawDebugLines(const POINT* starts, const POINT* ends, int32 count, const DWORD* colours)
{
    if (!m_GUI || !starts || !ends || !colours)
        return;
    const int32 unclipped[4] = {-1, -1, -1, -1};
    for (int32 i = 0; i < count; ++i) {
        const int32 from[2] = {starts[i].x, starts[i].y};
        const int32 to[2] = {ends[i].x, ends[i].y};
        m_GUI->DrawLine(from, to, colours[i], unclipped, 1.0f);
    }
}
