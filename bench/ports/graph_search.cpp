// Searches over a generated directed graph kept as adjacency vectors in a hash map: the
// breadth-first levels from vertex 0, then the shortest weighted paths from it (Dijkstra, with
// a priority queue over a vector and a set of the vertices settled).
//
// Usage: port_graph_search_{std,typed} [vertices]   (100,000 by default)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "port_containers.h"

namespace {

typedef port::HashMap<int, port::Vector<int>> Graph;

// Each vertex has 1 to 6 edges, half of them to one of the next 16 vertices, the others to any.
Graph MakeGraph(int iVertices) {
    port::Random draw(static_cast<std::uint64_t>(iVertices));
    const std::uint64_t n = static_cast<std::uint64_t>(iVertices);
    Graph graph;
    for (int v = 0; v < iVertices; ++v) {
        port::Vector<int>& edges = graph[v];
        for (std::uint64_t e = 1 + draw.Below(6); e != 0; --e) {
            const std::uint64_t to =
                draw.Below(2) == 0 ? (static_cast<std::uint64_t>(v) + 1 + draw.Below(16)) % n : draw.Below(n);
            edges.push_back(static_cast<int>(to));
        }
    }
    return graph;
}

// The weight of the edge from iFrom to iTo: 1 to 100.
long Weight(int iFrom, int iTo) {
    const std::uint64_t h = static_cast<std::uint64_t>(iFrom) * 2654435761u ^ static_cast<std::uint64_t>(iTo) * 40503u;
    return static_cast<long>(1 + (h >> 7) % 100);
}

void BreadthFirst(const Graph& iGraph) {
    port::HashMap<int, int> level;
    port::Vector<int> queue;
    level.emplace(0, 0);
    queue.push_back(0);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int v = queue[head];
        const int next = level.find(v)->second + 1;
        for (int to : iGraph.find(v)->second)
            if (level.emplace(to, next).second) queue.push_back(to);
    }
    // How many vertices each level holds, in a vector indexed by level.
    port::Vector<std::size_t> perLevel;
    std::uint64_t sum = 0;
    for (const auto& entry : level) {
        const std::size_t l = static_cast<std::size_t>(entry.second);
        if (perLevel.size() <= l) perLevel.resize(l + 1);
        ++perLevel[l];
        sum += static_cast<std::uint64_t>(entry.second);
    }
    std::printf("breadth-first: %zu reached, %zu levels, level sum %llu\n", level.size(), perLevel.size(),
                static_cast<unsigned long long>(sum));
    std::printf("per level:");
    for (std::size_t count : perLevel) std::printf(" %zu", count);
    std::printf("\n");
}

void ShortestPaths(const Graph& iGraph) {
    typedef std::pair<long, int> Reach;  // {distance, vertex}
    std::priority_queue<Reach, port::Vector<Reach>, std::greater<Reach>> frontier;
    port::HashMap<int, long> distance;
    port::Hash<int> settled;
    distance.emplace(0, 0L);
    frontier.push(Reach(0L, 0));
    std::size_t pops = 0;
    while (!frontier.empty()) {
        const Reach at = frontier.top();
        frontier.pop();
        ++pops;
        if (!settled.insert(at.second).second) continue;
        for (int to : iGraph.find(at.second)->second) {
            const long d = at.first + Weight(at.second, to);
            auto known = distance.find(to);
            if (known == distance.end()) {
                distance.emplace(to, d);
                frontier.push(Reach(d, to));
            } else if (d < known->second) {
                known->second = d;
                frontier.push(Reach(d, to));
            }
        }
    }
    std::uint64_t sum = 0;
    long farthest = 0;
    for (const auto& entry : distance) {
        sum += static_cast<std::uint64_t>(entry.second);
        if (entry.second > farthest) farthest = entry.second;
    }
    std::printf("shortest paths: %zu settled, %zu queue pops, distance sum %llu, farthest %ld\n", settled.size(), pops,
                static_cast<unsigned long long>(sum), farthest);
}

}  // namespace

int main(int argc, char** argv) {
    const int vertices = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (vertices <= 0) {
        std::fprintf(stderr, "usage: port_graph_search [vertices]\n");
        return 2;
    }
    const Graph graph = MakeGraph(vertices);
    std::size_t edges = 0;
    for (const auto& entry : graph) edges += entry.second.size();
    std::printf("graph: %zu vertices, %zu edges\n", graph.size(), edges);
    BreadthFirst(graph);
    ShortestPaths(graph);
    return 0;
}
