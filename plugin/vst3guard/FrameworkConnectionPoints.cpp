/*
 * Keeps a module-wide list of pairs, each a guarded connection point and the framework's point
 * behind it, behind one mutex. enter and leave add and remove pairs under that mutex, and behind
 * looks a point up.
 */
#include "FrameworkConnectionPoints.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vst3_guard::framework_connection_points
{
using Steinberg::Vst::IConnectionPoint;

namespace
{
struct Entries
{
    std::mutex lock;
    // guarded point, the framework's point behind it
    std::vector<std::pair<const IConnectionPoint*, IConnectionPoint*>> pairs;
};

Entries& entries()
{
    // A function-local static, built on first use and shared by every caller in the module.
    static Entries all;
    return all;
}
} // namespace

void enter(const IConnectionPoint* guarded, IConnectionPoint* framework)
{
    auto& all = entries();
    const std::lock_guard hold(all.lock);
    all.pairs.emplace_back(guarded, framework);
}

void leave(const IConnectionPoint* guarded)
{
    auto& all = entries();
    const std::lock_guard hold(all.lock);
    // Removes every pair for the pointer, so a point entered more than once is removed completely.
    std::erase_if(all.pairs, [guarded](const auto& entry) { return entry.first == guarded; });
}

IConnectionPoint* behind(IConnectionPoint* point)
{
    auto& all = entries();
    const std::lock_guard hold(all.lock);
    const auto found =
        std::find_if(all.pairs.begin(), all.pairs.end(), [point](const auto& entry) { return entry.first == point; });
    // An unknown point, null included, comes back unchanged.
    return found != all.pairs.end() ? found->second : point;
}
} // namespace vst3_guard::framework_connection_points
