#pragma once
// Saving an event manager into an archive and reading it back, for the
// event manager's tests (the game engine's savegame entry comes later).

#include "../engine/base/InOutTestStream.h"

#include "Game/EventManager.h"
#include "engine/base/InOut.h"

#include <gtest/gtest.h>

#include <string>

// The manager's members inside a "save" element.
inline std::string WriteManager(CEventManager& events, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("save");
        EXPECT_TRUE(events.Serialize(archive));
        archive.EndElement("save");
    }
    return file.Text();
}

inline bool ReadManager(CEventManager& events, const std::string& bytes, bool binary)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("save"))
        return false;
    const bool result = events.Serialize(archive);
    archive.EndElement("save");
    return result;
}
