#ifndef VORNCORE_INTERFACE_MAPS_INTERFACEMAPS_H
#define VORNCORE_INTERFACE_MAPS_INTERFACEMAPS_H

#include "core/Id.h"
#include "platform/Config.h"

#include <cstdint>

namespace VornCore {

// The duplicate-to-original pairings of the faces, edges and vertices of one
// mesh with the transforms between periodic images.
class VORNCORE_API InterfaceMaps {
public:
    // One pair as iterators and visitors hand it out, read duplicate to
    // original: transform is the index of dup relative to orig.
    struct VORNCORE_API DupOrigIds {
        Id dup = Id(0);
        Id orig = Id(0);
        int32_t transform = 0;
    };

    // Receives the other members of the group of _id, one visit each. Flag
    // value 1 asks for a visit form that is not implemented (the visit
    // fails); flag value 4, read before each member, stops the walk, so visit
    // may set it.
    class VORNCORE_API DupOrigVisitor {
    public:
        static constexpr int32_t kNotImplemented = 1;
        static constexpr int32_t kStop = 4;

        explicit DupOrigVisitor(Id id = Id(), int32_t flags = 0) noexcept
            : _flags(flags), _id(id) {}
        virtual ~DupOrigVisitor();
        virtual void visit(const DupOrigIds& ids) = 0;

        int32_t _flags;
        Id _id;

    protected:
        DupOrigVisitor(const DupOrigVisitor&) = default;
        DupOrigVisitor& operator=(const DupOrigVisitor&) = default;
    };
};

} // namespace VornCore

#endif
