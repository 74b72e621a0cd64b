#pragma once

#include "dispatch/BibliotecaBascula.h"

#include <QFile>
#include <QThread>

#include <atomic>

namespace zelvanto::prueba {

// A scale library that only counts its calls and answers in its results file as the real one does:
// "OK", or what a test gives it.
class BasculaContada : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        ++llamadas;
        hilo = QThread::currentThreadId();
        enLlamada = true;
        QThread::msleep(demoraMs);
        enLlamada = false;
        QFile f(QStringLiteral("dibalscopResults.Txt"));
        f.open(QIODevice::WriteOnly);
        f.write(resultado);
        return QStringLiteral("OK");
    }
    // The results file it leaves: "OK", or the addresses that failed, as the library writes them.
    QByteArray resultado = "OK\r\n";
    std::atomic<int> llamadas = 0;
    // The thread of the last call.
    std::atomic<Qt::HANDLE> hilo = nullptr;
    // How long each call takes, as a network would.
    unsigned long demoraMs = 0;
    std::atomic<bool> enLlamada = false;
};

}  // namespace zelvanto::prueba
