// Sending only changes, proved by state: random sequences of what happens in a shop (price changes,
// new, unflagged and re-keyed articles, a new day, scales stopped, hung and started, a table wiped,
// the tool killed during the library call, a second program taking its turn on the same
// installation), and after every cycle each scale that answered holds what a full send would have
// given it; with "Borrar y reinsertar" on, exactly that, no key more.

#include "app/Orquestador.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "estado/AlmacenLocal.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "platform/Errores.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Procesos.h"
#include "support/TiendaSimulada.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

constexpr int kBasculas = 3;
constexpr int kArticulos = 30;
constexpr int kPasos = 24;

class CorreoMudo : public EnviadorCorreo {
public:
    SalidaCorreo EnviaEmail() override { return SalidaCorreo::Conecto; }
};

// The real library; when told, the tool "dies" once the scales have been sent to, before it can
// record their answer: what it had not written by then is lost.
class BibliotecaMatable : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        QString r = real_.DataSend2();
        muere();
        return r;
    }
    bool admiteEnvioPorBascula() override { return porBascula && real_.admiteEnvioPorBascula(); }
    QString DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados) override
    {
        QString r = real_.DataSendFiles(basculas, articulos, resultados);
        muere();
        return r;
    }
    std::atomic<bool> matar = false;
    // Each scale what it lacks, in calls of their own; else one call for all, as a vendor's library.
    bool porBascula = true;

private:
    void muere()
    {
        if (matar.exchange(false)) {
            throw Error(QStringLiteral("terminado durante el envío"));
        }
    }

    Dibalscop real_;
};

