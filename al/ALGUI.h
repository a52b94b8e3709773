#pragma once
// The GUI command recorder of the layer: the GUI thread records its draw
// commands between two swaps, the main thread plays them. Each recording is a
// one-byte code and its payload, appended to the buffer of the current
// channel (-1 the screen, else a render-target texture). Texts inside
// payloads are a 4-byte length and then the characters (UTF-16 units for
// wide texts). What the render engine reports about textures and videos is
// kept under the lock "ALGUINotificationLock", where the GUI thread reads it.
//
// The main thread translates the read side into the render engine's GUI
// commands; a payload cut short ends that channel's translation.
//
// TODO: least form (searched CreateLayerTargets, UpdateLayerColours and "global alpha": only the
// operations are given, no caller and no setting): nothing makes the influence-layer targets yet
// (the minimap sends the layer look), and the global alpha of the layer looks is taken as an
// argument.

#include "engine/services/CriticalSection.h"
#include "engine/services/UniqueIDManager.h"
#include "engine/base/ZQString.h"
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

    // The look of the influence layers that command 76 sends.
    struct SLayerLook
    {
        int32 m_Rect[4] = {};
        BYTE m_Flag = 0;
        int32 m_Value = 0;
        BYTE m_Byte1 = 0;
        BYTE m_Byte2 = 0;
        BYTE m_Block[16] = {};
    };

    // Items drawn into the layer target of index m_Target.
    struct SLayerShape
    {
        int32 m_Target = 0;
        int32 m_Shape = 0;
        BYTE m_Centre[8] = {};
        int32 m_Value = 0;
    };
    static_assert(sizeof(SLayerShape) == 20, "a layer shape is 20 bytes");
    struct SLayerShapeValue
    {
        int32 m_Target = 0;
        int32 m_Value = 0;
        int32 m_Shape = 0;
    };
    static_assert(sizeof(SLayerShapeValue) == 12, "a layer shape value is 12 bytes");
    struct SLayerClear
    {
        int32 m_Target = 0;
        int32 m_Value = 0;
    };
    static_assert(sizeof(SLayerClear) == 8, "a layer clear is 8 bytes");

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

    // Code 6: a text element of at most 32 characters and its parameters.
    int32 CreateText(const std::u16string& text, const int32 (&parameters)[9], BYTE flag0, BYTE flag1, int32 value);
    // Code 8; the id goes back.
    void RemoveText(int32 id);
    // Corners in the order top-left, top-right, bottom-left, bottom-right;
    // mode 1 and 3 blend their own way, a texture id of 0 draws untextured,
    // an alpha below 256 replaces every corner's alpha.
    void DrawQuad(const float (&positions)[4][2], const uint32 (&colours)[4], int32 texture, int32 mode,
                  int32 alpha);
    void DrawTexturedQuad(const float (&positions)[4][2], const float (&uvs)[4][2], const uint32 (&colours)[4],
                          int32 texture, int32 secondTexture, int32 mode);
    // Code 7: the text drawn with the element's font at the rectangle's
    // top-left, scaled about the pivot, inside the clip rectangle.
    void DrawText(int32 textId, const std::u16string& text, const int32 (&rect)[4], const int32 (&clip)[4],
                  uint32 colour, const float (&pivot)[2], const float (&scale)[2]);
    // Code 4: one line; a clip of four -1 is unclipped.
    void DrawLine(const int32 (&from)[2], const int32 (&to)[2], uint32 colour, const int32 (&clip)[4], float width);

    // Code 12 / 13: a render texture by name, and its release.
    int32 CreateRenderTexture(const char* name);
    void DestroyRenderTexture(int32 id);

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

    // --- Influence layers --------------------------------------------------------
    // The written side's look and code 19; the look goes with the next flush
    // when send is set.
    void SetLayerLook(bool send, const SLayerLook& look);
    // count targets and layer objects of the colours (ARGB), each object
    // linked to every target.
    void CreateLayerTargets(int32 count, const uint32* colours, int32 globalAlpha);
    void UpdateLayerColours(int32 count, const uint32* colours, int32 globalAlpha);
    // The game's shut-down drops the render targets of the influence layers.
    void ReleaseLayerTargets();
    const std::vector<int32>& GetLayerTargets() const { return m_LayerTargets; }
    const std::vector<int32>& GetLayerObjects() const { return m_LayerObjects; }
    void AddLayerShape(const SLayerShape& item) { m_LayerShapes[m_ListWriteIndex].push_back(item); }
    void AddLayerShapeValue(const SLayerShapeValue& item) { m_LayerShapeValues[m_ListWriteIndex].push_back(item); }
    void AddLayerClear(const SLayerClear& item) { m_LayerClears[m_ListWriteIndex].push_back(item); }
    // A texture of the influence layers and its 24-byte item.
    void AddInfluenceTexture(int32 texture, const BYTE (&item)[24]);
    void SwapLists() { std::swap(m_ListWriteIndex, m_ListReadIndex); }
    void FlushInfluenceTextures();

    // One line per buffer and channel, for the debug output.
    void DescribeQueues(std::vector<CZQString>& lines) const;

    // --- Main thread ---------------------------------------------------------
    // Both jobs stand still: the written side becomes the read side. What the
    // side now written to still holds is of a frame never drawn: its screen
    // drawing is dropped, its resource commands and its render-texture
    // drawing not superseded by the read side are carried ahead of it.
    void SwapBuffers();
    // The carried work of frames never drawn, in their order (empty once played).
    size_t GetCarriedSegmentCount() const { return m_Carried.size(); }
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

