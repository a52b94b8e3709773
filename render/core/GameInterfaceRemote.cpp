// The remote render tool on debug channel 3: injected commands, mirrored
// replies, state queries, a screenshot and the capture and replay of one
// frame's commands. The channel is off unless the developer setting opens
// it, listens on the loopback address only, and the commands it injects may
// write files only into the user's screenshot and configuration folders.

#include "render/core/GameInterface.h"

#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "render/config/ConfigNodes.h"
#include "render/config/RootConfig.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterManager.h"
#include "render/effects/LightManager.h"
#include "render/output/GUIFont.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/ForceManager.h"
#include "render/environment/SkyManager.h"
#include "render/environment/WaterManager.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// A command reaches the game in steps: one begin, one add-argument for each argument in order,
// then a commit. The values are compared with the message type as received, so changing a number
// also changes what a connected tool has to send.
enum ERemoteRequest : int32
{
    REQUEST_BEGIN_COMMAND = 0,
    REQUEST_ADD_ARGUMENT = 1,
    REQUEST_COMMIT = 2,
    REQUEST_LIST_OBJECTS = 3,
    REQUEST_SCREENSHOT = 4,
    REQUEST_START_CAPTURE = 5,
    REQUEST_REPLAY = 6,
    REQUEST_STOP_REPLAY = 7,
    REQUEST_QUERY_STATE = 8,
    REQUEST_READ_SETTINGS = 9,
    REQUEST_APPLY_SETTINGS = 10,
    REQUEST_READ_DEVICE_SETTINGS = 11,
    REQUEST_DEFERRED_203 = 12,
    REQUEST_READ_STARTUP = 13,
    REQUEST_DEFERRED_202 = 14,
    REQUEST_READ_DOUBLE_BUFFERING = 15,
    REQUEST_DEFERRED_202_AGAIN = 16,
};

// Messages to the tool.
constexpr int32 kMessageObject = 3;
constexpr int32 kMessageScreenshot = 4;
constexpr int32 kMessageCapture = 5;
constexpr int32 kMessageState = 8;
constexpr int32 kMessageSettings = 10;
constexpr int32 kMessageDeviceSettings = 12;
constexpr int32 kMessageStartup = 14;
constexpr int32 kMessageDoubleBuffering = 16;

// Both folders stay empty until SetRemoteToolFolders is called, and FilterRemoteCommand drops
// file-writing commands while the folder they need is empty.
struct SRemoteFolders
{
    std::u16string m_Screenshots;
    std::u16string m_Configurations;
};

// The function-local static is built on first use, so the folders can be set before any interface
// exists, and every interface in the program shares them.
SRemoteFolders& RemoteFolders()
{
    static SRemoteFolders folders;
    return folders;
}

// A request's field, freed after use.
struct SField
{
    // Owned array that ReadField hands over; the destructor frees it with delete[], so whatever
    // must outlive the request has to be copied, as Bytes does for command arguments.
    BYTE* m_Data = nullptr;
    int32 m_Length = 0;
    bool m_Present = false;
    // The implicit copy would free the same array twice; keep one SField per message and pass it
    // by reference.
    ~SField() { delete[] m_Data; }
};

// The field must hold at least 4 bytes, which callers check through m_Length first. The copy
// avoids an unaligned read from the byte buffer.
int32 FirstInt(const SField& field)
{
    int32 value = 0;
    std::memcpy(&value, field.m_Data, 4);
    return value;
}

// A plain file name: no folder, no drive, no way up, no control characters.
template <typename Char> bool IsPlainFileName(const std::basic_string<Char>& name)
{
    if (name.empty())
        return false;
    for (const Char c : name) {
        // The cast makes a negative char a large number: where char is signed, the UTF-8 byte 0xC3
        // becomes 0xFFFFFFC3, so accented names pass and only codes 0 to 31 count as control
        // characters.
        if (static_cast<uint32>(c) < 0x20 || c == Char('/') || c == Char('\\') || c == Char(':'))
            return false;
    }
    // Two dots in a row are refused anywhere in the name, so "shot.bmp" passes but "a..bmp" does
    // not.
    return name.find(std::basic_string<Char>(2, Char('.'))) == std::basic_string<Char>::npos;
}

