#pragma once

#include "editing/EditorFields.h"
#include "editing/EntryEditor.h"

#include <QDialog>
#include <functional>
#include <memory>

struct ConfigT;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace editing {

class DescriptionBox;
class OleDateEdit;

// The entry editor, form `TEditor` (caption "Editor"): two pages, "Filmeigenschaften"
// and "Datenträger Extras", and "Ok", "Abbruch", "Rückgängig" below. The
// window shows the fields of an EntryEditor and hands the controls back to
// it before each action; every action runs in the command guard, so a file
// error becomes a message and the dialog stays open.
class EntryEditorDialog : public QDialog {
    Q_OBJECT
public:
    EntryEditorDialog(QWidget* parent, ConfigT& config, store::Database& database,
                      platform::Prompter& prompter, EditorLists lists);
    ~EntryEditorDialog() override;

    // Anlegen: Tag -1, fields cleared. Bearbeiten: cleared, then the record
    // at this index loaded. File errors leave these (before the dialog shows).
    void openNew();
    void openExisting(qint64 recordIndex);

    EntryEditor& editor() { return *m_editor; }
    qint64 writtenIndex() const { return m_editor->writtenIndex(); }

private:
    void buildPropertiesPage(QWidget* page);
    void buildExtrasPage(QWidget* page);
    void buildButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Controls -> fields, the action, fields -> controls.
    void act(const std::function<void()>& action);
    void collectFields();
    void showFields();
    void startOnFirstPage();
    void showLendingControls(bool visible);
    void showRatingIcon(int note);
    void showActorButtons();
    // "Ok": saves through the editor and closes once the record is written.
    void Button1Click();

    platform::Prompter& m_prompter;
    std::unique_ptr<EntryEditor> m_editor;

    QTabWidget* m_pager = nullptr;
    // "Filmeigenschaften"
    QLineEdit* m_name = nullptr;
    QComboBox* m_genre = nullptr;
    OleDateEdit* m_lastView = nullptr;
    QSpinBox* m_totalView = nullptr;
    QSpinBox* m_note = nullptr;
    QLabel* m_ratingIcon = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_quelle = nullptr;
    QComboBox* m_herkunft = nullptr;
    QSpinBox* m_nr = nullptr;
    QSpinBox* m_discCount = nullptr;
    QCheckBox* m_getOut = nullptr;
    QList<QWidget*> m_lendingControls;
    QComboBox* m_getOutTo = nullptr;
    OleDateEdit* m_getOutAt = nullptr;
    QSpinBox* m_errorCount = nullptr;
    QLineEdit* m_errorDesc = nullptr;
    DescriptionBox* m_description = nullptr;
    QLabel* m_descFile = nullptr;
    QLineEdit* m_imagename = nullptr;
    QTextBrowser* m_preview = nullptr;
    QLabel* m_coverStatus = nullptr;
    QLabel* m_coverWarning = nullptr;
    // "Datenträger Extras"
    QCheckBox* m_stereo = nullptr;
    QCheckBox* m_dolby = nullptr;
    QCheckBox* m_audio = nullptr;
    QCheckBox* m_subtitles = nullptr;
    QLineEdit* m_regisseur = nullptr;
    QSpinBox* m_jahr = nullptr;
    QSpinBox* m_fsk = nullptr;
    QSpinBox* m_filmlaenge = nullptr;
    QListWidget* m_actors = nullptr;
    QLineEdit* m_actorName = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QAction* m_addItem = nullptr;
    QAction* m_removeItem = nullptr;
    // Below the pager
    OleDateEdit* m_lastEdit = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace editing
