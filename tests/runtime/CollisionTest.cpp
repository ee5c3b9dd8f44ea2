#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "RuntimeWorld.h"
#include "Support_Math.h"
#include "resources/Support_Picture.h"
#include "runtime/Collision_Test.h"

namespace {

class Collisions : public RuntimeWorld {
 protected:
  void SetUp() override {
    RuntimeWorld::SetUp();
    // 0: a 4 by 4 box; 1: a precise ring whose middle is transparent, above a transparent
    // row (the bottom-left pixel gives the transparent colour); 2: the same, not precise.
    AddSprite(0, {"####", "####", "####", "####"}, 0, 0, false);
    AddSprite(1, {"####", "#..#", "#..#", "####", "...."});
    AddSprite(2, {"####", "#..#", "#..#", "####", "...."}, 0, 0, false);
    AddObject(0, "obj_box").SpriteIndex = 0;
    AddObject(1, "obj_ring").SpriteIndex = 1;
    AddObject(2, "obj_plain_ring").SpriteIndex = 2;
    AddObject(3, "obj_nothing");
    MakeRoom();
  }
};

TEST_F(Collisions, BoxesThatShareAnEdgeOverlap) {
  CInstance *a = Add(0, 0, 0);
  CInstance *b = Add(0, 3, 0);
  CInstance *c = Add(0, 4, 0);
  EXPECT_TRUE(a->Overlaps(*b));
  EXPECT_FALSE(a->Overlaps(*c));
  EXPECT_FALSE(a->Overlaps(*a));
  b->Destroyed = true;
  EXPECT_FALSE(a->Overlaps(*b));
}

TEST_F(Collisions, PreciseTestsLookAtThePixels) {
  CInstance *ring = Add(1, 10, 10);
  // A one-pixel box test point in the ring's hole: inside the box, outside the mask.
  EXPECT_FALSE(ring->ContainsPoint(11, 11));
  EXPECT_TRUE(ring->ContainsPoint(10, 11));
  EXPECT_FALSE(ring->ContainsPoint(14, 11));
  EXPECT_FALSE(ring->ContainsPoint(10, 14));
  // A box that lies wholly in the hole touches no solid pixel.
  CInstance *inner = Add(0, 11, 11);
  inner->SetScale(0.5);  // 2 by 2 at (11, 11): the hole
  EXPECT_FALSE(ring->Overlaps(*inner));
  inner->SetPosition(12, 12);  // its corner is on the ring at (13, 13)
  EXPECT_TRUE(ring->Overlaps(*inner));
  // A sprite that is not precise is solid over its whole box.
  CInstance *plain = Add(2, 10, 10);
  EXPECT_TRUE(plain->ContainsPoint(11, 11));
  inner->SetPosition(11, 11);
  EXPECT_TRUE(plain->Overlaps(*inner));
}

TEST_F(Collisions, PreciseTestsOfHugeBoxesAndScalesLookOnlyWhereTheImagesChange) {
  // Each of these once walked every pixel of a box overlap of 10^10 pixels or more.
  CSprite *ring = game.Sprites.Get(1);
  ring->BBoxLeft = ring->BBoxTop = -100000;
  ring->BBoxRight = ring->BBoxBottom = 100000;
  CInstance *a = Add(1, 0, 0);
  CInstance *b = Add(1, 50000, 50000);
  EXPECT_FALSE(a->Overlaps(*b));
  b->SetPosition(3, 3);  // the corners (3, 3) meet
  EXPECT_TRUE(a->Overlaps(*b));
  b->SetPosition(4, 0);
  EXPECT_FALSE(a->Overlaps(*b));

  // Scaled by 100,000, a ring's hole is 100,000 <= x, y < 300,000: a box inside it, and
  // a smaller ring inside it, touch nothing until they are moved onto the frame.
  ring->BBoxLeft = ring->BBoxTop = 0;
  ring->BBoxRight = ring->BBoxBottom = 3;
  a->SetScale(100000);
  CInstance *box = Add(0, 100000, 100000);
  box->SetScale(50000);
  EXPECT_FALSE(box->Overlaps(*a));
  EXPECT_FALSE(PlaceMeeting(*a, 0, 0, 0));
  EXPECT_TRUE(PlaceMeeting(*a, 1, 0, 0));
  EXPECT_TRUE(PlaceMeeting(*a, 0, 1, 0));
  b->SetScale(25000);
  b->SetPosition(150000, 150000);
  EXPECT_FALSE(a->Overlaps(*b));
  b->SetPosition(99999, 150000);
  EXPECT_TRUE(a->Overlaps(*b));
  b->SetScale(100000);
  b->SetPosition(300000, 300000);  // its top-left corner on the other's bottom-right one
  EXPECT_TRUE(a->Overlaps(*b));
}

TEST_F(Collisions, InstancesWithoutSpritesOverlapOnlyEachOther) {
  CInstance *a = Add(3, 0, 0);
  CInstance *b = Add(3, 500, 500);
  CInstance *box = Add(0, 0, 0);
  EXPECT_TRUE(a->Overlaps(*b));
  EXPECT_FALSE(a->Overlaps(*box));
}

TEST_F(Collisions, PlaceTestsIgnoreTheInstanceItselfAndPutItBack) {
  CInstance *self = Add(0, 0, 0);
  CInstance *wall = Add(0, 10, 0);
  EXPECT_TRUE(PlaceFree(*self, 0, 0));
  EXPECT_TRUE(PlaceFree(*self, 8, 0));  // the wall is not solid
  EXPECT_FALSE(PlaceEmpty(*self, 8, 0));
  wall->solid = true;
  EXPECT_FALSE(PlaceFree(*self, 7, 0));
  EXPECT_TRUE(PlaceFree(*self, 5, 0));
  EXPECT_EQ(self->x, 0);
  EXPECT_EQ(self->bbox_right, 3);
  EXPECT_EQ(InstancePlace(*self, 0, 8, 0), wall);
  EXPECT_EQ(InstancePlace(*self, wall->id, 8, 0), wall);
  EXPECT_EQ(InstancePlace(*self, 1, 8, 0), nullptr);
  EXPECT_TRUE(PlaceMeeting(*self, 8, 0, OwnerAll));
}

TEST_F(Collisions, PointTestsFindTheFirstLiveInstance) {
  EXPECT_FALSE(PositionMeeting(OwnerAll, 1, 1));
  CInstance *first = Add(0, 0, 0);
  CInstance *second = Add(0, 2, 2);
  EXPECT_EQ(InstanceAtPoint(OwnerAll, 3, 3), first);
  first->Destroyed = true;
  EXPECT_EQ(InstanceAtPoint(0, 3, 3), second);
  EXPECT_EQ(InstanceAtPoint(first->id, 3, 3), nullptr);
  EXPECT_EQ(InstanceAtPoint(second->id, 3, 3), second);
  EXPECT_FALSE(PositionMeeting(1, 3, 3));
}

TEST_F(Collisions, TheStagePerformsTheEventsOfBothSidesAndPutsSolidsBack) {
  // The box has an event for rings and the ring one for boxes.
  AddCode(0, ev_collision, 1, "global.box_hits += 1");
  AddCode(1, ev_collision, 0, "global.ring_hits += 1; global.ring_x = x");
  CInstance *box = Add(0, 0, 0);
  CInstance *ring = Add(1, 3, 0);
  GlobalVariables().Set(InternVariableName("box_hits"), 0, RValue(0.0));
  GlobalVariables().Set(InternVariableName("ring_hits"), 0, RValue(0.0));
  for (CInstance *i : {box, ring}) {
    i->HasEvent = {};
    i->HasEvent[ev_collision] = true;
  }
  ring->solid = true;
  ring->xprevious = 6;
  ring->SetHSpeed(-1);
  CollisionStage();
  // Put back before the events ran; after them the ring moves on by its speed to 5, which
  // is free, so when the ring's turn comes the pair no longer overlaps.
  EXPECT_EQ(Global("ring_x"), 6);
  EXPECT_EQ(ring->x, 5);
  EXPECT_EQ(Global("box_hits"), 1);
  EXPECT_EQ(Global("ring_hits"), 1);
  // Not solid, the pair is handled from both sides: each event runs twice.
  ring->solid = false;
  ring->SetPosition(3, 0);
  CollisionStage();
  EXPECT_EQ(Global("box_hits"), 3);
  EXPECT_EQ(Global("ring_hits"), 3);
}

// The pair test of unscaled instances compares rows of bits; the test at points is exact for
// every scale. Random sprites (wider than a word of bits, boxes and origins reaching beyond
// the images, several images, some without mask) and random instances of them (fractional
// positions, halves included; scales negative, fractional and 0; any image number; another
// sprite as mask) must get the same answer from both, and from the plain walk over every
// pixel of the common box wherever that box is small.
class PairTests : public RuntimeWorld {
 protected:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  void AddRandomSprite(int index) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Width = index % 2 ? Uniform(1, 24) : Uniform(60, 140);
    sprite->Height = Uniform(1, 24);
    sprite->XOrigin = Uniform(-4, sprite->Width + 3);
    sprite->YOrigin = Uniform(-4, sprite->Height + 3);
    sprite->BBoxLeft = Uniform(-3, sprite->Width / 2);
    sprite->BBoxTop = Uniform(-3, sprite->Height / 2);
    sprite->BBoxRight = Uniform(sprite->Width / 2, sprite->Width + 2);
    sprite->BBoxBottom = Uniform(sprite->Height / 2, sprite->Height + 2);
    sprite->Precise = Uniform(0, 5) > 0;
    sprite->Transparent = Uniform(0, 7) > 0;
    int density = Uniform(1, 9);
    std::vector<std::unique_ptr<Bitmap24>> images;
    for (int i = Uniform(1, 3); i > 0; --i) {
      auto image = Bitmap24_Create(sprite->Width, sprite->Height);
      for (uint8_t &byte : image->Pixels) byte = Uniform(0, 9) < density ? 255 : 0;
      images.push_back(std::move(image));
    }
    sprite->SetImages(std::move(images));
    game.Sprites.Set(index, "spr" + std::to_string(index), std::move(sprite));
  }

