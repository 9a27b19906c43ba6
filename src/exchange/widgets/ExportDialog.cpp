/*
 * Builds the export dialog and turns its state into an ExportRequest. The format radio buttons
 * enable either the CSV group or the catalogue group and keep the file name's suffix in step. The
 * CSV field list starts from csvFieldChoices for the list's columns. accept checks the request
 * step by step, warning through the prompter, and asks before replacing an existing file unless
 * that exact path was picked in the save dialog. Only a request that passes closes the dialog, and
 * request() then gives the ExportRequest that runExport takes.
 */
#include "exchange/widgets/ExportDialog.h"

#include "platform/Prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString Caption = QStringLiteral("Exportieren");

} // namespace

ExportDialog::ExportDialog(Context context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_choices(csvFieldChoices(m_context.listTags))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);

    auto* formatBox = new QGroupBox(QStringLiteral("Format"), this);
    auto* formatLayout = new QHBoxLayout(formatBox);
    m_csv = new QRadioButton(QStringLiteral("CSV-Datei"), formatBox);
    m_csv->setObjectName(QStringLiteral("FormatCsv"));
    m_catalogue = new QRadioButton(QStringLiteral("HTML-Katalog"), formatBox);
    m_catalogue->setObjectName(QStringLiteral("FormatKatalog"));
    m_csv->setChecked(true);
    formatLayout->addWidget(m_csv);
    formatLayout->addWidget(m_catalogue);
    formatLayout->addStretch();
    layout->addWidget(formatBox);

    m_csvBox = new QGroupBox(QStringLiteral("CSV"), this);
    auto* csvLayout = new QVBoxLayout(m_csvBox);
    csvLayout->addWidget(new QLabel(QStringLiteral("Spalten:"), m_csvBox));
    m_fields = new QListWidget(m_csvBox);
    m_fields->setObjectName(QStringLiteral("Spalten"));
    // The item text is the choice's name, which checkedFields hands on as the field name.
    for (const FieldChoice& choice : m_choices) {
        auto* item = new QListWidgetItem(choice.name, m_fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(choice.checked ? Qt::Checked : Qt::Unchecked);
    }
    csvLayout->addWidget(m_fields);
    auto* fieldButtons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Alle"), m_csvBox);
    auto* none = new QPushButton(QStringLiteral("Keine"), m_csvBox);
    auto* asList = new QPushButton(QStringLiteral("Wie die Liste"), m_csvBox);
    all->setObjectName(QStringLiteral("SpaltenAlle"));
    none->setObjectName(QStringLiteral("SpaltenKeine"));
    asList->setObjectName(QStringLiteral("SpaltenListe"));
    for (QPushButton* button : {all, none, asList}) {
        // Not auto-default, so Enter in the dialog goes to the default Exportieren button rather
        // than to these buttons.
        button->setAutoDefault(false);
        fieldButtons->addWidget(button);
    }
    fieldButtons->addStretch();
    csvLayout->addLayout(fieldButtons);
    m_shownRows = new QRadioButton(
        QStringLiteral("Die angezeigten Einträge in der Reihenfolge der Liste (%1)").arg(m_context.shownRows),
        m_csvBox);
    m_shownRows->setObjectName(QStringLiteral("ZeilenListe"));
    m_allRows = new QRadioButton(QStringLiteral("Alle Einträge der Datenbank"), m_csvBox);
    m_allRows->setObjectName(QStringLiteral("ZeilenAlle"));
    // The catalogue always shows the list's rows; this choice only matters for CSV.
    m_shownRows->setChecked(true);
    csvLayout->addWidget(m_shownRows);
    csvLayout->addWidget(m_allRows);
    layout->addWidget(m_csvBox, 1);

    m_catalogueBox = new QGroupBox(QStringLiteral("HTML-Katalog"), this);
    auto* catalogueLayout = new QVBoxLayout(m_catalogueBox);
    catalogueLayout->addWidget(new QLabel(
        QStringLiteral(
            "Eine Seite mit den angezeigten Einträgen in der Reihenfolge und den Spalten der Liste."),
        m_catalogueBox));
    m_covers = new QCheckBox(QStringLiteral("Cover als kleine Bilder (in einem Ordner neben der Seite)"),
                             m_catalogueBox);
    m_covers->setObjectName(QStringLiteral("KatalogCover"));
    m_descriptions = new QCheckBox(QStringLiteral("Beschreibungen"), m_catalogueBox);
    m_descriptions->setObjectName(QStringLiteral("KatalogBeschreibungen"));
    m_covers->setChecked(true);
    m_descriptions->setChecked(true);
    catalogueLayout->addWidget(m_covers);
    catalogueLayout->addWidget(m_descriptions);
    layout->addWidget(m_catalogueBox);

    auto* fileLayout = new QHBoxLayout;
    fileLayout->addWidget(new QLabel(QStringLiteral("Datei:"), this));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Datei"));
    // An empty suggestion leaves the field empty; otherwise the suggestion gets the suffix of the
    // initial format, CSV.
    m_path->setText(m_context.suggestedPath.isEmpty() ? QString() : m_context.suggestedPath + suffix());
    fileLayout->addWidget(m_path, 1);
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen ..."), this);
    browse->setObjectName(QStringLiteral("Durchsuchen"));
    browse->setAutoDefault(false);
    fileLayout->addWidget(browse);
    layout->addLayout(fileLayout);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Exportieren"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnExport"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // Only m_csv is watched: the two radio buttons share a parent and are auto-exclusive, so
    // either choice toggles it.
    connect(m_csv, &QRadioButton::toggled, this, &ExportDialog::formatChanged);
    connect(all, &QPushButton::clicked, this, [this] { setAllFields(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllFields(false); });
    connect(asList, &QPushButton::clicked, this, &ExportDialog::setListFields);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::chooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);
    // Sets the group boxes' enabled state for the initial format.
    formatChanged();
    resize(520, 560);
}

