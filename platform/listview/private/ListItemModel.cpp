/*
 * Keeps the items' texts and colors and decides which items the view sees. Texts are spans into
 * one arena; the spans and colors of objects lie in flat arrays, a run of objectCount() entries
 * per item. A fill holds the model reset open from beginFill() to endFill(), with no rows reported
 * meanwhile, and the search index is built once at its end. Under a search m_shown maps rows to
 * items; without one, rows and items are the same. applySearch() decides between the two.
 */
#include "platform/listview/private/ListItemModel.h"

#include "platform/memory/LargeBuffers.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>

ListItemModel::ListItemModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ListItemModel::setItemLayout(const ListItemLayout& layout)
{
    beginResetModel();
    m_layout = layout;
    // The arrays are cut into runs by the layout's object count, so items of the old layout cannot
    // stay. The search text does stay and will apply to the next fill.
    m_texts.clear();
    m_itemTexts.clear();
    m_objectTexts.clear();
    m_objectColors.clear();
    m_searchIndex.clear();
    applySearch(m_searchText, true);
    endResetModel();
}

void ListItemModel::clear()
{
    beginFill();
    endFill();
}

void ListItemModel::beginFill()
{
    // A second call keeps the open fill and its texts; beginResetModel() must not be opened twice.
    if (m_filling)
        return;
    beginResetModel();
    m_filling = true;
    m_texts.clear();
    m_itemTexts.clear();
    m_objectTexts.clear();
    m_objectColors.clear();
    m_searchIndex.clear();
    m_shown.clear();
}

int ListItemModel::addItem(QStringView itemText)
{
    return addItem(m_texts.add(itemText));
}

int ListItemModel::addItem(TextArena::Span itemText)
{
    const bool ownFill = !m_filling;
    if (ownFill) {
        beginResetModel();
        m_filling = true;
    }
    const int item = m_itemTexts.size();
    m_itemTexts.append(itemText);
    // With three objects, the third item adds entries 6 to 8.
    m_objectTexts.resize(m_objectTexts.size() + m_layout.objectCount());
    m_objectColors.resize(m_objectColors.size() + m_layout.objectCount());
    resetSlot(item);
    if (ownFill)
        endFill();
    return item;
}

void ListItemModel::setObjectText(int item, int object, QStringView text)
{
    // Checked before add(), so that a refused text takes no room in the arena.
    if (isValidSlot(item, object))
        setObjectText(item, object, m_texts.add(text));
}

void ListItemModel::setObjectText(int item, int object, TextArena::Span text)
{
    if (!isValidSlot(item, object))
        return;
    if (m_filling) {
        m_objectTexts[slot(item, object)] = text;
        return;
    }
    // Outside a fill the changed text may show or hide the item under the search text. The old text
    // stays in the buffer unused until the next fill.
    beginResetModel();
    m_objectTexts[slot(item, object)] = text;
    // Reads the new span, so the assignment has to come first; the search then runs over the whole
    // list, as a hidden item may match now.
    m_searchIndex.replace(item, ListSearchIndex::folded(searchTextOf(item), QLocale()));
    applySearch(m_searchText, true);
    endResetModel();
}

void ListItemModel::shareTexts(const TextArena& texts)
{
    // Spans of the shared arena would name other texts in a buffer that holds some already.
    if (!m_filling || itemCount() > 0 || m_texts.size() > 0)
        throw std::logic_error("ListItemModel: texts are shared only at the start of a fill");
    m_texts = texts;
}

void ListItemModel::endFill()
{
    if (!m_filling)
        return;
    rebuildSearchIndex();
    applySearch(m_searchText, true);
    // Cleared before endResetModel(), because the view then asks for rowCount(), which is 0 during
    // a fill.
    m_filling = false;
    endResetModel();
}

void ListItemModel::reserveItems(int count)
{
    m_itemTexts.reserve(count);
    // Widened before multiplying, so that the product is not limited to int.
    m_objectTexts.reserve(static_cast<qsizetype>(count) * m_layout.objectCount());
    m_objectColors.reserve(static_cast<qsizetype>(count) * m_layout.objectCount());
    // Asked after reserve(), which may move the arrays.
    LargeBuffers::preferHugePages(m_objectTexts.constData(),
                                  static_cast<std::size_t>(m_objectTexts.capacity()) * sizeof(TextArena::Span));
    LargeBuffers::preferHugePages(m_objectColors.constData(),
                                  static_cast<std::size_t>(m_objectColors.capacity()) * sizeof(ObjectColor));
}

void ListItemModel::beginUpdate()
{
    ++m_updating;
}

void ListItemModel::endUpdate()
{
    // Calls nest: after two beginUpdate() the second endUpdate() reports, and one without a begin
    // is ignored.
    if (m_updating == 0 || --m_updating > 0)
        return;
    // One range over the shown rows stands for the single changes; a fill needs no signal, since
    // its reset repaints the list.
    if (m_colorsChanged && !m_filling && shownCount() > 0)
        emit dataChanged(index(0), index(shownCount() - 1));
    m_colorsChanged = false;
}

