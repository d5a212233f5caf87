/*
 * Pins the exact text produced when rows of ids and a whole TopologyData are written to a stream.
 * Rows go through print() or the stream operators, which take their brackets and separator from
 * static settings in TopologyDataIO. The fixture saves these settings before each test and puts
 * them back afterwards, so a test may change them freely. The dump of a topology has a fixed
 * layout of its own, and whole strings are compared, so a change in spacing, label order or the
 * blank marker fails here.
 */
#include "topology/TopologyDataIO.h"

#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::ids;

namespace {

// The characters are process-wide: every test leaves them as it found them.
class RowTextTest : public testing::Test {
protected:
    void SetUp() override {
        _begin = TopologyDataIO::beginChar();
        _end = TopologyDataIO::endChar();
        _separator = TopologyDataIO::separatorChar();
    }
    // Runs after a failed expectation too, so one failing test does not spoil the characters for
    // the next.
    void TearDown() override {
        TopologyDataIO::setBeginEndChars(_begin, _end);
        TopologyDataIO::setSeparatorChar(_separator);
    }

    // An empty row may pass a null data() pointer here, together with the count 0.
    static std::string printed(const std::vector<Id>& row) {
        std::ostringstream out;
        TopologyDataIO::print(out, row.data(), static_cast<unsigned int>(row.size()));
        return out.str();
    }

private:
    char _begin = 0, _end = 0, _separator = 0;
};

// Passes in any test order only because the other tests restore what they change.
TEST_F(RowTextTest, InitialCharacters) {
    EXPECT_EQ(TopologyDataIO::beginChar(), '[');
    EXPECT_EQ(TopologyDataIO::endChar(), ']');
    EXPECT_EQ(TopologyDataIO::separatorChar(), ',');
}

TEST_F(RowTextTest, RowsWithTheInitialCharacters) {
    EXPECT_EQ(printed(ids({1, -2, 3})), "[1,-2,3]");
    EXPECT_EQ(printed(ids({7})), "[7]");
    EXPECT_EQ(printed(ids({})), "[]");
    // Both 0x7fffffff and 0 print as the blank marker; they keep their place and separators, and
    // real ids keep their sign.
    EXPECT_EQ(printed(ids({4, 0x7fffffff, 0, -5})), "[4,(invalid),(invalid),-5]");
    std::ostringstream out;
    TopologyDataIO::print(out, nullptr, 0);
    EXPECT_EQ(out.str(), "[]");
}

TEST_F(RowTextTest, ChangedCharacters) {
    const std::vector<Id> row = ids({1, -2, 3});
    // A begin or end character of 0 writes nothing, so an empty row becomes an empty string.
    // Either one can be dropped alone, as '<' without an end shows below.
    TopologyDataIO::setBeginEndChars(0, 0);
    EXPECT_EQ(printed(row), "1,-2,3");
    EXPECT_EQ(printed(ids({})), "");
    TopologyDataIO::setSeparatorChar(';');
    EXPECT_EQ(printed(row), "1;-2;3");
    TopologyDataIO::setBeginEndChars('<', 0);
    EXPECT_EQ(printed(row), "<1;-2;3");
    TopologyDataIO::setSeparatorChar(0);
    // Unlike the brackets, a separator of 0 is written as a NUL byte. The length 7 is needed
    // because a plain literal would end at the first NUL, and the literal is split so that "\03"
    // is not read as one escape.
    EXPECT_EQ(printed(row), std::string("<1\0-2\0"
                                        "3",
                                        7));
}

TEST_F(RowTextTest, RowViewsAndCopyOnWriteRowsPrintAlike) {
    const std::vector<Id> row = ids({5, -6});
    std::ostringstream out;
    // The count alone bounds the output: the same two-entry array prints as [5] with count 1 and
    // as [] with count 0.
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

namespace {

const char* const EMPTY_DUMP = "_CtoF:\n_CtoE:\n_CtoV:\n_FtoC:\n_FtoE:\n_FtoV:\n"
                               "_EtoC:\n_EtoF:\n_EtoV:\n_VtoC:\n_VtoF:\n_VtoE:\n";

std::string dumped(const TopologyData& t) {
    std::ostringstream out;
    out << t;
    return out.str();
}

TEST_F(RowTextTest, DumpOfAnEmptyTopologyIsTheLabels) {
    TopologyData t;
    EXPECT_EQ(dumped(t), EMPTY_DUMP);
    // A fixed width on a relation without rows must add no lines.
    t.setFtoVStorage(TopologyData::FIXED, 3);
    EXPECT_EQ(dumped(t), EMPTY_DUMP);
}

// Ragged rows as stored (an empty row as "r: "), fixed rows with every slot,
// blanks as "(invalid)"; row 0 and the cell types are not written, and the
// row characters play no part.
TEST_F(RowTextTest, DumpOfATopology) {
    TopologyDataIO::setBeginEndChars('<', '>');
    TopologyDataIO::setSeparatorChar(';');
    TopologyData t;
    const int tet[] = {1, 2, 3, 4};
    // Writing row 2 first brings an empty row 1 into being, hence the line "1: " under _CtoV.
    t.setCtoV(Id(2), TETRAHEDRON, 4, tet);
    // An orientation of false stores the id negated, so 7 is dumped as -7.
    t.appendCtoF(Id(1), Id(7), false);
    t.appendCtoF(Id(1), Id(8), true);
    t.setFtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 3);
    t.appendFtoV(Id(1), Id(4));
    t.appendFtoV(Id(1), Id(-5));
    // Row 2 was not written before, yet the erase leaves it present with its three slots blank.
    t.eraseFtoV(Id(2));
    t.appendVtoE(Id(0), Id(9)); // row 0 is not written
    t.appendVtoE(Id(1), Id(0));
    EXPECT_EQ(dumped(t), "_CtoF:\n"
                         "1: -7,8\n"
                         "_CtoE:\n"
                         "_CtoV:\n"
                         "1: \n"
                         "2: 1,2,3,4\n"
                         "_FtoC:\n"
                         "_FtoE:\n"
                         "_FtoV:\n"
                         "1: 4,-5,(invalid)\n"
                         "2: (invalid),(invalid),(invalid)\n"
                         "_EtoC:\n"
                         "_EtoF:\n"
                         "_EtoV:\n"
                         "_VtoC:\n"
                         "_VtoF:\n"
                         "_VtoE:\n"
                         "1: (invalid)\n");
}

} // namespace
