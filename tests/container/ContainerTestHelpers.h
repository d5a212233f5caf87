#ifndef VORNCORE_TESTS_CONTAINER_CONTAINERTESTHELPERS_H
#define VORNCORE_TESTS_CONTAINER_CONTAINERTESTHELPERS_H

// Probes of a MeshContainer3d's parts and a storage that reports its own
// deletion.

#include "container/MeshContainer3d.h"
#include "core/CompressionData.h"
#include "core/Id.h"
#include "core/Storage.h"

#include "support/AllocationCounter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VornTest {

// The twenty getters in the container's order, written out here rather than
// taken from the library's list, with the name of each part.
struct Part {
    const char* name;
    std::function<const void*(VornCore::MeshContainer3d&)> get;
};

inline const std::vector<Part>& parts() {
    using VornCore::MeshContainer3d;
    static const std::vector<Part> all = {
        {"topology", [](MeshContainer3d& c) -> const void* { return c.getTopologyData(); }},
        {"geometry", [](MeshContainer3d& c) -> const void* { return c.getGeometryData(); }},
        {"subsets", [](MeshContainer3d& c) -> const void* { return c.getSubsetData(); }},
        {"cell group", [](MeshContainer3d& c) -> const void* { return c.getCellGroup(); }},
        {"face group", [](MeshContainer3d& c) -> const void* { return c.getFaceGroup(); }},
        {"edge group", [](MeshContainer3d& c) -> const void* { return c.getEdgeGroup(); }},
        {"vertex group", [](MeshContainer3d& c) -> const void* { return c.getVertexGroup(); }},
        {"mesh group", [](MeshContainer3d& c) -> const void* { return c.getMeshGroup(); }},
        {"surface group", [](MeshContainer3d& c) -> const void* { return c.getSurfaceGroup(); }},
        {"curve group", [](MeshContainer3d& c) -> const void* { return c.getCurveGroup(); }},
        {"cloud group", [](MeshContainer3d& c) -> const void* { return c.getCloudGroup(); }},
        {"cell ids", [](MeshContainer3d& c) -> const void* { return c.getCellIds(); }},
        {"face ids", [](MeshContainer3d& c) -> const void* { return c.getFaceIds(); }},
        {"edge ids", [](MeshContainer3d& c) -> const void* { return c.getEdgeIds(); }},
        {"vertex ids", [](MeshContainer3d& c) -> const void* { return c.getVertexIds(); }},
        {"mesh ids", [](MeshContainer3d& c) -> const void* { return c.getMeshIds(); }},
        {"surface ids", [](MeshContainer3d& c) -> const void* { return c.getSurfaceIds(); }},
        {"curve ids", [](MeshContainer3d& c) -> const void* { return c.getCurveIds(); }},
        {"cloud ids", [](MeshContainer3d& c) -> const void* { return c.getCloudIds(); }},
        {"CAD links", [](MeshContainer3d& c) -> const void* { return c.getMeshToCadMap(); }},
    };
    return all;
}

// The names of the parts that exist, in order. A getter allocates only when
// it makes its part, so each probe tells; it makes the part, which matters
// for no later probe (the CAD links, which would make groups, come last).
// Without `cadLinks` the container's own CAD links are not probed (a map
// built beside the container holds their names).
inline std::vector<std::string> presentParts(VornCore::MeshContainer3d& c, bool cadLinks = true) {
    std::vector<std::string> present;
    for (const Part& part : parts()) {
        if (!cadLinks && &part == &parts().back()) break;
        AllocationScope scope;
        part.get(c);
        if (scope.count() == 0) present.push_back(part.name);
    }
    return present;
}

inline std::vector<std::string> allPartNames() {
    std::vector<std::string> names;
    for (const Part& part : parts())
        names.push_back(part.name);
    return names;
}

// A storage that appends its label to a log when it is deleted.
class RecordingStorage : public VornCore::Storage {
public:
    RecordingStorage(std::vector<std::string>& log, std::string label)
        : _log(log), _label(std::move(label)) {}
    ~RecordingStorage() override { _log.push_back(_label); }
    void resizeNoShrink(const VornCore::Id&) override {}
    void resize(const VornCore::Id&) override {}
    void erase(const VornCore::Id&) override {}
    void compress(VornCore::CompressionData&) override {}
    void clear() override {}
    bool empty() const override { return true; }

private:
    std::vector<std::string>& _log;
    std::string _label;
};

} // namespace VornTest

#endif
