/*
 * Ties a menu listener's registration with the GUI core to its lifetime, entering it on
 * construction and taking it out on destruction, and reads message parameters by position as
 * numbers or text.
 */
#include "menus/objectmenus/ObjectMenuBinding.h"

#include "gui/core/GUICore.h"

CObjectMenuBinding::CObjectMenuBinding(int32 menuID) : CGUIListener(menuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CObjectMenuBinding::~CObjectMenuBinding()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CObjectMenuBinding::IntParameter(const CGUIListenerMessage& message, int32 index)
{
    return ParameterToInt(message.GetParameter(index));
}

CZQString CObjectMenuBinding::TextParameter(const CGUIListenerMessage& message, int32 index)
{
    return CZQString(message.GetParameter(index).c_str());
}
