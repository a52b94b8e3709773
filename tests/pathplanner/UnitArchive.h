#pragma once
// A walking unit written into and read from a text archive, under "Unit",
// the way a walking object's savegame holds it.

#include "engine/base/InOut.h"
#include "pathplanner/PathplannerUnit.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

inline std::string SaveUnit(CPathplannerUnit& unit)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Unit");
        EXPECT_TRUE(unit.Serialize(archive));
        archive.EndElement("Unit");
    }
    return file.Text();
}

inline bool LoadUnit(const std::string& text, CPathplannerUnit& unit)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("Unit"))
        return false;
    const bool ok = unit.Serialize(archive);
    archive.EndElement("Unit");
    return ok;
}
