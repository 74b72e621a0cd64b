#pragma once

#include "dispatch/BibliotecaBascula.h"

#include <QFile>
#include <QThread>

#include <atomic>

namespace zelvanto::prueba {

// A scale library that only counts its calls and answers "OK", as the real one does in its results
// file.
class BasculaContada : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        ++llamadas;
        hilo = QThread::currentThreadId();
        QFile f(QStringLiteral("dibalscopResults.Txt"));
        f.open(QIODevice::WriteOnly);
        f.write("OK\r\n");
        return QStringLiteral("OK");
    }
    std::atomic<int> llamadas = 0;
    // The thread of the last call.
    std::atomic<Qt::HANDLE> hilo = nullptr;
};

}  // namespace zelvanto::prueba
