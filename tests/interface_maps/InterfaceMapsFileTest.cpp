// The interface map file: its text, round trips through repeated writing
// and reading, the translation of a file's transform indices, the records the
// reader refuses and the size it grows for, and failures to open or write.
#include "interface_maps/InterfaceMaps.h"

#include "InterfaceMapsTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/ChainedTableModel.h"
#include "support/EveryAllocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MapTest::CapturedOutput;
using MapTest::entriesOf;
using MapTest::Impl;
using MapTest::implOf;
using MapTest::messageOf;
using MapTest::Pair;
using MapTest::readText;
using MapTest::sorted;
using MapTest::sortedPairsOf;
using MapTest::TempFile;
using MapTest::translation;
using MapTest::walk;
using MapTest::writtenText;
using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::InterfaceMaps;
using VornCore::TransformTable;

// A plain record is the upper three rows of a matrix; a composite names two earlier records, here
// record 1 applied twice. Map records read duplicate, original, transform index, and a negative
// index means the inverse, so "102 40 -2" uses record 2 inverted. The space ending a matrix row is
// part of the text, because the writer's output is compared with this string character by
// character.
const std::string kExample = "2 transform\n"
                             "plain\n"
                             "0 -1 0 0 \n"
                             "1 0 0 0 \n"
                             "0 0 1 0 \n"
                             "composite\n"
                             "1 1\n"
                             "2 face\n"
                             "17 5 1\n"
                             "23 9 0\n"
                             "0 edge\n"
                             "1 vertex\n"
                             "102 40 -2\n";

// The number after the kind is the position of the refused record within its section, counted from
// 1. It is not a line of the file.
const std::string kReadError = "InterfaceMaps::readFromFile<face>:1: read error";

TEST(InterfaceMapsFile, TheExampleFileReadsIntoItsPairsAndWritesBackAsItWas) {
    InterfaceMaps maps;
    ASSERT_EQ(readText(maps, kExample), "");
    EXPECT_EQ(maps.numTransforms(), 2u);
    // The entries of a quarter turn are whole numbers, so its square has no rounding and both
    // records can be compared with tolerance 0.
    const TransformationMatrix turn = MapTest::quarterTurnZ();
    EXPECT_TRUE(maps.getTransformation(1).isEqual(turn, 0));
    EXPECT_TRUE(maps.getTransformation(2).isEqual(turn * turn, 0));
    // Row 3 does not occur in the file, so this 1 has to be filled in by the reader.
    EXPECT_EQ(maps.getTransformation(1)(3, 3), 1.0);
    EXPECT_EQ(walk(maps.beginFace()), (std::vector<Pair>{{17, 5, 1}, {23, 9, 0}}));
    EXPECT_EQ(walk(maps.beginVertex()), (std::vector<Pair>{{102, 40, -2}}));
    EXPECT_EQ(maps.numEdges(), 0u);
    EXPECT_TRUE(maps.hasPeriodic());
    EXPECT_EQ(writtenText(maps), kExample);
}

TEST(InterfaceMapsFile, AMatrixIsWrittenWithSixteenDigitsAndThePrecisionRestored) {
    TransformTable table;
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 3) = 1.0 / 3;
    m(1, 3) = 0.1;
    // A tiny and a huge number make the writer use exponent form, while 1/3 uses up all sixteen
    // digits.
    m(2, 3) = std::ldexp(1.0, -70);
    m(0, 1) = -2.5e30;
    m(3, 0) = 7; // row 3 is not written
    table.add(TransformTable::Record(m));
    std::ostringstream out;
    // The caller's precision of 3 must neither shorten the numbers written nor be changed
    // afterwards. If it were used, 1/3 would come out as 0.333.
    out.precision(3);
    table.writeToFile(out);
    EXPECT_EQ(out.str(), "1 transform\n"
                         "plain\n"
                         "1 -2.5e+30 0 0.3333333333333333 \n"
                         "0 1 0 0.1 \n"
                         "0 0 1 8.470329472543003e-22 \n");
    EXPECT_EQ(out.precision(), 3);

    // A table just constructed and one that was cleared both write a plain zero header, so the
    // transform section is present even when there is nothing to list.
    std::ostringstream alone;
    TransformTable().writeToFile(alone);
    EXPECT_EQ(alone.str(), "0 transform\n");
    TransformTable cleared;
    cleared.clear();
    std::ostringstream none;
    cleared.writeToFile(none);
    EXPECT_EQ(none.str(), "0 transform\n");

    // Read back, row 3 is 0 0 0 1 and the numbers the nearest doubles.
    std::istringstream in(out.str() + "0 face 0 edge 0 vertex");
    TransformTable read;
    // Starts as false, so that the check below shows the reader setting it once it has taken a
    // transform section.
    bool transformsRead = false;
    read.readFromFile(in, transformsRead);
    EXPECT_TRUE(transformsRead);
    const TransformationMatrix& back = read.at(1);
    EXPECT_EQ(back(3, 0), 0.0);
    EXPECT_EQ(back(3, 3), 1.0);
    EXPECT_EQ(back(0, 3), 0.3333333333333333);
    EXPECT_EQ(back(1, 3), 0.1);
    // The file holds no inverses. The reader computes each from the matrix it has read, and exact
    // equality holds because the same calculation is repeated here on the same numbers.
    EXPECT_TRUE(read.records()[1].inverse.isEqual(back.inverse(), 0));
}

