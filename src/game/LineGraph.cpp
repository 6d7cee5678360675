#include "game/LineGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

using engine::Vec2;

namespace {

// Crossing cells this close (on both axes, in cells) are one node of the graph.
constexpr int NODE_MERGE = 2;
// A dead end this short (in cells) is the tip of a sharp point.
constexpr size_t SPUR_CELLS = 8;
// Cells back along the walk that give its direction at a node, and cells ahead that give an edge's.
constexpr size_t DIRECTION_CELLS = 3;
// Cells of a run this close to a crossing's centre (in grid steps) bend into it and are left out of the walk.
constexpr float CROSSING_TRIM = 2.5f;

}  // namespace

LineGraph::LineGraph(const LineGrid& grid, const std::vector<uint8_t>& on) : grid(grid), on(on) {
  const int size = grid.getCellCount();
  nodeOf.assign(static_cast<size_t>(size), -1);
  std::vector<int> nodeCells;
  for (int c = 0; c < size; ++c) {
    if (on[static_cast<size_t>(c)] && degree(c) != 2) nodeCells.push_back(c);
  }
  for (int c : nodeCells) {
    if (nodeOf[static_cast<size_t>(c)] >= 0) continue;
    const int id = static_cast<int>(nodes.size());
    nodes.emplace_back();
    std::vector<int> stack{c};
    nodeOf[static_cast<size_t>(c)] = id;
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      nodes[static_cast<size_t>(id)].push_back(q);
      for (int d : nodeCells) {
        if (nodeOf[static_cast<size_t>(d)] < 0 && std::abs(d % grid.getWidth() - q % grid.getWidth()) <= NODE_MERGE &&
            std::abs(d / grid.getWidth() - q / grid.getWidth()) <= NODE_MERGE) {
          nodeOf[static_cast<size_t>(d)] = id;
          stack.push_back(d);
        }
      }
    }
  }
  // A chain cell between two cells of one node belongs to it (the bridge inside a crossing).
  for (int c = 0; c < size; ++c) {
    if (!on[static_cast<size_t>(c)] || nodeOf[static_cast<size_t>(c)] >= 0) continue;
    int node = -1, touches = 0;
    bool one = true;
    for (int i = 0; i < 8; ++i) {
      const int n = nodeOf[static_cast<size_t>(grid.neighbour(c, i))];
      if (!on[static_cast<size_t>(grid.neighbour(c, i))] || n < 0) continue;
      one = one && (node < 0 || node == n);
      node = n;
      ++touches;
    }
    if (touches >= 2 && one) {
      nodeOf[static_cast<size_t>(c)] = node;
      nodes[static_cast<size_t>(node)].push_back(c);
    }
  }
  addLoopNodes();
  buildEdges();
  pruneSpurs();
}

// The walk as cell centres.
std::vector<Vec2> LineGraph::walk() const {
  std::vector<Vec2> path;
  if (nodes.empty()) return path;
  std::vector<bool> used(edges.size(), false);
  std::vector<bool> reached(nodes.size(), false);
  size_t left = edges.size();
  int node = startNode();
  Vec2 heading;
  bool hasHeading = false;
  path.push_back(centre(node));
  reached[static_cast<size_t>(node)] = true;
  // A crossing's cells lie off the line's middle (the runs' ends bend into it), so a walk passing through goes
  // from one run's last cell straight to the next run's first; its centre counts only where the walk stops.
  bool pending = false;
  auto arrive = [&](int at) {
    reached[static_cast<size_t>(at)] = true;
    pending = incident[static_cast<size_t>(at)].size() >= 3;
    if (!pending) path.push_back(centre(at));
  };
  auto flush = [&] {
    if (pending) path.push_back(centre(node));
    pending = false;
  };
  for (;;) {
    int best = -1;
    float straightest = -std::numeric_limits<float>::max();
    for (int e : incident[static_cast<size_t>(node)]) {
      if (used[static_cast<size_t>(e)]) continue;
      const float score = hasHeading ? leaving(e, node).dot(heading) : 0.0f;
      if (best < 0 || score > straightest) {
        best = e;
        straightest = score;
      }
    }
    if (best < 0) {
      // Nothing left here: hop to the nearest node with an edge still to walk, or one never reached.
      flush();
      const int next = nearestUnfinished(path.back(), used, reached);
      if (next < 0) break;
      node = next;
      path.push_back(centre(node));
      reached[static_cast<size_t>(node)] = true;
      hasHeading = false;
      continue;
    }
    used[static_cast<size_t>(best)] = true;
    --left;
    const Edge& edge = edges[static_cast<size_t>(best)];
    const bool forward = edge.from == node;
    const int far = forward ? edge.to : edge.from;
    // Through a crossing the runs' cells bend towards it for about a stroke's width: those are left out on both
    // sides, and the walk goes straight across from where the run was still straight.
    const Vec2 through = centre(node);
    const float trim = pending ? CROSSING_TRIM * LineGrid::STEP : 0.0f;
    while (pending && path.size() > 1 && path.back().distance(through) < trim) path.pop_back();
    pending = false;
    const size_t start = path.size();
    appendCells(path, edge, forward);
    while (trim > 0 && path.size() > start + 1 && path[start].distance(through) < trim) {
      path.erase(path.begin() + static_cast<long>(start));
    }
    if (trim > 0 && start > 0) {
      // Across the crossing in steps of about a cell, like the rest of the walk.
      const Vec2 from = path[start - 1], to = path[start];
      const int steps = static_cast<int>(from.distance(to) / LineGrid::STEP);
      for (int k = steps - 1; k >= 1; --k) {
        path.insert(path.begin() + static_cast<long>(start), from + (to - from) * (static_cast<float>(k) / steps));
      }
    }
    if (incident[static_cast<size_t>(far)].size() == 1 && edge.cells.size() <= SPUR_CELLS && left > 0) {
      // A sharp point's tip: out and back, then on from the node it left.
      path.push_back(centre(far));
      reached[static_cast<size_t>(far)] = true;
      for (size_t k = path.size() - 1; k-- > start;) path.push_back(path[k]);
      arrive(node);
    } else {
      node = far;
      arrive(node);
    }
    const Vec2 back = path[path.size() - 1 - std::min(path.size() - 1, DIRECTION_CELLS)];
    heading = (path.back() - back).getNormalized();
    hasHeading = true;
  }
  return path;
}