// Keeps codes 0x20 to 0x7E and turns each other unit into one '?', so a refused name can not put
// line breaks or control codes into the log.
std::string Printable(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text)
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

std::string Printable(const std::string& text)
{
    // Widening a negative char gives a unit of 0xFF80 or more, which still prints as '?'. A
    // two-byte UTF-8 letter therefore shows as two question marks.
    return Printable(std::u16string(text.begin(), text.end()));
}

void LogDropped(int32 opcode, const std::string& name)
{
    CLogger::GetInstance()->Printf("Render", "GameInterface", "Remote",
                                   "injected command %d dropped: the file name \"%s\" is not a plain name", opcode,
                                   name.c_str());
}

std::vector<uint8> Bytes(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8*>(data);
    return std::vector<uint8>(bytes, bytes + length);
}

// Reads an argument as text up to its first zero. A missing terminator is tolerated, and a
// trailing partial unit is dropped: 7 bytes read as char16_t give 3 units. An empty argument gives
// an empty name, which IsPlainFileName refuses.
template <typename Char> std::basic_string<Char> TextOf(const std::vector<uint8>& argument)
{
    std::basic_string<Char> text(argument.size() / sizeof(Char), Char(0));
    std::memcpy(text.data(), argument.data(), text.size() * sizeof(Char));
    return std::basic_string<Char>(text.c_str());
}

// Every answer is one field, so that its exact length reaches the tool.
void SendBlock(CSocketMsgHandler& handler, int32 clientId, int32 type, const void* data, size_t length)
{
    std::vector<BYTE> payload;
    CSocketMsgHandler::AppendField(payload, data, static_cast<uint32>(length));
    handler.SendToClient(clientId, type, payload.data(), static_cast<int32>(payload.size()));
}

// Null without an engine, when the slot is empty, or when the manager there is of another type, so
// callers need just one test.
template <typename M> M* Manager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<M*>(engine->GetManager(number)) : nullptr;
}

} // namespace

void CGameInterface::SetRemoteToolFolders(const std::u16string& screenshots, const std::u16string& configurations)
{
    RemoteFolders().m_Screenshots = screenshots;
    RemoteFolders().m_Configurations = configurations;
}