TEST(InterfaceMapsFile, AMapSectionListsItsDuplicateEntriesAndItsDumpEveryEntry) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    // Each pair occupies two entries, one under the duplicate and a reverse one under the original
    // with the index negated. Pair 6 5 1 therefore also appears in the dump as 5 6 -1, and two
    // pairs are counted there as four entries.
    maps.addDuplicateVertex(Id(6), Id(5), 1);
    maps.addDuplicateVertex(Id(8), Id(5), 0);
    const DupToOrigMap& vertex = implOf(maps)->vertex;
    std::ostringstream normal, dump;
    // Flags a caller left on the stream must not reach the text. A writer that only went back to
    // decimal would still print the index 1 as +1, which the reader accepts but the expected text
    // does not.
    normal << std::hex << std::showpos;
    vertex.writeToFile(normal, false);
    vertex.writeToFile(dump, true);
    EXPECT_EQ(normal.str(), "2 vertex\n6 5 1\n8 5 0\n");
    EXPECT_EQ(dump.str(), "4 vertex dump\n5 6 -1\n5 8 0\n6 5 1\n8 5 0\n");

    // The reader takes the word "dump" for the first id.
    InterfaceMaps dumped;
    EXPECT_EQ(readText(dumped, "0 transform\n4 face dump\n5 6 0\n"), kReadError);
}

// A table of transforms and maps of all three kinds, chains merged so that
// composites are made.
InterfaceMaps randomMaps(uint32_t seed) {
    // The generator's sequence is fixed by the standard, but the order in which the arguments of
    // one call draw from it is not. One seed can thus give other pairs under another compiler, so
    // tests using these maps should check properties and not particular pairs.
    std::mt19937 rng(seed);
    InterfaceMaps maps;
    maps.addTransform(MapTest::rigid(0, 0, 1, 2 * M_PI / 7, 0, 0, 0));
    maps.addTransform(translation(0.1, 0.2, 0.3));
    maps.addTransform(MapTest::rigid(0.6, 0.8, 0, 0.3, 1.0 / 3, 2, -1));
    auto id = [&rng](uint32_t range) { return Id(static_cast<int32_t>(1 + rng() % range)); };
    // Gives -3 to 3: a remainder of 0 becomes -3 and 6 becomes 3. These are the three transforms
    // added above, their inverses, and 0 for none.
    auto transform = [&rng] { return static_cast<int32_t>(rng() % 7) - 3; };
    for (int i = 0; i < 400; ++i) {
        // Random pairs can contradict what is already stored, or name one id twice, and adding
        // then throws. Each kind has its own try block, so a refused face does not keep the edge
        // and vertex of the same step from being added.
        try {
            maps.addDuplicateFace(id(5000), id(5000), transform());
        } catch (const Vorn::Exception&) {
        }
        try {
            // About three edges in four get index 0 without drawing a transform. With only 600 ids
            // for 400 attempts, edges and vertices meet in common groups far more often than the
            // faces, which draw from 5000.
            maps.addDuplicateEdge(id(600), id(600), rng() % 4 == 0 ? transform() : 0);
        } catch (const Vorn::Exception&) {
        }
        try {
            maps.addDuplicateVertex(id(600), id(600), transform());
        } catch (const Vorn::Exception&) {
        }
    }
    return maps;
}

