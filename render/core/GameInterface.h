#pragma once
// The render side's command interface. The game side writes render commands
// into the writer queue; once a frame the thread that owns the render device
// calls ProcessFrame, which swaps the queues, runs last frame's deferred
// commands and then this frame's through the interpreter, and dispatches the
// replies the render side wrote to the receivers a derived class overrides.
// Nothing here takes a lock: no writer writes while ProcessFrame runs.

#include "engine/services/FreeingObjectPool.h"
#include "engine/services/Job.h"
#include "engine/services/SocketMsgHandler.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderObjects.h"
#include "render/device/Direct3D.h"

#include "render/overlays/StreetRenderer.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEngineSettings;
class CRenderEngine;
class CRenderTarget;
struct RenderSettingsRecord;
class CSceneGrid;
struct SRenderArgument;

// The working instances that the pooled entries of one configuration file
// share: an instance is given out for a command or a frame and comes back.
struct SPooledGroup
{
    static constexpr uint32 kInstancesPerBlock = 32;
    SPooledGroup();
    ~SPooledGroup();
    CFreeingObjectPool<RENDERENGINE::CObject> m_Instances {kInstancesPerBlock};
    // Given out with the frame's batch, returned at end frame.
    std::vector<RENDERENGINE::CObject*> m_FrameInstances;
    // Every instance the group's storage made, for trimming.
    std::vector<RENDERENGINE::CObject*> m_Made;
};

// What command 15 reports of the device; handed to OnDeviceInfo by value.
struct DeviceInfoRecord
{
    uint32 m_VideoMemoryMB;
    float m_Direct3DVersion;
    float m_ShaderModel;
    // UTF-16, at most 512 units written.
    char16_t m_AdapterDescription[1024];
};
static_assert(sizeof(DeviceInfoRecord) == 12 + 2048, "device information record layout");
static_assert(offsetof(DeviceInfoRecord, m_AdapterDescription) == 12, "device information record layout");

// One element of reply 14: its 32-bit words.
struct SReplyElement
{
    uint32 m_WordCount;
    const uint8* m_Data;
};

class CGameInterface : public CSocketMsgHandler
{
public:
    using ReplyCallback = void (*)(int32 type, void* userValue);
    // The debug-console channel of the remote render tool.
    static constexpr int32 kRemoteToolChannel = 3;

    CGameInterface();
    // Shuts down first.
    ~CGameInterface() override;

    // A new interface on the heap; null when it can not be allocated.
    static CGameInterface* CreateGameInterface();

    // Chooses the back end by word 0 of the start-up block (1 automatic, 2
    // the ninth, 3 the tenth interface version), makes and starts its render
    // engine on the record's window, then the scene grid, the queues, the job
    // queue and the device facts, and opens the remote tool's channel. Runs
    // on the thread that then runs the frames. A failed engine start keeps
    // the engine until the next Shutdown.
    bool Initialize(const bool* doubleBuffered, const int32* startupParameters, const DeviceSettings* deviceSettings,
                    const RenderSettingsRecord* settings);
    // Releases everything Initialize made, the engine (and its device) on
    // the calling thread; true.
    bool Shutdown();
    void SetWindowedMode(bool windowed);
    // Refresh rate and vsync -1 keep theirs.
    void SetDisplayMode(bool windowed, uint32 width, uint32 height, int32 refreshRate, int32 vsync);
    // The device's multisample mode names and their number; 0 without an engine.
    int32 GetMultisampleModeNames(std::vector<std::string>& names);
    // limits[i] = the largest value of setting i the settings allow.
    static void QuerySettingsLimits(int32 limits[22], CEngineSettings& settings);

    // 1 before a start, 2 or 3 after a successful one.
    int32 GetDeviceType() const { return m_DeviceType; }
    const DeviceInfoRecord& GetDeviceInfo() const { return m_DeviceInfo; }
    const int32* GetSettingsLimits() const { return m_SettingsLimits; }
    const std::vector<DisplayMode>& GetDisplayModes() const { return m_DisplayModes; }
    int32 GetJobQueueId() const { return m_JobQueueId; }

