/*
 * Builds the column-mapping dialog and keeps its preview in step with the combo boxes. Every combo
 * box shares one model in which item 0 means not imported and item n+1 means file column n, so
 * map() turns the indices back into column numbers. Each index change reruns updatePreview. It
 * passes the first PreviewRows rows through entriesFromTable and buildRecords against a copy of
 * the target, then shows the fields the mapping fills, with fieldText rendering each built
 * record's fields as text.
 */
#include "exchange/widgets/ColumnMappingDialog.h"

#include "platform/GermanFormat.h"
#include "platform/OleDate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace exchange {

namespace {

const QString SeveralActors = QStringLiteral("Darsteller");
const QString NotImported = QStringLiteral("(nicht importieren)");

// The fields in the order the combo boxes show them: the export's order,
// with the column of several actors before the numbered ones.
QStringList mappedFields()
{
    // When importFields holds no "Darsteller1", no combo box for a column of several actors is
    // offered.
    QStringList fields;
    for (const QString& field : importFields()) {
        if (field == QLatin1String("Darsteller1"))
            fields << SeveralActors;
        fields << field;
    }
    return fields;
}

QString fieldCaption(const QString& field)
{
    if (field == SeveralActors)
        return QStringLiteral("Darsteller (mehrere in einer Spalte)");
    return field;
}

QString dateText(double ole)
{
    // Zero stands for no date and shows as empty text; midnight shows the date alone, and any
    // other time shows date and time.
    if (ole == 0)
        return QString();
    const QDateTime at = platform::fromOleDate(ole);
    return at.time() == QTime(0, 0) ? platform::german::shortDate(at.date())
                                    : platform::german::shortDate(at.date()) + QLatin1Char(' ')
                                          + platform::german::shortTime(at.time());
}

QString flagText(quint8 flag)
{
    return flag ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// A field of a built record as the preview shows it.
QString fieldText(const store::FilmRecord& r, const QString& field)
{
    // A numbered actor slot: "Darsteller3" reads r.Darsteller[2]. "Darsteller" alone falls through
    // to the table below and, not being in it, gives empty text.
    if (field.startsWith(SeveralActors) && field.size() > SeveralActors.size())
        return r.Darsteller[std::size_t(field.mid(SeveralActors.size()).toInt() - 1)];
    // Built once on the first call; fields it does not list, such as "Beschreibung", give empty
    // text.
    static const QHash<QString, std::function<QString(const store::FilmRecord&)>> texts = {
        {"LastView", [](const store::FilmRecord& f) { return dateText(f.LastView); }},
        {"TotalView", [](const store::FilmRecord& f) { return QString::number(f.TotalView); }},
        {"Name", [](const store::FilmRecord& f) { return f.Name; }},
        {"Nr", [](const store::FilmRecord& f) { return QString::number(f.Nr); }},
        {"Genre", [](const store::FilmRecord& f) { return f.Genre; }},
        {"GetOut", [](const store::FilmRecord& f) { return flagText(f.GetOut); }},
        {"GetOutTo", [](const store::FilmRecord& f) { return f.GetOutTo; }},
        {"GetOutAt", [](const store::FilmRecord& f) { return dateText(f.GetOutAt); }},
        {"ErrorCount", [](const store::FilmRecord& f) { return QString::number(f.ErrorCount); }},
        {"Format", [](const store::FilmRecord& f) { return f.Format; }},
        {"Stereo", [](const store::FilmRecord& f) { return flagText(f.Stereo); }},
        {"Dolby", [](const store::FilmRecord& f) { return flagText(f.Dolby); }},
        {"Audio", [](const store::FilmRecord& f) { return flagText(f.Audio); }},
        {"Subtitles", [](const store::FilmRecord& f) { return flagText(f.Subtitles); }},
        {"Jahr", [](const store::FilmRecord& f) { return QString::number(f.Jahr); }},
        {"Regisseur", [](const store::FilmRecord& f) { return f.Regisseur; }},
        {"Filmlaenge", [](const store::FilmRecord& f) { return QString::number(f.Filmlaenge); }},
        {"Imagename", [](const store::FilmRecord& f) { return f.Imagename; }},
        {"Fsk", [](const store::FilmRecord& f) { return QString::number(f.Fsk); }},
        {"ErrorDesc", [](const store::FilmRecord& f) { return f.ErrorDesc; }},
        {"DiscCount", [](const store::FilmRecord& f) { return QString::number(f.DiscCount); }},
        {"Note", [](const store::FilmRecord& f) { return QString::number(f.Note); }},
        {"InUse", [](const store::FilmRecord& f) { return flagText(f.InUse); }},
        {"Reserve", [](const store::FilmRecord& f) { return f.Reserve; }},
        {"Herkunft", [](const store::FilmRecord& f) { return f.Herkunft; }},
        {"Quelle", [](const store::FilmRecord& f) { return f.Quelle; }},
        {"DescFile", [](const store::FilmRecord& f) { return f.DescFile; }},
    };
    const auto text = texts.constFind(field);
    return text == texts.constEnd() ? QString() : (*text)(r);
}

} // namespace

ColumnMappingDialog::ColumnMappingDialog(const CsvTable& table, const QString& sourceName,
                                         const TargetState& target, QWidget* parent)
    : QDialog(parent)
    , m_table(table)
    , m_target(target)
{
    setObjectName(QStringLiteral("ColumnMappingDialog"));
    setWindowTitle(QStringLiteral("Spalten zuordnen"));
    auto* layout = new QVBoxLayout(this);

    // A tab is named in words; any other separator is shown between double quotes.
    const QString separator = table.separator == QLatin1Char('\t')
                                  ? QStringLiteral("Tabulator")
                                  : QStringLiteral("\"%1\"").arg(table.separator);
    auto* about = new QLabel(
        QStringLiteral("%1: %2 Zeilen nach der Kopfzeile, Trennzeichen %3, %4.")
            .arg(sourceName)
            .arg(table.rows.size())
            .arg(separator, table.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252")));
    about->setWordWrap(true);
    layout->addWidget(about);

    auto* fieldsBox = new QGroupBox(QStringLiteral("Feld ← Spalte der Datei"));
    auto* grid = new QGridLayout(fieldsBox);
    QStringList columnItems{NotImported};
    for (int column = 0; column < table.header.size(); ++column)
        columnItems << QStringLiteral("%1: %2").arg(column + 1).arg(table.header.at(column).left(60));
    // One list of columns for all boxes: a file of 10,000 columns would
    // otherwise fill 37 boxes with 10,000 items each.
    auto* columns = new QStringListModel(columnItems, this);
    const ColumnMap guessed = guessColumns(table.header);
    const QStringList fields = mappedFields();
    // Two columns of label and box pairs keep the 37 fields on one screen.
    const int perColumn = int((fields.size() + 1) / 2);
    for (int i = 0; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        auto* combo = new QComboBox;
        combo->setObjectName(field);
        combo->setModel(columns);
        // No guess gives -1 + 1 = 0, the not-imported item; a guess of file column 4 selects item
        // 5.
        combo->setCurrentIndex(guessed.value(field, -1) + 1);
        auto* label = new QLabel(fieldCaption(field));
        label->setBuddy(combo);
        grid->addWidget(label, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(combo, i % perColumn, (i / perColumn) * 2 + 1);
        m_combos.insert(field, combo);
        // Connected only after the preselection, so setting the index does not call updatePreview
        // before the preview, the report and the OK button exist.
        connect(combo, &QComboBox::currentIndexChanged, this, &ColumnMappingDialog::updatePreview);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(fieldsBox);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 3);

    layout->addWidget(new QLabel(QStringLiteral("Vorschau der ersten Zeilen, wie sie übernommen werden:")));
    m_preview = new QTableWidget;
    m_preview->setObjectName(QStringLiteral("Vorschau"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->setVisible(false);
    layout->addWidget(m_preview, 2);
    m_report = new QLabel;
    m_report->setObjectName(QStringLiteral("VorschauBericht"));
    m_report->setWordWrap(true);
    layout->addWidget(m_report);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Importieren"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(900, 700);
    // Sets the preview, the report and the OK state for the guessed mapping; this needs every
    // widget above to exist.
    updatePreview();
}

ColumnMap ColumnMappingDialog::map() const
{
    ColumnMap map;
    for (auto it = m_combos.constBegin(); it != m_combos.constEnd(); ++it) {
        // Index 0 means not imported and leaves the field out of the map; every other index is one
        // past the file column.
        if (it.value()->currentIndex() > 0)
            map.insert(it.key(), it.value()->currentIndex() - 1);
    }
    return map;
}

QString ColumnMappingDialog::previewReport() const
{
    return m_report->text();
}

void ColumnMappingDialog::updatePreview()
{
    const ColumnMap columns = map();
    // Importieren is enabled only while the name has a column.
    m_ok->setEnabled(columns.contains(QStringLiteral("Name")));

    CsvTable first;
    first.header = m_table.header;
    // mid clamps, so a file with fewer rows than PreviewRows previews all of them.
    first.rows = m_table.rows.mid(0, PreviewRows);
    // buildRecords gets a fresh copy of the target on every run, so m_target itself is never
    // passed on.
    TargetState target = m_target;
    ImportReport report;
    // kept is read as the source entry index of each built record. Rows skipped by the record
    // rules have no record, and each shown record still finds its entry and line.
    QList<qsizetype> kept;
    const QList<SourceEntry> entries = entriesFromTable(first, columns);
    const QList<store::FilmRecord> records = buildRecords(entries, target, platform::oleNow(), report, &kept);

    // The fields the file fills, Nr and Name always; the slots a column of
    // several actors fills, as far as the rows shown use them.
    QStringList shown{QStringLiteral("Nr"), QStringLiteral("Name")};
    for (const QString& field : importFields()) {
        // An actor slot is shown only when the several-actors column is mapped and at least one
        // previewed record has text in that slot, so unused slots add no empty columns.
        const bool actor =
            field.startsWith(SeveralActors) && columns.contains(SeveralActors)
            && std::any_of(records.begin(), records.end(),
                           [&field](const store::FilmRecord& r) { return !fieldText(r, field).isEmpty(); });
        // Beschreibung is left out here and shown last, taken from the source entry, because
        // fieldText has no text for it.
        if (!shown.contains(field) && field != QLatin1String("Beschreibung")
            && (columns.contains(field) || actor))
            shown << field;
    }
    const bool description = columns.contains(QStringLiteral("Beschreibung"));
    // clear drops the old items and headers before the column set, which changes with the mapping,
    // is rebuilt.
    m_preview->clear();
    m_preview->setColumnCount(int(shown.size()) + 1 + (description ? 1 : 0));
    m_preview->setRowCount(int(records.size()));
    QStringList headers{QStringLiteral("Zeile")};
    headers << shown;
    if (description)
        headers << QStringLiteral("Beschreibung");
    m_preview->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < records.size(); ++row) {
        const SourceEntry& source = entries.at(kept.at(row));
        m_preview->setItem(row, 0, new QTableWidgetItem(QString::number(source.line)));
        for (int column = 0; column < shown.size(); ++column)
            m_preview->setItem(row, column + 1,
                               new QTableWidgetItem(fieldText(records.at(row), shown.at(column))));
        if (description)
            m_preview->setItem(row, int(shown.size()) + 1,
                               new QTableWidgetItem(source.description.left(200).simplified()));
    }
    m_preview->resizeColumnsToContents();

    if (!columns.contains(QStringLiteral("Name")))
        m_report->setText(QStringLiteral("Ohne eine Spalte für den Namen kann nichts importiert werden."));
    else if (report.skippedRows() > 0)
        m_report->setText(report.text().section(QLatin1Char('\n'), 1));
    else
        m_report->clear();
}

} // namespace exchange
