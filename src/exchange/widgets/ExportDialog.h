#pragma once

#include "exchange/ExportColumns.h"
#include "exchange/ListExport.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace platform {
class Prompter;
}

namespace exchange {

// "Exportieren ..." (menu "Datei"): the format (CSV or HTML catalogue), for
// CSV the fields and the rows, for the catalogue covers and descriptions,
// and the file. It only asks; the caller runs the export with request().
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    struct Context {
        QList<int> listTags; // the list's columns in display order
        qsizetype shownRows = 0;
        QString suggestedPath; // without suffix: "/x/Sammlung"
        QString catalogueTitle;
        platform::Prompter* prompter = nullptr;
    };

    explicit ExportDialog(Context context, QWidget* parent = nullptr);

    ExportRequest request() const;

    // "Durchsuchen ...": the save dialog for the chosen format.
    void chooseFile();
    // "Exportieren": checks the choice, asks before replacing a file the
    // save dialog did not ask about, and closes with Accepted.
    void accept() override;

private:
    void formatChanged();
    void setAllFields(bool checked);
    void setListFields();
    QStringList checkedFields() const;
    ExportKind kind() const;
    QString suffix() const;

    Context m_context;
    QList<FieldChoice> m_choices;
    QRadioButton* m_csv = nullptr;
    QRadioButton* m_catalogue = nullptr;
    QGroupBox* m_csvBox = nullptr;
    QListWidget* m_fields = nullptr;
    QRadioButton* m_shownRows = nullptr;
    QRadioButton* m_allRows = nullptr;
    QGroupBox* m_catalogueBox = nullptr;
    QCheckBox* m_covers = nullptr;
    QCheckBox* m_descriptions = nullptr;
    QLineEdit* m_path = nullptr;
    QString m_confirmedPath; // the save dialog asked about replacing it
};

} // namespace exchange
