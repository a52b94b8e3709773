// The shared records' defaults and the process's random helpers.

#include "Game/GameCreateParameters.h"
#include "Game/SharedRecords.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

TEST(SharedRecords, GameMessageDefaultsAndReset)
{
    CGameMessage message;
    EXPECT_EQ(message.m_isNew, 1);
    EXPECT_EQ(message.m_type, 2);
    EXPECT_EQ(message.m_MsgId, -1);
    EXPECT_EQ(message.m_playerID2, -1);
    EXPECT_EQ(message.m_menuParam, -1);
    // A position never set is -262144.0 in every axis.
    for (int64 axis : {message.m_EventPosition.m_x, message.m_EventPosition.m_y, message.m_EventPosition.m_z})
        EXPECT_EQ(static_cast<double>(axis) / 4096.0, -262144.0);
    // These values all differ from the defaults, so the checks after Reset cannot pass on fields
    // it left alone.
    message.m_isNew = 0;
    message.m_type = 3;
    message.m_GUID = 7;
    message.m_EventPosition = CFixedVector3(1, 2, 3);
    message.m_Text = CZQStringW(u"kept");
    message.m_menuID = CZQString("BUILDMENU");
    message.Reset();
    EXPECT_EQ(message.m_isNew, 1);
    EXPECT_EQ(message.m_type, 2);
    EXPECT_EQ(message.m_GUID, 0);
    EXPECT_EQ(message.m_EventPosition.m_y, CGameMessage::kNoPosition);
    // The texts and the menu name keep their content.
    EXPECT_TRUE(message.m_Text == CZQStringW(u"kept"));
    EXPECT_STREQ(message.m_menuID.GetString(), "BUILDMENU");
    // Reset leaves the texts standing; Destroy is the call that empties them.
    message.Destroy();
    EXPECT_EQ(message.m_Text.GetLength(), 0);
    EXPECT_TRUE(message.m_menuID.IsEmpty());
}

TEST(SharedRecords, TextFormatDefaults)
{
    CTextFormat format;
    // The id and the font name are set beforehand to show that Construct overwrites a used record
    // and does not rely on a fresh one.
    format.m_ID = 5;
    format.m_FontName = CZQString("TextFont");
    format.Construct();
    EXPECT_EQ(format.m_ID, -1);
    EXPECT_EQ(format.m_Flags, 0u);
    EXPECT_EQ(format.m_Value2, -1);
    for (int32 v : format.m_Unset1)
        EXPECT_EQ(v, -1);
    for (int32 v : format.m_Unset2)
        EXPECT_EQ(v, -1);
    EXPECT_TRUE(format.m_FontName.IsEmpty());
}

TEST(SharedRecords, NewPlayerInfoIsNeverReady)
{
    const CPlayerInfo fresh;
    EXPECT_EQ(fresh.m_PlayerId, -1);
    EXPECT_EQ(fresh.m_Color, 0xffffffu);
    EXPECT_EQ(fresh.m_NetComID, -2);
    EXPECT_EQ(fresh.m_IsReady, 0);
    // Even the constructor that takes all the values leaves the connection id at -2 and the ready
    // flag at 0; neither follows from an argument.
    const CPlayerInfo made(3, 2, 30001, CZQStringW(u"x"), 3, 0xff00ff00u, 44001, 2);
    EXPECT_EQ(made.m_NetComID, -2);
    EXPECT_EQ(made.m_IsReady, 0);
    EXPECT_EQ(made.m_StartOption, 2);
}

TEST(SharedRecords, RandomHelpers)
{
    // Three generator calls, each after the first multiplying by 32767.
    Platform::CrtSrand(42);
    // The draws are separate statements because C++ leaves the order of operands within one
    // expression open, and a, b and c must be the first, second and third draw.
    const uint32 a = static_cast<uint32>(Platform::CrtRand());
    const uint32 b = static_cast<uint32>(Platform::CrtRand());
    const uint32 c = static_cast<uint32>(Platform::CrtRand());
    Platform::CrtSrand(42);
    // The same seed repeats the three draws. The unsigned arithmetic wraps at 32 bits: with a = 5
    // and b = c = 0 the product 5368381445 becomes 1073414149.
    EXPECT_EQ(Random32(), (a * 32767u + b) * 32767u + c);
    // The upper bound is exclusive, so (5, 6) holds the single value 5 and (-3, 4) below ends at
    // 3.
    for (int32 i = 0; i < 100; ++i)
        EXPECT_EQ(RandomRange(5, 6), 5);
    for (int32 i = 0; i < 200; ++i) {
        const int32 v = RandomRange(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    // An empty range gives its minimum instead of dividing by zero.
    EXPECT_EQ(RandomRange(9, 9), 9);
    // This call comes last because it reseeds the generator, which would upset any expected
    // sequence after it.
    SeedRandomFromTimer();
}
