// Font text art in and out of the glyph table, and font files made in memory through the
// system's own writer.
#include "text/fontart.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <muralo/helpers.h>
#include <muralo/text.h>

namespace muralo {

namespace {

// Turns text art into the shared glyph table and back, and packs that table into font file bytes.
// The text passes line by line through a reader into a temporary record, and the global table is
// built from that record only after the whole text has parsed, so a malformed text never leaves
// half a font. Both output functions work from the font loaded at the moment and give an empty
// result when there is none. Everything meets in the globals font, xfontsize and yfontsize, so one
// font exists at a time and stays until it is unloaded.
constexpr int numglyphs = 256;
// A glyph's byte count is a signed 16-bit number: width x height + 2 at most 32,767.
constexpr int max_glyph_pixels = 32765;

// "char N" or "char N label": the code, or -1 when the line is not a well-formed header.
int parse_char_header(std::string_view line) {
    const std::string_view keyword = "char ";
    if (!line.starts_with(keyword)) return -1;
    std::size_t pos = keyword.size();
    const std::size_t start = pos;
    int code = 0;
    // Four digits at most keep the number far from overflow. A fifth digit stays unread and then
    // fails the test for a space, so "char 0065" gives 65 and "char 00065" is refused.
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos - start < 4)
        code = code * 10 + (line[pos++] - '0');
    if (pos == start || (pos < line.size() && line[pos] != ' ')) return -1;
    return code < numglyphs ? code : -1;
}

// "size W H": false unless both are whole numbers that make a glyph the format can hold.
bool parse_size(std::string_view line, int& w, int& h) {
    // The 5 skips "size ", which the caller has already matched.
    const char* p = line.data() + 5;
    const char* end = line.data() + line.size();
    auto r = std::from_chars(p, end, w);
    if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ' ') return false;
    r = std::from_chars(r.ptr + 1, end, h);
    // The side limits come before the product and keep it small; each side must also fit one
    // header byte. 255 x 128 is 32,640 pixels and passes, 255 x 129 is 32,895 and fails.
    return r.ec == std::errc{} && r.ptr == end && w >= 1 && w <= 255 && h >= 1 && h <= 255 &&
           w * h <= max_glyph_pixels;
}

// Pixels are kept row by row, one byte of 0 or 1 each, without the two size bytes. An empty vector
// can mark a missing block because a glyph has at least one pixel.
struct art {
    int w = 6, h = 6;
    std::vector<uint8_t> glyphs[numglyphs]; // empty: no block of its own
    std::vector<uint8_t> fallback;
};

// Keeps a view of the text, the name's pointer and a reference to the error string, so all three
// must outlive the reader.
class art_reader {
  public:
    art_reader(std::span<const uint8_t> text, const char* filename, std::string& error)
        : text_(reinterpret_cast<const char*>(text.data()), text.size()), filename_(filename),
          error_(error) {}

    bool read(art& a) {
        std::string_view line;
        bool glyphs_begun = false;
        while (next(line)) {
            if (line.empty() || line[0] == '#') continue;
            if (line.starts_with("size ")) {
                // Blocks already read would have the wrong number of pixels under a new size.
                // Before the first block a repeated size line is accepted, and the last one holds.
                if (glyphs_begun) return fail(lineno_, "the size must come before the glyphs");
                if (!parse_size(line, a.w, a.h))
                    return fail(lineno_, "expected `size W H`, a glyph of at most 32,765 pixels");
                continue;
            }
            std::vector<uint8_t>* glyph = &a.fallback;
            if (line == "default") {
                if (!a.fallback.empty()) return fail(lineno_, "a second default glyph");
            } else {
                const int code = parse_char_header(line);
                if (code < 0)
                    return fail(lineno_, "expected `char N` with N from 0 to 255, or `default`");
                if (!a.glyphs[code].empty())
                    return fail(lineno_, "character " + std::to_string(code) + " twice");
                glyph = &a.glyphs[code];
            }
            glyphs_begun = true;
            // The rows are consumed here, so a pixel row starting with '#' never reaches the
            // comment test above.
            if (!read_rows(a.w, a.h, *glyph)) return false;
        }
        return true;
    }

  private:
    bool next(std::string_view& line) {
        if (!next_line(text_, at_, line)) return false;
        ++lineno_;
        return true;
    }

