#pragma once
// The part of a menu listener that finds what the menu acts on: it keeps a
// copy of the current selection.

#include "Game/GameEngine/WorldManager.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CBaseObject;
class CGameEngine;

// TODO: least form: the listener helpers' other members (menu ids, element
// look-ups, the update of their windows) come with the in-game panels; only
// the selection copy of the target routines is here.
class CGUIListenerHelper {
public:
    // The helper the menus share, made on first use.
    static CGUIListenerHelper& GetInstance()
    {
        static CGUIListenerHelper s_Helper;
        return s_Helper;
    }
    // Copies the HIDs of the world's current selection into the list and
    // returns the first selected object, or null.
    CBaseObject* GetSelectedObject(CWorldManager* world)
    {
        m_SelectedHIDs.clear();
        if (!world)
            return nullptr;
        m_SelectedHIDs = world->GetSelection();
        return world->GetFirstSelected();
    }
    const std::vector<int32>& GetSelectedHIDs() const { return m_SelectedHIDs; }
    // Puts the shown ones of up to three object buttons (an empty name for
    // none) onto the menu's single or split button card of the prefix and
    // records their names; with none the card "<prefix>_OBJECT_BUTTON" shows,
    // with three no card changes.
    void ArrangeObjectButtons(const char* prefix, const CZQString& first, const CZQString& second,
                              const CZQString& third);
    const std::vector<CZQString>& GetObjectButtonNames() const { return m_ObjectButtonNames; }
    // The pipette: closes the tool bar's panels, clears the selection and,
    // unless the pipette runs already, starts the tool bar's pipette window;
    // the next object clicked starts the placement of its kind.
    void StartPipetteMode(CGameEngine* engine);
    // The tool bar's pipette window is shown.
    bool IsPipetteMode(CGameEngine* engine) const;
    void EndPipetteMode(CGameEngine* engine);

private:
    std::vector<int32> m_SelectedHIDs;
    std::vector<CZQString> m_ObjectButtonNames;
};
