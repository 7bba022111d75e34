#pragma once

#include <QTabWidget>

// A tab widget whose tab headers share its whole width between them, each as wide as the others
// whatever its caption (the first ones a pixel narrower when the width does not divide evenly).
class FullSizeTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit FullSizeTabWidget(QWidget* parent = nullptr);
};
