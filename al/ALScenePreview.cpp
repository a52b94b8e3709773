/*
 * Renders single configurations into textures and draws those textures as quads through the GUI's
 * command stream. On the GUI side, GetSlotTexture gives a slot a texture id on first use and
 * queues its creation, while QueueRender queues what to draw into it, both at m_WriteIndex.
 * SwapBuffers exchanges the two sides, after which the main thread works at m_ReadIndex:
 * FlushTextureCreations has to run before RenderQueuedPreviews, so that each target's creation is
 * queued ahead of its use. A texture unused for long enough is released, but its slot stays valid.
 */
#include "al/ALScenePreview.h"

#include "al/ALCommandWriters.h"
#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "al/ALRenderObjectWriter.h"
#include "engine/services/Logger.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>

namespace
{
// The GUI stream's codes this part writes.
constexpr BYTE kCodeDrawMode = 1;
constexpr BYTE kCodeQuad = 3;
constexpr BYTE kCodeTexture = 9;
constexpr BYTE kCodeTextureAndMask = 10;
constexpr BYTE kCodeReleaseTarget = 21;

struct SSlotVertex
{
    float m_x;
    float m_y;
    float m_z;
    uint32 m_Colour;
    float m_u;
    float m_v;
    float m_u2;
    float m_v2;
};
// Eight fields of 4 bytes each; DrawSlot sends the array as raw bytes, so size and field order are
// part of the command.
static_assert(sizeof(SSlotVertex) == 32, "a GUI quad's vertex is 32 bytes");

void WriteInt(CALGUI& gui, BYTE code, int32 value)
{
    gui.WriteCommand(code, sizeof(value), &value);
}
} // namespace

CALScenePreview::CALScenePreview(CALImplementation* layer)
    : m_Layer(layer), m_Settings(std::make_unique<CUnitPreviewSettings>())
{
}

CALScenePreview::~CALScenePreview() = default;

void CALScenePreview::ResetPreviewSettings()
{
    // Destroys the old settings, so a reference from GetPreviewSettings must not be kept across
    // this call.
    m_Settings = std::make_unique<CUnitPreviewSettings>();
    m_Settings->SetDefaultFile(kDefaultPreviewFile);
}

int32 CALScenePreview::CreateSlot(int32 width, int32 height, int32 format)
{
    const int32 slot = m_SlotIDs.GetNewID();
    // The -1 marks a slot without a texture; size and format are only noted here, for the creation
    // GetSlotTexture queues later.
    m_Slots[slot] = PreviewSlot {-1, width, height, format};
    return slot;
}

void CALScenePreview::ReleaseSlot(int32 slot)
{
    const auto found = m_Slots.find(slot);
    if (found == m_Slots.end())
        return;
    if (found->second.m_TextureID != -1) {
        if (CALGUI* gui = m_Layer->GetGUI())
            WriteInt(*gui, kCodeReleaseTarget, found->second.m_TextureID);
        m_Layer->GetIDManager().ReleaseID(found->second.m_TextureID);
    }
    m_SlotIDs.ReleaseID(slot);
    m_Slots.erase(found);
    // Must go together with the slot: UpdateTextureLifetimes indexes m_Slots by the keys of this
    // map and would otherwise bring the slot back as an empty entry.
    m_TextureLifetimes.erase(slot);
}

int32 CALScenePreview::GetSlotTexture(int32 slot)
{
    if (slot == -1)
        return -1;
    const auto found = m_Slots.find(slot);
    if (found == m_Slots.end())
        return -1;
    PreviewSlot& entry = found->second;
    if (entry.m_TextureID == -1) {
        entry.m_TextureID = m_Layer->GetIDManager().GetNewID();
        // Copied after the id is set, so the queued creation carries it.
        m_TextureCreations[m_WriteIndex][slot] = entry;
    }
    // Each request restarts the count, so both queuing a render and drawing the slot keep the
    // texture alive.
    m_TextureLifetimes[slot] = kTextureLifetime;
    return entry.m_TextureID;
}

