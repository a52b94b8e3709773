/*
 * Keeps the game's end of the socket link to the companion and a local picture of what it reports.
 * Incoming messages run through OnMessage, which settles on one client as the companion and files
 * its entry records in a map per kind, keyed by name. Queries answer from those maps without
 * asking the companion. Requests are packed as words and texts and leave through SendRequest,
 * which sends nothing while no client is connected. The busy flag holds back uploads, downloads,
 * deletions and cancels, and it is cleared together with the account name when the client goes.
 */
#include "online/OnlineStorageInterface.h"

#include "platform/InstanceLock.h"

#include <cstring>

namespace
{

// Low byte first: 1001 (0x3E9) becomes E9 03 00 00. The unsigned copy keeps the shifts free of
// sign extension, so -1 becomes four FF bytes.
void AppendWord(std::vector<BYTE>& payload, int32 value)
{
    const uint32 word = static_cast<uint32>(value);
    for (int32 shift = 0; shift < 32; shift += 8)
        payload.push_back(static_cast<BYTE>(word >> shift));
}

// The field length is counted in bytes, not characters, so a five-character text is written with
// length 10.
void AppendText(std::vector<BYTE>& payload, const CZQStringW& text)
{
    CSocketMsgHandler::AppendField(payload, text.GetString(),
                                   static_cast<uint32>(text.GetLength()) * static_cast<uint32>(sizeof(WCHAR)));
}

bool IsKnownKind(int32 kind)
{
    return kind >= 0 && kind < COnlineStorageInterface::kKindCount;
}

} // namespace

bool COnlineStorageInterface::IsCompanionRunning(const std::string& folder)
{
    return Platform::IsInstanceLockHeld(kProbeName, folder);
}

bool COnlineStorageInterface::TryConnect(const std::string& probeFolder, int32 port)
{
    if (IsConnected())
        return true;
    if (!IsCompanionRunning(probeFolder))
        return false;
    if (!Connect(kChannel, SOCKET_PROTOCOL_TCP, "127.0.0.1", port))
        return false;
    // Connect reports only success, so the client id is taken from the channel's list. An empty
    // list leaves -1, and the result is then false although Connect succeeded.
    const std::vector<int32> clients = CSocketManager::Instance()->GetClients(kChannel);
    m_Connected = clients.empty() ? -1 : clients.front();
    return IsConnected();
}

void COnlineStorageInterface::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    switch (message[0]) {
    case SOCKETMSG_CLIENT_CONNECTED:
        // The first client to connect is kept; a later one does not displace it.
        if (m_Connected == -1)
            m_Connected = clientId;
        return;
    case SOCKETMSG_CLIENT_GONE:
        // Another client's departure changes nothing. A busy flag left on would block requests
        // after a reconnect until the companion sent a busy-off.
        if (clientId == m_Connected) {
            m_Connected = -1;
            m_Busy = false;
            m_AccountName = CZQStringW();
        }
        return;
    default:
        break;
    }
    // Only the companion speaks on this link.
    if (clientId != m_Connected)
        return;
    switch (BeginRead(message)) {
    case kMessageEntry:
        ReadEntryRecord(message);
        break;
    case kMessageBusyOn:
        m_Busy = true;
        break;
    case kMessageBusyOff:
        m_Busy = false;
        break;
    case kMessageLoginResult:
        // SendLogin stored the name ahead of this answer, so a refusal has to take it back.
        if (ReadInt(message) != 1)
            m_AccountName = CZQStringW();
        break;
    default:
        break;
    }
}

bool COnlineStorageInterface::ReadWide(const int32* message, CZQStringW& text)
{
    BYTE* data = nullptr;
    int32 length = 0;
    if (!ReadField(message, data, length))
        return false;
    // Checked before the copy: 7 bytes is no whole number of units, 1024 bytes (512 units) is the
    // longest accepted, 1026 is refused.
    const bool sound = length >= 0 && length % static_cast<int32>(sizeof(WCHAR)) == 0 &&
                       length / static_cast<int32>(sizeof(WCHAR)) <= kMaxNameUnits;
    if (sound) {
        std::u16string units(static_cast<size_t>(length) / sizeof(WCHAR), u'\0');
        if (length > 0)
            std::memcpy(units.data(), data, static_cast<size_t>(length));
        text = CZQStringW(units.c_str(), static_cast<int32>(units.size()));
    }
    // The buffer belongs to this method once ReadField succeeds, so it is freed for refused texts
    // too.
    delete[] data;
    return sound;
}

void COnlineStorageInterface::ReadEntryRecord(const int32* message)
{
    const int32 kind = ReadInt(message);
    const int32 flags = ReadInt(message);
    const int32 progress = ReadInt(message);
    const int32 error = ReadInt(message);
    CZQStringW name;
    CZQStringW local;
    CZQStringW version;
    // The whole record is read before the map is touched, so one with a broken last text changes
    // nothing, not even as a removal.
    if (!IsKnownKind(kind) || !ReadWide(message, name) || name.IsEmpty() || !ReadWide(message, local) ||
        !ReadWide(message, version))
        return;
    std::map<CZQStringW, COnlineStorageEntry>& entries = m_Entries[kind];
    if (flags == 0) {
        entries.erase(name);
        return;
    }
    // An existing entry is updated in place, so a pointer from FindEntry survives updates and ends
    // only with the erase above.
    auto found = entries.find(name);
    if (found == entries.end())
        found = entries.emplace(name, COnlineStorageEntry(kind, name)).first;
    COnlineStorageEntry& entry = found->second;
    entry.m_Flags = flags;
    entry.m_SecondText = local;
    entry.m_ThirdText = version;
    entry.m_FirstValue = progress;
    entry.m_SecondValue = error;
}

