// zqapack: builds, lists, extracts from and verifies resource archives.
//
//   zqapack create [-c] [-s] [-l level] <archive> <folder>
//       every file below folder becomes a member named by its path relative
//       to folder; -c stores members compressed, -s signs the archive
//   zqapack list <archive>
//   zqapack extract <archive> <member> <output file>
//   zqapack verify <archive>
// Exit code 0 on success, 1 on failure, 2 on a usage error.

#include "engine/files/CryptUtils.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/File.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Gives back the usage exit code, so callers can return its result directly. The text goes to
// stderr and does not mix with a listing on stdout.
int Usage()
{
    std::fprintf(stderr,
                 "usage: zqapack create [-c] [-s] [-l level] <archive> <folder>\n"
                 "       zqapack list <archive>\n"
                 "       zqapack extract <archive> <member> <output>\n"
                 "       zqapack verify <archive>\n");
    return 2;
}

// Works in stages: parse the options, collect the files, sort them, add each to the writer, save.
// The archive path is not used before Save, so a file that cannot be read or added stops the run
// with no archive written.
int Create(int argc, char** argv)
{
    bool compress = false;
    bool sign = false;
    int32 level = 6;
    // Entries 0 and 1 are the program and the command, so options start at 2.
    int i = 2;
    // Stops at the first argument without a leading '-', so options must come before the archive
    // name. "-l" also consumes the argument after it; as the last argument it has no value and
    // falls through to the usage text.
    for (; i < argc && argv[i][0] == '-'; ++i)
    {
        if (std::strcmp(argv[i], "-c") == 0)
            compress = true;
        else if (std::strcmp(argv[i], "-s") == 0)
            sign = true;
        else if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc)
            level = std::atoi(argv[++i]);
        else
            return Usage();
    }
    // Exactly the archive and the folder must remain. For "zqapack create -c -l 9 a data" argc is
    // 7 and i ends at 5, which leaves 2.
    if (argc - i != 2)
        return Usage();
    std::string archive = argv[i];
    std::filesystem::path folder = argv[i + 1];
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        std::fprintf(stderr, "zqapack: '%s' is not a folder\n", folder.c_str());
        return 1;
    }
    std::vector<std::filesystem::path> files;
    // The error_code forms report a failed listing through ec instead of throwing. An error also
    // ends the loop, so ec is looked at again afterwards to tell it from a normal end.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        // Folders themselves are not collected, so an empty one leaves no trace in the archive.
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec)
    {
        std::fprintf(stderr, "zqapack: can not list '%s'\n", folder.c_str());
        return 1;
    }
    // A fixed member order makes the same folder give the same archive.
    std::sort(files.begin(), files.end());
    CResourceArchiveWriter writer;
    for (const std::filesystem::path& file : files)
    {
        std::vector<BYTE> data;
        if (!ReadWholeDiskFile(file.string(), data))
        {
            std::fprintf(stderr, "zqapack: can not read '%s'\n", file.c_str());
            return 1;
        }
        // With folder "data", the file "data/gfx/a.png" becomes "gfx/a.png", with forward slashes
        // on every platform, before NormalizeName sees it.
        std::string relative = std::filesystem::relative(file, folder, ec).generic_string();
        int64 time = Platform::GetFileModificationTime(file.string());
        // ec still holds the outcome of relative() and is tested first, so a failed path never
        // becomes a member name.
        if (ec || !writer.AddMember(CResFile::NormalizeName(relative.c_str()), data.data(),
                                    static_cast<uint32>(data.size()), time, compress, level))
        {
            std::fprintf(stderr, "zqapack: can not add '%s'\n", relative.c_str());
            return 1;
        }
    }
    if (!writer.Save(archive, sign))
    {
        std::fprintf(stderr, "zqapack: can not write '%s'\n", archive.c_str());
        return 1;
    }
    return 0;
}

int List(const char* path)
{
    CResourceArchive archive;
    std::string error;
    if (!archive.Open(path, &error))
    {
        std::fprintf(stderr, "zqapack: %s: %s\n", path, error.c_str());
        return 1;
    }
    // Columns are the original size, the stored size, 'z' for a compressed member or '-', the time
    // and the name.
    for (const SResArchiveEntry& e : archive.GetEntries())
        std::printf("%10u %10u %c %lld %s\n", e.m_OriginalSize, e.m_StoredSize,
                    (e.m_Flags & RESENTRY_COMPRESSED) ? 'z' : '-', static_cast<long long>(e.m_Time),
                    CResFile::NarrowName(e.m_Name).c_str());
    return 0;
}

int Extract(const char* path, const char* member, const char* output)
{
    CResourceArchive archive;
    std::string error;
    if (!archive.Open(path, &error))
    {
        std::fprintf(stderr, "zqapack: %s: %s\n", path, error.c_str());
        return 1;
    }
    // The name passes through the same NormalizeName as in Create, so it is looked up in the form
    // it was stored under.
    int32 index = archive.FindEntry(CResFile::NormalizeName(member));
    std::vector<BYTE> data;
    // A negative index means no such member and must be caught before the cast to unsigned.
    if (index < 0 || !archive.ReadEntryData(static_cast<uint32>(index), data))
    {
        std::fprintf(stderr, "zqapack: no readable member '%s'\n", member);
        return 1;
    }
    // The output is touched only once the whole member is in memory, so an unreadable member does
    // not replace an existing file.
    return WriteFileReplacing(output, data.data(), data.size()) ? 0 : 1;
}

// Checks the signature on the raw file, without opening it as a CResourceArchive.
int Verify(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "zqapack: can not open '%s'\n", path);
        return 1;
    }
    CStdFileSource source(file);
    bool ok = CCryptUtils::VerifyResourceFile(source);
    // The source reads through this handle, so it is closed only after the check.
    std::fclose(file);
    std::printf("%s: %s\n", path, ok ? "signature ok" : "signature missing or wrong");
    return ok ? 0 : 1;
}

} // namespace

// Create takes the whole argument list because its options vary in number. The other commands need
// exact counts, which include program and command: "list" with one archive is 3. A wrong count
// ends at the usage text.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "create")
        return Create(argc, argv);
    if (command == "list" && argc == 3)
        return List(argv[2]);
    if (command == "extract" && argc == 5)
        return Extract(argv[2], argv[3], argv[4]);
    if (command == "verify" && argc == 3)
        return Verify(argv[2]);
    return Usage();
}
