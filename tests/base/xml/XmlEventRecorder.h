#pragma once
// A callback for the XML readers' tests and fuzz targets that writes down every event it gets, so
// that two readers of the same bytes can be compared by their logs; and the ways it may treat
// character data besides, to see that both readers follow the callback alike.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/xml/CXmlParser.h"

namespace xmltest {

// The bytes as a C string literal would write them.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02X", c);
          out += code;
        }
    }
  }
  return out;
}

inline std::string Quoted(std::string_view bytes) { return '"' + Escaped(bytes) + '"'; }

// What a recorder does besides recording, to see that both readers follow the callback alike.
struct Habits {
  // Character data is not wanted inside an element whose name starts with 'b' (turned off after
  // its start tag) and wanted again after any end tag.
  bool quietInB = false;
  // Each comment turns character data off or on; the wrapper looks only after tags.
  bool flipOnComment = false;
  // Throws after recording a start of an element whose name starts with 'c', a comment and a
  // chunk of text.
  bool throwing = false;
};

// Writes the events as lines: `<name "attribute"="value">`, `</name>`, `"text"`, `<!--"text"-->`.
class Recorder final : public IXmlParserCallback {
 public:
  explicit Recorder(Habits habits) : habits(habits) {}

  void StartElementUtf8(const char* name, const char** attributes) override {
    Flush();
    std::string event = '<' + Escaped(name);
    for (const char** at = attributes; at && at[0]; at += 2)
      event += ' ' + Quoted(at[0]) + '=' + (at[1] ? Quoted(at[1]) : "(none)");
    events.push_back(event + '>');
    if (habits.quietInB && name[0] == 'b') WantCharacterData(false);
    if (habits.throwing && name[0] == 'c') throw EBadParam();
  }
  void EndElementUtf8(const char* name) override {
    Flush();
    events.push_back("</" + (name ? Escaped(name) : "(none)") + '>');
    if (habits.quietInB) WantCharacterData(true);
  }
  void CharacterDataUtf8(const char* text, int length) override {
    if (length < 0) {
      events.push_back("negative text length");
      return;
    }
    pendingText.append(text, static_cast<size_t>(length));
    if (habits.throwing) throw EBadParam();
  }
  void Comment(P<CKpString> text) override {
    Flush();
    std::string utf8(static_cast<size_t>(Utf8Length(text.get())) + 1, '\0');
    GetUtf8(text.get(), utf8.data(), static_cast<int32_t>(utf8.size()));
    utf8.resize(utf8.size() - 1);
    events.push_back("<!--" + Quoted(utf8) + "-->");
    if (habits.flipOnComment) WantCharacterData(!WantsCharacterData());
    if (habits.throwing) throw EBadParam();
  }

  // Both readers hand over the UTF-8 forms only.
  void StartElement(P<CKpString>, P<IVector>) override { events.push_back("shared StartElement"); }
  void EndElement(P<CKpString>) override { events.push_back("shared EndElement"); }
  void CharacterData(P<CKpString>) override { events.push_back("shared CharacterData"); }

  std::vector<std::string> Log() {
    Flush();
    return events;
  }

 private:
  void Flush() {
    if (!pendingText.empty()) events.push_back(Quoted(pendingText));
    pendingText.clear();
  }

  Habits habits;
  std::vector<std::string> events;
  std::string pendingText;
};

// Whether a reader took the bytes, and what it handed over.
struct Outcome {
  bool accepted;
  std::vector<std::string> log;
};

// The parser wrapper's reading of the bytes, as the property-list reader drives it.
inline Outcome ParseWithWrapper(std::string_view bytes, Habits habits) {
  Recorder recorder(habits);
  CXmlParser parser(&recorder, true);
  parser.Create();
  bool accepted = true;
  try {
    parser.ParseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } catch (const EVekErr&) {
    accepted = false;
  }
  return {accepted, recorder.Log()};
}

}  // namespace xmltest
