#include "render/core/RenderEngine.h"

namespace
{
bool IsSwitchWord(int32 word)
{
    return word >= 0 && word < CRenderEngine::kRenderSwitchWords;
}
} // namespace

bool CRenderEngine::IsRenderSwitchSet(int32 word, uint32 mask) const
{
    return IsSwitchWord(word) && (m_RenderSwitches[word] & mask) != 0;
}

void CRenderEngine::SetRenderSwitch(int32 word, uint32 bits)
{
    if (IsSwitchWord(word))
        m_RenderSwitches[word] |= bits;
}

void CRenderEngine::ClearRenderSwitch(int32 word, uint32 bits)
{
    if (IsSwitchWord(word))
        m_RenderSwitches[word] &= ~bits;
}

void CRenderEngine::ToggleRenderSwitch(uint32 bits, int32 word)
{
    if (!IsSwitchWord(word))
        return;
    if (m_RenderSwitches[word] & bits)
        m_RenderSwitches[word] &= ~bits;
    else
        m_RenderSwitches[word] |= bits;
}

bool CRenderEngine::CheckDevice()
{
    if (!m_pDevice) {
        m_DeviceState = 0;
        return false;
    }
    // TODO: a resettable device (state 3) is reset here with the managers and
    // renderers told before and after; that comes with the render engine.
    m_DeviceState = m_pDevice->CheckDevice() == 1 ? 1 : 0;
    return m_DeviceState == 1;
}

void CRenderEngine::SetWindow(Platform::HWND window)
{
    if (!m_pDevice || (m_WindowKnown && window == m_Window))
        return;
    m_Window = window;
    m_WindowKnown = true;
    m_pDevice->SetWindow(window);
}
