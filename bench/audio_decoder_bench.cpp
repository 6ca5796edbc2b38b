// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound over generated reference audio: character error rate (edit distance over
// the reference length) of the audio decoder and, on the same files, of multimon-ng's
// MORSE_CW decoder; the decoder's speed against real time and the delay from the end of a
// character's last element to the character's appearance in the stream.
//
//   audio_decoder_bench [--quick] [--only TEXT] [--no-multimon] [--keep DIR]
//
// --quick decodes straight from the renderer without files and without multimon-ng.
// --only runs the conditions whose name contains TEXT. Every text has at least 2000
// characters; the signal-to-noise ratio is the keyed tone's power over the power of white
// noise in 2500 Hz, and for the conditions marked so the signal's mean power, key up
// included, over the same noise.

#include "engine/element_sequence.h"
#include "engine/wav_render.h"
#include "keying/audio_decoder.h"
#include "platform/encoders/audio_file_source.h"
#include "support/reference_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dittaro::AudioDecoder;
using dittaro::AudioDecoderSettings;
using dittaro::test::ReferenceSound;

constexpr std::size_t kTextCharacters = 2000;

// This thread's processor time, in seconds: the machine may be busy with other work.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
constexpr int kPitch = 700;

// ---------------------------------------------------------------- reference texts

// Plain-language words, call signs, numbers and the common signs of a contact.
std::string referenceText(std::uint64_t seed, std::size_t characters) {
    static const char* const words[] = {
        "the",    "and",    "for",   "you",   "with",   "have",    "this",    "from",    "they",
        "will",   "would",  "there", "their", "what",   "about",   "which",   "when",    "make",
        "like",   "time",   "just",  "know",  "take",   "people",  "into",    "year",    "good",
        "some",   "could",  "them",  "see",   "other",  "than",    "then",    "now",     "look",
        "only",   "come",   "over",  "think", "also",   "back",    "after",   "use",     "two",
        "how",    "work",   "first", "well",  "way",    "even",    "new",     "want",    "because",
        "any",    "these",  "give",  "day",   "most",   "name",    "rig",     "antenna", "weather",
        "report", "signal", "power", "watts", "thanks", "contact", "station", "copy",    "fine",
        "very",   "here",   "quick", "brown", "fox",    "jumps",   "lazy",    "dog",     "cq",
        "de",     "rst",    "qth",   "op",    "hw",     "tnx",     "fer",     "es",      "gm",
        "ga",     "ge",     "pse",   "k",     "ur",     "wx",      "vy"};
    static const char* const signs[] = {"?", "=", "/", ".", ","};
    std::mt19937_64 random(seed);
    std::string text;
    while (text.size() < characters) {
        if (!text.empty()) {
            text += ' ';
        }
        const auto kind = random() % 20;
        if (kind < 14) {
            text += words[random() % std::size(words)];
        } else if (kind < 17) {
            // A call sign: one or two letters, a digit, two or three letters.
            const auto letter = [&random] { return static_cast<char>('a' + random() % 26); };
            text += letter();
            if (random() % 2 == 0) {
                text += letter();
            }
            text += static_cast<char>('0' + random() % 10);
            for (int i = 0, n = 2 + static_cast<int>(random() % 2); i < n; ++i) {
                text += letter();
            }
        } else if (kind < 19) {
            text += std::to_string(random() % 1000);
        } else {
            text += signs[random() % std::size(signs)];
        }
    }
    return text;
}

// ---------------------------------------------------------------- scoring

// One symbol per decoded character: signs of more than one letter ([sk], ch, unknown
// patterns) become a symbol no reference holds.
using Symbols = std::vector<char>;

Symbols referenceSymbols(const std::string& text) {
    Symbols symbols;
    for (const char c : text) {
        if (c == ' ' && (symbols.empty() || symbols.back() == ' ')) {
            continue;
        }
        symbols.push_back(c);
    }
    while (!symbols.empty() && symbols.back() == ' ') {
        symbols.pop_back();
    }
    return symbols;
}

