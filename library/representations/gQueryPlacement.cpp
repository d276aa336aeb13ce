/*
 * Rebuilds a diagram from a query: a box for each relation, set in columns by its distance along
 * the joins, and a line for each join whose relations are both found. Boxes are filled and sized
 * before they are placed, and placed before the lines, which run between box centres. The new Ids
 * are written into the local copy of the query, which goes to the model last.
 */
#include "gQueryPlacement.h"

#include "gRepresentations.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

namespace {

constexpr std::int32_t Margin = 40;
constexpr std::int32_t ColumnGap = 80;
constexpr std::int32_t RowGap = 40;

TDCPoint Centre(const TDCRect &r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

} // namespace

void PlaceQuery(TDCDiagram &diagram, const TDCStyleLibrary &styles, TQuerysDM &model,
                TQueryValue query, const std::vector<std::vector<std::string>> &fields,
                const std::vector<TPlacedBox> &kept, const TDCLineNoteEvent &notes) {
  diagram.Clear();
  const std::size_t count = query.Relations.size();
  std::map<std::string, std::size_t> byReference;
  // The first relation with a given reference wins; joins naming a duplicate lead to that one.
  for (std::size_t i = 0; i < count; ++i)
    byReference.emplace(query.Relations[i].Reference(), i);

  // The boxes, made first so that their sizes are known.
  static const std::vector<std::string> none;
  std::vector<std::unique_ptr<TTableVertex>> boxes;
  for (std::size_t i = 0; i < count; ++i) {
    auto box = std::make_unique<TTableVertex>(TDCPoint{0, 0}, &styles);
    FillTableVertex(*box, query.Relations[i].Name, i < fields.size() ? fields[i] : none);
    FitTableVertexNotes(*box, notes);
    boxes.push_back(std::move(box));
  }

  // Distance along the joins from the first relation of each group.
  std::vector<std::vector<std::size_t>> neighbours(count);
  for (const TQueryJoin &join : query.Joins) {
    const auto a = byReference.find(join.First);
    const auto b = byReference.find(join.Second);
    // A join of a relation with itself adds no distance, so it is left out here, though it still
    // gets a line below.
    if (a == byReference.end() || b == byReference.end() || a->second == b->second)
      continue;
    neighbours[a->second].push_back(b->second);
    neighbours[b->second].push_back(a->second);
  }
  std::vector<int> depth(count, -1);
  std::vector<std::size_t> order;
  // Breadth-first search from each relation not yet reached, so order holds whole groups one after
  // another. With joins A-B and B-C and a lone D, the depths are 0, 1, 2, 0.
  for (std::size_t start = 0; start < count; ++start) {
    if (depth[start] >= 0)
      continue;
    std::deque<std::size_t> queue{start};
    depth[start] = 0;
    while (!queue.empty()) {
      const std::size_t at = queue.front();
      queue.pop_front();
      order.push_back(at);
      for (std::size_t next : neighbours[at])
        if (depth[next] < 0) {
          depth[next] = depth[at] + 1;
          queue.push_back(next);
        }
    }
  }
  std::int32_t columnWidth = 0;
  for (const auto &box : boxes)
    columnWidth = std::max(columnWidth, box->Right - box->Left);
  std::map<int, std::int32_t> nextTop; // per column
  std::int32_t groupTop = Margin;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    // Only the first relation of a group has depth 0, so this marks a group's start.
    if (depth[i] == 0 && k > 0) {
      // A new group starts below every box of the groups before it.
      for (const auto &[column, top] : nextTop)
        groupTop = std::max(groupTop, top);
      nextTop.clear();
    }
    TTableVertex &box = *boxes[i];
    // With a widest box of 200, columns start at 40, 320 and 600.
    TDCPoint topLeft{Margin + depth[i] * (columnWidth + ColumnGap),
                     nextTop.count(depth[i]) != 0 ? nextTop[depth[i]] : groupTop};
    const TQueryRelation &relation = query.Relations[i];
    // A kept box goes back to its old corner, matched by both name and alias, whatever the column
    // layout gave.
    for (const TPlacedBox &place : kept)
      if (place.Relation == relation.Name && place.Alias == relation.Alias)
        topLeft = place.TopLeft;
    const std::int32_t width = box.Right - box.Left;
    const std::int32_t height = box.Bottom - box.Top;
    box.SetRect({topLeft.X, topLeft.Y, topLeft.X + width, topLeft.Y + height});
    // The maximum stops a kept box placed high up from pulling the column's next free top back up.
    nextTop[depth[i]] = std::max(nextTop[depth[i]], topLeft.Y + height + RowGap);
  }

  std::vector<TDCCustomVertex *> placed(count, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    boxes[i]->Id = diagram.LastId + 1;
    diagram.LastId = boxes[i]->Id;
    query.Relations[i].VertexId = boxes[i]->Id;
    // The pointer is taken before the move below empties boxes[i]; the lines need it.
    placed[i] = boxes[i].get();
    diagram.AddObject(std::move(boxes[i]), TDCMode::Internal);
  }
  for (TQueryJoin &join : query.Joins) {
    const auto a = byReference.find(join.First);
    const auto b = byReference.find(join.Second);
    if (a == byReference.end() || b == byReference.end())
      continue;
    TDCCustomVertex *source = placed[a->second];
    TDCCustomVertex *target = placed[b->second];
    const TDCPoint startP = Centre(source->Rect());
    const TDCPoint endP = Centre(target->Rect());
    std::unique_ptr<TJoinEdge> edge = CreateJoinEdge(source, target, startP, endP, styles);
    edge->Id = diagram.LastId + 1;
    diagram.LastId = edge->Id;
    join.EdgeId = edge->Id;
    diagram.AttachEdgeEnd(edge->StartHandle(), startP);
    diagram.AttachEdgeEnd(edge->EndHandle(), endP);
    diagram.AddObject(std::move(edge), TDCMode::Internal);
  }
  // Must come last, since query now carries the vertex and edge Ids that tie its rows to the
  // diagram.
  model.PutQuery(query, fields);
}
