#pragma once
// The logger's sink interface. The developer console derives from it; the
// logger calls Output for every message while at least one sink is added.

class CConsoleTemplate {
public:
    virtual ~CConsoleTemplate() = default;

    // One logger message: tag1 and tag2 are the logger's first two context
    // texts, the fourth argument (its third context) is passed for sinks that
    // want it and ignored by the console. The base output prints nothing.
    virtual void Output(const char* text, const char* tag1, const char* tag2, const char* ignored)
    {
        (void)text;
        (void)tag1;
        (void)tag2;
        (void)ignored;
    }
};
