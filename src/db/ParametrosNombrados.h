#pragma once

#include <QString>
#include <QStringList>

namespace zelvanto {

struct SqlPosicional {
    QString sql;          // the text with every ":nombre" replaced by "?"
    QStringList nombres;  // upper-case names, one per "?", in order (a name may repeat)
};

// Finds ":nombre" parameters outside string literals, quoted names and comments.
SqlPosicional ConviertePosicional(const QString& sql);

}  // namespace zelvanto
