#pragma once
// Path objects: the text, its parts, joins, and the device binding the
// device manager caches; the directory iterator interface; relative and
// absolute paths between path objects.
#include "base/String.h"

namespace Pivra {

class Device;

class PathName {
public:
    PathName() = default;
    explicit PathName(const char* text) { SetText(text); }
    virtual ~PathName() = default;
    PathName(const PathName& other) = default;
    PathName& operator=(const PathName& other) = default;

    virtual PathName* Clone() const;
    virtual void Release();
    virtual uint32 GetText(char* buffer, uint32 size) const;
    virtual const char* GetNativeText();
    virtual void AppendText(const char* text);
    virtual void SetNativeText(const char* text);
    virtual void Append(const PathName& other);

    void SetText(const char* text);
    const char* GetText() { return m_Text.CStr(); }
    bool IsRelative() const { return m_Relative != 0; }
    PivraString GetDevicePart() const;
    PivraString GetPathPart() const;
    PivraString GetName() const;
    PivraString GetNameOrText() const;
    PivraString GetDirectory() const;
    PivraString GetParent() const;
    PivraString GetExtension() const;
    PivraString GetExtensionOfText() const;

    bool IsBound() const { return m_Stamp != 0x80000000u; }
    void Unbind() { m_Stamp = 0x80000000u; }
    Device* GetDevice() const { return m_Device; }
    uint32 GetPrefixLength() const { return m_PrefixLength; }
    // Set by the device manager on binding.
    void Bind(Device* device, uint32 prefixLength, uint32 stamp, const char* native);
    uint32 GetStamp() const { return m_Stamp; }

private:
    friend PathName* MakeRelative(PathName& base, PathName& target);
    static void StripTrailingSeparator(PivraString& text);

    uint32 m_Stamp = 0x80000000u;
    Device* m_Device = nullptr;
    uint32 m_PrefixLength = 0;
    uint8 m_Relative = 0;
    PivraString m_Text;
    PivraString m_Native;
};

// A new relative path from base to target; an empty one across devices.
PathName* MakeRelative(PathName& base, PathName& target);
// The relative path resolved against base.
PathName* MakeAbsolute(PathName& relative, PathName& base);

class DirectoryIterator {
public:
    virtual ~DirectoryIterator() = default;
    virtual PathName* GetEntry() = 0;
    virtual bool Next() = 0;
    virtual bool HasEntry() = 0;
    virtual PathName* GetCurrentEntry() { return GetEntry(); }

    // The device that made the iterator and closes it.
    Device* m_Owner = nullptr;
};

} // namespace Pivra
