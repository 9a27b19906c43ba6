#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace editing {

// The editor's description box `RichEdit1` with its drop-downs "Schrift"
// (bold, italic, underline) and "Format" (alignment, bullets) and the font
// name and size selectors. Formatting goes to the selection when one is
// made, else to the box's defaults and the text typed next; the style items
// and the selectors follow the selection.
class DescriptionBox : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionBox(QWidget* parent = nullptr);

    QTextEdit* textEdit() const { return m_edit; }

    QAction* boldItem() const { return m_bold; }
    QAction* italicItem() const { return m_italic; }
    QAction* underlineItem() const { return m_underline; }
    QAction* leftItem() const { return m_left; }
    QAction* centerItem() const { return m_center; }
    QAction* rightItem() const { return m_right; }
    QAction* numberedItem() const { return m_numbered; }
    QFontComboBox* fontSelector() const { return m_font; }
    QComboBox* sizeSelector() const { return m_size; }

    // The selection-follows rule: style items and selectors from the
    // selection (or the text at the cursor).
    void followSelection();

private:
    void applyToTarget(const QTextCharFormat& format);
    void toggleNumbering(bool on);
    QFont targetFont() const;

    QTextEdit* m_edit = nullptr;
    QToolButton* m_styleButton = nullptr;
    QToolButton* m_formatButton = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_left = nullptr;
    QAction* m_center = nullptr;
    QAction* m_right = nullptr;
    QAction* m_numbered = nullptr;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
};

} // namespace editing
