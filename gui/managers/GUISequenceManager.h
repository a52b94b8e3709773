#pragma once
// The animation sequences of the user interface: a sequence file played on
// one element, with an event sent when it ends. A member of the GUI core:
// other threads ask for sequences, the main thread's GUI step swaps the
// requests in, and the GUI job advances the running sequences.

#include "platform/PlatformTypes.h"

// TODO: least form (issue "GUI graphics, text layout and animation
// services"): the sequence files, the players and their end events come with
// that issue; nothing is requested, running or played yet.
class CGUISequenceManager
{
public:
    static void StartSequence(const char* /*file*/, const char* /*element*/, const char* /*endEvent*/) {}
    // Plays the named sequence of a sequence file on an element.
    static void PlaySequence(const char* /*file*/, const char* /*element*/, const char* /*sequence*/) {}

    // The main thread's GUI step: the requests of the other threads become current.
    void SwapRequestQueues() {}
    // The GUI job: the running sequences advance by the milliseconds.
    void Update(uint32 /*elapsed*/) {}
    // Stops and drops every running sequence (the GUI's reset).
    void StopAll() {}
};
