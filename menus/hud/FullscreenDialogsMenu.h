#pragma once
// The full-screen dialogs bar: its one event refreshes the pipette, action
// book and quest log buttons from the game's state.

#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <functional>

class CSetWindowListener;

class CFullscreenDialogsMenuListener : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kFullscreenDialogsMenu);
    static constexpr int32 kEventUpdateButtons = kMenuID + 1;

    // The placement-mode listener of the in-game set, given only while the
    // set holds a build-menu listener (else null).
    using PlacementSource = std::function<CSetWindowListener*()>;

    // Registers with the GUI core when one exists.
    explicit CFullscreenDialogsMenuListener(PlacementSource placement = {});
    ~CFullscreenDialogsMenuListener() override;
    CFullscreenDialogsMenuListener(const CFullscreenDialogsMenuListener&) = delete;
    CFullscreenDialogsMenuListener& operator=(const CFullscreenDialogsMenuListener&) = delete;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    int32 UpdateButtons();

private:
    PlacementSource m_Placement;
};
