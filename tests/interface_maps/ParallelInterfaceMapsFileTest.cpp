// The parallel interface map file and the conversion of interface maps: the
// file's text, the records the reader refuses and what a refusal keeps,
// round trips with their flags, failures to open or write, and the pairs and
// notices of a conversion.
#include "interface_maps/ParallelInterfaceMaps.h"

#include "InterfaceMapsTestHelpers.h"
#include "ParallelMapsTestHelpers.h"
#include "support/EveryAllocation.h"

#include "interface_maps/InterfaceMaps.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using MapTest::CapturedOutput;
using MapTest::TempFile;
using ParallelTest::Access;
using ParallelTest::RawPair;
using ParallelTest::raws;
using ParallelTest::wholeness;
using VornCore::Id;
using VornCore::IdProc;
using VornCore::InterfaceMaps;
using VornCore::ParallelInterfaceMaps;

IdProc v(int id, int rank = 0) { return IdProc(id, rank); }
// Arguments come in the order of a file record: duplicate id, duplicate rank, original id,
// original rank.
RawPair rp(int d, int dr, int o, int orr) { return {{d, dr}, {o, orr}}; }

// Sets the flags while the object is still empty, so pairs added or read later meet them already
// in force.
ParallelInterfaceMaps withFlags(bool faces, bool vertices) {
    ParallelInterfaceMaps maps;
    maps.setFaceMapBidirectional(faces);
    maps.setVertexMapBidirectional(vertices);
    return maps;
}

std::string written(const ParallelInterfaceMaps& maps) {
    TempFile file;
    maps.writeToFile(file.path());
    return file.text();
}

// The message of reading `text` into maps, "" when it is accepted.
std::string readText(ParallelInterfaceMaps& maps, const std::string& text) {
    TempFile file;
    file.write(text);
    // Only Vorn::Exception becomes a message. Any other exception leaves this helper and fails the
    // calling test.
    try {
        maps.readFromFile(file.path());
    } catch (const Vorn::Exception& e) {
        const std::string message = e.what();
        const std::string name = file.path();
        const auto at = message.find(name);
        // The temporary name differs from call to call, so it is replaced by a fixed mark, and
        // whatever follows it in the message is dropped. A message without the name, such as a
        // refusal by an add, comes back whole.
        return at == std::string::npos ? message : message.substr(0, at) + "<file>";
    }
    return "";
}

// The face section comes first, then the vertex section, each led by its count. The record "17 0 5
// 1" makes face 17 on rank 0 a duplicate of face 5 on rank 1.
const std::string kExample = "2\n"
                             "17 0 5 1\n"
                             "-23 2 9 1\n"
                             "1\n"
                             "102 3 40 0\n";

const std::string kMalformed = "ParallelInterfaceMaps::readFromFile: malformed file: <file>";

TEST(ParallelInterfaceMapsFile, TheExampleFileReadsIntoItsPairsAndWritesBackAsItWas) {
    // The file carries no flags, so its text must be the same with and without the reverse maps.
    // Only the size of the reverse face map tells the two runs apart: 2 or 0.
    for (bool bidirectional : {false, true}) {
        ParallelInterfaceMaps maps = withFlags(bidirectional, bidirectional);
        ASSERT_EQ(readText(maps, kExample), "");
        EXPECT_EQ(raws(Access::faces(maps)),
                  (std::vector<RawPair>{rp(17, 0, 5, 1), rp(-23, 2, 9, 1)}));
        EXPECT_EQ(raws(Access::vertices(maps)), (std::vector<RawPair>{rp(102, 3, 40, 0)}));
        EXPECT_EQ(Access::reverseFaces(maps).size(), bidirectional ? 2u : 0u);
        EXPECT_EQ(written(maps), kExample);
        EXPECT_EQ(wholeness(maps, true), "");
    }
}

