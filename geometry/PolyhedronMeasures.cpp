/*
 * Decodes polyhedral cells into one point list per face and measures any cell given in that form.
 * Coded rows pass through one checked decoder; the volume and centroid bodies then sum signed
 * contributions spanned by each face and one shared reference point. The coded-row measures at the
 * end chain these two steps over a local face list.
 */
#include "geometry/PolyhedronMeasures.h"

#include "core/Exception.h"
#include "geometry/PointLists.h"
#include "geometry/TetrahedronSum.h"
#include "geometry/VertexPoints.h"
#include "topology/CellTopology.h"
#include "topology/PolyCellVertices.h"

#include <cstddef>
#include <cstdint>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

[[noreturn]] void throwInvalidDefinition() {
    throw Exception("polyhedronCoordinates:  invalid polyhedral cell definition");
}

// The faces of the coded row `row` of `length` entries, checked first.
void codedFaces(const GeometryData* geometry, const Id* row, std::size_t length,
                FacePointList& faces) {
    VORNCORE_ASSERT(geometry != nullptr, "a polyhedron's points need the mesh's coordinates");
    if (length == 0) throwInvalidDefinition();
    const uint32_t offsets = row[0].getValue();
    // The offsets fill entries 0 to offsets - 1, so this bound has to hold before they are read. A
    // row of 9 entries starting 3, 6, 9 has two faces: entries 3 to 5 and entries 6 to 8.
    if (offsets == 0 || offsets > length) throwInvalidDefinition();
    // Offsets are at most 2^31: capping the length keeps every comparison.
    const uint32_t cappedLength = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    const uint32_t faceCount = offsets - 1;
    uint32_t first, last;
    // A separate pass, because checking while filling would lose the caller's lists before a later
    // bad offset is found.
    for (uint32_t f = 0; f < faceCount; ++f)
        if (codedFaceBounds(row, cappedLength, f, first, last) != CodedFaceBounds::Inside)
            throwInvalidDefinition();

    FacePointList(faceCount).swap(faces);
    for (uint32_t f = 0; f < faceCount; ++f) {
        codedFaceBounds(row, cappedLength, f, first, last);
        readVertexPoints(*geometry, row + first, last - first, faces[f]);
    }
}

bool hasFan(const PointList& face) noexcept { return face.size() >= 3; }

} // namespace

void polyhedronCoordinates(GeometryData* geometry, const CellVertices& cellVertices,
                           FacePointList& faces) {
    if (cellVertices.topology() != POLYHEDRON)
        throw Exception("polyhedronCoordinates:  not a polyhedron");
    codedFaces(geometry, cellVertices.ptr(), cellVertices.size(), faces);
}

void polyhedronCoordinates(GeometryData* geometry, std::vector<Id>& codedCtoV,
                           FacePointList& faces) {
    codedFaces(geometry, codedCtoV.data(), codedCtoV.size(), faces);
}

double cellVolume(FacePointList& faces) {
    double volume = 0.0;
    const Point* reference = nullptr;
    for (const PointList& face : faces) {
        if (!hasFan(face)) continue;
        // For a closed cell the choice of this point changes the sum by rounding alone. In a unit
        // cube with the reference at a corner, the three faces through it add 0 and the other
        // three add 1/3 each.
        if (reference == nullptr) reference = &face[0];
        const Point c = pointMean(face);
        volume = volume + (c - *reference).dot(fanArea(face, c)) / 3.0;
    }
    return volume;
}

void cellVolumeCentroid(FacePointList& faces, double& volume, Point& centroid, double minVolume) {
    TetrahedronSum sum;
    const Point* reference = nullptr;
    std::size_t listed = 0;
    for (const PointList& face : faces) {
        // Counted before short faces are skipped, since the fallback average below includes their
        // points too.
        listed += face.size();
        if (!hasFan(face)) continue;
        if (reference == nullptr) reference = &face[0];
        const Point c = pointMean(face);
        const std::size_t n = face.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = i + 1 == n ? 0 : i + 1;
            sum.add(face[i], c, face[j], *reference);
        }
    }
    Point m;
    if (!sum.fallsBack(minVolume)) {
        m = sum.weightedCentroid();
    } else if (listed != 0) {
        for (const PointList& face : faces)
            for (const Point& p : face)
                m += p;
        m = m * (1.0 / static_cast<double>(listed));
    }
    // Assigned after the last read, so centroid may refer to a point inside faces.
    volume = sum.volume();
    centroid = m;
}

Point cellCentroid(FacePointList& faces, double minVolume) {
    double volume;
    Point centroid;
    cellVolumeCentroid(faces, volume, centroid, minVolume);
    return centroid;
}

double polyhedronVolume(GeometryData* geometry, std::vector<Id>& codedCtoV) {
    FacePointList faces;
    polyhedronCoordinates(geometry, codedCtoV, faces);
    return cellVolume(faces);
}

Point polyhedronCentroid(GeometryData* geometry, std::vector<Id>& codedCtoV, double minVolume) {
    FacePointList faces;
    polyhedronCoordinates(geometry, codedCtoV, faces);
    return cellCentroid(faces, minVolume);
}

void polyhedronVolumeCentroid(GeometryData* geometry, std::vector<Id>& codedCtoV, double& volume,
                              Point& centroid, double minVolume) {
    FacePointList faces;
    // If decoding throws, volume and centroid have not been touched.
    polyhedronCoordinates(geometry, codedCtoV, faces);
    cellVolumeCentroid(faces, volume, centroid, minVolume);
}

} // namespace VornCore
