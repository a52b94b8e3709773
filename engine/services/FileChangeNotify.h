#pragma once
// Base of every object that reloads a file when it changes on disk. The
// object joins the file-change manager for its lifetime and registers its
// files by normalised name (lower case, "/" separators, no leading "./"), so
// one file spelled two ways is one watch. The change arrives as
// OnFileChanged on the thread that runs the delivery for the watch's user
// value (see FileChangeManager.h).

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CFileChangeNotify {
public:
    // Joins the manager, making it on first use.
    CFileChangeNotify();
    // Drops every watch of this object and leaves the manager, which goes
    // away with its last owner.
    virtual ~CFileChangeNotify();
    CFileChangeNotify(const CFileChangeNotify&) = delete;
    CFileChangeNotify& operator=(const CFileChangeNotify&) = delete;

    // A watched file changed: the name as it was registered and the user value.
    virtual void OnFileChanged(const CZQString& fileName, int32 userValue) = 0;

    // Watches a file under its normalised name. With keepOthers false every
    // other watch of this object is dropped first. False when this object
    // watches the name already or the manager refuses it (missing file,
    // watching switched off).
    bool AddFile(const char* name, bool keepOthers, int32 userValue);
    // The same for a wide name (taken as UTF-16, handed on as UTF-8).
    bool AddFileW(const WCHAR* name, bool keepOthers, int32 userValue);
    // Stops watching one file; names this object does not watch are ignored.
    void RemoveFile(const char* name);
    // Stops watching every file of this object.
    void RemoveAll();

    // Whether this object watches the name (normalised first).
    bool IsWatching(const char* name) const;

    // Lower case (ASCII letters), "\" to "/", a leading "./" dropped.
    static CZQString NormalizeName(const char* name);
};
