#include "editing/widgets/AddMediumDialog.h"

#include "editing/EntryEditing.h"

#include "platform/OleDate.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <limits>

namespace editing {

AddMediumDialog::AddMediumDialog(QWidget* parent, store::Database& database)
    : QDialog(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("TAddMedium"));
    setWindowTitle(QStringLiteral("Medium einlesen"));
    resize(460, 420);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Gefundene CD / DVD - Laufwerke"), this), 0, 0, 1, 3);
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("ComboBoxEx1"));
    QFont bold = m_drives->font();
    bold.setBold(true);
    m_drives->setFont(bold);
    m_drives->installEventFilter(this);
    layout->addWidget(m_drives, 1, 0, 1, 3);

    auto* label15 = new QLabel(QStringLiteral("Datenträger Nummer"), this);
    label15->setObjectName(QStringLiteral("Label15"));
    layout->addWidget(label15, 2, 0);
    m_nr = new QSpinBox(this);
    m_nr->setObjectName(QStringLiteral("Nr"));
    m_nr->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    layout->addWidget(m_nr, 2, 1);
    auto* button3 = new QPushButton(QStringLiteral("<- Berechnen"), this);
    button3->setObjectName(QStringLiteral("Button3"));
    button3->setAutoDefault(false);
    layout->addWidget(button3, 2, 2);

    layout->addWidget(new QLabel(QStringLiteral("Bitte zu übernehmende Einträge ankreuzen"), this), 3, 0, 1,
                      3);
    m_files = new QTreeWidget(this);
    m_files->setObjectName(QStringLiteral("ListView1"));
    m_files->setRootIsDecorated(false);
    m_files->setHeaderLabels({QStringLiteral("Gefundene Dateien"), QStringLiteral("Format")});
    m_files->header()->setStretchLastSection(false);
    m_files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_files->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_files, 4, 0, 1, 3);
    layout->setRowStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("AdvGlowButton1"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("AdvGlowButton2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 5, 0, 1, 3);

    connect(button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(m_drives, &QComboBox::activated, this, [this](int index) { ComboBoxEx1Change(index); });
    // The entries are written by the opener once the dialog is closed, so a
    // file error ends the command in its guard, not inside the event loop.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AddMediumDialog::fillDrives()
{
    m_driveList = opticalDrives();
    m_drives->clear();
    m_drives->addItems(driveItems(m_driveList));
    m_drives->setCurrentIndex(0);
}

int AddMediumDialog::driveCount() const
{
    return m_drives->count();
}

void AddMediumDialog::Button3Click()
{
    if (const std::optional<qint32> free = lowestFreeNumber(m_database.readPath()))
        m_nr->setValue(*free);
}

void AddMediumDialog::ComboBoxEx1Change(int index)
{
    // While a search runs the window stays responsive, but one search at a
    // time: a second choice waits for the user to choose again.
    if (m_searching || index < 1 || index > m_driveList.size())
        return;
    const QString root = m_driveList.at(index - 1).root;
    if (!LaufwerkBereit(root))
        return;
    syncTicks();
    const int firstNew = int(m_found.rows().size());
    m_searching = true;
    m_cancelled = false;
    m_ok->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    m_found.keepGoing = [this, &sinceEvents](int) {
        // A disc of thousands of folders: the window repaints and takes
        // "Abbrechen" between folders, about every 50 ms.
        if (sinceEvents.elapsed() >= 50) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
        return !m_cancelled;
    };
    m_found.FindAllFiles(root, videoPatterns(), true);
    m_found.keepGoing = nullptr;
    QApplication::restoreOverrideCursor();
    m_ok->setEnabled(true);
    m_searching = false;
    showFound(firstNew);
    if (m_cancelled)
        QDialog::reject();
}

void AddMediumDialog::showFound(int firstNew)
{
    const QList<FoundFile>& rows = m_found.rows();
    QList<QTreeWidgetItem*> items;
    for (int i = firstNew; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem({rows.at(i).caption, rows.at(i).format});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        items.append(item);
    }
    m_files->addTopLevelItems(items);
}

void AddMediumDialog::syncTicks()
{
    for (int i = 0; i < m_files->topLevelItemCount() && i < m_found.rows().size(); ++i)
        m_found.setTicked(i, m_files->topLevelItem(i)->checkState(0) == Qt::Checked);
}

int AddMediumDialog::AdvGlowButton1Click()
{
    syncTicks();
    m_written = appendMediumRecords(m_database, m_found.rows(), m_nr->value(), platform::toOleDate(clock()));
    return m_written;
}

bool AddMediumDialog::eventFilter(QObject* watched, QEvent* event)
{
    // ComboBoxEx1Enter: a disc put in since the last look shows up.
    // Not when the box's own list closes or the window is activated again:
    // the focus only comes back then, and a choice just made must stay.
    if (watched == m_drives && event->type() == QEvent::FocusIn && !m_searching) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            fillDrives();
    }
    return QDialog::eventFilter(watched, event);
}

void AddMediumDialog::reject()
{
    if (m_searching) {
        m_cancelled = true; // the search ends at the next folder, then the dialog closes
        return;
    }
    QDialog::reject();
}

} // namespace editing
