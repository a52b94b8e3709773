/*
 * Keeps a sorted set of configuration names, without duplicates, that Read fills from a file and
 * Record fills at run time. WriteBack stores the set in the file Read was last given, then stops
 * recording. StartRecording empties the set, so it has to come before Read if the file's names are
 * to be kept.
 */
#include "al/ALPreloadConfigRecorder.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <vector>

namespace
{

constexpr uint32 kWriteFlags = 0x4002;
constexpr const char* kElement = "preloadconfigs";

} // namespace

void CALPreloadConfigRecorder::StartRecording()
{
    m_Recording = true;
    m_Names.clear();
}

bool CALPreloadConfigRecorder::Read(const char* file, uint32 flags)
{
    if (!file || !*file)
        return false;
    // Remembered before the open, so WriteBack targets this file even when reading it fails.
    m_LastFile = file;
    m_LastFlags = flags;
    CEngineFile stream;
    if (!stream.OpenA(file, flags))
        return false;
    CInOut ar;
    if (!ar.Open(&stream, true, true, true))
        return false;
    std::vector<CZQString> names;
    if (!ar.SerializeMemberList(kElement, names, CInOut::OPTIONAL))
        return false;
    for (const CZQString& name : names)
        if (!name.IsEmpty())
            m_Names.insert(name.GetString());
    return true;
}

bool CALPreloadConfigRecorder::Write(const char* file, const std::set<std::string>& names)
{
    if (!file || !*file)
        return false;
    CEngineFile stream;
    if (!stream.OpenA(file, kWriteFlags))
        return false;
    {
        // The inner scope destroys the archive before stream.Close runs, so it does not outlive
        // the open stream.
        CInOut ar;
        if (!ar.Open(&stream, false, true, false))
            return false;
        std::vector<CZQString> list;
        for (const std::string& name : names)
            list.emplace_back(name.c_str());
        ar.SerializeMemberList(kElement, list);
    }
    return stream.Close();
}

bool CALPreloadConfigRecorder::WriteBack()
{
    const bool written = Write(m_LastFile.c_str(), m_Names);
    m_Recording = false;
    m_Names.clear();
    return written;
}

void CALPreloadConfigRecorder::Record(const CZQString& configuration)
{
    if (m_Recording && !configuration.IsEmpty())
        m_Names.insert(configuration.GetString());
}
