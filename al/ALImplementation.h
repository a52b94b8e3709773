#pragma once
// The game-to-render abstraction layer: the one object through which the game
// and the GUI reach the render engine. The program start fills a start record
// from the settings and hands it over; the layer keeps a copy of its own, so
// later display changes start from what is in use.
//
// InitAL starts the render engine on the record's window, makes the camera
// handle, the light list and the parts, and sends the quality record; the
// layer's deletion shuts the engine down first. A part that can not be made
// fails the start, and every step skips a missing part, so a layer without
// parts (before its start) steps nothing.

#include "al/ALCameraHandle.h"
#include "al/ALLighting.h"
#include "al/ALEnvironment.h"
#include "al/ALGUI.h"
#include "al/ALInfluence.h"
#include "al/ALObjectLayer.h"
#include "al/ALObjectPoolManager.h"
#include "al/ALOverlays.h"
#include "al/ALRenderObjectWriter.h"
#include "al/ALRopes.h"
#include "al/ALScenePreview.h"
#include "al/ALScreenText.h"
#include "al/ALSelectionMarkers.h"
#include "al/ALStreets.h"
#include "al/ALTerrain.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/DebugRenderInterface.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderSettingsRecord.h"

#include <atomic>
#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Platform
{
class CPlatformWindow;
}

// The start settings of the render side, field by field in the order the
// render engine reads it.
struct ALInitStruct
{
    ALInitStruct();

    int32 m_Width;
    int32 m_Height;
    // Height divided by width.
    float m_InverseAspect;
    int32 m_ColourDepth;
    BYTE m_Windowed;
    float m_Gamma;
    // The main window; the constructor leaves it null.
    Platform::CPlatformWindow* m_Window;
    BYTE m_Reserved;
    // The camera turns its yaw over this period (one game tick).
    int32 m_CameraInterpolationPeriod;
    int32 m_ObjectLOD;
    BYTE m_TextureFormat;
    // 1 default, 2 for the ninth and 3 for the tenth render interface version.
    int32 m_DeviceKind;
    BYTE m_TextureMemoryManagement;
    BYTE m_ModelMemoryManagement;
    int32 m_DeviceNumber;
    BYTE m_VSync;
    BYTE m_PreloadShaders;
    BYTE m_RenderScheduler;
    // The first 22 words of the render quality record.
    int32 m_RenderOptions[22];
};

// The record the render engine takes its quality settings from (command 200).
using RenderQualityStruct = RenderSettingsRecord;

// A named camera zoom level of the game's camera.
struct SCameraPreset
{
    float m_Distance = 0.0f;
    float m_Angle = 0.0f;
    float m_FogFactor = 0.0f;
};

// The layer is the render side's command interface: the game writes render
// commands into its inherited writer queue and its receivers get the replies.
// On its debug-drawing side it is the engine's debug render interface, and
// that drawing is recorded through the GUI recorder.
class CALImplementation : public CGameInterface, public CDebugRenderInterface
{
public:
    // Created empty; nothing starts before Init.
    CALImplementation();
    ~CALImplementation() override;
    // The range cylinder on the terrain around a selected object (height and
    // radius in world units, RGBA colour), for this frame: a terrain shape of
    // the environment part.
    void DrawTerrainCylinder(const float position[3], float height, float radius, const CZQString& texture,
                             const float colour[4]);

    // Starts the render side from the record; false with error filled when
    // it can not. configFolder is the per-user settings folder.
    virtual bool InitAL(const ALInitStruct& parameters, CZQStringW& error, const CZQStringW& configFolder);
    // InitAL with no settings folder; a failure's text goes to an error box
    // titled "Error".
    bool InitALOrShowError(const ALInitStruct& parameters);
    // The parts, each bound to the layer, in the order InitAL makes them;
    // false (and the parts made so far deleted) when one can not be made.
    // A layer that runs no render engine makes them this way too.
    bool CreateParts();
    bool HasParts() const { return m_GUI != nullptr; }

