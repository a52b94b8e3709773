#pragma once
// The part of a menu listener that finds what the menu acts on: it keeps a
// copy of the current selection.

#include "Game/GameEngine/WorldManager.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CBaseObject;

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
    // The pipette: the next object clicked starts the placement of its kind.
    // TODO: least form (issue "HUD tool bar, world window and placement"):
    // the click and the placement come with the tool bar; the mode is kept.
    void StartPipetteMode() { m_PipetteMode = true; }
    bool IsPipetteMode() const { return m_PipetteMode; }
    void EndPipetteMode() { m_PipetteMode = false; }

private:
    std::vector<int32> m_SelectedHIDs;
    std::vector<CZQString> m_ObjectButtonNames;
    bool m_PipetteMode = false;
};
