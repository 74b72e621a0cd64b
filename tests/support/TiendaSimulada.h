#pragma once

#include "app/Orquestador.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Procesos.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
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
    // start-up load does not leave the company ready. `antesDeCargar` runs once the installation is
    // laid out and before anything opens it; `ajusta` sets the orchestrator's parts.
    ::testing::AssertionResult abre(int basculas, int articulosExtra = 0,
                                    const std::function<void()>& antesDeCargar = {},
                                    const std::function<void(Orquestador::Partes&)>& ajusta = {})
    {
        for (int i = 0; i < basculas; ++i) {
            basculas_.push_back(std::make_unique<Simulador>(almacen(i), opcionesDe(i)));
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
        if (antesDeCargar) {
            antesDeCargar();
        }
        ajusta_ = ajusta;
        return cargaOrquestador();
    }

    // A new orchestrator on the same shop, as a program started again; fails when its start-up load
    // does not leave the company ready.
    ::testing::AssertionResult cargaOrquestador()
    {
        orquestador_.reset();
        Orquestador::Partes partes{mensajes_, log_, ventana_, bitacora_, biblioteca_, *equipo_, QString()};
        if (ajusta_) {
            ajusta_(partes);
        }
        orquestador_ = std::make_unique<Orquestador>(std::move(partes));
        try {
            if (orquestador_->cargaConfiguracion() != Arranque::Lista) {
                return ::testing::AssertionFailure() << "the demo company did not load: " << mostrados();
            }
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << "the start-up load failed: " << e.what() << "; " << mostrados();
        }
        return ::testing::AssertionSuccess();
    }

    // The boxes shown so far, for a failure's message.
    std::string mostrados() const
    {
        QStringList r;
        for (const MensajeMostrado& m : mensajes_.mostrados) {
            r.append(m.titulo + QStringLiteral(": ") + m.texto);
        }
        return r.join(u'|').toStdString();
    }

    // Where scale `i` keeps its table.
    QString almacen(int i) const { return carpeta_.ruta(QStringLiteral("bascula%1.txt").arg(i)); }
    // The simulator options of scale `i` when the shop opens, as a test sets them before abre().
    QStringList opcionesDe(int i) const { return opciones_.value(i); }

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
    std::function<void(Orquestador::Partes&)> ajusta_;
    QMap<int, QStringList> opciones_;
};

}  // namespace zelvanto::prueba
