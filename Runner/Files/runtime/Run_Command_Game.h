#pragma once

#include <cstdint>

class CInstance;

// The game commands on instances and rooms that actions and script functions share,
// beside those of Run_Command.h. Object arguments are instance designators
// (Instance_Designator.h); failures are reported through the error report.

// A uniform random integer in [0, n); 0 when n is not positive.
int32_t RandomBelow(int32_t n);

// The (n+1)-th designated instance that is not marked, in list order; none past the end.
CInstance *FindInstance(int32_t object, int32_t n);
bool InstanceExists(int32_t object);
int32_t CountInstances(int32_t object);
// By the squared distance from (x, y) to the instance's position. Marked instances count
// too; an id designates nothing here. Nearest starts from 1e10, so only instances nearer
// than 100000 pixels can be chosen; ties keep the earlier instance.
CInstance *NearestInstance(int32_t object, double x, double y);
CInstance *FurthestInstance(int32_t object, double x, double y);

// Up to 100 random grid positions; the first free one is taken, else the instance stays.
void MoveRandom(CInstance &instance, double hsnap, double vsnap);
void MoveSnap(CInstance &instance, double hsnap, double vsnap);
bool IsSnapped(const CInstance &instance, double hsnap, double vsnap);
void MoveTowardsPoint(CInstance &instance, double x, double y, double speed);
// Up to 1000 one-pixel moves in the direction: until blocked, or, when the instance
// starts inside a solid one, until free.
void MoveContact(CInstance &instance, double direction);
// Against solid instances, or every instance when `againstAll`.
void MoveBounce(CInstance &instance, bool precise, bool againstAll);

// The instance becomes one of the other object: a new instance with every field of the
// old one (id and local variables included) takes the new object's settings; the old one
// is marked.
void ChangeInstance(CInstance &instance, int32_t object, bool performEvents);
void DestroyAtPoint(double x, double y);
void ChangeAtPoint(int32_t object, bool performEvents, double x, double y);
void SetInstanceSprite(CInstance &instance, int32_t sprite);

// Before the first room and after the last, fatal errors that end the game.
void RoomGotoPrevious(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps);
void RoomGotoNext(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps);
void RoomRestart(int32_t transitionKind, int32_t transitionTime, int32_t transitionSteps);

// Blocks the whole game, the window included; with `redraw` the room is drawn first.
void SleepFor(int32_t milliseconds, bool redraw);
// 1 window, 2 full screen, anything else switches between the two.
void SetScreenMode(int32_t mode);
