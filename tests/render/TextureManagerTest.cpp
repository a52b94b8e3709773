/*
 * Runs a texture manager inside a started engine, on a working folder whose "images" are short
 * texts: the first two numbers serve as width and height, and the whole text can be read back as
 * the texture's bytes. A load normalises the name, picks the file for the quality level, merges
 * the settings files and registers the texture. With direct loading the content is there on
 * return; with queued loading it is read in the background and applied by a later PreRender. The
 * engine's start registers textures and queues loads of its own, so tests that count either take a
 * baseline first or drain the queue. The folder is declared before the engine and so outlives it.
 */
#include "engine/services/FileChangeManager.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderTarget.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using QuorTest::CTextureEngine;
using QuorTest::CWorkingFolder;

namespace
{
// With async at 0 a load is finished when LoadTexture returns; at 1 it needs WaitForLoads and then
// PreRender. With variants at 1 the manager looks for files such as a_0.dds and a_1.dds in place
// of a.png, guided by the quality.
CTextureEngine::SOptions Options(int32 async, int32 variants, int32 quality = 0)
{
    CTextureEngine::SOptions options;
    options.m_Async = async;
    options.m_Variants = variants;
    options.m_Quality = quality;
    return options;
}
} // namespace

// Case and slash direction don't matter in a name, and narrow and wide strings lead to the same
// object. Each LoadTexture call adds a reference, so two loads need two releases before the name
// is forgotten.
TEST(TextureManager, OneTexturePerNormalisedName)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("data/foo.png", "8 4 foo");
    CTextureEngine engine(Options(0, 0));
    ASSERT_TRUE(engine.IsReady());
    CTextureManager* textures = engine.m_Textures;
    CTexture* first = textures->LoadTexture("Data/Foo.PNG");
    ASSERT_NE(first, nullptr);
    CTexture* second = textures->LoadTexture(u"data\\foo.png");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(CTextureEngine::Bytes(first), "8 4 foo");
    EXPECT_EQ(first->Current.Width, 8);
    EXPECT_EQ(engine.FileOf(first), "data\\foo.png");
    // ReleaseTexture answers 0 while someone still holds the texture and nonzero when the last
    // hold goes.
    EXPECT_EQ(textures->ReleaseTexture(first), 0);
    EXPECT_EQ(textures->FindTexture("data/foo.png"), first) << "still held once";
    EXPECT_NE(textures->ReleaseTexture(first), 0);
    EXPECT_EQ(textures->FindTexture("data/foo.png"), nullptr);
    EXPECT_EQ(textures->ReleaseTexture(nullptr), 0);
}

