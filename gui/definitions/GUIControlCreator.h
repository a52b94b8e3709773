#pragma once
// Single windows made at run time by widget type number, under a named
// parent (the developer console's "/MENU/CreateControl").

#include "platform/PlatformTypes.h"

class CMenuManager;

class CGUIControlCreator
{
public:
    // Result codes.
    static constexpr int32 kDone = 0;
    static constexpr int32 kNameTaken = 2;
    static constexpr int32 kNoWidgetKind = 3;
    static constexpr int32 kNoParent = 12;

    explicit CGUIControlCreator(CMenuManager* owner) : m_Owner(owner) {}

    // A window of the kind with default settings and the name (64 characters
    // kept), the last child of the parent found by path or access id.
    // TODO: the definition-editing operations (adding and deleting nodes and
    // dialogs, saving a frame as a dialog file) come with the definition
    // modifier (issue "Loading screen, save and safety dialogs, exit menu and…").
    int32 CreateControl(int32 type, const char* parentName, const char* name);
    // A frame of the name under the menu panel.
    int32 CreateFrame(const char* name);

private:
    CMenuManager* m_Owner;
};
