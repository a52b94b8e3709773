// The compiled-shader cache: file names and keys, the hit and miss paths of
// a shader's loader callback, the index written at a clean release and read
// at the next start, the folder wipes, and compiling beside the render
// thread.

#include "tests/render/ShaderTestSupport.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <future>
#include <thread>
#include <vector>

namespace
{

using namespace QuorTest;

// Fixture for tests that check the cache from two sides: the entries held in memory, reached
// through Cache(), and the files lying in the cache folder. A test can then tell an entry without
// a compiled file from one that has it.
class ShaderCache : public ShaderEngineFixture
{
protected:
    // Builds the path by itself, not through FormatCompiledShaderPath, so a change of the naming
    // rule shows up here as a missing file. %04u pads to four digits and lets longer numbers grow:
    // 7 gives 0007.fxo and 12345 gives 12345.fxo.
    std::filesystem::path Compiled(uint32 id) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "%04u.fxo", id);
        return CacheFolder() / name;
    }
    // The shader must have been requested through the cache before: the found entry is
    // dereferenced without a check. The key also comes from the shader, so the number has to be
    // read while the shader still exists.
    uint32 IdOf(const CShader& shader) const { return Cache().FindEntry(shader.GetCacheKey())->Id; }
    // Counts the regular files directly in the folder, whatever their extension, so cache.xml is
    // included and subfolders are not entered.
    int32 FilesInCache() const
    {
        int32 files = 0;
        for (const auto& file : std::filesystem::directory_iterator(CacheFolder()))
            files += file.is_regular_file();
        return files;
    }
};

const ShaderDefineList kHalf = {{"TEST_SCALE", "0.5"}};
const ShaderDefineList kOther = {{"OTHER", "1"}};

TEST(ShaderCacheNames, CompiledFilesHaveAtLeastFourDigits)
{
    const struct
    {
        uint32 id;
        const char* path;
    } cases[] = {{0, "c\\fxo\\0000.fxo"}, {7, "c\\fxo\\0007.fxo"}, {123, "c\\fxo\\0123.fxo"},
                 {12345, "c\\fxo\\12345.fxo"}};
    for (const auto& c : cases)
        EXPECT_STREQ(FormatCompiledShaderPath("c\\fxo", c.id).GetString(), c.path) << c.id;
}

// A key has the form base|device defines|own defines. Folder and extension are dropped, and the
// second bar stays when the shader has no defines of its own. If the device list were A=1, the two
// keys would read model|A=1| and model|A=1|SKIN=1.
TEST_F(ShaderCache, KeysNameTheBaseAndBothDefineLists)
{
    std::unique_ptr<CShader> plain(Device()->NewShader());
    plain->SetName("data/system/shaders/fx/model.fx");
    std::unique_ptr<CShader> skinned(Device()->NewShader());
    skinned->SetName("data/system/shaders/fx/model.fx");
    skinned->SetDefines({{"SKIN", "1"}});
    CZQString deviceDefines;
    // Rebuilds the middle part of the key from the live device list, as NAME=value items joined by
    // semicolons in list order, so the test does not depend on which defines the device sets.
    for (const SShaderDefine& define : Device()->GetShaderDefines()->GetDefines()) {
        deviceDefines += deviceDefines.IsEmpty() ? "" : ";";
        deviceDefines += define.m_Name;
        deviceDefines += "=";
        deviceDefines += define.m_Value;
    }
    // With an empty device list the comparisons below would pass without showing that the device
    // defines are in the key at all.
    ASSERT_FALSE(deviceDefines.IsEmpty()) << "the device sets its version defines";
    EXPECT_EQ(std::string(plain->GetCacheKey().GetString()), "model|" + std::string(deviceDefines.GetString()) + "|");
    EXPECT_EQ(std::string(skinned->GetCacheKey().GetString()),
              "model|" + std::string(deviceDefines.GetString()) + "|SKIN=1");
}

