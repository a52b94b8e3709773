// The Direct3D 9 shader manager's start and release through the engine: the
// include store filled from the working folder, the default cache folder
// made and its index read, and the index written when the engine ends.

#include "render/resources/ShaderManager9.h"

#include "platform/Process.h"
#include "render/resources/ShaderInclude.h"
#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class ShaderManager9Test : public QuorTest::D3D9ResourceFixture
{
protected:
    std::filesystem::path CacheFolder() const
    {
        return m_Folder->Path() / "data/system/shaders/fxo" / Platform::GetProgramFileStem();
    }
    CShaderManager9* Shaders() const
    {
        return dynamic_cast<CShaderManager9*>(m_Engine->GetManager(MANAGER_SHADER));
    }
};

TEST_F(ShaderManager9Test, TheStartFillsTheIncludesAndOpensTheDefaultCache)
{
    ASSERT_NE(Shaders(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(CacheFolder()));
    EXPECT_EQ(Device()->GetShaderInclude()->GetCount(), 0u);

    m_Folder->Write("data/system/shaders/include/common.fxh", "float4 a;");
    m_Folder->Write("data/system/shaders/states/blend.fxs", "// states");
    StartEngine();
    CShaderInclude* includes = Device()->GetShaderInclude();
    EXPECT_EQ(includes->GetCount(), 2u);
    EXPECT_NE(includes->Find("common.fxh"), nullptr);
    EXPECT_NE(includes->Find("blend.fxs"), nullptr);
    EXPECT_NE(Shaders()->GetCache().GetIncludeModificationTime(), 0u);
    // The GUI's two effects, the minimap's, the sky's, the terrain ring's,
    // the debug shapes', the fog's, the streets' two, the terrain decals' and
    // the disasters' cloud, flash and rain effects and the rain trickles'
    // trail effect (the rain file with its array size), missing in this
    // folder, have their entries.
    EXPECT_EQ(Shaders()->GetCache().GetEntryCount(), 14u);
}

TEST_F(ShaderManager9Test, TheEndOfTheEngineWritesTheIndexAndTheNextStartKeepsIt)
{
    const std::filesystem::path index = CacheFolder() / "cache.xml";
    EXPECT_FALSE(std::filesystem::exists(index));
    Shaders()->GetCache().GetEntry(CZQString("model|A=1|"));
    m_Engine.reset();
    ASSERT_TRUE(std::filesystem::exists(index));
    StartEngine();
    EXPECT_NE(Shaders()->GetCache().FindEntry(CZQString("model|A=1|")), nullptr);
}

} // namespace
