// A shop's bad days, against simulated scales and the real library, with the orchestrator running as
// the service runs it (its timers, its looks, its rounds): settings saved by another program while
// it sends, the store held by another program, scales that are off without refusing, hung, replaced
// or too small, a restart, and the status read in the middle of a whole send.

#include "app/Orquestador.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "estado/AlmacenLocal.h"
#include "estado/HistorialCiclos.h"
#include "estado/InformeEstado.h"
#include "estado/LecturaInstalacion.h"
#include "estado/PedidosEnvio.h"
#include "estado/RegistroEscucha.h"
#include "platform/ArchivoIni.h"
#include "platform/Rutas.h"
#include "platform/Sqlite.h"
#include "support/Archivos.h"
#include "support/ConAplicacion.h"
#include "support/Espera.h"
#include "support/TiendaSimulada.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <thread>

using namespace zelvanto;
using namespace zelvanto::prueba;
using std::chrono::milliseconds;

namespace {

// The scale key of Longaniza in the fixture company.
const QString kLonganiza = QStringLiteral("00033");

// Each scale key with its line less the action.
std::map<QString, QString> PorClave(const QByteArray& contenido)
{
    std::map<QString, QString> m;
    for (const QString& l : QString::fromLatin1(contenido).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        m[l.section(u'|', 1, 1)] = l.section(u'|', 1);
    }
    return m;
}

// Whether every line of `debe` is in `tabla`.
bool Contiene(const std::map<QString, QString>& tabla, const std::map<QString, QString>& debe)
{
    for (const auto& [clave, linea] : debe) {
        const auto t = tabla.find(clave);
        if (t == tabla.end() || t->second != linea) {
            return false;
        }
    }
    return true;
}

// A clock a test can set back or forward.
struct Reloj {
    std::shared_ptr<std::atomic<qint64>> desfaseSeg = std::make_shared<std::atomic<qint64>>(0);
    QDateTime operator()() const { return QDateTime::currentDateTime().addSecs(*desfaseSeg); }
};

class DiasMalosTest : public ::testing::Test,
                      protected ConAplicacion<QCoreApplication>,
                      protected TiendaSimulada<Dibalscop> {
protected:
    // The shop as its service runs it: only changes sent, the scales that lack something looked at
    // every 50 ms and tried again 100 ms after they fail, knocked on every 100 ms; it takes the
    // sender's role and runs its start cycle, which is waited for.
    ::testing::AssertionResult enMarcha(int basculas, int articulosExtra = 0, const std::function<void()>& antes = {},
                                        const std::function<void(Orquestador::Partes&)>& mas = {})
    {
        ::testing::AssertionResult r = abre(
            basculas, articulosExtra,
            [this, antes] {
                GuardaEnArbol(empresa_, false, QStringLiteral("SoloCambios"), QStringLiteral("S"));
                if (antes) {
                    antes();
                }
            },
            [this, mas](Orquestador::Partes& p) {
                p.revisionPuesta = milliseconds(50);
                p.esperasPuesta = {milliseconds(100), milliseconds(400), milliseconds(100)};
                p.ahora = reloj_;
                if (mas) {
                    mas(p);
                }
            });
        if (!r) {
            return r;
        }
        return arranca();
    }
    // The orchestrator starts sending, as the service does once its company opened.
    ::testing::AssertionResult arranca()
    {
        ciclos_.clear();
        QObject::connect(orquestador_.get(), &Orquestador::cicloTerminado, [this](FinCiclo) {
            ciclos_.push_back(HistorialCiclos(orquestador_->almacen()).ultimo().value_or(CicloRegistrado{}));
        });
        orquestador_->activaEscucha();
        if (!orquestador_->esEmisor()) {
            return ::testing::AssertionFailure() << "it did not take the sender's role";
        }
        orquestador_->pideEnvio(OrigenCiclo::Inicio);
        if (!esperaCiclos(1)) {
            return ::testing::AssertionFailure() << "no start cycle: " << log_.lineas.join(u'\n').toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    bool esperaCiclos(size_t n, int ms = 30000)
    {
        return HastaQue([&] { return ciclos_.size() >= n; }, ms);
    }
    // The cycle a price change starts; with a name, that article's price in list 42 changed first.
    bool cambio(const char* nombre = nullptr, const QString& precio = {})
    {
        if (nombre != nullptr) {
            CambiaPrecio(empresa_, QString::fromLatin1(nombre), precio);
        }
        const size_t antes = ciclos_.size();
        Q_EMIT orquestador_->escucha().cambioDePrecio();
        return esperaCiclos(antes + 1);
    }
    // Scale `i` started again where it was, with these simulator options (none: as a scale that works).
    void reinicia(int i, const QStringList& opciones = {})
    {
        const int puerto = basculas_[i]->puerto();
        basculas_[i].reset();
        basculas_[i] = std::make_unique<Simulador>(almacen(i), opciones, puerto);
    }
    std::map<QString, QString> debe() const
    {
        return PorClave(Contenido(RutasDravonquil(o_.raiz).zelvanto(kArchivoArticulos)));
    }
    std::map<QString, QString> tabla(int i) const { return PorClave(Contenido(almacen(i))); }
    QString precio(int i, const QString& clave = kLonganiza) const
    {
        const auto t = tabla(i);
        const auto l = t.find(clave);
        return l == t.end() ? QString() : l->second.section(u'|', 2, 2);
    }
    QString dicho() const { return log_.lineas.join(u'\n'); }
    // What another program (the desktop) leaves for the sender when it saves.
    void avisaGuardado() const
    {
        AlmacenLocal otro(kArchivoEstado);
        (void)PedidosEnvio(otro).guardaronAjustes(1, QDateTime::currentDateTime());
    }
    InformeEstado estado() const
    {
        AlmacenLocal lector(kArchivoEstado, AccesoSqlite::Lectura);
        return EvaluaEstado(LeeEstadoInstalacion(lector), QDateTime::currentDateTime(), std::chrono::hours(26));
    }

    Reloj reloj_;
    std::vector<CicloRegistrado> ciclos_;
};

// A setting saved by another program while the sender runs.
struct AjusteGuardado {
    const char* nombre;
    // Changes it, as a save would (with its word to the sender when `aviso`).
    std::function<void(DiasMalosTest&, const QString& empresa)> cambia;
    bool aviso;
    // Whether the lines are made of it: then the next send is whole; else nothing goes.
    bool completo;
    // What the scales must hold once it was sent.
    std::function<bool(const std::map<QString, QString>& tabla)> tiene;
};

// Another company of the same connection: a copy of the demo's, with Longaniza at 123.
void OtraEmpresa(const QString& empresa)
{
    const QString otra = QString(empresa).replace(QStringLiteral("DEMO.FDB"), QStringLiteral("DEMO2.FDB"));
    ASSERT_TRUE(QFile::copy(empresa, otra));
    QFile::setPermissions(otra, QFile::permissions(empresa));
    EjecutaScript(
        QString(empresa).replace(QStringLiteral("DEMO.FDB"), QStringLiteral("System/CONFIG.FDB")),
        QStringLiteral("INSERT INTO EMPRESAS (EMPRESA_ID, NOMBRE_CORTO, NOMBRE) VALUES (2, 'DEMO2', 'DEMO2');"));
    CambiaPrecio(otra, QStringLiteral("Longaniza"), QStringLiteral("123"));
}

class AjusteGuardadoTest : public DiasMalosTest, public ::testing::WithParamInterface<AjusteGuardado> {};

void PrintTo(const AjusteGuardado& a, std::ostream* os)
{
    *os << a.nombre;
}

const AjusteGuardado kAjustes[] = {
    {"la lista de precios",
     [](DiasMalosTest&, const QString& e) {
         GuardaEnArbol(e, true, QStringLiteral("Lista Precio"), QStringLiteral("43"));
     },
     true, true,
     // Queso fresco at list 43's price, and the article only list 43 has.
     [](const std::map<QString, QString>& t) {
         return t.count(QStringLiteral("00032")) == 1 &&
                t.at(QStringLiteral("00007")).section(u'|', 2, 2) == QStringLiteral("80.91");
     }},
    {"el rol de la clave",
     [](DiasMalosTest&, const QString& e) {
         EjecutaScript(e, QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, '901', 113, 18);\n"
                                         "INSERT INTO CLAVES_ARTICULOS VALUES (-1, '902', 114, 18);"));
         GuardaEnArbol(e, true, QStringLiteral("Rol_clave"), QStringLiteral("18"));
     },
     false, true, [](const std::map<QString, QString>& t) { return t.count(QStringLiteral("00901")) == 1; }},
    {"usar clasificadores",
     [](DiasMalosTest&, const QString& e) {
         GuardaEnArbol(e, false, QStringLiteral("UsarClasificadores"), QStringLiteral("S"));
     },
     true, true, [](const std::map<QString, QString>&) { return true; }},
    {"borrar y reinsertar",
     [](DiasMalosTest&, const QString& e) { GuardaEnArbol(e, false, QStringLiteral("Aplicar"), QStringLiteral("S")); },
     false, true, [](const std::map<QString, QString>&) { return true; }},
    {"la empresa",
     [](DiasMalosTest&, const QString&) {
         ArchivoIni ini(kArchivoAjustes, CodigoDePrueba());
         ini.escribe(QStringLiteral("servidor"), QStringLiteral("db_empresa"), QStringLiteral("DEMO2"));
     },
     true, true,
     [](const std::map<QString, QString>& t) { return t.at(kLonganiza).section(u'|', 2, 2) == QStringLiteral("123"); }},
    {"el correo",
     [](DiasMalosTest&, const QString& e) {
         GuardaEnArbol(e, false, QStringLiteral("CorreoDes"), QStringLiteral("gerente@tienda.example"));
     },
     true, false,
     // Crema still at the price sent last.
     [](const std::map<QString, QString>& t) {
         return t.at(QStringLiteral("00008")).section(u'|', 2, 2) == QStringLiteral("31");
     }},
};

}  // namespace

