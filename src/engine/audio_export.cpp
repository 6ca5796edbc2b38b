// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio_export.h"

#include "common/safe_file_writer.h"
#include "common/temporary_files.h"
#include "engine/element_sequence.h"

#include <utility>

namespace dittaro {
namespace {

// Exports a practice as WAV, MP3 or Ogg. run checks the format and the timing text, then asks the
// view for a target. A WAV is rendered straight into that target. For MP3 and Ogg, encode builds
// an Encoding that holds a safe writer for the target and a temporary input file, renders into
// that file and starts the external encoder. encoderFinished takes the Encoding over, commits the
// writer only when the encoder succeeded, drops the files, unlocks the view and reports the
// outcome.
constexpr const char* kDefaultTitle = "Diriziri";
constexpr const char* kDefaultArtist = "Dittaro";

const char* extension(AudioFormat format) {
    switch (format) {
    case AudioFormat::Wav:
        return "wav";
    case AudioFormat::Mp3:
        return "mp3";
    case AudioFormat::Ogg:
        return "ogg";
    }
    // Reached only for a value outside the three enumerators.
    return "wav";
}

} // namespace

// temporaryFile_ can be built from programDirectory_ because that member is declared, and so
// initialised, earlier. setTemporaryFileBesideTarget clears it later.
AudioExporter::AudioExporter(std::filesystem::path programDirectory, EncoderPrograms encoders,
                             ExportView& view, TagDialog& tagDialog, EncoderLauncher& launcher)
    : programDirectory_(std::move(programDirectory)), encoders_(std::move(encoders)), view_(view),
      tagDialog_(tagDialog), launcher_(launcher),
      temporaryFile_(programDirectory_ / "wav" / "Temp.wav") {}

// Once stop() has been called the launcher no longer calls `finished`, so encoderFinished cannot
// run on a destroyed exporter.
AudioExporter::~AudioExporter() {
    if (encoding_) {
        launcher_.stop();
    }
}

bool AudioExporter::available(AudioFormat format) const {
    switch (format) {
    case AudioFormat::Wav:
        return true;
    case AudioFormat::Mp3:
        return !encoders_.mp3.empty();
    case AudioFormat::Ogg:
        return !encoders_.ogg.empty();
    }
    return false;
}

// With the default word, Mp3 gives the filter "Audiodatei (*.mp3)|*.mp3", the extension "mp3" and
// the folder <programDirectory>/mp3.
SaveRequest AudioExporter::saveRequest(AudioFormat format) const {
    const std::string ext = extension(format);
    return {audioFileWord_ + " (*." + ext + ")|*." + ext, ext, programDirectory_ / ext};
}

ExportResult AudioExporter::run(AudioFormat format, std::string& timingText,
                                const std::vector<std::string>& timingList,
                                const ExportSound& sound) {
    // While an Encoding exists, every new export is refused.
    if (!available(format) || encoding_) {
        return ExportResult::NotAvailable;
    }
    // timingText is both input and output: when it is empty it is joined from the list. A list of
    // two entries returns Nothing and leaves the text empty.
    if (timingText.empty()) {
        if (timingList.size() < 3) {
            return ExportResult::Nothing;
        }
        timingText = joinTimingList(timingList);
    }
    const std::optional<std::filesystem::path> target =
        view_.askTarget(format, saveRequest(format));
    if (!target) {
        return ExportResult::Cancelled;
    }

    // For MP3 and Ogg this lock is lifted by encode's failure paths or by encoderFinished, so the
    // controls stay locked while the encoder runs.
    view_.setExporting(true);
    if (format != AudioFormat::Wav) {
        return encode(format, *target, timingText, sound);
    }
    const bool written = render(*target, timingText, sound);
    view_.setExporting(false);
    if (!written) {
        return ExportResult::Failed;
    }
    view_.showWritten(*target);
    return ExportResult::Written;
}

// If the form is cancelled, tags_ is unchanged and the tags come back with given false. If one
// field is filled, the other gets its default: artist "DL1" with an empty title yields the title
// "Diriziri" and given true.
EncoderTags AudioExporter::askTags() {
    EncoderTags tags;
    const std::optional<TagFields> fields = tagDialog_.ask(tags_);
    if (!fields) {
        return tags;
    }
    tags_ = *fields;
    tags.given = !tags_.artist.empty() || !tags_.title.empty();
    if (tags.given) {
        if (tags_.title.empty()) {
            tags_.title = kDefaultTitle;
        }
        if (tags_.artist.empty()) {
            tags_.artist = kDefaultArtist;
        }
    }
    tags.artist = tags_.artist;
    tags.title = tags_.title;
    return tags;
}

bool AudioExporter::render(const std::filesystem::path& target, const std::string& timingText,
                           const ExportSound& sound) {
    RenderSettings settings(sound.pitch, sound.overtones ? 1.1 : 1.0, sound.hardnessMs);
    settings.band = sound.band;
    settings.bandSeed = sound.bandSeed;
    const RenderOutcome outcome =
        renderWavFile(target, timingText, settings,
                      [this](int position, int maximum) { view_.showProgress(position, maximum); });
    switch (outcome.status) {
    case RenderStatus::Written:
        return true;
    // NoTokens fails without any message. The other failures are reported here before false is
    // returned.
    case RenderStatus::NoTokens:
        return false;
    case RenderStatus::TooLong:
        report({ExportProblem::Kind::TooLong, target, {}, std::nullopt, {}});
        return false;
    case RenderStatus::WriteFailed:
        report({ExportProblem::Kind::WriteFailed, target, outcome.reason, outcome.error, {}});
        return false;
    }
    return false;
}

// The encoder's run: the target's new content is written beside it, from the rendered
// practice, and both files go when the run ends, whatever it came to.
struct AudioExporter::Encoding {
    std::filesystem::path target;
    std::filesystem::path program;
    // Where the encoder writes (pathToFill); commit() puts that content under the target.
    std::unique_ptr<SafeFileWriter> output;
    // The rendered WAV that the encoder reads.
    TemporaryFile input;
};

ExportResult AudioExporter::encode(AudioFormat format, const std::filesystem::path& target,
                                   const std::string& timingText, const ExportSound& sound) {
    try {
        const bool mp3 = format == AudioFormat::Mp3;
        auto output = std::make_unique<SafeFileWriter>(target);
        // A device or a pipe has no folder of its own to share.
        const WriteTarget& written = output->target();
        // A set temporaryFile_ wins. Otherwise, a writer working in place takes the system temp
        // directory with the target's file name, and any other writer takes its own path.
        TemporaryFile input =
            temporaryFile_ ? TemporaryFile::named(*temporaryFile_)
            : written.inPlace
                ? TemporaryFile(std::filesystem::temp_directory_path() / written.path.filename())
                : TemporaryFile(written.path);
        encoding_ = std::make_unique<Encoding>(Encoding{target, mp3 ? encoders_.mp3 : encoders_.ogg,
                                                        std::move(output), std::move(input)});
    } catch (const FileError& error) {
        report({ExportProblem::Kind::WriteFailed, target, error.reason(), error, {}});
        view_.setExporting(false);
        return ExportResult::Failed;
    }
    // The tags are asked before rendering. A cancelled form still encodes, without tags.
    const EncoderTags tags = askTags();
    // Resetting encoding_ drops the writer and the input file. render has already reported any
    // problem except NoTokens.
    if (!render(encoding_->input.path(), timingText, sound)) {
        encoding_.reset();
        view_.setExporting(false);
        return ExportResult::Failed;
    }
    const EncoderFiles files{std::filesystem::absolute(encoding_->input.path()).string(),
                             std::filesystem::absolute(encoding_->output->pathToFill()).string()};
    const std::vector<std::string> arguments = format == AudioFormat::Mp3
                                                   ? mp3Arguments(tags, currentYear(), files)
                                                   : oggArguments(tags, files);
    // The stand-ins are not remembered: the form shows empty fields next time.
    if (tags_.title == kDefaultTitle) {
        tags_.title.clear();
    }
    if (tags_.artist == kDefaultArtist) {
        tags_.artist.clear();
    }
    // Cleared so that a result left by an earlier run is not returned. A launcher that waits calls
    // encoderFinished before start() returns, and the result it sets is handed back and cleared.
    // Otherwise the encoder is still running and Encoding is returned.
    encoded_.reset();
    view_.showProgress(0, 0);
    launcher_.start(
        encoding_->program, arguments,
        [this](const std::optional<EncoderFailure>& failure) { encoderFinished(failure); });
    return encoded_ ? *std::exchange(encoded_, std::nullopt) : ExportResult::Encoding;
}

void AudioExporter::encoderFinished(const std::optional<EncoderFailure>& failure) {
    // Moving the run out first clears encoding() before the view is told anything and turns any
    // further call into a no-op.
    std::unique_ptr<Encoding> run = std::move(encoding_);
    if (!run) {
        return;
    }
    const std::filesystem::path target = run->target;
    std::optional<ExportProblem> problem;
    if (failure) {
        problem = ExportProblem{ExportProblem::Kind::EncoderFailed,
                                target,
                                failure->reason,
                                std::nullopt,
                                run->program,
                                failure->started};
    } else {
        try {
            // Only an encoder that succeeded reaches the commit. A failed one leaves the writer
            // uncommitted.
            run->output->commit();
        } catch (const FileError& error) {
            problem =
                ExportProblem{ExportProblem::Kind::WriteFailed, target, error.reason(), error, {}};
        }
    }
    // The temporary files go before anything is told: a message may stay open for long.
    run.reset();
    view_.setExporting(false);
    // This value is read only when encode is still inside start(), that is, with a launcher that
    // waits.
    encoded_ = problem ? ExportResult::Failed : ExportResult::Written;
    if (problem) {
        report(*problem);
    } else {
        view_.showWritten(target);
    }
}

// A window that is closing shows no message.
void AudioExporter::report(const ExportProblem& problem) {
    if (!terminationRequested()) {
        view_.showProblem(problem);
    }
}

} // namespace dittaro
