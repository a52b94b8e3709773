#pragma once
// The user-map check list: the user-made map files (".zqu") a game needs,
// each with its stored archive signature and its size, so that a savegame
// of such a game can be checked against the files on another machine. The
// list lives beside the game create parameters, which hold it and store it
// in every savegame; the main control that fills it sits above the game
// library and cannot be included here.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CZQUFileEntry
{
public:
    // At most this many signature bytes are kept.
    static constexpr size_t kMaxSignature = 255;

    // Appends the entry's byte form: the signature length and bytes, the
    // size in 4 bytes (low first), the name as UTF-16 (low byte first) and
    // two zero bytes.
    static void WriteBytes(std::vector<BYTE>& out, const CZQUFileEntry& entry);
    // Reads one entry at pos; false (entry and pos unchanged) when it runs
    // past the end of the data.
    static bool ReadBytes(const std::vector<BYTE>& data, size_t& pos, CZQUFileEntry& entry);
    // Fills the size and signature from the map file of the entry's name in
    // the map folder. False (entry unchanged) when the name is no plain file
    // name or the file does not open.
    static bool ReadFromFile(CZQUFileEntry& entry);
    // Not empty; no "/", "\", ":", ".." or control characters: a name that
    // cannot leave the folder it is looked up in.
    static bool IsPlainFileName(const CZQStringW& name);

    CZQStringW m_FileName;
    uint32 m_FileSize = 0;
    std::vector<BYTE> m_Signature;
};

class CZQUFileList
{
public:
    void Clear();
    // Appends a name whose size and signature are read at the next refresh.
    void AddFile(const CZQStringW& fileName);
    // Reads every entry from its file when the list needs it; false at the
    // first file that fails, with the flag left set.
    bool Refresh();
    // Refreshes (its result does not stop the writing), then appends every
    // entry's byte form. Always true.
    bool WriteBytes(std::vector<BYTE>& out);
    // Rebuilds the list from the byte form; false when an entry runs past
    // the end (the entries before it stay).
    bool ReadBytes(const std::vector<BYTE>& data);

    // Whether every entry matches the local map file of its name; on false
    // the out entry names the first entry that does not.
    bool VerifyLocalFiles(CZQUFileEntry& failed) const;

    // The folder the map files lie in (the per-user savegame folder); the
    // main control sets it at start, since this library cannot reach it.
    static void SetMapFolder(const CZQStringW& folder);
    static CZQStringW GetMapFolder();

    bool NeedsRefresh() const { return m_NeedsRefresh; }
    const std::vector<CZQUFileEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<CZQUFileEntry> m_Entries;
    bool m_NeedsRefresh = false;
};