    // The layer's own copy of the start settings.
    ALInitStruct& GetStartSettings() { return m_StartSettings; }
    const ALInitStruct& GetStartSettings() const { return m_StartSettings; }
    bool IsInitialised() const { return m_Initialised; }

    // Makes the camera handle from the camera file anew (with the start
    // settings' inverse aspect) and the light list with the light file.
    void CreateCameraAndLighting();
    // Store the file; a camera handle or light list that exists reads it.
    void SetCameraFile(const char* path);
    void SetLightFile(const char* path);
    // Null before InitAL; callers without a layer get null too.
    CALCameraHandle* GetCameraHandle() const { return m_CameraHandle.get(); }
    static CALCameraHandle* GetCameraHandle(const CALImplementation* layer)
    {
        return layer ? layer->GetCameraHandle() : nullptr;
    }
    CALLighting* GetLighting() const { return m_Lighting.get(); }

    // The frame's start (main thread): on a screen frame (target -1) the
    // quality record when it changed and the time step since the last screen
    // frame (at most 1000 ms); the camera and, with updateLighting, the
    // lights; then the frame begin with the target and the render-skip mask.
    void BeginFrame(bool updateLighting, int32 target, bool keepMask, bool lightFlag);
    // The frame's end: the gamma when it changed, the scene update request,
    // the frame end, the loading poll and, when processFrame is set, the
    // frame step; true when the frame reached the device.
    bool Update(bool processFrame, uint32 partFlags, bool force);

    // Read by the game and GUI jobs while the main thread advances it.
    int32 GetGameTime() const { return m_GameTime.load(); }
    // The game time the render engine was handed last.
    int32 GetRenderTime() const { return m_RenderTime; }
    void SetGameTime(int32 ms) { m_GameTime.store(ms); }
    // Once a frame from the queue swap with the frame's game-time step.
    void AdvanceGameTime(int32 ms);
    bool IsTargetFrame() const { return m_TargetFrame; }

    // The quality record goes again with the next screen frame once changed.
    void SetRenderQuality(const RenderQualityStruct& quality) { m_RenderQuality = quality; }
    const RenderQualityStruct& GetRenderQuality() const { return m_RenderQuality; }
    RenderQualityStruct& GetRenderQuality() { return m_RenderQuality; }
    void SetQualityChanged() { m_QualityChanged = true; }
    bool IsQualityChanged() const { return m_QualityChanged; }
    void SetGamma(float gamma) { m_Gamma = gamma; }
    float GetGamma() const { return m_Gamma; }
    void SetSceneUpdateSuppressed(bool suppressed) { m_SceneUpdateSuppressed = suppressed; }

    // The camera presets file: reads (presets and the four unit-scaling
    // words of the quality record, which is then sent again) or writes it.
    // A file that fails to open changes nothing.
    bool SerializeCameraPresets(const char* path, bool write);
    // True and the record when the name is present; else the output stays.
    bool GetCameraPreset(const CZQString& name, SCameraPreset& out) const;
    const SCameraPreset& SetCameraPreset(const CZQString& name, const SCameraPreset& preset);
    const std::map<CZQString, SCameraPreset>& GetCameraPresets() const { return m_CameraPresets; }
    static constexpr const char* kCameraPresetsFile = "data/config/engine/camerapositions.xml";
    // The managers a screen frame skips.
    void SetRenderSkipBits(uint32 bits) { m_RenderSkipMask |= bits; }
    void ClearRenderSkipBits(uint32 bits) { m_RenderSkipMask &= ~bits; }
    bool TestRenderSkipBits(uint32 bits) const { return (m_RenderSkipMask & bits) != 0; }
    // The world view without a running level skips all but models, cloth,
    // instancing and ropes.
    static constexpr uint32 kNoLevelSkipMask = 0x7F8F;

