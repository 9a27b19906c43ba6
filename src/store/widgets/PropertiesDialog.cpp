/*
 * Shows a database's details in a modal dialog: author and creation data, two password pairs, a
 * statistics tree and bar charts. All data comes from the Context. Its statistics supply the
 * properties, the access level and the counts, while prompter, now, markChanged, storeProperties
 * and securityQuestions carry the interaction. After construction, UpdateDetailsExecute must run
 * to fill the tree, the charts and the edits. Ok then validates the edits through checkProperties
 * and hands the new properties to storeProperties. Button handlers run through
 * platform::runGuarded with the context's prompter, and two single-shot timers mask revealed
 * passwords again.
 */
#include "store/widgets/PropertiesDialog.h"

#include "platform/CommandGuard.h"
#include "platform/FileIo.h"
#include "platform/Prompter.h"

#include <QBuffer>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

namespace store {

namespace {

const QString BasicTitle = QStringLiteral("  Grundlegende Informationen  ");
const QString SecurityTitle = QStringLiteral("  Sicherheitseinstellungen  ");
const QString BackgroundTitle = QStringLiteral("  Hintergrund Informationen zu Datenbankinhalten  ");
const QString DeleteAllQuestion = QStringLiteral(
    "Achtung: Es werden alle Passwörter gelöscht, das heisst ihre Datenbank kann dann jederzeit im "
    "VOLLZUGRIFF geladen werden, wollen sie das wirklich?");
const QString DeleteReadOnlyQuestion = QStringLiteral("Das \"NUR LESEN\" Passwort wirklich löschen?");
// How long Zeigen leaves a password pair readable before its timer masks it again.
constexpr int ShowMilliseconds = 500;

// The tree's pictures: one drawn badge per kind of node.
QIcon badge(StatIcon icon)
{
    struct Look {
        QColor color;
        QChar letter;
    };
    // The table is built once. An icon missing from it gets a default-constructed Look from
    // value().
    static const QHash<int, Look> looks = {
        {int(StatIcon::File), {QColor(0x3b, 0x6e, 0xa8), u'D'}},
        {int(StatIcon::Genre), {QColor(0x8e, 0x44, 0xad), u'G'}},
        {int(StatIcon::Format), {QColor(0x16, 0xa0, 0x85), u'F'}},
        {int(StatIcon::Source), {QColor(0x27, 0xae, 0x60), u'Q'}},
        {int(StatIcon::Origin), {QColor(0xd3, 0x54, 0x00), u'H'}},
        {int(StatIcon::Borrower), {QColor(0x2c, 0x3e, 0x50), u'V'}},
        {int(StatIcon::Overdue), {QColor(0xc0, 0x39, 0x2b), u'!'}},
        {int(StatIcon::Cover), {QColor(0xf3, 0x9c, 0x12), u'C'}},
        {int(StatIcon::Item), {QColor(0x95, 0xa5, 0xa6), u'\u2022'}},
        {int(StatIcon::Missing), {QColor(0xc0, 0x39, 0x2b), u'?'}},
    };
    const Look look = looks.value(int(icon));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.color);
    // A rounded square inset by one pixel, with the white letter centred on the 16×16 pixmap.
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(look.letter));
    return QIcon(pixmap);
}

QLineEdit* passwordEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLineEdit* readOnlyEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

