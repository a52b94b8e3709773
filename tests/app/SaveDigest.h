#pragma once
// The digest of a running game's state: its savegame "save" section written
// as uncompressed text, so that every saved member counts. Shared by the
// level-start tests, the network peer and the scenario driver.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "platform/WideString.h"

#include <fstream>
#include <string>
#include <vector>

namespace QuorTest
{

// Writes the world's "save" section into scratchFile and reads it back into
// text; false when it could not be written or read. The level text of the
// game-create parameters names how the game was started (a level or a
// savegame), not its state: it is left out.
inline bool ReadSaveSection(CWorldManager& world, const std::string& scratchFile, std::string& text)
{
    const CGameCreateParameters kept = g_GameCreateParameters;
    g_GameCreateParameters.m_RandomMap = false;
    g_GameCreateParameters.ParseRandomMapString(CZQStringW());
    const std::u16string name = Platform::Utf8ToUtf16(scratchFile.c_str());
    const bool written = world.SaveWorldFile(name.c_str(), true, false, false, 0, false);
    g_GameCreateParameters = kept;
    if (!written)
        return false;
    // One read of the whole file: a character-wise copy of the 2 MB text
    // every tick made the per-tick digests of long runs slow.
    std::ifstream in(scratchFile, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return false;
    text.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), size));
}

// The text without the elements of those names. Each name's next opening
// tag is kept until the cut passes it: searching every name again from each
// cut made the network peer's digests of a whole savegame quadratic.
inline std::string WithoutElements(const std::string& text, const std::vector<const char*>& names)
{
    std::vector<std::string> openings;
    std::vector<size_t> next;
    for (const char* candidate : names) {
        openings.push_back(std::string("<") + candidate + ">");
        next.push_back(text.find(openings.back()));
    }
    std::string kept;
    size_t from = 0;
    for (;;) {
        size_t open = std::string::npos;
        size_t chosen = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (next[i] != std::string::npos && next[i] < from)
                next[i] = text.find(openings[i], from);
            if (next[i] < open) {
                open = next[i];
                chosen = i;
            }
        }
        if (open == std::string::npos)
            break;
        const std::string closing = std::string("</") + names[chosen] + ">";
        const size_t close = text.find(closing, open);
        if (close == std::string::npos)
            break;
        kept.append(text, from, open - from);
        from = close + closing.size();
    }
    kept.append(text, from, std::string::npos);
    return kept;
}

// The text without what is not the world's state but the machine's: each
// script module's file time (the time its file got on this machine, which
// only the check for edited scripts reads) and the id of the machine's own
// player profile that started the game. Two fresh copies of the game
// folder under two homes give the same text.
inline std::string WorldState(const std::string& text)
{
    return WithoutElements(text, {"m_FileTime", "InitialProfileID"});
}

// The text without the elements that hold a participant's own view, which
// differ between the participants of one game: its network role, the
// local player's reached resident levels and highest city status ever of
// each island and the islands' ware tendencies with their threshold (which
// only the local player's goods move and only the warehouse display reads;
// no simulation rule reads any of these), the mission script's state,
// which the main thread steps at its own frames' sync points (one step per
// counted tick, but not between the ticks of a frame), the machine's own
// state of WorldState, the new-cargo and new-item marks, which the
// owner's menus clear when they show them on that machine alone, and the
// message queue, which holds the local player's own news (a twister in the
// local player's territory, say, is news on that player's machine only),
// and the third parties' messages, which speak to the local player alone
// (the beggars' offer to stay, say, goes to each player on his own machine;
// the answers reach every machine as commands).
inline std::string SharedState(const std::string& text)
{
    return WithoutElements(text, {"m_NetIsHost", "m_ResidentLevelReached", "m_HighestCityStatusEver", "m_Tendency",
                                  "m_TendencyTick", "m_TendencyBorder", "m_TriggerEngine", "m_FileTime",
                                  "InitialProfileID", "m_highlightSlotOnShow", "m_BlinkOnNextShow",
                                  "m_MessageQueue", "m_ThirdMessageList"});
}

// FNV-1a over the text: the same value in every process and build.
inline uint64_t TextDigest(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace QuorTest
