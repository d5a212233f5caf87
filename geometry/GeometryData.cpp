/*
 * Writes the point storage to a stream as text, walking its entries by index, so slots that were
 * never set are printed too.
 */
#include "geometry/GeometryData.h"

#include <ostream>

namespace VornCore {

std::ostream& operator<<(std::ostream& os, const GeometryData& geometry) {
    const GeometryData::Points::Data& data = geometry.getPoints().getData();
    const unsigned int size = data.size();
    for (unsigned int i = 1; i < size; ++i) {
        const Vector<3, double>& p = data[i];
        os << i << ": (" << p.x << " " << p.y << " " << p.z << ")" << std::endl;
    }
    return os;
}

} // namespace VornCore
