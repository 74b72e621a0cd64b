// Prometheus's own checker takes the metrics' text: run where promtool runs, on Linux.

#include "estado/MetricasDePrueba.h"
#include "estado/MetricasPrometheus.h"
#include "support/Promtool.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(MetricasTest, PromtoolLasAcepta)
{
    const QString texto = TextoPrometheus(Cadena(), kAhora, std::chrono::hours(26));
    EXPECT_EQ(PromtoolRechaza(texto), QString()) << texto.toStdString();
}
