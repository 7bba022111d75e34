/*
 * Joins a search box, a list view, its model and its delegate into one widget. Item data goes
 * straight to the model, which decides the shown rows and resets the view; the delegate reads back
 * from the model when it paints. Callers speak of items counted in the whole list, while the view
 * knows only rows, so clicks and keys are translated through itemAt(). Typed text is folded and
 * handed to the model, and the note about no hits follows the result. Setters check object and
 * item here, because the model ignores unknown ones without telling.
 */
#include "platform/listview/ListView.h"

#include "platform/listview/ListItemDelegate.h"
#include "platform/listview/private/ListItemModel.h"
#include "platform/listview/private/ListSearchIndex.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace
{
constexpr int SelectionFadeMs = 200;
} // namespace

// The delegate's initializer uses m_model, so m_model has to stay declared before m_delegate.
ListView::ListView(QWidget* parent)
    : QWidget(parent)
    , m_searchBox(new QLineEdit(this))
    , m_listView(new QListView(this))
    , m_model(new ListItemModel(this))
    , m_delegate(new ListItemDelegate(m_model, this))
    , m_selectionFade(new QVariantAnimation(this))
    , m_noHitsNote(new QLabel(QStringLiteral("ничего не найдено")))
{
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setPlaceholderText(QStringLiteral("Поиск"));
    // The box's clear button comes with the first show (showEvent).

    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(m_delegate);
    // The view then measures one item for all of them, which fits since sizeHint() depends on the
    // layout alone.
    m_listView->setUniformItemSizes(true);
    m_listView->setAlternatingRowColors(true);
    m_listView->setSpacing(0);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBox);
    layout->addWidget(m_listView);

    // A search box that hides every item says so in the list's empty room, so that an empty list is
    // not taken for one still loading; the box and the list keep their places.
    m_noHitsNote->setObjectName(QStringLiteral("noHitsNote"));
    m_noHitsNote->setParent(m_listView->viewport());
    m_noHitsNote->setAlignment(Qt::AlignCenter);
    m_noHitsNote->setForegroundRole(QPalette::PlaceholderText);
    m_noHitsNote->hide();
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListView::showNoHitsNote);

    // A newly selected item's tint fades in.
    m_selectionFade->setStartValue(0.0);
    m_selectionFade->setEndValue(1.0);
    m_selectionFade->setDuration(SelectionFadeMs);
    // One opacity serves the whole delegate, which is enough under single selection. Setting it
    // repaints nothing, hence the update.
    connect(m_selectionFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& opacity) {
        m_delegate->setSelectionOpacity(opacity.toReal());
        m_listView->viewport()->update();
    });
    // setModel() gives the view its selection model, so this connection has to come after it; a
    // later setModel() would leave it on the old one.
    connect(m_listView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // start() does nothing on a running animation; without the stop, a quick second change
        // would not fade from 0.
        m_selectionFade->stop();
        m_selectionFade->start();
    });

    connect(m_searchBox, &QLineEdit::textChanged, this, &ListView::searchTextEdited);
    // Under a search, row 0 may be item 7; the signal carries the item.
    connect(m_listView, &QListView::clicked, this, [this](const QModelIndex& index) {
        const int item = m_model->itemAt(index.row());
        if (item >= 0)
            emit itemClicked(item);
    });
    m_listView->installEventFilter(this);
}

