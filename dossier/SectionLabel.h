#pragma once

#include <QHash>
#include <QLabel>

// A word-wrapped rich-text label that remembers its height for each width until its text or font
// changes. QLabel lays its whole document out again for every height asked for, and the window's
// layout asks every label whenever any one section changes; with this, only the changed one is laid out.
class SectionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SectionLabel(QWidget* parent = nullptr);

    // Sets the text when it differs from the one shown.
    void setHtml(const QString& html);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable QHash<int, int> m_heights;
};
