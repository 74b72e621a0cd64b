#pragma once

#include "app/Orquestador.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Procesos.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelvanto::prueba {

// What the end-to-end scale tests share: scale simulators on loopback, the demo company naming them,
// the library's timeouts short, the working folder entered, and an orchestrator loaded on the shop
// with recording ports and the scale library `Biblioteca`. A fixture derives from it and calls abre()
// in its SetUp.
template <typename Biblioteca>
class TiendaSimulada {
public:
    TiendaSimulada(const TiendaSimulada&) = delete;
    TiendaSimulada& operator=(const TiendaSimulada&) = delete;

protected:
    TiendaSimulada() = default;
    ~TiendaSimulada() { qunsetenv("DRAVONQUIL_ROOT"); }

    // `basculas` simulators and a company with `articulosExtra` more articles; fails when the
    // start-up load does not leave the company ready.
    ::testing::AssertionResult abre(int basculas, int articulosExtra = 0)
    {
        for (int i = 0; i < basculas; ++i) {
            basculas_.push_back(std::make_unique<Simulador>(almacen(i)));
        }
        o_ = OpcionesEn(carpeta_.ruta(), kBin);
        o_.articulosExtra = articulosExtra;
        for (const auto& b : basculas_) {
            o_.basculas.append(b->direccion());
        }
        empresa_ = PreparaDemo(o_);
        qputenv("DRAVONQUIL_ROOT", o_.raiz.toLocal8Bit());
        qputenv("DIBALSCOP_CONEXION_MS", QByteArray("1000"));
        qputenv("DIBALSCOP_RESPUESTA_MS", QByteArray("3000"));
        en_ = std::make_unique<EnCarpeta>(o_.trabajo);
        equipo_ = std::make_unique<AjustesEquipo>(EquipoDePrueba(o_.raiz, o_.comun, o_.clave));
        orquestador_ = std::make_unique<Orquestador>(
            Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, biblioteca_, *equipo_, QString()});
        if (orquestador_->cargaConfiguracion() != Arranque::Lista) {
            return ::testing::AssertionFailure() << "the demo company did not load";
        }
        return ::testing::AssertionSuccess();
    }

    // Where scale `i` keeps its table.
    QString almacen(int i) const { return carpeta_.ruta(QStringLiteral("bascula%1.txt").arg(i)); }

    CarpetaPrueba carpeta_;
    std::vector<std::unique_ptr<Simulador>> basculas_;
    OpcionesDemo o_;
    QString empresa_;
    FormatosRegionales formatos_;
    LogPantallaGrabado log_;
    MensajesGrabados mensajes_;
    VentanaPrincipalGrabada ventana_;
    Biblioteca biblioteca_;
    Bitacora bitacora_{RutasDravonquil(carpeta_.ruta(QStringLiteral("raiz"))), formatos_, CodigoDePrueba()};
    std::unique_ptr<EnCarpeta> en_;
    std::unique_ptr<AjustesEquipo> equipo_;
    std::unique_ptr<Orquestador> orquestador_;
};

}  // namespace zelvanto::prueba