TEST(ParallelInterfaceMapsFile, AnEmptyObjectWritesTwoZerosAndReadingThemEmptiesTheObject) {
    ParallelInterfaceMaps maps;
    EXPECT_EQ(written(maps), "0\n0\n");
    // The object is filled first so that the final check shows the read removing pairs, not merely
    // adding none.
    maps.addDuplicateFace(v(1), v(2));
    maps.addDuplicateVertex(v(3), v(4));
    ASSERT_EQ(readText(maps, "0\n0\n"), "");
    EXPECT_TRUE(maps.empty());
}

TEST(ParallelInterfaceMapsFile, AnInvalidIdIsWrittenAsSuchAndRefusedOnReading) {
    ParallelInterfaceMaps maps;
    // The adds accept ids that the reader refuses, so a written file is not necessarily readable.
    // Three kinds of id print as "(invalid)": the default one, 0 and the smallest int. Their ranks
    // are still written as numbers; a default IdProc has rank 2147483647.
    maps.addDuplicateFace(IdProc(), v(2, -1));
    maps.addDuplicateVertex(v(0, 4), v(-2147483647 - 1, 2147483647));
    const std::string text = written(maps);
    EXPECT_EQ(text, "1\n(invalid) 2147483647 2 -1\n1\n(invalid) 4 (invalid) 2147483647\n");
    ParallelInterfaceMaps back;
    EXPECT_EQ(readText(back, text), kMalformed);
    EXPECT_TRUE(back.empty());
}

TEST(ParallelInterfaceMapsFile, ReadingReplacesWhatTheObjectHeldAndKeepsItsFlags) {
    // The two flags differ, so a read that swapped or reset them would be noticed.
    ParallelInterfaceMaps maps = withFlags(true, false);
    maps.addDuplicateFace(v(70), v(71));
    maps.addDuplicateVertex(v(72), v(73));
    ASSERT_EQ(readText(maps, "1\n1 0 2 0\n1\n3 0 4 0\n"), "");
    EXPECT_EQ(raws(Access::faces(maps)), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
    EXPECT_EQ(raws(Access::reverseFaces(maps)), (std::vector<RawPair>{rp(2, 0, 1, 0)}));
    EXPECT_EQ(raws(Access::vertices(maps)), (std::vector<RawPair>{rp(3, 0, 4, 0)}));
    EXPECT_TRUE(Access::lists(maps).empty());
    EXPECT_TRUE(maps.isFaceMapBidirectional());
    EXPECT_FALSE(maps.isVertexMapBidirectional());

    // A file that cannot be opened still empties the object.
    const std::string missing = "/nonexistent-folder/pim.txt";
    try {
        // If the call returns normally, the next line records the failure; without it, a missing
        // exception would pass unnoticed.
        maps.readFromFile(missing);
        ADD_FAILURE() << "a missing file is read";
    } catch (const Vorn::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "ParallelInterfaceMaps: Unable to open file: " + missing);
    }
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(maps.isFaceMapBidirectional());
}