TEST(TextureManager, QualityVariantsChooseTheFile)
{
    struct SCase
    {
        std::vector<const char*> m_Files;
        const char* m_Name;
        int32 m_Quality;
        const char* m_Loaded;
    };
    // The variant with the wanted number is taken, or a lower one if it doesn't exist: quality 2
    // with only b_0.dds loads b_0.dds, even though b.tga is there. Without variants the named file
    // itself is loaded. A name that already ends in .dds is taken as it stands, variants or not.
    const SCase cases[] = {
        {{"a_0.dds"}, "a.png", 1, "a_0.dds"},
        {{"a_0.dds", "a_1.dds"}, "a.png", 1, "a_1.dds"},
        {{"a_0.dds", "a_1.dds", "a_2.dds"}, "a.png", 1, "a_1.dds"},
        {{"a_0.dds", "a_1.dds", "a_2.dds"}, "a.png", 0, "a_0.dds"},
        {{"a.png"}, "a.png", 1, "a.png"},
        {{"a.dds", "a_0.dds", "a_1.dds"}, "A.DDS", 1, "a.dds"},
        {{"t/b.tga", "t/b_0.dds"}, "T/B.tga", 2, "t\\b_0.dds"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::string(test.m_Name) + " at " + std::to_string(test.m_Quality) + " -> " + test.m_Loaded);
        // A new folder and engine per case, since a variant file left from an earlier case would
        // change which file is chosen.
        CWorkingFolder folder("quor-textures");
        for (const char* file : test.m_Files)
            folder.Write(file, std::string("2 2 ") + file);
        CTextureEngine engine(Options(0, 1, test.m_Quality));
        ASSERT_TRUE(engine.IsReady());
        CTexture* texture = engine.m_Textures->LoadTexture(test.m_Name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(engine.FileOf(texture), test.m_Loaded);
        std::string loaded = test.m_Loaded;
        // The manager reports files with backslashes, but the content was written from the path
        // with forward slashes.
        for (char& c : loaded)
            c = c == '\\' ? '/' : c;
        EXPECT_EQ(CTextureEngine::Bytes(texture), "2 2 " + loaded);
        // The watch is on the file that was loaded, not on the name that was asked for.
        EXPECT_TRUE(engine.m_Textures->IsWatching(test.m_Loaded));
    }
}

// Three files can set a texture's options: the .txt beside it, TextureInfo.txt in its folder and
// bin/TextureInfo.txt. Each value is looked up separately, so one file may give the format and
// another the smallest mip size.
TEST(TextureManager, SettingsFilesFromTheMostSpecificDown)
{
    struct SCase
    {
        const char* m_Beside;
        const char* m_Folder;
        int32 m_Format;
        int32 m_MinMipSize;
    };
    // bin\TextureInfo.txt gives format 7 (engine code 5) and size 1 here.
    const SCase cases[] = {
        {nullptr, nullptr, 5, 1},
        {"textureformat 3\n", nullptr, 7, 1},
        {"textureformat 3\nminmipmapsize 16\n", "textureformat 13\nminmipmapsize 8\n", 7, 16},
        {nullptr, "minmipmapsize 8\n", 5, 8},
        {"textureformat 12\n", "textureformat 16\n", 11, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.m_Format) + " " + std::to_string(test.m_MinMipSize));
        CWorkingFolder folder("quor-textures");
        // Written before the engine starts, because the default settings are checked before the
        // first load.
        folder.Write("bin/TextureInfo.txt", "textureformat 7\nminmipmapsize 1\nmipmapfilter -1\n");
        folder.Write("x/y.png", "4 4 y");
        // A null pointer means that the file doesn't exist at all, which is not the same as an
        // empty one.
        if (test.m_Beside)
            folder.Write("x/y.txt", test.m_Beside);
        if (test.m_Folder)
            folder.Write("x/TextureInfo.txt", test.m_Folder);
        CTextureEngine engine(Options(0, 0));
        ASSERT_TRUE(engine.IsReady());
        ASSERT_NE(engine.m_Textures->DefaultFormatSettings, nullptr);
        CTexture* texture = engine.m_Textures->LoadTexture("x/y.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Requested.Format, test.m_Format);
        EXPECT_EQ(texture->Requested.MinMipSize, test.m_MinMipSize);
        // A description that names its levels keeps its smallest mip size.
        TEXTURE_DESC levels;
        levels.MipLevels = 3;
        levels.Format = 2;
        // No x/z.png is written; Requested is filled in whether or not there is a file to read.
        // The explicit format 2 also wins over the settings files.
        CTexture* other = engine.m_Textures->LoadTextureWithOptions("x/z.png", levels, true);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->Requested.MinMipSize, -1);
        EXPECT_EQ(other->Requested.Format, 2);
    }
}

TEST(TextureManager, QueuedLoadsBecomeReadyInThePreRenderThatAppliesThem)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("a.png", "16 8 a");
    folder.Write("b.png", "32 16 b");
    CTextureEngine::SOptions options = Options(1, 0);
    // One load per frame, so that two textures need two PreRender calls and the state between them
    // can be seen.
    options.m_LoadsPerFrame = 1;
    CTextureEngine engine(options);
    ASSERT_TRUE(engine.IsReady());
    CTextureManager* textures = engine.m_Textures;
    // The engine's start queued the textures its managers load themselves
    // (the forces' wind texture, missing here, the lakes' ripples); they are
    // applied first.
    ASSERT_TRUE(engine.WaitForLoads());
    // The bound keeps a queue that never empties from hanging the test; the check after the loop
    // then reports it.
    for (int32 frame = 0; frame < 20 && textures->GetResourceCount() > 0; ++frame)
        textures->PreRender();
    ASSERT_EQ(textures->GetResourceCount(), 0);
    CTexture* a = textures->LoadTexture("a.png");
    CTexture* b = textures->LoadTexture("b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(textures->GetResourceCount(), 2);
    ASSERT_TRUE(engine.WaitForLoads());
    EXPECT_FALSE(textures->IsTextureReady(a)) << "read, but not applied";
    EXPECT_FALSE(textures->IsTextureReady(b));
    EXPECT_EQ(CTextureEngine::Bytes(a), "");
    textures->PreRender();
    // The sum leaves open which of the two comes first.
    EXPECT_EQ(textures->IsTextureReady(a) + textures->IsTextureReady(b), 1) << "one load per frame";
    textures->PreRender();
    EXPECT_TRUE(textures->IsTextureReady(a));
    EXPECT_TRUE(textures->IsTextureReady(b));
    EXPECT_EQ(CTextureEngine::Bytes(a), "16 8 a");
    EXPECT_EQ(b->Current.Width, 32);
    EXPECT_EQ(textures->GetResourceCount(), 0);
    EXPECT_FALSE(textures->IsTextureReady(nullptr));
}