TEST_P(AjusteGuardadoTest, LlegaAlProgramaQueEnviaYSeEnviaLoQueCambia)
{
    const AjusteGuardado& a = GetParam();
    ASSERT_TRUE(enMarcha(2, 0, [this] { OtraEmpresa(empresa_); }));
    ASSERT_TRUE(cambio("Crema", QStringLiteral("31")));
    ASSERT_FALSE(ciclos_.back().completo);

    a.cambia(*this, empresa_);
    const size_t antes = ciclos_.size();
    if (a.aviso) {
        // The saver's word: the sender reads it at its next look, reloads and sends everything.
        avisaGuardado();
        ASSERT_TRUE(esperaCiclos(antes + 1)) << dicho().toStdString();
        EXPECT_EQ(ciclos_.back().origen, OrigenCiclo::Configuracion);
    } else {
        // Saved by a program that says nothing: the next send reads it as stored now.
        ASSERT_TRUE(cambio("Crema", QStringLiteral("32")));
    }
    EXPECT_EQ(ciclos_.back().completo, a.completo) << dicho().toStdString();
    if (a.completo) {
        EXPECT_EQ(ciclos_.back().fin, FinCiclo::Terminado) << dicho().toStdString();
    } else {
        EXPECT_EQ(ciclos_.back().enviados, 0) << dicho().toStdString();
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Contiene(tabla(i), debe())) << "báscula " << i;
        EXPECT_TRUE(a.tiene(tabla(i))) << "báscula " << i;
    }
    // Sent with it from now on: the next change goes alone (in the company and list now sent).
    EjecutaScript(orquestador_->sesion().conexiones.DBB,
                  QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + 1 WHERE ARTICULO_ID = 114;"));
    ASSERT_TRUE(cambio());
    EXPECT_FALSE(ciclos_.back().completo);
    EXPECT_EQ(ciclos_.back().enviados, 1) << dicho().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ajustes, AjusteGuardadoTest, ::testing::ValuesIn(kAjustes),
                         [](const ::testing::TestParamInfo<AjusteGuardado>& i) {
                             QString n = QString::fromUtf8(i.param.nombre);
                             n.replace(u' ', u'_');
                             return n.toStdString();
                         });