// Each request carries at most one field of interest, read once before the switch. Commands pass
// through three stages: assembled in m_RemoteCommands, then filtered into the client's own queue,
// and at commit appended to the writer queue.
void CGameInterface::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (!message)
        return;
    const int32 type = BeginRead(message);
    if (type == SOCKETMSG_CLIENT_CONNECTED) {
        m_ToolConnected = true;
        // A queue that already exists for this client id is kept, along with any commands in it.
        if (m_ClientQueues.find(clientId) == m_ClientQueues.end())
            m_ClientQueues[clientId] = new CMessageQueue;
        return;
    }
    SField field;
    field.m_Present = ReadField(message, field.m_Data, field.m_Length);
    const auto client = m_ClientQueues.find(clientId);
    // Null for a client whose connect message was not seen; begin, add-argument and commit then do
    // nothing.
    CMessageQueue* clientQueue = client != m_ClientQueues.end() ? client->second : nullptr;
    switch (type) {
    case REQUEST_BEGIN_COMMAND:
        if (!clientQueue || field.m_Length < 4)
            break;
        // A begin also closes the command before it, so one commit can deliver several. With begin
        // A, begin B, commit, A joins the client queue at the second begin and B at the commit,
        // and both reach the writer queue in that order.
        FinishRemoteCommand(clientId);
        m_RemoteCommands[clientId] = SRemoteCommand {true, FirstInt(field), {}};
        break;
    case REQUEST_ADD_ARGUMENT: {
        auto command = m_RemoteCommands.find(clientId);
        // An empty field still adds an empty argument, which counts towards the number
        // FilterRemoteCommand expects. Arguments that arrive with no command open are ignored.
        if (clientQueue && command != m_RemoteCommands.end() && command->second.m_Open)
            command->second.m_Arguments.push_back(Bytes(field.m_Data, static_cast<size_t>(field.m_Length)));
        break;
    }
    case REQUEST_COMMIT:
        if (!clientQueue || !m_WriterQueue)
            break;
        FinishRemoteCommand(clientId);
        m_WriterQueue->Append(*clientQueue);
        // Without the reset the next commit would append the same commands again.
        clientQueue->Reset();
        break;
    case REQUEST_LIST_OBJECTS:
        ListObjects(clientId);
        break;
    case REQUEST_SCREENSHOT:
        SendScreenshot(clientId);
        break;
    case REQUEST_START_CAPTURE:
        if (!m_CaptureQueue)
            m_CaptureQueue = new CMessageQueue;
        // An empty capture queue is what arms CaptureFrame, so a repeated request discards the old
        // capture and takes a new one.
        m_CaptureQueue->Reset();
        break;
    case REQUEST_REPLAY:
        // A field shorter than its count word is not a capture.
        if (!m_CaptureQueue || field.m_Length < 4)
            break;
        m_CaptureQueue->Reset();
        // The field has the layout CaptureFrame sends: a 4-byte command count, then the queue's
        // bytes. A field of 104 bytes gives 100 bytes of commands.
        m_CaptureQueue->AppendBytes(field.m_Data + 4, static_cast<uint32>(field.m_Length - 4),
                                    static_cast<uint32>(FirstInt(field)));
        m_Replay = true;
        break;
    case REQUEST_STOP_REPLAY:
        delete m_CaptureQueue;
        // With the pointer null, a later replay request is ignored until a start-capture request
        // makes a new queue.
        m_CaptureQueue = nullptr;
        m_Replay = false;
        break;
    case REQUEST_QUERY_STATE:
        if (field.m_Length >= 4)
            AnswerStateQuery(clientId, FirstInt(field));
        break;
    case REQUEST_READ_SETTINGS:
        if (m_Engine && m_Engine->m_pSettings) {
            // The record goes out as raw memory, so the tool must use the same structure layout;
            // the device settings and start-up parameters below are sent the same way.
            const RenderSettingsRecord& record = m_Engine->m_pSettings->GetRecord();
            SendBlock(*this, clientId, kMessageSettings, &record, sizeof(record));
        }
        break;
    case REQUEST_READ_DEVICE_SETTINGS:
        if (m_Engine && m_Engine->m_pDevice) {
            const DeviceSettings& settings = m_Engine->m_pDevice->GetSettings();
            SendBlock(*this, clientId, kMessageDeviceSettings, &settings, sizeof(settings));
        }
        break;
    case REQUEST_READ_STARTUP:
        if (m_Engine)
            SendBlock(*this, clientId, kMessageStartup, m_Engine->m_StartupParameters,
                      sizeof(m_Engine->m_StartupParameters));
        break;
    case REQUEST_READ_DOUBLE_BUFFERING: {
        const uint8 doubleBuffered = m_DoubleBuffered ? 1 : 0;
        SendBlock(*this, clientId, kMessageDoubleBuffering, &doubleBuffered, 1);
        break;
    }
    case REQUEST_APPLY_SETTINGS:
    case REQUEST_DEFERRED_203:
    case REQUEST_DEFERRED_202:
    case REQUEST_DEFERRED_202_AGAIN: {
        if (!m_DeferredWriteQueue)
            break;
        const int32 opcode = type == REQUEST_APPLY_SETTINGS ? RC_APPLY_SETTINGS
                             : type == REQUEST_DEFERRED_203 ? 203
                                                            : 202;
        // The field is passed on unchanged as the command's data. Key -1 lies outside the object
        // table's ids, so the command is tied to no object, and it runs with the deferred commands
        // of a later frame.
        WriteDeferredCommandData(m_DeferredWriteQueue, opcode, -1, static_cast<uint32>(field.m_Length), field.m_Data);
        break;
    }
    default:
        break;
    }
}

