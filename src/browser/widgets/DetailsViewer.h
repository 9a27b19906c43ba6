#pragma once

#include <QImage>
#include <QString>
#include <QTextBrowser>

namespace browser {

// The HTML viewer `HTMLViewer1` of the details page: shows a page file
// written in Windows-1252 with its pictures from local paths. Read only,
// no text selection, no history.
class DetailsViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit DetailsViewer(QWidget* parent = nullptr);

    // Loads a page file. Throws platform::FileError when it cannot be read;
    // the page shown so far then stays.
    void showFile(const QString& path);
    QString shownFile() const { return m_file; }

    // Drawn where a picture is missing, unreadable or refused.
    static QImage placeholderPicture();

protected:
    // Pictures are named by local paths (absolute, or relative to the page
    // file's folder), which may hold blanks, "#" or "%": they are taken as
    // paths, not as web addresses. Covers are read under the side-file rule.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_file;
    QString m_folder;
};

} // namespace browser