// A missing file is no failure for the caller: the texture is registered under the name asked for,
// counts as ready and shows the default map's content. FileOf still gives the missing file, not
// the default one.
TEST(TextureManager, AMissingFileShowsTheDefaultNormalMapUnderItsName)
{
    for (int32 async : {0, 1}) {
        SCOPED_TRACE(async);
        CWorkingFolder folder("quor-textures");
        folder.Write("tools/tirvakdata/default_norm.png", "2 2 default");
        CTextureEngine engine(Options(async, 0));
        ASSERT_TRUE(engine.IsReady());
        CTexture* texture = engine.m_Textures->LoadTexture("nothere.png");
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(engine.WaitForLoads());
        engine.m_Textures->PreRender();
        EXPECT_EQ(CTextureEngine::Bytes(texture), "2 2 default");
        EXPECT_EQ(engine.m_Textures->FindTexture("NotHere.png"), texture);
        EXPECT_EQ(engine.FileOf(texture), "nothere.png");
        EXPECT_TRUE(engine.m_Textures->IsTextureReady(texture));
    }
    // Without the default map the texture stays registered without content.
    CWorkingFolder folder("quor-textures");
    CTextureEngine engine(Options(0, 0));
    ASSERT_TRUE(engine.IsReady());
    CTexture* texture = engine.m_Textures->LoadTexture("nothere.png");
    ASSERT_NE(texture, nullptr);
    // LoadTexture still returns an object here, so a non-null result doesn't prove that there is
    // content.
    EXPECT_FALSE(texture->HasDeviceTexture());
    EXPECT_EQ(engine.m_Textures->FindTexture("nothere.png"), texture);
}

TEST(TextureManager, AFileChangedOnDiskReloadsInPlace)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("t.png", "4 4 first");
    CTextureEngine engine(Options(0, 0));
    ASSERT_TRUE(engine.IsReady());
    CTextureManager* textures = engine.m_Textures;
    CTexture* texture = textures->LoadTexture("t.png");
    ASSERT_NE(texture, nullptr);
    folder.Write("t.png", "8 8 second");
    CFileChangeManager* changes = CFileChangeManager::GetInstance();
    const std::vector<int32> watches = changes->GetOwnerWatches(textures);
    // Exactly one watch is required, which makes the first entry the one for t.png.
    ASSERT_EQ(watches.size(), 1u);
    // Queued by hand, so the outcome doesn't depend on when the system reports the write.
    changes->QueueChange(watches[0]);
    // Delivered on the thread that loaded it, as the frame does.
    CFileChangeManager::DeliverChanges(static_cast<int32>(Platform::GetCurrentThreadId()));
    EXPECT_EQ(textures->FindTexture("t.png"), texture) << "the same object";
    EXPECT_EQ(CTextureEngine::Bytes(texture), "8 8 second");
    // A reload takes no reference of its own; otherwise the caller's single release would no
    // longer free the texture.
    EXPECT_EQ(texture->RefCount, 1);
}

// Pointers held by callers must survive a quality change, so the content is replaced inside the
// same object and the name stays v.png while the file behind it changes.
TEST(TextureManager, AQualityChangeSwapsTheVariantFilesInPlace)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("v_0.dds", "4 4 zero");
    folder.Write("v_1.dds", "2 2 one");
    folder.Write("plain.png", "4 4 plain");
    CTextureEngine engine(Options(0, 1, 0));
    ASSERT_TRUE(engine.IsReady());
    CTextureManager* textures = engine.m_Textures;
    CTexture* variant = textures->LoadTexture("v.png");
    CTexture* plain = textures->LoadTexture("plain.png");
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(CTextureEngine::Bytes(variant), "4 4 zero");
    // Noted before the change, so that an unneeded second creation of plain.png, which has no
    // variants, would show.
    const int32 creations = static_cast<CRecordingTexture*>(plain)->m_Creations;
    engine.SetQuality(1);
    EXPECT_EQ(textures->FindTexture("v.png"), variant);
    EXPECT_EQ(CTextureEngine::Bytes(variant), "2 2 one");
    EXPECT_EQ(engine.FileOf(variant), "v_1.dds");
    EXPECT_TRUE(textures->IsWatching("v_1.dds"));
    // The watch has to move with the file, or edits to v_1.dds would go unnoticed.
    EXPECT_FALSE(textures->IsWatching("v_0.dds"));
    EXPECT_EQ(static_cast<CRecordingTexture*>(plain)->m_Creations, creations) << "an unchanged file is not read";
    EXPECT_EQ(textures->LoadedQuality, 1);
}

