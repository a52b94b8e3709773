#pragma once
// The two records the game sends through the network engine besides plain
// commands: a participant's lobby description (event 0x1000001A) and its
// synchronisation trace at the first tick whose checksum differed (event
// 0x10000021). Both travel as integer payloads and print as text for logs.
// Decoding trusts no count from the wire: a record whose counts reach past
// the received integers is refused whole.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CLobbySlotRecord {
public:
    CLobbySlotRecord() = default;
    CLobbySlotRecord(const CZQStringW& name, int32 slot, int32 colorIndex, int32 profileGUID, int32 symbolGUID);

    // Slot; name (length, characters); colour index; profile GUID; symbol GUID.
    std::vector<int32> Encode() const;
    // False (record unchanged) on a cut or over-long payload.
    bool Decode(const std::vector<int32>& data);
    // "Slot: ", "Name: ", "Color Index: ", "Symbol GUID: ", "Player Profile
    // GUID: ", one a line, no newline after the last.
    CZQStringW ToText() const;

    int32 GetSlot() const { return m_Slot; }
    const CZQStringW& GetName() const { return m_Name; }
    int32 GetColorIndex() const { return m_ColorIndex; }
    int32 GetProfileGUID() const { return m_ProfileGUID; }
    int32 GetSymbolGUID() const { return m_SymbolGUID; }

private:
    int32 m_Slot = 0;
    CZQStringW m_Name;
    int32 m_ColorIndex = 0;
    int32 m_SymbolGUID = 0;
    int32 m_ProfileGUID = 0;
};

class CSyncTraceRecord {
public:
    CSyncTraceRecord() = default;
    CSyncTraceRecord(int32 tick, int32 slot, const std::vector<CZQStringW>& traces);

    // Slot; tick; number of traces; each trace as length and characters.
    std::vector<int32> Encode() const;
    // False (record unchanged) on a cut or over-long payload.
    bool Decode(const std::vector<int32>& data);
    // "no traces", or every trace followed by a newline.
    CZQStringW ToText() const;

    int32 GetSlot() const { return m_Slot; }
    int32 GetTick() const { return m_Tick; }
    const std::vector<CZQStringW>& GetTraces() const { return m_Traces; }

private:
    int32 m_Slot = 0;
    int32 m_Tick = 0;
    std::vector<CZQStringW> m_Traces;
};
