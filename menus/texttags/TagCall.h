#pragma once
// One game tag being expanded: its id and arguments, the copied text format
// with the context fields the tags read, the game objects of the moment and
// the insertion into the text being parsed.

#include "engine/base/ZQString.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"

#include <string>

class CGameEngine;
class CHandle;
class CPlayer;
class CTextProcessor;
class CTextTagProcessor;
class CWorldManager;

// The context fields of a text format under the names the tags use. The
// record keeps them in anonymous slots: these are the slots' meanings.
namespace TagContext
{
inline int32 Integer(const CTextFormat& f) { return f.m_Value1; }
inline const CZQStringW& String(const CTextFormat& f) { return f.m_Text; }
inline int32 GUID(const CTextFormat& f) { return f.m_Unset1[0]; }
inline int32 SecondGUID(const CTextFormat& f) { return f.m_Unset1[1]; }
inline int32 Player(const CTextFormat& f) { return f.m_Unset1[2]; }
inline int32 SecondPlayer(const CTextFormat& f) { return f.m_Unset1[3]; }
inline int32 Island(const CTextFormat& f) { return f.m_Unset1[4]; }
inline int32 Value(const CTextFormat& f) { return f.m_Value2; }
inline int32 HIDOrQuest(const CTextFormat& f) { return f.m_QuestID; }
inline int32 WaresAmount(const CTextFormat& f) { return f.m_Values3[0]; }
inline int32 MoneyAmount(const CTextFormat& f) { return f.m_Values3[1]; }
inline int32 RouteId(const CTextFormat& f) { return f.m_Unset2[0]; }
inline int32 WaypointIndex(const CTextFormat& f) { return f.m_Unset2[1]; }
inline int32 WaypointSlot(const CTextFormat& f) { return f.m_Unset2[2]; }
inline int32 TreatyPartner(const CTextFormat& f) { return f.m_Unset2[3]; }

inline void SetInteger(CTextFormat& f, int32 v) { f.m_Value1 = v; }
inline void SetGUID(CTextFormat& f, int32 v) { f.m_Unset1[0] = v; }
inline void SetSecondGUID(CTextFormat& f, int32 v) { f.m_Unset1[1] = v; }
inline void SetPlayer(CTextFormat& f, int32 v) { f.m_Unset1[2] = v; }
inline void SetSecondPlayer(CTextFormat& f, int32 v) { f.m_Unset1[3] = v; }
inline void SetIsland(CTextFormat& f, int32 v) { f.m_Unset1[4] = v; }
inline void SetValue(CTextFormat& f, int32 v) { f.m_Value2 = v; }
inline void SetHIDOrQuest(CTextFormat& f, int32 v) { f.m_QuestID = v; }
inline void SetRouteId(CTextFormat& f, int32 v) { f.m_Unset2[0] = v; }
inline void SetWaypointIndex(CTextFormat& f, int32 v) { f.m_Unset2[1] = v; }
inline void SetWaypointSlot(CTextFormat& f, int32 v) { f.m_Unset2[2] = v; }
inline void SetTreatyPartner(CTextFormat& f, int32 v) { f.m_Unset2[3] = v; }
} // namespace TagContext

struct STagCall
{
    STagCall(int32 id, std::string args, const CTextFormat& format, CTextProcessor* processor)
        : m_Id(id), m_Args(std::move(args)), m_Format(format), m_Processor(processor)
    {
    }

    // Puts the text at the parse position: it is parsed next, so the tags it
    // holds expand in turn. A later part stands before an earlier one.
    void Insert(const CZQStringW& text);
    void Insert(const char* text);
    // The local player when the game engine exists; null otherwise.
    CPlayer* LocalPlayer() const;
    // The player 0..29 of the running game; null outside or without a game.
    CPlayer* Player(int32 id) const;
    // The argument without leading and trailing blanks.
    std::string TrimmedArgs() const;

    int32 m_Id;
    std::string m_Args;
    CTextFormat m_Format;
    CTextProcessor* m_Processor;
    // Both null unless the game engine and its world manager exist.
    CGameEngine* m_Engine = nullptr;
    CWorldManager* m_World = nullptr;
    // The first selected object, resolved to its group's representative.
    CHandle* m_Selected = nullptr;
    int32 m_LocalPlayerId = -1;
    // The expander the tag came through; null outside one.
    const CTextTagProcessor* m_Owner = nullptr;
    // One nesting level for the whole tag, taken at its first insert.
    bool m_Inserted = false;
    // Without a text being parsed the parts gather here, in the order the
    // parsed text would show them.
    CZQStringW m_Collected;
    // Everything inserted, in the order the parsed text shows it.
    CZQStringW m_InsertedText;
};
