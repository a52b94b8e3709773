/*
 * Decides which file an island name may open and finds that file on disk. Both public calls turn
 * backslashes into slashes and hand the world path and the name to SplitName, which yields a
 * container and a relative entry or refuses the name. The check call stops there. The resolving
 * call goes on to build a short list of candidate paths and takes the first that exists. Nothing
 * is kept between calls.
 */
#include "world/WorldFileNames.h"

#include "engine/files/FileQueries.h"

#include <string>
#include <vector>

namespace {

std::string Normalised(const char* text)
{
    // Null becomes an empty string: as a file name CleanRelative refuses it, as a world path it
    // has no container and no folder.
    std::string name(text ? text : "");
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A relative path of plain components: "." and empty ones are dropped; false
// for an absolute path, a drive letter or a step up.
bool CleanRelative(const std::string& path, std::string& out)
{
    if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos)
        return false;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // Only a whole component ".." is refused; a name such as "a..b" passes.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty())
        return false;
    // out is written only after every component has passed: "maps//./a" gives "maps/a", while
    // "maps/../a" leaves out untouched.
    out.clear();
    for (const std::string& part : parts) {
        if (!out.empty())
            out += '/';
        out += part;
    }
    return true;
}

// The container of a "container|entry" name, or empty.
std::string ContainerOf(const std::string& path)
{
    const size_t bar = path.find('|');
    return bar == std::string::npos ? std::string() : path.substr(0, bar);
}

// The folder part of a world path (inside its container for an entry), without the last "/".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t bar = path.find('|');
    // A slash before the bar belongs to the container's own path: "data/m|w" gives "data/m|",
    // while "data/m|sub/w" gives "data/m|sub".
    if (slash == std::string::npos || (bar != std::string::npos && slash < bar))
        return bar == std::string::npos ? std::string() : path.substr(0, bar + 1);
    return path.substr(0, slash);
}

// The checked entry (relative path) and the container the name names, if any.
bool SplitName(const std::string& world, const std::string& name, std::string& container, std::string& entry)
{
    const size_t bar = name.find('|');
    if (bar == std::string::npos) {
        container.clear();
        return CleanRelative(name, entry);
    }
    if (name.find('|', bar + 1) != std::string::npos)
        return false;
    container = name.substr(0, bar);
    // A world outside a container has an empty own name, so every name with a bar is refused for
    // it.
    const std::string own = ContainerOf(world);
    // Only members of the world's own container.
    if (own.empty() || Lower(container) != Lower(own))
        return false;
    return CleanRelative(name.substr(bar + 1), entry);
}

} // namespace

bool IsSafeIslandFileName(const char* worldPath, const char* fileName)
{
    std::string container;
    std::string entry;
    return SplitName(Normalised(worldPath), Normalised(fileName), container, entry);
}

bool ResolveIslandFileName(const char* worldPath, const char* fileName, CZQString& resolved)
{
    const std::string world = Normalised(worldPath);
    std::string container;
    std::string entry;
    if (!SplitName(world, Normalised(fileName), container, entry))
        return false;
    std::vector<std::string> candidates;
    if (!container.empty()) {
        candidates.push_back(container + "|" + entry);
    } else {
        // World "data/m|sub/w" and name "a" give "data/m|a", "data/m|sub/a" and "a", tried in that
        // order.
        const std::string own = ContainerOf(world);
        if (!own.empty())
            candidates.push_back(own + "|" + entry);
        const std::string folder = FolderOf(world);
        // A folder that ends in the bar is the container's root, which the candidate above already
        // covers.
        if (!folder.empty() && folder.back() != '|')
            candidates.push_back(folder + "/" + entry);
        candidates.push_back(entry);
    }
    for (const std::string& candidate : candidates) {
        if (FileExistsA(candidate.c_str(), 0)) {
            resolved = candidate.c_str();
            return true;
        }
    }
    return false;
}
