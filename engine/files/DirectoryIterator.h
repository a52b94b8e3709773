#pragma once
// Walks the entries of one folder that match a Windows pattern, the way the
// engine always listed folders: start with a folder and a pattern, then call
// Next until it answers false. "." and ".." are listed like any folder; the
// caller decides what to skip. The wide form serves the folder listing, the
// narrow form the file queries.

#include <string>

#include "platform/FileSystem.h"
#include "platform/PlatformTypes.h"

template <class TChar>
class CDirectoryIteratorBase
{
public:
    using String = std::basic_string<TChar>;

    CDirectoryIteratorBase() = default;
    ~CDirectoryIteratorBase() { Close(); }
    CDirectoryIteratorBase(const CDirectoryIteratorBase&) = delete;
    CDirectoryIteratorBase& operator=(const CDirectoryIteratorBase&) = delete;

    // Closes a running search and stores the folder and the pattern.
    void Begin(const TChar* folder, const TChar* pattern);
    // The first call searches folder + "/" + pattern, later ones continue;
    // true while an entry was found.
    bool Next();
    void Close();

    DWORD GetAttributes() const { return m_Attributes; }
    bool IsDirectory() const { return (m_Attributes & Platform::kFileAttributeDirectory) != 0; }
    // The entry is "." or "..".
    bool IsDots() const;
    const String& GetName() const { return m_Name; }
    // folder + "/" + name.
    String GetFullPath() const;
    const String& GetFolder() const { return m_Folder; }
    const String& GetPattern() const { return m_Pattern; }

private:
    String m_Folder;
    String m_Pattern;
    String m_Name;
    DWORD m_Attributes = 0;
    Platform::FindHandle m_Handle = Platform::kInvalidFindHandle;
    bool m_Started = false;
    bool m_Finished = false;
};

extern template class CDirectoryIteratorBase<char>;
extern template class CDirectoryIteratorBase<WCHAR>;

// Wide names.
class CDirectoryIterator : public CDirectoryIteratorBase<WCHAR>
{
};

// Narrow (UTF-8) names.
class CDirectoryIteratorA : public CDirectoryIteratorBase<char>
{
};
