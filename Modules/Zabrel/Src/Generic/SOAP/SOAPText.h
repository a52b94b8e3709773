#pragma once
// The pieces the request envelopes are written from: escaped elements, the
// envelope around a body, the user block with its IPN rule and the
// request-info block. Bodies carry no white space between elements.
#include "Modules/Core/Src/Generic/Any.h"
#include "base/String.h"

namespace Ov {
namespace Zabrel {

class UserInfo;
class ZabrelInfo;

extern const char16_t* const kEnvelopeNamespace;
// The service's schema namespace, ending "/2008/01"; prefix "a" (or "b") in the bodies.
Pivra::PivraWideString schemaNamespace();
Pivra::PivraWideString wideServiceNamespace();

// <name>escaped value</name>
void appendElement(Pivra::PivraWideString& out, const char16_t* name, const Pivra::PivraWideString& value);
// <name>value</name>, the value as it stands.
void appendRawElement(Pivra::PivraWideString& out, const char16_t* name, const Pivra::PivraWideString& value);
// The value's text (AnyToWString), escaped; empty for a value without text.
void appendAnyElement(Pivra::PivraWideString& out, const char16_t* name, const Any& value);
// <name xmlns:prefix="namespace">
void openElementWithNamespace(Pivra::PivraWideString& out, const char16_t* name, const char16_t* attribute,
                              const Pivra::PivraWideString& space);
void closeElement(Pivra::PivraWideString& out, const char16_t* name);

// The IPN number only for platform id 1 (an Int32) and a number that is not 0; 0 when none is written.
uint32 ipnToWrite(UserInfo& user, const ZabrelInfo& info);
// <element>IPN</element> when the rule allows it; answers the number written, 0 for none.
uint32 appendIpnElement(Pivra::PivraWideString& out, const char16_t* element, UserInfo& user,
                        const ZabrelInfo& info);
// <UserInfo xmlns:a="schema">[<a:IPN>..</a:IPN>]<a:UserToken>..</a:UserToken></UserInfo>;
// answers the IPN number written, 0 for none.
uint32 appendUserBlock(Pivra::PivraWideString& out, UserInfo& user, const ZabrelInfo& info);
// <s:Envelope xmlns:s=".."><s:Body><body xmlns="service namespace">
void openEnvelope(Pivra::PivraWideString& out, const char16_t* body);
void closeEnvelope(Pivra::PivraWideString& out, const char16_t* body);
// <s:Envelope xmlns:s=".." xmlns:a="service namespace"[ xmlns:b="schema namespace"]><s:Body>
void openPrefixedEnvelope(Pivra::PivraWideString& out, bool declareSchema);

} // namespace Zabrel
} // namespace Ov
