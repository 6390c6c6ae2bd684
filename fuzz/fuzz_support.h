// What the fuzz harnesses share: the input as a file that a reader opens by name, the data files
// of the build, a fresh machine in mode 19, and a host that answers dialog boxes with keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include <muralo/palettes.h>
#include <muralo/pc.h>

// Each harness defines this, as libFuzzer calls it; the replay runner calls it the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace fuzz {

// Writes the input to a file of its own in a private scratch folder and returns its name, the
// same for every input of a run. The process never changes its working folder: libFuzzer reads
// its corpus by relative names.
const char* input_file(const uint8_t* data, std::size_t size);
const std::string& input_file_name();
// The scratch folder, made on first use and removed at exit.
const std::string& scratch_dir();
// A data file of the build (6X6.BLF, MURALO.MNU), or of the folder MURALO_FUZZ_DATA names.
std::string data_file(const char* name);
// Power-on reset, then mode 19 with its standard colours.
void fresh_screen();
// The standard colours of mode 19, read once from a fresh screen: what "Load" maps to.
const muralo::palettetype& standard_colours();
// Reads a little-endian 16-bit value from the parameter bytes, 0 past their end.
int16_t param16(const uint8_t* params, std::size_t count, std::size_t at);
uint8_t param8(const uint8_t* params, std::size_t count, std::size_t at);

// Types the queued keystrokes one at a time, each once the program has read the one before.
// A program that still wants keys once the queue is empty has met a box nobody expected: the
// harness aborts, so the fuzzer reports the input.
class key_host final : public pc::host {
  public:
    void type(const std::string& text);
    void press(uint8_t scan, uint8_t ascii);
    void clear();
    void poll() override;
    void wait_for_key() override { poll(); }
    void video_mode_changed(uint8_t) override {}

  private:
    struct stroke {
        uint8_t scan, ascii;
    };
    std::deque<stroke> queue_;
    long idle_ = 0;
};

} // namespace fuzz
