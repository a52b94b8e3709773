// The award-date tag of the current profile: the day an award was gained,
// nothing for an award without a known date, one not gained or no profile.

#include "tests/Game/RecordingDoubles.h"

#include "gui/text/TextEngine.h"
#include "menus/texttags/TextTagProcessor.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

class PlayerProfileAwardDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The "C" locale in UTC: "%x" is month/day/year.
        Platform::PinLocaleForTests(true);
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
    }
    void TearDown() override
    {
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        Platform::PinLocaleForTests(false);
    }
    std::string Expand(const std::u16string& text)
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), CTextFormat(), out));
        return Narrow(out);
    }

    CRecordingGUICore m_GUI;
    CTextTagProcessor m_Processor;
    CPlayerProfiles m_Profiles {nullptr};
};
} // namespace

TEST_F(PlayerProfileAwardDateTest, TheDateOfAGainedAwardAndNothingWithoutOne)
{
    EXPECT_EQ(Expand(u"<[PA_DATE 5003]>"), "<>") << "no current profile";
    CPlayerProfile& profile = m_Profiles.m_Profiles[5];
    profile.m_ProfileID = 5;
    ASSERT_TRUE(m_Profiles.SelectProfile(5));
    // 2023-11-14 22:13:20 UTC, and an hour before midnight on 2100-01-01.
    ASSERT_TRUE(GainProfileAchievement(&profile, 5003, 1700000000));
    ASSERT_TRUE(GainProfileAchievement(&profile, 6001, 4102441200));
    // Gained before dates were kept; a date of an award not gained.
    profile.m_GainedAchievements.insert(5002);
    profile.m_AchievementDates[7001] = 1700000000;
    struct SCase {
        std::u16string m_Text;
        std::string m_Expected;
    };
    const SCase cases[] = {
        {u"<[PA_DATE 5003]>", "<11/14/23>"},
        // A condition number after the award changes nothing.
        {u"<[PA_DATE 6001 2]>", "<12/31/99>"},
        {u"<[PA_DATE 5002]>", "<>"},
        {u"<[PA_DATE 7001]>", "<>"},
        {u"<[PA_DATE]>", "<>"},
        {u"<[PA_DATE x]>", "<>"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Expand(c.m_Text), c.m_Expected) << std::string(c.m_Text.begin(), c.m_Text.end());
}
