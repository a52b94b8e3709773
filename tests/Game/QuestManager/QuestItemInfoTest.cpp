// A floating quest item shows the info of its quest instance.

#include "tests/Game/Island/CargoTestSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "data/QuestDefinitions.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kQuestItem = 20005;
// Expected when the flotsam's quest id has no instance in the pool list.
constexpr int32 kDefaultInfo = 56;
constexpr int32 kHintInfo = 23; // the keeper's quest's "ItemInfo"

class QuestItemInfoTest : public CCargoTest
{
};

} // namespace

TEST_F(QuestItemInfoTest, TheFlotsamOfAQuestItemShowsItsQuestsInfo)
{
    // Has to come first: the quest instance below is initialised from the definition looked up by
    // GUID.
    ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
    CQuestInstance quest;
    quest.Init(7, 10, GetQuestDefinitions()->FindByGUID(200003), 200501);
    CQuestPoolList& pools = World()->GetQuestManager()->GetQuestPoolList();
    pools.AddQuestInstance(7, &quest);
    // Both rows spawn the same item, so only the quest id can change the info. Id 7 is registered
    // above and gives 23 without 56; id 8 is not, and gives 56 without 23.
    const struct {
        int32 questId, info, notInfo;
    } cases[] = {{7, kHintInfo, kDefaultInfo}, {8, kDefaultInfo, kHintInfo}};
    for (const auto& c : cases) {
        const int32 hid = CPropertyObjectSpawner::SpawnFlotsam(kQuestItem, 0, FindSea(), 1,
                                                               c.questId);
        CHandle* flotsam = GetHandleByHID(hid);
        ASSERT_NE(flotsam, nullptr) << c.questId;
        // The cast yields null for a missing property as well as for one of another type, so one
        // check covers both.
        auto* layer = dynamic_cast<CPropertyInfoLayer*>(flotsam->GetProperty(PROPERTYTYPE_INFOLAYER));
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->HasInfo(c.info)) << c.questId;
        EXPECT_FALSE(layer->HasInfo(c.notInfo)) << c.questId;
    }
    // The list was handed the address of a local, so its entry goes before that local does.
    pools.RemoveQuestInstance(7);
}
