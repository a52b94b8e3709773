#pragma once
// The user-content client's result codes (module 11), their texts, and the
// mapping of the service's fault numbers to them.
#include "Modules/Core/Src/Generic/CoreResult.h"

namespace Ov {
namespace Zabrel {

namespace ZabrelResult {
enum : Result {
    INVALID_PARAMETER = 0xB0001,
    ALREADY_LOGGED_IN = 0xB0002,
    ALREADY_LOGGING_IN = 0xB0003,
    CRYPT_FAILURE = 0xB0004,
    EXPIRED_TICKET = 0xB0005,
    COULD_NOT_RETRIEVE_NP_TICKET = 0xB0006,
    USER_LOGGED_OUT = 0xB0007,
    REQUEST_FAILED = 0xB0008,
    INVALID_ATTRIBUTE_RESPONSE = 0xB0009,
    INVALID_SESSION_TICKET = 0xB000A,
    INVALID_AUTH_TOKEN = 0xB000B,
    CONTENT_ID_NOT_FOUND = 0xB000C,
    CONTENT_TYPE_NOT_FOUND = 0xB000D,
    MISSING_ATTRIBUTE = 0xB000E,
    TRANSFER_IN_PROGRESS = 0xB000F,
    REQUEST_FAULTED = 0xB0010,
    FIELD_NOT_UPDATABLE = 0xB0011,
    HTTP_INTERNAL_FAILURE = 0xB0040,
    HTTP_CONNECTION_FAILURE = 0xB0041,
    HTTP_TRANSACTION_FAILURE = 0xB0042,
    HTTP_CONNECT_TIMEOUT = 0xB0043,
    HTTP_SEND_TIMEOUT = 0xB0044,
    HTTP_RECV_TIMEOUT = 0xB0045,
    HTTP_ISTREAM_ERROR = 0xB0046,
    HTTP_OSTREAM_ERROR = 0xB0047,
    HTTP_SOCKET_ERROR = 0xB0048,
    SERVICE_INTERNAL_FAILURE = 0xB0080,
    INVALID_REQUEST = 0xB0081,
    ACCOUNT_PROBLEM = 0xB0082,
    CONTENT_DOES_NOT_EXIST = 0xB0083,
    NO_FREE_SLOT = 0xB0084,
    NO_PRIVILEGE = 0xB0085,
    UNSUPPORTED_RATING_TYPE = 0xB0086,
    OUT_OF_RANGE_RATING = 0xB0087,
    CONTENT_ALREADY_RATED = 0xB0088,
    INVALID_TICKET = 0xB0089,
    SSL_ERROR = 0xB008E,
    SSL_ERROR_NO_CERT = 0xB008F,
    SSL_ERROR_UNKNOWN_CA = 0xB0090,
    SSL_ERROR_BAD_CHAIN = 0xB0091,
    SSL_ERROR_INVALID_CERT = 0xB0092,
    SSL_ERROR_VERIFY_FAILED = 0xB0093,
    SSL_ERROR_COMMON_NAME = 0xB0094,
    SSL_ERROR_EXPIRED = 0xB0095,
    SSL_ERROR_NOT_YET_VALID = 0xB0096,
    INVALID_TOKEN = 0xB009A,
    EXPIRED_TOKEN = 0xB009B,
    KEY_DECRYPTION_FAILED = 0xB009C,
    SERVICE_UNAVAILABLE = 0xB009D,
    SERVICE_FIELD_NOT_UPDATABLE = 0xB009E,
    NOT_INITIALIZED = 0xB0100,
    SYSTEM_OFFLINE = 0xB0101,
    INVALID_STATE = 0xB0102,
    NOT_SIGNED_IN = 0xB0103,
};
constexpr uint32 MODULE_ID = 11;
} // namespace ZabrelResult

class ZabrelResultConverter : public ResultConverter {
public:
    Pivra::PivraString toString(Result result) override;
    uint32 getModuleID() override { return ZabrelResult::MODULE_ID; }
};

// The static converter of module 11; it joins the chain at start-up.
ZabrelResultConverter& getZabrelResultConverter();

// The result a service fault number stands for (the number as the fault gives it).
Result mapFaultCode(int32 faultCode);

} // namespace Zabrel
} // namespace Ov
