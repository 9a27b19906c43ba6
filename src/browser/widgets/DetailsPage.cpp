/*
 * Builds the details page, a margin-free layout holding a frame that the viewer fills. The frame
 * starts hidden, and setDetailBoxVisible shows or hides it.
 */
#include "browser/widgets/DetailsPage.h"

#include "browser/widgets/DetailsViewer.h"

#include <QFrame>
#include <QVBoxLayout>

namespace browser {

DetailsPage::DetailsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DetailSeite"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("DetailBox"));
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_viewer = new DetailsViewer(m_box);
    boxLayout->addWidget(m_viewer);
    layout->addWidget(m_box);
    m_box->hide();
}

void DetailsPage::setDetailBoxVisible(bool visible)
{
    m_box->setVisible(visible);
}

bool DetailsPage::detailBoxVisible() const
{
    // isHidden reports the frame's own flag, so the answer holds even while the page itself is off
    // screen.
    return !m_box->isHidden();
}

} // namespace browser
