// muralo-convert: moves the editor's raw pictures, palettes and fonts to and from the formats of
// today's tools, with the editor's own readers and writers. Every output goes through the safe
// save; every failure is one line on standard error and a non-zero status.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <muralo/helpers.h>
#include <muralo/palette_files.h>
#include <muralo/palettes.h>
#include <muralo/pc.h>
#include <muralo/pictures.h>
#include <muralo/png.h>
#include <muralo/text.h>

#include "editor/gif.h"
#include "editor/safe_save.h"
#include "tools/replay2gif.h"
#include "editor/sheet.h"
#include "text/fontart.h"

namespace {

using namespace muralo;

// Runs one conversion for each call of the program. The command word is looked up in a table, the
// remaining words are parsed into one options record, and the chosen function reads its input,
// converts it in memory and writes the result in a single step at the end. Helpers hand their
// failure text back through an error string, and the command functions turn it into a printed line
// and an exit status: 1 for a failed conversion, 2 for a wrong command line. The font commands
// pass their data through the global glyph table, which they unload once the result is copied out.
constexpr int status_failed = 1;
constexpr int status_usage = 2;
// No input this tool reads is anywhere near this; a larger file is refused unread.
constexpr std::size_t max_input = std::size_t{64} << 20;

// "%d" is the largest scale.
const char* const help_text =
    "usage: muralo-convert COMMAND IN OUT [OPTIONS]\n"
    "\n"
    "  pic2png IN OUT.png [--palette PAL] [--scale N] [--transparent]\n"
    "      a raw picture as an indexed PNG, in the standard colours of mode 19 unless PAL\n"
    "      names a palette; --scale N enlarges it N times (1 to %d); --transparent makes\n"
    "      colour 0 transparent\n"
    "  png2pic IN.png OUT [--palette PAL]\n"
    "      a PNG as a raw picture, as the editor loads it: an indexed PNG keeps its colour\n"
    "      numbers, any other takes the nearest colour of PAL (or of the standard colours);\n"
    "      at most 255 x 255, with a warning above 100 x 100\n"
    "  palette IN OUT [--jasc]\n"
    "      a palette from any of the formats below to the one OUT's extension names:\n"
    "      .pal raw (768 bytes, 6 bits a colour; JASC-PAL with --jasc), .gpl GIMP,\n"
    "      .act Adobe, .png a 16 x 16 swatch; IN's format is found from its first line\n"
    "      or its name (an indexed PNG gives its colours)\n"
    "  gif2png IN.gif OUT.png [--palette PAL]\n"
    "      an animated GIF as a sheet: its frames left to right in one indexed PNG, with\n"
    "      the chunk that tells the editor its frames and their durations (a GIF of one\n"
    "      frame gives a plain PNG); a GIF of one colour table keeps its colour numbers,\n"
    "      any other takes the nearest colours of PAL (or of the standard colours)\n"
    "  png2gif IN.png OUT.gif [--palette PAL] [--transparent]\n"
    "      a sheet (or a plain PNG, as one frame) as an animated GIF that loops for ever,\n"
    "      each frame for its duration; --transparent makes colour 0 transparent, as it\n"
    "      is for a sheet saved with the editor's Transparent GIF on\n"
    "  sheet IN.png OUT --frame WxH [--palette PAL] [--transparent]\n"
    "      a PNG of frames side by side cut into frames of W x H, left to right and then\n"
    "      row by row, written as a sheet (OUT.png, which keeps --transparent for its GIFs)\n"
    "      or an animated GIF (OUT.gif)\n"
    "  font2txt IN.BLF OUT.txt\n"
    "      a bit-packed font as text art, one block of '#' and '.' a character\n"
    "  txt2font IN.txt OUT.BLF\n"
    "      text art packed into a font file\n"
    "  replay2gif RECORDING OUT.gif [--fps N] [--scale N] [--picture]\n"
    "      a time-lapse of a session recorded with muralo --record: the recording replayed,\n"
    "      one frame each time the screen changed, at most N a second of the session (10;\n"
    "      1 to 50), each frame shown 1/N s; --scale N enlarges it (1 to 8); --picture\n"
    "      shows the picture area alone, at the largest grid of the session\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "A palette of fewer than 256 colours (GIMP, JASC-PAL, a counted Adobe table, a PNG's)\n"
    "sets only those: the others keep the standard colours of mode 19, as in the editor,\n"
    "where they keep the colours on the screen. Of a palette of more than 256 colours the\n"
    "first 256 are taken.\n";

struct options {
    std::string command, in, out, palette;
    int scale = 1;
    int16_t frame_width = 0, frame_height = 0;
    bool transparent = false, jasc = false;
    int fps = 10;
    bool fps_given = false, picture = false;
    const char* program = nullptr; // argv[0]
};

// Returns the status, so a command can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "muralo-convert: %s\n", message.c_str());
    return status_failed;
}

bool read_input(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
    // Cleared so that an old error is not given as the reason; if it is still 0 after a failed
    // open, the message says "not a regular file".
    errno = 0;
    std::FILE* f = open_regular_file(name.c_str());
    if (f == nullptr) {
        error = "cannot read " + name + ": " +
                (errno != 0 ? std::strerror(errno) : "not a regular file");
        return false;
    }
    const bool ok = read_rest(f, max_input, bytes);
    std::fclose(f);
    if (!ok) error = "cannot read " + name + ": unreadable or larger than 64 MiB";
    return ok;
}

// `is_whole` is the output format's check, where it has one (see safe_save).
int write_output(const std::string& name, const std::vector<uint8_t>& bytes,
                 whole_file_check is_whole) {
    errno = 0;
    if (bytes.empty() || !safe_save(name.c_str(), bytes, is_whole))
        return fail("cannot write " + name +
                    (errno != 0 ? ": " + std::string(std::strerror(errno)) : ""));
    return 0;
}

// The colours the display has when mode 19 is set: the editor's at start.
palettetype standard_colours() {
    pc::load_standard_palette();
    palettetype colours;
    colours.read();
    return colours;
}

// A palette file of any format, over the standard colours: a palette of fewer than 256 colours
// sets those and keeps the others, as loading it into the editor at start would; of a longer
// one the first 256 are taken, with a warning.
bool read_palette_file(const std::string& name, palettetype& colours, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!read_input(name, bytes, error)) return false;
    colours = standard_colours();
    int32_t count = 0;
    if (!read_palette(palette_format_of(name.c_str(), bytes, true), bytes, name.c_str(), colours,
                      count, error))
        return false;
    if (count > 256)
        std::fprintf(stderr, "muralo-convert: warning: %s has %ld colours; the first 256 were taken\n",
                     name.c_str(), static_cast<long>(count));
    return true;
}