    // Game shut-down (after the game engine is gone): the parts drop their
    // objects and command 1 releases every render object; the next Update
    // applies the parts' final release.
    void ReleaseAllObjects();
    void ApplyDeferredRelease();
    bool IsReleasePending() const;
    // Reply 17 asks for the world to be sent again; the game job takes the
    // request once per step.
    bool TakeRefreshRequest();
    // Command 20: the render target (-1 the back buffer) into the file.
    void SaveRenderTarget(const CZQStringW& fileName, int32 targetId, bool flag);
    // The main window's client size, used for projection.
    void SetViewportSize(int32 width, int32 height);
    void SetCameraAspect(float inverseAspect);
    // Glyph names by player index, under the glyph lock.
    void SetGlyphName(int32 index, const CZQString& name);
    void ClearGlyphNames();
    // Command 57 with the glyph name at the index (empty outside the list).
    void WriteGlyphCommand(int32 renderObjectId, int32 glyphIndex);
    // The texts of reply 21 since the last call; command 140 (0, value).
    void TakeReplyTexts(std::vector<CZQString>& texts, int32 value);
    // While set, every Update asks for the configuration-load count.
    void SetLoadingPoll(bool poll) { m_LoadingPoll = poll; }
    bool IsLoadingPoll() const { return m_LoadingPoll; }
    void ResetPendingResourceCount(int32 value) { m_PendingResources.store(value); }
    // Command 233; the value of the last reply 23 (or the reset value).
    int32 RequestPendingResourceCount();
    int32 GetConfigurationLoadCount() const { return m_ConfigurationLoadCount; }

    // Command 3: whether the render engine loads resources on its own thread.
    void SetResourceLoadingThread(int32 value);
    // The writer queue has no lock: only the thread that owns the frame
    // writes into it directly. InitAL's thread owns it; a loading thread
    // takes it for its load and the main thread takes it back.
    void TakeFrameThread() { m_FrameThread.store(std::this_thread::get_id()); }
    // While a loader waits in a swap, the main thread does the frame's work
    // and then hands the frame back to the loader.
    std::thread::id GetFrameThread() const { return m_FrameThread.load(); }
    void HandFrameThreadTo(std::thread::id thread) { m_FrameThread.store(thread); }
    // True also before any thread took the frame (a layer without engine).
    bool IsFrameThread() const
    {
        const std::thread::id owner = m_FrameThread.load();
        return owner == std::thread::id() || owner == std::this_thread::get_id();
    }
    // Debug builds stop on a direct write from another thread.
    void AssertFrameThread() const { assert(IsFrameThread()); }

    // The parts' step after a game tick: what the game queued goes to the
    // side each part applies in the frame.
    void SwapPartQueues();
    // Checks for a lost render device and restores it; whether it is usable.
    // A reset is told as reply 17. Without a render engine no device is lost.
    bool CheckAndRestoreDevice() { return GetEngine() == nullptr || IsDeviceReady(); }

    CALObjectLayer& GetObjectLayer() { return m_ObjectLayer; }
    // The parts; null before they are made.
    CALGUI* GetGUI() const { return m_GUI.get(); }
    CALRenderObjectWriter* GetRenderObjectWriter() const { return m_RenderObjectWriter.get(); }
    CALScenePreview* GetScenePreview() const { return m_ScenePreview.get(); }
    CALOverlays* GetOverlays() const { return m_Overlays.get(); }
    CALObjectPoolManager* GetObjectPoolManager() const { return m_ObjectPools.get(); }
    CALEnvironment* GetEnvironment() const { return m_Environment.get(); }
    CALInfluence* GetInfluence() const { return m_Influence.get(); }
    CALStreets* GetStreets() const { return m_Streets.get(); }
    CALSelectionMarkers* GetSelectionMarkers() const { return m_SelectionMarkers.get(); }
    CALRopes* GetRopes() const { return m_Ropes.get(); }
    CALScreenText& GetScreenText() { return m_ScreenText; }
    // The terrain part is made at a level start and deleted by the game
    // engine; CreateTerrain keeps one that exists.
    void CreateTerrain();
    void DestroyTerrain() { m_Terrain.reset(); }
    CALTerrain* GetTerrain() const { return m_Terrain.get(); }
    // The parts of a layer callers may not have.
    static CALOverlays* GetOverlays(const CALImplementation* layer) { return layer ? layer->GetOverlays() : nullptr; }
    static CALEnvironment* GetEnvironment(const CALImplementation* layer)
    {
        return layer ? layer->GetEnvironment() : nullptr;
    }
    static CALInfluence* GetInfluence(const CALImplementation* layer) { return layer ? layer->GetInfluence() : nullptr; }
    static CALTerrain* GetTerrain(const CALImplementation* layer) { return layer ? layer->GetTerrain() : nullptr; }
    static CALStreets* GetStreets(const CALImplementation* layer) { return layer ? layer->GetStreets() : nullptr; }
    static CALObjectPoolManager* GetObjectPoolManager(const CALImplementation* layer)
    {
        return layer ? layer->GetObjectPoolManager() : nullptr;
    }