int LineGraph::degree(int c) const {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += on[static_cast<size_t>(grid.neighbour(c, i))] ? 1 : 0;
  return n;
}

Vec2 LineGraph::centre(int node) const {
  Vec2 sum;
  for (int c : nodes[static_cast<size_t>(node)]) sum += grid.centreOf(c);
  return sum / static_cast<float>(nodes[static_cast<size_t>(node)].size());
}

// A closed chain has no end or crossing: its first cell becomes a node, so it has somewhere to start.
void LineGraph::addLoopNodes() {
  const int size = grid.getCellCount();
  std::vector<bool> seen(static_cast<size_t>(size), false);
  for (int c = 0; c < size; ++c) {
    if (!on[static_cast<size_t>(c)] || seen[static_cast<size_t>(c)]) continue;
    std::vector<int> stack{c}, piece;
    seen[static_cast<size_t>(c)] = true;
    bool hasNode = false;
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      piece.push_back(q);
      hasNode = hasNode || nodeOf[static_cast<size_t>(q)] >= 0;
      for (int i = 0; i < 8; ++i) {
        const int n = grid.neighbour(q, i);
        if (on[static_cast<size_t>(n)] && !seen[static_cast<size_t>(n)]) {
          seen[static_cast<size_t>(n)] = true;
          stack.push_back(n);
        }
      }
    }
    if (hasNode) continue;
    const int first = *std::min_element(piece.begin(), piece.end());
    nodeOf[static_cast<size_t>(first)] = static_cast<int>(nodes.size());
    nodes.push_back({first});
  }
}

void LineGraph::buildEdges() {
  incident.assign(nodes.size(), {});
  dropped.assign(nodes.size(), false);
  std::vector<std::pair<int, int>> started;  // (node cell, first run cell) of every run already followed
  auto wasStarted = [&started](int a, int b) {
    return std::find(started.begin(), started.end(), std::make_pair(a, b)) != started.end();
  };
  for (size_t id = 0; id < nodes.size(); ++id) {
    for (int c : nodes[id]) {
      for (int i = 0; i < 8; ++i) {
        const int n = grid.neighbour(c, i);
        if (!on[static_cast<size_t>(n)] || nodeOf[static_cast<size_t>(n)] >= 0 || wasStarted(c, n)) continue;
        Edge edge;
        edge.from = static_cast<int>(id);
        edge.cells.push_back(n);
        int previous = c, current = n, endCell = -1;
        while (endCell < 0) {
          int next = -1;
          for (int k = 0; k < 8 && endCell < 0; ++k) {
            const int m = grid.neighbour(current, k);
            if (!on[static_cast<size_t>(m)] || m == previous) continue;
            const size_t tail = edge.cells.size();
            if (std::find(edge.cells.begin() + static_cast<long>(tail - std::min<size_t>(tail, 3)), edge.cells.end(),
                          m) != edge.cells.end()) {
              continue;
            }
            if (nodeOf[static_cast<size_t>(m)] >= 0) {
              endCell = m;
            } else if (next < 0) {
              next = m;
            }
          }
          if (endCell >= 0) break;
          if (next < 0) {
            // A run that stops without a node cell cannot happen on a thinned chain; end it at its own last
            // cell's nearest node so the walk still covers it.
            endCell = c;
            break;
          }
          previous = current;
          current = next;
          edge.cells.push_back(current);
        }
        started.emplace_back(c, n);
        started.emplace_back(endCell, edge.cells.back());
        edge.to = nodeOf[static_cast<size_t>(endCell)];
        const int e = static_cast<int>(edges.size());
        incident[static_cast<size_t>(edge.from)].push_back(e);
        incident[static_cast<size_t>(edge.to)].push_back(e);
        edges.push_back(std::move(edge));
      }
    }
  }
}

