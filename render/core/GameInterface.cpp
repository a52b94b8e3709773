/*
 * Runs the renderer for the game through message queues: commands go in, replies come out.
 * Initialize creates the engine for the chosen device type, then the scene grid and the queues.
 * ProcessFrame then executes the written commands and dispatches the replies they produced.
 * Arguments are read from whatever queue sits in the execute or reply-read slot, so exchanging the
 * pointers in these slots is how deferred commands, replays and the last commands at shutdown are
 * run. Shutdown undoes the setup and is also called by Initialize and the destructor.
 */
#include "render/core/GameInterface.h"

#include "render/core/RenderObjects.h"
#include "render/core/SceneGrid.h"

#include "engine/services/FileChangeManager.h"
#include "engine/services/Logger.h"
#include "engine/services/JobScheduler.h"
#include "engine/services/SocketManager.h"
#include "platform/Thread.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderEngine10.h"
#include "render/core/RenderEngine9.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <new>

#include <cstring>
#include <utility>

namespace
{
// Reply types' argument counts as they are written; type 14 adds its
// element count, type 2 carries one int32 that no receiver gets.
constexpr int32 kReplyArgumentCounts[] = {3, 2, 1, 3, 4, 6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 0, 1, 2, 2, 2, 3, 1};
// Taken from the table, so that a new row extends the accepted range. The counts must agree with
// what ProcessReplies reads for each type, or a reply taken by a callback would leave the queue
// out of step.
constexpr int32 kReplyTypes = static_cast<int32>(sizeof(kReplyArgumentCounts) / sizeof(kReplyArgumentCounts[0]));

// Copies the bytes because the data need not be aligned for an int32. Missing data or fewer than
// four bytes give 0.
int32 IntOf(const uint8* data, uint32 length)
{
    int32 value = 0;
    if (data && length >= 4)
        std::memcpy(&value, data, 4);
    return value;
}

// Reads one int argument of the reply being dispatched (0 when it is missing).
int32 ReadReplyInt(CGameInterface* gameInterface)
{
    const uint8* data = nullptr;
    const uint32 length = ReadReplyArgument(gameInterface, data);
    return IntOf(data, length);
}

// The length is dropped, so a receiver has to know the size from the reply type.
const uint8* ReadReplyPointer(CGameInterface* gameInterface)
{
    const uint8* data = nullptr;
    ReadReplyArgument(gameInterface, data);
    return data;
}
} // namespace

CGameInterface::CGameInterface()
{
    InitObjectTable();
}

CGameInterface::~CGameInterface()
{
    Shutdown();
}

// Returns null when the memory for the object cannot be had. The caller owns the result.
CGameInterface* CGameInterface::CreateGameInterface()
{
    return new (std::nothrow) CGameInterface;
}

// Validate returns the smaller of the request and the limit, so asking for the maximum reveals the
// limit: setting 1 is asked for with 4 and yields 2 on a Direct3D 9 device without filterable
// float targets.
void CGameInterface::QuerySettingsLimits(int32 limits[22], CEngineSettings& settings)
{
    for (int32 i = 0; i < CEngineSettings::kSettingCount; ++i)
        limits[i] = settings.Validate(i, CEngineSettings::kSettingMaxima[i]);
}

