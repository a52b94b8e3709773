// Wide texts in their four-digit hexadecimal form and back.

#include "engine/base/HexText.h"

#include <gtest/gtest.h>

#include <string>

TEST(WideToHex, FourUpperCaseDigitsPerCharacterAppended)
{
    CZQStringW out(u"..");
    // The two dots already in out must survive, since WideToHex appends. Each character gives four
    // digits, padded with zeros: 0xE9 becomes 00E9.
    WideToHex(CZQStringW(u"a\u00e9\u20ac\\"), out);
    EXPECT_TRUE(out == CZQStringW(u"..006100E920AC005C"));
    CZQStringW empty;
    WideToHex(CZQStringW(), empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(WideToHex, RoundTripsAndRefusesDamagedText)
{
    for (const char16_t* text : {u"", u"C:\\Users\\x\\save;1.sww", u"\uffff\u0001 ;"}) {
        CZQStringW hex;
        WideToHex(CZQStringW(text), hex);
        // The old text must vanish even for empty hex, because HexToWide replaces its output.
        CZQStringW back(u"old");
        HexToWide(hex, back);
        EXPECT_TRUE(back == CZQStringW(text));
    }
    CZQStringW lower;
    HexToWide(CZQStringW(u"00e9"), lower);
    EXPECT_TRUE(lower == CZQStringW(u"\u00e9"));
    // The first two have lengths that are no multiple of four. The rest have a fitting length but
    // hold a non-digit, including the space, sign and 0x prefix that strtol-like parsing would
    // accept.
    for (const char16_t* bad : {u"006", u"0061006", u"00G1", u"0061 062", u"-061", u"0x61"}) {
        CZQStringW out(u"old");
        HexToWide(CZQStringW(bad), out);
        EXPECT_TRUE(out.IsEmpty()) << std::u16string(bad).size();
    }
}
