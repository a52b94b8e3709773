#pragma once
// The in-game creators are process-wide, as the program's main control
// installs them once. A test that installs them for its engine takes them out
// again when it ends: otherwise every later engine of the same test program
// builds the menus' listeners without their dialogs.

#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "menus/InGameListeners.h"
#include "menus/MiniMapWrapper.h"
#include "menus/strategymap/StrategyMapWrapper.h"

namespace QuorTest
{

// Back to no creators at all: no tool bar, no minimap, no listener set entries
// and no event hook.
inline void ClearInGameCreators()
{
    CGameEngine::SetToolBarCreator(nullptr);
    CMiniMapWrapper::SetCreator(nullptr);
    CStrategyMapWrapper::SetCreator(nullptr);
    for (int32 index = 1; index <= CInGameListenerSet::kEntryCount; ++index)
        CInGameListenerSet::SetCreator(index, nullptr);
    CInGameListenerSet::SetEventHookCreator(nullptr);
}

// Installs the program's creators for its lifetime.
class CScopedInGameCreators
{
public:
    CScopedInGameCreators() { InstallInGameCreators(); }
    ~CScopedInGameCreators() { ClearInGameCreators(); }
    CScopedInGameCreators(const CScopedInGameCreators&) = delete;
    CScopedInGameCreators& operator=(const CScopedInGameCreators&) = delete;
};

} // namespace QuorTest
