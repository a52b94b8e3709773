/*
 * Manages the contents of a game message record and supplies random numbers built on the C runtime
 * generator. Reset, Destroy and Serialize each handle a different share of the message's fields,
 * so a new field has to be considered in all three. Random32 joins several generator calls into
 * one value, RandomRange reduces that to a range, and SeedRandomFromTimer sets where the sequence
 * begins.
 */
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

// Clears just the three texts, which Reset keeps; the numeric fields hold their values.
void CGameMessage::Destroy()
{
    m_menuID = CZQString();
    m_customString = CZQStringW();
    m_Text = CZQStringW();
}

namespace {

// ceil(ln(4294967295) / ln(32767)): the generator calls for 32 bits.
int32 CallsPer32Bits()
{
    // The logarithms are about 22.18 and 10.40, their quotient about 2.13, so the result is 3
    // calls. Being static, it is computed once.
    static const int32 calls = static_cast<int32>(std::ceil(std::log(4294967295.0) / std::log(32767.0)));
    return calls;
}

} // namespace

uint32 Random32()
{
    uint32 value = 0;
    for (int32 i = 0; i < CallsPer32Bits(); ++i) {
        // Each call adds one digit in base 32767. Draws of 1, 2 and 3 give 32769 after the second
        // step and 1073741826 at the end; larger values wrap around at 32 bits, which is well
        // defined for unsigned numbers.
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
    // The remainder can be negative, so its sign is dropped below. For 5 to 10 the range is 5, the
    // remainder lies between -4 and 4, and the result between 5 and 9: the maximum is not reached.
    // The 64-bit width keeps the lowest 32-bit value divided by -1 from overflowing.
    const int64 r = static_cast<int64>(static_cast<int32>(Random32())) % range;
    // The sum is formed unsigned because it may pass the signed limit when the range spans more
    // than half of the 32-bit numbers.
    return static_cast<int32>(static_cast<uint32>(r < 0 ? -r : r) + static_cast<uint32>(minimum));
}

void SeedRandomFromTimer()
{
    // Equal tick values start the same sequence, and every later draw from the shared generator
    // moves it on.
    Platform::CrtSrand(static_cast<uint32>(CTimer::Instance().GetTicks()));
}

bool CGameMessage::Serialize(CInOut& ar)
{
    // Missing members keep their values: a read starts from a default message.
    const int32 opt = CInOut::OPTIONAL;
    // m_Flag, m_Flag2 and m_Flag3 are not part of the saved record, so after a read they hold what
    // the message had before.
    ar.SerializeInt("m_MsgId", m_MsgId, opt);
    ar.SerializeInt("m_SoundId", m_SoundId, opt);
    ar.SerializeInt("m_titleID", m_titleID, opt);
    ar.SerializeStringW("m_Text", m_Text, opt);
    ar.SerializeInt("m_islandID", m_islandID, opt);
    ar.SerializeInt("m_GUID", m_GUID, opt);
    ar.SerializeInt("m_GUID2", m_GUID2, opt);
    ar.SerializeInt("m_playerID", m_playerID, opt);
    ar.SerializeInt("m_playerID2", m_playerID2, opt);
    ar.SerializeInt("m_iconVariation", m_iconVariation, opt);
    ar.SerializeInt("m_waresAmount", m_waresAmount, opt);
    ar.SerializeInt("m_moneyAmount", m_moneyAmount, opt);
    ar.SerializeInt("m_traderouteID", m_traderouteID, opt);
    ar.SerializeInt("m_treatypartnerID", m_treatypartnerID, opt);
    ar.SerializeInt("m_menuParam", m_menuParam, opt);
    ar.SerializeInt("m_customValue", m_customValue, opt);
    ar.SerializeStringW("m_customString", m_customString, opt);
    ar.SerializeInt("m_IconGUID", m_IconGUID, opt);
    ar.SerializeInt("m_type", m_type, opt);
    ar.SerializePosition("m_EventPosition", m_EventPosition, opt);
    ar.SerializeInt("m_HID", m_HID, opt);
    ar.SerializeString("m_menuID", m_menuID, opt);
    ar.SerializeUIntMember("m_timeStamp", m_timeStamp, opt);
    ar.SerializeBool("m_isNew", m_isNew, opt);
    return true;
}