TEST(InterfaceMapsFile, FourRoundTripsKeepThePairsAndIndicesAndTheFourthFileIsTheSecond) {
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        // Reserved, so that no object is ever a copy of what was read.
        std::vector<InterfaceMaps> objects;
        // One object for the original and one for each of the four readings.
        objects.reserve(5);
        objects.push_back(randomMaps(seed));
        // Guards the test itself: without a composite beyond the three plain transforms, the round
        // trips would pass without ever writing a composite record.
        ASSERT_FALSE(implOf(objects[0])->transforms.compositePairs().empty());
        ASSERT_GT(objects[0].numTransforms(), 3u);
        std::vector<std::string> files;
        for (int k = 0; k < 4; ++k) {
            // The file numbered k is written from the newest object and read into a fresh one, so
            // objects[k + 1] holds what files[k] says and any drift would add up over the four
            // rounds.
            files.push_back(writtenText(objects.back()));
            objects.emplace_back();
            ASSERT_EQ(readText(objects.back(), files.back()), "");
        }
        // The first file is left out of the comparison because it comes from matrices that never
        // passed through text. Sixteen digits do not identify every double, so a number can change
        // in its last place when first read back.
        EXPECT_EQ(files[3], files[1]);
        // Compared in sorted order, so the check concerns which pairs are held and not where they
        // lie in the table.
        const MapTest::AllPairs pairs = sortedPairsOf(objects[0]);
        EXPECT_GT(pairs.face.size() + pairs.edge.size() + pairs.vertex.size(), 500u);
        const TransformTable& table = implOf(objects[0])->transforms;
        for (std::size_t k = 1; k < objects.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(sortedPairsOf(objects[k]) == pairs);
            const TransformTable& read = implOf(objects[k])->transforms;
            ASSERT_EQ(read.size(), table.size());
            EXPECT_EQ(read.compositePairs(), table.compositePairs());
            // Slot 0 is not one of the numbered transforms, so the comparison starts at 1. The
            // tolerance covers the digits lost in writing and the composites, which are multiplied
            // anew from the matrices read.
            for (uint32_t i = 1; i < read.size(); ++i)
                EXPECT_TRUE(read.at(int32_t(i)).isEqual(table.at(int32_t(i)), 1e-14));
        }
    }
}

TEST(InterfaceMapsFile, WritingEmptyMapsTouchesNoFileEvenWithTransforms) {
    TempFile file;
    file.write("kept");
    InterfaceMaps maps;
    maps.writeToFile(file.path());
    // A transform alone does not make the maps worth writing; what counts is whether a duplicate
    // pair is held.
    maps.addTransform(translation(1, 0, 0));
    maps.writeToFile(file.path());
    maps.addDuplicateVertex(Id(5), Id(3), 1);
    // Removing the last pair makes the maps empty again, so the next write must leave the file as
    // it is.
    maps.clearVertices();
    maps.writeToFile(file.path());
    EXPECT_EQ(file.text(), "kept");
    // This path cannot be opened, yet nothing is thrown, because empty maps return before any
    // attempt to open. The next test writes to the same path with one pair and gets the error.
    maps.writeToFile("/nonexistent-folder/maps.txt");
}

TEST(InterfaceMapsFile, AFileThatCannotBeOpenedOrWrittenIsReported) {
    InterfaceMaps maps;
    // One pair is needed here, since empty maps would return before opening and no failure would
    // show.
    maps.addDuplicateVertex(Id(5), Id(3), 0);
    EXPECT_EQ(messageOf([&] { maps.writeToFile("/nonexistent-folder/maps.txt"); }),
              "InterfaceMaps: Unable to open file: /nonexistent-folder/maps.txt");
    // A directory exists but cannot be opened as a file for writing, so it is reported like a path
    // that does not exist.
    EXPECT_EQ(messageOf([&] { maps.writeToFile(std::filesystem::temp_directory_path()); }),
              "InterfaceMaps: Unable to open file: " +
                  std::filesystem::temp_directory_path().string());
    // This Linux device opens normally and fails when data reaches it. Because output is buffered,
    // the error may appear only at the flush, so the writer has to check the stream after its last
    // output. Systems without the device skip the case.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(messageOf([&] { maps.writeToFile("/dev/full"); }),
                  "InterfaceMaps: Unable to write file: /dev/full");
    }
    InterfaceMaps read;
    EXPECT_EQ(messageOf([&] { read.readFromFile("/nonexistent-folder/maps.txt"); }),
              "InterfaceMaps: Unable to open file: /nonexistent-folder/maps.txt");
    // The file is opened before the object sets up its storage, so a failed open leaves a new
    // object untouched. A refused header, in contrast, leaves the storage made.
    EXPECT_EQ(implOf(read), nullptr);
}

