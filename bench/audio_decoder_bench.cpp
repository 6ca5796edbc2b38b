// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound over generated audio: character error rate (edit distance over the
// reference length) of the audio decoder and, on the same files, of multimon-ng's MORSE_CW
// decoder; the decoder's speed against real time, its share of a core when it runs live, and
// the delay from the end of a character's last element to the character's appearance.
//
//   audio_decoder_bench [--quick] [--only TEXT] [--no-multimon] [--keep DIR]
//
// --quick decodes straight from the renderer without files and without multimon-ng.
// --only runs the conditions whose name contains TEXT. Every condition has at least 2000
// characters. The signal-to-noise ratio is the keyed tone's power over the power of white
// noise in 2500 Hz, and for the conditions marked so the signal's mean power, key up
// included, over the same noise. The sound comes from the engine's own renderer: plain
// reference audio with white noise, or the band conditions of the listening practice
// (receiver noise, fading, static, the sender's fist, another station).

#include "engine/band_fading.h"
#include "engine/band_random.h"
#include "engine/band_stations.h"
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
#include <functional>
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
using dittaro::BandConditions;
using dittaro::test::ReferenceSound;

constexpr std::size_t kTextCharacters = 2000;
constexpr int kPitch = 700;

// This thread's processor time, in seconds: the machine may be busy with other work.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// The end of every character's last element, in seconds of the sound: the marks (as
// sounded, `keyed` counts at the renderer's rate) grouped into characters at the pauses of the
// unvaried timing longer than two dots.
std::vector<double> characterEnds(const std::vector<long long>& keyed,
                                  const std::string& plainTiming, double dotMs) {
    const std::vector<int> plain = dittaro::parseTimingText(plainTiming);
    std::vector<double> ends;
    long long clock = 0;
    bool inCharacter = false;
    for (std::size_t i = 0; i < keyed.size() && i < plain.size(); ++i) {
        if (keyed[i] >= 0) {
            clock += keyed[i];
            inCharacter = true;
        } else {
            if (inCharacter && -plain[i] > 2 * dotMs) {
                ends.push_back(static_cast<double>(clock) / dittaro::kRenderRate);
                inCharacter = false;
            }
            clock -= keyed[i];
        }
    }
    if (inCharacter) {
        ends.push_back(static_cast<double>(clock) / dittaro::kRenderRate);
    }
    return ends;
}

// Farnsworth spacing as the ARRL gives it: the characters at `characterWpm`, the gaps
// between characters and words stretched so that the text runs at `effectiveWpm`.
std::string farnsworthTiming(const std::string& text, int characterWpm, int effectiveWpm) {
    const std::string timing = dittaro::test::machineTiming(text, characterWpm);
    const double dot = 1200.0 / characterWpm;
    const double stretched = (60.0 * characterWpm - 37.2 * effectiveWpm) /
                             (static_cast<double>(characterWpm) * effectiveWpm) * 1000;
    const std::vector<int> tokens = dittaro::parseTimingText(timing);
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        int ms = tokens[i];
        if (i > 0 && i + 1 < tokens.size() && ms < 0) {
            if (-ms > 5 * dot) {
                ms = -static_cast<int>(std::lround(7 * stretched / 19));
            } else if (-ms > 2 * dot) {
                ms = -static_cast<int>(std::lround(3 * stretched / 19));
            }
        }
        out += ms < 0 ? "-" : "+";
        out += std::to_string(std::abs(ms));
    }
    return out;
}

// ---------------------------------------------------------------- sound

using BlockSink = std::function<void(std::span<const float>)>;

struct Sound {
    int sampleRate = dittaro::kRenderRate;
    std::vector<long long> keyed; // the counts as sounded, at the renderer's rate
    double peak = 1;              // the largest sample to expect
    std::function<void(const BlockSink&)> render;
};

