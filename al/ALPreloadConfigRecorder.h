#pragma once
// The preload-config recorder: the set of render-object configuration names
// that a scene needs, read from and written back to preload cache files
// (an element "preloadconfigs" with one "i" text per name, sorted by name).
//
// TODO: least form (abstraction layer): the set, its files and the names of
// the pool's creations are kept; the render engine's own use of the set
// (loading models and textures up front) comes with the abstraction layer.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <string>

class CALPreloadConfigRecorder
{
public:
    // Recording on, with an empty set.
    void StartRecording();
    bool IsRecording() const { return m_Recording; }
    // Adds the file's names to the set and remembers the file; a file that
    // does not open changes nothing and answers false.
    bool Read(const char* file, uint32 flags);
    // Writes the set into the file read last (flags 0x4002), stops the
    // recording and empties the set; false when nothing could be written.
    bool WriteBack();
    // The file's names in their stored form: false when it can not be written.
    static bool Write(const char* file, const std::set<std::string>& names);
    // While recording, a created object's configuration joins the set.
    void Record(const CZQString& configuration);
    const std::set<std::string>& GetNames() const { return m_Names; }
    const std::string& GetLastFile() const { return m_LastFile; }
    uint32 GetLastFlags() const { return m_LastFlags; }

private:
    std::set<std::string> m_Names;
    std::string m_LastFile;
    uint32 m_LastFlags = 0;
    bool m_Recording = false;
};
