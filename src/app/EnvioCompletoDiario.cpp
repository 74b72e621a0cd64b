#include "app/EnvioCompletoDiario.h"

#include <algorithm>

namespace zelvanto {

QDateTime UltimaHoraDiaria(const QDateTime& ahora, QTime hora)
{
    QDateTime programado(ahora.date(), hora);
    return ahora < programado ? programado.addDays(-1) : programado;
}

void EnvioCompletoDiario::huboEnvioCompleto(const QDateTime& cuando)
{
    ultimo_ = std::max(ultimo_, cuando);
}

bool EnvioCompletoDiario::toca(const QDateTime& ahora, QTime hora)
{
    // A clock set back would otherwise hold the full sends off until it caught up.
    ultimo_ = std::min(ultimo_, ahora);
    if (ultimo_ >= UltimaHoraDiaria(ahora, hora)) {
        return false;
    }
    ultimo_ = ahora;
    return true;
}

}  // namespace zelvanto
