// Side by side, on 10^6 ids:
// - cell types (dense) and face types (sparse) set and then read through a
//   TypeManager whose storages live in a MeshContainer3d's groups, against
//   the same calls on a bare BlockedVectorStorage<int,14> (set, at) and a
//   bare SparseStorage<int> (set, get); the cell storage also reached through
//   a pointer, as a storage held by a group is;
// - vertex CAD records set and read through MeshToCadMap (setVertex,
//   getVertex), against a bare BlockedVectorStorage of records (set, and a
//   read of the entry inside the size or the unmapped record);
// - hasCad over 10^6 unmapped vertices, against a loop over the bare
//   storage's entries 1 to the last index.
// The storages persist across iterations, so after the first iteration
// every set overwrites. The counter items_per_second counts ids.
#include "container/MeshContainer3d.h"
#include "container/MeshToCadMap.h"
#include "container/TypeManager.h"
#include "core/BlockedVectorStorage.h"
#include "core/Id.h"
#include "core/SparseStorage.h"
#include "core/StorageGroup.h"
#include "platform/FacetVertexTopology.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

using VornCore::BlockedVectorStorage;
using VornCore::Id;
using VornCore::MeshContainer3d;
using VornCore::MeshToCadMap;
using VornCore::SparseStorage;
using VornCore::TypeManager;

namespace {

constexpr int32_t kIds = 1000000;

Cad::FacetVertexTopology recordOf(int32_t i) {
    Cad::FacetVertexTopology r;
    r.entity = uint32_t(i) & 7u;
    r.type = 1;
    r.u = double(i);
    r.v = 0.5;
    return r;
}

void BM_CellTypes_TypeManager(benchmark::State& state) {
    MeshContainer3d container;
    TypeManager types(&container);
    types.setCellTypeTag("zone", true);
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            types.setCellType(Id(i), i & 15);
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += types.getCellType(Id(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_CellTypes_TypeManager)->Unit(benchmark::kMillisecond);

void BM_CellTypes_BareStorage(benchmark::State& state) {
    BlockedVectorStorage<int, 14> storage;
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            storage.set(Id(i), i & 15);
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += storage.at(Id(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_CellTypes_BareStorage)->Unit(benchmark::kMillisecond);

// The bare storage reached through a pointer, as every storage registered in
// a group is: the stores may alias its size and block table, so they are
// read again on every call, as they are through the manager.
void BM_CellTypes_BareStorageByPointer(benchmark::State& state) {
    const std::unique_ptr<BlockedVectorStorage<int, 14>> held(new BlockedVectorStorage<int, 14>());
    BlockedVectorStorage<int, 14>* storage = held.get();
    benchmark::DoNotOptimize(storage);
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            storage->set(Id(i), i & 15);
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += storage->at(Id(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_CellTypes_BareStorageByPointer)->Unit(benchmark::kMillisecond);

void BM_FaceTypes_TypeManager(benchmark::State& state) {
    MeshContainer3d container;
    TypeManager types(&container);
    types.setFaceTypeTag("boundary", true);
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            types.setFaceType(Id(i), i & 15);
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += types.getFaceType(Id(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_FaceTypes_TypeManager)->Unit(benchmark::kMillisecond);

void BM_FaceTypes_BareStorage(benchmark::State& state) {
    SparseStorage<int> storage;
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            storage.set(Id(i), i & 15);
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += storage.get(Id(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_FaceTypes_BareStorage)->Unit(benchmark::kMillisecond);

void BM_VertexCad_MeshToCadMap(benchmark::State& state) {
    MeshContainer3d container;
    MeshToCadMap& map = *container.getMeshToCadMap();
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            map.setVertex(Id(i), recordOf(i));
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i)
            sum += map.getVertex(Id(i)).entity;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_VertexCad_MeshToCadMap)->Unit(benchmark::kMillisecond);

void BM_VertexCad_BareStorage(benchmark::State& state) {
    BlockedVectorStorage<Cad::FacetVertexTopology, 14> storage;
    const Cad::FacetVertexTopology unmapped{};
    for (auto _ : state) {
        for (int32_t i = 1; i <= kIds; ++i)
            storage.set(Id(i), recordOf(i));
        int64_t sum = 0;
        for (int32_t i = 1; i <= kIds; ++i) {
            const Id id(i);
            sum += (id.getValue() < storage.getData().size() ? storage[id] : unmapped).entity;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_VertexCad_BareStorage)->Unit(benchmark::kMillisecond);

void BM_HasCad_MeshToCadMap(benchmark::State& state) {
    MeshContainer3d container;
    container.getVertexGroup()->resize(Id(kIds));
    const MeshToCadMap& map = *container.getMeshToCadMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.hasCad());
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_HasCad_MeshToCadMap)->Unit(benchmark::kMicrosecond);

void BM_HasCad_BareStorage(benchmark::State& state) {
    BlockedVectorStorage<Cad::FacetVertexTopology, 14> storage;
    storage.resize(Id(kIds));
    for (auto _ : state) {
        bool found = false;
        const unsigned int last = storage.size().getValue();
        for (unsigned int i = 1; i <= last && !found; ++i)
            found = storage[Id(int32_t(i))].entity != 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_HasCad_BareStorage)->Unit(benchmark::kMicrosecond);

} // namespace
