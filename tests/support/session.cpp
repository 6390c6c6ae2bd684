// End-to-end sessions: the real editor run in this process with a script host.
#include "support/session.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include <muralo/text.h>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "editor/editor_test_access.h"
#include "host/script/script_host.h"
#include "pc/pc_test_access.h"

namespace testsupport {

namespace {

// Thrown out of the editor's polling when the script fails, so that a failing session ends the
// session and not the test program.
struct script_failure {
    std::string message;
    int status;
};

std::string failure_message;
// The last snapshot kept, and what hears each.
std::vector<uint8_t> snapshot_bytes;
pc::machine_state snapshot_state;
std::function<void()> snapshot_listener;

// Keeps the test program's working directory for the session's length.
class working_directory {
  public:
    explicit working_directory(const char* dir) {
        if (getcwd(saved_, sizeof saved_) == nullptr) saved_[0] = '\0';
        if (chdir(dir) != 0) std::perror(dir);
    }
    ~working_directory() {
        if (saved_[0] != '\0' && chdir(saved_) != 0) std::perror(saved_);
    }
    working_directory(const working_directory&) = delete;
    working_directory& operator=(const working_directory&) = delete;

  private:
    char saved_[PATH_MAX];
};

// With MURALO_DUMP_FRAMES=DIR, each session's screen and colour registers (as framebuffer_copy
// and dac_copy give them) go to DIR/<suite>.<test>.<n>, n counting the test's sessions from 1:
// whole runs compared file by file show that a change left every screen as it was.
void dump_frame() {
    const char* dir = std::getenv("MURALO_DUMP_FRAMES");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (dir == nullptr || *dir == '\0' || test == nullptr) return;
    static std::map<std::string, int> sessions;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    name += "." + std::to_string(++sessions[name]);
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc);
    const std::vector<uint8_t> frame = framebuffer_copy(), dac = dac_copy();
    out.write(reinterpret_cast<const char*>(frame.data()),
              static_cast<std::streamsize>(frame.size()));
    out.write(reinterpret_cast<const char*>(dac.data()), static_cast<std::streamsize>(dac.size()));
}

} // namespace

int run_session(const std::string& script, const std::function<void()>& setup) {
    pc::reset();
    muralo::test_access::reset_editor_state();
    muralo::unload_font();
    snapshot_listener = {};
    failure_message.clear();

    std::string error;
    std::unique_ptr<pc::host> host = host_script::make_script_host_from_text(
        script, "session", &error, keeping_snapshots([](const std::string& message, int status) {
            throw script_failure{message, status};
        }));
    if (!host) {
        failure_message = error;
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    working_directory in_build(MURALO_BUILD_DIR);
    // A session that quits with a changed picture keeps it in the state folder: one of the
    // test program's own, never the user's (a test's setup may choose another).
    static const std::string state_home = temp_dir();
    setenv("XDG_STATE_HOME", state_home.c_str(), 1);
    // Sessions share that folder: one that finds a picture another kept is offered it only
    // when its test asks.
    muralo::recovery = muralo::RECOVER_KEEP;
    if (setup) setup();
    pc::set_host(host.get());
    int status;
    try {
        status = muralo::editor_main();
    } catch (const script_failure& f) {
        failure_message = f.message;
        std::fprintf(stderr, "%s\n", f.message.c_str());
        status = f.status;
    }
    pc::set_host(nullptr);
    dump_frame();
    return status;
}

const std::string& last_failure() {
    return failure_message;
}

std::vector<uint8_t> framebuffer_copy() {
    if (snapshot_bytes.empty())
        return {pc::framebuffer(), pc::framebuffer() + pc::framebuffer_size};
    return {snapshot_bytes.begin(), snapshot_bytes.begin() + pc::framebuffer_size};
}

std::vector<uint8_t> dac_copy() {
    if (snapshot_bytes.empty()) return {pc::colour_registers(), pc::colour_registers() + 768};
    return {snapshot_bytes.begin() + pc::framebuffer_size, snapshot_bytes.end()};
}

const pc::machine_state& state_copy() {
    if (snapshot_bytes.empty()) return pc::testing::state();
    return snapshot_state;
}

host_script::script_hooks keeping_snapshots(host_script::failure_handler failed) {
    snapshot_bytes.clear();
    host_script::script_hooks hooks;
    hooks.failed = std::move(failed);
    hooks.snapshot = [](const std::vector<uint8_t>& screen) {
        snapshot_bytes = screen;
        snapshot_state = pc::testing::state();
        if (snapshot_listener) snapshot_listener();
    };
    return hooks;
}

void on_snapshot(std::function<void()> listener) {
    snapshot_listener = std::move(listener);
}

} // namespace testsupport
