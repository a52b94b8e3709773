#include "engine/files/DirectoryIterator.h"

namespace
{

bool FindFirst(const std::string& search, std::string& name, DWORD& attributes, Platform::FindHandle& handle)
{
    Platform::FindDataA data;
    handle = Platform::FindFirstFileA(search.c_str(), &data);
    if (handle == Platform::kInvalidFindHandle)
        return false;
    name = data.cFileName;
    attributes = data.dwFileAttributes;
    return true;
}

bool FindFirst(const std::u16string& search, std::u16string& name, DWORD& attributes, Platform::FindHandle& handle)
{
    Platform::FindDataW data;
    handle = Platform::FindFirstFileW(search.c_str(), &data);
    if (handle == Platform::kInvalidFindHandle)
        return false;
    name = data.cFileName;
    attributes = data.dwFileAttributes;
    return true;
}

bool FindNext(Platform::FindHandle handle, std::string& name, DWORD& attributes)
{
    Platform::FindDataA data;
    if (!Platform::FindNextFileA(handle, &data))
        return false;
    name = data.cFileName;
    attributes = data.dwFileAttributes;
    return true;
}

bool FindNext(Platform::FindHandle handle, std::u16string& name, DWORD& attributes)
{
    Platform::FindDataW data;
    if (!Platform::FindNextFileW(handle, &data))
        return false;
    name = data.cFileName;
    attributes = data.dwFileAttributes;
    return true;
}

} // namespace

template <class TChar>
void CDirectoryIteratorBase<TChar>::Begin(const TChar* folder, const TChar* pattern)
{
    Close();
    m_Folder = folder ? folder : String();
    m_Pattern = pattern ? pattern : String();
}

template <class TChar>
bool CDirectoryIteratorBase<TChar>::Next()
{
    if (m_Finished)
        return false;
    bool found;
    if (!m_Started)
    {
        m_Started = true;
        String search = m_Folder;
        search.push_back(TChar('/'));
        search += m_Pattern;
        found = FindFirst(search, m_Name, m_Attributes, m_Handle);
    }
    else
    {
        found = m_Handle != Platform::kInvalidFindHandle && FindNext(m_Handle, m_Name, m_Attributes);
    }
    if (!found)
    {
        m_Finished = true;
        m_Name.clear();
        m_Attributes = 0;
    }
    return found;
}

template <class TChar>
void CDirectoryIteratorBase<TChar>::Close()
{
    if (m_Handle != Platform::kInvalidFindHandle)
        Platform::FindClose(m_Handle);
    m_Handle = Platform::kInvalidFindHandle;
    m_Started = false;
    m_Finished = false;
    m_Name.clear();
    m_Attributes = 0;
}

template <class TChar>
bool CDirectoryIteratorBase<TChar>::IsDots() const
{
    return m_Name.size() >= 1 && m_Name.size() <= 2 && m_Name[0] == TChar('.') &&
           (m_Name.size() == 1 || m_Name[1] == TChar('.'));
}

template <class TChar>
typename CDirectoryIteratorBase<TChar>::String CDirectoryIteratorBase<TChar>::GetFullPath() const
{
    String path = m_Folder;
    path.push_back(TChar('/'));
    path += m_Name;
    return path;
}

template class CDirectoryIteratorBase<char>;
template class CDirectoryIteratorBase<WCHAR>;
