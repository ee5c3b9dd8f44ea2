/*
 * Finds problems in a loaded game without running it and prints one line for each. GameChecker
 * goes over scripts, objects with their events and actions, rooms and the room order; the code it
 * meets goes through Code, which takes names from ReadCodeFacts and the syntax error from
 * CheckCode. The same walk is made twice over shared state: while reporting_ is false it fills
 * assigned_, and afterwards it judges names against that set. Error and Warning both end in Say,
 * which stays silent during the first walk.
 */
#include "Check_Game.h"

#include <algorithm>
#include <optional>
#include <set>

#include "Check_Code.h"
#include "Support_Math.h"
#include "platform/headless/Headless_Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Event_Name.h"
#include "script/Code_Code.h"
#include "script/Code_Execute.h"

namespace {

// How the action library reads an argument, by the kind its action registered: texts it
// takes as they are, message texts (evaluated only when they start with a quote), code,
// expressions that give a resource, and other expressions it evaluates. Arguments an action
// does not list are never read.
enum class ArgumentUse { Unused, Expression, Resource, Code, Text, Message };

// Kind and Designator count only when Use is Resource; for the other uses they keep their defaults
// and nothing reads them.
struct ArgumentRole {
  ArgumentUse Use = ArgumentUse::Unused;
  ResourceKind Kind = ResourceKind::Object;
  bool Designator = false;  // an object, or all (-3), or an instance id
};

// The special kinds are tested before the resource kinds, and whatever is left is an expression.
// An index outside the action's list gives the default role, Unused, so Action skips that
// argument.
ArgumentRole RoleOfArgument(int actionId, int index) {
  const std::vector<ArgumentInfo> &arguments = ActionArgumentList(actionId);
  if (index < 0 || size_t(index) >= arguments.size()) return {};
  const std::string &kind = arguments[size_t(index)].Kind;
  if (kind == "literal") return {ArgumentUse::Text};
  if (kind == "message") return {ArgumentUse::Message};
  if (kind == "code" || kind == "variable") return {ArgumentUse::Code};
  if (std::optional<ResourceKind> resource = ResourceKindNamed(kind))
    // An object argument also takes all and an instance id, as the object kind says.
    return {ArgumentUse::Resource, *resource, *resource == ResourceKind::Object};
  return {ArgumentUse::Expression};
}

// The name a token of the code was written as.
std::string WordAt(const CCode &code, int32_t token) {
  // Positions count from 1: a token at position 5 starts at text[4]. The word runs up to the first
  // byte that is no ASCII letter, digit or underscore, so a token that starts with another sign
  // gives an empty string.
  size_t start = size_t(std::max(code.Tokens->At(token).Position - 1, 0)), end = start;
  auto inWord = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (end < code.Text.size() && inWord(code.Text[end])) ++end;
  return code.Text.substr(start, end - start);
}

// A problem found in a piece of code, at a line and column of it.
struct Finding {
  int32_t Line = 0, Column = 0;
  std::string Message;
  bool Warning = false;
};

// Two walks over the game: the first learns every variable that code assigns, the
// second reports.
class GameChecker {
 public:
  GameChecker(const CGameData &game, std::ostream &out) : game_(game), out_(out) {}

  // Scripts are walked before objects, yet a script may read a variable that only an object's
  // action assigns. No read can be judged until a whole walk has filled assigned_.
  CheckCounts Run() {
    Walk();
    reporting_ = true;
    Walk();
    return counts_;
  }

 private:
  void Walk() {
    for (int i = 0; i < game_.Scripts.Count(); ++i) {
      const CScript *script = game_.Scripts.Get(i);
      if (script && script->Code) Code("script " + game_.Scripts.NameOf(i), *script->Code, false);
    }
    for (int i = 0; i < game_.Objects.Count(); ++i)
      if (const CObject *object = game_.Objects.Get(i)) Object(i, *object);
    for (int i = 0; i < game_.Rooms.Count(); ++i)
      if (const CRoom *room = game_.Rooms.Get(i)) Room("room " + game_.Rooms.NameOf(i), *room);
    const std::vector<int32_t> &order = game_.RoomOrder.Rooms;
    for (size_t place = 0; place < order.size(); ++place)
      if (!game_.Rooms.Exists(order[place]))
        Error("room order, place " + std::to_string(place + 1),
              "room " + std::to_string(order[place]) + " does not exist");
  }

