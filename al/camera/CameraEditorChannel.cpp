// The camera editor tool's side of the camera control: its requests on the
// debug channel, the key editing they drive and the developer's console
// helpers. Everything the peer sends is checked against the record it must
// be before anything is read from it, and file names from the peer are kept
// inside the map folders.

#include "al/camera/CameraControl.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// ResolveToolFileName compares the start of a name with this text, so the closing slash matters:
// "data/mapsx/a" does not count as lying in the tree.
constexpr const char* kMapTree = "data/maps/";

// One field taken out of a message. Data owns the bytes and Length is their count, which has to be
// tested before anything is read through Data.
struct SField
{
    std::unique_ptr<BYTE[]> Data;
    int32 Length = 0;
};

// A key record of the tool: exactly its kind's size, and its names end
// inside their 20 characters.
bool IsValidKeyRecord(const SField& field)
{
    // The kind sits in bytes 4 to 7, so eight bytes must be present before it can be read.
    if (field.Length < 8)
        return false;
    int32 type = 0;
    std::memcpy(&type, field.Data.get() + 4, sizeof(type));
    // An unknown kind has size 0 and is refused. The exact match has to come before the name
    // tests, because those index into the buffer by the record's own layout.
    const uint32 size = GetCameraKeyRecordSize(type);
    if (size == 0 || static_cast<uint32>(field.Length) != size)
        return false;
    // The search covers just the name's own space, so a name without a closing zero is refused
    // instead of running on into the bytes behind it.
    auto terminated = [&](size_t offset) {
        return std::memchr(field.Data.get() + offset, 0, kCameraNameSize) != nullptr;
    };
    if (type == CAMERAKEY_TARGET)
        return terminated(offsetof(STargetKeyRecord, Data) + offsetof(STargetKeyBody, LookAt));
    if (type == CAMERAKEY_VARIABLE)
        return terminated(offsetof(SVariableKeyRecord, Data) + offsetof(SVariableKeyBody, Variable));
    return true;
}

// Takes exactly count 32-bit words: a key address of two words needs a field of 8 bytes, a time
// change of four needs 16. When it returns false, out keeps what the caller put there.
bool ReadWords(const SField& field, int32* out, int32 count)
{
    if (field.Length != count * 4)
        return false;
    std::memcpy(out, field.Data.get(), static_cast<size_t>(field.Length));
    return true;
}

} // namespace

// May be called repeatedly. An open channel is left alone, and a failed OpenSocket is tried again
// on the next call while m_WantChannel is set. The result tells whether the channel is open, not
// whether this call opened it.
bool CCameraControl::OpenEditorChannel()
{
    if (m_WantChannel && !m_ChannelOpen)
        m_ChannelOpen = OpenSocket(kEditorChannel, SOCKET_PROTOCOL_TCP, -1);
    return m_ChannelOpen;
}

// Turns a name from the tool into a path, or into an empty string when the name is refused.
// "data/maps/a/b.cam" comes back as it is, "b.cam" is joined onto m_UserMapFolder, and
// "a/../b.cam" is refused. Callers must treat an empty result as failure and not open it.
std::string CCameraControl::ResolveToolFileName(const char* name) const
{
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= kCapturePathSize)
        return {};
    std::string text(name);
    // Refusing the colon rules out drive prefixes such as "c:", which the test for a leading slash
    // would not catch.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == ':')
            return {};
    if (text[0] == '/' || text[0] == '\\')
        return {};
    // The split below knows one separator. Without this step "a\..\b" would pass as a single
    // harmless-looking part.
    std::replace(text.begin(), text.end(), '\\', '/');
    // No part may leave the folder it is joined onto.
    size_t start = 0;
    // For "a/.." start takes the values 0 and 2, and the second part is the one refused. The last
    // part has no slash after it, so find returns npos and min turns that into the length of the
    // text.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part == "..")
            return {};
        start = end + 1;
    }
    // A closing slash would name a folder rather than a file.
    if (text.back() == '/')
        return {};
    if (text.compare(0, std::strlen(kMapTree), kMapTree) == 0)
        return text.size() > std::strlen(kMapTree) ? text : std::string();
    // With no user map folder the join would give "/" plus the name, a path from the root, so the
    // name is refused instead.
    if (m_UserMapFolder.empty())
        return {};
    return m_UserMapFolder + "/" + text;
}