// What a full send would leave: the lines it hands the library, without calling it.
class BibliotecaOraculo : public BibliotecaBascula {
public:
    explicit BibliotecaOraculo(QString articulos) : articulos_(std::move(articulos)) {}
    QString DataSend2() override
    {
        lineas = QString::fromLatin1(Contenido(articulos_)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QFile f(QStringLiteral("dibalscopResults.Txt"));
        f.open(QIODevice::WriteOnly);
        f.write("OK\r\n");
        return {};
    }
    QStringList lineas;

private:
    QString articulos_;
};

// Each scale key with its line less the action: what a scale holds for it.
std::map<QString, QString> PorClave(const QStringList& lineas)
{
    std::map<QString, QString> m;
    for (const QString& l : lineas) {
        m[l.section(u'|', 1, 1)] = l.section(u'|', 1);
    }
    return m;
}

class SoloCambiosTest : public ::testing::TestWithParam<unsigned>, protected TiendaSimulada<BibliotecaMatable> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(abre(kBasculas, kArticulos));
        // A scale that never answers holds its cycle half a second, not the library's default.
        qputenv("DIBALSCOP_RESPUESTA_MS", QByteArray("500"));
        qputenv("DIBALSCOP_MS_POR_ARTICULO", QByteArray("0"));
        rol_ = ValorDe(empresa_, QStringLiteral("SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = "
                                                "'Clave bascula'"));
        arranca();
    }

    void TearDown() override
    {
        qunsetenv("DIBALSCOP_RESPUESTA_MS");
        qunsetenv("DIBALSCOP_MS_POR_ARTICULO");
    }

    // The tool starts (again): a new cycle over the same store file; and the other program of the
    // installation, with a store connection of its own.
    void arranca()
    {
        ciclo_.reset();
        otro_.reset();
        almacen_ = std::make_unique<AlmacenLocal>(kArchivoEstado);
        otroAlmacen_ = std::make_unique<AlmacenLocal>(kArchivoEstado);
        ciclo_ = std::make_unique<CicloEnvio>(orquestador_->sesion().conexiones, bitacora_, log_, mensajes_, correo_,
                                              biblioteca_, *almacen_, rutas(), FormatosRegionales(),
                                              [this] { return hoy_.startOfDay(); });
        otro_ = std::make_unique<CicloEnvio>(orquestador_->sesion().conexiones, bitacora_, log_, mensajes_, correo_,
                                             biblioteca_, *otroAlmacen_, rutas(), FormatosRegionales(),
                                             [this] { return hoy_.startOfDay(); });
    }
    RutasDravonquil rutas() const { return RutasDravonquil(o_.raiz); }
    AjustesEnvio ajustes(bool soloCambios, bool completo) const
    {
        AjustesEnvio a = AjustesEnvioDe(orquestador_->pagina());
        a.empresa = empresa_;
        a.soloCambios = soloCambios;
        a.completo = completo;
        a.aplicar = aplicar_;
        return a;
    }
    std::map<QString, QString> esperado()
    {
        // In a folder of its own: its "OK" reached no scale, and must not confirm the tool's record.
        const QString aparte = carpeta_.ruta(QStringLiteral("oraculo"));
        QDir().mkpath(aparte);
        const EnCarpeta enAparte(aparte);
        BibliotecaOraculo oraculo(rutas().zelvanto(QStringLiteral("dibalscopItems2.Txt")));
        AlmacenLocal propio(kArchivoEstado);
        CicloEnvio completo(orquestador_->sesion().conexiones, bitacora_, log_, mensajes_, correo_, oraculo, propio,
                            rutas(), FormatosRegionales(), [this] { return hoy_.startOfDay(); });
        EXPECT_EQ(completo.corre(ajustes(false, false)), FinCiclo::Terminado);
        return PorClave(oraculo.lineas);
    }
    std::map<QString, QString> tabla(int i) const
    {
        return PorClave(QString::fromLatin1(Contenido(almacen(i))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    }
    void sql(const QString& texto) const { EjecutaScript(empresa_, texto); }
    // Every article a full send would give is on the scale, as that send would leave it; with
    // "Borrar y reinsertar" on, nothing else.
    void tieneLoDebido(int b, const std::map<QString, QString>& debe) const
    {
        const std::map<QString, QString> tiene = tabla(b);
        if (aplicar_) {
            for (const auto& [clave, linea] : tiene) {
                EXPECT_TRUE(debe.count(clave) == 1)
                    << "báscula " << b << " tiene de más la clave " << clave.toStdString();
            }
        }
        for (const auto& [clave, linea] : debe) {
            const auto t = tiene.find(clave);
            EXPECT_TRUE(t != tiene.end() && t->second == linea)
                << "báscula " << b << ", clave " << clave.toStdString() << ": tiene "
                << (t == tiene.end() ? std::string("nada") : t->second.toStdString()) << ", debe "
                << linea.toStdString();
        }
    }

    QString rol_;
    QDate hoy_{2026, 3, 1};
    CorreoMudo correo_;
    std::unique_ptr<AlmacenLocal> almacen_;
    std::unique_ptr<AlmacenLocal> otroAlmacen_;
    std::unique_ptr<CicloEnvio> ciclo_;
    std::unique_ptr<CicloEnvio> otro_;
    bool aplicar_ = false;
};

}  // namespace

