// The table of records in the guide (docs/guide.md) against the sources: every
// warning, error and stop text that src/ can write has a row, and every row's
// text is one that src/ writes.
//
// The texts are found by reading the sources as C++: every string literal
// (adjacent literals joined) that begins with a record head below starts a
// text, which goes on over the literals of the same expression, with a value
// wherever something else stands between them: "FATAL ERROR: " + key + " is
// not a number: " + value is the text FATAL ERROR: <value> is not a number:
// <value>. The expression ends at a semicolon, a ternary's ? or :, a comma
// between function arguments, or the bracket that closes around it (unless a +
// follows). A comma inside braces goes on: the items of a free-format record.
// A text that initializes a variable may be written with more after it: its
// end stays open.
// The quoted texts of a fixed layout ("(/TR1,'ERROR in ...',A)") are read the
// same way, up to the layout's next slash.
//
// A row holds a text when the row's text is an instance of it: each value of
// the source text stands for any text of the row (a placeholder such as KEY,
// N or NAME, an example value, or nothing). A source text that says nothing
// beyond its head ("***FATAL ERROR*** " + reason) only holds a row whose values
// are single placeholders, so that a row left over from a removed message is
// not taken for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.hpp"

namespace quelmar {
namespace {

namespace fs = std::filesystem;

// What a text of the table begins with: the prefixes of warnings and errors,
// and the first records of the stops and ends that begin otherwise.
const std::vector<std::string> kHeads = {
    "WARNING",
    "***WARNING***",
    "FATAL ERROR",
    "***FATAL ERROR***",
    "ERROR",
    "***ERROR***",
    "*** ERROR ***",
    "Error",
    "*** BAD PARAMETER ***",
    "Halted in",
    "HALTED in",
    "Invalid timeseries format",
    "Wrong number of title lines",
    "no data records in",
    "cannot read meteorological file",
    "Number of errors in input file",
    "Program Terminated with",
};

// A literal's text as a record shows it: without the blanks it begins with.
std::string trim_start(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

bool has_head(std::string_view s) {
  return std::any_of(kHeads.begin(), kHeads.end(), [&](const std::string& h) { return s.substr(0, h.size()) == h; });
}

// ---------------------------------------------------------------- reading C++

struct Token {
  enum Kind { Literal, Open, Close, Comma, Semicolon, Plus, Question, Colon, Other };
  Kind kind;
  std::string text;     // a literal's characters (escapes resolved), or the token as written
  int line = 0;
  char enclosing = 0;   // the innermost bracket around the token ('(', '[', '{'); for a
                        // closing bracket, the one around the bracket it closes
};

char escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return '\0';
    default: return c;  // \\ \" \' and anything else as written
  }
}

// The tokens of a C++ source, comments and preprocessor lines left out, each
// run of adjacent string literals joined into one.
std::vector<Token> tokens(const std::string& s) {
  std::vector<Token> out;
  std::vector<char> open;
  int line = 1;
  bool line_start = true;
  const std::size_t n = s.size();
  std::size_t i = 0;
  auto push = [&](Token::Kind k, std::string text) {
    Token t{k, std::move(text), line, open.empty() ? '\0' : open.back()};
    if (k == Token::Literal && !out.empty() && out.back().kind == Token::Literal) {
      out.back().text += t.text;
      return;
    }
    out.push_back(std::move(t));
  };
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      line_start = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (line_start && c == '#') {  // to the end of the line, over escaped line ends
      while (i < n && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
          ++line;
          ++i;
        }
        ++i;
      }
      continue;
    }
    line_start = false;
    if (s.compare(i, 2, "//") == 0) {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      const std::size_t e = s.find("*/", i + 2);
      const std::size_t end = e == std::string::npos ? n : e + 2;
      line += static_cast<int>(std::count(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(end), '\n'));
      i = end;
      continue;
    }
    if (c == '"') {
      std::string text;
      ++i;
      while (i < n && s[i] != '"') {
        if (s[i] == '\\' && i + 1 < n) {
          text.push_back(escaped(s[i + 1]));
          i += 2;
        } else {
          text.push_back(s[i++]);
        }
      }
      ++i;
      push(Token::Literal, text);
      continue;
    }
    if (c == '\'') {
      ++i;
      while (i < n && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
      ++i;
      push(Token::Other, "'");
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      // A word or a number (with its digit separators).
      const bool number = std::isdigit(static_cast<unsigned char>(c));
      const std::size_t b = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '.' ||
                       (number && s[i] == '\''))) ++i;
      const std::string word = s.substr(b, i - b);
      if (i < n && s[i] == '"' && (word == "u8" || word == "u" || word == "U" || word == "L")) continue;
      if (i < n && s[i] == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
        // A raw literal: R"delim( ... )delim", taken as it is written.
        const std::size_t open_paren = s.find('(', i);
        const std::string end = ")" + s.substr(i + 1, open_paren - i - 1) + "\"";
        const std::size_t e = s.find(end, open_paren);
        const std::size_t stop = e == std::string::npos ? n : e;
        const std::string text = s.substr(open_paren + 1, stop - open_paren - 1);
        push(Token::Literal, text);
        line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        i = e == std::string::npos ? n : e + end.size();
        continue;
      }
      push(Token::Other, word);
      continue;
    }
    if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "+=") == 0 || s.compare(i, 2, "++") == 0) {
      push(Token::Other, s.substr(i, 2));
      i += 2;
      continue;
    }
    ++i;
    switch (c) {
      case '(': case '[': case '{':
        push(Token::Open, std::string(1, c));
        open.push_back(c);
        break;
      case ')': case ']': case '}':
        if (!open.empty()) open.pop_back();
        push(Token::Close, std::string(1, c));
        break;
      case ',': push(Token::Comma, ","); break;
      case ';': push(Token::Semicolon, ";"); break;
      case '+': push(Token::Plus, "+"); break;
      case '?': push(Token::Question, "?"); break;
      case ':': push(Token::Colon, ":"); break;
      default: push(Token::Other, std::string(1, c)); break;
    }
  }
  return out;
}