// Sends the data as one field to the connected clients and does nothing while FLAG_TOOL_CONNECTED
// is clear, so callers need not test the flag. HandleRequest sets it when a client connects and
// clears it once none is left.
void CCameraControl::Notify(int32 type, const void* data, uint32 bytes)
{
    if ((GetFlags() & FLAG_TOOL_CONNECTED) == 0)
        return;
    std::vector<BYTE> payload;
    AppendField(payload, data, bytes);
    Broadcast(type, payload.data(), static_cast<int32>(payload.size()));
}

void CCameraControl::NotifyText(int32 type, const char* text)
{
    if ((GetFlags() & FLAG_TOOL_CONNECTED) != 0)
        BroadcastText(type, text);
}

void CCameraControl::NotifyWord(int32 type, int32 value)
{
    if ((GetFlags() & FLAG_TOOL_CONNECTED) != 0)
        BroadcastBuffer(type, value);
}

void CCameraControl::NotifyType(int32 type)
{
    if ((GetFlags() & FLAG_TOOL_CONNECTED) != 0)
        BroadcastType(type);
}

// Reports the live camera as four messages: 28 the eye, 29 the target, 30 the field of view, 31
// the roll. Nothing goes out without a camera handle.
void CCameraControl::NotifyCamera()
{
    const CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL);
    if (handle == nullptr || (GetFlags() & FLAG_TOOL_CONNECTED) == 0)
        return;
    float eye[3], target[3];
    handle->GetEye(eye);
    handle->GetTarget(target);
    const float fov = handle->GetFieldOfViewPreset(0);
    const float roll = handle->GetRoll();
    Notify(28, eye, sizeof(eye));
    Notify(29, target, sizeof(target));
    Notify(30, &fov, sizeof(fov));
    Notify(31, &roll, sizeof(roll));
}

// Answers to one client travel as message 0, INFO and ERROR lines alike; the text's prefix is what
// tells them apart.
void CCameraControl::Answer(int32 clientId, const std::string& text)
{
    SendTextToClient(clientId, 0, text.c_str());
}

// Gives a newly connected tool its starting state: the file name, the sequence names, then the
// first of those names as message 15. Numbers 7 and 8 match the requests that ask for the same
// data later. Sending 15 does not activate the sequence on this side, and it is left out when
// there are no sequences.
void CCameraControl::GreetClient(int32 clientId)
{
    SendTypeToClient(clientId, 1);
    SendTextToClient(clientId, 7, m_FileName.GetString());
    const std::vector<std::string> names = GetSequenceNames();
    for (const std::string& name : names)
        SendTextToClient(clientId, 8, name.c_str());
    if (!names.empty())
        SendTextToClient(clientId, 15, names.front().c_str());
}

// The base class sees the message first, even a null one. BeginRead then yields the type and has
// to run before the reads HandleRequest makes from the same message.
void CCameraControl::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    const int32 type = BeginRead(message);
    HandleRequest(clientId, type, message);
}

