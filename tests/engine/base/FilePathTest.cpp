/*
 * Checks CFilePath, which turns path text into a stored form with one separator style and splits
 * it into folder, file name and extension. A path set on an object is normalised and split first.
 * The folder and full-path getters then compare it with the object's base, cut the base off or put
 * it in front, and collapse doubled separators as they join. The base, the matching mode and the
 * separator style belong to the object, but new objects take process-wide defaults for what they
 * are not given. The tests that change those defaults must therefore put them back before they
 * end.
 */
#include "engine/base/FilePath.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/ZQString.h"
#include "platform/FileSystem.h"

namespace {

// Sets the base explicitly, so the process-wide default base has no influence on tests built with
// this helper. The path goes in last, once the base is in place.
CFilePath WithBase(const char* base, const char* path, bool lowerCase = true, bool forward = true)
{
    CFilePath p("", lowerCase, forward);
    p.SetBase(base);
    p.SetPath(path);
    return p;
}

} // namespace

TEST(FilePathSplit, TakesFolderNameAndExtensionApart)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The split starts from the last dot and takes the folder from the separator before that dot.
    // In "data/old.maps/readme" the dot lies inside "old.maps", so the folder ends at "data" and
    // the extension runs on through the later separator. In "data/maps/" the trailing separator is
    // dropped first, which makes "maps" the name.
    const Case cases[] = {
        {"data/maps/Island.isd", "data/maps", "Island", ".isd"},
        // The last dot counts wherever it stands.
        {"data/old.maps/readme", "data", "old", ".maps/readme"},
        {"data\\maps\\Island.isd", "data/maps", "Island", ".isd"},
        {"Island.isd", "", "Island", ".isd"},
        {"data/maps/", "data", "maps", ""},
        {"./data/a.xml", "data", "a", ".xml"},
        {"../data/a.xml", "data", "a", ".xml"},
        {"data/a.tar.gz", "data", "a.tar", ".gz"},
        // Neither dot nor separator: the whole text is the name.
        {"readme", "", "readme", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        CFilePath p(c.path, true, true);
        EXPECT_EQ(p.GetFolderPart(), c.folder) << c.path;
        EXPECT_EQ(p.GetFileName(false), c.name) << c.path;
        EXPECT_EQ(p.GetExtension(), c.extension) << c.path;
        // The extension keeps its dot, so name and extension join without adding anything.
        EXPECT_EQ(p.GetFileName(true), std::string(c.name) + c.extension) << c.path;
    }
}

TEST(FilePathSplit, JoinsTheFolderWithTheFile)
{
    CFilePath p("data/maps/Island.isd", true, true);
    EXPECT_EQ(p.GetFolder(false), "data/maps");
    EXPECT_EQ(p.GetFolder(true), "data/maps/Island.isd");
}