  double Coordinate() {
    double whole = Uniform(-8, 40);
    switch (Uniform(0, 3)) {
      case 0:
        return whole;
      case 1:
        return whole + 0.5;  // rounds to the even neighbour
      case 2:
        return whole - 0.5;
      default:
        return whole + Uniform(1, 999) / 1000.0;
    }
  }

  CInstance *AddRandomInstance(int objects, int sprites) {
    CInstance *instance = Add(Uniform(0, objects - 1), Coordinate(), Coordinate());
    if (Uniform(0, 3) == 0) instance->SetMask(Uniform(0, sprites - 1));
    instance->image_index = Uniform(-5, 5) + (Uniform(0, 1) ? 0.5 : 0.0);
    if (Uniform(0, 3) == 0) instance->image_single = Uniform(0, 4);
    const double scales[] = {1, 1, 1, 1, 1, -1, 0.5, 2, 0, -0.5, 1.5, 0.999};
    instance->SetScale(scales[Uniform(0, 11)]);
    return instance;
  }

  // The pair test as the rule reads: every pixel of the common box, both masks asked.
  bool WalkEveryPixel(const CInstance &a, const CInstance &b) {
    auto sample = [this](const CInstance &i, int64_t column, int64_t row) {
      const CSprite *s = game.Sprites.Get(i.CollisionSprite());
      double chosen = i.image_single >= 0 ? i.image_single : i.image_index;
      int image = RealToInt(chosen) % s->ImageCount;
      if (image < 0) image += s->ImageCount;
      return game.Masks.MaskPoint(
          i.CollisionSprite(), image,
          (double(column) - RoundHalfEven(i.x)) / i.image_scale + s->XOrigin,
          (double(row) - RoundHalfEven(i.y)) / i.image_scale + s->YOrigin);
    };
    for (int64_t x = std::max(a.bbox_left, b.bbox_left); x <= std::min(a.bbox_right, b.bbox_right);
         ++x)
      for (int64_t y = std::max(a.bbox_top, b.bbox_top);
           y <= std::min(a.bbox_bottom, b.bbox_bottom); ++y)
        if (sample(a, x, y) && sample(b, x, y)) return true;
    return false;
  }

