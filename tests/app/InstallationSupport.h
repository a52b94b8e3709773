#pragma once
// The installation as shipped, written at test time into the game folder copy.

#include "engine/files/ResourceArchive.h"
#include "platform/WideString.h"

#include <filesystem>
#include <string>

namespace QuorTest
{

// The archives the program's start mounts, packed by the archive writer in
// the game folder copy, each with one member of its own: with every one
// mounted the data counts as unmodified, as in a shipped installation.
inline bool WriteExpectedArchives()
{
    std::error_code error;
    std::filesystem::create_directories("maindata", error);
    for (const char* name : {"data0", "data1", "data2", "data3", "data4", "data5", "eng0", "patch0", "patch1", "patch2"}) {
        CResourceArchiveWriter writer;
        const std::string body = std::string("archive ") + name;
        const std::u16string member = u"data/archives/" + Platform::Utf8ToUtf16(name) + u".txt";
        if (!writer.AddMember(member, reinterpret_cast<const BYTE*>(body.data()), static_cast<uint32>(body.size()), 0,
                              false) ||
            !writer.Save(std::string("maindata/") + name + ".zqa", false))
            return false;
    }
    return true;
}

} // namespace QuorTest
