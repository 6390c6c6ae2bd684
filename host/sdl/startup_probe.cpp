// Start-up timing marks for the measurement kit (see startup_probe.h).
#include "host/sdl/startup_probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace host_sdl::probe {

// Each step is marked once in the process, the first time any host reaches it: what is timed
// is the process's start, so what was marked is the process's, not a host's.
void startup_mark(const char* step) {
    static const char* const t0 = std::getenv("PROBE_T0_NS");
    static std::vector<const char*> marked;
    if (!t0) return;
    for (const char* done : marked)
        if (std::strcmp(done, step) == 0) return;
    marked.push_back(step);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    std::fprintf(stderr, "muralo: %s %.1f ms after exec\n", step,
                 static_cast<double>(now - std::atoll(t0)) / 1e6);
}

} // namespace host_sdl::probe