  std::string Describe(const CInstance &i) {
    const CSprite *s = game.Sprites.Get(i.CollisionSprite());
    return "sprite " + std::to_string(i.CollisionSprite()) + " (" + std::to_string(s->Width) +
           " x " + std::to_string(s->Height) + ", origin " + std::to_string(s->XOrigin) + ", " +
           std::to_string(s->YOrigin) + ") image " + std::to_string(i.image_index) + "/" +
           std::to_string(i.image_single) + " at " + std::to_string(i.x) + ", " +
           std::to_string(i.y) + " scale " + std::to_string(i.image_scale);
  }

  std::mt19937 random{28};
};

TEST_F(PairTests, RowsOfBitsAnswerAsTheTestAtPoints) {
  constexpr int Sprites = 12;
  for (int s = 0; s < Sprites; ++s) {
    AddRandomSprite(s);
    AddObject(s, "obj" + std::to_string(s)).SpriteIndex = s;
  }
  game.Masks.Build(game.Sprites);
  MakeRoom();
  std::vector<CInstance *> instances;
  for (int i = 0; i < 400; ++i) instances.push_back(AddRandomInstance(Sprites, Sprites));
  int unscaled[2] = {0, 0}, walked = 0;
  for (CInstance *a : instances)
    for (CInstance *b : instances) {
      if (a == b || !(a->Precise || b->Precise) || a->bbox_right < b->bbox_left ||
          b->bbox_right < a->bbox_left || a->bbox_bottom < b->bbox_top ||
          b->bbox_bottom < a->bbox_top)
        continue;
      bool atPoints = PrecisePairTestAtPoints(*a, *b);
      std::string pair = Describe(*a) + " with " + Describe(*b);
      ASSERT_EQ(a->Overlaps(*b), atPoints) << pair;
      if (a->image_scale == 1 && b->image_scale == 1 && a->Precise && b->Precise)
        ++unscaled[atPoints];
      int64_t width = std::min(a->bbox_right, b->bbox_right) - std::max(a->bbox_left, b->bbox_left);
      int64_t height =
          std::min(a->bbox_bottom, b->bbox_bottom) - std::max(a->bbox_top, b->bbox_top);
      if (width * height < 4000) {
        ASSERT_EQ(atPoints, WalkEveryPixel(*a, *b)) << pair;
        ++walked;
      }
    }
  // Both answers came from the rows of two masks many times, and the walk checked most.
  EXPECT_GT(unscaled[0], 200);
  EXPECT_GT(unscaled[1], 200);
  EXPECT_GT(walked, 5000);
}

