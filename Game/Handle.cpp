#include "Game/Handle.h"

#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "gui/GUICore.h"
#include "gui/TextEngine.h"

namespace
{
constexpr int32 kNameAttempts = 1000;
// Warehouse and ship pools: their names must differ from the owner's ships.
constexpr int32 kFirstRenumberedPool = 1;
constexpr int32 kLastRenumberedPool = 5;
} // namespace

bool CHandle::OnTimedEvent(const int32* args, int32 count)
{
    if (!args || count < 1)
        return false;
    switch (args[0]) {
    case TIMEDEVENT_MESH:
        // A waiting sequence of the mesh is due.
        if (auto* mesh = static_cast<CPropertyMesh*>(GetProperty(PROPERTYTYPE_MESH))) {
            mesh->OnSequenceTimer();
            return true;
        }
        return false;
    default:
        // TODO: item effects and cooldowns, cultivation, fleeing, removal,
        // fire and plague events come with the game objects' properties.
        return false;
    }
}

void CHandle::AssignDefaultName(CHandle* object, CZQStringW& name)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core ? core->GetTextEngine() : nullptr;
    AssignDefaultName(object, name, [texts](uint32 guid, CZQStringW& text) {
        return texts && texts->FindText(guid, text);
    });
}

void CHandle::AssignDefaultName(CHandle* object, CZQStringW& name, const TextLookup& findText)
{
    name.Empty();
    CWorldManager* world = CWorldManager::GetWorldManager();
    CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataObject* objectData = data ? data->GetObject() : nullptr;
    if (!world || !objectData || !g_pGUIBalancing || !findText)
        return;
    const int32 pool = objectData->GetNamePool();
    if (pool < 0 || pool >= kGUINamePoolCount)
        return;
    const NamePoolIDEntry& range = g_pGUIBalancing->GetNamePoolIDs(pool);
    // A range whose last GUID lies before its first names nothing (and must
    // not reach the modulo).
    const int64 span = static_cast<int64>(range.m_maxTextID) - range.m_minTextID + 1;
    if (span <= 0)
        return;
    for (int32 attempt = 0; attempt < kNameAttempts; ++attempt) {
        const uint32 counter = static_cast<uint32>(world->TakeDefaultNameCounter(pool));
        const uint32 guid = static_cast<uint32>(range.m_minTextID + static_cast<int64>(counter % span));
        CZQStringW text;
        if (!findText(guid, text))
            continue;
        if (pool >= kFirstRenumberedPool && pool <= kLastRenumberedPool)
            while (!IsObjectNameFree(object->m_PlayerID, text))
                text = NextFreeName(text);
        name = text;
        return;
    }
}
