// SPDX-License-Identifier: GPL-3.0-or-later
// Marking the largest practice the text field holds (11 000 characters) must stay under
// 100 ms, whatever the words: the ordinary practice, a practice that is one long word typed
// all wrong, and the texts that made the normalising patterns slow. Two words of 100 000
// characters show where marking ends up beyond that (a report of such a result file).

#include "exam/exam_marking.h"
#include "material/answer_marking.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

constexpr std::size_t kTextField = 11000;

std::string practiceText() {
    const char* words[] = {"cq", "de", "dl1abc", "test", "morse", "abcde", "qrz?", "73", "k"};
    std::mt19937 random(11);
    std::string text;
    while (text.size() < kTextField) {
        text += words[random() % std::size(words)];
        text += ' ';
    }
    text.resize(kTextField);
    return text;
}

// One character in twenty wrong.
std::string typedWithMistakes(std::string text) {
    std::mt19937 random(7);
    for (char& c : text) {
        if (c != ' ' && random() % 20 == 0) {
            c = 'x';
        }
    }
    return text;
}

void PracticeWithMistakes(benchmark::State& state) {
    const std::string reference = practiceText();
    const std::string answer = typedWithMistakes(reference);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dittaro::markAnswer(reference, answer, {}));
    }
}
BENCHMARK(PracticeWithMistakes)->Unit(benchmark::kMillisecond);

void PracticeOfOneWordAllWrong(benchmark::State& state) {
    const std::string reference(kTextField, 'a');
    const std::string answer(kTextField, 'b');
    for (auto _ : state) {
        benchmark::DoNotOptimize(dittaro::markAnswer(reference, answer, {}));
    }
}
BENCHMARK(PracticeOfOneWordAllWrong)->Unit(benchmark::kMillisecond);

void PracticeOfTagsWithoutEnd(benchmark::State& state) {
    const std::string reference = std::string(kTextField - 3, '<') + "\nx>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(dittaro::markAnswer(reference, "x", {}));
    }
}
BENCHMARK(PracticeOfTagsWithoutEnd)->Unit(benchmark::kMillisecond);

void ExamOfOneWordAllWrong(benchmark::State& state) {
    const std::string exam(static_cast<std::size_t>(state.range(0)), 'a');
    const std::string typed(static_cast<std::size_t>(state.range(0)), 'b');
    for (auto _ : state) {
        benchmark::DoNotOptimize(dittaro::markExam(exam, typed));
    }
}
BENCHMARK(ExamOfOneWordAllWrong)->Arg(kTextField)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
