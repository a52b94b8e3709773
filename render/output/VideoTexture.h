#pragma once
// A video played into a texture, drawn by the GUI manager.
//
// TODO: least form (video into textures): the open state, the pause switch,
// the play settings and the size and frame figures the commands read;
// opening a file answers false, since nothing decodes yet. Decoding, the
// texture upload, Advance and Draw come with the video issue.

#include "platform/PlatformTypes.h"

class CGUIManager;

class CVideoTexture
{
public:
    // The state after Advance: 0 nothing to draw, 4 the end was reached.
    static constexpr int32 kStateEnded = 4;

    virtual ~CVideoTexture() = default;
    // False: no decoder exists yet.
    virtual bool Open(const char* file)
    {
        (void)file;
        return false;
    }
    // Ends the playback and frees the decoder.
    virtual void Close() { m_Open = false; }
    virtual void Pause(bool pause) { m_Paused = pause; }
    // The state of the next frame; nothing to draw here.
    virtual int32 Advance() { return 0; }
    // The current frame through the GUI's batches; nothing yet.
    virtual void Draw(CGUIManager* gui, const float rectangle[4], const float uv0[2], const float uv1[2],
                      uint32 colour)
    {
        (void)gui;
        (void)rectangle;
        (void)uv0;
        (void)uv1;
        (void)colour;
    }
    // Copies the current frame into the texture again (after a reset).
    virtual void RefreshFrame() {}
    // Volume of a sound track, 0 to 65535.
    virtual void SetTrackVolume(int32 track, int32 volume)
    {
        (void)track;
        (void)volume;
    }
    bool IsOpen() const { return m_Open; }
    bool IsPaused() const { return m_Paused; }
    // Frame count x frame-rate divisor x 1000 / frame rate; 0 without a rate.
    int32 GetDurationMs() const;

    bool m_Open = false;
    bool m_Paused = false;
    bool m_StopAtEnd = false;
    uint8 m_Loop = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_FrameCount = 0;
    int32 m_FrameRateDivisor = 0;
    int32 m_FrameRate = 0;
    // Frames copied so far; 0 before the first.
    int32 m_FrameCounter = 0;
};
