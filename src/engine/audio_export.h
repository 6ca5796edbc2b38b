// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The audio export behind the menu items "Audiodatei (*.wav)", "(*.mp3)" and "(*.ogg)": asks
// for the target, renders the practice and hands MP3 and Ogg to an external encoder, which
// writes into a temporary file beside the target; only an encoder that succeeded replaces the
// target, and the temporary files go in every case. The dialogs, the window's controls and
// the process start come through small interfaces, so the main window wires them and tests
// drive the export without real dialogs.

#include "engine/band_conditions.h"
#include "engine/encoder_commands.h"
#include "engine/wav_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

enum class AudioFormat { Wav, Mp3, Ogg };

struct SaveRequest {
    std::string filter;           // Windows-1252, "<word> (*.mp3)|*.mp3"
    std::string defaultExtension; // "wav", "mp3", "ogg"
    std::filesystem::path folder; // the initial folder
};

struct TagFields {
    std::string artist; // Windows-1252, at most 30 characters
    std::string title;
};

// The tag form: shown modally with the fields of the last export; nullopt when it was
// closed without "&OK".
class TagDialog {
public:
    virtual ~TagDialog() = default;
    virtual std::optional<TagFields> ask(const TagFields& shown) = 0;
};

struct ExportProblem {
    enum class Kind { WriteFailed, TooLong, EncoderFailed };
    Kind kind = Kind::WriteFailed;
    std::filesystem::path file;     // the file that was to be written
    std::string reason;             // system or encoder reason, UTF-8
    std::optional<FileError> error; // WriteFailed: what the safe writer found
    std::filesystem::path program;  // EncoderFailed: the encoder
    bool encoderStarted = true;     // EncoderFailed: false when it could not be run at all
};

class ExportView {
public:
    virtual ~ExportView() = default;
    // The save dialog (confirming an overwrite); nullopt when cancelled.
    virtual std::optional<std::filesystem::path> askTarget(AudioFormat format,
                                                           const SaveRequest& request) = 0;
    // true: lock the tab control, the export items, "Härte der Tastung" and the timing-file
    // import; false: unlock them and set the progress bar back to 0. An MP3 or Ogg export
    // stays locked until its encoder has ended.
    virtual void setExporting(bool exporting) = 0;
    // A maximum of 0: busy without a measure, while the encoder runs.
    virtual void showProgress(int position, int maximum) = 0;
    virtual void showProblem(const ExportProblem& problem) = 0;
    // The file is complete under its name.
    virtual void showWritten(const std::filesystem::path& file) = 0;
};

struct EncoderFailure {
    bool started = true; // false: the program could not be run at all
    std::string reason;  // UTF-8
};

class EncoderLauncher {
public:
    // nullopt: the encoder ended successfully.
    using Finished = std::function<void(const std::optional<EncoderFailure>& failure)>;

    virtual ~EncoderLauncher() = default;
    // Starts the program; `finished` is called once, when it has ended or could not start:
    // before start() returns for a launcher that waits, later on the caller's thread for one
    // that does not.
    virtual void start(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments, Finished finished) = 0;
    // Ends a running encoder; `finished` is not called any more.
    virtual void stop() = 0;
};

// The encoders found at start-up; an empty path: not found.
struct EncoderPrograms {
    std::filesystem::path mp3;
    std::filesystem::path ogg;
};

struct ExportSound {
    ExportSound(int pitchHz = 800, int hardness = 5, bool withOvertones = false)
        : pitch(pitchHz), hardnessMs(hardness), overtones(withOvertones) {}

    int pitch;
    int hardnessMs;
    bool overtones;
    // The practice's band conditions and its seed: the same practice exports the same file.
    BandConditions band;
    std::uint64_t bandSeed = 0;
};

enum class ExportResult {
    NotAvailable, // MP3 or Ogg without its encoder
    Nothing,      // no practice to export
    Cancelled,    // the save dialog was cancelled
    Written,      // the file is complete (reported through showWritten)
    Encoding,     // the encoder runs on; its end is reported through the view
    Failed,       // reported through showProblem
};

class AudioExporter {
public:
    AudioExporter(std::filesystem::path programDirectory, EncoderPrograms encoders,
                  ExportView& view, TagDialog& tagDialog, EncoderLauncher& launcher);
    // An encoder still running is stopped and the temporary files removed.
    ~AudioExporter();

    // The interface word for audio file (texte_01 column 15) of the save dialog's filter.
    void setAudioFileWord(std::string word) { audioFileWord_ = std::move(word); }
    // The encoder's input: <program directory>/wav/Temp.wav unless the command line puts it
    // beside the target, on the target's disk.
    void setTemporaryFileBesideTarget() { temporaryFile_.reset(); }

    bool available(AudioFormat format) const;
    // An encoder runs: no other export starts meanwhile.
    bool encoding() const { return encoding_ != nullptr; }

    // One menu item. Without a current timing text, the timing list (three entries at
    // least) becomes it.
    ExportResult run(AudioFormat format, std::string& timingText,
                     const std::vector<std::string>& timingList, const ExportSound& sound);

    // What the tag form shows next time.
    const TagFields& tagFields() const { return tags_; }

private:
    struct Encoding;

    SaveRequest saveRequest(AudioFormat format) const;
    EncoderTags askTags();
    bool render(const std::filesystem::path& target, const std::string& timingText,
                const ExportSound& sound);
    ExportResult encode(AudioFormat format, const std::filesystem::path& target,
                        const std::string& timingText, const ExportSound& sound);
    void encoderFinished(const std::optional<EncoderFailure>& failure);
    void report(const ExportProblem& problem);

    std::filesystem::path programDirectory_;
    EncoderPrograms encoders_;
    ExportView& view_;
    TagDialog& tagDialog_;
    EncoderLauncher& launcher_;
    std::string audioFileWord_ = "Audiodatei";
    std::optional<std::filesystem::path> temporaryFile_;
    TagFields tags_;
    // The encoder's run: its files, and what it came to once it has ended.
    std::unique_ptr<Encoding> encoding_;
    std::optional<ExportResult> encoded_;
};

} // namespace dittaro
