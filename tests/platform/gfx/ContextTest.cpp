/*
 * Checks a headless GL context end to end: what the capability probe reports, how test hooks
 * override it, which thread may render, when a fence signals and how read pixels become a PNG. The
 * rendering tests take the shared context through QUOR_GFX_CONTEXT and clear a small target; where
 * the picture matters, they read its bytes back and compare channels. Which thread holds the
 * context is state that outlives a test, so the test that hands it to another thread takes it back
 * before ending. Fences are inserted after the clear, so that they cover it.
 */
#include "GfxTestContext.h"
#include "PngDecode.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/PNG.h"
#include "platform/gfx/TestHooks.h"


#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Platform::Gfx;

TEST(GfxContext, HeadlessCoreContextAndProbe)
{
    QUOR_GFX_CONTEXT(context);
    EXPECT_TRUE(context->IsHeadless());
    const SCaps& caps = ProbeCaps();
    ASSERT_TRUE(caps.m_Valid) << caps.m_Error;
    // Folds the version into one number so that a single comparison covers both parts: 4.5 gives
    // 45 and passes, 4.6 gives 46, and 3.3 gives 33 and fails.
    EXPECT_GE(caps.m_MajorVersion * 10 + caps.m_MinorVersion, 45) << caps.m_Version;
    EXPECT_TRUE(caps.m_CoreProfile);
    // Every machine renders with the software rasteriser.
    EXPECT_NE(caps.m_Renderer.find("llvmpipe"), std::string::npos) << caps.m_Renderer;
    EXPECT_FALSE(caps.m_Vendor.empty());
    EXPECT_GE(caps.m_MaxTextureSize, 2048);
    EXPECT_GT(caps.m_Max3DTextureSize, 0);
    EXPECT_GT(caps.m_MaxCubeTextureSize, 0);
    EXPECT_GT(caps.m_MaxVertexUniformVectors, 0);
    EXPECT_GE(caps.m_MaxDrawBuffers, 1);
    EXPECT_GE(caps.m_MaxColourAttachments, 1);
    EXPECT_GT(caps.m_MaxUniformBlockSize, 0);
    EXPECT_GT(caps.m_MaxTextureUnits, 0);
    // RGBA8, the three depth formats and R32F, which takes the scene depth
    // of a multisampled frame.
    EXPECT_EQ(caps.m_Samples.size(), 5u);
    EXPECT_FALSE(caps.SampleCounts(11).empty()) << "R32F offers multisampling";
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(caps.m_Missing.empty()) << caps.m_Missing.front();
    std::printf("probe: %s | %s | %s | RGBA8 samples", caps.m_Version.c_str(), caps.m_Renderer.c_str(),
                caps.m_Vendor.c_str());
    for (int32 count : caps.SampleCounts(5))
        std::printf(" %d", count);
    std::printf(" | anisotropy %g | S3TC %s\n", caps.m_MaxAnisotropy, caps.m_S3tc ? "yes" : "no");
}

