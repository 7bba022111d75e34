#pragma once

#include <QString>

// The program's own messages, as the user reads them in the error box.
inline const QString notFound = QStringLiteral("Информация по данному юрлицу не найдена в базе данных Министерства по "
                                               "налогам и сборам Республики Беларусь.");
inline const QString searchError = QStringLiteral("Сервер Минюста выдал ошибку при обработке запроса. Поиск "
                                                  "осуществляется только по коммерческим юрлицам, либо сервер "
                                                  "недоступен.");
