/*
 * A fixed-size dialog that sets whether an entry is lent, to whom and since when. It is built
 * once, and prepare fills it from a GetOutState before each use. "Übernehmen" runs BtnOkClick
 * under the command guard, which writes through storeLending with Tag, the check box, the
 * borrower, the chosen date and the current time, and the dialog closes only when that succeeds.
 * The calendar remembers the exact value it was set to, so the time of day survives unless the
 * user picks another day.
 */
#include "editing/widgets/LendingDialog.h"

#include "editing/EntryEditing.h"

#include "platform/CommandGuard.h"
#include "platform/OleDate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editing {

namespace {

// Client size in pixels, fixed by setFixedSize below.
constexpr int ClientWidth = 304;
constexpr int ClientHeight = 423;

// A bold, word-wrapped label; a scale of 1.4 turns a 10 pt font into 14 pt, and 1.0 keeps the
// size.
QLabel* boldLabel(QWidget* parent, const char* objectName, qreal scale)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    // Names come from the database: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

} // namespace

LendingDialog::LendingDialog(QWidget* parent, store::Database& database, platform::Prompter& prompter)
    : QDialog(parent)
    , m_database(database)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TGetOutForm"));
    setWindowTitle(QStringLiteral("Verleihstatus"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(ClientWidth, ClientHeight);

    m_label3 = boldLabel(this, "Label3", 1.4);
    m_label4 = boldLabel(this, "Label4", 1.0);
    m_getOut = new QCheckBox(QStringLiteral("Medium ist derzeit Verliehen"), this);
    m_getOut->setObjectName(QStringLiteral("GetOut"));
    m_label1 = new QLabel(QStringLiteral("Verliehen an ..."), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_getOutTo = new QComboBox(this);
    m_getOutTo->setObjectName(QStringLiteral("GetOutTo"));
    m_getOutTo->setEditable(true);
    m_getOutTo->setInsertPolicy(QComboBox::NoInsert);
    m_getOutTo->lineEdit()->setMaxLength(255);
    m_label2 = new QLabel(QStringLiteral("Verliehen seit ..."), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_getOutAt = new QCalendarWidget(this);
    m_getOutAt->setObjectName(QStringLiteral("GetOutAt"));
    m_getOutAt->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // German locale, so the calendar shows German day and month names.
    m_getOutAt->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_now = new QPushButton(QStringLiteral("<- Heute"), this);
    m_now->setObjectName(QStringLiteral("BtnNow"));
    m_now->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("&Übernehmen"), this);
    m_ok->setObjectName(QStringLiteral("AdvGlowButton1"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    cancel->setObjectName(QStringLiteral("AdvGlowButton2"));
    cancel->setAutoDefault(false);

    auto* nowRow = new QHBoxLayout;
    nowRow->addStretch(1);
    nowRow->addWidget(m_now);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label3);
    layout->addWidget(m_label4);
    layout->addWidget(m_getOut);
    layout->addWidget(m_label1);
    layout->addWidget(m_getOutTo);
    layout->addWidget(m_label2);
    layout->addWidget(m_getOutAt);
    layout->addLayout(nowRow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_getOut, &QCheckBox::toggled, this, &LendingDialog::GetOutClick);
    connect(m_now, &QPushButton::clicked, this, &LendingDialog::BtnNowClick);
    // "Übernehmen" goes to accepted rather than accept, so the dialog closes only after the write
    // succeeds.
    connect(m_ok, &QPushButton::clicked, this, &LendingDialog::accepted);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Hides the lending controls to match the unchecked box, since toggled fires only on a change.
    GetOutClick();
}

void LendingDialog::prepare(const GetOutState& state)
{
    m_getOut->setChecked(state.getOut);
    // Called explicitly because setChecked emits toggled only when the state changes.
    GetOutClick();
    setCalendar(state.date);
    m_getOutTo->clear();
    m_getOutTo->addItems(state.items);
    // No item is selected, so setEditText shows the stored borrower even when it matches no list
    // item.
    m_getOutTo->setCurrentIndex(-1);
    m_getOutTo->setEditText(state.borrower);
    m_label3->setText(state.label3);
    m_label4->setText(state.label4);
    m_getOut->setFocus();
}

QString LendingDialog::borrowerText() const
{
    return m_getOutTo->currentText();
}

// Example: set to a day at 14:30 and left alone, the exact stored value comes back; another day
// goes through withPickedDate, which combines the picked day with the stored value.
double LendingDialog::lendingDate() const
{
    const QDate chosen = m_getOutAt->selectedDate();
    return chosen == m_calendarDay ? m_calendarValue : withPickedDate(chosen, m_calendarValue);
}

void LendingDialog::GetOutClick()
{
    const bool lent = m_getOut->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_getOutTo), static_cast<QWidget*>(m_label2),
          static_cast<QWidget*>(m_getOutAt), static_cast<QWidget*>(m_now)})
        control->setVisible(lent);
}

void LendingDialog::BtnNowClick()
{
    setCalendar(platform::toOleDate(clock()));
}

void LendingDialog::BtnOkClick()
{
    storeLending(m_database, Tag, m_getOut->isChecked(), borrowerText(), lendingDate(),
                 platform::toOleDate(clock()));
}

// An invalid conversion leaves the calendar's selection as it was; m_calendarDay still records the
// shown day, so lendingDate returns the stored value unless the user changes the day.
void LendingDialog::setCalendar(double oleDate)
{
    m_calendarValue = oleDate;
    const QDateTime dateTime = platform::fromOleDate(oleDate);
    if (dateTime.isValid())
        m_getOutAt->setSelectedDate(dateTime.date());
    m_calendarDay = m_getOutAt->selectedDate();
}

void LendingDialog::accepted()
{
    // A write that failed leaves the dialog open: the user sees the message
    // and may try again or cancel.
    if (platform::runGuarded(m_prompter, [this] { BtnOkClick(); }))
        accept();
}

} // namespace editing
