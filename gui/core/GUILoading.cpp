/*
 * Decides whether the compiled GUI definitions are still current, rebuilds them when they are not,
 * and loads the menu panel, the dialogs and the sequences. The cache counts as stale when it is
 * missing or older than the newest definition file or build stamp.
 */
#include "engine/files/DirectoryIterator.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUICore.h"
#include "gui/managers/MenuManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// One stamp per GUI source file, written by the build.
constexpr const char* kBuildStamps[] = {
#include "gui/core/GUIBuildStamps.inc"
};
} // namespace

// Reads text such as "Tue Mar 5 14:07:09 2024", which passes year 124 and month 2 to the
// conversion. Stream extraction skips repeated blanks, so a padded day is fine; an unknown month
// name counts as December.
int64 ParseBuildTimestamp(const char* text)
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::istringstream in(text != nullptr ? text : "");
    std::string weekday;
    std::string month;
    int32 day = 0;
    int32 hour = 0;
    int32 minute = 0;
    int32 second = 0;
    int32 year = 1900;
    char colon = 0;
    in >> weekday >> month >> day >> hour >> colon >> minute >> colon >> second >> year;
    int32 number = 12;
    for (int32 i = 0; i < 12; ++i) {
        if (month == kMonths[i])
            number = i + 1;
    }
    return ConvertCalendarToFileTime(year - 1900, number - 1, day, hour, minute, second);
}

int64 CGUICore::GetNewestFileTime(const char* folder, const char* pattern)
{
    std::string base = folder != nullptr ? folder : "";
    // Trailing separators go because one is added before each file name below. The result stays 0
    // when no file matches, which makes no cache look stale.
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    int64 newest = 0;
    CDirectoryIteratorA listing;
    listing.Begin(base.c_str(), pattern);
    while (listing.Next()) {
        if (!listing.IsDirectory())
            newest = std::max(newest, GetFileTimeA((base + "/" + listing.GetName()).c_str(), 0));
    }
    return newest;
}

int64 CGUICore::GetNewestDefinitionTime() const
{
    const char* folder = m_MenuManager->GetDefinitionFolder().GetString();
    return std::max(GetNewestFileTime(folder, "*.tpl"), GetNewestFileTime(folder, "*.dlg"));
}

int64 CGUICore::GetGUIBuildTime()
{
    int64 newest = 0;
    for (const char* stamp : kBuildStamps)
        newest = std::max(newest, ParseBuildTimestamp(stamp));
    return newest;
}

bool CGUICore::LoadGUIDefinitions()
{
    const char* cache = CMenuManager::kCachePath;
    CZQString archive;
    // With an archive present the age check is skipped, and the cache is loaded as it is.
    const bool archived = CResFile::GetInstance() != nullptr && CResFile::GetInstance()->GetFirstArchive(archive);
    if (!archived) {
        const bool stale = !FileExistsA(cache, 0) || GetFileTimeA(cache, 0) < GetNewestDefinitionTime() ||
                           GetFileTimeA(cache, 0) < GetGUIBuildTime();
        if (stale)
            m_MenuManager->CompileDefinitions(true);
    }
    ClearQueues();
    m_WindowNumber = 0;
    m_MenuManager->CreateMenuPanel();
    m_MenuManager->LoadDialogs();
    // Taken before the fallback, so the result is false even when the definitions compiled in
    // memory load well.
    bool checked = m_MenuManager->GetLoadError().empty();
    if (!checked) {
        // A damaged, foreign or (with archives) missing cache: the definitions
        // are compiled in memory for this run.
        std::fprintf(stderr, "Error: the GUI definition cache %s is not usable (%s); compiling the definitions\n",
                     cache, m_MenuManager->GetLoadError().c_str());
        m_MenuManager->UnloadDialogs(false);
        m_MenuManager->CompileDefinitions(false);
        m_MenuManager->CreateMenuPanel();
        m_MenuManager->LoadDialogs();
    }
    m_MenuManager->HideOpenMenus(false);
    LoadSequences();
    return checked;
}

void CGUICore::LoadSequences()
{
    std::vector<CZQString> files;
    FindFilesInFolder("data/config/gui/sequences/*.xml", files, false, CResFile::GetInstance(), 0);
    // The temporary owner deletes the returned sequence at the end of the statement, so the
    // pointer must not be kept.
    for (const CZQString& file : files)
        std::unique_ptr<CGUISequence>(m_SequenceManager.LoadSequenceFile(file.GetString(), true));
}
