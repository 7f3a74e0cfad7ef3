// Renders the comparison scenarios through a VST3 module and writes them to a
// reference file; the Windows tests compare their own rendering with the one
// this program writes from the Linux module.
//   vst3_render_reference <module file> <reference file>
#include "ReferenceFile.h"
#include "RenderScenario.h"
#include "Vst3Module.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <module file> <reference file>\n", argv[0]);
        return 2;
    }
    bare_host::Vst3Module module(argv[1]);
    if (!module.error().empty())
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], module.error().c_str());
        return 1;
    }

    std::vector<std::vector<float>> outputs;
    for (const auto& scenario : bare_host::comparisonScenarios())
    {
        bare_host::Vst3Plugin plugin(*module.factory());
        std::string error = plugin.error();
        if (error.empty())
            outputs.push_back(bare_host::render(plugin, scenario, error));
        if (!error.empty())
        {
            std::fprintf(stderr, "rendering failed: %s\n", error.c_str());
            return 1;
        }
    }
    if (!bare_host::writeReference(argv[2], outputs))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
