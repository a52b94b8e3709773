#pragma once
// What the script fuzz targets and the seed writer share: the script folder
// of the bundled game (its grammar table and interface description), an
// output that drops the compiler's messages, and the module's savegame form
// written to and read from memory.

#include "FuzzSupport.h"

#include "csl/CSLDir.h"
#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"
#include "engine/base/InOut.h"

#include "../engine/base/InOutTestStream.h"

#include <cctype>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace FuzzScript
{

class CQuietOutput : public CCSLOutput {
public:
    void Print(const char*, ...) override {}
    void Print(int32, const char*, ...) override {}
};

inline CQuietOutput& Quiet()
{
    static CQuietOutput s_Output;
    return s_Output;
}

// The bundled script folder, read once from the copy of the game folder.
inline CCSLDir& Dir()
{
    static CCSLDir* s_Dir = [] {
        FuzzSupport::EnterGameFolder();
        auto* dir = new CCSLDir("data/ai", "data/ai/cslapi.xml", true);
        dir->GetParser();
        // Known modules, so that module calls resolve.
        dir->LoadModules(false, nullptr);
        return dir;
    }();
    return *s_Dir;
}

// Compiles source in full as the script file of the module it declares
// (so the name check passes), in the process's own folder.
inline std::unique_ptr<CCSLModule> Compile(const std::string& source)
{
    // The header's name: the first "module" followed by a capitalised name.
    std::string name = "Fuzz";
    for (size_t at = source.find("module "); at != std::string::npos; at = source.find("module ", at + 1)) {
        size_t end = at + 7;
        if (end >= source.size() || !std::isupper(static_cast<unsigned char>(source[end])))
            continue;
        while (end < source.size() && end - at < 64 &&
               (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
            ++end;
        name = source.substr(at + 7, end - at - 7);
        break;
    }
    const std::string path = FuzzSupport::WriteInput((name + ".csl").c_str(),
                                                     reinterpret_cast<const uint8_t*>(source.data()), source.size());
    return std::make_unique<CCSLModule>(&Quiet(), CZQString(path.c_str()), &Dir(), 77, false);
}

inline std::vector<BYTE> Save(CCSLModule& module, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        if (!archive.Open(&file, false, true, binary))
            std::abort();
        archive.BeginElement("Module");
        module.Serialize(archive);
        archive.EndElement("Module");
    }
    return file.Bytes();
}

// A module read from its savegame form; false when the form was refused.
inline bool Load(const std::vector<BYTE>& bytes, bool binary, CCSLModule& module)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("Module"))
        return false;
    module.SetOutput(&Quiet());
    const bool ok = module.Serialize(archive);
    archive.EndElement("Module");
    return ok;
}

// Both savegame forms of each bundled script, the form's byte first (0 text, 1 binary).
inline void WriteSaveSeeds(const std::string& folder)
{
    Dir();
    for (const auto& entry : std::filesystem::directory_iterator("data/ai")) {
        if (entry.path().extension() != ".csl")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<CCSLModule> module = Compile(source);
        if (!module->IsCompiled())
            std::abort();
        for (const bool binary : {false, true}) {
            std::vector<BYTE> bytes = Save(*module, binary);
            bytes.insert(bytes.begin(), binary ? 1 : 0);
            std::ofstream out(folder + "/" + entry.path().stem().string() + (binary ? "_binary" : "_text"),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
}

} // namespace FuzzScript
