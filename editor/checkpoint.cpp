// The editor's state at rest, as bytes and back, for a recording that keeps only its recent
// part and so starts from the state the session had there (pc::set_program_state): every global
// a later input can meet, the frames, the colour cycling and the airbrush's numbers; the screen
// is the machine's, put back before. What the program's loop holds at rest (no menu open, no key
// waiting) needs nothing. The undo history starts afresh at such a start, from the screen: the
// replay cannot undo what came before it.
#include <muralo/input.h>

#include "editor/cycling.h"
#include "editor/editor.h"
#include "editor/frames.h"
#include "editor/history.h"
#include "editor/onion.h"

namespace muralo {

namespace {

// The layout of the bytes: a state of another is refused.
constexpr uint8_t layout = 1;

void take_frames(pc::state_writer& w) {
    const std::vector<frametype>& frames = all_frames();
    w.put(static_cast<uint32_t>(frames.size()));
    for (const frametype& f : frames) {
        w.put(f.duration);
        const areapicture none;
        const areapicture& a = f.image ? *f.image : none;
        w.put(a.left);
        w.put(a.top);
        w.put(static_cast<uint32_t>(a.picture.size()));
        w.raw(a.picture.data(), a.picture.size());
    }
    w.put(current_frame());
}

bool put_frames(pc::state_reader& r) {
    uint32_t count = 0;
    r.get(count);
    if (!r.good || count == 0 || count > static_cast<uint32_t>(max_frames)) return false;
    std::vector<frametype> frames(count);
    for (frametype& f : frames) {
        areapicture a;
        uint32_t size = 0;
        r.get(f.duration);
        r.get(a.left);
        r.get(a.top);
        r.get(size);
        if (!r.good || size > 2 + uint32_t{area_w} * area_h) return false;
        a.picture.resize(size);
        r.raw(a.picture.data(), size);
        f.image = std::make_shared<const areapicture>(std::move(a));
    }
    int16_t current = 0;
    r.get(current);
    if (!r.good || current < 0 || static_cast<uint32_t>(current) >= count) return false;
    restore_frames(std::move(frames), current);
    return true;
}

std::vector<uint8_t> take() {
    pc::state_writer w;
    w.put(layout);
    for (const int16_t v : {gridx, gridy, gridcolour, grid_showing, xgridsize, ygridsize, scale,
                            airbrush_rate, airbrush_range})
        w.put(v);
    w.put(colour);
    w.put(highlight_direction);
    w.put(drawmode);
    w.put(classic_mode);
    w.raw(picname, sizeof picname);
    w.put(palette);
    w.put(animation);
    w.put(onion_skin);
    w.put(onion_next);
    w.put(mousediff);
    take_frames(w);
    take_cycling(w);
    take_random_numbers(w);
    return w.bytes;
}

bool put(const std::vector<uint8_t>& bytes) {
    pc::state_reader r{bytes.data(), bytes.data() + bytes.size()};
    uint8_t was = 0;
    r.get(was);
    bool classic = false;
    int16_t sizes[9] = {};
    uint8_t c = 0;
    int8_t direction = 0;
    drawmodetype mode = PENCIL;
    char name[name_capacity];
    for (int16_t& v : sizes)
        r.get(v);
    r.get(c);
    r.get(direction);
    r.get(mode);
    r.get(classic);
    r.raw(name, sizeof name);
    // A state of another layout, or of the other kind of editor, is not this one's.
    if (!r.good || was != layout || classic != classic_mode || sizes[4] < 1 || sizes[5] < 1 ||
        sizes[4] > max_grid_side || sizes[5] > max_grid_side)
        return false;
    gridx = sizes[0], gridy = sizes[1], gridcolour = sizes[2], grid_showing = sizes[3];
    xgridsize = sizes[4], ygridsize = sizes[5], scale = sizes[6];
    airbrush_rate = sizes[7], airbrush_range = sizes[8];
    colour = c;
    highlight_direction = direction;
    drawmode = mode;
    std::memcpy(picname, name, sizeof picname);
    picname[name_capacity - 1] = '\0';
    r.get(palette);
    r.get(animation);
    r.get(onion_skin);
    r.get(onion_next);
    r.get(mousediff);
    if (!r.good || !put_frames(r) || !put_cycling(r) || !put_random_numbers(r)) return false;
    reset_history();
    return true;
}

} // namespace

void keep_state_at_rest() {
    pc::set_program_state({take, put});
}

} // namespace muralo
