#include "Modules/Zabrel/Src/Generic/Configuration.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "base/Markup.h"
#include "base/MemoryInterface.h"

#include <algorithm>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/Configuration";

std::u16string key(const Pivra::PivraWideString& text)
{
    return text.Data() ? std::u16string(text.Data(), text.GetLength()) : std::u16string();
}

} // namespace

ConfigurationInternal::ConfigurationInternal()
{
    static const char16_t* const names[] = {u"Bool",   u"Int8",   u"Uint8", u"Int16",  u"Uint16",
                                            u"Int32",  u"Uint32", u"Int64", u"Uint64", u"Float",
                                            u"Double", u"String", u"ByteBuffer"};
    for (uint32 i = 0; i < 13; ++i)
        m_typeNames[names[i]] = i + 1;
}

SharedPointer<QueryDefinition> ConfigurationInternal::getQueryDefinition(uint32 queryID) const
{
    auto it = m_queryDefinitions.find(queryID);
    return it == m_queryDefinitions.end() ? SharedPointer<QueryDefinition>() : it->second;
}

uint32 ConfigurationInternal::getTypeId(const Pivra::PivraWideString& name) const
{
    auto it = m_typeNames.find(key(name));
    return it == m_typeNames.end() ? 0 : it->second;
}

bool ConfigurationInternal::loadAttributesFromWString(const Pivra::PivraWideString& text)
{
    Pivra::Markup markup;
    Pivra::PivraWideString copy = text;
    // A text that does not parse is no configuration either, so that no empty one passes for a loaded one.
    if (!markup.Parse(copy.CStr()))
        return false;
    auto childText = [&markup]() { return markup.GetElementText(markup.GetCurrentChild()); };
    if (!markup.FindNextElement(u"s:Envelope") || !markup.FindChildElement(u"s:Body") || !markup.EnterElement() ||
        !markup.FindChildElement(u"GetFieldsDefinitionsResponse") || !markup.EnterElement() ||
        !markup.FindChildElement(u"GetFieldsDefinitionsResult") || !markup.EnterElement())
        return false;
    SharedPointer<QueryDefinition> query(Pivra::PivraNewWith<QueryDefinition>(Pivra::GetDefaultAllocator(), 1u));
    m_queryDefinitions[1] = query;
    int32 contentType = 0;
    while (markup.FindChildElement(u"a:ContentTypeFields")) {
        markup.EnterElement();
        if (markup.FindChildElement(u"a:ContentType")) {
            contentType = int32(parseSignedDecimal(childText()));
            if (contentType != 1 &&
                std::find(m_contentTypes.begin(), m_contentTypes.end(), contentType) == m_contentTypes.end()) {
                OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ConfigurationInternal::loadAttributesFromWString",
                       "Content Type [%d] added to configuration", contentType);
                m_contentTypes.push_back(contentType);
            }
        }
        if (markup.FindChildElement(u"a:FieldsDefinitions")) {
            markup.EnterElement();
            while (markup.FindChildElement(u"a:FieldDefinitionDTO")) {
                markup.EnterElement();
                SharedPointer<FieldDefinition> field(Pivra::PivraNewWith<FieldDefinition>(Pivra::GetDefaultAllocator()));
                field->setContentType(contentType);
                if (markup.FindChildElement(u"a:ID")) {
                    field->setAttributeID(uint32(parseUnsignedDecimal(childText())));
                    if (markup.FindChildElement(u"a:ClientType"))
                        field->setValueType(getTypeId(childText()));
                    field->setCommon(markup.FindChildElement(u"a:SpecificFieldDefinition") ? !equalsTrueIgnoringCase(childText())
                                                                                          : true);
                    if (markup.FindChildElement(u"a:ClientDefinition")) {
                        Pivra::PivraString definition;
                        Pivra::CopyWideToNarrow(definition, childText().CStr());
                        field->setClientDefinition(definition);
                    }
                    if (markup.FindChildElement(u"a:SearchableField") && equalsTrueIgnoringCase(childText())) {
                        field->setSearchable(true);
                        query->addParameter(field);
                    }
                    if (markup.FindChildElement(u"a:UpdatableField") && equalsTrueIgnoringCase(childText()))
                        field->setUpdatable(true);
                    m_fieldDefinitions.emplace(field->getAttributeID(), field);
                    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::ConfigurationInternal::loadAttributesFromWString",
                           "attribute[%X] added to definition (%s)", field->getAttributeID(),
                           field->isCommon() ? "common" : "custom");
                }
                markup.LeaveElement();
            }
            markup.LeaveElement();
        }
        markup.LeaveElement();
    }
    return true;
}

} // namespace Zabrel
} // namespace Ov
