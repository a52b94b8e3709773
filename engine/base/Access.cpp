/*
 * Moves one nested object under a named element in either direction, with the object's own
 * Serialize running between entering and leaving that element.
 */
#include "engine/base/Access.h"

bool CInOut::SerializeObjectMember(const char* name, CAccess& object, int32 optional)
{
    if (m_bReading) {
        CXMLNode* element = FindCurrentChild(name);
        if (element == nullptr) {
            // A missing element leaves the object untouched.
            return optional == OPTIONAL;
        }
        EnterNode(element);
        // The member's own result is not the member step's result.
        object.Serialize(*this);
        LeaveNode();
        return true;
    }
    if (m_pStream == nullptr) {
        return false;
    }
    BeginElement(name);
    object.Serialize(*this);
    EndElement(name);
    return true;
}