  void Object(int index, const CObject &object) {
    std::string where = "object " + game_.Objects.NameOf(index);
    // Here and in the next two checks -1 means none and is not looked up. A mask is an index into
    // the sprites, not a list of its own.
    if (object.SpriteIndex != -1 && !game_.Sprites.Exists(object.SpriteIndex))
      Error(where, "its sprite, " + std::to_string(object.SpriteIndex) + ", does not exist");
    if (object.MaskIndex != -1 && !game_.Sprites.Exists(object.MaskIndex))
      Error(where, "its mask, sprite " + std::to_string(object.MaskIndex) + ", does not exist");
    if (object.ParentIndex != -1 && !game_.Objects.Exists(object.ParentIndex))
      Error(where, "its parent, object " + std::to_string(object.ParentIndex) + ", does not exist");
    Ancestors(index, where);
    for (int kind = 0; kind < EventKindCount; ++kind) {
      for (const auto &[number, event] : object.Events[size_t(kind)]) {
        if (!event.Exists()) continue;
        std::string at = where + ", " + EventName(game_.Objects, kind, number);
        // For kind 4 the event number is itself an object index, so it must exist like any other
        // reference.
        if (kind == 4 && !game_.Objects.Exists(number))
          Error(at, "the other object, " + std::to_string(number) + ", does not exist");
        for (int a = 0; a < event.ActionCount(); ++a)
          Action(at + ", action " + std::to_string(a + 1), *event.Get(a));
      }
    }
  }

  // A parent chain that comes back to the object: its events would be looked for forever.
  void Ancestors(int index, const std::string &where) {
    std::string chain = game_.Objects.NameOf(index);
    int object = game_.Objects.Get(index)->ParentIndex;
    // The step limit ends a chain that enters a loop without this object in it. With A -> B -> C
    // -> B, the walk from A never meets A again and stops at the limit without a report; the walks
    // from B and C each report the loop.
    for (int steps = 0; steps <= game_.Objects.Count() && game_.Objects.Exists(object); ++steps) {
      chain += " -> " + game_.Objects.NameOf(object);
      if (object == index) {
        Error(where, "its parents lead back to itself: " + chain);
        return;
      }
      object = game_.Objects.Get(object)->ParentIndex;
    }
  }

  void Action(const std::string &where, const CAction &action) {
    int32_t appliesTo = action.AppliesTo;
    // -1 and -2 are not object indexes, so they are let through without a lookup.
    if (ActionUsesAppliesTo(action.ActionId) && appliesTo != -1 && appliesTo != -2 &&
        !game_.Objects.Exists(appliesTo))
      Error(where, "it applies to object " + std::to_string(appliesTo) + ", which does not exist");
    for (int i = 0; i < MaxActionArguments; ++i) {
      const CCode *code = action.ArgumentCode(i);
      if (!code) continue;
      std::string at = where + ", argument " + std::to_string(i + 1);
      ArgumentRole role = RoleOfArgument(action.ActionId, i);
      switch (role.Use) {
        case ArgumentUse::Code:
          Code(at, *code, false);
          break;
        case ArgumentUse::Expression:
          Code(at, *code, true);
          break;
        case ArgumentUse::Resource:
          Code(at, *code, true, role);
          break;
        case ArgumentUse::Message: {
          // Only a text that starts with a quote is evaluated, so only that is checked as code:
          // 'Lives: ' + string(n) is read as an expression, while a plain Game over is left alone.
          const std::string &text = action.ArgumentText(i);
          if (!text.empty() && (text[0] == '\'' || text[0] == '"')) Code(at, *code, true);
          break;
        }
        default:
          break;
      }
    }
  }

  void Room(const std::string &where, const CRoom &room) {
    for (size_t i = 0; i < room.Backgrounds.size(); ++i) {
      int32_t background = room.Backgrounds[i].Index;
      if (background != -1 && !game_.Backgrounds.Exists(background))
        Error(where + ", background layer " + std::to_string(i),
              "background " + std::to_string(background) + " does not exist");
    }
    for (size_t i = 0; i < room.Views.size(); ++i) {
      int32_t object = room.Views[i].Object;
      // Only numbers from 0 to 99999 are object indexes here. From 100000 up they are instance
      // ids, as in Index, and a negative one is not looked up.
      if (object >= 0 && object < 100000 && !game_.Objects.Exists(object))
        Error(where + ", view " + std::to_string(i),
              "it follows object " + std::to_string(object) + ", which does not exist");
    }
    for (const CRoomInstance &instance : room.Instances)
      if (!game_.Objects.Exists(instance.ObjectIndex))
        Error(where + ", instance " + std::to_string(instance.Id),
              "its object, " + std::to_string(instance.ObjectIndex) + ", does not exist");
  }

  bool Exists(ResourceKind kind, int32_t index) const {
    switch (kind) {
      case ResourceKind::Object:
        return game_.Objects.Exists(index);
      case ResourceKind::Sprite:
        return game_.Sprites.Exists(index);
      case ResourceKind::Sound:
        return game_.Sounds.Exists(index);
      case ResourceKind::Background:
        return game_.Backgrounds.Exists(index);
      case ResourceKind::Script:
        return game_.Scripts.Exists(index);
      case ResourceKind::Room:
        return game_.Rooms.Exists(index);
    }
    return false;
  }

