// Each scale gets what it lacks, against simulated scales and the real library: a scale that is off
// does not make the others take everything, it gets what it missed when it answers again, a scale
// replaced empty is found by what it holds, and the shop's scale list is never touched.

#include "app/Orquestador.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "dispatch/PuestaAlDia.h"
#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "support/Archivos.h"
#include "support/Espera.h"
#include "support/TiendaSimulada.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class CorreoMudo : public EnviadorCorreo {
public:
    SalidaCorreo EnviaEmail() override { return SalidaCorreo::Conecto; }
};

// Each scale key with its line less the action.
std::map<QString, QString> PorClave(const QByteArray& contenido)
{
    std::map<QString, QString> m;
    for (const QString& l : QString::fromLatin1(contenido).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        m[l.section(u'|', 1, 1)] = l.section(u'|', 1);
    }
    return m;
}

class PorBasculaTest : public ::testing::Test, protected TiendaSimulada<Dibalscop> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(abre(3));
        ciclo_ = std::make_unique<CicloEnvio>(orquestador_->sesion().conexiones, bitacora_, log_, mensajes_, correo_,
                                              biblioteca_, orquestador_->almacen(), rutas(), FormatosRegionales(),
                                              [] { return QDate(2026, 3, 1).startOfDay(); });
        lista_ = Huella(QStringLiteral("dibalscopScales.ini"));
    }
    void TearDown() override
    {
        // Whatever went to which scale, the shop's list is as the configuration left it.
        EXPECT_EQ(Huella(QStringLiteral("dibalscopScales.ini")), lista_);
    }

    RutasDravonquil rutas() const { return RutasDravonquil(o_.raiz); }
    AjustesEnvio ajustes() const
    {
        AjustesEnvio a = AjustesEnvioDe(orquestador_->pagina());
        a.empresa = empresa_;
        a.soloCambios = true;
        a.aplicar = aplicar_;
        a.diario = diario_;
        a.puestaAlDia = puesta_ != nullptr;
        if (puesta_) {
            a.enPuestaAlDia = puesta_->enCurso();
        }
        return a;
    }
    FinCiclo ciclo(bool completo = false)
    {
        log_.lineas.clear();
        AjustesEnvio a = ajustes();
        a.completo = completo;
        return ciclo_->corre(a);
    }
    // The scales that lack something made whole apart, as the service does between cycles: tried
    // again after 100 ms, then 200, up to 400.
    void conPuestaAlDia(PuestaAlDia::Esperas esperas = {std::chrono::milliseconds(100), std::chrono::milliseconds(400)})
    {
        puesta_ = std::make_unique<PuestaAlDia>(biblioteca_, orquestador_->almacen(), log_, bitacora_, CodigoDePrueba(),
                                                esperas, [] { return QDateTime::currentDateTime(); });
    }
    // Looks until `hecho` holds, at most `ms`.
    bool revisaHastaQue(const std::function<bool()>& hecho, int ms)
    {
        return HastaQue(
            [&] {
                puesta_->revisa(ajustes());
                return hecho();
            },
            ms);
    }
    EstadoBascula estado(int i)
    {
        for (const EstadoDeBascula& b : EstadosBasculas(orquestador_->almacen()).basculas()) {
            if (b.direccion == basculas_[i]->direccion()) {
                return b.estado;
            }
        }
        return EstadoBascula::Fallida;
    }
    void precio(const char* nombre, double nuevo) const
    {
        CambiaPrecio(empresa_, QString::fromLatin1(nombre), QString::number(nuevo));
    }
    // Scale `i` stopped (nothing listens on its port) or started again where it was.
    void apaga(int i, bool apagada)
    {
        const int puerto = basculas_[i]->puerto();
        basculas_[i].reset();
        basculas_[i] = std::make_unique<Simulador>(
            almacen(i), apagada ? QStringList{QStringLiteral("--refuse")} : QStringList(), puerto);
    }
    // What the cycle's whole items file gives: what each scale must hold.
    std::map<QString, QString> debe() const { return PorClave(Contenido(rutas().zelvanto(kArchivoArticulos))); }
    std::map<QString, QString> tabla(int i) const { return PorClave(Contenido(almacen(i))); }
    QString nombre(int i) const { return QStringLiteral("scale0%1 (%2)").arg(i + 1).arg(basculas_[i]->direccion()); }
    static QByteArray Huella(const QString& ruta)
    {
        return QCryptographicHash::hash(Contenido(ruta), QCryptographicHash::Sha256);
    }

    CorreoMudo correo_;
    std::unique_ptr<CicloEnvio> ciclo_;
    std::unique_ptr<PuestaAlDia> puesta_;
    QByteArray lista_;
    bool aplicar_ = false;
    QDateTime diario_;
};

}  // namespace

