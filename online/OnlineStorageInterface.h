#pragma once
// The link to the web companion program: a client of debug channel 14 on
// 127.0.0.1. The companion keeps the web files of the logged-in account
// (savegames, screenshots, user content) and reports them as entry records;
// the game asks it for uploads, downloads and removals.
//
// The connect runs only while the companion's probe is held: the lock
// "Quor4Web" in the user's runtime folder (the stand-in of its named
// mutex). Nothing on this platform holds it, so the link normally stays not
// connected and sends nothing.
//
// Wire messages, in the channel's framing ([type][word count][words]; a text
// is a field of UTF-16 code units: [byte length][bytes padded to words]):
//   to the companion (the request numbers):
//     2 log-in        account name, token (never a password)
//     3 close         nothing
//     4 upload        kind, entry name, attribute count, then per attribute
//                     its name, a tag (0 text, 1 int32, 2 int64) and the
//                     value (a text field, one word, or low and high word)
//     5 download, 6 delete local, 8 cancel transfer, 13 reset error
//                     kind, entry name
//   from the companion (the project's own numbers, no earlier form exists):
//     1001 entry record  kind, flags, progress, error code, entry name,
//                        local file name, version text; flags 0 removes
//     1002 busy on, 1003 busy off
//     1004 log-in result 1 logged in, else not (the account is forgotten)
// Everything from the companion is untrusted: kinds, lengths and counts are
// checked before use; entry names become paths only after the web pages'
// own checks.

#include "engine/base/ZQString.h"
#include "engine/services/SocketMsgHandler.h"
#include "online/OnlineServiceWrapper.h"
#include "online/OnlineStorage.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class COnlineStorageInterface : public CSocketMsgHandler
{
public:
    static constexpr int32 kChannel = 14;
    static constexpr const char* kProbeName = "Quor4Web";
    static constexpr int32 kKindCount = 8;
    static constexpr int32 kMaxNameUnits = 512;

    static constexpr int32 kRequestLogin = 2;
    static constexpr int32 kRequestClose = 3;
    static constexpr int32 kRequestUpload = 4;
    static constexpr int32 kRequestDownload = 5;
    static constexpr int32 kRequestDeleteLocal = 6;
    static constexpr int32 kRequestCancelTransfer = 8;
    static constexpr int32 kRequestResetError = 13;

    static constexpr int32 kMessageEntry = 1001;
    static constexpr int32 kMessageBusyOn = 1002;
    static constexpr int32 kMessageBusyOff = 1003;
    static constexpr int32 kMessageLoginResult = 1004;

    // Entry flags.
    static constexpr int32 kFlagOnline = 0x1;
    static constexpr int32 kFlagLocal = 0x2;
    static constexpr int32 kFlagTransfers = 0x1C;
    static constexpr int32 kFlagCancellable = 0x20;

    // Whether the companion's probe is held by another process; folder empty
    // means the runtime folder.
    static bool IsCompanionRunning(const std::string& folder = std::string());
    // The connect when the probe is held and the link is down: the
    // companion's port on channel 14 (-1 = the channel table's port).
    // Whether the link is up afterwards.
    bool TryConnect(const std::string& probeFolder = std::string(), int32 port = -1);

    // -1 while not connected, else the companion's client id.
    int32 m_Connected = -1;
    bool IsConnected() const { return m_Connected != -1; }
    bool IsBusy() const { return m_Busy; }
    const CZQStringW& GetAccountName() const { return m_AccountName; }

    void OnMessage(int32 clientId, const int32* message) override;

    // The entries of the kind whose flags are not 0, by name.
    void GetFileList(std::vector<COnlineStorageEntry>& out, int32 kind) const;
    // False when the link's account is empty or the given one; else whether
    // any entry has a transfer running.
    bool IsOtherAccountBusy(const CZQStringW& account) const;
    const COnlineStorageEntry* FindEntry(const CZQStringW& name, int32 kind) const;

    // The account name and a short-lived token of the online client; the
    // password never travels here. Nothing without a token or a link.
    void SendLogin(const CZQStringW& account, const CZQStringW& token);
    void SendClose();
    void RequestUpload(int32 kind, const CZQStringW& name, const COnlineAttributes& attributes);
    void RequestDownload(const CZQStringW& name, int32 kind);
    void RequestDeleteLocal(const CZQStringW& name, int32 kind);
    void RequestCancelTransfer(const CZQStringW& name, int32 kind);
    // The entry's error is cleared; the request goes even while busy.
    void RequestResetError(const CZQStringW& name, int32 kind);

    // The screenshots, savegames and scenarios folders (kinds 0, 1, 2).
    void SetWebFolders(const CZQStringW& screenshots, const CZQStringW& savegames, const CZQStringW& scenarios);
    // The kind's folder followed by "\Cache\"; empty for another kind or
    // an unknown folder.
    CZQStringW GetWebFileCacheFolder(int32 kind) const;

private:
    bool SendRequest(int32 type, const std::vector<BYTE>& payload);
    void SendEntryRequest(int32 type, const CZQStringW& name, int32 kind);
    // The next text field as wide text; false when malformed or too long.
    bool ReadWide(const int32* message, CZQStringW& text);
    void ReadEntryRecord(const int32* message);

    bool m_Busy = false;
    CZQStringW m_AccountName;
    CZQStringW m_WebFolders[3];
    std::map<CZQStringW, COnlineStorageEntry> m_Entries[kKindCount];
};