// The grid must find the same pairs in the same order as testing every pair, also while the
// events move, destroy and create instances. A random crowd of boxes, precise rings and
// solid plain rings moves for a few steps; each collision event writes itself to a trace.
class CrowdCollisions : public Collisions {
 protected:
  struct Outcome {
    std::string Trace;
    std::vector<std::tuple<int32_t, double, double, bool>> Instances;
  };

  Outcome Play(PairSearch search) {
    MakeRoom();
    room->Width = 120;
    room->Height = 90;
    game.LastInstanceId = 100000;
    GlobalVariables().Clear();
    GlobalVariables().Set(InternVariableName("trace"), 0, RValue(std::string()));
    GlobalVariables().Set(InternVariableName("made"), 0, RValue(0.0));
    std::mt19937 random(15);
    auto uniform = [&random](int low, int high) {
      return double(std::uniform_int_distribution<int>(low, high)(random));
    };
    for (int i = 0; i < 240; ++i) {
      CInstance *instance = Add(i % 5 < 3    ? 0
                                : i % 5 == 3 ? 1
                                             : 2,
                                uniform(-10, 125), uniform(-10, 95));
      instance->SetHSpeed(uniform(-3, 3));
      instance->SetVSpeed(uniform(-3, 3));
      // A negative scale turns the box inside out; such a box still overlaps one around it.
      if (i % 10 == 7) instance->SetScale(-0.5);
    }
    for (int step = 0; step < 6; ++step) {
      for (int i = 0; i < room->InstanceCount(); ++i) {
        CInstance *instance = room->InstanceAt(i);
        instance->xprevious = instance->x;
        instance->yprevious = instance->y;
        instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
      }
      CollisionStage(search);
      GlobalVariables().Set(InternVariableName("trace"), 0, RValue(GlobalString("trace") + "| "));
    }
    Outcome outcome{GlobalString("trace"), {}};
    for (int i = 0; i < room->InstanceCount(); ++i) {
      CInstance *instance = room->InstanceAt(i);
      outcome.Instances.emplace_back(instance->id, instance->x, instance->y, instance->Destroyed);
    }
    return outcome;
  }

  std::string GlobalString(const std::string &name) {
    RValue value;
    GlobalVariables().Get(InternVariableName(name), 0, value);
    return value.Str;
  }
};

TEST_F(CrowdCollisions, TheGridKeepsThePairsAndTheirOrder) {
  game.Objects.Get(2)->Solid = true;
  const char *trace = "global.trace += string(id) + '/' + string(other.id) + ' ';";
  AddCode(0, ev_collision, 0, std::string(trace) + "if id mod 9 = 0 then x += 7");
  AddCode(0, ev_collision, 1,
          std::string(trace) +
              "if id mod 13 = 0 and global.made < 15 { global.made += 1;"
              " instance_create(x + 11, y + 5, 0); instance_create(x - 9, y, 1) }");
  AddCode(1, ev_collision, 0, std::string(trace) + "if id mod 17 = 0 then instance_destroy()");
  AddCode(1, ev_collision, 2, std::string(trace) + "hspeed = -hspeed");
  AddCode(2, ev_collision, 0, std::string(trace) + "y -= 5; vspeed = 1");
  Outcome exhaustive = Play(PairSearch::Exhaustive);
  Outcome grid = Play(PairSearch::Grid);
  EXPECT_EQ(grid.Trace, exhaustive.Trace);
  EXPECT_EQ(grid.Instances, exhaustive.Instances);
  // The crowd is dense enough to collide a lot, and the events did create and destroy.
  EXPECT_GT(std::count(exhaustive.Trace.begin(), exhaustive.Trace.end(), '/'), 500);
  EXPECT_GT(exhaustive.Instances.size(), 240u);
  EXPECT_TRUE(std::any_of(exhaustive.Instances.begin(), exhaustive.Instances.end(),
                          [](const auto &instance) { return std::get<3>(instance); }));
}

}  // namespace