TEST(InterfaceMapsFile, AFileOfTheOldFormBeginsWithItsFaceSection) {
    InterfaceMaps maps;
    TempFile file;
    file.write("2 face\n17 5 0\n23 9 0\n1 edge\n4 3 0\n0 vertex\n");
    {
        CapturedOutput output;
        maps.readFromFile(file.path());
        // Reading this form prints exactly this line and nothing more. The capture lasts to the
        // end of the block, so the checks that follow are outside it.
        EXPECT_EQ(output.text(), "Reset \n");
    }
    EXPECT_EQ(walk(maps.beginFace()), (std::vector<Pair>{{17, 5, 0}, {23, 9, 0}}));
    EXPECT_EQ(walk(maps.beginEdge()), (std::vector<Pair>{{4, 3, 0}}));
    EXPECT_EQ(maps.numTransforms(), 0u);
    // The table's size includes slot 0, which numTransforms() does not count, so a table without
    // transforms has size 1.
    EXPECT_EQ(implOf(maps)->transforms.size(), 1u);

    // Its indices are table indices, of magnitude 127 at most.
    InterfaceMaps periodic;
    // Without a transform section there is no list of file records to translate through, so an
    // index is stored as it stands. Here 127 is accepted and returned although the table holds a
    // single transform.
    periodic.addTransform(translation(1, 0, 0));
    EXPECT_EQ(readText(periodic, "1 face\n17 5 -1\n0 edge\n1 vertex\n9 8 127\n"), "");
    EXPECT_EQ(periodic.getOriginalFaceTransform(Id(17)), -1);
    EXPECT_EQ(periodic.getOriginalVertexTransform(Id(9)), 127);
    InterfaceMaps refused;
    // The range is symmetric: -128 is refused as well as 128, even though it would fit in a signed
    // byte, so that a stored index can be negated.
    EXPECT_EQ(readText(refused, "1 face\n17 5 128\n"), kReadError);
    EXPECT_EQ(readText(refused, "1 face\n17 5 -128\n"), kReadError);
}

TEST(InterfaceMapsFile, HeadersThatAreMissingOrWrongAreRefusedWithTheWordFound) {
    // A header is a count followed by a word. When the count cannot be read, as with "x" or with
    // 2147483648, which exceeds 32 signed bits, the word is not read either and the message ends
    // with nothing found. A transform count of -1 still leads to an attempt at a record, unlike a
    // negative count of a map section. Text after the vertex section is ignored, and the last
    // record needs no newline.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "readFromFile read error: expected transform, but found "},
        {"   \n", "readFromFile read error: expected transform, but found "},
        {"x transform\n", "readFromFile read error: expected transform, but found "},
        {"1 plain\n", "readFromFile read error: expected transform, but found plain"},
        {"0 transform\n",
         "InterfaceMaps::readFromFile<face>: read error: expected face, but found "},
        {"0 transform\n0 edge\n",
         "InterfaceMaps::readFromFile<face>: read error: expected face, but found edge"},
        {"0 transform\n0 face\n0 face\n",
         "InterfaceMaps::readFromFile<edge>: read error: expected edge, but found face"},
        {"0 transform\n0 face\n0 edge\n0 edges\n",
         "InterfaceMaps::readFromFile<vertex>: read error: expected vertex, but found edges"},
        {"0 transform\n2147483648 face\n",
         "InterfaceMaps::readFromFile<face>: read error: expected face, but found "},
        {"1 transform\n", "readFromFile: unknown transformation type"},
        {"1 transform\nrotation\n", "readFromFile: unknown transformation type"},
        {"1 transform\nplain\n1 0 0 0\n0 1 0 0\n0 0 1\n", "readFromFile: read error"},
        {"1 transform\nplain\n1 0 0 0 0 1 0 0 0 0 1 nan\n", "readFromFile: read error"},
        {"1 transform\nplain\n1 0 0 0 0 1 0 0 0 0 1 1e999\n", "readFromFile: read error"},
        {"2 transform\nplain\n1 0 0 1 0 1 0 0 0 0 1 0\ncomposite\n1\n", "readFromFile: read error"},
        {"2 transform\nplain\n1 0 0 1 0 1 0 0 0 0 1 0\ncomposite\n1 x\n",
         "readFromFile: read error"},
        {"-1 transform\n", "readFromFile: unknown transformation type"},
        {"0 transform\n1 face\n5 3 0\n0 edge\n0 vertex", ""},
        {"0 transform 0 face 0 edge 0 vertex and more", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        InterfaceMaps maps;
        EXPECT_EQ(readText(maps, c.first), c.second);
        // Even a file refused at its first word leaves the storage made, because the stream was
        // open by then.
        EXPECT_NE(implOf(maps), nullptr);
    }
}

