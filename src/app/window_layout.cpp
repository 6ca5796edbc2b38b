// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_layout.h"

#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "exam/widgets/exam_controls.h"
#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/key_picture.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/timing_graph_view.h"
#include "koch/widgets/koch_controls.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/up_down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <algorithm>

namespace dittaro {
namespace {

using design::place;

// The tab row in layOutWindow is four of these plus a 4-pixel gap each: 4 × (120 + 4) = 496 design
// pixels.
constexpr int kTabWidth = 120;
constexpr int kTop = 42;                                      // below the tab row
// 477 − 24 − 8 = 445, the lowest design y any control reaches.
constexpr int kBottom = kClientHeight - kStatusBarHeight - 8; // above the status bar
// 851 − 12 = 839, which leaves a 12-pixel margin on the right.
constexpr int kRight = kClientWidth - 12;

// The page itself is placed in window coordinates, from 42 to 445 (height 403). Every control
// after it is placed in page coordinates, counting from 0.
void layOutSettingsTab(MainWindowParts& parts) {
    place(parts.settingsPage, 0, kTop, kClientWidth, kBottom - kTop);
    // Coordinates inside the page.
    place(parts.heading, 12, 0, 820, 24);

    // Left column: speeds, ratio, group length, font size.
    place(parts.timing->GroupBoxTiming, 12, 32, 270, 118);
    // Each group starts 8 pixels below the one above it: 32 + 118 + 8 = 158, and 158 + 56 + 8 =
    // 222.
    place(parts.timing->ratioGroup, 12, 158, 270, 56);
    place(parts.characterSet->RadioGroupZeichenProGruppe, 12, 222, 270, 56);
    place(parts.LabelSchriftgroesse, 12, 292, 150, 24);
    place(parts.fontSizeBox, 166, 290, 80, 26);

    // Middle column: character set, Koch order.
    parts.characterSet->move(design::rect(300, 40, 0, 0).topLeft());
    parts.koch->move(design::rect(300, 150, 0, 0).topLeft());

    // Right column: the tone.
    parts.tone->move(design::rect(kRight - 240, 40, 0, 0).topLeft());

    // The mode buttons along the bottom.
    const int buttonsTop = kBottom - kTop - 44;
    // Each button is 200 wide at a 212 step: 12, 224, 436.
    place(parts.ButtonHoeruebung, 12, buttonsTop, 200, 36);
    place(parts.ButtonTastaturmorsen, 224, buttonsTop, 200, 36);
    place(parts.ButtonGebeuebung, 436, buttonsTop, 200, 36);
}

// Tabs 1 and 2 share the text field's place on the left and the answer field below it.
constexpr int kTextLeft = 12;
// With these values, kAnswerTop is 42 + 180 + 10 = 232, kColumnLeft is 12 + 520 + 14 = 546 and
// kColumnWidth is 839 − 546 = 293.
constexpr int kTextWidth = 520;
constexpr int kTextHeight = 180;
constexpr int kAnswerTop = kTop + kTextHeight + 10;
constexpr int kColumnLeft = kTextLeft + kTextWidth + 14;
constexpr int kColumnWidth = kRight - kColumnLeft;

void layOutPracticeTab(MainWindowParts& parts) {
    PracticeControls& p = *parts.practice;
    // The three fields share one rectangle and are stacked in the same place.
    for (QPlainTextEdit* field : {p.textField, p.wordDisplay, p.textCover}) {
        place(field, kTextLeft, kTop, kTextWidth, kTextHeight);
    }
    place(p.answerField, kTextLeft, kAnswerTop, kTextWidth, kBottom - kAnswerTop);
    // The keyboard-morse field takes the answer field's place, 445 − 232 = 213 high.
    place(parts.keyboard->MemoTastatur, kTextLeft, kAnswerTop, kTextWidth, kBottom - kAnswerTop);

    // The right column's groups are stacked 6 pixels apart: 42 + 92 + 6 = 140, which is kTop + 98.
    place(p.GroupBoxZufallszeichen, kColumnLeft, kTop, kColumnWidth, 92);
    place(p.GroupBoxZufallstexte, kColumnLeft, kTop + 98, kColumnWidth, 124);
    place(p.GroupBoxTextfeld, kColumnLeft, kTop + 228, kColumnWidth, 60);
    place(parts.exam->examStartGroup, kColumnLeft, kTop + 294, kColumnWidth, 60);
    // Bottom-aligned: 445 − 32 = 413.
    place(p.ButtonFehlerAnzeigen, kColumnLeft, kBottom - 32, 180, 32);
}

void layOutPlaybackTab(MainWindowParts& parts) {
    PlaybackControls& b = *parts.playback;
    // Five 50-wide buttons at a 56 step run from 546 to 546 + 4 × 56 + 50 = 820, inside kRight
    // (839).
    int x = kColumnLeft;
    for (QPushButton* button :
         {b.wordBackButton, b.playButton, b.pauseButton, b.stopButton, b.wordForwardButton}) {
        place(button, x, kTop, 50, 40);
        x += 56;
    }
    place(parts.practice->CheckBoxZeichenAnzeigen, kColumnLeft, kTop + 52, kColumnWidth, 24);
    place(parts.keyboard->CheckBoxTastaturmorsen, kColumnLeft, kTop + 80, kColumnWidth, 24);
    // This shares its rectangle with CheckBoxTastaturmorsen above.
    place(parts.keyboard->keyboardMorseExamBox, kColumnLeft, kTop + 80, kColumnWidth, 24);
    place(parts.exam->examRunGroup, kColumnLeft, kTop + 114, kColumnWidth, 60);
}

void layOutKeyingTab(MainWindowParts& parts) {
    KeyingControls& k = *parts.keying;
    PlaybackControls& b = *parts.playback;
    constexpr int keyWidth = 190;
    constexpr int upperHeight = 150;
    place(k.PanelTaste, 12, kTop, keyWidth, upperHeight);
    for (QWidget* picture :
         {static_cast<QWidget*>(k.ImagePaddle), static_cast<QWidget*>(k.ImageHandtaste)}) {
        place(picture, 2, 2, keyWidth - 4, upperHeight - 4);
    }
    constexpr int columnLeft = 620;
    constexpr int columnWidth = kRight - columnLeft;
    // The template starts at 212, just right of the key panel, and is 620 − 14 − 212 = 394 wide.
    // It ends at 606, 14 pixels before the right column.
    place(k.keyingTemplate, 12 + keyWidth + 10, kTop, columnLeft - 14 - (12 + keyWidth + 10),
          upperHeight);
    // The sound input's strip, between the key and the decoder's field.
    constexpr int audioTop = kTop + upperHeight + 8;
    constexpr int audioHeight = 52;
    place(parts.audioInput->audioInputPanel, 12, audioTop, columnLeft - 26, audioHeight);
    // Runs after place so that the panel lays out its inner controls at the new size.
    parts.audioInput->layOut();
    constexpr int lowerTop = audioTop + audioHeight + 6;
    place(k.decoderText, 12, lowerTop, columnLeft - 26, kBottom - lowerTop);
    // The graph shares the decoder field's place but stops 20 pixels short. This leaves room for
    // the 18-high scroll bar at 445 − 18 = 427.
    place(k.PaintBoxGraph, 12, lowerTop, columnLeft - 26, kBottom - lowerTop - 20);
    place(k.ScrollBarGraph, 12, kBottom - 18, columnLeft - 26, 18);

    // The right column is 839 − 620 = 219 wide.
    place(k.CheckBoxSoftwareKeyer, columnLeft, kTop, 150, 24);
    place(k.CheckBoxRev, columnLeft + 154, kTop, columnWidth - 154, 24);
    place(k.LabelSpeed, columnLeft, kTop + 32, 70, 24);
    place(k.keyerSpeedField, columnLeft + 74, kTop + 30, 50, 24);
    // The 17-wide up-down follows the 50-wide field directly (74 + 50 = 124), and the label starts
    // at 146.
    place(k.keyerSpeedUpDown, columnLeft + 124, kTop + 30, 17, 24);
    place(k.LabelBpMKeyer, columnLeft + 146, kTop + 32, columnWidth - 146, 24);
    place(k.decoderSpeedField, columnLeft + 74, kTop + 60, 50, 24);
    place(k.decoderSpeedUpDown, columnLeft + 124, kTop + 60, 17, 24);
    place(k.LabelBpMDecoder, columnLeft + 146, kTop + 62, columnWidth - 146, 24);
    place(k.RadioGroupSpeicher, columnLeft, kTop + 92, columnWidth, 76);
    place(k.GroupBoxAufzeichnung, columnLeft, kTop + 174, columnWidth, 62);

    place(b.LabelWiedergabe, columnLeft, kTop + 244, columnWidth, 22);
    // The slider leaves 64 pixels on the right for the value label at kRight − 60.
    place(b.replaySpeedSlider, columnLeft, kTop + 266, columnWidth - 64, 28);
    place(b.replaySpeedValueLabel, kRight - 60, kTop + 266, 60, 28);
    int x = columnLeft;
    // Buttons 44 wide at a 50 step: 620, 670, 720.
    for (QPushButton* button : {b.replayButton, b.replayPauseButton, b.replayStopButton}) {
        place(button, x, kTop + 302, 44, 34);
        x += 50;
    }
    place(k.ButtonDecodieren, columnLeft, kBottom - 32, columnWidth, 32);
}

} // namespace

void layOutWindow(MainWindowParts& parts, QWidget* central) {
    // The status bar lies outside the central widget, so its height is taken off: 851 × 453 design
    // pixels.
    central->setFixedSize(design::size(kClientWidth, kClientHeight - kStatusBarHeight));
    place(parts.tabs, 12, 8, 4 * (kTabWidth + 4), 30);
    layOutSettingsTab(parts);
    layOutPracticeTab(parts);
    layOutPlaybackTab(parts);
    layOutKeyingTab(parts);
}

void sizeTabs(QTabBar* tabs) {
    QFont bold = tabs->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The 2 taken off, here and in the height, are the two 1-pixel borders the style sheet adds
    // outside the content width.
    int width = design::px(kTabWidth) - 2;
    for (int i = 0; i < tabs->count(); ++i) {
        // '&' only marks a shortcut and is not drawn, so it is left out of the measurement.
        const QString caption = tabs->tabText(i).remove(QLatin1Char('&'));
        // The width is measured in the bold face of the selected tab, so every tab fits its
        // caption whether selected or not.
        width = std::max(width, metrics.horizontalAdvance(caption) + design::px(16));
    }
    const int height = design::px(28) - 2;
    const int gap = design::px(2);
    tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; height: %2px; margin-right: %3px;"
                       " border: 1px solid palette(mid); border-radius: 3px;"
                       " background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(midlight);"
                       " border: 1px solid palette(shadow); font-weight: bold; }")
            .arg(width)
            .arg(height)
            .arg(gap));
    // The full width is count × (width + 2 border pixels + gap) + gap. The bar only grows and
    // never shrinks below the width layOutWindow gave it.
    tabs->resize(std::max(tabs->width(), tabs->count() * (width + 2 + gap) + gap), tabs->height());
}

} // namespace dittaro
