#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CInstance;
class CRunningRoom;

// The broad phase of the collision stage for one object's instance list: a uniform grid of
// the room holding the list positions of the instances whose boxes touch each cell, so that
// an instance is tested only against the instances near it, still in list order.
// Events run between the tests and may move, create or destroy instances: instances whose
// box changed since the build (seen through the bounding-box watch) are candidates wherever
// they are, until so many have moved that the grid is built again, and instances appended
// to the list after the build always are.
class CCollisionGrid {
 public:
  // `changed` is the list the bounding-box watch fills while the stage runs.
  CCollisionGrid(const CRunningRoom &room, int object, const std::vector<CInstance *> &changed);

  // The positions above `after` and below `count` of the instances whose boxes may overlap
  // the instance's box, ascending: every instance that does overlap it is among them.
  void Candidates(const CInstance &instance, int after, int count, std::vector<int> &out);

 private:
  void Build();
  void CellRange(const CInstance &instance, int &x0, int &y0, int &x1, int &y1) const;
  void NoteMoves();
  void Take(int position, int after, int count, std::vector<int> &out);

  const CRunningRoom &room_;
  int object_;
  const std::vector<CInstance *> &changed_;
  size_t changedSeen_ = 0;
  int built_ = 0;  // the list's length at the build
  int32_t cellSize_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> cellStart_;  // per cell, where its positions begin in `cellPositions_`
  std::vector<int> cellPositions_;
  std::vector<int> wide_;   // boxes over too many cells to enter: always candidates
  std::vector<int> moved_;  // positions whose box changed since the build
  std::unordered_map<const CInstance *, int> positionOf_;
  std::vector<uint32_t> stamp_;  // per position, the query that took it last (or moved)
  std::vector<bool> isMoved_;
  uint32_t query_ = 0;
};
