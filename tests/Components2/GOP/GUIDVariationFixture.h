/*
 * The calls that add an element write nothing yet: each queues a step holding copies of its
 * arguments, and Write replays the steps in call order through one archive. The order of calls is
 * therefore the order of elements in the file, and a builder can be written again. SBox says which
 * parts of a box element get written, so that tests can leave values out and see the reader's
 * defaults. CTempFolder gives a test a folder of its own to write into.
 */
#pragma once
// Builds variation information files (".ifo") for the tests through the
// engine archive's writer, so fixtures are written the way the reader
// expects them and no test types file text by hand. Values are given in the
// file's frame (x, y up, z) and in 20.12 (4096 = 1.0), as the files hold them.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace VariationFixture {

constexpr int64 kOne = 4096;

using Vec3 = std::array<int64, 3>;
using Point2 = std::pair<int64, int64>;

// An unset member leaves its element out of the file, which is not the same as writing zeros: the
// reader then uses its own defaults. Tests also fill this with positional braces, so the order of
// the members matters.
struct SBox {
    std::optional<Vec3> m_Position;
    std::optional<Vec3> m_Extents;
    // x, y, z, w; unset members are not written.
    std::optional<std::array<std::optional<int64>, 4>> m_Rotation;
    // Written inside "Rotation" (which is then written even without values).
    std::optional<int64> m_Direction;
};

class CIfoBuilder {
public:
    CIfoBuilder& BoundingBox(const SBox& box)
    {
        return Add([box](CInOut& ar) { WriteBox(ar, "BoundingBox", nullptr, box); });
    }
    CIfoBuilder& IntersectBox(const SBox& box)
    {
        return Add([box](CInOut& ar) { WriteBox(ar, "IntersectBox", nullptr, box); });
    }
    CIfoBuilder& Dummy(const std::string& name, const SBox& box = SBox())
    {
        // Both arguments are captured by value, as the default box and a name made from a literal
        // are gone before Write runs. The name pointer handed on points at the step's own copy.
        return Add([name, box](CInOut& ar) { WriteBox(ar, "Dummy", &name, box); });
    }
    // Shape points are (x, z).
    CIfoBuilder& BuildBlocker(const std::vector<Point2>& points)
    {
        return Add([points](CInOut& ar) { WriteShape(ar, "BuildBlocker", points); });
    }
    CIfoBuilder& PathBlocker(const std::vector<Point2>& points)
    {
        return Add([points](CInOut& ar) { WriteShape(ar, "PathBlocker", points); });
    }
    // Without a speed no "Speed" value is written, which lets a test see the reader's default.
    CIfoBuilder& Sequence(int32 id, int32 duration, std::optional<int64> speed = std::nullopt)
    {
        return Add([=](CInOut& ar) {
            ar.BeginElement("Sequence");
            // Captured values are const inside the lambda, so the archive is given plain local
            // copies to work on.
            int32 i = id;
            int32 d = duration;
            ar.SerializeInt("Id", i);
            ar.SerializeInt("Duration", d);
            if (speed) {
                int64 s = *speed;
                ar.SerializeInt64("Speed", s);
            }
            ar.EndElement("Sequence");
        });
    }
    // An empty list of points still writes the element with its name.
    CIfoBuilder& Spline(const std::string& name, const std::vector<Vec3>& points)
    {
        return Add([name, points](CInOut& ar) {
            ar.BeginElement("Spline");
            CZQString text(name.c_str());
            ar.SerializeString("Name", text);
            for (const Vec3& p : points) {
                ar.BeginElement("Point");
                WriteVector(ar, p);
                ar.EndElement("Point");
            }
            ar.EndElement("Spline");
        });
    }
    // An element the reader does not know, with one child.
    CIfoBuilder& Unknown(const char* element)
    {
        // The step keeps its own string, as the caller's pointer need not live until Write.
        const std::string name = element;
        return Add([name](CInOut& ar) {
            ar.BeginElement(name.c_str());
            int32 value = 7;
            ar.SerializeInt("Id", value);
            ar.EndElement(name.c_str());
        });
    }
    // Writes the elements at the top level instead of inside "Info".
    CIfoBuilder& WithoutInfo()
    {
        m_WithInfo = false;
        return *this;
    }