// An unknown slot still queues a request, with texture -1, which RenderQueuedPreviews logs and
// drops. A null configuration becomes an empty name.
void CALScenePreview::QueueRender(int32 slot, const char* configuration, int32 animation, int32 cameraID)
{
    PreviewRenderRequest request;
    request.m_TextureID = GetSlotTexture(slot);
    request.m_Configuration = CZQString(configuration ? configuration : "");
    request.m_Animation = animation;
    request.m_CameraID = cameraID;
    m_Requests[m_WriteIndex].push_back(request);
}

void CALScenePreview::DrawSlot(const float (&rect)[4], int32 slot, int32 maskTexture, uint32 colour,
                               const float (&uv)[8], bool highQuality)
{
    CALGUI* gui = m_Layer->GetGUI();
    // Asked for before the GUI check, so the lifetime is renewed even when there is nothing to
    // draw with.
    const int32 texture = GetSlotTexture(slot);
    if (gui == nullptr)
        return;
    const float left = rect[0];
    const float top = rect[1];
    const float right = rect[2];
    const float bottom = rect[3];
    // The corners run top-left, bottom-left, top-right, bottom-right, matching the order of the uv
    // pairs. The second coordinate pair repeats the first.
    const SSlotVertex quad[4] = {
        {left, top, 0.0f, colour, uv[0], uv[1], uv[0], uv[1]},
        {left, bottom, 0.0f, colour, uv[2], uv[3], uv[2], uv[3]},
        {right, top, 0.0f, colour, uv[4], uv[5], uv[4], uv[5]},
        {right, bottom, 0.0f, colour, uv[6], uv[7], uv[6], uv[7]},
    };
    // A mask of 0 means none. Mode 6 or 1 is set with a mask, mode 5 or no change without one, and
    // the last write below returns to mode 0 in each case.
    if (maskTexture != 0) {
        WriteInt(*gui, kCodeDrawMode, highQuality ? 6 : 1);
        const int32 textures[2] = {texture, maskTexture};
        gui->WriteCommand(kCodeTextureAndMask, sizeof(textures), textures);
    } else {
        if (highQuality)
            WriteInt(*gui, kCodeDrawMode, 5);
        WriteInt(*gui, kCodeTexture, texture);
    }
    gui->WriteCommand(kCodeQuad, sizeof(quad), quad);
    WriteInt(*gui, kCodeDrawMode, 0);
}

void CALScenePreview::UpdateTextureLifetimes()
{
    CALGUI* gui = m_Layer->GetGUI();
    for (auto entry = m_TextureLifetimes.begin(); entry != m_TextureLifetimes.end();) {
        // Counts down before the test: a texture last used at 300 survives 299 calls and is
        // released by the 300th.
        if (--entry->second > 0) {
            ++entry;
            continue;
        }
        PreviewSlot& slot = m_Slots[entry->first];
        if (gui != nullptr)
            WriteInt(*gui, kCodeReleaseTarget, slot.m_TextureID);
        m_Layer->GetIDManager().ReleaseID(slot.m_TextureID);
        // Back to -1 while the slot remains, so the next GetSlotTexture makes a new texture with
        // the same size and format.
        slot.m_TextureID = -1;
        // The erase yields the next entry, which is why the loop header has no increment.
        entry = m_TextureLifetimes.erase(entry);
    }
}

