#pragma once

#include "platform/listview/ListItemLayout.h"
#include "platform/listview/private/ListSearchIndex.h"
#include "platform/table/TextArena.h"

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <optional>

// The items of a ListView: each has its own text and one text and color per object of the layout.
// The model shows either every item or, under a search text, the items whose objects contain it; a
// row of the model is a shown item, an item index counts in the whole list. The texts are kept end to
// end in one buffer.
class ListItemModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        ItemIndexRole = Qt::UserRole + 1,
    };

    explicit ListItemModel(QObject* parent = nullptr);

    // Empties the list.
    void setItemLayout(const ListItemLayout& layout);
    const ListItemLayout& itemLayout() const { return m_layout; }

    void clear();
    // Between beginFill() and endFill() the list is refilled from empty with one model reset; the
    // search index is built and the search text applied in endFill().
    void beginFill();
    int addItem(QStringView itemText);
    void setObjectText(int item, int object, QStringView text);
    // In a fill, before any text is added: the texts to come are spans of this arena, whose buffer the
    // list then shares instead of copying them. A text added as a view later goes after them.
    void shareTexts(const TextArena& texts);
    int addItem(TextArena::Span itemText);
    void setObjectText(int item, int object, TextArena::Span text);
    void endFill();
    void reserveItems(int count);

    // Between beginUpdate() and endUpdate() color changes are told to the view once, at the end.
    void beginUpdate();
    void endUpdate();

    int itemCount() const { return m_itemTexts.size(); }
    int shownCount() const { return m_filtered ? m_shown.size() : itemCount(); }
    bool isValidItem(int item) const { return item >= 0 && item < itemCount(); }
    QString itemText(int item) const;
    QString objectText(int item, int object) const;
    // The same without a copy, valid until the list changes.
    QStringView objectTextView(int item, int object) const;
    // None: the object has the list's default text color.
    std::optional<quint32> objectColor(int item, int object) const;
    void setObjectColor(int item, int object, quint32 argb);

    // A folded search text (ListSearchIndex::folded); empty shows every item.
    void setSearchText(const QString& lowerCaseText);
    const QString& searchText() const { return m_searchText; }

    // The item that a row shows, and the row that shows an item (-1 when it is hidden).
    int itemAt(int row) const;
    int rowOf(int item) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct ObjectColor
    {
        quint32 argb = 0;
        bool set = false;
    };

    int slot(int item, int object) const { return item * m_layout.objectCount() + object; }
    bool isValidSlot(int item, int object) const
    {
        return isValidItem(item) && object >= 0 && object < m_layout.objectCount();
    }
    QString searchTextOf(int item) const;
    void rebuildSearchIndex();
    bool matchesObjectByObject(int item, const QString& text) const;
    void applySearch(const QString& text, bool itemsChanged);
    void resetSlot(int item);

    ListItemLayout m_layout;
    TextArena m_texts;
    QVector<TextArena::Span> m_itemTexts;
    QVector<TextArena::Span> m_objectTexts; // item by item, one per layout object
    QVector<ObjectColor> m_objectColors;    // the same
    ListSearchIndex m_searchIndex;
    QVector<int> m_shown; // ascending item indexes, while a search text applies
    QString m_searchText;
    bool m_filtered = false;
    bool m_filling = false;
    int m_updating = 0;
    bool m_colorsChanged = false;
};
