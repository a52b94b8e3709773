#pragma once
// A video played into a texture, drawn by the GUI manager.
//
// TODO: least form (video into textures): the open state, the pause switch
// and the size and frame figures the commands read; decoding and the
// texture upload come with the video issue.

#include "platform/PlatformTypes.h"

class CVideoTexture
{
public:
    virtual ~CVideoTexture() = default;
    // Ends the playback and frees the decoder.
    virtual void Close() { m_Open = false; }
    virtual void Pause(bool pause) { m_Paused = pause; }
    bool IsOpen() const { return m_Open; }
    bool IsPaused() const { return m_Paused; }
    // Frame count x frame-rate divisor x 1000 / frame rate; 0 without a rate.
    int32 GetDurationMs() const;

    bool m_Open = false;
    bool m_Paused = false;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_FrameCount = 0;
    int32 m_FrameRateDivisor = 0;
    int32 m_FrameRate = 0;
};
