// PNG reading and writing through libpng. libpng reports an error by a longjmp, so every stretch
// of libpng calls runs in a function of its own (run_*) whose state lives in a plain struct
// owned by its caller: no object with a destructor is ever jumped over, and nothing the jump
// could leave stale is read after it. Sizes are checked before pixels are allocated.
#include <muralo/png.h>

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace muralo {

namespace {

// libpng's messages are not the user's: a failure is reported as a result, a warning not at all.
void on_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// Chunks beyond this (huge text or profile chunks) are refused before libpng allocates them.
constexpr png_alloc_size_t max_chunk_bytes = 4u << 20;

// ---- Writing ---------------------------------------------------------------------------------

// The PNG grows in plain heap memory: running out inside libpng's callback must end in
// png_error, never in an exception thrown through libpng's C frames.
struct byte_sink {
    uint8_t* data;
    std::size_t size;
    std::size_t capacity;
};

void write_bytes(png_structp png, png_bytep bytes, std::size_t n) {
    auto* sink = static_cast<byte_sink*>(png_get_io_ptr(png));
    if (n > sink->capacity - sink->size) {
        const std::size_t capacity = sink->capacity * 2 + n;
        auto* grown = static_cast<uint8_t*>(std::realloc(sink->data, capacity));
        if (grown == nullptr) png_error(png, "out of memory");
        sink->data = grown;
        sink->capacity = capacity;
    }
    std::memcpy(sink->data + sink->size, bytes, n);
    sink->size += n;
}

void flush_bytes(png_structp) {}

// The same PNG straight to a file descriptor, for a writer that may not use the heap.
struct fd_sink {
    int fd;
};

void write_fd(png_structp png, png_bytep bytes, std::size_t n) {
    const int fd = static_cast<fd_sink*>(png_get_io_ptr(png))->fd;
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) png_error(png, "write failed");
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
}

// libpng and zlib take their memory from the caller's arena, a block at a time, and give
// none of it back: one PNG is written and the arena dropped whole. zlib's window for a
// 256-colour picture of 100 x 100 asks for about 300 KB.
void* arena_alloc(png_structp png, png_alloc_size_t size) {
    auto* arena = static_cast<png_arena*>(png_get_mem_ptr(png));
    const std::size_t aligned = (size + 15) & ~std::size_t{15};
    if (arena == nullptr || aligned > arena->size - arena->used) return nullptr;
    void* block = arena->bytes + arena->used;
    arena->used += aligned;
    return block;
}
void arena_free(png_structp, png_voidp) {}

struct write_job {
    png_structp png;
    png_infop info;
    byte_sink sink;
    const uint8_t* pixels; // source_width x source_height pixels of `channels` bytes
    uint32_t source_width, source_height;
    int channels; // 1: indices with plte; 3: RGB
    int scale;
    png_color plte[256];
    bool transparent;
    const uint8_t* frames; // the frames chunk's data, or null
    std::size_t frames_size;
    uint8_t* row;                       // one output row
    fd_sink file;                       // used when writing to a file descriptor
};

// libpng writes a chunk that is not safe to copy only when told to keep it.
void add_frames_chunk(png_structp png, png_infop info, const uint8_t* frames, std::size_t size) {
    const auto* type = reinterpret_cast<png_const_bytep>(frames_chunk_type);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, type, 1);
    png_unknown_chunk chunk{};
    std::memcpy(chunk.name, frames_chunk_type, 5);
    chunk.data = const_cast<png_bytep>(frames);
    chunk.size = size;
    chunk.location = PNG_HAVE_PLTE;
    png_set_unknown_chunks(png, info, &chunk, 1);
}

void fill_row(const write_job* job, uint32_t y) {
    const std::size_t ch = static_cast<std::size_t>(job->channels);
    const uint8_t* src =
        job->pixels + (y / static_cast<uint32_t>(job->scale)) * std::size_t{job->source_width} * ch;
    const uint32_t width = job->source_width * static_cast<uint32_t>(job->scale);
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = src + (x / static_cast<uint32_t>(job->scale)) * ch;
        std::memcpy(job->row + x * ch, pixel, ch);
    }
}

