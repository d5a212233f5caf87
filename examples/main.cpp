// A small host program: it makes ids, keeps per-entity data in a storage,
// renumbers the data after some entities were dropped, and stores the cells
// of a small mixed mesh.
#include <core/CompressionData.h>
#include <core/Exception.h>
#include <core/Id.h>
#include <core/VectorStorage.h>
#include <topology/CellTopology.h>
#include <topology/ConstTopologyData.h>
#include <topology/TopologyData.h>

#include <iostream>

using namespace VornCore;

namespace {

void printStorage(const char* title, const VectorStorage<int>& storage) {
    std::cout << title << ":";
    for (Id id = Id::firstValid; id <= storage.size(); id = Id(id.getRaw() + 1))
        std::cout << " " << id << "=" << storage[id];
    std::cout << "\n";
}

const char* shapeName(CellTopology type) {
    switch (type) {
    case HEXAHEDRON:
        return "hexahedron";
    case PRISM:
        return "prism";
    case TETRAHEDRON:
        return "tetrahedron";
    case PYRAMID:
        return "pyramid";
    case POLYHEDRON:
        return "polyhedron";
    }
    return "untyped";
}

void printCells(const char* title, const TopologyData& topology) {
    std::cout << title << "\n";
    for (unsigned int c = 1; c <= topology.sizeCtoV(); ++c) {
        const ConstCellVertices row = topology.getCtoV(Id(static_cast<int32_t>(c)));
        std::cout << "    cell " << c << " (" << shapeName(row.topology()) << ", type "
                  << int(row.topology()) << "):";
        for (const Id& vertex : row)
            std::cout << " " << vertex;
        std::cout << "\n";
    }
}

// A hexahedron with a prism on top of it, a pyramid beside it and a
// tetrahedron on the pyramid, sharing vertices.
void mixedMesh() {
    std::cout << "Topology of a mixed mesh\n";
    TopologyData topology;
    const int hexahedron[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int prism[] = {5, 6, 9, 8, 7, 10};
    const int pyramid[] = {2, 11, 12, 3, 13};
    const int tetrahedron[] = {11, 12, 13, 14};
    const int eight = 8, six = 6, five = 5, four = 4;
    topology.setCtoV(Id(1), HEXAHEDRON, eight, hexahedron);
    topology.setCtoV(Id(2), PRISM, six, prism);
    topology.setCtoV(Id(3), PYRAMID, five, pyramid);
    topology.setCtoV(Id(4), TETRAHEDRON, four, tetrahedron);
    printCells("  ragged rows:", topology);

    // Fixed rows of the widest cell, read up to the first blank: the same rows.
    topology.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    printCells("  fixed, blank-terminated rows of width 8:", topology);
    // Every slot read: the short rows show their blanks.
    topology.setCtoVStorage(TopologyData::FIXED, 8);
    printCells("  fixed rows of width 8:", topology);
    topology.setCtoVStorage(TopologyData::RAGGED, 0);

    try {
        topology.setCtoVStorage(TopologyData::FIXED, 4);
    } catch (const Vorn::Exception& e) {
        std::cout << "  width 4: " << e.what() << "\n";
    }
    std::cout << "  cells: " << topology.sizeCtoV() << "\n";
}

} // namespace

int main() {
    std::cout << "Ids\n";
    const Id face(5), reversed(5u, false);
    std::cout << "  face " << face << ", reversed " << reversed
              << ", same entity: " << std::boolalpha << (face == reversed)
              << ", identical: " << face.identical(reversed) << "\n";
    std::cout << "  unset id: " << Id() << ", valid: " << Id().isValid() << "\n";

    std::cout << "Vector storage\n";
    VectorStorage<int> material;
    for (int i = 1; i <= 6; ++i)
        material.set(Id(i), 10 * i);
    printStorage("  materials of cells 1..6", material);

    // Cells 2 and 5 were deleted: keep 1, 3, 4, 6 as 1..4.
    CompressionData map;
    map.initialize(Id(6), Id(4));
    int next = 1;
    for (int old : {1, 3, 4, 6})
        map.setCompressedId(Id(old), Id(next++));
    material.compress(map);
    printStorage("  after dropping cells 2 and 5", material);

    VectorStorage<Id> newToOld;
    map.buildInverseMap(newToOld);
    std::cout << "  new to old:";
    for (Id id = Id::firstValid; id <= newToOld.size(); id = Id(id.getRaw() + 1))
        std::cout << " " << id << "<-" << newToOld[id];
    std::cout << "\n";

    try {
        material.erase(Id(9));
    } catch (const Exception& e) {
        std::cout << "  erasing cell 9: " << e.what() << "\n";
    }

    mixedMesh();
    return 0;
}
