#include "app/EnvioCompletoDiario.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zelvanto {
namespace {

QDateTime A(int dia, int hora, int minuto = 0)
{
    return {QDate(2026, 12, dia), QTime(hora, minuto)};
}

struct Paso {
    QDateTime ahora;
    bool toca;                            // what the check says at that moment
    std::optional<QDateTime> completo{};  // a full send reached the library after the check
};

struct Caso {
    const char* nombre;
    QDateTime inicio;
    std::vector<Paso> pasos;
};

class EnvioCompletoDiarioTest : public testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(EnvioCompletoDiarioTest, UnaVezAlDiaALaHoraSiNoHuboUnoDespues)
{
    const Caso& caso = GetParam();
    EnvioCompletoDiario diario(caso.inicio);
    for (const Paso& p : caso.pasos) {
        EXPECT_EQ(diario.toca(p.ahora, QTime(3, 0)), p.toca) << p.ahora.toString(Qt::ISODate).toStdString();
        if (p.completo) {
            diario.huboEnvioCompleto(*p.completo);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EnvioCompletoDiarioTest,
    testing::Values(
        // Started after the hour: the start's full send is the day's, the next is tomorrow's.
        Caso{"TrasLaHora",
             A(15, 9),
             {{A(15, 9, 1), false},
              {A(15, 23, 59), false},
              {A(16, 2, 59), false},
              {A(16, 3), true},
              {A(16, 3, 1), false},
              {A(17, 3, 0), true}}},
        // Started before the hour: the hour still comes that day.
        Caso{"AntesDeLaHora", A(15, 1), {{A(15, 2), false}, {A(15, 3, 1), true}, {A(15, 4), false}}},
        // A full send after the hour (a person's, a save's) is the day's.
        Caso{"OtroCompletoLaCubre",
             A(15, 1),
             {{A(15, 2), false, A(15, 2, 30)},
              {A(15, 3, 1), true, A(15, 3, 2)},
              {A(15, 10), false, A(15, 10)},
              {A(16, 2), false, A(16, 2, 50)},
              {A(16, 3, 30), true}}},
        Caso{"CompletoTrasLaHora", A(15, 1), {{A(15, 2), false, A(15, 3, 10)}, {A(15, 3, 20), false}}},
        // The machine was off for days: one send when it comes back, not one per day missed.
        Caso{"DiasSinRevisar", A(10, 12), {{A(15, 8), true}, {A(15, 8, 1), false}, {A(16, 3), true}}},
        // The clock set back a day: tomorrow's hour is not held off by the time it came from.
        Caso{"RelojAtrasado", A(16, 12), {{A(15, 12), false}, {A(16, 3, 30), true}}}),
    [](const testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace zelvanto
