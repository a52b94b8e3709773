/*
 * Defined apart from the header, which only forward-declares CBaseObject, because these bodies use
 * its members.
 */
#include "Components2/GOP/ObjectProperty.h"

#include "Components2/GOP/BaseObject.h"

int32 CObjectProperty::GetOwnerHID() const
{
    return m_Owner->m_ID;
}

CPropertyDataContainer* CObjectProperty::GetOwnerPropertyData() const
{
    return m_Owner ? m_Owner->GetPropertyData() : nullptr;
}
