/*
 * Tests how Zabrel result codes get their names and how service faults and transport failures
 * become such codes. Names are looked up both through Core::convertResult(), which has to reach
 * the Zabrel converter by the code's value, and from the converter directly. The two mapping tests
 * are plain tables, in which several inputs may share one result. Unknown codes must also leave an
 * assertion in the fixture's m_lines.
 */
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/HttpResult.h"
#include "OvTestSupport.h"

#include <string>

namespace {

using namespace Ov::Zabrel;
using Platform::Http::EFailure;

class ZabrelResultTest : public OvTest::OvFixture {};

std::string text(const Pivra::PivraString& s)
{
    // Guards against a null Data(), which std::string must not be given even with length 0.
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

TEST_F(ZabrelResultTest, EveryCodeHasItsNameThroughTheCoreChain)
{
    // Samples from the separate number ranges, among them the first and last codes of several
    // ranges, so that a shifted table shows up here.
    const std::pair<Ov::Result, const char*> cases[] = {
        {0xB0001, "ZabrelResult::INVALID_PARAMETER"},       {0xB0003, "ZabrelResult::ALREADY_LOGGING_IN"},
        {0xB0007, "ZabrelResult::USER_LOGGED_OUT"},         {0xB0010, "ZabrelResult::REQUEST_FAULTED"},
        {0xB0011, "ZabrelResult::FIELD_NOT_UPDATABLE"},     {0xB0040, "ZabrelResult::HTTP_INTERNAL_FAILURE"},
        {0xB0048, "ZabrelResult::HTTP_SOCKET_ERROR"},       {0xB0080, "ZabrelResult::SERVICE_INTERNAL_FAILURE"},
        {0xB0089, "ZabrelResult::INVALID_TICKET"},          {0xB008E, "ZabrelResult::SSL_ERROR"},
        {0xB0090, "ZabrelResult::SSL_ERROR_UNKNOWN_CA"},    {0xB0096, "ZabrelResult::SSL_ERROR_NOT_YET_VALID"},
        {0xB009A, "ZabrelResult::INVALID_TOKEN"},           {0xB009E, "ZabrelResult::SERVICE_FIELD_NOT_UPDATABLE"},
        {0xB0100, "ZabrelResult::NOT_INITIALIZED"},         {0xB0103, "ZabrelResult::NOT_SIGNED_IN"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(text(Ov::Core::convertResult(value)), expected) << std::hex << value;
    // Every code from 0 to 0x103 either has a name or is one of the gaps.
    int named = 0;
    // Asks the converter directly and walks the gaps as well, so the codes without a name pass
    // through here too.
    for (Ov::Result low = 0; low <= 0x103; ++low) {
        const std::string name = text(getZabrelResultConverter().toString(0xB0000 + low));
        // rfind() with position 0 matches at the start only. The text for a gap begins with
        // "Unknown ZabrelResult::" and so does not count, although it contains the same words.
        named += name.rfind("ZabrelResult::", 0) == 0;
    }
    // The sum follows the ranges: 0x01 to 0x11 holds 17 codes, 0x40 to 0x48 nine and 0x100 to
    // 0x103 four. 0x80 to 0x9E spans 31 numbers, of which 24 have names. A new code needs this
    // total raised.
    EXPECT_EQ(named, 17 + 9 + 24 + 4);
}

TEST_F(ZabrelResultTest, UnknownCodeGivesItsNumberAndAnAssertion)
{
    // One value below the first code, two from gaps inside the service range and one just past the
    // last code.
    for (Ov::Result value : {0xB0000u, 0xB008Au, 0xB0097u, 0xB0104u}) {
        // Cleared for each value, so that the count below proves exactly one assertion per lookup.
        m_lines.clear();
        // The number is printed in decimal: 0xB0000 appears as 720896.
        EXPECT_EQ(text(Ov::Core::convertResult(value)), "Unknown ZabrelResult::" + std::to_string(value));
        ASSERT_EQ(m_lines.size(), 1u);
        EXPECT_EQ(m_lines[0].message, "!\"Unknown ZabrelResult\"");
        EXPECT_EQ(m_lines[0].file, "Modules/Zabrel/Src/Generic/ZabrelResultConverter");
    }
    EXPECT_EQ(getZabrelResultConverter().translateWin32ErrorCode(5), Ov::CoreResult::UNKNOWN);
}

TEST_F(ZabrelResultTest, FaultCodeMapping)
{
    // The keys are signed, so a negative fault code is a possible input. Codes outside the known
    // range, such as 0xFFFF, 0x10017 and -1, fall back to SERVICE_INTERNAL_FAILURE, the same
    // result that 0x10013 has. For the run from 0x1000D to 0x10012 the table checks the two ends.
    const std::pair<int32, Ov::Result> cases[] = {
        {0x10000, ZabrelResult::KEY_DECRYPTION_FAILED},
        {0x10001, ZabrelResult::INVALID_REQUEST},
        {0x10002, ZabrelResult::INVALID_TICKET},
        {0x10003, ZabrelResult::ACCOUNT_PROBLEM},
        {0x10004, ZabrelResult::NO_PRIVILEGE},
        {0x10005, ZabrelResult::CONTENT_DOES_NOT_EXIST},
        {0x10006, ZabrelResult::NO_FREE_SLOT},
        {0x10007, ZabrelResult::UNSUPPORTED_RATING_TYPE},
        {0x10008, ZabrelResult::OUT_OF_RANGE_RATING},
        {0x10009, ZabrelResult::CONTENT_ALREADY_RATED},
        {0x1000A, ZabrelResult::INVALID_TOKEN},
        {0x1000B, ZabrelResult::EXPIRED_TOKEN},
        {0x1000C, ZabrelResult::SERVICE_UNAVAILABLE},
        {0x1000D, ZabrelResult::INVALID_REQUEST},
        {0x10012, ZabrelResult::INVALID_REQUEST},
        {0x10013, ZabrelResult::SERVICE_INTERNAL_FAILURE},
        {0x10014, ZabrelResult::INVALID_PARAMETER},
        {0x10015, ZabrelResult::SERVICE_FIELD_NOT_UPDATABLE},
        {0x10016, ZabrelResult::INVALID_PARAMETER},
        {0x10017, ZabrelResult::SERVICE_INTERNAL_FAILURE},
        {0xFFFF, ZabrelResult::SERVICE_INTERNAL_FAILURE},
        {-1, ZabrelResult::SERVICE_INTERNAL_FAILURE},
    };
    for (const auto& [fault, expected] : cases)
        EXPECT_EQ(mapFaultCode(fault), expected) << std::hex << fault;
}

TEST_F(ZabrelResultTest, TransportFailures)
{
    // No failure maps to the core's SUCCESS and not to a Zabrel code. Three TLS failures keep a
    // result of their own, and the general one becomes plain SSL_ERROR.
    const std::pair<EFailure, Ov::Result> cases[] = {
        {EFailure::None, Ov::CoreResult::SUCCESS},
        {EFailure::Internal, ZabrelResult::HTTP_INTERNAL_FAILURE},
        {EFailure::Connection, ZabrelResult::HTTP_CONNECTION_FAILURE},
        {EFailure::Other, ZabrelResult::HTTP_TRANSACTION_FAILURE},
        {EFailure::ConnectTimeout, ZabrelResult::HTTP_CONNECT_TIMEOUT},
        {EFailure::SendStalled, ZabrelResult::HTTP_SEND_TIMEOUT},
        {EFailure::ReceiveStalled, ZabrelResult::HTTP_RECV_TIMEOUT},
        {EFailure::ReadRefused, ZabrelResult::HTTP_ISTREAM_ERROR},
        {EFailure::WriteRefused, ZabrelResult::HTTP_OSTREAM_ERROR},
        {EFailure::SendReceive, ZabrelResult::HTTP_SOCKET_ERROR},
        {EFailure::TlsVerify, ZabrelResult::SSL_ERROR_VERIFY_FAILED},
        {EFailure::TlsBadCertificate, ZabrelResult::SSL_ERROR_INVALID_CERT},
        {EFailure::TlsUnknownCa, ZabrelResult::SSL_ERROR_UNKNOWN_CA},
        {EFailure::Tls, ZabrelResult::SSL_ERROR},
    };
    for (const auto& [failure, expected] : cases)
        EXPECT_EQ(resultOfTransfer(failure), expected) << int(failure);
}

} // namespace
