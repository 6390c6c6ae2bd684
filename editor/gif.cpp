// GIF through giflib, from and to bytes in memory. Reading takes the file record by record
// rather than whole, so that every image's size is checked against the screen's before its
// pixels are held.
#include "editor/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "editor/gif_compose.h"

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

std::vector<std::array<uint8_t, 3>> table_of(const ColorMapObject* map) {
    std::vector<std::array<uint8_t, 3>> table;
    if (map != nullptr)
        for (int n = 0; n < map->ColorCount; ++n)
            table.push_back({map->Colors[n].Red, map->Colors[n].Green, map->Colors[n].Blue});
    return table;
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

// Every image with what its graphic control extension said; its size is checked against the
// screen before its pixels are read.
png_result read_images(GifFileType* gif, std::vector<gifimage>& images) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) return PNG_DAMAGED;
        if (type == TERMINATE_RECORD_TYPE) return PNG_READ;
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
        gifimage image;
        image.left = d.Left;
        image.top = d.Top;
        image.width = d.Width;
        image.height = d.Height;
        image.table = table_of(d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap);
        image.disposal = gcb.DisposalMode;
        image.transparent = gcb.TransparentColor;
        image.delay = static_cast<uint16_t>(gcb.DelayTime);
        if (image.table.empty() || !read_rows(gif, image, d.Interlace)) return PNG_DAMAGED;
        images.push_back(std::move(image));
        gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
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
    sheet = sheettype{};
    byte_source source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read_bytes, &error);
    if (gif == nullptr) return PNG_DAMAGED;
    std::vector<gifimage> images;
    png_result r = PNG_TOO_LARGE;
    if (gif->SWidth <= static_cast<int>(max_picture_side) &&
        gif->SHeight <= static_cast<int>(max_picture_side))
        r = read_images(gif, images);
    if (r == PNG_READ) r = sheet_of_gif(gif->SWidth, gif->SHeight, images, current, sheet);
    DGifCloseFile(gif, &error);
    return r;
}

bool whole_gif(std::span<const uint8_t> bytes) {
    sheettype sheet;
    return gif_to_sheet(bytes.data(), bytes.size(), palettetype{}, sheet) == PNG_READ;
}

} // namespace muralo