// Two sources with two define lists each give four keys. The first run has to compile all four,
// and after a restart the index and the compiled files together have to answer the same four
// requests without the compiler.
TEST_F(ShaderCache, FirstStartCompilesEachVariantOnceTheSecondNone)
{
    const char* bases[] = {"colour", "formats"};
    const ShaderDefineList* variants[] = {&kHalf, &kOther};
    // The counter runs on through the whole test, so the checks compare differences against a
    // value taken just before the requests.
    uint64 before = CompilerCalls();
    for (const char* base : bases) {
        for (const ShaderDefineList* variant : {&kHalf, &kOther}) {
            int32 created = 0;
            NewShader(base, *variant, &created);
            EXPECT_EQ(created, 1) << base;
        }
    }
    (void)variants;
    EXPECT_EQ(CompilerCalls() - before, 4u);
    for (uint32 id = 0; id < 4; ++id)
        EXPECT_TRUE(std::filesystem::is_regular_file(Compiled(id))) << id;
    // Numbers are handed out from 0 without gaps, so four variants take 0 to 3 and a file numbered
    // 4 would mean a compile too many.
    EXPECT_FALSE(std::filesystem::exists(Compiled(4)));

    // The index is written when the engine is released cleanly, so cache.xml can be read only
    // after this restart. The entry counts below then come from the file, not from the first run.
    Restart();
    const std::string index = ReadTextFile(CacheFolder() / "cache.xml");
    EXPECT_NE(index.find("<Format>3</Format>"), std::string::npos) << index;
    int32 keys = 0;
    // Each entry of the map is written with one k element, so counting the opening tags counts the
    // stored entries. Searching on from at + 1 keeps the loop from finding the same tag again.
    for (size_t at = index.find("<k>"); at != std::string::npos; at = index.find("<k>", at + 1))
        ++keys;
    EXPECT_EQ(keys, 4) << index;
    EXPECT_NE(index.find("<hasValue>"), std::string::npos) << index;
    EXPECT_EQ(Cache().GetEntryCount(), 4u);
    // The next number has to continue behind the loaded entries. If it began at 0 again, a new
    // variant would take the file name of an existing one.
    EXPECT_EQ(Cache().GetNextId(), 4u);

    before = CompilerCalls();
    for (const char* base : bases) {
        for (const ShaderDefineList* variant : {&kHalf, &kOther}) {
            int32 created = 0;
            NewShader(base, *variant, &created);
            // A hit reports success just like a compile does, so only the compiler counter tells
            // the two apart.
            EXPECT_EQ(created, 1) << base;
        }
    }
    EXPECT_EQ(CompilerCalls() - before, 0u) << "every variant comes from its compiled file";
    EXPECT_EQ(FilesInCache(), 5) << "four compiled files and the index";
}

// An entry whose source time differs from the recorded one is compiled again but keeps its number,
// so the new output takes the place of the old file and no orphan is left in the folder.
TEST_F(ShaderCache, TouchedSourceRecompilesUnderItsNumber)
{
    std::unique_ptr<CShader> colour = NewShader("colour");
    std::unique_ptr<CShader> formats = NewShader("formats");
    const uint32 id = IdOf(*colour);
    // Shaders go before the engine they were made on.
    colour.reset();
    formats.reset();
    Restart();
    // The time is shifted after the index has been loaded, so the change can be noticed only by
    // comparing times when the shader is requested, not at the start.
    ShiftFileTime(FxFile("colour"), 7);
    const uint64 before = CompilerCalls();
    colour = NewShader("colour");
    formats = NewShader("formats");
    EXPECT_EQ(CompilerCalls() - before, 1u) << "only the touched source";
    EXPECT_EQ(IdOf(*colour), id);
    // The entry keeps 32 bits of the file time, hence the cast on the expected side. After the
    // recompile it has to hold the shifted time, or each later start would miss again.
    EXPECT_EQ(Cache().FindEntry(colour->GetCacheKey())->LastModificationTime,
              static_cast<uint32>(GetFileTimeA(FxPath("colour").c_str(), 0)));
    EXPECT_NE(static_cast<CShader9*>(colour.get())->GetEffect(), nullptr);
}

// There is no restart here: a request checks that the compiled file is on disk even when the entry
// in memory is up to date. The source colour is still a hit, so the counter rises by one and not
// by two.
TEST_F(ShaderCache, DeletedCompiledFileRecompilesOnlyThatEntry)
{
    std::unique_ptr<CShader> colour = NewShader("colour");
    std::unique_ptr<CShader> formats = NewShader("formats");
    const uint32 id = IdOf(*formats);
    std::filesystem::remove(Compiled(id));
    const uint64 before = CompilerCalls();
    colour = NewShader("colour");
    formats = NewShader("formats");
    EXPECT_EQ(CompilerCalls() - before, 1u);
    EXPECT_EQ(IdOf(*formats), id);
    EXPECT_TRUE(std::filesystem::is_regular_file(Compiled(id)));
}

