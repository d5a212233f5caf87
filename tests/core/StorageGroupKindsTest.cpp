// One group holding one storage of each kind, driven together, against a
// twin of each storage driven alone.
#include "core/CompressionData.h"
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

using VornCore::CompressionData;
using VornCore::Id;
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

    group.erase(Id(7));
    group.erase(Id(-10));
    for (auto& t : twins) {
        t->erase(Id(7));
        t->erase(Id(-10));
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
    EXPECT_EQ(all[0].dump(*group.getStorage("vector")), "10: 0 0 0 0 118 115 112 109 106 103");
    // Of the odd sparse ids, 3, 9 and 15 survive as 10, 8 and 6.
    EXPECT_EQ(all[1].dump(*group.getStorage("sparse")), " 6=215 8=209 10=203");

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
