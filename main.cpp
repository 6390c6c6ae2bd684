// muralo: a 256-colour sprite editor. Picks the host (a real window, or a script with virtual
// time) and runs the editor on the virtual PC.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <muralo/host.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "editor/replay_files.h"
#include "host/script/record.h"
#include "host/script/script.h"

namespace {

void usage(std::FILE* out) {
    std::fputs("usage: muralo [--scale N] [--aspect] [--fullscreen] [--classic] [--script FILE]\n"
               "              [--record FILE] [--recover] [--no-recovery-offer] [--] [PICTURE]\n"
               "       muralo --replay FILE [--speed X] [--scale N] [--aspect] [--fullscreen]\n"
               "       muralo --help | --version\n"
               "  PICTURE        open this picture at start, as File > Load does\n"
               "  --scale N      show each screen pixel as N x N window pixels\n"
               "  --aspect       show the 320 x 200 screen at the 4:3 shape of a monitor\n"
               "  --fullscreen   start full screen (Alt+Enter toggles)\n"
               "  --classic      only what the original program did: no undo, no recovery files,\n"
               "                 no PNG pictures, no palettes but the raw one, no frames, no\n"
               "                 Ctrl keys, no picture named at start, no picture's name in\n"
               "                 the title\n"
               "  --script FILE  play input from FILE with virtual time, no window; such a run\n"
               "                 keeps no unsaved picture and offers none unless --recover\n"
               "  --record FILE  write everything the program receives to FILE as it goes: a\n"
               "                 recording, which --script FILE replays exactly; a recorded\n"
               "                 session offers no unsaved picture at start\n"
               "  --replay FILE  show the recording FILE in the window at its pace: Space holds,\n"
               "                 Esc ends; the replay saves no file where the session saved\n"
               "  --speed X      replay X times as fast (0.1 to 100)\n"
               "  --recover      keep and offer unsaved pictures in a --script run too\n"
               "  --no-recovery-offer\n"
               "                 keep an unsaved picture on the way out, but offer none at start\n"
               "  --help         print this and exit\n"
               "  --version      print the version and exit\n"
               "keys beyond the original's:\n"
               "  Ctrl+S  save, as File > Save      Ctrl+O  load, as File > Load\n"
               "  Ctrl+Z  undo the last change      Ctrl+Y  redo it\n"
               "  Alt+Enter  full screen, or back to the window\n"
               "  Space      while the frames play: pause, and go on\n"
               "palettes of fewer than 256 colours set only those: the other colours stay as\n"
               "the screen shows them; of longer ones the first 256 are loaded\n",
               out);
}

// The value after option argv[i], or null (with the reason on stderr) when there is none.
const char* option_value(int argc, char** argv, int& i, const char* what) {
    // Moving i on makes the caller's loop skip the value. Whatever comes next is taken, even if it
    // looks like an option: --script --aspect names a file called --aspect.
    if (i + 1 < argc) return argv[++i];
    std::fprintf(stderr, "muralo: %s needs %s\n", argv[i], what);
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::string script, record, replay;
    double speed = 0;
    const char* picture = nullptr;
    bool recover = false, no_offer = false;
    host_pick::window_options opts;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options_end || a[0] != '-' || std::strcmp(a, "-") == 0) {
            if (picture != nullptr) {
                std::fprintf(stderr, "muralo: one picture at a time: '%s' and '%s'\n", picture, a);
                return 2;
            }
            picture = a;
        } else if (std::strcmp(a, "--") == 0) {
            options_end = true;
        } else if (std::string* file = std::strcmp(a, "--script") == 0   ? &script
                                       : std::strcmp(a, "--record") == 0 ? &record
                                       : std::strcmp(a, "--replay") == 0 ? &replay
                                                                         : nullptr) {
            const char* name = option_value(argc, argv, i, "a file name");
            if (name == nullptr) return 2;
            *file = name;
        } else if (std::strcmp(a, "--speed") == 0) {
            const char* number = option_value(argc, argv, i, "a number");
            if (number == nullptr) return 2;
            char* end = nullptr;
            speed = std::strtod(number, &end);
            if (*end != '\0' || !(speed >= 0.1 && speed <= 100)) {
                std::fprintf(stderr, "muralo: --speed wants a number from 0.1 to 100\n");
                return 2;
            }
        } else if (std::strcmp(a, "--scale") == 0) {
            const char* number = option_value(argc, argv, i, "a number");
            if (number == nullptr) return 2;
            int n = std::atoi(number);
            if (n < 1 || n > 64) {
                std::fprintf(stderr, "muralo: --scale wants a whole number from 1 to 64\n");
                return 2;
            }
            opts.scale = n;
        } else if (std::strcmp(a, "--aspect") == 0) {
            opts.aspect = true;
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            opts.fullscreen = true;
        } else if (std::strcmp(a, "--recover") == 0) {
            recover = true;
        } else if (std::strcmp(a, "--no-recovery-offer") == 0) {
            no_offer = true;
        } else if (std::strcmp(a, "--classic") == 0) {
            muralo::classic_mode = true;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage(stdout);
            return 0;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("muralo %s\n", MURALO_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "muralo: unknown option '%s'\n", a);
            usage(stderr);
            return 2;
        }
    }

    if (!replay.empty() && !script.empty()) {
        std::fprintf(stderr, "muralo: --replay and --script are two ways to run: one at a time\n");
        return 2;
    }
    if (speed != 0 && replay.empty()) {
        std::fprintf(stderr, "muralo: --speed is for --replay\n");
        return 2;
    }
    if (picture != nullptr && muralo::classic_mode) {
        std::fprintf(stderr, "muralo: --classic opens no picture at start (choose File > Load)\n");
        return 2;
    }
    muralo::picture_at_start = picture;
    // A script is a replay or a test: it leaves nothing in the user's state, and finds nothing
    // there that would change what it does, unless asked. A replay in the window keeps nothing.
    if (!script.empty() && !recover) muralo::recovery = muralo::RECOVER_OFF;
    if (!replay.empty()) muralo::recovery = muralo::RECOVER_OFF;
    // A recorded session starts as its replay will: with no picture of another session.
    if ((no_offer || !record.empty()) && muralo::recovery == muralo::RECOVER_KEEP_AND_OFFER)
        muralo::recovery = muralo::RECOVER_KEEP;
    // A recording replays the program as it ran, whatever the command line says.
    host_script::recording_header recorded;
    std::optional<muralo::replay_files> replay_files;
    const std::string& played = replay.empty() ? script : replay;
    if (!played.empty() && host_script::read_recording_header(played, &recorded)) {
        if (picture != nullptr) {
            std::fprintf(stderr, "muralo: a replay opens what its session opened: no PICTURE\n");
            return 2;
        }
        muralo::classic_mode = recorded.classic;
        muralo::picture_at_start = recorded.picture.empty() ? nullptr : recorded.picture.c_str();
        replay_files.emplace();
        if (!replay_files->made()) {
            std::fprintf(stderr, "muralo: no temporary folder for the replay's files\n");
            return 1;
        }
    }
    muralo::set_program_path(argv[0]);
    pc::reset();
    // The recording starts before the host, which may give input as it starts. It names the
    // picture opened at start in full, so that a replay from another folder finds it.
    if (!record.empty()) {
        std::string error;
        host_script::recording_header how;
        how.classic = muralo::classic_mode;
        if (picture != nullptr) how.picture = muralo::absolute_path(picture);
        if (!host_script::start_recording(record, how, &error)) {
            std::fprintf(stderr, "muralo: %s\n", error.c_str());
            return 2;
        }
    }
#ifndef __EMSCRIPTEN__
    // Unasked, a session keeps its last minutes for the recovery folder, beside a picture left
    // unsaved, so that the picture can be replayed (the page's recordings are its Record's).
    // A replay, a script and the classic editor keep none.
    else if (script.empty() && replay.empty() && !muralo::classic_mode &&
             muralo::recovery != muralo::RECOVER_OFF) {
        host_script::start_recent_recording({});
    }
#endif
    std::unique_ptr<pc::host> host =
        replay.empty() ? host_pick::make_host("muralo", script, opts)
                       : host_pick::make_replay_host("muralo", replay, speed == 0 ? 1 : speed, opts);
    if (!host) return 2;
    pc::set_host(host.get());
    int status = pc::run_program(muralo::editor_main);
    pc::set_host(nullptr);
    host_script::stop_recording();
    host.reset();
    return status;
}