// Closes the client's open command, if there is one, and moves it to the client queue. Called by
// both begin and commit, so having nothing open is normal.
void CGameInterface::FinishRemoteCommand(int32 clientId)
{
    auto command = m_RemoteCommands.find(clientId);
    const auto client = m_ClientQueues.find(clientId);
    if (command == m_RemoteCommands.end() || !command->second.m_Open || client == m_ClientQueues.end())
        return;
    // The content is moved out before the erase destroys the entry. A command the filter refuses
    // is therefore gone as well and is not tried again at the next commit.
    SRemoteCommand finished = std::move(command->second);
    m_RemoteCommands.erase(command);
    if (!FilterRemoteCommand(finished))
        return;
    // Opcode first, then the arguments in the order they arrived. Nothing is pushed before the
    // filter has accepted the command, so a refused one leaves no partial bytes in the queue.
    client->second->PushInt(finished.m_Opcode);
    for (const std::vector<uint8>& argument : finished.m_Arguments)
        client->second->PushBlob(static_cast<uint32>(argument.size()), argument.data());
}

// Checks the two commands below, which write to a file named in their arguments, and passes every
// other opcode unchanged. It rewrites the arguments in place, so the caller must push the command
// after this call.
bool CGameInterface::FilterRemoteCommand(SRemoteCommand& command) const
{
    std::vector<std::vector<uint8>>& arguments = command.m_Arguments;
    if (command.m_Opcode == RC_SAVE_SCREENSHOT) {
        // Target id, wide file name, signature flag, open flags; without
        // them the command would take the next command's bytes as its name.
        if (arguments.size() != 4) {
            LogDropped(command.m_Opcode, "<missing>");
            return false;
        }
        const std::u16string name = TextOf<char16_t>(arguments[1]);
        const std::u16string& folder = RemoteFolders().m_Screenshots;
        // An empty folder means none was set; the command is dropped rather than writing relative
        // to the working directory.
        if (!IsPlainFileName(name) || folder.empty()) {
            LogDropped(command.m_Opcode, Printable(name));
            return false;
        }
        const std::u16string path = folder + u"/" + name;
        // The terminator is copied too: folder "/s" and name "a.bmp" give 8 units plus the zero,
        // 18 bytes.
        arguments[1] = Bytes(path.c_str(), (path.size() + 1) * sizeof(char16_t));
        std::error_code ignored;
        // The error_code overload does not throw on failure, and a folder that already exists is
        // no error.
        std::filesystem::create_directories(Platform::Utf16ToUtf8(folder.c_str()), ignored);
        // The tool's own open flags are overwritten, so the file is opened for writing whatever
        // the tool sent.
        const int32 openFlags = static_cast<int32>(ENGINEFILE_WRITE);
        arguments[3] = Bytes(&openFlags, 4);
        return true;
    }
    if (command.m_Opcode == RC_SAVE_OBJECT_CONFIG_AS) {
        // Tag, object id, file name.
        if (arguments.size() != 3) {
            LogDropped(command.m_Opcode, "<missing>");
            return false;
        }
        const std::string name = TextOf<char>(arguments[2]);
        const std::u16string& folder = RemoteFolders().m_Configurations;
        if (!IsPlainFileName(name) || folder.empty()) {
            LogDropped(command.m_Opcode, Printable(name));
            return false;
        }
        // This command takes a narrow file name, so the UTF-16 folder is converted to UTF-8 before
        // the two are joined.
        const std::string path = Platform::Utf16ToUtf8(folder.c_str()) + "/" + name;
        arguments[2] = Bytes(path.c_str(), path.size() + 1);
        return true;
    }
    return true;
}

