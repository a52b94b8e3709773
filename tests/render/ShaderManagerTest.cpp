// The shader manager of the Direct3D 9 engine: shared shaders, the
// compiled-shader cache across engine starts, the index's next number, the
// precompile of the index, file changes and queued compiles.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{

using QuorTest::GUIEngineFixture;

// A small effect of its own: B and C change nothing but the key.
constexpr const char* kWater = R"(float4 cWaterColour = {0, 0, 1, 1};
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cWaterColour; }
}
technique T < string VertexDecl = "p4"; > { pass P0 { VertexShader = VS; PixelShader = PS; } }
)";

// The path is spelled with backslashes although SetUp writes the file through forward slashes, so
// loads by this name depend on the engine treating both separators alike.
constexpr const char* kWaterPath = "data\\system\\shaders\\fx\\water.fx";

class ShaderManagerTest : public GUIEngineFixture
{
protected:
    // The base goes first because the write needs m_Folder. The effect is then on disk before a
    // test calls Start, so later loads by kWaterPath can find it.
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        QuorTest::WriteTextFile(m_Folder / "data/system/shaders/fx/water.fx", kWater);
    }

    // "cache.xml" of the cache folder with the entries' keys and numbers.
    void WriteIndex(int32 format, uint32 includeTime, const std::vector<std::pair<const char*, uint32>>& entries)
    {
        // The map owns the entries, and a key given twice would keep only the last number. Only Id
        // is set by hand; the other fields keep the values their constructor gives them.
        std::map<CZQString, std::unique_ptr<CShaderCacheEntry>> map;
        for (const auto& [key, id] : entries) {
            auto entry = std::make_unique<CShaderCacheEntry>();
            entry->Id = id;
            map[CZQString(key)] = std::move(entry);
        }
        CMemoryStreamFile document;
        {
            // The archive lives in its own block so that it is gone before the document's bytes
            // are fetched, and anything it still writes while closing is included.
            CInOut archive;
            // A failed assertion here returns from WriteIndex only. The calling test runs on with
            // the old index, or none, in the folder.
            ASSERT_TRUE(archive.Open(&document, false, true, false));
            archive.SerializeInt("Format", format);
            archive.SerializeUIntMember("IncludeModificationTime", includeTime);
            archive.SerializeMapMember("Shaders", map);
        }
        const std::vector<BYTE>& bytes = document.GetData();
        // Binary mode keeps the bytes exactly as serialised, and truncation stops the tail of a
        // longer earlier index from surviving behind a shorter one.
        std::ofstream out(CacheFolder() / "cache.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // LoadShader takes the address of a list, so tests keep the result in a named variable instead
    // of passing a braced list directly.
    static ShaderDefineList Defines(std::initializer_list<SShaderDefine> defines) { return defines; }
};

// Compiles() is a running count, so each start is judged by the difference from a value taken just
// before it. The first start must add some, the second exactly none.
TEST_F(ShaderManagerTest, TheFirstStartCompilesAndTheSecondCompilesNothingAndDrawsTheSame)
{
    const uint64 before = Compiles();
    ASSERT_TRUE(Start());
    EXPECT_GT(Compiles() - before, 0u);
    const std::vector<uint8> first = RedQuadFrame();
    // The index is looked for only after Stop, because the engine's end is what writes it. The
    // files 0000.fxo and 0001.fxo carry the first two entry numbers.
    Stop();
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder() / "cache.xml"));
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder() / "0000.fxo"));
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder() / "0001.fxo"));

    const uint64 second = Compiles();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Compiles() - second, 0u);
    // No compile was counted, yet the icon shader must hold an effect, so it was made from the
    // stored file. The frame comparison then shows that it also draws the same pixels.
    EXPECT_NE(dynamic_cast<CShader9*>(GUI()->GetIconShader())->GetEffect(), nullptr);
    EXPECT_EQ(RedQuadFrame(), first);
}

