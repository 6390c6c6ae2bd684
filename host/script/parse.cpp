// Reading a script: one command a line, blank lines and lines starting with '#' ignored. A
// recording (its first command `recording 1`) names the poll of each input with `at`.
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/script/script.h"
#include "host/script/script_host.h"

namespace host_script {

namespace {

struct line_reader {
    const std::string& name;
    int number;
    std::string line;
    std::vector<std::string> words;
    std::string rest; // the text after the command word, for type
    std::string* error;

    bool fail(const std::string& message) {
        *error = name + ":" + std::to_string(number) + ": " + message;
        return false;
    }

    // Leaves *out untouched on failure, so a caller's default survives. The test on end refuses
    // trailing text: "12px" stops at 'p' and is reported as bad.
    bool integer(size_t i, int64_t min, int64_t max, const char* what, int64_t* out) {
        if (i >= words.size()) return fail(std::string("missing ") + what);
        const std::string& w = words[i];
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so a stale value would make a good
        // number look bad.
        errno = 0;
        long long v = std::strtoll(w.c_str(), &end, 10);
        if (w.empty() || *end != '\0' || errno != 0 || v < min || v > max)
            return fail(std::string("bad ") + what + " '" + w + "' (" + std::to_string(min) +
                        " to " + std::to_string(max) + ")");
        *out = v;
        return true;
    }

    // A count of polls or milliseconds: a decimal number of at most 18 digits, so that a
    // recording of any length fits.
    bool count(size_t i, const char* what, uint64_t* out) {
        if (i >= words.size()) return fail(std::string("missing ") + what);
        const std::string& w = words[i];
        if (w.empty() || w.size() > 18 || w.find_first_not_of("0123456789") != std::string::npos)
            return fail(std::string("bad ") + what + " '" + w + "'");
        *out = std::strtoull(w.c_str(), nullptr, 10);
        return true;
    }

    // min and max count the arguments without the command word.
    bool arity(size_t min, size_t max) {
        if (words.size() - 1 < min) return fail("'" + words[0] + "' wants more arguments");
        if (words.size() - 1 > max) return fail("too many arguments to '" + words[0] + "'");
        return true;
    }