// Carries out one request and answers the client that sent it. Key edits share a pattern: read the
// field, check its shape, then call the editing method behind &&, so the method does not run on
// data that failed the check. Loads and saves report both outcomes, while most other requests
// speak up only on failure.
void CCameraControl::HandleRequest(int32 clientId, int32 type, const int32* message)
{
    auto readField = [&](SField& field) {
        BYTE* data = nullptr;
        if (!ReadField(message, data, field.Length))
            return false;
        // The buffer passes to the field's unique_ptr at once, so each return from the request
        // frees it. An empty field counts as a failed read.
        field.Data.reset(data);
        return field.Length > 0;
    };
    auto loadAnswer = [&](const std::string& name, bool done) {
        Answer(clientId, done ? "INFO: Camera sequence file '" + name + "' loaded!\n"
                              : "ERROR: Failed to load camera sequence file '" + name + "'!\n");
    };
    auto saveAnswer = [&](const std::string& name, bool done) {
        Answer(clientId, done ? "INFO: Camera sequence file '" + name + "' saved!\n"
                              : "ERROR: Failed to save camera sequence file '" + name + "'!\n");
    };
    auto failed = [&](bool done, const char* text) {
        if (!done)
            Answer(clientId, text);
    };

    switch (type) {
    case SOCKETMSG_CLIENT_CONNECTED: {
        {
            // The inner block ends the lock before GreetClient starts sending.
            CScopedLock lock(m_Lock);
            m_Flags |= FLAG_EDITOR_DISPLAY | FLAG_TOOL_CONNECTED | FLAG_TOOL_FREES_CAMERA;
        }
        GreetClient(clientId);
        return;
    }
    case SOCKETMSG_CLIENT_GONE:
        // The flags are shared by the connected tools, so they stay set while another client is
        // still there.
        if (GetClientCount() == 0) {
            CScopedLock lock(m_Lock);
            m_Flags &= ~(FLAG_EDITOR_DISPLAY | FLAG_TOOL_CONNECTED | FLAG_TOOL_FREES_CAMERA);
        }
        return;
    case 2:
    case 3: {
        const std::string name = ReadString(message).GetString();
        const std::string path = ResolveToolFileName(name.c_str());
        // The answer quotes the name as the peer wrote it, not the resolved path. A refused name
        // gives an empty path, which skips the load and reports the same error as a load that
        // failed.
        loadAnswer(name, !path.empty() && LoadSequenceFile(path.c_str(), type == 3));
        return;
    }
    case 4: {
        const bool done = SaveCurrentSequenceFile();
        saveAnswer(m_FileName.GetString(), done);
        return;
    }
    case 5:
    case 6: {
        const std::string name = ReadString(message).GetString();
        const std::string path = ResolveToolFileName(name.c_str());
        // Requests 5 and 6 differ just in the flag handed on: true for 5, false for 6.
        saveAnswer(name, !path.empty() && SaveSequenceFile(path.c_str(), type == 5));
        return;
    }
    case 7:
        SendTextToClient(clientId, 7, m_FileName.GetString());
        return;
    case 8:
        for (const std::string& name : GetSequenceNames())
            SendTextToClient(clientId, 8, name.c_str());
        return;
    case 9: {
        const std::string name = ReadString(message).GetString();
        if (!StartSequence(name.c_str()))
            Answer(clientId, "ERROR: Failed to start sequence '" + name + "'!\n");
        return;
    }
    case 10:
        StopSequence();
        return;
    case 11:
        HoldSequence();
        return;
    case 12:
        ResumeSequence();
        return;
    case 13: {
        const std::string name = ReadString(message).GetString();
        if (!CreateSequence(name.c_str()))
            Answer(clientId, "ERROR: Failed to create sequence '" + name + "'!\n");
        return;
    }
    case 14: {
        const std::string name = ReadString(message).GetString();
        if (!DeleteSequence(name.c_str()))
            Answer(clientId, "ERROR: Failed to delete sequence '" + name + "'!\n");
        return;
    }
    case 15: {
        const std::string name = ReadString(message).GetString();
        if (!ActivateSequence(name.c_str())) {
            Answer(clientId, "ERROR: Failed to activate sequence '" + name + "'!\n");
            return;
        }
        // The display is built from the active sequence, so the rebuild has to follow the switch.
        if ((GetFlags() & FLAG_EDITOR_DISPLAY) != 0)
            BuildEditorDisplay();
        return;
    }
    case 16:
        DeactivateSequence();
        return;
    case 17: {
        const std::string name = ReadString(message).GetString();
        if (!RenameActiveSequence(name.c_str()))
            Answer(clientId, "ERROR: Failed to set sequence name '" + name + "'!\n");
        return;
    }
    case 18: {
        SField field;
        SCaptureSettings settings{};
        // The record must have the exact size, and a zero byte must lie within its first
        // kCapturePathSize bytes, so the text at its start ends inside its space.
        bool valid = readField(field) && field.Length == static_cast<int32>(sizeof(settings)) &&
                     std::memchr(field.Data.get(), 0, kCapturePathSize) != nullptr;
        if (valid)
            std::memcpy(&settings, field.Data.get(), sizeof(settings));
        failed(valid && StartCapture(settings), "ERROR: Failed to capture sequence!\n");
        return;
    }
    case 19: {
        // Held for the whole listing, because the loops walk the live key arrays that the editing
        // methods change under the same lock.
        CScopedLock lock(m_Lock);
        if (m_Active == nullptr)
            return;
        for (const auto& keys : m_Active->Keys)
            for (const auto& key : keys) {
                SCameraKeyRecord record{};
                const uint32 bytes = key != nullptr ? GetCameraKeySize(*key) : 0;
                if (bytes == 0 || !WriteCameraKeyRecord(*key, &record, sizeof(record)))
                    continue;
                std::vector<BYTE> payload;
                AppendField(payload, &record, bytes);
                SendToClient(clientId, 19, payload.data(), static_cast<int32>(payload.size()));
            }
        return;
    }
    case 20: {
        SField field;
        const bool valid = readField(field) && IsValidKeyRecord(field);
        failed(valid && InsertKey(field.Data.get(), static_cast<uint32>(field.Length)),
               "ERROR: Failed to insert key!\n");
        return;
    }
    case 21:
    case 23: {
        SField field;
        // The words are the key's kind and its index within that kind. The zeros would name the
        // first key of kind 0, so they must not be used unless valid is true.
        int32 address[2] = {0, 0};
        const bool valid = readField(field) && ReadWords(field, address, 2);
        if (type == 21)
            failed(valid && DeleteKey(address[0], address[1]), "ERROR: Failed to delete key!\n");
        else
            failed(valid && SelectKey(address[0], address[1]), "ERROR: Failed to activate key!\n");
        return;
    }
    case 22: {
        SField field;
        // Addresses are pairs of words, hence the multiple of 8. Two keys and the end marker take
        // 24 bytes, for example {0, 2, 1, 0, -1, -1}.
        bool valid = readField(field) && field.Length % 8 == 0;
        std::vector<int32> words;
        if (valid) {
            words.resize(static_cast<size_t>(field.Length) / 4);
            std::memcpy(words.data(), field.Data.get(), static_cast<size_t>(field.Length));
            // The end marker must lie inside the field.
            valid = false;
            // A -1 in either word ends the list, the same test DeleteKeys stops on.
            for (size_t i = 0; i + 1 < words.size(); i += 2)
                if (words[i] == -1 || words[i + 1] == -1) {
                    valid = true;
                    break;
                }
        }
        failed(valid && DeleteKeys(words.data(), static_cast<uint32>(words.size())), "ERROR: Failed to delete keys!\n");
        return;
    }
    case 24:
        ClearKeySelection();
        return;
    case 25: {
        SField field;
        const bool valid = readField(field) && IsValidKeyRecord(field);
        failed(valid && SetSelectedKey(field.Data.get(), static_cast<uint32>(field.Length)),
               "ERROR: Failed to set key!\n");
        return;
    }
    case 27: {
        SField field;
        int32 change[4] = {0, 0, 0, 0};
        const bool valid = readField(field) && ReadWords(field, change, 4);
        // The four words are kind, index, new time and whether to notify.
        failed(valid && SetKeyTime(change[0], change[1], static_cast<uint32>(change[2]), change[3] != 0),
               "ERROR: Failed to set key time!\n");
        return;
    }
    case 32:
        SetPlayTime(static_cast<uint32>(ReadInt(message)));
        return;
    case 33:
    case 34: {
        const uint32 mask = static_cast<uint32>(ReadInt(message));
        {
            CScopedLock lock(m_Lock);
            m_Flags = type == 33 ? (m_Flags | mask) : (m_Flags & ~mask);
        }
        // View lines are put into the line object when it is built, not chosen at draw time, so a
        // change of their flag shows only after a rebuild.
        if ((mask & FLAG_VIEW_LINES) != 0)
            BuildEditorDisplay();
        return;
    }
    // Unknown types are dropped without an answer.
    default:
        return;
    }
}