// Whatever makes the index unusable has the same result: no entries, no compiled files, no
// cache.xml, and numbers from 0 again. Keeping old files without an index would leave outputs that
// no entry describes.
TEST_F(ShaderCache, AStaleOrUnreadableIndexEmptiesTheFolder)
{
    const struct
    {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers. What they need,
        // the game folder and the index path, is passed in.
        void (*spoil)(const std::filesystem::path& game, const std::filesystem::path& index);
    } cases[] = {
        {"Format 2",
         [](const std::filesystem::path&, const std::filesystem::path& index) {
             std::string text = ReadTextFile(index);
             // 18 is the length of the replaced element: 8 characters for the opening tag, 1 for
             // the digit and 9 for the closing tag.
             text.replace(text.find("<Format>3</Format>"), 18, "<Format>2</Format>");
             WriteTextFile(index, text);
         }},
        {"an include touched",
         [](const std::filesystem::path& game, const std::filesystem::path&) {
             // The index holds one modification time for all includes together, so touching a
             // single one drops every compiled shader, including those that do not use it.
             ShiftFileTime(game / "data/system/shaders/include/testshared.fxh", 9);
         }},
        {"an index cut inside an element",
         [](const std::filesystem::path&, const std::filesystem::path& index) {
             const std::string text = ReadTextFile(index);
             // The opening tag has 9 characters, so the cut falls 3 characters behind it and
             // leaves the Shaders element without its end.
             WriteTextFile(index, text.substr(0, text.find("<Shaders>") + 12));
         }},
        {"bytes that are no archive",
         [](const std::filesystem::path&, const std::filesystem::path& index) {
             WriteTextFile(index, std::string("\x01\x02<<\xff not an index", 18));
         }},
    };
    // From the second round on, formats is already there as number 0 from the end of the round
    // before, and colour takes number 1. Each round therefore reaches the restart with two
    // entries, numbered 0 and 1.
    for (const auto& c : cases) {
        NewShader("colour");
        NewShader("formats");
        Restart();
        // Shows that the index loads properly before it is spoiled. Without this, the zero entries
        // expected below could have another cause.
        ASSERT_EQ(Cache().GetEntryCount(), 2u) << c.what;
        // The engine has to be down before the file is changed, because its clean release writes
        // the index and would overwrite the spoiled one.
        StopEngine();
        c.spoil(m_Folder, CacheFolder() / "cache.xml");
        StartEngine();
        EXPECT_EQ(Cache().GetEntryCount(), 0u) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Compiled(0))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Compiled(1))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(CacheFolder() / "cache.xml")) << c.what;
        std::unique_ptr<CShader> formats = NewShader("formats");
        EXPECT_EQ(IdOf(*formats), 0u) << c.what << ": numbering starts again";
    }
}

// A failed compile still leaves an entry with the current source time. As its compiled file is
// absent, that matching time does not turn the next request into a hit, and the shader is tried
// again.
TEST_F(ShaderCache, FailedCompilesLeaveNoCompiledFileAndTheLoadFails)
{
    for (const char* base : {"broken", "missinginclude"}) {
        // Starts at 1 so that the 0 checked below must have been written by the request.
        int32 created = 1;
        std::unique_ptr<CShader> shader = NewShader(base, {}, &created);
        EXPECT_EQ(created, 0) << base;
        const CShaderCacheEntry* entry = Cache().FindEntry(shader->GetCacheKey());
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(std::filesystem::exists(Compiled(entry->Id))) << base;
        EXPECT_EQ(entry->LastModificationTime, static_cast<uint32>(GetFileTimeA(FxPath(base).c_str(), 0)))
            << base << ": the time is taken before the compile";
        // The next request misses again.
        const uint64 before = CompilerCalls();
        NewShader(base);
        EXPECT_EQ(CompilerCalls() - before, 1u) << base;
    }
}

// Without a source file the request adds an entry but takes no time for it, so the entry keeps the
// marker for never compiled. This differs from a failed compile, where the source time is
// recorded.
TEST_F(ShaderCache, AMissingSourceLeavesTheEntryUnchanged)
{
    int32 created = 1;
    std::unique_ptr<CShader> shader = NewShader("absent", {}, &created);
    EXPECT_EQ(created, 0);
    const CShaderCacheEntry* entry = Cache().FindEntry(shader->GetCacheKey());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->LastModificationTime, CShaderCacheEntry::kNeverCompiled);
    EXPECT_FALSE(std::filesystem::exists(Compiled(entry->Id)));
}