    // A world point in render floats (y up) to the viewport's pixels through
    // the game camera, and its depth (0 at the near plane, 1 at the far one)
    // when asked; false without a camera or for a point behind the eye.
    bool WorldToScreen(const float world[3], float screen[2], float* depth = nullptr) const;

    // The picking ray from the camera's eye to farPoint against an object's
    // box (20.12 corners in render order, times scale) turned by rotation
    // (x, y, z, w) and moved to position (render floats). On a hit the
    // distance from the eye and the world point where the ray enters.
    bool IntersectRayWithBox(const float position[3], const float rotation[4], float scale,
                             const CFixedVector3& minimum, const CFixedVector3& maximum, const float farPoint[3],
                             float& distance, float hit[3]) const;
    // The same test for a ray that starts at origin instead of the eye.
    static bool IntersectRayWithBox(const float origin[3], const float farPoint[3], const float position[3],
                                    const float rotation[4], float scale, const CFixedVector3& minimum,
                                    const CFixedVector3& maximum, float& distance, float hit[3]);

    // The cells of the world rectangle (inclusive, in the ground plane of
    // height 0) the game camera sees: kept as rectangles and as a bit grid
    // until the next call.
    void UpdateVisibleCells(const RECT& world);
    void GetVisibleRects(std::vector<RECT>& out) const { out = m_VisibleRects; }
    // Whether the last pass marked the cell; false outside its rectangle.
    bool IsCellVisible(int32 x, int32 y) const;
    const SCameraFrustum& GetFrustum() const { return m_Frustum; }

    // The ray from the eye through the screen point cut with the horizontal
    // plane through world (render floats, y up), tried with the normal up
    // and then down; on a hit world becomes the hit point.
    bool ScreenToWorldOnPlane(const int32 screen[2], float world[3]) const;
    // The same for a game position in 20.12 (x, y, height): the height is
    // the render y and goes back into the third coordinate.
    bool ScreenToWorldFixed(const int32 screen[2], CFixedVector3& position) const;
    // The picking ray through the screen point: the eye and the unit
    // direction (render floats); false without a camera.
    bool ScreenToRay(const int32 screen[2], float origin[3], float direction[3]) const;
    // The layer never asks the grid clipper to clip by itself.
    bool GetGridClipFlag() const { return false; }

    // The render engine's replies.
    void OnConfigLoadCount(int32 count) { m_ConfigurationLoadCount = count; }
    // A GUI texture's size.
    void OnTextureSize(int32 texture, int32 width, int32 height);
    void OnRefreshRequested();
    // A video's frame, and its size and value.
    void OnVideoFrame(int32 video);
    void OnVideoInfo(int32 video, const uint8* info);
    // A text of the render side for the debug output.
    void OnReplyText(const uint8* text);
    void OnPendingResourceCount(int32 pending) { m_PendingResources.store(pending); }
    int32 GetPendingResourceCount() const { return m_PendingResources.load(); }

    // The terrain's answers: a rectangle request's data, a record of three
    // words, and a value; they go to the terrain part's result fields.
    void OnTerrainData(int32 request, const uint8* data);
    void OnTerrainRecord(int32 request, const uint8* record);
    virtual void SetTerrainValue(int32 request, int32 value);