PropertiesDialog::PropertiesDialog(Context context, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("Detail"));
    setWindowTitle(QStringLiteral("Datenbank Details"));
    // No border icons: neither help nor minimise nor maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(667, 489);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);

    BasicBox = new QGroupBox(BasicTitle);
    BasicBox->setObjectName(QStringLiteral("BasicBox"));
    auto* basic = new QGridLayout(BasicBox);
    Author = new QLineEdit;
    Author->setObjectName(QStringLiteral("Author"));
    CDate = readOnlyEdit("CDate");
    // With this mask, the date shows as two digits, a dot, two digits, a dot and four digits; a
    // blank position shows as a space.
    CDate->setInputMask(QStringLiteral("99.99.9999; "));
    CTime = readOnlyEdit("CTime");
    CTime->setInputMask(QStringLiteral("99:99; "));
    Version = readOnlyEdit("Version");
    LoadVersion = readOnlyEdit("LoadVersion");
    basic->addWidget(new QLabel(QStringLiteral("Author der Datenbank")), 0, 0);
    basic->addWidget(Author, 0, 1, 1, 3);
    basic->addWidget(new QLabel(QStringLiteral("Erstellt am ...")), 1, 0);
    basic->addWidget(CDate, 1, 1);
    basic->addWidget(new QLabel(QStringLiteral("Erstellt um ...")), 1, 2);
    basic->addWidget(CTime, 1, 3);
    basic->addWidget(new QLabel(QStringLiteral("Erstellt mit Version")), 2, 0);
    basic->addWidget(Version, 2, 1);
    basic->addWidget(new QLabel(QStringLiteral("Aktuelles Dateiformat")), 2, 2);
    basic->addWidget(LoadVersion, 2, 3);
    left->addWidget(BasicBox);

    SecurityBox = new QGroupBox(SecurityTitle);
    SecurityBox->setObjectName(QStringLiteral("SecurityBox"));
    auto* security = new QGridLayout(SecurityBox);
    RwPasswort1 = passwordEdit("RwPasswort1");
    RwPasswort2 = passwordEdit("RwPasswort2");
    RoPasswort1 = passwordEdit("RoPasswort1");
    RoPasswort2 = passwordEdit("RoPasswort2");
    // Each security button runs its handler through platform::runGuarded with the context's
    // prompter. It is not auto-default, so Enter stays with Ok.
    auto button = [this](const char* name, const QString& text, void (PropertiesDialog::*handler)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            platform::runGuarded(*m_context.prompter, [this, handler] { (this->*handler)(); });
        });
        return b;
    };
    security->addWidget(new QLabel(QStringLiteral("VOLLZUGRIFF - Passwort")), 0, 0);
    security->addWidget(RwPasswort1, 0, 1);
    security->addWidget(RwPasswort2, 0, 2);
    security->addWidget(button("Button3", QStringLiteral("Zeigen"), &PropertiesDialog::Button3Click), 0, 3);
    security->addWidget(button("Button5", QStringLiteral("Löschen"), &PropertiesDialog::Button5Click), 0, 4);
    security->addWidget(new QLabel(QStringLiteral("NUR LESEN - Passwort")), 1, 0);
    security->addWidget(RoPasswort1, 1, 1);
    security->addWidget(RoPasswort2, 1, 2);
    security->addWidget(button("Button4", QStringLiteral("Zeigen"), &PropertiesDialog::Button4Click), 1, 3);
    security->addWidget(button("Button6", QStringLiteral("Löschen"), &PropertiesDialog::Button6Click), 1, 4);
    left->addWidget(SecurityBox);

    BackgroundBox = new QGroupBox(BackgroundTitle);
    BackgroundBox->setObjectName(QStringLiteral("BackgroundBox"));
    auto* background = new QVBoxLayout(BackgroundBox);
    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("Pages"));
    Info = new QTreeWidget;
    Info->setObjectName(QStringLiteral("Info"));
    Info->setHeaderHidden(true);
    // InfoChanging: the nodes only show; none can be selected.
    Info->setSelectionMode(QAbstractItemView::NoSelection);
    Info->setFocusPolicy(Qt::NoFocus);
    Pages->addTab(Info, QStringLiteral("Statistik"));

    auto* chartsPage = new QWidget;
    chartsPage->setObjectName(QStringLiteral("ChartsPage"));
    auto* charts = new QVBoxLayout(chartsPage);
    auto* chartBar = new QHBoxLayout;
    ChartChoice = new QComboBox;
    ChartChoice->setObjectName(QStringLiteral("ChartChoice"));
    // The item order must match the order of Chart, because the index is cast to Chart here and in
    // UpdateDetailsExecute, and showChart sets the index back from the Chart.
    ChartChoice->addItems({QStringLiteral("Einträge je Genre"), QStringLiteral("Einträge je Format"),
                           QStringLiteral("Einträge je Jahrzehnt"),
                           QStringLiteral("Verliehen und nicht verliehen")});
    auto* savePicture = new QPushButton(QStringLiteral("Als PNG speichern ..."));
    savePicture->setObjectName(QStringLiteral("SaveChart"));
    savePicture->setAutoDefault(false);
    chartBar->addWidget(ChartChoice, 1);
    chartBar->addWidget(savePicture);
    charts->addLayout(chartBar);
    ChartView = new QChartView;
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    charts->addWidget(ChartView, 1);
    Pages->addTab(chartsPage, QStringLiteral("Diagramme"));
    // The charts need the dialog's height: while they show, the two upper
    // group boxes make room.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the charts tab, as added above. On page 0 the security box returns only with
        // full access, as UpdateDetailsExecute shows it.
        const bool charts = page == 1;
        BasicBox->setVisible(!charts);
        SecurityBox->setVisible(!charts && m_context.statistics.fullAccess);
    });
    connect(ChartChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { showChart(Chart(index)); });
    connect(savePicture, &QPushButton::clicked, this,
            [this] { platform::runGuarded(*m_context.prompter, [this] { saveChartClick(); }); });
    background->addWidget(Pages);
    left->addWidget(BackgroundBox, 1);

    auto* right = new QVBoxLayout;
    OkButton = new QPushButton(QStringLiteral("&Ok"));
    OkButton->setObjectName(QStringLiteral("Button1"));
    OkButton->setDefault(true);
    AbortButton = new QPushButton(QStringLiteral("&Abbrechen"));
    AbortButton->setObjectName(QStringLiteral("Button2"));
    right->addWidget(OkButton);
    right->addWidget(AbortButton);
    right->addStretch();
    layout->addLayout(right);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        platform::runGuarded(*m_context.prompter, [this] { Button1Click(); });
        accept(); // closes in every case
    });
    // Abbrechen closes without calling Button1Click, so nothing is stored.
    connect(AbortButton, &QPushButton::clicked, this, &QDialog::reject);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Both timers are single-shot, so each start masks its pair once after 500 ms; pressing Zeigen
    // again restarts the wait.
    for (QTimer* timer : {Timer1, Timer2}) {
        timer->setInterval(ShowMilliseconds);
        timer->setSingleShot(true);
    }
    connect(Timer1, &QTimer::timeout, this, [this] {
        RwPasswort1->setEchoMode(QLineEdit::Password);
        RwPasswort2->setEchoMode(QLineEdit::Password);
    });
    connect(Timer2, &QTimer::timeout, this, [this] {
        RoPasswort1->setEchoMode(QLineEdit::Password);
        RoPasswort2->setEchoMode(QLineEdit::Password);
    });
}

