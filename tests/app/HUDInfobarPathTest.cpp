// The info bar of the level the main control starts: the level start makes
// it in the in-game listener set with every island's default slots, a drag
// of the bar's second ware icon onto the fourth slot's mark through the
// drag-and-drop manager swaps the two entries, and after a save and a start
// of that savegame through the main control the island's list is the
// swapped one.

#include "LevelStartTestSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/Infobar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{

class HUDInfobarPathTest : public CLevelStartFixture
{
};

TEST_F(HUDInfobarPathTest, ADraggedWareIconSwapsItsSlotAndTheSwapComesBackWithTheSavegame)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CGameEngine* engine = m_Control->m_GameEngine;
    ASSERT_NE(engine->GetListenerSet(), nullptr);
    CInfobarListener* bar = engine->GetInfobar();
    ASSERT_NE(bar, nullptr) << "the level start made the info bar through the program's creator";
    EXPECT_EQ(bar, dynamic_cast<CInfobarListener*>(engine->GetListenerSet()->Get(CIngameListenerSet::kInfobar)));
    ASSERT_FALSE(World()->GetIslands().empty());
    for (const auto& entry : World()->GetIslands())
        EXPECT_EQ(bar->GetWareSlots(entry.first), (std::vector<int32>{1, 2, 3, 4, 5})) << "island " << entry.first;
    ASSERT_TRUE(Tick());

    // The bar's icon 2 and the fourth slot's mark, as the bar's dialog has them.
    const int32 island = 1;
    engine->m_CurrentIslandID = island;
    auto icon = std::make_unique<CGUIWndButton>("INFOBAR_WARE_ICON2");
    icon->SetRect(0, 0, 40, 40);
    icon->SetIconGUID(g_pGUIBalancing->GetProductIconGUID(2), false);
    auto mark = std::make_unique<CGUIWndLabel>("INFOBAR_CUSTOM_WARE_SLOT4");
    mark->SetRect(300, 0, 340, 40);
    CDragAndDropManager* drag = CDragAndDropManager::GetInstance();
    drag->BeginDrag(icon.get(), POINT{20, 20});
    drag->DragMove(icon.get(), POINT{200, 20});
    EXPECT_TRUE(bar->IsDraggingWare());
    drag->DragMove(icon.get(), POINT{322, 18});
    drag->EndDrag(icon.get());
    EXPECT_FALSE(bar->IsDraggingWare());
    EXPECT_EQ(bar->GetWareSlots(island), (std::vector<int32>{1, 4, 3, 2, 5}));
    mark.reset();
    icon.reset();

    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/infobar.sww", false));
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);
    ASSERT_TRUE(Start(u"savegames/infobar.sww"));
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    CInfobarListener* loaded = m_Control->m_GameEngine->GetInfobar();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWareSlots(island), (std::vector<int32>{1, 4, 3, 2, 5}));
    EXPECT_EQ(loaded->GetWareSlots(2), (std::vector<int32>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(m_Control->m_GameEngine->GetLoadedWareSlots().empty()) << "the bar took the loaded lists";
    ASSERT_TRUE(Tick());
}

} // namespace
