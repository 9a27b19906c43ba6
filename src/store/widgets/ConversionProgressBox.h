#pragma once

#include <QGroupBox>

class QPlainTextEdit;
class QProgressBar;
class QTextDocument;
class QTextEdit;

namespace store {

class CopyAnimation;

// The group box "Konvertierungs Fortschritt" (`AdvGroupBox1`) the main
// window shows while an old database is converted: the description being
// converted as plain text (memo `Cm`) and as rich text (`Cr`), the copy
// animation and the progress bar over the records.
class ConversionProgressBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ConversionProgressBox(QWidget* parent = nullptr);

    void setProgress(qint64 done, qint64 total);
    void showDescription(const QString& text, const QTextDocument& document);

    QPlainTextEdit* memo() const { return m_memo; }
    QTextEdit* richEdit() const { return m_rich; }
    QProgressBar* progressBar() const { return m_progress; }
    bool animationRunning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPlainTextEdit* m_memo = nullptr;
    QTextEdit* m_rich = nullptr;
    QProgressBar* m_progress = nullptr;
    CopyAnimation* m_animation = nullptr;
};

} // namespace store