TEST(TextureManager, RenderTargetsUniqueAndUnregisteredTextures)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("u.png", "4 4 u");
    CTextureEngine engine(Options(0, 0));
    ASSERT_TRUE(engine.IsReady());
    CTextureManager* textures = engine.m_Textures;
    RENDERTARGET_DESC description;
    description.Name = "shadow";
    description.Width = 16;
    description.Height = 16;
    description.ColourFormat = 5;
    // The start made the sky's cube map (32 x 32).
    const int32 startTargets = textures->GetRenderTargetMemory();
    EXPECT_EQ(startTargets, 32 * 32 * 4);
    // Render targets have unique names: a second creation under the same name gives null, unlike
    // LoadTexture, which returns the existing object. Destroying the target frees the name again.
    CRenderTarget* target = textures->CreateRenderTexture(description);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(textures->CreateRenderTexture(description), nullptr) << "the name is in use";
    EXPECT_EQ(textures->GetRenderTargetMemory() - startTargets, 16 * 16 * 4);
    textures->DestroyRenderTexture(target);
    EXPECT_EQ(textures->GetRenderTargetMemory(), startTargets);
    EXPECT_NE(textures->CreateRenderTexture(description), nullptr);

    TEXTURE_DESC plain;
    plain.Width = 8;
    plain.Height = 8;
    plain.MipLevels = 1;
    // The start registered the instancing manager's noise texture.
    const size_t started = textures->Textures.size();
    const int32 startedMemory = textures->GetTextureMemory();
    // No name is passed, so the two identical descriptions must not end up as one shared texture.
    // Each takes 8 * 8 * 4 = 256 bytes, 512 together.
    CTexture* unique = textures->CreateUniqueTexture(plain, nullptr);
    CTexture* other = textures->CreateUniqueTexture(plain, nullptr);
    ASSERT_NE(unique, nullptr);
    EXPECT_EQ(textures->Textures.size(), started + 2) << "each under a name of its own";
    EXPECT_EQ(textures->GetTextureMemory() - startedMemory, 2 * 8 * 8 * 4);
    EXPECT_NE(textures->ReleaseTexture(unique), 0);
    EXPECT_EQ(textures->Textures.size(), started + 1);
    (void)other;

    // The caller is the only one who knows this texture; it can't be found by name.
    CTexture* unregistered = textures->LoadTextureUnregistered("u.png", TEXTURE_DESC {});
    ASSERT_NE(unregistered, nullptr);
    EXPECT_EQ(CTextureEngine::Bytes(unregistered), "4 4 u");
    EXPECT_EQ(textures->FindTexture("u.png"), nullptr);
    // A second hold, to show that releasing an unregistered texture ignores the count.
    unregistered->AddRef();
    EXPECT_NE(textures->ReleaseTexture(unregistered), 0) << "deleted whatever its count";
    // Here a missing file does give null, unlike a registered load.
    EXPECT_EQ(textures->LoadTextureUnregistered("missing.png", TEXTURE_DESC {}), nullptr);
}

TEST(TextureManager, TheMipMapVisualisationIsLoadedAtOnceAndNotStreamed)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("data/graphics/effects/mipmapvisualization/mipmapvisualization.dds", "4 4 levels");
    CTextureEngine engine(Options(1, 0));
    ASSERT_TRUE(engine.IsReady());
    CTexture* texture = engine.m_Textures->GetMipMapVisualizationTexture();
    ASSERT_NE(texture, nullptr);
    // Checked without WaitForLoads or PreRender although queued loading is on, so the content must
    // have been read during the call. The second call below returns the same object.
    EXPECT_EQ(CTextureEngine::Bytes(texture), "4 4 levels");
    EXPECT_EQ(texture->Requested.Streamed, 0);
    EXPECT_EQ(engine.m_Textures->GetMipMapVisualizationTexture(), texture);
}

