// Palette files of other programs: recognising, reading and writing GIMP, JASC-PAL, Adobe and
// PNG palettes. The text readers take the dialects met in practice: CR LF or LF line ends, tabs
// or spaces between the numbers, GIMP colours with or without a name.
#include <muralo/palette_files.h>

#include <cstdio>
#include <string_view>

#include <muralo/helpers.h>
#include <muralo/png.h>

namespace muralo {

namespace {

// Turns the bytes of a palette file into register colours and back. palette_format_of looks at the
// content and then the name to pick a format, read_palette hands the bytes to the one reader for
// it, and write_palette builds a whole file in memory. The readers share a contract: they fill the
// palette and the count only once nothing can fail any more, so the text readers collect colours
// in a copy while the binary ones check sizes first. Intensities pass through to_6bit on the way
// in and to_8bit on the way out, except in the raw format, which already holds register values.
constexpr std::size_t raw_size = 768;

// One line of a text file at a time, counted from 1.
class line_reader {
  public:
    // Holds a view of the caller's bytes, not a copy, so the bytes must outlive the reader and
    // every line it gives out.
    explicit line_reader(std::span<const uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {
        // Left in place, the mark would be part of the first line and the comparison with a
        // format's signature would fail.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3); // a UTF-8 mark
    }
    // The number moves only when a line was found, so after a failed call number() still names the
    // last line read, or 0 if there was none.
    bool next(std::string_view& line) {
        if (!next_line(text_, at_, line)) return false;
        ++number_;
        return true;
    }
    int number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns go along with the blanks, so a line compares equal whether the file ends its
// lines with CR LF or LF.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (blank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The result points into `bytes`, so it stays valid after the local reader is gone. An empty file
// gives an empty view, which matches no signature.
std::string_view first_line(std::span<const uint8_t> bytes) {
    line_reader lines(bytes);
    std::string_view line;
    return lines.next(line) ? trimmed(line) : std::string_view{};
}

// Blanks, then a decimal number from 0 to `max`, ended by a blank or the end of the text.
// False, with `s` as it was, if there is none.
bool take_number(std::string_view& s, uint32_t max, uint32_t& value) {
    std::size_t at = 0;
    while (at < s.size() && blank(s[at]))
        ++at;
    const std::size_t start = at;
    uint32_t v = 0;
    // Stopping once v passes max keeps it from overflowing however long the digits run: with a max
    // of 255, "99999" stops at 999.
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && v <= max)
        v = v * 10 + static_cast<uint32_t>(s[at++] - '0');
    // Refuses a missing number, one too large, and digits that run into something else, such as
    // "12a". A sign is no digit, so "-1" fails as well.
    if (at == start || v > max || (at < s.size() && !blank(s[at]))) return false;
    value = v;
    // The blank after the number stays in `s`; the next call skips it.
    s.remove_prefix(at);
    return true;
}

bool take_intensity(std::string_view& s, uint8_t& value) {
    uint32_t v = 0;
    if (!take_number(s, 255, v)) return false;
    value = static_cast<uint8_t>(v);
    return true;
}

// On failure `c` is untouched, but `s` may already be past the first one or two numbers, so
// callers give up on the line. An intensity of 128 becomes (128 * 63 + 127) / 255 = 32.
bool take_colour(std::string_view& s, colourtype& c) {
    uint8_t r, g, b;
    if (!take_intensity(s, r) || !take_intensity(s, g) || !take_intensity(s, b)) return false;
    c = {to_6bit(r), to_6bit(g), to_6bit(b)};
    return true;
}

std::string at_line(const char* filename, int line, const std::string& what) {
    return std::string(filename) + ":" + std::to_string(line) + ": " + what;
}

bool read_gpl(std::span<const uint8_t> bytes, const char* filename, palettetype& into,
              int32_t& count, std::string& error) {
    line_reader lines(bytes);
    std::string_view line;
    lines.next(line); // "GIMP Palette", as recognised
    int32_t n = 0;
    palettetype read = into;
    while (lines.next(line)) {
        const std::string_view t = trimmed(line);
        if (t.empty() || t[0] == '#' || t.starts_with("Name:") || t.starts_with("Columns:"))
            continue;
        std::string_view rest = t;
        colourtype c;
        if (!take_colour(rest, c)) {
            error = at_line(filename, lines.number(),
                            "expected a colour: red, green and blue from 0 to 255, then a name");
            return false;
        }
        // Named colour lists run to hundreds: the registers take the first 256.
        if (n < 256) read.colour[n] = c;
        ++n;
    }
    if (n == 0) {
        error = std::string(filename) + ": no colours in the palette";
        return false;
    }
    into = read;
    count = n;
    return true;
}

bool read_jasc(std::span<const uint8_t> bytes, const char* filename, palettetype& into,
               int32_t& count, std::string& error) {
    line_reader lines(bytes);
    std::string_view line;
    lines.next(line); // "JASC-PAL"
    if (!lines.next(line) || trimmed(line) != "0100") {
        error = at_line(filename, lines.number(), "expected the version 0100");
        return false;
    }
    std::string_view number;
    uint32_t n = 0;
    if (lines.next(line)) number = trimmed(line);
    if (!take_number(number, max_colours_listed, n) || n == 0) {
        error = at_line(filename, lines.number(),
                        "expected the number of colours, 1 to " +
                            std::to_string(max_colours_listed));
        return false;
    }
    palettetype read = into;
    for (uint32_t k = 0; k < n; ++k) {
        if (!lines.next(line)) {
            error = at_line(filename, lines.number() + 1,
                            "the file ends after " + std::to_string(k) + " of " +
                                std::to_string(n) + " colours");
            return false;
        }
        std::string_view rest = line;
        colourtype c;
        bool ok = take_colour(rest, c);
        if (k < 256) read.colour[k] = c;
        // Some programs add an alpha value; the registers have no place for it.
        uint32_t alpha = 0;
        if (ok && !trimmed(rest).empty()) ok = take_number(rest, 255, alpha);
        if (!ok || !trimmed(rest).empty()) {
            error = at_line(filename, lines.number(),
                            "expected a colour: red, green and blue from 0 to 255");
            return false;
        }
    }
    while (lines.next(line)) {
        if (!trimmed(line).empty()) {
            error = at_line(filename, lines.number(),
                            "more colours than the " + std::to_string(n) + " announced");
            return false;
        }
    }
    into = read;
    count = static_cast<int32_t>(n);
    return true;
}

bool read_act(std::span<const uint8_t> bytes, const char* filename, palettetype& into,
              int32_t& count, std::string& error) {
    if (bytes.size() != raw_size && bytes.size() != raw_size + 4) {
        error = std::string(filename) + ": an Adobe colour table is 768 or 772 bytes, not " +
                std::to_string(bytes.size());
        return false;
    }
    int n = 256;
    if (bytes.size() == raw_size + 4) {
        n = bytes[raw_size] << 8 | bytes[raw_size + 1]; // big-endian, then the transparent index
        if (n < 1 || n > 256) {
            error = std::string(filename) + ": a colour count of " + std::to_string(n) +
                    ", not 1 to 256";
            return false;
        }
    }
    for (int k = 0; k < n; ++k)
        into.colour[k] = {to_6bit(bytes[3 * k]), to_6bit(bytes[3 * k + 1]),
                          to_6bit(bytes[3 * k + 2])};
    count = n;
    return true;
}

bool read_raw(std::span<const uint8_t> bytes, const char* filename, palettetype& into,
              int32_t& count, std::string& error) {
    if (bytes.size() < raw_size) {
        error = std::string(filename) + ": a palette file is 768 bytes, this one " +
                std::to_string(bytes.size());
        return false;
    }
    for (int k = 0; k < 256; ++k)
        into.colour[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    count = 256;
    return true;
}

bool read_png_palette(std::span<const uint8_t> bytes, const char* filename, palettetype& into,
                      int32_t& count, std::string& error) {
    png_picture png;
    const png_result r = png_to_picture(bytes.data(), bytes.size(), into, png);
    if (r != PNG_READ) {
        error = std::string(filename) + ": " + png_result_text(r);
        return false;
    }
    if (png.numcolours == 0) {
        error = std::string(filename) + ": no palette in the PNG (it is not an indexed one)";
        return false;
    }
    into = png.colours;
    count = png.numcolours;
    return true;
}

void put_text(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// `format` must take exactly three ints, which the bytes are promoted to. The longest result,
// three 3-digit numbers with blanks and CR LF, is 13 characters and fits the buffer.
std::string intensities(const colourtype& c, const char* format) {
    char line[32];
    std::snprintf(line, sizeof line, format, to_8bit(c.red), to_8bit(c.green), to_8bit(c.blue));
    return line;
}

} // namespace

palette_format palette_format_of(const char* filename, std::span<const uint8_t> bytes,
                                 bool with_png) {
    // Content is tested before the name, so a GIMP palette saved as "x.act" is still read as text.
    const std::string_view first = first_line(bytes);
    if (first == "GIMP Palette") return PALETTE_GPL;
    if (first == "JASC-PAL") return PALETTE_JASC;
    if (has_extension(filename, "act")) return PALETTE_ACT;
    if (with_png && has_extension(filename, "png")) return PALETTE_PNG;
    return PALETTE_RAW;
}

bool read_palette(palette_format format, std::span<const uint8_t> bytes, const char* filename,
                  palettetype& colours, int32_t& count, std::string& error) {
    switch (format) {
    case PALETTE_GPL:
        return read_gpl(bytes, filename, colours, count, error);
    case PALETTE_JASC:
        return read_jasc(bytes, filename, colours, count, error);
    case PALETTE_ACT:
        return read_act(bytes, filename, colours, count, error);
    case PALETTE_PNG:
        return read_png_palette(bytes, filename, colours, count, error);
    case PALETTE_RAW:
        break;
    }
    return read_raw(bytes, filename, colours, count, error);
}

std::vector<uint8_t> write_palette(palette_format format, const palettetype& colours,
                                   const std::string& title) {
    std::vector<uint8_t> out;
    switch (format) {
    case PALETTE_RAW:
        for (const colourtype& c : colours.colour)
            out.insert(out.end(), {c.red, c.green, c.blue});
        break;
    case PALETTE_ACT:
        // Written in the 768-byte form without a count, which read_act takes as 256 colours.
        for (const colourtype& c : colours.colour)
            out.insert(out.end(), {to_8bit(c.red), to_8bit(c.green), to_8bit(c.blue)});
        break;
    case PALETTE_GPL:
        put_text(out, "GIMP Palette\nName: " + title + "\nColumns: 16\n#\n");
        // Black at index 0 becomes "  0   0   0", a tab and "Index 0". On reading, the padding is
        // trimmed and the tab ends the third number.
        for (int k = 0; k < 256; ++k)
            put_text(out, intensities(colours.colour[k], "%3d %3d %3d\t") + "Index " +
                              std::to_string(k) + "\n");
        break;
    case PALETTE_JASC:
        // The format comes from DOS and Windows programs, which write CR LF.
        put_text(out, "JASC-PAL\r\n0100\r\n256\r\n");
        for (const colourtype& c : colours.colour)
            put_text(out, intensities(c, "%d %d %d\r\n"));
        break;
    case PALETTE_PNG: {
        // Sixteen rows of sixteen colours, colour k at (k mod 16, k div 16).
        std::vector<uint8_t> swatch = {16, 16};
        // The pixels follow the two size bytes, each pixel being its own colour index: colour 35
        // lands in column 3 of row 2.
        for (int k = 0; k < 256; ++k)
            swatch.push_back(static_cast<uint8_t>(k));
        out = picture_to_png(swatch.data(), colours);
        break;
    }
    }
    return out;
}

} // namespace muralo
