#pragma once
// The definitions are the process's. A test that loads the profiles or the
// features (its fixture or its body) unloads them when it ends: a later test
// of the same process that loads only the assets expects none, as it finds
// in a process of its own.

#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace QuorTest
{

// A load from a folder without definitions deletes them and reads nothing.
inline void UnloadProfilesAndFeatures()
{
    std::error_code ec;
    const std::filesystem::path back = std::filesystem::current_path(ec);
    std::string pattern = (std::filesystem::temp_directory_path() / "quor_nodefs_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    std::filesystem::current_path(pattern, ec);
    CProfileDefinitions::GetInstance()->Load();
    CFeatureDefinitions::GetInstance()->Load();
    std::filesystem::current_path(back, ec);
    std::filesystem::remove_all(pattern, ec);
}

} // namespace QuorTest
