#pragma once
// The out-of-sync check: every participant posts the checksum of each game
// tick, and every participant compares the checksums it receives per tick.
// The first mismatch sends the local trace of that tick to everybody, tells
// the player, and switches the check off for the rest of that game; each
// game start switches it on again. Every participant writes the traces it
// receives into the trace folder (the per-user logs folder), under a prefix
// made from the start time, so the files of one run belong together.
//
// Checksums come from peers, so only ticks near the local tick are taken:
// a far-off tick number would otherwise make the table grow without bound.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CGameNetEngine;
class CSyncTrace;

class CSyncCheckState {
public:
    // How far a received tick may lie from the local one, and how far the
    // table grows past a new tick.
    static constexpr int32 kTickWindow = 36000;
    // The most bytes a received trace file gets.
    static constexpr size_t kMaxTraceFileBytes = 1u << 20;
    // The most integers of the trace a report sends: the report is one event
    // of a host bundle, a frame of at most 1 MiB, with 3 bytes a character
    // at most.
    static constexpr size_t kMaxReportTraceInts = 128 * 1024;

    // The prefix from the current calendar time.
    CSyncCheckState();
    // The prefix from secondsSince1970.
    explicit CSyncCheckState(int64 secondsSince1970);

    // "sync_traces_" + seconds in decimal + "_".
    static CZQString MakePrefix(int64 secondsSince1970);

    BYTE m_Checking = 1;
    CZQString m_Prefix;
    // Where the traces go: empty or ending with a separator.
    std::string m_TraceFolder;
    // Per tick the first checksum received; -1 = none yet.
    std::vector<int32> m_Checksums;
};

// The main control's name for the same state.
using CTickChecksumExchange = CSyncCheckState;

// Posts {tick, checksum} as 0x10000020 while checking is on, the trace is
// active and the trace is not disabled by the settings. True when posted.
bool SendTickChecksum(CSyncCheckState& state, CGameNetEngine& net, int32 tick, int32 checksum,
                      const CSyncTrace& trace, bool traceDisabled);

// Handles a received 0x10000020 command record. Keeps the first checksum of
// a tick and compares later ones with it; the first difference posts the
// local trace of that tick as 0x10000021 (the lines that fit into
// kMaxReportTraceInts), switches checking off, shows the out-of-sync message
// and clears the trace. Ticks more than the window away
// from localTick are ignored. True when this call found the mismatch.
bool CompareTickChecksum(CSyncCheckState& state, CGameNetEngine& net, const int32* record, int32 localTick,
                         CSyncTrace& trace);

// Writes a received 0x10000021 command record as text to folder + prefix +
// slot + ".log" (UTF-8, at most kMaxTraceFileBytes). A record that claims a
// slot other than its sender's, or is broken, is refused. folder is empty or
// ends with a separator; the program passes the state's trace folder.
bool WriteSyncTrace(const int32* record, int32 senderSlot, const CSyncCheckState& state,
                    const std::string& folder);
bool WriteSyncTrace(const int32* record, int32 senderSlot, const CSyncCheckState& state);

// Forgets the checksums of earlier games and switches the check on again;
// at each game start, because the tick numbers start again and would meet
// the old game's values, and a mismatch of the last game must not leave the
// next one unchecked.
void ClearTickChecksums(CSyncCheckState& state);

// "Error - Out of Sync", naming where the traces go (folder and prefix).
void ShowOutOfSyncMessage(const CSyncCheckState& state);

// Where ShowOutOfSyncMessage sends its box (a test puts its own); null
// restores the platform's. Returns the one replaced.
using OutOfSyncMessageBoxFn = int32 (*)(const char* text, const char* caption, uint32 type);
OutOfSyncMessageBoxFn SetOutOfSyncMessageBox(OutOfSyncMessageBoxFn box);