// Each file, and the face and vertex pairs the refusal keeps: those of the
// records before the refused one, each whole.
TEST(ParallelInterfaceMapsFile, AMalformedFileIsRefusedAndKeepsTheRecordsBeforeIt) {
    struct Case {
        std::string text;
        std::size_t faces, vertices;
        // Defaults to false, so only the one text that reads successfully has to say so.
        bool accepted = false;
    };
    const std::string one = "1 0 2 0\n";
    // The counts are what stays after the refusal. For example, a file with one face record that
    // announces two vertices but delivers one keeps one face and one vertex. A bad vertex count
    // still leaves the faces already read.
    const std::vector<Case> cases = {
        {"", 0, 0},
        {"2\n" + one, 1, 0},           // truncated in the face section
        {"2\n" + one + "3 0 4", 1, 0}, // within a record
        {"1\n" + one, 1, 0},           // no vertex count
        {"1\n" + one + "2\n5 0 6 0\n", 1, 1},
        {"-1\n" + one, 0, 0},             // counts are unsigned
        {"4294967296\n" + one, 0, 0},     // beyond 32 bits
        {"99999999999999999999\n", 0, 0}, // beyond 64 bits
        {"x\n", 0, 0},
        {"1\n1 0 x 0\n0\n", 0, 0},
        {"1\n1 0 2.5 0\n0\n", 0, 0},
        {"2\n" + one + "(invalid) 0 2 0\n0\n", 1, 0},
        {"2\n" + one + "0 0 3 0\n0\n", 1, 0}, // id 0
        {"2\n" + one + "3 0 0 0\n0\n", 1, 0},
        {"2\n" + one + "2147483647 0 3 0\n0\n", 1, 0},
        {"2\n" + one + "-2147483647 0 3 0\n0\n", 1, 0},
        {"2\n" + one + "-2147483648 0 3 0\n0\n", 1, 0},
        {"2\n" + one + "2147483648 0 3 0\n0\n", 1, 0}, // beyond an int
        {"2\n" + one + "3 2147483648 4 0\n0\n", 1, 0},
        {"2\n" + one + "3 0 4 -2147483649\n0\n", 1, 0},
        {"1\n" + one + "2\n5 0 6 0\n7 0 -", 1, 1},
        {"1\n" + one + "1\n5 0 6 0x\n", 1, 1, true}, // what follows the last record is not read
        {"1\n" + one + "4294967295\n5 0 6 0\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool bidirectional : {false, true}) {
            ParallelInterfaceMaps maps = withFlags(bidirectional, bidirectional);
            // This older face must be gone after each read, refused or not. If it survived, the
            // face count would be one too high, for instance 1 instead of 0 for the empty text.
            maps.addDuplicateFace(v(70), v(71));
            const std::string message = readText(maps, c.text);
            EXPECT_EQ(message, c.accepted ? "" : kMalformed);
            EXPECT_EQ(Access::faces(maps).size(), c.faces);
            EXPECT_EQ(Access::vertices(maps).size(), c.vertices);
            EXPECT_EQ(wholeness(maps, true), "");
            EXPECT_EQ(maps.isFaceMapBidirectional(), bidirectional);
        }
    }
}

TEST(ParallelInterfaceMapsFile, NumbersAreReadAsTheStreamReadsIntegers) {
    ParallelInterfaceMaps maps;
    // Leading blanks, plus signs and leading zeros are accepted, and line breaks count as any
    // other white space. The first record reads as 17, 0, 5, -3. The vertex count "-0" is taken as
    // 0, although "-1" is refused as a count. Ranks may span the whole int range, while ids stop
    // one short of 2147483647 on either side of zero.
    ASSERT_EQ(readText(maps, "  +2\n\t+17 -0 0005 -3\n-2147483646 2147483647 1 -2147483648\n"
                             "-0\v\f\r"),
              "");
    EXPECT_EQ(
        raws(Access::faces(maps)),
        (std::vector<RawPair>{rp(17, 0, 5, -3), rp(-2147483646, 2147483647, 1, -2147483647 - 1)}));
    // A sign starts the next number.
    ASSERT_EQ(readText(maps, "1 3-0-4-0 0"), "");
    EXPECT_EQ(raws(Access::faces(maps)), (std::vector<RawPair>{rp(3, 0, -4, 0)}));
}

