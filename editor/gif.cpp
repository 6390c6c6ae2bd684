// GIF through giflib, from and to bytes in memory. Reading takes the file record by record
// rather than whole, so that every image's size is checked against the screen's before its
// pixels are held.
#include "editor/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace muralo {

namespace {

// ---- Writing ---------------------------------------------------------------------------------

int write_bytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

bool put_loop_for_ever(GifFileType* gif) {
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType for_ever[] = {1, 0, 0}; // sub-block 1: loop count 0
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, for_ever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_frame(GifFileType* gif, const sheettype& sheet, std::size_t n, bool transparent) {
    GraphicsControlBlock gcb{};
    // With colour 0 see-through each frame is drawn on a cleared screen, not over the last one.
    gcb.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.DelayTime =
        gif_delay(n < sheet.durations.size() ? sheet.durations[n] : 0, sheet.animation.rate);
    gcb.TransparentColor = transparent ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const auto len = static_cast<int>(EGifGCBToExtension(&gcb, ext));
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, len, ext) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, 0, 0, sheet.width, sheet.height, false, nullptr) != GIF_OK)
        return false;
    std::vector<GifPixelType> row(static_cast<std::size_t>(sheet.width));
    for (int16_t y = 0; y < sheet.height; ++y) {
        const uint8_t* src = &sheet.frames[n][static_cast<std::size_t>(y) * sheet.width];
        std::copy(src, src + sheet.width, row.begin());
        if (EGifPutLine(gif, row.data(), sheet.width) != GIF_OK) return false;
    }
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------

struct byte_source {
    const uint8_t* data;
    std::size_t size, at;
};

int read_bytes(GifFileType* gif, GifByteType* out, int n) {
    auto* s = static_cast<byte_source*>(gif->UserData);
    const std::size_t k = std::min(static_cast<std::size_t>(n), s->size - s->at);
    if (k == 0) return 0; // an empty file has no bytes to copy from
    std::memcpy(out, s->data + s->at, k);
    s->at += k;
    return static_cast<int>(k);
}

using colourtable = std::vector<GifColorType>;

// One image of the file as it was coded, before it is composed.
struct gifimage {
    int left, top, width, height;
    std::vector<uint8_t> indices;
    colourtable table;
    GraphicsControlBlock gcb;
};

colourtable table_of(const ColorMapObject* map) {
    if (map == nullptr) return {};
    return colourtable(map->Colors, map->Colors + map->ColorCount);
}

bool same_table(const colourtable& a, const colourtable& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const GifColorType& x, const GifColorType& y) {
                                                  return x.Red == y.Red && x.Green == y.Green &&
                                                         x.Blue == y.Blue;
                                              });
}

// The image's rows in the order they were coded; an interlaced image comes in four passes.
bool read_rows(GifFileType* gif, gifimage& image, bool interlaced) {
    const auto w = static_cast<std::size_t>(image.width);
    image.indices.assign(w * static_cast<std::size_t>(image.height), 0);
    static constexpr int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    const int passes = interlaced ? 4 : 1;
    for (int p = 0; p < passes; ++p) {
        const int step = interlaced ? steps[p] : 1;
        for (int y = interlaced ? starts[p] : 0; y < image.height; y += step)
            if (DGifGetLine(gif, &image.indices[static_cast<std::size_t>(y) * w], image.width) !=
                GIF_OK)
                return false;
    }
    return true;
}

png_result read_images(GifFileType* gif, std::vector<gifimage>& images) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) return PNG_DAMAGED;
        if (type == TERMINATE_RECORD_TYPE) return images.empty() ? PNG_DAMAGED : PNG_READ;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return PNG_DAMAGED;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr &&
                DGifExtensionToGCB(ext[0], ext + 1, &gcb) != GIF_OK)
                return PNG_DAMAGED;
            while (ext != nullptr)
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return PNG_DAMAGED;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return PNG_DAMAGED;
        const GifImageDesc& d = gif->Image;
        if (d.Width < 1 || d.Height < 1 || d.Width > gif->SWidth || d.Height > gif->SHeight)
            return PNG_DAMAGED;
        if (images.size() == static_cast<std::size_t>(max_frames)) return PNG_TOO_LARGE;
        gifimage image{d.Left,  d.Top,
                       d.Width, d.Height,
                       {},      table_of(d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap),
                       gcb};
        if (image.table.empty() || !read_rows(gif, image, d.Interlace)) return PNG_DAMAGED;
        images.push_back(std::move(image));
        gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
}