// The band conditions of the listening practice, rendered by the engine as its export does.
Sound bandSound(const std::string& timing, const BandConditions& band, std::uint64_t seed) {
    dittaro::RenderSettings settings(kPitch, 1.0, 5);
    settings.band = band;
    settings.bandSeed = seed;
    const std::vector<long long> plain = dittaro::renderSampleCounts(timing);
    Sound sound;
    sound.keyed = dittaro::keyedForBand(settings, plain);
    sound.render = [settings, plain, keyed = sound.keyed](const BlockSink& sink) {
        const dittaro::RenderTables tables = dittaro::buildRenderTables(1.0, 5);
        std::vector<float> block;
        dittaro::SampleRenderer renderer(
            tables, kPitch,
            dittaro::onTheBand(settings, dittaro::shortestTone(plain), keyed,
                               [&](std::span<const std::int16_t> samples) {
                                   block.resize(samples.size());
                                   for (std::size_t i = 0; i < samples.size(); ++i) {
                                       block[i] = static_cast<float>(samples[i]) / 32768.0f;
                                   }
                                   sink(block);
                               }));
        for (const long long count : keyed) {
            renderer.element(count);
        }
        renderer.flush();
    };
    return sound;
}

// Another station keys on its own, `offsetHz` above the wanted one and `levelDb` against it.
struct Neighbour {
    double offsetHz = 150;
    double levelDb = -3;
    int wpm = 24;
};

// Reference audio with white noise, and another station if asked.
Sound referenceSound(const std::string& timing, const ReferenceSound& reference,
                     std::optional<Neighbour> neighbour, std::uint64_t seed) {
    Sound sound;
    sound.sampleRate = reference.sampleRate;
    sound.keyed = dittaro::renderSampleCounts(timing);
    double sigma = 0;
    if (reference.snrDb) {
        const double tonePower =
            dittaro::test::kReferenceAmplitude * dittaro::test::kReferenceAmplitude / 2;
        sigma = std::sqrt(tonePower / std::pow(10.0, *reference.snrDb / 10) *
                          (reference.sampleRate / 2.0) / 2500.0);
    }
    sound.peak = dittaro::test::kReferenceAmplitude + 4.5 * sigma;
    if (neighbour) {
        sound.peak += dittaro::test::kReferenceAmplitude * std::pow(10.0, neighbour->levelDb / 20);
    }
    sound.render = [timing, reference, neighbour, seed](const BlockSink& sink) {
        if (!neighbour) {
            dittaro::test::renderReference(timing, reference, sink);
            return;
        }
        const int rate = reference.sampleRate;
        const dittaro::StationTables tables = dittaro::buildStationTables(rate, 5);
        // It starts half a second after the wanted station and sends on without a break.
        std::vector<int> counts{-(rate * 3 / 2)};
        const int unit = static_cast<int>(std::lround(1.2 / neighbour->wpm * rate));
        for (const int count :
             dittaro::stationElements(referenceText(seed + 77, 4 * kTextCharacters), unit)) {
            counts.push_back(count);
        }
        dittaro::Station station(
            counts, kPitch + static_cast<int>(neighbour->offsetHz),
            static_cast<float>(dittaro::test::kReferenceAmplitude *
                               std::pow(10.0, neighbour->levelDb / 20)),
            dittaro::Fading(0, 10, 100, dittaro::BandRandom(seed, dittaro::BandStream::Fading)),
            tables, rate);
        std::vector<float> mixed;
        dittaro::test::renderReference(timing, reference, [&](std::span<const float> block) {
            mixed.assign(block.begin(), block.end());
            station.add(mixed.data(), mixed.size(), dittaro::GainRamp{}, 0);
            sink(mixed);
        });
    };
    return sound;
}

// Sox's dithered silence: 16-bit samples of -1, 0 or +1 from triangular dither.
Sound ditherSound(double seconds, int rate, std::uint64_t seed) {
    Sound sound;
    sound.sampleRate = rate;
    sound.render = [seconds, rate, seed](const BlockSink& sink) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> uniform(0, 1);
        std::vector<float> block(4096);
        auto left = static_cast<long long>(seconds * rate);
        while (left > 0) {
            const auto n = static_cast<std::size_t>(std::min<long long>(left, 4096));
            for (std::size_t i = 0; i < n; ++i) {
                block[i] = static_cast<float>(std::round(uniform(random) + uniform(random) - 1)) /
                           32768.0f;
            }
            sink({block.data(), n});
            left -= static_cast<long long>(n);
        }
    };
    return sound;
}