TEST_F(PorBasculaTest, UnaBasculaApagadaNoHaceCompletoElEnvioDeLasDemasYAlVolverRecibeLoQueLeFalta)
{
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando artículos.")));
    const qsizetype total = static_cast<qsizetype>(debe().size());

    // The third is switched off: the change goes to the three, and it is named.
    apaga(2, true);
    precio("Longaniza", 61);
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando 1 de %1 artículos (solo cambios).").arg(total)))
        << log_.lineas.join(u'\n').toStdString();
    EXPECT_EQ(LeePrimeraLinea(kArchivoResultados, CodigoDePrueba()), basculas_[2]->direccion());
    EXPECT_EQ(tabla(0), debe());
    EXPECT_EQ(tabla(1), debe());

    // Another change: the two that answered get it alone; the third is sent both lines it lacks.
    precio("Crema", 33);
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando 1 de %1 artículos (solo cambios).").arg(total)));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando 2 artículos que les faltan a: %1.").arg(nombre(2))))
        << log_.lineas.join(u'\n').toStdString();
    EXPECT_EQ(tabla(0), debe());

    // Back on, with nothing changed: it alone is sent what it missed, and all is well.
    apaga(2, false);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando 2 artículos que les faltan a: %1.").arg(nombre(2))));
    EXPECT_TRUE(log_.lineas.filter(QStringLiteral("solo cambios")).isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabla(i), debe()) << "báscula " << i;
    }
    EXPECT_EQ(ciclo(), FinCiclo::SinCambios);
}

TEST_F(PorBasculaTest, UnaBasculaReemplazadaVaciaYUnArticuloQueSaleConBorrarYReinsertar)
{
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    // A new, empty scale at the second one's address takes the next change and says it holds one item.
    const int puerto = basculas_[1]->puerto();
    basculas_[1].reset();
    QFile::remove(almacen(1));
    basculas_[1] = std::make_unique<Simulador>(almacen(1), QStringList(), puerto);
    precio("Longaniza", 62);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(log_.lineas.contains(
        QStringLiteral("La báscula %1 tiene menos artículos que los que se le enviaron (¿se reemplazó o se borró?): "
                       "recibirá todos los artículos.")
            .arg(basculas_[1]->direccion())))
        << log_.lineas.join(u'\n').toStdString();
    EXPECT_EQ(tabla(1).size(), 1U);
    // The next cycle sends it everything, and it alone.
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_EQ(log_.lineas.filter(QStringLiteral("Enviando")),
              QStringList{QStringLiteral("Enviando todos los artículos a: %1.").arg(nombre(1))});
    EXPECT_EQ(tabla(1), debe());

    // An article leaves the selection: with "Borrar y reinsertar" on it leaves every scale now.
    aplicar_ = true;
    EjecutaScript(empresa_, QStringLiteral("UPDATE LIBRES_ARTICULOS SET ENVIAR_A_BASCULA = 'N' WHERE ARTICULO_ID = "
                                           "(SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = 'Crema');"));
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando artículos.")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabla(i), debe()) << "báscula " << i;
        EXPECT_EQ(tabla(i).count(QStringLiteral("00008")), 0U);
    }
}

TEST_F(PorBasculaTest, UnaBasculaQueFallaSeDejaApartePorLasDemasYAlResponderSePoneAlDiaSola)
{
    conPuestaAlDia();
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_FALSE(revisaHastaQue([&] { return !puesta_->enReposo(); }, 200));
    // Off during a change: it fails with the others' send, as it always did.
    apaga(2, true);
    precio("Longaniza", 63);
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    // Known to fail now: the next change goes to the two others alone, and it is said.
    precio("Crema", 34);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(
        log_.lineas.contains(QStringLiteral("Se pondrán al día aparte, en cuanto respondan: %1.").arg(nombre(2))))
        << log_.lineas.join(u'\n').toStdString();
    EXPECT_EQ(tabla(0), debe());
    EXPECT_EQ(LeePrimeraLinea(kArchivoResultados, CodigoDePrueba()), QStringLiteral("OK"));

    // Tried apart while it stays off, and looked at often while it waits; once it answers it gets
    // what it lacks without a price change.
    EXPECT_FALSE(revisaHastaQue([] { return false; }, 500));
    EXPECT_FALSE(puesta_->enReposo());
    EXPECT_NE(tabla(2), debe());
    apaga(2, false);
    ASSERT_TRUE(revisaHastaQue([&] { return tabla(2) == debe() && !puesta_->ocupada(); }, 10000));
    EXPECT_TRUE(HastaQue([&] { return estado(2) == EstadoBascula::Ok; }, 100));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("La báscula scale03 (%1) respondió y recibió lo que le faltaba.")
                                         .arg(basculas_[2]->direccion())));
    const std::optional<CicloRegistrado> ultimo = HistorialCiclos(orquestador_->almacen()).ultimo();
    ASSERT_TRUE(ultimo.has_value());
    EXPECT_EQ(ultimo->origen, OrigenCiclo::PuestaAlDia);
    EXPECT_TRUE(revisaHastaQue([&] { return puesta_->enReposo(); }, 1000));
    // Whole again: the next change goes to the three as changes.
    precio("Longaniza", 64);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_EQ(log_.lineas.filter(QStringLiteral("Enviando")),
              QStringList{QStringLiteral("Enviando 1 de %1 artículos (solo cambios).").arg(debe().size())});
}