// Record k of a map section: two ids 1 <= id < 0x7fffffff, different, and an
// index naming one of the file's transform records, read whole.
TEST(InterfaceMapsFile, EveryMapRecordIsCheckedAndARefusedOneNamesItsLine) {
    // One transform makes -1, 0 and 1 the valid indices. The good record 9 8 0 comes first, so the
    // record under test is the second of its section and the message says 2.
    const std::string header = "1 transform\nplain\n1 0 0 1\n0 1 0 0\n0 0 1 0\n2 face\n9 8 0\n";
    const std::string refused = "InterfaceMaps::readFromFile<face>:2: read error";
    // Several refused numbers would look valid if cut to 32 bits: 4294967297 and -4294967295 both
    // become 1, and the index -4294967297 becomes -1. The range has to be checked before
    // narrowing. In "5 3 edge" a record that is too short runs into the next section's word, and
    // in "5.0 3 0" the first number ends at the point, so the second cannot be read.
    const std::vector<std::pair<std::string, bool>> records = {
        {"5 3 1", true},
        {"5 3 -1", true},
        {"+5 +3 +0", true},
        {"0005 03 -0", true},
        {"2147483646 1 0", true},
        {"5 3 2", false},
        {"5 3 -2", false},
        {"5 5 0", false},
        {"0 3 0", false},
        {"5 0 0", false},
        {"-5 3 0", false},
        {"5 -3 0", false},
        {"-4294967295 3 0", false},
        {"4294967297 3 0", false},
        {"2147483647 3 0", false},
        {"5 2147483647 0", false},
        {"99999999999999999999 3 0", false},
        {"5 3 2147483648", false},
        {"5 3 -4294967297", false},
        {"5 3 edge", false},
        {"5 x 0", false},
        {"5 3 x", false},
        {"- 3 0", false},
        {"5.0 3 0", false},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.first);
        InterfaceMaps maps;
        const std::string message = readText(maps, header + r.first + "\n0 edge\n0 vertex\n");
        EXPECT_EQ(message, r.second ? "" : refused);
        // The record before stays, and nothing of the refused one.
        EXPECT_EQ(maps.numFaces(), r.second ? 2u : 1u);
        // Two entries per pair: 4 for two accepted records and 2 when the second is refused. An
        // odd count would mean that half of a refused record had been stored.
        EXPECT_EQ(implOf(maps)->face.size(), r.second ? 4u : 2u);
        EXPECT_TRUE(maps.getOriginalFace(Id(9), false).identical(Id(8)));
    }
}

TEST(InterfaceMapsFile, RecordsAreStoredWithoutTheRulesOfAddingAndEarlierOnesStayOnFailure) {
    InterfaceMaps maps;
    // Two duplicates of face 5, one pair twice, a chain of vertices.
    EXPECT_EQ(readText(maps, "0 transform\n3 face\n7 5 0\n8 5 0\n8 5 0\n0 edge\n"
                             "2 vertex\n3 2 0\n2 1 0\n"),
              "");
    // The repeated pair 8 5 0 is counted twice, because reading does not look for a pair already
    // present.
    EXPECT_EQ(maps.numFaces(), 3u);
    EXPECT_EQ(maps.numVertices(), 2u);
    EXPECT_EQ(readText(maps, "0 transform\n0 face\n2 edge\n4 3 0\n4 4 0\n"),
              "InterfaceMaps::readFromFile<edge>:2: read error");
    // Edge record 1 was stored before record 2 failed for naming id 4 twice, and the three faces
    // of the earlier read are untouched.
    EXPECT_EQ(maps.numEdges(), 1u);
    EXPECT_EQ(maps.numFaces(), 3u);
    // A negative count reads nothing.
    EXPECT_EQ(readText(maps, "0 transform\n-3 face\n0 edge\n-1 vertex\n"), "");
    EXPECT_EQ(maps.numFaces(), 3u);
}