TEST(TextureManager, ADeviceThatMakesNoTexturesRegistersNothing)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("a.png", "4 4 a");
    CTextureEngine engine(Options(1, 0));
    ASSERT_TRUE(engine.IsReady());
    // The start registered the instancing manager's noise texture.
    const size_t started = engine.m_Textures->Textures.size();
    // And the loads of the textures the managers load themselves.
    const size_t pending = engine.m_Textures->PendingLoads.size();
    // Switched off only after the start, whose own textures are already in the two counts above.
    engine.m_Engine.m_Device->m_WithTextures = false;
    EXPECT_EQ(engine.m_Textures->LoadTexture("a.png"), nullptr);
    EXPECT_EQ(engine.m_Textures->Textures.size(), started);
    EXPECT_EQ(engine.m_Textures->FindTexture("a.png"), nullptr);
    EXPECT_EQ(engine.m_Textures->PendingLoads.size(), pending) << "the refused load queues nothing";
    EXPECT_EQ(engine.m_Textures->GetMipMapVisualizationTexture(), nullptr);
}

namespace
{
// A game interface on an engine started through Initialize.
class CEngineInterface : public CTestGameInterface
{
public:
    // The engine is borrowed from the CTextureEngine, which keeps ownership.
    explicit CEngineInterface(CRenderEngine* engine) : CTestGameInterface(true, false) { m_Engine = engine; }
    // Runs before the base destructor, which therefore finds no engine to act on. The engine is
    // left to its owner.
    ~CEngineInterface() override { m_Engine = nullptr; }
};

// Puts one command in the writer's queue: the opcode, each word as 4 bytes, then the text, if
// there is one, with its closing zero. "Wood.png" thus takes 9 bytes. Words and text must come in
// the order in which the command is read.
void Write(CGameInterface& gi, int32 opcode, const std::vector<int32>& words, const char* text = nullptr)
{
    CMessageQueue* queue = gi.GetWriterQueue();
    WriteRenderOpcode(queue, opcode);
    for (int32 word : words)
        WriteRenderData(queue, 4, &word);
    if (text)
        WriteRenderData(queue, static_cast<uint32>(std::strlen(text) + 1), text);
}

// Sends an empty frame, which also carries whatever was queued before it, then collects the
// replies. A failed ASSERT_TRUE leaves only this function, so the replies are skipped but the
// calling test goes on.
void Frame(CGameInterface& gi)
{
    Write(gi, RC_BEGIN_FRAME, {-1, 0});
    Write(gi, RC_END_FRAME, {});
    ASSERT_TRUE(gi.ProcessFrame(false));
    gi.ProcessReplies();
}
} // namespace

// A size query sent together with its load can't be answered yet. It has to wait across frames
// without blocking them, and then produce a single reply.
TEST(TextureManager, ARenderCommandLoadsInTheBackgroundAndIsAnsweredOnceApplied)
{
    CWorkingFolder folder("quor-textures");
    folder.Write("wood.png", "64 32 wood");
    CTextureEngine::SOptions options = Options(1, 0);
    // High enough that the loads queued by the engine's start can't use up the frame in which
    // wood.png should be applied.
    options.m_LoadsPerFrame = 1000;
    CTextureEngine engine(options);
    ASSERT_TRUE(engine.IsReady());
    CEngineInterface gi(&engine.m_Engine);
    // Held: the load stays queued until the test lets the loader go on.
    std::vector<CResourceRequest*> held = QuorTest::HoldLoaderBuffers(engine.Loader(), folder);

    // The 3 is the number the sender gives the texture; the query below refers to it by that
    // number, since no pointer comes back.
    Write(gi, RC_LOAD_TEXTURE, {3}, "Wood.png");
    Write(gi, RC_QUERY_TEXTURE_SIZE, {10, 3});
    // Two frames, so the query is seen to stay unanswered even after a retry.
    Frame(gi);
    Frame(gi);
    EXPECT_TRUE(gi.m_Received.empty()) << "not read yet";
    CTexture* texture = engine.m_Textures->FindTexture("wood.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(engine.m_Textures->IsTextureReady(texture));

    // Cancelling the held requests frees the loader, which can then read wood.png.
    for (CResourceRequest* request : held)
        engine.Loader().CancelRequest(request);
    ASSERT_TRUE(engine.WaitForLoads());
    // The frame after the delivery applies it; its retried query answers in the next.
    Frame(gi);
    EXPECT_TRUE(engine.m_Textures->IsTextureReady(texture));
    Frame(gi);
    // The reply repeats the query's 10 and 3, followed by the size from the file's text, 64 by 32.
    // Comparing the whole list also shows that the retries added no second answer.
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"16:10,3,64,32"}));
}
