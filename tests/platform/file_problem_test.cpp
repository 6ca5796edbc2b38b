// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' sentences about files: the problem in the interface language, the file named
// as the user can read it, the system's reason on a line of its own.

#include "platform/widgets/file_problem.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace dittaro {
namespace {

// An English texte_01 row that has the sentence of writing only, and texte_07 with the words
// for a full disk only.
FileMessageTexts englishWriteOnly() {
    // fileMessages builds the texts from a lookup by table name and column. This lookup gives only
    // two texts: the writing sentence at kFileMessageFirstColumn + 1 of any table but texte_07,
    // and the full-disk reason at kFileReasonFirstColumn + 1 of texte_07. Every other column comes
    // back empty, so the cases below show which sentences and reasons fall back to German.
    return fileMessages([](const char* table, int column) -> std::string {
        if (std::string_view(table) == "texte_07") {
            return column == kFileReasonFirstColumn + 1 ? "There is no space left on the disk."
                                                        : "";
        }
        return column == kFileMessageFirstColumn + 1 ? "The file \x93%1\x94 could not be written."
                                                     : "";
    });
}

TEST(FileProblemText, EachProblemNamesTheFileInTheTextsGiven) {
    // Some cases depend on how the code is chosen. ENOENT becomes a missing folder when writing
    // but a missing file when reading. EIO has no sentence of its own, so it is expected as the
    // generic category's message. A %2 inside the path is not taken as the placeholder for the
    // size limit. A newline in a name is shown as the two characters backslash and n.
    const struct {
        const char* name;
        FileError error;
        FileMessageTexts texts;
        // The whole text expected: the problem's sentence, then the reason after a newline when
        // there is one.
        QString shown;
    } cases[] = {
        {"the system's reason on its own line",
         FileError(FileProblem::CannotWrite, "/tmp/r.txt", "No space left on device"),
         germanFileMessages(),
         QStringLiteral("Die Datei „/tmp/r.txt“ konnte nicht geschrieben werden.\n"
                        "No space left on device")},
        {"the language's sentence", FileError(FileProblem::CannotWrite, "/tmp/r.txt", "Busy"),
         englishWriteOnly(), QStringLiteral("The file “/tmp/r.txt” could not be written.\nBusy")},
        {"a common reason in the language's words",
         FileError::fromErrno(FileProblem::CannotWrite, "/tmp/r.txt", ENOSPC), englishWriteOnly(),
         QStringLiteral("The file “/tmp/r.txt” could not be written.\n"
                        "There is no space left on the disk.")},
        {"the common reasons the row lacks stay German",
         FileError::fromErrno(FileProblem::CannotWrite, "/tmp/r.txt", EACCES), englishWriteOnly(),
         QStringLiteral("The file “/tmp/r.txt” could not be written.\nKeine Berechtigung.")},
        {"a missing path is a missing folder when writing",
         FileError::fromErrno(FileProblem::CannotWrite, "/tmp/x/r.txt", ENOENT),
         germanFileMessages(),
         QStringLiteral("Die Datei „/tmp/x/r.txt“ konnte nicht geschrieben werden.\n"
                        "Der Ordner existiert nicht.")},
        {"and a missing file when reading",
         FileError::fromErrno(FileProblem::CannotRead, "/tmp/r.txt", ENOENT), germanFileMessages(),
         QStringLiteral("Die Datei „/tmp/r.txt“ konnte nicht gelesen werden.\n"
                        "Die Datei existiert nicht.")},
        {"a read-only file system",
         FileError::fromErrno(FileProblem::CannotWrite, "/media/cd/r.txt", EROFS),
         germanFileMessages(),
         QStringLiteral("Die Datei „/media/cd/r.txt“ konnte nicht geschrieben werden.\n"
                        "Das Dateisystem ist schreibgeschützt.")},
        {"any other reason in the system's words",
         FileError::fromErrno(FileProblem::CannotWrite, "/tmp/r.txt", EIO), germanFileMessages(),
         QStringLiteral("Die Datei „/tmp/r.txt“ konnte nicht geschrieben werden.\n") +
             QString::fromStdString(std::generic_category().message(EIO))},
        {"a sentence the row lacks stays German", FileError(FileProblem::IsFolder, "/tmp/r"),
         englishWriteOnly(), QStringLiteral("„/tmp/r“ ist ein Ordner, keine Datei.")},
        {"the limit of a file too large, a %2 in the name kept",
         FileError(FileProblem::TooLarge, "/tmp/a%2", sizeText(16u << 20)), germanFileMessages(),
         QStringLiteral("Die Datei „/tmp/a%2“ ist zu groß (mehr als 16 MB).")},
        {"a name beyond Windows-1252", FileError(FileProblem::NotRegular, "/tmp/\xD0\x96"),
         germanFileMessages(), QStringLiteral("„/tmp/Ж“ ist keine gewöhnliche Datei.")},
        {"control characters escaped", FileError(FileProblem::NotResultFile, "/tmp/two\nlines.txt"),
         germanFileMessages(),
         QStringLiteral("„/tmp/two\\nlines.txt“ ist keine Ergebnisdatei einer Morseprüfung.")},
    };
    for (const auto& c : cases) {
        // The cases share one EXPECT_EQ, so the case name in the trace is what tells a failure
        // apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileProblemText(c.error, c.texts), c.shown);
    }
}

// This is the overload that takes any exception. A FileError keeps its own problem and path and
// ignores the given ones. A std::system_error gets the given problem and path, with its error code
// turned into a reason as fromErrno does. Anything else gives the given problem's sentence with no
// reason line.
TEST(FileProblemText, OtherErrorsAreTheGivenProblemOfTheGivenFile) {
    const FileMessageTexts texts = germanFileMessages();
    const FileError folder(FileProblem::IsFolder, "/tmp/ordner");
    // The given CannotWrite and /tmp/other are not used: the text is the folder error's own
    // sentence about /tmp/ordner.
    EXPECT_EQ(fileProblemText(folder, FileProblem::CannotWrite, "/tmp/other", texts),
              QStringLiteral("„/tmp/ordner“ ist ein Ordner, keine Datei."));
    // EACCES gets the German sentence that fromErrno gives it in the cases above.
    const std::system_error refused(EACCES, std::generic_category(), "open");
    EXPECT_EQ(fileProblemText(refused, FileProblem::CannotRead, "/tmp/a.txt", texts),
              QStringLiteral("Die Datei „/tmp/a.txt“ konnte nicht gelesen werden.\n"
                             "Keine Berechtigung."));
    // EBUSY has no sentence of its own, so the expected reason is whatever the standard library's
    // generic category says for it.
    const std::system_error busy(EBUSY, std::generic_category(), "open");
    EXPECT_EQ(fileProblemText(busy, FileProblem::CannotRead, "/tmp/a.txt", texts),
              QStringLiteral("Die Datei „/tmp/a.txt“ konnte nicht gelesen werden.\n") +
                  QString::fromStdString(std::generic_category().message(EBUSY)));
    // The what() text of an unknown exception is never shown; only the given problem's sentence
    // appears, with no second line.
    const std::runtime_error unknown("cannot write /tmp/a.txt");
    EXPECT_EQ(fileProblemText(unknown, FileProblem::CannotWrite, "/tmp/a.txt", texts),
              QStringLiteral("Die Datei „/tmp/a.txt“ konnte nicht geschrieben werden."));
}

} // namespace
} // namespace dittaro
