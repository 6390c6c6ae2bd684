// Reading a script: one command a line, blank lines and lines starting with '#' ignored.
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host/script/script.h"
#include "host/script/script_host.h"

namespace host_script {

namespace {

struct line_reader {
    const std::string& name;
    int number;
    std::vector<std::string> words;
    std::string rest; // the text after the command word, for type
    std::string* error;

    bool fail(const std::string& message) {
        *error = name + ":" + std::to_string(number) + ": " + message;
        return false;
    }

    bool integer(size_t i, int64_t min, int64_t max, const char* what, int64_t* out) {
        if (i >= words.size()) return fail(std::string("missing ") + what);
        const std::string& w = words[i];
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(w.c_str(), &end, 10);
        if (w.empty() || *end != '\0' || errno != 0 || v < min || v > max)
            return fail(std::string("bad ") + what + " '" + w + "' (" + std::to_string(min) +
                        " to " + std::to_string(max) + ")");
        *out = v;
        return true;
    }

    bool arity(size_t min, size_t max) {
        if (words.size() - 1 < min) return fail("'" + words[0] + "' wants more arguments");
        if (words.size() - 1 > max) return fail("too many arguments to '" + words[0] + "'");
        return true;
    }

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

line_reader split(const std::string& name, int number, const std::string& line,
                  std::string* error) {
    line_reader r{name, number, {}, {}, error};
    std::istringstream in(line);
    for (std::string w; in >> w;)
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
        if (!key_from_name(r.words[1], &k)) return r.fail("unknown key '" + r.words[1] + "'");
        step s{hold ? step_kind::hold : step_kind::key, r.number, k.scan, k.ascii};
        if (hold && !r.integer(2, 0, 60000, "milliseconds", &s.c)) return false;
        out->steps.push_back(s);
        return true;
    }
    if (r.rest.empty()) return r.fail("'type' wants text");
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
    return r.fail("unknown command '" + c + "'");
}

} // namespace

bool parse_script(const std::string& text, const std::string& name, script* out,
                  std::string* error) {
    out->name = name;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line_reader r = split(name, number, line, error);
        if (r.words.empty() || r.words[0][0] == '#') continue;
        const std::string& c = r.words[0];
        bool ok;
        if (c == "move" || c == "click" || c == "motion" || c == "down" || c == "up")
            ok = parse_pointer(r, out);
        else if (c == "key" || c == "hold" || c == "type")
            ok = parse_keys(r, out);
        else
            ok = parse_other(r, out);
        if (!ok) return false;
        out->last_line = number;
    }
    return true;
}

} // namespace host_script