private:
    using ChannelMap = std::map<int32, std::vector<BYTE>>;
    ChannelMap& CurrentBuffer();
    // Writes the render commands of one recorded channel; false when a
    // payload was cut short.
    bool Translate(const std::vector<BYTE>& bytes);
    // Appends the commands of a channel that make, change or release
    // something (not the drawing) to the carried work.
    void CarryResources(const std::vector<BYTE>& bytes);
    void PlayCarried();
    std::vector<BYTE>& CurrentChannel() { return CurrentBuffer()[m_Channel]; }
    void WriteLook(BYTE code, int32 id, uint32 colour, int32 globalAlpha);

    struct SInfluenceList
    {
        bool m_Dirty = false;
        std::vector<int32> m_Textures;
        std::vector<BYTE> m_Items;
    };

    CALImplementation* m_Layer;
    int32 m_ListWriteIndex = 0;
    int32 m_ListReadIndex = 1;
    int32 m_WriteIndex = 0;
    int32 m_ReadIndex = 1;
    mutable CCriticalSection m_NotificationLock{"ALGUINotificationLock"};
    std::map<int32, std::pair<int32, int32>> m_TextureSizes;
    std::map<int32, SVideoState> m_VideoStates;
    // 0 and 1 the double buffer, 2 the immediate buffer.
    ChannelMap m_Buffers[3];
    struct SLayerRecord
    {
        SLayerLook m_Look;
        bool m_Send = false;
    };
    SLayerRecord m_LayerRecords[2];
    SInfluenceList m_InfluenceLists[2];
    std::vector<int32> m_LayerTargets;
    std::vector<int32> m_LayerObjects;
    int32 m_LayersValid = 1;
    std::vector<SLayerShape> m_LayerShapes[2];
    std::vector<SLayerShapeValue> m_LayerShapeValues[2];
    std::vector<SLayerClear> m_LayerClears[2];
    // A segment with a channel of -2 holds only resource commands; else the
    // whole drawing of a render-texture channel.
    struct SCarriedSegment
    {
        int32 m_Channel = -2;
        std::vector<BYTE> m_Bytes;
    };
    std::vector<SCarriedSegment> m_Carried;
    std::thread::id m_ImmediateThread{};
    int32 m_Channel = kScreenChannel;
};
