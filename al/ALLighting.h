#pragma once
// The layer's scene lights, read from light files. Each light gets a render
// engine id, is sent once and again whenever its description changes; the
// world lights bound to the camera turn with the camera's yaw every frame.
// World lights light the game, preview lights the scene previews; only one
// group is on while previews are drawn. Main thread only.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"

#include <vector>

class CALImplementation;
class CInOut;

// The 108-byte light record of commands 25 and 27.
using SALLightDescription = SLightDescription;

class CALLighting
{
public:
    explicit CALLighting(CALImplementation* owner);
    virtual ~CALLighting();
    CALLighting(const CALLighting&) = delete;
    CALLighting& operator=(const CALLighting&) = delete;

    // The new light's index, or -1 when the file does not open or read.
    int32 LoadLight(const char* fileName, bool clearFirst, bool previewGroup);
    // Removes every light (command 26 each) and gives the ids back.
    void Clear();
    // Sends every light whose sent bit is clear (command 27).
    void FlushChanges();
    // Turns the camera-bound world lights with the camera's yaw.
    void UpdateCameraBoundLights(float cameraYaw);
    void SetBoundToCamera(int32 index, bool bound, float yawOffset);
    // false: world lights off, enabled preview lights on; true the reverse.
    // The enabled bits stay as they are.
    void SwitchLightGroups(bool worldOn);

    int32 GetLightCount() const { return static_cast<int32>(m_Ids.size()); }
    int32 GetLightId(int32 index) const;
    // Type 0 and zeros for an index out of range.
    SALLightDescription GetLight(int32 index) const;
    const std::vector<int32>& GetWorldGroup() const { return m_WorldGroup; }
    const std::vector<int32>& GetPreviewGroup() const { return m_PreviewGroup; }

    // Light record fields by the light file's meaning.
    static void SetPosition(SALLightDescription& light, const float position[3]);
    static void GetPosition(const SALLightDescription& light, float position[3]);
    static bool IsBoundToCamera(const SALLightDescription& light);
    static void SetBoundFlag(SALLightDescription& light, bool bound);

private:
    bool ReadLightFile(CInOut& archive, SALLightDescription& light, float& yawOffset);
    bool IsValid(int32 index) const { return index >= 0 && index < GetLightCount(); }

    CALImplementation* m_Owner;
    std::vector<int32> m_Ids;
    std::vector<SALLightDescription> m_Current;
    std::vector<SALLightDescription> m_Base;
    std::vector<bool> m_Sent;
    std::vector<bool> m_Enabled;
    std::vector<int32> m_PreviewGroup;
    std::vector<int32> m_WorldGroup;
    std::vector<float> m_CameraYawOffset;
};