void ListView::showEvent(QShowEvent* event)
{
    // The clear button's icon is looked up in the style's icon theme, some milliseconds that a list on a
    // page not yet shown (the name search's, behind the number lookup) need not take from the window's
    // first paint. The button is seen only over a text in a shown box, so it is never missed.
    if (!m_searchBox->isClearButtonEnabled())
        m_searchBox->setClearButtonEnabled(true);
    QWidget::showEvent(event);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView && event->type() == QEvent::Resize)
        showNoHitsNote();
    // Enter or Space picks the current item as a click does.
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pickKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        const QModelIndex current = m_listView->currentIndex();
        // Enter on the number pad comes with KeypadModifier, which is masked out; Ctrl+Enter still
        // goes on to the list. Returning true keeps a handled key from the list's own handling.
        if (pickKey && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && current.isValid()) {
            const int item = m_model->itemAt(current.row());
            if (item >= 0) {
                emit itemClicked(item);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

ListView::~ListView() = default;

// Object indices count within one layout; those looked up earlier have to be looked up again after
// this.
void ListView::setItemLayout(const ListItemLayout& layout)
{
    m_model->setItemLayout(layout);
}

const ListItemLayout& ListView::itemLayout() const
{
    return m_model->itemLayout();
}

void ListView::clear()
{
    m_model->clear();
}

void ListView::beginFill()
{
    m_model->beginFill();
}

// Outside a fill the model makes each added item a fill of its own, with a reset and an index
// rebuild, so many items belong between beginFill() and endFill().
int ListView::addItem(QStringView itemText)
{
    return m_model->addItem(itemText);
}

// The model throws std::logic_error unless a fill is open and still without items and texts.
void ListView::shareTexts(const TextArena& texts)
{
    m_model->shareTexts(texts);
}

int ListView::addItem(TextArena::Span itemText)
{
    return m_model->addItem(itemText);
}

bool ListView::setObjectText(int item, const QString& object, QStringView text)
{
    const int index = itemLayout().objectIndex(object);
    if (index < 0 || !m_model->isValidItem(item))
        return false;
    m_model->setObjectText(item, index, text);
    return true;
}

void ListView::endFill()
{
    m_model->endFill();
}

void ListView::reserveItems(int count)
{
    m_model->reserveItems(count);
}

void ListView::beginUpdate()
{
    m_model->beginUpdate();
}

void ListView::endUpdate()
{
    m_model->endUpdate();
}

int ListView::objectIndex(const QString& object) const
{
    return itemLayout().objectIndex(object);
}

bool ListView::setObjectTextAt(int item, int objectIndex, QStringView text)
{
    if (!hasObjectAt(item, objectIndex))
        return false;
    m_model->setObjectText(item, objectIndex, text);
    return true;
}

// The span has to come from the arena the model holds, that is the shared one.
bool ListView::setObjectTextAt(int item, int objectIndex, TextArena::Span text)
{
    if (!hasObjectAt(item, objectIndex))
        return false;
    m_model->setObjectText(item, objectIndex, text);
    return true;
}

// Refuses the -1 of an unknown name too, so callers may pass on the result of objectIndex()
// unchecked.
bool ListView::hasObjectAt(int item, int objectIndex) const
{
    return objectIndex >= 0 && objectIndex < itemLayout().objectCount() && m_model->isValidItem(item);
}

QStringView ListView::objectTextViewAt(int item, int objectIndex) const
{
    return m_model->objectTextView(item, objectIndex);
}

bool ListView::setObjectColorAt(int item, int objectIndex, quint32 argb)
{
    if (!hasObjectAt(item, objectIndex))
        return false;
    m_model->setObjectColor(item, objectIndex, argb);
    return true;
}

int ListView::itemCount() const
{
    return m_model->itemCount();
}

int ListView::shownCount() const
{
    return m_model->shownCount();
}

int ListView::shownItem(int row) const
{
    return m_model->itemAt(row);
}

bool ListView::hasObject(const QString& object) const
{
    return itemLayout().objectIndex(object) >= 0;
}

QString ListView::itemText(int item) const
{
    return m_model->itemText(item);
}

QString ListView::objectText(int item, const QString& object) const
{
    return findObjectText(item, object).value_or(QString());
}

// None tells an unknown object or item apart from a known one whose text is empty.
std::optional<QString> ListView::findObjectText(int item, const QString& object) const
{
    const int index = itemLayout().objectIndex(object);
    if (index < 0 || !m_model->isValidItem(item))
        return std::nullopt;
    return m_model->objectText(item, index);
}

quint32 ListView::objectColor(int item, const QString& object) const
{
    const std::optional<quint32> own = m_model->objectColor(item, itemLayout().objectIndex(object));
    return own ? *own : m_listView->palette().color(QPalette::Text).rgba();
}

bool ListView::setObjectColor(int item, const QString& object, quint32 argb)
{
    const int index = itemLayout().objectIndex(object);
    if (index < 0 || !m_model->isValidItem(item))
        return false;
    m_model->setObjectColor(item, index, argb);
    return true;
}

QString ListView::itemToolTip(int item) const
{
    return m_delegate->toolTip(item, m_listView->font());
}

// The index is folded by the same function and locale, so both sides have to change together. The
// note is refreshed here as well, since the model makes no reset for an unchanged text or during a
// fill.
void ListView::searchTextEdited(const QString& text)
{
    m_model->setSearchText(ListSearchIndex::folded(text.trimmed(), QLocale()));
    showNoHitsNote();
}

void ListView::showNoHitsNote()
{
    const bool noHits = !m_model->searchText().isEmpty() && m_model->shownCount() == 0;
    if (noHits) {
        const QRect room = m_listView->viewport()->rect();
        // A band three lines high at the top with the text centered in it: a hint of 16 gives 48,
        // with the text from 16 to 32.
        m_noHitsNote->setGeometry(0, 0, room.width(), m_noHitsNote->sizeHint().height() * 3);
    }
    m_noHitsNote->setVisible(noHits);
}