TEST(GfxContext, FrontAvailabilityAndItsOverride)
{
    std::vector<std::string> missing;
    EXPECT_TRUE(IsFrontAvailable(EFront::D3D9, &missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(IsFrontAvailable(EFront::D3D10));
    // Declared outside the inner block because the scoped object receives its address and the
    // hooks must outlive it.
    STestHooks hooks = MakeDefaultHooks();
    hooks.m_Fronts.m_D3D10 = EAvailability::Unavailable;
    {
        // The override lasts for this block only; the last check of the test sees the D3D10 front
        // available again.
        CScopedTestHooks scoped(&hooks);
        EXPECT_TRUE(IsFrontAvailable(EFront::D3D9));
        EXPECT_FALSE(IsFrontAvailable(EFront::D3D10, &missing));
        // The list that stayed empty for an available front now has at least one entry saying what
        // is lacking.
        EXPECT_FALSE(missing.empty());
    }
    EXPECT_TRUE(IsFrontAvailable(EFront::D3D10));
}

TEST(GfxContext, DefaultHooksDescribeTheProbedAdapter)
{
    const STestHooks& hooks = GetTestHooks();
    EXPECT_EQ(hooks.m_Adapter.m_Description, ProbeCaps().m_Renderer);
    EXPECT_EQ(hooks.m_Adapter.m_VendorId, 0u);
    // 512 shifted left by 20 is 536870912, that is 512 MiB counted in bytes.
    EXPECT_EQ(hooks.m_Adapter.m_TextureMemory, 512ull << 20);
    // A fatal check, because front() and back() below need a list that is not empty.
    ASSERT_EQ(hooks.m_DisplayModes.size(), 6u);
    EXPECT_EQ(hooks.m_DisplayModes.front().m_Width, 640u);
    EXPECT_EQ(hooks.m_DisplayModes.back().m_Height, 1080u);
    EXPECT_EQ(hooks.m_DisplayModes.back().m_RefreshRate, 60u);
}

// A clear from a thread that does not hold the context fails and leaves the
// target alone; once released, the other thread's clear goes through.
TEST(GfxContext, OnlyTheHoldingThreadRenders)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(8, 8);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, red, 1, 0, kClearColour));
    bool cleared = true;
    // The join comes before the result is read, so the reference captured by the lambda is never
    // accessed by two threads at once.
    std::thread([&] { cleared = Clear(*context, *target.m_Framebuffer, nullptr, blue, 1, 0, kClearColour); })
        .join();
    EXPECT_FALSE(cleared);
    // This thread still holds the context and can read back: the red byte is still 255, so the
    // refused blue clear changed nothing.
    EXPECT_EQ(QuorTest::ReadAll(*target.m_Framebuffer, EFront::D3D10)[0], 255);

    // The context has to be let go here first, since the failed attempt above showed that another
    // thread cannot render while this one holds it.
    context->ReleaseContextOnThisThread();
    EXPECT_FALSE(context->IsOwnedByThisThread());
    std::thread([&] {
        cleared = Clear(*context, *target.m_Framebuffer, nullptr, blue, 1, 0, kClearColour);
        // Released before the thread ends, so that the main thread can take the context back
        // below. The worker makes no explicit take: its Clear is expected to acquire the free
        // context by itself.
        context->ReleaseContextOnThisThread();
    }).join();
    EXPECT_TRUE(cleared);
    ASSERT_TRUE(context->TakeOnThisThread());
    std::vector<uint8> bytes = QuorTest::ReadAll(*target.m_Framebuffer, EFront::D3D10);
    // Readback for D3D10 is in RGBA order, so the blue clear shows as 0 in byte 0 and 255 in byte
    // 2.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
}

TEST(GfxContext, FenceSignalsAfterTheWork)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(8, 8);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, grey, 1, 0, kClearColour));
    std::unique_ptr<CFence> fence = CFence::Insert(*context);
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(fence->Wait(5'000'000'000ull));
    // Once the wait has succeeded the fence must stay signalled, so a poll that does not block
    // agrees with it.
    EXPECT_TRUE(fence->Poll());
}

// With threads of its own the installed software rasteriser frees a finished
// frame's fence while the last of them may still be signalling it, a write
// into freed heap memory found much later by an unrelated allocation: test
// programs draw on the calling thread, so no such thread exists after a frame.
TEST(GfxContext, AFrameStartsNoRasteriserThread)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(8, 8);
    ASSERT_NE(target.m_Framebuffer, nullptr);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, grey, 1, 0, kClearColour));
    std::unique_ptr<CFence> fence = CFence::Insert(*context);
    ASSERT_NE(fence, nullptr);
    // The frame has to be finished before threads are counted; otherwise the list could be taken
    // before the work had run.
    ASSERT_TRUE(fence->Wait(5'000'000'000ull));
    std::vector<std::string> rasterisers;
    // Linux lists one directory per thread of the process here, and its comm file holds the
    // thread's name.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        std::getline(in, name);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a name such as llvmpipe-0 counts.
        if (name.rfind("llvmpipe", 0) == 0)
            rasterisers.push_back(name);
    }
    EXPECT_TRUE(rasterisers.empty()) << rasterisers.size() << " rasteriser threads, the first " << rasterisers.front();
}