    // Gives false when the file can't be opened, the archive can't start on it or closing fails.
    // The builder is unchanged either way.
    bool Write(const std::filesystem::path& path) const
    {
        CEngineFile file;
        if (!file.OpenA(path.string().c_str(), ENGINEFILE_WRITE))
            return false;
        {
            // The scope ends the archive before the file is closed, so the archive never outlives
            // the open file.
            CInOut ar;
            if (!ar.Open(&file, false, true, false))
                return false;
            if (m_WithInfo)
                ar.BeginElement("Info");
            for (const auto& step : m_Steps)
                step(ar);
            if (m_WithInfo)
                ar.EndElement("Info");
        }
        return file.Close();
    }

private:
    CIfoBuilder& Add(std::function<void(CInOut&)> step)
    {
        m_Steps.push_back(std::move(step));
        return *this;
    }

    static void WriteVector(CInOut& ar, const Vec3& v)
    {
        const char* const names[3] = {"x", "y", "z"};
        for (int32 i = 0; i < 3; ++i) {
            int64 value = v[static_cast<size_t>(i)];
            ar.SerializeInt64(names[i], value);
        }
    }

    // The name is null for the box elements that carry none.
    static void WriteBox(CInOut& ar, const char* element, const std::string* name, const SBox& box)
    {
        ar.BeginElement(element);
        if (name) {
            CZQString text(name->c_str());
            ar.SerializeString("Name", text);
        }
        if (box.m_Position) {
            ar.BeginElement("Position");
            WriteVector(ar, *box.m_Position);
            ar.EndElement("Position");
        }
        if (box.m_Extents) {
            ar.BeginElement("Extents");
            WriteVector(ar, *box.m_Extents);
            ar.EndElement("Extents");
        }
        // A rotation that is set but has four unset components still writes an empty "Rotation"
        // element. That differs from no element at all: the reader then turns by its default
        // components.
        if (box.m_Rotation || box.m_Direction) {
            ar.BeginElement("Rotation");
            if (box.m_Rotation) {
                const char* const names[4] = {"x", "y", "z", "w"};
                for (size_t i = 0; i < 4; ++i) {
                    if ((*box.m_Rotation)[i]) {
                        int64 value = *(*box.m_Rotation)[i];
                        ar.SerializeInt64(names[i], value);
                    }
                }
            }
            if (box.m_Direction) {
                int64 direction = *box.m_Direction;
                ar.SerializeInt64("Direction", direction);
            }
            ar.EndElement("Rotation");
        }
        ar.EndElement(element);
    }

    // Points are written as given, repeats included, with only x and z, since shapes have no
    // height.
    static void WriteShape(CInOut& ar, const char* element, const std::vector<Point2>& points)
    {
        ar.BeginElement(element);
        CZQString name("shape");
        ar.SerializeString("Name", name);
        for (const Point2& p : points) {
            ar.BeginElement("Position");
            int64 x = p.first;
            int64 z = p.second;
            ar.SerializeInt64("x", x);
            ar.SerializeInt64("z", z);
            ar.EndElement("Position");
        }
        ar.EndElement(element);
    }

    // Replayed from front to back by Write, inside "Info" unless WithoutInfo was called.
    std::vector<std::function<void(CInOut&)>> m_Steps;
    bool m_WithInfo = true;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class CTempFolder {
public:
    CTempFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int32 attempt = 0;; ++attempt) {
            const std::string unique = std::to_string(std::random_device()()) + "_" + std::to_string(attempt);
            m_Path = base / ("quor_variation_" + unique);
            // create_directories gives false when the folder already exists, and the loop then
            // tries another name. Other failures throw, so they can't make it loop for ever.
            if (std::filesystem::create_directories(m_Path))
                break;
        }
    }
    ~CTempFolder()
    {
        // The overload with an error code keeps the destructor from throwing when something in the
        // folder can't be removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }
    const std::filesystem::path& GetPath() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

} // namespace VariationFixture