PropertiesDialog::~PropertiesDialog() = default;

void PropertiesDialog::UpdateDetailsExecute()
{
    const StatisticsInput& in = m_context.statistics;
    // The tree and the chart counts are computed again from the same statistics on each call, and
    // the chart shown is the one currently chosen.
    fillTree(UpdateDetails(in));
    m_counts = chartCounts(in);
    showChart(Chart(ChartChoice->currentIndex()));

    // The edits are filled before their change handler is connected: filling
    // them is no change by the user.
    for (QLineEdit* edit : {Author, CDate, CTime, RwPasswort1, RwPasswort2, RoPasswort1, RoPasswort2})
        edit->disconnect(this);
    // The disconnect above also removes the connections made by an earlier call, so calling this
    // twice still leaves one AuthorChange connection per edit.
    const bool full = in.fullAccess;
    // Without full access, only Ok stays visible, the security box is hidden, and the edits keep
    // whatever they held.
    AbortButton->setVisible(full);
    SecurityBox->setVisible(full);
    BasicBox->setVisible(true);
    if (full) {
        const Propertys& p = in.props;
        Author->setText(p.Author);
        CDate->setText(p.CDate);
        // Only the first five characters are kept for the five-position time mask, e.g. "14:03:27"
        // gives "14:03".
        CTime->setText(p.CTime.left(5));
        LoadVersion->setText(p.LoadVersion);
        RoPasswort1->setText(p.RoPasswort);
        RoPasswort2->setText(p.RoPasswort);
        RwPasswort1->setText(p.RwPasswort);
        RwPasswort2->setText(p.RwPasswort);
        Version->setText(p.Version.isEmpty() ? QStringLiteral("Unbekannt") : p.Version);
    }
    for (QLineEdit* edit : {Author, CDate, CTime, RwPasswort1, RwPasswort2, RoPasswort1, RoPasswort2})
        connect(edit, &QLineEdit::textChanged, this, &PropertiesDialog::AuthorChange);
}