// Looks up a key by kind and index, giving null for an address outside the active sequence. It
// takes no lock itself: callers hold m_Lock for the lookup and for as long as they use the key.
CCKEY* CCameraControl::KeyAt(int32 type, int32 index) const
{
    if (m_Active == nullptr || type < 0 || type >= CAMERAKEY_KINDS || index < 0)
        return nullptr;
    const CCSEQUENCE::KeyArray& keys = m_Active->Keys[type];
    return static_cast<size_t>(index) < keys.size() ? keys[static_cast<size_t>(index)].get() : nullptr;
}

// The lock covers the read of the pointer. The key still belongs to its sequence, and the pointer
// ends with it.
CCKEY* CCameraControl::GetSelectedKey() const
{
    CScopedLock lock(m_Lock);
    return m_SelectedKey;
}

bool CCameraControl::InsertKey(const void* record, uint32 bytes)
{
    CScopedLock lock(m_Lock);
    if (m_Active == nullptr)
        return false;
    std::unique_ptr<CCKEY> key(CreateCameraKey(record, bytes));
    if (key == nullptr)
        return false;
    // Read before the move, which leaves key empty.
    const int32 type = key->Type;
    m_Active->Keys[type].push_back(std::move(key));
    return ResortAndRebuild(type, true);
}

