/*
 * Sends the same path strings through the 8-bit and the UTF-16 path classes and requires equal
 * parts from both, then pins the wide results for one path against literals.
 */
#include "engine/files/FilePathW.h"

#include <gtest/gtest.h>

#include "platform/WideString.h"

namespace
{

// The wide path object must split exactly as the narrow one does.
TEST(FilePathWTest, SameRulesAsNarrowPath)
{
    // Covers mixed and doubled separators, a name without extension, a folder without a name, a
    // double extension, an absolute path and the empty string.
    const char* paths[] = {
        "data/config/gui/main.dlg", "data\\config\\\\gui\\main.dlg", "data//x//y.txt", "noext",
        "folder/",                  "a/./b/c.tar.gz",                "/abs/path/f.x", "",
    };
    for (const char* p : paths)
    {
        SCOPED_TRACE(p);
        CFilePath narrow(std::string_view(p), false, true);
        std::u16string wide = Platform::Utf8ToUtf16(p);
        CFilePathW path(std::u16string_view(wide), false, true);
        for (bool with : {false, true})
        {
            EXPECT_EQ(Platform::Utf16ToUtf8(path.GetFolder(with).c_str()), narrow.GetFolder(with));
            EXPECT_EQ(Platform::Utf16ToUtf8(path.GetFileName(with).c_str()), narrow.GetFileName(with));
            EXPECT_EQ(Platform::Utf16ToUtf8(path.GetFullPath(with).c_str()), narrow.GetFullPath(with));
        }
        EXPECT_EQ(Platform::Utf16ToUtf8(path.GetExtension().c_str()), narrow.GetExtension());
    }
}

TEST(FilePathWTest, SplitsAWidePath)
{
    CFilePathW path(std::u16string_view(u"Data\\Config\\\\GUI\\Main.dlg"), false, true);
    // The flag decides whether the extension stays on the name.
    EXPECT_EQ(path.GetFileName(true), u"Main.dlg");
    EXPECT_EQ(path.GetFileName(false), u"Main");
    EXPECT_EQ(path.GetExtension(), u".dlg");
    EXPECT_EQ(path.GetFolder(false), u"Data/Config/GUI");
    // With true the folder comes back with the file name attached.
    EXPECT_EQ(path.GetFolder(true), u"Data/Config/GUI/Main.dlg");
}

} // namespace