TEST_P(SoloCambiosTest, CadaBasculaQueRespondeTieneLoQueLeDariaUnEnvioCompleto)
{
    std::mt19937 azar(GetParam());
    // Some seeds with a vendor's library: one call for every scale; half with "Borrar y reinsertar".
    biblioteca_.porBascula = GetParam() % 3 != 0;
    aplicar_ = GetParam() % 2 == 0;
    int claves = 0;
    const auto uno = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(azar); };
    std::vector<bool> detenida(kBasculas, false);
    // Cycles a hung scale has left before it is started again.
    std::vector<int> colgada(kBasculas, 0);
    // A table wiped behind the tool's back is whole again only after a full send.
    std::vector<bool> borrada(kBasculas, false);
    int nuevos = 0;
    bool completo = true;  // the first cycle after the start
    qsizetype cambiosEnviados = 0;
    for (int paso = 0; paso < kPasos; ++paso) {
        QString hecho;
        bool otroPrograma = false;
        switch (uno(12)) {
            case 0: {
                const int id = 100001 + uno(kArticulos);
                sql(QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + %1 WHERE PRECIO_EMPRESA_ID = 42 AND "
                                   "ARTICULO_ID = %2;")
                        .arg(1 + uno(50))
                        .arg(id));
                hecho = QStringLiteral("precio de %1").arg(id);
                break;
            }
            case 2: {
                const int id = 200000 + ++nuevos;
                sql(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, ESTATUS) VALUES (%1, "
                                   "'Nuevo %1', 'KG', 'A');"
                                   "INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, ENVIAR_A_BASCULA, PESADO, "
                                   "DIAS_DE_CADUCIDAD, TECLA_RAPIDA) VALUES (%1, 'S', 'S', 5, NULL);"
                                   "INSERT INTO CLAVES_ARTICULOS VALUES (-1, '%2', %1, %3);"
                                   "INSERT INTO PRECIOS_ARTICULOS VALUES (-1, %1, 42, 9.5);")
                        .arg(id)
                        .arg(60000 + nuevos)
                        .arg(rol_));
                hecho = QStringLiteral("nuevo %1").arg(id);
                break;
            }
            case 3: {
                const int id = 100001 + uno(kArticulos);
                sql(QStringLiteral("UPDATE LIBRES_ARTICULOS SET ENVIAR_A_BASCULA = 'N' WHERE ARTICULO_ID = %1;")
                        .arg(id));
                hecho = QStringLiteral("sin marca %1").arg(id);
                break;
            }
            case 4:
                hoy_ = hoy_.addDays(1);
                hecho = QStringLiteral("otro día");
                break;
            case 5: {
                const int b = uno(kBasculas);
                const int puerto = basculas_[b]->puerto();
                basculas_[b].reset();
                if (detenida[b]) {
                    basculas_[b] = std::make_unique<Simulador>(almacen(b), QStringList(), puerto);
                }
                if (!detenida[b]) {
                    basculas_[b] =
                        std::make_unique<Simulador>(almacen(b), QStringList{QStringLiteral("--refuse")}, puerto);
                }
                detenida[b] = !detenida[b];
                hecho = QStringLiteral("báscula %1 %2").arg(b).arg(detenida[b] ? u"detenida" : u"arrancada");
                break;
            }
            case 6: {
                const int b = uno(kBasculas);
                QFile::remove(almacen(b));
                borrada[b] = true;
                hecho = QStringLiteral("tabla %1 borrada").arg(b);
                break;
            }
            case 9: {
                // A key changed: the old one leaves the selection.
                const int id = 100001 + uno(kArticulos);
                sql(QStringLiteral("UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = '%1' WHERE ARTICULO_ID = %2 AND "
                                   "ROL_CLAVE_ART_ID = %3;")
                        .arg(70000 + ++claves)
                        .arg(id)
                        .arg(rol_));
                hecho = QStringLiteral("clave nueva de %1").arg(id);
                break;
            }
            case 10: {
                // A scale that takes the connection and never answers, for two cycles.
                const int b = uno(kBasculas);
                if (detenida[b]) {
                    break;
                }
                const int puerto = basculas_[b]->puerto();
                basculas_[b].reset();
                basculas_[b] = std::make_unique<Simulador>(almacen(b), QStringList{QStringLiteral("--stall")}, puerto);
                detenida[b] = true;
                colgada[b] = 2;
                hecho = QStringLiteral("báscula %1 colgada").arg(b);
                break;
            }
            case 11:
                // The other program of the installation takes its turn, after a change.
                sql(QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + 2 WHERE PRECIO_EMPRESA_ID = 42 AND "
                                   "ARTICULO_ID = %1;")
                        .arg(100001 + uno(kArticulos)));
                otroPrograma = true;
                hecho = QStringLiteral("el otro programa envía");
                break;
            case 7: {
                // Back to the price it was made with: what the scales held before may be right again.
                const int i = 1 + uno(kArticulos);
                sql(QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = %1 WHERE PRECIO_EMPRESA_ID = 42 AND "
                                   "ARTICULO_ID = %2;")
                        .arg(1.0 + i * 0.0137, 0, 'f', 4)
                        .arg(100000 + i));
                hecho = QStringLiteral("precio de %1 como era").arg(100000 + i);
                break;
            }
            default: {
                // A change, so that the library is called, and the tool dies while it runs.
                const int id = 100001 + uno(kArticulos);
                sql(QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + 3 WHERE PRECIO_EMPRESA_ID = 42 AND "
                                   "ARTICULO_ID = %1;")
                        .arg(id));
                biblioteca_.matar = true;
                hecho = QStringLiteral("precio de %1 y muere durante el envío").arg(id);
                break;
            }
        }
        SCOPED_TRACE(QStringLiteral("semilla %1, paso %2: %3").arg(GetParam()).arg(paso).arg(hecho).toStdString());
        const bool muere = biblioteca_.matar.load();
        log_.lineas.clear();
        const FinCiclo fin = (otroPrograma ? otro_ : ciclo_)->corre(ajustes(true, completo));
        completo = false;
        // A scale sent every line, alone or with the others.
        const QStringList lineas = log_.lineas;
        const auto fueCompleto = [&lineas](int b) {
            const QString seccion = QStringLiteral("scale%1 (").arg(b + 1, 2, 10, QChar(u'0'));
            return lineas.contains(QStringLiteral("Enviando artículos.")) ||
                   !lineas.filter(QStringLiteral("Enviando todos los artículos a:")).filter(seccion).isEmpty();
        };
        cambiosEnviados += log_.lineas.filter(QStringLiteral("(solo cambios)")).size();
        if (muere && fin == FinCiclo::SinCambios) {
            biblioteca_.matar = false;  // the article had left the selection: no send to die in
        } else if (muere) {
            EXPECT_EQ(fin, FinCiclo::Fallo);
            arranca();  // and nothing tells the new one that a full send is owed but its record
        }
        const std::map<QString, QString> debe = esperado();
        for (int b = 0; b < kBasculas; ++b) {
            if (colgada[b] > 0 && --colgada[b] == 0) {
                const int puerto = basculas_[b]->puerto();
                basculas_[b].reset();
                basculas_[b] = std::make_unique<Simulador>(almacen(b), QStringList(), puerto);
                detenida[b] = false;
                continue;  // it answers from the next cycle on
            }
            if (detenida[b]) {
                continue;
            }
            if (fueCompleto(b)) {
                borrada[b] = false;
            }
            if (borrada[b]) {
                continue;
            }
            tieneLoDebido(b, debe);
        }
    }
    // Every scale up again and the daily full send: every table whole, the wiped ones too.
    for (int b = 0; b < kBasculas; ++b) {
        if (detenida[b]) {
            const int puerto = basculas_[b]->puerto();
            basculas_[b].reset();
            basculas_[b] = std::make_unique<Simulador>(almacen(b), QStringList(), puerto);
        }
    }
    EXPECT_EQ(ciclo_->corre(ajustes(true, true)), FinCiclo::Terminado);
    const std::map<QString, QString> debe = esperado();
    for (int b = 0; b < kBasculas; ++b) {
        tieneLoDebido(b, debe);
    }
    // The sequences did send changes alone, not only full sends (with a vendor's library any scale
    // off makes every send whole, which a sequence may never leave).
    if (biblioteca_.porBascula) {
        EXPECT_GT(cambiosEnviados, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Semillas, SoloCambiosTest, ::testing::Values(1U, 2U, 3U, 4U, 5U, 6U));
