// The demolition of the selection from the GUI. The walk runs on the
// player's machine and only checks; each object it would remove goes out as
// the object command for demolition, which every participant carries out at
// the same tick with the destroy effects and the statistics.

#include "Game/GameEngine/GameEngine.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "sound/SoundManager.h"

#include <vector>

namespace
{
constexpr int32 kTextForeignObject = 145011;
constexpr int32 kSoundRefused = 11;
constexpr int32 kSoundRemoved = 1;

void PlayUISound(int32 sound)
{
    if (CSoundManager* manager = CSoundManager::GetInstance())
        manager->PlayUISound(sound);
}

void ShowWindow(const char* name)
{
    if (CGUIWnd* window = GetGUIElementMap().FindWnd(name))
        window->SetVisible(true);
}

// The owner's warehouses and objects over all islands, and whether the object is one of the warehouses.
struct SOwnerCounts
{
    int32 m_Stores = 0;
    int32 m_Objects = 0;
    bool m_IsStore = false;
};

SOwnerCounts CountOwner(const CWorldManager& world, const CHandle& object)
{
    SOwnerCounts counts;
    for (const auto& [id, island] : world.GetIslands()) {
        if (!island)
            continue;
        const int32 store = island->GetWarehouseHID(object.m_PlayerID);
        if (store >= 0) {
            ++counts.m_Stores;
            counts.m_IsStore = counts.m_IsStore || store == object.m_ID;
        }
        counts.m_Objects += island->CountObjects(object.m_PlayerID);
    }
    return counts;
}
} // namespace

void CGameEngine::DeleteSelectedObjects(bool force)
{
    CWorldManager* world = m_WorldManager;
    if (!world)
        return;
    // Later objects are checked against the ones already on their way.
    const std::vector<int32> selection = world->GetSelection();
    int32 postedStores = 0;
    int32 postedObjects = 0;
    for (const int32 hid : selection) {
        CHandle* object = ResolveGroupHandle(GetHandleByHID(hid, world), world);
        if (!object)
            continue;
        world->Deselect(object);
        if (object->m_PlayerID != m_CurPlayerID) {
            if (m_IngameMessageFrame)
                m_IngameMessageFrame->AddMessage(kTextForeignObject, object->m_Position);
            PlayUISound(kSoundRefused);
            return;
        }
        if (!object->CanDemolish(true)) {
            PlayUISound(kSoundRefused);
            return;
        }
        const SOwnerCounts counts = CountOwner(*world, *object);
        if (!force) {
            // The objects posted before are still standing until the tick.
            const bool lastStore = counts.m_IsStore && counts.m_Stores - postedStores == 1;
            const bool lastObject = counts.m_Objects - postedObjects == 1;
            if (lastStore || lastObject) {
                ShowWindow("POPUP_CONFIRMATION_DELETE");
                ShowWindow(lastStore ? "CONFIRMATION_DELETE_LAST_STORE" : "CONFIRMATION_DELETE_LAST_OBJECT");
                return;
            }
        }
        if (m_MainControl)
            m_MainControl->PostGameCommand({OBJECTCMD_DEMOLISH, 1, object->m_ID});
        postedStores += counts.m_IsStore ? 1 : 0;
        ++postedObjects;
        PlayUISound(kSoundRemoved);
    }
}