TEST_F(DiasMalosTest, UnRegistroTomadoPorOtroProgramaSeEsperaYNuncaDevuelvePreciosViejos)
{
    // Writes wait half a second for another program here; 15 s in a shop.
    ASSERT_TRUE(enMarcha(3, 0, {}, [](Orquestador::Partes& p) { p.esperaAlmacen = milliseconds(500); }));
    const auto retiene = [](int ms) {
        auto tomado = std::make_shared<std::atomic<bool>>(false);
        std::thread h([tomado, ms] {
            BaseSqlite otra(kArchivoEstado, AccesoSqlite::Escritura);
            otra.ejecuta("BEGIN IMMEDIATE");
            *tomado = true;
            std::this_thread::sleep_for(milliseconds(ms));
            otra.ejecuta("ROLLBACK");
        });
        while (!*tomado) {
            std::this_thread::yield();
        }
        return h;
    };

    // Held for less than the wait: the cycle waits for it and sends the change alone.
    std::thread otro = retiene(300);
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("61")));
    otro.join();
    EXPECT_FALSE(dicho().contains(QStringLiteral("No se pudo"))) << dicho().toStdString();
    EXPECT_EQ(ciclos_.back().enviados, 1);

    // Held for longer, with the third scale off: the cycle cannot record, sends everything to the
    // scales that answer, and no round takes the older record's price back to them.
    reinicia(2, {QStringLiteral("--refuse")});
    otro = retiene(2500);
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("62")));
    EXPECT_TRUE(
        dicho().contains(QStringLiteral("No se pudo usar el registro de envíos, se envían todos los artículos")))
        << dicho().toStdString();
    EXPECT_EQ(precio(0), QStringLiteral("62"));
    reinicia(2);
    bool viejo = false;
    HastaQue(
        [&] {
            viejo = viejo || precio(0) != QStringLiteral("62") || precio(1) != QStringLiteral("62");
            return false;
        },
        4000);
    otro.join();
    EXPECT_FALSE(viejo) << "a scale was sent an older price";
    EXPECT_EQ(precio(2), QStringLiteral("61"));  // waits for a cycle that records

    // The next cycle records: every scale holds the newest price, and stays so.
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("63")));
    EXPECT_TRUE(HastaQue([&] { return precio(2) == QStringLiteral("63"); }, 10000)) << dicho().toStdString();
    HastaQue([] { return false; }, 500);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabla(i), debe()) << "báscula " << i;
    }
}