// Returns false on a null argument, before anything is touched. A later failure can leave a
// created engine in m_Engine, which the next Shutdown deletes.
bool CGameInterface::Initialize(const bool* doubleBuffered, const int32* startupParameters,
                                const DeviceSettings* deviceSettings, const RenderSettingsRecord* settings)
{
    if (!doubleBuffered || !startupParameters || !deviceSettings || !settings)
        return false;
    m_DoubleBuffered = *doubleBuffered;
    // Allows a second Initialize on the same object. The new buffering flag is already set here,
    // which does no harm because ReleaseQueues compares pointers and does not read the flag.
    Shutdown();
    m_DeviceInfo = DeviceInfoRecord {};
    m_Window = deviceSettings->Window;

    m_DeviceType = startupParameters[0];
    // Type 1 means automatic choice: type 3 is tried first, then type 2. If neither is available
    // the type stays 1, no engine is created and the call fails below.
    if (m_DeviceType == 1) {
        if (CDirect3D10::IsAvailable())
            m_DeviceType = 3;
        else if (CDirect3D9::IsAvailable())
            m_DeviceType = 2;
    }
    if (m_DeviceType == 2)
        m_Engine = new (std::nothrow) CRenderEngine9;
    else if (m_DeviceType == 3)
        m_Engine = new (std::nothrow) CRenderEngine10;
    if (!m_Engine)
        return false;
    if (m_Engine->Initialize(startupParameters, *deviceSettings, *settings) != 1)
        return false;

    if (m_Engine->m_pSettings) {
        std::fill(std::begin(m_SettingsLimits), std::end(m_SettingsLimits), 0);
        QuerySettingsLimits(m_SettingsLimits, *m_Engine->m_pSettings);
    }
    m_DisplayModes.clear();
    m_Engine->GetDisplayModes(m_DisplayModes);

    m_SceneGrid = std::make_unique<CSceneGrid>(m_Engine);
    m_SceneGrid->EnsureLayer(0, true);
    m_SceneGrid->EnsureLayer(1, false);
    // Relies on m_DoubleBuffered being set above, as it decides whether the reading and writing
    // slots share a queue.
    CreateQueues();
    if (m_Engine->m_pJobScheduler)
        m_JobQueueId = m_Engine->m_pJobScheduler->CreateQueue(-1, 0);

    CDirect3D* device = m_Engine->m_pDevice;
    device->GetAdapterDescription(m_DeviceInfo.m_AdapterDescription);
    m_DeviceInfo.m_ShaderModel = static_cast<float>(static_cast<uint32>(device->GetShaderModel()));
    m_DeviceInfo.m_VideoMemoryMB = GetVideoMemoryMB();
    m_DeviceInfo.m_Direct3DVersion = m_DeviceType == 3 ? 10.0f : 9.0f;

    OpenSocket(kRemoteToolChannel, SOCKET_PROTOCOL_TCP, -1);
    return true;
}

void CGameInterface::ReleaseConfigurationObjects()
{
    // Without an engine there is no configuration manager to give them to.
    if (m_Engine) {
        for (size_t i = 0; i < m_Objects.size(); ++i) {
            // The static cast below is unchecked and holds only for kind 0, so other kinds must be
            // passed over. Entries in a group are left out of this loop.
            if (m_Kinds[i] != 0 || !m_Objects[i])
                continue;
            auto* entry = static_cast<RENDERENGINE::CBaseObject*>(m_Objects[i]);
            if (!entry->m_pGroup)
                static_cast<RENDERENGINE::CObject*>(entry)->ReleaseConfig();
        }
        TrimPooledGroups();
    }
    // The containers are emptied before the pools free their memory, so that no entry in them can
    // be left pointing into a pool.
    m_FrameObjects.clear();
    for (auto& packet : m_JobPackets)
        packet->Clear();
    m_PooledGroups.clear();
    m_GroupNames.clear();
    m_PlainObjectPool.FreeAll();
    m_PooledEntryPool.FreeAll();
    m_RecordPool.FreeAll();
}

// The order matters: the remaining commands need the engine and its device, the configuration
// objects need the engine, and the queues go last. A repeated call finds null pointers, which the
// tests and deletes accept.
bool CGameInterface::Shutdown()
{
    // What the game wrote at its end (the terrain's removal) still reaches
    // its receivers once; nobody is left to read replies.
    if (m_Engine && m_Engine->m_pDevice && m_WriterQueue && m_WriterQueue->GetCount() != 0) {
        CMessageQueue* frameQueue = m_ExecuteQueue;
        // Commands fetch their arguments from the execute slot, so the writer queue has to be
        // placed there for the run. With single buffering both slots already hold the same queue
        // and the exchange changes nothing.
        m_ExecuteQueue = m_WriterQueue;
        m_ExecuteQueue->Rewind();
        ExecuteQueue();
        m_ExecuteQueue->Reset();
        m_ExecuteQueue = frameQueue;
    }
    // The engine's own job queue is not this object's to remove, hence the comparison.
    if (m_Engine && m_Engine->m_pJobScheduler && m_JobQueueId != m_Engine->m_JobQueue)
        m_Engine->m_pJobScheduler->RemoveQueue(m_JobQueueId);
    m_JobQueueId = 0;
    ReleaseConfigurationObjects();
    // The table still holds addresses of objects that were just released, so it is cleared before
    // anything can look them up.
    std::fill(m_Objects.begin(), m_Objects.end(), nullptr);
    std::fill(m_Kinds.begin(), m_Kinds.end(), uint8(0));
    delete m_Engine;
    m_Engine = nullptr;
    m_SceneGrid.reset();
    ReleaseQueues();
    return true;
}

