#pragma once

#include "exchange/CsvReader.h"
#include "exchange/ImportEntries.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace exchange {

// "Spalten zuordnen": which column of a CSV file fills which field. One
// combo box per field, preselected by guessColumns (our own export's CSV
// maps itself), and a preview of the first rows as the import will add
// them: run through the same record rules, with the reasons for the rows
// it would skip. OK stays off while no column gives the name.
class ColumnMappingDialog : public QDialog {
    Q_OBJECT
public:
    // target: what the database already holds, so the preview shows the
    // numbers the entries will get.
    ColumnMappingDialog(const CsvTable& table, const QString& sourceName, const TargetState& target,
                        QWidget* parent = nullptr);

    ColumnMap map() const;

    // The combo box of a field ("Name", "Darsteller3", "Darsteller" for a
    // column of several actors, "Beschreibung"); items: "(nicht
    // importieren)", then "1: <header>" ... Null for an unknown field.
    QComboBox* comboFor(const QString& field) const { return m_combos.value(field); }
    QTableWidget* preview() const { return m_preview; }
    QString previewReport() const;
    QPushButton* okButton() const { return m_ok; }

    static constexpr int PreviewRows = 10;

private:
    void updatePreview();

    const CsvTable& m_table;
    TargetState m_target;
    QMap<QString, QComboBox*> m_combos;
    QTableWidget* m_preview = nullptr;
    QLabel* m_report = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace exchange
