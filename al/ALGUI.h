#pragma once
// The GUI command recorder of the layer: the GUI thread records its draw
// commands between two swaps, the main thread plays them. Each recording is a
// one-byte code and its payload, appended to the buffer of the current
// channel (-1 the screen, else a render-target texture). Texts inside
// payloads are a 4-byte length and then the characters (UTF-16 units for
// wide texts). What the render engine reports about textures and videos is
// kept under the lock "ALGUINotificationLock", where the GUI thread reads it.
//
// TODO: least form (issue "What the GUI and the player's marks draw through
// the layer"): the recording side, the swap and the notifications are here,
// but the main thread's translation of the read side into the render
// engine's GUI commands is not: FlushScreen and RenderChannels drop what was
// recorded, so nothing reaches the back buffer yet. The influence-layer
// records and targets, and the text, line and video-frame recorders, come
// with that issue too.

#include "engine/services/CriticalSection.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

class CALImplementation;

class CALGUI
{
public:
    static constexpr int32 kScreenChannel = -1;

    // What the layer knows of a video.
    struct SVideoState
    {
        int32 m_X = 0;
        int32 m_Y = 0;
        int32 m_Value = 0;
        // -1 after the last frame of a video that does not loop.
        int32 m_FrameCounter = 0;
        bool m_Ready = false;
        bool m_Looping = false;
        int32 m_RequestedValue = 0;
    };

    explicit CALGUI(CALImplementation* layer) : m_Layer(layer) {}
    CALGUI(const CALGUI&) = delete;
    CALGUI& operator=(const CALGUI&) = delete;
    virtual ~CALGUI() = default;
    CALImplementation* GetLayer() const { return m_Layer; }

    // --- Recording (the GUI thread, or the immediate thread) ------------------
    void WriteCommand(BYTE code, uint32 size, const void* data);
    void WriteData(uint32 size, const void* data);
    // A 4-byte length, then the characters.
    void WriteText(const std::string& text);
    void WriteText(const std::u16string& text);
    virtual void SetClipRect(const float rect[4]);
    virtual void ResetClipRect();

    // Texture ids are the layer's; code 14 / 15 with the id and the name.
    int32 CreateTextureFromFile(const char* name);
    int32 CreateTextureFromWideFile(const char16_t* name);
    // Code 16; the id goes back and its size is forgotten.
    void ReleaseTexture(int32 id);
    // Code 17 with the looping byte, the value and the name; the state waits
    // for the engine's reply.
    int32 CreateVideo(const char* fileName, bool looping, int32 value);
    // Code 18 when the id is known.
    void DestroyVideo(int32 id);
    void SetVideoFlag(int32 id, BYTE flag);

    // (0, 0) when the engine has not reported the texture.
    void GetTextureSize(int32 id, int32& width, int32& height) const;
    // The state when known and ready, else the default (zero) state.
    SVideoState GetVideoState(int32 id) const;
    bool IsVideoKnown(int32 id) const;
    int32 GetVideoValue(int32 id) const;

    // A new id of the layer's id manager, and its return.
    int32 NewID();
    void ReleaseID(int32 id);

    // The loading screen's thread records into the immediate buffer.
    void SetImmediateThread(std::thread::id thread) { m_ImmediateThread = thread; }
    // Where the following recordings go.
    void SetChannel(int32 channel) { m_Channel = channel; }
    int32 GetChannel() const { return m_Channel; }

    // --- Main thread ---------------------------------------------------------
    // Both jobs stand still: the written side becomes the read side.
    void SwapBuffers();
    // The recorded bytes of a channel of the read side (empty when none).
    const std::vector<BYTE>& GetReadChannel(int32 channel) const;
    // The bytes of a channel of the written side, or of the immediate buffer.
    const std::vector<BYTE>& GetWriteChannel(int32 channel) const;
    const std::vector<BYTE>& GetImmediateChannel(int32 channel) const;
    void RenderChannels();
    void FlushScreen();
    // The loading screen's own drawing joins the screen's read side.
    void MoveImmediateToScreen();

    // --- Notifications (the layer's replies) -----------------------------------
    void OnTextureSize(int32 id, int32 width, int32 height);
    void OnVideoFrame(int32 id);
    void OnVideoInfo(int32 id, int32 x, int32 y, int32 value);

    // The game's shut-down drops the render targets of the influence layers.
    void ReleaseLayerTargets() {}

private:
    using ChannelMap = std::map<int32, std::vector<BYTE>>;
    ChannelMap& CurrentBuffer();

    CALImplementation* m_Layer;
    int32 m_WriteIndex = 0;
    int32 m_ReadIndex = 1;
    mutable CCriticalSection m_NotificationLock{"ALGUINotificationLock"};
    std::map<int32, std::pair<int32, int32>> m_TextureSizes;
    std::map<int32, SVideoState> m_VideoStates;
    // 0 and 1 the double buffer, 2 the immediate buffer.
    ChannelMap m_Buffers[3];
    std::thread::id m_ImmediateThread{};
    int32 m_Channel = kScreenChannel;
};
