#pragma once

#include "editing/ReadMedium.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;
namespace store {
class Database;
}

namespace editing {

// The read-medium dialog, form `TAddMedium` (caption "Medium einlesen"):
// choose an optical drive, tick the video files found on it, and "Ok"
// appends one entry per ticked file, all with the same medium number.
class AddMediumDialog : public QDialog {
    Q_OBJECT
public:
    AddMediumDialog(QWidget* parent, store::Database& database);

    // GetLogicalDriveLetters into the drive box, first item selected.
    void fillDrives();
    // Items of the drive box (for the "no drive" check of the opener).
    int driveCount() const;
    // "<- Berechnen": the lowest free medium number into Nr.
    void Button3Click();
    // ComboBoxEx1Change: a ready drive chosen searches it.
    void ComboBoxEx1Change(int index);
    // "Ok" closes the dialog; the opener then writes the entries here and
    // gets how many were written.
    int AdvGlowButton1Click();
    int written() const { return m_written; }

    QComboBox* driveBox() const { return m_drives; }
    QSpinBox* numberBox() const { return m_nr; }
    QTreeWidget* fileList() const { return m_files; }

    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void showFound(int firstNew);
    void syncTicks();

    store::Database& m_database;
    QList<MediaDrive> m_driveList;
    FoundFiles m_found;
    QComboBox* m_drives = nullptr;
    QSpinBox* m_nr = nullptr;
    QTreeWidget* m_files = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_searching = false;
    bool m_cancelled = false;
    int m_written = 0;
};

} // namespace editing
