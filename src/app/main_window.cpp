// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/drill_settings_store.h"
#include "app/language.h"
#include "app/language_texts.h"
#include "app/main_menu.h"
#include "app/settings_store.h"
#include "app/sound_notices.h"
#include "app/startup_checks.h"
#include "app/status_bar.h"
#include "app/status_texts.h"
#include "app/window_layout.h"
#include "common/cp1252.h"
#include "common/random.h"
#include "common/sqlite_database.h"
#include "drills/widgets/training_menu.h"
#include "engine/sidetone.h"
#include "engine/timing_rules.h"
#include "engine/widgets/audio_export_menu.h"
#include "engine/widgets/band_conditions_flow.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/speed_entry.h"
#include "engine/widgets/timing_controls.h"
#include "engine/widgets/tone_controls.h"
#include "exam/widgets/exam_controls.h"
#include "exam/widgets/exam_flow.h"
#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keyboard_morse_mode.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/keying_practice.h"
#include "keying/widgets/recording_flow.h"
#include "keying/widgets/sound_file_flow.h"
#include "koch/widgets/koch_controls.h"
#include "koch/widgets/koch_mode_flow.h"
#include "koch/widgets/koch_trainer_settings_dialog.h"
#include "koch/widgets/koch_trainer_window.h"
#include "material/widgets/answer_practice.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/listening_practice.h"
#include "material/widgets/practice_controls.h"
#include "material/widgets/random_text_library_flow.h"
#include "material/widgets/text_file_menu.h"
#include "platform/dialogs/dialogs.h"
#include "platform/serial/serial_devices.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"
#include "progress/widgets/progress_flow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <filesystem>
#include <utility>

namespace dittaro {
namespace {

// Name of the dynamic property that marks a widget with its help context. helpContext() reads it
// while walking up the parent chain, so a mark on a container such as audioInputPanel also covers
// every child that has no mark of its own.
constexpr const char* kHelpContextProperty = "helpContext";

// Stores the context as an int QVariant. A widget that never got one returns an invalid QVariant,
// which is how helpContext() tells an unmarked widget from a marked one.
void setHelpContext(QWidget* widget, int context) {
    widget->setProperty(kHelpContextProperty, context);
}

// The help context of each tab as a whole.
constexpr int kTabHelpContexts[] = {30, 400, 250, 450};

} // namespace

// tabEntry_ gets parts_, state_ and practiceState_ by reference. The header declares all three
// before it, so they are built first. Construction only builds and wires widgets; databases, sound
// and settings wait for create().
MainWindow::MainWindow(ProgramPaths paths, Dialogs& dialogs)
    : paths_(std::move(paths)), dialogs_(dialogs), tabEntry_(parts_, state_, practiceState_) {
    // Order matters: buildWindow() creates menu_, timing_, the controls and parts_. Every later
    // step dereferences them, and connectControls() wires the menu items it made.
    buildWindow();
    createExportMenu();
    createBandConditionsFlow();
    connectControls();
    createWindowFlows();
}

// shutDown() returns at once when shutDown_ is set, so after an explicit call by the owner this
// does nothing more.
MainWindow::~MainWindow() {
    // Only SqliteError, which the settings writing throws, is caught here.
    try {
        shutDown();
    } catch (const SqliteError&) {
        // Reported by whoever called shutDown() first; a destructor cannot report it.
    }
}

// Builds every widget with its design caption; chooseLanguage() later overwrites the captions
// through applyMainWindowTexts(). Then it lays the widgets out, fixes the window size and centres
// the window.
void MainWindow::buildWindow() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    // parts_ holds non-owning pointers to the widgets so that layOutWindow, applyMainWindowTexts
    // and TabEntry can reach them. Ownership stays with the unique_ptr members or with Qt parents.
    parts_.window = this;

    // The menu must exist before createTrainingMenu() and before connectControls() wires its
    // items.
    menu_ = std::make_unique<MainMenu>(menuBar());
    parts_.menu = menu_.get();
    createTrainingMenu();
    status_ = std::make_unique<StatusFields>(statusBar());
    parts_.status = status_.get();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Client"));
    setCentralWidget(central);

