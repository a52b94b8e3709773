#pragma once
// What the service says the game's content records look like: the content
// types, the fields with their value types and uses, and the one query
// definition the game's searches build on. Read-only once loaded.
#include "Modules/Zabrel/Src/Generic/FieldDefinition.h"
#include "Modules/Zabrel/Src/Generic/Query.h"

#include <list>
#include <map>
#include <string>

namespace Ov {
namespace Zabrel {

class Configuration : public SharedPointable {
public:
    virtual const std::list<int32>& getContentTypes() const = 0;
    virtual const FieldDefinitionMap& getFieldDefinitions() const = 0;
};

class ConfigurationInternal : public Configuration {
public:
    ConfigurationInternal();

    const std::list<int32>& getContentTypes() const override { return m_contentTypes; }
    const FieldDefinitionMap& getFieldDefinitions() const override { return m_fieldDefinitions; }
    // Empty when the id is not defined.
    SharedPointer<QueryDefinition> getQueryDefinition(uint32 queryID) const;
    // An Ov::Any type tag; 0 for a name not in the table (names are case-sensitive).
    uint32 getTypeId(const Pivra::PivraWideString& name) const;
    // False (nothing loaded) when the text does not parse or lacks the path to the result.
    virtual bool loadAttributesFromWString(const Pivra::PivraWideString& text);

private:
    std::map<uint32, SharedPointer<QueryDefinition>> m_queryDefinitions;
    FieldDefinitionMap m_fieldDefinitions;
    std::list<int32> m_contentTypes;
    std::map<std::u16string, uint32> m_typeNames;
};

} // namespace Zabrel
} // namespace Ov
