/*
 * Serializes a farm builder to text and reads it back, both times inside a "Computer" element, so
 * the text from the first helper can be handed straight to the second.
 */
#pragma once
// The farm builder written into a savegame element and read back.

#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilder.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

inline std::string SaveFarmBuilder(CAIFarmBuilder& builder)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("Computer");
    EXPECT_TRUE(builder.Serialize(out));
    out.EndElement("Computer");
    return file.Text();
}

inline void LoadFarmBuilder(CAIFarmBuilder& builder, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    // The ASSERT_ macros return on failure, which only a void function allows.
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Computer"));
    EXPECT_TRUE(builder.Serialize(in));
    in.EndElement("Computer");
}