// ---------------------------------------------------------------- decoding

// What the decoder passes on, character by character, with the moment each place of the text
// was first filled: a character withdrawn and decided again counts from its first showing.
class Collector : public dittaro::AudioDecoderListener {
public:
    void bind(const AudioDecoder* decoder) { decoder_ = decoder; }
    void keyDown(int) override {}
    void keyUp(int) override {}
    void decoded(std::string_view text) override {
        const double now = static_cast<double>(decoder_->position());
        for (const char c : text) {
            if (firstShown_.size() <= characters_.size()) {
                firstShown_.push_back(now);
            }
            characters_.push_back({c, pieces_, now});
        }
        ++pieces_;
    }
    void withdraw(int count) override {
        const double now = static_cast<double>(decoder_->position());
        for (int i = 0; i < count && !characters_.empty(); ++i) {
            lastWithdrawal = now;
            characters_.pop_back();
            ++withdrawn;
        }
    }

    // One symbol per character shown (a sign of several letters is one), blanks run together.
    struct Shown {
        char symbol;
        double firstShown; // in samples
    };
    std::vector<Shown> shown() const {
        std::vector<Shown> out;
        for (std::size_t i = 0; i < characters_.size();) {
            std::size_t end = i + 1;
            while (end < characters_.size() && characters_[end].piece == characters_[i].piece) {
                ++end;
            }
            const char symbol = end - i == 1 ? characters_[i].c : '\x01';
            if (!(symbol == ' ' && (out.empty() || out.back().symbol == ' '))) {
                out.push_back({symbol, firstShown_[i]});
            }
            i = end;
        }
        while (!out.empty() && out.back().symbol == ' ') {
            out.pop_back();
        }
        return out;
    }

    int withdrawn = 0;
    double lastWithdrawal = -1;

private:
    struct Character {
        char c;
        int piece;
        double time;
    };
    const AudioDecoder* decoder_ = nullptr;
    std::vector<Character> characters_;
    std::vector<double> firstShown_;
    int pieces_ = 0;
};

struct Decoding {
    Symbols symbols;
    std::vector<double> seconds; // when each symbol's place was first filled
    int withdrawn = 0;
    double lastWithdrawal = -1; // seconds
    double cpuSeconds = 0;
    double audioSeconds = 0;
};

Decoding finishDecoding(const Collector& collector, double rate, double cpu, double samples) {
    Decoding d;
    for (const Collector::Shown& s : collector.shown()) {
        d.symbols.push_back(s.symbol);
        d.seconds.push_back(s.firstShown / rate);
    }
    d.withdrawn = collector.withdrawn;
    d.lastWithdrawal = collector.lastWithdrawal < 0 ? -1 : collector.lastWithdrawal / rate;
    d.cpuSeconds = cpu;
    d.audioSeconds = samples / rate;
    return d;
}

