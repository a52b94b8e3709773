#pragma once
// A started core whose calls may go over plain http to the loopback
// stand-in, pumped on the task manager's clock.
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "tests/Modules/OvTestSupport.h"

#include <chrono>
#include <string>
#include <thread>

namespace OvTest {

class LoopbackCoreFixture : public OvFixture {
protected:
    void SetUp() override
    {
        OvFixture::SetUp();
        ASSERT_EQ(Ov::Core::create("00112233445566778899aabbccddeeff", "en-US", nullptr), Ov::CoreResult::SUCCESS);
        Ov::Zabrel::TransportSettings transport;
        transport.serviceHost = "127.0.0.1";
        transport.allowPlainHttp = true;
        Ov::Zabrel::setTransportSettings(transport);
    }
    void TearDown() override
    {
        Ov::Core::destroy();
        Ov::Zabrel::setTransportSettings(Ov::Zabrel::TransportSettings());
        OvFixture::TearDown();
    }
    // Each step passes elapsedMs of the manager's clock; the bound only ends a broken run.
    template <typename F>
    void pumpUntil(F done, uint32 elapsedMs = 10)
    {
        for (int i = 0; i < 40000 && !done(); ++i) {
            Ov::Core::getInstance()->update(elapsedMs);
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
};

// Bytes that differ from their neighbours, so that a lost or moved block shows.
inline std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xFF);
    return bytes;
}

} // namespace OvTest
