/*
 * Turns a recorded run into text, one record a line, and back. HeaderText, FrameLine and EndLine
 * write the start, the frames and the closing count with digest; Parse reads the same grammar,
 * also takes blank and '#' lines, and throws at the first line it cannot accept. Order matters:
 * the magic line comes first, data and seed precede frame 1, and start lines may not follow a
 * frame. LineReader does the field checks and error texts, while ReplayCounts carries the limits
 * on frames, names and fingers from frame to frame. A change to a field's spelling must be made in
 * both writer and parser.
 */
#include "replay/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>
#include <stdexcept>
#include <string_view>

#include "DockrunSDK/LevelRange.h"
#include "engine/json/FloatChars.h"
#include "engine/platform/Base64.h"

namespace {
constexpr std::string_view kMagic = "dockrun-replay";
constexpr int kFormatVersion = 1;
// The Base64 text of the largest save file a replay may hold.
constexpr size_t kMaxSaveFileBase64 = (Replay::kMaxSaveFileBytes + 2) / 3 * 4;

// Names and paths go into the file as one token each: separators and anything unprintable as %XX.
std::string Escape(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // '%' is escaped as well, which keeps the encoding reversible, and the other marks are the
    // ones the parser splits on. "Move X" becomes "Move%20X"; text outside ASCII is escaped byte
    // by byte.
    if (c <= 0x20 || c >= 0x7f || c == '%' || c == '=' || c == ':' || c == '@' || c == ',') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Number(double v) {
  char buf[64];
  const auto r = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
// Axis values and positions are formatted as floats, matching the Real<float> that reads them
// back; the double overload serves the frame time.
std::string Number(float v) {
  char buf[64];
  const auto r = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A run of spaces or tabs counts as one separator, so no field is ever empty and a blank line
// gives an empty list. The views point into line and copy nothing.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > b) out.push_back(line.substr(b, i - b));
  }
  return out;
}

// Reads one line's fields; every failure names the file, line and field.
class LineReader {
 public:
  LineReader(const std::string& name, size_t line, std::string_view text)
      : name_(name), line_(line), fields_(Split(text)) {}
  size_t size() const { return fields_.size(); }
  std::string_view operator[](size_t i) const { return fields_[i]; }

  // field counts from 0 and is printed from 1. Passing an index past the last field, as Count
  // does, blames the line as a whole and leaves the field out of the message.
  [[noreturn]] void Fail(size_t field, const std::string& why) const {
    std::string where = "replay '" + name_ + "' line " + std::to_string(line_);
    if (field < fields_.size()) where += ", field " + std::to_string(field + 1) + " '" + std::string(fields_[field]) + "'";
    throw std::runtime_error(where + ": " + why);
  }
  void Count(size_t n) const {
    if (fields_.size() != n) Fail(fields_.size(), "expected " + std::to_string(n - 1) + " value(s) after '" + std::string(fields_[0]) + "'");
  }

  template <class T>
  T Integer(size_t field, std::string_view text, int base = 10) const {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // from_chars stops at the first character it cannot use, so "12x" would pass as 12 without the
    // end test. Values too large for T fail through ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) Fail(field, "'" + std::string(text) + "' is not a whole number");
    return v;
  }
  template <class T>
  T Real(size_t field, std::string_view text) const {
    T v{};
    const auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), v);
    // Infinity and NaN are refused even if the conversion accepts them, so they cannot enter a
    // frame as a time, axis value or position.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
      Fail(field, "'" + std::string(text) + "' is not a finite number");
    return v;
  }
  std::string Unescape(size_t field, std::string_view s) const {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '%') {
        out += s[i];
        continue;
      }
      // Both hex digits must be there: "%2" fails as 0 + 2 >= 2. For "%20" the digits at 1 and 2
      // give a space, and i moves to 2 before the loop steps past them.
      if (i + 2 >= s.size()) Fail(field, "a '%' escape is cut short");
      out += static_cast<char>(Integer<unsigned>(field, s.substr(i + 1, 2), 16));
      i += 2;
    }
    // Callers may rely on a non-empty result, as the save path check does when it takes front().
    if (out.empty()) Fail(field, "a name is empty");
    return out;
  }

 private:
  // The name is held by reference and the fields are views, so a reader is valid only while the
  // caller's name and line text live.
  const std::string& name_;
  size_t line_;
  std::vector<std::string_view> fields_;
};