struct Alignment {
    int distance = 0;
    std::vector<int> matchOf; // per reference symbol: the equal decoded symbol, or -1
};

Alignment align(const Symbols& reference, const Symbols& decoded) {
    const std::size_t n = reference.size();
    const std::size_t m = decoded.size();
    std::vector<int> cost((n + 1) * (m + 1));
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = 0; i <= n; ++i) {
        cost[at(i, 0)] = static_cast<int>(i);
    }
    for (std::size_t j = 0; j <= m; ++j) {
        cost[at(0, j)] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const int substitute =
                cost[at(i - 1, j - 1)] + (reference[i - 1] == decoded[j - 1] ? 0 : 1);
            cost[at(i, j)] = std::min({substitute, cost[at(i - 1, j)] + 1, cost[at(i, j - 1)] + 1});
        }
    }
    Alignment result;
    result.distance = cost[at(n, m)];
    result.matchOf.assign(n, -1);
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 && j > 0) {
        const bool equal = reference[i - 1] == decoded[j - 1];
        if (cost[at(i, j)] == cost[at(i - 1, j - 1)] + (equal ? 0 : 1)) {
            if (equal) {
                result.matchOf[i - 1] = static_cast<int>(j - 1);
            }
            --i;
            --j;
        } else if (cost[at(i, j)] == cost[at(i - 1, j)] + 1) {
            --i;
        } else {
            --j;
        }
    }
    return result;
}

// The end of every character's last element, in seconds of the rendered sound (which
// rounds every element to whole samples): the marks grouped into characters at the pauses
// of the unvaried timing longer than two dots.
std::vector<double> characterEnds(const std::string& timing, const std::string& plainTiming,
                                  double dotMs) {
    const std::vector<long long> samples = dittaro::renderSampleCounts(timing);
    const std::vector<int> plain = dittaro::parseTimingText(plainTiming);
    std::vector<double> ends;
    long long clock = 0;
    bool inCharacter = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] >= 0) {
            clock += samples[i];
            inCharacter = true;
        } else {
            if (inCharacter && -plain[i] > 2 * dotMs) {
                ends.push_back(static_cast<double>(clock) / dittaro::kRenderRate);
                inCharacter = false;
            }
            clock -= samples[i];
        }
    }
    if (inCharacter) {
        ends.push_back(static_cast<double>(clock) / dittaro::kRenderRate);
    }
    return ends;
}

// ---------------------------------------------------------------- decoding

class Collector : public dittaro::AudioDecoderListener {
public:
    explicit Collector(const AudioDecoder* decoder = nullptr) : decoder_(decoder) {}
    void bind(const AudioDecoder* decoder) { decoder_ = decoder; }
    void keyDown(int) override {}
    void keyUp(int) override {}
    void decoded(std::string_view text) override {
        char symbol = text.size() == 1 ? text[0] : '\x01';
        if (symbol == ' ' && (symbols.empty() || symbols.back() == ' ')) {
            return;
        }
        symbols.push_back(symbol);
        times.push_back(static_cast<double>(decoder_->position()));
        if (settledAt < 0 && decoder_->status().wpm) {
            settledAt = static_cast<double>(decoder_->position());
        }
    }

    Symbols symbols;
    std::vector<double> times; // in samples
    double settledAt = -1;     // when the speed first settled, in samples
private:
    const AudioDecoder* decoder_;
};

struct Decoding {
    Symbols symbols;
    std::vector<double> seconds;
    double settled = 0; // the speed found, the waiting characters out
    double cpuSeconds = 0;
    double audioSeconds = 0;
};

Decoding finishDecoding(Collector& collector, double rate, double cpu, double samples) {
    while (!collector.symbols.empty() && collector.symbols.back() == ' ') {
        collector.symbols.pop_back();
        collector.times.pop_back();
    }
    Decoding d;
    d.symbols = collector.symbols;
    for (const double t : collector.times) {
        d.seconds.push_back(t / rate);
    }
    d.settled = std::max(0.0, collector.settledAt) / rate;
    d.cpuSeconds = cpu;
    d.audioSeconds = samples / rate;
    return d;
}

