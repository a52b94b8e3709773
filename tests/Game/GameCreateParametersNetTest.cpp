#include "Game/GameCreateParameters.h"

#include <gtest/gtest.h>

namespace {

CPlayerInfo Player(int32 id, int32 type, uint32 color, const char16_t* name = u"")
{
    CPlayerInfo info;
    info.m_PlayerId = id;
    info.m_Type = type;
    info.m_Color = color;
    info.m_Name = CZQStringW(name);
    info.m_Profile = 10 + id;
    info.m_Team = id;
    info.m_SymbolGUID = 100 + id;
    return info;
}

} // namespace

TEST(GameCreateParametersNet, NetworkFormRoundTrip)
{
    CGameCreateParameters params;
    params.m_LevelName = CZQStringW(u"Isle");
    params.ParseRandomMapString("RandomMap(2,1,3,77,5,6,7,8,9)");
    params.SetPlayerInfo(Player(0, 1, 0xff00ff00u, u"Al"));
    params.SetPlayerInfo(Player(1, 2, 0xffff0000u));
    std::vector<int32> form;
    params.ToIntVector(form);
    // Level name, empty file name, then the player part: 2 entries, the first
    // of 12 integers (ten values, two code units).
    ASSERT_GE(form.size(), 8u);
    EXPECT_EQ(form[0], 4);
    EXPECT_EQ(form[5], 0);
    EXPECT_EQ(form[6], 2);
    EXPECT_EQ(form[7], 12);

    CGameCreateParameters back;
    ASSERT_TRUE(back.FromIntVector(form));
    EXPECT_TRUE(back.m_LevelName == CZQStringW(u"Isle"));
    EXPECT_STREQ(back.GetRandomMapString().GetString(), "RandomMap(2,1,3,77,5,6,7,8,9)");
    ASSERT_EQ(back.m_PlayerInfos.size(), 2u);
    EXPECT_TRUE(back.m_PlayerInfos[0].m_Name == CZQStringW(u"Al"));
    EXPECT_EQ(back.m_PlayerInfos[0].m_Color, 0xff00ff00u);
    EXPECT_EQ(back.m_PlayerInfos[1].m_Type, 2);
    EXPECT_EQ(back.m_PlayerInfos[1].m_SymbolGUID, 101);

    // Every cut of the vector is a broken message and leaves the instance alone.
    for (size_t size = 0; size < form.size(); ++size) {
        CGameCreateParameters target;
        target.ParseRandomMapString("keep.www");
        EXPECT_FALSE(target.FromIntVector(std::vector<int32>(form.begin(), form.begin() + static_cast<long>(size))))
            << size;
        EXPECT_STREQ(target.GetRandomMapString().GetString(), "keep.www");
        EXPECT_TRUE(target.m_PlayerInfos.empty());
    }
    // A player count far beyond the vector.
    std::vector<int32> liar = form;
    liar[6] = 0x7FFFFFFF;
    EXPECT_FALSE(back.FromIntVector(liar));
}

TEST(GameCreateParametersNet, FixPlayerColorsGivesClashesFreePaletteColors)
{
    CGameCreateParameters params;
    params.SetPlayerInfo(Player(0, 2, 0xA));   // computer first in the list
    params.SetPlayerInfo(Player(1, 1, 0xA));   // human keeps the colour
    params.SetPlayerInfo(Player(2, 1, 0xB));
    params.SetPlayerInfo(Player(3, 2, 0xB));
    params.FixPlayerColors({0xA, 0xC, 0xB, 0xD});
    EXPECT_EQ(params.GetPlayerInfo(1)->m_Color, 0xAu);
    EXPECT_EQ(params.GetPlayerInfo(2)->m_Color, 0xBu);
    EXPECT_EQ(params.GetPlayerInfo(0)->m_Color, 0xCu);
    EXPECT_EQ(params.GetPlayerInfo(3)->m_Color, 0xDu);
    EXPECT_TRUE(params.m_playerColorsFixed);

    // Past the palette's end the fixed colour is taken.
    CGameCreateParameters few;
    few.SetPlayerInfo(Player(0, 1, 0xA));
    few.SetPlayerInfo(Player(1, 1, 0xA));
    few.FixPlayerColors({0xA});
    EXPECT_EQ(few.GetPlayerInfo(1)->m_Color, 0xff0000ffu);
}

TEST(GameCreateParametersNet, TextDump)
{
    CGameCreateParameters params;
    params.ParseRandomMapString("a.www");
    params.SetPlayerInfo(Player(0, 1, 0xff00ff00u, u"Al"));
    const CZQStringW text = params.ToText();
    const std::string narrow = CZQString(text).GetString();
    EXPECT_EQ(narrow.rfind("LevelName: \nLevelFilename: a.www\nPlayerInfo[0]: {\nm_PlayerId         : 0\n", 0), 0u)
        << narrow;
    EXPECT_NE(narrow.find("m_Color            : ff00ff00\n"), std::string::npos);
    EXPECT_NE(narrow.find("}\nRandomMap: 0\n"), std::string::npos);
    CZQStringW written;
    params.WriteText(written);
    EXPECT_TRUE(written == text + u"\n");
}
