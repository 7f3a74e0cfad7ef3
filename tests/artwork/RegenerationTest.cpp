// The committed pictures are the generator's output: running it again into an
// empty folder gives the same bytes, file by file.
#include "EmbeddedPictures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace
{
TEST(ArtworkGenerator, RegeneratesTheCommittedPicturesByteForByte)
{
    // The temporary file's path is unused, so the directory made there starts empty.
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE(folder.createDirectory());

    juce::ChildProcess generator;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(generator.start(juce::StringArray{ARTWORK_GENERATOR, folder.getFullPathName()}));
    // Reading all output before waiting lets the generator write freely, and the text is kept for
    // the failure message below; the wait allows 600000 ms.
    const auto output = generator.readAllProcessOutput();
    ASSERT_TRUE(generator.waitForProcessToFinish(600000));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(generator.getExitCode(), 0u) << output;
    std::cout << "[ figure ] generator run time: " << juce::String(seconds, 1) << " s\n";

    const juce::File committed(ARTWORK_COMMITTED_DIR);
    juce::int64 totalBytes = 0;

    // Every listed resource must be regenerated under its original file name with bytes identical
    // to the committed copy.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto name = juce::String(BinaryData::originalFilenames[i]);
        SCOPED_TRACE(name);
        const auto fresh = folder.getChildFile(name);
        ASSERT_TRUE(fresh.existsAsFile());
        EXPECT_TRUE(fresh.hasIdenticalContentTo(committed.getChildFile(name)))
            << "regenerate with: ostrel_artwork resources/images";
        totalBytes += committed.getChildFile(name).getSize();
    }

    // Nothing else is written.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), BinaryData::namedResourceListSize);
    std::cout << "[ figure ] committed pictures: " << totalBytes << " bytes\n";
    // Reached only when no ASSERT above failed; an earlier failure leaves the folder in place.
    folder.deleteRecursively();
}
} // namespace
