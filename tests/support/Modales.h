#pragma once

// Acting on a modal window as a person would, once it is open: the code under test opens it with
// exec() and waits, so the test's hand comes from a timer.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelvanto::prueba {

// Runs `accion` on the first modal window of class T that opens within `plazoMs`; the test fails
// when none does.
template <class T>
void AlAbrirse(std::function<void(T*)> accion, int plazoMs = 10000)
{
    auto* reloj = new QTimer(QCoreApplication::instance());
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, [reloj, inicio, accion = std::move(accion), plazoMs] {
        if (T* ventana = qobject_cast<T*>(QApplication::activeModalWidget())) {
            reloj->stop();
            reloj->deleteLater();
            accion(ventana);
        } else if (inicio->elapsed() > plazoMs) {
            reloj->stop();
            reloj->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " opened";
        }
    });
    reloj->start();
}

}  // namespace zelvanto::prueba

namespace zelvanto::prueba {

// Closes every message box that opens while it lives, as a person pressing OK would, keeping
// their texts.
class CajasCerradas {
public:
    CajasCerradas()
    {
        reloj_.setInterval(10);
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos.append(caja->text());
                caja->accept();
            }
        });
        reloj_.start();
    }
    QStringList textos;

private:
    QTimer reloj_;
};

}  // namespace zelvanto::prueba
