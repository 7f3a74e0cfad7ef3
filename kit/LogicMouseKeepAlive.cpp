/*
 * When enabled, it listens to mouse events over its parent and all of the parent's children. Each
 * event pushes a deadline one second ahead and runs the repaint timer at 30 Hz. The timer callback
 * repaints and drops to 2 Hz once the deadline has passed. After that the timer keeps running at 2
 * Hz until destruction.
 */
#include "LogicMouseKeepAlive.h"
#include "KitPalette.h"

namespace ka
{
namespace
{
constexpr juce::uint32 burstLengthMs = 1000;
constexpr int burstRateHz = 30;
constexpr int idleRateHz = 2;
} // namespace

LogicMouseKeepAlive::LogicMouseKeepAlive()
{
    // Clicks pass through; the events handled below arrive through the listener registered on the
    // parent.
    setInterceptsMouseClicks(false, false);
    setOpaque(true);
}

LogicMouseKeepAlive::~LogicMouseKeepAlive()
{
    stopTimer();
    stopWatchingParent();
}

void LogicMouseKeepAlive::paint(juce::Graphics& g)
{
    g.fillAll(palette::background);
}

void LogicMouseKeepAlive::mouseMove(const juce::MouseEvent&)
{
    mouseActivity();
}
void LogicMouseKeepAlive::mouseEnter(const juce::MouseEvent&)
{
    mouseActivity();
}
void LogicMouseKeepAlive::mouseDown(const juce::MouseEvent&)
{
    mouseActivity();
}
void LogicMouseKeepAlive::mouseDrag(const juce::MouseEvent&)
{
    mouseActivity();
}
void LogicMouseKeepAlive::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    mouseActivity();
}

void LogicMouseKeepAlive::mouseActivity()
{
    // Since enabled is checked per event, clearing it later stops new bursts but leaves the parent
    // listener in place.
    if (!enabled)
        return;

    fastUntilMs = juce::Time::getMillisecondCounter() + burstLengthMs;
    setRate(burstRateHz);
}

void LogicMouseKeepAlive::setRate(int hz)
{
    // A stream of mouse moves at the same rate does not restart the timer, which would keep
    // delaying the next tick (1000 / 30 gives a 33 ms period).
    if (rateHz == hz && isTimerRunning())
        return;

    rateHz = hz;
    startTimer(1000 / hz);
}

void LogicMouseKeepAlive::timerCallback()
{
    // Wrap example: deadline 4294967000, counter wrapped to 500; the unsigned difference is 796,
    // positive when read as signed, so the burst is over.
    repaint();

    // Signed difference, so the comparison survives the counter's wrap-around.
    if (rateHz == burstRateHz && (juce::int32)(juce::Time::getMillisecondCounter() - fastUntilMs) >= 0)
        setRate(idleRateHz);
}

void LogicMouseKeepAlive::stopWatchingParent()
{
    // The weak reference is null if the parent was already deleted, so removal is skipped for a
    // gone parent.
    if (auto* parent = watchedParent.get())
        parent->removeMouseListener(this);

    watchedParent = nullptr;
}

void LogicMouseKeepAlive::parentHierarchyChanged()
{
    // Removing first keeps one registration across reparenting; enabled is read here, so it must
    // be set before the component gets its parent.
    stopWatchingParent();

    if (enabled)
    {
        if (auto* parent = getParentComponent())
        {
            parent->addMouseListener(this, true);
            watchedParent = parent;
        }
    }
}

} // namespace ka
