#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// One entry of the preset list, copied by value.
struct KAPreset
{
    juce::String name;      // factory table name, or the user file name without extension
    juce::String xml;       // the complete parameter state as XML text
    bool isFactory = false; // compiled in: never overwritten or deleted
    juce::File file{};      // user presets: the file the entry was read from or saved to
};

// The preset list the bottom strip shows (factory presets first, then the
// user's preset files), the current preset with its modified mark, and two
// A/B snapshots of the whole parameter state. Belongs to the editor; every
// member function except parameterChanged runs on the message thread.
class KAPresetManager : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit KAPresetManager(juce::AudioProcessorValueTreeState& state);
    ~KAPresetManager() override;

    // Lists the factory and user presets and starts listening to the
    // parameters whose changes mark the current preset as modified.
    void initialise();

    juce::String getCurrentPresetName() const;
    juce::StringArray getPresetNames() const;

    // Applies the preset and makes it current; the modified mark is cleared.
    // False, changing nothing (not the current preset, not its mark), for an
    // index outside the list or a preset whose text is refused (an unreadable
    // or empty file, junk, a damaged state).
    bool loadPreset(int index);

    // Stores the live state as the user preset `name` (a trimmed name that
    // ka::isSafePresetName accepts). False, with the list, the current preset
    // and the modified mark untouched, when the name is refused or the file
    // could not be written completely and moved into place.
    bool saveUserPreset(const juce::String& name);

    // Removes a user preset and its file. False, changing nothing, for an
    // index outside the list, a factory preset, or a file that could not be
    // deleted.
    bool deleteUserPreset(int index);

    // Side A takes the live state; B stays empty until the first toggle.
    void initAB();

    // Stores the live state in the side being left and restores the other
    // side when it holds a snapshot. The current preset and its modified mark
    // stay as they are.
    void toggleAB();

    // Raises `dirty` unless the change comes from the manager's own state
    // replacement. Runs on whatever thread changed the parameter, the audio
    // thread included: one flag test and one atomic store.
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // A change of a parameter that the parameter tree did not tell its
    // listeners of (a host's value a format adapter wrote straight into the
    // parameter): marks as parameterChanged does, for the listened
    // parameters only.
    void noteUnannouncedChange(const juce::String& parameterID);

    static juce::File getUserPresetFolder();

    std::function<void(bool modified)> onChange;
    juce::String slotA;
    juce::String slotB;
    bool abIsA = true;
    juce::AudioProcessorValueTreeState& apvts;
    std::vector<KAPreset> presets;
    juce::Array<juce::String> listenedIds;
    int currentIndex = 0;
    int numFactoryPresets = 0;
    bool modified = false;
    std::atomic<bool> loading{false};
    // Set by parameterChanged, taken by the editor timer with an exchange.
    std::atomic<bool> dirty{false};

private:
    void loadFactoryPresets();
    void scanUserPresets();
    // Replace the parameter state; false, with nothing changed, for a
    // refused text.
    bool applyPreset(const KAPreset& preset);
    bool applyStateText(const juce::String& xmlText);
    juce::String currentStateXml() const;
    void clearModified();

    JUCE_DECLARE_NON_COPYABLE(KAPresetManager)
};