TEST_F(DiasMalosTest, UnaBasculaApagadaVuelveEnteraLoRechaceONoConteste)
{
    for (const char* apagada : {"--refuse", "--sin-conexion"}) {
        SCOPED_TRACE(apagada);
        if (!orquestador_) {
            // Tried again an hour after it fails: only the knock brings it back sooner.
            ASSERT_TRUE(enMarcha(2, 0, {}, [](Orquestador::Partes& p) {
                p.esperasPuesta = {std::chrono::hours(1), std::chrono::hours(1), milliseconds(100)};
            }));
        }
        reinicia(1, {QString::fromLatin1(apagada)});
        ASSERT_TRUE(cambio("Longaniza", QStringLiteral("%1").arg(70 + ciclos_.size())));
        EXPECT_EQ(ciclos_.back().fin, FinCiclo::ErrorBascula);
        // A clock set back an hour holds nobody out: the waits are not the wall clock's.
        *reloj_.desfaseSeg = -3600;
        HastaQue([] { return false; }, 1500);
        EXPECT_NE(tabla(1), debe());
        reinicia(1);
        EXPECT_TRUE(HastaQue([&] { return tabla(1) == debe(); }, 10000)) << dicho().toStdString();
        *reloj_.desfaseSeg = 0;
    }
}

