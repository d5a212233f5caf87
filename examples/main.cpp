// A small host program: it makes ids, keeps per-entity data in a storage and
// renumbers the data after some entities were dropped.
#include <core/CompressionData.h>
#include <core/Exception.h>
#include <core/Id.h>
#include <core/VectorStorage.h>

#include <iostream>

using namespace VornCore;

namespace {

void printStorage(const char* title, const VectorStorage<int>& storage) {
    std::cout << title << ":";
    for (Id id = Id::firstValid; id <= storage.size(); id = Id(id.getRaw() + 1))
        std::cout << " " << id << "=" << storage[id];
    std::cout << "\n";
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
    return 0;
}
