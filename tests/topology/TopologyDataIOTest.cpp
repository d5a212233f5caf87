#include "topology/TopologyDataIO.h"

#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

std::vector<Id> ids(std::initializer_list<int> raw) {
    std::vector<Id> out;
    for (int v : raw)
        out.push_back(Id(v));
    return out;
}

// The characters are process-wide: every test leaves them as it found them.
class RowTextTest : public testing::Test {
protected:
    void SetUp() override {
        _begin = TopologyDataIO::beginChar();
        _end = TopologyDataIO::endChar();
        _separator = TopologyDataIO::separatorChar();
    }
    void TearDown() override {
        TopologyDataIO::setBeginEndChars(_begin, _end);
        TopologyDataIO::setSeparatorChar(_separator);
    }

    static std::string printed(const std::vector<Id>& row) {
        std::ostringstream out;
        TopologyDataIO::print(out, row.data(), static_cast<unsigned int>(row.size()));
        return out.str();
    }

private:
    char _begin = 0, _end = 0, _separator = 0;
};

TEST_F(RowTextTest, InitialCharacters) {
    EXPECT_EQ(TopologyDataIO::beginChar(), '[');
    EXPECT_EQ(TopologyDataIO::endChar(), ']');
    EXPECT_EQ(TopologyDataIO::separatorChar(), ',');
}

TEST_F(RowTextTest, RowsWithTheInitialCharacters) {
    EXPECT_EQ(printed(ids({1, -2, 3})), "[1,-2,3]");
    EXPECT_EQ(printed(ids({7})), "[7]");
    EXPECT_EQ(printed(ids({})), "[]");
    EXPECT_EQ(printed(ids({4, 0x7fffffff, 0, -5})), "[4,(invalid),(invalid),-5]");
    std::ostringstream out;
    TopologyDataIO::print(out, nullptr, 0);
    EXPECT_EQ(out.str(), "[]");
}

TEST_F(RowTextTest, ChangedCharacters) {
    const std::vector<Id> row = ids({1, -2, 3});
    TopologyDataIO::setBeginEndChars(0, 0);
    EXPECT_EQ(printed(row), "1,-2,3");
    EXPECT_EQ(printed(ids({})), "");
    TopologyDataIO::setSeparatorChar(';');
    EXPECT_EQ(printed(row), "1;-2;3");
    TopologyDataIO::setBeginEndChars('<', 0);
    EXPECT_EQ(printed(row), "<1;-2;3");
    TopologyDataIO::setSeparatorChar(0);
    EXPECT_EQ(printed(row), std::string("<1\0-2\0"
                                        "3",
                                        7));
}

TEST_F(RowTextTest, RowViewsAndCopyOnWriteRowsPrintAlike) {
    const std::vector<Id> row = ids({5, -6});
    std::ostringstream out;
    out << ConstTopologyData(2, row.data()) << ' ' << ConstCellFaces(1, row.data()) << ' '
        << TopologyDataPointer(2, row.data()) << ' ' << FaceVertices(0, row.data()) << ' '
        << CellVertices(2, row.data(), TETRAHEDRON);
    EXPECT_EQ(out.str(), "[5,-6] [5] [5,-6] [] [5,-6]");

    // The characters are read at the time of each call.
    TopologyDataIO::setBeginEndChars('(', ')');
    std::ostringstream later;
    later << ConstTopologyData(2, row.data());
    EXPECT_EQ(later.str(), "(5,-6)");
}

} // namespace
