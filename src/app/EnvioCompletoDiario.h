#pragma once

#include <QDateTime>
#include <QTime>

namespace zelvanto {

// The last moment the daily hour struck, at or before `ahora`: a scale whose last whole send is older
// owes one.
QDateTime UltimaHoraDiaria(const QDateTime& ahora, QTime hora);

// Once a day at a set hour everything goes to the scales, whatever was sent before: the hour is
// due when it has come since the last full send, or since the start, which sends in full anyway.
class EnvioCompletoDiario {
public:
    explicit EnvioCompletoDiario(const QDateTime& inicio) : ultimo_(inicio) {}

    // A full send reached the library: the day's is done if the hour had come.
    void huboEnvioCompleto(const QDateTime& cuando);
    // Whether the hour has come and no full send went since; once true, it is taken until the next
    // day's hour, so a send that then fails is not retried every check.
    bool toca(const QDateTime& ahora, QTime hora);

private:
    QDateTime ultimo_;
};

}  // namespace zelvanto