    parts_.tabs = named(new QTabBar(central), "tabBar");
    // The tab index follows this order; kTabHelpContexts has one entry per index in the same
    // order. fromUtf8 is needed for the "ü" in the last caption.
    for (const char* caption : {"&Einstellungen", "Sta&rt", "&Abspielen", "&Gebeübung"}) {
        parts_.tabs->addTab(QString::fromUtf8(caption));
    }
    // With no base line, no stretching and no scroll buttons, the bar shows plain tabs; sizeTabs()
    // sets their widths.
    parts_.tabs->setDrawBase(false);
    parts_.tabs->setExpanding(false);
    parts_.tabs->setUsesScrollButtons(false);

    // Tab 0.
    parts_.settingsPage = named(new QWidget(central), "SettingsPage");
    QWidget* page = parts_.settingsPage;
    parts_.heading = named(
        new QLabel(QStringLiteral("Einstellungen für Ton, Zeichen und Geschwindigkeit"), page),
        "LabelUeberschrift");
    QFont headingFont = parts_.heading->font();
    headingFont.setBold(true);
    // Scales the heading by 1.25; a 10 pt font becomes 12.5 pt, which setPointSizeF keeps as a
    // fraction.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
    parts_.heading->setFont(headingFont);
    parts_.heading->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0);"));
    // timing_ is owned by a unique_ptr. The tone, character set and Koch controls are left to
    // their Qt parent page, which deletes them.
    timing_ = std::make_unique<TimingControls>(page);
    parts_.timing = timing_.get();
    parts_.tone = new ToneControls(page);
    parts_.characterSet = new CharacterSetControls(page);
    parts_.koch = new KochControls(page);
    parts_.LabelSchriftgroesse =
        named(new QLabel(QStringLiteral("Schriftgrösse"), page), "LabelSchriftgroesse");
    parts_.fontSizeBox = named(new QComboBox(page), "fontSizeBox");
    // Nine entries, 10 pt to 18 pt. Index i stands for 10 + i points, the same mapping
    // applyFontSize() uses.
    for (int size = 10; size <= 18; ++size) {
        parts_.fontSizeBox->addItem(QStringLiteral("%1 pt").arg(size));
    }
    // The buddy lets the label's mnemonic move focus to the combo box.
    parts_.LabelSchriftgroesse->setBuddy(parts_.fontSizeBox);
    parts_.ButtonHoeruebung =
        named(new QPushButton(QStringLiteral("Copying practice"), page), "ButtonHoeruebung");
    parts_.ButtonTastaturmorsen =
        named(new QPushButton(QStringLiteral("Tastaturmorsen"), page), "ButtonTastaturmorsen");
    parts_.ButtonGebeuebung =
        named(new QPushButton(QStringLiteral("Keying practise"), page), "ButtonGebeuebung");

    // Tabs 1 to 3.
    practice_ = std::make_unique<PracticeControls>(central);
    parts_.practice = practice_.get();
    exam_ = std::make_unique<ExamControls>(central);
    parts_.exam = exam_.get();
    playback_ = std::make_unique<PlaybackControls>(central);
    parts_.playback = playback_.get();
    keying_ = std::make_unique<KeyingControls>(central);
    parts_.keying = keying_.get();
    audioInput_ = std::make_unique<AudioInputControls>(central);
    parts_.audioInput = audioInput_.get();
    keyboard_ = std::make_unique<KeyboardMorseControls>(central);
    parts_.keyboard = keyboard_.get();

    // Parented to the window so Qt deletes it. One instance serves every trainer session.
    kochSettings_ = new KochTrainerSettingsDialog(this);

    layOutWindow(parts_, central);
    sizeTabs(parts_.tabs);
    status_->sizeFields(state_.speedUnit);
    // Index 2 gives the six text fields a 12 pt fixed-width system font. The combo box's own
    // selection is not changed here.
    applyFontSize(2);

    // The numbers are keys handed to help_.showContext(). A widget marked here wins over any mark
    // on its parents.
    setHelpContext(keying_->CheckBoxRev, 470);
    setHelpContext(keying_->CheckBoxSoftwareKeyer, 470);
    setHelpContext(parts_.characterSet->characterSetField, 210);
    setHelpContext(parts_.koch->kochOrderField, 60);
    setHelpContext(parts_.koch->CheckBoxKochMethode, 120);
    setHelpContext(practice_->randomTextCountField, 330);
    setHelpContext(practice_->randomTextTableBox, 300);
    setHelpContext(practice_->groupCountField, 240);
    setHelpContext(keying_->keyingTemplate, 600);
    setHelpContext(audioInput_->audioInputPanel, 480);
    setHelpContext(practice_->CheckBoxZeichenAnzeigen, 260);
    setHelpContext(parts_.tone->CheckBoxObertoene, 680);

    // adjustSize() followed by setFixedSize(sizeHint()) freezes the window at its laid-out size.
    // Without a primary screen the window keeps the position Qt gives it.
    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Moves by the difference of the two centres. With an available-area centre of (960, 520)
        // and a window centre of (300, 200), the top-left corner goes to (660, 320).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void MainWindow::connectControls() {
    MainMenu& m = *menu_;
    // tabBarClicked reports -1 for a click beside the tabs; only real tabs pass. selectTab() sets
    // the index itself and then runs the entry steps.
    connect(parts_.tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0) {
            selectTab(tab);
        }
    });
    connect(m.Neu, &QAction::triggered, this, [this] { newText(); });
    connect(m.Beenden, &QAction::triggered, this, &QWidget::close);
    // The three items pass 2, 5 and 8 ms into sound_.hardnessMs.
    connect(m.Hart, &QAction::triggered, this, [this] { hardnessChosen(2); });
    connect(m.Mittel, &QAction::triggered, this, [this] { hardnessChosen(5); });
    connect(m.Weich, &QAction::triggered, this, [this] { hardnessChosen(8); });
    // Item i stands for language number i + 1, so the first item gives 1.
    for (std::size_t i = 0; i < m.SpracheItems.size(); ++i) {
        connect(m.SpracheItems[i], &QAction::triggered, this,
                [this, i] { chooseLanguage(static_cast<int>(i) + 1); });
    }
    // A toggle of any of the four rewrites all four options from the items' checked states, so the
    // order of toggles makes no difference. The options go into morse_ only.
    for (QAction* option : {m.Umlaute, m.Akzente, m.CH, m.SZ}) {
        connect(option, &QAction::toggled, this, [this] {
            ConversionOptions& options = morse_.options();
            options.umlautExpansion = menu_->Umlaute->isChecked();
            options.accentFolding = menu_->Akzente->isChecked();
            options.chAsOneCharacter = menu_->CH->isChecked();
            options.szExpansion = menu_->SZ->isChecked();
        });
    }
    // The help file is chosen by the language in force at click time.
    connect(m.HilfeItem, &QAction::triggered, this, [this] {
        help_.showDefaultTopic(paths_.helpFile(state_.settings.voreinstellungen.Sprache));
    });
    connect(m.Infos, &QAction::triggered, this, [this] { showAbout(); });
    // Added to the window itself, so Shift+F1 works wherever the focus is inside it.
    auto* contextHelp = new QAction(this);
    contextHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    addAction(contextHelp);
    connect(contextHelp, &QAction::triggered, this, [this] { showContextHelp(); });

    timing_->onChanged = [this] { timingChanged(); };
    ToneControls& tone = *parts_.tone;
    // Volume and pitch only change sound_. Hardness and overtones also re-prepare the sidetone.
    tone.onVolume = [this](int volume) { sound_.volume = volume; };
    tone.onPitch = [this](int pitch) { sound_.pitch = pitch; };
    tone.onOvertones = [this](bool on) { overtonesChanged(on); };
    tone.onSoundTest = [this](bool on) { soundTestChanged(on); };
    // activated fires on user choices only, not on programmatic index changes.
    connect(parts_.fontSizeBox, &QComboBox::activated, this,
            [this](int index) { applyFontSize(index); });
    connect(parts_.ButtonHoeruebung, &QPushButton::clicked, this,
            [this] { selectTab(kPracticeTab); });
    connect(parts_.ButtonGebeuebung, &QPushButton::clicked, this,
            [this] { selectTab(kKeyingTab); });
    // Showing the characters uncovers the text and cancels a running exam. Hiding them again
    // brings back the exam group only while an exam is still active.
    connect(practice_->CheckBoxZeichenAnzeigen, &QCheckBox::clicked, this, [this](bool on) {
        practice_->wordDisplay->setVisible(on);
        practice_->textCover->setVisible(!on);
        if (on) {
            exam_->examRunGroup->hide();
            practiceState_.exam.cancel();
        } else if (practiceState_.exam.active()) {
            exam_->examRunGroup->show();
        }
    });
}

