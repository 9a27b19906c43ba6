/*
 * Provides the search dialog: a hit list on the left and a three-column comparison table on the
 * right. prepare fills the table from the current record and sets the search text to its name.
 * Every time the dialog becomes active, a list search runs. A double-click on a hit fetches its
 * details into the third column and pre-ticks rows. "Übernehmen" hands the ticked rows to takeOver
 * and accepts. m_busy guards against re-entry, because events are processed while a request runs.
 */
#include "online/widgets/OnlineSearchDialog.h"

#include "online/ProductAnswer.h"
#include "online/SearchRequest.h"

#include "platform/Prompter.h"
#include "settings/ConfigT.h"
#include "store/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace online {

namespace {

QLabel* gradientBar(const QString& text, QWidget* parent)
{
    auto* bar = new QLabel(text, parent);
    bar->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 4px;"
                                      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                      " stop:0 #2a3f9a, stop:1 #000080); }"));
    return bar;
}

// Light background painted behind columns 1 and 2 of each ticked row.
const QColor TickedBackground(255, 255, 202);

} // namespace

OnlineSearchDialog::OnlineSearchDialog(QWidget* parent, ConfigT& config, store::Database& database,
                                       platform::Prompter& prompter)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_config(config)
    , m_database(database)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TAmazon"));
    setWindowTitle(QStringLiteral("Online Info Suche"));
    resize(900, 560);

    m_state = gradientBar(QString(), this);
    m_state->setObjectName(QStringLiteral("lblSearchState"));

    m_ownText = new QCheckBox(QStringLiteral("Eigenen Suchtext verwenden"), this);
    m_ownText->setObjectName(QStringLiteral("AdvOfficeCheckBox1"));
    m_suchtextLabel = new QLabel(QStringLiteral("Suchtext"), this);
    m_suchtext = new QLineEdit(this);
    m_suchtext->setObjectName(QStringLiteral("Suchtext"));
    m_suchen = new QPushButton(QStringLiteral("Suchen"), this);
    m_suchen->setObjectName(QStringLiteral("AdvGlowButton4"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_ownText);
    top->addSpacing(12);
    top->addWidget(m_suchtextLabel);
    top->addWidget(m_suchtext, 1);
    top->addWidget(m_suchen);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("lviewResults"));
    m_results->setColumnCount(2);
    m_results->setHeaderLabels({QStringLiteral("Suchergebnisse zum Thema"), QStringLiteral("Artikelnummer")});
    // The hidden second column holds the item number that a double-click searches for.
    m_results->setColumnHidden(1, true);
    m_results->setRootIsDecorated(false);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setToolTip(
        QStringLiteral("Klicken Sie mit der linken Maustaste Doppelt auf einen Eintrag um ihn einen "
                       "Abgleich mit ihren Daten zu ermöglichen."));

    m_daten = new QTreeWidget(this);
    m_daten->setObjectName(QStringLiteral("Daten"));
    m_daten->setColumnCount(3);
    m_daten->setHeaderLabels({QStringLiteral("Beschreibung"), QStringLiteral("Ihre bisherigen Daten"),
                              QStringLiteral("Daten von Amazon")});
    m_daten->setRootIsDecorated(false);
    // Several rows can be selected at once, but only the check state in column 0 feeds the
    // take-over.
    m_daten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_daten->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_daten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_daten->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_daten->setColumnWidth(0, 170);
    m_daten->setColumnWidth(1, 250);
    QFont bold = m_daten->font();
    bold.setBold(true);
    m_daten->setFont(bold);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_results);
    m_splitter->addWidget(m_daten);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);

    m_uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_uebernehmen->setObjectName(QStringLiteral("AdvGlowButton1"));
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("AdvGlowButton2"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_uebernehmen);
    bottom->addWidget(m_abbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_state);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(8, 4, 8, 0);
    inner->addLayout(top);
    layout->addLayout(inner);
    layout->addWidget(
        gradientBar(QStringLiteral("  Markieren Sie die zu Übernehmenden Daten mit einem Häckchen"), this));
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 0, 8, 0);
    middle->addWidget(m_splitter, 1);
    middle->addLayout(bottom);
    layout->addLayout(middle, 1);

    // Called before the toggled signal is connected, so the search controls start hidden and the
    // warning message is not shown.
    ownTextToggled(false);
    connect(m_ownText, &QCheckBox::toggled, this, &OnlineSearchDialog::ownTextToggled);
    connect(m_suchen, &QPushButton::clicked, this, &OnlineSearchDialog::AdvGlowButton4Click);
    connect(m_suchtext, &QLineEdit::returnPressed, this, &OnlineSearchDialog::AdvGlowButton4Click);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, &OnlineSearchDialog::lviewResultsDblClick);
    connect(m_daten, &QTreeWidget::itemChanged, this, &OnlineSearchDialog::paintTicks);
    connect(m_uebernehmen, &QPushButton::clicked, this, &OnlineSearchDialog::AdvGlowButton1Click);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Splitter1Moved
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_config.onlineResultsWidth = m_splitter->sizes().value(0); });
    // Without auto-default, Return in the search field only triggers the search, and not also a
    // dialog button.
    m_uebernehmen->setAutoDefault(false);
    m_abbrechen->setAutoDefault(false);
    m_suchen->setAutoDefault(false);
}