TEST(FilePathNormalise, UnifiesSeparatorsAndStripsLeadingDotsAndTrailingSeparators)
{
    struct Case {
        const char* path;
        bool forward;
        const char* stored;
    };
    // Leading dots go one character at a time, not as whole "./" or "../" steps, which is why
    // ".hidden" turns into "hidden". Separators in the middle are converted but not merged.
    const Case cases[] = {
        {"data\\config/Game\\Assets.xml", true, "data/config/Game/Assets.xml"},
        {"data\\config/Game\\Assets.xml", false, "data\\config\\Game\\Assets.xml"},
        {"./data/a.xml", true, "data/a.xml"},
        {"..\\..\\data\\a.xml", true, "data/a.xml"},
        {"\\data\\a.xml", true, "data/a.xml"},
        {"data/maps//", true, "data/maps"},
        {".hidden/a.xml", true, "hidden/a.xml"},
        // Joins collapse; setting a path does not.
        {"a//b/./c.txt", true, "a//b/./c.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFilePath(c.path, true, c.forward).GetPath(), c.stored) << c.path;
    }
}

// A leading forward slash marks a root and survives, with a doubled one reduced to one. The test
// is on the text as given: a leading backslash is stripped even in forward style, while "/home" in
// backslash style keeps its root as "\home".
TEST(FilePathNormalise, KeepsTheRootOfLinuxAbsolutePaths)
{
    EXPECT_EQ(CFilePath("/home/user/a.xml", true, true).GetPath(), "/home/user/a.xml");
    EXPECT_EQ(CFilePath("//home/./a.xml", true, true).GetPath(), "/home/./a.xml");
    EXPECT_EQ(CFilePath("/home/user/a.xml", true, false).GetPath(), "\\home\\user\\a.xml");
}

TEST(FilePathCollapse, CollapsesOnlyWhenJoining)
{
    // The folder part is the raw text. The folder alone ends in "/.", which has no separator after
    // it, so that dot stays; once the file name is joined on, "/./" is complete and collapses.
    CFilePath p("a//b/./c.txt", true, true);
    EXPECT_EQ(p.GetFolderPart(), "a//b/.");
    EXPECT_EQ(p.GetFolder(false), "a/b/.");
    EXPECT_EQ(p.GetFolder(true), "a/b/c.txt");

    CFilePath back("a\\\\b\\.\\c.txt", true, false);
    EXPECT_EQ(back.GetFolder(true), "a\\b\\c.txt");
}

TEST(FilePathCollapse, ReplacesInTheGivenOrder)
{
    struct Case {
        const char* text;
        const char* collapsed;
    };
    // Four separators need more than one replacement pass, because halving them once would still
    // leave two. A dot goes only with a separator on both sides, so the folder ".b" is kept.
    const Case cases[] = {
        {"a///b", "a/b"},
        {"a////b", "a/b"},
        {"a//b//c", "a/b/c"},
        {"a\\\\\\b", "a\\b"},
        {"a\\\\b", "a\\b"},
        {"a\\.\\b", "a\\b"},
        {"a/./b", "a/b"},
        // Each replacement searches on after its insert: one "/./" of two is left.
        {"a/././b", "a/./b"},
        {"a/.b/c", "a/.b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFilePath::Collapse(c.text), c.collapsed) << c.text;
    }
}

TEST(FilePathBase, CutsTheBaseFromADrivePathWithoutCase)
{
    // Cutting the ten characters of the base leaves "/data", and GetFolder drops that leading
    // separator. The full path is rebuilt from the base, so it shows the spelling "Games/X" and
    // not the path's "games/x".
    CFilePath p = WithBase("C:/Games/X", "C:/games/x/data/a.xml");
    EXPECT_EQ(p.GetFolderPart(), "/data");
    EXPECT_EQ(p.GetFolder(false), "data");
    EXPECT_EQ(p.GetFolder(true), "data/a.xml");
    EXPECT_EQ(p.GetFullPath(true), "C:/Games/X/data/a.xml");
    EXPECT_EQ(p.GetFullPath(false), "C:/Games/X/data");
    // The parts keep the case of the path.
    EXPECT_EQ(p.GetFileName(true), "a.xml");
}

TEST(FilePathBase, MatchesWithCaseWhenLowerCaseMatchingIsOff)
{
    // With matching by case, "games/x" differs from "Games/X", so nothing is cut and the folder
    // stays absolute.
    CFilePath p = WithBase("C:/Games/X", "C:/games/x/data/a.xml", false, true);
    EXPECT_EQ(p.GetFolderPart(), "C:/games/x/data");
    EXPECT_EQ(p.GetFolder(false), "C:/games/x/data");
}

// The dot tells a file in the base apart from a bare file name, whose folder is empty. It must
// vanish again when the full path is joined.
TEST(FilePathBase, AFileDirectlyInTheBaseHasTheFolderDot)
{
    CFilePath p = WithBase("C:/Games/X", "C:/Games/X/a.xml");
    EXPECT_EQ(p.GetFolderPart(), ".");
    EXPECT_EQ(p.GetFolder(false), ".");
    EXPECT_EQ(p.GetFullPath(true), "C:/Games/X/a.xml");
}

TEST(FilePathBase, AnAbsolutePathOutsideTheBaseKeepsItsFolder)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* fullPath;
    };
    // A path that does not match the base is already complete, so the base is not put in front.
    // "C:/Games/Xtra" does begin with the text of the base, but the next character is "t" and not
    // a separator.
    const Case cases[] = {
        {"D:/other/a.xml", "D:/other", "D:/other/a.xml"},
        // The base must end at a folder boundary.
        {"C:/Games/Xtra/a.xml", "C:/Games/Xtra", "C:/Games/Xtra/a.xml"},
    };
    for (const Case& c : cases) {
        CFilePath p = WithBase("C:/Games/X", c.path);
        EXPECT_EQ(p.GetFolder(false), c.folder) << c.path;
        EXPECT_EQ(p.GetFullPath(true), c.fullPath) << c.path;
    }
}

