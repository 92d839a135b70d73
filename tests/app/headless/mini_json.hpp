/*
 * Turns JSON text into a tree of Value nodes by recursive descent: parse hands the text to a
 * Parser, whose document reads one value and then insists that only whitespace is left. value
 * picks a reader by the next character, and object and array call value again for what they hold.
 * The readers share one cursor, i_, which only moves forward, so a reader starts where the last
 * one stopped. Grammar errors throw std::runtime_error with the cursor's position. The finished
 * tree owns its data and doesn't point into the text.
 */
#pragma once
// A strict little JSON reader for checking the state dump: rejects anything RFC 8259 does not
// allow (raw control characters in strings, bad escapes, trailing commas, lone surrogates).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mini_json {

struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

// One JSON value. The accessors don't convert: std::get throws std::bad_variant_access when the
// value holds another type, so a wrong type in a test shows up as an exception.
struct Value {
  // Arrays and objects sit behind shared_ptr because Value is still incomplete here; copying a
  // Value therefore shares its array or object. nullptr_t comes first, so a default Value is null.
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      v;
  bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
  bool isBool() const { return std::holds_alternative<bool>(v); }
  bool isNumber() const { return std::holds_alternative<double>(v); }
  bool isString() const { return std::holds_alternative<std::string>(v); }
  bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
  bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }
  bool boolean() const { return std::get<bool>(v); }
  double number() const { return std::get<double>(v); }
  const std::string& str() const { return std::get<std::string>(v); }
  const Array& arr() const { return *std::get<std::shared_ptr<Array>>(v); }
  const Object& obj() const { return *std::get<std::shared_ptr<Object>>(v); }
  // Throws std::out_of_range when the key is absent; ask has first when a key is optional.
  const Value& operator[](const std::string& k) const { return obj().at(k); }
  bool has(const std::string& k) const { return obj().count(k) > 0; }
};

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  Value document() {
    Value v = value();
    ws();
    if (i_ != s_.size()) error("trailing text");
    return v;
  }

 private:
  [[noreturn]] void error(const std::string& what) {
    throw std::runtime_error("JSON at " + std::to_string(i_) + ": " + what);
  }
  // Skips just the four characters JSON counts as whitespace.
  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  // Skips whitespace before it compares, and that stays skipped even when the answer is false.
  bool eat(char c) {
    ws();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!eat(c)) error(std::string("expected '") + c + "'");
  }
  // Unlike eat, skips no whitespace: the word must start right at the cursor. It doesn't look at
  // what follows, so in "truex" the x is left for the caller to reject.
  bool literal(std::string_view w) {
    if (s_.substr(i_, w.size()) == w) {
      i_ += w.size();
      return true;
    }
    return false;
  }
  Value value() {
    ws();
    if (i_ >= s_.size()) error("unexpected end");
    char c = s_[i_];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') return Value{string()};
    if (literal("true")) return Value{true};
    if (literal("false")) return Value{false};
    if (literal("null")) return Value{nullptr};
    // Whatever fits no other form goes to number, which reports a stray character as a bad number.
    return Value{number()};
  }
  Value object() {
    expect('{');
    auto o = std::make_shared<Object>();
    // The empty object is settled here, so after a comma the loop demands another key and {"a":1,}
    // fails.
    if (!eat('}')) {
      do {
        ws();
        // string skips no whitespace itself, hence the ws before it. A repeated key overwrites the
        // earlier value.
        std::string k = string();
        expect(':');
        (*o)[k] = value();
      } while (eat(','));
      expect('}');
    }
    return Value{o};
  }
  Value array() {
    expect('[');
    auto a = std::make_shared<Array>();
    if (!eat(']')) {
      do a->push_back(value());
      while (eat(','));
      expect(']');
    }
    return Value{a};
  }
  // Checks the JSON grammar by hand and only then converts, since std::stod alone would also take
  // forms such as "+1", ".5" or "0x10".
  double number() {
    size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !isdigit(s_[i_])) error("bad number");
    // A leading zero stands alone: in "01" the number ends after the 0 and the 1 is left over as
    // an error for the caller.
    if (s_[i_] == '0')
      ++i_;
    else
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) error("bad fraction");
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) error("bad exponent");
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    return std::stod(std::string(s_.substr(start, i_ - start)));
  }
  // ASCII digits only, whatever the locale, and well defined for negative char values too.
  static bool isdigit(char c) { return c >= '0' && c <= '9'; }
  uint32_t hex4() {
    if (i_ + 4 > s_.size()) error("short \\u escape");
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        error("bad \\u escape");
    }
    return v;
  }
  // Appends the code point as one to four bytes: U+20AC takes the third branch and gives E2 82 AC.
  static void utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::string string() {
    if (i_ >= s_.size() || s_[i_] != '"') error("expected a string");
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) error("unterminated string");
      // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as less than 0x20; they are
      // copied as they are.
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) error("raw control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) error("unterminated escape");
      char e = s_[i_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!literal("\\u")) error("lone high surrogate");
            uint32_t lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) error("bad low surrogate");
            // Joins the two halves, ten bits each: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            error("lone low surrogate");
          }
          utf8(out, cp);
          break;
        }
        default:
          error("bad escape");
      }
    }
  }

  std::string_view s_;
  size_t i_ = 0;
};

inline Value parse(std::string_view s) {
  return Parser(s).document();
}

}  // namespace mini_json
