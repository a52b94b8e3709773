#include "Game/SharedRecords.h"

#include "engine/services/Timer.h"
#include "platform/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void CGameMessage::Construct()
{
    Reset();
    m_isNew = 1;
}

void CGameMessage::Reset()
{
    // The texts keep their content; everything else is a fresh record's.
    CZQStringW text = m_Text;
    CZQStringW customString = m_customString;
    CZQString menuID = m_menuID;
    m_MsgId = -1;
    m_SoundId = -1;
    m_titleID = -1;
    m_islandID = -1;
    m_GUID = 0;
    m_GUID2 = 0;
    m_playerID = -1;
    m_playerID2 = -1;
    m_iconVariation = 0;
    m_waresAmount = 0;
    m_moneyAmount = 0;
    m_traderouteID = -1;
    m_treatypartnerID = -1;
    m_menuParam = -1;
    m_customValue = 0;
    m_IconGUID = 0;
    m_type = 2;
    m_EventPosition = CFixedVector3(kNoPosition, kNoPosition, kNoPosition);
    m_Flag = 0;
    m_HID = 0;
    m_timeStamp = 0;
    m_isNew = 1;
    m_Flag2 = 0;
    m_Flag3 = 0;
    m_Text = text;
    m_customString = customString;
    m_menuID = menuID;
}

void CGameMessage::Destroy()
{
    m_menuID = CZQString();
    m_customString = CZQStringW();
    m_Text = CZQStringW();
}

void CTextFormat::Construct()
{
    m_ID = -1;
    m_Value0 = 0;
    m_Text = CZQStringW();
    m_Flags = 0;
    std::fill(std::begin(m_Unset1), std::end(m_Unset1), -1);
    m_Value1 = 0;
    m_Value2 = -1;
    std::fill(std::begin(m_Values3), std::end(m_Values3), 0);
    std::fill(std::begin(m_Unset2), std::end(m_Unset2), -1);
    m_FontName = CZQString();
    std::fill(std::begin(m_Values4), std::end(m_Values4), 0);
}

namespace {

// ceil(ln(4294967295) / ln(32767)): the generator calls for 32 bits.
int32 CallsPer32Bits()
{
    static const int32 calls = static_cast<int32>(std::ceil(std::log(4294967295.0) / std::log(32767.0)));
    return calls;
}

} // namespace

uint32 Random32()
{
    uint32 value = 0;
    for (int32 i = 0; i < CallsPer32Bits(); ++i) {
        if (i > 0)
            value *= 0x7FFFu;
        value += static_cast<uint32>(Platform::CrtRand());
    }
    return value;
}

int32 RandomRange(int32 minimum, int32 maximum)
{
    // An empty range would divide by zero: it gives the minimum.
    const int64 range = static_cast<int64>(static_cast<int32>(static_cast<uint32>(maximum) - static_cast<uint32>(minimum)));
    if (range == 0)
        return minimum;
    const int64 r = static_cast<int64>(static_cast<int32>(Random32())) % range;
    return static_cast<int32>(static_cast<uint32>(r < 0 ? -r : r) + static_cast<uint32>(minimum));
}

void SeedRandomFromTimer()
{
    Platform::CrtSrand(static_cast<uint32>(CTimer::Instance().GetTicks()));
}
