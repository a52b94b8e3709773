#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"

#include "Modules/Core/Src/Generic/Logger.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/ZabrelResultConverter";

struct ResultText {
    Result value;
    const char* text;
};

#define OV_ZABREL_TEXT(name) {ZabrelResult::name, "ZabrelResult::" #name}
const ResultText s_texts[] = {
    OV_ZABREL_TEXT(INVALID_PARAMETER),
    OV_ZABREL_TEXT(ALREADY_LOGGED_IN),
    OV_ZABREL_TEXT(ALREADY_LOGGING_IN),
    OV_ZABREL_TEXT(CRYPT_FAILURE),
    OV_ZABREL_TEXT(EXPIRED_TICKET),
    OV_ZABREL_TEXT(COULD_NOT_RETRIEVE_NP_TICKET),
    OV_ZABREL_TEXT(USER_LOGGED_OUT),
    OV_ZABREL_TEXT(REQUEST_FAILED),
    OV_ZABREL_TEXT(INVALID_ATTRIBUTE_RESPONSE),
    OV_ZABREL_TEXT(INVALID_SESSION_TICKET),
    OV_ZABREL_TEXT(INVALID_AUTH_TOKEN),
    OV_ZABREL_TEXT(CONTENT_ID_NOT_FOUND),
    OV_ZABREL_TEXT(CONTENT_TYPE_NOT_FOUND),
    OV_ZABREL_TEXT(MISSING_ATTRIBUTE),
    OV_ZABREL_TEXT(TRANSFER_IN_PROGRESS),
    OV_ZABREL_TEXT(REQUEST_FAULTED),
    OV_ZABREL_TEXT(FIELD_NOT_UPDATABLE),
    OV_ZABREL_TEXT(HTTP_INTERNAL_FAILURE),
    OV_ZABREL_TEXT(HTTP_CONNECTION_FAILURE),
    OV_ZABREL_TEXT(HTTP_TRANSACTION_FAILURE),
    OV_ZABREL_TEXT(HTTP_CONNECT_TIMEOUT),
    OV_ZABREL_TEXT(HTTP_SEND_TIMEOUT),
    OV_ZABREL_TEXT(HTTP_RECV_TIMEOUT),
    OV_ZABREL_TEXT(HTTP_ISTREAM_ERROR),
    OV_ZABREL_TEXT(HTTP_OSTREAM_ERROR),
    OV_ZABREL_TEXT(HTTP_SOCKET_ERROR),
    OV_ZABREL_TEXT(SERVICE_INTERNAL_FAILURE),
    OV_ZABREL_TEXT(INVALID_REQUEST),
    OV_ZABREL_TEXT(ACCOUNT_PROBLEM),
    OV_ZABREL_TEXT(CONTENT_DOES_NOT_EXIST),
    OV_ZABREL_TEXT(NO_FREE_SLOT),
    OV_ZABREL_TEXT(NO_PRIVILEGE),
    OV_ZABREL_TEXT(UNSUPPORTED_RATING_TYPE),
    OV_ZABREL_TEXT(OUT_OF_RANGE_RATING),
    OV_ZABREL_TEXT(CONTENT_ALREADY_RATED),
    OV_ZABREL_TEXT(INVALID_TICKET),
    OV_ZABREL_TEXT(SSL_ERROR),
    OV_ZABREL_TEXT(SSL_ERROR_NO_CERT),
    OV_ZABREL_TEXT(SSL_ERROR_UNKNOWN_CA),
    OV_ZABREL_TEXT(SSL_ERROR_BAD_CHAIN),
    OV_ZABREL_TEXT(SSL_ERROR_INVALID_CERT),
    OV_ZABREL_TEXT(SSL_ERROR_VERIFY_FAILED),
    OV_ZABREL_TEXT(SSL_ERROR_COMMON_NAME),
    OV_ZABREL_TEXT(SSL_ERROR_EXPIRED),
    OV_ZABREL_TEXT(SSL_ERROR_NOT_YET_VALID),
    OV_ZABREL_TEXT(INVALID_TOKEN),
    OV_ZABREL_TEXT(EXPIRED_TOKEN),
    OV_ZABREL_TEXT(KEY_DECRYPTION_FAILED),
    OV_ZABREL_TEXT(SERVICE_UNAVAILABLE),
    OV_ZABREL_TEXT(SERVICE_FIELD_NOT_UPDATABLE),
    OV_ZABREL_TEXT(NOT_INITIALIZED),
    OV_ZABREL_TEXT(SYSTEM_OFFLINE),
    OV_ZABREL_TEXT(INVALID_STATE),
    OV_ZABREL_TEXT(NOT_SIGNED_IN),
};
#undef OV_ZABREL_TEXT

// Made at start-up, so the chain holds it before any core exists.
ZabrelResultConverter s_zabrelResultConverter;

} // namespace

ZabrelResultConverter& getZabrelResultConverter()
{
    return s_zabrelResultConverter;
}

Pivra::PivraString ZabrelResultConverter::toString(Result result)
{
    for (const ResultText& entry : s_texts)
        if (entry.value == result)
            return Pivra::PivraString(entry.text);
    OV_ASSERT_TEXT(false, "!\"Unknown ZabrelResult\"");
    return formatString("Unknown ZabrelResult::%u", result);
}

Result mapFaultCode(int32 faultCode)
{
    getZabrelResultConverter();
    switch (faultCode) {
    case 0x10000:
        return ZabrelResult::KEY_DECRYPTION_FAILED;
    case 0x10001:
        return ZabrelResult::INVALID_REQUEST;
    case 0x10002:
        return ZabrelResult::INVALID_TICKET;
    case 0x10003:
        return ZabrelResult::ACCOUNT_PROBLEM;
    case 0x10004:
        return ZabrelResult::NO_PRIVILEGE;
    case 0x10005:
        return ZabrelResult::CONTENT_DOES_NOT_EXIST;
    case 0x10006:
        return ZabrelResult::NO_FREE_SLOT;
    case 0x10007:
        return ZabrelResult::UNSUPPORTED_RATING_TYPE;
    case 0x10008:
        return ZabrelResult::OUT_OF_RANGE_RATING;
    case 0x10009:
        return ZabrelResult::CONTENT_ALREADY_RATED;
    case 0x1000A:
        return ZabrelResult::INVALID_TOKEN;
    case 0x1000B:
        return ZabrelResult::EXPIRED_TOKEN;
    case 0x1000C:
        return ZabrelResult::SERVICE_UNAVAILABLE;
    case 0x10014:
    case 0x10016:
        return ZabrelResult::INVALID_PARAMETER;
    case 0x10015:
        return ZabrelResult::SERVICE_FIELD_NOT_UPDATABLE;
    default:
        if (faultCode >= 0x1000D && faultCode <= 0x10012)
            return ZabrelResult::INVALID_REQUEST;
        return ZabrelResult::SERVICE_INTERNAL_FAILURE;
    }
}

} // namespace Zabrel
} // namespace Ov
