/*
 * Cuts path text into device, directory, name and extension, joins paths, and computes relative
 * and absolute ones. The parts are not stored: each getter searches m_Text again and returns a new
 * string. SetText and AppendText change that text and unbind the object, so a binding made for the
 * old text no longer counts until Bind supplies a new one. Either slash separates components, and
 * the first ':' ends the device part.
 */
#include "base/PathName.h"

#include "base/Device.h"
#include "base/DeviceManager.h"
#include "base/Containers.h"
#include "base/MemoryInterface.h"
#include "base/Text.h"

namespace Pivra {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

int32 FindFirst(const PivraString& text, char c)
{
    return text.Find(c);
}

int32 FindLastSeparator(const PivraString& text)
{
    int32 last = -1;
    for (uint32 i = 0; i < text.GetLength(); ++i)
        if (IsSeparator(text.Data()[i]))
            last = int32(i);
    return last;
}

// The name part: after the last separator, else after the first ':'; -1 when neither.
int32 NameStart(const PivraString& text)
{
    // A separator outranks the colon: "dev:dir/file" gives 8, "dev:file" gives 4, and a bare
    // "file" gives -1, for which callers choose their own fallback.
    const int32 separator = FindLastSeparator(text);
    if (separator >= 0)
        return separator + 1;
    const int32 colon = FindFirst(text, ':');
    return colon >= 0 ? colon + 1 : -1;
}

PivraString ExtensionOf(const PivraString& name)
{
    const int32 dot = name.FindLast('.');
    return dot >= 0 ? name.Substring(uint32(dot) + 1) : PivraString();
}

// The components of a path part, split at either separator.
Vector<PivraString> Components(const PivraString& path)
{
    Vector<PivraString> parts;
    PivraString current;
    // The index runs one past the end, where c is 0 and flushes the last component. Empty
    // components are dropped, so "/a//b/" gives "a" and "b".
    for (uint32 i = 0; i <= path.GetLength(); ++i) {
        const char c = i < path.GetLength() ? path.Data()[i] : 0;
        if (c == 0 || IsSeparator(c)) {
            if (!current.IsEmpty())
                parts.PushBack(current);
            current = PivraString();
            continue;
        }
        current.Append(&c, 1);
    }
    return parts;
}

PivraString Text(const PivraString& text)
{
    return text;
}

} // namespace

// The copy constructor carries the binding over too. The clone goes back through Release, which
// uses the same default allocator.
PathName* PathName::Clone() const
{
    return PivraNewWith<PathName>(GetDefaultAllocator(), *this);
}

// Valid just for objects from the default allocator, such as Clone, MakeRelative and MakeAbsolute
// return; a path on the stack must not be released.
void PathName::Release()
{
    PivraDeleteWith(this, GetDefaultAllocator());
}

uint32 PathName::GetText(char* buffer, uint32 size) const
{
    return CopyText(buffer, m_Text.Data() ? m_Text.Data() : "", size);
}

const char* PathName::GetNativeText()
{
    return m_Native.CStr();
}

void PathName::AppendText(const char* text)
{
    m_Text.Append(text);
    Unbind();
}

void PathName::SetNativeText(const char* text)
{
    m_Native = text;
    StripTrailingSeparator(m_Native);
}

void PathName::SetText(const char* text)
{
    m_Text = text ? text : "";
    const char* t = m_Text.CStr();
    // "a/b" and "./a" are relative; "dev:a", "/a" and an empty text are not. This is read before
    // stripping, since t points into m_Text.
    m_Relative = *t && (*t == '.' || (!FindChar(t, ':') && !IsSeparator(*t))) ? 1 : 0;
    StripTrailingSeparator(m_Text);
    Unbind();
}

// Takes off at most one separator, so "dir//" becomes "dir/". Without a device manager no root can
// be recognised.
void PathName::StripTrailingSeparator(PivraString& text)
{
    const uint32 length = text.GetLength();
    if (length == 0 || !IsSeparator(text.Data()[length - 1]))
        return;
    DeviceManager* manager = GetDeviceManager();
    if (manager) {
        char resolved[DeviceManager::kPathLimit + 1] = {};
        manager->ResolveMounts(text.CStr(), resolved, sizeof(resolved));
        Device* device = manager->FindDevice(resolved, nullptr, 0);
        // The prefix is compared with the text as given, not the resolved one. Its character at
        // length is read after the first length characters matched, so the index stays inside the
        // prefix.
        for (uint32 i = 0; device && i < device->GetPrefixCount(); ++i)
            if (ComparePath(device->GetPrefix(i), text.CStr(), length, true) == 0 &&
                device->GetPrefix(i)[length] == 0)
                return; // a device root keeps its separator
    }
    text.SetLength(length - 1);
}

void PathName::Append(const PathName& other)
{
    if (other.m_Text.IsEmpty())
        return;
    if (m_Text.IsEmpty()) {
        SetText(other.m_Text.Data());
        return;
    }
    // Joined in a copy, from which SetText replaces m_Text, strips the end, sets m_Relative and
    // unbinds. "dir" and "a" give "dir\a"; "dev:" and "a" give "dev:a".
    PivraString joined = m_Text;
    const char last = m_Text.Data()[m_Text.GetLength() - 1];
    if (!IsSeparator(other.m_Text.Data()[0]) && last != '/' && last != ':' && last != '\\')
        joined.Append("\\");
    joined.Append(other.m_Text);
    SetText(joined.CStr());
}

