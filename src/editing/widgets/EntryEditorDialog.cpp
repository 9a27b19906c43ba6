/*
 * Builds the two-page entry editor window and keeps its controls in step with an EntryEditor that
 * owns the field values. Every editor action goes through act(): the controls are copied into the
 * editor's fields, the action runs under the command guard, and the fields are copied back into
 * the controls. "Ok" takes its own path so the dialog closes once the record is written. The
 * EntryEditor can only be created after the pages are built, because it takes the description
 * box's document. openNew and openExisting load the fields first and then show them on the first
 * page.
 */
#include "editing/widgets/EntryEditorDialog.h"

#include "editing/EntryEditing.h"
#include "editing/widgets/DescriptionBox.h"
#include "editing/widgets/OleDateEdit.h"

#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/DetailsViewer.h"
#include "platform/CommandGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <limits>

namespace editing {

namespace {

// Upper limit for spin boxes that have no natural maximum; paired with the int minimum, any stored
// value shows without being clamped.
constexpr int Unbounded = std::numeric_limits<int>::max();
// Side length in pixels of the square cover preview.
constexpr int PreviewSize = 217;
// Default range of the year box; showFields widens it to fit a stored year outside it.
constexpr int FirstYear = 1920;
constexpr int LastYear = 2027;

// Sets the object name and returns the widget with its own type, so construction, naming and
// assignment fit in one expression. The constructor's findChild lookups depend on these names.
template <typename W>
W* named(W* widget, const char* objectName)
{
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

// Plain text format keeps label captions from being read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QSpinBox* spin(QWidget* parent, const char* objectName, int minimum, int maximum)
{
    auto* box = named(new QSpinBox(parent), objectName);
    box->setRange(minimum, maximum);
    return box;
}

// The max length caps how many characters can be typed, here and in the combo boxes.
QLineEdit* edit(QWidget* parent, const char* objectName, int capacity)
{
    auto* line = named(new QLineEdit(parent), objectName);
    line->setMaxLength(capacity);
    return line;
}

// Editable, with NoInsert, so typed text stays edit text and never becomes a new list item.
QComboBox* combo(QWidget* parent, const char* objectName, int capacity)
{
    auto* box = named(new QComboBox(parent), objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(capacity);
    return box;
}

// With auto-default off, a focused helper button does not take Enter; "Ok" is the dialog's default
// button.
QPushButton* button(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* push = named(new QPushButton(caption, parent), objectName);
    push->setAutoDefault(false);
    return push;
}

// Order matters: setCurrentIndex replaces the edit text with the item's text, so setEditText must
// come last for the stored text to win. Example: items {"A","B"}, selected 1, text "Bx" gives
// index 1 with "Bx" shown.
void showCombo(QComboBox* box, const ComboState& state)
{
    box->clear();
    box->addItems(state.items);
    box->setCurrentIndex(state.selected);
    box->setEditText(state.text);
}

// The selection is kept only when the current item's text equals the typed text. Example: index 1
// "B" with text "Bx" gives -1; with text "B" it gives 1.
void collectCombo(const QComboBox* box, ComboState& state)
{
    state.text = box->currentText();
    const int index = box->currentIndex();
    state.selected = index >= 0 && box->itemText(index) == state.text ? index : -1;
}

} // namespace

EntryEditorDialog::EntryEditorDialog(QWidget* parent, ConfigT& config, store::Database& database,
                                     platform::Prompter& prompter, EditorLists lists)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TEditor"));
    setWindowTitle(QStringLiteral("Editor"));
    // No border icons: the dialog closes through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Tabs on the left side of the pager.
    m_pager = named(new QTabWidget(this), "AdvOfficePager1");
    m_pager->setTabPosition(QTabWidget::West);
    auto* properties = named(new QWidget, "AdvOfficePage1");
    auto* extras = named(new QWidget, "AdvOfficePage2");
    m_pager->addTab(properties, QStringLiteral("Filmeigenschaften"));
    m_pager->addTab(extras, QStringLiteral("Datenträger Extras"));
    // Both pages must exist before the editor is made, since m_description is created in
    // buildPropertiesPage.
    buildPropertiesPage(properties);
    buildExtrasPage(extras);

    // The editor receives the lists by move and holds the description box's document for its own
    // reads and writes.
    m_editor = std::make_unique<EntryEditor>(config, database, prompter, std::move(lists),
                                             *m_description->textEdit()->document());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pager, 1);
    // Creates m_ok, m_lastEdit, and the cancel and undo buttons; the next lines fetch those two
    // buttons by the object names set there.
    buildButtons();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ok);
    bottom->addWidget(findChild<QPushButton*>(QStringLiteral("AdvGlowButton2")));
    bottom->addWidget(findChild<QPushButton*>(QStringLiteral("BtnUndo")));
    bottom->addStretch(1);
    bottom->addWidget(plainLabel(QStringLiteral("Zuletzt bearbeitet am:"), this));
    bottom->addWidget(m_lastEdit);
    layout->addLayout(bottom);
}