  // Checks one piece of code, as statements or as an expression. A resource role makes a constant
  // be checked as an index, and otherwise tells ReadCodeFacts which kind the whole expression
  // should give.
  void Code(const std::string &where, const CCode &code, bool expression,
            std::optional<ArgumentRole> resource = std::nullopt) {
    // A constant names no variable, so neither walk needs its tree. For a sprite argument with the
    // value 7, Index looks up sprite 7; a value that is not a real has no index to look up.
    if (code.Constant) {
      if (resource && code.Value.IsReal()) Index(where, *resource, RealToInt(code.Value.Real));
      return;
    }
    std::optional<ResourceKind> kind;
    if (resource) kind = resource->Kind;
    CodeFacts facts = ReadCodeFacts(*code.Tokens, code.Text, expression, kind);
    // The first walk stops here, before anything is judged, because assigned_ is still incomplete.
    if (!reporting_) {
      assigned_.insert(facts.Assigned.begin(), facts.Assigned.end());
      return;
    }
    std::vector<Finding> findings;
    // Turns a token into a line and column through a local record, so that findings from names and
    // from the syntax check can be compared and sorted by place.
    auto find = [&](int32_t token, std::string message, bool warning) {
      LastErrorRecord place;
      SetErrorPosition(place, code.Text, code.Tokens->At(token).Position);
      findings.push_back({place.Line, place.Column, std::move(message), warning});
    };
    for (const NameUse &call : facts.UnknownCalls)
      find(call.Token, WordAt(code, call.Token) + " is neither a built-in function nor a script",
           false);
    std::optional<std::pair<int32_t, int32_t>> firstCall;
    if (!findings.empty()) firstCall = std::pair(findings[0].Line, findings[0].Column);
    // named holds tokens and warned holds variable ids. The first keeps one use of a name from
    // being reported twice; the second limits warnings to one for each variable in this piece of
    // code, and to none if it was already reported as naming no resource.
    std::set<int32_t> named, warned;
    for (const auto &[name, resourceKind] : facts.ResourceNames) {
      // A variable that some code assigns may hold a resource index at run time, so it is not
      // taken for a misspelt name.
      if (assigned_.count(name.Id)) continue;
      find(name.Token, WordAt(code, name.Token) + " names no " + ResourceKindWord(resourceKind),
           false);
      named.insert(name.Token);
      warned.insert(name.Id);
    }
    // The insert into warned comes last in the condition, so an id enters only when its warning is
    // given. If x is read three times and never assigned, the first insert succeeds and warns, and
    // the other two fail.
    for (const NameUse &read : facts.Reads)
      if (!assigned_.count(read.Id) && !named.count(read.Token) && warned.insert(read.Id).second)
        find(read.Token,
             "the variable " + WordAt(code, read.Token) +
                 " is read, but no code of the game assigns it",
             true);
    if (std::optional<SyntaxError> error = CheckCode(code, expression)) {
      // A call of an unknown name confuses the parser after it; the name says it better.
      if (!firstCall || std::pair(error->Line, error->Column) < *firstCall)
        findings.push_back({error->Line, error->Column, EscapeDialogText(error->Message), false});
    }
    // Findings were added by sort of problem, not by place. A stable sort puts them in reading
    // order and keeps the order of adding for those at the same place.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
      return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
    });
    for (const Finding &finding : findings) {
      std::string at = where + ": line " + std::to_string(finding.Line) + ", column " +
                       std::to_string(finding.Column);
      if (finding.Warning)
        Warning(at, finding.Message);
      else
        Error(at, finding.Message);
    }
  }

  void Index(const std::string &where, const ArgumentRole &role, int32_t index) {
    // For an object, -3 (all) and numbers from 100000 (instance ids) are valid without being in
    // the object list. The other kinds get no such exception, so sprite -3 is looked up.
    if (role.Designator && (index == -3 || index >= 100000)) return;
    if (!Exists(role.Kind, index))
      Error(where, std::string(ResourceKindWord(role.Kind)) + " " + std::to_string(index) +
                       " does not exist");
  }

  void Error(const std::string &where, const std::string &message) {
    Say(where, message, "", counts_.Errors);
  }

  void Warning(const std::string &where, const std::string &message) {
    Say(where, message, "warning: ", counts_.Warnings);
  }

  // Both walks share all the checks because this one test drops their output during the first;
  // without it each bad reference would be counted and printed twice.
  void Say(const std::string &where, const std::string &message, const char *kind, int &count) {
    if (!reporting_) return;
    ++count;
    out_ << where << ": " << kind << message << '\n';
  }

  const CGameData &game_;
  std::ostream &out_;
  bool reporting_ = false;
  // The ids of user variables assigned by any code in the walk, in one set for the whole game: an
  // assignment in one object also covers reads in every other.
  std::set<int32_t> assigned_;
  CheckCounts counts_;
};

}  // namespace

CheckCounts CheckGame(const CGameData &game, std::ostream &out) {
  return GameChecker(game, out).Run();
}