Decoding decodeStream(const std::string& timing, const ReferenceSound& sound) {
    Collector collector;
    AudioDecoderSettings settings;
    settings.sampleRate = sound.sampleRate;
    AudioDecoder decoder(settings, collector);
    collector.bind(&decoder);
    double cpu = 0;
    double samples = 0;
    dittaro::test::renderReference(timing, sound, [&](std::span<const float> block) {
        const double start = cpuSeconds();
        decoder.process(block);
        cpu += cpuSeconds() - start;
        samples += static_cast<double>(block.size());
    });
    const double start = cpuSeconds();
    decoder.finish();
    cpu += cpuSeconds() - start;
    return finishDecoding(collector, sound.sampleRate, cpu, samples);
}

Decoding decodeFile(const fs::path& file) {
    dittaro::AudioFileSource source(file, fs::current_path());
    Collector collector;
    AudioDecoderSettings settings;
    settings.sampleRate = source.sampleRate();
    AudioDecoder decoder(settings, collector);
    collector.bind(&decoder);
    std::vector<float> block(4096);
    double samples = 0;
    const double start = cpuSeconds();
    while (const std::size_t n = source.read(block)) {
        decoder.process(std::span<const float>(block.data(), n));
        samples += static_cast<double>(n);
    }
    decoder.finish();
    const double cpu = cpuSeconds() - start;
    return finishDecoding(collector, source.sampleRate(), cpu, samples);
}

// The sound written as the renderer's 16-bit mono WAV, scaled so that even the noisiest
// peaks fit.
void writeReference(const fs::path& file, const std::string& timing, const ReferenceSound& sound) {
    double sigma = 0;
    if (sound.snrDb) {
        const double tonePower =
            dittaro::test::kReferenceAmplitude * dittaro::test::kReferenceAmplitude / 2;
        sigma = std::sqrt(tonePower / std::pow(10.0, *sound.snrDb / 10) * (sound.sampleRate / 2.0) /
                          2500.0);
    }
    const double gain = std::min(1.0, 0.9 / (dittaro::test::kReferenceAmplitude + 4.5 * sigma));
    dittaro::test::ReferenceWavFile wav(file.string(), sound.sampleRate);
    std::vector<float> scaled;
    dittaro::test::renderReference(timing, sound, [&](std::span<const float> block) {
        scaled.assign(block.begin(), block.end());
        for (float& x : scaled) {
            x = static_cast<float>(x * gain);
        }
        wav.write(scaled);
    });
}