EntryEditorDialog::~EntryEditorDialog() = default;

void EntryEditorDialog::buildPropertiesPage(QWidget* page)
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Lays out one grid row as label, control, label, control; with no right control only the left
    // pair is placed. Each call advances the row.
    auto addRow = [&](const QString& left, QWidget* leftControl, const QString& right,
                      QWidget* rightControl) {
        grid->addWidget(plainLabel(left, page), row, 0);
        grid->addWidget(leftControl, row, 1);
        if (rightControl) {
            grid->addWidget(plainLabel(right, page), row, 2);
            grid->addWidget(rightControl, row, 3);
        }
        ++row;
    };
    // Puts a stretching control beside a companion widget in a margin-free box so the pair fills
    // one grid cell.
    auto pair = [page](QWidget* first, QWidget* second) {
        auto* box = new QWidget(page);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(first, 1);
        line->addWidget(second);
        return box;
    };

    m_name = edit(page, "Name", 255);
    grid->addWidget(plainLabel(QStringLiteral("Filmtitel:"), page), row, 0);
    // The title spans columns 1 to 3, the width of a full four-column row.
    grid->addWidget(m_name, row++, 1, 1, 3);
    m_genre = combo(page, "Genre", 50);
    m_format = combo(page, "Format", 30);
    addRow(QStringLiteral("Genre:"), m_genre, QStringLiteral("Format:"), m_format);
    m_quelle = combo(page, "Quelle", 40);
    m_herkunft = combo(page, "Herkunft", 40);
    addRow(QStringLiteral("Quellmaterial:"), m_quelle, QStringLiteral("Herkunft:"), m_herkunft);
    m_nr = spin(page, "Nr", std::numeric_limits<int>::min(), Unbounded);
    auto* calculate = button(page, "Button3", QStringLiteral("<- Berechnen"));
    m_discCount = spin(page, "DiscCount", std::numeric_limits<int>::min(), Unbounded);
    addRow(QStringLiteral("Medium Nr.:"), pair(m_nr, calculate), QStringLiteral("Anzahl Disks:"),
           m_discCount);
    m_lastView = named(new OleDateEdit(page), "LastView");
    auto* viewedToday = button(page, "Button4", QStringLiteral("<- Heute"));
    m_totalView = spin(page, "TotalView", std::numeric_limits<int>::min(), Unbounded);
    addRow(QStringLiteral("Zuletzt gesehen:"), pair(m_lastView, viewedToday),
           QStringLiteral("Wie oft gesehen:"), m_totalView);
    // Rating range 0 to 5; the icon beside it follows every value change through the connection
    // below.
    m_note = spin(page, "Note", 0, 5);
    m_ratingIcon = named(new QLabel(page), "Image3");
    addRow(QStringLiteral("Bewertung:"), pair(m_note, m_ratingIcon), QString(), nullptr);

    auto* lending = new QGroupBox(QStringLiteral("Verleih"), page);
    auto* lendingGrid = new QGridLayout(lending);
    m_getOut = named(new QCheckBox(QStringLiteral("Medium ist Verliehen"), lending), "GetOut");
    auto* toLabel = plainLabel(QStringLiteral("Medium ist Verliehen an"), lending);
    m_getOutTo = combo(lending, "GetOutTo", 255);
    auto* sinceLabel = plainLabel(QStringLiteral("Verliehen seit .."), lending);
    m_getOutAt = named(new OleDateEdit(lending), "GetOutAt");
    auto* lentToday = button(lending, "Button5", QStringLiteral("<- Heute"));
    lendingGrid->addWidget(m_getOut, 0, 0, 1, 3);
    lendingGrid->addWidget(toLabel, 1, 0);
    lendingGrid->addWidget(m_getOutTo, 1, 1, 1, 2);
    lendingGrid->addWidget(sinceLabel, 2, 0);
    lendingGrid->addWidget(m_getOutAt, 2, 1);
    lendingGrid->addWidget(lentToday, 2, 2);
    // The controls hidden while the entry is not lent; the check box itself is not in the list, so
    // it stays visible.
    m_lendingControls = {toLabel, m_getOutTo, sinceLabel, m_getOutAt, lentToday};

    auto* errors = new QGroupBox(QStringLiteral("Fehler"), page);
    auto* errorGrid = new QGridLayout(errors);
    m_errorCount = spin(errors, "ErrorCount", std::numeric_limits<int>::min(), Unbounded);
    m_errorDesc = edit(errors, "ErrorDesc", 255);
    errorGrid->addWidget(plainLabel(QStringLiteral("Fehleranzahl"), errors), 0, 0);
    errorGrid->addWidget(m_errorCount, 0, 1);
    errorGrid->addWidget(plainLabel(QStringLiteral("Fehlerbeschreibung"), errors), 1, 0);
    errorGrid->addWidget(m_errorDesc, 1, 1);

    auto* descriptionGroup = new QGroupBox(QStringLiteral("Beschreibung"), page);
    auto* descriptionLayout = new QVBoxLayout(descriptionGroup);
    m_description = named(new DescriptionBox(descriptionGroup), "DescriptionBox");
    m_descFile = named(plainLabel(QString(), descriptionGroup), "DescFile");
    descriptionLayout->addWidget(m_description, 1);
    descriptionLayout->addWidget(m_descFile);

    auto* coverGroup = new QGroupBox(QStringLiteral("Cover"), page);
    auto* coverLayout = new QVBoxLayout(coverGroup);
    // The details page's viewer: it reads the picture under the side-file
    // rule, so a cover swapped for a FIFO cannot stop the dialog.
    m_preview = named(new browser::DetailsViewer(coverGroup), "HTMLViewer1");
    // The cover status and button sit under a preview of fixed size, whatever page it shows.
    m_preview->setFixedSize(PreviewSize, PreviewSize);
    m_preview->setFrameShape(QFrame::NoFrame);
    // With link opening off, clicking a link does not navigate the viewer away from the cover
    // page.
    m_preview->setOpenLinks(false);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No focus, so tabbing skips the preview.
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_coverWarning = named(new QLabel(coverGroup), "Image2");
    m_coverWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_coverStatus = named(plainLabel(QString(), coverGroup), "Label23");
    auto* status = new QHBoxLayout;
    status->addWidget(m_coverWarning);
    status->addWidget(m_coverStatus, 1);
    auto* chooseCover = button(coverGroup, "SpeedButton3", QStringLiteral("Coverdatei auswählen"));
    // The image name is hidden and read-only; showFields sets it and also uses it as the preview's
    // tooltip.
    m_imagename = edit(coverGroup, "Imagename", 24);
    m_imagename->setReadOnly(true);
    m_imagename->hide();
    coverLayout->addWidget(m_preview, 0, Qt::AlignHCenter);
    coverLayout->addLayout(status);
    coverLayout->addWidget(chooseCover);
    coverLayout->addWidget(m_imagename);
    coverLayout->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(lending);
    left->addWidget(errors);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(coverGroup);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(columns);
    pageLayout->addWidget(descriptionGroup, 1);

    // Each helper button runs its editor method through act, so the method sees what the user
    // typed and its results show at once.
    connect(calculate, &QPushButton::clicked, this, [this] { act([this] { m_editor->Button3Click(); }); });
    connect(viewedToday, &QPushButton::clicked, this, [this] { act([this] { m_editor->Button4Click(); }); });
    connect(lentToday, &QPushButton::clicked, this, [this] { act([this] { m_editor->Button5Click(); }); });
    connect(chooseCover, &QPushButton::clicked, this, [this] { act([this] { m_editor->Button6Click(); }); });
    // The check box updates the lending controls' visibility directly, without a round trip
    // through the editor.
    connect(m_getOut, &QCheckBox::toggled, this, &EntryEditorDialog::showLendingControls);
    connect(m_note, &QSpinBox::valueChanged, this, &EntryEditorDialog::showRatingIcon);
}