TEST_F(ShaderManagerTest, ATouchedIncludeEmptiesTheCacheFolderAtTheNextStart)
{
    ASSERT_TRUE(Start());
    Stop();
    // This file belongs to no index entry. Its disappearance shows that the folder itself is
    // emptied, which dropping the known entries alone would not do.
    QuorTest::WriteTextFile(CacheFolder() / "0042.fxo", "left over");
    // Only the time moves and the text stays the same, so the modification time alone decides that
    // the cache is stale.
    QuorTest::ShiftFileTime(m_Folder / "data/system/shaders/include/shared.fxh", 5);
    const uint64 before = Compiles();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(std::filesystem::exists(CacheFolder() / "0042.fxo"));
    EXPECT_EQ(Compiles() - before, 14u) << "both GUI effects, the minimap's, the sky's, the terrain ring's, the debug "
                                           "shapes', the fog's, the streets' two, the terrain decals' and the "
                                           "disasters' cloud, flash and rain effects and the rain trickles' trail "
                                           "effect again";
    // Numbering begins again with the emptied cache: 14 effects take 0 to 13, which leaves 14 as
    // the next. Had the old numbers been kept, the result would be larger.
    EXPECT_EQ(Shaders()->GetCache().GetNextId(), 14u);
}

// The next number is the greatest one read plus one, not the count of entries. With 0, 5 and 7 it
// is 8, whereas counting would give 3 and later hand out 5 and 7 a second time.
TEST_F(ShaderManagerTest, TheNextNumberFollowsTheGreatestOneReadAndStartsAtZeroForNone)
{
    ASSERT_TRUE(Start());
    CShaderManager* shaders = Shaders();
    // Each index carries the current include time, so a stale time cannot be what rejects it and
    // only the format and the entries differ between the cases.
    const uint32 time = shaders->GetIncludeModificationTime();
    const struct
    {
        const char* name;
        int32 format;
        std::vector<std::pair<const char*, uint32>> entries;
        uint32 next;
    } cases[] = {
        {"0, 5 and 7", 3, {{"a||", 0}, {"b||", 5}, {"c||", 7}}, 8},
        {"no entries", 3, {}, 0},
        {"format 2", 2, {{"a||", 0}, {"b||", 5}, {"c||", 7}}, 0},
    };
    // The order matters: the format 2 case comes last, because every case writes cache.xml anew
    // and the check after the loop needs the folder as that case left it.
    for (const auto& c : cases) {
        WriteIndex(c.format, time, c.entries);
        shaders->LoadCacheIndex();
        EXPECT_EQ(shaders->GetCache().GetNextId(), c.next) << c.name;
        EXPECT_EQ(shaders->GetCache().GetEntryCount(), c.format == 3 ? c.entries.size() : 0u) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(CacheFolder() / "cache.xml")) << "format 2 emptied the folder";
}

TEST_F(ShaderManagerTest, PrecompilingTakesOnlyKeysOfExactlyTheCurrentDeviceDefines)
{
    ASSERT_TRUE(Start());
    CShaderDefines* global = Device()->GetShaderDefines();
    // The loop walks a copy of the list, since RemoveDefine changes the device's own list while
    // the loop is running.
    for (const SShaderDefine& define : ShaderDefineList(global->GetDefines()))
        global->RemoveDefine(define.m_Name.GetString());
    global->AddDefine("A", "1");
    CShaderManager* shaders = Shaders();
    // A key reads effect, device defines, shader defines, split by bars. With A=1 on the device
    // only the first entry is loaded. The next has another value, the two after it have an extra X
    // in either order, the fifth has A without a value and one part too many, and the last matches
    // the device but its own define F=1=2 has two equals signs.
    WriteIndex(3, shaders->GetIncludeModificationTime(),
               {{"water|A=1|B", 0}, {"water|A=2|C", 1}, {"water|A=1;X=2|D", 2}, {"water|X=2;A=1|E", 3},
                {"water|A|B|C", 4}, {"water|A=1|F=1=2", 5}});
    shaders->LoadCacheIndex();
    ASSERT_EQ(shaders->GetCache().GetEntryCount(), 6u);
    const size_t count = shaders->GetShaderCount();
    const uint64 before = Compiles();
    shaders->PrecompileCachedShaders();
    // Six entries were read but one shader is added and one compile made, so the other five stay
    // in the index without becoming shaders.
    EXPECT_EQ(shaders->GetShaderCount(), count + 1);
    EXPECT_EQ(Compiles() - before, 1u);
    // The index wrote this define as a bare B, and here it is B with an empty value. Both must
    // lead to the same shader, whose key then spells it as B= with the sign.
    const ShaderDefineList b = Defines({{"B", ""}});
    CShader* water = shaders->LoadShader(kWaterPath, &b, true);
    EXPECT_EQ(shaders->GetShaderCount(), count + 1) << "the precompiled shader";
    ASSERT_NE(water, nullptr);
    EXPECT_NE(dynamic_cast<CShader9*>(water)->GetEffect(), nullptr);
    EXPECT_EQ(water->GetCacheKey(), CZQString("water|A=1|B="));
}

