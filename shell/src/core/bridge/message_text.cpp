/*
 * Parses a message's JSON text, retrying when it fails because a string holds a lone UTF-16
 * surrogate escape. For the retry, each lone surrogate inside a string is rewritten as the escape
 * of a noncharacter the text does not already contain. After a successful reparse, the tree is
 * searched for that character to report the path of the first value or key that held it.
 * lone_surrogate_error turns such a path into the page's error text.
 */
#include "core/bridge/message_text.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace lumora::bridge {

namespace {

// High (leading) surrogates are U+D800 to U+DBFF, low (trailing) ones U+DC00 to U+DFFF.
bool is_high(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code unit of a "\uXXXX" escape starting at `at`, or nothing.
std::optional<std::uint32_t> escape_at(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  std::uint32_t unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isxdigit(c) == 0) return std::nullopt;
    unit = unit * 16 + static_cast<std::uint32_t>(std::isdigit(c) != 0 ? c - '0' : (std::tolower(c) - 'a' + 10));
  }
  return unit;
}

// A noncharacter (U+FDD0…U+FDEF, never exchanged as text) that the message does
// not already hold, raw or escaped, stands in for each lone surrogate.
std::optional<std::uint32_t> free_marker(std::string_view text) {
  for (std::uint32_t marker = 0xFDD0; marker <= 0xFDEF; ++marker) {
    // U+FDD0 to U+FDEF encode in UTF-8 as EF B7 90 to EF B7 AF, so the last byte is 0x90 plus the
    // offset: U+FDD5 is EF B7 95.
    const std::array<char, 4> raw = {static_cast<char>(0xEF), static_cast<char>(0xB7), static_cast<char>(0x90 + (marker - 0xFDD0)), '\0'};
    bool used = text.find(std::string_view(raw.data(), 3)) != std::string_view::npos;
    for (std::size_t at = text.find("\\u"); !used && at != std::string_view::npos; at = text.find("\\u", at + 1)) {
      // The escape may use either case, since escape_at parses hex case-insensitively.
      used = escape_at(text, at) == marker;
    }
    if (!used) return marker;
  }
  // Nothing when all 32 candidates already occur.
  return std::nullopt;
}

std::string marker_escape(std::uint32_t marker) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(marker >> shift) & 0xF];
  return out;
}

// The text with every lone-surrogate escape inside a string replaced by the
// marker's escape; counts the replacements.
std::string mark_lone_surrogates(std::string_view text, const std::string& marker, int& replaced) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Outside strings, characters are copied unchanged; only a quote switches into string mode.
    if (!in_string) {
      if (c == '"') in_string = true;
      out += c;
      continue;
    }
    if (c == '"') {
      in_string = false;
      out += c;
      continue;
    }
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const auto unit = escape_at(text, i);
    if (!unit) {  // another escape: copy both characters
      out += text.substr(i, 2);
      ++i;
      continue;
    }
    if (is_high(*unit)) {
      // A high surrogate followed by a low one is a valid pair; all 12 characters are copied and
      // skipped together.
      if (const auto next = escape_at(text, i + 6); next && is_low(*next)) {
        out += text.substr(i, 12);
        i += 11;
        continue;
      }
    }
    // Any surrogate that reaches here is lone and is replaced by the marker escape.
    if (is_high(*unit) || is_low(*unit)) {
      out += marker;
      ++replaced;
    } else {
      out += text.substr(i, 6);
    }
    // With the loop's own increment, this moves past the whole six-character escape.
    i += 5;
  }
  return out;
}

bool holds(const std::string& text, const std::string& marker_utf8) { return text.find(marker_utf8) != std::string::npos; }

std::optional<std::string> find_marker(const Json& value, const std::string& marker_utf8, const std::string& path) {
  // Paths read like "args.items[2]": object keys joined by dots, array indices in brackets.
  if (value.is_string()) return holds(value.get_ref<const std::string&>(), marker_utf8) ? std::optional(path) : std::nullopt;
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (auto found = find_marker(value[i], marker_utf8, path + "[" + std::to_string(i) + "]")) return found;
    }
  }
  if (value.is_object()) {
    for (const auto& item : value.items()) {
      // A key holding the marker is reported by the path of the object that has the key.
      if (holds(item.key(), marker_utf8)) return path;
      if (auto found = find_marker(item.value(), marker_utf8, path.empty() ? item.key() : path + "." + item.key())) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

MessageText parse_message_text(std::string_view text) {
  MessageText out;
  out.json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Valid JSON needs no surrogate handling.
  if (!out.json.is_discarded()) return out;
  const auto marker = free_marker(text);
  // With no free marker, or no lone surrogate replaced, the parse failure is returned as it
  // stands.
  if (!marker) return out;
  int replaced = 0;
  const std::string marked = mark_lone_surrogates(text, marker_escape(*marker), replaced);
  if (replaced == 0) return out;
  out.json = Json::parse(marked, nullptr, /*allow_exceptions=*/false);
  // A text still unparseable after marking failed for some other reason.
  if (out.json.is_discarded()) return out;
  const std::string marker_utf8 = {static_cast<char>(0xEF), static_cast<char>(0xB7), static_cast<char>(0x90 + (*marker - 0xFDD0))};
  // Stays empty if the marker is somehow not found in the parsed tree.
  out.lone_surrogate_at = find_marker(out.json, marker_utf8, "").value_or("");
  return out;
}

std::string lone_surrogate_error(std::string_view command, std::string_view path) {
  std::string where(path);
  // Drops a leading "args.": "args.name" is reported as `name`.
  if (where.rfind("args.", 0) == 0) where = where.substr(5);
  return "invalid args for command " + std::string(command) + ": `" + where +
         "` holds a lone UTF-16 surrogate, which is not valid text";
}

}  // namespace lumora::bridge