// A text that the sources write: its literal pieces, with a value between each
// two and, when `open_end` is set, after the last.
struct SourceText {
  std::vector<std::string> pieces;
  bool open_end = false;
  std::string where;  // file:line

  // The text as the failure messages show it.
  std::string shown() const {
    std::string s;
    for (std::size_t k = 0; k < pieces.size(); ++k) s += (k ? "<value>" : "") + pieces[k];
    return open_end ? s + "<value>" : s;
  }
  // Says nothing beyond its head: no letter or digit in its pieces after it.
  bool bare() const {
    std::string rest;
    for (const std::string& p : pieces) rest += p;
    for (const std::string& h : kHeads)
      if (rest.compare(0, h.size(), h) == 0) {
        rest.erase(0, h.size());
        break;
      }
    return std::none_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  }
};

std::string trim_end(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// A record's line end is no part of its text, nor are the blanks at its end.
void finish_text(SourceText& st) {
  std::string& last = st.pieces.back();
  while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
  if (!st.open_end) last = trim_end(last);
}

// The record texts of the quoted texts of one fixed layout.
void layout_texts(const std::string& layout, const std::string& where, std::vector<SourceText>& out) {
  SourceText cur;
  bool in_text = false, gap = false;
  auto finish = [&] {
    if (!in_text) return;
    cur.open_end = gap;
    finish_text(cur);
    out.push_back(cur);
    cur = SourceText{};
    in_text = false;
  };
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    if (c == '\'') {
      std::string q;
      for (++i; i < layout.size(); ++i) {
        if (layout[i] == '\'' && i + 1 < layout.size() && layout[i + 1] == '\'') {
          q.push_back('\'');
          ++i;
        } else if (layout[i] == '\'') {
          break;
        } else {
          q.push_back(layout[i]);
        }
      }
      if (!in_text && has_head(q)) {
        in_text = true;
        gap = false;
        cur.pieces = {q};
        cur.where = where;
      } else if (in_text) {
        if (gap) cur.pieces.push_back(q);
        else cur.pieces.back() += q;
        gap = false;
      }
    } else if (c == '/' || c == ')') {
      finish();
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      gap = gap || in_text;  // an edit descriptor: a value, or blanks
    }
  }
  finish();
}