// The add's refusals pass out of the reader with the pairs read before.
TEST(ParallelInterfaceMapsFile, ARefusedPairIsReportedWithTheAddsMessageAndEarlierPairsKept) {
    ParallelInterfaceMaps maps = withFlags(true, true);
    // The third record would close the ring 1 to 2 to 3 to 1. It is refused because vertex 1 is
    // already a duplicate of 2, and the first two pairs stay.
    EXPECT_EQ(readText(maps, "0\n3\n1 0 2 0\n2 0 3 0\n3 0 1 0\n"),
              "ParallelInterfaceMaps::addDuplicateVertex(3 0, 1 0):  Original vertex 1 0 is "
              "already a duplicate of vertex 2 0.");
    EXPECT_EQ(raws(Access::vertices(maps)), (std::vector<RawPair>{rp(1, 0, 2, 0), rp(2, 0, 3, 0)}));
    // Faces 1 and 3 both name face 2 as their original, which is refused here with the reverse
    // face map on. The read stops in the face section, yet the vertices of the previous read are
    // gone too, so the object is emptied before the first record.
    EXPECT_EQ(readText(maps, "2\n1 0 2 0\n3 0 2 0\n0\n"),
              "ParallelInterfaceMaps::addDuplicateFace:  Face 2 0 already has face 1 0 as a "
              "duplicate.\n");
    EXPECT_EQ(raws(Access::faces(maps)), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
    EXPECT_TRUE(Access::vertices(maps).empty());
    EXPECT_EQ(wholeness(maps, true), "");
}

TEST(ParallelInterfaceMapsFile, AFileThatCannotBeOpenedOrWrittenIsReported) {
    ParallelInterfaceMaps maps;
    maps.addDuplicateVertex(v(1), v(2));
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The second name is an existing folder, which cannot be opened as a file for writing either.
    for (const std::string& name : {std::string("/nonexistent-folder/pim.txt"), folder}) {
        try {
            maps.writeToFile(name);
            ADD_FAILURE() << name;
        } catch (const Vorn::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "ParallelInterfaceMaps: Unable to open file: " + name);
        }
    }
    // This device opens normally but fails each write for lack of space, so it reaches the write
    // error and not the open error. Where it does not exist, the check is skipped.
    if (std::filesystem::exists("/dev/full")) {
        try {
            maps.writeToFile("/dev/full");
            ADD_FAILURE() << "/dev/full";
        } catch (const Vorn::Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ParallelInterfaceMaps: Unable to write file: /dev/full");
        }
    }
}

// Random pairs of valid ids, ranks of either sign, both signs, chains.
ParallelInterfaceMaps randomMaps(uint32_t seed, bool faces, bool vertices) {
    std::mt19937 rng(seed);
    ParallelInterfaceMaps maps = withFlags(faces, vertices);
    // Ids run from 1 to 3000 with either sign, and ranks from -1 to 3. The order in which C++
    // evaluates the two pick() arguments is unspecified, so the pairs of a seed may differ between
    // compilers. Checks on the result should rest on properties of the maps, not on particular
    // pairs.
    auto pick = [&] {
        const int id = 1 + int(rng() % 3000);
        return IdProc(rng() % 2 ? id : -id, int(rng() % 5) - 1);
    };
    for (int i = 0; i < 3000; ++i) {
        // Random pairs are often refused, and the refusals are ignored: the object keeps whatever
        // the adds accept. The vertex and the face add have separate try blocks, so a refused
        // vertex does not skip the face of the same round.
        try {
            maps.addDuplicateVertex(pick(), pick());
        } catch (const Vorn::Exception&) {
        }
        try {
            maps.addDuplicateFace(pick(), pick());
        } catch (const Vorn::Exception&) {
        }
    }
    return maps;
}

