/*
 * Builds the search row and runs a search over the open database into the entry browser's list. A
 * search writes its text and field into the shared DisplayMode, so that the browser's repeatSearch
 * hook, which the constructor sets and the destructor clears, can run it again on a later refresh.
 * runSearch disables the panel during the pass, reports progress through the shell, and shows the
 * rows only if the same database is still open. m_fieldTypedOver records whether the combo's text
 * was typed over; in that case the request carries field -1 and no kind.
 */
#include "browser/widgets/SearchPanel.h"

#include "browser/BrowserShell.h"
#include "browser/DisplayMode.h"
#include "browser/RowBuilder.h"
#include "browser/SearchPass.h"
#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/FocusReasons.h"

#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/Prompter.h"
#include "settings/ConfigT.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace browser {

SearchPanel::SearchPanel(ConfigT& config, store::Database& database, EntryBrowser& browser,
                         BrowserShell& shell, platform::Prompter& prompter, DisplayMode& displayMode,
                         QWidget* parent)
    : QWidget(parent)
    , m_config(config)
    , m_database(database)
    , m_browser(browser)
    , m_shell(shell)
    , m_prompter(prompter)
    , m_displayMode(displayMode)
    , m_browserAlive(&browser)
{
    setObjectName(QStringLiteral("SuchPanel"));
    auto* layout = new QHBoxLayout(this);

    m_label1 = new QLabel(QStringLiteral("Suchen nach ..."), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_suchtext = new QLineEdit(QStringLiteral("Suchtext"), this);
    m_suchtext->setObjectName(QStringLiteral("Suchtext"));
    m_checkBox1 = new QCheckBox(QStringLiteral("Schreibweise genau beachten"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_label2 = new QLabel(QStringLiteral("Suchen in ..."), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_suchfeld = new QComboBox(this);
    m_suchfeld->setObjectName(QStringLiteral("Suchfeld"));
    // Editable but with NoInsert, so typed text never becomes a new item.
    m_suchfeld->setEditable(true);
    m_suchfeld->setInsertPolicy(QComboBox::NoInsert);
    // Typed text never picks an item behind the user's back.
    m_suchfeld->setCompleter(nullptr);
    m_suchfeld->addItems(search::fieldItems());
    m_suchfeld->setCurrentIndex(search::DefaultField);
    m_suchen2 = new QPushButton(QStringLiteral("Suchen"), this);
    m_suchen2->setObjectName(QStringLiteral("Suchen2"));
    // Hidden until a search runs while the contents tree is off.
    m_allesZeigen = new QPushButton(pictureIcon(AllesZeigenImage), QStringLiteral("Alles anzeigen"), this);
    m_allesZeigen->setObjectName(QStringLiteral("AllesZeigen"));
    m_allesZeigen->hide();

    m_label1->setBuddy(m_suchtext);
    m_label2->setBuddy(m_suchfeld);
    layout->addWidget(m_label1);
    layout->addWidget(m_suchtext, 1);
    layout->addWidget(m_checkBox1);
    layout->addWidget(m_label2);
    layout->addWidget(m_suchfeld);
    layout->addWidget(m_suchen2);
    layout->addWidget(m_allesZeigen);

    // SuchtextKeyPress: Enter runs the search.
    connect(m_suchtext, &QLineEdit::returnPressed, this, &SearchPanel::Suchen2Click);
    // SuchtextEnter: the text is cleared when the edit gets the focus from
    // another control of the window.
    m_suchtext->installEventFilter(this);
    connect(m_suchen2, &QPushButton::clicked, this, &SearchPanel::Suchen2Click);
    connect(m_allesZeigen, &QPushButton::clicked, this, &SearchPanel::AllesZeigenClick);
    // textEdited fires only on the user's typing, not on setCurrentIndex, so only real typing sets
    // the flag and picking an item clears it.
    connect(m_suchfeld->lineEdit(), &QLineEdit::textEdited, this, [this] { m_fieldTypedOver = true; });
    connect(m_suchfeld, &QComboBox::activated, this, [this] { m_fieldTypedOver = false; });

    // Both hooks capture this; the destructor takes them back so the browser never calls into a
    // destroyed panel.
    m_browser.repeatSearch = [this] { return repeatSearch(); };
    m_browser.resetSearchPanel = [this] { SucheAktualisieren(); };
}

SearchPanel::~SearchPanel()
{
    // The QPointer turns null once the browser object is destroyed, so the hooks of a destroyed
    // browser are never touched.
    if (m_browserAlive) {
        m_browser.repeatSearch = nullptr;
        m_browser.resetSearchPanel = nullptr;
    }
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // m_givingFocusBack stops runSearch's own focus return from clearing the text. The base call's
    // result is returned, so the edit still gets the event.
    if (watched == m_suchtext && event->type() == QEvent::FocusIn && !m_givingFocusBack
        && focusMovesWithinWindow(static_cast<QFocusEvent*>(event)->reason()))
        m_suchtext->clear();
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::selectField(int index)
{
    m_suchfeld->setCurrentIndex(index);
    m_fieldTypedOver = false;
}

void SearchPanel::SucheAktualisieren()
{
    m_suchtext->clear();
    // Clearing and refilling drops any typed-over text along with the items; selectField then
    // resets the typed-over flag.
    m_suchfeld->clear();
    m_suchfeld->addItems(search::fieldItems());
    selectField(search::DefaultField);
}

int SearchPanel::selectedField() const
{
    return m_fieldTypedOver ? -1 : m_suchfeld->currentIndex();
}

search::SearchRequest SearchPanel::request() const
{
    search::SearchRequest request;
    request.text = m_suchtext->text();
    request.fieldIndex = selectedField();
    // The kind comes from the chosen item's text; with field -1 it is NoKind.
    request.kind =
        request.fieldIndex >= 0 ? search::kindOf(m_suchfeld->itemText(request.fieldIndex)) : search::NoKind;
    request.exactCase = m_checkBox1->isChecked();
    return request;
}

void SearchPanel::Suchen2Click()
{
    // The hidden panel still takes keys after "Schliessen"; a search then
    // must neither run nor become the display mode.
    if (!m_database.isOpen())
        return;
    // An empty text shows the error box and leaves the display mode and the list unchanged.
    if (m_suchtext->text().isEmpty()) {
        platform::Message message;
        message.text = QString::fromLatin1(EmptySearchTextMessage);
        message.kind = platform::MessageKind::Error;
        message.buttons = platform::Buttons::OkHelp;
        message.helpContext = EmptySearchTextHelpContext;
        m_prompter.message(message);
        return;
    }
    // With the tree shown its node "Alles Anzeigen" does the same.
    m_allesZeigen->setVisible(!m_config.showContaintsTree);
    const search::SearchRequest request = this->request();
    // The display mode is set before the pass, so the search is recorded even if reading fails.
    m_displayMode.setSearch(request.text, request.fieldIndex);
    runSearch(request);
}

void SearchPanel::runSearch(const search::SearchRequest& request)
{
    // The rows go to the list only when the database the search began on
    // is still the open one: the user may close it while events are handled.
    // Its file tells, not the path read: that one changes when the working
    // copy of a database just opened is done.
    const QString database = m_database.databasePath();
    const QString readFrom = m_database.readPath();
    const auto stillOpen = [&] { return m_database.isOpen() && m_database.databasePath() == database; };

    // The list is emptied first, so no old rows show during the pass, and it stays empty if the
    // database closes meanwhile.
    m_browser.showRows({});
    // Disabling the panel takes the focus away; the search text gets it back
    // afterwards, so the next keys and a click into it keep what was typed.
    const bool textHadFocus = m_suchtext->hasFocus();
    setEnabled(false);
    RowStore rows;
    bool progressShown = false;
    // The progress bar starts on the first report with its total, then each report sets the count
    // and keeps the window alive; for a total of 500 that is beginProgress(500) once, then
    // setProgress(done) on each call.
    const store::Progress progress = [&](qint64 done, qint64 total) {
        if (!progressShown) {
            m_shell.beginProgress(int(total));
            progressShown = true;
        }
        m_shell.setProgress(int(done));
        m_shell.keepAlive();
    };
    QString failure;
    // With the database already closed no pass runs, and the panel only re-enables.
    if (stillOpen()) {
        const ColumnList columns = m_browser.model().columns();
        const RowContext context = m_browser.passContext();
        try {
            // The pass reads readFrom, while stillOpen compares databasePath, because the read
            // path changes once the working copy is done.
            search::runSearch(
                readFrom, m_database.imageFolder(), request,
                [&](qint64 index, const store::FilmRecord& record) {
                    appendRow(rows, record, index, columns, context);
                },
                progress, &m_descriptionCache);
        } catch (const platform::FileError& error) {
            failure = platform::errorText(error);
        }
    }
    setEnabled(true);
    // The focus comes back only if the panel is still shown.
    if (textHadFocus && isVisible()) {
        m_givingFocusBack = true;
        m_suchtext->setFocus(Qt::OtherFocusReason);
        m_givingFocusBack = false;
    }
    // Rows found before a file error are shown too, since failure is reported only afterwards.
    if (stillOpen())
        m_browser.showRows(std::move(rows));
    // The progress bar ends only if a report began it.
    if (progressShown)
        m_shell.endProgress();
    if (!failure.isEmpty())
        m_shell.showError(failure);
}

void SearchPanel::AllesZeigenClick()
{
    if (!m_database.isOpen())
        return;
    // The display mode is not touched, so a later refresh still repeats the last search.
    m_allesZeigen->hide();
    m_suchtext->clear();
    selectField(search::DefaultField);
    try {
        m_browser.InhaltAnzeigen2();
    } catch (const std::exception& error) {
        // The list keeps what the pass had read.
        m_shell.showError(platform::errorText(error));
    }
}

void SearchPanel::resetDisplayMode()
{
    // A default-constructed DisplayMode is the all-entries mode, for which repeatSearch returns
    // false.
    m_displayMode = DisplayMode{};
    m_allesZeigen->hide();
}

bool SearchPanel::repeatSearch()
{
    if (!m_displayMode.isSearch())
        return false;
    // The field is selected before the text is set, and Suchen2Click records both again; true is
    // returned even if Suchen2Click returns early.
    selectField(m_displayMode.fieldIndex);
    m_suchtext->setText(m_displayMode.text);
    Suchen2Click();
    return true;
}

bool SearchPanel::Suchen1Click(bool itemChecked)
{
    // itemChecked is the item's state before the click: a checked item hides the panel and returns
    // false.
    if (itemChecked) {
        hide();
        m_config.displaySearchtool = false;
        return false;
    }
    show();
    m_config.displaySearchtool = true;
    // A panel shown again starts with empty text and the default field.
    SucheAktualisieren();
    return true;
}

bool SearchPanel::applySearchstate()
{
    // Shown only when both settings are on.
    const bool shown = m_config.saveSearchstate && m_config.displaySearchtool;
    setVisible(shown);
    return shown;
}

} // namespace browser
