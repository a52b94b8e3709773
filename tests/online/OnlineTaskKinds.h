#pragma once
// The wrapper's task kinds other than connect, each with how a test queues
// it and its first event type.

#include "online/OnlineServiceWrapper.h"

struct SOnlineKindCase {
    const char* m_Name;
    void (*m_Queue)(COnlineServiceWrapper&);
    int32 m_Base;
};

inline const SOnlineKindCase kOnlineKinds[] = {
    {"log-in", [](COnlineServiceWrapper& w) { w.QueueLogin(CZQStringW(u"acc"), CZQStringW(u"pw")); }, 4},
    {"log-out", [](COnlineServiceWrapper& w) { w.QueueLogout(); }, 8},
    {"upload", [](COnlineServiceWrapper& w) { w.QueueUpload(CZQStringW(u"a.sav"), {1}, {}); }, 12},
    {"download", [](COnlineServiceWrapper& w) { w.QueueDownload(CZQStringW(u"*.profile")); }, 16},
    {"removal", [](COnlineServiceWrapper& w) { w.QueueRemoval(CZQStringW(u"1.profile")); }, 20},
    {"replacement", [](COnlineServiceWrapper& w) { w.QueueReplacement(CZQStringW(u"1.profile"), {1}); }, 28},
    {"duplicates", [](COnlineServiceWrapper& w) { w.QueueRemoveDuplicates(CZQStringW(u"1.profile")); }, 32},
};