bool CCameraControl::DeleteKey(int32 type, int32 index)
{
    CScopedLock lock(m_Lock);
    CCKEY* key = KeyAt(type, index);
    if (key == nullptr)
        return false;
    // m_SelectedKey does not own its key, so it must be cleared before erase destroys the key.
    if (m_SelectedKey == key)
        m_SelectedKey = nullptr;
    CCSEQUENCE::KeyArray& keys = m_Active->Keys[type];
    keys.erase(keys.begin() + index);
    RebuildSequence(m_Active, true, true);
    return true;
}

// Deletes the keys named by pairs up to the end marker. Addresses that name no key are skipped,
// and the call still succeeds. Deleting by index one at a time would go wrong: after index 0 is
// gone, index 1 names what used to be key 2.
bool CCameraControl::DeleteKeys(const int32* addresses, uint32 words)
{
    CScopedLock lock(m_Lock);
    if (m_Active == nullptr || addresses == nullptr || words < 2)
        return false;
    // Resolved first, so the indices name the keys as they were; a key named
    // twice goes once.
    std::vector<const CCKEY*> doomed;
    for (uint32 i = 0; i + 1 < words; i += 2) {
        if (addresses[i] == -1 || addresses[i + 1] == -1)
            break;
        const CCKEY* key = KeyAt(addresses[i], addresses[i + 1]);
        if (key != nullptr && std::find(doomed.begin(), doomed.end(), key) == doomed.end())
            doomed.push_back(key);
    }
    for (const CCKEY* key : doomed) {
        if (m_SelectedKey == key)
            m_SelectedKey = nullptr;
        // The kind is not kept with the pointer, so each array is searched. Once the key is
        // destroyed its pointer is just compared, not followed.
        for (CCSEQUENCE::KeyArray& keys : m_Active->Keys)
            keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const auto& k) { return k.get() == key; }),
                       keys.end());
    }
    RebuildSequence(m_Active, true, true);
    return true;
}

bool CCameraControl::SelectKey(int32 type, int32 index)
{
    CScopedLock lock(m_Lock);
    // Cleared before the lookup, so a bad address leaves nothing selected rather than the former
    // key.
    m_SelectedKey = nullptr;
    CCKEY* key = KeyAt(type, index);
    if (key == nullptr)
        return false;
    m_SelectedKey = key;
    return true;
}

void CCameraControl::ClearKeySelection()
{
    CScopedLock lock(m_Lock);
    m_SelectedKey = nullptr;
}

// Overwrites the selected key in place. CopyCameraKey refuses a record of another kind, so an edit
// cannot change a key's kind. Sorting moves the owning pointers and not the keys themselves, so
// the selection survives it.
bool CCameraControl::SetSelectedKey(const void* record, uint32 bytes)
{
    CScopedLock lock(m_Lock);
    if (m_SelectedKey == nullptr || !CopyCameraKey(record, bytes, *m_SelectedKey))
        return false;
    return ResortAndRebuild(m_SelectedKey->Type, true);
}