    // The remote tool's requests (GameInterfaceRemote.cpp); runs on the
    // render thread between frames, never while a writer writes.
    void OnMessage(int32 clientId, const int32* message) override;
    // The only folders into which commands injected by the remote tool may
    // write screenshots and configurations; set by the program at start.
    static void SetRemoteToolFolders(const std::u16string& screenshots, const std::u16string& configurations);
    // True when the derived class handled the reply itself.
    virtual bool InterceptReply(int32 type);
    virtual void OnReply0(int32, int32, int32) {}
    virtual void OnReply1(int32, int32) {}
    virtual void OnReply3(int32, int32, const uint8*) {}
    virtual void OnReply4(int32, int32, int32, const uint8*) {}
    virtual void OnReply5(int32, int32, int32, int32, int32, const uint8*) {}
    virtual void OnReply6(int32, int32) {}
    virtual void OnReply7(int32, const uint8*) {}
    virtual void OnReply8(int32, const uint8*) {}
    virtual void OnReply9(int32, int32) {}
    virtual void OnReply10(int32, int32) {}
    virtual void OnReply11(int32, const uint8*) {}
    virtual void OnReply12(int32, const uint8*) {}
    virtual void OnReply13(int32, const uint8*) {}
    virtual void OnReply14(int32, const std::vector<SReplyElement>&) {}
    virtual void OnReply15(int32, const uint8*) {}
    virtual void OnReply16(int32, int32, int32, int32) {}
    virtual void OnReply17() {}
    virtual void OnReply18(int32) {}
    virtual void OnReply19(int32, const uint8*) {}
    virtual void OnReply20(int32, int32) {}
    virtual void OnDeviceInfo(DeviceInfoRecord) {}
    virtual void OnReply21(int32, const uint8*) {}
    virtual void OnReply22(int32, int32, const uint8*) {}
    virtual void OnReply23(int32) {}

    // Makes the six queues (the start-up's queue step); single-buffered, the
    // writer and execute slots, and the two reply slots, share one queue.
    void CreateQueues();
    // The frame step; false while the device is not usable.
    bool ProcessFrame(bool rotateIds);
    // Runs the execute queue through the interpreter and keeps its count.
    void ExecuteQueue();
    void ProcessReplies();
    // Whether the device is usable; tells the game of a reset (reply 17).
    bool IsDeviceReady();
    void SetWindow(Platform::HWND window) { m_Window = window; }
    // Runs one command, reading its arguments from the execute queue.
    void ExecuteCommands(int32 opcode);

    void SetReplyCallback(ReplyCallback callback, void* userValue);
    void RewindReplyArguments();

    // The queue the game side writes into; null before CreateQueues.
    CMessageQueue* GetWriterQueue() const { return m_WriterQueue; }
    CExtendedMessageQueue* GetDeferredWriteQueue() const { return m_DeferredWriteQueue; }
    CMessageQueue* GetExecuteQueue() const { return m_ExecuteQueue; }
    CMessageQueue* GetReplyWriteQueue() const { return m_ReplyWriteQueue; }
    CMessageQueue* GetReplyReadQueue() const { return m_ReplyReadQueue; }
    CRenderEngine* GetEngine() const { return m_Engine; }
    CUniqueIDManager& GetIDManager() { return m_IDManager; }
    bool IsToolConnected() const { return m_ToolConnected; }

    // The object table (ObjectTable.cpp): per id an object and its kind byte.
    static constexpr uint32 kInitialObjectSlots = 5000;
    static constexpr int32 kObjectsPerPacket = 200;
    static constexpr size_t kInitialJobPackets = 100;
    static constexpr size_t kJobPacketGrowth = 10;
    // The id manager hands out dense ids, so a larger id is a damaged
    // command; growing the table to it would take gigabytes.
    static constexpr int32 kMaxObjectId = (1 << 22) - 1;
    static bool IsObjectIdStorable(int32 id) { return id >= 0 && id <= kMaxObjectId; }
    // Stores the object, growing the table to id + 1 when needed; the id, or
    // -1 (nothing stored) for an id outside 0..kMaxObjectId.
    int32 SetObjectSlot(int32 id, void* object, uint8 kind);
    bool IsObjectSlotFree(int32 id) const;
    // A create command makes its object only when it can be stored.
    bool CanStoreObject(int32 id) const { return IsObjectIdStorable(id) && IsObjectSlotFree(id); }
    // Null outside the table, for a free entry and for another kind.
    void* GetObjectOfKind(int32 id, uint8 kind) const;
    // Empties the entry when the kind matches and keeps the deferred commands
    // of the id from running; the object, which the caller releases.
    void* TakeObjectSlot(int32 id, uint8 kind);
    size_t GetObjectSlotCount() const { return m_Objects.size(); }
    // A kind-0 entry that belongs to no group.
    RENDERENGINE::CObject* GetPlainObject(int32 id) const;
    // A kind-0 entry; a pooled entry answers a working instance of its group.
    RENDERENGINE::CObject* GetRenderObject(int32 id);
    // The entry draws its working instances from the group of that file.
    void JoinPooledGroup(RENDERENGINE::CBaseObject* entry, const char* file);
    RENDERENGINE::CObject* GetWorkingInstance(RENDERENGINE::CBaseObject* entry);
    void ReturnWorkingInstance(int32 id, RENDERENGINE::CObject* instance);
    size_t GetPooledGroupCount() const { return m_PooledGroups.size(); }
    // The visible objects of the scene grid go to the frame's batch.
    void SubmitVisibleObjects();
    CSceneGrid* GetSceneGrid() const { return m_SceneGrid.get(); }
    // The frame's objects go to the workers in packets of 200.
    void BeginObjectBatch();
    // Cascade value -1: the shadow manager's cascades of the object.
    void AddObjectToBatch(int32 cascadeValue, RENDERENGINE::CObject* object);
    void EndObjectBatch();
    size_t GetJobPacketCount() const { return m_JobPackets.size(); }
    const std::vector<RENDERENGINE::CObject*>& GetFrameObjects() const { return m_FrameObjects; }