QString ListItemModel::itemText(int item) const
{
    return isValidItem(item) ? m_texts.view(m_itemTexts.at(item)).toString() : QString();
}

QString ListItemModel::objectText(int item, int object) const
{
    return objectTextView(item, object).toString();
}

QStringView ListItemModel::objectTextView(int item, int object) const
{
    if (!isValidSlot(item, object))
        return {};
    return m_texts.view(m_objectTexts.at(slot(item, object)));
}

std::optional<quint32> ListItemModel::objectColor(int item, int object) const
{
    if (!isValidSlot(item, object))
        return std::nullopt;
    const ObjectColor& color = m_objectColors.at(slot(item, object));
    if (!color.set)
        return std::nullopt;
    return color.argb;
}

void ListItemModel::setObjectColor(int item, int object, quint32 argb)
{
    if (!isValidSlot(item, object))
        return;
    m_objectColors[slot(item, object)] = {argb, true};
    if (m_updating > 0) {
        m_colorsChanged = true;
        return;
    }
    // Also -1 for an item the search hides: its color is kept, and there is no row to repaint.
    const int row = m_filling ? -1 : rowOf(item);
    if (row >= 0) {
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    }
}

void ListItemModel::setSearchText(const QString& lowerCaseText)
{
    if (lowerCaseText == m_searchText)
        return;
    // endFill() applies the stored text to the filled list.
    if (m_filling) {
        m_searchText = lowerCaseText;
        return;
    }
    beginResetModel();
    applySearch(lowerCaseText, false);
    endResetModel();
}

int ListItemModel::itemAt(int row) const
{
    if (row < 0 || row >= shownCount())
        return -1;
    return m_filtered ? m_shown.at(row) : row;
}

int ListItemModel::rowOf(int item) const
{
    if (!isValidItem(item))
        return -1;
    if (!m_filtered)
        return item;
    // Needs m_shown in ascending item order. With 2, 5, 9 shown, item 5 is row 1; item 6 lands on
    // 9, which differs, and gives -1.
    const auto found = std::lower_bound(m_shown.cbegin(), m_shown.cend(), item);
    if (found == m_shown.cend() || *found != item)
        return -1;
    return static_cast<int>(found - m_shown.cbegin());
}

int ListItemModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_filling)
        return 0;
    return shownCount();
}

QVariant ListItemModel::data(const QModelIndex& index, int role) const
{
    const int item = itemAt(index.row());
    if (!index.isValid() || item < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_texts.view(m_itemTexts.at(item)).toString();
    case ItemIndexRole:
        return item;
    default:
        return QVariant();
    }
}

QString ListItemModel::searchTextOf(int item) const
{
    QString joined;
    for (int object = 0; object < m_layout.objectCount(); ++object) {
        // The separator keeps a match from running over two objects: with ab and cd, searching bc
        // finds nothing.
        if (object > 0)
            joined += ListSearchIndex::Separator;
        joined += objectTextView(item, object);
    }
    return joined;
}

void ListItemModel::rebuildSearchIndex()
{
    m_searchIndex.rebuild(m_texts, m_objectTexts, m_layout.objectCount(), QLocale());
}

bool ListItemModel::matchesObjectByObject(int item, const QString& text) const
{
    const QLocale locale;
    for (int object = 0; object < m_layout.objectCount(); ++object) {
        if (ListSearchIndex::folded(objectTextView(item, object).toString(), locale).contains(text))
            return true;
    }
    return false;
}

void ListItemModel::applySearch(const QString& text, bool itemsChanged)
{
    // Worked out before m_searchText is overwritten. Going from an to ann narrows; from ann back
    // to an searches the whole list. Without a filter m_shown is empty although the empty previous
    // text is contained in any text, so m_filtered has to be asked too.
    const bool narrowing = !itemsChanged && m_filtered && text.contains(m_searchText);
    m_searchText = text;
    if (text.isEmpty()) {
        m_filtered = false;
        m_shown.clear();
        m_shown.squeeze();
        return;
    }
    if (text.contains(ListSearchIndex::Separator)) {
        // Only an object's own text can hold the index's separator; such a search goes object by object.
        QVector<int> shown;
        for (int item = 0; item < itemCount(); ++item) {
            if (matchesObjectByObject(item, text))
                shown.append(item);
        }
        m_shown = std::move(shown);
    } else if (narrowing) {
        // A text that contains the previous one can only match among the items shown already.
        m_shown = m_searchIndex.findAmong(m_shown, text);
    } else {
        m_shown = m_searchIndex.find(text);
    }
    m_filtered = true;
}

void ListItemModel::resetSlot(int item)
{
    for (int object = 0; object < m_layout.objectCount(); ++object) {
        ObjectColor& color = m_objectColors[slot(item, object)];
        const auto& layoutColor = m_layout.object(object).color;
        // An unset color is kept apart from a set one, as the delegate then takes the palette's
        // text color.
        color = layoutColor ? ObjectColor{*layoutColor, true} : ObjectColor{};
    }
}