ExportKind ExportDialog::kind() const
{
    return m_catalogue->isChecked() ? ExportKind::Catalogue : ExportKind::Csv;
}

QString ExportDialog::suffix() const
{
    return kind() == ExportKind::Catalogue ? QStringLiteral(".html") : QStringLiteral(".csv");
}

void ExportDialog::formatChanged()
{
    // A disabled group keeps its settings, and they still go into the request.
    m_csvBox->setEnabled(kind() == ExportKind::Csv);
    m_catalogueBox->setEnabled(kind() == ExportKind::Catalogue);
    // The suggested name follows the format; a name of the user's own stays.
    const QString path = m_path->text();
    // "filme.csv" becomes "filme.html" on switching to the catalogue, and back again. The check
    // ignores case, so "FILME.CSV" becomes "FILME.html". A path ending in anything else, ".htm"
    // included, is kept.
    for (const QString& other : {QStringLiteral(".csv"), QStringLiteral(".html")}) {
        if (other != suffix() && path.endsWith(other, Qt::CaseInsensitive)) {
            m_path->setText(path.left(path.size() - other.size()) + suffix());
            break;
        }
    }
}

void ExportDialog::setAllFields(bool checked)
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ExportDialog::setListFields()
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(m_choices.value(i).checked ? Qt::Checked : Qt::Unchecked);
}

QStringList ExportDialog::checkedFields() const
{
    QStringList names;
    for (int i = 0; i < m_fields->count(); ++i) {
        // Checked fields are collected in list order, which becomes the CSV's column order.
        if (m_fields->item(i)->checkState() == Qt::Checked)
            names.append(m_fields->item(i)->text());
    }
    return names;
}

ExportRequest ExportDialog::request() const
{
    ExportRequest request;
    request.kind = kind();
    // Trimmed here, and accept tests this trimmed text for emptiness and existence.
    request.target = m_path->text().trimmed();
    // Fields and rows are filled for either kind. The catalogue's thumbnail height and time stay
    // at their defaults, and the time is taken when the request is built.
    request.fields = checkedFields();
    request.rows = m_allRows->isChecked() ? ExportRows::All : ExportRows::Shown;
    request.catalogue.title = m_context.catalogueTitle;
    request.catalogue.covers = m_covers->isChecked();
    request.catalogue.descriptions = m_descriptions->isChecked();
    return request;
}

void ExportDialog::chooseFile()
{
    platform::FileRequest file;
    file.title = Caption;
    const QFileInfo current(m_path->text().trimmed());
    // The save dialog opens in the folder of the typed path, with its file name filled in.
    file.folder = current.absolutePath();
    file.fileName = current.fileName();
    if (kind() == ExportKind::Catalogue) {
        file.filter = QStringLiteral("HTML-Seite (*.html *.htm)");
        file.defaultSuffix = QStringLiteral("html");
    } else {
        file.filter = QStringLiteral("CSV-Datei (*.csv)");
        file.defaultSuffix = QStringLiteral("csv");
    }
    const QString chosen = m_context.prompter->saveFileName(file);
    // A cancelled save dialog returns empty text and leaves the path as it was.
    if (chosen.isEmpty())
        return;
    m_path->setText(chosen);
    // Remembered so accept does not ask again about replacing this same path; any edit to the path
    // brings the question back.
    m_confirmedPath = chosen;
}

void ExportDialog::accept()
{
    const ExportRequest chosen = request();
    // Shows a warning and leaves the dialog open; returning its void result ends accept.
    auto refuse = [this](const QString& text) {
        platform::Message message;
        message.text = text;
        message.caption = Caption;
        message.kind = platform::MessageKind::Warning;
        m_context.prompter->message(message);
    };
    if (chosen.target.isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie die Datei an, in die exportiert werden soll."));
    if (chosen.kind == ExportKind::Csv && chosen.fields.isEmpty())
        return refuse(QStringLiteral("Bitte wählen Sie mindestens eine Spalte."));
    const QFileInfo target(chosen.target);
    // Checked before the existence test, because a folder also exists and must not be offered for
    // replacement.
    if (target.isDir())
        return refuse(QStringLiteral("\"%1\" ist ein Ordner.").arg(chosen.target));
    if (target.exists() && chosen.target != m_confirmedPath) {
        platform::Message question;
        question.text =
            QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie ersetzt werden?").arg(chosen.target);
        question.caption = Caption;
        question.kind = platform::MessageKind::Confirmation;
        question.buttons = platform::Buttons::YesNo;
        // Any answer but Yes keeps the dialog open with its settings.
        if (m_context.prompter->message(question) != platform::Answer::Yes)
            return;
    }
    QDialog::accept();
}

} // namespace exchange