bool MainWindow::create() {
    timing_->EditAbspielen->clear();
    timing_->EditZeichen->clear();
    keying_->keyerSpeedField->clear();

    // The error_code overload keeps a missing or locked temporary WAV from throwing.
    std::error_code ignored;
    std::filesystem::remove(paths_.temporaryWav(), ignored);

    // A failed check returns false before settingsMayBeSaved is set, so shutDown() later leaves
    // the stored settings untouched.
    if (const auto message = missingFileMessage(paths_.directory())) {
        dialogs_.error(this, QString::fromLatin1(kStartupMessageCaption),
                       QString::fromStdString(*message));
        return false;
    }
    randomize();

    // Short-circuit: the version is checked only when the library loaded.
    if (!audio_.load(paths_.directory()) || !audioVersionMatches(audio_.version())) {
        dialogs_.error(this, QString::fromLatin1(kStartupMessageCaption),
                       QString::fromStdString(wrongAudioVersionMessage()));
        return false;
    }
    // From here on, shutDown() writes the settings back.
    state_.settingsMayBeSaved = true;

    // The library runs first because its callback sets state_.randomTextTables, which
    // loadSettings() passes on. Sound starts before the exam and practice flows, which need it;
    // status fields are resized because the loaded settings may change the speed unit.
    createRandomTextLibrary();
    loadSettings();
    applyTimingToGenerators();
    status_->sizeFields(state_.speedUnit);
    startSound();
    createExamFlow();
    createPracticeFlows();
    return true;
}

