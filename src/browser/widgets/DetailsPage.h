#pragma once

#include <QWidget>

class QFrame;

namespace browser {

class DetailsViewer;

// The content of the details page `DetailSeite`: the panel `DetailBox`
// with the viewer `HTMLViewer1` filling it. The panel is hidden while the
// page shows no entry.
class DetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit DetailsPage(QWidget* parent = nullptr);

    DetailsViewer* viewer() const { return m_viewer; }
    QFrame* detailBox() const { return m_box; }
    void setDetailBoxVisible(bool visible);
    bool detailBoxVisible() const;

private:
    QFrame* m_box = nullptr;
    DetailsViewer* m_viewer = nullptr;
};

} // namespace browser
