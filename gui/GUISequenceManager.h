#pragma once
// The animation sequences of the user interface: a sequence file played on
// one element, with an event sent when it ends.

#include "platform/PlatformTypes.h"

// TODO: least form for the players' honour icons: the sequences, their files
// and end events come with the GUI widgets; nothing is played yet.
class CGUISequenceManager
{
public:
    static void StartSequence(const char* /*file*/, const char* /*element*/, const char* /*endEvent*/) {}
    // Plays the named sequence of a sequence file on an element.
    static void PlaySequence(const char* /*file*/, const char* /*element*/, const char* /*sequence*/) {}
};
