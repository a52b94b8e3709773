/*
 * Ties a menu's lifetime to its registration with the GUI core, when one exists, and reads message
 * parameters by zero-based index, the integer through ParameterToInt and the text as a CZQString.
 */
#include "menus/frame/MenuBase.h"

#include "gui/core/GUICore.h"

CMenuBinding::CMenuBinding(int32 menuID) : CGUIListener(menuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CMenuBinding::~CMenuBinding()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CMenuBinding::IntParameter(const CGUIListenerMessage& message, int32 index)
{
    return ParameterToInt(message.GetParameter(index));
}

CZQString CMenuBinding::TextParameter(const CGUIListenerMessage& message, int32 index)
{
    return CZQString(message.GetParameter(index).c_str());
}