TEST(GfxPNG, ClearReadbackWritesAndDecodes)
{
    QUOR_GFX_CONTEXT(context);
    QuorTest::SGfxTarget target = QuorTest::MakeTarget(64, 64);
    // Chosen to give exact bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 1.0 * 255 = 255, the values
    // compared after decoding.
    const float colour[4] = {0.2f, 0.4f, 1.0f, 1.0f};
    ASSERT_TRUE(Clear(*context, *target.m_Framebuffer, nullptr, colour, 1, 0, kClearColour));
    // The front decides the byte order of the readback, so each case must name the matching
    // channel order: RGBA for D3D10, BGRA for D3D9. A mismatch would swap 51 and 255 in the
    // decoded picture.
    const struct
    {
        EFront m_Front;
        EChannelOrder m_Order;
        bool m_Alpha;
    } cases[] = {{EFront::D3D10, EChannelOrder::RGBA, false},
                 {EFront::D3D9, EChannelOrder::BGRA, false},
                 {EFront::D3D9, EChannelOrder::BGRA, true}};
    // The process id keeps test programs running at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quor-gfx-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        std::vector<uint8> pixels = QuorTest::ReadAll(*target.m_Framebuffer, c.m_Front);
        std::string path = (folder / "shot.png").string();
        ASSERT_TRUE(WritePNG(pixels.data(), 64, 64, c.m_Order, c.m_Alpha, path));
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8> memory;
        ASSERT_TRUE(WritePNG(pixels.data(), 64, 64, c.m_Order, c.m_Alpha, memory));
        // Both overloads must encode the same pixels to identical bytes, so decoding the file
        // below covers the in-memory result too.
        EXPECT_EQ(memory, file);
        QuorTest::SDecodedPNG decoded = QuorTest::DecodePNG(file);
        EXPECT_EQ(decoded.m_Width, 64u);
        EXPECT_EQ(decoded.m_Height, 64u);
        EXPECT_EQ(decoded.m_ColourType, c.m_Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        int wrong = 0;
        // Decoded pixels take four bytes each whatever the PNG's colour type. The bound i + 3
        // keeps a short buffer from being read past its end; the size check below then reports it.
        for (size_t i = 0; i + 3 < decoded.m_Pixels.size(); i += 4)
            wrong += decoded.m_Pixels[i] != 51 || decoded.m_Pixels[i + 1] != 102 || decoded.m_Pixels[i + 2] != 255;
        EXPECT_EQ(decoded.m_Pixels.size(), 64u * 64u * 4u);
        EXPECT_EQ(wrong, 0);
    }
    std::filesystem::remove_all(folder);
    std::vector<uint8> memory;
    EXPECT_FALSE(WritePNG(nullptr, 4, 4, EChannelOrder::RGBA, false, memory));
}

// One thread may hold several contexts (a device per test, two fronts): each
// call goes to the context it names.
TEST(GfxContext, OneThreadSwitchesBetweenItsContexts)
{
    QUOR_GFX_CONTEXT(first);
    std::string error;
    std::unique_ptr<CContext> second = CContext::CreateHeadless(&error);
    ASSERT_NE(second, nullptr) << error;
    // MakeTarget draws on the shared context only, so this builds the same kind of target on a
    // context of choice. A failed texture leaves the framebuffer null, which the check after both
    // calls catches.
    auto target = [](CContext& context) {
        QuorTest::SGfxTarget made;
        made.m_Texture = CTexture::Create(context, ETextureKind::Tex2D, 5, EFront::D3D10, 4, 4, 1, 1);
        SAttachmentSet set;
        set.m_Colour[0].m_Texture = made.m_Texture.get();
        made.m_Framebuffer = made.m_Texture ? context.Framebuffers().Get(set) : nullptr;
        return made;
    };
    QuorTest::SGfxTarget onSecond = target(*second);
    QuorTest::SGfxTarget onFirst = target(*first);
    ASSERT_TRUE(onFirst.m_Framebuffer && onSecond.m_Framebuffer);
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    // Both clears come before both reads, so a call that reached the wrong context would show the
    // wrong colour. The second round repeats this with both contexts already used.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Clear(*second, *onSecond.m_Framebuffer, nullptr, blue, 1, 0, kClearColour));
        ASSERT_TRUE(Clear(*first, *onFirst.m_Framebuffer, nullptr, red, 1, 0, kClearColour));
        std::vector<uint8> bytes;
        ASSERT_TRUE(ReadPixels(*second, *onSecond.m_Framebuffer, SRect{0, 0, 4, 4}, EFront::D3D10, bytes));
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[2], 255);
        ASSERT_TRUE(ReadPixels(*first, *onFirst.m_Framebuffer, SRect{0, 0, 4, 4}, EFront::D3D10, bytes));
        EXPECT_EQ(bytes[0], 255);
        EXPECT_EQ(bytes[2], 0);
    }
    // The texture goes before the context that it was created on; left in place, it would outlive
    // that context until the end of the test.
    onSecond = {};
    second.reset();
    // The first keeps working after the second is gone.
    EXPECT_TRUE(Clear(*first, *onFirst.m_Framebuffer, nullptr, blue, 1, 0, kClearColour));
    EXPECT_EQ(QuorTest::ReadAll(*onFirst.m_Framebuffer, EFront::D3D10)[2], 255);
}
