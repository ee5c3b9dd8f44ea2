#pragma once

class CInstance;

// Tests of an instance placed at (x, y) against the current room. `object` designates the
// partners: -3 every instance, above 99999 one instance by id, else the instances of
// exactly that object.
bool PlaceEmpty(CInstance &instance, double x, double y);
bool PlaceFree(CInstance &instance, double x, double y);
CInstance *InstancePlace(CInstance &instance, int object, double x, double y);
bool PlaceMeeting(CInstance &instance, double x, double y, int object);
CInstance *InstanceAtPoint(int object, double x, double y);
bool PositionMeeting(int object, double x, double y);

// The collision stage of the step. The exhaustive search tests every pair an event exists
// for; the grid finds the same pairs in the same order, testing only near ones.
enum class PairSearch { Grid, Exhaustive };
void CollisionStage(PairSearch search = PairSearch::Grid);