void CGameInterface::SetWindowedMode(bool windowed)
{
    if (m_Engine && m_Engine->m_pDevice)
        m_Engine->m_pDevice->SetDisplayMode(-1, -1, windowed ? 1 : 0, 0, 0);
}

void CGameInterface::SetDisplayMode(bool windowed, uint32 width, uint32 height, int32 refreshRate, int32 vsync)
{
    // The device takes the refresh rate and vsync first and the size last, unlike this method;
    // mixing them up would still compile.
    if (m_Engine && m_Engine->m_pDevice)
        m_Engine->m_pDevice->SetDisplayMode(refreshRate, vsync, windowed ? 1 : 0, width, height);
}

int32 CGameInterface::GetMultisampleModeNames(std::vector<std::string>& names)
{
    // Without an engine the caller's list is emptied, so old names do not survive the call.
    if (!m_Engine) {
        names.clear();
        return 0;
    }
    return m_Engine->GetMultisampleModeNames(names);
}

// A true result would make ProcessReplies treat the reply as taken: it skips the arguments and
// calls no OnReply method.
bool CGameInterface::InterceptReply(int32)
{
    return false;
}

// With single buffering the execute slot is an alias of the writer slot, and likewise for replies.
// The deferred queues are always two, since commands deferred during a frame must wait for the
// next one. Existing queues are kept.
void CGameInterface::CreateQueues()
{
    if (m_WriterQueue)
        return;
    m_WriterQueue = new CMessageQueue;
    m_ExecuteQueue = m_DoubleBuffered ? new CMessageQueue : m_WriterQueue;
    m_ReplyWriteQueue = new CMessageQueue;
    m_ReplyReadQueue = m_DoubleBuffered ? new CMessageQueue : m_ReplyWriteQueue;
    m_DeferredWriteQueue = new CExtendedMessageQueue;
    m_DeferredRunQueue = new CExtendedMessageQueue;
}

void CGameInterface::ReleaseQueues()
{
    // Aliased slots hold one queue: each is deleted once.
    if (m_ExecuteQueue != m_WriterQueue)
        delete m_ExecuteQueue;
    delete m_WriterQueue;
    if (m_ReplyReadQueue != m_ReplyWriteQueue)
        delete m_ReplyReadQueue;
    delete m_ReplyWriteQueue;
    delete m_DeferredWriteQueue;
    delete m_DeferredRunQueue;
    m_WriterQueue = m_ExecuteQueue = m_ReplyWriteQueue = m_ReplyReadQueue = nullptr;
    m_DeferredWriteQueue = m_DeferredRunQueue = nullptr;
    for (auto& client : m_ClientQueues)
        delete client.second;
    m_ClientQueues.clear();
    m_RemoteCommands.clear();
    delete m_CaptureQueue;
    m_CaptureQueue = nullptr;
    m_Replay = false;
}

// Turns a device reset into one reply: the flag is cleared as the reply is written, so later calls
// stay silent until the next reset. The reply is written even when the device is not ready.
bool CGameInterface::IsDeviceReady()
{
    if (!m_Engine)
        return false;
    const bool ready = m_Engine->CheckDevice();
    if (m_Engine->m_pDevice && m_Engine->m_pDevice->m_WasReset) {
        m_Engine->m_pDevice->m_WasReset = false;
        WriteDeviceResetReply(this);
    }
    return ready;
}

