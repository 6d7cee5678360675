#pragma once
// A haircut line's thinned chains (LineGrid::thinned) as a graph, and the walk a finger makes over it. The ends
// of the line and its crossings are the nodes (crossing cells close together are one node), the runs of cells
// between them the edges; the short dead end that thinning leaves at the tip of a sharp point is dropped. The walk
// starts at the end farthest along the chains from another, goes straight on through a crossing, and reaches a
// piece of line that is not connected by a straight hop to its nearest node. Used by LineCentre.

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "game/LineGrid.h"

class LineGraph {
public:
  // Keeps references to both: they must outlive the graph.
  LineGraph(const LineGrid& grid, const std::vector<uint8_t>& on);
  LineGraph(const LineGrid&&, const std::vector<uint8_t>&) = delete;

  // The walk as cell centres, in order.
  std::vector<engine::Vec2> walk() const;

private:
  struct Edge {
    int from = -1;
    int to = -1;             // node at the far end
    std::vector<int> cells;  // the run between the nodes, from `from`'s side
  };

  int degree(int cell) const;
  engine::Vec2 centre(int node) const;
  void addLoopNodes();
  void buildEdges();
  void pruneSpurs();
  int startNode() const;
  engine::Vec2 leaving(int edge, int node) const;
  void appendCells(std::vector<engine::Vec2>& path, const Edge& edge, bool forward) const;
  int nearestUnfinished(const engine::Vec2& from, const std::vector<bool>& used,
                        const std::vector<bool>& reached) const;

  const LineGrid& grid;
  const std::vector<uint8_t>& on;
  std::vector<int> nodeOf;              // node id of each cell, -1 for run cells and empty ones
  std::vector<std::vector<int>> nodes;  // the cells of each node
  std::vector<Edge> edges;
  std::vector<std::vector<int>> incident;  // edge ids at each node (a loop's twice)
  std::vector<bool> dropped;               // nodes left alone (the tips of pruned dead ends)
};