void EntryEditorDialog::buildExtrasPage(QWidget* page)
{
    m_stereo = named(new QCheckBox(QStringLiteral("Stereo Ton"), page), "Stereo");
    m_dolby = named(new QCheckBox(QStringLiteral("Dolby Surround Ton"), page), "Dolby");
    m_audio = named(new QCheckBox(QStringLiteral("Mehrsprachige Audiospuren"), page), "Audio");
    m_subtitles = named(new QCheckBox(QStringLiteral("Untertitel"), page), "Subtitles");
    m_regisseur = edit(page, "Regisseur", 50);
    // Starts with the default year range; showFields may widen it for each record.
    m_jahr = spin(page, "Jahr", FirstYear, LastYear);
    m_fsk = spin(page, "Fsk", std::numeric_limits<int>::min(), Unbounded);
    m_filmlaenge = spin(page, "Filmlaenge", std::numeric_limits<int>::min(), Unbounded);

    auto* grid = new QGridLayout;
    grid->addWidget(m_stereo, 0, 0, 1, 2);
    grid->addWidget(m_dolby, 1, 0, 1, 2);
    grid->addWidget(m_audio, 2, 0, 1, 2);
    grid->addWidget(m_subtitles, 3, 0, 1, 2);
    grid->addWidget(plainLabel(QStringLiteral("Regisseur:"), page), 4, 0);
    grid->addWidget(m_regisseur, 4, 1);
    grid->addWidget(plainLabel(QStringLiteral("Jahr:"), page), 5, 0);
    grid->addWidget(m_jahr, 5, 1);
    grid->addWidget(plainLabel(QStringLiteral("(§JuschG) FSK"), page), 6, 0);
    grid->addWidget(m_fsk, 6, 1);
    grid->addWidget(plainLabel(QStringLiteral("Filmlänge (Minuten):"), page), 7, 0);
    grid->addWidget(m_filmlaenge, 7, 1);

    auto* actorsGroup = new QGroupBox(QStringLiteral("Darsteller"), page);
    m_actors = named(new QListWidget(actorsGroup), "Darsteller");
    m_actors->setSelectionMode(QAbstractItemView::SingleSelection);
    m_actorName = edit(actorsGroup, "DarstellerName", EditorFields::ActorNameLength);
    // Lets eventFilter catch Enter in the name box.
    m_actorName->installEventFilter(this);
    m_add = button(actorsGroup, "Add", QStringLiteral("Hinzufügen"));
    m_remove = button(actorsGroup, "Remove", QStringLiteral("Entfernen"));
    // Both actions sit on the list and appear as its right-click menu because of the
    // ActionsContextMenu policy set below.
    m_addItem = named(new QAction(QStringLiteral("Hinzufügen"), m_actors), "Hinzufgen1");
    m_removeItem = named(new QAction(QStringLiteral("Entfernen"), m_actors), "Entfernen1");
    m_actors->addAction(m_addItem);
    m_actors->addAction(m_removeItem);
    m_actors->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* actorLayout = new QGridLayout(actorsGroup);
    actorLayout->addWidget(m_actors, 0, 0, 1, 3);
    actorLayout->addWidget(m_actorName, 1, 0);
    actorLayout->addWidget(m_add, 1, 1);
    actorLayout->addWidget(m_remove, 1, 2);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(grid);
    pageLayout->addWidget(actorsGroup, 1);

    // The user types one name after the other: after an add, by any path,
    // the next name goes into the name box again.
    const auto add = [this] {
        act([this] { m_editor->AddClick(); });
        // Focus is set after act, so it comes back to the name box even when the add was started
        // from a button or the menu.
        m_actorName->setFocus(Qt::OtherFocusReason);
    };
    const auto remove = [this] { act([this] { m_editor->RemoveClick(); }); };
    connect(m_add, &QPushButton::clicked, this, add);
    connect(m_addItem, &QAction::triggered, this, add);
    connect(m_remove, &QPushButton::clicked, this, remove);
    connect(m_removeItem, &QAction::triggered, this, remove);
}

