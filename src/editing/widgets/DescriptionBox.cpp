/*
 * Builds a rich-text description editor with two drop-down menus, a font selector and a size
 * selector. Each style or font control builds a QTextCharFormat holding only its own property and
 * passes it to applyToTarget. applyToTarget merges that format into the selection, or into the
 * document's default font and the cursor's format when nothing is selected. followSelection then
 * reads the effective font at the cursor back into the check items and selectors. It runs after
 * every cursor, selection or format change, with the selectors' signals blocked so that syncing
 * them never reapplies a format.
 */
#include "editing/widgets/DescriptionBox.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace editing {

namespace {

// Point sizes offered in the size selector; because the box is editable, other sizes can also be
// typed in.
const QList<int> FontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QAction* addItem(QMenu* menu, const char* objectName, const QString& text, bool checkable)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setCheckable(checkable);
    return action;
}

// InstantPopup opens the menu on any click, so the button has no action of its own besides its
// menu.
QToolButton* dropDown(QWidget* parent, const char* objectName, const QString& text, QMenu* menu)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

DescriptionBox::DescriptionBox(QWidget* parent)
    : QWidget(parent)
{
    auto* styleMenu = new QMenu(this);
    m_bold = addItem(styleMenu, "Fett1", QStringLiteral("Fett"), true);
    m_italic = addItem(styleMenu, "Kursiv1", QStringLiteral("Kursiv"), true);
    m_underline = addItem(styleMenu, "Unterstrichen1", QStringLiteral("Unterstrichen"), true);
    auto* formatMenu = new QMenu(this);
    // The alignment items are not checkable, so followSelection leaves them alone and they do not
    // show the current alignment.
    m_left = addItem(formatMenu, "Linksbndig1", QStringLiteral("Linksbündig"), false);
    m_center = addItem(formatMenu, "Zentriert1", QStringLiteral("Zentriert"), false);
    m_right = addItem(formatMenu, "Rechtsbndig1", QStringLiteral("Rechtsbündig"), false);
    m_numbered = addItem(formatMenu, "Nummeriert1", QStringLiteral("Nummeriert"), true);

    m_styleButton = dropDown(this, "SchriftButton", QStringLiteral("Schrift"), styleMenu);
    m_formatButton = dropDown(this, "FormatButton", QStringLiteral("Format"), formatMenu);
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("AdvFontSelector1"));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("AdvOfficeFontSizeSelector1"));
    m_size->setEditable(true);
    // NoInsert applies a typed size without adding it to the list, so the list keeps exactly the
    // FontSizes entries.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int size : FontSizes)
        m_size->addItem(QString::number(size));

    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("RichEdit1"));
    m_edit->setAcceptRichText(true);
    m_edit->setTabChangesFocus(true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_styleButton);
    bar->addWidget(m_formatButton);
    bar->addWidget(m_font, 1);
    bar->addWidget(m_size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_edit, 1);

    connect(m_bold, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontWeight(checked ? QFont::Bold : QFont::Normal);
        applyToTarget(format);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontItalic(checked);
        applyToTarget(format);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontUnderline(checked);
        applyToTarget(format);
    });
    // AlignAbsolute fixes left and right to the physical side, so right-to-left text does not swap
    // them.
    connect(m_left, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_center, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignHCenter); });
    connect(m_right, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(m_numbered, &QAction::triggered, this, &DescriptionBox::toggleNumbering);
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        applyToTarget(format);
    });
    // A typed text is ignored unless it parses as a number in (0, 1638]: "abc" fails the parse,
    // "0" fails the range, and "12.5" gives a 12.5 pt format.
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (!ok || size <= 0 || size > 1638)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        applyToTarget(format);
    });
    // All three signals are connected, so the items update whether the user types, moves the
    // cursor or selects text.
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &DescriptionBox::followSelection);
    connect(m_edit, &QTextEdit::selectionChanged, this, &DescriptionBox::followSelection);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &DescriptionBox::followSelection);
    // Sets the items and selectors once from the empty document's defaults.
    followSelection();
}

void DescriptionBox::applyToTarget(const QTextCharFormat& format)
{
    // Without a selection the box's defaults change (text without a format
    // of its own follows them) and so does the text typed next.
    if (!m_edit->textCursor().hasSelection()) {
        QTextDocument* document = m_edit->document();
        QFont font = document->defaultFont();
        // Only properties present in the format are copied, so bold leaves italic alone; a weight
        // of at least QFont::Bold turns bold on, and Normal turns it off.
        if (format.hasProperty(QTextFormat::FontWeight))
            font.setBold(format.fontWeight() >= QFont::Bold);
        if (format.hasProperty(QTextFormat::FontItalic))
            font.setItalic(format.fontItalic());
        if (format.hasProperty(QTextFormat::TextUnderlineStyle))
            font.setUnderline(format.fontUnderline());
        if (format.hasProperty(QTextFormat::FontFamilies))
            font.setFamilies(format.fontFamilies().toStringList());
        if (format.hasProperty(QTextFormat::FontPointSize))
            font.setPointSizeF(format.fontPointSize());
        document->setDefaultFont(font);
    }
    // Also runs when a selection exists, and then it is the only step: the format goes to the
    // selected text, or else to the cursor's format for text typed next. followSelection refreshes
    // the controls afterwards.
    m_edit->mergeCurrentCharFormat(format);
    followSelection();
}

void DescriptionBox::toggleNumbering(bool on)
{
    QTextCursor cursor = m_edit->textCursor();
    // The edit block makes the whole list change a single undo step.
    cursor.beginEditBlock();
    if (on) {
        // Turning the item on wraps the selected blocks in a bulleted (disc) list.
        cursor.createList(QTextListFormat::ListDisc);
    } else {
        // Walks each block from the one holding the selection start to the one holding the
        // selection end; without a selection both are the cursor's block.
        QTextBlock block = m_edit->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = m_edit->document()->findBlock(cursor.selectionEnd());
        for (;;) {
            if (QTextList* list = block.textList()) {
                // Removing a block from its list leaves the list's indent on it, so the indent is
                // reset to 0 to bring the text back to the margin.
                list->remove(block);
                QTextCursor blockCursor(block);
                QTextBlockFormat plain = block.blockFormat();
                plain.setIndent(0);
                blockCursor.setBlockFormat(plain);
            }
            // The validity check stops the walk at the document end even if last is never reached.
            if (block == last || !block.isValid())
                break;
            block = block.next();
        }
    }
    cursor.endEditBlock();
}

QFont DescriptionBox::targetFont() const
{
    // resolve fills every property the cursor's format does not set from the document default, so
    // the controls show the font that is actually in effect.
    return m_edit->currentCharFormat().font().resolve(m_edit->document()->defaultFont());
}

void DescriptionBox::followSelection()
{
    const QFont font = targetFont();
    m_bold->setChecked(font.bold());
    m_italic->setChecked(font.italic());
    m_underline->setChecked(font.underline());
    // The blockers keep setCurrentFont and setEditText from emitting change signals that would
    // merge the shown font back into the text.
    const QSignalBlocker fontBlocker(m_font);
    const QSignalBlocker sizeBlocker(m_size);
    m_font->setCurrentFont(font);
    const double points = font.pointSizeF();
    // pointSizeF is -1 when the font size is set in pixels, so the size box is then left empty.
    m_size->setEditText(points > 0 ? QString::number(points) : QString());
}

} // namespace editing