std::optional<Symbols> multimon(const fs::path& file) {
    const std::string command =
        "multimon-ng -q -c -a MORSE_CW -t wav '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    std::array<char, 4096> buffer;
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    for (char& c : out) {
        c = c == '\n' || c == '\r' || c == '\t'
                ? ' '
                : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::size_t start = out.find_first_not_of(' ');
    return referenceSymbols(start == std::string::npos ? std::string() : out.substr(start));
}

// The share of the time the key is down.
double keyedShare(const std::string& timing) {
    long long down = 0;
    long long all = 0;
    for (const int ms : dittaro::parseTimingText(timing)) {
        down += std::max(ms, 0);
        all += std::abs(ms);
    }
    return all > 0 ? static_cast<double>(down) / static_cast<double>(all) : 0;
}

// ---------------------------------------------------------------- conditions

struct Condition {
    std::string name;
    int wpm = 20;
    std::optional<double> snrDb;
    double spread = 0; // hand-sent: standard deviation of lengths in dots
    int jumpTo = 0;    // words per minute from the middle of the text on
    double limitPercent = 0.5;
    // The ratio is over the signal's mean power (key up included) instead of the keyed
    // tone's, as some simulators measure it.
    bool meanPower = false;
};

struct Result {
    std::string name;
    std::size_t characters = 0;
    double ours = 0;
    std::optional<double> theirs;
    double limit = 0;
    double realTime = 0;
    std::optional<double> otherSnrDb; // the same noise against the other measure of the signal
    double start = 0;                 // first character out, after the first one ended
    double latencyMax = 0;            // seconds
    double latencyShare = 0;          // the longest delay against its allowance
    int lateCharacters = 0;
    std::optional<int> relockOurs;
    std::optional<int> relockTheirs;
};

// Characters (not blanks) from the jump until ten reference symbols in a row are right.
std::optional<int> relock(const Symbols& reference, const Alignment& alignment, std::size_t jump) {
    int characters = 0;
    for (std::size_t k = jump; k + 10 <= reference.size(); ++k) {
        bool right = true;
        for (std::size_t i = k; i < k + 10 && right; ++i) {
            right = alignment.matchOf[i] >= 0;
        }
        if (right) {
            return characters;
        }
        if (reference[k] != ' ') {
            ++characters;
        }
    }
    return std::nullopt;
}

Result run(const Condition& condition, std::uint64_t seed, bool quick, bool withMultimon,
           const fs::path& folder) {
    std::string text = referenceText(seed, kTextCharacters);
    std::size_t jumpAt = 0;
    std::string sent = text;
    if (condition.jumpTo > 0) {
        jumpAt = text.find(' ', text.size() / 2) + 1;
        sent = text.substr(0, jumpAt) + "<" + std::to_string(5 * condition.jumpTo) + ">" +
               text.substr(jumpAt);
    }
    const std::string plain = dittaro::test::machineTiming(sent, condition.wpm);
    const double dotMs = 1200.0 / condition.wpm;
    const std::string timing =
        condition.spread > 0 ? dittaro::test::handSent(plain, dotMs, condition.spread, seed + 7)
                             : plain;
    ReferenceSound sound;
    sound.pitch = kPitch;
    sound.snrDb = condition.snrDb;
    if (condition.snrDb && condition.meanPower) {
        sound.snrDb = *condition.snrDb - 10 * std::log10(keyedShare(timing));
    }
    sound.seed = seed + 13;

    Decoding ours;
    std::optional<Symbols> theirs;
    if (quick) {
        ours = decodeStream(timing, sound);
    } else {
        const fs::path file = folder / (std::to_string(seed) + ".wav");
        writeReference(file, timing, sound);
        ours = decodeFile(file);
        if (withMultimon) {
            theirs = multimon(file);
        }
        fs::remove(file);
    }

    const Symbols reference = referenceSymbols(text);
    const Alignment alignment = align(reference, ours.symbols);
    const std::size_t jumpSymbol =
        condition.jumpTo > 0 ? referenceSymbols(text.substr(0, jumpAt)).size() + 1 : 0;
    Result result;
    if (condition.snrDb) {
        result.otherSnrDb =
            *sound.snrDb + (condition.meanPower ? 0 : 10 * std::log10(keyedShare(timing)));
    }
    result.name = condition.name;
    result.characters = reference.size();
    result.ours = 100.0 * alignment.distance / static_cast<double>(reference.size());
    result.limit = condition.limitPercent;
    result.realTime = ours.audioSeconds / std::max(1e-9, ours.cpuSeconds);

    // Delay of every rightly decoded character after the end of its last element, against
    // one letter gap (three dots at the speed of that character) and 50 ms. The characters
    // heard before the speed has settled come out together when it has: they count as the
    // start, not as delay.
    const std::vector<double> ends = characterEnds(timing, plain, dotMs);
    const double firstOutput = ours.settled;
    result.start = firstOutput - (ends.empty() ? 0 : ends.front());
    std::vector<double> delays;
    std::size_t character = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == ' ') {
            continue;
        }
        const int wpm = condition.jumpTo > 0 && i >= jumpSymbol ? condition.jumpTo : condition.wpm;
        const double allowance = 3 * 1.2 / wpm + 0.050;
        if (alignment.matchOf[i] >= 0 && character < ends.size() && ends[character] > firstOutput) {
            const double delay =
                ours.seconds[static_cast<std::size_t>(alignment.matchOf[i])] - ends[character];
            delays.push_back(delay / allowance);
            result.latencyMax = std::max(result.latencyMax, delay);
            if (delay > allowance) {
                ++result.lateCharacters;
            }
        }
        ++character;
    }
    std::sort(delays.begin(), delays.end());
    result.latencyShare = delays.empty() ? 0 : delays.back();
    if (condition.jumpTo > 0) {
        result.relockOurs = relock(reference, alignment, jumpSymbol);
    }
    if (theirs) {
        const Alignment theirAlignment = align(reference, *theirs);
        result.theirs = 100.0 * theirAlignment.distance / static_cast<double>(reference.size());
        if (condition.jumpTo > 0) {
            result.relockTheirs = relock(reference, theirAlignment, jumpSymbol);
        }
    }
    return result;
}

