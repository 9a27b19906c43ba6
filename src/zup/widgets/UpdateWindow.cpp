/*
 * Builds the update window's controls in code and shows UpdateSession's state. The constructor
 * wires the session: status lines go to the memo, button changes rerun showButtons, and close
 * requests close the window. FormCreate must run after construction: it starts the session, sets
 * the versioned caption, builds or drops the developer menu, collapses the legend and centres the
 * window. Button clicks run the session's handlers through platform::runGuarded, and fitWindow
 * resizes the fixed-size window whenever the legend toggles and on the first show.
 */
#include "zup/widgets/UpdateWindow.h"

#include "platform/CommandGuard.h"
#include "platform/Prompter.h"
#include "platform/VersionMarker.h"
#include "zup/widgets/DeveloperDialog.h"
#include "zup/widgets/UpdateIcons.h"
#include "zup/widgets/UpdateListDelegate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zup {

namespace {

const QString Caption = QStringLiteral("Updrift");

QLabel* gradientLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; padding: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #9dbbe6); }"));
    return label;
}

} // namespace

UpdateWindow::UpdateWindow(platform::Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , m_prompter(prompter)
    , m_session(prompter)
    , m_runDialog([](DeveloperDialog& dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(Caption);
    buildControls();

    connect(&m_session, &UpdateSession::stateAdded, this, [this](const QString& line) {
        m_memo->appendPlainText(line);
        // Scrolling to the maximum after each append keeps the newest status line in view.
        m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
    });
    connect(&m_session, &UpdateSession::buttonsChanged, this, &UpdateWindow::showButtons);
    connect(&m_session, &UpdateSession::closeRequested, this, [this] { close(); });
    // Sets the buttons from the session's initial state, before any buttonsChanged signal arrives.
    showButtons();
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    m_gradient1 = gradientLabel(QStringLiteral("  Liste aller gefundenen Updates"),
                                QStringLiteral("GradientLabel1"), central);

    m_list = new QTreeView(central);
    m_list->setObjectName(QStringLiteral("Liste"));
    // The view shows the session's own model, so rows change as the session changes it.
    m_list->setModel(&m_session.model());
    // Parented to the view, the delegate is deleted with it.
    m_list->setItemDelegate(new UpdateListDelegate(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setFixedSize(600, 190);
    // The model gets the icons in rowIcons' order, the same order the legend uses.
    m_session.model().setIcons(rowIcons());
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(1);
    // The loop reads one entry per column, so this array needs at least ColumnCount entries. A 0
    // leaves that column at its default width; a 1 makes it one pixel wide, allowed because the
    // minimum section size was lowered to 1 above.
    const int widths[] = {150, 66, 66, 0, 1, 80, 1};
    for (int column = 0; column < UpdateListModel::ColumnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        if (widths[column] > 0)
            header->resizeSection(column, widths[column]);
    }
    // "Status" takes what the others leave; "Url" and the install folder
    // are kept for the program, not for the eye.
    header->setSectionResizeMode(UpdateListModel::StatusColumn, QHeaderView::Stretch);
    m_list->setColumnHidden(UpdateListModel::UrlColumn, true);
    m_list->setColumnHidden(UpdateListModel::FolderColumn, true);

    m_legend = new QGroupBox(QStringLiteral("Legende"), central);
    m_legend->setObjectName(QStringLiteral("AdvGroupBox1"));
    // Lets eventFilter catch clicks on the legend's frame.
    m_legend->installEventFilter(this);
    m_legendToggle = new QToolButton(m_legend);
    m_legendToggle->setObjectName(QStringLiteral("LegendToggle"));
    m_legendToggle->setAutoRaise(true);
    m_legendToggle->setFixedSize(18, 18);
    m_legendToggle->setIconSize(QSize(12, 12));
    m_legendToggle->setToolTip(QStringLiteral("Legende ein- oder ausblenden"));
    connect(m_legendToggle, &QToolButton::clicked, this, &UpdateWindow::AdvGroupBox1Click);
    m_legendBody = new QWidget(m_legend);
    auto* legendGrid = new QGridLayout(m_legendBody);
    legendGrid->setContentsMargins(4, 0, 4, 0);
    // Entry i belongs to caption i.
    const QList<QIcon> icons = rowIcons();
    const QStringList captions = {
        QStringLiteral("Datei Installiert / aktuell"), QStringLiteral("Update wird heruntergeladen"),
        QStringLiteral("Updatei heruntergeladen"), QStringLiteral("Fehlgeschlagen.")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* picture = new QLabel(m_legendBody);
        picture->setPixmap(icons.at(i).pixmap(16, 16));
        auto* text = new QLabel(captions.at(i), m_legendBody);
        // Two entries per grid row, each as picture and text: i = 0 goes to row 0 columns 0 and 1,
        // i = 1 to row 0 columns 2 and 3, i = 2 to row 1 columns 0 and 1, i = 3 to row 1 columns 2
        // and 3.
        legendGrid->addWidget(picture, i / 2, (i % 2) * 2);
        legendGrid->addWidget(text, i / 2, (i % 2) * 2 + 1);
    }
    // Only the text columns stretch, so the pictures stay at their own width.
    legendGrid->setColumnStretch(1, 1);
    legendGrid->setColumnStretch(3, 1);
    auto* legendLayout = new QHBoxLayout(m_legend);
    legendLayout->setContentsMargins(4, 2, 4, 4);
    legendLayout->addWidget(m_legendToggle, 0, Qt::AlignLeft | Qt::AlignTop);
    legendLayout->addWidget(m_legendBody, 1);
    // Matches m_legendExpanded's initial true; FormCreate's toggle then closes the legend.
    m_legendToggle->setIcon(legendToggleIcon(true));

    m_get = new QPushButton(central);
    m_get->setObjectName(QStringLiteral("Get"));
    QFont bold = m_get->font();
    bold.setBold(true);
    m_get->setFont(bold);
    m_get->setMinimumWidth(200);
    // Hidden when nothing is due, without the controls below moving up.
    QSizePolicy getPolicy = m_get->sizePolicy();
    // With the size kept, hiding Get leaves a gap instead of collapsing the row.
    getPolicy.setRetainSizeWhenHidden(true);
    m_get->setSizePolicy(getPolicy);
    connect(m_get, &QPushButton::clicked, this,
            [this] { platform::runGuarded(m_prompter, [this] { m_session.GetClick(); }); });
    // The hidden buttons hold the pictures of the other two looks.
    m_get2 = new QPushButton(getButtonIcon(GetLook::Download), QString(), central);
    m_get2->setObjectName(QStringLiteral("Get2"));
    m_get2->hide();
    // The pictures of both hidden buttons are read back by showButtons.
    m_get3 = new QPushButton(getButtonIcon(GetLook::Done), QString(), central);
    m_get3->setObjectName(QStringLiteral("Get3"));
    m_get3->hide();

    m_gradient2 =
        gradientLabel(QStringLiteral("  Statusinformationen"), QStringLiteral("GradientLabel2"), central);

    m_memo = new QPlainTextEdit(central);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo has the list's width of 600.
    m_memo->setFixedSize(600, 110);

    m_beenden = new QPushButton(QStringLiteral("Beenden"), central);
    m_beenden->setObjectName(QStringLiteral("Beenden"));
    m_beenden->setToolTip(QStringLiteral("<b>Beenden</b><br>Diese Schaltfläche beendet das Programm."));
    connect(m_beenden, &QPushButton::clicked, this,
            [this] { platform::runGuarded(m_prompter, [this] { m_session.BeendenClick(); }); });

    auto* getRow = new QHBoxLayout;
    // Stretches on both sides centre Get.
    getRow->addStretch();
    getRow->addWidget(m_get);
    getRow->addStretch();
    auto* endRow = new QHBoxLayout;
    // A single leading stretch pushes Beenden to the right.
    endRow->addStretch();
    endRow->addWidget(m_beenden);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    layout->addWidget(m_gradient1);
    layout->addWidget(m_list);
    layout->addWidget(m_legend);
    layout->addLayout(getRow);
    layout->addWidget(m_gradient2);
    layout->addWidget(m_memo);
    layout->addLayout(endRow);
}

void UpdateWindow::buildMenu()
{
    // Called only from FormCreate, and only when the session enables the developer menu.
    QMenu* developer = menuBar()->addMenu(QStringLiteral("Entwickler"));
    developer->setObjectName(QStringLiteral("Entwickler1"));
    QAction* convert = developer->addAction(QStringLiteral("Eingabe in Array Konvertieren"));
    convert->setObjectName(QStringLiteral("EingabeinArrayKonvertieren1"));
    connect(convert, &QAction::triggered, this, &UpdateWindow::EingabeinArrayKonvertieren1Click);
}

void UpdateWindow::FormCreate(const SessionStart& start)
{
    // The caption below is set whether or not the session start succeeds.
    platform::runGuarded(m_prompter, [&] { m_session.FormCreate(start); });
    setWindowTitle(Caption + QStringLiteral(" - v") + platform::ownFileVersion());
    // The developer menu exists only for "/ADM"; without it the window is
    // the menu bar's height shorter.
    if (m_session.developerMenu()) {
        menuBar()->setObjectName(QStringLiteral("AdvMainMenu1"));
        buildMenu();
    } else {
        setMenuBar(nullptr);
    }
    // The form holds the legend open; the window opens with it closed.
    AdvGroupBox1Click();
    // Centring after the menu decision refits the window, whose height depends on whether a menu
    // bar exists.
    centre();
}

void UpdateWindow::AdvGroupBox1Click()
{
    // The first call, from FormCreate, turns the initial true into false.
    m_legendExpanded = !m_legendExpanded;
    m_legendBody->setVisible(m_legendExpanded);
    m_legendToggle->setIcon(legendToggleIcon(m_legendExpanded));
    // The controls below move with the legend and the window follows.
    fitWindow();
}

void UpdateWindow::fitWindow()
{
    // Hiding a child only posts a layout request, and the layouts above keep
    // the legend's old size: the new one is needed now.
    m_legend->layout()->invalidate();
    // Each layout is activated from the inside out: the central widget's size hint reads the
    // legend's, and the window's reads the central widget's, so reversing the order would size the
    // window from stale hints.
    m_legend->layout()->activate();
    m_legend->updateGeometry();
    centralWidget()->layout()->invalidate();
    centralWidget()->layout()->activate();
    centralWidget()->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    // A fixed size both grows and shrinks the window to the new hint and stops the user from
    // resizing it.
    setFixedSize(sizeHint());
}

void UpdateWindow::centre()
{
    fitWindow();
    // Without a screen the window keeps its position.
    if (const QScreen* screen = this->screen()) {
        // Centres the window's size without its frame on the screen's free area.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void UpdateWindow::showButtons()
{
    const GetButtonState& get = m_session.getButton();
    m_get->setText(get.caption);
    switch (get.look) {
    case GetLook::Search:
        m_get->setIcon(getButtonIcon(GetLook::Search));
        break;
    case GetLook::Download:
        // Download and Done take their pictures from the hidden buttons; Search is drawn anew.
        // Both give the same pictures as getButtonIcon.
        m_get->setIcon(m_get2->icon());
        break;
    case GetLook::Done:
        m_get->setIcon(m_get3->icon());
        break;
    }
    m_get->setEnabled(get.enabled);
    // A hidden Get keeps its space through the size policy set in buildControls.
    m_get->setVisible(get.visible);
    // Beenden's state comes from the session independently of Get's.
    m_beenden->setEnabled(m_session.beendenEnabled());
}

void UpdateWindow::EingabeinArrayKonvertieren1Click()
{
    // The dialog lives on the stack and is destroyed when this method returns, after the runner
    // has finished with it.
    DeveloperDialog dialog(m_prompter, this);
    dialog.AdvGlowButton2Click();
    // The runner's result is not used.
    m_runDialog(dialog);
}

void UpdateWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sizes are known only once the style has polished the controls.
    if (!m_shown) {
        m_shown = true;
        centre();
    }
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    // The session decides; on false the close is ignored and the window stays open.
    if (m_session.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool UpdateWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the legend's frame toggles it, as on its caption.
    if (watched == m_legend && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        AdvGroupBox1Click();
        return true;
    }
    // Every other event goes on unchanged.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zup
