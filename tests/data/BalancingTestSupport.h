#pragma once
// The fixture of the Balancing group's tests: the class-level defaults are
// process-wide, so each test puts back what it found.

#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CBalancingGroupTest : public ::testing::Test {
protected:
    void SetUp() override { m_Saved = CPropertyDataBalancing::GetClassDefaults(); }
    void TearDown() override { CPropertyDataBalancing::GetClassDefaults() = m_Saved; }

    static void ReadClassDefaults(const std::string& inner)
    {
        CPropertyTestDocument document("<Balancing>" + inner + "</Balancing>");
        ASSERT_TRUE(document.IsOpen());
        CPropertyDataContainer::ReadClassDefaults(document.Archive());
    }
    // An asset whose parent (the defaults container) gives parentKeys.
    static SPropertyTestChain Chain(const std::string& parentKeys, const std::string& assetKeys)
    {
        return MakeChain("<Balancing>" + parentKeys + "</Balancing>", "<Balancing>" + assetKeys + "</Balancing>");
    }
    static std::unique_ptr<CPropertyDataContainer> Parentless(const std::string& keys)
    {
        auto container = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*container, "<Balancing>" + keys + "</Balancing>");
        return container;
    }

    SBalancingClassDefaults m_Saved;
};