// "KEY=VALUE" with the key checked; returns VALUE.
std::string_view ValueOf(const LineReader& r, size_t field, std::string_view token, std::string_view key) {
  // "<=" also refuses a token that is the bare key, so "dt=" with nothing after it fails here.
  if (token.size() <= key.size() || token.substr(0, key.size()) != key) r.Fail(field, "expected '" + std::string(key) + "...'");
  return token.substr(key.size());
}

engine::Vector2 Position(const LineReader& r, size_t field, std::string_view xy) {
  const size_t comma = xy.find(',');
  if (comma == std::string_view::npos) r.Fail(field, "expected a position X,Y");
  return {r.Real<float>(field, xy.substr(0, comma)), r.Real<float>(field, xy.substr(comma + 1))};
}

// Starts at field 2, after "f" and the number. Fields may come in any order; one that is absent
// leaves its part of the frame unset or empty, and a repeated dt, screen or pause replaces the
// earlier one.
ReplayFrame ParseFrame(const LineReader& r) {
  ReplayFrame f;
  for (size_t i = 2; i < r.size(); ++i) {
    const std::string_view t = r[i];
    const size_t colon = t.find(':');
    const size_t eq = t.find('=');
    // The kind ends at the first ':' or '=': "axis:Move=0.5" has them at 4 and 9, giving "axis",
    // and "dt=1" gives "dt". With neither mark both are npos and the whole token is the kind.
    const std::string_view kind = t.substr(0, std::min(colon, eq));
    if (kind == "dt") {
      const double s = r.Real<double>(i, ValueOf(r, i, t, "dt="));
      if (s < 0) r.Fail(i, "a frame's time is negative");
      f.seconds = s;
    } else if (kind == "screen") {
      const std::string_view v = ValueOf(r, i, t, "screen=");
      const size_t x = v.find('x');
      if (x == std::string_view::npos) r.Fail(i, "expected screen=WxH");
      // For "1280x720" the 'x' is at 4, so the width is read from "1280" and the height from
      // "720".
      const int w = r.Integer<int>(i, v.substr(0, x)), h = r.Integer<int>(i, v.substr(x + 1));
      if (w < 1 || h < 1 || w > 16384 || h > 16384) r.Fail(i, "a screen side is outside 1..16384 pixels");
      f.screen = std::pair{w, h};
    } else if (kind == "pause") {
      const std::string_view v = ValueOf(r, i, t, "pause=");
      if (v != "0" && v != "1") r.Fail(i, "expected pause=0 or pause=1");
      f.paused = v == "1";
    } else if (kind == "axis" && colon < eq && eq != std::string_view::npos) {
      // The branch has made sure that ':' comes before '=', without which the length eq - colon -
      // 1 would wrap. With the marks at 4 and 9 the name is the 4 characters from 5.
      f.axes.emplace_back(r.Unescape(i, t.substr(colon + 1, eq - colon - 1)), r.Real<float>(i, t.substr(eq + 1)));
    } else if (kind == "button" && colon < eq && eq != std::string_view::npos) {
      const std::string_view v = t.substr(eq + 1);
      engine::Input::ButtonState b{r.Unescape(i, t.substr(colon + 1, eq - colon - 1))};
      if (v == "down") b.down = true;
      else if (v == "up") b.down = false;
      else if (v == "press") b.down = b.pressed = true;
      else if (v == "press-up") b.pressed = true;
      else r.Fail(i, "a button is down, up, press or press-up");
      // down and pressed are separate flags: "press" sets both, "press-up" is a press with the
      // button no longer down, and "down" is a button held without a new press.
      f.buttons.push_back(std::move(b));
    } else if ((kind == "down" || kind == "move" || kind == "up" || kind == "cancel") && colon != std::string_view::npos) {
      const size_t at = t.find('@');
      // An '@' before the colon is refused because the finger's length is at - colon - 1.
      // "move:2@10,20" gives finger 2 at 10,20.
      if (at == std::string_view::npos || at < colon) r.Fail(i, "expected " + std::string(kind) + ":FINGER@X,Y");
      engine::PointerEvent e;
      e.type = kind == "down"   ? engine::PointerEvent::Type::Down
               : kind == "move" ? engine::PointerEvent::Type::Move
               : kind == "up"   ? engine::PointerEvent::Type::Up
                                : engine::PointerEvent::Type::Cancel;
      e.finger_id = r.Integer<int>(i, t.substr(colon + 1, at - colon - 1));
      e.position = Position(r, i, t.substr(at + 1));
      f.events.push_back(e);
    } else {
      r.Fail(i, "not a frame field (dt=, screen=, pause=, axis:, button:, down:, move:, up:, cancel:)");
    }
  }
  return f;
}
}  // namespace