TEST(FilePathBase, RelativePathsJoinTheBase)
{
    CFilePath p = WithBase("C:/Games/X", "data/config/gui/main.dlg");
    EXPECT_EQ(p.GetFolder(false), "data/config/gui");
    EXPECT_EQ(p.GetFullPath(false), "C:/Games/X/data/config/gui");
    EXPECT_EQ(p.GetFullPath(true), "C:/Games/X/data/config/gui/main.dlg");
}

TEST(FilePathBase, LinuxAbsolutePathsAgainstALinuxBase)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* folderWithFile;
        const char* fullPath;
    };
    // The first full path reads "/work/game" although the path says "Game", since the matched
    // front is replaced by the base.
    const Case cases[] = {
        {"/work/Game/data/a.xml", "data", "data/a.xml", "/work/game/data/a.xml"},
        {"/tmp/x/a.txt", "/tmp/x", "/tmp/x/a.txt", "/tmp/x/a.txt"},
        // Not at the front, so not the base.
        {"/old/work/game/a.txt", "/old/work/game", "/old/work/game/a.txt", "/old/work/game/a.txt"},
        {"/work/gamer/a.txt", "/work/gamer", "/work/gamer/a.txt", "/work/gamer/a.txt"},
    };
    for (const Case& c : cases) {
        CFilePath p = WithBase("/work/game", c.path);
        EXPECT_EQ(p.GetFolder(false), c.folder) << c.path;
        EXPECT_EQ(p.GetFolder(true), c.folderWithFile) << c.path;
        EXPECT_EQ(p.GetFullPath(true), c.fullPath) << c.path;
    }
}

TEST(FilePathBase, WithoutABaseTheFullPathStaysRelative)
{
    // An empty base must add no separator either, or the relative path would turn into one from
    // the root.
    CFilePath p = WithBase("", "data/a.xml");
    EXPECT_EQ(p.GetFullPath(true), "data/a.xml");
    EXPECT_EQ(p.GetFullPath(false), "data");
}

TEST(FilePathBase, DotTakesTheCurrentFolderWithASeparator)
{
    const std::string current = Platform::GetCurrentDirectoryString();
    ASSERT_FALSE(current.empty());
    CFilePath p("", true, true);
    p.SetBase(".");
    // Only the base taken from "." ends in a separator; an explicit base loses its trailing one,
    // as the end of this test shows. Joining still has to give a single separator.
    EXPECT_EQ(p.GetBase(), current + "/");
    p.SetPath((current + "/data/a.xml").c_str());
    EXPECT_EQ(p.GetFolder(false), "data");
    EXPECT_EQ(p.GetFullPath(true), current + "/data/a.xml");

    p.SetBase("C:\\Games\\X\\");
    EXPECT_EQ(p.GetBase(), "C:/Games/X");
}

TEST(FilePathBase, LowerCaseMatchingFoldsTheNarrowUmlautsOnly)
{
    // Ä (0xC4) folds to ä (0xE4) in the narrow form.
    CFilePath narrow = WithBase("C:/Spiele/\xC4rger", "C:/spiele/\xE4rger/a.xml");
    EXPECT_EQ(narrow.GetFolder(false), ".");

    // ß is not folded, so "SS" stays different.
    CFilePath sharp = WithBase("C:/Stra\xDF" "e", "C:/STRASSE/a.xml");
    EXPECT_EQ(sharp.GetFolder(false), "C:/STRASSE");

    // The wide form folds ASCII letters only.
    CFilePathBase<WCHAR> wide(u"", true, true);
    wide.SetBase(u"C:/Spiele/\u00C4rger");
    wide.SetPath(u"C:/SPIELE/\u00E4rger/a.xml");
    EXPECT_EQ(wide.GetFolder(false), u"C:/SPIELE/\u00E4rger");
    // Here the umlaut has the same case in base and path, so folding the ASCII letters is enough
    // for a match and the folder becomes the dot.
    wide.SetPath(u"C:/SPIELE/\u00C4RGER/a.xml");
    EXPECT_EQ(wide.GetFolder(false), u".");
}

TEST(FilePathWide, FollowsTheSameRules)
{
    CFilePathBase<WCHAR> p(u"..\\data//maps\\Island.isd", true, true);
    EXPECT_EQ(p.GetPath(), u"data//maps/Island.isd");
    EXPECT_EQ(p.GetFolder(false), u"data/maps");
    EXPECT_EQ(p.GetFileName(false), u"Island");
    EXPECT_EQ(p.GetExtension(), u".isd");
    EXPECT_EQ(p.GetFolder(true), u"data/maps/Island.isd");
}

