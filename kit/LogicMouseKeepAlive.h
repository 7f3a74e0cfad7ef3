#pragma once

#include "KitTestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ka
{

/** A 1 x 1 pixel component that, when enabled, keeps its window repainting while
    the mouse is active over its parent: every mouse movement there starts a
    one-second burst at 30 Hz, after which it repaints at 2 Hz. Disabled, it only
    paints its pixel in the kit background colour. */
class LogicMouseKeepAlive : public juce::Component, private juce::Timer
{
public:
    LogicMouseKeepAlive();
    ~LogicMouseKeepAlive() override;

    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics&) override;

    /** Set before the component is added to its parent; false by default. */
    bool enabled = false;

private:
    friend struct KitTestAccess;

    void timerCallback() override;
    void mouseActivity();
    void setRate(int hz);
    void stopWatchingParent();

    juce::uint32 fastUntilMs = 0;
    int rateHz = 0;
    juce::WeakReference<juce::Component> watchedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LogicMouseKeepAlive)
};

} // namespace ka
