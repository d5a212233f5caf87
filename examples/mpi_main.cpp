// An MPI host of VornCore: a box of P*m x n x n cells, periodic in every
// direction, cut into P slabs of m cells in x, one per process.
//
// Each process numbers its own vertices 1 + i + (m+1)(j + (n+1)k) (i in 0..m;
// j, k in 0..n) and its boundary faces, pairs its y and z sides in an
// InterfaceMaps under two translations (the edges and corners of a slab join
// their groups by merges), converts that into ParallelInterfaceMaps with its
// rank, and adds the high-x side of the previous process, received by
// MPI_Sendrecv, as duplicates of its own low-x side. It writes its file into
// the folder given as first argument, reads it back into a new object with
// the same flags and checks that every face duplicate keeps its original and
// every vertex duplicate the top of its chain, and that the file holds
// 2mn + n^2 face pairs and (m+1)(2n+1) + (n+1)^2 vertex pairs. Rank 0 prints
// the totals; any failure on any process makes every process exit with 1.
//
// Usage: mpirun -np P vorncore_mpi_example FOLDER [m [n]], P >= 2.
#include <core/Id.h>
#include <core/IdProc.h>
#include <interface_maps/InterfaceMaps.h>
#include <interface_maps/ParallelInterfaceMaps.h>
#include <interface_maps/TransformationMatrix.h>

#include <mpi.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

struct Slab {
    int m, n, rank, size;

    int vertex(int i, int j, int k) const { return 1 + i + (m + 1) * (j + (n + 1) * k); }
    // Boundary faces, side by side: y = 0, y = n, z = 0, z = n (m*n each,
    // by i and the other coordinate), then x = 0 and x = m (n*n each, by j
    // and k).
    int yFace(bool high, int i, int k) const { return 1 + (high ? m * n : 0) + i + m * k; }
    int zFace(bool high, int i, int j) const { return 1 + (high ? 3 : 2) * m * n + i + m * j; }
    int xFace(bool high, int j, int k) const {
        return 1 + 4 * m * n + (high ? n * n : 0) + j + n * k;
    }
    int previous() const { return (rank + size - 1) % size; }
    int next() const { return (rank + 1) % size; }
};

TransformationMatrix translation(double x, double y, double z) {
    TransformationMatrix t = TransformationMatrix::identity();
    t(0, 3) = x;
    t(1, 3) = y;
    t(2, 3) = z;
    return t;
}

void require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error(what);
}

// The end of id's chain.
IdProc top(const ParallelInterfaceMaps& maps, IdProc id) {
    for (IdProc up = maps.getOriginalVertex(id); up != id; up = maps.getOriginalVertex(id))
        id = up;
    return id;
}

// The two counts of a file: the face section's and the vertex section's.
void countsOf(const std::string& fileName, unsigned long& faces, unsigned long& vertices) {
    std::ifstream in(fileName);
    require(in.is_open(), "cannot read back " + fileName);
    in >> faces;
    for (unsigned long k = 0; k <= faces; ++k)
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    in >> vertices;
    require(!in.fail(), "the counts of " + fileName + " cannot be read");
}

struct Result {
    unsigned long faces = 0, vertices = 0;
};

