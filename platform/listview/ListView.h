#pragma once

#include "platform/binding/FillTarget.h"
#include "platform/listview/ListItemLayout.h"
#include "platform/table/TextArena.h"

#include <QString>
#include <QWidget>

#include <optional>

class ListItemDelegate;
class ListItemModel;
class QLabel;
class QLineEdit;
class QListView;
class QVariantAnimation;

// A list of items drawn from an item layout, with a search box above it. Every item has its own text
// and one text object per object of the layout; objects are named as in the layout. Items are counted
// in the whole list; the search box only narrows what is shown, in any case and with "ё" and "е" taken
// as one letter, and says "ничего не найдено" in the list's room when it hides every item.
class ListView : public QWidget, public FillTarget
{
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Replaces the layout and empties the list.
    void setItemLayout(const ListItemLayout& layout);
    const ListItemLayout& itemLayout() const;

    void clear();
    // A refill: beginFill() empties the list, addItem() and setObjectText() add to it, endFill() shows
    // it under the current search text with one model reset.
    void beginFill() override;
    int addItem(QStringView itemText);
    // Right after beginFill(): the texts to come are spans of this arena, whose buffer the list shares.
    void shareTexts(const TextArena& texts) override;
    int addItem(TextArena::Span itemText) override;
    // False for an unknown object or item.
    bool setObjectText(int item, const QString& object, QStringView text);
    void endFill() override;
    // Room for this many items in the next fill.
    void reserveItems(int count) override;

    // Colors set between beginUpdate() and endUpdate() reach the view at once, at endUpdate().
    void beginUpdate();
    void endUpdate();

    // The index of a layout object, for the calls below that take one; -1 for an unknown object.
    int objectIndex(const QString& object) const override;
    // The same as the calls by name; an unknown object index or item changes nothing.
    bool setObjectTextAt(int item, int objectIndex, QStringView text);
    bool setObjectTextAt(int item, int objectIndex, TextArena::Span text) override;
    // Without a copy, valid until the list changes.
    QStringView objectTextViewAt(int item, int objectIndex) const;
    bool setObjectColorAt(int item, int objectIndex, quint32 argb);

    int itemCount() const;
    // The items shown under the current search text.
    int shownCount() const;
    // The item shown in a row of the list under the current search text; -1 for no such row.
    int shownItem(int row) const;

    bool hasObject(const QString& object) const;
    QString itemText(int item) const;
    // Empty for an unknown object or item.
    QString objectText(int item, const QString& object) const;
    // None for an unknown object or item.
    std::optional<QString> findObjectText(int item, const QString& object) const;
    // ARGB; an object without a color of its own (and an unknown object or item) reports the list's
    // text color.
    quint32 objectColor(int item, const QString& object) const;
    // False, and nothing changes, for an unknown object or item.
    bool setObjectColor(int item, const QString& object, quint32 argb);

    // The whole text of an item's tool-tip object when it does not fit its place; empty otherwise.
    QString itemToolTip(int item) const;

    QLineEdit* searchBox() const { return m_searchBox; }
    QListView* listView() const { return m_listView; }

signals:
    // A click on an item, or Enter or Space on the current one; item counts in the whole list, whatever
    // the search box shows.
    void itemClicked(int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool hasObjectAt(int item, int objectIndex) const;
    void searchTextEdited(const QString& text);
    void showNoHitsNote();

    QLineEdit* m_searchBox;
    QListView* m_listView;
    ListItemModel* m_model;
    ListItemDelegate* m_delegate;
    QVariantAnimation* m_selectionFade;
    QLabel* m_noHitsNote;
};
