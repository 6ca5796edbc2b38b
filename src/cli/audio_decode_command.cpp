// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "common/cp1252.h"
#include "keying/audio_decoder.h"
#include "keying/heard_transcript.h"
#include "platform/encoders/audio_file_source.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace dittaro::cli {
namespace {

// Printed by --help, which returns 0.
constexpr const char* kHelp =
    R"(usage: dittaro-cli decode --audio FILE [--pitch HZ] [--wpm N] [--timing]
Decodes Morse from a sound file with the audio decoder of the keying tab and prints the
text in lower case on one line. WAV at 8000 to 48000 samples per second, mono or stereo,
PCM or float; MP3 and Ogg through lame and oggdec (beside dittaro-cli or on PATH).
FILE may be a pipe as well (a named one, or <(...) of the shell); when nothing arrives
through it within 10 seconds, the command ends with a message.
  --audio FILE       the sound file
  --pitch HZ         the tone's pitch, 200..3000 (default: found between 300 and 1200)
  --wpm N            hold the speed at N words per minute, 5..60 (default: followed)
  --timing           print the timing text of what was heard instead of the text
Prints nothing and exits with status 1 when no Morse is heard; status 2 for a file that
cannot be read as sound.
)";

constexpr int kLowestPitch = 200;
constexpr int kHighestPitch = 3000;

} // namespace

int runAudioDecode(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--audio", "--pitch", "--wpm"}, {"--timing"});
    // The raw search also finds --help where Options took it as a value or as a positional
    // argument; for example, "--audio --help" prints the help.
    if (options.helpRequested() || std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << kHelp;
        return 0;
    }
    // Positional arguments are rejected: the file comes only through --audio.
    if (!options.positional().empty()) {
        throw UsageError("--audio FILE takes no further arguments");
    }
    const std::string file = options.value("--audio", "");
    if (file.empty()) {
        throw UsageError("--audio needs a file");
    }
    AudioDecoderSettings settings;
    if (options.has("--pitch")) {
        // The fallback 0 is never used, because this runs only when --pitch is given; a value
        // outside 200..3000 throws.
        settings.pitchHz = options.integer("--pitch", 0, kLowestPitch, kHighestPitch);
    }
    if (options.has("--wpm")) {
        settings.wpm =
            options.integer("--wpm", 0, kAudioDecoderSlowestWpm, kAudioDecoderFastestWpm);
    }

    try {
        AudioFileSource source(file, programDirectory());
        settings.sampleRate = source.sampleRate();
        // The pitch must stay 100 Hz below half the sample rate; at 8000 samples per second the
        // bound is 3900 Hz.
        if (settings.pitchHz && *settings.pitchHz >= settings.sampleRate / 2.0 - 100) {
            throw UsageError("--pitch must lie well below half the sample rate of " + file + " (" +
                             std::to_string(settings.sampleRate) + " per second)");
        }
        HeardTranscript transcript;
        AudioDecoder decoder(settings, transcript);
        std::vector<float> block(8192);
        // Reads up to 8192 samples per block, and stops when read returns 0.
        while (const std::size_t n = source.read(block)) {
            decoder.process(std::span<const float>(block.data(), n));
        }
        // Called once after the last block and before the transcript is read.
        decoder.finish();
        // With --timing, exit status 1 means nothing was heard, and the timing text replaces the
        // decoded text.
        if (options.has("--timing")) {
            if (!transcript.heard()) {
                return 1;
            }
            out << transcript.timingText() << '\n';
            return 0;
        }
        const std::string text = transcript.text();
        if (text.empty()) {
            return 1;
        }
        // The transcript's text is CP1252, so it is converted to UTF-8 for the output.
        out << cp1252ToUtf8(text) << '\n';
        return 0;
    } catch (const AudioFileError& error) {
        throw UsageError(error.what());
    }
}

} // namespace dittaro::cli