void COnlineStorageInterface::GetFileList(std::vector<COnlineStorageEntry>& out, int32 kind) const
{
    out.clear();
    if (!IsKnownKind(kind))
        return;
    for (const auto& [name, entry] : m_Entries[kind]) {
        if (entry.m_Flags != 0)
            out.push_back(entry);
    }
}

bool COnlineStorageInterface::IsOtherAccountBusy(const CZQStringW& account) const
{
    if (m_AccountName.IsEmpty() || m_AccountName == account)
        return false;
    for (const auto& entries : m_Entries) {
        for (const auto& [name, entry] : entries) {
            // Any transfer bit is enough: flags 0xA share 0x8 with the mask 0x1C, flags 0x3 share
            // nothing.
            if ((entry.m_Flags & kFlagTransfers) != 0)
                return true;
        }
    }
    return false;
}

const COnlineStorageEntry* COnlineStorageInterface::FindEntry(const CZQStringW& name, int32 kind) const
{
    if (!IsKnownKind(kind))
        return nullptr;
    const auto found = m_Entries[kind].find(name);
    return found != m_Entries[kind].end() ? &found->second : nullptr;
}

bool COnlineStorageInterface::SendRequest(int32 type, const std::vector<BYTE>& payload)
{
    if (!IsConnected())
        return false;
    return SendToClient(m_Connected, type, payload.empty() ? nullptr : payload.data(), static_cast<int32>(payload.size()));
}

void COnlineStorageInterface::SendLogin(const CZQStringW& account, const CZQStringW& token)
{
    if (!IsConnected() || account.IsEmpty() || token.IsEmpty())
        return;
    m_AccountName = account;
    std::vector<BYTE> payload;
    AppendText(payload, account);
    AppendText(payload, token);
    SendRequest(kRequestLogin, payload);
}

void COnlineStorageInterface::SendClose()
{
    SendRequest(kRequestClose, {});
}

void COnlineStorageInterface::RequestUpload(int32 kind, const CZQStringW& name, const COnlineAttributes& attributes)
{
    if (!IsConnected() || m_Busy)
        return;
    std::vector<BYTE> payload;
    AppendWord(payload, kind);
    AppendText(payload, name);
    AppendWord(payload, static_cast<int32>(attributes.size()));
    for (const auto& [key, value] : attributes) {
        AppendText(payload, key);
        // The tag is the position of the held type in the variant, so reordering its alternatives
        // would change the wire format.
        AppendWord(payload, static_cast<int32>(value.index()));
        if (const CZQStringW* text = std::get_if<CZQStringW>(&value)) {
            AppendText(payload, *text);
        } else if (const int32* number = std::get_if<int32>(&value)) {
            AppendWord(payload, *number);
        } else {
            // Low word first: 0x100000002 is sent as 2, then 1.
            const uint64 wide = static_cast<uint64>(std::get<int64>(value));
            AppendWord(payload, static_cast<int32>(static_cast<uint32>(wide)));
            AppendWord(payload, static_cast<int32>(static_cast<uint32>(wide >> 32)));
        }
    }
    SendRequest(kRequestUpload, payload);
}

void COnlineStorageInterface::SendEntryRequest(int32 type, const CZQStringW& name, int32 kind)
{
    std::vector<BYTE> payload;
    AppendWord(payload, kind);
    AppendText(payload, name);
    SendRequest(type, payload);
}

void COnlineStorageInterface::RequestDownload(const CZQStringW& name, int32 kind)
{
    if (IsConnected() && !m_Busy)
        SendEntryRequest(kRequestDownload, name, kind);
}

void COnlineStorageInterface::RequestDeleteLocal(const CZQStringW& name, int32 kind)
{
    if (IsConnected() && !m_Busy)
        SendEntryRequest(kRequestDeleteLocal, name, kind);
}

void COnlineStorageInterface::RequestCancelTransfer(const CZQStringW& name, int32 kind)
{
    if (IsConnected() && !m_Busy)
        SendEntryRequest(kRequestCancelTransfer, name, kind);
}

void COnlineStorageInterface::RequestResetError(const CZQStringW& name, int32 kind)
{
    // The local error is cleared even without a link; a later entry record can set it again.
    if (IsKnownKind(kind)) {
        const auto found = m_Entries[kind].find(name);
        if (found != m_Entries[kind].end())
            found->second.m_SecondValue = 0;
    }
    if (IsConnected())
        SendEntryRequest(kRequestResetError, name, kind);
}

void COnlineStorageInterface::SetWebFolders(const CZQStringW& screenshots, const CZQStringW& savegames,
                                            const CZQStringW& scenarios)
{
    m_WebFolders[0] = screenshots;
    m_WebFolders[1] = savegames;
    m_WebFolders[2] = scenarios;
}

CZQStringW COnlineStorageInterface::GetWebFileCacheFolder(int32 kind) const
{
    // Kinds 3 to 7 hold entries but have no web folder, so the limit here is tighter than
    // IsKnownKind.
    if (kind < 0 || kind > 2 || m_WebFolders[kind].IsEmpty())
        return CZQStringW();
    CZQStringW folder = m_WebFolders[kind];
    folder += u"\\Cache\\";
    return folder;
}