bool CGameInterface::ProcessFrame(bool rotateIds)
{
    // Reload callbacks of the render resources run on this thread.
    CFileChangeManager::DeliverChanges(static_cast<int32>(Platform::GetCurrentThreadId()));
    if (m_Engine)
        m_Engine->SetWindow(m_Window);
    // Leaving before the exchange keeps the commands already written in the writer queue, so they
    // run in the next frame that finds the device ready.
    if (!IsDeviceReady())
        return false;

    // After the exchange the game's latest commands are in the execute slot, and the queue run
    // last frame is emptied for writing.
    if (m_DoubleBuffered) {
        std::swap(m_WriterQueue, m_ExecuteQueue);
        if (m_WriterQueue)
            m_WriterQueue->Reset();
    }

    // Last frame's deferred commands run first, reading from their own queue.
    CMessageQueue* frameQueue = m_ExecuteQueue;
    if (m_DeferredRunQueue) {
        m_ExecuteQueue = m_DeferredRunQueue;
        m_DeferredRunQueue->Rewind();
        ExecuteQueue();
        m_DeferredRunQueue->Reset();
    }
    // Puts the frame's queue back, whatever the deferred commands left in the slot.
    m_ExecuteQueue = frameQueue;
    // The frame is captured before it runs, as its queue is reset afterwards. During a replay
    // nothing is captured, because the capture queue is then the source.
    if (m_CaptureQueue && !m_Replay && m_ExecuteQueue)
        CaptureFrame();
    if (m_Replay)
        std::swap(m_ExecuteQueue, m_CaptureQueue);
    if (m_ExecuteQueue) {
        m_ExecuteQueue->Rewind();
        ExecuteQueue();
    }
    // Exchanged back before the reset below, so that the live frame's commands are dropped and the
    // recording is kept for the next frame.
    if (m_Replay)
        std::swap(m_ExecuteQueue, m_CaptureQueue);
    if (m_ExecuteQueue)
        m_ExecuteQueue->Reset();

    // What was deferred during this frame runs at the start of the next one, and the queue that
    // was just emptied takes the new entries.
    std::swap(m_DeferredWriteQueue, m_DeferredRunQueue);

    // Exchanged after the commands have run, so their replies are delivered in the same call. With
    // double buffering, replies written by a receiver go to the other queue and wait for the next
    // frame.
    if (m_DoubleBuffered) {
        std::swap(m_ReplyWriteQueue, m_ReplyReadQueue);
        if (m_ReplyWriteQueue)
            m_ReplyWriteQueue->Reset();
    }
    if (m_ReplyReadQueue) {
        m_ReplyReadQueue->Rewind();
        ProcessReplies();
        m_ReplyReadQueue->Reset();
    }

    if (m_StatisticsRequest[0] != -1 && m_StatisticsRequest[1] != -1)
        ReportRenderStatistics();
    if (rotateIds)
        m_IDManager.RotateHotList();
    return true;
}

// Each command has to read exactly its own arguments, because the next integer popped is taken as
// an opcode. The count is saved and put back so that the queue can be rewound and run again, as a
// replay does each frame.
void CGameInterface::ExecuteQueue()
{
    if (!m_ExecuteQueue)
        return;
    const uint32 count = m_ExecuteQueue->GetCount();
    int32 opcode = 0;
    // A command may put another queue into the slot: look it up every time.
    while (m_ExecuteQueue && m_ExecuteQueue->PopInt(opcode))
        ExecuteCommands(opcode);
    if (m_ExecuteQueue)
        m_ExecuteQueue->SetCount(count);
}

// Returns false for an unknown type: without its argument count the start of the next reply cannot
// be found.
bool CGameInterface::SkipReplyArguments(int32 type)
{
    if (type < 0 || type >= kReplyTypes)
        return false;
    const uint8* data = nullptr;
    // This type carries its own length: one value, a count, then that many data arguments. A count
    // of 3 makes five arguments in all.
    if (type == 14) {
        ReadReplyArgument(this, data);
        const int32 count = ReadReplyInt(this);
        for (int32 i = 0; i < count && ReadReplyArgument(this, data) + (data ? 1 : 0) > 0; ++i) {
        }
        return true;
    }
    for (int32 i = 0; i < kReplyArgumentCounts[type]; ++i)
        ReadReplyArgument(this, data);
    return true;
}

