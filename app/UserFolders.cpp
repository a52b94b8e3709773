#include "app/UserFolders.h"

#include "platform/UserFolders.h"

CZQStringW g_UserScenarioFolderName(u"scenarios");

namespace
{

const WCHAR* const kProductFolder = u"Tessaly\\Quorvessa";

// a + "\" + b; a root that already ends in a separator (the "\" of a
// missing system folder, or "/") gets none, so no "\\" network path arises.
CZQStringW Join(const CZQStringW& a, const WCHAR* b)
{
    CZQStringW result(a);
    const WCHAR last = a.IsEmpty() ? 0 : a.GetAt(a.GetLength() - 1);
    if (last != u'\\' && last != u'/') {
        result += u'\\';
    }
    result += b;
    return result;
}

// The folder name is a localised text that user content can replace: it must
// stay one folder below the documents folder, so separators become "_" and a
// name of dots alone becomes "_".
CZQStringW OneFolderName(const CZQStringW& name)
{
    CZQStringW safe(name);
    safe.ReplaceChar(u'\\', u'_');
    safe.ReplaceChar(u'/', u'_');
    if (safe == CZQStringW(u".") || safe == CZQStringW(u"..")) {
        safe = u"_";
    }
    return safe;
}

} // namespace

CZQStringW GetAppDataFolder()
{
    std::u16string folder;
    if (!Platform::GetUserDataHome(folder)) {
        return CZQStringW(u"\\");
    }
    return CZQStringW(folder.c_str(), static_cast<int32>(folder.size()));
}

CZQStringW GetUserSettingsFolder()
{
    return Join(GetAppDataFolder(), kProductFolder);
}

CZQStringW GetConfigFolder()
{
    return Join(GetUserSettingsFolder(), u"Config");
}

CZQStringW GetProfilesFolder()
{
    return Join(GetUserSettingsFolder(), u"Profiles");
}

CZQStringW GetLogsFolder()
{
    return Join(GetUserSettingsFolder(), u"Logs");
}

CZQStringW GetUserDocumentsFolder(const CZQStringW& name)
{
    std::u16string folder;
    if (!Platform::GetUserDocumentsDir(folder)) {
        return GetUserSettingsFolder();
    }
    return Join(CZQStringW(folder.c_str(), static_cast<int32>(folder.size())), OneFolderName(name).GetString());
}

CZQStringW GetScreenshotsFolder(const CZQStringW& name)
{
    return Join(GetUserDocumentsFolder(name), u"Screenshots");
}

CZQStringW GetSavegamesFolder(const CZQStringW& name)
{
    return Join(GetUserDocumentsFolder(name), u"Savegames");
}

CZQStringW GetScenariosFolder(const CZQStringW& name)
{
    return Join(GetUserDocumentsFolder(name), u"Scenarios");
}

CZQStringW GetBenchmarkFolder(const CZQStringW& name)
{
    return Join(GetUserDocumentsFolder(name), u"Benchmark");
}

CZQStringW GetUserScenarioFolder(const CZQStringW& name)
{
    return Join(GetUserDocumentsFolder(name), g_UserScenarioFolderName.GetString());
}

bool CreateFolder(const CZQStringW& path)
{
    const Platform::EMakeFolderResult made = Platform::MakeFolder(path.GetString());
    if (made != Platform::EMakeFolderResult::ParentMissing) {
        return made == Platform::EMakeFolderResult::Created;
    }
    // Climb at the last separator of either kind: the system part of the
    // path is written with "/", the game's part with "\".
    int32 cut = -1;
    for (int32 i = path.GetLength() - 1; i >= 0; --i) {
        const WCHAR c = path.GetAt(i);
        if (c == u'\\' || c == u'/') {
            cut = i;
            break;
        }
    }
    if (cut <= 0) {
        return false;
    }
    if (!CreateFolder(path.Left(cut))) {
        return false;
    }
    return Platform::MakeFolder(path.GetString()) == Platform::EMakeFolderResult::Created;
}