void PropertiesDialog::fillTree(const QList<StatNode>& roots)
{
    Info->clear();
    // The lambda is held in a std::function so it can call itself. Nodes are added depth first in
    // their given order, with the roots at the tree's top level.
    const std::function<void(QTreeWidgetItem*, const StatNode&)> add = [&](QTreeWidgetItem* parent,
                                                                           const StatNode& node) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Info);
        item->setText(0, node.text);
        item->setIcon(0, badge(node.icon));
        for (const StatNode& child : node.children)
            add(item, child);
    };
    for (const StatNode& root : roots)
        add(nullptr, root);
}

PropertiesFields PropertiesDialog::fields() const
{
    // Date and time are read as displayed, with the mask applied, rather than through text().
    return PropertiesFields{Author->text(),      CDate->displayText(), CTime->displayText(),
                            RwPasswort1->text(), RwPasswort2->text(),  RoPasswort1->text(),
                            RoPasswort2->text()};
}

void PropertiesDialog::Button1Click()
{
    // Without full access, Ok changes nothing: no fields are read and nothing is stored.
    if (!m_context.statistics.fullAccess)
        return;
    PropertiesFields f = fields();
    // Blank date or time parts are filled from Context::now when it is set, and from the clock
    // otherwise. They are written back so the edits show them, and these setText calls also reach
    // AuthorChange.
    fillBlankDateTime(f, m_context.now ? m_context.now() : QDateTime::currentDateTime());
    CDate->setText(f.cdate);
    CTime->setText(f.ctime);
    // The database is marked changed before validation, so it counts as changed even when the
    // check fails.
    if (m_context.markChanged)
        m_context.markChanged();
    const PropertiesCheck check = checkProperties(f);
    // Any result other than Valid shows its message and stores nothing.
    if (check != PropertiesCheck::Valid) {
        m_context.prompter->error(propertiesMessage(check));
        return;
    }
    // The edits are applied to a copy of the loaded properties, and storeProperties receives that
    // copy; the context's own copy stays as loaded.
    Propertys props = m_context.statistics.props;
    applyProperties(f, props);
    if (m_context.storeProperties)
        m_context.storeProperties(props);
}

void PropertiesDialog::Button3Click()
{
    // Normal echo shows both entries of the full-access pair; Timer1 masks them again after
    // ShowMilliseconds.
    RwPasswort1->setEchoMode(QLineEdit::Normal);
    RwPasswort2->setEchoMode(QLineEdit::Normal);
    Timer1->start();
}

void PropertiesDialog::Button4Click()
{
    RoPasswort1->setEchoMode(QLineEdit::Normal);
    RoPasswort2->setEchoMode(QLineEdit::Normal);
    Timer2->start();
}

bool PropertiesDialog::confirmDeletion(const QString& question)
{
    // Without security questions, every deletion goes ahead without asking.
    if (!m_context.securityQuestions)
        return true;
    platform::Message message;
    message.text = question;
    message.kind = platform::MessageKind::Confirmation;
    message.buttons = platform::Buttons::YesNo;
    // Only a Yes answer confirms; No, or any other answer, keeps the passwords.
    return m_context.prompter->message(message) == platform::Answer::Yes;
}

