// The pictures a player takes of the bundled map through the window, on both
// devices: the print-screen key pressed twice writes two numbered screenshots
// of the game view into the screenshots folder, and a quick save (F5) holds
// the game view's picture as its "Preview.jpg" entry (drawn, not one flat
// colour: a preview frame that drew nothing was written all black).

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "app/MainControl.h"
#include "app/UserFolders.h"
#include "engine/files/EngineFile.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// HID usages of the keys.
constexpr uint32 kKeyPrintScreen = 70;
constexpr uint32 kKeyF5 = 62;

std::vector<uint8> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The width and height of a baseline JPEG's frame, 0 x 0 when the bytes are
// not one.
void JpegSize(const std::vector<uint8>& bytes, int32& width, int32& height)
{
    width = height = 0;
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return;
    size_t at = 2;
    while (at + 9 < bytes.size() && bytes[at] == 0xFF) {
        const uint8 marker = bytes[at + 1];
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (marker >= 0xC0 && marker <= 0xC2) {
            height = bytes[at + 5] << 8 | bytes[at + 6];
            width = bytes[at + 7] << 8 | bytes[at + 8];
            return;
        }
        at += 2 + length;
    }
}

bool IsPicture(const std::vector<uint8>& bytes, int32 wantWidth, int32 wantHeight)
{
    int32 width = 0;
    int32 height = 0;
    JpegSize(bytes, width, height);
    std::fprintf(stderr, "picture of %zu bytes, %d x %d\n", bytes.size(), width, height);
    return width == wantWidth && height == wantHeight;
}

// The spread (largest minus smallest) of the picture's pixel brightness,
// 0 to 255; -1 when the bytes decode to no picture.
int32 BrightnessSpread(const std::vector<uint8>& bytes)
{
    Platform::Image::CImage image;
    Platform::Image::CImage converted;
    if (bytes.empty() || Platform::Image::ReadImage(bytes.data(), bytes.size(), image) != Platform::Image::EResult::Ok ||
        Platform::Image::ConvertImage(image, Platform::Image::Format::A8R8G8B8, converted) !=
            Platform::Image::EResult::Ok)
        return -1;
    const std::vector<uint8>& texels = converted.Level(0, 0);
    int32 lowest = 255;
    int32 highest = 0;
    for (size_t i = 0; i + 3 < texels.size(); i += 4) {
        const int32 brightness = (texels[i] + texels[i + 1] + texels[i + 2]) / 3;
        lowest = std::min(lowest, brightness);
        highest = std::max(highest, brightness);
    }
    std::fprintf(stderr, "brightness from %d to %d\n", lowest, highest);
    return texels.empty() ? -1 : highest - lowest;
}

std::filesystem::path ScreenshotsFolder()
{
    return Platform::ToNativePath(GetScreenshotsFolder(CMainControl::GetDocumentsFolderName()).GetString());
}

int32 PressTheScreenshotKeyTwice(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const std::filesystem::path folder = ScreenshotsFolder();
    const std::filesystem::path first = folder / "screenshot0000.jpg";
    const std::filesystem::path second = folder / "screenshot0001.jpg";
    if (std::filesystem::exists(first))
        return 5;
    QuorTest::PressWindowKey(kKeyPrintScreen);
    // Written on the third frame after the key, not before.
    program.Frame();
    if (std::filesystem::exists(first))
        return 6;
    if (!program.FramesUntil(10, [&] { return std::filesystem::exists(first); }))
        return 7;
    // The key counts again once the countdown has run out.
    if (!program.FramesUntil(10, [] { return g_MainControl->m_ScreenshotCountdown <= 0; }))
        return 8;
    QuorTest::PressWindowKey(kKeyPrintScreen);
    if (!program.FramesUntil(10, [&] { return std::filesystem::exists(second); }))
        return 9;
    // The 64 x 64 game view.
    if (!IsPicture(FileBytes(first), 64, 64) || !IsPicture(FileBytes(second), 64, 64))
        return 10;
    if (BrightnessSpread(FileBytes(first)) < 32 || BrightnessSpread(FileBytes(second)) < 32)
        return 11;
    return 0;
}

std::vector<uint8> EntryBytes(const std::string& path, const char16_t* name)
{
    CEngineFile file;
    std::vector<uint8> bytes;
    const std::u16string inner = Platform::Utf8ToUtf16(path.c_str()) + u"|" + name;
    if (!file.Open(inner.c_str(), ENGINEFILE_READ))
        return bytes;
    bytes.resize(static_cast<size_t>(file.GetSize()));
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<uint32>(bytes.size())) != bytes.size())
        bytes.clear();
    file.Close();
    return bytes;
}

int32 QuickSaveHoldsThePreview(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const std::string save = Platform::ToNativePath(g_MainControl->QuickSaveFileName(0).GetString());
    QuorTest::PressWindowKey(kKeyF5);
    if (!program.FramesUntil(300, [&] { return std::filesystem::exists(save); }))
        return 5;
    // The picture follows with the next rendered frame.
    if (!program.FramesUntil(10, [] { return g_MainControl->m_PreviewPending == 0; }))
        return 6;
    program.Frame();
    const std::vector<uint8> preview = EntryBytes(save, u"Preview.jpg");
    if (!IsPicture(preview, 321, 248))
        return 7;
    // The bundled map's sea, islands and sky, not a flat or empty frame.
    if (BrightnessSpread(preview) < 32)
        return 9;
    // The game's own entries stay readable beside it.
    if (EntryBytes(save, u"save.sww").empty())
        return 8;
    return 0;
}

using ScreenshotPreviewPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(ScreenshotPreviewPathTest, ThePrintScreenKeyPressedTwiceWritesTwoNumberedPicturesOfTheView)
{
    ExpectBundledMapRunEndsWell(PressTheScreenshotKeyTwice, 120);
}

TEST_P(ScreenshotPreviewPathTest, AQuickSaveHoldsThePictureOfTheGameViewAsItsPreview)
{
    ExpectBundledMapRunEndsWell(QuickSaveHoldsThePreview, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenshotPreviewPathTest, kStartDevices, StartDeviceName);