// Draws each image over what the ones before it left, as their disposal says, and keeps the
// screen after each as a frame.
void compose(const std::vector<gifimage>& images, bool keep_indices, const palettetype& current,
             sheettype& sheet) {
    const auto w = static_cast<std::size_t>(sheet.width),
               h = static_cast<std::size_t>(sheet.height);
    std::vector<uint8_t> screen(w * h, 0), before;
    for (const gifimage& image : images) {
        before = screen;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int sx = image.left + x, sy = image.top + y;
                if (sx >= sheet.width || sy >= sheet.height) continue;
                const uint8_t i = image.indices[static_cast<std::size_t>(y * image.width + x)];
                if (i == image.gcb.TransparentColor) continue;
                uint8_t c = 0;
                if (keep_indices) {
                    c = i;
                } else if (i < image.table.size()) {
                    const GifColorType& rgb = image.table[i];
                    c = nearest_colour(rgb.Red, rgb.Green, rgb.Blue, current);
                }
                screen[static_cast<std::size_t>(sy) * w + static_cast<std::size_t>(sx)] = c;
            }
        }
        sheet.frames.push_back(screen);
        sheet.durations.push_back(static_cast<int16_t>(std::min(image.gcb.DelayTime * 10, 0x7FFF)));
        if (image.gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = image.top; y < image.top + image.height && y < sheet.height; ++y)
                for (int x = image.left; x < image.left + image.width && x < sheet.width; ++x)
                    screen[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 0;
        } else if (image.gcb.DisposalMode == DISPOSE_PREVIOUS) {
            screen = before;
        }
    }
    (void)h;
}

} // namespace

std::vector<uint8_t> sheet_to_gif(const sheettype& sheet, const palettetype& colours,
                                  bool transparent) {
    std::vector<uint8_t> out;
    if (sheet.frames.empty() || sheet.width < 1 || sheet.height < 1) return out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_bytes, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    bool good = map != nullptr;
    if (good) {
        for (int n = 0; n < 256; ++n)
            map->Colors[n] = {to_8bit(colours.colour[n].red), to_8bit(colours.colour[n].green),
                              to_8bit(colours.colour[n].blue)};
        EGifSetGifVersion(gif, true);
        good = EGifPutScreenDesc(gif, sheet.width, sheet.height, 8, 0, map) == GIF_OK &&
               put_loop_for_ever(gif);
        for (std::size_t n = 0; good && n < sheet.frames.size(); ++n)
            good = put_frame(gif, sheet, n, transparent);
        GifFreeMapObject(map);
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) good = false;
    if (!good) out.clear();
    return out;
}

png_result gif_to_sheet(const uint8_t* data, std::size_t size, const palettetype& current,
                        sheettype& sheet) {
    byte_source source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read_bytes, &error);
    if (gif == nullptr) return PNG_DAMAGED;
    std::vector<gifimage> images;
    png_result r = PNG_DAMAGED;
    if (gif->SWidth > static_cast<int>(max_picture_side) ||
        gif->SHeight > static_cast<int>(max_picture_side)) {
        r = PNG_TOO_LARGE;
    } else if (gif->SWidth >= 1 && gif->SHeight >= 1) {
        r = read_images(gif, images);
    }
    sheet = sheettype{};
    if (r == PNG_READ) {
        sheet.width = static_cast<int16_t>(gif->SWidth);
        sheet.height = static_cast<int16_t>(gif->SHeight);
        const bool one_table = std::all_of(images.begin(), images.end(), [&](const gifimage& i) {
            return same_table(i.table, images.front().table);
        });
        compose(images, one_table, current, sheet);
        sheet.colours = current;
        if (one_table) {
            const colourtable& t = images.front().table;
            sheet.numcolours = static_cast<int16_t>(std::min<std::size_t>(t.size(), 256));
            for (int16_t n = 0; n < sheet.numcolours; ++n)
                sheet.colours.colour[n] = {to_6bit(t[static_cast<std::size_t>(n)].Red),
                                           to_6bit(t[static_cast<std::size_t>(n)].Green),
                                           to_6bit(t[static_cast<std::size_t>(n)].Blue)};
        }
    }
    DGifCloseFile(gif, &error);
    return r;
}

bool whole_gif(std::span<const uint8_t> bytes) {
    sheettype sheet;
    return gif_to_sheet(bytes.data(), bytes.size(), palettetype{}, sheet) == PNG_READ;
}

} // namespace muralo
