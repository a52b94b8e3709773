#pragma once
// The interface through which the text engine hands the tags it does not
// know ("[PLAYERNAME]", "[GUIDNAME 123]" ...) to the game, which expands them:
// a registry of tag names and numbers and the slots the game fills.

#include "platform/PlatformTypes.h"

#include <list>
#include <map>
#include <string>
#include <utility>

class CTextProcessor;

class CTextEngineInterface
{
public:
    CTextEngineInterface() = default;
    virtual ~CTextEngineInterface();
    CTextEngineInterface(const CTextEngineInterface&) = delete;
    CTextEngineInterface& operator=(const CTextEngineInterface&) = delete;

    // Deletes the owned point lists and empties the three maps.
    virtual void Reset();
    // The processor's current token is the tag; false when nothing was expanded.
    virtual bool ExpandTag(CTextProcessor& /*processor*/) { return false; }
    virtual void RegisterTags() {}
    virtual void Notify(int32 /*value*/) {}
    virtual void Notify() {}

    void RegisterTag(const std::string& name, int32 number) { m_Tags[name] = number; }
    void SetValue(const std::string& name, const std::string& text) { m_Values[name] = text; }
    void AddPoint(const std::string& name, int32 x, int32 y);
    // The tag's number, -1 for none; the text keeps the arguments after the name.
    int32 ParseTagName(std::string& text) const;

    // Tags left unexpanded for now (the game state could not be read on this
    // thread), counted per thread: the GUI core lays such a text out again.
    static void MarkDeferred() { ++s_DeferredCount; }
    static uint32 GetDeferredCount() { return s_DeferredCount; }

    const std::map<std::string, int32>& GetTags() const { return m_Tags; }
    const std::map<std::string, std::string>& GetValues() const { return m_Values; }
    const std::map<std::string, std::list<std::pair<int32, int32>>*>& GetPoints() const { return m_Points; }

private:
    void ResetBase();

    std::map<std::string, int32> m_Tags;
    std::map<std::string, std::string> m_Values;
    std::map<std::string, std::list<std::pair<int32, int32>>*> m_Points;
    static inline thread_local uint32 s_DeferredCount = 0;
};
