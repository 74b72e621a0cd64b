#pragma once

#include "dispatch/BibliotecaBascula.h"

#include <QFile>

namespace zelvanto::prueba {

// A scale library that only counts its calls and answers "OK", as the real one does in its results
// file.
class BasculaContada : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        ++llamadas;
        QFile f(QStringLiteral("dibalscopResults.Txt"));
        f.open(QIODevice::WriteOnly);
        f.write("OK\r\n");
        return QStringLiteral("OK");
    }
    int llamadas = 0;
};

}  // namespace zelvanto::prueba
