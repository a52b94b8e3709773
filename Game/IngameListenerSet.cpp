#include "Game/IngameListenerSet.h"

#include "gui/core/GUIListener.h"

void CIngameListenerSet::Create(CGameEngine* engine)
{
    Destroy();
    for (int32 i = 0; i < kEntryCount; ++i)
        m_Entries[i] = s_Creators[i] ? s_Creators[i](engine) : nullptr;
}

void CIngameListenerSet::Destroy()
{
    for (CGUIListener*& entry : m_Entries) {
        delete entry;
        entry = nullptr;
    }
}
