// Showing a quest from the quest log: the camera centres on the quest object
// for the local player whom the quest's owner has met; for a player not met
// it does not move, and another machine's player never moves this camera.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/QuestManager/QuestWorldSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestPoolList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using QuestTest::kAdmiralSlot;
constexpr int32 kQuest = 300105;

class QuestShowObjectTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        g_GameCreateParameters = CGameCreateParameters();
        const std::string asset = "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(kQuest) +
                                  "</GUID></Standard><Quest><QuestSender>30002</QuestSender></Quest></Values></Asset>";
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(*m_Engine, "ShowWorld", asset));
        AdvanceTime(5000);
        m_Quest = World()->GetQuestManager()->GetPool(kAdmiralSlot)->FindByGUID(kQuest);
        ASSERT_NE(m_Quest, nullptr);
        m_Object = Kontor(0);
        ASSERT_NE(m_Object, nullptr);
        m_Quest->m_QuestObjectID = m_Object->m_ID;
        ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    }
    void TearDown() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        CCargoTest::TearDown();
    }
    // The camera target far away from every object of the map.
    void ParkCamera()
    {
        m_Engine->m_CameraTarget.m_X = -500.0f;
        m_Engine->m_CameraTarget.m_Z = -500.0f;
    }
    bool CameraOnObject() const
    {
        const float fixedToWorld = 1.0f / 4096.0f;
        return m_Engine->m_CameraTarget.m_X == static_cast<float>(m_Object->m_Position.m_x) * fixedToWorld &&
               m_Engine->m_CameraTarget.m_Z == static_cast<float>(m_Object->m_Position.m_z) * fixedToWorld;
    }

    CQuestInstance* m_Quest = nullptr;
    CHandle* m_Object = nullptr;
};

} // namespace

TEST_F(QuestShowObjectTest, TheCameraCentresOnTheQuestObjectOnlyForTheLocalPlayerWhomTheOwnerHasMet)
{
    // Not met: no move.
    Player(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), false);
    ParkCamera();
    World()->GetQuestManager()->ShowQuest(m_Quest->m_QuestID, 0);
    EXPECT_FALSE(CameraOnObject());

    // Met: the camera goes to the object and the current island follows.
    Player(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), true);
    World()->GetQuestManager()->ShowQuest(m_Quest->m_QuestID, 0);
    EXPECT_TRUE(CameraOnObject());
    EXPECT_EQ(m_Engine->m_CurrentIslandID, World()->GetIslandIDAtPosition(m_Object->m_Position));
    EXPECT_GT(m_Engine->m_CurrentIslandID, 0);

    // Another player met by the owner does not move this machine's camera.
    Player(kAdmiralSlot)->SetFoundPlayer(1, CFixedVector3(), true);
    ParkCamera();
    World()->GetQuestManager()->ShowQuest(m_Quest->m_QuestID, 1);
    EXPECT_FALSE(CameraOnObject());

    // Without a quest object nothing moves.
    m_Quest->m_QuestObjectID = 0;
    World()->GetQuestManager()->ShowQuest(m_Quest->m_QuestID, 0);
    EXPECT_FALSE(CameraOnObject());
}