// Thinning leaves a short dead end at the tip of a sharp point, from the legs' meeting place out to the tip.
// It goes: the walk turns where the legs meet, and sharpenCorners puts the tip back where the legs' lines cross.
void LineGraph::pruneSpurs() {
  std::vector<bool> spur(edges.size(), false);
  for (size_t e = 0; e < edges.size(); ++e) {
    const Edge& edge = edges[e];
    if (edge.cells.size() > SPUR_CELLS || edge.from == edge.to) continue;
    const size_t from = incident[static_cast<size_t>(edge.from)].size();
    const size_t to = incident[static_cast<size_t>(edge.to)].size();
    spur[e] = (from == 1 && to >= 3) || (to == 1 && from >= 3);
  }
  std::vector<Edge> kept;
  for (size_t e = 0; e < edges.size(); ++e) {
    if (spur[e]) {
      // The tip's end node has nothing left to walk to.
      const Edge& edge = edges[e];
      dropped[static_cast<size_t>(incident[static_cast<size_t>(edge.from)].size() == 1 ? edge.from : edge.to)] = true;
    } else {
      kept.push_back(std::move(edges[e]));
    }
  }
  edges = std::move(kept);
  incident.assign(nodes.size(), {});
  for (size_t e = 0; e < edges.size(); ++e) {
    incident[static_cast<size_t>(edges[e].from)].push_back(static_cast<int>(e));
    incident[static_cast<size_t>(edges[e].to)].push_back(static_cast<int>(e));
  }
}

// The end of the line farthest along the chains from another end. A closed line has no end but the tips of its
// sharp points: it starts at a crossing or any node, and find() turns the loop to start on a straight stretch.
int LineGraph::startNode() const {
  std::vector<int> ends;
  for (size_t id = 0; id < nodes.size(); ++id) {
    const auto& at = incident[id];
    if (at.size() == 1 && edges[static_cast<size_t>(at.front())].cells.size() > SPUR_CELLS) {
      ends.push_back(static_cast<int>(id));
    }
  }
  if (ends.empty()) {
    for (size_t id = 0; id < nodes.size(); ++id) {
      if (incident[id].size() >= 3) return static_cast<int>(id);
    }
    return 0;
  }
  std::vector<size_t> distance(nodes.size(), std::numeric_limits<size_t>::max());
  using Item = std::pair<size_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  distance[static_cast<size_t>(ends.front())] = 0;
  queue.push({0, ends.front()});
  while (!queue.empty()) {
    const auto [d, u] = queue.top();
    queue.pop();
    if (d > distance[static_cast<size_t>(u)]) continue;
    for (int e : incident[static_cast<size_t>(u)]) {
      const Edge& edge = edges[static_cast<size_t>(e)];
      const int v = edge.from == u ? edge.to : edge.from;
      const size_t next = d + edge.cells.size() + 1;
      if (next < distance[static_cast<size_t>(v)]) {
        distance[static_cast<size_t>(v)] = next;
        queue.push({next, v});
      }
    }
  }
  int best = ends.front();
  for (int id : ends) {
    const size_t d = distance[static_cast<size_t>(id)];
    if (d != std::numeric_limits<size_t>::max() && d > distance[static_cast<size_t>(best)]) best = id;
  }
  return best;
}

// The direction in which edge e leaves `node`, taken a few cells along it.
Vec2 LineGraph::leaving(int e, int node) const {
  const Edge& edge = edges[static_cast<size_t>(e)];
  const size_t k = std::min(edge.cells.size() - 1, DIRECTION_CELLS);
  const int cell = edge.from == node ? edge.cells[k] : edge.cells[edge.cells.size() - 1 - k];
  return (grid.centreOf(cell) - centre(node)).getNormalized();
}

void LineGraph::appendCells(std::vector<Vec2>& path, const Edge& edge, bool forward) const {
  if (forward) {
    for (int c : edge.cells) path.push_back(grid.centreOf(c));
  } else {
    for (auto it = edge.cells.rbegin(); it != edge.cells.rend(); ++it) path.push_back(grid.centreOf(*it));
  }
}

int LineGraph::nearestUnfinished(const Vec2& from, const std::vector<bool>& used,
                                 const std::vector<bool>& reached) const {
  int best = -1;
  float nearest = std::numeric_limits<float>::max();
  for (size_t id = 0; id < nodes.size(); ++id) {
    bool open = !reached[id] && !dropped[id];
    for (int e : incident[id]) open = open || !used[static_cast<size_t>(e)];
    if (!open) continue;
    const float d = from.distanceSquared(centre(static_cast<int>(id)));
    if (d < nearest) {
      nearest = d;
      best = static_cast<int>(id);
    }
  }
  return best;
}
