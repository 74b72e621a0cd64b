#include "app/EnvioCompletoDiario.h"

#include <algorithm>

namespace zelvanto {

void EnvioCompletoDiario::huboEnvioCompleto(const QDateTime& cuando)
{
    ultimo_ = std::max(ultimo_, cuando);
}

bool EnvioCompletoDiario::toca(const QDateTime& ahora, QTime hora)
{
    // A clock set back would otherwise hold the full sends off until it caught up.
    ultimo_ = std::min(ultimo_, ahora);
    QDateTime programado(ahora.date(), hora);
    if (ahora < programado) {
        programado = programado.addDays(-1);
    }
    if (ultimo_ >= programado) {
        return false;
    }
    ultimo_ = ahora;
    return true;
}

}  // namespace zelvanto