void OnlineSearchDialog::prepare(qint64 recordIndex)
{
    Tag = recordIndex;
    // A stored width of 0 or less falls back to 250, and the table pane gets at least 300 pixels.
    const int width = m_config.onlineResultsWidth > 0 ? m_config.onlineResultsWidth : 250;
    m_splitter->setSizes({width, qMax(300, this->width() - width)});
    m_suchtext->setText(m_database.current().Name);
    SetAmazonDataExecute();
}

void OnlineSearchDialog::SetAmazonDataExecute()
{
    // Blocks itemChanged while the rows are rebuilt, so paintTicks does not run for each new item.
    const QSignalBlocker blocker(m_daten);
    m_daten->clear();
    const TableColumn current = currentColumn(m_database.current(), m_database.imageFolder());
    for (int row = 0; row < ComparisonRowCount; ++row) {
        // Every row starts with NotDelivered in the online column, so CheckNews and taken() see no
        // value until details arrive.
        auto* item = new QTreeWidgetItem(m_daten, {rowLabel(row), current[row], NotDelivered});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void OnlineSearchDialog::setState(const QString& text)
{
    m_state->setText(text);
    // Repaints right away so the new status shows during a blocking request.
    keepPainted();
}

QString OnlineSearchDialog::stateText() const
{
    return m_state->text();
}

void OnlineSearchDialog::keepPainted()
{
    // User input is excluded, so clicks made during a request are not handled mid-request.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void OnlineSearchDialog::SetObjects(bool enabled)
{
    // Button, line edit and both trees are enabled or disabled together, so nothing can be clicked
    // while a request is running.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ownText, m_suchtext, m_uebernehmen, m_abbrechen,
                                                           m_suchen, m_results, m_daten})
        widget->setEnabled(enabled);
}

void OnlineSearchDialog::ownTextToggled(bool checked)
{
    // The warning appears only when the box is ticked, not when it is cleared.
    if (checked)
        m_prompter.message({QStringLiteral("Es wird nicht empfohlen diese Funktion zu benutzen!"),
                            {},
                            platform::MessageKind::Confirmation,
                            platform::Buttons::Ok});
    m_suchtextLabel->setVisible(checked);
    m_suchtext->setVisible(checked);
    m_suchen->setVisible(checked);
}

void OnlineSearchDialog::changeEvent(QEvent* event)
{
    // Reactivation also follows a closed message box, so the search can run again then; m_busy
    // stops a nested run.
    QDialog::changeEvent(event);
    // FormActivate: every time the dialog becomes the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_busy)
        AdvGlowButton4Click();
}

void OnlineSearchDialog::reject()
{
    // A request in progress is not left behind by Escape.
    if (!m_busy)
        QDialog::reject();
}

void OnlineSearchDialog::AdvGlowButton4Click()
{
    const QString text = m_suchtext->text();
    // An empty text or a running request leaves the lists untouched.
    if (text.isEmpty() || m_busy)
        return;
    m_results->headerItem()->setText(0, QStringLiteral("Suchergebnisse zum Thema \"%1\" auf DVD.").arg(text));
    // Blanks are turned into "%20" here, because requestUrl leaves the search text as it is.
    GetAmazonData(blanksEncoded(text), SearchSection, SearchResponseGroup, accessPiece(), true);
}

void OnlineSearchDialog::GetAmazonData(const QString& searchText, const QString& section,
                                       const QString& responseGroup, const QString& encodedPiece,
                                       bool listMode)
{
    // Set before any event processing, so activation, double-clicks and Escape during the request
    // return early.
    m_busy = true;
    SetObjects(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setState(QStringLiteral("  Suche wird vorbereitet..."));

    QByteArray body;
    // An unset downloader or a failed download changes neither list, yet the status still ends
    // with "Suche abgeschlossen!".
    if (download && download(requestUrl(searchText, section, responseGroup, encodedPiece), body)) {
        setState(QStringLiteral("  Suche wird ausgeführt..."));
        const ProductAnswer answer(body);
        if (listMode) {
            // Old hits are cleared only after a successful download, and the display repaints
            // after each added hit.
            m_results->clear();
            for (const Hit& hit : online::hitList(answer)) {
                new QTreeWidgetItem(m_results, {hit.title, hit.itemNumber});
                keepPainted();
            }
        } else if (const std::optional<OnlineColumn> online = detailColumn(answer)) {
            // Blocked so that writing texts does not trigger paintTicks; the check states are set
            // afterwards by CheckNews.
            const QSignalBlocker blocker(m_daten);
            for (int row = 0; row < ComparisonRowCount && row < m_daten->topLevelItemCount(); ++row)
                m_daten->topLevelItem(row)->setText(2, (*online)[row]);
            // Turns the "%20" back into blanks to restore the item number that was searched for.
            m_detailItemNumber = QString(searchText).replace(QLatin1String("%20"), QLatin1String(" "));
        }
    }

    // Runs on every path, so the cursor override and the busy flag are always undone.
    setState(QStringLiteral("  Suche abgeschlossen!"));
    QApplication::restoreOverrideCursor();
    SetObjects(true);
    m_busy = false;
}

void OnlineSearchDialog::lviewResultsDblClick()
{
    QTreeWidgetItem* hit = m_results->currentItem();
    if (!hit || m_busy)
        return;
    GetAmazonData(blanksEncoded(hit->text(1)), SearchSection, SearchResponseGroup, accessPiece(), false);
    // Runs even when the details failed to load; the table then still holds NotDelivered or the
    // previous hit's values.
    CheckNews();
}

TableColumn OnlineSearchDialog::column(int index) const
{
    TableColumn values;
    // Column 1 holds the entry's values and column 2 the online ones; with fewer rows, the
    // remaining entries stay empty.
    for (int row = 0; row < ComparisonRowCount && row < m_daten->topLevelItemCount(); ++row)
        values[row] = m_daten->topLevelItem(row)->text(index);
    return values;
}

void OnlineSearchDialog::CheckNews()
{
    // Without the full set of rows the ticks could not be matched to rows, so none are set.
    if (m_daten->topLevelItemCount() != ComparisonRowCount)
        return;
    // Setting the check states emits itemChanged, so paintTicks colors each row.
    const Ticks ticks = online::CheckNews(column(1), column(2));
    for (int row = 0; row < ComparisonRowCount; ++row)
        m_daten->topLevelItem(row)->setCheckState(0, ticks[row] ? Qt::Checked : Qt::Unchecked);
}

void OnlineSearchDialog::paintTicks(QTreeWidgetItem* row)
{
    // An unticked row gets an empty brush, which restores the default background.
    const QBrush background = row->checkState(0) == Qt::Checked ? QBrush(TickedBackground) : QBrush();
    row->setBackground(1, background);
    row->setBackground(2, background);
}

void OnlineSearchDialog::AdvGlowButton1Click()
{
    TakeOverInput input;
    input.recordIndex = Tag;
    input.current = column(1);
    input.online = column(2);
    for (int row = 0; row < ComparisonRowCount && row < m_daten->topLevelItemCount(); ++row)
        input.ticked[row] = m_daten->topLevelItem(row)->checkState(0) == Qt::Checked;
    // The hit selected in the list names the description; without a
    // selection the hit whose details are shown does.
    const QTreeWidgetItem* selected = m_results->currentItem();
    input.itemNumber = selected && selected->isSelected() ? selected->text(1) : m_detailItemNumber;
    input.downloadFolder = m_config.downloadDirectory;
    TakeOverServices services;
    // The dialog's own download and clock are passed on, so tests can replace both.
    services.download = download;
    services.clock = clock;
    m_takenOver = true; // the entry may be changed even if a file error stops us
    // An exception from takeOver skips accept(), but m_takenOver is already set.
    m_written = takeOver(m_database, input, services);
    accept();
}

} // namespace online
