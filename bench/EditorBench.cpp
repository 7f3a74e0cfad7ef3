// Cost of opening the plug-in window: the first editor of a process (decoding
// the pictures and merging the knob strips included), a second editor while
// the first is open (everything shared), and the memory the first one adds.
// A one-off event per process, so a plain program rather than a repeated
// benchmark loop; run it a few times for a spread.
#include "OstrelEditor.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <time.h>

namespace
{
double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the whole process (every thread) and of the calling thread, in ms:
// on a busy machine they show the cost that the wall-clock figure hides.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1.0e6;
}

// Resident set size of the process in MiB.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    OstrelProcessor firstProcessor, secondProcessor;

    const auto rssBefore = residentMiB();

    const auto processCpuBefore = processCpuMs();
    const auto threadCpuBefore = threadCpuMs();
    auto start = std::chrono::steady_clock::now();
    auto first = std::make_unique<OstrelEditor>(firstProcessor);
    const auto firstMs = millisecondsSince(start);
    const auto firstThreadCpu = threadCpuMs() - threadCpuBefore;
    const auto firstProcessCpu = processCpuMs() - processCpuBefore;

    const auto rssAdded = residentMiB() - rssBefore;
    // The framework's image cache keeps the decoded sources of the strips for a
    // few seconds; what stays while the window is open is measured without them.
    juce::ImageCache::releaseUnusedImages();
    const auto rssKept = residentMiB() - rssBefore;

    start = std::chrono::steady_clock::now();
    auto second = std::make_unique<OstrelEditor>(secondProcessor);
    const auto secondMs = millisecondsSince(start);

    std::printf("first editor:  %8.1f ms   (goal <= 300 ms; CPU %.1f ms on the calling thread, %.1f ms in all)\n",
                firstMs, firstThreadCpu, firstProcessCpu);
    std::printf("second editor: %8.1f ms   (goal <= 30 ms, first still open)\n", secondMs);
    std::printf("memory added by the first editor: %.1f MiB resident, %.1f MiB once the image cache "
                "has let the decoded sources go\n",
                rssAdded, rssKept);

    second.reset();
    first.reset();
    return 0;
}
