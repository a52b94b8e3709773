/*
 * Builds fixed inputs for request tests: a user with a known name, token and number, a game
 * identity, and the envelope start and namespaces that the expected texts are pasted from.
 * FixedUser and gameIdentity() feed a request's constructor, and utf8() turns the resulting wide
 * text into a std::string that can be compared with a literal.
 */
#pragma once
// A fixed user for the request bodies and the namespaces they declare.
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

#include <string>

namespace OvTest {

class FixedUser : public Ov::Zabrel::UserInfo {
public:
    FixedUser(const char16_t* name, const char16_t* token, uint32 ipn) : m_name(name), m_token(token), m_ipn(ipn) {}
    Pivra::PivraWideString getUserName() override { return m_name; }
    // Returns a reference into this object, so the user has to outlive whatever holds on to the
    // token.
    const Pivra::PivraWideString& getUserToken() override { return m_token; }
    uint32 getIPN() override { return m_ipn; }

private:
    Pivra::PivraWideString m_name;
    Pivra::PivraWideString m_token;
    uint32 m_ipn;
};

inline Ov::Zabrel::ZabrelInfo gameIdentity(const Ov::Any& platform, const Ov::Any& contentType = Ov::Any(),
                                           const Ov::Any& contentID = Ov::Any())
{
    Ov::Zabrel::ZabrelInfo info;
    info.setGameID("00112233445566778899aabbccddeeff");
    info.setPlatformID(platform);
    info.setContentTypeID(contentType);
    info.setContentID(contentID);
    return info;
}

inline std::string utf8(const Pivra::PivraWideString& text)
{
    const Pivra::PivraString narrow = Ov::wideToUtf8String(text);
    // Data() may be null for an empty string, and std::string must not be built from a null
    // pointer.
    return std::string(narrow.Data() ? narrow.Data() : "", narrow.GetLength());
}

// The namespaces under the default namespace host.
constexpr const char* kEnvelopeStart = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
constexpr const char* kService = "http://zabrel.invalid/2008/01";
constexpr const char* kSchema = "http://zabrel.invalid/schemas/2008/01";

} // namespace OvTest
