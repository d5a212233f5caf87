/*
 * Turns a face into its ordered vertex list, or into the points of that list, taking a stored
 * vertex row when there is one and otherwise rebuilding the order from the face's edges. Both
 * public functions hand a visitor to one shared walk, so they accept and refuse the same edge rows
 * and differ in what they do with a vertex and in the messages they supply. The walk visits
 * entries while it is still checking later edges, so a failure can arrive after some were
 * delivered; the callers therefore empty their output before passing the exception on.
 */
#include "geometry/FaceCoordinates.h"

#include "core/Exception.h"
#include "geometry/VertexPoints.h"
#include "topology/ConstTopologyData.h"

#include <cstdint>
#include <exception>

namespace VornCore {

namespace {

// The texts a failing walk throws, passed in by the caller so that the shared code reports under
// the right operation name.
struct Messages {
    const char* insufficient;
    const char* incorrect;
};

const Messages kFaceVertices = {"faceVertices:  insufficient information",
                                "faceVertices:  incorrect information"};
const Messages kFaceCoordinates = {"faceCoord:  insufficient information",
                                   "faceCoord:  incorrect information"};

// The EtoV row of an edge whose existence was tested; it must hold a second
// vertex.
ConstEdgeVertices edgeRow(const TopologyData& topology, const Id& edge, const Messages& messages) {
    const ConstEdgeVertices row = topology.getEtoV(edge);
    if (row.size() < 2) throw Exception(messages.insufficient);
    return row;
}

Id magnitude(uint32_t value) noexcept { return Id(value, true); }

// The length of the list the walk of `edges` gives.
uint32_t walkLength(const ConstFaceEdges& edges) noexcept {
    // Must agree with the number of visits walkEdges makes: from two edges on these are the shared
    // vertex, the next one, n - 3 from the loop when n exceeds 3, and the last.
    const uint32_t n = edges.size();
    return n == 1 ? 2 : (n == 2 ? 3 : n);
}

// Walks the face's edges, calling visit(vertex) for each entry of its list in
// order; every check of the walk is made before the entry it guards.
template <class Visit>
void walkEdges(const TopologyData& topology, const ConstFaceEdges& edges, const Messages& messages,
               Visit&& visit) {
    const uint32_t n = edges.size();
    // Tested for the whole row up front, so a missing edge row is reported as insufficient even
    // when an earlier pair of edges would not join.
    for (uint32_t k = 0; k < n; ++k)
        if (!topology.existsEtoV(edges[k])) throw Exception(messages.insufficient);
    if (n == 0) return;

    const ConstEdgeVertices a = edgeRow(topology, edges[0], messages);
    if (n == 1) {
        visit(a[0]);
        visit(a[1]);
        return;
    }
    const ConstEdgeVertices b = edgeRow(topology, edges[1], messages);
    const uint32_t a0 = a[0].getValue();
    const uint32_t a1 = a[1].getValue();
    const uint32_t b0 = b[0].getValue();
    const uint32_t b1 = b[1].getValue();
    Id shared;
    uint32_t last;
    // With edge rows (1,2), (2,3), (3,4), (4,1) the shared vertex is 2, `last` is 1 and `next` is
    // 3; the loop adds 4, giving 2, 3, 4, 1. If both edges hold the same two vertices, a[0] is
    // taken as shared.
    if (b0 == a0 || b1 == a0) {
        shared = a[0];
        last = a1;
    } else if (a1 == b0 || a1 == b1) {
        shared = a[1];
        last = a0;
    } else {
        throw Exception(messages.incorrect);
    }
    uint32_t next = b0 == shared.getValue() ? b1 : b0;
    visit(shared);
    visit(magnitude(next));
    // The final edge would only lead back to `last`, which the first edge already supplied, so the
    // loop stops before it and does not run for two or three edges.
    for (uint32_t k = 2; k + 1 < n; ++k) {
        const ConstEdgeVertices c = edgeRow(topology, edges[k], messages);
        const uint32_t c0 = c[0].getValue();
        const uint32_t c1 = c[1].getValue();
        if (c0 == next)
            next = c1;
        else if (c1 == next)
            next = c0;
        else
            throw Exception(messages.incorrect);
        visit(magnitude(next));
    }
    visit(magnitude(last));
}

} // namespace

void faceVertices(TopologyData* topology, const Id& face, std::vector<Id>& vertices) {
    VORNCORE_ASSERT(topology != nullptr, "a face's vertices need the mesh's topology");
    vertices.clear();
    if (topology->existsFtoV(face)) {
        const ConstFaceVertices row = topology->getFtoV(face);
        vertices.assign(row.begin(), row.end());
        return;
    }
    if (!topology->existsFtoE(face)) throw Exception(kFaceVertices.insufficient);
    const ConstFaceEdges edges = topology->getFtoE(face);
    vertices.reserve(walkLength(edges));
    try {
        walkEdges(*topology, edges, kFaceVertices, [&](const Id& v) { vertices.push_back(v); });
    } catch (...) {
        vertices.clear();
        throw;
    }
}

void faceCoordinates(const GeometryData* geometry, const TopologyData* topology, const Id& face,
                     std::vector<Vector<3, double>>& points) {
    VORNCORE_ASSERT(topology != nullptr, "a face's points need the mesh's topology");
    VORNCORE_ASSERT(geometry != nullptr, "a face's points need the mesh's coordinates");
    points.clear();
    if (topology->existsFtoV(face)) {
        const ConstFaceVertices row = topology->getFtoV(face);
        readVertexPoints(*geometry, row.ptr(), row.size(), points);
        return;
    }
    if (!topology->existsFtoE(face)) throw Exception(kFaceCoordinates.insufficient);
    const ConstFaceEdges edges = topology->getFtoE(face);
    points.reserve(walkLength(edges));
    // A vertex without coordinates is reported once the whole walk has
    // passed, so that a fault of the topology comes first, as in faceVertices.
    std::exception_ptr unread;
    try {
        walkEdges(*topology, edges, kFaceCoordinates, [&](const Id& v) {
            // Keeps the first missing vertex: without this test a later one would replace it, and
            // points would be appended after the gap.
            if (unread) return;
            try {
                points.push_back(vertexPoint(*geometry, v));
            } catch (const InvalidIndex&) {
                unread = std::current_exception();
            }
        });
    } catch (...) {
        points.clear();
        throw;
    }
    if (unread) {
        points.clear();
        std::rethrow_exception(unread);
    }
}

} // namespace VornCore
