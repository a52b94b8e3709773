#pragma once
// The render engine: the device, its managers and renderers, and the words
// the command interpreter sets (start-up parameters, render switches).
//
// TODO: least form: the start-up words, the render switches, the streaming
// pause, the device pointer and state, CheckDevice and SetWindow only; the
// managers, renderers, frames and their device-lost handling come with the
// render engine issue.

#include "platform/PlatformTypes.h"
#include "render/device/Direct3D.h"

class CRenderEngine
{
public:
    static constexpr int32 kRenderSwitchWords = 7;

    // Whether any bit of mask is set in the word (0-6).
    bool IsRenderSwitchSet(int32 word, uint32 mask) const;
    void SetRenderSwitch(int32 word, uint32 bits);
    void ClearRenderSwitch(int32 word, uint32 bits);
    // Clears all the bits when any is set, else sets them all.
    void ToggleRenderSwitch(uint32 bits, int32 word);

    // Asks the device for its state; true when frames may render.
    bool CheckDevice();
    // Moves the device to the window when it renders elsewhere.
    void SetWindow(Platform::HWND window);

    int32 m_StartupParameters[139] = {};
    uint32 m_RenderSwitches[kRenderSwitchWords] = {};
    // Not 0 while a game initialises: nothing visible is submitted.
    int32 m_StreamingPaused = 0;
    CDirect3D* m_pDevice = nullptr;
    // 1 usable; 0 not usable.
    int32 m_DeviceState = 0;

private:
    Platform::HWND m_Window = 0;
    bool m_WindowKnown = false;
};