// Returns the reason a frame breaks a limit, or nothing when it fits. The sets grow over the whole
// replay, so one object must see each frame once; after a refusal the frame and some of its names
// may already be counted.
std::optional<std::string> ReplayCounts::Add(const ReplayFrame& frame) {
  if (frames_ == Replay::kMaxFrames) return "a replay holds at most " + std::to_string(Replay::kMaxFrames) + " frames";
  ++frames_;
  const auto name = [](std::set<std::string, std::less<>>& names, const std::string& n, const char* what) -> std::optional<std::string> {
    // A name seen before passes even when the set is full; only a new one is refused.
    if (names.size() < Replay::kMaxNames || names.count(n)) {
      names.insert(n);
      return std::nullopt;
    }
    return "a replay names at most " + std::to_string(Replay::kMaxNames) + " " + what + " ('" + n + "' is one more)";
  };
  for (const auto& [n, value] : frame.axes)
    if (auto why = name(axes_, n, "axes")) return why;
  for (const engine::Input::ButtonState& b : frame.buttons)
    if (auto why = name(buttons_, b.name, "buttons")) return why;
  for (const engine::PointerEvent& e : frame.events) {
    if (fingers_.size() == Replay::kMaxFingers && !fingers_.count(e.finger_id))
      return "a replay names at most " + std::to_string(Replay::kMaxFingers) + " fingers (finger " + std::to_string(e.finger_id) +
             " is one more)";
    fingers_.insert(e.finger_id);
  }
  return std::nullopt;
}

std::string Replay::HeaderText(const ReplayStart& start) {
  // Every value is one non-empty field; a start without its data version could never be played.
  if (start.data_version.empty()) throw std::invalid_argument("a replay's start needs the data version");
  std::string out = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
  out += "data " + Escape(start.data_version) + "\n";
  out += "seed " + std::to_string(start.seed) + "\n";
  // Level 0 stands for no level and gets no line, as Parse refuses numbers below 1.
  if (start.level != 0) out += "level " + std::to_string(start.level) + "\n";
  if (!start.truck.empty()) out += "truck " + Escape(start.truck) + "\n";
  if (start.controls) out += "controls\n";
  if (!start.scene.empty()) out += "scene " + Escape(start.scene) + "\n";
  // An empty file's line ends at its path: an empty Base64 field would be no field at all.
  for (const ReplaySaveFile& f : start.save_files)
    out += "save-file " + Escape(f.path) + (f.bytes.empty() ? "" : " " + engine::Base64Encode(f.bytes)) + "\n";
  return out;
}

