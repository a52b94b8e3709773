#pragma once
// A place for laptop status (battery and wireless network) that GUI texts
// show through the tags "LAPTOPBATTERY" and "LAPTOPWLAN". Nothing in the
// program fills it: the holder keeps its initial values (every status
// unknown, both texts empty), so both tags expand to the empty text.

#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

class CIntelGamingSingleton : public CSingletonTemplate<CIntelGamingSingleton>, public CSingletonBase
{
public:
    static constexpr int32 kTextSize = 1024;
    static constexpr int32 kStatusCount = 4;

    // The one holder, made on the first call.
    static CIntelGamingSingleton& Instance() { return *GetInstance(); }

    CIntelGamingSingleton() = default;
    CIntelGamingSingleton(const CIntelGamingSingleton&) = delete;
    CIntelGamingSingleton& operator=(const CIntelGamingSingleton&) = delete;

    int32 GetStatus(int32 index) const { return index >= 0 && index < kStatusCount ? m_Status[index] : -1; }
    bool GetFlag() const { return m_Flag; }
    const WCHAR* GetBatteryText() const { return m_BatteryText; }
    const WCHAR* GetWirelessText() const { return m_WirelessText; }

private:
    // -1: unknown.
    int32 m_Status[kStatusCount] = {-1, -1, -1, -1};
    bool m_Flag = false;
    WCHAR m_BatteryText[kTextSize] = {};
    WCHAR m_WirelessText[kTextSize] = {};
};

// The laptop-gaming interface class of the original platform, where the
// program exports it. On Linux nothing is exported: an ordinary class with
// its two operations, neither of which does anything.
class IntelLaptopGamingTDKInterface
{
public:
    IntelLaptopGamingTDKInterface& operator=(const IntelLaptopGamingTDKInterface&) { return *this; }

protected:
    IntelLaptopGamingTDKInterface() = default;
};
