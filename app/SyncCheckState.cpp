/*
 * Finds the first tick on which participants' checksums differ and gets the traces of that tick
 * into files. SendTickChecksum posts the local value, CompareTickChecksum checks received records
 * against the table in CSyncCheckState and posts a report on a mismatch, and WriteSyncTrace stores
 * the reports that arrive. Both handlers take raw records whose element 1 is the number of
 * integers starting at element 2. ClearTickChecksums has to run between games. Only the message
 * box hook lives outside the state object.
 */
#include "app/SyncCheckState.h"

#include "app/GameNetEngine.h"
#include "engine/services/SyncTrace.h"
#include "netcom/NetPayloads.h"
#include "netcom/WireFrame.h"
#include "platform/MessageBox.h"
#include "platform/WideString.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// Null stands for the platform's box, which ShowOutOfSyncMessage then picks.
std::atomic<OutOfSyncMessageBoxFn> s_MessageBox{nullptr};

// The report goes out as one event: slot, tick and trace count besides the
// lines, each integer at most three bytes on the wire (16-bit characters).
static_assert(CSyncCheckState::kMaxReportTraceInts + 3 <= size_t(ZQ::NetComEngine2::kMaxEventArguments));
// With 131072 trace integers this comes to 131075 * 3 + 16 = 393241 bytes.
static_assert((CSyncCheckState::kMaxReportTraceInts + 3) * 3 + 16 <= ZQ::NetComEngine2::kMaxEventBytes);

} // namespace

CSyncCheckState::CSyncCheckState()
    : CSyncCheckState(std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count())
{
}

CSyncCheckState::CSyncCheckState(int64 secondsSince1970) : m_Prefix(MakePrefix(secondsSince1970)) {}

CZQString CSyncCheckState::MakePrefix(int64 secondsSince1970)
{
    CZQString prefix;
    // The cast makes the argument fit %lld whatever type int64 is; 1000 seconds give
    // "sync_traces_1000_".
    prefix.Format("sync_traces_%lld_", static_cast<long long>(secondsSince1970));
    return prefix;
}

bool SendTickChecksum(CSyncCheckState& state, CGameNetEngine& net, int32 tick, int32 checksum,
                      const CSyncTrace& trace, bool traceDisabled)
{
    if (!state.m_Checking || traceDisabled || !trace.IsActive())
        return false;
    net.PostEvent(NETCMD_TICK_CHECKSUM, {tick, checksum});
    return true;
}

bool CompareTickChecksum(CSyncCheckState& state, CGameNetEngine& net, const int32* record, int32 localTick,
                         CSyncTrace& trace)
{
    // Tick and checksum are both needed, so a record with fewer than two integers is ignored.
    if (!state.m_Checking || !record || record[1] < 2)
        return false;
    const int32 tick = record[2];
    const int32 checksum = record[3];
    // Widened first, because the difference of two int32 values can overflow with a tick chosen by
    // a peer.
    const int64 distance = static_cast<int64>(tick) - localTick;
    if (tick < 0 || distance > CSyncCheckState::kTickWindow || distance < -CSyncCheckState::kTickWindow)
        return false;
    // Growing a whole window ahead avoids a resize on every tick: tick 100 on an empty table makes
    // 36100 entries, the new ones -1.
    if (static_cast<size_t>(tick) >= state.m_Checksums.size())
        state.m_Checksums.resize(static_cast<size_t>(tick) + CSyncCheckState::kTickWindow, -1);
    int32& known = state.m_Checksums[static_cast<size_t>(tick)];
    // Whichever checksum arrives first becomes the reference for its tick; arrival order decides,
    // not the sender.
    if (known == -1) {
        known = checksum;
        return false;
    }
    if (known == checksum)
        return false;
    // A report too long for a bundle would be dropped whole; the first lines
    // are the ones that matter.
    std::vector<CZQStringW> lines = trace.GetTickLines(tick);
    size_t ints = 0;
    size_t keep = 0;
    for (; keep < lines.size(); ++keep) {
        // A line costs its length plus one integer. Lines of 100 characters cost 101 each, so 1297
        // of them fit and the next would pass the limit.
        ints += 1 + static_cast<size_t>(lines[keep].GetLength());
        if (ints > CSyncCheckState::kMaxReportTraceInts)
            break;
    }
    lines.resize(keep);
    const CSyncTraceRecord report(tick, net.GetEngine().GetOwnSlot(), lines);
    net.PostEvent(NETCMD_OUT_OF_SYNC, report.Encode());
    // Switched off before the box appears, so a record handled while it is open returns at the top
    // and can not raise a second one.
    state.m_Checking = 0;
    ShowOutOfSyncMessage(state);
    // Comes last because the report's lines are read from this trace.
    trace.Clear();
    return true;
}

bool WriteSyncTrace(const int32* record, int32 senderSlot, const CSyncCheckState& state, const std::string& folder)
{
    // The count is checked only for its sign; the caller must pass a record that really holds that
    // many integers.
    if (!record || record[1] < 0)
        return false;
    CSyncTraceRecord report;
    if (!report.Decode(std::vector<int32>(record + 2, record + 2 + record[1])))
        return false;
    // The slot becomes part of the file name, so a participant can write only the file of its own
    // slot.
    if (report.GetSlot() < 0 || report.GetSlot() != senderSlot)
        return false;
    std::string text = Platform::Utf16ToUtf8(report.ToText().GetString());
    if (text.size() > CSyncCheckState::kMaxTraceFileBytes) {
        size_t cut = CSyncCheckState::kMaxTraceFileBytes;
        // Cut before a continuation byte's lead so the file stays valid UTF-8.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    CZQString name;
    name.Format("%s%d.log", state.m_Prefix.GetString(), report.GetSlot());
    // The logs folder may not exist yet in a fresh home.
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    // Truncating means a later report from the same slot replaces the earlier file of this run.
    std::ofstream file(folder + name.GetString(), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    // The stream's state after the write is the result, so a failed write gives false although the
    // file exists.
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

bool WriteSyncTrace(const int32* record, int32 senderSlot, const CSyncCheckState& state)
{
    return WriteSyncTrace(record, senderSlot, state, state.m_TraceFolder);
}

void ClearTickChecksums(CSyncCheckState& state)
{
    // An empty table makes the next tick grow it afresh, with every entry back at -1.
    state.m_Checksums.clear();
    state.m_Checking = 1;
}

void ShowOutOfSyncMessage(const CSyncCheckState& state)
{
    CZQString text("The clients are out of sync.\nThe sync traces will be stored in ");
    text += state.m_TraceFolder.c_str();
    text += state.m_Prefix;
    text += "*.log.";
    OutOfSyncMessageBoxFn box = s_MessageBox.load();
    if (!box)
        box = &Platform::MessageBoxA;
    box(text.GetString(), "Error - Out of Sync", Platform::MB_OK | Platform::MB_ICONERROR);
}

OutOfSyncMessageBoxFn SetOutOfSyncMessageBox(OutOfSyncMessageBoxFn box)
{
    // Swaps in one atomic step; a null result means the platform's box was in use, and passing it
    // back restores that.
    return s_MessageBox.exchange(box);
}
