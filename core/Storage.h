#ifndef VORNCORE_CORE_STORAGE_H
#define VORNCORE_CORE_STORAGE_H

#include "platform/Config.h"
#include "core/Id.h"

namespace VornCore {

class CompressionData;

// Per-entity data of one entity kind, indexed by the magnitude of an Id.
// Code that does not know the concrete storage drives it through these
// operations (storage groups, relations).
class VORNCORE_API Storage {
public:
    Storage() = default;
    Storage(const Storage&) {}
    Storage& operator=(const Storage&) { return *this; }
    virtual ~Storage();

    virtual void resizeNoShrink(const Id& id) = 0;
    virtual void resize(const Id& id) = 0;
    virtual void erase(const Id& id) = 0;
    virtual void compress(CompressionData& map) = 0;
    virtual void clear() = 0;
    virtual bool empty() const = 0;
};

} // namespace VornCore

#endif
