#pragma once
// Reads a small XML text through a reading archive, as the settings files are read.

#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>

template <class TRead>
void ReadText(const std::string& text, TRead&& read)
{
    CTestMemoryFile file(text);
    CInOut ar;
    ASSERT_TRUE(ar.Open(&file, true, false, false));
    read(ar);
}
