/*
 * Translates how an HTTP transfer ended into the client's own result codes, so that callers can
 * compare a Result without knowing the transport's enumeration.
 */
#include "Modules/Zabrel/Src/Platform/Linux/HttpResult.h"

namespace Ov {
namespace Zabrel {

Result resultOfTransfer(Platform::Http::EFailure failure)
{
    using Platform::Http::EFailure;
    // There is no default label, so a compiler that checks switches over enumerations can report a
    // new enumerator that has no case here.
    switch (failure) {
    case EFailure::None:
        return CoreResult::SUCCESS;
    case EFailure::Internal:
        return ZabrelResult::HTTP_INTERNAL_FAILURE;
    case EFailure::Connection:
        return ZabrelResult::HTTP_CONNECTION_FAILURE;
    case EFailure::ConnectTimeout:
        return ZabrelResult::HTTP_CONNECT_TIMEOUT;
    case EFailure::SendStalled:
        return ZabrelResult::HTTP_SEND_TIMEOUT;
    case EFailure::ReceiveStalled:
        return ZabrelResult::HTTP_RECV_TIMEOUT;
    case EFailure::ReadRefused:
        return ZabrelResult::HTTP_ISTREAM_ERROR;
    case EFailure::WriteRefused:
        return ZabrelResult::HTTP_OSTREAM_ERROR;
    case EFailure::SendReceive:
        return ZabrelResult::HTTP_SOCKET_ERROR;
    case EFailure::TlsVerify:
        return ZabrelResult::SSL_ERROR_VERIFY_FAILED;
    case EFailure::TlsBadCertificate:
        return ZabrelResult::SSL_ERROR_INVALID_CERT;
    case EFailure::TlsUnknownCa:
        return ZabrelResult::SSL_ERROR_UNKNOWN_CA;
    case EFailure::Tls:
        return ZabrelResult::SSL_ERROR;
    case EFailure::Other:
        break;
    }
    // Reached for Other and for a value that matches no case, so an unknown failure does not come
    // out as SUCCESS.
    return ZabrelResult::HTTP_TRANSACTION_FAILURE;
}

} // namespace Zabrel
} // namespace Ov
