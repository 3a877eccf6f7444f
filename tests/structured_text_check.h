// Strict checkers for the JSON and the SVG (XML) that the author tools
// print, so that tests can tell "parseable" from "looks right".
#ifndef SCENGEN_TESTS_STRUCTURED_TEXT_CHECK_H_
#define SCENGEN_TESTS_STRUCTURED_TEXT_CHECK_H_

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A JSON parser that accepts exactly the grammar of RFC 8259 and nothing
// more; it only checks, it builds nothing.
class JsonCheck {
 public:
  // Whether `text` is one JSON value with nothing but blanks around it.
  static bool valid(std::string_view text, std::string* error) {
    // Checks by parsing once from the first byte; `at_` is where it stopped, which is also the
    // position the error message reports.
    JsonCheck c(text);
    c.blanks();
    // The comma runs blanks() only after value() has succeeded, and the whole text must then be
    // used up: "1 2" reads 1, skips the blank and stops at byte 2 of 3, so it fails.
    bool ok = c.value() && (c.blanks(), c.at_ == text.size());
    // `error` is written only on failure, so it must be non-null whenever the text may be invalid;
    // the excerpt is at most 40 bytes.
    if (!ok) *error = "invalid JSON near byte " + std::to_string(c.at_) + ": " + std::string(text.substr(c.at_, 40));
    return ok;
  }