// Takes each reply type from the queue, then its arguments in the order they were written. An
// unknown type ends the pass, since the following bytes could not be told apart from a new reply.
void CGameInterface::ProcessReplies()
{
    CMessageQueue* queue = m_ReplyReadQueue;
    if (!queue)
        return;
    const uint32 count = queue->GetCount();
    int32 type = 0;
    while (queue->PopInt(type)) {
        if (m_ToolConnected)
            BroadcastType(2);
        // A callback takes precedence: InterceptReply is asked only when none is set, and the
        // OnReply methods are then bypassed.
        if (m_ReplyCallback || InterceptReply(type)) {
            // Whatever the taker read, the next reply starts behind this one's arguments.
            if (m_ReplyCallback)
                m_ReplyCallback(type, m_ReplyUserValue);
            RewindReplyArguments();
            if (!SkipReplyArguments(type)) {
                CLogger::GetInstance()->Printf("Render", "GameInterface", "Replies",
                                               "unknown reply type %d ends this frame's replies", type);
                break;
            }
            continue;
        }
        switch (type) {
        case 0: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this), c = ReadReplyInt(this);
            OnReply0(a, b, c);
            break;
        }
        case 1: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this);
            OnReply1(a, b);
            break;
        }
        case 2:
            // No receiver; its one argument is consumed so the next reply stays in step.
            SkipReplyArguments(type);
            break;
        // The integers are read into variables first because C++ leaves the evaluation order of
        // call arguments open. Only one read may stand inside the call itself; the other cases
        // follow the same rule.
        case 3: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this);
            OnReply3(a, b, ReadReplyPointer(this));
            break;
        }
        case 4: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this), c = ReadReplyInt(this);
            OnReply4(a, b, c, ReadReplyPointer(this));
            break;
        }
        case 5: {
            // Five integers and one pointer make up the six arguments listed in the table for this
            // type.
            int32 v[5];
            for (int32& value : v)
                value = ReadReplyInt(this);
            OnReply5(v[0], v[1], v[2], v[3], v[4], ReadReplyPointer(this));
            break;
        }
        case 14: {
            const int32 first = ReadReplyInt(this);
            const int32 elements = ReadReplyInt(this);
            std::vector<SReplyElement> list;
            // Stops at the first element without data, so a count that is too large cannot
            // lengthen the list.
            for (int32 i = 0; i < elements; ++i) {
                const uint8* data = nullptr;
                const uint32 length = ReadReplyArgument(this, data);
                if (!data)
                    break;
                // The length is passed on in four-byte units: 12 bytes become 3.
                list.push_back(SReplyElement{length / 4, data});
            }
            OnReply14(first, list);
            break;
        }
        case 16: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this), c = ReadReplyInt(this),
                        d = ReadReplyInt(this);
            OnReply16(a, b, c, d);
            break;
        }
        case 17:
            OnReply17();
            break;
        case 18:
            OnReply18(ReadReplyInt(this));
            break;
        case 22: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this);
            OnReply22(a, b, ReadReplyPointer(this));
            break;
        }
        case 23:
            OnReply23(ReadReplyInt(this));
            break;
        // These types share the layout of two integers, so they are read once and then told apart.
        case 6:
        case 9:
        case 10:
        case 20: {
            const int32 a = ReadReplyInt(this), b = ReadReplyInt(this);
            if (type == 6)
                OnReply6(a, b);
            else if (type == 9)
                OnReply9(a, b);
            else if (type == 10)
                OnReply10(a, b);
            else
                OnReply20(a, b);
            break;
        }
        // These types share the layout of one integer followed by data.
        case 7:
        case 8:
        case 11:
        case 12:
        case 13:
        case 15:
        case 19:
        case 21: {
            const int32 a = ReadReplyInt(this);
            const uint8* data = ReadReplyPointer(this);
            switch (type) {
            case 7: OnReply7(a, data); break;
            case 8: OnReply8(a, data); break;
            case 11: OnReply11(a, data); break;
            case 12: OnReply12(a, data); break;
            case 13: OnReply13(a, data); break;
            case 15: OnReply15(a, data); break;
            case 19: OnReply19(a, data); break;
            default: OnReply21(a, data); break;
            }
            break;
        }
        default:
            CLogger::GetInstance()->Printf("Render", "GameInterface", "Replies",
                                           "unknown reply type %d ends this frame's replies", type);
            queue->SetCount(count);
            return;
        }
    }
    queue->SetCount(count);
}

