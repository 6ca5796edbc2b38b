// SPDX-License-Identifier: GPL-3.0-or-later
// Instant recognition's window driven by keys alone: every key that types a character answers
// at once with its verdict and reaction time; keys without a Morse code; an empty set; the
// session's figures per character and its record.

#include "drill_window_fixture.h"
#include "drills/widgets/recognition_window.h"

#include <QComboBox>
#include <QTableWidget>

namespace dittaro::test {
namespace {

// The material is a Koch order, a level of 4 and a free character set. The level takes the first
// four characters of the order, lowered, so "KmRs" gives "kmrs". The free set drops a letter seen
// again in the other case, and also drops '<' and '>', which have no code, so "abcABC123<>" gives
// "abc123". A set of only such keys gives an empty string.
TEST(RecognitionCharacters, EachChoiceGivesItsCharactersOnceInLowerCase) {
    const RecognitionMaterial material{"KmRsuaptl", 4, "abcABC123<>"};
    EXPECT_EQ(recognitionCharacters(RecognitionSet::KochLevel, material), "kmrs");
    EXPECT_EQ(recognitionCharacters(RecognitionSet::KochOrder, material), "kmrsuaptl");
    EXPECT_EQ(recognitionCharacters(RecognitionSet::CharacterSet, material), "abc123");
    EXPECT_EQ(recognitionCharacters(RecognitionSet::Letters, material).size(), 26u);
    EXPECT_EQ(recognitionCharacters(RecognitionSet::Digits, material), "0123456789");
    EXPECT_EQ(recognitionCharacters(RecognitionSet::CharacterSet, {"", 2, "<>"}), "");
}

class RecognitionWindowTest : public DrillWindowTest {
protected:
    // Opens a window whose Koch order is `order` at level 5, with an empty free set.
    void open(RecognitionSettings settings = {}, std::string order = "kmrsu") {
        window = std::make_unique<RecognitionWindow>(context(), settings,
                                                     RecognitionMaterial{order, 5, ""}, nullptr);
    }
    void type(char c) {
        // Keys go to the answer label; processing events lets the window act on them before the
        // test reads back.
        QTest::keyClick(window->answerLabel, c);
        QApplication::processEvents();
    }
    char current() { return window->drill()->current(); }
    char other() {
        const std::string& set = window->drill()->characters();
        return current() == set[0] ? set[1] : set[0];
    }

    std::unique_ptr<RecognitionWindow> window;
};

TEST_F(RecognitionWindowTest, KeysAnswerAtOnceAndTheSessionEndsWithItsReactionTimes) {
    RecognitionSettings settings;
    settings.characters = 10;
    settings.gapMs = 500;
    open(settings);
    // Return starts a session, and after the start delay the first character plays.
    press(window->answerLabel, Qt::Key_Return);
    advance(Recognition::kStartDelayMs);
    ASSERT_EQ(window->drill()->state(), Recognition::State::Playing);
    EXPECT_EQ(window->progressLabel->text(), "Zeichen 1 von 10");

    // playOut returns the samples played; a nonzero maximum means a tone rather than silence.
    const auto samples = playOut();
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0) << "the character sounded";
    const char first = current();
    type(first);
    // The typed key shows in upper case. The verdict carries a reaction time because the character
    // was heard out first.
    EXPECT_EQ(window->answerLabel->text(), QString(QChar::fromLatin1(first)).toUpper());
    EXPECT_TRUE(window->verdictLabel->text().startsWith("richtig – Reaktion: "))
        << window->verdictLabel->text().toStdString();
    EXPECT_TRUE(window->verdictLabel->text().contains(" ms"));

    advance(settings.gapMs);
    playOut();
    const char second = current();
    // '<' has no Morse code, so it is refused with a message and counts as no answer. The second
    // character therefore still waits for its key.
    type('<');
    EXPECT_EQ(window->messageLabel->text(), "„<“ gibt es im Morsealphabet nicht.");
    EXPECT_EQ(window->drill()->answers().size(), 1u) << "no answer";
    // A wrong key names the asked character in upper case.
    type(other());
    EXPECT_TRUE(window->verdictLabel->text().startsWith(
        QStringLiteral("falsch, es war %1").arg(QChar::fromLatin1(second).toUpper())));

    // The remaining eight characters are answered right.
    for (int i = 2; i < 10; ++i) {
        advance(settings.gapMs);
        playOut();
        type(current());
    }
    EXPECT_EQ(window->drill()->state(), Recognition::State::Finished);
    EXPECT_TRUE(window->setBox->isEnabled());
    ASSERT_GT(window->reactionList->rowCount(), 0);
    int answers = 0;
    // Column 1 holds a count per character. Over all rows it adds up to the ten answers, the wrong
    // one included.
    for (int row = 0; row < window->reactionList->rowCount(); ++row) {
        answers += window->reactionList->item(row, 1)->text().toInt();
    }
    EXPECT_EQ(answers, 10);
    // One history entry is stored, with its one error and its reaction times.
    EXPECT_EQ(historyCount("SELECT count(*) FROM entries WHERE source = 'recognition'"), 1);
    EXPECT_EQ(historyCount("SELECT errors FROM entries"), 1);
    EXPECT_GT(historyCount("SELECT count(*) FROM reaction_times"), 0);
}

TEST_F(RecognitionWindowTest, AnEmptySetIsToldAndEscapeEndsTheSessionAfterAsking) {
    RecognitionSettings settings;
    settings.characterSet = RecognitionSet::CharacterSet;
    open(settings);
    // With CharacterSet chosen and an empty free set there is nothing to drill, so Return gives a
    // message and creates no drill.
    press(window->answerLabel, Qt::Key_Return);
    EXPECT_EQ(window->messageLabel->text(),
              "Der gewählte Zeichenvorrat hat kein Zeichen mit Morsecode.");
    EXPECT_EQ(window->drill(), nullptr);

    // The combo box indices follow the enum order, hence the cast.
    window->setBox->setCurrentIndex(static_cast<int>(RecognitionSet::KochLevel));
    press(window->answerLabel, Qt::Key_Return);
    advance(Recognition::kStartDelayMs);
    playOut();
    type(current());
    // The Escape question is answered yes. The session finishes with its one answer recorded, and
    // the chosen set is kept in the settings.
    dialogs.questionAnswers = {true};
    press(window->answerLabel, Qt::Key_Escape);
    EXPECT_EQ(window->drill()->state(), Recognition::State::Finished);
    EXPECT_EQ(historyCount("SELECT characters FROM entries"), 1) << "what was answered stays";
    EXPECT_EQ(window->settings().characterSet, RecognitionSet::KochLevel);
}

} // namespace
} // namespace dittaro::test