// A minute of noise alone (at the noise level of 0 dB for the reference tone): how many
// characters each decoder makes of it.
std::pair<int, std::optional<int>> noiseOnly(bool quick, bool withMultimon,
                                             const fs::path& folder) {
    // A pause of one minute is a timing text without a tone.
    const std::string timing = "-60000-1";
    ReferenceSound sound;
    sound.snrDb = 0;
    sound.seed = 99;
    Decoding ours;
    std::optional<Symbols> theirs;
    if (quick) {
        ours = decodeStream(timing, sound);
    } else {
        const fs::path file = folder / "noise.wav";
        writeReference(file, timing, sound);
        ours = decodeFile(file);
        if (withMultimon) {
            theirs = multimon(file);
        }
        fs::remove(file);
    }
    const auto count = [](const Symbols& symbols) {
        return static_cast<int>(
            std::count_if(symbols.begin(), symbols.end(), [](char c) { return c != ' '; }));
    };
    return {count(ours.symbols), theirs ? std::optional<int>(count(*theirs)) : std::nullopt};
}

std::string percent(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << value << " %";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false;
    bool withMultimon = true;
    std::string only;
    std::optional<fs::path> keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            quick = true;
        } else if (arg == "--no-multimon") {
            withMultimon = false;
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else if (arg.rfind("--benchmark", 0) == 0) {
            // bench.sh passes Google Benchmark's options to every benchmark.
        } else {
            std::cerr << "usage: audio_decoder_bench [--quick] [--only TEXT] [--no-multimon]\n";
            return 2;
        }
    }
    if (withMultimon && !quick && std::system("command -v multimon-ng >/dev/null") != 0) {
        std::cerr << "audio_decoder_bench: multimon-ng is not installed; its column stays empty\n";
        withMultimon = false;
    }
    const fs::path folder =
        keep ? *keep
             : fs::temp_directory_path() / ("dittaro-audio-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    std::vector<Condition> conditions = {
        {"20 WpM clean", 20, std::nullopt, 0, 0, 0.5},
        {"20 WpM +10 dB", 20, 10.0, 0, 0, 0.5},
        {"20 WpM 0 dB", 20, 0.0, 0, 0, 1.0},
        {"20 WpM -6 dB", 20, -6.0, 0, 0, 2.0},
        {"20 WpM -10 dB", 20, -10.0, 0, 0, 5.0},
        {"20 WpM hand-sent +10 dB", 20, 10.0, 0.15, 0, 2.0},
        {"20 WpM +10 dB mean power", 20, 10.0, 0, 0, 0.5, true},
        {"20 WpM 0 dB mean power", 20, 0.0, 0, 0, 1.0, true},
        {"20 WpM -6 dB mean power", 20, -6.0, 0, 0, 2.0, true},
        {"20 WpM -10 dB mean power", 20, -10.0, 0, 0, 5.0, true},
        {"15->30 WpM jump clean", 15, std::nullopt, 0, 30, 0.5},
    };
    for (int wpm = 10; wpm <= 40; ++wpm) {
        conditions.push_back(
            {std::to_string(wpm) + " WpM speed clean", wpm, std::nullopt, 0, 0, 0.5});
    }

    std::cout
        << "CER = edit distance / reference characters. SNR: the keyed tone's power over white\n"
           "noise in 2500 Hz; \"mean power\": over the signal's mean power, key up included, as\n"
           "simulators such as PathSim measure it. In brackets: the same noise by the other\n"
           "measure.\n"
           "Delay: from the end of a character's last element to its output, largest, and\n"
           "largest against one letter gap + 50 ms; late: characters beyond that. Start:\n"
           "the first characters wait for the speed to settle; seconds from the end of the\n"
           "first one to the moment the speed settled and they came out.\n\n";
    std::cout << std::left << std::setw(34) << "condition" << std::right << std::setw(6) << "chars"
              << std::setw(10) << "ours" << std::setw(13) << "multimon-ng" << std::setw(9)
              << "limit" << std::setw(8) << "x real" << std::setw(11) << "delay" << std::setw(7)
              << "share" << std::setw(6) << "late" << std::setw(7) << "start"
              << "\n";
    double slowest = 1e30;
    bool allWithin = true;
    std::uint64_t seed = 1000;
    for (const Condition& condition : conditions) {
        ++seed;
        if (!only.empty() && condition.name.find(only) == std::string::npos) {
            continue;
        }
        const Result r = run(condition, seed, quick, withMultimon, folder);
        slowest = std::min(slowest, r.realTime);
        allWithin = allWithin && r.ours <= r.limit && r.lateCharacters == 0;
        std::ostringstream name;
        name << r.name;
        if (r.otherSnrDb) {
            name << " (" << std::fixed << std::setprecision(1) << *r.otherSnrDb << ")";
        }
        std::ostringstream figures;
        figures << std::fixed << std::setprecision(0) << std::setw(8) << r.realTime << std::setw(8)
                << r.latencyMax * 1000 << " ms" << std::setw(6) << r.latencyShare * 100 << "%"
                << std::setw(6) << r.lateCharacters << std::setprecision(1) << std::setw(7)
                << r.start;
        std::cout << std::left << std::setw(34) << name.str() << std::right << std::setw(6)
                  << r.characters << std::setw(10) << percent(r.ours) << std::setw(13)
                  << (r.theirs ? percent(*r.theirs) : std::string("-")) << std::setw(9)
                  << percent(r.limit) << figures.str();
        if (r.relockOurs || r.relockTheirs) {
            const auto show = [](const std::optional<int>& n) {
                return n ? std::to_string(*n) : std::string("never");
            };
            std::cout << "  re-locked after " << show(r.relockOurs) << " characters (multimon-ng "
                      << (r.theirs ? show(r.relockTheirs) : std::string("-")) << ")";
            allWithin = allWithin && r.relockOurs && *r.relockOurs <= 5;
        }
        std::cout << std::endl;
    }
    if (only.empty() || std::string("noise").find(only) != std::string::npos) {
        const auto [ours, theirs] = noiseOnly(quick, withMultimon, folder);
        std::cout << std::left << std::setw(34) << "noise only, 60 s" << std::right << std::setw(6)
                  << "-" << std::setw(10) << (std::to_string(ours) + " ch") << std::setw(13)
                  << (theirs ? std::to_string(*theirs) + " ch" : std::string("-")) << std::setw(9)
                  << "< 6 ch" << std::endl;
        allWithin = allWithin && ours < 6;
    }
    if (slowest < 1e30) {
        std::cout << "slowest decoding: " << std::fixed << std::setprecision(0) << slowest
                  << "x real time on one core (target 200x)\n";
        allWithin = allWithin && slowest >= 200;
    }
    std::cout << (allWithin ? "all figures within their limits\n"
                            : "SOME FIGURES MISS THEIR LIMITS\n");
    if (!keep) {
        fs::remove_all(folder);
    }
    return 0;
}
