/*
 * Prints compile messages through the default output while a recording sink listens to the engine
 * logger, then looks in the recorded texts for the formatted message, its line number or the cut
 * at the buffer size.
 */
#include "csl/CSLOutput.h"

#include "engine/services/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class CRecordingSink : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Texts.emplace_back(text); }
    std::vector<std::string> m_Texts;
};

} // namespace

TEST(CSLOutput, TheDefaultOutputWritesCompileMessagesToTheEngineLog)
{
    CRecordingSink sink;
    CLogger* logger = CLogger::GetInstance();
    logger->AddListener(&sink);
    CCSLOutput::GetDefault()->Print("unknown variable %s", "gold");
    CCSLOutput::GetDefault()->Print(12, "missing %c", ';');
    // The sink lives on the stack and a failed ASSERT leaves the test at once, so it is removed
    // before the first check.
    logger->RemoveListener(&sink);
    ASSERT_EQ(sink.m_Texts.size(), 2u);
    EXPECT_NE(sink.m_Texts[0].find("unknown variable gold"), std::string::npos) << sink.m_Texts[0];
    EXPECT_NE(sink.m_Texts[1].find("line 12: missing ;"), std::string::npos) << sink.m_Texts[1];
    EXPECT_EQ(CCSLOutput::GetDefault(), CCSLOutput::GetDefault());
}

TEST(CSLOutput, LongMessagesAreCutToTheBuffer)
{
    CRecordingSink sink;
    CLogger* logger = CLogger::GetInstance();
    logger->AddListener(&sink);
    CCSLOutput::GetDefault()->Print("%s", std::string(2000, 'x').c_str());
    logger->RemoveListener(&sink);
    ASSERT_EQ(sink.m_Texts.size(), 1u);
    // A run of MESSAGE_SIZE - 1 characters must survive and a longer one must not, so one place of
    // the buffer holds no text.
    EXPECT_NE(sink.m_Texts[0].find(std::string(CCSLOutput::MESSAGE_SIZE - 1, 'x')), std::string::npos);
    EXPECT_EQ(sink.m_Texts[0].find(std::string(CCSLOutput::MESSAGE_SIZE, 'x')), std::string::npos);
}
