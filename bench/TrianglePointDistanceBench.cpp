// Side by side over 10^6 random triangle and point pairs made beforehand
// (triangles near the origin, not thinner than a doubled area of 1e-2 times
// the longest side squared; points near the triangle's plane, inside and
// beyond every edge and vertex): the squared distance of the library's
// region analysis without and with the closest point, against a plain
// reference (the foot on the plane, an inside test by three signs, else the
// nearest of the three clamped segments), which always finds the closest
// point. "per_pair" is the time per pair.
#include "geometry/PointDistances.h"
#include "geometry/Vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using Point = Vector<3, double>;

namespace {

constexpr std::size_t kPairs = 1000000;

struct Pair {
    Point a, b, d, point;
};

std::vector<Pair> makePairs() {
    std::mt19937 random(122);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_real_distribution<double> parameter(-1.5, 2.5);
    std::uniform_real_distribution<double> offset(-0.2, 0.2);
    const auto randomPoint = [&] {
        return Point(coordinate(random), coordinate(random), coordinate(random));
    };
    std::vector<Pair> pairs;
    pairs.reserve(kPairs);
    while (pairs.size() < kPairs) {
        const Point a = randomPoint(), b = randomPoint(), d = randomPoint();
        const double longest =
            std::max(std::max((b - a).dot(b - a), (d - b).dot(d - b)), (a - d).dot(a - d));
        Point normal = (b - a).cross(d - a);
        if (std::sqrt(normal.dot(normal)) < 1e-2 * longest) continue;
        normal.normalize();
        const Point p = a + (b - a) * parameter(random) + (d - a) * parameter(random) +
                        normal * (offset(random) * std::sqrt(longest));
        pairs.push_back({a, b, d, p});
    }
    return pairs;
}

const std::vector<Pair>& pairs() {
    static const std::unique_ptr<const std::vector<Pair>> p(new std::vector<Pair>(makePairs()));
    return *p;
}

void perPair(benchmark::State& state) {
    state.counters["per_pair"] = benchmark::Counter(
        kPairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double segment(const Point& a, const Point& b, const Point& p, Point& closest) {
    const Point e = b - a;
    const double length = e.dot(e);
    double r = length > 0 ? (p - a).dot(e) / length : 0;
    r = std::min(1.0, std::max(0.0, r));
    closest = a + e * r;
    const Point w = p - closest;
    return w.dot(w);
}

double reference(const Point& a, const Point& b, const Point& d, const Point& p, Point& closest) {
    const Point n = (b - a).cross(d - a);
    const double nn = n.dot(n);
    const double h = (p - a).dot(n);
    const Point foot = p - n * (h / nn);
    if ((b - a).cross(foot - a).dot(n) >= 0 && (d - b).cross(foot - b).dot(n) >= 0 &&
        (a - d).cross(foot - d).dot(n) >= 0) {
        closest = foot;
        return h * h / nn;
    }
    Point q;
    double best = segment(a, b, p, closest);
    double next = segment(b, d, p, q);
    if (next < best) {
        best = next;
        closest = q;
    }
    next = segment(d, a, p, q);
    if (next < best) {
        best = next;
        closest = q;
    }
    return best;
}

void BM_TriangleDistance_Core(benchmark::State& state) {
    const std::vector<Pair>& all = pairs();
    for (auto _ : state) {
        double sum = 0;
        for (const Pair& q : all)
            sum += VornCore::trianglePointDistanceSquared(q.a, q.b, q.d, q.point);
        benchmark::DoNotOptimize(sum);
    }
    perPair(state);
}
BENCHMARK(BM_TriangleDistance_Core)->Unit(benchmark::kMillisecond);

void BM_TriangleDistance_CoreWithClosestPoint(benchmark::State& state) {
    const std::vector<Pair>& all = pairs();
    for (auto _ : state) {
        double sum = 0;
        Point closest;
        for (const Pair& q : all) {
            sum += VornCore::trianglePointDistanceSquared(q.a, q.b, q.d, q.point, &closest);
            sum += closest.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    perPair(state);
}
BENCHMARK(BM_TriangleDistance_CoreWithClosestPoint)->Unit(benchmark::kMillisecond);

// Baseline: the plain reference, inlined here, with its closest point.
void BM_TriangleDistance_Reference(benchmark::State& state) {
    const std::vector<Pair>& all = pairs();
    for (auto _ : state) {
        double sum = 0;
        Point closest;
        for (const Pair& q : all) {
            sum += reference(q.a, q.b, q.d, q.point, closest);
            sum += closest.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    perPair(state);
}
BENCHMARK(BM_TriangleDistance_Reference)->Unit(benchmark::kMillisecond);

} // namespace