// File record i is the index its add or composite gave: after the records
// this object holds, an existing one, or 0. Entries and operands go through
// that translation.
TEST(InterfaceMapsFile, AFilesTransformIndicesAreTranslatedIntoTheTablesOwn) {
    const std::string file = "5 transform\n"
                             "plain\n1 0 0 1 \n0 1 0 0 \n0 0 1 0 \n"
                             "plain\n1 0 0 0 \n0 1 0 2 \n0 0 1 0 \n"
                             "composite\n1 -1\n" // cancels: 0, nothing stored
                             "composite\n1 2\n"  // a new record
                             "composite\n4 -2\n" // reduces to record 1
                             "1 face\n7 3 4\n"
                             "0 edge\n"
                             "4 vertex\n5 4 3\n6 4 -5\n9 8 2\n10 8 -4\n";
    InterfaceMaps maps;
    // Occupies index 1 beforehand, so the file's indices cannot agree with the table's by chance.
    maps.addTransform(translation(0, 0, 5));
    ASSERT_EQ(readText(maps, file), "");
    // Records: 1 the own transform, 2 and 3 the file's plain ones, 4 their
    // composite.
    ASSERT_EQ(maps.numTransforms(), 4u);
    EXPECT_EQ(maps.getTransformation(2)(0, 3), 1.0);
    EXPECT_EQ(maps.getTransformation(3)(1, 3), 2.0);
    // The operands are stored as table indices: the file's 1 2 has become 2 3.
    EXPECT_EQ(implOf(maps)->transforms.compositePairs().at(4), (std::pair<int32_t, int32_t>(2, 3)));
    // File records 1 to 5 map to table indices 2, 3, 0, 4 and 2. A negative index is translated by
    // magnitude and then negated, so -5 gives -2 and -4 gives -4.
    EXPECT_EQ(maps.getOriginalFaceTransform(Id(7)), 4);
    EXPECT_EQ(maps.getOriginalVertexTransform(Id(5)), 0);
    EXPECT_EQ(maps.getOriginalVertexTransform(Id(6)), -2);
    EXPECT_EQ(maps.getOriginalVertexTransform(Id(9)), 3);
    EXPECT_EQ(maps.getOriginalVertexTransform(Id(10)), -4);
    // The origin moves by 1 in x and 2 in y. A z of 5 would mean that the object's own transform
    // had slipped into the composite.
    const Vector<3, double> image = maps.applyTransform(4, Vector<3, double>(0, 0, 0));
    EXPECT_TRUE(image.x == 1 && image.y == 2 && image.z == 0);

    // Read into a new object, the indices are the file's.
    InterfaceMaps fresh;
    ASSERT_EQ(readText(fresh, file), "");
    // File record 3 cancels to 0 and stores nothing, so file record 4 gets index 3, and record 5
    // reduces to index 1. Even in a new object the numbers agree only up to the first record that
    // is not stored.
    EXPECT_EQ(fresh.numTransforms(), 3u);
    EXPECT_EQ(fresh.getOriginalFaceTransform(Id(7)), 3);
    EXPECT_EQ(fresh.getOriginalVertexTransform(Id(6)), -1);

    // An identity operand leaves the other one.
    InterfaceMaps identity;
    ASSERT_EQ(readText(identity, "3 transform\nplain\n1 0 0 1 \n0 1 0 0 \n0 0 1 0 \n"
                                 "composite\n0 1\ncomposite\n-1 0\n"
                                 "1 face\n7 3 2\n0 edge\n1 vertex\n5 4 -3\n"),
              "");
    // Composite 0 1 yields index 1 and composite -1 0 yields -1, so neither adds a record. The
    // vertex's -3 is then the negative of -1, which is 1.
    EXPECT_EQ(identity.numTransforms(), 1u);
    EXPECT_EQ(identity.getOriginalFaceTransform(Id(7)), 1);
    EXPECT_EQ(identity.getOriginalVertexTransform(Id(5)), 1);
}

TEST(InterfaceMapsFile, ACompositeOperandMustBeAnEarlierRecord) {
    const std::string missing = "InterfaceMaps: Transformation with the index is not found";
    const std::string plain = "plain\n1 0 0 1 \n0 1 0 0 \n0 0 1 0 \n";
    // The file, and the number of its plain records, which stay.
    const std::vector<std::pair<std::string, uint32_t>> files = {
        {"1 transform\ncomposite\n1 1\n", 0},
        {"2 transform\n" + plain + "composite\n1 2\n", 1},
        {"2 transform\n" + plain + "composite\n-2 1\n", 1},
        {"2 transform\n" + plain + "composite\n1 -2147483648\n", 1},
        {"3 transform\n" + plain + plain + "composite\n1 7\n", 2},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.first);
        InterfaceMaps maps;
        EXPECT_EQ(readText(maps, f.first), missing);
        EXPECT_EQ(maps.numTransforms(), f.second);
    }
}