TEST_F(PorBasculaTest, UnaBasculaQueNoContestaDetieneUnSoloCicloYLuegoSeIntentaAparte)
{
    conPuestaAlDia();
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    const int puerto = basculas_[1]->puerto();
    basculas_[1].reset();
    basculas_[1] = std::make_unique<Simulador>(almacen(1), QStringList{QStringLiteral("--stall")}, puerto);
    precio("Longaniza", 65);
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    EXPECT_EQ(estado(1), EstadoBascula::SinRespuesta);
    // The next change does not wait for it: it is not in the cycle's call.
    precio("Crema", 35);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_TRUE(
        log_.lineas.contains(QStringLiteral("Se pondrán al día aparte, en cuanto respondan: %1.").arg(nombre(1))));
    EXPECT_EQ(tabla(0), debe());
    EXPECT_EQ(tabla(2), debe());
    // Being tried apart, it is left out of a cycle meanwhile.
    puesta_->revisa(ajustes());
    ASSERT_TRUE(puesta_->ocupada());
    EXPECT_EQ(puesta_->enCurso(), QStringList{basculas_[1]->direccion()});
    precio("Longaniza", 66);
    EXPECT_EQ(ciclo(), FinCiclo::Terminado);
    EXPECT_EQ(tabla(0), debe());
}

TEST_F(PorBasculaTest, UnaBasculaApagadaQueVuelveNoEsperaSuTurnoYUnaQueNoContestaSi)
{
    // Waits of an hour between tries, a knock every 100 ms.
    conPuestaAlDia({std::chrono::hours(1), std::chrono::hours(1), std::chrono::milliseconds(100)});
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    apaga(2, true);
    const int puerto = basculas_[1]->puerto();
    basculas_[1].reset();
    basculas_[1] = std::make_unique<Simulador>(almacen(1), QStringList{QStringLiteral("--stall")}, puerto);
    precio("Longaniza", 67);
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    // Both tried once apart and failed again: each now waits its hour.
    ASSERT_TRUE(revisaHastaQue([&] { return puesta_->ocupada(); }, 5000));
    ASSERT_TRUE(revisaHastaQue([&] { return !puesta_->ocupada(); }, 60000));
    EXPECT_FALSE(revisaHastaQue([&] { return puesta_->ocupada(); }, 500));
    // Switched on again: the knock finds it and it is made whole at once; the one that takes the
    // connection and never answers keeps its wait.
    apaga(2, false);
    ASSERT_TRUE(revisaHastaQue([&] { return tabla(2) == debe() && !puesta_->ocupada(); }, 10000));
    EXPECT_EQ(puesta_->enCurso(), QStringList());
    EXPECT_FALSE(revisaHastaQue([&] { return puesta_->ocupada(); }, 500));
    EXPECT_NE(tabla(1), debe());
}

TEST_F(PorBasculaTest, UnaBasculaQueFaltoAlEnvioCompletoDiarioLoRecibeEnteroAlResponder)
{
    conPuestaAlDia();
    ASSERT_EQ(ciclo(), FinCiclo::Terminado);
    // Off at the daily hour, with no price changed: it held the record, yet it owes the whole send.
    apaga(2, true);
    diario_ = QDateTime::currentDateTime();
    EXPECT_EQ(ciclo(), FinCiclo::ErrorBascula);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Enviando artículos.")));
    apaga(2, false);
    const QString completo =
        QStringLiteral("envios/puesta-%1-completo.Txt").arg(basculas_[2]->direccion().replace(u':', u'-'));
    ASSERT_TRUE(revisaHastaQue([&] { return QFile::exists(completo) && !puesta_->ocupada(); }, 10000));
    EXPECT_EQ(PorClave(Contenido(completo)), debe());
    EXPECT_EQ(tabla(2), debe());
    // Whole, it owes nothing more: no round starts.
    EXPECT_FALSE(revisaHastaQue([&] { return puesta_->ocupada(); }, 300));
    EXPECT_EQ(ciclo(), FinCiclo::SinCambios);
}
