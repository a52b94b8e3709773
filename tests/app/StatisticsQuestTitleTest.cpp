// The usage report of a quest names it by its localised title: the text of
// the quest's "QuestInfoText", looked up by the running game's text engine.

#include "LevelStartTestSupport.h"
#include "RestoredFile.h"

#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "app/GameStatistics.h"
#include "app/InitFile.h"

#include <fstream>

namespace
{

class CTitleSink : public IGameStatisticsSink
{
public:
    void OnEvent(const std::string& name, const std::string& query) override { m_Events.emplace_back(name, query); }
    std::vector<std::pair<std::string, std::string>> m_Events;
};

class StatisticsQuestTitleTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CLevelStartFixture::SetUp());
        // The settings a first start writes: they name the language folder.
        m_Settings.SetDefaults();
        m_OldSettings = g_InitFile;
        g_InitFile = &m_Settings;
    }
    void TearDown() override
    {
        GameStatistics::SetSink(nullptr);
        CLevelStartFixture::TearDown();
        g_InitFile = m_OldSettings;
    }
    CInitFile m_Settings;
    CInitFile* m_OldSettings = nullptr;
};

TEST_F(StatisticsQuestTitleTest, AnObjectiveIsNamedByItsQuestsInfoText)
{
    // A world quest of the admiral whose title is the bundled text 122046.
    constexpr int32 kQuest = 320001;
    // The process's later tests start the map without the quest.
    const QuorTest::CRestoredFile questFile("data/maps/FirstIsles_Quests.xml");
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets><Asset><Template>Quest</Template><Values>"
           "<Standard><GUID>320001</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender><QuestInfoText>122046</QuestInfoText></Quest>"
           "<GetWares><WaresToGet><Wood>1</Wood></WaresToGet></GetWares>"
           "</Values></Asset></Assets></Group></Groups></AssetList>";
    m_Control->InitTextEngine();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CQuestManager* quests = World()->GetQuestManager();
    ASSERT_NE(quests, nullptr);
    CQuestPool* admiral = quests->GetPool(1);
    ASSERT_NE(admiral, nullptr);
    const CQuestInstance* quest = admiral->FindByGUID(kQuest);
    ASSERT_NE(quest, nullptr);

    CTitleSink sink;
    GameStatistics::SetSink(&sink);
    GameStatistics::SendObjectiveStart(quest->m_QuestID, 1);
    GameStatistics::SendObjectiveStart(-5, 1);
    ASSERT_EQ(sink.m_Events.size(), 2u);
    EXPECT_NE(sink.m_Events[0].second.find("&OBJNAME=Quor4&"), std::string::npos) << sink.m_Events[0].second;
    EXPECT_NE(sink.m_Events[1].second.find("&OBJNAME=&"), std::string::npos) << "an unknown quest has no title";
}

} // namespace
