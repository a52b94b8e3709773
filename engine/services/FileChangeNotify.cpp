/*
 * Ties each watching object to the one shared CFileChangeManager: constructors and destructors
 * count references on it under InstanceMutex, the first making it and the last deleting it.
 * Adding, removing and asking each reduce a name to its normalised form and look it up together
 * with this object, so two objects can watch the same file independently. The manager holds the
 * watch records; the object itself keeps none.
 */
#include "engine/services/FileChangeNotify.h"

#include "engine/services/FileChangeManager.h"
#include "platform/FileSystem.h"

#include <mutex>
#include <string>

CFileChangeNotify::CFileChangeNotify()
{
    std::lock_guard<std::recursive_mutex> guard(CFileChangeManager::InstanceMutex());
    if (!CFileChangeManager::s_Instance)
        CFileChangeManager::s_Instance = new CFileChangeManager();
    CFileChangeManager::s_Instance->AddReference(1);
}

CFileChangeNotify::~CFileChangeNotify()
{
    // Runs before the reference is given up, because the manager that holds this object's watches
    // may be deleted below.
    RemoveAll();
    std::lock_guard<std::recursive_mutex> guard(CFileChangeManager::InstanceMutex());
    CFileChangeManager* manager = CFileChangeManager::s_Instance;
    if (manager && !manager->AddReference(-1)) {
        delete manager;
        CFileChangeManager::s_Instance = nullptr;
    }
}

CZQString CFileChangeNotify::NormalizeName(const char* name)
{
    std::string text = name ? name : "";
    for (char& c : text) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // Backslashes are already turned, so a leading ".\" counts too, and repeats go as well:
    // ".\.\Data\A.XML" ends as "data/a.xml", while "../a.xml" keeps its dots.
    while (text.size() >= 2 && text[0] == '.' && text[1] == '/')
        text.erase(0, 2);
    return CZQString(text.c_str(), static_cast<int32>(text.size()));
}

bool CFileChangeNotify::AddFile(const char* name, bool keepOthers, int32 userValue)
{
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    if (!manager || !name || !*name)
        return false;
    CZQString path = NormalizeName(name);
    // One lock over check and registration: two threads adding the same
    // name for one owner must not both succeed.
    CScopedLock lock(manager->m_Lock);
    // The other watches go before the duplicate test, so they are dropped even when the call then
    // returns false for a name already watched. A watch on the same path is spared.
    if (!keepOthers) {
        for (int32 id : manager->GetOwnerWatches(this)) {
            auto found = manager->m_Watches.find(id);
            if (found != manager->m_Watches.end() && !(found->second->m_FilePath == path))
                manager->RemoveWatchLocked(found);
        }
    }
    if (manager->FindWatch(this, path) >= 0)
        return false;
    return manager->RegisterFile(path, CZQString(name), this, userValue) >= 0;
}

bool CFileChangeNotify::AddFileW(const WCHAR* name, bool keepOthers, int32 userValue)
{
    if (!name)
        return false;
    std::string narrow = Platform::WideNameToNative(name);
    return AddFile(narrow.c_str(), keepOthers, userValue);
}

void CFileChangeNotify::RemoveFile(const char* name)
{
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    if (!manager || !name)
        return;
    int32 id = manager->FindWatch(this, NormalizeName(name));
    if (id >= 0)
        manager->UnregisterFile(id);
}

void CFileChangeNotify::RemoveAll()
{
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    if (manager)
        manager->UnregisterOwner(this);
}

bool CFileChangeNotify::IsWatching(const char* name) const
{
    CFileChangeManager* manager = CFileChangeManager::GetInstance();
    return manager && name && manager->FindWatch(this, NormalizeName(name)) >= 0;
}
