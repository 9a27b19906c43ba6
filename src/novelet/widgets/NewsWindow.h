#pragma once

#include "novelet/ChangeRecord.h"
#include "novelet/NewsRows.h"
#include "novelet/NewsTree.h"

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace novelet {

// TForm1, the window "Neuerungen im Programm": the tree of programs,
// versions and change items on the left, the change texts with their
// symbols on the right, the symbol legend below.
class NewsWindow : public QDialog {
    Q_OBJECT
public:
    explicit NewsWindow(QWidget* parent = nullptr);

    // Shows a change log: its tree, and every item in the list.
    void showChangeLog(const QList<ChangeRecord>& records);
    // Shows the missing-file message for the program folder.
    void showMissingChangeLog(const QString& folder);

    // The rows the list shows, top to bottom.
    QList<NewsRow> listRows() const;
    // Empties the list (ChangesEinlesen).
    void clearList();

    void TreeView1Click();
    void AdvGroupBox1Click();

    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;
    QFrame* AdvGroupBox1 = nullptr;

private:
    void addRows(const QList<NewsRow>& rows);
    void addNodes(QTreeWidgetItem* parent, const QList<NewsNode>& nodes);

    QToolButton* m_legendToggle = nullptr;
    QWidget* m_legendSymbols = nullptr;
    QList<ChangeRecord> m_records; // the change log the window was opened with
};

} // namespace novelet
