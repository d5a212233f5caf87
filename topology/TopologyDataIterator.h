#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATAITERATOR_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATAITERATOR_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/Array2dContainer.h"
#include "topology/CellTopology.h"

namespace VornCore {

class TopologyData;

// A walk over one relation row, entry by entry, as the relation's getter
// reads it:
//   for (CellFaceIterator it(&topology, cell); !it.done(); ++it) use(*it);
// The row is borrowed: any write to the relation invalidates the iterator.
// A default-constructed iterator, and one bound to a row beyond the
// relation, walk nothing.
class VORNCORE_API TopologyDataIterator {
public:
    // Starts the walk again on the same row.
    void begin() noexcept { _position = 0; }
    bool done() const noexcept { return _position >= _length; }
    TopologyDataIterator& operator++() noexcept {
        ++_position;
        return *this;
    }
    // The current entry, sign included; only while done() is false
    // (unchecked, a debug check only).
    Id operator*() const noexcept {
        VORNCORE_ASSERT(_position < _length, "iterator read after its walk was done");
        return _row[_position];
    }
    // Compares positions only, not rows.
    bool operator==(const TopologyDataIterator& other) const noexcept {
        return _position == other._position;
    }
    TopologyDataIterator& operator=(const TopologyDataIterator& other) noexcept = default;

protected:
    TopologyDataIterator() noexcept = default;
    TopologyDataIterator(const TopologyDataIterator& other) noexcept = default;
    TopologyDataIterator(const Array2dContainer<Id>& relation, const Id& row) noexcept {
        begin(relation, row);
    }
    void begin(const Array2dContainer<Id>& relation, const Id& row) noexcept {
        _position = 0;
        if (row.getValue() >= relation.rowCount()) {
            _length = 0;
            _row = nullptr;
            return;
        }
        const ConstTopologyData read = relation.getRow(row);
        _length = read.size();
        _row = read.ptr();
    }
    void clearRow() noexcept {
        _length = 0;
        _row = nullptr;
        _position = 0;
    }

private:
    unsigned int _length = 0;
    const Id* _row = nullptr;
    unsigned int _position = 0;
};

// One iterator class per relation; the two relations whose entries carry an
// orientation read it, the cell vertices' iterator (below) the cell's type.
#define VORNCORE_TOPOLOGY_ITERATOR(Name, EXTRA)                                                    \
    class VORNCORE_API Name : public TopologyDataIterator {                                        \
    public:                                                                                        \
        Name() noexcept = default;                                                                 \
        Name(const Name& other) noexcept = default;                                                \
        Name(const TopologyData* topology, const Id& row) noexcept { begin(topology, row); }       \
        void begin() noexcept { TopologyDataIterator::begin(); }                                   \
        void begin(const TopologyData* topology, const Id& row) noexcept;                          \
        Name& operator=(const Name& other) noexcept = default;                                     \
        EXTRA                                                                                      \
    };
#define VORNCORE_TOPOLOGY_ITERATOR_PLAIN(Name) VORNCORE_TOPOLOGY_ITERATOR(Name, )
// True for an entry of at least 0, false for a negative one.
#define VORNCORE_TOPOLOGY_ITERATOR_ORIENTED(Name)                                                  \
    VORNCORE_TOPOLOGY_ITERATOR(                                                                    \
        Name, bool orientation() const noexcept { return (**this).getRaw() >= 0; })
#define VORNCORE_TOPOLOGY_ITERATOR_TYPED(Name)
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    VORNCORE_TOPOLOGY_ITERATOR_##flags(From##To##Iterator)
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_ITERATOR
#undef VORNCORE_TOPOLOGY_ITERATOR_PLAIN
#undef VORNCORE_TOPOLOGY_ITERATOR_ORIENTED
#undef VORNCORE_TOPOLOGY_ITERATOR_TYPED

// The vertices of a cell with the cell's type, copied when it is bound (0
// after default construction and for a cell without a stored type).
class VORNCORE_API CellVertexIterator : public TopologyDataIterator {
public:
    CellVertexIterator() noexcept = default;
    CellVertexIterator(const CellVertexIterator& other) noexcept = default;
    CellVertexIterator(const TopologyData* topology, const Id& cell) noexcept {
        begin(topology, cell);
    }
    void begin() noexcept { TopologyDataIterator::begin(); }
    void begin(const TopologyData* topology, const Id& cell) noexcept;
    CellVertexIterator& operator=(const CellVertexIterator& other) noexcept = default;

    CellTopology topology() const noexcept { return _topology; }

private:
    CellTopology _topology = static_cast<CellTopology>(0);
};

} // namespace VornCore

#endif