// Needs a capture queue. It does nothing once that queue holds commands, so one request captures
// one frame, and frames without commands are passed over until one has some.
void CGameInterface::CaptureFrame()
{
    if (m_CaptureQueue->GetCount() != 0 || m_ExecuteQueue->GetCount() == 0)
        return;
    m_CaptureQueue->Append(*m_ExecuteQueue);
    const uint32 count = m_CaptureQueue->GetCount();
    std::vector<uint8> payload = Bytes(&count, 4);
    const uint8* bytes = m_CaptureQueue->GetBytes();
    // The cursor marks the end of the bytes written. Count and bytes together form a field the
    // tool can send back unchanged as a replay request.
    payload.insert(payload.end(), bytes, bytes + m_CaptureQueue->GetCursor());
    std::vector<BYTE> field;
    AppendField(field, payload.data(), static_cast<uint32>(payload.size()));
    // Goes to all connected clients, since the request does not record which one asked.
    Broadcast(kMessageCapture, field.data(), static_cast<int32>(field.size()));
}

// A state is asked for by the opcode of the command that sets it. Each case points values at the
// state and sets its length; an unknown opcode or an absent manager leaves values null, and no
// answer is sent.
void CGameInterface::AnswerStateQuery(int32 clientId, int32 opcode)
{
    const void* values = nullptr;
    size_t length = 0;
    // These locals live outside the switch because values may point at them until the payload is
    // built.
    uint8 flag = 0;
    float clearColour[4] = {};
    switch (opcode) {
    case RC_SET_CLEAR_COLOUR:
        if (m_Engine && m_Engine->m_pDevice) {
            std::memcpy(clearColour, m_Engine->m_pDevice->GetSettings().ClearColour, sizeof(clearColour));
            values = clearColour;
            length = sizeof(clearColour);
        }
        break;
    case RC_SET_LIGHT_MANAGER_PARAMETERS:
        if (auto* lights = Manager<CLightManager>(m_Engine, MANAGER_LIGHT)) {
            values = &lights->GetFog();
            length = sizeof(CLightManager::SFog);
        }
        break;
    case RC_SET_WATER_SETTINGS:
    case RC_SET_WAVE_PARAMETERS:
        if (auto* water = Manager<CWaterManager>(m_Engine, MANAGER_WATER)) {
            values = opcode == RC_SET_WATER_SETTINGS ? static_cast<const void*>(water->m_Settings)
                                                     : static_cast<const void*>(&water->m_WaveDescription);
            length = opcode == RC_SET_WATER_SETTINGS ? sizeof(water->m_Settings) : sizeof(water->m_WaveDescription);
        }
        break;
    case RC_SET_SKY_PARAMETERS:
        if (auto* sky = Manager<CSkyManager>(m_Engine, MANAGER_SKY)) {
            values = &sky->m_Parameters;
            length = sizeof(sky->m_Parameters);
        }
        break;
    case RC_SET_SHADOW_SETTINGS:
        if (auto* shadows = Manager<CShadowManager>(m_Engine, MANAGER_SHADOW)) {
            values = &shadows->m_ShadowSettings;
            length = sizeof(shadows->m_ShadowSettings);
        }
        break;
    case RC_SET_FORCE_PARAMETERS:
        if (auto* forces = Manager<CForceManager>(m_Engine, MANAGER_FORCE)) {
            values = forces->m_Parameters;
            length = sizeof(forces->m_Parameters);
        }
        break;
    case RC_APPLY_SETTINGS:
        if (m_Engine && m_Engine->m_pSettings) {
            values = &m_Engine->m_pSettings->GetRecord();
            length = sizeof(RenderSettingsRecord);
        }
        break;
    case RC_SET_AMBIENT_MAP_ENABLED: {
        auto* lights = Manager<CLightManager>(m_Engine, MANAGER_LIGHT);
        if (CAmbientMap* ambientMap = lights ? lights->GetAmbientMap() : nullptr) {
            flag = ambientMap->m_Enabled ? 1 : 0;
            values = &flag;
            length = 1;
        }
        break;
    }
    case RC_SET_DISASTER_PARAMETERS:
        if (auto* disasters = Manager<CDisasterManager>(m_Engine, MANAGER_DISASTER)) {
            values = &disasters->GetEnvironment();
            length = sizeof(DisasterEnvironment);
        }
        break;
    default:
        break;
    }
    if (!values)
        return;
    // The opcode comes first so the tool can match the answer to its query. The ambient map's
    // answer is 5 bytes, 4 of opcode and 1 of flag; the clear colour's is 20.
    std::vector<uint8> payload = Bytes(&opcode, 4);
    const auto* bytes = static_cast<const uint8*>(values);
    payload.insert(payload.end(), bytes, bytes + length);
    SendBlock(*this, clientId, kMessageState, payload.data(), payload.size());
}

