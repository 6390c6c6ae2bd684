// The --script parser, then the script host playing the script (or the recording) into a small
// program that polls the keyboard, the mouse and the clock, for a bounded number of passes, on
// the machine as a program runs there (a recording's end, or its `end`, ends it). Scripts that
// would write files (dump, screenshot) are left out: their names would be the fuzzer's to choose.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <muralo/input.h>
#include <muralo/pc.h>

#include "fuzz/fuzz_support.h"
#include "host/script/script_host.h"

namespace {

constexpr int passes = 3000;

struct script_failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int polling_program() {
    for (int i = 0; i < passes; ++i) {
        if (muralo::kbhit() != 0 && muralo::getch() == 27) break;
        muralo::readmousediff();
        muralo::mousex();
        muralo::buttonpressed();
        muralo::counter();
    }
    return 0;
}

void start() {
    fuzz::fresh_screen();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = (start(), true);
    static_cast<void>(ready);
    const std::string_view view(reinterpret_cast<const char*>(data), size);
    if (view.find("dump") != view.npos || view.find("screenshot") != view.npos) return 0;
    // Read from a file as the program reads its --script.
    std::string error;
    host_script::script_hooks hooks;
    hooks.failed = [](const std::string& message, int) { throw script_failed(message); };
    std::unique_ptr<pc::host> host =
        host_script::make_script_host(fuzz::input_file(data, size), &error, hooks);
    if (!host) return 0;
    fuzz::fresh_screen();
    pc::set_host(host.get());
    try {
        pc::run_program(polling_program);
    } catch (const script_failed&) {
    }
    pc::set_host(nullptr);
    return 0;
}
