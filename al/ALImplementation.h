#pragma once
// The game-to-render abstraction layer: the one object through which the game
// and the GUI reach the render engine. The program start fills a start record
// from the settings and hands it over; the layer keeps a copy of its own, so
// later display changes start from what is in use.
//
// TODO: least form for the program start and shut-down: creating the layer,
// Init keeping the start record, and deletion. The render side (device,
// window binding, shaders, render queues, frames, the world parts, the camera
// and the GUI part) comes with the abstraction-layer issue.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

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

class CALImplementation
{
public:
    // Created empty; nothing starts before Init.
    CALImplementation();
    virtual ~CALImplementation();
    CALImplementation(const CALImplementation&) = delete;
    CALImplementation& operator=(const CALImplementation&) = delete;

    // Starts the render side from the record; false with error filled when
    // it can not. configFolder is the per-user settings folder.
    virtual bool Init(const CALStartParameters& parameters, CZQStringW& error, const CZQStringW& configFolder);

    // The layer's own copy of the start record.
    CALStartParameters& GetStartParameters() { return m_StartParameters; }
    bool IsInitialised() const { return m_Initialised; }

private:
    CALStartParameters m_StartParameters;
    bool m_Initialised = false;
};