std::vector<RawPair> sortedFaces(const ParallelInterfaceMaps& maps) {
    // Sorting makes two objects comparable whatever order they store their pairs in.
    std::vector<RawPair> faces = raws(Access::faces(maps));
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The message of reading the file of `maps` into `back`, "" when accepted.
std::string roundTrip(const ParallelInterfaceMaps& maps, ParallelInterfaceMaps& back) {
    TempFile file;
    // Writing stands outside the try block, so a failure to write is not mistaken for a refusal by
    // the reader. Unlike readText, this helper returns the message with the file name in it.
    maps.writeToFile(file.path());
    try {
        back.readFromFile(file.path());
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "";
}

TEST(ParallelInterfaceMapsFile, ARoundTripKeepsThePairsSignsRanksAndVertexChainTops) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // Seeds 2 and 4 run with both reverse maps, 1 and 3 with neither.
        const bool bidirectional = seed % 2 == 0;
        const ParallelInterfaceMaps maps = randomMaps(seed, bidirectional, bidirectional);
        // Guards against an empty success: with most adds refused, the comparisons below would
        // prove little.
        ASSERT_GT(Access::vertices(maps).size(), 1000u);
        ParallelInterfaceMaps back = withFlags(bidirectional, bidirectional);
        const std::string message = roundTrip(maps, back);
        EXPECT_EQ(wholeness(back, true), "");
        // Faces: with the reverse map every pair comes back; without it a
        // chain may be refused on reading (an original that is a duplicate).
        if (bidirectional) {
            ASSERT_EQ(message, "");
            EXPECT_EQ(sortedFaces(back), sortedFaces(maps));
        } else if (!message.empty()) {
            EXPECT_NE(message.find("is already a duplicate of face"), std::string::npos);
        }
        // Vertices always: every duplicate back, under its original or one
        // higher up its chain, with the same top and the sign and rank stored.
        ParallelInterfaceMaps vertexOnly(maps);
        // Faces come first in the file, and a refused face would end the read before any vertex is
        // reached. Without them, the vertex round trip can be required to succeed.
        vertexOnly.clearFaces();
        ParallelInterfaceMaps vertices = withFlags(bidirectional, bidirectional);
        ASSERT_EQ(roundTrip(vertexOnly, vertices), "");
        ASSERT_EQ(Access::vertices(vertices).size(), Access::vertices(maps).size());
        // Each vertex must still lead to the same final original, even where the pair read back
        // skips a step of the chain.
        EXPECT_EQ(ParallelTest::vertexTops(vertices), ParallelTest::vertexTops(maps));
        // Maps each duplicate's key to its pair as originally stored, so the vertices read back
        // can be looked up whatever their order.
        std::map<ParallelTest::Key, RawPair> stored;
        for (const auto& p : Access::vertices(maps))
            stored[ParallelTest::key(p.first)] = {ParallelTest::raw(p.first),
                                                  ParallelTest::raw(p.second)};
        // Only the duplicate's half is compared, since the original may now be one higher up. An
        // unknown duplicate makes at() throw, which also fails the test.
        for (const auto& p : Access::vertices(vertices))
            EXPECT_EQ(ParallelTest::raw(p.first), stored.at(ParallelTest::key(p.first)).first);
        EXPECT_EQ(wholeness(vertices, true), "");
    }
}

TEST(ParallelInterfaceMapsFile, AChainReadTopFirstFilesTheLowEndUnderTheTop) {
    ParallelInterfaceMaps maps;
    // Vertex 2 is already filed under 3 when the record for 1 under 2 arrives, so 1 goes under 3
    // as well. The same two records as faces are refused below: a face is not redirected to the
    // top of its chain.
    ASSERT_EQ(readText(maps, "0\n2\n2 0 3 0\n1 0 2 0\n"), "");
    EXPECT_EQ(maps.getOriginalVertex(v(1)), v(3));
    ParallelInterfaceMaps faces;
    EXPECT_EQ(readText(faces, "2\n2 0 3 0\n1 0 2 0\n0\n"),
              "ParallelInterfaceMaps::addDuplicateFace(1 0, 2 0):  Original face 2 0 is already a "
              "duplicate of face 3 0.");
}

TEST(ParallelInterfaceMapsFile, AReadThatRunsOutOfMemoryKeepsOnlyWholePairs) {
    std::string text = "300\n";
    // Each face has an original of its own, 1001 to 1300, because a second duplicate of one face
    // can be refused. The vertices share the eleven originals 1000 to 1010, so one original
    // gathers many duplicates. Duplicates and originals do not overlap, so no chains form.
    for (int i = 1; i <= 300; ++i)
        text += std::to_string(i) + " 1 " + std::to_string(1000 + i) + " 2\n";
    text += "300\n";
    for (int i = 1; i <= 300; ++i)
        text += std::to_string(i) + " 1 " + std::to_string(1000 + i % 11) + " 2\n";
    // The file is written once, before the failing runs, so the action under test is the read
    // alone. It has to outlive them, as its destructor removes it.
    TempFile file;
    file.write(text);
    for (bool bidirectional : {false, true}) {
        VornTest::failAtEveryAllocation(
            [&] {
                return std::make_unique<ParallelInterfaceMaps>(
                    withFlags(bidirectional, bidirectional));
            },
            [&](std::unique_ptr<ParallelInterfaceMaps>& m) { m->readFromFile(file.path()); },
            [](std::unique_ptr<ParallelInterfaceMaps>& m, std::size_t) {
                EXPECT_EQ(wholeness(*m, true), "");
            },
            [&](std::unique_ptr<ParallelInterfaceMaps>& m) {
                EXPECT_EQ(Access::faces(*m).size(), 300u);
                EXPECT_EQ(Access::vertices(*m).size(), 300u);
                EXPECT_EQ(wholeness(*m, true), "");
            });
    }
}

