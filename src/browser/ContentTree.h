#pragma once

#include "browser/RawTextSet.h"
#include "browser/TextSet.h"

#include "store/FilmRecord.h"

#include <QString>
#include <array>
#include <unordered_set>
#include <vector>

struct ConfigT;

namespace browser {

// Top-level nodes of the content tree `InhaltTree`. The numbers are the
// positions in "ContaintsTree Items" (1 = its first character).
enum class Category {
    AllesAnzeigen = 0,
    Bewertung = 1,
    Darsteller,
    Format,
    FskEinstufung,
    Genres,
    Herkunft,
    Jahr,
    Quellmaterial,
    Regie,
    Verleihadressen,
};
constexpr int CategoryCount = 10; // without "Alles Anzeigen"

QString categoryText(Category category); // "Genres", "Akt. Verleihadressen", ...
int categoryImage(Category category);
// Shown when the tree is shown and the category's character is "+".
bool categoryEnabled(const ConfigT& config, Category category);

struct TreeItem {
    QString text;
    int image = -1;
    bool operator==(const TreeItem&) const = default;
};

struct TreeNode {
    Category category = Category::AllesAnzeigen;
    QString text;
    int image = -1;
    std::vector<TreeItem> children;
};

// The tree's data: "Alles Anzeigen", then the enabled categories in table
// order; "Akt. Verleihadressen" starts with its two fixed children.
struct ContentTree {
    std::vector<TreeNode> nodes;

    static ContentTree empty(const ConfigT& config);
    // The top-level node with this text, compared upper-cased. Only
    // top-level nodes are searched, so an actor named "Format" cannot
    // receive the formats.
    TreeNode* findCategoryNode(const QString& text);
    // Direct children of every top-level node, case-insensitive in the
    // German locale, ascending; equal texts keep their order.
    void sortChildren();
};

// The values already shown under one category. Keeps the original's rule
// that a value is new when "@" + value + "@" does not occur in the text of
// all values added so far ("@v1@v2@..."); a hash set answers while no "@"
// is involved, the text only when one is.
class SeenSet {
public:
    bool isNew(const QString& value) const;
    void add(const QString& value);

private:
    TextSet m_values;
    QString m_text = QStringLiteral("@");
    bool m_textOnly = false; // a value with "@" was added: the set alone is no longer exact
};

// Collects the children of the enabled categories from the records of one
// full pass.
class ContentTreeBuilder {
public:
    explicit ContentTreeBuilder(const ConfigT& config);
    ContentTreeBuilder(const ContentTreeBuilder&) = delete; // holds pointers into its tree
    ContentTreeBuilder& operator=(const ContentTreeBuilder&) = delete;
    // The numbers and flags come from `record`, the texts from the record's
    // stored bytes, so `record` may leave its texts undecoded.
    void collect(const store::FilmRecord& record, const char* stored);
    // Sorts the children and hands the tree over.
    ContentTree finish();

private:
    void offer(Category category, const QString& value, int childImage);
    // offer() for a stored text, decoded only the first time its bytes are
    // offered to the category.
    void offerStored(Category category, QByteArrayView stored, int childImage);
    // Numbers never hold "@", so their seen set is exact as a set of numbers,
    // and the child text is only made for a new one.
    void offerNumber(Category category, qint32 value, int childImage);

    ContentTree m_tree;
    std::array<TreeNode*, CategoryCount + 1> m_node{};
    std::array<SeenSet, CategoryCount + 1> m_seen;
    std::array<RawTextSet, CategoryCount + 1> m_offered;
    std::array<std::unordered_set<qint32>, CategoryCount + 1> m_seenNumbers;
};

} // namespace browser