// The callback receives each reply from then on; a null callback hands them back to the OnReply
// methods.
void CGameInterface::SetReplyCallback(ReplyCallback callback, void* userValue)
{
    m_ReplyCallback = callback;
    m_ReplyUserValue = userValue;
}

// Lets the arguments of the current reply be read again from the first one, which ProcessReplies
// needs after a callback has read an unknown number of them.
void CGameInterface::RewindReplyArguments()
{
    if (m_ReplyReadQueue)
        m_ReplyReadQueue->RewindToMark();
}

// Sets a plain flag and does not count calls, so one resume ends any number of freezes.
void CGameInterface::FreezeSceneUpdate()
{
    if (m_Engine)
        m_Engine->m_StreamingPaused = 1;
}

void CGameInterface::ResumeSceneUpdate()
{
    if (m_Engine)
        m_Engine->m_StreamingPaused = 0;
}

// Starts a reply with its type and first argument; further arguments follow through
// WriteReplyData. Type 3, with three arguments, takes this call and two of those. A connected tool
// gets the type under 0 and each argument under 1.
void WriteReply(CGameInterface* gameInterface, int32 type, int32 value)
{
    if (!gameInterface)
        return;
    if (gameInterface->IsToolConnected()) {
        gameInterface->Broadcast(0, &type, 4);
        gameInterface->Broadcast(1, &value, 4);
    }
    WriteRenderCommand(gameInterface->GetReplyWriteQueue(), type, value);
}

void WriteReplyData(CGameInterface* gameInterface, const void* data, uint32 length)
{
    if (!gameInterface)
        return;
    if (gameInterface->IsToolConnected())
        gameInterface->Broadcast(1, data, static_cast<int32>(length));
    WriteRenderData(gameInterface->GetReplyWriteQueue(), length, data);
}

// Type 17 has no arguments, so the type alone is the whole reply.
void WriteDeviceResetReply(CGameInterface* gameInterface)
{
    if (!gameInterface)
        return;
    const int32 type = 17;
    if (gameInterface->IsToolConnected())
        gameInterface->Broadcast(0, &type, 4);
    WriteRenderOpcode(gameInterface->GetReplyWriteQueue(), type);
}

// The pointer is cleared first, so without an interface the caller sees null and a length of 0,
// not an old value.
uint32 ReadReplyArgument(CGameInterface* gameInterface, const uint8*& data)
{
    data = nullptr;
    return gameInterface ? ReadRenderData(gameInterface->GetReplyReadQueue(), data) : 0;
}

// Reads from the queue now in the execute slot, so a command works unchanged when it comes from
// the deferred queue or a recording.
uint32 ReadRenderArgument(CGameInterface* gameInterface, const uint8*& data)
{
    data = nullptr;
    return gameInterface ? ReadRenderData(gameInterface->GetExecuteQueue(), data) : 0;
}

// Returns 0 when there is no engine, no terrain manager or no loaded terrain, which a caller
// cannot tell from a true height of 0. The terrain is looked up in fixed point, so both
// coordinates are converted first.
float CGameInterface::GetTerrainHeight(float x, float z) const
{
    const auto* terrain = m_Engine ? dynamic_cast<const CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    if (terrain == nullptr || !terrain->HasTerrain())
        return 0.0f;
    return terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(x), CTerrainManager::ToFixed(z));
}
