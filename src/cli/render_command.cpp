// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/band_options.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/program_directory.h"
#include "cli/timing_options.h"
#include "common/cp1252.h"
#include "common/protected_files.h"
#include "common/safe_file_writer.h"
#include "common/text_file.h"
#include "engine/audio_export.h"
#include "engine/tmorse.h"
#include "engine/tmorse2.h"
#include "platform/encoders/encoder_locator.h"
#include "platform/encoders/encoder_process.h"

#include <algorithm>
#include <iostream>
#include <ostream>

namespace dittaro::cli {
namespace {

// Renders practice text as Morse audio into a WAV, MP3 or Ogg file from the command line, through
// the same AudioExporter as the window. runRender checks the options, settles the format from the
// output path and builds the sound and tag settings. practiceOf then turns TEXT, a --file or a
// given --timing into either a timing text for plain text or a timing list for generated sources.
// CommandLineExport answers the exporter's questions with the fixed target and tags, and keeps the
// last problem it is shown. The exit status is 0 when the file was produced, 1 when nothing was
// produced and 2 after a reported failure; option errors are thrown.
constexpr const char* kHelp =
    R"(usage: dittaro-cli render [OPTIONS] --out FILE TEXT
Renders TEXT as Morse audio at 44100 samples per second, as the audio export does.
FILE ending in .wav is written directly; .mp3 and .ogg go through lame and oggenc
(from the folder of dittaro-cli or from PATH), and the command waits for them. An
existing FILE is replaced only by a complete new one: after a failure or an interruption
(Ctrl+C, SIGTERM, SIGHUP) it is as it was, and no temporary file is left.
  --out FILE         the audio file to write
  --timing TOKENS    render this timing text instead of TEXT (e.g. -1000+100-100+300-500)
  --file PATH        take TEXT from the first 11000 characters of a Windows-1252 text file
  --pitch HZ         tone pitch, 400..1200 (default 800)
  --hardness 2|5|8   keying ramp in ms (default 5)
  --overtones        flatten the tone's crests (adds overtones)
  --artist A         MP3/Ogg tag: artist (at most 30 characters)
  --title T          MP3/Ogg tag: title (at most 30 characters)
Timing of TEXT, as for 'dittaro-cli timing':
  --source text|groups|randomtexts|exam   (default text; other sources split TEXT at "|")
  --bpm N  --farnsworth N  --no-farnsworth  --ratio 3|3.5|4  --gap N
  --word-pause MS  --umlaute on|off  --akzente on|off  --sz on|off  --ch on|off
)";

// From a --file only this many characters are kept, counted from its beginning.
constexpr std::size_t kFileCharacters = 11000;
// Checked after conversion to Windows-1252, where each character is a single byte.
constexpr std::size_t kTagCharacters = 30;

// The practice as a timing text, or as a timing list for generated material.
struct Practice {
    // A converted practice fills only one of the two; both empty means the conversion produced
    // nothing.
    std::string timingText;
    std::vector<std::string> timingList;
};

Practice convertText(const Options& options, const std::string& text) {
    TMorse morse;
    configureTextTiming(options, morse);
    morse.setText(text);
    // A failed conversion yields an empty Practice rather than an error.
    if (!morse.convert()) {
        return {};
    }
    return {morse.timingText(), {}};
}

Practice convertGenerated(const Options& options, const std::string& source,
                          const std::string& text) {
    TMorse2 morse;
    configureGeneratedTiming(options, morse);
    // Generated sources take TEXT split at "|", one group per piece.
    morse.groups() = splitAtBars(text);
    return convertGeneratedSource(options, source, morse) ? Practice{{}, morse.timingList()}
                                                          : Practice{};
}

Practice practiceOf(const Options& options, std::optional<ProtectedFile>& input) {
    if (options.has("--timing")) {
        // A timing text replaces both TEXT and --file, and the timing options are checked without
        // any source because no conversion happens.
        if (!options.positional().empty() || options.has("--file")) {
            throw UsageError("--timing takes the place of TEXT and --file");
        }
        checkApplicableTimingOptions(options, nullptr);
        return {*options.value("--timing"), {}};
    }
    std::string text;
    if (options.has("--file")) {
        if (!options.positional().empty()) {
            throw UsageError("--file takes the place of TEXT");
        }
        text = readUserFile(*options.value("--file"), kFileCharacters, Oversize::KeepBeginning);
        // What the practice came from is not written over by it.
        input.emplace(*options.value("--file"));
    } else {
        text = utf8ToCp1252(options.single("TEXT"));
    }
    // "text" is the default source; every other source name goes through TMorse2.
    const std::string source = options.value("--source", "text");
    checkApplicableTimingOptions(options, &source);
    return source == "text" ? convertText(options, text) : convertGenerated(options, source, text);
}

AudioFormat formatOf(const std::filesystem::path& out) {
    // "/dev/stdout" and other devices and pipes without an extension take the WAV bytes.
    if (!out.has_extension()) {
        // A FileError here is left for the export to report, and the path falls through to the
        // extension check.
        try {
            if (resolveWriteTarget(out).inPlace) {
                return AudioFormat::Wav;
            }
        } catch (const FileError&) {
            // Named by the export itself.
        }
    }
    std::string ext = out.extension().string();
    // Lower-cased so that .WAV or .Mp3 are accepted too; passing each char as unsigned char keeps
    // tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") {
        return AudioFormat::Wav;
    }
    if (ext == ".mp3") {
        return AudioFormat::Mp3;
    }
    if (ext == ".ogg") {
        return AudioFormat::Ogg;
    }
    throw UsageError("--out must end in .wav, .mp3 or .ogg");
}

