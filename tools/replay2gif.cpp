// muralo-convert replay2gif: a time-lapse of a recorded session. The recording is replayed
// through the script host as fast as the editor goes, and the screen (or the picture area) is
// looked at each time inputs of the recording are about to be played: a look that finds it
// changed, at least 1/fps of the recording's time after the last frame, makes a frame, and the
// screen the replay ends on is the last. Each frame holds only the rectangle that changed, so a
// long session stays small and quick to write.
#include "tools/replay2gif.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <muralo/palettes.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/gif.h"
#include "editor/gif_compose.h"
#include "editor/history.h"
#include "editor/recovery.h"
#include "editor/replay_files.h"
#include "host/script/script.h"
#include "host/script/script_host.h"

namespace {

using namespace muralo;

// The last frame stays this long (hundredths of a second) before a viewer loops.
constexpr uint16_t last_frame_delay = 300;

struct request {
    int fps, scale;
    bool picture;
};

struct failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The part of the screen the GIF shows.
struct region {
    int left, top, width, height;
};

// The frames as they are taken: each the rectangle that changed since the one before, in the
// region's coordinates, with the colour registers when they changed.
class timelapse {
  public:
    timelapse(const request& r) : r_(r) {}

    // The screen at the recording's time ms (final: the replay's last screen, taken whatever
    // the time).
    void look(uint64_t ms, bool final) {
        if (r_.picture) {
            max_w_ = std::max<int>(max_w_, xgridsize);
            max_h_ = std::max<int>(max_h_, ygridsize);
        }
        if (!final && have_ && ms < next_ms_) return;
        // Before the program has drawn anything there is nothing to show.
        const uint8_t* fb = pc::framebuffer();
        if (!have_ && std::all_of(fb, fb + pc::framebuffer_size, [](uint8_t b) { return b == 0; }))
            return;
        const region g = area();
        std::vector<uint8_t> now(static_cast<std::size_t>(g.width * g.height));
        for (int y = 0; y < g.height; ++y)
            std::memcpy(&now[static_cast<std::size_t>(y * g.width)],
                        pc::framebuffer() + (g.top + y) * pc::screen_width + g.left,
                        static_cast<std::size_t>(g.width));
        const uint8_t* dac = pc::colour_registers();
        const bool colours_changed = !have_ || std::memcmp(dac, dac_, sizeof dac_) != 0;
        int x0 = g.width, y0 = g.height, x1 = -1, y1 = -1;
        if (colours_changed) {
            x0 = y0 = 0;
            x1 = g.width - 1;
            y1 = g.height - 1;
        } else {
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    if (now[static_cast<std::size_t>(y * g.width + x)] !=
                        last_[static_cast<std::size_t>(y * g.width + x)]) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
        }
        if (x1 < 0) return; // nothing changed
        gifimage image;
        image.left = x0;
        image.top = y0;
        image.width = x1 - x0 + 1;
        image.height = y1 - y0 + 1;
        for (int y = y0; y <= y1; ++y)
            image.indices.insert(image.indices.end(), &now[static_cast<std::size_t>(y * g.width + x0)],
                                 &now[static_cast<std::size_t>(y * g.width + x1)] + 1);
        image.disposal = 1; // the next frame is drawn over this one
        image.delay = static_cast<uint16_t>(std::max(2, 100 / r_.fps));
        if (colours_changed && have_) image.table = table_of(dac);
        if (!have_) std::memcpy(first_dac_, dac, sizeof first_dac_);
        frames_.push_back(std::move(image));
        std::memcpy(dac_, dac, sizeof dac_);
        last_ = std::move(now);
        have_ = true;
        next_ms_ = ms + static_cast<uint64_t>(1000 / r_.fps);
    }

    // The GIF of the frames, at the scale asked; empty when it cannot be made.
    std::vector<uint8_t> gif() {
        if (frames_.empty()) return {};
        frames_.back().delay = last_frame_delay;
        const region g = area();
        const int w = r_.picture ? std::max(1, max_w_) : g.width;
        const int h = r_.picture ? std::max(1, max_h_) : g.height;
        std::vector<gifimage> images;
        for (const gifimage& f : frames_) {
            gifimage c = crop(f, w, h);
            if (c.width > 0 && c.height > 0) images.push_back(scaled(c));
        }
        palettetype colours;
        for (int n = 0; n < 256; ++n)
            colours.colour[n] = {first_dac_[n * 3], first_dac_[n * 3 + 1], first_dac_[n * 3 + 2]};
        return images_to_gif(w * r_.scale, h * r_.scale, colours, images);
    }