TEST(FilePathExtension, ReplacesTheExtensionOnly)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    // The extension is given with its dot, and an empty one removes the last extension. For
    // "data/a.b.c" the path becomes "data/a.b" while GetExtension returns empty and not ".b": the
    // shortened path is not split again.
    const Case cases[] = {
        {"data/maps/Island.isd", ".preview", "data/maps/Island.preview"},
        {"data/readme", ".txt", "data/readme.txt"},
        {"data/a.b.c", "", "data/a.b"},
    };
    for (const Case& c : cases) {
        CFilePath p(c.path, true, true);
        p.SetExtension(c.extension);
        EXPECT_EQ(p.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(p.GetFolder(true), c.result) << c.path;
        EXPECT_EQ(p.GetPath(), c.result) << c.path;
    }

    CFilePath based = WithBase("C:/Games/X", "C:/Games/X/gfx/mask.png");
    based.SetExtension(".abm");
    EXPECT_EQ(based.GetFullPath(true), "C:/Games/X/gfx/mask.abm");
}

TEST(FilePathDefaults, DefaultBaseReachesNewObjectsAndTheSharedOne)
{
    // The default base is shared by the whole process. The checks below are EXPECT, which carry on
    // after a failure, so the restoring call at the end is still reached.
    const std::string saved = CFilePath::GetDefaultBase();
    CFilePath::SetDefaultBase("C:/Games/X");
    EXPECT_EQ(CFilePath::GetDefaultBase(), "C:/Games/X");
    EXPECT_EQ(CFilePath::GetShared().GetBase(), "C:/Games/X");
    CFilePath p("C:/games/x/data/a.xml");
    EXPECT_EQ(p.GetFolder(false), "data");
    EXPECT_TRUE(p.IsLowerCaseMatching());
    EXPECT_TRUE(p.IsForwardSeparators());

    CFilePath::SetDefaultBase(".");
    // Unlike SetBase, the default setter stores the current folder for "." without a separator at
    // the end.
    EXPECT_EQ(CFilePath::GetDefaultBase(), Platform::GetCurrentDirectoryString());
    EXPECT_EQ(CFilePath::GetShared().GetBase(), Platform::GetCurrentDirectoryString());
    CFilePath::SetDefaultBase(saved.c_str());
}

TEST(FilePathDefaults, SeparatorStyleFollowsTheDefault)
{
    // The default is switched only while one object is built. The checks run after it is switched
    // back, which shows that an object keeps the style it was constructed with.
    CFilePath::SetDefaultForwardSeparators(false);
    CFilePath back("data/maps/Island.isd");
    CFilePath::SetDefaultForwardSeparators(true);
    EXPECT_EQ(back.GetPath(), "data\\maps\\Island.isd");
    EXPECT_EQ(back.GetFolder(true), "data\\maps\\Island.isd");
    EXPECT_EQ(CFilePath("data\\maps\\Island.isd").GetPath(), "data/maps/Island.isd");
}

TEST(FilePathAppend, AppendsABackslashWhenNoSeparatorEnds)
{
    struct Case {
        const char* text;
        const char* result;
    };
    // The added separator is a backslash even when the text uses forward slashes. Empty text stays
    // empty, so it does not turn into a root.
    const Case cases[] = {
        {"", ""},
        {"C:/Games", "C:/Games\\"},
        {"C:/Games/", "C:/Games/"},
        {"C:\\Games\\", "C:\\Games\\"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        AppendSeparatorIfMissing(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(FilePathText, TakesEngineStringsAndNullPointers)
{
    const CZQString text("data\\maps\\Island.isd");
    CFilePath p(text);
    EXPECT_EQ(p.GetFolder(true), "data/maps/Island.isd");
    p.SetPath(CZQString("a/b.c"));
    EXPECT_EQ(p.GetFileName(true), "b.c");
    // The cast selects the overload for character pointers. Null clears the path, and the object
    // can take a new one afterwards.
    p.SetPath(static_cast<const char*>(nullptr));
    EXPECT_EQ(p.GetPath(), "");
    p.SetPath(std::string("x/y.z"));
    EXPECT_EQ(p.GetExtension(), ".z");
}
