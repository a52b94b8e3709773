#pragma once
// The frame of the layer tests: a headless 64 x 64 window, the layer's start
// settings for the Direct3D 9 front, a manual clock, and the layer released
// before its window. Each test makes and starts the layer its own way.

#include "al/ALImplementation.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <memory>

class CHeadlessLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = QuorTest::MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        m_Settings.m_Window = m_Window.get();
        m_Settings.m_Width = 64;
        m_Settings.m_Height = 64;
        m_Settings.m_InverseAspect = 1.0f;
        m_Settings.m_DeviceKind = 2;
        m_Settings.m_Gamma = 1.0f;
    }
    // The layer made and started on the settings; a failed start fails the test.
    void StartLayer()
    {
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
    }
    void TearDown() override
    {
        m_Layer.reset();
        m_Window.reset();
        Platform::ClearWindowMessages();
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    ALInitStruct m_Settings;
    std::unique_ptr<CALImplementation> m_Layer;
};
