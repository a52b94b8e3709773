#include "Game/IngameListenerSet.h"

#include "Game/DiplomacyMenuState.h"
#include "Game/MenuButtonsState.h"
#include "Game/ObjectListSink.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/definitions/EventHook.h"

void CInGameListenerSet::Create(CGameEngine* engine)
{
    Destroy();
    for (int32 i = 0; i < kEntryCount; ++i)
        m_Entries[i] = s_Creators[i] ? s_Creators[i](engine) : nullptr;
    m_EventHook = s_HookCreator ? s_HookCreator(engine) : nullptr;
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && m_EventHook != nullptr)
        core->SetEventHook(m_EventHook);
}

void CInGameListenerSet::Destroy()
{
    for (CGUIListener*& entry : m_Entries) {
        delete entry;
        entry = nullptr;
    }
    // The core may hold another hook by now (a test's, a later set's): only
    // this set's own is taken off.
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && m_EventHook != nullptr &&
                                                  core->GetEventHook() == m_EventHook)
        core->SetEventHook(nullptr);
    delete m_EventHook;
    m_EventHook = nullptr;
}

IMenuButtonsState* CInGameListenerSet::GetMenuButtonsState() const
{
    return dynamic_cast<IMenuButtonsState*>(Get(kMenuButtonsListener));
}

void CInGameListenerSet::AddToObjectList(int32 hid) const
{
    if (auto* list = dynamic_cast<IObjectListSink*>(Get(kObjectListListener)))
        list->AddObject(hid);
}

void CInGameListenerSet::RemoveFromObjectList(int32 hid) const
{
    if (auto* list = dynamic_cast<IObjectListSink*>(Get(kObjectListListener)))
        list->RemoveObject(hid);
}

IDiplomacyMenuState* CInGameListenerSet::GetDiplomacyMenuState() const
{
    return dynamic_cast<IDiplomacyMenuState*>(Get(kDiplomacyMenuListener));
}

int32 CInGameListenerSet::GetDiplomacyValue(int32 key) const
{
    const IDiplomacyMenuState* menu = GetDiplomacyMenuState();
    return menu ? menu->GetDiplomacyValue(key) : -1;
}

void CInGameListenerSet::UpdateCameraView()
{
    // TODO: the in-game GUI's camera view marker follows the camera once the
    // strategy map has its camera marker (kept for the strategy map's open
    // issues).
}
