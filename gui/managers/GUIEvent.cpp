/*
 * Builds mouse and key events; a key event owns its key copy until destruction.
 */
#include "gui/managers/GUIEvent.h"

#include "gui/input/KeyDef.h"

CGUIEvent::CGUIEvent(int32 type, int32 x, int32 y) : m_X(x), m_Y(y), m_Type(type) {}

CGUIEvent::CGUIEvent(const CKeyDef& key) : m_Type(kTypeKey), m_Key(new CKeyDef(key)) {}

CGUIEvent::~CGUIEvent()
{
    delete m_Key;
}
