#pragma once
// The parameters of the game to start: what the command line, the menus and
// savegames set before a game begins. One global instance holds the running
// program's parameters.
//
// TODO: least form for the command line's "/level" switch; the players, game
// type, difficulty, savegame reading and the rest of the class come with the
// game set-up subsystem.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

// One player of the game to start.
// TODO: least form with the fields the network form carries; the player
// types, options and savegame members come with the game set-up subsystem.
class CPlayerInfo
{
public:
    // The entry in the network form: M, then the fields (the name as its
    // length and UTF-16 code units).
    void ToIntVector(std::vector<int32>& out) const;
    // Reads one entry at pos; false (pos unchanged) when it is cut or its M
    // does not match its fields.
    bool FromIntVector(const std::vector<int32>& in, size_t& pos);
    // The entry's dump lines, each ended by a line break.
    void WriteText(CZQStringW& out) const;

    int32 m_PlayerId = -1;
    int32 m_Type = 0;
    int32 m_Profile = 0;
    CZQStringW m_Name;
    int32 m_Team = 0;
    uint32 m_Color = 0;
    int32 m_NetComID = 0;
    int32 m_IsReady = 0;
    int32 m_SymbolGUID = 0;
    int32 m_StartOption = 0;
};

class CGameCreateParameters
{
public:
    // The number of integers in a "RandomMap(...)" description.
    static constexpr int32 kRandomMapValueCount = 9;

    // A text beginning with "RandomMap(" (any case) is read as
    // "RandomMap(%d,%d,%d,%d,%d,%d,%d,%d,%d)" into the random-map values and
    // selects a random map; any other text becomes the level file to start.
    void ParseRandomMapString(const CZQString& text);
    // The text that names the map: the random-map description when a random
    // map is set, else the level file name.
    // TODO: the description is built from the stored values until the map
    // settings of the full class exist.
    CZQString GetRandomMapString() const;

    // Replaces the entry with the same player id, or appends it.
    void SetPlayerInfo(const CPlayerInfo& info);
    // Null when no entry has the id.
    const CPlayerInfo* GetPlayerInfo(int32 playerId) const;

    // Repairs colour clashes before a network start: human entries, then
    // computer entries, keep the first use of a colour; each later one gets
    // the next palette colour nobody uses (0xff0000ff past the palette's end).
    void FixPlayerColors(const std::vector<uint32>& palette);
    // TODO: the player-colour table comes with the player profiles; until
    // then clashes get the colour past the table's end.
    void FixPlayerColors();

    // The network form: the vector the host sends with the game start.
    // TODO: items 5 to 18 of the full form wait for their members; the
    // random-map values stand in for the map settings until then.
    void ToIntVector(std::vector<int32>& out) const;
    // Reads the network form into this instance; false (instance unchanged)
    // when the vector is shorter than its counts promise.
    bool FromIntVector(const std::vector<int32>& in);

    // The text dump, one line per item. TODO: the lines of the members still
    // missing.
    CZQStringW ToText() const;
    // The dump and a line break, appended to out.
    void WriteText(CZQStringW& out) const;

    bool m_RandomMap = false;
    int32 m_RandomMapValues[kRandomMapValueCount] = {};
    CZQString m_LevelFilename;
    CZQStringW m_LevelName;
    std::vector<CPlayerInfo> m_PlayerInfos;
    bool m_playerColorsFixed = false;

    // Network mode: 0 one machine, 1 join a host, 2 host.
    int32 m_NetIsHost = 0;
    // The host's IPv4 address in dotted decimal, used when joining.
    CZQString m_NetHostAdr;
    int32 m_NetPlayers = 0;
};

extern CGameCreateParameters g_GameCreateParameters;

// The process-wide start switch that makes all players known to each other
// (the players' first contacts read it).
// TODO: the command-line parser and the game settings of the application
// shell set it; until then it stays off.
inline bool s_AllPlayersKnown = false;
