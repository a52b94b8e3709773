#pragma once
// Writes small variation files for the footprint tests and loads them into
// the shared variation record of a bundled asset, whose own model names no
// variation file. The file lies in the temporary folder; the record store is
// cleared afterwards so no test sees another's footprint.

#include "Components2/GOP/GUIDVariation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace placementtest {

class CVariationFileBuilder {
public:
    // A "BuildBlocker" (or "PathBlocker") rectangle from (x0, z0) to (x1, z1), 20.12.
    CVariationFileBuilder& Rect(const char* element, int64 x0, int64 z0, int64 x1, int64 z1)
    {
        m_Text += std::string("<") + element + "><Name>r</Name>";
        Point(x0, z0);
        Point(x0, z1);
        Point(x1, z1);
        Point(x1, z0);
        m_Text += std::string("</") + element + ">";
        return *this;
    }
    // A dummy at the local ground position (x, z) and height; with a file
    // direction the dummy gets a rotation, so its stored direction is that
    // direction less 90 degrees; without, direction 0.
    CVariationFileBuilder& Dummy(const char* name, int64 x, int64 z, int64 height, const int64* fileDirection = nullptr)
    {
        m_Text += std::string("<Dummy><Name>") + name + "</Name><Position><x>" + std::to_string(x) + "</x><y>" +
                  std::to_string(height) + "</y><z>" + std::to_string(z) + "</z></Position>";
        if (fileDirection)
            m_Text += "<Rotation><x>0</x><y>0</y><z>0</z><w>4096</w><Direction>" + std::to_string(*fileDirection) +
                      "</Direction></Rotation>";
        m_Text += "</Dummy>";
        return *this;
    }
    // Writes the file and loads it into the variation.
    void LoadInto(CGUIDVariation* variation, const char* tag) const
    {
        ASSERT_NE(variation, nullptr);
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("quor_block_" + std::to_string(getpid()) + "_" + tag + ".ifo");
        {
            std::ofstream out(path, std::ios::binary);
            out << "<Info>" << m_Text << "</Info>";
        }
        EXPECT_TRUE(variation->Load(path.string().c_str()));
        std::filesystem::remove(path);
    }

private:
    void Point(int64 x, int64 z)
    {
        m_Text += "<Position><x>" + std::to_string(x) + "</x><z>" + std::to_string(z) + "</z></Position>";
    }

    std::string m_Text;
};

} // namespace placementtest
