#pragma once
// The camera control: owns the level's camera sequences, plays the active
// one on the layer's camera handle, sets trigger variables at variable keys
// and can capture a flight frame by frame into image files.
//
// The trigger actions and conditions run in the game job while the main
// thread's render step reads the state, so the flag word, the active
// sequence, the play time and the sequence map are guarded by one lock. The
// trigger-facing operations and the render step hold it briefly; the
// per-frame update holds it throughout, as it runs in the queue swap while
// the game job (the trigger engine's thread) is stopped.

#include "al/camera/CameraSequence.h"
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SocketMsgHandler.h"

#include <map>
#include <memory>
#include <string>

class CALImplementation;
class CTriggerEngineInterface;

class CCameraControl : public CSocketMsgHandler
{
public:
    enum EFlag : uint32 {
        FLAG_EDITOR_DISPLAY = 0x1,
        FLAG_STARTED = 0x2,
        FLAG_HELD = 0x4,
        FLAG_REEVALUATE = 0x8,
        FLAG_TOOL_CONNECTED = 0x10,
        FLAG_CAPTURING = 0x20,
        FLAG_RESET_VARIABLE = 0x40,
        FLAG_VIEW_LINES = 0x80,
        FLAG_VERSION_CONTROL = 0x100,
        FLAG_TOOL_FREES_CAMERA = 0x200,
    };
    static constexpr uint32 kInitialFlags = 0x1C0;
    static constexpr int32 kEditorChannel = 9;
    static constexpr int32 kCapturePathSize = 260;

    struct SCaptureSettings
    {
        char Path[kCapturePathSize];
        int32 FramesPerSecond;
    };
    static_assert(sizeof(SCaptureSettings) == 264);

    // With openChannel it listens on the editor channel (only when that
    // channel is switched on).
    explicit CCameraControl(bool openChannel = false);
    ~CCameraControl() override;

    // Tries the editor channel again when the constructor wanted it and it
    // was switched on since (the settings are read after construction).
    bool OpenEditorChannel();
    bool IsChannelOpen() const { return m_ChannelOpen; }
    // The editor tool's requests (after the base's control messages).
    void OnMessage(int32 clientId, const int32* message) override;

    void SetLayer(CALImplementation* layer) { m_AL = layer; }
    CALImplementation* GetLayer() const { return m_AL; }
    void SetListener(CTriggerEngineInterface* listener);
    CTriggerEngineInterface* GetListener() const;
    // The folder captures are made under (the user's screenshot folder).
    void SetCaptureRoot(const std::string& folder) { m_CaptureRoot = folder; }
    // The user's maps folder, where the tool's file names may also point.
    void SetUserMapFolder(const std::string& folder) { m_UserMapFolder = folder; }
    // A file name from the tool as the file to open: only relative names
    // inside "data/maps/" (as given) or the user's maps folder (joined onto
    // it); empty when refused.
    std::string ResolveToolFileName(const char* name) const;

    // Sequence management; names are cut to 19 characters.
    bool CreateSequence(const char* name);
    bool DeleteSequence(const char* name);
    bool ActivateSequence(const char* name);
    void DeactivateSequence();
    bool RenameActiveSequence(const char* name);
    void ClearAllSequences();
    void RebuildAllSequences(bool refreshEditor);
    void RebuildSequence(CCSEQUENCE* sequence, bool notify, bool refreshEditor);
    CCSEQUENCE* FindSequence(const char* name) const;
    CCSEQUENCE* GetActiveSequence() const;
    // Names in map order.
    std::vector<std::string> GetSequenceNames() const;

    // The level's sequence file: a load clears every sequence first and
    // leaves none active.
    bool LoadSequenceFile(const char* name, bool keepFileName);
    bool SaveSequenceFile(const char* name, bool copy);
    bool SaveCurrentSequenceFile();
    const CZQString& GetFileName() const { return m_FileName; }

