/*
 * Builds the data of the content tree: one top-level node per enabled category, whose children are
 * the distinct values found in the live records of one pass. ContentTree::empty lays out the
 * top-level nodes from the configuration. ContentTreeBuilder keeps a pointer to each node by
 * category, and collect() sends each value through that category's duplicate check (SeenSet for
 * texts, a number set for numbers) before it becomes a child. finish() sorts the children and
 * hands the tree over, clearing the builder's pointers, so it must come last.
 */
#include "browser/ContentTree.h"

#include "browser/Lending.h"

#include "settings/ConfigT.h"
#include "platform/GermanFormat.h"
#include "platform/Win1252.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace browser {

namespace {

struct CategoryInfo {
    const char* text;
    int image;
};

// Indexed by Category; images are indexes into the picture list.
const CategoryInfo kCategories[CategoryCount + 1] = {
    {"Alles Anzeigen", 72},
    {"Bewertung", 74},
    {"Darsteller", 25},
    {"Format", 66},
    {"FsK Einstufung", 45},
    {"Genres", 54},
    {"Herkunft", 47},
    {"Jahr", 23},
    {"Quellmaterial", 56},
    {"Regie", 7},
    {"Akt. Verleihadressen", 73},
};

constexpr int BorrowerImage = 48;
constexpr int RatingImageBase = 75;

int index(Category category)
{
    return int(category);
}

// Builds each collation key once rather than once per comparison. It sorts positions with a stable
// sort, so equal texts keep their insertion order, then moves the items into that order.
void sortItems(std::vector<TreeItem>& items, const QCollator& collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const TreeItem& item : items)
        keys.push_back(collator.sortKey(item.text));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<TreeItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t at : order)
        sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

// Asked for every value offered to the tree: an inline scan of a short text
// is cheaper than the library's general search.
bool containsAt(const QString& value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char('@'))
            return true;
    }
    return false;
}

} // namespace

QString categoryText(Category category)
{
    return QString::fromLatin1(kCategories[index(category)].text);
}

int categoryImage(Category category)
{
    return kCategories[index(category)].image;
}

bool categoryEnabled(const ConfigT& config, Category category)
{
    if (category == Category::AllesAnzeigen)
        return true;
    const int position = index(category);
    // Positions count from 1 in the settings text. With "++-", Bewertung (1) and Darsteller (2)
    // are shown and Format (3) is not. FskEinstufung (4) is not shown either, because the text is
    // shorter than 4.
    return config.showContaintsTree && config.containtsTreeItems.size() >= position
           && config.containtsTreeItems.at(position - 1) == QLatin1Char('+');
}

ContentTree ContentTree::empty(const ConfigT& config)
{
    ContentTree tree;
    // The loop runs to CategoryCount inclusive so that "Alles Anzeigen" at 0 is included; it is
    // always enabled, so it is always the first node.
    for (int i = 0; i <= CategoryCount; ++i) {
        const auto category = Category(i);
        if (!categoryEnabled(config, category))
            continue;
        TreeNode node{category, categoryText(category), categoryImage(category), {}};
        if (category == Category::Verleihadressen) {
            node.children.push_back({QString::fromLatin1(AllLentNode), BorrowerImage});
            node.children.push_back({QString::fromLatin1(OverdueNode), 60});
        }
        tree.nodes.push_back(std::move(node));
    }
    return tree;
}

TreeNode* ContentTree::findCategoryNode(const QString& text)
{
    const QString wanted = text.toUpper();
    for (TreeNode& node : nodes) {
        if (node.text.toUpper() == wanted)
            return &node;
    }
    return nullptr;
}