    // The request value, then the count.
    void OnReply1(int32, int32 count) override { OnConfigLoadCount(count); }
    void OnReply11(int32 request, const uint8* data) override { OnTerrainData(request, data); }
    void OnReply15(int32 request, const uint8* record) override { OnTerrainRecord(request, record); }
    void OnReply16(int32, int32 texture, int32 width, int32 height) override { OnTextureSize(texture, width, height); }
    void OnReply17() override { OnRefreshRequested(); }
    void OnReply18(int32 video) override { OnVideoFrame(video); }
    void OnReply19(int32 video, const uint8* info) override { OnVideoInfo(video, info); }
    void OnReply21(int32, const uint8* text) override { OnReplyText(text); }
    void OnReply23(int32 pending) override { OnPendingResourceCount(pending); }

    // The debug drawing, recorded like the GUI's; a text keeps the colour it
    // was created with.
    int32 CreateDebugText(const CZQStringW& text, const RECT& position, DWORD colour) override;
    void RemoveAllDebugTexts() override;
    void DrawDebugQuad(const RECT& area, DWORD colour) override;
    void DrawDebugText(int32 textId, const CZQStringW& text, const RECT& position) override;
    void DrawDebugLines(const POINT* starts, const POINT* ends, int32 count, const DWORD* colours) override;

private:
    void DeleteParts();
    // 0 outside, 1 partly and 2 wholly inside the copied frustum.
    int32 ClassifyRect(const RECT& rect) const;
    void CollectVisibleRects(const RECT& rect);

    std::unique_ptr<CALCameraHandle> m_CameraHandle;
    std::unique_ptr<CALLighting> m_Lighting;
    std::unique_ptr<CALGUI> m_GUI;
    std::unique_ptr<CALRenderObjectWriter> m_RenderObjectWriter;
    std::unique_ptr<CALScenePreview> m_ScenePreview;
    std::unique_ptr<CALOverlays> m_Overlays;
    std::unique_ptr<CALObjectPoolManager> m_ObjectPools;
    std::unique_ptr<CALEnvironment> m_Environment;
    std::unique_ptr<CALInfluence> m_Influence;
    std::unique_ptr<CALStreets> m_Streets;
    std::unique_ptr<CALSelectionMarkers> m_SelectionMarkers;
    std::unique_ptr<CALRopes> m_Ropes;
    CALScreenText m_ScreenText;
    std::atomic<std::thread::id> m_FrameThread {};
    std::atomic<int32> m_GameTime {0};
    int32 m_LastSentGameTime = 0;
    int32 m_RenderTime = 0;
    std::unique_ptr<CALTerrain> m_Terrain;
    uint32 m_RenderSkipMask = 0;
    bool m_TargetFrame = false;
    ALInitStruct m_StartSettings;
    bool m_Initialised = false;
    RenderQualityStruct m_RenderQuality;
    bool m_QualityChanged = false;
    bool m_SceneUpdateSuppressed = false;
    float m_Gamma = 1.0f;
    std::string m_CameraFile = "data/config/engine/camera.xml";
    std::string m_LightFile = "data/config/engine/light.xml";
    std::map<CZQString, SCameraPreset> m_CameraPresets;
    // Guards the refresh request and the deferred release.
    mutable CCriticalSection m_LayerLock {"ALLayer"};
    bool m_RefreshRequested = false;
    bool m_ReleasePending = false;
    CCriticalSection m_GlyphLock {"ALGlyphs"};
    std::vector<CZQString> m_GlyphNames;
    std::vector<CZQString> m_ReplyTexts;
    int32 m_ConfigurationLoadCount = 0;
    bool m_LoadingPoll = false;
    std::atomic<int32> m_PendingResources {-1};
    CALObjectLayer m_ObjectLayer;
    SCameraFrustum m_Frustum {};
    std::vector<RECT> m_VisibleRects;
    RECT m_VisibleCellsRect {0, 0, -1, -1};
    std::vector<bool> m_VisibleCells;
    std::map<int32, DWORD> m_DebugTextColours;
};
