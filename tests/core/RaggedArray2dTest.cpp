/*
 * Drives the ragged array through its storage and checks where each row's run of ids lies in the
 * shared pool and which calls reach the manager of free runs. The storage is instantiated with a
 * recording manager, whose constructor registers itself in the log the fixture has published
 * through holeLog, so the storage must be built while that pointer is set. A typical test lays out
 * rows with setRow, empties the log with take, performs one operation, and compares the new calls,
 * the index entry and the ids. The last test leaves the text of the calls aside and makes a
 * compress fail at successive allocations.
 */
#include "core/FixedArray2dStorage.h"
#include "core/RaggedArray2dStorage.h"

#include "support/CompressModel.h"
#include "support/EveryAllocation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::MapCase;

namespace {

// Offset of a row that has never been given a run. An emptied row has size and capacity 0 as well,
// but keeps a real offset, such as {0,0,0}, so the offset tells the two apart.
constexpr std::uint32_t NO_ROW = 0xffffffffu;

// Forwards to the real manager and writes down every call, so that tests see
// exactly what the array asks of it. It can be told to find nothing.
struct HoleLog {
    std::vector<std::string> calls;
    bool findNothing = false;
    const VornStorage::HoleManager* manager = nullptr;
};
HoleLog* holeLog = nullptr;

class RecordingHoles {
public:
    RecordingHoles() {
        if (holeLog) holeLog->manager = &_real;
    }
    void clear() noexcept {
        if (holeLog) holeLog->calls.push_back("clear");
        _real.clear();
    }
    void addHole(std::uint32_t offset, std::uint16_t capacity) {
        if (holeLog)
            holeLog->calls.push_back("addHole(" + std::to_string(offset) + "," +
                                     std::to_string(capacity) + ")");
        _real.addHole(offset, capacity);
    }
    bool getHole(std::uint32_t offset, std::uint16_t capacity, std::uint16_t wanted,
                 std::uint32_t& outOffset, std::uint16_t& outCapacity) {
        std::string call = "getHole(" + std::to_string(offset) + "," + std::to_string(capacity) +
                           "," + std::to_string(wanted) + ")";
        // The outputs must arrive as NO_ROW and 0. Anything else is spelled into the recorded
        // call, and the comparison with the expected text then fails.
        if (outOffset != NO_ROW || outCapacity != 0) call += " with outputs not reset";
        bool found = false;
        // With findNothing the real manager is not asked and the outputs stay as they came, which
        // forces the array to take its run from the end of the pool.
        if (!(holeLog && holeLog->findNothing))
            found = _real.getHole(offset, capacity, wanted, outOffset, outCapacity);
        if (holeLog)
            holeLog->calls.push_back(call + (found ? "=" + std::to_string(outOffset) : ""));
        return found;
    }

private:
    VornStorage::HoleManager _real;
};

using Recorded = RaggedArray2dStorage<Id, RecordingHoles>;
using Calls = std::vector<std::string>;

struct Entry {
    std::uint32_t offset;
    unsigned size, capacity;
    bool operator==(const Entry& o) const {
        return offset == o.offset && size == o.size && capacity == o.capacity;
    }
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.offset << "," << e.size << "," << e.capacity << "}";
}

template <class A> Entry entry(const A& a, unsigned r) {
    const auto& e = a.getEntry(r);
    return {e.offset, e.size, e.capacity};
}

using Row = std::vector<int32_t>;

template <class A> Row readRow(const A& a, unsigned r) {
    Row out;
    const Id* p = a.getRowPointer(r);
    for (unsigned k = 0; k < a.getRowSize(r); ++k)
        out.push_back(p[k].getRaw());
    return out;
}

template <class A> std::vector<Row> readRows(const A& a) {
    std::vector<Row> out;
    for (unsigned r = 0; r < a.getNumRows(); ++r)
        out.push_back(readRow(a, r));
    return out;
}

// Fetches the row pointer after the resize, because resizing may move the row to another run and
// an earlier pointer would address the old one.
template <class A> void setRow(A& a, unsigned r, const Row& values) {
    a.resizeRow(r, unsigned(values.size()));
    Id* p = a.getRowPointer(r);
    for (std::size_t k = 0; k < values.size(); ++k)
        p[k] = Id(values[k]);
}

class RaggedArray2dTest : public ::testing::Test {
protected:
    // Publishes the log before the test body builds a storage, since the manager looks at holeLog
    // in its constructor; TearDown withdraws it because the log ends with the fixture.
    void SetUp() override { holeLog = &log; }
    void TearDown() override { holeLog = nullptr; }
    // Hands over the calls so far and leaves the log empty. Tests call it without using the result
    // to drop the calls of their set-up.
    Calls take() {
        Calls c;
        c.swap(log.calls);
        return c;
    }
    HoleLog log;
};

TEST_F(RaggedArray2dTest, SameSizeCallsNothing) {
    Recorded s;
    s.resizeNoShrink(Id(2));
    auto& a = s.getArray();
    a.resizeRow(1, 0); // never used, to 0
    setRow(a, 2, {1, 2, 3});
    take();
    a.resizeRow(2, 3);
    EXPECT_EQ(take(), Calls{});
    EXPECT_EQ(entry(a, 1), (Entry{NO_ROW, 0, 0}));
    EXPECT_EQ(readRow(a, 2), (Row{1, 2, 3}));
}

TEST_F(RaggedArray2dTest, NeverUsedRowOpensThePool) {
    Recorded s;
    s.resizeNoShrink(Id(1));
    auto& a = s.getArray();
    log.findNothing = true;
    a.resizeRow(1, 3);
    // 4294967295 is NO_ROW in decimal: a row without a run passes that offset and capacity 0, and
    // wants 3.
    EXPECT_EQ(take(), Calls{"getHole(4294967295,0,3)"});
    EXPECT_EQ(entry(a, 1), (Entry{0, 3, 3}));
    EXPECT_EQ(a.getPool().numBlocks(), 1u);
    EXPECT_EQ(readRow(a, 1), Row(3, Id::max.getRaw()));
}

TEST_F(RaggedArray2dTest, MoveToPoolEndAppendsThenFreesOldRun) {
    Recorded s;
    s.resizeNoShrink(Id(1));
    auto& a = s.getArray();
    log.findNothing = true;
    setRow(a, 1, {7, 8, 9});
    take();
    a.resizeRow(1, 4);
    // The ids fill 0 to 2, so the new run starts at 3. The old run is given back second, after the
    // new one exists; a refused append can then leave the row where it was.
    EXPECT_EQ(take(), (Calls{"getHole(0,3,4)", "addHole(0,3)"}));
    EXPECT_EQ(entry(a, 1), (Entry{3, 4, 4}));
    EXPECT_EQ(readRow(a, 1), (Row{7, 8, 9, Id::max.getRaw()}));
}

// A free run just below lets the row grow into it: the new run overlaps the
// old one and begins below it, and the ascending copy keeps the ids.
TEST_F(RaggedArray2dTest, MoveIntoAFoundRunCallsNoAddHole) {
    Recorded s;
    s.resizeNoShrink(Id(2));
    auto& a = s.getArray();
    setRow(a, 1, {1, 2});
    setRow(a, 2, {3, 4, 5});
    a.resizeRow(1, 0);
    take();
    a.resizeRow(2, 4);
    // The free run 0 to 1 and the row's own run 2 to 4 adjoin. The manager is told the row's
    // offset 2 and capacity 3, and so can answer a wish for 4 with a run at 0; no addHole follows.
    EXPECT_EQ(take(), Calls{"getHole(2,3,4)=0"});
    EXPECT_EQ(entry(a, 2), (Entry{0, 4, 4}));
    const Row grown = readRow(a, 2);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(Row(grown.begin(), grown.begin() + 3), (Row{3, 4, 5}));
}

TEST_F(RaggedArray2dTest, ShrinkAndRegrowStayInPlace) {
    Recorded s;
    s.resizeNoShrink(Id(1));
    auto& a = s.getArray();
    setRow(a, 1, {1, 2, 3, 4, 5});
    take();
    a.resizeRow(1, 2);
    // Shrinking changes the size and leaves capacity 5, so the growth back to 5 needs no new run
    // and the ids 3, 4 and 5 reappear.
    EXPECT_EQ(entry(a, 1), (Entry{0, 2, 5}));
    a.resizeRow(1, 5);
    EXPECT_EQ(take(), Calls{});
    EXPECT_EQ(readRow(a, 1), (Row{1, 2, 3, 4, 5}));
}

TEST_F(RaggedArray2dTest, EmptyingGivesTheWholeRunAway) {
    Recorded s;
    s.resizeNoShrink(Id(1));
    auto& a = s.getArray();
    setRow(a, 1, {1, 2, 3, 4, 5, 6});
    a.resizeRow(1, 4);
    take();
    a.resizeRow(1, 0);
    // The row holds 4 ids in a run of 6, and the whole capacity goes back; giving away 4 would
    // lose two slots.
    EXPECT_EQ(take(), Calls{"addHole(0,6)"});
    EXPECT_EQ(entry(a, 1), (Entry{0, 0, 0}));
    EXPECT_EQ(a.getRowPointer(1), nullptr);
    // erase goes the same way; an emptied row stays as it is
    s.erase(Id(1));
    s.erase(Id(5)); // beyond the rows
    EXPECT_EQ(take(), Calls{});
}

TEST_F(RaggedArray2dTest, RefusedSizesChangeNothing) {
    Recorded s;
    s.resizeNoShrink(Id(1));
    auto& a = s.getArray();
    log.findNothing = true;
    setRow(a, 1, {1, 2, 3});
    take();
    try {
        // 65536 is one more than the 16-bit counts of the free-run manager can hold, and it is
        // refused before the manager is asked.
        a.resizeRow(1, 65536);
        FAIL();
    } catch (const Vorn::Exception& e) {
        EXPECT_STREQ(e.what(), "RaggedArray2d<T>::resizeRow:  Maximum row width exceeded");
    }
    EXPECT_EQ(take(), Calls{});
    try {
        // 16385 passes the width check, so the manager is asked first; the pool then refuses
        // because a run must fit in one block of 16384. The row keeps its run throughout.
        a.resizeRow(1, 16385);
        FAIL();
    } catch (const Vorn::Exception& e) {
        EXPECT_STREQ(e.what(), "BlockedVector::addContiguousBlockToEnd:  Block requested is "
                               "larger than BLOCKSIZE -- cannot satisfy request");
    }
    EXPECT_EQ(take(), Calls{"getHole(0,3,16385)"});
    EXPECT_EQ(entry(a, 1), (Entry{0, 3, 3}));
    EXPECT_EQ(readRow(a, 1), (Row{1, 2, 3}));
    a.resizeRow(1, 16384); // a whole block still works
    // Block 0 already holds three ids and a run does not span two blocks, so this one begins at
    // 16384, the start of block 1.
    EXPECT_EQ(entry(a, 1), (Entry{16384, 16384, 16384}));
}

// The layout of the example: row 1 = {40, 2, 5}, row 3 emptied.
TEST_F(RaggedArray2dTest, DefragmentPacksInRowOrder) {
    Recorded s;
    s.resizeNoShrink(Id(4));
    auto& a = s.getArray();
    setRow(a, 4, Row(40, 9));
    setRow(a, 1, {1, 2, 3, 4, 5});
    a.resizeRow(1, 2);
    setRow(a, 3, {6});
    a.resizeRow(3, 0);
    s.resize(Id(3)); // row 4 forgotten, its run given to nobody
    EXPECT_EQ(entry(a, 1), (Entry{40, 2, 5}));
    take();
    a.defragment();
    EXPECT_EQ(take(), Calls{"clear"});
    EXPECT_TRUE(log.manager->holes().empty());
    EXPECT_EQ(entry(a, 0), (Entry{NO_ROW, 0, 0}));
    EXPECT_EQ(entry(a, 1), (Entry{0, 2, 2}));
    EXPECT_EQ(entry(a, 2), (Entry{NO_ROW, 0, 0}));
    // Row 3 was used once, so packing gives it the next offset, 2, with no capacity. Rows 0 and 2
    // never had a run and keep NO_ROW. Row 1 loses its three spare slots.
    EXPECT_EQ(entry(a, 3), (Entry{2, 0, 0}));
    EXPECT_EQ(readRow(a, 1), (Row{1, 2}));
    EXPECT_EQ(a.getPool().size(), 2u);
}

TEST_F(RaggedArray2dTest, ResizeCutsAndRegrowsNeverUsedRows) {
    RaggedArray2dStorage<Id> s;
    EXPECT_TRUE(s.empty());
    s.resizeNoShrink(Id(0));
    EXPECT_FALSE(s.empty());
    s.resizeNoShrink(Id(-9));
    auto& a = s.getArray();
    for (unsigned r = 1; r <= 9; ++r)
        setRow(a, r, Row(r, int32_t(r)));
    s.resize(Id(2));
    EXPECT_EQ(a.getNumRows(), 3u);
    s.resizeNoShrink(Id(9));
    for (unsigned r = 3; r <= 9; ++r)
        EXPECT_EQ(entry(a, r), (Entry{NO_ROW, 0, 0})) << r;
    EXPECT_EQ(readRow(a, 2), (Row{2, 2}));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(a.getPool().numBlocks(), 0u);
}

TEST_F(RaggedArray2dTest, RowHandleAndFixedRowSetter) {
    RaggedArray2dStorage<Id> s;
    s.resizeNoShrink(Id(1));
    auto row = s.getArray().getRow(1);
    EXPECT_EQ(row.size(), 0u);
    EXPECT_EQ(row.data(), nullptr);
    row.resize(3);
    row[0] = Id(4);
    row[1] = Id::max;
    row[2] = Id(-2);
    EXPECT_EQ(readRow(s.getArray(), 1), (Row{4, 0x7fffffff, -2}));
    FixedArray2dStorage<Id> f(3);
    f.resizeNoShrink(Id(1));
    f.getArray().setRow(1, row);
    EXPECT_EQ(f.getArray().getRowPointer(1)[2].getRaw(), -2);
    row.resize(2);
    EXPECT_THROW(f.getArray().setRow(1, row), Vorn::Exception);
}

TEST_F(RaggedArray2dTest, RowText) {
    RaggedArray2dStorage<Id> s;
    std::ostringstream empty;
    s.resizeNoShrink(Id(0));
    empty << s;
    EXPECT_EQ(empty.str(), "");
    s.resizeNoShrink(Id(3));
    setRow(s.getArray(), 1, {5, -7});
    setRow(s.getArray(), 3, {0x7fffffff});
    std::ostringstream os, bare;
    os << s;
    bare << s.getArray();
    EXPECT_EQ(os.str(), "1: 5,-7\n2: \n3: (invalid)\n");
    EXPECT_EQ(bare.str(), os.str());
}

TEST_F(RaggedArray2dTest, CompressExample) {
    RaggedArray2dStorage<Id> s;
    s.resizeNoShrink(Id(4));
    auto& a = s.getArray();
    setRow(a, 1, {10});
    setRow(a, 2, {20, 21});
    setRow(a, 3, {30});
    setRow(a, 4, {40});
    a.resizeRow(4, 0);
    MapCase c{"", 4, 3, {{1, 1}, {3, 2}, {4, 3}}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(readRows(a), (std::vector<Row>{{}, {10}, {30}, {}}));
    EXPECT_EQ(entry(a, 1), (Entry{0, 1, 1}));
    EXPECT_EQ(entry(a, 2), (Entry{1, 1, 1}));
    // Old row 4 was emptied after use, so as row 3 it still gets an offset, 2, with no capacity.
    EXPECT_EQ(entry(a, 3), (Entry{2, 0, 0}));
}

// Running out of memory at any allocation of a compress leaves the row
// count, every index entry, the pool and the free runs as they were; the
// maps grow the index past a block, or only move rows.
TEST_F(RaggedArray2dTest, CompressThatRunsOutOfMemoryChangesNothing) {
    MapCase growing{"growing", 40, 20000, {}, false};
    MapCase moving{"moving", 40, 40, {}, false};
    for (unsigned i = 1; i <= 40; ++i) {
        // Multiples of 5 are dropped and the rest reversed to the top: 1 goes to 20000 and 39 to
        // 19962. The other map swaps row i with 41 - i and keeps 41 rows.
        if (i % 5 != 0) growing.moves.push_back({i, 20001 - i});
        moving.moves.push_back({i, 41 - i});
    }
    // Everything compress may touch: rows, index entries, pool and free runs.
    struct State {
        std::vector<Row> rows;
        std::vector<Entry> entries;
        std::size_t poolBlocks, poolSize;
        std::map<std::uint32_t, std::uint16_t> holes;
        bool operator==(const State& o) const {
            return rows == o.rows && entries == o.entries && poolBlocks == o.poolBlocks &&
                   poolSize == o.poolSize && holes == o.holes;
        }
    };
    struct Subject {
        // Held by pointer so that the storage stays at one address while a Subject is returned or
        // moved; holes points inside it.
        std::unique_ptr<Recorded> storage;
        const VornStorage::HoleManager* holes;
        CompressionData map;
        State before;
        State state() const {
            const auto& a = storage->getArray();
            State st{readRows(a), {}, a.getPool().numBlocks(), a.getPool().size(), holes->holes()};
            for (unsigned r = 0; r < a.getNumRows(); ++r)
                st.entries.push_back(entry(a, r));
            return st;
        }
    };
    for (const MapCase& c : {growing, moving}) {
        const std::size_t failures = VornTest::failAtEveryAllocation(
            [&] {
                // Set again for each attempt, because the end of the set-up clears it and the new
                // manager must register itself for log.manager to be current.
                holeLog = &log;
                Subject t{std::make_unique<Recorded>(), nullptr, VornTest::makeMap(c), {}};
                t.holes = log.manager;
                auto& a = t.storage->getArray();
                t.storage->resizeNoShrink(Id(40));
                for (unsigned r = 1; r <= 40; ++r)
                    setRow(a, r, Row(r % 9, int32_t(r)));
                for (unsigned r = 4; r <= 40; r += 6)
                    a.resizeRow(r, 0); // free runs for the manager
                holeLog = nullptr;     // the manager's own calls only, no log
                t.before = t.state();
                return t;
            },
            [](Subject& t) { t.storage->compress(t.map); },
            [&](Subject& t, std::size_t allowed) {
                EXPECT_EQ(t.storage->getArray().getNumRows(), 41u) << c.name << ", " << allowed;
                EXPECT_TRUE(t.state() == t.before) << c.name << ", " << allowed;
            },
            [&](Subject& t) {
                EXPECT_EQ(readRows(t.storage->getArray()),
                          VornTest::modelCompress(t.before.rows, c, Row{}))
                    << c.name;
            });
        EXPECT_GE(failures, 2u) << c.name;
    }
}

} // namespace
