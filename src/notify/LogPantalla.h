#pragma once

#include <QString>

namespace zelvanto {

// The on-screen log: lines are only appended, or all cleared at once.
class LogPantalla {
public:
    virtual ~LogPantalla() = default;
    virtual void agrega(const QString& linea) = 0;
    virtual void limpia() = 0;
};

}  // namespace zelvanto