// Unset optionals are left out and Parse leaves them unset again, so an unset pause stays distinct
// from pause=0. Frame 3, paused, with Jump pressed and down, gives "f 3 pause=1
// button:Jump=press".
std::string Replay::FrameLine(int64_t number, const ReplayFrame& f) {
  std::string out = "f " + std::to_string(number);
  if (f.seconds) out += " dt=" + Number(*f.seconds);
  if (f.screen) out += " screen=" + std::to_string(f.screen->first) + "x" + std::to_string(f.screen->second);
  if (f.paused) out += std::string(" pause=") + (*f.paused ? "1" : "0");
  for (const auto& [name, value] : f.axes) out += " axis:" + Escape(name) + "=" + Number(value);
  for (const auto& b : f.buttons)
    out += " button:" + Escape(b.name) + "=" + (b.pressed ? (b.down ? "press" : "press-up") : (b.down ? "down" : "up"));
  for (const engine::PointerEvent& e : f.events) {
    const char* kind = e.type == engine::PointerEvent::Type::Down   ? "down"
                       : e.type == engine::PointerEvent::Type::Move ? "move"
                       : e.type == engine::PointerEvent::Type::Up   ? "up"
                                                                    : "cancel";
    out += std::string(" ") + kind + ":" + std::to_string(e.finger_id) + "@" + Number(e.position.x) + "," + Number(e.position.y);
  }
  return out + "\n";
}

std::string Replay::EndLine(const End& end) {
  // Sixteen hex digits and the terminating null; a digest of 255 is written as fourteen zeros and
  // "ff".
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(end.digest));
  return "end " + std::to_string(end.frames) + " " + digest + "\n";
}

Replay Replay::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("replay '" + path + "' cannot be opened");
  // Read no further than one chunk past the bound, which Parse then names.
  std::string text;
  std::vector<char> chunk(size_t{1} << 16);
  // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
  // test. A file of 70000 bytes arrives as 65536 and then 4464.
  while (text.size() <= kMaxFileBytes && (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0))
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
  if (in.bad()) throw std::runtime_error("replay '" + path + "' cannot be read");
  return Parse(text, path);
}