void MainWindow::createRandomTextLibrary() {
    randomTexts_ = std::make_unique<RandomTextLibraryFlow>(RandomTextLibraryContext{
        paths_.randomTextDatabase(), paths_.directory() / "texte", dialogs_, this, *practice_,
        status_->progressBar(),
        [this](const char* table, int column) { return interfaceText(table, column); },
        [this] { return state_.settings.voreinstellungen.Sprache; },
        [this](int tables) { state_.randomTextTables = tables; }});
    // The library is the connection context, so these connections end when it is destroyed.
    RandomTextLibraryFlow* library = randomTexts_.get();
    const MainMenu& m = *menu_;
    connect(m.ImportZufallstextdatei, &QAction::triggered, library,
            [library] { library->importFile(); });
    connect(m.ExportZufallstextdatei, &QAction::triggered, library,
            [library] { library->exportTable(); });
    connect(m.ZufallstexttabelleLoeschen, &QAction::triggered, library,
            [library] { library->deleteTable(); });
    library->fillList();
}

// Opens a read-only connection on each call. A language without a row gives an empty string, and
// callers such as runKochTrainer() then keep their own text.
std::string MainWindow::interfaceText(const char* table, int column) const {
    SqliteDatabase db(paths_.dataDatabase(), SqliteDatabase::Mode::ReadOnly);
    try {
        const std::optional<TextRow> row =
            readTextRow(db, table, state_.settings.voreinstellungen.Sprache);
        return row ? row->text(column) : std::string();
    } catch (const SqliteError&) {
        // A table a database of an earlier version lacks: the caller's German text stays.
        return {};
    }
}

// The band store fills bandCheck_ with what it found out of range; showEvent() reports that later.
// band_ exists already, because the constructor made it.
void MainWindow::loadSettings() {
    Settings settings;
    dittaro::loadSettings(paths_.dataDatabase(), state_.randomTextTables, settings);
    drills_ = DrillSettingsStore(paths_.dataDatabase()).load();
    applySettings(settings);
    state_.band = BandSettingsStore(paths_.dataDatabase()).load(&bandCheck_);
    band_->refreshStatus();
}

// Both generators get the same ratio, Farnsworth switch and speeds. morse_ takes the speeds
// through its FromBpm setters, morse2_ through the plain ones.
void MainWindow::applyTimingToGenerators() {
    const TimingValues& values = timing_->values();
    const double ratio = ratioOfItem(values.ratioIndex);
    morse_.setRatio(ratio);
    morse2_.setRatio(ratio);
    morse_.setFarnsworthSpeedFromBpm(values.farnsworthSpeed);
    morse_.setFarnsworth(values.farnsworth);
    morse2_.setFarnsworthSpeed(values.farnsworthSpeed);
    morse2_.setFarnsworth(values.farnsworth);
    morse_.setSpeedFromBpm(values.speed);
    morse2_.setSpeed(values.speed);
}