// The address holds for the moment of the call. The sort that follows may move the key, so the
// same index may name another key afterwards.
bool CCameraControl::SetKeyTime(int32 type, int32 index, uint32 time, bool notify)
{
    CScopedLock lock(m_Lock);
    CCKEY* key = KeyAt(type, index);
    if (key == nullptr)
        return false;
    key->Time = time;
    return ResortAndRebuild(type, notify);
}

// Common end of the edits that add or change a key: sort its kind, then rebuild from the sorted
// array. The callers already hold m_Lock, so it must let the same thread enter again.
bool CCameraControl::ResortAndRebuild(int32 type, bool notify)
{
    CScopedLock lock(m_Lock);
    if (m_Active == nullptr || type < 0 || type >= CAMERAKEY_KINDS)
        return false;
    SortKeys(m_Active->Keys[type]);
    RebuildSequence(m_Active, notify, true);
    return true;
}

// Offers the tool a key at the current play time, filled from the live camera where the kind has
// matching values. The key goes out as message 20 and is not added to the sequence; the local copy
// is freed on return.
bool CCameraControl::SendDefaultKey(int32 type)
{
    CScopedLock lock(m_Lock);
    const CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL);
    if (m_Active == nullptr || !IsToolConnected() || type < 0 || type >= CAMERAKEY_KINDS)
        return false;
    std::unique_ptr<CCKEY> key(CCKEY::CreateOfType(type));
    if (key == nullptr)
        return false;
    key->Time = m_Time;
    // Without a handle, or for a variable key, the values set by the constructor stay as they are.
    if (handle != nullptr && type == CAMERAKEY_CAMERA) {
        auto& camera = static_cast<CCCAMERAKEY&>(*key);
        handle->GetEye(camera.Position);
        camera.Roll = handle->GetRoll();
        camera.Fov = handle->GetFieldOfViewPreset(0);
    } else if (handle != nullptr && type == CAMERAKEY_TARGET) {
        handle->GetTarget(static_cast<CCTARGETKEY&>(*key).Position);
    }
    STargetKeyRecord record{};
    const uint32 bytes = GetCameraKeySize(*key);
    if (!WriteCameraKeyRecord(*key, &record, sizeof(record)))
        return false;
    Notify(20, &record, bytes);
    return true;
}

// Moves the camera to a preset's angle and distance while keeping the ground point it looks at and
// its heading. Returns false, with the camera untouched, if the view does not meet the ground.
bool CCameraControl::JumpToCameraPreset(const char* name)
{
    CALCameraHandle* handle = CALImplementation::GetCameraHandle(m_AL);
    SCameraPreset preset;
    if (handle == nullptr || name == nullptr || !m_AL->GetCameraPreset(CZQString(name), preset))
        return false;
    float eye[3], target[3];
    handle->GetEye(eye);
    handle->GetTarget(target);
    // The ray from the eye through the target, out to a hundred times their
    // distance, must run down through the ground plane y = 0.
    const float dy = target[1] - eye[1];
    // Written as !(dy < 0) so that a NaN is refused too. It also keeps dy from being zero in the
    // division below.
    if (!(dy < 0.0f) || eye[1] < 0.0f || eye[1] + 100.0f * dy > 0.0f)
        return false;
    // With the eye at height 10 and the target at 5, dy is -5 and t is 2: the ground point lies
    // twice as far along the ray as the target.
    const float t = eye[1] / -dy;
    const float ground[3] = {eye[0] + t * (target[0] - eye[0]), 0.0f, eye[2] + t * (target[2] - eye[2])};
    // Both differences are negated, so the angle is that of the direction from the target back to
    // the eye.
    const float yaw = std::atan2(-(target[2] - eye[2]), -(target[0] - eye[0]));
    float pitch = preset.m_Angle;
    float distance = preset.m_Distance;
    handle->SetTargetHeight(0.0f, 0);
    handle->SetTarget(ground, yaw, pitch, distance, true, 0);
    return true;
}
