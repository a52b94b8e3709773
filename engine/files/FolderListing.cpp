/*
 * Turns a wildcard search into a list of paths by walking the disk. FindFiles splits its argument
 * into folder and pattern and passes them to SearchFolder, which calls itself for subfolders and
 * shortens each hit through RelativePath. FindFilesInFolder goes straight to the platform's find
 * calls for a single folder and keeps full paths. Both append to the caller's vector, so earlier
 * contents stay.
 */
#include "engine/files/FolderListing.h"

#include "engine/files/DirectoryIterator.h"
#include "engine/files/FilePathW.h"

namespace
{

CZQStringW RelativePath(const std::u16string& fullPath)
{
    CFilePathW path(fullPath);
    std::u16string relative = path.GetFolder(true);
    size_t start = 0;
    // Strips leading separators, so "/data/a.dlg" becomes "data/a.dlg".
    while (start < relative.size() && (relative[start] == u'/' || relative[start] == u'\\'))
        ++start;
    return CZQStringW(relative.c_str() + start);
}

void SearchFolder(const std::u16string& folder, const std::u16string& pattern, bool withSubfolders,
                  bool withFolders, std::vector<CZQStringW>& results)
{
    // Each recursion level owns its iterator, so the outer walk keeps its place while a subfolder
    // is searched.
    CDirectoryIterator it;
    it.Begin(folder.c_str(), pattern.c_str());
    while (it.Next())
    {
        if (!it.IsDirectory() || (withFolders && !it.IsDots()))
            results.push_back(RelativePath(it.GetFullPath()));
    }
    if (!withSubfolders)
        return;
    it.Close();
    // Second pass with "*.*": subfolders must be entered even when their own names miss the
    // pattern, as "gui" misses "*.dlg".
    it.Begin(folder.c_str(), u"*.*");
    while (it.Next())
    {
        // Skipping "." and ".." keeps the recursion from looping.
        if (!it.IsDirectory() || it.IsDots())
            continue;
        std::u16string sub = it.GetFullPath();
        if (withFolders)
            results.push_back(RelativePath(sub));
        SearchFolder(sub, pattern, true, withFolders, results);
    }
}

} // namespace

void FindFiles(const CZQStringW& pathWithPattern, std::vector<CZQStringW>& results, bool withSubfolders,
               bool withFolders)
{
    std::u16string_view text(pathWithPattern.GetString());
    // The path object drops trailing separators, which would turn the last
    // folder into the pattern; a path ending in one has no pattern.
    if (text.empty() || text.back() == u'/' || text.back() == u'\\')
        return;
    CFilePathW path(text);
    std::u16string folder = path.GetFullPath(false);
    std::u16string pattern = path.GetFileName(true);
    if (folder.empty() || pattern.empty())
        return;
    std::vector<CZQStringW> found;
    SearchFolder(folder, pattern, withSubfolders, withFolders, found);
    results.insert(results.end(), found.begin(), found.end());
}

void FindFilesInFolder(const CZQStringW& folder, const CZQStringW& pattern, std::vector<CZQStringW>& results)
{
    std::u16string search = folder.GetString();
    search += u'\\';
    search += pattern.GetString();
    Platform::FindDataW data;
    Platform::FindHandle handle = Platform::FindFirstFileW(search.c_str(), &data);
    if (handle == Platform::kInvalidFindHandle)
        return;
    // The find-first call has already filled data, so the entry is stored before the next one is
    // fetched.
    do
    {
        std::u16string full = folder.GetString();
        full += u'\\';
        full += data.cFileName;
        results.push_back(CZQStringW(full.c_str()));
    } while (Platform::FindNextFileW(handle, &data));
    Platform::FindClose(handle);
}