TEST_F(ShaderManagerTest, OneShaderPerEffectAndDefines)
{
    ASSERT_TRUE(Start());
    CShaderManager* shaders = Shaders();
    const ShaderDefineList a = Defines({{"A", "1"}});
    const ShaderDefineList b = Defines({{"B", "1"}});
    CShader* first = shaders->LoadShader(kWaterPath, &a, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shaders->LoadShader("DATA/system/shaders/fx/Water.fx", &a, true), first) << "the normalised name";
    CShader* other = shaders->LoadShader(kWaterPath, &b, false);
    EXPECT_NE(other, first);
    // The last argument decides whether the load happens at once, not which shader is meant, so
    // both calls give one pointer. A null list stands for no defines of its own.
    EXPECT_EQ(shaders->LoadShader(kWaterPath, nullptr, false), shaders->LoadShader(kWaterPath, nullptr, true));
    // The name stays as first given, even though a later load used other slashes and capitals.
    EXPECT_EQ(first->GetName(), CZQString(kWaterPath));
    EXPECT_GT(shaders->GetMemoryUsage(), static_cast<int32>(sizeof(CShaderManager)));
}

TEST_F(ShaderManagerTest, AnEffectChangeRecompilesEveryVariantAndAnIncludeChangeNone)
{
    ASSERT_TRUE(Start());
    CShaderManager* shaders = Shaders();
    const ShaderDefineList a = Defines({{"A", "1"}});
    const ShaderDefineList b = Defines({{"B", "1"}});
    shaders->LoadShader(kWaterPath, &a, true);
    shaders->LoadShader(kWaterPath, &b, true);
    // The shift makes the file newer than the compiled results on record. The change is then
    // reported by hand through OnFileChanged.
    QuorTest::ShiftFileTime(m_Folder / "data/system/shaders/fx/water.fx", 5);
    uint64 before = Compiles();
    shaders->OnFileChanged(CZQString("data/system/shaders/fx/water.fx"), 0);
    // One compile for the variant with A=1 and one for B=1: a change to the source reaches each
    // shader loaded from it, not just the first.
    EXPECT_EQ(Compiles() - before, 2u);

    const std::filesystem::path include = m_Folder / "data/system/shaders/include/shared.fxh";
    const std::string changed = QuorTest::ReadTextFile(include) + "\n// changed\n";
    QuorTest::WriteTextFile(include, changed);
    before = Compiles();
    shaders->OnFileChanged(CZQString("data/system/shaders/include/shared.fxh"), 0);
    // A changed include replaces the stored text at once but compiles nothing. Shaders already
    // loaded keep their old code, and a later compile reads the new text.
    EXPECT_EQ(Compiles() - before, 0u);
    const std::vector<uint8>* stored = Device()->GetShaderInclude()->Find("shared.fxh");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored->begin(), stored->end()), changed);
}

TEST_F(ShaderManagerTest, QueuedCompilesAreAppliedInPreRenderAtMostWordThreeAFrame)
{
    ASSERT_TRUE(Start(true));
    CShaderManager* shaders = Shaders();
    // Word three is the number of finished compiles PreRender may apply in one call. It is set
    // after Start, so the limit holds for the loop below.
    Engine()->m_StartupParameters[3] = 1;
    const ShaderDefineList a = Defines({{"A", "1"}});
    const ShaderDefineList b = Defines({{"B", "1"}});
    // The engine's start queued the shaders its managers load themselves.
    const int32 queued = shaders->GetResourceCount();
    CShader* first = shaders->LoadShader(kWaterPath, &a, false);
    CShader* second = shaders->LoadShader(kWaterPath, &b, false);
    EXPECT_EQ(shaders->GetResourceCount(), queued + 2);
    // The deadline keeps a compile that never finishes from hanging the test; the count check
    // after the loop then fails instead.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shaders->GetResourceCount() > 0 && std::chrono::steady_clock::now() < until) {
        const int32 pending = shaders->GetResourceCount();
        shaders->PreRender();
        // With a limit of 1 a call may lower the count by one or leave it, when nothing has
        // finished yet. From 16 pending, 16 and 15 pass and 14 fails.
        EXPECT_GE(shaders->GetResourceCount(), pending - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(shaders->GetResourceCount(), 0);
    EXPECT_NE(dynamic_cast<CShader9*>(first)->GetEffect(), nullptr);
    EXPECT_NE(dynamic_cast<CShader9*>(second)->GetEffect(), nullptr);
}

} // namespace
