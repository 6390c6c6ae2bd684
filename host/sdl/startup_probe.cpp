// Timing marks for the measurement kit (see startup_probe.h).
#include "host/sdl/startup_probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

#include <muralo/pc.h>

namespace host_sdl::probe {

namespace {

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

} // namespace

// Each step is marked once in the process, the first time any host reaches it: what is timed
// is the process's start, so what was marked is the process's, not a host's.
void startup_mark(const char* step) {
    static const char* const t0 = std::getenv("PROBE_T0_NS");
    static std::vector<const char*> marked;
    if (!t0) return;
    for (const char* done : marked)
        if (std::strcmp(done, step) == 0) return;
    marked.push_back(step);
    std::fprintf(stderr, "muralo: %s %.1f ms after exec\n", step,
                 static_cast<double>(monotonic_ns() - std::atoll(t0)) / 1e6);
}

void present_mark() {
    // Buffered: the lines reach the file when the program exits, not one write per frame.
    static std::FILE* const log = [] {
        const char* path = std::getenv("MURALO_PRESENT_LOG");
        return path != nullptr && path[0] != '\0' ? std::fopen(path, "w") : nullptr;
    }();
    if (log == nullptr) return;
    const std::string_view screen(reinterpret_cast<const char*>(pc::framebuffer()),
                                  pc::framebuffer_size);
    std::fprintf(log, "%lld %016zx\n", monotonic_ns(), std::hash<std::string_view>{}(screen));
}

} // namespace host_sdl::probe
