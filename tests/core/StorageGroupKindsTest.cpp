// One group holding one storage of each kind, driven together, against a
// twin of each storage driven alone.
#include "core/BlockedVectorStorage.h"
#include "core/CompressionData.h"
#include "core/FixedArray2dStorage.h"
#include "core/RaggedArray2dStorage.h"
#include "core/SparseStorage.h"
#include "core/Storage.h"
#include "core/StorageGroup.h"
#include "core/VectorStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using VornCore::BlockedVectorStorage;
using VornCore::CompressionData;
using VornCore::FixedArray2dStorage;
using VornCore::Id;
using VornCore::RaggedArray2dStorage;
using VornCore::SparseStorage;
using VornCore::Storage;
using VornCore::StorageGroup;
using VornCore::VectorStorage;

namespace {

struct Kind {
    std::string name;
    std::function<Storage*()> make;
    std::function<void(Storage&, int32_t)> fill; // writes entries 1..n
    std::function<std::string(const Storage&)> dump;
};

std::vector<Kind> kinds() {
    std::vector<Kind> all;
    all.push_back({"vector", [] { return new VectorStorage<int>; },
                   [](Storage& s, int32_t n) {
                       auto& v = static_cast<VectorStorage<int>&>(s);
                       for (int32_t i = 1; i <= n; ++i)
                           v.set(Id(i), 100 + i);
                   },
                   [](const Storage& s) {
                       const auto& v = static_cast<const VectorStorage<int>&>(s);
                       std::ostringstream os;
                       os << (v.empty() ? -1 : v.size().getRaw()) << ":";
                       for (int32_t i = 1; !v.empty() && i <= v.size().getRaw(); ++i)
                           os << " " << v[Id(i)];
                       return os.str();
                   }});
    all.push_back({"sparse", [] { return new SparseStorage<int>; },
                   [](Storage& s, int32_t n) {
                       auto& v = static_cast<SparseStorage<int>&>(s);
                       for (int32_t i = 1; i <= n; i += 2)
                           v.set(Id(i % 4 == 1 ? i : -i), 200 + i);
                   },
                   [](const Storage& s) {
                       std::ostringstream os;
                       for (const auto& e : static_cast<const SparseStorage<int>&>(s).entries())
                           os << " " << e.first.getRaw() << "=" << e.second;
                       return os.str();
                   }});
    all.push_back({"blocked", [] { return new BlockedVectorStorage<unsigned, 14>; },
                   [](Storage& s, int32_t n) {
                       auto& v = static_cast<BlockedVectorStorage<unsigned, 14>&>(s);
                       for (int32_t i = 1; i <= n; ++i)
                           v.set(Id(i), 300u + unsigned(i));
                   },
                   [](const Storage& s) {
                       const auto& v = static_cast<const BlockedVectorStorage<unsigned, 14>&>(s);
                       std::ostringstream os;
                       os << (v.empty() ? -1 : v.size().getRaw()) << ":";
                       for (int32_t i = 1; !v.empty() && i <= v.size().getRaw(); ++i)
                           os << " " << v[Id(i)];
                       return os.str();
                   }});
    all.push_back(
        {"fixed", [] { return new FixedArray2dStorage<Id>(3); },
         [](Storage& s, int32_t n) {
             auto& v = static_cast<FixedArray2dStorage<Id>&>(s);
             for (int32_t i = 1; i <= n; ++i)
                 v.getArray().setRow(unsigned(i), std::vector<Id>{Id(i), Id(-i), Id(2 * i)});
         },
         [](const Storage& s) {
             const auto& v = static_cast<const FixedArray2dStorage<Id>&>(s);
             std::ostringstream os;
             os << v.getArray().getNumRows() << " rows\n" << v;
             return os.str();
         }});
    all.push_back({"ragged", [] { return new RaggedArray2dStorage<Id>; },
                   [](Storage& s, int32_t n) {
                       auto& v = static_cast<RaggedArray2dStorage<Id>&>(s);
                       for (int32_t i = 1; i <= n; ++i) {
                           const unsigned length = unsigned(i % 4);
                           v.getArray().resizeRow(unsigned(i), length);
                           for (unsigned k = 0; k < length; ++k)
                               v.getArray().getRowPointer(unsigned(i))[k] = Id(i * 10 + int32_t(k));
                       }
                   },
                   [](const Storage& s) {
                       const auto& v = static_cast<const RaggedArray2dStorage<Id>&>(s);
                       std::ostringstream os;
                       os << v.getArray().getNumRows() << " rows\n" << v;
                       return os.str();
                   }});
    return all;
}

TEST(StorageGroupKinds, DrivenTogetherAsEachAlone) {
    const std::vector<Kind> all = kinds();
    StorageGroup group;
    std::vector<std::unique_ptr<Storage>> twins;
    std::vector<Storage*> members;
    for (const Kind& k : all) {
        members.push_back(k.make());
        group.addStorage(k.name, members.back());
        twins.emplace_back(k.make());
    }
    auto expectSame = [&](const char* stage) {
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i].dump(*group.getStorage(all[i].name)), all[i].dump(*twins[i]))
                << all[i].name << " after " << stage;
    };

    group.resize(Id(20));
    for (auto& t : twins)
        t->resize(Id(20));
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].fill(*members[i], 20);
        all[i].fill(*twins[i], 20);
    }
    expectSame("resize and fill");

    group.erase(Id(9));
    group.erase(Id(-12));
    for (auto& t : twins) {
        t->erase(Id(9));
        t->erase(Id(-12));
    }
    expectSame("erase");

    group.resizeNoShrink(Id(30));
    for (auto& t : twins)
        t->resizeNoShrink(Id(30));
    expectSame("growth");

    // Keep every third id, in reverse.
    CompressionData cd;
    cd.initialize(Id(30), Id(10));
    for (int32_t i = 3; i <= 30; i += 3)
        cd.setCompressedId(Id(i), Id(11 - i / 3));
    group.compress(cd);
    for (auto& t : twins)
        if (!t->empty()) t->compress(cd);
    expectSame("compress");
    EXPECT_EQ(all[0].dump(*group.getStorage("vector")), "10: 0 0 0 0 118 115 0 0 106 103");
    // Of the odd sparse ids, 3 and 15 survive as 10 and 6 (9 was erased).
    EXPECT_EQ(all[1].dump(*group.getStorage("sparse")), " 6=215 10=203");
    EXPECT_EQ(all[2].dump(*group.getStorage("blocked")), "10: 0 0 0 0 318 315 0 0 306 303");
    // Old row 18 is new row 5, old row 3 new row 10; 21 to 30 were never
    // written and 9 and 12 were erased.
    const std::string blanks = "(invalid),(invalid),(invalid)\n";
    EXPECT_EQ(all[3].dump(*group.getStorage("fixed")),
              "11 rows\n1: " + blanks + "2: " + blanks + "3: " + blanks + "4: " + blanks +
                  "5: 18,-18,36\n6: 15,-15,30\n7: " + blanks + "8: " + blanks +
                  "9: 6,-6,12\n10: 3,-3,6\n");
    EXPECT_EQ(all[4].dump(*group.getStorage("ragged")),
              "11 rows\n1: \n2: \n3: \n4: \n5: 180,181\n6: 150,151,152\n7: \n8: \n9: "
              "60,61\n10: 30,31,32\n");

    group.clearData();
    for (auto& t : twins)
        t->clear();
    expectSame("clearData");
    for (Storage* m : members)
        EXPECT_TRUE(m->empty());

    group.clear();
    for (const Kind& k : all)
        EXPECT_FALSE(group.containsStorage(k.name));
}

} // namespace
