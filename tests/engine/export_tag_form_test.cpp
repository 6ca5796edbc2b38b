// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/export_tag_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Each test gets a fresh form from this fixture, while one QApplication serves the whole process.
class ExportTagFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt keeps a reference to argc and the argv strings, so they are static to outlive the
        // application object.
        static int argc = 1;
        static char name[] = "engine_widget_tests";
        static char* argv[] = {name, nullptr};
        // Another suite in the same process may already have made the application, and a second
        // one must not be created.
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    // Runs `script` once the modal form is up; a form left open is closed after a while so
    // that a broken script cannot hang the test.
    std::optional<TagFields> askWith(const TagFields& shown, std::function<void()> script) {
        // ask blocks in the form's modal loop, so a zero-delay timer runs the script only once
        // that loop is running. Parenting the timers to the form drops them if the form is gone.
        QTimer::singleShot(0, &form, std::move(script));
        // A reject makes ask return an empty optional, so a stuck test fails rather than waits.
        QTimer::singleShot(10000, &form, [this] { form.reject(); });
        return form.ask(shown);
    }

    ExportTagForm form;
};

TEST_F(ExportTagFormTest, CaptionControlsAndLimits) {
    EXPECT_EQ(form.windowTitle(), "ID3-Tags");
    EXPECT_EQ(form.artistField->objectName(), "artistField");
    EXPECT_EQ(form.titleField->objectName(), "titleField");
    EXPECT_EQ(form.okButton->text(), "&OK");
    for (QLineEdit* edit : {form.artistField, form.titleField}) {
        EXPECT_EQ(edit->maxLength(), 30);
        EXPECT_EQ(edit->toolTip(), "Maximal 30 Zeichen");
    }
}

// Language 1 gives German labels, and 2 and 3 both give English, so any value other than 1 is
// expected to be English.
TEST_F(ExportTagFormTest, LabelsAreGermanForGermanAndEnglishOtherwise) {
    const struct {
        int language;
        const char* artist;
        const char* title;
    } cases[] = {{1, "Rufzeichen, Name, Club, Schule ...", "Titel, Thema, Beschreibung ..."},
                 {2, "Callsign, name, club, school ...", "Title, subject, description ..."},
                 {3, "Callsign, name, club, school ...", "Title, subject, description ..."}};
    for (const auto& c : cases) {
        form.setLanguage(c.language);
        EXPECT_EQ(form.artistLabel->text(), c.artist) << c.language;
        EXPECT_EQ(form.titleLabel->text(), c.title) << c.language;
    }
}

TEST_F(ExportTagFormTest, EnterInTheArtistFieldMovesOnAndEnterInTheTitleFieldAccepts) {
    const auto result = askWith({}, [this] {
        QTest::keyClicks(form.artistField, "DL1ABC J");
        // The expected result holds the byte \xF6, so the form hands back the text as Latin-1, one
        // byte per character.
        form.artistField->insert(QString::fromUtf8("örg")); // QTest types ASCII only
        // Return here moves focus on instead of accepting, which the next two checks confirm while
        // the form is still open.
        QTest::keyClick(form.artistField, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter in the artist field does not close the form";
        EXPECT_EQ(form.focusWidget(), form.titleField);
        form.titleField->insert(QString::fromUtf8("Übung"));
        QTest::keyClick(form.titleField, Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->artist, "DL1ABC J\xF6rg");
    // The literal is split because a hex escape is greedy: "\xDCbung" would take the 'b' into the
    // escape.
    EXPECT_EQ(result->title, "\xDC"
                             "bung");
}

TEST_F(ExportTagFormTest, ShowsTheLastTagsAndOkAcceptsThemAsTheyAre) {
    const auto result = askWith({"DL1ABC", "Lektion 7"}, [this] {
        EXPECT_EQ(form.artistField->text(), "DL1ABC");
        EXPECT_EQ(form.titleField->text(), "Lektion 7");
        QTest::mouseClick(form.okButton, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->artist, "DL1ABC");
    EXPECT_EQ(result->title, "Lektion 7");
}

TEST_F(ExportTagFormTest, TypingStopsAtThirtyCharacters) {
    const auto result = askWith({}, [this] {
        // Forty characters are typed, and the field's maxLength of 30 drops the last ten.
        QTest::keyClicks(form.artistField, QString(40, QLatin1Char('x')));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->artist, std::string(30, 'x'));
}

TEST_F(ExportTagFormTest, ClosingWithoutOkGivesNoTags) {
    const auto result = askWith({"A", "B"}, [this] {
        QTest::keyClicks(form.artistField, "changed");
        // Escape rejects the form, so the edited text is thrown away and no tags come back.
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(result.has_value());
}

} // namespace
} // namespace dittaro