void PathName::Bind(Device* device, uint32 prefixLength, uint32 stamp, const char* native)
{
    m_Device = device;
    m_PrefixLength = prefixLength;
    SetNativeText(native);
    m_Stamp = stamp;
}

PivraString PathName::GetDevicePart() const
{
    const int32 colon = FindFirst(m_Text, ':');
    return colon >= 0 ? m_Text.Substring(0, uint32(colon)) : PivraString();
}

PivraString PathName::GetPathPart() const
{
    const int32 colon = FindFirst(m_Text, ':');
    return colon >= 0 ? m_Text.Substring(uint32(colon) + 1) : Text(m_Text);
}

// Empty for a bare "file"; GetNameOrText returns the whole text there. GetExtension and
// GetExtensionOfText differ in the same way.
PivraString PathName::GetName() const
{
    const int32 start = NameStart(m_Text);
    return start >= 0 ? m_Text.Substring(uint32(start)) : PivraString();
}

PivraString PathName::GetNameOrText() const
{
    const int32 start = NameStart(m_Text);
    return start >= 0 ? m_Text.Substring(uint32(start)) : Text(m_Text);
}

PivraString PathName::GetDirectory() const
{
    // "dev:dir/file" gives "dev:dir", "dev:file" gives "dev:" and "file" gives an empty string.
    // GetParent returns the whole text in the last two cases.
    const int32 separator = FindLastSeparator(m_Text);
    if (separator >= 0)
        return m_Text.Substring(0, uint32(separator));
    const int32 colon = FindFirst(m_Text, ':');
    return colon >= 0 ? m_Text.Substring(0, uint32(colon) + 1) : PivraString();
}

PivraString PathName::GetParent() const
{
    const int32 separator = FindLastSeparator(m_Text);
    return separator >= 0 ? m_Text.Substring(0, uint32(separator)) : Text(m_Text);
}

PivraString PathName::GetExtension() const
{
    return ExtensionOf(GetName());
}

PivraString PathName::GetExtensionOfText() const
{
    return ExtensionOf(GetNameOrText());
}

// The caller owns the result; null means the allocation failed. base may come back bound, because
// Resolve is called on it to learn whether its device is case-sensitive.
PathName* MakeRelative(PathName& base, PathName& target)
{
    PathName* result = PivraNewWith<PathName>(GetDefaultAllocator());
    if (!result)
        return nullptr;
    PivraString baseDevice = base.GetDevicePart();
    PivraString targetDevice = target.GetDevicePart();
    // The answer is relative even when it is empty (across devices).
    result->m_Relative = 1;
    if (CompareTextNoCase(baseDevice.CStr(), targetDevice.CStr()) != 0)
        return result;
    bool caseSensitive = false;
    DeviceManager* manager = GetDeviceManager();
    if (base.GetDevice())
        caseSensitive = base.GetDevice()->IsCaseSensitive();
    else if (manager && manager->Resolve(&base))
        caseSensitive = base.GetDevice()->IsCaseSensitive();
    Vector<PivraString> from = Components(base.GetPathPart());
    Vector<PivraString> to = Components(target.GetPathPart());
    uint32 i = 0;
    auto equal = [&](PivraString& a, PivraString& b) {
        return caseSensitive ? CompareText(a.CStr(), b.CStr()) == 0 : CompareTextNoCase(a.CStr(), b.CStr()) == 0;
    };
    while (i < from.GetSize() && i < to.GetSize() && equal(from[i], to[i]))
        ++i;
    PivraString text;
    if (i == from.GetSize() && i == to.GetSize()) {
        text = ".";
    } else {
        // base counts as a directory: each of its components past the common ones costs one "..".
        // From "dev:a/b/c" to "dev:a/d", i stops at 1 and the text becomes "../../d".
        for (uint32 j = i; j < from.GetSize(); ++j)
            text.Append(j == i ? ".." : "/..");
        for (uint32 j = i; j < to.GetSize(); ++j) {
            if (!text.IsEmpty())
                text.Append("/");
            text.Append(to[j]);
        }
    }
    result->SetText(text.CStr());
    // SetText computed the flag anew and would clear it for a component that holds a colon.
    result->m_Relative = 1;
    return result;
}

PathName* MakeAbsolute(PathName& relative, PathName& base)
{
    PathName* result = PivraNewWith<PathName>(GetDefaultAllocator());
    if (!result)
        return nullptr;
    Vector<PivraString> stack = Components(base.GetPathPart());
    Vector<PivraString> steps = Components(relative.GetPathPart());
    for (uint32 i = 0; i < steps.GetSize(); ++i) {
        if (steps[i].Equals("."))
            continue;
        if (steps[i].Equals("..")) {
            // A ".." with nothing left to remove is dropped: with base "dev:a/b", "../../../c"
            // gives "dev:c".
            if (stack.GetSize())
                stack.Resize(stack.GetSize() - 1);
            continue;
        }
        stack.PushBack(steps[i]);
    }
    PivraString text = base.GetDevicePart();
    if (!text.IsEmpty())
        text.Append(":");
    for (uint32 i = 0; i < stack.GetSize(); ++i) {
        if (i)
            text.Append("/");
        text.Append(stack[i]);
    }
    result->SetText(text.CStr());
    return result;
}

} // namespace Pivra