void ContentTree::sortChildren()
{
    QCollator collator(platform::german::locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (TreeNode& node : nodes)
        sortItems(node.children, collator);
}

bool SeenSet::isNew(const QString& value) const
{
    // The set is exact only for values without "@" among values without
    // "@"; an empty value is "@@", which a value starting or ending with "@"
    // also produces.
    if (m_textOnly || value.isEmpty() || containsAt(value))
        return !m_text.contains(QLatin1Char('@') + value + QLatin1Char('@'));
    // With no "@" involved, the hash set gives the same answer as the text. After adding "a" and
    // "b" the text is "@a@b@", and "a" is found in both.
    return m_values.count(value) == 0;
}

void SeenSet::add(const QString& value)
{
    m_values.insert(value);
    m_text += value + QLatin1Char('@');
    // After adding "x@y" the text "@x@y@" holds "@x@", so "x" counts as seen though the set lacks
    // it; from here on every query goes to the text.
    if (containsAt(value))
        m_textOnly = true;
}

ContentTreeBuilder::ContentTreeBuilder(const ConfigT& config)
    : m_tree(ContentTree::empty(config))
{
    // Disabled categories keep a null pointer, so every offer to them returns early. The pointers
    // stay valid because nodes is not resized after construction.
    for (TreeNode& node : m_tree.nodes)
        m_node[std::size_t(index(node.category))] = &node;
}

void ContentTreeBuilder::offer(Category category, const QString& value, int childImage)
{
    TreeNode* node = m_node[std::size_t(index(category))];
    SeenSet& seen = m_seen[std::size_t(index(category))];
    if (!node || !seen.isNew(value))
        return;
    node->children.push_back({value, childImage});
    seen.add(value);
}

void ContentTreeBuilder::offerNumber(Category category, qint32 value, int childImage)
{
    TreeNode* node = m_node[std::size_t(index(category))];
    if (!node || !m_seenNumbers[std::size_t(index(category))].insert(value).second)
        return;
    node->children.push_back({QString::number(value), childImage});
}

void ContentTreeBuilder::offerStored(Category category, QByteArrayView stored, int childImage)
{
    // Equal bytes skip the decoding. Different bytes that decode to the same text are still caught
    // by the SeenSet in offer().
    if (!m_node[std::size_t(index(category))] || !m_offered[std::size_t(index(category))].insert(stored))
        return;
    offer(category, platform::cp1252::toUnicode(stored), childImage);
}

void ContentTreeBuilder::collect(const store::FilmRecord& record, const char* stored)
{
    using store::Text;
    // Only live records feed the tree; records of any other kind are ignored.
    if (store::kindOf(record) != store::RecordKind::Live)
        return;
    const auto text = [stored](Text which) { return store::storedText(stored, which); };
    for (int slot = 0; slot < store::ActorSlots; ++slot) {
        const QByteArrayView actor = text(store::actorText(slot));
        if (!actor.isEmpty())
            offerStored(Category::Darsteller, actor, categoryImage(Category::Darsteller));
    }
    const QByteArrayView director = text(Text::Regisseur);
    if (!director.isEmpty())
        offerStored(Category::Regie, director, categoryImage(Category::Regie));
    const QByteArrayView format = text(Text::Format);
    const bool hasFormat = !format.isEmpty();
    if (hasFormat)
        offerStored(Category::Format, format, categoryImage(Category::Format));
    // The rating's picture follows its value: Note 3 gives image 75 + 3 = 78.
    offerNumber(Category::Bewertung, record.Note, RatingImageBase + record.Note);
    const QByteArrayView borrower = text(Text::GetOutTo);
    if (record.GetOut && !borrower.isEmpty())
        offerStored(Category::Verleihadressen, borrower, BorrowerImage);
    // Origin and year follow the format's condition, as the tree always did.
    if (hasFormat) {
        offerStored(Category::Herkunft, text(Text::Herkunft), categoryImage(Category::Herkunft));
        offerNumber(Category::Jahr, record.Jahr, categoryImage(Category::Jahr));
    }
    // Unlike actors, director and format, genre, source and origin are offered without an
    // emptiness test, so an empty text is offered as well.
    offerStored(Category::Genres, text(Text::Genre), categoryImage(Category::Genres));
    offerStored(Category::Quellmaterial, text(Text::Quelle), categoryImage(Category::Quellmaterial));
    offerNumber(Category::FskEinstufung, record.Fsk, categoryImage(Category::FskEinstufung));
}

ContentTree ContentTreeBuilder::finish()
{
    m_tree.sortChildren();
    // Clearing the pointers makes any later collect() do nothing, instead of writing into the
    // moved-from tree.
    m_node.fill(nullptr);
    return std::move(m_tree);
}

} // namespace browser
