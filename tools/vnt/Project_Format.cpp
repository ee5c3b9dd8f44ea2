/*
 * Builds JSON from the game's records, lays JSON out as text, and adapts code and resource names
 * to project files. The record builders walk the field lists of the header, and since the JSON
 * type keeps insertion order, the order of those calls is the order in the output. JsonText then
 * prints any such value with its own line breaking.
 */
#include "Project_Format.h"

#include <cmath>

// The bound lies just under 2^53, below which a double holds every whole number exactly, so the
// cast is exact. 3.0 becomes 3 and 2.5 stays a double; infinity fails the bound and NaN the
// equality.
Json FieldJson(double value) {
  // Loaded positions are always whole numbers; they read best without a fraction.
  if (std::trunc(value) == value && std::fabs(value) < 9.0e15) return int64_t(value);
  return value;
}

Json SettingsJson(const GameSettings &settings, Json scoreBackImage, Json loadPicture) {
  Json json = Json::object();
  SettingsFields(settings, [&](const char *name, const auto &value) {
    json[name] = FieldJson(value);
    // Inserted from within the walk because a key added afterwards would land at the end.
    if (std::string_view(name) == "ScoreUseBackImage") json["ScoreBackImage"] = scoreBackImage;
  });
  json["LoadPicture"] = loadPicture;
  return json;
}

Json NamedJson(const std::string &name) {
  return {{"name", Latin1ToUtf8(name)}};
}

Json RoomJson(const CRoom &room, const std::string &name) {
  Json json = NamedJson(name);
  RoomFields(room, JsonFieldWriter{json});
  Json layers = Json::array(), views = Json::array(), instances = Json::array();
  for (const auto &layer : room.Backgrounds) {
    // The writer refers to the element just added and is used up before the next push_back, which
    // may move the array's elements.
    layers.push_back(Json::object());
    LayerFields(layer, JsonFieldWriter{layers.back()});
  }
  for (const CView &view : room.Views) {
    views.push_back(Json::object());
    ViewFields(view, JsonFieldWriter{views.back()});
  }
  for (const CRoomInstance &instance : room.Instances) {
    instances.push_back(Json::object());
    InstanceFields(instance, JsonFieldWriter{instances.back()});
  }
  json["Backgrounds"] = layers;
  json["Views"] = views;
  json["Instances"] = instances;
  return json;
}

std::string CodeForGame(const std::string &text) {
  std::string code;
  code.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while text that already has "\r\n" passes through unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) code += '\r';
    code += text[i];
  }
  return code;
}

bool CodeForProject(const std::string &code, std::string &text) {
  std::string lines;
  lines.reserve(code.size());
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\n') return false;  // a bare line feed: CR LF ones are passed below
    if (code[i] == '\r') {
      // Refuses a carriage return that ends the code or has no line feed after it, since
      // CodeForGame could not restore it from the project text.
      if (i + 1 == code.size() || code[i + 1] != '\n') return false;
      ++i;
    }
    lines += code[i];
  }
  text = std::move(lines);
  return true;
}

const char *const EventKindNames[EventKindCount] = {
    "create", "destroy", "alarm", "step", "collision", "keyboard", "mouse", "other", "draw"};

std::string SafeFileNames::Make(const std::string &name, const std::string &extension) {
  std::string stem;
  for (unsigned char c : name) {
    // Caps the stem only; a number and the extension are added beyond these 60 characters.
    if (stem.size() >= 60) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_';
    stem += plain ? char(c) : '_';
  }
  if (stem.empty()) stem = "unnamed";
  std::string file = stem + extension;
  // Compared without case, so that a dump also unpacks on file systems that ignore it.
  auto key = [](std::string text) {
    for (char &c : text)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
  };
  // With ".png", "Wall" and then "wall" give "Wall.png" and "wall_2.png". The extension is part of
  // the key, so equal stems with different extensions do not clash.
  for (int n = 2; used_.count(key(file)); ++n) file = stem + "_" + std::to_string(n) + extension;
  used_.insert(key(file));
  return file;
}

namespace {

// A list or object of plain values, written on one line when that line stays short.
bool FitsOnOneLine(const Json &json, size_t indent, std::string &line) {
  if (json.empty()) {
    line = json.is_array() ? "[]" : "{}";
    return true;
  }
  line = json.is_array() ? "[" : "{";
  for (auto it = json.begin(); it != json.end(); ++it) {
    // A nested list or object, even an empty one, forces the outer one onto several lines; the
    // partly built line is then ignored by the caller.
    if (it->is_structured()) return false;
    if (it != json.begin()) line += ", ";
    if (json.is_object()) line += Json(it.key()).dump() + ": ";
    line += it->dump();
  }
  line += json.is_array() ? "]" : "}";
  // Counts the indent and the value, but not a key before it or a comma after it.
  return indent + line.size() <= 100;
}

void AppendJson(const Json &json, size_t indent, std::string &out) {
  std::string line;
  if (!json.is_structured()) {
    out += json.dump();
  } else if (FitsOnOneLine(json, indent, line)) {
    out += line;
  } else {
    out += json.is_array() ? "[\n" : "{\n";
    for (auto it = json.begin(); it != json.end(); ++it) {
      out.append(indent + 2, ' ');
      if (json.is_object()) out += Json(it.key()).dump() + ": ";
      AppendJson(*it, indent + 2, out);
      out += std::next(it) == json.end() ? "\n" : ",\n";
    }
    out.append(indent, ' ');
    out += json.is_array() ? "]" : "}";
  }
}

}  // namespace

std::string JsonText(const Json &json) {
  std::string out;
  AppendJson(json, 0, out);
  return out + "\n";
}
