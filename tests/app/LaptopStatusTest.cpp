// The laptop status holder and its two text tags in the GUI's texts.
#include "app/IntelGamingSingleton.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/texttags/TextTagProcessor.h"

#include <gtest/gtest.h>

#include <string>

TEST(LaptopStatus, TheHolderIsOneAndKeepsItsInitialValues)
{
    CIntelGamingSingleton& holder = CIntelGamingSingleton::Instance();
    EXPECT_EQ(&holder, &CIntelGamingSingleton::Instance());
    for (int32 i = 0; i < CIntelGamingSingleton::kStatusCount; ++i)
        EXPECT_EQ(holder.GetStatus(i), -1) << i;
    EXPECT_FALSE(holder.GetFlag());
    EXPECT_EQ(std::u16string(holder.GetBatteryText()), u"");
    EXPECT_EQ(std::u16string(holder.GetWirelessText()), u"");
}

// Both tags expand to the holder's empty texts; other tags stay as written.
TEST(LaptopStatus, TheTextTagsExpandToTheEmptyTexts)
{
    CTextEngine engine;
    CTextTagProcessor processor;
    engine.SetTagProcessor(&processor);
    processor.RegisterTags();
    CTextFormat format;
    CZQStringW out;
    ASSERT_TRUE(engine.ExpandTags(u"a[LAPTOPBATTERY]b [LAPTOPWLAN]c [NOSUCHTAG]", format, out));
    EXPECT_EQ(std::u16string(out.GetString()), u"ab c [NOSUCHTAG]");
    engine.SetTagProcessor(nullptr);
}
