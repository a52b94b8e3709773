// A device made before its window moves onto a context of the window at its
// first swap chain, and only while no object lives in its old context.

#include "tests/platform/d3d10/D3D10TestSupport.h"

#include <string>

namespace
{

using QuorTest::D3D10Fixture;
using QuorTest::TRef10;

using D3D10WindowTest = D3D10Fixture;

TEST_F(D3D10WindowTest, AnEmptyDeviceMovesOntoTheWindowsContext)
{
    auto* device = static_cast<D3D10Front::CDevice10*>(m_Device.get());
    ASSERT_EQ(device->Context().GetWindow(), HWND {});
    std::string error;
    ASSERT_TRUE(device->AdoptWindow(Window(), &error)) << error;
    EXPECT_EQ(device->Context().GetWindow(), Window());
    EXPECT_TRUE(device->AdoptWindow(Window(), &error)) << "the same window again changes nothing";

    // The new context draws: a cleared swap chain reads back its colour.
    ASSERT_EQ(MakeSwapChain(SwapChainDesc()), S_OK);
    auto back = BackBuffer();
    auto view = TargetView(back.get());
    const float colour[4] = {0.2f, 0.4f, 1.0f, 1.0f};
    m_Device->ClearRenderTargetView(view.get(), colour);
    const std::vector<uint8> bytes = ReadThroughStaging(back.get());
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += bytes[i] != 51 || bytes[i + 1] != 102 || bytes[i + 2] != 255;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(m_SwapChain->Present(0, 0), S_OK);
}

TEST_F(D3D10WindowTest, ADeviceHoldingObjectsKeepsItsContext)
{
    auto* device = static_cast<D3D10Front::CDevice10*>(m_Device.get());
    D3D10_BUFFER_DESC desc {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0};
    ID3D10Buffer* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    TRef10<ID3D10Buffer> held(buffer);
    std::string error;
    EXPECT_FALSE(device->AdoptWindow(Window(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(device->Context().GetWindow(), HWND {});
    D3D10_BUFFER_DESC read {};
    held->GetDesc(&read);
    EXPECT_EQ(read.ByteWidth, 64u) << "the object still works";
    held.reset();
    EXPECT_TRUE(device->AdoptWindow(Window(), &error)) << error;
}

} // namespace