TEST(InterfaceMapsFile, ASecondReadOfOneFileAppendsItsRecordsAndNamesTheCopies) {
    InterfaceMaps maps;
    ASSERT_EQ(readText(maps, kExample), "");
    ASSERT_EQ(readText(maps, kExample), "");
    ASSERT_EQ(maps.numTransforms(), 4u);
    // On the second read file record 1 becomes index 3, so the composite 1 1 becomes 3 3 at index
    // 4. The pairs follow: face 17 gets a second entry with 3, and vertex 102 one with -4.
    EXPECT_EQ(implOf(maps)->transforms.compositePairs().at(4), (std::pair<int32_t, int32_t>(3, 3)));
    EXPECT_EQ(sorted(walk(maps.beginFace())),
              (std::vector<Pair>{{17, 5, 1}, {17, 5, 3}, {23, 9, 0}, {23, 9, 0}}));
    EXPECT_EQ(sorted(walk(maps.beginVertex())), (std::vector<Pair>{{102, 40, -4}, {102, 40, -2}}));
}

// The face section of "0 transform\n<count> face\n<records>", and what is
// left of the file behind the face header.
struct ShortFile {
    std::string text;
    // Characters behind the word "face", from which the expected number of records is worked out
    // below.
    uint64_t remaining;
};

ShortFile faceSection(int32_t count, const std::string& records) {
    const std::string head = "0 transform\n" + std::to_string(count) + " face";
    // The 1 is the newline between the header and the first record.
    return {head + "\n" + records, 1 + records.size()};
}