    // Playback.
    bool StartSequence(const char* name);
    void StopSequence();
    void HoldSequence();
    void ResumeSequence();
    void SetPlayTime(uint32 ms);
    uint32 StepTime(uint32 ms);
    uint32 StepTimeBack(uint32 ms);
    // Once a frame; true when the game camera is to take the handle's camera.
    bool UpdateCamera(uint32 elapsed);
    uint32 GetPlayTime() const;

    // Queries.
    bool IsRunning() const;
    bool IsHeld() const;
    bool IsSequenceRunning(const char* name) const;
    bool IsSequenceHeld(const char* name) const;
    bool IsToolConnected() const { return (GetFlags() & FLAG_TOOL_CONNECTED) != 0; }
    uint32 GetFlags() const;

    // Capture.
    bool StartCapture(const SCaptureSettings& settings);
    void OverrideFrameTime(int32& frameTime) const;
    void CaptureFrame();
    bool IsCapturing() const { return (GetFlags() & FLAG_CAPTURING) != 0; }
    const std::string& GetCaptureFolder() const { return m_CaptureFolder; }

    // Key editing on the active sequence; false changes nothing.
    bool InsertKey(const void* record, uint32 bytes);
    bool DeleteKey(int32 type, int32 index);
    bool DeleteKeys(const int32* addresses, uint32 words);
    bool SelectKey(int32 type, int32 index);
    void ClearKeySelection();
    bool SetSelectedKey(const void* record, uint32 bytes);
    bool SetKeyTime(int32 type, int32 index, uint32 time, bool notify);
    bool ResortAndRebuild(int32 type, bool notify);
    CCKEY* GetSelectedKey() const;

    // Developer console: a key of the type from the current camera to the
    // tool (message 20), and the ground jump to a camera preset.
    bool SendDefaultKey(int32 type);
    bool JumpToCameraPreset(const char* name);

    // The editor display of the active sequence.
    void BuildEditorDisplay();
    void DrawEditorOverlay();
    int32 GetEditorObject(int32 index) const { return m_EditorObjects[index]; }
    SCameraVector CameraPathPositionAt(uint32 ms) const;
    SCameraVector TargetPathPositionAt(uint32 ms) const;
    SCameraVector LiftAboveGround(const SCameraVector& position) const;

private:
    struct SPlayState
    {
        uint32 Flags;
        CCSEQUENCE* Active;
        uint32 Time;
        uint32 PreviousTime;
    };
    SPlayState TakePlayState() const;
    bool ApplySequenceCamera(const SPlayState& state);
    bool FireVariableKeys(const SPlayState& state);
    void DeactivateLocked();
    static std::string CutName(const char* name);
    // To every client while a tool is connected.
    void Notify(int32 type, const void* data, uint32 bytes);
    void NotifyText(int32 type, const char* text);
    void NotifyWord(int32 type, int32 value);
    void NotifyType(int32 type);
    void NotifyCamera();
    void HandleRequest(int32 clientId, int32 type, const int32* message);
    void Answer(int32 clientId, const std::string& text);
    void GreetClient(int32 clientId);
    CCKEY* KeyAt(int32 type, int32 index) const;

    CALImplementation* m_AL = nullptr;
    CTriggerEngineInterface* m_Listener = nullptr;
    mutable CCriticalSection m_Lock{"CameraControl"};
    uint32 m_Flags = kInitialFlags;
    CZQString m_FileName;
    std::map<std::string, std::unique_ptr<CCSEQUENCE>> m_Sequences;
    bool m_ChannelOpen = false;
    uint32 m_Time = 0;
    uint32 m_PreviousTime = 0;
    CCSEQUENCE* m_Active = nullptr;
    CCKEY* m_SelectedKey = nullptr;
    int32 m_EditorObjects[3] = {-1, -1, -1};
    SCaptureSettings m_CaptureSettings{};
    std::string m_CaptureRoot;
    std::string m_UserMapFolder;
    bool m_WantChannel = false;
    std::string m_CaptureFolder;
    std::string m_CaptureTitle;
    std::string m_CaptureExtension;
    int32 m_CaptureFrame = 0;
};
