/*
 * Shows the image folder's pictures as a grid of thumbnails. GalleryModel has one row per file
 * name and gets each thumbnail from its ThumbnailLoader. When the loader reports a decoded row,
 * the model emits dataChanged for that row only, so the view repaints it. ThumbnailDelegate draws
 * each cell from the row's state and image. CoverGallery sets up the list view, sizes the grid
 * from the thumbnail size and the viewport width, and turns a double click into a signal carrying
 * the file's full path.
 */
#include "browser/widgets/CoverGallery.h"

#include "browser/ThumbnailLoader.h"

#include "settings/ConfigT.h"
#include "store/Database.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace browser {

namespace {

// Seven columns, 6 pixels between cells, and the scroll bar width that the layout always sets
// aside.
constexpr int Columns = 7;
constexpr int Spacing = 6;
constexpr int ScrollWidth = 16;
constexpr int DefaultThumbnailSize = 120;

// Paints the thumbnail only (captions are off): centred in its cell, a thin
// frame while it is being decoded, a crossed-out frame when it cannot be.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        // Keeps a 2-pixel border inside each cell, while the selection highlight still fills the
        // whole cell.
        const QRect cell = option.rect.adjusted(2, 2, -2, -2);
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const int state = index.data(GalleryModel::StateRole).toInt();
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        // A decoded picture is centred and shrunk to fit the cell with its aspect kept, but never
        // enlarged past its decoded size. Example: a 120x90 thumbnail in a 100x114 cell is drawn
        // at 100x75.
        if (state == 1 && !image.isNull()) {
            const QSize shown = image.size().scaled(cell.size(), Qt::KeepAspectRatio).boundedTo(image.size());
            QRect target(QPoint(0, 0), shown);
            target.moveCenter(cell.center());
            painter->drawImage(target, image);
        } else {
            // The placeholder frame is two thirds of the cell wide and nine tenths high, so a
            // 108x114 cell gets a 72x102 frame.
            QRect frame(QPoint(0, 0), QSize(cell.width() * 2 / 3, cell.height() * 9 / 10));
            frame.moveCenter(cell.center());
            painter->setPen(QPen(option.palette.mid().color(), 1));
            painter->drawRect(frame);
            if (state == 2) {
                painter->drawLine(frame.topLeft(), frame.bottomRight());
                painter->drawLine(frame.topRight(), frame.bottomLeft());
            }
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The item size is the view's grid minus the spacing, so items follow fitColumns; without
        // a list view as parent the hint is an invalid size.
        const auto* view = qobject_cast<const QListView*>(parent());
        return view ? view->gridSize() - QSize(Spacing, Spacing) : QSize();
    }
};

} // namespace

GalleryModel::GalleryModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_loader(new ThumbnailLoader(this))
{
    connect(m_loader, &ThumbnailLoader::decoded, this, [this](int row) {
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DecorationRole, StateRole});
    });
}

// The names and the loader change together inside one reset, so the view reads rows only after
// both hold the new list.
void GalleryModel::load(const QString& folder, const QStringList& names, int thumbnailSize)
{
    beginResetModel();
    m_folder = folder;
    m_names = names;
    m_loader->load(folder, names, thumbnailSize);
    endResetModel();
}

void GalleryModel::clear()
{
    beginResetModel();
    m_names.clear();
    // Pending decodes are cancelled, then an empty list is loaded so the loader's rows match the
    // empty model; the folder is kept.
    m_loader->cancel();
    m_loader->load(m_folder, {}, 0);
    endResetModel();
}

// Looks for an exact file name; -1 when it is not listed, which selectThumbnail treats as nothing
// to select.
int GalleryModel::rowOfCaption(const QString& caption) const
{
    return int(m_names.indexOf(caption));
}

int GalleryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant GalleryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return m_names.at(row);
    case PathRole:
        // A path is given only for rows the loader holds. It joins the folder and the name
        // directly, so the folder string must already end in a separator.
        return m_loader->rowCount() > row ? m_folder + m_names.at(row) : QString();
    case StateRole:
        // Failure is checked first, so a failed row reads 2 even if it also counts as done.
        return m_loader->isFailed(row) ? 2 : (m_loader->isDone(row) ? 1 : 0);
    case Qt::DecorationRole:
        // A row that is not decoded yet moves to the front of the loader's queue as soon as the
        // view asks to paint it. It shows the placeholder until the decoded signal arrives.
        if (!m_loader->isDone(row)) {
            m_loader->prefer(row);
            return {};
        }
        return m_loader->thumbnail(row);
    default:
        return {};
    }
}

CoverGallery::CoverGallery(const ConfigT& config, const store::Database& database, QWidget* parent)
    : QListView(parent)
    , m_config(config)
    , m_database(database)
    , m_model(new GalleryModel(this))
{
    setObjectName(QStringLiteral("ThumbnailList1"));
    setModel(m_model);
    setItemDelegate(new ThumbnailDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // Laying out 500 items per batch keeps the view responsive while the rows of a large folder
    // are placed.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // This fixed width is the same ScrollWidth that fitColumns subtracts.
    verticalScrollBar()->setFixedWidth(ScrollWidth);
    verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { background: black; }"));
    setMouseTracking(false);
    // The signal carries the full path from PathRole, which is empty for rows the loader does not
    // hold.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit thumbnailDoubleClicked(index.data(GalleryModel::PathRole).toString());
    });
}

void CoverGallery::reloadGallery(const QString& pattern)
{
    Q_UNUSED(pattern); // "*.*": the picture extensions decide
    // The size is settled before fitColumns, so the grid uses the new thumbnail size; with no
    // image folder the model gets no names.
    m_size = m_config.thumbnailSize > 0 ? m_config.thumbnailSize : DefaultThumbnailSize;
    fitColumns();
    const QString folder = m_database.imageFolder();
    m_model->load(folder, folder.isEmpty() ? QStringList() : galleryFiles(folder), m_size);
}

void CoverGallery::selectThumbnail(const QString& caption)
{
    const int row = m_model->rowOfCaption(caption);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    scrollTo(index);
}

void CoverGallery::clearGallery()
{
    m_model->clear();
}

void CoverGallery::focusOutEvent(QFocusEvent* event)
{
    // The base handling runs before listeners are told.
    QListView::focusOutEvent(event);
    emit focusLost();
}

void CoverGallery::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    fitColumns();
}

bool CoverGallery::viewportEvent(QEvent* event)
{
    // Hints are off: no tool tip with the file name.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QListView::viewportEvent(event);
}

void CoverGallery::fitColumns()
{
    // Seven columns fill the width. A window too narrow for seven cells of
    // the thumbnail size draws the pictures a little smaller rather than
    // wrapping into fewer columns; only below half the size do the columns
    // give way. The layout keeps room for the vertical scroll bar (16
    // pixels) even while none is shown, and wraps a row that fills the rest
    // exactly.
    const int available = viewport()->width() - ScrollWidth - Columns;
    const int cell = qMax(m_size / 2 + Spacing, available / Columns);
    // The height is always the full size plus spacing; only the width shrinks.
    setGridSize(QSize(cell, m_size + Spacing));
}

} // namespace browser