TEST(ParallelInterfaceMapsFile, ConvertingPrintsTheCountsAndGivesEveryIdTheRank) {
    InterfaceMaps empty;
    {
        // The inner block ends this capture and restores standard output before the second one
        // begins.
        CapturedOutput output;
        ParallelInterfaceMaps converted(empty, 3);
        EXPECT_EQ(output.text(), "ParallelInterfaceMaps: num verts = 0\n"
                                 "                       num faces = 0\n");
        EXPECT_TRUE(converted.empty());
        // The source has a single flag for both directions, and it sets the face and the vertex
        // flag alike.
        EXPECT_EQ(converted.isFaceMapBidirectional(), empty.isBidirectional());
        EXPECT_EQ(converted.isVertexMapBidirectional(), empty.isBidirectional());
    }

    InterfaceMaps maps;
    const int32_t shift = maps.addTransform(MapTest::translation(1, 0, 0));
    maps.addDuplicateFace(Id(17), Id(5), shift);
    maps.addDuplicateFace(Id(-23), Id(9), 0);
    maps.addDuplicateVertex(Id(102), Id(40), shift);
    maps.addDuplicateVertex(Id(103), Id(40), 0);
    // The edge pair must leave no trace: the counts printed below cover two vertices and two faces
    // only.
    maps.addDuplicateEdge(Id(7), Id(8), 0);
    // Capturing starts after the source is filled, so the text compared is that of the conversion
    // alone.
    CapturedOutput output;
    ParallelInterfaceMaps converted(maps, 2);
    EXPECT_EQ(output.text(), "ParallelInterfaceMaps: num verts = 2\n"
                             "                       num faces = 2\n");
    EXPECT_TRUE(converted.isFaceMapBidirectional());
    EXPECT_TRUE(converted.isVertexMapBidirectional());
    // The pairs as the iteration delivers them: entity numbers, rank 2.
    std::vector<RawPair> faces, vertices;
    // The walk yields duplicate, original and transform. The transform is left out here because
    // the converted pairs hold only ids and ranks.
    for (const MapTest::Pair& p : MapTest::walk(maps.beginFace()))
        faces.push_back(rp(std::get<0>(p), 2, std::get<1>(p), 2));
    for (const MapTest::Pair& p : MapTest::walk(maps.beginVertex()))
        vertices.push_back(rp(std::get<0>(p), 2, std::get<1>(p), 2));
    std::sort(faces.begin(), faces.end());
    // Face -23 comes out as 23, so the sign given when the pair was added is not carried over.
    EXPECT_EQ(faces, (std::vector<RawPair>{rp(17, 2, 5, 2), rp(23, 2, 9, 2)}));
    EXPECT_EQ(sortedFaces(converted), faces);
    std::vector<RawPair> convertedVertices = raws(Access::vertices(converted));
    std::sort(convertedVertices.begin(), convertedVertices.end());
    std::sort(vertices.begin(), vertices.end());
    EXPECT_EQ(convertedVertices, vertices);
    std::vector<IdProc> out;
    // Vertices 102 and 103 both have 40 as their original, one with a shift and one without. The
    // lookup has to use rank 2, the rank given to the conversion.
    converted.getEquivalentVertices(v(40, 2), out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(wholeness(converted, true), "");
}

} // namespace
