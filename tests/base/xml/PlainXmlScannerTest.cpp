// The plain reader against the parser wrapper. Whatever the reader accepts, the wrapper accepts
// with the same events (the text between two events joined, as the two cut it differently);
// whatever the wrapper rejects, the reader rejects; the plain forms are the reader's and the rest
// is left to the wrapper.
#include "base/xml/PlainXmlScanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/xml/CXmlParser.h"
#include "tests/base/xml/XmlEventRecorder.h"

using namespace std::string_view_literals;

namespace {

using xmltest::Escaped;
using xmltest::Habits;
using xmltest::Outcome;
using xmltest::ParseWithWrapper;
using xmltest::Quoted;
using xmltest::Recorder;

constexpr Habits kHabits[] = {{}, {true, false, false}, {true, true, false}, {true, false, true}};

std::string Describe(Habits habits) {
  std::string out = habits.quietInB ? "quiet in b" : "text always wanted";
  if (habits.flipOnComment) out += ", comments flip";
  if (habits.throwing) out += ", throwing";
  return out;
}

Outcome Scan(std::string_view bytes, Habits habits) {
  // A copy of exactly the document's size, so that a read past its end is one a sanitizer sees.
  const std::vector<char> exact(bytes.begin(), bytes.end());
  Recorder recorder(habits);
  const bool accepted = ScanPlainXml(exact.data(), exact.size(), recorder);
  return {accepted, recorder.Log()};
}

std::string Listed(const Outcome& outcome) {
  std::string out = outcome.accepted ? "accepted" : "rejected";
  for (const std::string& event : outcome.log) out += "\n    " + event;
  return out;
}

// Empty when the reader keeps its promise for the bytes: it rejects them, or the wrapper accepts
// them too and hands over the same events. Otherwise the input and both logs.
std::string Disagreement(std::string_view bytes, Habits habits, const Outcome& scanned,
                         const Outcome& parsed) {
  if (!scanned.accepted || (parsed.accepted && parsed.log == scanned.log)) return {};
  return "input " + Quoted(bytes) + " (" + Describe(habits) + ")\n  scanner " + Listed(scanned) +
         "\n  wrapper " + Listed(parsed);
}

std::string Disagreement(std::string_view bytes, Habits habits = {}) {
  return Disagreement(bytes, habits, Scan(bytes, habits), ParseWithWrapper(bytes, habits));
}

struct Case {
  std::string_view bytes;
  const char* what;
};

// Plain documents: the reader reads them, with each kind of callback.
constexpr Case kPlainDocuments[] = {
    {"<a/>", "the least document"},
    {"<?xml version=\"1.0\"?><a/>", "declaration with the version only"},
    {"<?xml version='1.0' encoding='UTF-8'?>\n<a/>\n", "single quotes, an encoding"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", "standalone"},
    {"<?xml version=\"1.0\" standalone='no' ?>\r\n<a></a>", "space before the end, CR LF after"},
    {"\xEF\xBB\xBF<a/>", "byte-order mark"},
    {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", "mark and declaration"},
    {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "system id"},
    {"<!DOCTYPE a SYSTEM 'caf\xC3\xA9 a.dtd'>\n<a/>", "system id in single quotes"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE plist PUBLIC \"-//Emberlane//DTD PLIST 1.0//EN\" "
     "\"http://www.example.com/DTDs/PropertyList-1.0.dtd\">\n"
     "<plist version=\"1.0\">\n<dict>\n\t<key>Name</key>\n\t<string>x</string>\n</dict>\n</plist>\n",
     "public id, a property list"},
    {"<!DOCTYPE a>\n<a/>", "document type without an id"},
    {"<!-- before --><a><!-- inside --></a><!-- after -->\n<!---->", "comments everywhere"},
    {"<?xml version=\"1.0\"?>\n<!--1-->\n<!DOCTYPE a SYSTEM \"a.dtd\">\n<!--2--><a/>",
     "comments around the document type"},
    {"<a><!--caf\xC3\xA9 - > <b>--></a>", "comment holding markup and non-ASCII"},
    {"<a><b/><c /><d></d></a>", "empty elements"},
    {"<a x=\"1\" y='2' z='say \"hi\"' w=\"it's\" v=\"\"/>", "both quotes, the other inside"},
    {"<a  x = \"1\"\n\ty='2'\r\n></a  >", "white space inside tags"},
    {"<a x=\"caf\xC3\xA9 > ]]> /\"/>", "non-ASCII, > and ]]> in a value"},
    {"<a>&lt;&gt;&amp;&quot;&apos;</a>", "the five entities"},
    {"<a>&#65;&#x42;&#x0043;&#0068;</a>", "decimal and hex references"},
    {"<a>&#128512;&#x1F600;&#x10FFFF;&#xFFFD;&#xE000;&#xD7FF;</a>", "references up to 4 bytes"},
    {"<a>&#13;&#10;&#9;&#x20;</a>", "references to line breaks are kept as they are"},
    {"<a>one\r\ntwo\rthree\r\n\r\nfour\r</a>", "CR LF and lone CR"},
    {"<a>x\r<b/>\r\n<b/>\r\r\n</a>", "line breaks next to tags"},
    {"<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</a>", "non-ASCII text"},
    {"<a>\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\xC2\x80</a>", "range edges"},
    {"<a>]] ] > ]]</a>", "brackets short of ]]>"},
    {"<a-b.c_d:e1 f-g.h_i:j2='k'></a-b.c_d:e1>", "ASCII name characters"},
    {"<a>t<b>u</b>v<!--w-->x<c>y</c>z</a>", "text between every kind of event"},
};

TEST(PlainXmlScanner, ReadsPlainDocumentsAsTheWrapperDoes) {
  for (const Case& plain : kPlainDocuments) {
    SCOPED_TRACE(plain.what);
    EXPECT_TRUE(Scan(plain.bytes, {}).accepted) << Quoted(plain.bytes);
    for (const Habits habits : kHabits) EXPECT_EQ("", Disagreement(plain.bytes, habits));
  }
}

TEST(PlainXmlScanner, EventsAsWrittenOut) {
  EXPECT_EQ((std::vector<std::string>{"<a \"x\"=\"1\">", "\"t&u\\n\"", "<!--\" c \"-->", "<b>", "</b>",
                                      "</a>"}),
            Scan("<a x='1'>t&amp;u\r\n<!-- c --><b/></a>", {}).log);
  // Text is looked for after each tag: off from <b> on, back after </c>.
  EXPECT_EQ((std::vector<std::string>{"<a>", "\"1\"", "<b>", "<c>", "</c>", "\"4\"", "</b>", "\"5\"",
                                      "</a>"}),
            Scan("<a>1<b>2<c>3</c>4</b>5</a>", {.quietInB = true}).log);
}

TEST(PlainXmlScanner, LongTextAndManyElementsAsTheWrapperDoes) {
  std::string text;
  for (int i = 0; i < 6000; ++i)
    text += i % 7 ? "caf\xC3\xA9 \xF0\x9F\x98\x80 line\r\n" : "&amp;&#x1F600;&lt;x\r";
  const std::string longText = "<a x='" + std::string(70000, 'v') + "'>" + text + "</a>";
  EXPECT_TRUE(Scan(longText, {}).accepted);
  EXPECT_EQ("", Disagreement(longText));

  std::string many = "<a>";
  for (int i = 0; i < 3000; ++i) many += "<b i='" + std::to_string(i) + "'>t<c/></b><!--n-->";
  many += "</a>";
  EXPECT_TRUE(Scan(many, {}).accepted);
  for (const Habits habits : kHabits) EXPECT_EQ("", Disagreement(many, habits));

  // A tag with many attributes is left to the wrapper; eight are read, and a name given twice
  // among them is refused.
  std::string wide = "<" + std::string(5000, 'n');
  for (int i = 0; i < 300; ++i) wide += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  wide += "/>";
  EXPECT_FALSE(Scan(wide, {}).accepted);
  EXPECT_EQ("", Disagreement(wide));
  std::string eight = "<" + std::string(5000, 'n');
  for (int i = 0; i < 8; ++i) eight += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  eight += "/>";
  EXPECT_TRUE(Scan(eight, {}).accepted);
  EXPECT_EQ("", Disagreement(eight));
  std::string repeated = "<n";
  for (int i = 0; i < 7; ++i) repeated += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  // The same name as the first, far from it.
  repeated += " a0='again'/>";
  EXPECT_FALSE(Scan(repeated, {}).accepted);
  EXPECT_EQ("", Disagreement(repeated));

  // Deep nesting may be left to the wrapper, but what is read is read right.
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<e>";
  for (int i = 0; i < 2000; ++i) deep += "</e>";
  EXPECT_EQ("", Disagreement(deep));
}

// Documents at the edge of the plain form: the reader may read them or leave them, but what it
// reads, it reads as the wrapper does.
constexpr std::string_view kEdgeDocuments[] = {
    "\xEF\xBB\xBF\xEF\xBB\xBF<a/>",  // the wrapper takes one mark and expat the other
    "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>",
    "<?xml version = \"1.0\"\r\n encoding = 'Utf-8'?><a/>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!DOCTYPE a SYSTEM 'a'><a/>",
    "<!DOCTYPE b SYSTEM 'a.dtd'><a/>",
    "<!DOCTYPE\ra\r\nPUBLIC \"a\r\n b\" ''><a/>",
    "<a><!--a\r\nb\rc\r--></a>",
    "<a>\x7F\xC2\x85\xE2\x80\xA8\xEF\xBB\xBF</a>",
    "<a>&#x85;&#x2028;&#x7F;</a>",
    "<a>\r</a>",
    "<a b='1'\r\n c='2'\r/>",
    "<:/>",
    "<_/>",
    "<a>&#x0000000000000041;&#00000000000000000065;</a>",
    "<a x='&#38;'/>",
};

TEST(PlainXmlScanner, EdgeDocumentsAsTheWrapperDoes) {
  for (const std::string_view edge : kEdgeDocuments) {
    for (const Habits habits : kHabits) EXPECT_EQ("", Disagreement(edge, habits));
  }
}

// Well-formed documents outside the plain form: the reader leaves them to the wrapper.
constexpr Case kLeftToWrapper[] = {
    {"<?pi data?><a/>", "processing instruction before the root"},
    {"<a><?pi?></a>", "processing instruction inside"},
    {"<a><![CDATA[x<y]]></a>", "CDATA section"},
    {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "internal subset with an entity"},
    {"<!DOCTYPE a SYSTEM \"a.dtd\" [ ]><a/>", "empty internal subset"},
    {"<!DOCTYPE a SYSTEM \"a.dtd\"><a>&nbsp;</a>", "entity of the external subset"},
    {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", "Latin-1"},
    {"\xFF\xFE<\0a\0/\0>\0"sv, "UTF-16 little-endian with a mark"},
    {"\xFE\xFF\0<\0a\0/\0>"sv, "UTF-16 big-endian with a mark"},
    {"<\0a\0/\0>\0"sv, "UTF-16 without a mark"},
    {"<a x=\"&amp;\"/>", "entity in a value"},
    {"<a x=\"&#65;\"/>", "reference in a value"},
    {"<a x=\"a\tb\"/>", "tab in a value"},
    {"<a x=\"a\nb\"/>", "line feed in a value"},
    {"<a x=\"a\rb\"/>", "carriage return in a value"},
};

TEST(PlainXmlScanner, LeavesOtherFormsToTheWrapper) {
  for (const Case& other : kLeftToWrapper) {
    SCOPED_TRACE(other.what);
    EXPECT_FALSE(Scan(other.bytes, {}).accepted) << Quoted(other.bytes);
    EXPECT_TRUE(ParseWithWrapper(other.bytes, {}).accepted) << "not a document: " << Quoted(other.bytes);
  }
}

// Documents that are not well-formed: both reject them.
constexpr Case kMalformed[] = {
    {"", "empty document"},
    {" \r\n", "white space only"},
    {"<?xml version=\"1.0\"?>", "a declaration only"},
    {"<!-- c -->", "a comment only"},
    {"<a></b>", "mismatched end tag"},
    {"<a><b></a></b>", "crossed elements"},
    {"<a>", "unclosed element"},
    {"<a><b/>", "unclosed root"},
    {"</a>", "end tag only"},
    {"<a/><b/>", "two roots"},
    {"x<a/>", "text before the root"},
    {"<a/>x", "text after the root"},
    {"<a>]]></a>", "]]> in text"},
    {"<a><!-- a--b --></a>", "-- inside a comment"},
    {"<a><!-- a ---></a>", "- before the end of a comment"},
    {"<a><!-- a -></a>", "unterminated comment"},
    {"<a>\x80</a>", "stray continuation byte"},
    {"<a>\xC3</a>", "truncated sequence"},
    {"<a>\xE2\x82</a>", "truncated 3-byte sequence"},
    {"<a>\xC0\xAF</a>", "overlong 2-byte"},
    {"<a>\xE0\x80\xAF</a>", "overlong 3-byte"},
    {"<a>\xF0\x80\x80\xAF</a>", "overlong 4-byte"},
    {"<a>\xED\xA0\x80</a>", "encoded high surrogate"},
    {"<a>\xED\xBF\xBF</a>", "encoded low surrogate"},
    {"<a>\xF4\x90\x80\x80</a>", "above U+10FFFF"},
    {"<a>\xF8\x88\x80\x80\x80</a>", "5-byte form"},
    {"<a>\xEF\xBF\xBE</a>", "U+FFFE"},
    {"<a>\xEF\xBF\xBF</a>", "U+FFFF"},
    {"<a x='\xC3('/>", "invalid UTF-8 in a value"},
    {"<a><!--\xED\xA0\x80--></a>", "surrogate in a comment"},
    {"<a>\x01</a>", "control character 0x01"},
    {"<a>\0</a>"sv, "zero byte"},
    {"<a x='\x1F'/>", "control character in a value"},
    {"<a>&#0;</a>", "reference to zero"},
    {"<a>&#1;</a>", "reference to a control character"},
    {"<a>&#xD800;</a>", "reference to a surrogate"},
    {"<a>&#xFFFE;</a>", "reference to U+FFFE"},
    {"<a>&#x110000;</a>", "reference above U+10FFFF"},
    {"<a>&#4294967361;</a>", "decimal reference past 32 bits (2^32 + 65)"},
    {"<a>&#x100000041;</a>", "hex reference past 32 bits"},
    {"<a>&#x;&#;</a>", "references without digits"},
    {"<a>&#x4G;</a>", "bad hex digit"},
    {"<a>&amp</a>", "unterminated entity"},
    {"<a>&#65</a>", "unterminated reference"},
    {"<a>&</a>", "lone ampersand"},
    {"<a>&nbsp;</a>", "undefined entity without a document type"},
    {"<a>&AMP;</a>", "entity names are case-sensitive"},
    {"<a x=1/>", "attribute without quotes"},
    {"<a x/>", "attribute without a value"},
    {"<a x='1\"/>", "mismatched quotes"},
    {"<a x='1' x=\"2\"/>", "duplicate attribute"},
    {"<a x='1'y='2'/>", "missing space between attributes"},
    {"<a x='<'/>", "< in an attribute value"},
    {"<a></a x='1'>", "attribute in an end tag"},
    {"< a/>", "space before the name"},
    {"<a\x0Cx='1'/>", "form feed is no white space"},
    {"<a x='1'\xC2\xA0y='2'/>", "nor is a no-break space"},
    {"<a$/>", "name character outside the set"},
    {"<a></>", "end tag without a name"},
    {"\xEF\xBB\xBF", "a mark only"},
    {"<1a/>", "name starting with a digit"},
    {"<a><-b/></a>", "name starting with -"},
    {"<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>", "two declarations"},
    {" <?xml version=\"1.0\"?><a/>", "declaration after white space"},
    {"<!-- c --><?xml version=\"1.0\"?><a/>", "declaration after a comment"},
    {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", "no space before the encoding"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\"standalone=\"yes\"?><a/>", "no space before standalone"},
    {"<?xml encoding=\"UTF-8\"?><a/>", "declaration without a version"},
    {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", "bad standalone"},
    {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", "pseudo-attribute order"},
    {"<?xml version=\"1.0\"><a/>", "unterminated declaration"},
    {"<a/><!DOCTYPE a>", "document type after the root"},
    {"<!DOCTYPE a><!DOCTYPE a><a/>", "two document types"},
    {"<!DOCTYPE a PUBLIC \"x{y\" \"z\"><a/>", "public id with a character outside its set"},
    {"<!DOCTYPE a PUBLIC \"x\"><a/>", "public id without a system id"},
    {"<!DOCTYPE a PUBLIC \"a\tb\" \"c\"><a/>", "tab in a public id"},
    {"<!DOCTYPE a SYSTEM><a/>", "system without an id"},
    {"<!DOCTYPE a SYSTEM \"a.dtd\"<a/>", "unterminated document type"},
};

TEST(PlainXmlScanner, RejectsWhatIsNotWellFormed) {
  for (const Case& bad : kMalformed) {
    SCOPED_TRACE(bad.what);
    EXPECT_FALSE(ParseWithWrapper(bad.bytes, {}).accepted) << "a document: " << Quoted(bad.bytes);
    const Outcome scanned = Scan(bad.bytes, {});
    EXPECT_FALSE(scanned.accepted) << Quoted(bad.bytes) << "\n  scanner " << Listed(scanned);
  }
}

// Deterministic numbers for the generated documents (splitmix64; the standard distributions
// differ between libraries).
class Dice {
 public:
  explicit Dice(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <size_t N>
  std::string_view Pick(const std::string_view (&options)[N]) {
    return options[Below(N)];
  }
  // A plain piece, or one time in `oneIn` an odd one.
  template <size_t N, size_t M>
  std::string_view Pick(const std::string_view (&plain)[N], const std::string_view (&odd)[M],
                        size_t oneIn) {
    return OneIn(oneIn) ? Pick(odd) : Pick(plain);
  }

 private:
  uint64_t state;
};

// The pieces documents are made of: plain ones, and odd ones (left to the wrapper or malformed).
constexpr std::string_view kDeclarations[] = {
    "", "", "", "<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding='UTF-8'?>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
    "<?xml version=\"1.0\" standalone=\"no\" ?>", "<?xml version = '1.0' encoding = 'utf-8' ?>",
    "<?xml\tversion=\"1.0\"\r\n?>"};
constexpr std::string_view kOddDeclarations[] = {
    "<?xml version=\"1.1\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
    "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "<?xml version=\"1.0\" encoding=\"UTF8\"?>",
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "<?xml version=\"1.0\"encoding=\"UTF-8\"?>",
    "<?xml encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"maybe\"?>", "<?xml?>",
    "<?xmlversion=\"1.0\"?>", "<?XML version=\"1.0\"?>", "<?xml version=\"1.0\" standalone=\"yes\"",
    "<?xml version=\"\"?>", "<?xml version='1.0\"?>"};

constexpr std::string_view kDocumentTypes[] = {
    "", "", "<!DOCTYPE a>", "<!DOCTYPE a SYSTEM \"a.dtd\">", "<!DOCTYPE b SYSTEM 'x y\xC3\xA9.dtd'>",
    "<!DOCTYPE a PUBLIC \"-//Emberlane//DTD Data 1.0//EN\" \"http://example.invalid/d.dtd\">",
    "<!DOCTYPE a PUBLIC '-//x//y (z)+,./:=?;!*#@$_%' 'z'>", "<!DOCTYPE a PUBLIC \"it's\" 'z'>",
    "<!DOCTYPE  a  SYSTEM  \"\"  >", "<!DOCTYPE\na\r\nPUBLIC\t\"a\r\nb\"\n'c'\n>"};
constexpr std::string_view kOddDocumentTypes[] = {
    "<!DOCTYPE a [<!ENTITY e \"x\">]>", "<!DOCTYPE a SYSTEM \"a.dtd\" [ ]>",
    "<!DOCTYPE a PUBLIC \"x{y\" \"z\">", "<!DOCTYPE a PUBLIC '\"y\"' 'z'>",
    "<!DOCTYPE a PUBLIC \"x\">", "<!DOCTYPE a SYSTEM>", "<!DOCTYPE>", "<!doctype a>",
    "<!DOCTYPE a SYSTEM \"a\"b\">", "<!DOCTYPEa>", "<!DOCTYPE a SYSTEM \"a.dtd\" >x",
    "<!DOCTYPE 1 SYSTEM \"a\">"};

constexpr std::string_view kSpaces[] = {"", "", " ", "\n", "\r\n", "\r", "\t", "  \n  "};

constexpr std::string_view kComments[] = {
    "<!---->", "<!-- note -->", "<!--caf\xC3\xA9 \xF0\x9F\x98\x80-->", "<!--a\r\nb\rc\n-->",
    "<!-- - -->", "<!-->-->", "<!--<a>&amp;</a>-->", "<!--\r-->"};
constexpr std::string_view kOddComments[] = {"<!--a--b-->", "<!--a--->", "<!-- x ->", "<!--->",
                                             "<!-", "<!--\x01-->", "<!--\xEF\xBF\xBE-->"};

constexpr std::string_view kNames[] = {"a", "b", "c", "bc", "cb", "a1", "_u", "n:s", "x-y.z", "A",
                                       ":", "b."};
constexpr std::string_view kOddNames[] = {"\xC3\xA9", "a\xC2\xB7", "1a", "-a", ".a", "a\x01"};

constexpr std::string_view kAttributeNames[] = {"x", "y", "id", "x:y", "_a", "b-c", "Z9"};
constexpr std::string_view kOddAttributeNames[] = {"\xC3\xA9", "9", "x\xEF\xBF\xBE"};

constexpr std::string_view kValues[] = {
    "", "1", "a b", "it's", "say \"hi\"", ">", "]]>", "caf\xC3\xA9", "\xF0\x9F\x98\x80", "/"};
constexpr std::string_view kOddValues[] = {
    "&amp;", "&#65;", "&#x20;", "a\tb", "a\nb", "a\r\nb", "<", "&", "&nbsp;", "\x01", "\xED\xA0\x80"};

constexpr std::string_view kText[] = {
    "t", "hello world", " ", "\n", "\r\n", "\r", "\r\r\n", "a\rb", "\n\r", ">", "]]", "]",
    "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#65;", "&#x41;", "&#x0041;", "&#128512;",
    "&#x1F600;", "&#x10FFFF;", "&#13;", "&#10;", "&#9;", "&#xD7FF;", "&#xE000;", "&#xFFFD;",
    "&#x7F;", "&#x85;", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD",
    "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xEE\x80\x80", "\x7F", "\xC2\x85", "\xEF\xBB\xBF", "\t"};
constexpr std::string_view kOddText[] = {
    "&#0;", "&#xD800;", "&#xDFFF;", "&#xFFFE;", "&#xFFFF;", "&#x110000;", "&#1;", "&#x;", "&#;",
    "&#4294967361;", "&#x100000041;", "&#00000000000000000000065;", "&#x0000000000000041;",
    "&#99999999999;", "&lt", "&nbsp;", "&", "&#X41;", "&#x41 ;", "]]>", "\xEF\xBF\xBE",
    "\xED\xA0\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",
    "\x80", "\xC3", "\x01", "\x1F", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF",
    "<![CDATA[x]]>", "<![CDATA[]]>", "<?pi x?>", "<?xml version=\"1.0\"?>", "<!DOCTYPE a>", "<", "</"};

// Interesting bytes for a mutation to insert.
constexpr std::string_view kBytes[] = {
    "<", ">", "&", ";", "\"", "'", "-", "]", "\r", "\n", "\t", "/", "=", " ", "?", "!", "#", "x",
    "\x01", "\x0C", "\x80", "\xC3", "\xED", "\xEF", "\xF0", "\xFF", "\xC2\xA0", "\0"sv};

void AppendMisc(Dice& dice, std::string& out) {
  for (size_t i = dice.Below(3); i > 0; --i) {
    out += dice.Pick(kSpaces);
    if (dice.OneIn(2)) out += dice.Pick(kComments, kOddComments, 20);
  }
}

void AppendElement(Dice& dice, int depth, std::string& out) {
  const std::string_view name = dice.Pick(kNames, kOddNames, 40);
  out += '<';
  out += name;
  std::vector<std::string_view> used;
  for (size_t i = dice.Below(4); i > 0; --i) {
    std::string_view attribute = dice.Pick(kAttributeNames, kOddAttributeNames, 40);
    // A duplicate now and then, not as often as a small set of names gives.
    bool seen = false;
    for (const std::string_view u : used) seen |= u == attribute;
    if (seen && !dice.OneIn(8)) continue;
    used.push_back(attribute);
    const std::string_view value = dice.Pick(kValues, kOddValues, 20);
    // The quote the value holds, if any, is not the one around it, except now and then.
    char quote = dice.OneIn(2) ? '"' : '\'';
    if (value.find(quote) != std::string_view::npos && !dice.OneIn(10))
      quote = quote == '"' ? '\'' : '"';
    out += dice.OneIn(8) ? "\n" : " ";
    out += attribute;
    out += dice.OneIn(6) ? " = " : "=";
    out += quote;
    out += value;
    out += quote;
  }
  if (dice.OneIn(6)) out += dice.Pick(kSpaces);
  if (depth >= 4 || dice.OneIn(4)) {
    out += "/>";
    return;
  }
  out += '>';
  for (size_t i = dice.Below(6); i > 0; --i) {
    // Out of 40: text 16, a comment 4, an element 12, white space 7, an odd piece 1.
    const size_t roll = dice.Below(40);
    if (roll < 16) {
      for (size_t j = 1 + dice.Below(3); j > 0; --j) out += dice.Pick(kText);
    } else if (roll < 20) {
      out += dice.Pick(kComments, kOddComments, 20);
    } else if (roll < 32) {
      AppendElement(dice, depth + 1, out);
    } else if (roll < 39) {
      out += dice.Pick(kSpaces);
    } else {
      out += dice.Pick(kOddText);
    }
  }
  out += "</";
  out += dice.OneIn(40) ? dice.Pick(kNames) : name;
  if (dice.OneIn(8)) out += dice.Pick(kSpaces);
  out += '>';
}

// Mostly plain: the odd pieces of each list come one time in a few.
std::string MakeDocument(Dice& dice) {
  std::string out;
  if (dice.OneIn(8)) out += "\xEF\xBB\xBF";
  out += dice.Pick(kDeclarations, kOddDeclarations, 12);
  AppendMisc(dice, out);
  if (dice.OneIn(2)) {
    out += dice.Pick(kDocumentTypes, kOddDocumentTypes, 10);
    AppendMisc(dice, out);
  }
  AppendElement(dice, 0, out);
  AppendMisc(dice, out);
  if (dice.OneIn(30)) out += dice.Pick(kOddText);
  return out;
}

// One to three changes of a byte or a construct somewhere.
void Mutate(Dice& dice, std::string& bytes) {
  for (size_t i = 1 + dice.Below(3); i > 0; --i) {
    const size_t at = dice.Below(bytes.size() + 1);
    switch (dice.Below(6)) {
      case 0:
        if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << dice.Below(8)));
        break;
      case 1:
        bytes.insert(at, dice.Pick(kBytes));
        break;
      case 2:
        if (at < bytes.size()) bytes.erase(at, 1 + dice.Below(3));
        break;
      case 3:
        bytes.insert(at, dice.Pick(kText, kOddText, 2));
        break;
      case 4:
        bytes.insert(at, dice.OneIn(2) ? dice.Pick(kComments, kOddComments, 3) : "<b>t</b>");
        break;
      default:
        if (at < bytes.size()) bytes.insert(at, bytes.substr(at, dice.Below(12)));
    }
  }
}

TEST(PlainXmlScanner, GeneratedDocumentsAgreeWithTheWrapper) {
  Dice dice(20240611);
  int acceptedByScanner = 0, rejectedByWrapper = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string bytes = MakeDocument(dice);
    if (dice.OneIn(2)) Mutate(dice, bytes);
    // Every document with a plain callback, and with one of the others in turn.
    for (const Habits habits : {kHabits[0], kHabits[1 + i % 3]}) {
      const Outcome scanned = Scan(bytes, habits);
      const Outcome parsed = ParseWithWrapper(bytes, habits);
      const std::string disagreement = Disagreement(bytes, habits, scanned, parsed);
      ASSERT_TRUE(disagreement.empty()) << "document " << i << ": " << disagreement;
      if (habits.quietInB) continue;
      acceptedByScanner += scanned.accepted;
      rejectedByWrapper += !parsed.accepted;
    }
  }
  // The documents reach both sides of the promise.
  EXPECT_GT(acceptedByScanner, 500);
  EXPECT_GT(rejectedByWrapper, 1000);
}

}  // namespace