// Everything but the exchange, which every process has made before.
Result runSlab(const Slab& s, const std::vector<int>& previousVertices,
               const std::vector<int>& previousFaces, const std::string& folder) {
    const int m = s.m, n = s.n;
    InterfaceMaps maps;
    const int32_t ty = maps.addTransform(translation(0, n, 0));
    const int32_t tz = maps.addTransform(translation(0, 0, n));
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < n; ++k)
            maps.addDuplicateFace(Id(s.yFace(true, i, k)), Id(s.yFace(false, i, k)), ty);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            maps.addDuplicateFace(Id(s.zFace(true, i, j)), Id(s.zFace(false, i, j)), tz);
    for (int i = 0; i <= m; ++i) {
        for (int k = 0; k <= n; ++k)
            maps.addDuplicateVertex(Id(s.vertex(i, n, k)), Id(s.vertex(i, 0, k)), ty);
        for (int j = 0; j <= n; ++j)
            maps.addDuplicateVertex(Id(s.vertex(i, j, n)), Id(s.vertex(i, j, 0)), tz);
    }

    ParallelInterfaceMaps parallel(maps, s.rank);
    const int p = s.previous();
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            parallel.addDuplicateVertex(IdProc(previousVertices[j + (n + 1) * k], p),
                                        IdProc(s.vertex(0, j, k), s.rank));
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            parallel.addDuplicateFace(IdProc(previousFaces[j + n * k], p),
                                      IdProc(s.xFace(false, j, k), s.rank));

    const std::string fileName = folder + "/parallel-maps-" + std::to_string(s.rank) + ".txt";
    parallel.writeToFile(fileName);
    ParallelInterfaceMaps read;
    read.setFaceMapBidirectional(parallel.isFaceMapBidirectional());
    read.setVertexMapBidirectional(parallel.isVertexMapBidirectional());
    read.readFromFile(fileName);

    // Every face duplicate keeps its original.
    std::vector<std::pair<IdProc, IdProc>> facePairs;
    for (int i = 0; i < m; ++i)
        for (int c = 0; c < n; ++c) {
            facePairs.emplace_back(IdProc(s.yFace(true, i, c), s.rank),
                                   IdProc(s.yFace(false, i, c), s.rank));
            facePairs.emplace_back(IdProc(s.zFace(true, i, c), s.rank),
                                   IdProc(s.zFace(false, i, c), s.rank));
        }
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            facePairs.emplace_back(IdProc(previousFaces[j + n * k], p),
                                   IdProc(s.xFace(false, j, k), s.rank));
    for (const auto& pair : facePairs) {
        require(parallel.getOriginalFace(pair.first) == pair.second,
                "a face pair was not converted or added");
        require(read.getOriginalFace(pair.first) == pair.second,
                "a face pair was lost in the file");
    }

    // Every vertex duplicate keeps its top, which is that of its group's
    // vertex in the slab's interior corner (j and k below n), and that of
    // the own low-x vertex for the previous process's high-x one.
    for (int i = 0; i <= m; ++i)
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j) {
                if (j < n && k < n) continue;
                const IdProc d(s.vertex(i, j, k), s.rank);
                const IdProc groupTop = top(parallel, IdProc(s.vertex(i, j % n, k % n), s.rank));
                require(top(parallel, d) == groupTop && groupTop != d,
                        "a vertex pair was not converted");
                require(top(read, d) == groupTop, "a vertex chain was changed in the file");
            }
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j) {
            const IdProc d(previousVertices[j + (n + 1) * k], p);
            const IdProc own = top(parallel, IdProc(s.vertex(0, j, k), s.rank));
            require(top(parallel, d) == own && own != d, "a received vertex was not added");
            require(top(read, d) == own, "a received vertex was changed in the file");
        }

    Result counts;
    countsOf(fileName, counts.faces, counts.vertices);
    const unsigned long expectedFaces = 2ul * m * n + 1ul * n * n;
    const unsigned long expectedVertices = (m + 1ul) * (2ul * n + 1) + (n + 1ul) * (n + 1);
    std::ostringstream counted;
    counted << "rank " << s.rank << ": the file holds " << counts.faces << " face and "
            << counts.vertices << " vertex pairs, not " << expectedFaces << " and "
            << expectedVertices;
    require(counts.faces == expectedFaces && counts.vertices == expectedVertices, counted.str());
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    MPI_Init(&argc, &argv);
    Slab s{3, 4, 0, 1};
    MPI_Comm_rank(MPI_COMM_WORLD, &s.rank);
    MPI_Comm_size(MPI_COMM_WORLD, &s.size);
    if (argc > 2) s.m = std::atoi(argv[2]);
    if (argc > 3) s.n = std::atoi(argv[3]);
    if (argc < 2 || s.size < 2 || s.m < 1 || s.n < 1) {
        if (s.rank == 0)
            std::cerr << "usage: mpirun -np P " << argv[0] << " FOLDER [m [n]], P >= 2, m, n >= 1"
                      << std::endl;
        MPI_Finalize();
        return 1;
    }

    // The high-x side in (j, k) order goes to the next process; the previous
    // one's comes in.
    const int n = s.n;
    std::vector<int> highVertices, highFaces;
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            highVertices.push_back(s.vertex(s.m, j, k));
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            highFaces.push_back(s.xFace(true, j, k));
    std::vector<int> previousVertices(highVertices.size()), previousFaces(highFaces.size());
    MPI_Sendrecv(highVertices.data(), int(highVertices.size()), MPI_INT, s.next(), 0,
                 previousVertices.data(), int(previousVertices.size()), MPI_INT, s.previous(), 0,
                 MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    MPI_Sendrecv(highFaces.data(), int(highFaces.size()), MPI_INT, s.next(), 1,
                 previousFaces.data(), int(previousFaces.size()), MPI_INT, s.previous(), 1,
                 MPI_COMM_WORLD, MPI_STATUS_IGNORE);

    int failed = 0;
    Result counts;
    try {
        counts = runSlab(s, previousVertices, previousFaces, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "rank " << s.rank << " failed: " << e.what() << std::endl;
        failed = 1;
    }

    int failures = 0;
    unsigned long local[2] = {counts.faces, counts.vertices}, total[2] = {0, 0};
    MPI_Allreduce(&failed, &failures, 1, MPI_INT, MPI_SUM, MPI_COMM_WORLD);
    MPI_Reduce(local, total, 2, MPI_UNSIGNED_LONG, MPI_SUM, 0, MPI_COMM_WORLD);
    if (s.rank == 0) {
        if (failures == 0)
            std::cout << "parallel interface maps of " << s.size << " processes (m = " << s.m
                      << ", n = " << s.n << "): " << total[0] << " face pairs and " << total[1]
                      << " vertex pairs written, read back and checked" << std::endl;
        else
            std::cout << failures << " of " << s.size << " processes failed" << std::endl;
    }
    MPI_Finalize();
    return failures == 0 ? 0 : 1;
}
