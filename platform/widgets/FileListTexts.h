#pragma once

#include <QIdentityProxyModel>

// The file dialog's list with the sizes and days written in the program's locale (QLocale()): Qt's own
// dialog writes them in the system's, which on a machine set to no language at all reads "512 bytes"
// and "18 Dec 2026" among Russian words. Folders keep the dialog's own texts.
class FileListTexts : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The columns of Qt's file system model.
    enum Column
    {
        Name = 0,
        Size = 1,
        Type = 2,
        Modified = 3
    };

    QVariant data(const QModelIndex& index, int role) const override;
};