    // An absent word means the left button. The values are separate bits because the host merges
    // them into one mask of held buttons.
    bool button(size_t i, int64_t* out) {
        if (i >= words.size()) {
            *out = 1;
            return true;
        }
        const std::string& w = words[i];
        if (w == "left")
            *out = 1;
        else if (w == "right")
            *out = 2;
        else if (w == "middle")
            *out = 4;
        else
            return fail("unknown button '" + w + "' (left, right or middle)");
        return true;
    }
};

bool add(script* out, const step& s) {
    out->steps.push_back(s);
    return true;
}

// Where a recording is: the poll and time its next steps take.
struct recording_place {
    uint64_t poll = 0, ms = 0;
};

line_reader split(const std::string& name, int number, const std::string& line,
                  std::string* error) {
    line_reader r{name, number, line, {}, {}, error};
    std::size_t at = 0;
    for (std::string w; next_word(line, &at, &w);)
        r.words.push_back(w);
    size_t start = line.find_first_not_of(" \t");
    size_t after = line.find_first_of(" \t", start);
    if (after != std::string::npos) r.rest = line.substr(after + 1);
    return r;
}

bool parse_pointer(line_reader& r, script* out) {
    const std::string& c = r.words[0];
    step s{step_kind::move, r.number};
    if (c == "move" || c == "click") {
        if (!r.arity(2, c == "click" ? 3 : 2) || !r.integer(1, 0, pc::screen_right, "x", &s.a) ||
            !r.integer(2, 0, pc::screen_bottom, "y", &s.b))
            return false;
        out->steps.push_back(s);
        if (c == "move") return true;
        int64_t bits = 0;
        if (!r.button(3, &bits)) return false;
        out->steps.push_back({step_kind::down, r.number, bits});
        out->steps.push_back({step_kind::up, r.number, bits});
        return true;
    }
    if (c == "motion") {
        s.kind = step_kind::motion;
        return r.arity(2, 2) && r.integer(1, -32768, 32767, "dx", &s.a) &&
               r.integer(2, -32768, 32767, "dy", &s.b) && add(out, s);
    }
    s.kind = c == "down" ? step_kind::down : step_kind::up;
    return r.arity(0, 1) && r.button(1, &s.a) && add(out, s);
}

bool parse_keys(line_reader& r, script* out) {
    key_stroke k{};
    if (r.words[0] == "key" || r.words[0] == "hold") {
        const bool hold = r.words[0] == "hold";
        if (!r.arity(hold ? 2 : 1, hold ? 2 : 1)) return false;
        // A single character is taken as itself before codes are tried: "key 7" types the digit,
        // while "key 07" gives character code 7.
        if (!key_from_name(r.words[1], &k)) return r.fail("unknown key '" + r.words[1] + "'");
        step s{hold ? step_kind::hold : step_kind::key, r.number, k.scan, k.ascii};
        if (hold && !r.integer(2, 0, 60000, "milliseconds", &s.c)) return false;
        out->steps.push_back(s);
        return true;
    }
    if (r.rest.empty()) return r.fail("'type' wants text");
    // Uses rest, not words, so that blanks between words are typed too; each character becomes its
    // own key step.
    for (char ch : r.rest) {
        if (!key_from_character(ch, &k)) return r.fail(std::string("cannot type '") + ch + "'");
        out->steps.push_back({step_kind::key, r.number, k.scan, k.ascii});
    }
    return true;
}

bool parse_other(line_reader& r, script* out) {
    const std::string& c = r.words[0];
    step s{step_kind::tick, r.number};
    if (c == "tick") {
        s.a = 1;
        return r.arity(0, 1) &&
               (r.words.size() == 1 || r.integer(1, 0, 0xFFFFFFFF, "count", &s.a)) && add(out, s);
    }
    if (c == "wait") {
        s.kind = step_kind::wait;
        return r.arity(1, 1) && r.integer(1, 0, 100000000, "count", &s.a) && add(out, s);
    }
    if (c == "dump" || c == "screenshot") {
        s.kind = c == "dump" ? step_kind::dump : step_kind::screenshot;
        if (!r.arity(1, 1)) return false;
        s.text = r.words[1];
        out->steps.push_back(s);
        return true;
    }
    if (c == "snapshot") {
        s.kind = step_kind::snapshot;
        return r.arity(0, 0) && add(out, s);
    }
    if (c == "expect-pixel") {
        s.kind = step_kind::expect_pixel;
        return r.arity(3, 3) && r.integer(1, 0, pc::screen_right, "x", &s.a) &&
               r.integer(2, 0, pc::screen_bottom, "y", &s.b) && r.integer(3, 0, 255, "colour", &s.c) &&
               add(out, s);
    }
    if (c == "expect-screen") {
        s.kind = step_kind::expect_screen;
        if (!r.arity(1, 1)) return false;
        const std::string& w = r.words[1];
        if (w.size() != 8 || w.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return r.fail("bad CRC '" + w + "' (eight hexadecimal digits)");
        s.a = static_cast<int64_t>(std::strtoul(w.c_str(), nullptr, 16));
        return add(out, s);
    }
    return r.fail("unknown command '" + c + "'");
}

bool device_step(line_reader& r, script* out, const pc::device_input& in) {
    step s{step_kind::device, r.number};
    s.input = in;
    return add(out, s);
}

bool parse_recorded_key(line_reader& r, script* out, pc::device_input& in) {
    using kind = pc::device_input::kind;
    const std::string& c = r.words[0];
    int64_t v = 0;
    if (c == "word-down" || c == "word-up") {
        const bool down = c == "word-down";
        in.what = down ? kind::word_down : kind::word_up;
        if (!r.arity(down ? 2 : 1, down ? 2 : 1) || !r.integer(1, 0, 255, "scan code", &v))
            return false;
        in.scan = static_cast<uint8_t>(v);
        if (down && !r.integer(2, 0, 255, "character code", &v)) return false;
        in.character = static_cast<uint8_t>(v);
        return device_step(r, out, in);
    }
    const bool down = c == "key-down";
    in.what = down ? kind::key_down : kind::key_up;
    if (!r.arity(1, down ? 2 : 1)) return false;
    if (!key_at_place(r.words[1], &in.k)) return r.fail("unknown key '" + r.words[1] + "'");
    if (r.words.size() == 3) {
        if (!r.integer(2, 0, 255, "character code", &v)) return false;
        in.has_character = true;
        in.character = static_cast<uint8_t>(v);
    }
    return device_step(r, out, in);
}

// A recording's own commands: the place of what follows, and the devices' inputs.
bool parse_recorded(line_reader& r, script* out, recording_place& at) {
    using kind = pc::device_input::kind;
    const std::string& c = r.words[0];
    pc::device_input in;
    int64_t a = 0, b = 0;
    if (c == "at") {
        if (r.words.size() == 2 && r.words[1] == "end") {
            at.poll = at_the_end;
            return true;
        }
        recording_place next;
        if (!r.arity(2, 2) || !r.count(1, "poll", &next.poll) || !r.count(2, "time", &next.ms))
            return false;
        if (at.poll == at_the_end) return r.fail("'at' after 'at end'");
        if (next.poll < at.poll || next.ms < at.ms)
            return r.fail("'at' goes back from poll " + std::to_string(at.poll) + " at " +
                          std::to_string(at.ms) + " ms");
        at = next;
        return true;
    }
    if (c == "pointer" || c == "motion") {
        in.what = c == "pointer" ? kind::pointer : kind::motion;
        if (!r.arity(2, 2) || !r.integer(1, -32768, 32767, "x", &a) ||
            !r.integer(2, -32768, 32767, "y", &b))
            return false;
        in.x = static_cast<int32_t>(a);
        in.y = static_cast<int32_t>(b);
        return device_step(r, out, in);
    }
    if (c == "buttons" || c == "locks") {
        in.what = c == "buttons" ? kind::buttons : kind::locks;
        if (!r.arity(1, 1) || !r.integer(1, 0, 255, "bits", &a)) return false;
        in.bits = static_cast<uint8_t>(a);
        return device_step(r, out, in);
    }
    if (c == "repeat") {
        in.what = kind::repeat;
        return r.arity(0, 0) && device_step(r, out, in);
    }
    if (c == "tick") {
        in.what = kind::ticks;
        if (!r.arity(0, 1) || (r.words.size() == 2 && !r.integer(1, 0, 0xFFFFFFFF, "count", &a)))
            return false;
        in.count = r.words.size() == 2 ? static_cast<uint32_t>(a) : 1;
        return device_step(r, out, in);
    }
    if (c == "end") {
        in.what = kind::end;
        if (!r.arity(1, 1) || !r.integer(1, 0, 255, "status", &a)) return false;
        in.count = static_cast<uint32_t>(a);
        return device_step(r, out, in);
    }
    return parse_recorded_key(r, out, in);
}

// A state a recording starts from, as it is read: its lines' bytes, inflated at the end.
struct state_being_read {
    bool reading = false; // the lines that follow belong to a resume block
    bool kept = false;    // ... the first, before any `at`, which is the start
    uint64_t size = 0;
    int line = 0;
    std::vector<uint8_t> packed;
};

bool parse_state(line_reader& r, script* out, const recording_place& at, state_being_read& st) {
    if (r.words[0] == "resume") {
        resume_state& res = out->resume;
        st = state_being_read{};
        st.reading = true;
        st.kept = !res.given && at.poll == 0 && out->steps.empty();
        st.line = r.number;
        uint64_t poll = 0, ms = 0;
        if (!r.arity(3, 3) || !r.count(1, "poll", &poll) || !r.count(2, "time", &ms) ||
            !r.count(3, "size", &st.size))
            return false;
        if (st.size > (uint64_t{64} << 20)) return r.fail("a state larger than 64 MiB");
        if (st.kept) {
            res.given = true;
            res.line = r.number;
            res.poll = poll;
            res.ms = ms;
        }
        return true;
    }
    if (!st.reading) return r.fail("'state' without 'resume' before it");
    if (!r.arity(1, 1)) return false;
    const std::string& hex = r.words[1];
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return r.fail("bad state '" + hex.substr(0, 16) + "' (pairs of hexadecimal digits)");
    if (st.kept)
        for (std::size_t k = 0; k < hex.size(); k += 2)
            st.packed.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    return true;
}

// The state read so far, inflated, when its lines are over.
bool end_state(const std::string& name, script* out, state_being_read& st, std::string* error) {
    const bool kept = st.reading && st.kept;
    st.reading = false;
    if (!kept) return true;
    if (unpack_state(st.packed, st.size, &out->resume.bytes)) return true;
    *error = name + ":" + std::to_string(st.line) + ": the state of 'resume' does not inflate";
    return false;
}

bool is_recorded_command(const std::string& c) {
    for (const char* name : {"at", "pointer", "buttons", "locks", "repeat", "end", "key-down",
                             "key-up", "word-down", "word-up", "resume", "state"})
        if (c == name) return true;
    return false;
}

bool is_paced_input(const std::string& c) {
    for (const char* name : {"move", "click", "down", "up", "key", "hold", "type", "wait"})
        if (c == name) return true;
    return false;
}

// `recording VERSION [classic] [open PATH]`, the first command of a recording.
bool parse_header(line_reader& r, script* out) {
    std::string message;
    if (!parse_header_line(r.line, &out->header, &message)) return r.fail(message);
    out->recording = true;
    return true;
}

} // namespace

bool next_line(const std::string& text, std::size_t* at, std::string* line) {
    if (*at >= text.size()) return false;
    const std::size_t end = text.find('\n', *at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    line->assign(text, *at, stop - *at);
    *at = end == std::string::npos ? text.size() : end + 1;
    return true;
}

bool next_word(const std::string& line, std::size_t* at, std::string* word) {
    constexpr const char* blanks = " \t\r\n\v\f";
    const std::size_t start = line.find_first_not_of(blanks, *at);
    if (start == std::string::npos) {
        *at = line.size();
        return false;
    }
    const std::size_t end = std::min(line.find_first_of(blanks, start), line.size());
    word->assign(line, start, end - start);
    *at = end;
    return true;
}

bool parse_header_line(const std::string& line, recording_header* header, std::string* error) {
    std::size_t at = 0;
    std::string command, version;
    next_word(line, &at, &command) && next_word(line, &at, &version);
    if (command != "recording" || version.empty()) {
        *error = "'recording' wants a version";
        return false;
    }
    if (version.find_first_not_of("0123456789") != std::string::npos || version.size() > 7) {
        *error = "bad version '" + version + "'";
        return false;
    }
    if (version != "1") {
        *error = "a recording of version " + version + ", newer than this muralo reads";
        return false;
    }
    *header = recording_header{};
    for (std::string word; next_word(line, &at, &word);) {
        if (word == "classic") {
            header->classic = true;
        } else if (word == "open") {
            // The rest of the line after the one space that follows, as typed.
            header->picture = line.substr(at);
            if (!header->picture.empty() && header->picture[0] == ' ') header->picture.erase(0, 1);
            if (header->picture.empty()) {
                *error = "'open' wants the picture's path";
                return false;
            }
            break;
        } else {
            *error = "unknown recording option '" + word + "'";
            return false;
        }
    }
    return true;
}

std::string header_line(const recording_header& header) {
    std::string line = "recording 1";
    if (header.classic) line += " classic";
    if (!header.picture.empty()) line += " open " + header.picture;
    return line;
}

bool parse_script(const std::string& text, const std::string& name, script* out,
                  std::string* error) {
    out->name = name;
    std::size_t line_at = 0;
    int number = 0;
    bool any_command = false;
    recording_place at;
    state_being_read state;
    for (std::string line; next_line(text, &line_at, &line);) {
        ++number;
        // A recording cut short while a line was written (the program killed) ends before it.
        if (out->recording && line_at == text.size() && text.back() != '\n') break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line_reader r = split(name, number, line, error);
        if (r.words.empty() || r.words[0][0] == '#') continue;
        const std::string& c = r.words[0];
        if (c != "state" && !end_state(name, out, state, error)) return false;
        const size_t first = out->steps.size();
        bool ok;
        if (c == "recording") {
            ok = any_command ? r.fail("'recording' must be the first command")
                             : parse_header(r, out);
        } else if (out->recording && is_paced_input(c)) {
            ok = r.fail("'" + c + "' is not for recordings, which give the devices' inputs");
        } else if (!out->recording && is_recorded_command(c)) {
            ok = r.fail("'" + c + "' is for recordings (files that start with 'recording 1')");
        } else if (out->recording && (c == "resume" || c == "state")) {
            ok = parse_state(r, out, at, state);
        } else if (out->recording && (is_recorded_command(c) || c == "tick" || c == "motion")) {
            ok = parse_recorded(r, out, at);
        } else if (c == "move" || c == "click" || c == "motion" || c == "down" || c == "up") {
            ok = parse_pointer(r, out);
        } else if (c == "key" || c == "hold" || c == "type") {
            ok = parse_keys(r, out);
        } else {
            ok = parse_other(r, out);
        }
        if (!ok) return false;
        for (size_t i = first; i < out->steps.size(); ++i) {
            out->steps[i].poll = at.poll;
            out->steps[i].ms = at.ms;
        }
        any_command = true;
        out->last_line = number;
    }
    return end_state(name, out, state, error);
}

} // namespace host_script