// With the Koch method on, the values go to the Koch fields (KG, KFM, KF, KSP), otherwise to the
// normal ones. Each exercise set keeps its own timing, which switchExerciseSet() reads back.
void MainWindow::timingChanged() {
    const TimingValues& t = timing_->values();
    Voreinstellungen& v = state_.settings.voreinstellungen;
    if (v.KochMethode) {
        v.KG = playbackSpeedId(t.speed);
        v.KFM = t.farnsworth;
        v.KF = farnsworthSpeedId(t.farnsworthSpeed);
        v.KSP = t.ratioIndex;
    } else {
        v.GeschwindigkeitID = playbackSpeedId(t.speed);
        v.Farnsworth = t.farnsworth;
        v.FarnsworthBpMID = farnsworthSpeedId(t.farnsworthSpeed);
        v.PunktStrichID = t.ratioIndex;
    }
    applyTimingToGenerators();
    tabEntry_.refreshTimingFields();
}

// The inverse of timingChanged(). Turning Koch mode on loads KG, KFM, KF, KSP and the KZPG group
// length into the controls; turning it off loads the normal fields.
void MainWindow::switchExerciseSet(bool kochMode) {
    Voreinstellungen& v = state_.settings.voreinstellungen;
    v.KochMethode = kochMode;
    TimingValues values;
    values.speed = playbackSpeedFromId(kochMode ? v.KG : v.GeschwindigkeitID);
    values.farnsworth = kochMode ? v.KFM : v.Farnsworth;
    values.farnsworthSpeed = farnsworthSpeedFromId(kochMode ? v.KF : v.FarnsworthBpMID);
    values.ratioIndex = kochMode ? v.KSP : v.PunktStrichID;
    timing_->setValues(values);
    parts_.characterSet->setGroupLengthIndex(kochMode ? v.KZPG : v.ZeichenProGruppe);
    applyTimingToGenerators();
}

void MainWindow::runKochTrainer() {
    Voreinstellungen& v = state_.settings.voreinstellungen;
    KochTrainerSettings& k = state_.settings.kochtrainer;
    KochTrainerTexts texts;
    // Each column of the current language's row is converted from Windows-1252. With no row, form8
    // stays empty.
    if (const auto row = readWindowTexts(paths_.dataDatabase(), "form8_texte", v.Sprache)) {
        for (int i = 0; i < row->size(); ++i) {
            texts.form8.push_back(fromCp1252(row->text(i)));
        }
    }
    texts.settingsCaption = parts_.tabs->tabText(kSettingsTab);
    texts.speedUnit = state_.speedUnit;
    texts.overtones = parts_.tone->CheckBoxObertoene->text();
    texts.hardness = {menu_->Hart->text(), menu_->Mittel->text(), menu_->Weich->text()};
    // texte_08 column 29: "Bandbedingungen anwenden".
    if (const std::string band = interfaceText("texte_08", 29); !band.empty()) {
        texts.band = fromCp1252(band);
    }
    const KochTrainerValues values{k.punktstrich,  k.minbpm,     k.maxbpm,   k.tiefsterton,
                                   k.hoechsterton, k.tasthaerte, k.obertoene};

    // The timer service lives only for this session, on the stack, like the trainer that uses it.
    SteadyTimerService timers;
    KochTrainerWindow trainer({v.KochString, v.KochStufe, values, sound_.volume.load(),
                               state_.band.conditions, state_.band.kochTrainer},
                              texts, *kochSettings_, dialogs_, audio_, timers, this);
    progress_->kochTrainerOpened(
        {std::chrono::system_clock::now(), trainer.level(), values.lowestSpeed, values.highestSpeed,
         ratioOfItem(values.ratioIndex), bandHistoryText(state_.band.conditions)});
    // Captures trainer by reference; this is valid because the trainer lives until the function
    // returns and answers arrive only inside exec().
    trainer.trainer().onAnswerCounted = [this, &trainer](char presented, char typed, bool correct) {
        progress_->kochAnswered(presented, typed, correct, trainer.bandApplied());
    };
    // The main window is hidden while the modal trainer runs and shown again after it closes.
    hide();
    dialogs_.exec(trainer);
    show();
    progress_->kochTrainerClosed(trainer.level());
    v.KochStufe = trainer.level();
    const KochTrainerValues& kept = trainer.values();
    // The trainer's values are written back field by field into the stored Koch trainer settings.
    k = {kept.ratioIndex,  kept.lowestSpeed, kept.highestSpeed, kept.lowestTone,
         kept.highestTone, kept.hardnessMs,  kept.overtones};
    // The band settings are written only when the trainer changed whether band conditions apply.
    if (trainer.bandApplied() != state_.band.kochTrainer) {
        state_.band.kochTrainer = trainer.bandApplied();
        band_->save();
    }
}

