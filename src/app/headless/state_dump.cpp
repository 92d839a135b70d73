/*
 * Turns preference values and the running engine's state into text. stateDump appends to one
 * string in a fixed order: scene and clock, then the stored preferences, then the active scene's
 * objects. Text taken from the game passes through jsonString before it is joined in, so quotes or
 * control characters in a name can't break the JSON around it. Floats share one formatter with
 * prefText, with special cases where JSON has no form for the value.
 */
#include "app/headless/state_dump.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/utf8.hpp"
#include "platform/ui/ui.hpp"

namespace app {

std::string prefText(const engine::PrefValue& v) {
  switch (engine::typeOf(v)) {
    case engine::PrefType::Int:
      return std::to_string(std::get<int32_t>(v));
    case engine::PrefType::Float:
      return engine::formatFloat(std::get<float>(v));
    case engine::PrefType::String:
      return std::get<std::string>(v);
  }
  return {};
}

// The store is asked first, so a stored value is shown by its own type even if the registry lists
// another. An unstored Int key gives "0"; an unstored String key gives an empty string, which
// differs from nullopt.
std::optional<std::string> prefDisplay(const engine::PrefStore& store, std::string_view key) {
  if (auto v = store.find(key)) return prefText(*v);
  if (auto t = game::keys::typeOf(key)) {
    switch (*t) {
      case engine::PrefType::Int:
        return prefText(int32_t{0});
      case engine::PrefType::Float:
        return prefText(0.0f);
      case engine::PrefType::String:
        return std::string();
    }
  }
  return std::nullopt;
}

namespace {

// A float as a JSON number; JSON has no NaN or infinity, so those become null.
std::string jsonNumber(float v) {
  return std::isfinite(v) ? engine::formatFloat(v) : "null";
}

// Unlike prefText, this keeps the types apart: the int 5 gives 5, the string 5 gives "5" with
// quotes.
std::string jsonPrefValue(const engine::PrefValue& v) {
  switch (engine::typeOf(v)) {
    case engine::PrefType::Int:
      return std::to_string(std::get<int32_t>(v));
    case engine::PrefType::Float: {
      float f = std::get<float>(v);
      // Kept as text when not finite, so the dump says what is stored.
      return std::isfinite(f) ? engine::formatFloat(f) : jsonString(engine::formatFloat(f));
    }
    case engine::PrefType::String:
      return jsonString(std::get<std::string>(v));
  }
  return "null";
}

}  // namespace

std::string jsonString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // Bytes from 0x80 up are decoded as a whole sequence: a valid two-byte character is copied
      // in one piece, an invalid one becomes a single escape. The index moves by cp.length either
      // way, so the loop relies on that being at least 1.
      engine::utf8::CodePoint cp = engine::utf8::at(s, i);
      if (cp.valid)
        out.append(s.substr(i, cp.length));
      else
        out += "\\ufffd";
      i += cp.length;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string stateDump(engine::Engine& engine) {
  std::string j = "{\n";
  j += "  \"scene\": " + jsonString(engine.scenes().activeSceneName()) + ",\n";
  j += "  \"buildIndex\": " + std::to_string(engine.scenes().activeSceneBuildIndex()) + ",\n";
  j += "  \"frame\": " + std::to_string(engine.time().frameCount) + ",\n";
  char t[40];
  // 17 significant digits are enough to read back the same double, so 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(t, sizeof t, "%.17g", engine.time().time);
  j += std::string("  \"time\": ") + (std::isfinite(engine.time().time) ? t : "null") + ",\n";

  j += "  \"prefs\": [";
  bool first = true;
  for (const auto& [key, value] : engine.store().entries()) {
    // The separator goes before each entry, which leaves no trailing comma.
    j += first ? "\n" : ",\n";
    first = false;
    j += "    {\"key\": " + jsonString(key) +
         ", \"type\": " + jsonString(engine::typeName(engine::typeOf(value))) +
         ", \"value\": " + jsonPrefValue(value) + "}";
  }
  // An empty list closes on its own line as [].
  j += first ? "],\n" : "\n  ],\n";

  j += "  \"objects\": [";
  first = true;
  // With no active scene the objects list is still written, but empty.
  if (engine::Scene* scene = engine.activeScene()) {
    for (const auto& obj : scene->objects()) {
      j += first ? "\n" : ",\n";
      first = false;
      engine::Vec3 p = obj->transform().position();
      j += "    {\"path\": " + jsonString(obj->transform().path()) +
           ", \"name\": " + jsonString(obj->name()) + ", \"tag\": " + jsonString(obj->tag()) +
           ", \"activeSelf\": " + (obj->activeSelf() ? "true" : "false") +
           ", \"activeInHierarchy\": " + (obj->activeInHierarchy() ? "true" : "false") +
           ", \"position\": [" + jsonNumber(p.x) + ", " + jsonNumber(p.y) + ", " + jsonNumber(p.z) +
           "]";
      // The input field is tried first, so an object with both components reports the field's
      // text. With neither, the "text" key is left out.
      if (auto* field = obj->getComponent<engine::InputField>())
        j += ", \"text\": " + jsonString(field->text);
      else if (auto* text = obj->getComponent<engine::Text>())
        j += ", \"text\": " + jsonString(text->text);
      j += "}";
    }
  }
  j += first ? "]\n" : "\n  ]\n";
  j += "}\n";
  return j;
}

}  // namespace app