TEST_F(DiasMalosTest, CadaBasculaTieneSuRondaYUnaColgadaNoDetieneALasDemas)
{
    ASSERT_TRUE(enMarcha(3));
    // The first takes connections and never answers; the second is off.
    reinicia(0, {QStringLiteral("--stall")});
    reinicia(1, {QStringLiteral("--refuse")});
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("71")));
    EXPECT_EQ(tabla(2), debe());
    // The second is back while the first's round waits for its answer: it is made whole meanwhile.
    reinicia(1);
    const QString colgada = basculas_[0]->direccion();
    bool aparte = false;
    ASSERT_TRUE(HastaQue(
        [&] {
            aparte = orquestador_->puestaAlDia().enCurso().contains(colgada);
            return tabla(1) == debe();
        },
        10000))
        << dicho().toStdString();
    EXPECT_TRUE(aparte) << "the hung scale's round was not under way";
}

TEST_F(DiasMalosTest, UnaBasculaCambiadaSeNotaAlArrancarYTrasUnaAusenciaLarga)
{
    ASSERT_TRUE(enMarcha(2));
    // Stopped; meanwhile the second scale is replaced by an empty one. Started again with no price
    // changed: the first is sent nothing, only asked; the second, found empty, gets everything.
    // (The scale is started again with no program holding the company: a process started while
    // the embedded engine holds a database inherits its lock.)
    orquestador_.reset();
    QFile::remove(almacen(1));
    reinicia(1);
    ASSERT_TRUE(cargaOrquestador());
    ASSERT_TRUE(arranca());
    EXPECT_FALSE(ciclos_.back().completo);
    EXPECT_TRUE(dicho().contains(QStringLiteral("se pregunta a"))) << dicho().toStdString();
    EXPECT_TRUE(HastaQue([&] { return tabla(1) == debe(); }, 10000)) << dicho().toStdString();

    // Started again with the second scale off, so it cannot be asked; replaced meanwhile by an empty
    // one, and back with no price changed: it is asked again when it answers, and gets everything.
    orquestador_.reset();
    reinicia(1, {QStringLiteral("--refuse")});
    QFile::remove(almacen(1));
    ASSERT_TRUE(cargaOrquestador());
    ASSERT_TRUE(arranca());
    EXPECT_EQ(ciclos_.back().fin, FinCiclo::ErrorBascula);
    reinicia(1);
    EXPECT_TRUE(HastaQue([&] { return tabla(1) == debe(); }, 10000)) << dicho().toStdString();

    // Off the network for eleven minutes, then back as a spare loaded elsewhere with as many items:
    // its count tells nothing, its absence does, and it is sent everything.
    reinicia(1, {QStringLiteral("--sin-conexion")});
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("72")));
    *reloj_.desfaseSeg = qint64{11} * 60;
    QByteArray repuesto;
    for (const auto& [clave, linea] : debe()) {
        repuesto += "M|" + QString(linea).replace(u'|', QStringLiteral("|0")).toLatin1().left(40) + "\r\n";
    }
    QFile f(almacen(1));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(repuesto);
    f.close();
    reinicia(1);
    EXPECT_TRUE(HastaQue([&] { return tabla(1) == debe(); }, 10000)) << dicho().toStdString();
}

TEST_F(DiasMalosTest, UnaBasculaEnLaQueNoCabeTodoSeDiceUnaVezYSoloRecibeCambios)
{
    opciones_[1] = {QStringLiteral("--capacidad"), QStringLiteral("4")};
    ASSERT_TRUE(enMarcha(2));
    const QString dicha = QStringLiteral("tiene menos artículos tras un envío completo");
    EXPECT_EQ(log_.lineas.filter(dicha).size(), 1) << dicho().toStdString();
    EXPECT_EQ(tabla(1).size(), 4U);
    // Not reloaded again and again: the looks find nothing owed.
    HastaQue([] { return false; }, 1500);
    EXPECT_TRUE(orquestador_->puestaAlDia().enReposo());
    EXPECT_EQ(ciclos_.size(), 1U);
    // A change goes to both as a change, and nothing is said again.
    ASSERT_TRUE(cambio("Longaniza", QStringLiteral("73")));
    EXPECT_FALSE(ciclos_.back().completo);
    EXPECT_EQ(ciclos_.back().fin, FinCiclo::Terminado);
    EXPECT_EQ(log_.lineas.filter(dicha).size(), 0) << dicho().toStdString();
    // The status warns, with how many it keeps.
    const InformeEstado e = estado();
    EXPECT_EQ(e.salida, kEstadoAviso);
    EXPECT_TRUE(e.texto.contains(QStringLiteral("tienen menos artículos tras un envío completo")))
        << e.texto.toStdString();
}