// The "last edited" date and the three buttons below the pager.
void EntryEditorDialog::buildButtons()
{
    m_lastEdit = named(new OleDateEdit(this), "LastEdit");
    // Disabled, so it only shows the date; collectFields still reads it back, so the value goes
    // back to the editor as shown.
    m_lastEdit->setEnabled(false);
    m_ok = named(new QPushButton(QStringLiteral("Ok"), this), "Ok");
    m_ok->setDefault(true);
    auto* cancel = button(this, "AdvGlowButton2", QStringLiteral("Abbruch"));
    auto* undo = button(this, "BtnUndo", QStringLiteral("Rückgängig"));
    // "Ok" does not go through act; Button1Click collects the fields itself and decides whether to
    // close.
    connect(m_ok, &QPushButton::clicked, this, &EntryEditorDialog::Button1Click);
    // Cancel rejects without collecting the controls, so nothing typed since the last action
    // reaches the editor.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(undo, &QPushButton::clicked, this, [this] { act([this] { m_editor->BtnUndoClick(); }); });
}

bool EntryEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the name box adds the actor; it must not reach "Ok".
    if (watched == m_actorName && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            act([this] { m_editor->AddClick(); });
            // Returning true consumes the key, so the default "Ok" button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The editor resets its fields first; showFields then mirrors them into the controls before the
// first page is shown.
void EntryEditorDialog::openNew()
{
    m_editor->openNew();
    showFields();
    startOnFirstPage();
}

void EntryEditorDialog::openExisting(qint64 recordIndex)
{
    m_editor->openExisting(recordIndex);
    showFields();
    startOnFirstPage();
}

// Every open starts on "Filmeigenschaften" with the title box focused, whatever page was shown
// last time.
void EntryEditorDialog::startOnFirstPage()
{
    m_pager->setCurrentIndex(0);
    m_name->setFocus();
}

// The controls are collected before the action, so it works on the current input. showFields runs
// after the guard returns, whether or not the action succeeded, so the controls always show the
// editor's state.
void EntryEditorDialog::act(const std::function<void()>& action)
{
    collectFields();
    platform::runGuarded(m_prompter, action);
    showFields();
}

// Runs the editor's save under the guard; when it does not report a saved record, the dialog stays
// open with the user's input untouched.
void EntryEditorDialog::Button1Click()
{
    collectFields();
    platform::runGuarded(m_prompter, [this] { m_editor->Button1Click(); });
    // Once the record is written the dialog closes, even when the autosave
    // after it failed: pressing "Ok" again would append the entry twice.
    if (m_editor->saved())
        accept();
}

// Copies every editable control into the editor's fields. The description file, image name and
// actor list are not read back; the editor's values for them stand.
void EntryEditorDialog::collectFields()
{
    EditorFields& f = m_editor->fields();
    f.Name = m_name->text();
    collectCombo(m_genre, f.Genre);
    f.LastView = m_lastView->oleValue();
    f.TotalView = m_totalView->value();
    f.Note = m_note->value();
    collectCombo(m_format, f.Format);
    collectCombo(m_quelle, f.Quelle);
    collectCombo(m_herkunft, f.Herkunft);
    f.Nr = m_nr->value();
    f.DiscCount = m_discCount->value();
    f.GetOut = m_getOut->isChecked();
    collectCombo(m_getOutTo, f.GetOutTo);
    f.GetOutAt = m_getOutAt->oleValue();
    f.ErrorCount = m_errorCount->value();
    f.ErrorDesc = m_errorDesc->text();
    f.Stereo = m_stereo->isChecked();
    f.Dolby = m_dolby->isChecked();
    f.Audio = m_audio->isChecked();
    f.Subtitles = m_subtitles->isChecked();
    f.Regisseur = m_regisseur->text();
    f.Jahr = m_jahr->value();
    f.Fsk = m_fsk->value();
    f.Filmlaenge = m_filmlaenge->value();
    f.DarstellerName = m_actorName->text();
    // currentRow can be set while nothing is selected, so the selection is checked first and -1
    // means no actor chosen.
    f.selectedActor = m_actors->selectedItems().isEmpty() ? -1 : m_actors->currentRow();
    f.LastEdit = m_lastEdit->oleValue();
}

// Writes every field back into its control, then refreshes the cover preview and the widgets that
// depend on other values.
void EntryEditorDialog::showFields()
{
    const EditorFields& f = m_editor->fields();
    m_name->setText(f.Name);
    showCombo(m_genre, f.Genre);
    m_lastView->setOleValue(f.LastView);
    m_totalView->setValue(f.TotalView);
    m_note->setValue(f.Note);
    showCombo(m_format, f.Format);
    showCombo(m_quelle, f.Quelle);
    showCombo(m_herkunft, f.Herkunft);
    m_nr->setValue(f.Nr);
    m_discCount->setValue(f.DiscCount);
    m_getOut->setChecked(f.GetOut);
    showCombo(m_getOutTo, f.GetOutTo);
    m_getOutAt->setOleValue(f.GetOutAt);
    m_errorCount->setValue(f.ErrorCount);
    m_errorDesc->setText(f.ErrorDesc);
    m_descFile->setText(f.DescFile);
    m_imagename->setText(f.Imagename);
    m_stereo->setChecked(f.Stereo);
    m_dolby->setChecked(f.Dolby);
    m_audio->setChecked(f.Audio);
    m_subtitles->setChecked(f.Subtitles);
    m_regisseur->setText(f.Regisseur);
    // A year stored outside the box's range stays as stored unless the
    // user changes it.
    m_jahr->setRange(std::min(FirstYear, f.Jahr), std::max(LastYear, f.Jahr));
    // Example: a stored year of 1900 widens the range to 1900..2027 and shows 1900; without that,
    // setValue would clamp it to 1920 and collectFields would write 1920 back.
    m_jahr->setValue(f.Jahr);
    m_fsk->setValue(f.Fsk);
    m_filmlaenge->setValue(f.Filmlaenge);
    // The list is rebuilt from the fields; a selected index outside it, such as 3 with three
    // actors, leaves no row selected.
    m_actors->clear();
    m_actors->addItems(f.Darsteller);
    if (f.selectedActor >= 0 && f.selectedActor < m_actors->count())
        m_actors->setCurrentRow(f.selectedActor);
    m_actorName->setText(f.DarstellerName);
    m_lastEdit->setOleValue(f.LastEdit);

    m_coverStatus->setText(f.cover.statusText);
    m_coverWarning->setVisible(f.cover.warningVisible);
    m_preview->setToolTip(f.Imagename);
    // An empty preview page clears the viewer instead of loading a file.
    if (f.cover.previewPage.isEmpty()) {
        m_preview->clear();
    } else {
        const QUrl page = QUrl::fromLocalFile(f.cover.previewPage);
        // When the source is unchanged, reload re-reads the page, so a new cover written under the
        // same page path appears.
        if (m_preview->source() == page)
            m_preview->reload();
        else
            m_preview->setSource(page);
    }

    // setChecked and setValue emit their signals only when the value changes, so visibility and
    // icon are set here explicitly to match the loaded record.
    showLendingControls(f.GetOut);
    showRatingIcon(f.Note);
    showActorButtons();
}

void EntryEditorDialog::showLendingControls(bool visible)
{
    for (QWidget* control : std::as_const(m_lendingControls))
        control->setVisible(visible);
}

// Maps the rating to a picture and draws it at 16 by 16 pixels.
void EntryEditorDialog::showRatingIcon(int note)
{
    m_ratingIcon->setPixmap(browser::pictureIcon(ratingIcon(note)).pixmap(16, 16));
}

// The button and the context-menu action share one enabled state, so both paths follow the same
// rule from the fields.
void EntryEditorDialog::showActorButtons()
{
    const EditorFields& f = m_editor->fields();
    m_add->setEnabled(f.canAddActor());
    m_addItem->setEnabled(f.canAddActor());
    m_remove->setEnabled(f.canRemoveActor());
    m_removeItem->setEnabled(f.canRemoveActor());
}

} // namespace editing
