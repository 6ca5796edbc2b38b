// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_practice.h"

#include "material/answer_marking.h"
#include "progress/keying_entry.h"
#include "progress/koch_session_log.h"
#include "progress/listening_entry.h"

#include <chrono>
#include <random>

namespace dittaro::test {
namespace {

// Writes simulated practice into a HistoryDatabase for the progress tests, through the same
// builders the windows use: listening entries from marked answers, Koch sessions logged answer by
// answer, straight-key recordings, and drill entries filled in by hand. writeSimulatedWeek and
// writeSimulatedDrills lay down fixed data whose totals can be counted by hand. writeSimulatedDays
// draws a longer run from a seeded generator, so one seed always writes the same history. Days are
// "YYYY-MM-DD" strings, and at() cuts them into year, month and day to build each entry's local
// time.
TimePoint at(const std::string& day, int hour, int minute = 0) {
    return localTimePoint(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                          std::stoi(day.substr(8, 2)), hour, minute);
}

void recordGroups(HistoryDatabase& history, const std::string& day, int index) {
    std::string answer;
    for (int group = 0; group < 5; ++group) {
        // The first index % 3 groups copy k as m, so on index 4 one group is wrong, giving one
        // error.
        answer += group < index % 3 ? "mmrsu " : "kmrsu ";
    }
    MarkingOptions options;
    options.groups = true;
    const MarkingResult marking = markAnswer("kmrsu kmrsu kmrsu kmrsu kmrsu", answer, options);
    ListeningFacts practice;
    practice.source = PracticeType::Groups;
    practice.markedAt = at(day, 18);
    // The speed rises by 10 a day: index 0 plays at 60, index 6 at 120.
    practice.characterSpeed = 60 + 10 * index;
    practice.ratio = 3.0;
    practice.durationMs = 5 * 60000;
    history.record(*listeningEntry(marking, options, practice));
}

void recordKochSession(HistoryDatabase& history, const std::string& day, int index) {
    // The level starts at 3 + index / 2 and finish() below ends it one higher, so index 4 runs
    // from level 5 to 6.
    KochSessionLog log({at(day, 19), 3 + index / 2, 70, 110, 3.0, std::nullopt});
    for (int answer = 0; answer < 10; ++answer) {
        // Of the ten answers for f, answer 4 is typed as j and marked wrong, so each session holds
        // nine right and one wrong.
        log.answered('f', answer == 4 ? 'j' : 'f', answer != 4);
    }
    history.record(*log.finish(at(day, 19, 10), 4 + index / 2));
}

void recordStraightKey(HistoryDatabase& history, const std::string& day) {
    history.record(*keyingEntry({at(day, 20), true, 60, kPerfectFist}));
}

HistoryEntry drillEntry(PracticeType type, TimePoint started, int minutes, int speed,
                        int characters, int errors) {
    HistoryEntry entry;
    entry.type = type;
    entry.started = started;
    entry.durationMs = minutes * 60000;
    // A drill uses one speed for both character and effective speed; a caller that needs them
    // apart overrides effectiveSpeed afterwards, as the echo entry does.
    entry.characterSpeed = entry.effectiveSpeed = speed;
    entry.ratio = 3.0;
    entry.characters = characters;
    entry.errors = errors;
    return entry;
}

void recordSpeedTest(HistoryDatabase& history, TimePoint started, int score, int peak) {
    HistoryEntry entry = drillEntry(PracticeType::CallSignTest, started, 3, peak, 50, 5);
    entry.speedTest = SpeedTestScore{score, peak, 10, 8};
    history.record(entry);
}

void recordRecognition(HistoryDatabase& history, TimePoint started,
                       std::vector<ReactionTime> times) {
    HistoryEntry entry = drillEntry(PracticeType::Recognition, started, 5, 150, 40, 4);
    entry.reactionTimes = std::move(times);
    history.record(entry);
}

// A listening entry of the given characters with a few random misses.
HistoryEntry randomListening(const std::string& characters, TimePoint when,
                             std::mt19937_64& random) {
    CharacterTally tally;
    int sent = 0;
    int errors = 0;
    for (char c : characters) {
        // Each character is sent 3 to 10 times.
        const int times = 3 + static_cast<int>(random() % 8);
        tally.sent(c, times);
        sent += times;
        for (int t = 0; t < times; ++t) {
            // Each sending is missed with a chance of 1 in 25. The copied character is drawn from
            // the same set, and when it equals the sent one the confusion is recorded against
            // kNoCharacter.
            if (random() % 25 == 0) {
                const char copied = characters[random() % characters.size()];
                tally.missed(c);
                tally.confused(c, copied == c ? kNoCharacter : copied);
                ++errors;
            }
        }
    }
    HistoryEntry entry;
    constexpr PracticeType kSources[] = {PracticeType::Groups, PracticeType::RandomTexts,
                                         PracticeType::TextField, PracticeType::KochMode};
    entry.type = kSources[random() % 4];
    entry.started = when;
    // The duration falls between 4 minutes and just under 9.
    entry.durationMs = 4 * 60000 + static_cast<int>(random() % 300000);
    entry.characterSpeed = 60 + static_cast<int>(random() % 12) * 5;
    // The character speed runs from 60 to 115 in steps of 5, and the effective speed lies 0, 10 or
    // 20 below it.
    entry.effectiveSpeed = *entry.characterSpeed - static_cast<int>(random() % 3) * 10;
    entry.ratio = 3.0;
    entry.characters = sent;
    entry.errors = errors;
    if (entry.type == PracticeType::KochMode) {
        // A Koch entry takes the number of characters reached as both its start and end level.
        entry.levelStart = entry.levelEnd = static_cast<int>(characters.size());
    }
    entry.characterCounts = tally.counts();
    entry.confusions = tally.confusions();
    return entry;
}

} // namespace

std::string writeSimulatedWeek(HistoryDatabase& history, const std::string& today) {
    const std::string first = dayAfter(today, -6);
    for (int index = 0; index < 7; ++index) {
        const std::string day = dayAfter(first, index);
        recordGroups(history, day, index);
        if (index % 2 == 0) {
            recordKochSession(history, day, index);
        } else {
            recordStraightKey(history, day);
        }
    }
    return first;
}

void writeSimulatedDrills(HistoryDatabase& history, const std::string& today) {
    // day(0) is six days before today, and day(6) is today.
    const auto day = [&today](int index) { return dayAfter(today, index - 6); };
    recordSpeedTest(history, at(day(0), 17), 400, 150);
    recordSpeedTest(history, at(day(0), 17, 30), 520, 140);
    recordSpeedTest(history, at(day(2), 17), 610, 170);
    recordRecognition(history, at(day(1), 17), {{'e', 10, 300}, {'k', 8, 700}, {'q', 5, 900}});
    recordRecognition(history, at(day(3), 17), {{'e', 10, 800}, {'k', 12, 500}, {'q', 5, 1100}});
    HistoryEntry echo = drillEntry(PracticeType::EchoTrainer, at(day(2), 18), 4, 100, 20, 2);
    echo.effectiveSpeed = 90;
    echo.keying = KeyingDetails{50, std::nullopt};
    history.record(echo);
}

int writeSimulatedDays(HistoryDatabase& history, const std::string& today, int days,
                       std::uint64_t seed) {
    // The characters of the Koch order that the learner has reached.
    const std::string order = "kmrsuaptlowi.njef0yv,g5/q9zh38b?427c1d6x";
    std::mt19937_64 random(seed);
    // The first day is days - 1 before today, so today is the last day written; with days of 1 it
    // is today itself.
    const std::string first = dayAfter(today, -(days - 1));
    int written = 0;
    for (int index = 0; index < days; ++index) {
        const std::string day = dayAfter(first, index);
        // The reached count grows from 25 to at most 39, because index * 15 / days stays below 15.
        // For example, days 30 and index 29 give 29 * 15 / 30 = 14, so 39 characters.
        const std::size_t reached =
            std::min(order.size(), std::size_t{25} + static_cast<std::size_t>(index) * 15 / days);
        history.record(randomListening(order.substr(0, reached), at(day, 18), random));
        ++written;
        if (index % 2 == 0) {
            KochSessionLog log(
                {at(day, 19), static_cast<int>(reached), 70, 110, 3.0, std::nullopt});
            for (int answer = 0; answer < 60; ++answer) {
                const std::size_t expected = random() % reached;
                const bool correct = random() % 12 != 0;
                const std::size_t typed =
                    correct ? expected : (expected + 1 + random() % (reached - 1)) % reached;
                log.answered(order[expected], order[typed], correct);
            }
            history.record(*log.finish(at(day, 19, 12), static_cast<int>(reached)));
        } else {
            history.record(*keyingEntry({at(day, 20), true, 60, kPerfectFist}));
        }
        // This counts the second entry of the day, so the result is always 2 * days.
        ++written;
    }
    return written;
}

} // namespace dittaro::test
