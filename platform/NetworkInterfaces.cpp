/*
 * Lists the network interfaces, from the system or from a replacement set for tests. The system
 * reports one entry per address, so an interface can turn up several times; entries are merged by
 * name into one item that gathers its IPv4 addresses and hardware address. The output list is
 * emptied before either source runs, and the system source relies on that because it only appends.
 */
#include "platform/NetworkInterfaces.h"

#include <atomic>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace Platform {

namespace {

std::atomic<NetworkInterfaceSource> g_Source{nullptr};

SNetworkInterface& Find(std::vector<SNetworkInterface>& list, const char* name)
{
    for (SNetworkInterface& entry : list)
        if (std::strncmp(entry.m_Name, name, sizeof(entry.m_Name) - 1) == 0)
            return entry;
    // The new entry's name is all zeros, so copying at most 63 characters leaves a terminating
    // NUL. The returned reference is valid only until the list grows again.
    list.emplace_back();
    std::strncpy(list.back().m_Name, name, sizeof(list.back().m_Name) - 1);
    return list.back();
}

bool SystemInterfaces(std::vector<SNetworkInterface>& out)
{
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return false;
    for (ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name || !entry->ifa_addr)
            continue;
        SNetworkInterface& item = Find(out, entry->ifa_name);
        item.m_Loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        if (entry->ifa_addr->sa_family == AF_INET) {
            sockaddr_in address;
            std::memcpy(&address, entry->ifa_addr, sizeof address);
            item.m_Addresses.push_back(address.sin_addr.s_addr);
        } else if (entry->ifa_addr->sa_family == AF_PACKET) {
            sockaddr_ll link;
            std::memcpy(&link, entry->ifa_addr, sizeof link);
            // A shorter hardware address leaves the field as it was, zeros for a new entry; a
            // longer one is cut to its first six bytes.
            if (link.sll_halen >= 6)
                std::memcpy(item.m_Hardware, link.sll_addr, 6);
        }
    }
    freeifaddrs(first);
    return true;
}

} // namespace

bool GetNetworkInterfaces(std::vector<SNetworkInterface>& out)
{
    out.clear();
    const NetworkInterfaceSource source = g_Source.load();
    return source ? source(out) : SystemInterfaces(out);
}

void SetNetworkInterfaceSource(NetworkInterfaceSource source)
{
    g_Source.store(source);
}

} // namespace Platform