// Every record text of one source file.
std::vector<SourceText> source_texts(const std::string& source, const std::string& file) {
  const std::vector<Token> t = tokens(source);
  std::vector<SourceText> out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != Token::Literal) continue;
    const std::string where = file + ":" + std::to_string(t[i].line);
    if (!t[i].text.empty() && t[i].text[0] == '(' && t[i].text.find('\'') != std::string::npos) {
      layout_texts(t[i].text, where, out);
      continue;
    }
    if (!has_head(trim_start(t[i].text))) continue;
    SourceText st;
    st.pieces = {trim_start(t[i].text)};
    st.where = where;
    // A text kept in a variable may be written with more after it.
    std::size_t b = i;
    while (b > 0 && (t[b - 1].text == "(" || t[b - 1].text == "std" || t[b - 1].text == "::" ||
                     t[b - 1].text == "string" || t[b - 1].text == "string_view"))
      --b;
    const bool kept = b > 0 && t[b - 1].text == "=";
    char around = t[i].enclosing;
    int depth = 0;
    bool gap = false;
    for (std::size_t j = i + 1; j < t.size(); ++j) {
      const Token& k = t[j];
      if (depth > 0) {
        if (k.kind == Token::Open) ++depth;
        if (k.kind == Token::Close) --depth;
        continue;
      }
      bool end = false;
      switch (k.kind) {
        case Token::Literal:
          if (gap) st.pieces.push_back(k.text);
          else st.pieces.back() += k.text;
          gap = false;
          break;
        case Token::Plus:
          break;
        case Token::Comma:
          end = around != '{';
          break;
        case Token::Semicolon:
          end = true;
          gap = gap || kept;
          break;
        case Token::Question: case Token::Colon:
          end = true;
          break;
        case Token::Open:
          depth = 1;
          gap = true;
          break;
        case Token::Close:
          // A literal wrapped in std::string(...) goes on after the bracket.
          end = j + 1 >= t.size() || t[j + 1].kind != Token::Plus;
          around = k.enclosing;
          break;
        case Token::Other:
          gap = true;
          break;
      }
      if (end) break;
    }
    st.open_end = gap;
    finish_text(st);
    out.push_back(st);
  }
  return out;
}

// Every record text of src/, the same text from several places once.
std::vector<SourceText> all_source_texts() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(test::source_path("src"))) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<SourceText> all;
  std::set<std::string> seen;
  for (const fs::path& f : files) {
    const std::string rel = fs::relative(f, test::source_path("")).generic_string();
    for (SourceText& st : source_texts(test::read_file(f.string()), rel))
      if (seen.insert(st.shown()).second) all.push_back(std::move(st));
  }
  return all;
}

// ---------------------------------------------------------------- matching

// A word that stands for a value in a row: capitals, digits, _ and -, such as
// KEY, N, NAME, YYYY-MM-DD.
bool placeholder(std::string_view s) {
  return !s.empty() && std::isupper(static_cast<unsigned char>(s[0])) &&
         std::all_of(s.begin(), s.end(), [](char c) {
           return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                  c == '_' || c == '-';
         });
}

// Whether row[at..] is an instance of pieces[k..] (each preceded by a value)
// and the end. `strict`: a value is one placeholder word, or nothing.
bool match_from(const SourceText& st, std::size_t k, std::string_view row, std::size_t at, bool strict) {
  auto value_ok = [&](std::size_t b, std::size_t e) {
    if (!strict || b == e) return true;
    std::string_view v = row.substr(b, e - b);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return placeholder(v);
  };
  if (k == st.pieces.size()) return st.open_end ? value_ok(at, row.size()) : at == row.size();
  const std::string& p = st.pieces[k];
  for (std::size_t pos = row.find(p, at); pos != std::string_view::npos; pos = row.find(p, pos + 1))
    if (value_ok(at, pos) && match_from(st, k + 1, row, pos + p.size(), strict)) return true;
  return false;
}

bool holds(const SourceText& st, const std::string& row, bool strict) {
  const std::string& first = st.pieces.front();
  if (row.compare(0, first.size(), first) != 0) return false;
  return match_from(st, 1, row, first.size(), strict);
}

// ---------------------------------------------------------------- the table

const std::string kSection = "## Every warning, error and stop";
const std::set<std::string> kKinds = {"warns", "counts an error", "stops"};

struct Row {
  int line = 0;
  std::vector<std::string> texts;  // the code spans of the first cell that begin with a head
  std::string kind;                // the second cell
};

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cur.push_back('|');
      ++i;
    } else if (line[i] == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(line[i]);
    }
  }
  for (std::string& c : out) {
    c.erase(0, c.find_first_not_of(' '));
    c = trim_end(c);
  }
  return out;
}

