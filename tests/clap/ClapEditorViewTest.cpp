// The window frame on a real processor: it takes the editor's size, scales it
// by the host's scale, and asks the host to resize only when the editor
// changes its own size (as the scale buttons do).
#include <gtest/gtest.h>

#include <vector>

#include "ClapEditorView.h"

namespace
{
struct RecordingHost
{
    clap_abi::Host host{};
    clap_abi::HostGui gui{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes;

    RecordingHost()
    {
        host.hostData = this;
        host.getExtension = [](const clap_abi::Host* h, const char* id) -> const void*
        { return std::string(id) == clap_abi::extGui ? &static_cast<RecordingHost*>(h->hostData)->gui : nullptr; };
        gui.requestResize = [](const clap_abi::Host* h, std::uint32_t w, std::uint32_t height)
        {
            static_cast<RecordingHost*>(h->hostData)->resizes.emplace_back(w, height);
            return true;
        };
    }
};

std::pair<std::uint32_t, std::uint32_t> sizeOf(const ClapEditorView& view)
{
    std::uint32_t w = 0, h = 0;
    EXPECT_TRUE(view.getSize(w, h));
    return {w, h};
}
} // namespace

TEST(ClapEditorView, TheEditorsOwnResizeIsRequestedFromTheHost)
{
    OstrelProcessor processor;
    RecordingHost recorder;
    ClapEditorView view(processor, recorder.host);

    ASSERT_TRUE(view.create(ClapEditorView::preferredApi(), false));
    auto* editor = processor.getActiveEditor();
    ASSERT_NE(editor, nullptr);
    const auto start = sizeOf(view);
    EXPECT_EQ(start, std::make_pair((std::uint32_t)editor->getWidth(), (std::uint32_t)editor->getHeight()));

    // The host's own scale: a larger frame, no request back to the host.
    ASSERT_TRUE(view.setScale(2.0));
    EXPECT_EQ(sizeOf(view), std::make_pair(start.first * 2, start.second * 2));
    EXPECT_TRUE(recorder.resizes.empty());

    // The editor resizing itself: the host is asked for the new size.
    editor->setSize(700, 300);
    ASSERT_EQ(recorder.resizes.size(), 1u);
    EXPECT_EQ(recorder.resizes[0], std::make_pair(1400u, 600u));
    EXPECT_EQ(sizeOf(view), recorder.resizes[0]);

    view.destroy();
    EXPECT_EQ(processor.getActiveEditor(), nullptr) << "the processor knows the editor is gone";
    ASSERT_TRUE(view.create(ClapEditorView::preferredApi(), false)) << "and a new one can be made";
}
