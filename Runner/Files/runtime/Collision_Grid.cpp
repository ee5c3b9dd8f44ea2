#include "runtime/Collision_Grid.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/Room_Running.h"

namespace {

// Boxes that would enter more cells than this are kept in one list tested every time.
constexpr int64_t MaxCellsPerBox = 16;
constexpr int MaxCellsPerAxis = 256;

}  // namespace

CCollisionGrid::CCollisionGrid(const CRunningRoom &room, int object,
                               const std::vector<CInstance *> &changed)
    : room_(room), object_(object), changed_(changed), changedSeen_(changed.size()) {
  Build();
}

void CCollisionGrid::Build() {
  built_ = room_.ObjectInstanceCount(object_);
  changedSeen_ = changed_.size();
  // Cells about the size of the typical box; the room gives the extent. Boxes outside it
  // fall into the border cells: the clamping keeps every overlap within shared cells.
  int64_t extent = 0;
  int sized = 0;
  for (int k = 0; k < built_; ++k) {
    const CInstance *instance = room_.ObjectInstanceAt(object_, k);
    if (instance->bbox_left == NoBoundingBox) continue;
    extent += std::max(std::abs(int64_t(instance->bbox_right) - instance->bbox_left),
                       std::abs(int64_t(instance->bbox_bottom) - instance->bbox_top)) + 1;
    ++sized;
  }
  int64_t size = sized ? extent / sized : 32;
  int64_t width = std::max<int64_t>(room_.Width, 1), height = std::max<int64_t>(room_.Height, 1);
  size = std::max<int64_t>({size, 8, width / MaxCellsPerAxis + 1, height / MaxCellsPerAxis + 1});
  cellSize_ = int32_t(std::min<int64_t>(size, INT32_MAX));
  columns_ = int(width / cellSize_ + 1);
  rows_ = int(height / cellSize_ + 1);

  size_t cells = size_t(columns_) * size_t(rows_);
  cellStart_.assign(cells + 1, 0);
  wide_.clear();
  moved_.clear();
  isMoved_.assign(size_t(built_), false);
  stamp_.assign(size_t(built_), 0);
  query_ = 0;
  positionOf_.clear();
  positionOf_.reserve(size_t(built_));
  // Two passes over the positions, counting then filling, leave each cell's positions
  // ascending.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> fill;
    if (pass == 1) {
      for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
      cellPositions_.assign(size_t(cellStart_[cells]), 0);
      fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    }
    for (int k = 0; k < built_; ++k) {
      const CInstance *instance = room_.ObjectInstanceAt(object_, k);
      if (pass == 0) positionOf_.emplace(instance, k);
      int x0, y0, x1, y1;
      CellRange(*instance, x0, y0, x1, y1);
      if (int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > MaxCellsPerBox) {
        if (pass == 0) wide_.push_back(k);
        continue;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          size_t c = size_t(y) * size_t(columns_) + size_t(x);
          if (pass == 0)
            ++cellStart_[c + 1];
          else
            cellPositions_[size_t(fill[c]++)] = k;
        }
    }
  }
}

// The cells between the box's edges. A negative scale turns a box inside out (right left
// of left), and the box test then meets the boxes that span it: taking the edges in either
// order keeps those in shared cells. Division truncates towards 0 and the clamp is monotonic
// too, so two boxes that share a point share a cell.
void CCollisionGrid::CellRange(const CInstance &instance, int &x0, int &y0, int &x1,
                               int &y1) const {
  auto cell = [this](int32_t v, int count) { return std::clamp(v / cellSize_, 0, count - 1); };
  auto [left, right] = std::minmax(instance.bbox_left, instance.bbox_right);
  auto [top, bottom] = std::minmax(instance.bbox_top, instance.bbox_bottom);
  x0 = cell(left, columns_);
  x1 = cell(right, columns_);
  y0 = cell(top, rows_);
  y1 = cell(bottom, rows_);
}

void CCollisionGrid::NoteMoves() {
  for (; changedSeen_ < changed_.size(); ++changedSeen_) {
    auto found = positionOf_.find(changed_[changedSeen_]);
    if (found == positionOf_.end() || isMoved_[size_t(found->second)]) continue;
    isMoved_[size_t(found->second)] = true;
    moved_.push_back(found->second);
  }
  // Past a quarter of the list moved, a new grid costs less than the queries would.
  if (moved_.size() > size_t(built_) / 4 + 16) Build();
}

void CCollisionGrid::Take(int position, int after, int count, std::vector<int> &out) {
  if (position <= after || position >= count || stamp_[size_t(position)] == query_) return;
  stamp_[size_t(position)] = query_;
  out.push_back(position);
}

void CCollisionGrid::Candidates(const CInstance &instance, int after, int count,
                                std::vector<int> &out) {
  out.clear();
  NoteMoves();
  if (++query_ == 0) {  // the stamps wrapped: none may look taken
    std::fill(stamp_.begin(), stamp_.end(), 0);
    query_ = 1;
  }
  int x0, y0, x1, y1;
  CellRange(instance, x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      size_t c = size_t(y) * size_t(columns_) + size_t(x);
      for (int i = cellStart_[c]; i < cellStart_[c + 1]; ++i)
        Take(cellPositions_[size_t(i)], after, count, out);
    }
  for (int position : wide_) Take(position, after, count, out);
  for (int position : moved_) Take(position, after, count, out);
  std::sort(out.begin(), out.end());
  for (int position = std::max(built_, after + 1); position < count; ++position)
    out.push_back(position);
}