TEST(InterfaceMapsFile, AShortFileCannotDemandALargeTable) {
    const std::string file = "0 transform\n2147483647 face\n";
    // Twenty-eight characters announce 2147483647 records, so a table sized by the header alone
    // would need space for billions of entries.
    ASSERT_EQ(file.size(), 28u);
    InterfaceMaps maps;
    {
        VornTest::AllocationScope scope;
        EXPECT_EQ(readText(maps, file), kReadError);
        EXPECT_LT(scope.count(), 200u);
    }
    // Only the newline is left behind the header, which leaves room for no record, and the table
    // stays at its smallest size of 193 buckets.
    EXPECT_EQ(implOf(maps)->face.entries().bucketCount(), 193u);

    std::string hundred, shortest96, shortest97;
    for (int i = 1; i <= 100; ++i)
        hundred += std::to_string(1000 + i) + " " + std::to_string(i) + " 0\n";
    // The second string first receives just the 97th record, with its leading newline, and is then
    // joined to the first 96.
    for (int i = 0; i < 97; ++i)
        (i < 96 ? shortest96 : shortest97) += i == 0 ? "1 2 0" : "\n1 2 0";
    shortest97 = shortest96 + shortest97;
    const std::string tail = "\n0 edge\n0 vertex";
    struct Case {
        // The count announced in the header, which may be far more than the records that follow.
        int32_t count;
        std::string records;
        // False where the file ends too early, either within the announced records or before the
        // edge section. The bucket count is checked in those cases too, because the table is sized
        // before the records are read.
        bool accepted;
    };
    const std::vector<Case> cases = {
        {100, hundred + tail, true}, // 201 entries: 389 buckets
        {96, shortest96, false},     // 193 entries, the shortest records
        {97, shortest97, false},     // 195 entries: 389
        {1000, hundred, false},      // 100 records at most
        {100000000, hundred, false}, // likewise
        {2147483647, shortest97, false}, {1, "1 2 0" + tail, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const ShortFile f = faceSection(c.count, c.records);
        InterfaceMaps read;
        const std::string message = readText(read, f.text);
        EXPECT_EQ(message.empty(), c.accepted) << message;
        // The records that the rest of the file can hold, at most the count.
        const uint64_t records = std::min<uint64_t>(uint64_t(c.count), (f.remaining + 1) / 6);
        EXPECT_EQ(implOf(read)->face.entries().bucketCount(),
                  VornTest::modelNextPrime(std::max<uint64_t>(2 * records + 1, 193)));
    }
    // The shortest records exactly: every well-formed file keeps the bucket
    // count its header asks for.
    InterfaceMaps exact;
    // The message is ignored: the text stops after the faces, so the read fails at the edge
    // header, with all 97 records already stored.
    readText(exact, faceSection(97, shortest97).text);
    EXPECT_EQ(implOf(exact)->face.entries().bucketCount(), 389u);
    EXPECT_EQ(exact.numFaces(), 97u);
}

// Whatever a read keeps is whole: each duplicate entry with its reverse
// entry, each record with the inverse of its matrix.
void expectWhole(const InterfaceMaps& maps) {
    const Impl* impl = implOf(maps);
    // The read failed before the storage was made, so there is nothing to check.
    if (impl == nullptr) return;
    for (const DupToOrigMap* map : {&impl->face, &impl->edge, &impl->vertex}) {
        std::vector<Pair> duplicates, reverses;
        for (const MapTest::EntryRow& e : entriesOf(*map)) {
            // A row holds the id, its partner, the transform index and whether it is a reverse
            // entry. Turning a reverse row round, so that 5 6 -2 becomes 6 5 2, makes it
            // comparable with its duplicate row.
            const Pair p = std::get<3>(e) ? Pair(std::get<1>(e), std::get<0>(e), -std::get<2>(e))
                                          : Pair(std::get<0>(e), std::get<1>(e), std::get<2>(e));
            (std::get<3>(e) ? reverses : duplicates).push_back(p);
        }
        // Sorted lists, not sets, so a pair stored twice must also have two reverse entries.
        EXPECT_EQ(sorted(duplicates), sorted(reverses)) << map->kindName();
    }
    const TransformTable& table = impl->transforms;
    for (uint32_t i = 0; i < table.size(); ++i)
        EXPECT_TRUE(table.records()[i].inverse.isEqual(table.records()[i].matrix.inverse(), 0));
    // A composite note must name a record that exists. One written before its record was appended
    // would remain, after a failure, with an index equal to the table's size.
    for (const auto& note : table.compositePairs())
        EXPECT_LT(uint32_t(std::abs(note.first)), table.size());
}

TEST(InterfaceMapsFile, AReadThatRunsOutOfMemoryKeepsOnlyWholeRecords) {
    TempFile file;
    // Takes over the transform section with its plain and composite records, so that failures also
    // strike while transforms are being stored. The map sections then hold pairs of all three
    // kinds.
    file.write(kExample.substr(0, kExample.find("2 face")) +
               "3 face\n17 5 1\n23 9 0\n30 31 -2\n2 edge\n4 3 0\n6 3 0\n"
               "2 vertex\n102 40 -2\n103 40 1\n");
    // An undisturbed read of the same file gives the pairs to expect when memory suffices.
    const MapTest::AllPairs expected = [&] {
        InterfaceMaps maps;
        maps.readFromFile(file.path());
        return sortedPairsOf(maps);
    }();
    // Each attempt begins with a new object, so nothing kept by a failed read can help the next
    // one. The third function examines what a failed read left, and the fourth the result of the
    // read that succeeds.
    const std::size_t allocations = VornTest::failAtEveryAllocation(
        [] { return std::make_unique<InterfaceMaps>(); },
        [&](std::unique_ptr<InterfaceMaps>& maps) { maps->readFromFile(file.path()); },
        [](std::unique_ptr<InterfaceMaps>& maps, std::size_t allowed) {
            SCOPED_TRACE(allowed);
            expectWhole(*maps);
        },
        [&](std::unique_ptr<InterfaceMaps>& maps) {
            EXPECT_TRUE(sortedPairsOf(*maps) == expected);
        });
    // Guards against a sweep that hardly allocates and so would prove little.
    EXPECT_GT(allocations, 10u);
}

TEST(InterfaceMapsFile, ReadingAddsToWhatTheObjectHolds) {
    InterfaceMaps maps;
    maps.addDuplicateFace(Id(1), Id(2), 0);
    maps.addDuplicateVertex(Id(3), Id(4), 0);
    // Vertex pair 3 4 0 is already held and is stored once more, giving two pairs and four
    // entries.
    ASSERT_EQ(readText(maps, "0 transform\n1 face\n5 6 0\n0 edge\n1 vertex\n3 4 0\n"), "");
    EXPECT_EQ(maps.numFaces(), 2u);
    EXPECT_EQ(maps.numVertices(), 2u);
    EXPECT_EQ(entriesOf(implOf(maps)->vertex).size(), 4u);
}

} // namespace