// The colours a picture is shown in: PAL when given, else the standard colours.
bool colours_for(const options& o, palettetype& colours, std::string& error) {
    if (o.palette.empty()) {
        colours = standard_colours();
        return true;
    }
    return read_palette_file(o.palette, colours, error);
}

int pic2png(const options& o) {
    std::vector<uint8_t> pic;
    std::string error;
    palettetype colours;
    if (!read_input(o.in, pic, error) || !colours_for(o, colours, error)) return fail(error);
    if (pic.size() < 2 || pic[0] == 0 || pic[1] == 0)
        return fail(o.in + ": no picture (a raw picture starts with its width and height)");
    const std::size_t pixels = std::size_t{pic[0]} * pic[1];
    if (pic.size() < pixels + 2)
        return fail(o.in + ": the file ends before the " + std::to_string(pic[0]) + " x " +
                    std::to_string(pic[1]) + " pixels its header promises");
    return write_output(o.out, picture_to_png(pic.data(), colours, o.scale, o.transparent),
                        whole_png);
}

int png2pic(const options& o) {
    std::vector<uint8_t> png;
    std::string error;
    palettetype colours;
    if (!read_input(o.in, png, error) || !colours_for(o, colours, error)) return fail(error);
    png_picture got;
    const png_result r = png_to_picture(png.data(), png.size(), colours, got);
    if (r != PNG_READ) return fail(o.in + ": " + png_result_text(r));
    if (got.picture[0] > 100 || got.picture[1] > 100)
        std::fprintf(stderr,
                     "muralo-convert: warning: %s is %d x %d; the editor's grid shows at most "
                     "100 x 100 of it\n",
                     o.in.c_str(), got.picture[0], got.picture[1]);
    return write_output(o.out, got.picture, whole_picture_file);
}

// The frames as OUT's name asks: a GIF, a plain PNG for one frame, else a sheet. --transparent
// goes into a sheet's chunk, as the editor's "Transparent GIF" does.
int write_frames(const options& o, sheettype sheet) {
    sheet.animation.transparent_gif = sheet.animation.transparent_gif || o.transparent;
    if (has_extension(o.out.c_str(), "gif"))
        return write_output(o.out,
                            sheet_to_gif(sheet, sheet.colours, sheet.animation.transparent_gif),
                            whole_gif);
    if (sheet.frames.size() > 1)
        return write_output(o.out, sheet_to_png(sheet, sheet.colours), whole_png);
    std::vector<uint8_t> picture{static_cast<uint8_t>(sheet.width),
                                 static_cast<uint8_t>(sheet.height)};
    picture.insert(picture.end(), sheet.frames[0].begin(), sheet.frames[0].end());
    return write_output(o.out, picture_to_png(picture.data(), sheet.colours), whole_png);
}