// Calls the compile step directly, past the cache lookup. The same source goes first to a path in
// a folder that does not exist and then to a writable one, so the path alone decides between 0 and
// 1.
TEST_F(ShaderCache, ACompiledFileThatCanNotBeWrittenIsAFailure)
{
    std::unique_ptr<CShader> shader(Device()->NewShader());
    shader->SetName(FxPath("colour").c_str());
    // CompileToCache works with the shader's own copy of the defines, so the copy is taken before
    // the first call.
    shader->TakeCompileDefines();
    const std::string source = ReadTextFile(FxFile("formats"));
    const std::string nowhere = (m_Folder / "no-such-folder" / "0000.fxo").string();
    EXPECT_EQ(shader->CompileToCache(nowhere.c_str(), source.data(), static_cast<uint32>(source.size())), 0);
    const std::string somewhere = (m_Folder / "0000.fxo").string();
    EXPECT_EQ(shader->CompileToCache(somewhere.c_str(), source.data(), static_cast<uint32>(source.size())), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(somewhere));
}

TEST_F(ShaderCache, TheWrittenIndexReadsBackThroughTheArchive)
{
    NewShader("colour", kHalf);
    ASSERT_TRUE(Cache().Save());
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(Cache().GetIndexPath().GetString(), ENGINEFILE_READ));
    {
        // The archive reads through the file, so the inner block ends its life before the file is
        // closed. The members are read by the names they carry in the index.
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, false));
        int32 format = 0;
        uint32 includeTime = 0;
        std::map<CZQString, std::unique_ptr<CShaderCacheEntry>> entries;
        EXPECT_TRUE(archive.SerializeInt("Format", format));
        EXPECT_TRUE(archive.SerializeUIntMember("IncludeModificationTime", includeTime));
        EXPECT_TRUE(archive.SerializeMapMember("Shaders", entries));
        EXPECT_EQ(format, 3);
        EXPECT_EQ(includeTime, Cache().GetIncludeModificationTime());
        EXPECT_NE(includeTime, 0u);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.begin()->second->Id, 0u);
        EXPECT_EQ(entries.begin()->second->LastModificationTime,
                  static_cast<uint32>(GetFileTimeA(FxPath("colour").c_str(), 0)));
    }
    file.Close();
}

// Keys are built from, and defines changed on, the device's list on this
// thread while another compiles 50 variants: the compiles read only their
// own copies, so the list ends as it began.
TEST_F(ShaderCache, CompilingBesideTheRenderThreadLeavesTheSharedDefinesAlone)
{
    CShaderDefines* shared = Device()->GetShaderDefines();
    const ShaderDefineList original = shared->GetDefines();
    const std::string source = ReadTextFile(FxFile("colour"));
    std::vector<std::unique_ptr<CShader>> shaders;
    for (int32 i = 0; i < 50; ++i) {
        shaders.emplace_back(Device()->NewShader());
        CZQString value;
        value.Format("%d.0", i + 1);
        shaders.back()->SetName(FxPath("colour").c_str());
        shaders.back()->SetDefines({{"TEST_SCALE", value}});
        // The copies are taken here, before the second thread starts. From then on the compiles
        // need nothing from the shared list, which this thread keeps changing.
        shaders.back()->TakeCompileDefines();
    }
    std::promise<int32> done;
    std::future<int32> compiled = done.get_future();
    std::thread compiler([&] {
        int32 written = 0;
        for (size_t i = 0; i < shaders.size(); ++i) {
            const std::string path = (m_Folder / ("race" + std::to_string(i) + ".fxo")).string();
            written += shaders[i]->CompileToCache(path.c_str(), source.data(), static_cast<uint32>(source.size()));
        }
        done.set_value(written);
    });
    int32 rounds = 0;
    // A wait of zero milliseconds only polls, so this thread keeps changing the list and building
    // keys for as long as the compiles run. The round limit ends the loop if they take too long,
    // and the longer wait below then decides.
    while (compiled.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        shared->AddDefine("RACE_TOGGLE", "1");
        for (const auto& shader : shaders)
            shader->GetCacheKey();
        // Taking the define out before the limit is tested means that the list is back to its
        // first state however the loop ends.
        shared->RemoveDefine("RACE_TOGGLE");
        if (++rounds > 200000)
            break;
    }
    const bool finished = compiled.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    if (!finished) {
        compiler.detach();
        FAIL() << "the compiles did not end";
    }
    // The future is ready as soon as the value is set, which may be before the thread function has
    // returned. A std::thread destroyed while still joinable would end the program.
    compiler.join();
    EXPECT_EQ(compiled.get(), 50);
    EXPECT_TRUE(EqualDefines(shared->GetDefines(), original));
    for (const auto& shader : shaders)
        EXPECT_FALSE(shader->GetCompileDefines().empty());
    // The shader's own define comes last in its copy, behind those of the device. Index 4 was
    // formatted as 4 + 1, giving 5.0, so a value mixed up between the variants would show here.
    EXPECT_EQ(shaders[4]->GetCompileDefines().back().m_Value, CZQString("5.0"));
}

} // namespace
