#include "Modules/Zabrel/Src/Generic/SOAP/SOAPText.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

namespace Ov {
namespace Zabrel {

const char16_t* const kEnvelopeNamespace = u"http://schemas.xmlsoap.org/soap/envelope/";

Pivra::PivraWideString schemaNamespace()
{
    return utf8ToWideString(formatString("http://%s/schemas/2008/01", getTransportSettings().serviceNamespace.c_str()));
}

Pivra::PivraWideString wideServiceNamespace()
{
    return utf8ToWideString(serviceNamespace());
}

void appendRawElement(Pivra::PivraWideString& out, const char16_t* name, const Pivra::PivraWideString& value)
{
    out.Append(u"<");
    out.Append(name);
    out.Append(u">");
    out.Append(value);
    closeElement(out, name);
}

void appendElement(Pivra::PivraWideString& out, const char16_t* name, const Pivra::PivraWideString& value)
{
    Pivra::PivraWideString escaped(value);
    escapeXml(escaped);
    appendRawElement(out, name, escaped);
}

void appendAnyElement(Pivra::PivraWideString& out, const char16_t* name, const Any& value)
{
    Pivra::PivraWideString valueText;
    AnyToWString(value, valueText);
    appendElement(out, name, valueText);
}

void openElementWithNamespace(Pivra::PivraWideString& out, const char16_t* name, const char16_t* attribute,
                              const Pivra::PivraWideString& space)
{
    out.Append(u"<");
    out.Append(name);
    out.Append(u" ");
    out.Append(attribute);
    out.Append(u"=\"");
    out.Append(space);
    out.Append(u"\">");
}

void closeElement(Pivra::PivraWideString& out, const char16_t* name)
{
    out.Append(u"</");
    out.Append(name);
    out.Append(u">");
}

uint32 ipnToWrite(UserInfo& user, const ZabrelInfo& info)
{
    const Any platform = info.getPlatformID();
    int32 platformID = 0;
    if (platform.getType() != Any::TYPE_INT32 || !platform.getInt32(platformID) || platformID != 1)
        return 0;
    return user.getIPN();
}

uint32 appendIpnElement(Pivra::PivraWideString& out, const char16_t* element, UserInfo& user,
                        const ZabrelInfo& info)
{
    const uint32 ipn = ipnToWrite(user, info);
    if (ipn != 0)
        appendRawElement(out, element, formatWideString(u"%u", ipn));
    return ipn;
}

uint32 appendUserBlock(Pivra::PivraWideString& out, UserInfo& user, const ZabrelInfo& info)
{
    openElementWithNamespace(out, u"UserInfo", u"xmlns:a", schemaNamespace());
    const uint32 ipn = appendIpnElement(out, u"a:IPN", user, info);
    appendElement(out, u"a:UserToken", user.getUserToken());
    closeElement(out, u"UserInfo");
    return ipn;
}

void openEnvelope(Pivra::PivraWideString& out, const char16_t* body)
{
    out.Append(u"<s:Envelope xmlns:s=\"");
    out.Append(kEnvelopeNamespace);
    out.Append(u"\"><s:Body>");
    openElementWithNamespace(out, body, u"xmlns", wideServiceNamespace());
}

void closeEnvelope(Pivra::PivraWideString& out, const char16_t* body)
{
    closeElement(out, body);
    out.Append(u"</s:Body></s:Envelope>");
}

void openPrefixedEnvelope(Pivra::PivraWideString& out, bool declareSchema)
{
    out.Append(u"<s:Envelope xmlns:s=\"");
    out.Append(kEnvelopeNamespace);
    out.Append(u"\" xmlns:a=\"");
    out.Append(wideServiceNamespace());
    if (declareSchema) {
        out.Append(u"\" xmlns:b=\"");
        out.Append(schemaNamespace());
    }
    out.Append(u"\"><s:Body>");
}

} // namespace Zabrel
} // namespace Ov
