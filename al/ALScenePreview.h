#pragma once
// The scene preview of the layer: one render object at a time rendered into
// a render-target texture from a camera of its preview file, lit by the
// preview lights, for GUI windows to draw. The GUI side creates slots, asks
// for their textures, queues renders and draws; the main thread creates the
// textures and renders the queued previews in the next frame. Textures live
// 300 GUI frames past their last use.

#include "al/UnitPreviewSettings.h"
#include "engine/base/ZQString.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CALImplementation;

class CALScenePreview
{
public:
    static constexpr int32 kTextureLifetime = 300;
    static constexpr const char* kDefaultPreviewFile = "data\\config\\game\\default.preview";
    static constexpr const char* kPreviewLightFile = "data/config/engine/light.xml";

    struct PreviewSlot
    {
        int32 m_TextureID = -1;
        int32 m_Width = 0;
        int32 m_Height = 0;
        int32 m_Format = 0;
    };
    struct PreviewRenderRequest
    {
        int32 m_TextureID = -1;
        CZQString m_Configuration;
        int32 m_Animation = 0;
        int32 m_CameraID = 0;
    };

    explicit CALScenePreview(CALImplementation* layer);
    ~CALScenePreview();
    CALScenePreview(const CALScenePreview&) = delete;
    CALScenePreview& operator=(const CALScenePreview&) = delete;
    CALImplementation* GetLayer() const { return m_Layer; }

    // The main control's GUI start: new settings with the default file.
    void ResetPreviewSettings();
    CUnitPreviewSettings& GetPreviewSettings() { return *m_Settings; }

    // The GUI side.
    int32 CreateSlot(int32 width, int32 height, int32 format);
    void ReleaseSlot(int32 slot);
    // The slot's texture, made when it has none; -1 for no slot.
    int32 GetSlotTexture(int32 slot);
    void QueueRender(int32 slot, const char* configuration, int32 animation, int32 cameraID);
    // rect: left, top, right, bottom; uv: (u, v) of the top-left,
    // bottom-left, top-right and bottom-right corners; colour ARGB.
    void DrawSlot(const float (&rect)[4], int32 slot, int32 maskTexture, uint32 colour, const float (&uv)[8],
                  bool highQuality);
    // Once per GUI frame in which the GUI was drawn.
    void UpdateTextureLifetimes();

    // The main thread: the queue swap (the GUI job idle), then in the frame.
    void SwapBuffers();
    void FlushTextureCreations();
    void RenderQueuedPreviews();

    const std::map<int32, PreviewSlot>& GetSlots() const { return m_Slots; }
    const std::map<int32, int32>& GetTextureLifetimes() const { return m_TextureLifetimes; }
    const std::map<CZQString, int32>& GetPreviewObjects() const { return m_PreviewObjects; }

private:
    int32 m_WriteIndex = 1;
    int32 m_ReadIndex = 0;
    CALImplementation* m_Layer;
    std::map<CZQString, int32> m_PreviewObjects;
    std::unique_ptr<CUnitPreviewSettings> m_Settings;
    std::map<int32, PreviewSlot> m_Slots;
    std::map<int32, int32> m_TextureLifetimes;
    std::vector<PreviewRenderRequest> m_Requests[2];
    std::map<int32, PreviewSlot> m_TextureCreations[2];
    CUniqueIDManager m_SlotIDs {true};
};