bool run_write(write_job* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    const auto scale = static_cast<uint32_t>(job->scale);
    const bool indexed = job->channels == 1;
    if (job->file.fd >= 0)
        png_set_write_fn(job->png, &job->file, write_fd, flush_bytes);
    else
        png_set_write_fn(job->png, &job->sink, write_bytes, flush_bytes);
    png_set_IHDR(job->png, job->info, job->source_width * scale, job->source_height * scale, 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_set_PLTE(job->png, job->info, job->plte, 256);
        if (job->transparent) {
            png_byte alpha = 0; // one entry: colour 0 transparent, every other colour opaque
            png_set_tRNS(job->png, job->info, &alpha, 1, nullptr);
        }
    }
    if (job->frames != nullptr && job->frames_size > 0)
        add_frames_chunk(job->png, job->info, job->frames, job->frames_size);
    png_write_info(job->png, job->info);
    for (uint32_t y = 0; y < job->source_height * scale; ++y) {
        fill_row(job, y);
        png_write_row(job->png, job->row);
    }
    png_write_end(job->png, job->info);
    return true;
}

std::vector<uint8_t> encode(write_job& job) {
    job.file.fd = -1;
    std::vector<uint8_t> out;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (job.png == nullptr) return out;
    job.info = png_create_info_struct(job.png);
    const std::size_t row_bytes = std::size_t{job.source_width} *
                                  static_cast<std::size_t>(job.scale) *
                                  static_cast<std::size_t>(job.channels);
    job.row = static_cast<uint8_t*>(std::malloc(row_bytes));
    if (job.info != nullptr && job.row != nullptr && run_write(&job))
        out.assign(job.sink.data, job.sink.data + job.sink.size);
    png_destroy_write_struct(&job.png, &job.info);
    std::free(job.row);
    std::free(job.sink.data);
    return out;
}

// ---- Reading ---------------------------------------------------------------------------------

struct byte_source {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void read_bytes(png_structp png, png_bytep out, std::size_t n) {
    auto* source = static_cast<byte_source*>(png_get_io_ptr(png));
    if (n > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
}

struct read_job {
    png_structp png;
    png_infop info;
    byte_source source;
    std::vector<uint8_t>* frames; // receives the frames chunk's data
    uint32_t width, height;
    int depth, colour_type;
    png_bytep* rows; // height rows, each of width pixels of 1 (indexed) or 4 (RGBA) bytes
    int numcolours;
    png_color plte[256];
};

bool run_read_header(read_job* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_read_fn(job->png, &job->source, read_bytes);
    png_set_chunk_malloc_max(job->png, max_chunk_bytes);
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_ALWAYS,
                                reinterpret_cast<png_const_bytep>(frames_chunk_type), 1);
    png_read_info(job->png, job->info);
    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    job->depth = png_get_bit_depth(job->png, job->info);
    job->colour_type = png_get_color_type(job->png, job->info);
    return true;
}

// Indexed pictures come out as one index a byte; everything else as 8-bit RGBA, grey spread to
// three channels, a tRNS colour turned into alpha (matched before 16 bits are reduced), and
// opaque alpha added where there is none.
bool run_read_pixels(read_job* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    const bool indexed = job->colour_type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        png_set_packing(job->png);
        png_colorp plte = nullptr;
        int n = 0;
        if (png_get_PLTE(job->png, job->info, &plte, &n) != 0 && n > 0 && n <= 256) {
            std::memcpy(job->plte, plte, static_cast<std::size_t>(n) * sizeof *plte);
            job->numcolours = n;
        }
    } else {
        // 16 bits a sample are reduced as other programs do, to the nearest 8-bit value.
        png_set_scale_16(job->png);
        png_set_expand(job->png);
        png_set_gray_to_rgb(job->png);
        png_set_add_alpha(job->png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    const std::size_t channels = indexed ? 1 : 4;
    if (png_get_rowbytes(job->png, job->info) != job->width * channels)
        png_error(job->png, "unexpected row layout");
    png_read_image(job->png, job->rows);
    png_read_end(job->png, job->info);
    png_unknown_chunkp unknown = nullptr;
    const int n = png_get_unknown_chunks(job->png, job->info, &unknown);
    for (int k = 0; k < n; ++k)
        if (std::memcmp(unknown[k].name, frames_chunk_type, 4) == 0)
            job->frames->assign(unknown[k].data, unknown[k].data + unknown[k].size);
    return true;
}

png_result decode(read_job& job, const palettetype& current, uint32_t max_side, uint64_t max_pixels,
                  png_image& result) {
    if (job.info == nullptr || !run_read_header(&job)) return PNG_DAMAGED;
    if (job.width > max_side || job.height > max_side ||
        uint64_t{job.width} * job.height > max_pixels)
        return PNG_TOO_LARGE;
    const bool indexed = job.colour_type == PNG_COLOR_TYPE_PALETTE;
    const std::size_t row_bytes = std::size_t{job.width} * (indexed ? 1 : 4);
    std::vector<uint8_t> pixels(row_bytes * job.height);
    std::vector<png_bytep> rows(job.height);
    for (uint32_t y = 0; y < job.height; ++y)
        rows[y] = pixels.data() + y * row_bytes;
    job.rows = rows.data();
    job.frames = &result.frames;
    if (!run_read_pixels(&job)) return PNG_DAMAGED;

    result.width = job.width;
    result.height = job.height;
    result.colours = current;
    result.numcolours = static_cast<int16_t>(job.numcolours);
    if (indexed) {
        result.pixels = std::move(pixels);
        for (int n = 0; n < job.numcolours; ++n)
            result.colours.colour[n] = {to_6bit(job.plte[n].red), to_6bit(job.plte[n].green),
                                        to_6bit(job.plte[n].blue)};
        return PNG_READ;
    }
    result.pixels.assign(std::size_t{job.width} * job.height, 0);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const uint8_t* p = &pixels[i * 4];
        result.pixels[i] = p[3] < 128 ? 0 : nearest_colour(p[0], p[1], p[2], current);
    }
    return PNG_READ;
}

void set_indexed(write_job& job, const uint8_t* pixels, uint32_t width, uint32_t height,
                 const palettetype& colours) {
    job.pixels = pixels;
    job.source_width = width;
    job.source_height = height;
    job.channels = 1;
    job.scale = 1;
    for (int n = 0; n < 256; ++n)
        job.plte[n] = {to_8bit(colours.colour[n].red), to_8bit(colours.colour[n].green),
                       to_8bit(colours.colour[n].blue)};
}

} // namespace

