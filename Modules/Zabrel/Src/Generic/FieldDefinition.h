#pragma once
// One content attribute as the service's configuration defines it: its id,
// the content type it came with, its value type and how it may be used.
#include "Modules/Core/Src/Generic/Shared.h"
#include "base/String.h"

#include <map>

namespace Ov {
namespace Zabrel {

class FieldDefinition : public SharedPointable {
public:
    uint32 getAttributeID() const { return m_attributeID; }
    int32 getContentType() const { return m_contentType; }
    // An Ov::Any type tag; 0 (Empty) for an unknown type name.
    uint32 getValueType() const { return m_valueType; }
    const Pivra::PivraString& getClientDefinition() const { return m_clientDefinition; }
    // True for a field every game has (not specific to the game).
    bool isCommon() const { return m_common; }
    bool isSearchable() const { return m_searchable; }
    bool isUpdatable() const { return m_updatable; }

    void setAttributeID(uint32 id) { m_attributeID = id; }
    void setContentType(int32 type) { m_contentType = type; }
    void setValueType(uint32 type) { m_valueType = type; }
    void setClientDefinition(const Pivra::PivraString& text) { m_clientDefinition = text; }
    void setCommon(bool value) { m_common = value; }
    void setSearchable(bool value) { m_searchable = value; }
    void setUpdatable(bool value) { m_updatable = value; }

private:
    uint32 m_attributeID = 0;
    int32 m_contentType = 0;
    uint32 m_valueType = 0;
    Pivra::PivraString m_clientDefinition;
    bool m_common = false;
    bool m_searchable = false;
    bool m_updatable = false;
};

using FieldDefinitionMap = std::map<uint32, SharedPointer<FieldDefinition>>;

} // namespace Zabrel
} // namespace Ov
