#ifndef VORNCORE_GEOMETRY_VERTEXPOINTS_H
#define VORNCORE_GEOMETRY_VERTEXPOINTS_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace VornCore {

// The checked way from vertex ids to their points, shared by every measure
// that takes vertex ids (directly, through a cell's or face's row, or
// through a cell of a mesh).
//
// - Each id must pass the test of GeometryData::at: valid (not 0, not
//   Id::max, magnitude below it) and |id| not above the last index. An id
//   inside an allocated block but beyond the size is refused too, although
//   the unchecked operator[] would read (0, 0, 0) there.
// - The ids are tested in the order given; the first that fails is thrown as
//   InvalidIndex built from it as given, sign included.
// - Every point is read before the caller computes anything, so a refused id
//   leaves every output of the measure unwritten.

// The point of one vertex, checked.
inline const Vector<3, double>& vertexPoint(const GeometryData& geometry, const Id& vertex) {
    return geometry.at(vertex);
}

// The points of N vertex ids, read and checked on construction; `vertices`
// must hold N ids (entries beyond them are not read). Holds references into
// `geometry`: it must not outlive a clear or compress of it.
template <unsigned int N> class VORNCORE_API VertexPoints {
public:
    static_assert(N > 0, "a measure reads at least one point");

    VertexPoints(const GeometryData& geometry, const Id* vertices) {
        for (unsigned int k = 0; k < N; ++k)
            _points[k] = &geometry.at(vertices[k]);
    }

    // Point k: that of vertices[k]. Unchecked: k must be below N.
    const Vector<3, double>& operator[](unsigned int k) const noexcept {
        VORNCORE_ASSERT(k < N, "a point index below the count read");
        return *_points[k];
    }

private:
    const Vector<3, double>* _points[N];
};

namespace detail {

// Vertex ids read as their points, each checked (GeometryData::at) when it is
// dereferenced: a standard vector built from a range of these is built whole
// or, on InvalidIndex, not at all.
class CheckedPointRange {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Vector<3, double>;
    using difference_type = std::ptrdiff_t;
    using pointer = const Vector<3, double>*;
    using reference = const Vector<3, double>&;

    CheckedPointRange(const GeometryData& geometry, const Id* vertex) noexcept
        : _geometry(&geometry), _vertex(vertex) {}

    reference operator*() const { return _geometry->at(*_vertex); }
    CheckedPointRange& operator++() noexcept {
        ++_vertex;
        return *this;
    }
    CheckedPointRange operator++(int) noexcept {
        const CheckedPointRange before = *this;
        ++_vertex;
        return before;
    }
    bool operator==(const CheckedPointRange& other) const noexcept {
        return _vertex == other._vertex;
    }
    bool operator!=(const CheckedPointRange& other) const noexcept {
        return _vertex != other._vertex;
    }

private:
    const GeometryData* _geometry;
    const Id* _vertex;
};

} // namespace detail

// `points` becomes the points of vertices[0] ... vertices[n - 1], in order.
// On InvalidIndex or std::bad_alloc `points` is left as it was. A list
// without room for n points is replaced by a new one of exactly n, built in
// one pass; a list with room is reused without allocating once every id
// passed the check.
inline void readVertexPoints(const GeometryData& geometry, const Id* vertices, unsigned int n,
                             std::vector<Vector<3, double>>& points) {
    if (points.capacity() < n) {
        std::vector<Vector<3, double>> read(detail::CheckedPointRange(geometry, vertices),
                                            detail::CheckedPointRange(geometry, vertices + n));
        points.swap(read);
        return;
    }
    for (unsigned int k = 0; k < n; ++k)
        static_cast<void>(geometry.at(vertices[k]));
    points.clear();
    for (unsigned int k = 0; k < n; ++k)
        points.push_back(geometry[vertices[k]]);
}

} // namespace VornCore

#endif