// The rows of the tables of the guide's section on records.
std::vector<Row> table_rows(const std::string& guide, std::string& problem) {
  std::vector<Row> rows;
  bool inside = false, found = false;
  int no = 0;
  for (const std::string& line : test::text_lines(guide)) {
    ++no;
    if (line.rfind("## ", 0) == 0) {
      inside = line.rfind(kSection, 0) == 0;
      found = found || inside;
      continue;
    }
    if (!inside || line.empty() || line[0] != '|') continue;
    if (line.find_first_not_of("|-: ") == std::string::npos) continue;  // under the header
    const std::vector<std::string> c = cells(line);
    if (c.size() < 2 || c[0] == "Record") continue;  // a header
    Row r;
    r.line = no;
    r.kind = c[1];
    for (std::size_t b = c[0].find('`'); b != std::string::npos; b = c[0].find('`', b)) {
      const std::size_t e = c[0].find('`', b + 1);
      if (e == std::string::npos) break;
      const std::string span = c[0].substr(b + 1, e - b - 1);
      if (has_head(span)) r.texts.push_back(trim_end(span));
      b = e + 1;
    }
    rows.push_back(r);
  }
  if (!found) problem = "docs/guide.md has no section \"" + kSection + "\"";
  return rows;
}

std::string guide_text() { return test::read_file(test::source_path("docs/guide.md")); }

// ---------------------------------------------------------------- the scanner itself

struct ScanCase {
  const char* what;
  const char* source;
  std::vector<std::string> texts;  // as shown()
};