void CALScenePreview::SwapBuffers()
{
    // No lock guards the indices or the queues, so the GUI side must not be writing during this
    // call.
    std::swap(m_WriteIndex, m_ReadIndex);
    // What the side now written to still holds is of a frame that was never
    // rendered (a device not ready, a frame run without drawing). Its
    // previews are stale, the GUI queues them again with every frame it
    // draws: dropped, else they pile up without bound and one later frame
    // renders them all. Its texture creations go with this frame's, so a
    // texture is made before the first preview drawn into it.
    m_Requests[m_WriteIndex].clear();
    std::map<int32, PreviewSlot>& stale = m_TextureCreations[m_WriteIndex];
    // For a slot present on both sides, merge keeps the entry of the read side, the newer one, and
    // leaves the older behind in stale; hence the clear that follows.
    m_TextureCreations[m_ReadIndex].merge(stale);
    stale.clear();
    m_SlotIDs.RotateHotList();
}

void CALScenePreview::FlushTextureCreations()
{
    CMessageQueue* queue = m_Layer->GetWriterQueue();
    for (const auto& [slot, entry] : m_TextureCreations[m_ReadIndex]) {
        WriteRenderCommand(queue, RC_CREATE_RENDER_TARGET, entry.m_TextureID);
        ALCommands::Int(queue, entry.m_Width);
        ALCommands::Int(queue, entry.m_Height);
        ALCommands::Int(queue, entry.m_Format);
    }
    m_TextureCreations[m_ReadIndex].clear();
}

void CALScenePreview::RenderQueuedPreviews()
{
    CALLighting* lighting = m_Layer->GetLighting();
    CALCameraHandle* camera = m_Layer->GetCameraHandle();
    CALRenderObjectWriter* writer = m_Layer->GetRenderObjectWriter();
    if (lighting != nullptr) {
        // Loaded only while the preview group is empty, so the file is not read again once its
        // lights are there.
        if (lighting->GetPreviewGroup().empty())
            lighting->LoadLight(kPreviewLightFile, false, true);
        // Lights and camera are switched once around the whole loop and restored after it; an
        // early return in between would leave the game view with the preview's.
        lighting->SwitchLightGroups(false);
    }
    if (camera != nullptr)
        camera->UsePreviewCamera();
    for (const PreviewRenderRequest& request : m_Requests[m_ReadIndex]) {
        // A request of a slot that was gone has no target: its frame would
        // begin a screen frame in the middle of the previews.
        if (request.m_TextureID == -1) {
            CLogger::GetInstance()->Printf("AL", "ScenePreview", "RenderQueuedPreviews",
                                           "render request without a texture dropped (%s)",
                                           request.m_Configuration.GetString());
            continue;
        }
        // The frame's begin sends the committed camera: the request's own is
        // committed first, else each preview of a frame would be seen
        // through the camera of the one before it.
        const PREVIEW_CAMERA& view = m_Settings->GetPreviewCamera(request.m_Configuration, request.m_CameraID);
        if (camera != nullptr) {
            camera->SetFieldOfView(view.m_FOV, 1);
            camera->SetEyeAndTarget(view.m_From, view.m_At, 1);
            camera->CommitCamera();
        }
        // Each request is a frame of its own, begun here on its texture and finished by the Update
        // below. With an empty configuration the frame still runs, but no object is drawn.
        m_Layer->BeginFrame(true, request.m_TextureID, false, false);
        if (!request.m_Configuration.IsEmpty() && writer != nullptr) {
            // One render object per configuration is created on first need and reused by later
            // requests, even for other slots.
            auto found = m_PreviewObjects.find(request.m_Configuration);
            if (found == m_PreviewObjects.end())
                found = m_PreviewObjects
                            .emplace(request.m_Configuration, writer->CreateNamed(request.m_Configuration.GetString()))
                            .first;
            // The sequence starts again from offset 0 at speed 1 for each request, so a reused
            // object does not carry on with the animation of the one before.
            writer->PlaySequenceOnce(found->second, request.m_Animation, 0, 1.0f);
            writer->DrawThisFrame(found->second);
        }
        m_Layer->Update(false, static_cast<uint32>(-1), false);
    }
    m_Requests[m_ReadIndex].clear();
    if (camera != nullptr)
        camera->UseGameCamera();
    if (lighting != nullptr)
        lighting->SwitchLightGroups(true);
}
