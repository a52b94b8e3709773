#pragma once
// The game-to-render abstraction layer: the one object through which the game
// and the GUI reach the render engine. The program start fills a start record
// from the settings and hands it over; the layer keeps a copy of its own, so
// later display changes start from what is in use.
//
// Init starts the render engine on the record's window and the layer's
// deletion shuts it down.
// TODO: least form of the start: only the engine's start-up block, the
// device record and the engine's start are built; the quality record, the
// gamma, the camera and lights and the world parts come with the
// abstraction-layer issue, which replaces these steps in place.

#include "al/ALObjectLayer.h"
#include "al/ALObjectPoolManager.h"
#include "al/ALStreetInterface.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderSettingsRecord.h"

#include <functional>
#include <utility>

namespace Platform
{
class CPlatformWindow;
}

// The start record of the render side, field by field in the order the
// render engine reads it.
struct CALStartParameters
{
    CALStartParameters();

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
    int32 m_Value100;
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
    BYTE m_RenderOptions[88];
};

// The layer is the render side's command interface: the game writes render
// commands into its inherited writer queue and its receivers get the replies.
class CALImplementation : public CGameInterface
{
public:
    // Created empty; nothing starts before Init.
    CALImplementation();
    ~CALImplementation() override;
    // The range cylinder on the terrain around a selected object (height and
    // radius in world units, RGBA colour), for the render time.
    // TODO: least form: the terrain cylinder is the render layer's decal
    // pass, and the GUI hides it in the placement modes 8 and 11; nothing is
    // drawn yet.
    void DrawTerrainCylinder(const float /*position*/[3], float /*height*/, float /*radius*/,
                             const CZQString& /*texture*/, const float /*colour*/[4])
    {
    }

    // Starts the render side from the record; false with error filled when
    // it can not. configFolder is the per-user settings folder.
    virtual bool Init(const CALStartParameters& parameters, CZQStringW& error, const CZQStringW& configFolder);

    // The layer's own copy of the start record.
    CALStartParameters& GetStartParameters() { return m_StartParameters; }
    bool IsInitialised() const { return m_Initialised; }

    // The frame's start: on a screen frame (target -1) the time step since
    // the last screen frame (at most 1000 ms), then the frame begin with the
    // target and the render-skip mask.
    // TODO: least form: the quality record, the camera and lights, the
    // off-screen masks and the light flag come with the abstraction-layer issue.
    void BeginFrame(bool updateLighting, int32 target, bool keepMask, bool lightFlag);
    // The frame's end: writes the frame-end commands and, when processFrame
    // is set, runs the frame step; true when the frame reached the device.
    bool Update(bool processFrame, uint32 partFlags, bool force);

    int32 GetGameTime() const { return m_GameTime; }
    // The game time the render engine was handed last.
    int32 GetRenderTime() const { return m_RenderTime; }
    void SetGameTime(int32 ms) { m_GameTime = ms; }
    // The managers a screen frame skips.
    void SetRenderSkipBits(uint32 bits) { m_RenderSkipMask |= bits; }
    void ClearRenderSkipBits(uint32 bits) { m_RenderSkipMask &= ~bits; }
    bool TestRenderSkipBits(uint32 bits) const { return (m_RenderSkipMask & bits) != 0; }
    // The world view without a running level skips all but models, cloth,
    // instancing and ropes.
    static constexpr uint32 kNoLevelSkipMask = 0x7F8F;

    // The loading thread's hand-over.
    // TODO: least form (render issues): the layer keeps no command queues and
    // no render engine loads resources, so the hand-over moves nothing and
    // no resource is pending (0); the loading mode and the threaded-loading
    // argument of render command 3 are recorded.
    void HandOverQueuedCommands() {}
    void SetLoadingMode(bool loading) { m_LoadingMode = loading; }
    bool IsLoadingMode() const { return m_LoadingMode; }
    void SetThreadedResourceLoading(int32 value) { m_ThreadedResourceLoading = value; }
    int32 GetThreadedResourceLoading() const { return m_ThreadedResourceLoading; }
    int32 QueryPendingResourceCount() const { return 0; }
    // Checks for a lost render device and restores it; whether it is usable.
    // TODO: least form (render issues): without a render device none is lost.
    bool CheckAndRestoreDevice() { return true; }

    CALObjectLayer& GetObjectLayer() { return m_ObjectLayer; }
    CALObjectPoolManager& GetObjectPoolManager() { return m_ObjectPoolManager; }
    CALPreloadConfigRecorder& GetPreloadConfigRecorder() { return m_ObjectPoolManager.GetPreloadConfigRecorder(); }
    CALStreetInterface& GetStreetInterface() { return m_StreetInterface; }

    // A world point in render units to the screen; false when it does not project.
    // TODO: least form: the camera's projection comes with the render layer;
    // until then the projection is set from outside (tests), and without
    // one nothing projects.
    using ScreenProjection = std::function<bool(const float world[3], float screen[2])>;
    void SetWorldToScreen(ScreenProjection projection) { m_WorldToScreen = std::move(projection); }
    bool WorldToScreen(const float world[3], float screen[2]) const
    {
        return m_WorldToScreen && m_WorldToScreen(world, screen);
    }

    // TODO: the layer's receivers of these replies and its own reply slot
    // behind them come with the abstraction-layer issue.
    void OnReply1(int32, int32) override {}
    void OnReply11(int32, const uint8*) override {}
    void OnReply15(int32, const uint8*) override {}
    void OnReply16(int32, int32, int32, int32) override {}
    void OnReply17() override {}
    void OnReply18(int32) override {}
    void OnReply19(int32, const uint8*) override {}
    void OnReply21(int32, const uint8*) override {}
    void OnReply23(int32) override {}

private:
    int32 m_GameTime = 0;
    int32 m_LastSentGameTime = 0;
    int32 m_RenderTime = 0;
    uint32 m_RenderSkipMask = 0;
    bool m_TargetFrame = false;
    bool m_LoadingMode = false;
    int32 m_ThreadedResourceLoading = 0;
    CALStartParameters m_StartParameters;
    bool m_Initialised = false;
    // The quality settings handed to the render side at its start.
    RenderSettingsRecord m_RenderSettings;
    CALObjectLayer m_ObjectLayer;
    CALObjectPoolManager m_ObjectPoolManager;
    ScreenProjection m_WorldToScreen;
    CALStreetInterface m_StreetInterface;
};