// The picture takes a detour through a temporary file because the engine's screenshot call writes
// to a file name. The file is read back whole and deleted before sending.
void CGameInterface::SendScreenshot(int32 clientId)
{
    if (!m_Engine)
        return;
    std::string file;
    if (!Platform::CreateTempFileWithPrefix("", ".bmp", file))
        return;
    const std::u16string name = Platform::Utf8ToUtf16(file.c_str());
    m_Engine->SaveTargetScreenshot(nullptr, name.c_str(), 0, static_cast<int32>(ENGINEFILE_WRITE));
    std::vector<char> bytes;
    {
        // The inner scope closes the stream before the delete, since Windows refuses to delete a
        // file that is open without delete sharing.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Platform::DeleteFile(file);
    // If the screenshot could not be written or read back, there are no bytes and the tool gets no
    // answer.
    if (!bytes.empty())
        SendBlock(*this, clientId, kMessageScreenshot, bytes.data(), bytes.size());
}

// Sends one message per object with the text "id:kind:name", such as "12:3:Arial" for a font in
// slot 12. The name stays empty for kinds other than 0 and 3.
void CGameInterface::ListObjects(int32 clientId)
{
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        // Null marks a free slot; kinds from 20 up are left out of the list.
        if (!m_Objects[i] || m_Kinds[i] >= 20)
            continue;
        std::string text = std::to_string(i) + ":" + std::to_string(m_Kinds[i]) + ":";
        if (m_Kinds[i] == 0) {
            auto* entry = static_cast<RENDERENGINE::CBaseObject*>(m_Objects[i]);
            // A pooled entry is named after its group's file. Only an entry without a group is
            // cast to CObject, because pooled entries are made as plain CBaseObject.
            if (entry->m_pGroup) {
                const auto name = m_GroupNames.find(static_cast<const SPooledGroup*>(entry->m_pGroup));
                if (name != m_GroupNames.end())
                    text += name->second;
            } else if (CRootConfig* config = static_cast<RENDERENGINE::CObject*>(entry)->m_pConfig) {
                if (CRootConfigData* data = config->GetRootData())
                    text += data->m_FileName.GetString();
            }
        }
        if (m_Kinds[i] == 3) {
            const WCHAR* face = static_cast<const CGUIFont*>(m_Objects[i])->GetLogFont().m_FaceName;
            ptrdiff_t length = 0;
            // A face name that fills all 32 units has no terminator, so the bound is tested before
            // the unit is read.
            while (length < 32 && face[length] != 0)
                ++length;
            text += Platform::WideToLatin1(face, length);
        }
        // Kind 5 holds pooled render targets only, which have no name.
        SendTextToClient(clientId, kMessageObject, text.c_str());
    }
}
