// Reading a property list beside expat on the same bytes: expat parsing with no handlers (the
// floor any reader on it stands on), and expat building plain standard maps and strings.

#include <benchmark/benchmark.h>

#include <expat.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/CKpDict.h"
#include "base/CPropertyListReader.h"
#include "base/CKpStreams.h"
#include "base/IKpStreams.h"

namespace {

// A preference-like file: dictionaries of strings, numbers and booleans, with nested arrays and
// dictionaries, indented as the writer indents, until it reaches `bytes`.
std::string MakePlist(size_t bytes) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"0.9\">\n<dict>\n";
  for (int i = 0; text.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    text += "\t<key>group" + n + "</key>\n\t<dict>\n";
    text += "\t\t<key>name</key>\n\t\t<string>Layer " + n + " caf\xC3\xA9</string>\n";
    text += "\t\t<key>opacity</key>\n\t\t<real>0." + n + "</real>\n";
    text += "\t\t<key>index</key>\n\t\t<integer>" + n + "</integer>\n";
    text += "\t\t<key>visible</key>\n\t\t<bool>true</bool>\n";
    text += "\t\t<key>bounds</key>\n\t\t<array>\n\t\t\t<integer>0</integer>\n\t\t\t<integer>" + n +
            "</integer>\n\t\t</array>\n";
    text += "\t</dict>\n";
  }
  text += "</dict>\n</plist>\n";
  return text;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t bytes : {1024, 16384, 262144, 1048576}) b->Arg(bytes);
}

void BM_PlistRead_Ours(benchmark::State& state) {
  const std::string text = MakePlist(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    P<IKpInputStream> stream =
        NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
    CPropertyListReader reader(stream);
    benchmark::DoNotOptimize(reader.Read());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlistRead_Ours)->Apply(Sizes);

void BM_PlistRead_ExpatBare(benchmark::State& state) {
  const std::string text = MakePlist(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    benchmark::DoNotOptimize(XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1));
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlistRead_ExpatBare)->Apply(Sizes);

// The plain reader: values are strings, maps and vectors of standard containers.
struct Value;
using Map = std::map<std::string, std::shared_ptr<Value>>;
using List = std::vector<std::shared_ptr<Value>>;
struct Value {
  std::variant<std::string, Map, List> data;
};

struct PlainBuilder {
  std::vector<std::shared_ptr<Value>> open;
  std::vector<std::string> pendingKeys;
  std::string text;
  std::shared_ptr<Value> root;

  void Put(std::shared_ptr<Value> value) {
    if (open.empty()) {
      root = value;
      return;
    }
    Value& top = *open.back();
    if (auto* map = std::get_if<Map>(&top.data)) {
      (*map)[pendingKeys.back()] = value;
    } else if (auto* list = std::get_if<List>(&top.data)) {
      list->push_back(value);
    }
  }

  static void Start(void* data, const char* name, const char**) {
    auto* self = static_cast<PlainBuilder*>(data);
    self->text.clear();
    const std::string tag = name;
    if (tag == "dict" || tag == "array") {
      auto value = std::make_shared<Value>();
      if (tag == "dict") value->data = Map();
      else value->data = List();
      self->Put(value);
      self->open.push_back(value);
      self->pendingKeys.emplace_back();
    }
  }
  static void End(void* data, const char* name) {
    auto* self = static_cast<PlainBuilder*>(data);
    const std::string tag = name;
    if (tag == "dict" || tag == "array") {
      self->open.pop_back();
      self->pendingKeys.pop_back();
    } else if (tag == "key") {
      if (!self->pendingKeys.empty()) self->pendingKeys.back() = self->text;
    } else if (tag != "plist") {
      auto value = std::make_shared<Value>();
      value->data = self->text;
      self->Put(value);
    }
    self->text.clear();
  }
  static void Characters(void* data, const char* s, int length) {
    static_cast<PlainBuilder*>(data)->text.append(s, static_cast<size_t>(length));
  }
};

void BM_PlistRead_ExpatPlainMap(benchmark::State& state) {
  const std::string text = MakePlist(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    PlainBuilder builder;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, PlainBuilder::Start, PlainBuilder::End);
    XML_SetCharacterDataHandler(parser, PlainBuilder::Characters);
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(builder.root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlistRead_ExpatPlainMap)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
