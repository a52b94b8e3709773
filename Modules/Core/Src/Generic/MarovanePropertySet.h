#pragma once
// The configuration reply's properties, read by name: a RESPONSE document
// whose children are the properties, each with one or more VALUE children.
#include "Modules/Core/Src/Generic/Shared.h"
#include "base/Markup.h"
#include "base/String.h"

namespace Ov {

class PropertySet : public SharedPointable {
public:
    virtual bool getStringProperty(const char16_t* name, Pivra::PivraWideString& out) = 0;
    virtual bool getIntegerProperty(const char16_t* name, int32& out) = 0;
    virtual bool getBooleanProperty(const char16_t* name, bool& out) = 0;
    virtual bool getStringVectorProperty(const char16_t* name, Pivra::Vector<Pivra::PivraWideString>& out) = 0;
};

class MarovanePropertySet : public PropertySet {
public:
    // Valid once the text parses and holds a RESPONSE element; every accepted text replaces the last.
    bool setData(const char16_t* text);
    bool isValid() const { return m_valid; }

    bool getStringProperty(const char16_t* name, Pivra::PivraWideString& out) override;
    bool getIntegerProperty(const char16_t* name, int32& out) override;
    // Only the exact text "true" is true.
    bool getBooleanProperty(const char16_t* name, bool& out) override;
    bool getStringVectorProperty(const char16_t* name, Pivra::Vector<Pivra::PivraWideString>& out) override;

private:
    // Puts the cursor into the property's element; false when the set is not valid or has no such property.
    bool enterProperty(const char16_t* name);
    bool firstValue(const char16_t* name, Pivra::PivraWideString& out);

    bool m_valid = false;
    Pivra::Markup m_document;
};

} // namespace Ov