// IN's bytes and the colours to read them in, or the status of the failure (0 when all went well).
int input_and_colours(const options& o, std::vector<uint8_t>& bytes, palettetype& colours) {
    std::string error;
    if (!read_input(o.in, bytes, error) || !colours_for(o, colours, error)) return fail(error);
    return 0;
}

int gif2png(const options& o) {
    std::vector<uint8_t> gif;
    palettetype colours;
    if (const int status = input_and_colours(o, gif, colours); status != 0) return status;
    sheettype sheet;
    const png_result r = gif_to_sheet(gif.data(), gif.size(), colours, sheet);
    if (r != PNG_READ) return fail(o.in + ": " + png_result_text(r));
    return write_frames(o, sheet);
}

int png2gif(const options& o) {
    std::vector<uint8_t> png;
    palettetype colours;
    if (const int status = input_and_colours(o, png, colours); status != 0) return status;
    sheettype sheet;
    const png_result r = png_to_sheet(png.data(), png.size(), colours, sheet);
    if (r != PNG_READ) return fail(o.in + ": " + png_result_text(r));
    return write_frames(o, sheet);
}

int cut_into_frames(const options& o) {
    std::vector<uint8_t> png;
    palettetype colours;
    if (const int status = input_and_colours(o, png, colours); status != 0) return status;
    png_image image;
    const png_result r =
        png_to_image(png.data(), png.size(), colours, max_sheet_pixels, max_sheet_pixels, image);
    if (r != PNG_READ) return fail(o.in + ": " + png_result_text(r));
    sheettype sheet;
    if (!cut_sheet(image, o.frame_width, o.frame_height, sheet))
        return fail(o.in + ": " + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + " does not cut into at most " +
                    std::to_string(max_frames) + " frames of " + std::to_string(o.frame_width) +
                    " x " + std::to_string(o.frame_height));
    return write_frames(o, sheet);
}

int convert_palette(const options& o) {
    palette_format out_format = PALETTE_RAW;
    const char* out = o.out.c_str();
    if (o.jasc) {
        out_format = PALETTE_JASC;
    } else if (has_extension(out, "gpl")) {
        out_format = PALETTE_GPL;
    } else if (has_extension(out, "act")) {
        out_format = PALETTE_ACT;
    } else if (has_extension(out, "png")) {
        out_format = PALETTE_PNG;
    } else if (!has_extension(out, "pal")) {
        return fail(o.out + ": the name must end in .pal, .gpl, .act or .png");
    }
    std::string error;
    palettetype colours;
    if (!read_palette_file(o.in, colours, error)) return fail(error);
    // A GIMP palette's title: the output's name without its folder and extension.
    std::string title = o.out.substr(o.out.rfind('/') + 1);
    title = title.substr(0, title.rfind('.'));
    return write_output(o.out, write_palette(out_format, colours, title),
                        out_format == PALETTE_PNG ? whole_png : nullptr);
}

int font2txt(const options& o) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_input(o.in, bytes, error)) return fail(error);
    // The loader takes a short file without a word; here it is refused before it is read.
    if (bytes.size() < 2 || bytes[0] == 0 || bytes[1] == 0 ||
        bytes.size() < 2 + std::size_t{32} * bytes[0] * bytes[1] || bytes[0] * bytes[1] > 32765)
        return fail(o.in + ": not a font file (too short for the glyph size its header gives)");
    if (load_font(o.in.c_str()) == 0) return fail("cannot load " + o.in);
    const std::string text = font_art();
    unload_font();
    return write_output(o.out, std::vector<uint8_t>(text.begin(), text.end()), nullptr);
}

int txt2font(const options& o) {
    std::vector<uint8_t> text;
    std::string error;
    if (!read_input(o.in, text, error) || !read_font_art(text, o.in.c_str(), error))
        return fail(error);
    const std::vector<uint8_t> bytes = font_file_bytes();
    unload_font();
    return write_output(o.out, bytes, nullptr);
}