Replay Replay::Parse(const std::string& text, const std::string& name) {
  if (text.size() > kMaxFileBytes)
    throw std::runtime_error("replay '" + name + "' is larger than " + std::to_string(kMaxFileBytes) + " bytes, more than a replay may hold");
  Replay replay;
  ReplayCounts counts;
  std::string_view rest = text;
  // Every complete line ends in a newline, so whatever follows the last one is dropped. With no
  // newline at all rfind gives npos, npos + 1 is 0, and the text counts as empty.
  if (!rest.empty() && rest.back() != '\n') {
    // A recording killed mid-write: its last, partial line is no frame.
    rest = rest.substr(0, rest.rfind('\n') + 1);
    replay.cut_short = true;
  }
  size_t number = 0;
  bool magic = false, data = false, seed = false;
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // nl is always found here: the text was trimmed to end in a newline, and whole lines are taken
    // off the front.
    rest.remove_prefix(nl + 1);
    ++number;
    // Accepts files whose lines end in CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (static_cast<int64_t>(number) > kMaxLines)
      LineReader(name, number, {}).Fail(0, "a replay holds at most " + std::to_string(kMaxLines) + " lines");
    // Checked before the line is split: a save file's line holds the file, which is bounded instead.
    if (line.size() > kMaxLineBytes && (line.substr(0, 10) != "save-file " || line.size() > kMaxLineBytes + kMaxSaveFileBase64))
      LineReader(name, number, {}).Fail(0, "a line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    const LineReader r(name, number, line);
    // Blank and '#' lines are allowed anywhere, even before the magic line or after the end line,
    // but they count towards kMaxLines and the reported line numbers.
    if (r.size() == 0 || r[0].front() == '#') continue;
    const std::string_view key = r[0];
    if (!magic) {
      if (key != kMagic) r.Fail(0, "not a dockrun replay (it must begin with '" + std::string(kMagic) + " " + std::to_string(kFormatVersion) + "')");
      r.Count(2);
      const int version = r.Integer<int>(1, r[1]);
      // Checked before any other line is interpreted, so a file in another format is refused by
      // its version and not by some field it spells differently.
      if (version != kFormatVersion)
        r.Fail(1, "replay format " + std::to_string(version) + " is not the one this build reads (" + std::to_string(kFormatVersion) + ")");
      magic = true;
      continue;
    }
    if (replay.end) r.Fail(0, "a line after the end line");
    if (key == "f") {
      if (!data) r.Fail(0, "the first frame comes before the data line");
      if (!seed) r.Fail(0, "the first frame comes before the seed line");
      if (r.size() < 2) r.Fail(0, "a frame line needs its number");
      const auto n = r.Integer<int64_t>(1, r[1]);
      // Frames are numbered from 1 without gaps: after two frames the next must be 3. A lost or
      // doubled line is therefore caught where it happens.
      if (n != static_cast<int64_t>(replay.frames.size()) + 1)
        r.Fail(1, "expected frame " + std::to_string(replay.frames.size() + 1));
      replay.frames.push_back(ParseFrame(r));
      // r.size() is past the last field, so the message blames the line and the reason itself
      // names the axis, button or finger.
      if (auto why = counts.Add(replay.frames.back())) r.Fail(r.size(), *why);
      continue;
    }
    if (key == "end") {
      r.Count(3);
      End end{r.Integer<int64_t>(1, r[1]), r.Integer<uint64_t>(2, r[2], 16)};
      // The end line repeats the frame count, which exposes frames missing from the tail. A file
      // without an end line is still accepted, with replay.end left unset.
      if (end.frames != static_cast<int64_t>(replay.frames.size()))
        r.Fail(1, "the file holds " + std::to_string(replay.frames.size()) + " frames");
      replay.end = end;
      continue;
    }
    if (!replay.frames.empty()) r.Fail(0, "a start line after the first frame");
    if (key == "data") {
      r.Count(2);
      replay.start.data_version = r.Unescape(1, r[1]);
      data = true;
    } else if (key == "seed") {
      r.Count(2);
      replay.start.seed = r.Integer<uint64_t>(1, r[1]);
      seed = true;
    } else if (key == "level") {
      r.Count(2);
      replay.start.level = r.Integer<int32_t>(1, r[1]);
      if (replay.start.level < LevelRange::kFirst) r.Fail(1, "a level number starts at 1");
      if (replay.start.level > LevelRange::kLast) r.Fail(1, "a level number goes up to " + std::to_string(LevelRange::kLast));
    } else if (key == "truck") {
      r.Count(2);
      replay.start.truck = r.Unescape(1, r[1]);
    } else if (key == "controls") {
      r.Count(1);
      replay.start.controls = true;
    } else if (key == "scene") {
      r.Count(2);
      replay.start.scene = r.Unescape(1, r[1]);
    } else if (key == "save-file") {
      // Two fields are a path alone; any other number must be exactly three, or Count throws.
      if (r.size() != 2) r.Count(3);  // no Base64 field: an empty file
      ReplaySaveFile f{r.Unescape(1, r[1]), {}};
      // The path is written into a save folder: it must stay inside it.
      if (f.path.front() == '/' || ("/" + f.path + "/").find("/../") != std::string::npos || f.path.find('\\') != std::string::npos)
        r.Fail(1, "a save file's path must stay inside the save folder");
      const auto too_large = [&] { r.Fail(1, "a save file holds at most " + std::to_string(kMaxSaveFileBytes) + " bytes"); };
      // The text's length is tested before decoding, so an oversized file is not decoded first.
      if (r.size() == 3 && r[2].size() > kMaxSaveFileBase64) too_large();
      try {
        if (r.size() == 3) f.bytes = engine::Base64Decode(r[2]);
      } catch (const std::exception& e) {
        r.Fail(2, std::string("not Base64 (") + e.what() + ")");
      }
      // Base64 works in groups of 3 bytes, so the text bound rounds up and the decoded size needs
      // its own test. A limit of 4 bytes would allow 8 characters, which can hold 6.
      if (f.bytes.size() > kMaxSaveFileBytes) too_large();
      replay.start.save_files.push_back(std::move(f));
    } else {
      r.Fail(0, "not a replay line (data, seed, level, truck, controls, scene, save-file, f, end)");
    }
  }
  // Reached with no magic line when the text is empty, holds just blank and '#' lines, or was cut
  // within its first line.
  if (!magic) throw std::runtime_error("replay '" + name + "' is empty: not a dockrun replay");
  // Frame lines already demand data and seed; these two tests cover a replay that holds no frames.
  if (!data) throw std::runtime_error("replay '" + name + "' has no data line");
  if (!seed) throw std::runtime_error("replay '" + name + "' has no seed line");
  return replay;
}