    // The terrain's height at (x, z): 0 without terrain, -4.0 outside it.
    float GetTerrainHeight(float x, float z) const;

    // The freeze of the scene while a game initialises.
    void FreezeSceneUpdate();
    void ResumeSceneUpdate();

protected:
    // The last steps of the shut-down: the queues, each once, and the client queues.
    void ReleaseQueues();
    // The configuration objects go back while the engine lives; then the pools empty.
    void ReleaseConfigurationObjects();

    int32 m_DeviceType = 1;
    // Video memory, interface version, shader model and adapter: 0 until a start succeeds.
    DeviceInfoRecord m_DeviceInfo {};
    int32 m_JobQueueId = 0;
    int32 m_SettingsLimits[22] = {};
    std::vector<DisplayMode> m_DisplayModes;

    bool m_DoubleBuffered = true;
    CRenderEngine* m_Engine = nullptr;
    CMessageQueue* m_WriterQueue = nullptr;
    CMessageQueue* m_ExecuteQueue = nullptr;
    CMessageQueue* m_ReplyWriteQueue = nullptr;
    CMessageQueue* m_ReplyReadQueue = nullptr;
    CExtendedMessageQueue* m_DeferredWriteQueue = nullptr;
    CExtendedMessageQueue* m_DeferredRunQueue = nullptr;
    Platform::HWND m_Window = 0;
    std::map<int32, CMessageQueue*> m_ClientQueues;
    CMessageQueue* m_CaptureQueue = nullptr;
    bool m_Replay = false;
    bool m_ToolConnected = false;
    int32 m_StatisticsRequest[2] = {-1, -1};
    uint32 m_StatisticsCounters[2] = {0, 0};
    // Set by command 33: the scene grid draws what the camera sees at end frame.
    bool m_GridUpdateRequested = false;
    CUniqueIDManager m_IDManager{true};
    // Set by command 11, cleared by 12; the camera and light changes wait for it.
    bool m_FrameOpen = false;
    bool m_StreetResortRequested = false;
    // Command 1 inside the frame bracket: done at end frame.
    bool m_TrimRequested = false;
    // While the remote tool holds the render clock, time steps are 0.
    bool m_RenderClockHeld = false;
    struct SReleaseEntry
    {
        void* m_Object;
        uint8 m_Kind;
    };
    // Freed by the end-of-frame command after the frame has been rendered.
    std::vector<SReleaseEntry> m_ReleaseList;

    std::vector<void*> m_Objects;
    std::vector<uint8> m_Kinds;
    std::vector<RENDERENGINE::CObject*> m_FrameObjects;
    std::vector<std::unique_ptr<CJobPacket<RENDERENGINE::CObject>>> m_JobPackets;
    size_t m_CurrentPacket = 0;
    // Tells one frame's batch from the next.
    uint32 m_BatchSerial = 0;