std::string tagOption(const Options& options, const std::string& name) {
    const std::string value = utf8ToCp1252(options.value(name, ""));
    // A 31-character artist or title is refused, not cut.
    if (value.size() > kTagCharacters) {
        throw UsageError(name + " takes at most 30 characters");
    }
    return value;
}

// Answers the export's questions from the command line and keeps its problem.
class CommandLineExport : public ExportView, public TagDialog {
public:
    CommandLineExport(std::filesystem::path out, std::optional<TagFields> tags)
        : out_(std::move(out)), tags_(std::move(tags)) {}

    // Every save question is answered with the --out path, whatever the format or request, so the
    // exporter never has to prompt.
    std::optional<std::filesystem::path> askTarget(AudioFormat, const SaveRequest&) override {
        return out_;
    }
    void setExporting(bool) override {}
    void showProgress(int, int) override {}
    // Only the latest problem is kept; progress and state notices are simply dropped.
    void showProblem(const ExportProblem& problem) override { problem_ = problem; }
    void showWritten(const std::filesystem::path&) override {}
    // Answers the tag dialog with the command-line tags, or with nullopt when neither --artist nor
    // --title was given.
    std::optional<TagFields> ask(const TagFields&) override { return tags_; }

    const std::optional<ExportProblem>& problem() const { return problem_; }

private:
    std::filesystem::path out_;
    std::optional<TagFields> tags_;
    std::optional<ExportProblem> problem_;
};

std::string problemLine(const ExportProblem& problem) {
    // An error object carried by the problem supplies the whole line; otherwise the kind chooses
    // the wording.
    if (problem.error) {
        return problem.error->what();
    }
    const std::string file = shownPath(problem.file);
    switch (problem.kind) {
    case ExportProblem::Kind::WriteFailed:
        return "cannot write " + file + ": " + problem.reason;
    case ExportProblem::Kind::TooLong:
        return file + ": the practice is too long for a WAV file";
    case ExportProblem::Kind::EncoderFailed:
        return shownPath(problem.program) + " could not write " + file + ": " + problem.reason;
    }
    // Reached only for a kind outside the three handled above.
    return {};
}

} // namespace

int runRender(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(
        args,
        withBandOptions(withTimingValueOptions(
            {"--out", "--timing", "--file", "--pitch", "--hardness", "--artist", "--title"})),
        withTimingFlags({"--overtones"}));
    if (options.helpRequested()) {
        out << kHelp << kBandOptionsHelp;
        return 0;
    }
    checkFarnsworthOptions(options);
    const auto target = options.value("--out");
    // An empty --out counts as missing.
    if (!target || target->empty()) {
        throw UsageError("--out FILE is required");
    }
    // Made absolute once; this same path is used by formatOf and is given to the exporter as its
    // answer.
    const std::filesystem::path file = std::filesystem::absolute(*target);
    const AudioFormat format = formatOf(file);
    // integer accepts the whole range 2..8, so the three allowed hardness values are checked just
    // after.
    ExportSound sound{options.integer("--pitch", 800, 400, 1200),
                      options.integer("--hardness", 5, 2, 8), options.has("--overtones")};
    if (sound.hardnessMs != 2 && sound.hardnessMs != 5 && sound.hardnessMs != 8) {
        throw UsageError("--hardness takes 2, 5 or 8");
    }
    std::optional<TagFields> tags;
    if (options.has("--artist") || options.has("--title")) {
        // When only one tag is given, the other becomes empty text, because value defaults to "".
        tags = TagFields{tagOption(options, "--artist"), tagOption(options, "--title")};
    }
    std::optional<ProtectedFile> input;
    // Built after the format and sound checks, so option errors stop the run before any input file
    // is read.
    Practice practice = practiceOf(options, input);
    // Checked after practiceOf, so that function's own usage errors come first.
    if (bandOptionGiven(options) && options.value("--source", "text") == "exam") {
        throw UsageError("band conditions never apply to --source exam");
    }
    const BandChoice band = bandChoiceOf(options);
    if (band.conditions.active()) {
        sound.band = band.conditions;
        sound.bandSeed = band.seed;
        // A seed that was chosen rather than given is printed on stderr, so the same band
        // conditions can be rendered again with it.
        if (!band.seedGiven) {
            std::cerr << "dittaro-cli render: seed " << band.seed << '\n';
        }
    }

    const std::filesystem::path directory = programDirectory();
    CommandLineExport view(file, tags);
    WaitingEncoderLauncher launcher;
    AudioExporter exporter(directory, locateEncoders(directory), view, view, launcher);
    exporter.setTemporaryFileBesideTarget();
    const ExportResult result =
        exporter.run(format, practice.timingText, practice.timingList, sound);

    // Encoding counts as success here because this launcher waits for the encoder, as the help
    // text says.
    switch (result) {
    case ExportResult::Written:
    case ExportResult::Encoding:
        return 0;
    case ExportResult::NotAvailable:
        throw UsageError(format == AudioFormat::Mp3
                             ? "no MP3 encoder (lame) beside dittaro-cli or on PATH"
                             : "no Ogg encoder (oggenc2, oggenc) beside dittaro-cli or on PATH");
    case ExportResult::Cancelled:
    case ExportResult::Nothing:
        return 1;
    case ExportResult::Failed:
        break;
    }
    if (!view.problem()) {
        return 1; // the timing text held no element
    }
    // A failure with a recorded problem ends with 2, kept apart from 1 for a run that produced
    // nothing.
    std::cerr << "dittaro-cli render: " << problemLine(*view.problem()) << '\n';
    return 2;
}

} // namespace dittaro::cli