    std::size_t frames() const { return frames_.size(); }

  private:
    region area() const {
        // The picture area at the largest grid, 100 x 100, is cut to the largest grid the
        // session had once it is known.
        if (r_.picture) return {picture_x, picture_y, max_grid_side, max_grid_side};
        return {0, 0, pc::screen_width, pc::screen_height};
    }

    static std::vector<std::array<uint8_t, 3>> table_of(const uint8_t* dac) {
        std::vector<std::array<uint8_t, 3>> t(256);
        for (int n = 0; n < 256; ++n)
            t[static_cast<std::size_t>(n)] = {to_8bit(dac[n * 3]), to_8bit(dac[n * 3 + 1]),
                                              to_8bit(dac[n * 3 + 2])};
        return t;
    }

    // The part of a frame within w x h.
    static gifimage crop(const gifimage& f, int w, int h) {
        gifimage c = f;
        c.width = std::min(f.width, w - f.left);
        c.height = std::min(f.height, h - f.top);
        if (c.width <= 0 || c.height <= 0) {
            // A change beyond the largest grid alone: the frame stays, a pixel of it, so that
            // its time is kept.
            c.left = c.top = 0;
            c.width = c.height = 1;
            c.indices.assign(1, 0);
            return c;
        }
        c.indices.clear();
        for (int y = 0; y < c.height; ++y)
            c.indices.insert(c.indices.end(), &f.indices[static_cast<std::size_t>(y * f.width)],
                             &f.indices[static_cast<std::size_t>(y * f.width + c.width)]);
        return c;
    }

    gifimage scaled(const gifimage& f) const {
        if (r_.scale == 1) return f;
        gifimage s = f;
        const int k = r_.scale;
        s.left *= k;
        s.top *= k;
        s.width *= k;
        s.height *= k;
        s.indices.assign(static_cast<std::size_t>(s.width * s.height), 0);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.indices[static_cast<std::size_t>(y * s.width + x)] =
                    f.indices[static_cast<std::size_t>((y / k) * f.width + x / k)];
        return s;
    }

    const request& r_;
    bool have_ = false;
    uint64_t next_ms_ = 0;
    std::vector<uint8_t> last_;
    uint8_t dac_[768] = {}, first_dac_[768] = {};
    int max_w_ = 0, max_h_ = 0;
    std::vector<gifimage> frames_;
};

} // namespace

std::vector<uint8_t> timelapse_gif(const std::string& recording, int fps, int scale, bool picture,
                                   const char* program_path, std::string* error) {
    host_script::script s;
    if (!host_script::load_script(recording, &s, error)) return {};
    if (!s.recording) {
        *error = recording + " is a script, not a recording";
        return {};
    }
    // The editor as the session ran it, its saves kept to a folder of the replay's own.
    classic_mode = s.header.classic;
    const std::string opened = s.header.picture;
    picture_at_start = opened.empty() ? nullptr : opened.c_str();
    recovery = RECOVER_OFF;
    const replay_files scratch;
    if (!scratch.made()) {
        *error = "no temporary folder for the replay's files";
        return {};
    }
    set_program_path(program_path);

    const request r{fps, scale, picture};
    timelapse frames(r);
    host_script::replay_options how;
    how.files = false;
    how.moment = [&frames](uint64_t ms) { frames.look(ms, false); };
    how.hooks.failed = [](const std::string& message, int) { throw failed(message); };
    pc::reset();
    std::unique_ptr<pc::host> host = host_script::make_replay_host(std::move(s), how);
    pc::set_host(host.get());
    int status = 0;
    try {
        status = pc::run_program(editor_main);
    } catch (const failed& f) {
        pc::set_host(nullptr);
        *error = std::string(f.what()).substr(std::strlen("muralo: "));
        return {};
    }
    pc::set_host(nullptr);
    host.reset();
    if (status != 0) {
        *error = "the editor ended with status " + std::to_string(status);
        return {};
    }
    // The screen the replay ended on, whatever its time.
    frames.look(0, true);
    std::vector<uint8_t> gif = frames.gif();
    if (gif.empty()) *error = "no GIF of " + recording + " could be made";
    return gif;
}