// Index to points is 10 + index; for example index 8 gives 18 pt.
void MainWindow::applyFontSize(int index) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10 + index);
    for (QPlainTextEdit* field :
         {practice_->wordDisplay, practice_->textField, practice_->answerField,
          keying_->keyingTemplate, keying_->decoderText, keyboard_->MemoTastatur}) {
        field->setFont(font);
    }
}

// SoundNotices is built before audio_.init(), so it exists even when init fails. Then sidetone_
// and soundTest_ stay null, and their users check for that.
void MainWindow::startSound() {
    soundNotices_ =
        std::make_unique<SoundNotices>(audio_, *status_, [this](const char* table, int column) {
            return interfaceText(table, column);
        });
    if (!audio_.init()) {
        return;
    }
    audio_.setBufferMs(AudioLibrary::kNormalBufferMs);
    // SoundTest keeps the sidetone by reference, so sidetone_ must outlive soundTest_; shutDown()
    // resets soundTest_ first.
    sidetone_ = std::make_unique<Sidetone>(audio_, sound_);
    sidetone_->prepare();
    soundTest_ = std::make_unique<SoundTest>(*sidetone_);
}

// The new hardness takes effect only after the sidetone is re-prepared and keying practice is
// told.
void MainWindow::hardnessChosen(int ms) {
    sound_.hardnessMs = ms;
    if (sidetone_) {
        sidetone_->prepare();
    }
    if (keyingPractice_) {
        keyingPractice_->soundChanged();
    }
}

void MainWindow::overtonesChanged(bool on) {
    sound_.overtones = on;
    if (sidetone_) {
        sidetone_->prepare();
    }
    if (keyingPractice_) {
        keyingPractice_->soundChanged();
    }
}

void MainWindow::soundTestChanged(bool on) {
    if (soundTest_) {
        soundTest_->setTicked(on);
    }
    // While the sound test runs, the hardness submenu is disabled.
    menu_->HaerteDerTastung->menuAction()->setEnabled(!on);
}

// The ports object must outlive the window. An empty serialDevices_ means the machine's own
// devices are used.
void MainWindow::useSerialPorts(SerialPorts& ports, std::vector<std::string> devices) {
    serialPorts_ = &ports;
    serialDevices_ = std::move(devices);
}

// The index is set before the entry steps, so each flow sees the new current tab.
void MainWindow::selectTab(int tab) {
    parts_.tabs->setCurrentIndex(tab);
    tabEntry_.enter(tab);
    if (listening_) {
        listening_->tabEntered(tab);
    }
    if (keyingPractice_) {
        keyingPractice_->tabEntered(tab);
    }
    if (recording_) {
        recording_->tabEntered(tab);
    }
    if (band_) {
        band_->refreshStatus();
    }
}

int MainWindow::currentTab() const {
    return parts_.tabs->currentIndex();
}