    // Configuration objects: plain objects, pooled entries and their records.
    static constexpr uint32 kPlainObjectsPerBlock = 16384;
    static constexpr uint32 kPooledEntriesPerBlock = 128;
    static constexpr uint32 kRecordsPerBlock = 128;
    CFreeingObjectPool<RENDERENGINE::CObject> m_PlainObjectPool {kPlainObjectsPerBlock};
    CFreeingObjectPool<RENDERENGINE::CBaseObject> m_PooledEntryPool {kPooledEntriesPerBlock};
    CFreeingObjectPool<RENDERENGINE::SStateRecord> m_RecordPool {kRecordsPerBlock};
    std::map<std::string, std::unique_ptr<SPooledGroup>> m_PooledGroups;
    std::map<const SPooledGroup*, std::string> m_GroupNames;
    std::unique_ptr<CSceneGrid> m_SceneGrid;
    // The street geometry's batches the street renderer draws this frame:
    // one per built street cell the scene grid's layer 1 finds visible.
    std::vector<SStreetBatch> m_StreetBatches;
    // The wait of command 142 for a configuration, in ms.
    int32 m_ObjectWaitLimitMs = 10000;

    void ProcessReleaseList();
    CRenderTarget* GetPooledRenderTarget(int32 id) const;

    // The statistics report of command 140 (RenderStatistics.cpp): each
    // line a reply 21 with the request id; the request is cleared.
    void ReportRenderStatistics();
    void GatherRenderStatistics(std::vector<std::string>& lines);
    // The first frame with commands after the tool's start-capture request
    // goes into the capture queue and to the tool.
    void CaptureFrame();

private:
    // The whole command again into the deferred write queue under the key.
    void DeferCommand(int32 opcode, int32 key, const SRenderArgument* arguments, int32 count);
    void ExecuteObjectCommand(int32 opcode, const SRenderArgument* arguments);
    void ExecuteCameraLightCommand(int32 opcode, const SRenderArgument* arguments);
    void ExecuteOutputCommand(int32 opcode, const SRenderArgument* arguments);
    // The world and environment commands (opcodes 88 to 139 and 150 to 232).
    void ExecuteWorldCommand(int32 opcode, const SRenderArgument* arguments);
    void ExecuteTerrainCommand(int32 opcode, const SRenderArgument* arguments);
    void ExecuteDebugCommand(int32 opcode, const SRenderArgument* arguments);
    void ExecuteInfluenceCommand(int32 opcode, const SRenderArgument* arguments);
    // The terrain's notice to the water side; the lake flag is left alone for 95 to 97.
    void NotifyWaterOfTerrain(bool lakes);
    // End of frame after command 198: the street manager's changed objects
    // leave layer 1 of the scene grid, are rebuilt, and the built ones are filed again.
    void ResortStreets();
    void CreateObjectCommand(int32 opcode, const SRenderArgument* arguments);
    void AttachObject(int32 id, const SRenderArgument& idArgument);
    void DeleteObject(int32 id);
    // Out of the scene grid at the centre it was filed at, else at its
    // bounds' centre; clears the in-grid bit.
    void RemoveFromGrid(RENDERENGINE::CBaseObject* entry, RENDERENGINE::CObject* object);
    void ReturnFrameInstances();
    void TrimPooledGroups();
    void TrimResourcesCommand();
    void WaitForObjectBatchJobs();
    void AdvanceTime(int32 elapsed);
    void BeginFrameCommand(int32 targetId, uint32 mask);
    void EndFrameCommand();
    void InitObjectTable();
    // The shadow manager when its cascades are switched on.
    const class CShadowManager* GetCascadeShadowManager() const;
    // Moves the reply read cursor past the arguments of a reply of this
    // type; false for a type whose arguments can not be known.
    bool SkipReplyArguments(int32 type);

    ReplyCallback m_ReplyCallback = nullptr;
    void* m_ReplyUserValue = nullptr;

    // A command the remote tool is assembling; it joins the client's queue
    // once complete and accepted by the filter.
    struct SRemoteCommand
    {
        bool m_Open = false;
        int32 m_Opcode = 0;
        std::vector<std::vector<uint8>> m_Arguments;
    };
    std::map<int32, SRemoteCommand> m_RemoteCommands;
    void FinishRemoteCommand(int32 clientId);
    // False drops the command; paths are bound to the tool's folders.
    bool FilterRemoteCommand(SRemoteCommand& command) const;
    void AnswerStateQuery(int32 clientId, int32 opcode);
    void SendScreenshot(int32 clientId);
    void ListObjects(int32 clientId);
};

// Reply writers (into the reply write queue; mirrored to a connected tool).
void WriteReply(CGameInterface* gameInterface, int32 type, int32 value);
void WriteReplyData(CGameInterface* gameInterface, const void* data, uint32 length);
void WriteDeviceResetReply(CGameInterface* gameInterface);
uint32 ReadReplyArgument(CGameInterface* gameInterface, const uint8*& data);
