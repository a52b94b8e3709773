#pragma once
// A video played into a pair of textures for the GUI: each new frame is
// copied into the texture that is not shown and then becomes the shown one.

#include "platform/PlatformTypes.h"
#include "platform/video/Video.h"

class CGUIManager;
class CRenderEngine;
class CTexture;

class CVideoTexture
{
public:
    // The states of Advance.
    static constexpr int32 kStateNothing = 0;
    static constexpr int32 kStateNewFrame = 1;
    static constexpr int32 kStateWaiting = 2;
    static constexpr int32 kStateAfterEnd = 3;
    static constexpr int32 kStateEnded = 4;
    // The handle is an open file at the video's data.
    static constexpr uint32 kOpenFlags = 0x804000;

    // Device format index, surface type of the copy, flag word.
    struct SFrameFormat
    {
        int32 DeviceFormat = 0;
        uint32 SurfaceType = 0;
        uint32 Flags = 0;
    };

    virtual ~CVideoTexture() { Close(); }
    // 1 once the named file (an archive member or a loose file) is open as a
    // video and both textures exist; on 0 the caller closes the object.
    virtual bool Open(const char* file, CRenderEngine* engine);
    // Closes video and file, releases the textures; back to the new state.
    virtual void Close();
    virtual void Pause(bool pause);
    // 1 a new frame, 2 the same frame again, 4 once at the end, then 3; 0
    // nothing to draw.
    virtual int32 Advance();
    // The current texture as one quad; rectangle x0, y0, x1, y1.
    virtual void Draw(CGUIManager* gui, const float rectangle[4], const float uv0[2], const float uv1[2],
                      uint32 colour);
    // The whole texture at (x, y) in the video's own size.
    void Draw(CGUIManager* gui, float x, float y, uint32 colour);
    // Copies the decoded frame into the other texture and shows it.
    void CopyFrame();
    // The last frame again, once the video has advanced (a reset empties
    // the textures).
    virtual void RefreshFrame();
    // Volume of a sound track, 0 to 65535.
    virtual void SetTrackVolume(int32 track, int32 volume);
    // Volume from a factor 0 to 1.
    void SetVolume(float factor) { SetTrackVolume(0, static_cast<int32>(factor * 65535.0f)); }
    // Width, height and length in milliseconds; zeros while closed.
    void GetInfo(int32& width, int32& height, int32& lengthMs) const;
    bool IsOpen() const { return m_Open; }
    bool IsPaused() const { return m_Paused; }
    bool HasEndBeenReported() const { return m_EndReported; }
    // Frame count x frame-rate divisor x 1000 / frame rate; 0 without a rate.
    int32 GetDurationMs() const;
    CTexture* GetCurrentTexture() const { return m_Textures[m_CurrentTexture]; }
    const SFrameFormat& GetFrameFormat() const { return m_FrameFormat; }
    // The first entry of the format table without flags, in the byte order
    // of the device's texture memory (B, G, R, X on Direct3D 9; R, G, B, X
    // on Direct3D 10).
    static SFrameFormat ChooseFrameFormat(int32 deviceType);

    CRenderEngine* m_pEngine = nullptr;
    HBINK m_pVideo = nullptr;
    bool m_Open = false;
    bool m_Paused = false;
    bool m_StopAtEnd = false;
    uint8 m_Loop = 0;
    int32 m_CurrentTexture = 0;
    // Frames advanced since the open.
    int32 m_FrameCounter = 0;
    CTexture* m_Textures[2] = {nullptr, nullptr};
    SFrameFormat m_FrameFormat;
    int m_File = -1;
    bool m_EndReported = false;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_FrameCount = 0;
    int32 m_FrameRateDivisor = 0;
    int32 m_FrameRate = 0;
};