#ifdef MURALO_CONVERT_REPLAYS
int replay2gif(const options& o) {
    std::string error;
    const std::vector<uint8_t> gif =
        timelapse_gif(o.in, o.fps, o.scale, o.picture, o.program, &error);
    if (gif.empty()) return fail(error);
    return write_output(o.out, gif, whole_gif_of_any_size);
}
#endif

// For mistakes in the command line itself; the separate status lets a script tell them from a
// failed conversion.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "muralo-convert: %s\n(muralo-convert --help lists the commands)\n",
                 message.c_str());
    return status_usage;
}

// A decimal number from min to max, and nothing after it.
bool whole_number(const char* text, int min, int max, int* out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < min || n > max) return false;
    *out = static_cast<int>(n);
    return true;
}

int max_scale_of(const std::string& command) {
    return command == "replay2gif" ? max_timelapse_scale : max_png_scale;
}

// Options may stand anywhere after the command; the two names are the first two other words.
int parse(int argc, char** argv, options& o) {
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--palette") {
            if (i + 1 >= argc) return usage_error("--palette needs a file name");
            o.palette = argv[++i];
        } else if (a == "--scale") {
            if (i + 1 >= argc) return usage_error("--scale needs a number");
            if (!whole_number(argv[++i], 1, max_scale_of(o.command), &o.scale))
                return usage_error("--scale needs a whole number from 1 to " +
                                   std::to_string(max_scale_of(o.command)));
        } else if (a == "--fps") {
            if (i + 1 >= argc) return usage_error("--fps needs a number");
            if (!whole_number(argv[++i], 1, max_timelapse_fps, &o.fps))
                return usage_error("--fps needs a whole number from 1 to " +
                                   std::to_string(max_timelapse_fps));
            o.fps_given = true;
        } else if (a == "--picture") {
            o.picture = true;
        } else if (a == "--frame") {
            int w = 0, h = 0;
            char end = 0;
            if (i + 1 >= argc || std::sscanf(argv[++i], "%dx%d%c", &w, &h, &end) != 2 || w < 1 ||
                h < 1 || w > static_cast<int>(max_picture_side) ||
                h > static_cast<int>(max_picture_side))
                return usage_error("--frame needs a size WxH, each from 1 to 255");
            o.frame_width = static_cast<int16_t>(w);
            o.frame_height = static_cast<int16_t>(h);
        } else if (a == "--transparent") {
            o.transparent = true;
        } else if (a == "--jasc") {
            o.jasc = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error("unknown option '" + a + "'");
        } else {
            names.push_back(a);
        }
    }
    if (names.size() != 2) return usage_error(o.command + " needs an input and an output file");
    o.in = names[0];
    o.out = names[1];
    const bool pictures = o.command == "pic2png" || o.command == "png2pic";
    const bool frames = o.command == "gif2png" || o.command == "png2gif" || o.command == "sheet";
    if (!o.palette.empty() && !pictures && !frames)
        return usage_error("--palette is for the picture and frame commands");
    const bool timelapse = o.command == "replay2gif";
    if (o.scale != 1 && o.command != "pic2png" && !timelapse)
        return usage_error("--scale is for pic2png and replay2gif");
    if ((o.fps_given || o.picture) && !timelapse)
        return usage_error("--fps and --picture are for replay2gif");
    if (o.transparent && o.command != "pic2png" && o.command != "png2gif" && o.command != "sheet")
        return usage_error("--transparent is for pic2png, png2gif and sheet");
    if ((o.frame_width != 0) != (o.command == "sheet"))
        return usage_error("sheet needs --frame WxH, and only sheet takes it");
    if (o.jasc && o.command != "palette") return usage_error("--jasc is for palette");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("no command given");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(help_text, max_png_scale);
            return 0;
        }
    }
    const std::string command = argv[1];
    if (command == "--version") {
        std::printf("muralo-convert %s\n", MURALO_VERSION);
        return 0;
    }

    struct commandtype {
        const char* name;
        int (*run)(const options&);
    };
    static const commandtype commands[] = {
        {"pic2png", pic2png},       {"png2pic", png2pic},         {"gif2png", gif2png},
        {"png2gif", png2gif},       {"sheet", cut_into_frames},   {"palette", convert_palette},
        {"font2txt", font2txt},     {"txt2font", txt2font},
#ifdef MURALO_CONVERT_REPLAYS
        {"replay2gif", replay2gif},
#endif
    };
    for (const commandtype& c : commands) {
        if (command != c.name) continue;
        options o;
        o.command = command;
        o.program = argv[0];
        if (const int status = parse(argc, argv, o); status != 0) return status;
        return c.run(o);
    }
    return usage_error("unknown command '" + command + "'");
}