void PropertiesDialog::Button5Click()
{
    if (!confirmDeletion(DeleteAllQuestion))
        return;
    // Clearing both pairs removes every password.
    for (QLineEdit* edit : {RwPasswort1, RwPasswort2, RoPasswort1, RoPasswort2})
        edit->clear();
}

void PropertiesDialog::Button6Click()
{
    if (!confirmDeletion(DeleteReadOnlyQuestion))
        return;
    // Only the read-only pair is cleared; the full-access pair stays.
    RoPasswort1->clear();
    RoPasswort2->clear();
}

void PropertiesDialog::AuthorChange()
{
    // All seven edits call this, but only an Author text that differs from the loaded one marks
    // the database changed. A password or date edit alone marks nothing while the author is
    // unchanged.
    if (Author->text() != m_context.statistics.props.Author && m_context.markChanged)
        m_context.markChanged();
}

void PropertiesDialog::showChart(Chart chart)
{
    QString title;
    switch (chart) {
    case Chart::Genres:
        m_shownBars = m_counts.genres;
        title = QStringLiteral("Einträge je Genre");
        break;
    case Chart::Formats:
        m_shownBars = m_counts.formats;
        title = QStringLiteral("Einträge je Format");
        break;
    case Chart::Decades:
        m_shownBars = m_counts.decades;
        title = QStringLiteral("Einträge je Jahrzehnt");
        break;
    case Chart::Lending:
        // The lending chart always has exactly two bars, built from the two counters.
        m_shownBars = {{QStringLiteral("verliehen"), m_counts.lent},
                       {QStringLiteral("nicht verliehen"), m_counts.notLent}};
        title = QStringLiteral("Verliehen und nicht verliehen");
        break;
    }
    // A new chart with a new series, bar set and axes is built on every call, and the chart owns
    // them once they are added.
    auto* set = new QBarSet(QStringLiteral("Einträge"));
    QStringList categories;
    qint64 highest = 0;
    for (const auto& [label, count] : std::as_const(m_shownBars)) {
        categories << label;
        *set << double(count);
        highest = qMax(highest, count);
    }
    set->setLabelColor(Qt::black);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    auto* chartObject = new QChart;
    chartObject->setTitle(title);
    chartObject->setMargins(QMargins(4, 4, 4, 4));
    chartObject->setBackgroundRoundness(0);
    chartObject->addSeries(series);
    chartObject->legend()->hide();
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // More than four categories turn the axis labels by −90 degrees.
    x->setLabelsAngle(categories.size() > 4 ? -90 : 0);
    chartObject->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%d"));
    // Headroom of an eighth plus one above the highest bar leaves space for the labels drawn
    // outside the bars' ends. Example: a highest bar of 40 gives 40 + 5 + 1 = 46. With no bars, or
    // only zeros, the range is 0 to 1.
    y->setRange(0, double(qMax<qint64>(1, highest + highest / 8 + 1)));
    chartObject->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // QChartView::setChart releases the previous chart without deleting it, so it is deleted here
    // once the view holds the new one.
    QChart* old = ChartView->chart();
    ChartView->setChart(chartObject);
    delete old;
    // The signal blocker keeps this index change from calling showChart again through
    // currentIndexChanged.
    if (ChartChoice->currentIndex() != int(chart)) {
        const QSignalBlocker quiet(ChartChoice);
        ChartChoice->setCurrentIndex(int(chart));
    }
}

void PropertiesDialog::saveChartClick()
{
    platform::FileRequest request;
    request.title = QStringLiteral("Diagramm speichern als ...");
    request.filter = QStringLiteral("PNG-Bild (*.png)");
    request.defaultSuffix = QStringLiteral("png");
    // The suggested name is the chart's title, e.g. "Einträge je Genre.png".
    request.fileName = ChartChoice->currentText() + QStringLiteral(".png");
    const QString path = m_context.prompter->saveFileName(request);
    // Nothing is written for an empty path.
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // grab renders the view as it is shown, at its current size. The PNG is encoded into memory
    // and then written in one call.
    ChartView->grab().save(&buffer, "PNG");
    platform::writeFileAtomically(path, bytes);
}

} // namespace store