    bool fail(int line, const std::string& what) {
        error_ = std::string(filename_) + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    bool read_rows(int w, int h, std::vector<uint8_t>& glyph) {
        std::string_view line;
        for (int row = 0; row < h; ++row) {
            // No line was taken, so lineno_ still names the last one and the report points just
            // past it.
            if (!next(line)) return fail(lineno_ + 1, "the file ends inside a glyph");
            // Together with the row count this gives a finished glyph exactly w * h pixels, which
            // fill_font relies on to stay inside its blocks.
            if (line.size() != static_cast<std::size_t>(w))
                return fail(lineno_,
                            "a glyph row must be exactly " + std::to_string(w) + " pixels");
            for (char c : line) {
                if (c != '#' && c != '.') return fail(lineno_, "a pixel must be '#' or '.'");
                glyph.push_back(c == '#' ? 1 : 0);
            }
        }
        return true;
    }

    std::string_view text_;
    const char* filename_;
    std::string& error_;
    std::size_t at_ = 0;
    int lineno_ = 0;
};

// The glyph table as load_font leaves it, from the art's pixels.
bool fill_font(const art& a) {
    // Zeroed, because unload_font frees the entries that are not null: if a later glyph cannot be
    // allocated, the unfilled ones must be null.
    font = static_cast<uint8_t**>(std::calloc(numglyphs, sizeof(uint8_t*)));
    if (font == nullptr) return false;
    xfontsize = static_cast<uint8_t>(a.w);
    yfontsize = static_cast<uint8_t>(a.h);
    const std::size_t pixels = static_cast<std::size_t>(a.w) * static_cast<std::size_t>(a.h);
    for (int c = 0; c < numglyphs; c++) {
        auto* glyph = static_cast<uint8_t*>(std::calloc(pixels + 2, 1));
        if (glyph == nullptr) {
            unload_font();
            return false;
        }
        font[c] = glyph;
        glyph[0] = xfontsize;
        glyph[1] = yfontsize;
        const std::vector<uint8_t>& source = a.glyphs[c].empty() ? a.fallback : a.glyphs[c];
        // With no default, a code without a block of its own is left clear.
        for (std::size_t k = 0; k < source.size(); k++)
            glyph[k + 2] = source[k];
    }
    return true;
}

} // namespace

bool read_font_art(std::span<const uint8_t> text, const char* filename, std::string& error) {
    // Must come first: fill_font overwrites the table pointer without freeing the old one.
    unload_font();
    art a;
    if (!art_reader(text, filename, error).read(a)) return false;
    if (!fill_font(a)) {
        error = std::string(filename) + ": out of memory";
        return false;
    }
    return true;
}

std::string font_art() {
    if (font == nullptr) return {};
    const int w = xfontsize, h = yfontsize;
    std::string out = "# A " + std::to_string(w) + " x " + std::to_string(h) +
                      " font as text art: `char N`, labelled with the character where it\n"
                      "# prints, then " +
                      std::to_string(h) + " rows of " + std::to_string(w) +
                      " pixels, '#' set and '.' clear.\n";
    // The reader starts from 6 x 6, so that size needs no line.
    if (w != 6 || h != 6) out += "size " + std::to_string(w) + " " + std::to_string(h) + "\n";
    for (int c = 0; c < numglyphs; c++) {
        out += "\nchar " + std::to_string(c);
        // The header parser ignores what follows the space, so the label is for people only. Code
        // 65 gives "char 65 A"; the space and control codes get none.
        if (c > ' ' && c < 127) out += std::string(" ") + static_cast<char>(c);
        out += "\n";
        const uint8_t* pixel = font[c] + 2;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++)
                out += *pixel++ != 0 ? '#' : '.';
            out += "\n";
        }
    }
    return out;
}

std::vector<uint8_t> font_file_bytes() {
    std::vector<uint8_t> bytes;
    if (font == nullptr) return bytes;
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    if (f == nullptr) return bytes;
    write_font(f);
    // data and size are dependable only once the stream is flushed or closed, so the copy waits
    // for this. From a byte boundary, a 6 x 6 font gives 2 size bytes, 32 * 36 = 1,152 pixel bytes
    // and the zero byte of the final flush, 1,155 in all.
    const bool ok = std::fclose(f) == 0;
    if (ok) bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

} // namespace muralo
