#include "Modules/Core/Src/Generic/MarovanePropertySet.h"

#include "Modules/Core/Src/Generic/Logger.h"

namespace Ov {

namespace {
const char* const s_sourceFile = "Modules/Core/Src/Generic/MarovanePropertySet";
}

bool MarovanePropertySet::setData(const char16_t* text)
{
    m_document.ResetCursor();
    m_valid = text && m_document.Parse(text) && m_document.FindNextElement(u"RESPONSE");
    return m_valid;
}

bool MarovanePropertySet::enterProperty(const char16_t* name)
{
    if (!m_valid) {
        OV_LOG(LOG_ERROR, "Core", "Ov::MarovanePropertySet::enterProperty",
               "Failed reading marovane property set not initialized");
        return false;
    }
    m_document.ResetCursor();
    m_document.FindNextElement(u"RESPONSE");
    // A second search finds no further RESPONSE and leaves the cursor on the first.
    m_document.FindNextElement(u"RESPONSE");
    return m_document.FindChildElement(name) && m_document.EnterElement();
}

bool MarovanePropertySet::firstValue(const char16_t* name, Pivra::PivraWideString& out)
{
    if (!enterProperty(name) || !m_document.FindChildElement(u"VALUE"))
        return false;
    out = m_document.GetElementText(m_document.GetCurrentChild());
    return true;
}

bool MarovanePropertySet::getStringProperty(const char16_t* name, Pivra::PivraWideString& out)
{
    return firstValue(name, out);
}

bool MarovanePropertySet::getIntegerProperty(const char16_t* name, int32& out)
{
    Pivra::PivraWideString text;
    if (!firstValue(name, text))
        return false;
    const char16_t* p = text.Data() ? text.Data() : u"";
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n')
        ++p;
    const bool negative = *p == u'-';
    if (negative)
        ++p;
    uint32 value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + uint32(*p - u'0');
    out = negative ? int32(0u - value) : int32(value);
    return true;
}

bool MarovanePropertySet::getBooleanProperty(const char16_t* name, bool& out)
{
    Pivra::PivraWideString text;
    if (!firstValue(name, text))
        return false;
    out = text.Equals(u"true");
    return true;
}

bool MarovanePropertySet::getStringVectorProperty(const char16_t* name, Pivra::Vector<Pivra::PivraWideString>& out)
{
    if (!enterProperty(name))
        return false;
    bool found = false;
    while (m_document.FindChildElement(u"VALUE")) {
        out.PushBack(m_document.GetElementText(m_document.GetCurrentChild()));
        found = true;
    }
    return found;
}

} // namespace Ov
