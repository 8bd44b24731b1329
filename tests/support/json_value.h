// A small JSON reader for the tests: the table of cases and the engine's
// documents.  Throws std::runtime_error on text that is not JSON.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct Json {
  enum class Type { null, boolean, number, string, array, object } type = Type::null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::map<std::string, Json> object;

  bool is_null() const { return type == Type::null; }
  bool has(const std::string& key) const { return type == Type::object && object.count(key) != 0; }
  const Json& operator[](const std::string& key) const {
    static const Json none;
    const auto found = object.find(key);
    return found == object.end() ? none : found->second;
  }
  const Json& operator[](std::size_t index) const { return array.at(index); }
  int integer() const { return static_cast<int>(number); }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  Json read() {
    Json value = next();
    blanks();
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const char* why) {
    throw std::runtime_error(std::string("not JSON: ") + why + " at " + std::to_string(at_));
  }
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  static void put_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }
  std::string string_value() {
    std::string out;
    ++at_;
    while (true) {
      if (at_ >= text_.size()) fail("open string");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("open escape");
      const char e = text_[at_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) fail("short \\u");
          const unsigned code = static_cast<unsigned>(std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16));
          at_ += 4;
          put_utf8(out, code);
          break;
        }
        default: out += e;
      }
    }
  }
  Json next() {
    blanks();
    if (at_ >= text_.size()) fail("no value");
    Json value;
    const char c = text_[at_];
    if (c == '{') {
      value.type = Json::Type::object;
      ++at_;
      blanks();
      if (take("}")) return value;
      do {
        blanks();
        if (at_ >= text_.size() || text_[at_] != '"') fail("no key");
        std::string key = string_value();
        blanks();
        if (!take(":")) fail("no colon");
        value.object[key] = next();
        blanks();
      } while (take(","));
      if (!take("}")) fail("no closing brace");
    } else if (c == '[') {
      value.type = Json::Type::array;
      ++at_;
      blanks();
      if (take("]")) return value;
      do value.array.push_back(next());
      while ((blanks(), take(",")));
      if (!take("]")) fail("no closing bracket");
    } else if (c == '"') {
      value.type = Json::Type::string;
      value.string = string_value();
    } else if (take("null")) {
    } else if (take("true")) {
      value.type = Json::Type::boolean;
      value.boolean = true;
    } else if (take("false")) {
      value.type = Json::Type::boolean;
    } else {
      value.type = Json::Type::number;
      const std::string rest(text_.substr(at_, 40));
      char* end = nullptr;
      value.number = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str()) fail("no number");
      at_ += static_cast<std::size_t>(end - rest.c_str());
    }
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline Json parse_json(std::string_view text) { return JsonReader(text).read(); }

}  // namespace test_support