TEST_F(DiasMalosTest, DuranteUnEnvioCompletoElEstadoNoAvisaYLaSenalDeVidaSigue)
{
    // Scales at 10 ms an article, 300 articles more: a whole send of a few seconds, waited for as the
    // service waits, its event loop turning; a sign of life every 100 ms.
    opciones_[0] = {QStringLiteral("--ms-por-articulo"), QStringLiteral("10")};
    opciones_[1] = opciones_[0];
    EsperaConBucle espera;
    ASSERT_TRUE(enMarcha(2, 300, {}, [&espera](Orquestador::Partes& p) {
        p.espera = &espera;
        p.latido = milliseconds(100);
    }));
    // "Enviar precios": everything again, to scales that hold it.
    QStringList veredictos;
    QDateTime primerLatido;
    QDateTime ultimoLatido;
    QTimer muestra;
    QObject::connect(&muestra, &QTimer::timeout, [&] {
        if (!orquestador_->ciclo().enCiclo()) {
            return;
        }
        const InformeEstado e = estado();
        veredictos.append(e.texto.trimmed().section(u'\n', -1));
        AlmacenLocal lector(kArchivoEstado, AccesoSqlite::Lectura);
        const std::optional<EstadoEscucha> propia = RegistroEscucha(lector).lee();
        if (propia) {
            (primerLatido.isValid() ? ultimoLatido : primerLatido) = propia->latido;
        }
    });
    muestra.start(250);
    const size_t antes = ciclos_.size();
    orquestador_->pideEnvio();
    ASSERT_TRUE(esperaCiclos(antes + 1));
    muestra.stop();
    EXPECT_TRUE(ciclos_.back().completo);
    ASSERT_GE(veredictos.size(), 4) << "the status was not read during the send";
    for (const QString& v : veredictos) {
        EXPECT_TRUE(v.startsWith(QStringLiteral("BIEN"))) << v.toStdString();
    }
    EXPECT_GT(ultimoLatido, primerLatido) << "no sign of life during the send";
}

// A branch of one list listens to its own list's event, so another branch's change wakes it not;
// on a company whose price trigger predates that event, to the general one, and says so once.
TEST_F(DiasMalosTest, CadaSucursalEscuchaSuListaOElAvisoGeneralConElDisparadorAnterior)
{
    ASSERT_TRUE(enMarcha(1, 0, [this] { equipo_->listaPrecio = QStringLiteral("42"); }));
    EXPECT_EQ(orquestador_->escucha().evento(), QStringLiteral("Zelvanto_lista_42"));
    // It hears a change of its list: the cycle sends it.
    const size_t antes = ciclos_.size();
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("81"));
    EXPECT_TRUE(esperaCiclos(antes + 1)) << dicho().toStdString();

    EjecutaScript(empresa_, QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '000004' WHERE NOMBRE = 'Zelvanto_DB' "
                                           "AND PADRE_ID = 0;"));
    ASSERT_TRUE(cargaOrquestador());
    ASSERT_TRUE(arranca());
    orquestador_->activaEscucha();
    EXPECT_EQ(orquestador_->escucha().evento(), QStringLiteral("Zelvanto"));
    // In the log file: the screen's log begins anew with each cycle.
    const QByteArray bitacora = Contenido(RutasDravonquil(o_.raiz).logs() + QStringLiteral("/ZelvantoLog.txt"));
    EXPECT_EQ(bitacora.count("se escucha el aviso general"), 1) << bitacora.toStdString();
}
