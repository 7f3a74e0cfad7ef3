/*
 * Splits a block longer than the announced maximum into consecutive pieces and calls the processor
 * once per piece. For each piece, one PieceBuses per direction copies the host's bus structs and
 * rebuilds their channel pointer arrays, shifted by the piece's offset, in fixed arrays, so
 * nothing is allocated. Transport times move on by the offset. The silence flags of all pieces are
 * combined into the host's output buses at the end.
 */
#include "BlockSplitter.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <pluginterfaces/vst/ivstprocesscontext.h>

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// The buses of one direction for one piece: the host's buses with every
// channel pointer moved to the piece's first sample.
class PieceBuses
{
public:
    // Checked once before any piece so moveTo cannot run past the fixed arrays: at most
    // maxSplitBuses buses, and at most maxSplitChannels non-negative channels in total. For
    // example, 8 stereo buses make 16 channels and fit.
    bool fits(const AudioBusBuffers* buses, int32 count) const
    {
        if (count < 0 || count > maxSplitBuses || (count > 0 && buses == nullptr))
            return false;

        int32 channels = 0;
        for (int32 b = 0; b < count; ++b)
            channels += std::max<int32>(0, buses[b].numChannels);

        return channels <= maxSplitChannels;
    }

    // The channels of all buses are packed one after another, and nextChannel is where the current
    // bus's run starts. Only the pointer array that matches the sample size is rebuilt; the other
    // keeps the host's pointer from the copied struct. A null channel stays null rather than
    // becoming an offset from null.
    AudioBusBuffers* moveTo(const AudioBusBuffers* buses, int32 count, int32 offset, bool doublePrecision)
    {
        int32 nextChannel = 0;

        for (int32 b = 0; b < count; ++b)
        {
            piece[b] = buses[b];
            const int32 channels = std::max<int32>(0, buses[b].numChannels);

            if (doublePrecision && buses[b].channelBuffers64 != nullptr)
            {
                for (int32 c = 0; c < channels; ++c)
                    pointers64[nextChannel + c] =
                        buses[b].channelBuffers64[c] != nullptr ? buses[b].channelBuffers64[c] + offset : nullptr;
                piece[b].channelBuffers64 = pointers64 + nextChannel;
            }
            else if (!doublePrecision && buses[b].channelBuffers32 != nullptr)
            {
                for (int32 c = 0; c < channels; ++c)
                    pointers32[nextChannel + c] =
                        buses[b].channelBuffers32[c] != nullptr ? buses[b].channelBuffers32[c] + offset : nullptr;
                piece[b].channelBuffers32 = pointers32 + nextChannel;
            }

            nextChannel += channels;
        }

        // A count of 0 yields null, whatever array the host passed.
        return count > 0 ? piece : nullptr;
    }

    AudioBusBuffers piece[maxSplitBuses]{};

private:
    Sample32* pointers32[maxSplitChannels]{};
    Sample64* pointers64[maxSplitChannels]{};
};

// A host's sample time moved on by a piece's offset; a time the offset would
// carry past the largest one stays at the largest.
int64 movedOn(int64 time, int32 offset)
{
    // Written as time > max - offset so that the test itself cannot overflow. For example, a time
    // 10 below the largest, moved on by 64, stays at the largest.
    return time > std::numeric_limits<int64>::max() - offset ? std::numeric_limits<int64>::max() : time + offset;
}
} // namespace

tresult processInPieces(IAudioProcessor& processor, ProcessData& data, int32 maxSamples)
{
    if (data.numSamples < 0)
        return kInvalidArgument;

    // A non-positive maxSamples means no maximum was announced, so the block goes through whole,
    // as does a block that already fits.
    if (maxSamples <= 0 || data.numSamples <= maxSamples)
        return processor.process(data);

    PieceBuses inputs, outputs;
    if (!inputs.fits(data.inputs, data.numInputs) || !outputs.fits(data.outputs, data.numOutputs))
        return kInvalidArgument;

    const bool doublePrecision = data.symbolicSampleSize == kSample64;
    ProcessContext pieceContext{};
    // Every bit starts set, so the AND over the pieces keeps a bit only where every piece reported
    // that channel silent.
    uint64 silentInEveryPiece[maxSplitBuses];
    std::fill(std::begin(silentInEveryPiece), std::end(silentInEveryPiece), ~uint64{0});

    tresult result = kResultOk;

    // The loop stops after the first piece whose process call does not return kResultOk, and that
    // result is returned. For example, 1000 samples with a maximum of 256 give pieces at offsets
    // 0, 256, 512 and 768, holding 256, 256, 256 and 232 samples.
    for (int32 offset = 0; offset < data.numSamples && result == kResultOk; offset += maxSamples)
    {
        ProcessData piece = data;
        piece.numSamples = std::min(maxSamples, data.numSamples - offset);
        piece.inputs = inputs.moveTo(data.inputs, data.numInputs, offset, doublePrecision);
        piece.outputs = outputs.moveTo(data.outputs, data.numOutputs, offset, doublePrecision);

        // Later pieces carry no input parameter changes or events, so none of them is applied
        // twice.
        if (offset > 0)
        {
            piece.inputParameterChanges = nullptr;
            piece.inputEvents = nullptr;
        }

        // pieceContext is copied afresh from the host's context for each piece.
        if (data.processContext != nullptr)
        {
            pieceContext = *data.processContext;
            pieceContext.projectTimeSamples = movedOn(pieceContext.projectTimeSamples, offset);
            pieceContext.continousTimeSamples = movedOn(pieceContext.continousTimeSamples, offset);
            piece.processContext = &pieceContext;
        }

        result = processor.process(piece);

        // outputs.piece holds the structs into which the processor wrote this piece's silence
        // flags.
        for (int32 b = 0; b < data.numOutputs; ++b)
            silentInEveryPiece[b] &= outputs.piece[b].silenceFlags;
    }

    // A channel is reported silent only when every piece left it silent.
    for (int32 b = 0; b < data.numOutputs; ++b)
        data.outputs[b].silenceFlags = silentInEveryPiece[b];

    return result;
}
} // namespace vst3_guard