void MainWindow::chooseLanguage(int language) {
    const int tab = currentTab();
    Voreinstellungen& v = state_.settings.voreinstellungen;
    // The clamp keeps the menu index within 0 to 2; for example language 2 checks the second item.
    menu_->SpracheItems[static_cast<std::size_t>(std::clamp(language, 1, 3) - 1)]->setChecked(true);
    v.Sprache = language;
    qtTranslations_.use(language);
    applyMainWindowTexts(readMainWindowTexts(paths_.dataDatabase(), language), parts_, state_,
                         tabEntry_);
    trainingMenu_->setTexts(drillTexts());
    status_->sizeFields(state_.speedUnit);
    sizeTabs(parts_.tabs);
    // The tab is restored because new captions and sizeTabs() may change the current index.
    parts_.tabs->setCurrentIndex(tab);
    help_.followLanguage(paths_.helpFile(language));
    band_->refreshStatus();
    if (progress_) {
        progress_->languageChanged();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs once, on the first show. std::exchange empties bandCheck_, so the findings are reported
    // only once.
    if (!shown_) {
        shown_ = true;
        firstShowing();
        if (!bandCheck_.outOfRange.empty()) {
            // Once the window shows it; the values in force are saved then, so once only.
            const BandSettingsCheck check = std::exchange(bandCheck_, {});
            // Queued so the report appears after the window is on screen. band_ is checked again
            // in case shutDown() has reset it by then.
            QMetaObject::invokeMethod(
                this,
                [this, check] {
                    if (band_) {
                        band_->reportOutOfRange(check.outOfRange, check.preset);
                    }
                },
                Qt::QueuedConnection);
        }
    }
}

// startTab() picks the tab from the settings, then each tab gets its own first steps: the keying
// speed field and replay slider, an empty status field 4, or the speed shown with focus on the
// start button.
void MainWindow::firstShowing() {
    const Voreinstellungen& v = state_.settings.voreinstellungen;
    const int tab = startTab(v);
    selectTab(tab);
    if (tab == kKeyingTab) {
        showKeyingSpeedField(parts_, state_);
        playback_->replaySpeedSlider->setValue(v.relGeschw);
    } else if (tab == kPlaybackTab) {
        status_->set(4, QString());
        if (keyboardMorse_) {
            keyboardMorse_->switchOnFromCheckBox();
        }
    } else if (tab == kPracticeTab) {
        status_->set(4, speedStatusText(timing_->values().speed, state_.speedUnit));
        practice_->ButtonZeichenStart->setFocus();
    }
}

// Closing only stops the sound test and the help windows. The saving is done by shutDown(), called
// by the owner or by the destructor.
void MainWindow::closeEvent(QCloseEvent* event) {
    parts_.tone->stopSoundTest();
    help_.closeAll();
    event->accept();
}

void MainWindow::shutDown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // soundFile_ goes first because it calls on the keying and recording flows. The other flows go
    // next, then progress_, and audio_ is freed after every user of the sound is gone.
    soundFile_.reset();
    recording_.reset();
    keyboardMorse_.reset();
    keyingPractice_.reset();
    listening_.reset();
    // Writes the practice still on its way and gives back the learner's character set,
    // before the settings take it.
    progress_.reset();
    soundTest_.reset();
    sidetone_.reset();
    band_.reset();
    audio_.free();
    if (!state_.settingsMayBeSaved) {
        return;
    }
    // If saveSettings() throws, the drill settings are not written either.
    saveSettings(paths_.dataDatabase(), currentSettings());
    DrillSettingsStore(paths_.dataDatabase()).save(drills_);
}

void MainWindow::newText() {
    selectTab(kPracticeTab);
    practice_->textField->clear();
    practice_->answerField->clear();
    practice_->textField->setFocus();
    status_->set(3, QString());
}

void MainWindow::showAbout() {
    AboutBox box(readWindowTexts(paths_.dataDatabase(), "form2_texte",
                                 state_.settings.voreinstellungen.Sprache),
                 soundOutputName(audio_), this);
    dialogs_.exec(box);
}

int MainWindow::helpContext(const QWidget* widget) const {
    const int tab = currentTab();
    // On these tabs the text and answer fields get fixed contexts, whatever their parents are
    // marked with.
    if ((tab == kPracticeTab || tab == kPlaybackTab) && widget != nullptr) {
        if (widget == practice_->textField) {
            return 530;
        }
        if (widget == practice_->answerField) {
            return 250;
        }
    }
    // Walks up from the widget; for example a child of audioInputPanel without its own mark yields
    // 480.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant context = widget->property(kHelpContextProperty);
        if (context.isValid()) {
            return context.toInt();
        }
    }
    // Fallback by tab. The clamp maps -1 (no current tab) to the first entry.
    return kTabHelpContexts[std::clamp(tab, 0, 3)];
}

void MainWindow::showContextHelp() {
    // With no focus widget, helpContext() gets null and falls back to the tab's context.
    help_.showContext(paths_.helpFile(state_.settings.voreinstellungen.Sprache),
                      helpContext(QApplication::focusWidget()));
}

} // namespace dittaro