 private:
  explicit JsonCheck(std::string_view t) : t_(t) {}
  bool more() const { return at_ < t_.size(); }
  // Returning '\0' past the end lets every caller compare without a bounds check; '\0' matches
  // nothing they accept.
  char peek() const { return more() ? t_[at_] : '\0'; }
  void blanks() {
    while (more() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++at_;
  }
  bool literal(std::string_view word) {
    // substr() clamps at the end, so a cut-off "tru" compares unequal and fails.
    if (t_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool value() {
    switch (peek()) {
      case '{': return object();
      case '[': return array();
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      // Anything else, including '\0' at the end, goes to number(), which rejects what is not a
      // digit or '-'.
      default: return number();
    }
  }
  bool object() {
    ++at_;
    blanks();
    // An empty object is taken before the loop; after a ',', the loop demands a key string, so
    // {"a":1,} fails at '}'.
    if (peek() == '}') return ++at_, true;
    for (;;) {
      blanks();
      if (!string()) return false;
      blanks();
      if (peek() != ':') return false;
      ++at_;
      blanks();
      if (!value()) return false;
      blanks();
      if (peek() == '}') return ++at_, true;
      if (peek() != ',') return false;
      ++at_;
    }
  }
  bool array() {
    ++at_;
    blanks();
    if (peek() == ']') return ++at_, true;
    for (;;) {
      blanks();
      if (!value()) return false;
      blanks();
      if (peek() == ']') return ++at_, true;
      if (peek() != ',') return false;
      ++at_;
    }
  }
  bool string() {
    if (peek() != '"') return false;
    for (++at_; more(); ++at_) {
      const unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') return ++at_, true;
      // Raw bytes below 0x20 must be escaped in JSON, so a literal newline inside a string fails.
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (!more()) return false;
        if (peek() == 'u') {
          for (int i = 0; i < 4; ++i) {
            ++at_;
            // At the end peek() gives '\0', which is not hex, so a cut-off escape fails.
            if (!std::isxdigit(static_cast<unsigned char>(peek()))) return false;
          }
        } else if (std::string_view("\"\\/bfnrt").find(peek()) == std::string_view::npos) {
          return false;
        }
      }
    }
    // The text ended before a closing quote.
    return false;
  }
  bool digits() {
    size_t start = at_;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
    return at_ > start;
  }
  bool number() {
    // A lone "-" then fails in digits(), which needs at least one digit.
    if (peek() == '-') ++at_;
    // A leading zero takes just that digit, so in "012" the parse stops after '0' and valid()
    // fails on the "12" left over.
    if (peek() == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    if (peek() == '.') {
      ++at_;
      // A '.' or an exponent must be followed by digits, so "1.", "1e" and "1e+" fail.
      if (!digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view t_;
  size_t at_ = 0;
};

// A well-formedness check of an XML document without a DTD: one root,
// matching tags, quoted and unique attributes, only the five predefined and
// numeric entities, no '<' in text. Counts the elements by name.
class XmlCheck {
 public:
  static bool wellFormed(std::string_view text, std::map<std::string, int>* counts, std::string* error) {
    XmlCheck c(text, counts);
    bool ok = c.document();
    if (!ok) *error = c.error_ + " near byte " + std::to_string(c.at_) + ": " + std::string(text.substr(c.at_, 60));
    return ok;
  }

 private:
  XmlCheck(std::string_view t, std::map<std::string, int>* counts) : t_(t), counts_(counts) {}
  // Stores the reason and returns false, so callers can write `return fail(...)`.
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }
  bool starts(std::string_view s) const { return t_.substr(at_, s.size()) == s; }
  static bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
  }
  // An empty result means no name starts at `at_`.
  std::string name() {
    size_t start = at_;
    while (at_ < t_.size() && nameChar(t_[at_])) ++at_;
    return std::string(t_.substr(start, at_ - start));
  }
  void blanks() {
    while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) ++at_;
  }
  bool entity() {  // at '&'
    size_t end = t_.find(';', at_);
    // The ';' must come within 10 bytes of the '&'; "&amp;" is 4 bytes apart and passes.
    if (end == std::string_view::npos || end - at_ > 10) return fail("unterminated entity");
    std::string_view ref = t_.substr(at_ + 1, end - at_ - 1);
    static const std::set<std::string_view> named = {"amp", "lt", "gt", "quot", "apos"};
    bool ok = named.count(ref) > 0;
    // For "#x41", the part checked is "41"; for "#65", it is "65". Each byte of that part must be
    // a hex digit.
    if (!ok && ref.size() > 1 && ref[0] == '#') {
      ok = true;
      for (char c : ref.substr(ref[1] == 'x' ? 2 : 1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) ok = false;
    }
    if (!ok) return fail("unknown entity");
    at_ = end + 1;
    return true;
  }
  // Reads text up to `stop` or the end and returns true either way; callers tell the two apart by
  // `at_`.
  bool characterData(char stop) {
    while (at_ < t_.size() && t_[at_] != stop) {
      const unsigned char c = static_cast<unsigned char>(t_[at_]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return fail("control character");
      if (t_[at_] == '&') {
        if (!entity()) return false;
      } else if (t_[at_] == '<' && stop != '<') {
        return fail("'<' in an attribute value");
      } else {
        ++at_;
      }
    }
    return true;
  }
  bool element() {  // at '<' of a start tag
    ++at_;
    std::string tag = name();
    if (tag.empty()) return fail("element without a name");
    // Counted on reading the name, so an element that later fails is counted as well.
    ++(*counts_)[tag];
    std::set<std::string> attributes;
    for (;;) {
      blanks();
      if (starts("/>")) {
        at_ += 2;
        return true;
      }
      if (starts(">")) {
        ++at_;
        break;
      }
      std::string attribute = name();
      if (attribute.empty()) return fail("bad attribute");
      if (!attributes.insert(attribute).second) return fail("attribute '" + attribute + "' twice");
      blanks();
      if (!starts("=")) return fail("attribute without '='");
      ++at_;
      blanks();
      if (!starts("\"") && !starts("'")) return fail("unquoted attribute");
      // The value ends only at the same kind of quote, so '"' may stand inside a value quoted with
      // '\''.
      const char quote = t_[at_++];
      if (!characterData(quote)) return false;
      // The value ran to the end without its closing quote.
      if (at_ >= t_.size()) return fail("unterminated attribute");
      ++at_;
    }
    for (;;) {
      if (!characterData('<')) return false;
      if (at_ >= t_.size()) return fail("element '" + tag + "' not closed");
      // Tested before element(), because element() would otherwise take "</" as a start tag
      // without a name.
      if (starts("</")) {
        at_ += 2;
        // The end tag must carry the name of this element's start tag, so nesting must match.
        if (name() != tag) return fail("end tag does not match '" + tag + "'");
        blanks();
        if (!starts(">")) return fail("bad end tag");
        ++at_;
        return true;
      }
      if (!element()) return false;
    }
  }
  bool document() {
    // The declaration is skipped up to "?>" without checking its contents; a leading comment or
    // doctype fails later as an element without a name.
    if (starts("<?xml")) {
      size_t end = t_.find("?>", at_);
      if (end == std::string_view::npos) return fail("unterminated declaration");
      at_ = end + 2;
    }
    blanks();
    if (!starts("<")) return fail("no root element");
    if (!element()) return false;
    blanks();
    // Only blanks may follow the root element.
    if (at_ != t_.size()) return fail("content after the root element");
    return true;
  }

  std::string_view t_;
  size_t at_ = 0;
  // Must not be null: element() increments it for every start tag.
  std::map<std::string, int>* counts_;
  std::string error_;
};

#endif  // SCENGEN_TESTS_STRUCTURED_TEXT_CHECK_H_
