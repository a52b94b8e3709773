// libFuzzer target: one of the image codec's readers (chosen by
// QUOR_FUZZ_IMAGE) on arbitrary bytes. The information and the image must
// agree, every level must hold exactly its bytes, and a picture that reads
// must convert, make its chain and write.

#include "platform/image/ImageInternal.h"

#include <cstdlib>

using namespace Platform::Image;

namespace
{

EResult Read(const uint8_t* data, size_t size, CImage* image, SImageInfo& info)
{
#if QUOR_FUZZ_IMAGE == 1
    return Internal::ReadDDS(data, size, image, info);
#elif QUOR_FUZZ_IMAGE == 2
    return Internal::ReadPNG(data, size, image, info);
#elif QUOR_FUZZ_IMAGE == 3
    return Internal::ReadJPEG(data, size, image, info);
#elif QUOR_FUZZ_IMAGE == 4
    return Internal::ReadBMP(data, size, image, info);
#else
    return Internal::ReadTGA(data, size, image, info);
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SImageInfo first;
    EResult header = Read(data, size, nullptr, first);
    SImageInfo info;
    CImage image;
    if (Read(data, size, &image, info) != EResult::Ok)
        return 0;
    if (header != EResult::Ok || info.Width != first.Width || info.Format != first.Format)
        std::abort();
    if (uint32(image.m_Width) != info.Width || uint32(image.m_Height) != info.Height ||
        uint32(image.m_Levels) != info.MipLevels || image.m_Format != info.Format)
        std::abort();
    for (int32 face = 0; face < image.m_Faces; ++face)
        for (int32 level = 0; level < image.m_Levels; ++level)
            if (image.Level(face, level).size() !=
                SliceBytes(image.m_Format, image.LevelWidth(level), image.LevelHeight(level)) *
                    uint64(image.LevelDepth(level)))
                std::abort();
    // Large pictures are read only: the rest is the same work on more texels.
    if (uint64(image.m_Width) * uint64(image.m_Height) * uint64(image.m_Depth) > 4096)
        return 0;
    CImage converted;
    if (ConvertImage(image, Format::A8R8G8B8, converted) != EResult::Ok)
        std::abort();
    if (GenerateMips(converted, 0) != EResult::Ok)
        std::abort();
    std::vector<uint8> png;
    if (WriteImage(converted, EFileFormat::PNG, png) != EResult::Ok)
        std::abort();
    return 0;
}