Decoding decodeStream(const Sound& sound, std::size_t blockSize = 0) {
    Collector collector;
    AudioDecoderSettings settings;
    settings.sampleRate = sound.sampleRate;
    AudioDecoder decoder(settings, collector);
    collector.bind(&decoder);
    double cpu = 0;
    double samples = 0;
    sound.render([&](std::span<const float> block) {
        while (!block.empty()) {
            const std::size_t n = blockSize > 0 ? std::min(blockSize, block.size()) : block.size();
            const double start = cpuSeconds();
            decoder.process(block.first(n));
            cpu += cpuSeconds() - start;
            samples += static_cast<double>(n);
            block = block.subspan(n);
        }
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

// The sound written as a 16-bit mono WAV, scaled so that even the loudest peaks fit.
void writeSound(const fs::path& file, const Sound& sound) {
    const double gain = std::min(1.0, 0.9 / sound.peak);
    dittaro::test::ReferenceWavFile wav(file.string(), sound.sampleRate);
    std::vector<float> scaled;
    sound.render([&](std::span<const float> block) {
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

// Ours from a file (or straight from the renderer), and multimon-ng's from the same file.
std::pair<Decoding, std::optional<Symbols>> decodeBoth(const Sound& sound, bool quick,
                                                       bool withMultimon, const fs::path& file) {
    if (quick) {
        return {decodeStream(sound), std::nullopt};
    }
    writeSound(file, sound);
    std::pair<Decoding, std::optional<Symbols>> both{decodeFile(file), std::nullopt};
    // The machine may be shared: the speed is that of the less disturbed of two decodings.
    both.first.cpuSeconds = std::min(both.first.cpuSeconds, decodeFile(file).cpuSeconds);
    if (withMultimon) {
        both.second = multimon(file);
    }
    fs::remove(file);
    return both;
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
    double limitPercent = 0.5;
    double spread = 0; // hand-sent: standard deviation of lengths in dots
    int jumpTo = 0;    // words per minute from the middle of the text on
    // The ratio is over the signal's mean power (key up included) instead of the keyed
    // tone's, as some simulators measure it.
    bool meanPower = false;
    int effectiveWpm = 0;               // Farnsworth: the text's speed, the gaps stretched
    bool ownFarnsworth = false;         // Farnsworth spacing as the program's converter makes it
    std::optional<BandConditions> band; // the listening practice's band, rendered by the engine
    std::optional<Neighbour> neighbour; // another station beside the wanted one
    std::string opening;                // the text begins with this
    // Characters that may come later than one letter gap + 50 ms, in percent: below the noise
    // and with an uneven fist a character may have to wait for what follows to be told
    // from a longer one, as a listener waits too; anywhere else none.
    double latePercent = 0;
};

struct Result {
    std::string name;
    std::size_t characters = 0;
    double ours = 0;
    std::optional<double> theirs;
    double limit = 0;
    double lateLimit = 0; // percent of the characters
    double realTime = 0;
    std::optional<double> otherSnrDb; // the same noise against the other measure of the signal
    double start = 0;                 // first character out, after the first one ended
    double latencyMax = 0;            // seconds
    double latencyShare = 0;          // the longest delay against its allowance
    int lateCharacters = 0;
    int withdrawn = 0;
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

// The timing of a text as the condition sends it.
std::string sentTiming(const Condition& condition, const std::string& sent) {
    if (condition.effectiveWpm > 0 && condition.ownFarnsworth) {
        dittaro::TMorse morse;
        morse.setSpeedFromBpm(5 * condition.effectiveWpm);
        morse.setFarnsworthSpeedFromBpm(5 * condition.wpm);
        morse.setText(sent);
        if (!morse.convert()) {
            throw std::runtime_error("the reference text gives no Morse");
        }
        return morse.timingText();
    }
    if (condition.effectiveWpm > 0) {
        return farnsworthTiming(sent, condition.wpm, condition.effectiveWpm);
    }
    return dittaro::test::machineTiming(sent, condition.wpm);
}

// The delays of the rightly decoded characters after the end of their last element, against
// one letter gap (three dots at the speed of that character) and 50 ms; the characters that
// ended before the first one came out count as the start, not as delay.
void measureDelays(Result& result, const Symbols& reference, const Alignment& alignment,
                   const Decoding& ours, const std::vector<double>& ends,
                   const std::function<int(std::size_t)>& wpmAt) {
    const double firstOutput = ours.seconds.empty() ? 0 : ours.seconds.front();
    result.start = ours.seconds.empty() ? 0 : firstOutput - (ends.empty() ? 0 : ends.front());
    std::size_t character = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == ' ') {
            continue;
        }
        const double allowance = 3 * 1.2 / wpmAt(i) + 0.050;
        if (alignment.matchOf[i] >= 0 && character < ends.size() && ends[character] > firstOutput) {
            const double delay =
                ours.seconds[static_cast<std::size_t>(alignment.matchOf[i])] - ends[character];
            result.latencyShare = std::max(result.latencyShare, delay / allowance);
            result.latencyMax = std::max(result.latencyMax, delay);
            if (delay > allowance) {
                ++result.lateCharacters;
            }
        }
        ++character;
    }
}

Result run(const Condition& condition, std::uint64_t seed, bool quick, bool withMultimon,
           const fs::path& folder) {
    std::string text =
        condition.opening + referenceText(seed, kTextCharacters - condition.opening.size());
    std::size_t jumpAt = 0;
    std::string sent = text;
    if (condition.jumpTo > 0) {
        jumpAt = text.find(' ', text.size() / 2) + 1;
        sent = text.substr(0, jumpAt) + "<" + std::to_string(5 * condition.jumpTo) + ">" +
               text.substr(jumpAt);
    }
    const std::string plain = sentTiming(condition, sent);
    const double dotMs = 1200.0 / condition.wpm;
    const std::string timing =
        condition.spread > 0 ? dittaro::test::handSent(plain, dotMs, condition.spread, seed + 7)
                             : plain;
    Sound sound;
    Result result;
    if (condition.band) {
        sound = bandSound(timing, *condition.band, seed + 13);
    } else {
        ReferenceSound reference;
        reference.pitch = kPitch;
        reference.snrDb = condition.snrDb;
        if (condition.snrDb && condition.meanPower) {
            reference.snrDb = *condition.snrDb - 10 * std::log10(keyedShare(timing));
        }
        reference.seed = seed + 13;
        sound = referenceSound(timing, reference, condition.neighbour, seed);
        if (condition.snrDb) {
            result.otherSnrDb =
                *reference.snrDb + (condition.meanPower ? 0 : 10 * std::log10(keyedShare(timing)));
        }
    }
    const auto [ours, theirs] =
        decodeBoth(sound, quick, withMultimon, folder / (std::to_string(seed) + ".wav"));

    const Symbols reference = referenceSymbols(text);
    const Alignment alignment = align(reference, ours.symbols);
    const std::size_t jumpSymbol =
        condition.jumpTo > 0 ? referenceSymbols(text.substr(0, jumpAt)).size() + 1 : 0;
    result.name = condition.name;
    result.characters = reference.size();
    result.ours = 100.0 * alignment.distance / static_cast<double>(reference.size());
    result.limit = condition.limitPercent;
    result.lateLimit = condition.latePercent;
    result.realTime = ours.audioSeconds / std::max(1e-9, ours.cpuSeconds);
    result.withdrawn = ours.withdrawn;
    measureDelays(result, reference, alignment, ours, characterEnds(sound.keyed, plain, dotMs),
                  [&](std::size_t i) {
                      return condition.jumpTo > 0 && i >= jumpSymbol ? condition.jumpTo
                                                                     : condition.wpm;
                  });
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

// Short transmissions at every speed from 8 to 45 words per minute, each heard by a fresh
// decoder from its first character: whatever the text opens with, the first characters
// count as much as the rest.
struct Starts {
    std::size_t characters = 0;
    int ours = 0;
    int theirs = 0;
    bool withTheirs = false;
    double startMax = 0;  // the first character's delay after the end of its last element
    double startMean = 0; // seconds
    int lateStarts = 0;   // first characters shown later than one letter gap + 50 ms
    std::string latest;   // the text and speed of the latest start
    int withdrawn = 0;
    double correctedBy =
        0; // the last withdrawal after the end of the transmission's first character
    std::vector<std::string> wrong; // a few of the texts heard wrongly
};

Starts runStarts(bool quick, bool withMultimon, const fs::path& folder) {
    static const char* const openings[] = {"vvv vvv test ", "cq cq de ", "599 ", "73 73 "};
    Starts starts;
    starts.withTheirs = withMultimon && !quick;
    std::uint64_t seed = 5000;
    int count = 0;
    for (int wpm = 8; wpm <= 45; ++wpm) {
        for (const char* opening : openings) {
            ++seed;
            const std::string text = opening + referenceText(seed, 10);
            const std::string timing = dittaro::test::machineTiming(text, wpm);
            ReferenceSound reference;
            reference.pitch = kPitch;
            const Sound sound = referenceSound(timing, reference, std::nullopt, seed);
            const auto [ours, theirs] =
                decodeBoth(sound, quick, withMultimon, folder / ("start.wav"));
            const Symbols symbols = referenceSymbols(text);
            const int distance = align(symbols, ours.symbols).distance;
            starts.characters += symbols.size();
            starts.ours += distance;
            if (theirs) {
                starts.theirs += align(symbols, *theirs).distance;
            }
            if (distance > 0 && starts.wrong.size() < 6) {
                starts.wrong.push_back(std::to_string(wpm) + " WpM \"" + text + "\" -> \"" +
                                       std::string(ours.symbols.begin(), ours.symbols.end()) +
                                       "\"");
            }
            const std::vector<double> ends = characterEnds(sound.keyed, timing, 1200.0 / wpm);
            if (!ours.seconds.empty() && !ends.empty()) {
                const double start = ours.seconds.front() - ends.front();
                if (start > 3 * 1.2 / wpm + 0.050) {
                    ++starts.lateStarts;
                }
                if (start > starts.startMax) {
                    starts.latest = std::to_string(wpm) + " WpM \"" + opening + "\"";
                }
                starts.startMax = std::max(starts.startMax, start);
                starts.startMean += start;
                ++count;
                if (ours.lastWithdrawal >= 0) {
                    starts.correctedBy =
                        std::max(starts.correctedBy, ours.lastWithdrawal - ends.front());
                }
            }
            starts.withdrawn += ours.withdrawn;
        }
    }
    starts.startMean /= std::max(1, count);
    return starts;
}

// How many characters each decoder makes of sound without Morse.
std::pair<int, std::optional<int>> charactersIn(const Sound& sound, bool quick, bool withMultimon,
                                                const fs::path& file) {
    const auto [ours, theirs] = decodeBoth(sound, quick, withMultimon, file);
    const auto count = [](const Symbols& symbols) {
        return static_cast<int>(
            std::count_if(symbols.begin(), symbols.end(), [](char c) { return c != ' '; }));
    };
    return {count(ours.symbols), theirs ? std::optional<int>(count(*theirs)) : std::nullopt};
}

// A minute of noise alone (at the noise level of 0 dB for the reference tone).
std::pair<int, std::optional<int>> noiseOnly(bool quick, bool withMultimon,
                                             const fs::path& folder) {
    ReferenceSound reference;
    reference.snrDb = 0;
    reference.seed = 99;
    return charactersIn(referenceSound("-60000-1", reference, std::nullopt, 99), quick,
                        withMultimon, folder / "noise.wav");
}

// The decoder as the window's sound input runs it: 48000 samples per second in blocks of
// ten milliseconds, a few minutes of a noisy signal. Its processor time over the sound's.
double liveShare() {
    const std::string timing = dittaro::test::machineTiming(referenceText(77, 600), 20);
    ReferenceSound reference;
    reference.pitch = kPitch;
    reference.snrDb = 0;
    reference.sampleRate = 48000;
    const Decoding live = decodeStream(referenceSound(timing, reference, std::nullopt, 77), 480);
    return live.cpuSeconds / std::max(1e-9, live.audioSeconds);
}

std::string percent(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << value << " %";
    return out.str();
}

BandConditions onTheBand(double snrDb) {
    BandConditions band;
    band.noise = true;
    band.snrDb = snrDb;
    band.bandwidthHz = 2400;
    return band;
}

// One character in a hundred at most waits for what follows.
constexpr double kWaitingPercent = 1.0;

Condition condition(std::string name, int wpm, std::optional<double> snrDb, double limitPercent) {
    Condition c;
    c.name = std::move(name);
    c.wpm = wpm;
    c.snrDb = snrDb;
    c.limitPercent = limitPercent;
    return c;
}

std::vector<Condition> allConditions() {
    std::vector<Condition> conditions = {
        condition("20 WpM clean", 20, std::nullopt, 0.5),
        condition("20 WpM +10 dB", 20, 10.0, 0.5),
        condition("20 WpM 0 dB", 20, 0.0, 1.0),
        condition("20 WpM -6 dB", 20, -6.0, 0.25),
        condition("20 WpM -8 dB", 20, -8.0, 2.0),
        condition("20 WpM -10 dB", 20, -10.0, 5.0),
    };
    for (Condition& weak : conditions) {
        weak.latePercent = weak.snrDb && *weak.snrDb < 0 ? kWaitingPercent : 0.0;
    }
    Condition hand = condition("20 WpM hand-sent 15 % +10 dB", 20, 10.0, 2.0);
    hand.spread = 0.15;
    conditions.push_back(hand);
    for (const double snr : {10.0, 0.0, -6.0, -10.0}) {
        std::ostringstream name;
        name << "20 WpM " << (snr > 0 ? "+" : "") << snr << " dB mean power";
        Condition mean = condition(name.str(), 20, snr,
                                   snr > 5    ? 0.5
                                   : snr > -1 ? 1.0
                                   : snr > -7 ? 2.0
                                              : 5.0);
        mean.meanPower = true;
        // The keyed tone stands about 3 dB above the mean power.
        mean.latePercent = snr < -3 ? kWaitingPercent : 0.0;
        conditions.push_back(mean);
    }
    Condition jump = condition("15->30 WpM jump clean", 15, std::nullopt, 0.5);
    jump.jumpTo = 30;
    conditions.push_back(jump);
    Condition fading = condition("band: fading 90 % / 5 s, +6 dB", 20, std::nullopt, 2.0);
    fading.band = onTheBand(6);
    fading.band->qsbDepth = 0.9;
    fading.band->qsbPeriodS = 5;
    conditions.push_back(fading);
    Condition neighbour = condition("second station 150 Hz, -3 dB, +10 dB", 20, 10.0, 1.0);
    neighbour.neighbour = Neighbour{};
    conditions.push_back(neighbour);
    Condition crashes = condition("band: static 20/min, +10 dB", 20, std::nullopt, 2.0);
    crashes.band = onTheBand(10);
    crashes.band->qrnPerMinute = 20;
    conditions.push_back(crashes);
    Condition fist = condition("band: hand-sent 25 %, +10 dB", 20, std::nullopt, 3.0);
    fist.band = onTheBand(10);
    fist.band->jitter = 0.25;
    fist.latePercent = kWaitingPercent;
    conditions.push_back(fist);
    Condition farnsworth = condition("Farnsworth 25/10 WpM clean", 25, std::nullopt, 0.5);
    farnsworth.effectiveWpm = 10;
    conditions.push_back(farnsworth);
    Condition ownFarnsworth = condition("Farnsworth 26/10 WpM, own export", 26, std::nullopt, 0.5);
    ownFarnsworth.effectiveWpm = 10;
    ownFarnsworth.ownFarnsworth = true;
    conditions.push_back(ownFarnsworth);
    static const char* const openings[] = {"vvv vvv ", "cq cq de ", "599 "};
    for (int wpm = 8; wpm <= 45; ++wpm) {
        Condition speed =
            condition(std::to_string(wpm) + " WpM speed clean", wpm, std::nullopt, 0.5);
        speed.opening = openings[wpm % 3];
        conditions.push_back(speed);
    }
    return conditions;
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
            std::cerr << "usage: audio_decoder_bench [--quick] [--only TEXT] [--no-multimon] "
                         "[--keep DIR]\n";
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
    const auto chosen = [&only](const std::string& name) {
        return only.empty() || name.find(only) != std::string::npos;
    };

    std::cout
        << "CER = edit distance / reference characters. SNR: the keyed tone's power over white\n"
           "noise in 2500 Hz; \"mean power\": over the signal's mean power, key up included, as\n"
           "simulators such as PathSim measure it. In brackets: the same noise by the other\n"
           "measure. \"band\": the listening practice's band conditions as the engine renders\n"
           "them (receiver noise in 2400 Hz, fading, static, the fist).\n"
           "x real: with files, the less disturbed of two decodings.\n"
           "Delay: from the end of a character's last element to its first showing, largest,\n"
           "and largest against one letter gap + 50 ms; late: characters beyond that, none\n"
           "allowed but below the noise and with the uneven fist, where at most 1 % may wait for\n"
           "what follows. Start: seconds from the end of the first character to the first\n"
           "character shown. Revised: characters withdrawn and decided again once the speed was\n"
           "known.\n\n";
    std::cout << std::left << std::setw(40) << "condition" << std::right << std::setw(6) << "chars"
              << std::setw(10) << "ours" << std::setw(13) << "multimon-ng" << std::setw(9)
              << "limit" << std::setw(8) << "x real" << std::setw(11) << "delay" << std::setw(7)
              << "share" << std::setw(6) << "late" << std::setw(7) << "start" << std::setw(8)
              << "revised"
              << "\n";
    double slowest = 1e30;
    bool allWithin = true;
    std::uint64_t seed = 1000;
    for (const Condition& condition : allConditions()) {
        ++seed;
        if (!chosen(condition.name)) {
            continue;
        }
        const Result r = run(condition, seed, quick, withMultimon, folder);
        slowest = std::min(slowest, r.realTime);
        allWithin = allWithin && r.ours <= r.limit &&
                    100.0 * r.lateCharacters <= r.lateLimit * static_cast<double>(r.characters);
        std::ostringstream name;
        name << r.name;
        if (r.otherSnrDb) {
            name << " (" << std::fixed << std::setprecision(1) << *r.otherSnrDb << ")";
        }
        std::ostringstream figures;
        figures << std::fixed << std::setprecision(0) << std::setw(8) << r.realTime << std::setw(8)
                << r.latencyMax * 1000 << " ms" << std::setw(6) << r.latencyShare * 100 << "%"
                << std::setw(6) << r.lateCharacters << std::setprecision(1) << std::setw(7)
                << r.start << std::setw(8) << r.withdrawn;
        std::cout << std::left << std::setw(40) << name.str() << std::right << std::setw(6)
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
    if (chosen("starts 8-45 WpM")) {
        const Starts s = runStarts(quick, withMultimon, folder);
        const double ours = 100.0 * s.ours / static_cast<double>(s.characters);
        std::cout << std::left << std::setw(40) << "starts 8-45 WpM, fresh decoder" << std::right
                  << std::setw(6) << s.characters << std::setw(10) << percent(ours) << std::setw(13)
                  << (s.withTheirs ? percent(100.0 * s.theirs / static_cast<double>(s.characters))
                                   : std::string("-"))
                  << std::setw(9) << percent(0.5) << std::fixed << std::setprecision(2)
                  << "   first character shown after " << s.startMean << " s (at most "
                  << s.startMax << " s, " << s.latest << "); " << s.lateStarts << " late; "
                  << s.withdrawn << " withdrawn, the last " << s.correctedBy
                  << " s after the first character" << std::endl;
        for (const std::string& wrong : s.wrong) {
            std::cout << "    " << wrong << "\n";
        }
        allWithin = allWithin && ours <= 0.5 && s.lateStarts == 0;
    }
    if (chosen("noise")) {
        const auto [ours, theirs] = noiseOnly(quick, withMultimon, folder);
        std::cout << std::left << std::setw(40) << "noise only, 60 s" << std::right << std::setw(6)
                  << "-" << std::setw(10) << (std::to_string(ours) + " ch") << std::setw(13)
                  << (theirs ? std::to_string(*theirs) + " ch" : std::string("-")) << std::setw(9)
                  << "< 6 ch" << std::endl;
        allWithin = allWithin && ours < 6;
    }
    if (chosen("dither")) {
        const auto [ours, theirs] =
            charactersIn(ditherSound(1800, 8000, 5), quick, withMultimon, folder / "dither.wav");
        std::cout << std::left << std::setw(40) << "dithered silence, 30 min at 8000/s"
                  << std::right << std::setw(6) << "-" << std::setw(10)
                  << (std::to_string(ours) + " ch") << std::setw(13)
                  << (theirs ? std::to_string(*theirs) + " ch" : std::string("-")) << std::setw(9)
                  << "0 ch" << std::endl;
        allWithin = allWithin && ours == 0;
    }
    if (chosen("live")) {
        const double share = liveShare();
        std::cout << "live, 48000/s in blocks of 10 ms: " << std::fixed << std::setprecision(2)
                  << 100 * share << " % of one core (target at most 5 %)\n";
        allWithin = allWithin && share <= 0.05;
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