std::vector<uint8_t> image_to_png(const png_image& image, int scale, bool transparent) {
    if (image.width == 0 || image.height == 0 || scale < 1 || scale > max_png_scale ||
        image.pixels.size() != std::size_t{image.width} * image.height)
        return {};
    write_job job{};
    set_indexed(job, image.pixels.data(), image.width, image.height, image.colours);
    job.scale = scale;
    job.transparent = transparent;
    job.frames = image.frames.data();
    job.frames_size = image.frames.size();
    return encode(job);
}

bool indexed_png_to_fd(int fd, const uint8_t* pixels, uint32_t width, uint32_t height,
                       const palettetype& colours, png_arena& arena, const uint8_t* frames,
                       std::size_t frames_size) {
    if (width == 0 || height == 0 || width > max_heapless_png_width) return false;
    arena.used = 0;
    write_job job{};
    set_indexed(job, pixels, width, height, colours);
    job.frames = frames;
    job.frames_size = frames_size;
    job.file.fd = fd;
    job.png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning,
                                        &arena, arena_alloc, arena_free);
    if (job.png == nullptr) return false;
    job.info = png_create_info_struct(job.png);
    job.row = static_cast<uint8_t*>(arena_alloc(job.png, width));
    return job.info != nullptr && job.row != nullptr && run_write(&job);
}

std::vector<uint8_t> rgb_to_png(const uint8_t* rgb, int width, int height) {
    if (width < 1 || height < 1) return {};
    write_job job{};
    job.pixels = rgb;
    job.source_width = static_cast<uint32_t>(width);
    job.source_height = static_cast<uint32_t>(height);
    job.channels = 3;
    job.scale = 1;
    return encode(job);
}

png_result png_to_image(const uint8_t* data, std::size_t size, const palettetype& current,
                        uint32_t max_side, uint64_t max_pixels, png_image& result) {
    result = png_image{};
    // libpng takes a chunk's length from its header and may allocate that much (a text chunk)
    // before it finds the file ends sooner: every chunk up to IEND must lie inside the file.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0 || png_chunks_end(data, size) == 0)
        return PNG_DAMAGED;
    read_job job{};
    job.source = {data, size, 0};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (job.png == nullptr) return PNG_DAMAGED;
    job.info = png_create_info_struct(job.png);
    const png_result r = decode(job, current, max_side, max_pixels, result);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return r;
}

} // namespace muralo