TEST(RecordScan, FindsTheTextsOfTheWaysThatTheSourcesWriteThem) {
  const std::vector<ScanCase> cases = {
      {"items of a free-format record",
       R"src(u.free(lst, {"WARNING: only the first NSEQ SEQ lines are used, NSEQ=", in.NSEQ});)src",
       {"WARNING: only the first NSEQ SEQ lines are used, NSEQ=<value>"}},
      {"values between literals",
       R"src(u.free(lst, {"FATAL ERROR: " + b.key + " is longer than " + std::to_string(b.limit) + )src"
       R"src(" characters: " + b.value});)src",
       {"FATAL ERROR: <value> is longer than <value> characters: <value>"}},
      {"a literal wrapped in std::string",
       R"src(u.free(lst, {std::string("WARNING: the ") + c.name + " mole fractions do not sum to 1, sum=", sum});)src",
       {"WARNING: the <value> mole fractions do not sum to 1, sum=<value>"}},
      {"adjacent literals over lines, then a value",
       "error({\"FATAL ERROR: YCOORD must be \"\n       \"a northing, YCOORD=\",\n  in.YCOORD});",
       {"FATAL ERROR: YCOORD must be a northing, YCOORD=<value>"}},
      {"records of a list: each ends at its own brace",
       R"src(refusal(run, {{"***ERROR*** puff table: the released fraction must be positive"}, {"FREL =", x}});)src",
       {"***ERROR*** puff table: the released fraction must be positive"}},
      {"a function argument ends at the comma",
       R"src(report("*** ERROR *** bad calc in FM", "FM_check :", w_.FM_check);)src", {"*** ERROR *** bad calc in FM"}},
      {"both sides of a ternary",
       R"src(const std::string head = st == End ? "Error- end of file before " + what : )src"
       R"src("Error- cannot read " + what;)src",
       {"Error- end of file before <value>", "Error- cannot read <value>"}},
      {"a thrown stop, and texts kept in variables, which may be written with more after them",
       "throw io::Stop{\"***FATAL ERROR*** cannot write \" + f.shown + \": \" + reason(err)};\n"
       "constexpr const char* HALT = \"HALTED in routine BLOWDOWN()\";\n"
       "std::string text = \"***FATAL ERROR*** a value does not fit\";\ntext += \": \" + what;\n"
       "return \"***FATAL ERROR*** run stopped by SIGINT\";",
       {"***FATAL ERROR*** cannot write <value>: <value>", "HALTED in routine BLOWDOWN()<value>",
        "***FATAL ERROR*** a value does not fit<value>", "***FATAL ERROR*** run stopped by SIGINT"}},
      {"raw literals and digit separators",
       "g(R\"x(WARNING: a \"raw\" one)x\"); int b = 1'000; f(\"ERROR: after\", 'c');",
       {"WARNING: a \"raw\" one", "ERROR: after"}},
      {"a record that begins with blanks", R"src(u.free(unit, {" *** BAD PARAMETER *** in x"});)src",
       {"*** BAD PARAMETER *** in x"}},
      {"comments, includes, escapes and other literals are no records",
       "#include \"WARNING.hpp\"\n// \"WARNING: in a comment\"\n/* \"ERROR: in a block\" */\nconst char* a = "
       "\"(\\\"WARNING\\\" quoted)\";\nchar q = '\"'; f(\"Error \\\"quoted\\\"\");",
       {"Error \"quoted\""}},
      {"the quoted texts of a layout, up to its slash",
       R"src(static const io::Layout L("(/TR1,'ERROR in subr. INDECR -- invalid ',A,' -- ',' n = ',6I10/'next')");)src",
       {"ERROR in subr. INDECR -- invalid <value> --  n = <value>"}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> got;
    for (const SourceText& st : source_texts(c.source, "x.cpp")) got.push_back(st.shown());
    EXPECT_EQ(got, c.texts);
  }
}

TEST(RecordScan, ARowHoldsATextWhenItIsAnInstanceOfIt) {
  struct Case {
    std::vector<std::string> pieces;
    bool open_end;
    std::string row;
    bool held;
  };
  const std::vector<Case> cases = {
      {{"FATAL ERROR: ", " is not a number: "}, true, "FATAL ERROR: KEY is not a number: VALUE", true},
      {{"FATAL ERROR: ", " is not a number: "}, true, "FATAL ERROR: HS is not a number: abc", true},
      {{"FATAL ERROR: ", " is not a number: "}, true, "FATAL ERROR: KEY is not a whole number: VALUE", false},
      {{"WARNING: meteorology missing in", "hours; the last valid hour was used"}, false,
       "WARNING: meteorology missing in N hours; the last valid hour was used", true},
      {{"WARNING: meteorology missing in", "hours; the last valid hour was used"}, false,
       "WARNING: meteorology missing in N hours; the last valid hour was used, and more", false},
      {{"HALTED in routine BLOWDOWN()"}, false, "HALTED in routine BLOWDOWN()", true},
      {{"HALTED in routine BLOWDOWN()"}, false, "HALTED in routine", false},
      {{"Error opening ", ": ", ": "}, true, "Error opening flare file: NAME: REASON", true},
  };
  for (const Case& c : cases) {
    SourceText st;
    st.pieces = c.pieces;
    st.open_end = c.open_end;
    EXPECT_EQ(holds(st, c.row, false), c.held) << st.shown() << " against " << c.row;
  }
  // A text that says nothing beyond its head holds only a placeholder.
  SourceText bare;
  bare.pieces = {"***FATAL ERROR*** "};
  bare.open_end = true;
  EXPECT_TRUE(bare.bare());
  EXPECT_TRUE(holds(bare, "***FATAL ERROR*** REASON", true));
  EXPECT_FALSE(holds(bare, "***FATAL ERROR*** NSOURCES must be from 1 to 32", true));
  SourceText full;
  full.pieces = {"***FATAL ERROR*** cannot write ", ": "};
  full.open_end = true;
  EXPECT_FALSE(full.bare());
}

// ---------------------------------------------------------------- the table and the sources

TEST(RecordTable, HasARowForEveryRecordTextOfTheSources) {
  std::string problem;
  const std::vector<Row> rows = table_rows(guide_text(), problem);
  ASSERT_EQ(problem, "");
  const std::vector<SourceText> texts = all_source_texts();
  ASSERT_GT(texts.size(), 100u);
  for (const SourceText& st : texts) {
    bool held = false;
    for (const Row& r : rows)
      for (const std::string& t : r.texts) held = held || holds(st, t, st.bare());
    if (!held)
      ADD_FAILURE() << st.where << " writes a text that no row of the table in docs/guide.md (\"" << kSection
                    << "\") holds:\n    " << st.shown()
                    << "\n(<value>: a value of the run, which a row writes as a placeholder such as N, KEY, NAME)";
  }
}

TEST(RecordTable, HoldsOnlyTextsThatTheSourcesWrite) {
  std::string problem;
  const std::vector<Row> rows = table_rows(guide_text(), problem);
  ASSERT_EQ(problem, "");
  ASSERT_FALSE(rows.empty());
  const std::vector<SourceText> texts = all_source_texts();
  for (const Row& r : rows) {
    if (r.texts.empty())
      ADD_FAILURE() << "docs/guide.md:" << r.line
                    << ": the row's first cell has no record text in backticks that begins as a record does";
    if (!kKinds.count(r.kind))
      ADD_FAILURE() << "docs/guide.md:" << r.line << ": the kind \"" << r.kind
                    << "\" is none of: warns, counts an error, stops";
    for (const std::string& t : r.texts) {
      const bool written = std::any_of(texts.begin(), texts.end(),
                                       [&](const SourceText& st) { return holds(st, t, st.bare()); });
      if (!written)
        ADD_FAILURE() << "docs/guide.md:" << r.line << ": no source in src/ writes the row's text\n    " << t;
    }
  }
}

}  // namespace
}  // namespace quelmar
